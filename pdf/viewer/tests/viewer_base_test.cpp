// The viewer base and the background service: change dispatch, the render delay on a
// manual clock, visibility, coordinate conversions and cancellation of page tasks.
#include <gtest/gtest.h>

#include <thread>

#include "pdf/objects/exceptions.h"
#include "pdf/viewer/background_service.h"
#include "pdf/viewer/page_export.h"
#include "pdf/viewer/tests/viewer_fixtures.h"
#include "platform/threading/fault_report.h"

namespace qv::pdf::test {
namespace {

using platform::threading::PumpUiThread;

// Each case names the notifications expected, in order, and whether the next update is forced. A
// layout change takes the place of the content call, so layout with data gives no "content" and
// forces nothing, while data alone does both. Attachments and outlines are reported beside either
// one.
TEST(ViewerBase, ChangeSetsReachTheirSlots) {
  struct Case {
    PDFDocumentChanges Changes;
    std::vector<std::string> Calls;
    bool Forced;
  };
  const Case cases[] = {
      {kPDFChangeLayout | kPDFChangeData | kPDFChangeAttachments | kPDFChangeOutlines,
       {"layout", "attachments", "outlines"},
       false},
      {kPDFChangeData, {"content"}, true},
      {kPDFChangeInteractiveLayer, {"interactive", "content"}, true},
      {kPDFChangeModified, {}, false},
      {kPDFChangeLayout | kPDFChangeOutlines, {"layout", "outlines"}, false},
      {kPDFChangeAttachments | kPDFChangeData, {"content", "attachments"}, true},
  };
  ManualTimerClock clock;
  for (const Case& c : cases) {
    // A new viewer for each case keeps the forced and modified flags of one case from reaching the
    // next.
    FixtureViewer viewer(clock.Factory(), false);
    viewer.Load(UniformFixturePdf(3));
    // Drops whatever loading recorded, so that only the calls of DocumentChanged are compared.
    viewer.Calls.clear();
    viewer.DocumentChanged(c.Changes);
    EXPECT_EQ(viewer.Calls, c.Calls) << int(c.Changes);
    EXPECT_EQ(viewer.ForceUpdate(), c.Forced) << int(c.Changes);
    // Holds for every set in the table, also for the one that makes no call.
    EXPECT_TRUE(viewer.Modified());
  }
}

TEST(ViewerBase, RenderDelayIsClampedAndRestartsWithEachZoomStep) {
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), true);
  // Values below 50 or above 1000 are moved to the nearer limit. The last pair leaves the delay at
  // 100 ms, which the clock steps below depend on.
  for (auto [value, stored] : {std::pair{0, 50}, {5000, 1000}, {300, 300}, {100, 100}}) {
    viewer.SetRenderContentDelay(value);
    EXPECT_EQ(viewer.RenderContentDelay(), stored) << value;
  }
  viewer.Load(UniformFixturePdf(10));
  SettleRendering(clock, viewer);
  // The reference cast throws if the viewer was not built with the background renderer, which the
  // second constructor argument selects.
  auto& renderer = dynamic_cast<PDFDocumentViewerAsyncRenderer&>(*viewer.Renderer());

  // Two zoom steps 80 ms apart: the delay ends 100 ms after the second.
  viewer.DelayRendering();
  viewer.SetZoomFactor(150);
  EXPECT_TRUE(renderer.Stopped());
  const size_t queued = renderer.Queue().size();
  ASSERT_GT(queued, 0u);
  clock.Advance(80);
  viewer.DelayRendering();
  viewer.SetZoomFactor(200);
  const size_t queuedAgain = renderer.Queue().size();
  // This reaches 179 ms after the first step and 99 after the second. A delay counted from the
  // first step would have ended at 100, so the checks below show that the second one restarted it.
  clock.Advance(99);
  EXPECT_TRUE(viewer.IsRenderDelayActive());
  EXPECT_EQ(renderer.Queue().size(), queuedAgain);
  // While the delay runs, pages may wait in the queue but none is handed to the background
  // service.
  EXPECT_EQ(renderer.Service().PendingCount(), 0);
  clock.Advance(1);
  EXPECT_FALSE(viewer.IsRenderDelayActive());
  EXPECT_FALSE(renderer.Stopped());
  clock.Advance(10);
  // The end of the delay only lets the renderer run again; the queue gets shorter once the clock
  // moves on.
  EXPECT_LT(renderer.Queue().size(), queuedAgain);
  SettleRendering(clock, viewer);
}

TEST(ViewerBase, NearestFullyVisiblePage) {
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), false);
  viewer.Load(UniformFixturePdf(10));
  // Pages are 200 x 100 pixels, one per row, at y 10, 120, 230, ...
  ASSERT_EQ(viewer.Page(1)->Bounds(), (core::Rect{50, 120, 250, 220}));
  // The search measures against the rectangles this callback returns, here the whole page bounds.
  const auto bounds = [&](int32_t i) { return viewer.Page(i)->Bounds(); };
  // Page 0 ends at 110 and page 1 starts at 120, so the point at 115 is 5 pixels from both; the
  // lower index wins.
  EXPECT_EQ(viewer.FindNearestFullyVisiblePage({150, 115}, bounds), 0);  // a tie
  // The point lies inside page 2, which spans 230 to 330, but that page is cut off by the client
  // area, so the nearest whole page is taken instead.
  EXPECT_EQ(viewer.FindNearestFullyVisiblePage({150, 250}, bounds), 1);
  EXPECT_FALSE(viewer.IsRectFullyVisible(viewer.Page(2)->Bounds()));
  EXPECT_TRUE(viewer.IsPageVisible(2));
  viewer.SetClientSize({300, 50});
  viewer.SetScrollPosition({0, 60});
  // A page 100 pixels high cannot fit in a client area of 50, so there is no candidate and the
  // result is -1.
  EXPECT_EQ(viewer.FindNearestFullyVisiblePage({150, 25}, bounds), -1);
}

TEST(ViewerBase, ConversionsAndScreenFactors) {
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), false);
  viewer.Load(UniformFixturePdf(10));
  PDFViewerCustomDocumentState& state = *viewer.DocumentState();
  state.CalculateScreenFactors();
  // One point is 1/72 inch and a pixel here 1/96 inch, so the factor is 96 / 72 = 4 / 3.
  EXPECT_FLOAT_EQ(state.DocumentToViewerFactor().X, 4.0f / 3);
  EXPECT_FLOAT_EQ(state.DocumentToViewerFactor().Y, 4.0f / 3);
  EXPECT_FLOAT_EQ(state.CreateRenderParameters()->ScaleFactor, 4.0f / 3);
  EXPECT_FLOAT_EQ(state.TextExpansionFactor().X, 15);
  EXPECT_FLOAT_EQ(state.TextExpansionFactor().Y, 5);

  const PDFDocumentCustomViewerPage& page = *viewer.ViewerPage(1);
  // Page space has y growing upwards, so the top, 70, is larger than the bottom, 40. On a page 75
  // points high they lie 5 and 35 points below the upper edge.
  const core::RectF box{10, 70, 50, 40};  // page space: left, top, right, bottom
  // The second value scrolls by one row, a page of 100 pixels and the gap of 10. The rectangle in
  // the page's own pixels must not change with it.
  for (int scroll : {0, 110}) {
    viewer.SetScrollPosition({0, scroll});
    const core::RectF own = page.ToPageRect(box);
    EXPECT_NEAR(own.Left, 10 * 4.0 / 3, 1e-3);
    EXPECT_NEAR(own.Top, 5 * 4.0 / 3, 1e-3);
    EXPECT_NEAR(own.Right, 50 * 4.0 / 3, 1e-3);
    EXPECT_NEAR(own.Bottom, 35 * 4.0 / 3, 1e-3);
    const core::RectF shown = page.ToViewerRect(box);
    EXPECT_NEAR(shown.Left - own.Left, page.Bounds().Left, 1e-3);
    EXPECT_NEAR(shown.Top - own.Top, page.Bounds().Top, 1e-3);
    // Converting the upper left corner back must undo the scaling, the flip of y and the page
    // offset, giving 10 and 70 at both scroll positions.
    const core::PointF back = page.ToDocumentPoint({shown.Left, shown.Top});
    EXPECT_NEAR(back.X, 10, 1e-3);
    EXPECT_NEAR(back.Y, 70, 1e-3);
  }
}

// A first page that takes a while to draw, so that a task can be cancelled while it
// runs, and two quick ones.
std::string SlowPagePdf() {
  // The cost comes from 60000 separately stroked lines; the remainders keep their start points
  // inside the 150 x 75 page.
  std::string content = "0.5 w ";
  for (int i = 0; i < 60000; ++i)
    content += std::to_string(i % 140) + " " + std::to_string(i % 70) + " m 5 5 l S ";
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 150 75] /Contents 4 0 R >>";
  // The strings become objects 1 to 6 in order, which is what the references rely on: object 4 is
  // the content of page 3 0 R. The other two pages have no content at all, so they are quick to
  // draw.
  return BuildClassicPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                          "<< /Type /Pages /Kids [3 0 R 5 0 R 6 0 R] /Count 3 >>", page,
                          "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                              content + "\nendstream",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 150 75] >>",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 150 75] >>"})
      .Bytes;
}

TEST(BackgroundService, CancelledTasksReportOnceAndLeaveNoTask) {
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), false);
  viewer.Load(SlowPagePdf());
  PDFBackgroundService service;
  std::vector<int32_t> completed, cancelled;
  service.OnRenderingComplete = [&](int32_t page, const platform::imaging::Bitmap& bitmap, float) {
    // The page is 150 points wide, and scale factor 1 still includes the screen's 4 / 3, which
    // gives 200 pixels.
    EXPECT_EQ(bitmap.Width(), 200);
    completed.push_back(page);
  };
  service.OnRenderingCanceled = [&](int32_t page, float) { cancelled.push_back(page); };
  service.ScheduleRenderByScaleFactor(&viewer, 0, 1);  // slow: running when cancelled
  service.ScheduleRenderByScaleFactor(&viewer, 2, 1);  // still waiting when cancelled
  service.ScheduleRenderByScaleFactor(&viewer, 1, 1);
  EXPECT_EQ(service.TaskCount(), 3);
  // Gives the worker time to start page 0, so that one cancellation meets a running task and the
  // other a waiting one.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  service.CancelPageRendering(0);
  service.CancelPageRendering(2);
  // Cancelling takes a task out of the count at once, although its report may still be
  // outstanding; hence the loop below waits on PendingCount instead.
  EXPECT_EQ(service.TaskCount(), 1);
  // The reports arrive while the UI thread is pumped. The limit on the turns makes a lost report
  // fail the checks below instead of hanging the test.
  for (int i = 0; i < 2000 && service.PendingCount() > 0; ++i)
    PumpUiThread(std::chrono::milliseconds(5));
  EXPECT_EQ(completed, std::vector<int32_t>{1});
  // The two cancellations may be reported in either order.
  std::sort(cancelled.begin(), cancelled.end());
  EXPECT_EQ(cancelled, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(service.TaskCount(), 0);

  // Waiting for everything delivers what is outstanding, once.
  completed.clear();
  cancelled.clear();
  service.ScheduleRenderByScaleFactor(&viewer, 0, 1);
  service.ScheduleRenderByScaleFactor(&viewer, 1, 1);
  service.CancelAllRenderingAndWait();
  // Whether a task finishes or is cancelled depends on timing, so only the sum is fixed: one
  // report for each task.
  EXPECT_EQ(completed.size() + cancelled.size(), 2u);
  EXPECT_EQ(service.TaskCount(), 0);
  EXPECT_EQ(service.PendingCount(), 0);
  // Pumping once more would bring out a report delivered a second time.
  PumpUiThread(std::chrono::milliseconds(20));
  EXPECT_EQ(completed.size() + cancelled.size(), 2u);
}

// Scrolling away from a page being rendered stops its task; the page is not kept.
TEST(BackgroundService, APageThatLeavesTheViewStopsRendering) {
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), true);
  viewer.Load(SlowPagePdf());
  viewer.SetClientSize({300, 100});
  auto& renderer = dynamic_cast<PDFDocumentViewerAsyncRenderer&>(*viewer.Renderer());
  // Drops what loading queued or drew, so that page 0 has to be rendered again by the update that
  // follows.
  renderer.Clear();
  viewer.UpdateRenderQueue(true);
  clock.Advance(10);  // page 0 goes to the worker
  ASSERT_EQ(renderer.Service().ScheduledPages(), std::vector<int32_t>{0});
  viewer.SetScrollPosition({0, viewer.MaxScrollPosition().Y});
  // The task is gone as soon as the scroll position is set, before the clock moves or the UI
  // thread is pumped.
  EXPECT_TRUE(renderer.Service().ScheduledPages().empty());
  SettleRendering(clock, viewer);
  EXPECT_EQ(renderer.Storage().GetPageBitmap(0), nullptr);
  EXPECT_NE(renderer.Storage().GetPageBitmap(2), nullptr);
  EXPECT_EQ(renderer.ActiveTaskCount(), 0);
}

TEST(BackgroundService, ABackgroundPageEqualsTheSynchronousOne) {
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), false);
  viewer.Load(UniformFixturePdf(2));
  PDFBackgroundService service;
  platform::imaging::Bitmap background;
  service.OnRenderingComplete = [&](int32_t, const platform::imaging::Bitmap& bitmap, float) {
    background = bitmap;
  };
  service.ScheduleRenderByScaleFactor(&viewer, 1, 1);
  for (int i = 0; i < 2000 && service.PendingCount() > 0; ++i)
    PumpUiThread(std::chrono::milliseconds(5));
  platform::imaging::Bitmap direct;
  // Page index, zoom factor and rotation must match those of the background task, or the
  // comparison below means nothing.
  ASSERT_TRUE(PDFDocumentExport::ExportToBitmapByZoomFactor(*viewer.Document(), 1, 1,
                                                            PDFRotationAngle::Angle0, direct));
  ASSERT_EQ(background.Width(), 200);
  EXPECT_TRUE(background == direct);
  // Two blank pictures would also be equal, so one known pixel is checked. Pixel (30, 70) is the
  // point (22.5, 22.5) in page space; the mask removes alpha.
  EXPECT_EQ(background.Pixel(30, 70) & 0xFFFFFF, 0x0000FFu);  // the blue square
}

// A render that throws fails its page and is reported as a fault of the window whose work
// scheduled it, instead of vanishing.
TEST(BackgroundService, ARenderThatThrowsIsReportedToItsWindow) {
  class ThrowingRender final : public PDFRenderPageTask {
   public:
    using PDFRenderPageTask::PDFRenderPageTask;

   protected:
    // Only the drawing step is replaced; the catching and reporting under test remain those of the
    // base task.
    bool RenderPage(platform::imaging::Bitmap&,
                    const platform::threading::TaskCancelCallback&) override {
      throw PDFException(u"the page could not be drawn");
    }
  };
  ManualTimerClock clock;
  FixtureViewer viewer(clock.Factory(), false);
  viewer.Load(UniformFixturePdf(1));
  PDFBackgroundService service;
  std::vector<std::pair<const void*, std::string>> faults;
  // The handler is shared by the whole process and this one refers to a local list, so the
  // previous one is kept and put back before the test ends.
  const auto previous =
      platform::threading::SetFaultHandler([&](const void* owner, std::exception_ptr error) {
        faults.emplace_back(owner, platform::threading::FaultText(error));
      });
  // Only the address matters: it stands for the window as the owner of the fault.
  const int window = 0;
  ThrowingRender task(&service, 0, 1, &viewer);
  platform::threading::TaskCompletedStatus status;
  {
    // The task was built before this scope, so the owner is the one in force while Run executes.
    const platform::threading::FaultScope scope(&window);
    // Run is called directly on this thread, without the service's queue. The callback reports no
    // cancellation, so the exception alone decides the status.
    status = task.Run([] { return false; });
  }
  platform::threading::SetFaultHandler(previous);
  EXPECT_EQ(status, platform::threading::TaskCompletedStatus::Fail);
  EXPECT_EQ(task.Status(), platform::threading::TaskCompletedStatus::Fail);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].first, &window);
  EXPECT_EQ(faults[0].second, "the page could not be drawn");
}

}  // namespace
}  // namespace qv::pdf::test
