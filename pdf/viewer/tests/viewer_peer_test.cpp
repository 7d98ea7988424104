// The viewer on PDFs that LibreOffice writes from text: background and synchronous pages
// agree pixel for pixel, scrolling through the document leaves no task and keeps the
// cache within its bounds, and identify reads our TIFF and PNG files.
#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/viewer/page_export.h"
#include "pdf/viewer/tests/viewer_fixtures.h"
#include "pdf/viewer/viewer_control.h"
#include "platform/graphics/canvas_argb.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf::test {
namespace {

// A PDF of about twelve pages of text, converted once per run; empty without LibreOffice.
const std::string& LibreOfficeTextPdf() {
  // The lambda runs on the first call and its result, an empty string included, is kept for the
  // rest of the run, so LibreOffice is started at most once however many tests ask.
  static const std::string bytes = [] {
    if (qv::test::FindProgram("soffice").empty()) return std::string();
    static qv::test::TempDir dir;
    std::string text;
    for (int line = 1; line <= 600; ++line)
      text += "Line " + std::to_string(line) +
              ": the quick brown fox jumps over the lazy dog near the river bank.\n";
    const core::String source = dir.Write(u"pages.txt", text);
    std::string log;
    // The profile goes into the temporary folder, so this run neither uses nor disturbs the
    // LibreOffice profile of the person running the tests. The output takes the source's base
    // name: pages.txt becomes pages.pdf.
    qv::test::RunProgram(
        {"soffice", "-env:UserInstallation=file://" + core::U8(dir.File(u"lo")), "--headless",
         "--convert-to", "pdf", "--outdir", core::U8(dir.Path()), core::U8(source)},
        log);
    return qv::test::ReadFile(dir.File(u"pages.pdf"));
  }();
  return bytes;
}

void LoadPeerControl(PDFCustomViewer& viewer, const std::string& bytes) {
  core::MemoryStream stream(bytes.data(), bytes.size());
  viewer.LoadFromStream(stream);
}

TEST(ViewerPeer, BackgroundPagesEqualSynchronousOnes) {
  const std::string& pdf = LibreOfficeTextPdf();
  if (pdf.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({900, 700});
  LoadPeerControl(viewer, pdf);
  ASSERT_GE(viewer.PageCount(), 10);
  // Background rendering has to be the default here: the viewer was not told to use it, and the
  // comparison means nothing if both sides draw synchronously.
  ASSERT_TRUE(viewer.RenderContentInBackground());
  // Bitmaps arrive through the clock's ticks and the pumped UI thread, so the cache is read after
  // both have run to rest.
  SettleRendering(clock, viewer);
  // The same pages drawn by a viewer that renders synchronously while it paints.
  PDFCustomViewer synchronous(clock.Factory());
  synchronous.SetClientSize({900, 700});
  LoadPeerControl(synchronous, pdf);
  synchronous.SetRenderContentInBackground(false);
  // Turning background rendering off replaces the renderer object, so the renderer is asked for
  // again here and not kept from before the call.
  ASSERT_NE(dynamic_cast<PDFDocumentViewerDefaultRenderer*>(synchronous.Renderer()), nullptr);
  PDFDocumentViewerCacheStorage& storage = viewer.Renderer()->Storage();
  for (int32_t page : {0, 1}) {
    ASSERT_TRUE(storage.HasValidBitmap(page, 1)) << page;
    const core::Rect bounds = synchronous.Page(page)->Bounds();
    platform::graphics::ArgbImageCanvas canvas(900, 700);
    // Draw renders the page on the spot and leaves its bitmap in the storage, which is where the
    // next line finds it; the canvas itself is not compared.
    synchronous.Renderer()->Draw(canvas, page, bounds);
    const platform::imaging::Bitmap* direct = synchronous.Renderer()->Storage().GetPageBitmap(page);
    ASSERT_NE(direct, nullptr);
    const platform::imaging::Bitmap& background = *storage.GetPageBitmap(page);
    EXPECT_EQ(background.Width(), direct->Width());
    EXPECT_EQ(background.Height(), direct->Height());
    EXPECT_TRUE(background == *direct) << "page " << page;
  }
}

TEST(ViewerPeer, ScrollingToTheEndLeavesNoTaskAndABoundedCache) {
  const std::string& pdf = LibreOfficeTextPdf();
  if (pdf.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({900, 700});
  LoadPeerControl(viewer, pdf);
  // A cast to a reference throws when the renderer is of another type, so the test fails here and
  // needs no null check.
  auto& renderer = dynamic_cast<PDFDocumentViewerAsyncRenderer&>(*viewer.Renderer());
  size_t mostHeld = 0;
  while (viewer.ScrollPosition().Y < viewer.MaxScrollPosition().Y) {
    viewer.SetScrollPosition({0, viewer.ScrollPosition().Y + viewer.ClientSize().Height});
    // One tick between steps, as a user scrolling quickly.
    clock.Advance(10);
    platform::threading::PumpUiThread();
    // The peak is taken after every step, as a bound checked at the end alone would miss pages
    // piling up during fast scrolling.
    mostHeld = std::max(mostHeld, renderer.Storage().Container().size());
  }
  SettleRendering(clock, viewer);
  EXPECT_EQ(viewer.CurrentPageIndex(), viewer.PageCount() - 1);
  EXPECT_EQ(renderer.Service().TaskCount(), 0);
  EXPECT_EQ(renderer.Service().PendingCount(), 0);
  EXPECT_EQ(renderer.ActiveTaskCount(), 0);
  // The wanted pages: those in view and a row ahead each way.
  int32_t first = -1, last = -1;
  viewer.FindVisiblePages(first, last);
  // Pages in view plus one on either side: with pages 10 and 11 in view the cache may hold 4.
  EXPECT_LE(renderer.Storage().Container().size(), size_t(last - first + 1 + 2));
  EXPECT_LE(mostHeld, 6u);
  EXPECT_LE(renderer.Storage().Thumbnails().Size(), 100 * 1024 * 1024);
  EXPECT_TRUE(renderer.Storage().HasValidBitmap(last, 1));
}

TEST(ViewerPeer, IdentifyReadsOurTiffAndPngs) {
  const std::string& pdf = LibreOfficeTextPdf();
  if (pdf.empty() || qv::test::FindProgram("identify").empty())
    QV_PEER_MISSING() << "LibreOffice or identify is not installed";
  PDFDocument document;
  LoadFixture(document, pdf);
  qv::test::TempDir dir;
  const core::String tiff = dir.File(u"pages.tiff");
  ASSERT_TRUE(PDFDocumentExport::ExportToTIFF(document, tiff, 0.5, PDFRotationAngle::Angle0));
  ASSERT_TRUE(PDFDocumentExport::ExportToBitmaps(document, dir.File(u"png"), u"page", 1,
                                                 PDFRotationAngle::Angle0));
  const core::PointF size = document.Pages().GetPage(0)->Size();
  // Points become pixels at 96 per inch and the fraction is cut off, not rounded: 595 points at
  // zoom 0.5 are 396.67 and give 396.
  const auto pixels = [](double v, double zoom) { return std::to_string(int(v * zoom * 96 / 72)); };
  std::string frames;
  // The identify program prints a line for each frame of the TIFF, so one line per page also
  // checks the number of frames. The first page's size stands for all of them, so the pages must
  // share one format.
  for (int32_t i = 0; i < document.PageCount(); ++i)
    frames += pixels(size.X, 0.5) + " x " + pixels(size.Y, 0.5) + "\n";
  std::string out;
  ASSERT_EQ(qv::test::RunProgram({"identify", "-format", "%w x %h\n", core::U8(tiff)}, out), 0);
  EXPECT_EQ(out, frames);
  ASSERT_EQ(qv::test::RunProgram(
                {"identify", "-format", "%w x %h\n", core::U8(dir.File(u"png/page0.png"))}, out),
            0);
  EXPECT_EQ(out, pixels(size.X, 1) + " x " + pixels(size.Y, 1) + "\n");
  // Files are numbered from 0, so twelve pages would end with page11.png.
  EXPECT_TRUE(std::filesystem::exists(core::U8(
      dir.File(core::U16("png/page" + std::to_string(document.PageCount() - 1) + ".png")))));
}

}  // namespace
}  // namespace qv::pdf::test
