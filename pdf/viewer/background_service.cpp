// The background render service and its page tasks.
#include "pdf/viewer/background_service.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/render/graphics_device.h"
#include "pdf/viewer/document_state.h"
#include "pdf/viewer/page_export.h"
#include "pdf/viewer/viewer_base.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/threading/fault_report.h"
#include "platform/threading/ui_thread.h"

namespace qv::pdf {

using platform::threading::TaskCancelCallback;
using platform::threading::TaskCompletedStatus;

namespace {

// Resolves the index on the scheduling thread. A missing viewer or document, or an index outside 0
// to Count() - 1, gives null; the task is still created, and its Run then ends as Fail.
PDFPage* ScheduledPage(PDFDocumentCustomViewer* viewer, int32_t pageIndex) {
  if (!viewer || !viewer->Document()) return nullptr;
  PDFPageList& pages = viewer->Document()->Pages();
  if (pageIndex < 0 || pageIndex >= pages.Count()) return nullptr;
  return pages.GetPage(pageIndex);
}

}  // namespace

// The page is looked up once here and held by page_, so the worker does not go back through the
// viewer for it. The viewer pointer is kept only for Viewer().
PDFRenderPageTask::PDFRenderPageTask(PDFBackgroundService* service, int32_t pageIndex, float factor,
                                     PDFDocumentCustomViewer* viewer)
    : service_(service),
      page_(ScheduledPage(viewer, pageIndex)),
      pageIndex_(pageIndex),
      factor_(factor),
      viewer_(viewer) {}

PDFRenderPageTask::~PDFRenderPageTask() = default;

// Before a successful run there is no bitmap, so a shared empty one stands in and the returned
// reference stays valid.
const platform::imaging::Bitmap& PDFRenderPageTask::Bitmap() const {
  static const platform::imaging::Bitmap empty;
  return bitmap_ ? *bitmap_ : empty;
}

// Runs on the worker. The outcome goes two ways: it is returned to the dispatcher and stored in
// status_, which CancelAllRenderingAndWait reads when it delivers completions itself.
TaskCompletedStatus PDFRenderPageTask::Run(const TaskCancelCallback& isCancelled) {
  TaskCompletedStatus status = TaskCompletedStatus::Fail;
  std::exception_ptr error;
  try {
    if (isCancelled()) {
      status = TaskCompletedStatus::Fail;
    } else {
      platform::imaging::Bitmap image;
      // The null test comes first, so RenderPage overrides may dereference Page() unchecked.
      // Cancellation is asked once more after rendering, so a picture finished too late is
      // dropped.
      if (!page_ || !RenderPage(image, isCancelled) || isCancelled()) {
        // With a page present, every false from RenderPage counts as Cancelled, including a size
        // that cannot be drawn. TaskFinished treats Cancelled and Fail alike.
        status = page_ ? TaskCompletedStatus::Cancelled : TaskCompletedStatus::Fail;
      } else {
        bitmap_ = std::make_shared<const platform::imaging::Bitmap>(std::move(image));
        status = TaskCompletedStatus::Success;
      }
    }
  } catch (...) {
    // The page stays unrendered, and the viewer's window says why.
    status = TaskCompletedStatus::Fail;
    // The exception is kept rather than rethrown, so it does not leave the worker's task body.
    error = std::current_exception();
  }
  // Reached on every path; the pointer is empty when nothing was thrown.
  platform::threading::ReportFault(platform::threading::CurrentFaultOwner(), std::move(error));
  // Stored after bitmap_ is set, so a thread that reads Success here also sees the finished
  // bitmap.
  status_.store(status);
  return status;
}

void PDFRenderPageTask::OnComplete(TaskCompletedStatus status) {
  service_->TaskFinished(this, status);
}

PDFRenderPageByScaleFactorTask::PDFRenderPageByScaleFactorTask(PDFBackgroundService* service,
                                                               int32_t pageIndex, float factor,
                                                               PDFDocumentCustomViewer* viewer)
    : PDFRenderPageTask(service, pageIndex, factor, viewer) {
  // The viewer is dereferenced without a test; ScheduleRenderByScaleFactor has already turned away
  // a null one. Without a viewer page size_ is not set here, and RenderPage refuses a size that is
  // not positive.
  if (PDFDocumentCustomViewerPage* page = viewer->ViewerPage(pageIndex)) {
    const core::Rect bounds = page->Bounds();
    size_ = {bounds.Width(), bounds.Height()};
  }
  if (PDFViewerCustomDocumentState* state = viewer->DocumentState()) {
    // The scale already includes the screen resolution: zoom 150 with screen scale 1 at 96 DPI
    // gives 1.5 * 96 / 72 = 2 pixels per page unit. The task's factor plays no part in it and is
    // only handed back with the event.
    scale_ = state->CreateRenderParameters()->ScaleFactor;
    rotation_ = state->RotationAngle();
  }
}

bool PDFRenderPageByScaleFactorTask::RenderPage(platform::imaging::Bitmap& image,
                                                const TaskCancelCallback& isCancelled) {
  if (isCancelled() || size_.Width <= 0 || size_.Height <= 0) return false;
  // A page larger than a bitmap may be renders at the largest factor that fits; the
  // viewer stretches it into the page's rectangle.
  float scale = 0;
  // The fitted size may differ from the viewer's rectangle by a pixel of rounding. A fitted 801 x
  // 1000 for a rectangle of 800 x 1001 becomes 800 x 1001, so no stretching is needed; a
  // difference of two pixels on either axis keeps the fitted size.
  core::Size size = PDFDocumentExport::FittedPageBitmap(*Page(), scale_, rotation_, scale);
  if (scale <= 0) return false;
  // Where the bitmap needs no reduction it takes the page rectangle's own size.
  if (size.Width >= size_.Width - 1 && size.Height >= size_.Height - 1 &&
      size.Width <= size_.Width + 1 && size.Height <= size_.Height + 1)
    size = size_;
  platform::graphics::ArgbImageCanvas canvas(size.Width, size.Height, 0xFFFFFFFF);
  PDFRenderParameters parameters;
  parameters.Canvas = &canvas;
  parameters.Rect = {0, 0, size.Width, size.Height};
  parameters.ScaleFactor = scale;
  parameters.Rotation = rotation_;
  parameters.CancelCallback = isCancelled;
  if (isCancelled()) return false;
  PDFRenderPage(*Page(), parameters);
  // Drawing that was told to stop may leave the canvas half done, so it is not copied out.
  if (isCancelled()) return false;
  image = canvas.ToBitmap();
  return true;
}

PDFRenderPageBySizeTask::PDFRenderPageBySizeTask(PDFBackgroundService* service, int32_t pageIndex,
                                                 float factor, PDFDocumentCustomViewer* viewer)
    : PDFRenderPageTask(service, pageIndex, factor, viewer) {
  if (PDFViewerCustomDocumentState* state = viewer->DocumentState())
    rotation_ = state->RotationAngle();
}

bool PDFRenderPageBySizeTask::RenderPage(platform::imaging::Bitmap& image,
                                         const TaskCancelCallback& isCancelled) {
  // The fraction is cut off: 120.9 asks for 120 pixels, and 0.5 becomes 0 and renders nothing.
  const int32_t width = static_cast<int32_t>(Factor());
  if (width <= 0) return false;
  // Thumbnails are small: a page box out of all proportion is drawn at a size that fits.
  float scale = 1;
  const core::Size size = PDFDocumentExport::PageSizeByWidth(*Page(), width, rotation_, &scale);
  if (PDFDocumentExport::BitmapReduction(size.Width, size.Height) < 1) return false;
  return PDFDocumentExport::RenderPageBySize(*Page(), width, rotation_, image, isCancelled);
}

PDFBackgroundService::PDFBackgroundService() = default;

// The order matters: once the worker is idle it can post no further completion, so withdrawing the
// posted ones afterwards leaves none that could reach the destroyed service.
PDFBackgroundService::~PDFBackgroundService() {
  dispatcher_.CancelAll();
  while (!dispatcher_.WaitIdle(std::chrono::milliseconds(1000))) {
  }
  platform::threading::RemoveUiThreadWork(this);
  tasks_.clear();
  pending_.clear();
}

// tasks_ lists what is still wanted and does not own; pending_ owns each task until its completion
// is delivered. Both are filled before the dispatcher gets the task, because TaskFinished ignores
// a task it does not find in pending_.
void PDFBackgroundService::Schedule(std::shared_ptr<PDFRenderPageTask> task) {
  tasks_.push_back(task.get());
  pending_.push_back(task);
  dispatcher_.Run(std::move(task), this);
}

void PDFBackgroundService::ScheduleRenderByScaleFactor(PDFDocumentCustomViewer* viewer,
                                                       int32_t pageIndex, float factor) {
  if (!viewer || !viewer->Document()) return;
  // Keeps one listed task per page, whichever kind it is: a render by size also replaces a listed
  // render by scale factor of the same page.
  CancelPageRendering(pageIndex);
  Schedule(std::make_shared<PDFRenderPageByScaleFactorTask>(this, pageIndex, factor, viewer));
}

void PDFBackgroundService::ScheduleRenderBySize(PDFDocumentCustomViewer* viewer, int32_t pageIndex,
                                                float factor) {
  if (!viewer || !viewer->Document()) return;
  CancelPageRendering(pageIndex);
  Schedule(std::make_shared<PDFRenderPageBySizeTask>(this, pageIndex, factor, viewer));
}

std::vector<int32_t> PDFBackgroundService::ScheduledPages() const {
  std::vector<int32_t> pages;
  for (const PDFRenderPageTask* task : tasks_) pages.push_back(task->PageIndex());
  return pages;
}

// Only the listing is removed. The task stays in pending_, which keeps the raw pointer valid for
// the dispatcher and lets the cancelled event still be raised.
void PDFBackgroundService::CancelPageRendering(int32_t pageIndex) {
  auto it = std::find_if(tasks_.begin(), tasks_.end(),
                         [&](PDFRenderPageTask* task) { return task->PageIndex() == pageIndex; });
  if (it == tasks_.end()) return;
  PDFRenderPageTask* task = *it;
  tasks_.erase(it);
  dispatcher_.Cancel(task);
}

void PDFBackgroundService::CancelAllRenderingAndWait() {
  dispatcher_.CancelAll();
  while (!dispatcher_.WaitIdle(std::chrono::milliseconds(1000))) {
  }
  // The completions the worker posted are withdrawn and delivered here, in order, so that
  // the wait does not depend on the user-interface loop running.
  platform::threading::RemoveUiThreadWork(this);
  // Each TaskFinished call removes the front entry, which moves the loop on. A task that never ran
  // still has its initial Fail and is reported as cancelled.
  while (!pending_.empty()) {
    std::shared_ptr<PDFRenderPageTask> task = pending_.front();
    TaskFinished(task.get(), task->Status());
  }
  // Cleared after the deliveries: a render that had succeeded and was still listed is reported as
  // complete, not cancelled.
  tasks_.clear();
}

void PDFBackgroundService::TaskFinished(PDFRenderPageTask* task, TaskCompletedStatus status) {
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [&](const auto& pending) { return pending.get() == task; });
  if (it == pending_.end()) return;  // delivered already
  // Erasing the entry may drop the last other reference, and the task is still read for the events
  // below.
  const std::shared_ptr<PDFRenderPageTask> keep = *it;
  pending_.erase(it);
  // Must be asked before the erase below. If page 3 finished but was scheduled again before
  // delivery, the old task is no longer listed, so its Success is reported as cancelled and the
  // new task stays listed.
  const bool listed = std::find(tasks_.begin(), tasks_.end(), task) != tasks_.end();
  std::erase(tasks_, task);
  // A task withdrawn from the list was cancelled, whatever its body answered.
  if (status == TaskCompletedStatus::Success && listed) {
    if (OnRenderingCompleteShared)
      OnRenderingCompleteShared(task->PageIndex(), task->SharedBitmap(), task->Factor());
    else if (OnRenderingComplete)
      OnRenderingComplete(task->PageIndex(), task->Bitmap(), task->Factor());
  } else if (OnRenderingCanceled) {
    OnRenderingCanceled(task->PageIndex(), task->Factor());
  }
}

}  // namespace qv::pdf
