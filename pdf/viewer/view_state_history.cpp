// The view-state history and its controller.
#include "pdf/viewer/view_state_history.h"

#include <chrono>

#include "pdf/viewer/viewer_control.h"

namespace qv::pdf {

bool PDFViewerViewState::SameView(const PDFViewerViewState& other) const {
  return ChangeType == other.ChangeType && RotationAngle == other.RotationAngle &&
         ZoomFactor == other.ZoomFactor && ZoomMode == other.ZoomMode &&
         CurrentPageIndex == other.CurrentPageIndex && ScrollPosition == other.ScrollPosition;
}

bool PDFViewerViewState::Absorbs(const PDFViewerViewState& later) const {
  using Type = PDFViewerViewStateChangeType;
  if (ChangeType != later.ChangeType) return false;
  if (ChangeType != Type::vsctZooming && ChangeType != Type::vsctSelecting &&
      ChangeType != Type::vsctScrolling)
    return false;
  return Date == later.Date && later.Time - Time <= 2000;
}

bool PDFViewerViewStateHistory::GoForward() {
  if (!CanGoForward()) return false;
  ++current_;
  return true;
}

bool PDFViewerViewStateHistory::GoBack() {
  if (!CanGoBack()) return false;
  --current_;
  return true;
}

void PDFViewerViewStateHistory::Reset(const PDFViewerViewState& state) {
  states_.clear();
  current_ = 0;
  states_.push_back(state);
}

const PDFViewerViewState* PDFViewerViewStateHistory::Current() const {
  if (current_ < 0 || current_ >= Count()) return nullptr;
  return &states_[size_t(current_)];
}

void PDFViewerViewStateHistory::Add(const PDFViewerViewState& state) {
  const PDFViewerViewState* current = Current();
  if (Suspended() || (current && current->SameView(state))) return;
  if (current && current->Absorbs(state)) current_ = std::max(0, current_ - 1);
  if (states_.empty()) {
    states_.push_back(state);
    current_ = 0;
    return;
  }
  ++current_;
  states_.erase(states_.begin() + std::min<ptrdiff_t>(current_, Count()), states_.end());
  if (current_ > 0 && states_[size_t(current_ - 1)].SameView(state)) {
    --current_;
    return;
  }
  states_.push_back(state);
}

PDFViewerViewStateHistoryController::PDFViewerViewStateHistoryController(PDFCustomViewer& viewer)
    : viewer_(viewer) {
  Clock = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
}

PDFViewerViewState PDFViewerViewStateHistoryController::PresentView(
    PDFViewerViewStateChangeType type) const {
  PDFViewerViewState state;
  state.ChangeType = type;
  const int64_t now = Clock ? Clock() : 0;
  state.Date = static_cast<int32_t>(now / 86400000);
  state.Time = static_cast<int32_t>(now % 86400000);
  state.CurrentPageIndex = viewer_.NavigationPageIndex();
  state.ScrollPosition = viewer_.ScrollPosition();
  state.RotationAngle = viewer_.GetRotationAngle();
  state.ZoomFactor = viewer_.ZoomFactor();
  state.ZoomMode = viewer_.ZoomMode();
  return state;
}

void PDFViewerViewStateHistoryController::Reset() {
  history_ = PDFViewerViewStateHistory();
  history_.Reset(PresentView(PDFViewerViewStateChangeType::vsctNone));
}

void PDFViewerViewStateHistoryController::Store(PDFViewerViewStateChangeType type) {
  if (viewer_.UpdateCount() > 0 || !viewer_.IsDocumentLoaded()) return;
  if (viewer_.ZoomProcessCount() > 0 && type != PDFViewerViewStateChangeType::vsctZooming) return;
  history_.Add(PresentView(type));
}

void PDFViewerViewStateHistoryController::GoToNextView() {
  history_.GoForward();
  ApplyCurrent();
}

void PDFViewerViewStateHistoryController::GoToPrevView() {
  history_.GoBack();
  ApplyCurrent();
}

void PDFViewerViewStateHistoryController::ApplyCurrent() {
  const PDFViewerViewState* current = history_.Current();
  if (!current || !viewer_.IsDocumentLoaded()) return;
  const PDFViewerViewState state = *current;
  history_.BeginSuspend();
  try {
    viewer_.SetRotationAngle(state.RotationAngle);
    viewer_.SetZoomFactor(state.ZoomFactor);
    viewer_.SetScrollPosition(state.ScrollPosition);
    viewer_.SetCurrentPageIndex(state.CurrentPageIndex);
    viewer_.RecreateRenderer();
    viewer_.SetZoomMode(state.ZoomMode);
    viewer_.UpdateRenderQueue(true);
  } catch (...) {
    history_.EndSuspend();
    throw;
  }
  history_.EndSuspend();
}

}  // namespace qv::pdf
