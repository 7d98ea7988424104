// The views the control has shown (rotation, zoom, scroll position, page), so that the
// previous and the next view can be returned to; rapid changes of one kind merge.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "pdf/objects/types.h"
#include "pdf/viewer/preview.h"

namespace qv::pdf {

class PDFCustomViewer;

enum class PDFViewerViewStateChangeType : uint8_t {
  vsctNone,
  vsctRotation,
  vsctZooming,
  vsctSelecting,
  vsctScrolling
};

struct PDFViewerViewState {
  PDFViewerViewStateChangeType ChangeType = PDFViewerViewStateChangeType::vsctNone;
  int32_t CurrentPageIndex = 0;
  PDFRotationAngle RotationAngle = PDFRotationAngle::Angle0;
  core::Point ScrollPosition;
  // Days and milliseconds since midnight.
  int32_t Date = 0;
  int32_t Time = 0;
  int32_t ZoomFactor = 100;
  PreviewZoomMode ZoomMode = PreviewZoomMode::pzmNone;

  bool SameView(const PDFViewerViewState& other) const;
  // Whether this (earlier) state takes the later one's place.
  bool Absorbs(const PDFViewerViewState& later) const;
};

class PDFViewerViewStateHistory {
 public:
  bool CanGoForward() const { return current_ + 1 < Count(); }
  bool CanGoBack() const { return current_ > 0; }
  bool GoForward();
  bool GoBack();
  void BeginSuspend() { ++lockCount_; }
  void EndSuspend() {
    if (lockCount_ > 0) --lockCount_;
  }
  bool Suspended() const { return lockCount_ > 0; }
  void Reset(const PDFViewerViewState& state);
  const PDFViewerViewState* Current() const;
  void Add(const PDFViewerViewState& state);
  int32_t Count() const { return static_cast<int32_t>(states_.size()); }
  int32_t CurrentIndex() const { return current_; }

 private:
  std::vector<PDFViewerViewState> states_;
  int32_t current_ = 0;
  int32_t lockCount_ = 0;
};

class PDFViewerViewStateHistoryController {
 public:
  explicit PDFViewerViewStateHistoryController(PDFCustomViewer& viewer);
  bool CanGoToNextView() const { return history_.CanGoForward(); }
  bool CanGoToPrevView() const { return history_.CanGoBack(); }
  void GoToNextView();
  void GoToPrevView();
  // A history holding only a vsctNone state of the present view.
  void Reset();
  void Store(PDFViewerViewStateChangeType type);
  void BeginSuspend() { history_.BeginSuspend(); }
  void EndSuspend() { history_.EndSuspend(); }
  const PDFViewerViewState* CurrentViewState() const { return history_.Current(); }
  const PDFViewerViewStateHistory& History() const { return history_; }
  // Milliseconds since the epoch; tests replace it.
  std::function<int64_t()> Clock;

 private:
  PDFViewerViewState PresentView(PDFViewerViewStateChangeType type) const;
  void ApplyCurrent();

  PDFCustomViewer& viewer_;
  PDFViewerViewStateHistory history_;
};

}  // namespace qv::pdf
