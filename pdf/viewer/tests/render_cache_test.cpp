// The render cache and the renderers: the wanted pages while scrolling, restoring from
// the thumbnail cache, stretched placeholders after a zoom, the 100 MB limit, drawing
// and packing.
#include <gtest/gtest.h>

#include "pdf/viewer/tests/viewer_fixtures.h"
#include "platform/graphics/canvas_argb.h"

namespace qv::pdf::test {
namespace {

std::vector<int32_t> QueuedPages(const PDFDocumentViewerCustomRenderer& renderer) {
  std::vector<int32_t> pages;
  for (const PDFRenderTaskInfo& info : renderer.Queue()) pages.push_back(info.PageIndex);
  return pages;
}

std::vector<int32_t> HeldPages(PDFDocumentViewerCacheStorage& storage) {
  std::vector<int32_t> pages;
  for (const auto& [page, item] : storage.Container()) pages.push_back(page);
  return pages;
}

TEST(RenderCache, ScrollingRestoringAndZooming) {
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), true);
  viewer.Load(UniformFixturePdf(10));
  SettleRendering(clock, viewer);
  auto& renderer = dynamic_cast<PDFDocumentViewerAsyncRenderer&>(*viewer.Renderer());
  PDFDocumentViewerCacheStorage& storage = renderer.Storage();
  // Pages 0-2 in view, page 3 one row ahead.
  EXPECT_EQ(HeldPages(storage), (std::vector<int32_t>{0, 1, 2, 3}));

  std::vector<int32_t> cancelled;
  auto cancel = storage.OnCancelRendering;
  storage.OnCancelRendering = [&](const std::vector<int32_t>& pages) {
    cancelled = pages;
    cancel(pages);
  };
  // Three rows down: pages 0 and 1 leave the range, 4 to 6 enter it.
  viewer.SetScrollPosition({0, 330});
  EXPECT_EQ(cancelled, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(storage.Thumbnails().Pages(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(QueuedPages(renderer), (std::vector<int32_t>{4, 5, 6}));
  SettleRendering(clock, viewer);
  EXPECT_EQ(HeldPages(storage), (std::vector<int32_t>{2, 3, 4, 5, 6}));

  // An unchanged range does nothing; a forced build queues every wanted page, those in
  // view first.
  renderer.BuildRenderQueue(false);
  EXPECT_TRUE(renderer.Queue().empty());
  renderer.BuildRenderQueue(true);
  EXPECT_EQ(QueuedPages(renderer), (std::vector<int32_t>{3, 4, 5, 2, 6}));
  SettleRendering(clock, viewer);

  // Back at the top at the same zoom: restored without a task.
  viewer.SetScrollPosition({0, 0});
  EXPECT_EQ(QueuedPages(renderer), (std::vector<int32_t>{0, 1}));
  clock.Advance(20);
  EXPECT_EQ(renderer.Service().PendingCount(), 0);
  EXPECT_TRUE(storage.HasValidBitmap(0, 1));
  EXPECT_TRUE(storage.HasValidBitmap(1, 1));
  EXPECT_EQ(storage.GetPageThumbnail(0), nullptr);

  // A zoom queues every wanted page; meanwhile the old bitmap is drawn stretched.
  viewer.SetZoomFactor(200);
  EXPECT_EQ(QueuedPages(renderer).front(), 0);
  ASSERT_NE(storage.GetPageThumbnail(0), nullptr);
  EXPECT_EQ(storage.GetPageBitmap(0), nullptr);
  platform::graphics::ArgbImageCanvas canvas(400, 200, 0xFF00FF00);
  renderer.Draw(canvas, 0, {0, 0, 400, 200});
  EXPECT_EQ(canvas.Pixel(80, 130) & 0xFFFFFF, 0x0000FFu);  // the blue square, twice as large
  EXPECT_EQ(canvas.Pixel(300, 20) & 0xFFFFFF, 0xFFFFFFu);
  SettleRendering(clock, viewer);
  EXPECT_TRUE(storage.HasValidBitmap(0, 2));
  EXPECT_EQ(storage.GetPageBitmap(0)->Width(), 400);

  // Visible pages only: the thumbnail cache empties and stays empty.
  renderer.SetCacheVisiblePagesOnly(true);
  EXPECT_EQ(storage.Thumbnails().Count(), 0);
  viewer.SetScrollPosition({0, 1500});
  EXPECT_EQ(storage.Thumbnails().Count(), 0);
  SettleRendering(clock, viewer);
  EXPECT_EQ(renderer.Service().TaskCount(), 0);
}

TEST(RenderCache, RequestsHeldBackByTheRenderDelayWaitForIt) {
  // A renderer made while a zoom's delay runs (the document was replaced meanwhile) is
  // not stopped: its ticks during the delay must keep the pages it was asked for.
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), true);
  viewer.Load(UniformFixturePdf(3));
  SettleRendering(clock, viewer);
  viewer.DelayRendering();
  viewer.RecreateRenderer();
  viewer.UpdateRenderQueue(true);
  ASSERT_TRUE(viewer.IsRenderDelayActive());
  ASSERT_FALSE(viewer.Renderer()->Queue().empty());
  const size_t queued = viewer.Renderer()->Queue().size();
  clock.Advance(30);
  EXPECT_EQ(viewer.Renderer()->Queue().size(), queued);
  SettleRendering(clock, viewer);
  for (int32_t page = 0; page < 3; ++page)
    EXPECT_TRUE(viewer.Renderer()->Storage().HasValidBitmap(page, 1)) << page;
}

TEST(RenderCache, ARenderThatCameToNothingIsMadeAgainWhenTheViewMoves) {
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), true);
  viewer.Load(UniformFixturePdf(10));
  SettleRendering(clock, viewer);
  auto& renderer = dynamic_cast<PDFDocumentViewerAsyncRenderer&>(*viewer.Renderer());
  viewer.SetForceUpdate(true);  // as after a change of the content
  renderer.BuildRenderQueue(true);
  for (int i = 0; i < 50 && renderer.Service().TaskCount() == 0; ++i) clock.Advance(10);
  ASSERT_EQ(renderer.Service().ScheduledPages().size(), 1u);
  const int32_t page = renderer.Service().ScheduledPages().front();
  renderer.Service().CancelPageRendering(page);
  SettleRendering(clock, viewer);
  ASSERT_FALSE(renderer.Storage().HasValidBitmap(page, 1));
  // A scroll within the same pages makes the lost request again.
  viewer.SetScrollPosition({0, 5});
  EXPECT_EQ(QueuedPages(renderer), (std::vector<int32_t>{page}));
  SettleRendering(clock, viewer);
  EXPECT_TRUE(renderer.Storage().HasValidBitmap(page, 1));
}

TEST(RenderCache, TheThumbnailCacheTrimsToThreeQuarters) {
  PDFDocumentViewerCacheStorage::Cache cache(100);
  EXPECT_EQ(cache.Limit(), 104857600);
  // Just under 4 MB each: 25 fit, the 26th passes the limit.
  auto bitmap = std::make_shared<const platform::imaging::Bitmap>(1024, 1023);
  const int64_t each = PDFCachedBitmapSize(*bitmap);
  EXPECT_EQ(each, 54 + 1024 * 1023 * 4);
  for (int32_t i = 0; i < 25; ++i) cache.Put(i, {bitmap, 1});
  EXPECT_EQ(cache.Count(), 25);
  cache.Put(25, {bitmap, 1});
  EXPECT_EQ(cache.Count(), 18);
  EXPECT_LE(cache.Size(), 78643200);
  EXPECT_EQ(cache.Pages().front(), 8);  // the oldest went first
  for (int32_t i = 26; i < 30; ++i) cache.Put(i, {bitmap, 1});
  EXPECT_EQ(cache.Count(), 22);
  cache.Put(29, {bitmap, 2});  // a page put again replaces its entry
  EXPECT_EQ(cache.Count(), 22);
  EXPECT_EQ(cache.Size(), 22 * each);
  EXPECT_EQ(cache.FindItem(29, 1), nullptr);
  EXPECT_NE(cache.FindItem(29, 2.0001f), nullptr);
  cache.Delete(29);
  EXPECT_EQ(cache.Size(), 21 * each);
}

TEST(RenderCache, DrawingAPage) {
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), true);
  viewer.Load(UniformFixturePdf(1));
  PDFDocumentViewerCustomRenderer& renderer = *viewer.Renderer();
  renderer.Clear();
  platform::imaging::Bitmap small(20, 10, platform::imaging::MakeArgb(255, 0, 0));
  struct Case {
    const char* Name;
    bool Store;
    bool Handler;
    core::Rect Rect;
    core::Point Probe;
    uint32_t Expected;
  };
  const Case cases[] = {
      {"fits: drawn unscaled", true, false, {0, 0, 21, 11}, {15, 5}, 0xFF0000},
      {"fits: nothing past it", true, false, {0, 0, 21, 11}, {20, 10}, 0x00FF00},
      {"larger: stretched", true, false, {0, 0, 10, 5}, {9, 4}, 0xFF0000},
      {"none: white", false, false, {0, 0, 30, 30}, {25, 25}, 0xFFFFFF},
      {"handler done", false, true, {0, 0, 30, 30}, {25, 25}, 0x00FF00},
  };
  for (const Case& c : cases) {
    renderer.Storage().Clear();
    if (c.Store) renderer.Storage().StoreBitmap(0, small, 0);
    viewer.OnCustomDrawPreRenderPage = nullptr;
    if (c.Handler)
      viewer.OnCustomDrawPreRenderPage = [](PDFDocumentCustomViewer&, platform::graphics::Canvas&,
                                            const PDFPreRenderPageInfo& info, bool& done) {
        EXPECT_EQ(info.PageIndex, 0);
        done = true;
      };
    platform::graphics::ArgbImageCanvas canvas(40, 40, 0xFF00FF00);
    renderer.Draw(canvas, 0, c.Rect);
    EXPECT_EQ(canvas.Pixel(c.Probe.X, c.Probe.Y) & 0xFFFFFF, c.Expected) << c.Name;
  }
}

TEST(RenderCache, ContentIsPackedOnceAfterRenderingManyPages) {
  ManualTimerClock clock;
  for (int pages : {1, 5}) {
    FixtureViewer viewer(clock.Factory(), true);
    viewer.Load(UniformFixturePdf(pages));
    SettleRendering(clock, viewer);
    clock.Advance(30);
    platform::threading::PumpUiThread();
    const bool packed = !viewer.Document()->Pages().GetPage(0)->DataResolved();
    EXPECT_EQ(packed, pages > 1) << pages;
    EXPECT_FALSE(viewer.Renderer()->NeedPackDocumentContent());
  }
}

TEST(RenderCache, TheSynchronousRendererDrawsWhilePainting) {
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), false);
  viewer.Load(UniformFixturePdf(3));
  ASSERT_NE(dynamic_cast<PDFDocumentViewerDefaultRenderer*>(viewer.Renderer()), nullptr);
  platform::graphics::ArgbImageCanvas canvas(200, 100, 0xFF00FF00);
  viewer.Renderer()->Draw(canvas, 0, {0, 0, 200, 100});
  EXPECT_EQ(canvas.Pixel(30, 70) & 0xFFFFFF, 0x0000FFu);
  EXPECT_TRUE(viewer.Renderer()->Storage().HasValidBitmap(0, 1));
}

// A page of 20,000 by 100 points asks for a bitmap of 26,667 pixels across: it renders
// at the largest factor that fits, is kept under the wanted factor and drawn stretched.
TEST(RenderCache, AnOversizedPageKeepsWithinTheBitmapLimits) {
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), true);
  viewer.Load(ViewerFixturePdf({{20000, 100, 0}}));
  SettleRendering(clock, viewer);
  PDFDocumentViewerCacheStorage& storage = viewer.Renderer()->Storage();
  ASSERT_TRUE(storage.HasValidBitmap(0, 1));
  const platform::imaging::Bitmap& bitmap = *storage.GetPageBitmap(0);
  EXPECT_LE(bitmap.Width(), 16384);
  EXPECT_GE(bitmap.Width(), 16380);
  EXPECT_LT(bitmap.Height(), 100);
  platform::graphics::ArgbImageCanvas canvas(100, 140, 0xFF00FF00);
  const core::Rect bounds = viewer.Page(0)->Bounds();
  viewer.Renderer()->Draw(canvas, 0, {0, 0, 26667, 133});
  EXPECT_EQ(canvas.Pixel(30, 100) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(bounds.Width(), 26667);
}

}  // namespace
}  // namespace qv::pdf::test
