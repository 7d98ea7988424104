// Image-to-PDF text and metafile pages as qpdf and poppler read them, beside the export
// writer given the same metafiles, and compared with our own playback of each.
#include <gtest/gtest.h>

#include <sstream>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/report_canvas.h"
#include "pdf/writers/export/report_link.h"
#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/document.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_play.h"
#include "platform/graphics/tests/metafile_scenes.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

namespace pg = platform::graphics;

bool HavePeers(std::initializer_list<const char*> tools) {
  for (const char* t : tools)
    if (qv::test::FindProgram(t).empty()) return false;
  return true;
}

// The result is what the tool printed; the exit status is handed back only to callers that pass a
// pointer.
std::string RunPeerTool(const std::vector<std::string>& argv, int* status = nullptr) {
  std::string out;
  const int s = qv::test::RunProgram(argv, out);
  if (status) *status = s;
  return out;
}

// pdffonts rows: name, type words, and the emb / sub columns.
struct FontRow {
  std::string Name, Type;
  bool Embedded = false, Subset = false;
};
std::vector<FontRow> Fonts(const std::string& file) {
  std::vector<FontRow> rows;
  std::istringstream lines(RunPeerTool({"pdffonts", file}));
  std::string line;
  // The first two lines are the column titles and the rule of dashes below them.
  std::getline(lines, line);
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.size() < 7) continue;
    // name type... encoding emb sub uni object-number generation
    FontRow r;
    r.Name = w[0];
    // The type may be one word or several, so the columns after it are counted from the end of the
    // row. In "ABCDEF+DejaVuSans CID TrueType Identity-H yes yes yes 12 0" there are 9 words: word
    // 4 is emb and word 5 is sub.
    r.Embedded = w[w.size() - 5] == "yes";
    r.Subset = w[w.size() - 4] == "yes";
    // The six last words are the encoding, three flags and two numbers. With 9 words, i takes the
    // values 1 and 2 and the type becomes "CID TrueType".
    for (size_t i = 1; i + 6 < w.size(); ++i) r.Type += (r.Type.empty() ? "" : " ") + w[i];
    rows.push_back(r);
  }
  return rows;
}

TEST(ImagePdfPeerTest, LatinAndArabicTextEmbedsSubsets) {
  if (!HavePeers({"qpdf", "pdffonts", "pdftotext"}))
    QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  qv::test::TempDir dir;
  const std::string file = core::U8(dir.File(u"text.pdf"));
  {
    PdfDocument doc;
    doc.SetEmbeddedTTF(true);
    doc.SetUseUniscribe(true);
    doc.AddPage();
    PdfCanvas& c = doc.Canvas();
    c.SetFont("DejaVu Sans", 14, 0);
    c.TextOutW(50, 700, u"Hello Grüße");
    c.TextOutW(50, 650, u"مرحبا بالعالم");
    ASSERT_TRUE(doc.SaveToFile(core::U16(file)));
  }
  int status = 0;
  const std::string check = RunPeerTool({"qpdf", "--check", file}, &status);
  EXPECT_EQ(status, 0) << check;
  const std::vector<FontRow> fonts = Fonts(file);
  // One family gives two PDF fonts: a simple TrueType font for the Latin line and a CID font for
  // the Arabic one. The type checks below also depend on pdffonts listing them in that order.
  ASSERT_EQ(fonts.size(), 2u) << RunPeerTool({"pdffonts", file});
  for (const FontRow& f : fonts) {
    // A subset's name starts with a six-letter tag and a plus sign. The tag is not fixed by the
    // test, so only the part from the plus sign on is looked for.
    EXPECT_NE(f.Name.find("+DejaVuSans"), std::string::npos) << f.Name;
    EXPECT_TRUE(f.Embedded) << f.Name;
    EXPECT_TRUE(f.Subset) << f.Name;
  }
  EXPECT_EQ(fonts[0].Type, "TrueType");
  EXPECT_EQ(fonts[1].Type, "CID TrueType");
  // The final "-" makes pdftotext print the text instead of writing a file.
  const std::string text = RunPeerTool({"pdftotext", "-enc", "UTF-8", file, "-"});
  EXPECT_NE(text.find("Hello Grüße"), std::string::npos) << text;
  // Each Arabic letter comes back (readers differ in the order they give shaped runs).
  for (const char* letter : {"م", "ر", "ح", "ب", "ا", "ل", "ع"})
    EXPECT_NE(text.find(letter), std::string::npos) << letter << " in " << text;
}

// The sides are pixels at 96 to the inch, so the page measures 300 × 225 points. Both writers and
// the rendering must keep to this scale, or the pixel comparison has no meaning.
constexpr int32_t kSceneWidth = 400, kSceneHeight = 300;

// One page of the scene's size with the metafile on it, from the export writer.
class SceneLink : public BaseReportLink {
 public:
  // The link keeps the graphic as a member, so it is there whenever the export asks for the page.
  explicit SceneLink(const pg::EmfMetafile& emf) { graphic_.SetMetafile(pg::Metafile(emf)); }
  int32_t PageCount() const override { return 1; }
  core::Size PageSize(int32_t) const override { return {kSceneWidth, kSceneHeight}; }
  // At 96 units an inch, one page unit is one scene pixel, and RenderPage can draw the scene at
  // its own size.
  int32_t UnitsPerInch() const override { return 96; }
  void RenderPage(PSPDFReportRenderCanvas& canvas, const core::Rect&, int32_t, int32_t,
                  int32_t) override {
    canvas.DrawGraphic(graphic_, {0, 0, kSceneWidth, kSceneHeight});
  }

 private:
  pg::GraphicMetafile graphic_;
};

bool ImagePdfScene(const pg::EmfMetafile& emf, const std::string& file) {
  PdfDocument doc;
  doc.SetEmbeddedTTF(true);
  // Points are 72 to the inch, so a pixel is 3/4 of a point: 400 × 3 / 4 = 300. Multiplying first
  // matters, as 3 / 4 alone is 0 in integers. The size must be set before AddPage, which takes the
  // defaults.
  doc.SetDefaultPageWidth(kSceneWidth * 3 / 4);
  doc.SetDefaultPageHeight(kSceneHeight * 3 / 4);
  doc.AddPage();
  const std::vector<uint8_t> bytes = emf.Write();
  doc.Canvas().RenderMetaFile(bytes);
  return doc.SaveToFile(core::U16(file));
}

void WritePpm(pg::ImageCanvas& image, const std::string& file) {
  std::string ppm =
      "P6\n" + std::to_string(kSceneWidth) + " " + std::to_string(kSceneHeight) + "\n255\n";
  for (int32_t y = 0; y < kSceneHeight; ++y)
    for (int32_t x = 0; x < kSceneWidth; ++x) {
      // Red is in the low byte, so taking the bytes from the bottom up gives the red, green, blue
      // order that a P6 file needs. Rows follow each other without padding.
      const uint32_t c = image.Pixel(x, y);
      ppm.push_back(char(c & 0xFF));
      ppm.push_back(char((c >> 8) & 0xFF));
      ppm.push_back(char((c >> 16) & 0xFF));
    }
  core::WriteFileAtomic(core::U16(file), std::string_view(ppm));
}

TEST(ImagePdfPeerTest, MetafilePagesMatchOurPlayback) {
  if (!HavePeers({"qpdf", "pdffonts", "pdftotext", "pdftoppm", "compare"}))
    QV_PEER_MISSING() << "qpdf, poppler-utils or imagemagick is not installed";
  const struct {
    const char* Name;
    pg::EmfMetafile Emf;
    std::vector<std::string> Words;
    // A share of 0.06 allows 7200 of the 120000 pixels to differ, and 0.04 allows 4800.
    double Share;  // of the pixels that may differ beyond the fuzz
  } scenes[] = {
      // Hatched brushes fill with their colour.
      {"shapes", pg::test::ShapesScene(), {}, 0.06},
      {"text", pg::test::TextScene(), {"Leftward", "Centred!", "Rightish"}, 0.04},
      {"transform", pg::test::TransformScene(), {}, 0.06},
      {"bitmap", pg::test::BitmapScene(), {}, 0.04},
  };
  qv::test::TempDir dir;
  for (const auto& scene : scenes) {
    // Our own playback is the reference. It is drawn once per scene and both writers are measured
    // against it.
    pg::ImageCanvas played(kSceneWidth, kSceneHeight);
    pg::PlayEmf(played, scene.Emf, {0, 0, kSceneWidth, kSceneHeight});
    const std::string own = core::U8(dir.File(core::U16(std::string(scene.Name) + ".ppm")));
    WritePpm(played, own);
    for (const char* writer : {"imagepdf", "export"}) {
      const std::string what = std::string(writer) + " " + scene.Name;
      const std::string file =
          core::U8(dir.File(core::U16(std::string(writer) + "-" + scene.Name + ".pdf")));
      if (std::string(writer) == "imagepdf") {
        ASSERT_TRUE(ImagePdfScene(scene.Emf, file)) << what;
      } else {
        SceneLink link(scene.Emf);
        // JPEG is lossy and would add pixel differences that have nothing to do with how the scene
        // was drawn.
        link.PDFExportOptions().UseJPEGCompression = false;
        ASSERT_TRUE(ExportToPDFFile(core::U16(file), link, false, nullptr)) << what;
      }
      int status = 0;
      const std::string check = RunPeerTool({"qpdf", "--check", file}, &status);
      EXPECT_EQ(status, 0) << what << check;
      const std::string text = RunPeerTool({"pdftotext", "-enc", "UTF-8", file, "-"});
      std::string letters = text;
      // Text placed by its own advances may come back from pdftotext split by blanks or line ends,
      // so these are removed before the words are searched.
      std::erase_if(letters, [](char c) { return c == ' ' || c == '\n'; });
      for (const std::string& word : scene.Words)
        EXPECT_NE(letters.find(word), std::string::npos) << what << ": " << text;
      if (!scene.Words.empty()) {
        const std::vector<FontRow> fonts = Fonts(file);
        EXPECT_FALSE(fonts.empty()) << what;
        for (const FontRow& f : fonts) EXPECT_TRUE(f.Embedded) << what << " " << f.Name;
      }
      // Cutting ".pdf" leaves the name to which pdftoppm adds ".ppm"; -singlefile keeps it from
      // adding a page number. The writer's name in front keeps this picture apart from our own,
      // which is named after the scene alone.
      const std::string prefix = file.substr(0, file.size() - 4);
      // At 96 dots an inch, 300 × 225 points come out as 400 × 300 pixels, the size of our own
      // picture.
      RunPeerTool({"pdftoppm", "-r", "96", "-singlefile", file, prefix}, &status);
      ASSERT_EQ(status, 0) << what;
      // compare prints the number of pixels that differ by more than the fuzz.
      const std::string ae =
          RunPeerTool({"compare", "-metric", "AE", "-fuzz", "25%", prefix + ".ppm", own, "null:"});
      // compare exits with 1 when the pictures merely differ, so its status is not asked for and
      // the printed count decides. atof stops at the first character that is not part of the
      // number.
      const double differing = std::atof(ae.c_str());
      EXPECT_LT(differing, scene.Share * kSceneWidth * kSceneHeight) << what << ": " << ae;
    }
  }
}

}  // namespace
}  // namespace qv::pdf
