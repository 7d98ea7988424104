// The background render service: page renders run one at a time on a worker of its own,
// their completion is handed to the user-interface thread on behalf of the service (and
// withdrawn when it goes), and cancellation is cooperative.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "pdf/objects/referenced_object.h"
#include "pdf/objects/types.h"
#include "platform/imaging/bitmap.h"
#include "platform/threading/task_dispatcher.h"

namespace qv::pdf {

// A finished page bitmap; immutable, so holders share it instead of copying it.
using PDFSharedBitmap = std::shared_ptr<const platform::imaging::Bitmap>;

class PDFBackgroundService;
class PDFDocumentCustomViewer;
class PDFPage;

// One page render. What it needs of the viewer (the page, its size, rotation and scale)
// is taken when it is scheduled, on the user-interface thread, so the worker reads no
// viewer state; the page's own lock guards its content.
class PDFRenderPageTask : public platform::threading::ITask {
 public:
  PDFRenderPageTask(PDFBackgroundService* service, int32_t pageIndex, float factor,
                    PDFDocumentCustomViewer* viewer);
  ~PDFRenderPageTask() override;

  platform::threading::TaskCompletedStatus Run(
      const platform::threading::TaskCancelCallback& isCancelled) override;
  void OnComplete(platform::threading::TaskCompletedStatus status) override;

  int32_t PageIndex() const { return pageIndex_; }
  float Factor() const { return factor_; }
  PDFDocumentCustomViewer* Viewer() const { return viewer_; }
  // The result, valid once the task succeeded.
  const platform::imaging::Bitmap& Bitmap() const;
  const PDFSharedBitmap& SharedBitmap() const { return bitmap_; }
  // How the body ended (Fail until it has).
  platform::threading::TaskCompletedStatus Status() const { return status_.load(); }

 protected:
  // Renders into `image`; false when cancelled.
  virtual bool RenderPage(platform::imaging::Bitmap& image,
                          const platform::threading::TaskCancelCallback& isCancelled) = 0;
  PDFPage* Page() const { return page_.get(); }

 private:
  PDFBackgroundService* service_;
  Ref<PDFPage> page_;
  PDFSharedBitmap bitmap_;
  int32_t pageIndex_;
  float factor_;
  PDFDocumentCustomViewer* viewer_;
  std::atomic<platform::threading::TaskCompletedStatus> status_{
      platform::threading::TaskCompletedStatus::Fail};
};

// Renders through the rendering device into a bitmap of the viewer page's size.
class PDFRenderPageByScaleFactorTask : public PDFRenderPageTask {
 public:
  PDFRenderPageByScaleFactorTask(PDFBackgroundService* service, int32_t pageIndex, float factor,
                                 PDFDocumentCustomViewer* viewer);

 protected:
  bool RenderPage(platform::imaging::Bitmap& image,
                  const platform::threading::TaskCancelCallback& isCancelled) override;

 private:
  core::Size size_;
  float scale_ = 1;
  PDFRotationAngle rotation_ = PDFRotationAngle::Angle0;
};

// Renders through the page export by size: `factor` is the target width in pixels.
class PDFRenderPageBySizeTask : public PDFRenderPageTask {
 public:
  PDFRenderPageBySizeTask(PDFBackgroundService* service, int32_t pageIndex, float factor,
                          PDFDocumentCustomViewer* viewer);

 protected:
  bool RenderPage(platform::imaging::Bitmap& image,
                  const platform::threading::TaskCancelCallback& isCancelled) override;

 private:
  PDFRotationAngle rotation_ = PDFRotationAngle::Angle0;
};

class PDFBackgroundService {
 public:
  PDFBackgroundService();
  // Cancels every task and waits for them; no event follows.
  ~PDFBackgroundService();
  PDFBackgroundService(const PDFBackgroundService&) = delete;
  PDFBackgroundService& operator=(const PDFBackgroundService&) = delete;

  void ScheduleRenderByScaleFactor(PDFDocumentCustomViewer* viewer, int32_t pageIndex,
                                   float factor);
  void ScheduleRenderBySize(PDFDocumentCustomViewer* viewer, int32_t pageIndex, float factor);
  // Withdraws the page's listed task: one still waiting never renders, a running one
  // stops at its next check; its completion comes once, as cancelled.
  void CancelPageRendering(int32_t pageIndex);
  // Cancels every task and returns when none runs; the completions that were waiting
  // for the user-interface thread are delivered here, in order.
  void CancelAllRenderingAndWait();
  // The listed tasks (scheduled and not finished or cancelled).
  int32_t TaskCount() const { return static_cast<int32_t>(tasks_.size()); }
  // The pages of the listed tasks, in scheduling order.
  std::vector<int32_t> ScheduledPages() const;
  // Tasks handed to the worker whose completion has not been delivered yet.
  int32_t PendingCount() const { return static_cast<int32_t>(pending_.size()); }

  // Raised on the user-interface thread. The bitmap belongs to the task and is valid only
  // during the call.
  std::function<void(int32_t pageIndex, const platform::imaging::Bitmap& bitmap, float factor)>
      OnRenderingComplete;
  std::function<void(int32_t pageIndex, float factor)> OnRenderingCanceled;
  // Raised instead of OnRenderingComplete when set: the bitmap itself, to keep without a
  // copy.
  std::function<void(int32_t pageIndex, const PDFSharedBitmap& bitmap, float factor)>
      OnRenderingCompleteShared;

 private:
  friend class PDFRenderPageTask;
  void Schedule(std::shared_ptr<PDFRenderPageTask> task);
  void TaskFinished(PDFRenderPageTask* task, platform::threading::TaskCompletedStatus status);

  platform::threading::TaskDispatcher dispatcher_{1};
  std::vector<PDFRenderPageTask*> tasks_;
  std::vector<std::shared_ptr<PDFRenderPageTask>> pending_;
};

}  // namespace qv::pdf
