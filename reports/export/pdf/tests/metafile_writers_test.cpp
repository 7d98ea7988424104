// Every PDF writer that plays metafiles, given the same scenes: the report PDF export (a
// picture object), the export writer (a picture on its report canvas) and the platform's PDF
// canvas. Each file must pass qpdf, keep its text for pdftotext and render as the platform's
// own playback of the scene on an image surface does. With QV_METAFILE_PDF_DIR set, the
// files are also kept in that folder, to compare the writers of two builds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/report_canvas.h"
#include "pdf/writers/export/report_link.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/canvas_pdf.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_play.h"
#include "platform/graphics/tests/metafile_scenes.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/picture_view.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

namespace pg = platform::graphics;

constexpr int32_t kSceneWidth = 400, kSceneHeight = 300;

struct WritersScene {
  const char* Name;
  pg::EmfMetafile Emf;
  std::vector<std::string> Words;  // what pdftotext must find
};

std::vector<WritersScene> WritersScenes() {
  return {{"report", pg::test::ReportScene(), {"Quarterly figures", "North region"}},
          {"shapes", pg::test::ShapesScene(), {}},
          {"text", pg::test::TextScene(), {"Leftward", "Centred!", "Rightish", "Opaque"}},
          {"transform", pg::test::TransformScene(), {}},
          {"bitmap", pg::test::BitmapScene(), {}}};
}

std::string ReportExportPdf(const pg::EmfMetafile& emf) {
  Report report;
  ReportPage page(&report);
  page.SetPaperWidth(kSceneWidth * 25.4L / 96);
  page.SetPaperHeight(kSceneHeight * 25.4L / 96);
  page.SetLeftMargin(0);
  page.SetRightMargin(0);
  page.SetTopMargin(0);
  page.SetBottomMargin(0);
  PictureView picture(nullptr);
  picture.SetBounds(0, 0, kSceneWidth, kSceneHeight);
  pg::GraphicMetafile graphic;
  graphic.SetMetafile(pg::Metafile(emf));
  picture.GetPicture().SetGraphic(&graphic);
  PDFExport e;
  core::MemoryStream out;
  e.Stream = &out;
  if (!e.Start()) return {};
  e.StartPage(&page, 0);
  e.ExportObject(&picture);
  e.FinishPage(&page, 0);
  e.Finish();
  return std::string(out.Data().begin(), out.Data().end());
}

// One page of the scene's size with the metafile as its picture.
class ScenePictureLink : public pdf::BaseReportLink {
 public:
  explicit ScenePictureLink(const pg::EmfMetafile& emf) { graphic_.SetMetafile(pg::Metafile(emf)); }
  int32_t PageCount() const override { return 1; }
  core::Size PageSize(int32_t) const override { return {kSceneWidth, kSceneHeight}; }
  int32_t UnitsPerInch() const override { return 96; }
  void RenderPage(pdf::PSPDFReportRenderCanvas& canvas, const core::Rect&, int32_t, int32_t,
                  int32_t) override {
    canvas.DrawGraphic(graphic_, {0, 0, kSceneWidth, kSceneHeight});
  }

 private:
  pg::GraphicMetafile graphic_;
};

std::string ExportWriterPdf(const pg::EmfMetafile& emf, const String& file) {
  ScenePictureLink link(emf);
  link.PDFExportOptions().UseJPEGCompression = false;
  if (!pdf::ExportToPDFFile(file, link, false, nullptr)) return {};
  const std::vector<uint8_t> bytes = core::ReadFileBytes(file);
  return std::string(bytes.begin(), bytes.end());
}

std::string PdfCanvasPdf(const pg::EmfMetafile& emf) {
  core::MemoryStream out;
  {
    pg::PdfCanvas canvas(out, kSceneWidth * 0.75, kSceneHeight * 0.75, 96);
    pg::PlayEmf(canvas, emf, {0, 0, kSceneWidth, kSceneHeight});
    canvas.Finish();
  }
  return std::string(out.Data().begin(), out.Data().end());
}

// The first page rendered at 96 per inch: RGB bytes, row by row, or empty.
std::vector<uint8_t> RenderPage(const std::string& file, const std::string& prefix, int32_t& w,
                                int32_t& h) {
  std::string log;
  if (test::RunProgram({"pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-singlefile", file, prefix},
                       log) != 0)
    return {};
  const std::vector<uint8_t> ppm = core::ReadFileBytes(core::U16(prefix + ".ppm"));
  std::istringstream head(std::string(ppm.begin(), ppm.begin() + std::min<size_t>(ppm.size(), 64)));
  std::string magic;
  int max = 0;
  head >> magic >> w >> h >> max;
  const size_t data = size_t(head.tellg()) + 1;
  if (magic != "P6" || ppm.size() < data + size_t(w) * h * 3) return {};
  return std::vector<uint8_t>(ppm.begin() + static_cast<ptrdiff_t>(data), ppm.end());
}

// The mean difference of the channels, as a share of full scale, over the scene's pixels.
double MeanDifference(const std::vector<uint8_t>& rgb, int32_t w, pg::ImageCanvas& played) {
  double sum = 0;
  for (int32_t y = 0; y < kSceneHeight; ++y)
    for (int32_t x = 0; x < kSceneWidth; ++x) {
      const uint32_t c = played.Pixel(x, y);
      const uint8_t* p = rgb.data() + (size_t(y) * w + x) * 3;
      sum += std::abs(int(c & 0xFF) - p[0]) + std::abs(int((c >> 8) & 0xFF) - p[1]) +
             std::abs(int((c >> 16) & 0xFF) - p[2]);
    }
  return sum / (3.0 * 255 * kSceneWidth * kSceneHeight);
}

TEST(MetafileWritersTest, EveryWriterKeepsTheScenes) {
  const bool peers = !test::FindProgram("qpdf").empty() &&
                     !test::FindProgram("pdftotext").empty() &&
                     !test::FindProgram("pdftoppm").empty();
  if (!peers) QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  test::TempDir dir;
  const char* keep = std::getenv("QV_METAFILE_PDF_DIR");
  for (const WritersScene& scene : WritersScenes()) {
    if (keep) {
      const std::vector<uint8_t> emf = scene.Emf.Write();
      core::WriteFileAtomic(core::U16(std::string(keep) + "/" + scene.Name + ".emf"), emf);
    }
    pg::ImageCanvas played(kSceneWidth, kSceneHeight);
    pg::PlayEmf(played, scene.Emf, {0, 0, kSceneWidth, kSceneHeight});
    const String exportFile = dir.File(u"export.pdf");
    const struct {
      const char* Writer;
      std::string Pdf;
    } files[] = {{"report", ReportExportPdf(scene.Emf)},
                 {"export", ExportWriterPdf(scene.Emf, exportFile)},
                 {"canvas", PdfCanvasPdf(scene.Emf)}};
    for (const auto& f : files) {
      const std::string what = std::string(f.Writer) + " " + scene.Name;
      ASSERT_FALSE(f.Pdf.empty()) << what;
      const std::string name = std::string(f.Writer) + "-" + scene.Name;
      const std::string file = core::U8(dir.File(core::U16(name + ".pdf")));
      core::WriteFileAtomic(core::U16(file), std::string_view(f.Pdf));
      if (keep)
        core::WriteFileAtomic(core::U16(std::string(keep) + "/" + name + ".pdf"),
                              std::string_view(f.Pdf));
      std::string log;
      EXPECT_EQ(test::RunProgram({"qpdf", "--check", file}, log), 0) << what << log;
      std::string text;
      EXPECT_EQ(test::RunProgram({"pdftotext", "-enc", "UTF-8", file, "-"}, text), 0) << what;
      // The scenes space their letters by advance arrays of their own, which a reader may
      // take for gaps between words: the letters count, in order.
      std::string letters = text;
      std::erase_if(letters, [](char c) { return c == ' ' || c == '\n'; });
      for (std::string word : scene.Words) {
        std::erase(word, ' ');
        EXPECT_NE(letters.find(word), std::string::npos) << what << ": " << text;
      }
      int32_t w = 0, h = 0;
      const std::vector<uint8_t> rgb = RenderPage(file, core::U8(dir.File(core::U16(name))), w, h);
      ASSERT_GE(w, kSceneWidth) << what;
      ASSERT_GE(h, kSceneHeight) << what;
      EXPECT_LT(MeanDifference(rgb, w, played), 0.05) << what;
    }
  }
}

}  // namespace
}  // namespace qv::report
