// The viewer base: change dispatch, renderer choice, the zoom delay, visibility and the
// selected-page resync lock.
#include "pdf/viewer/viewer_base.h"

#include <cmath>
#include <limits>

#include "pdf/model/page.h"
#include "pdf/objects/utils.h"
#include "pdf/viewer/document_state.h"
#include "pdf/viewer/render_cache.h"
#include "platform/threading/processor_count.h"

namespace qv::pdf {

// ---- Viewer page ---------------------------------------------------------------------

const PDFViewerCustomDocumentState& PDFDocumentCustomViewerPage::State() const {
  return *static_cast<PDFDocumentCustomViewer&>(Owner()).DocumentState();
}

core::RectF PDFDocumentCustomViewerPage::ToDocumentRect(const core::RectF& r) const {
  return State().ToDocumentRect(*this, r);
}

core::RectF PDFDocumentCustomViewerPage::ToPageRect(const core::RectF& r) const {
  return State().ToPageRect(*this, r);
}

core::RectF PDFDocumentCustomViewerPage::ToViewerRect(const core::RectF& r) const {
  return State().ToViewerRect(*this, r);
}

core::PointF PDFDocumentCustomViewerPage::ToViewerPoint(core::PointF p) const {
  return State().ToViewerPoint(*this, p);
}

core::PointF PDFDocumentCustomViewerPage::ToDocumentPoint(core::PointF p) const {
  return State().ToDocumentPoint(*this, p);
}

// ---- Viewer base ---------------------------------------------------------------------

PDFDocumentCustomViewer::PDFDocumentCustomViewer(ViewerTimerFactory timers)
    : timers_(timers ? std::move(timers) : DefaultViewerTimerFactory()) {}

PDFDocumentCustomViewer::~PDFDocumentCustomViewer() {
  DestroySubObjects();
}

void PDFDocumentCustomViewer::InitializeViewer() {
  renderContentTimer_ = timers_();
  renderContentTimer_->SetEnabled(false);
  renderContentTimer_->SetInterval(renderContentDelay_);
  renderContentTimer_->OnTimer = [this] { EndRenderDelay(); };
  renderContentInBackground_ = IsMultithreadingAvailable();
  RecreateRenderer();
}

void PDFDocumentCustomViewer::DestroySubObjects() {
  if (subObjectsDestroyed_) return;
  subObjectsDestroyed_ = true;
  SetDestroying();
  if (renderContentTimer_) EndRenderDelay();
  renderContentTimer_.reset();
  renderer_.reset();
}

PDFViewerCustomDocumentState* PDFDocumentCustomViewer::DocumentState() const {
  if (!document_) return nullptr;
  return static_cast<PDFViewerCustomDocumentState*>(&document_->DocumentState());
}

PDFRotationAngle PDFDocumentCustomViewer::RotationAngle() const {
  PDFViewerCustomDocumentState* state = DocumentState();
  return state ? state->RotationAngle() : PDFRotationAngle::Angle0;
}

PDFDocumentCustomViewerPage* PDFDocumentCustomViewer::ViewerPage(int32_t index) const {
  return static_cast<PDFDocumentCustomViewerPage*>(Page(index));
}

void PDFDocumentCustomViewer::DocumentChanged(PDFDocumentChanges changes) {
  modified_ = true;
  const PDFDocumentChanges all =
      kPDFChangeLayout | kPDFChangeData | kPDFChangeAttachments | kPDFChangeOutlines;
  if ((changes & all) == all) {
    DoLayoutChanged();
    DoAttachmentsChanged();
    DoOutlinesChanged();
    return;
  }
  if (changes & kPDFChangeLayout) DoLayoutChanged();
  if (changes & kPDFChangeInteractiveLayer) DoInteractiveLayerChanged();
  if (changes & kPDFChangeData) DoContentChanged();
  if (changes & kPDFChangeAttachments) DoAttachmentsChanged();
  if (changes & kPDFChangeOutlines) DoOutlinesChanged();
}

void PDFDocumentCustomViewer::DoContentChanged() {
  forceUpdate_ = true;
  UpdateRenderQueue(true);
}

bool PDFDocumentCustomViewer::CanUpdateRenderQueue() {
  return UpdateCount() == 0 && !IsLoading();
}

void PDFDocumentCustomViewer::UpdateRenderQueue(bool force) {
  if (renderer_ && CanUpdateRenderQueue()) renderer_->BuildRenderQueue(force);
}

std::unique_ptr<PDFDocumentViewerCustomRenderer> PDFDocumentCustomViewer::CreateRenderer() {
  if (renderContentInBackground_) return std::make_unique<PDFDocumentViewerAsyncRenderer>(this);
  return std::make_unique<PDFDocumentViewerDefaultRenderer>(this);
}

void PDFDocumentCustomViewer::RecreateRenderer() {
  renderer_.reset();
  if (subObjectsDestroyed_) return;
  renderer_ = CreateRenderer();
  renderer_->OnGetRenderFactor = [this](int32_t pageIndex) { return GetRenderFactor(pageIndex); };
}

void PDFDocumentCustomViewer::Clear() {
  modified_ = false;
  RecreateRenderer();
}

void PDFDocumentCustomViewer::DelayRendering() {
  if (renderContentDelay_ <= 0) return;
  EndRenderDelay();
  StartRenderDelay();
}

void PDFDocumentCustomViewer::StartRenderDelay() {
  if (renderer_) renderer_->Stop();
  isDocumentZooming_ = true;
  if (renderContentTimer_) {
    renderContentTimer_->SetEnabled(false);
    renderContentTimer_->SetEnabled(true);
  }
}

void PDFDocumentCustomViewer::EndRenderDelay() {
  if (renderContentTimer_) renderContentTimer_->SetEnabled(false);
  InvalidatePages();
  if (renderer_) renderer_->Start();
  isDocumentZooming_ = false;
}

void PDFDocumentCustomViewer::SetRenderContentDelay(int32_t milliseconds) {
  if (milliseconds == renderContentDelay_) return;
  renderContentDelay_ = std::clamp(milliseconds, 50, 1000);
  if (renderContentTimer_) renderContentTimer_->SetInterval(renderContentDelay_);
}

bool PDFDocumentCustomViewer::IsMultithreadingAvailable() {
  return platform::threading::AvailableProcessorCount() > 1;
}

void PDFDocumentCustomViewer::SetRenderContentInBackground(bool value) {
  if (!IsMultithreadingAvailable() || value == renderContentInBackground_) return;
  renderContentInBackground_ = value;
  RecreateRenderer();
  CalculateLayout();
  UpdateRenderQueue(true);
}

bool PDFDocumentCustomViewer::IsPageVisible(int32_t pageIndex) const {
  const PreviewPage* page = Page(pageIndex);
  if (!page) return false;
  const core::Rect b = page->Bounds();
  const core::Rect c = ClientBounds();
  return b.Left < c.Right && c.Left < b.Right && b.Top < c.Bottom && c.Top < b.Bottom;
}

bool PDFDocumentCustomViewer::IsRectFullyVisible(const core::Rect& rect) const {
  const core::Rect c = ClientBounds();
  const core::Rect i{std::max(rect.Left, c.Left), std::max(rect.Top, c.Top),
                     std::min(rect.Right, c.Right), std::min(rect.Bottom, c.Bottom)};
  if (i.Left >= i.Right || i.Top >= i.Bottom) return false;
  return i == rect;
}

int32_t PDFDocumentCustomViewer::FindNearestFullyVisiblePage(
    core::Point point, const std::function<core::Rect(int32_t)>& source) const {
  int32_t first = -1, last = -1;
  FindVisiblePages(first, last);
  int32_t result = -1;
  double best = std::numeric_limits<float>::max();
  for (int32_t i = std::max(0, first); i <= last; ++i) {
    const core::Rect r = source(i);
    if (!IsRectFullyVisible(r)) continue;
    // The distance to the nearest of the four edges.
    const double d =
        PDFUtils::DistanceToRect({float(point.X), float(point.Y)},
                                 {float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)});
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

void PDFDocumentCustomViewer::ExecuteWithResyncLock(const std::function<void()>& action) {
  ++resyncSelPageIndexLockCount_;
  const auto finish = [this] {
    --resyncSelPageIndexLockCount_;
    if (resyncSelPageIndexLockCount_ == 0 && needResyncSelPageIndex_) ResyncSelPageIndex();
  };
  try {
    action();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void PDFDocumentCustomViewer::ResyncSelPageIndex() {
  if (resyncSelPageIndexLockCount_ > 0) {
    needResyncSelPageIndex_ = true;
    return;
  }
  needResyncSelPageIndex_ = false;
  Preview::ResyncSelPageIndex();
}

void PDFDocumentCustomViewer::DoBoundsChanged() {
  const int32_t selected = SelPageIndex();
  if (selected >= 0 && selected < PageCount() && NeedMakePageVisible(selected))
    MakePageVisible(selected, false);
  UpdateRenderQueue(false);
}

void PDFDocumentCustomViewer::DoScrolled() {
  UpdateRenderQueue(false);
}

void PDFDocumentCustomViewer::DoZoomFactorChanged() {
  UpdateRenderQueue(true);
}

}  // namespace qv::pdf
