// Paging, scrolling and zooming while pages are being drawn: every page in view ends
// drawn, in the main view and in the thumbnails, and drawing changes nothing in the
// document. The pages are slow to draw (thousands of small fills each), and one in three
// carries a link without a border or an appearance, as a table of contents LibreOffice
// writes does: its appearance is built while the page is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf/viewer/tests/viewer_fixtures.h"
#include "pdf/viewer/thumbnail_viewer.h"
#include "pdf/viewer/viewer_control.h"

namespace qv::pdf::test {
namespace {

std::string SlowPagesPdf(int pages) {
  std::string content = "0 0 1 rg\n";
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 40; ++x)
      content += std::to_string(20 + x * 7) + " " + std::to_string(40 + y * 7) + " 5 5 re f\n";
  std::vector<std::string> bodies = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    const size_t number = bodies.size() + 1;
    kids += std::to_string(number) + " 0 R ";
    const std::string link = i % 3 == 1 ? " /Annots [<< /Type /Annot /Subtype /Link /Rect [20 "
                                          "20 200 34] /Border [0 0 0] /Dest [3 0 R /Fit] >>]"
                                        : "";
    bodies.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 320 480] /Contents " +
                     std::to_string(number + 1) + " 0 R" + link + " >>");
    bodies.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                     "endstream");
  }
  bodies[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return BuildClassicPdf(bodies).Bytes;
}

void TickOnce(ManualTimerClock& clock) {
  clock.Advance(10);
  platform::threading::PumpUiThread(std::chrono::milliseconds(0));
}

// Runs the action as soon as a page is being drawn (or after a while without one).
void WhileDrawing(ManualTimerClock& clock, PDFDocumentCustomViewer& viewer,
                  const std::function<void()>& action) {
  auto& renderer = dynamic_cast<PDFDocumentViewerAsyncRenderer&>(*viewer.Renderer());
  for (int i = 0; i < 200 && renderer.Service().TaskCount() == 0; ++i) TickOnce(clock);
  action();
  TickOnce(clock);
}

// Waits in real time as well: the drawing runs on its own thread.
void SettleSlowly(ManualTimerClock& clock, PDFDocumentCustomViewer& viewer) {
  for (int i = 0; i < 3000; ++i) {
    clock.Advance(10);
    platform::threading::PumpUiThread(std::chrono::milliseconds(5));
    auto& renderer = dynamic_cast<PDFDocumentViewerAsyncRenderer&>(*viewer.Renderer());
    if (renderer.Queue().empty() && renderer.ActiveTaskCount() == 0 &&
        renderer.Service().PendingCount() == 0 && !viewer.IsRenderDelayActive())
      return;
  }
}

// Every page in view has its bitmap at the present factor, and the bitmap shows the
// page's blue squares.
void ExpectPagesInViewDrawn(PDFDocumentCustomViewer& viewer, const std::string& step) {
  int32_t first = -1, last = -1;
  viewer.FindVisiblePages(first, last);
  ASSERT_GE(first, 0) << step;
  PDFDocumentViewerCacheStorage& storage = viewer.Renderer()->Storage();
  for (int32_t page = first; page <= last; ++page) {
    if (!viewer.IsPageVisible(page)) continue;
    EXPECT_TRUE(storage.HasValidBitmap(page, viewer.GetRenderFactor(page)))
        << step << ": page " << page + 1 << " is not drawn";
    const platform::imaging::Bitmap* bitmap = storage.GetPageBitmap(page);
    if (!bitmap || bitmap->Empty()) continue;
    // The squares cover the middle of the page.
    EXPECT_EQ(bitmap->Pixel(bitmap->Width() / 2, bitmap->Height() / 2) & 0xFFFFFF, 0x0000FFu)
        << step << ": page " << page + 1;
  }
}

void LoadSlowDocument(PDFCustomViewer& viewer, const std::string& bytes) {
  core::MemoryStream stream(bytes.data(), bytes.size());
  viewer.LoadFromStream(stream);
}

TEST(RenderWhileDrawing, EveryPageInViewEndsDrawnWhilePagingScrollingAndZooming) {
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetRenderContentInBackground(true);
  viewer.SetClientSize({500, 400});
  LoadSlowDocument(viewer, SlowPagesPdf(40));
  ASSERT_EQ(viewer.PageCount(), 40);

  for (int i = 0; i < 12; ++i) WhileDrawing(clock, viewer, [&] { viewer.GoToNextPage(); });
  SettleSlowly(clock, viewer);
  EXPECT_EQ(viewer.CurrentPageIndex(), 12);
  ExpectPagesInViewDrawn(viewer, "Next Page twelve times");

  for (int i = 0; i < 3; ++i) WhileDrawing(clock, viewer, [&] { viewer.GoToPrevPage(); });
  SettleSlowly(clock, viewer);
  ExpectPagesInViewDrawn(viewer, "Previous Page three times");

  // Small scroll steps, some within the same pages, some onto new ones.
  for (int i = 0; i < 15; ++i)
    WhileDrawing(clock, viewer, [&] {
      const core::Point at = viewer.ScrollPosition();
      viewer.SetScrollPosition({at.X, at.Y + (i % 2 ? 40 : 230)});
    });
  SettleSlowly(clock, viewer);
  ExpectPagesInViewDrawn(viewer, "scrolled down");

  for (int zoom : {150, 200, 125, 75})
    WhileDrawing(clock, viewer, [&] { viewer.SetZoomFactor(zoom); });
  SettleSlowly(clock, viewer);
  ExpectPagesInViewDrawn(viewer, "zoomed");

  WhileDrawing(clock, viewer, [&] { viewer.GoToLastPage(); });
  WhileDrawing(clock, viewer, [&] { viewer.SetZoomFactor(100); });
  WhileDrawing(clock, viewer, [&] { viewer.GoToFirstPage(); });
  SettleSlowly(clock, viewer);
  ExpectPagesInViewDrawn(viewer, "last page, 100 %, first page");

  // Building the links' appearances to draw them changed nothing the file holds.
  EXPECT_FALSE(viewer.GetDocument().Modified());
}

TEST(RenderWhileDrawing, EveryThumbnailInViewEndsDrawnInViewOrder) {
  ManualTimerClock clock;
  PDFCustomViewer control(clock.Factory());
  PDFDocumentPageThumbnailViewer thumbnails(clock.Factory());
  thumbnails.MeasureCaption = [](const core::String& text) {
    return core::Size{int32_t(7 * text.size()), 14};
  };
  thumbnails.SetBorderWidths({0, 0, 0, 0});
  thumbnails.SetClientSize({220, 600});
  control.SetClientSize({500, 400});
  LoadSlowDocument(control, SlowPagesPdf(40));
  thumbnails.SetDocument(&control.ViewerDocument());

  std::vector<int32_t> drawn;
  const auto watch = [&] {
    auto& renderer = dynamic_cast<PDFDocumentViewerAsyncRenderer&>(*thumbnails.Renderer());
    auto complete = renderer.Service().OnRenderingCompleteShared;
    renderer.Service().OnRenderingCompleteShared =
        [&drawn, complete](int32_t page, const PDFSharedBitmap& bitmap, float factor) {
          drawn.push_back(page);
          complete(page, bitmap, factor);
        };
  };
  watch();
  SettleSlowly(clock, thumbnails);
  ExpectPagesInViewDrawn(thumbnails, "thumbnails at the top");
  EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));

  // The pane scrolled a cell at a time while thumbnails are drawn, and the main view
  // paged meanwhile (both draw the same pages).
  for (int i = 0; i < 12; ++i)
    WhileDrawing(clock, thumbnails, [&] {
      const core::Point at = thumbnails.ScrollPosition();
      thumbnails.SetScrollPosition({at.X, at.Y + 170});
      control.GoToNextPage();
    });
  SettleSlowly(clock, thumbnails);
  SettleSlowly(clock, control);
  ExpectPagesInViewDrawn(thumbnails, "thumbnails scrolled");
  ExpectPagesInViewDrawn(control, "pages beside the thumbnails");

  // A jump to the end: the thumbnails now in view are drawn top to bottom.
  drawn.clear();
  thumbnails.SetScrollPosition({0, thumbnails.MaxScrollPosition().Y});
  SettleSlowly(clock, thumbnails);
  ExpectPagesInViewDrawn(thumbnails, "thumbnails at the end");
  int32_t first = -1, last = -1;
  thumbnails.FindVisiblePages(first, last);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), first);
  EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
  thumbnails.SetDocument(nullptr);
}

}  // namespace
}  // namespace qv::pdf::test
