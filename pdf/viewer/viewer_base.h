// The viewer base between the preview and the document: it listens to the document,
// binds preview pages to document pages, chooses synchronous or background rendering,
// holds rendering back while a zoom goes on, and answers which pages are visible.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "pdf/model/document.h"
#include "pdf/viewer/preview.h"
#include "pdf/viewer/viewer_timer.h"
#include "platform/imaging/bitmap.h"

namespace qv::pdf {

class PDFDocumentViewerCustomRenderer;
class PDFPage;
class PDFViewerCustomDocument;
class PDFViewerCustomDocumentState;

// What a page without a rendered bitmap is drawn with by a custom handler.
struct PDFPreRenderPageInfo {
  core::Rect Bounds;
  int32_t PageIndex = 0;
  float Scale = 1;
  const platform::imaging::Bitmap* Thumbnail = nullptr;
};

// A preview page bound to a document page.
class PDFDocumentCustomViewerPage : public PreviewPage {
 public:
  PDFDocumentCustomViewerPage(Preview& preview, int32_t index) : PreviewPage(preview, index) {}
  PDFPage* DocumentPage() const { return documentPage_; }
  void SetDocumentPage(PDFPage* page) { documentPage_ = page; }
  // The annotations and form layer wait for the page's bitmap while this is above 0; a
  // new page starts at 1.
  bool IsInteractiveLayerDrawingLocked() const { return interactiveLayerDrawingLockCount_ > 0; }
  void SetInteractiveLayerDrawingLockCount(int32_t count) {
    interactiveLayerDrawingLockCount_ = count;
  }
  core::RectF ToDocumentRect(const core::RectF& r) const;
  core::RectF ToPageRect(const core::RectF& r) const;
  core::RectF ToViewerRect(const core::RectF& r) const;
  core::PointF ToViewerPoint(core::PointF p) const;
  core::PointF ToDocumentPoint(core::PointF p) const;

 private:
  const PDFViewerCustomDocumentState& State() const;
  PDFPage* documentPage_ = nullptr;
  int32_t interactiveLayerDrawingLockCount_ = 1;
};

class PDFDocumentCustomViewer : public Preview, public IPDFDocumentListener {
 public:
  // Timers come from the factory (the default one when empty).
  explicit PDFDocumentCustomViewer(ViewerTimerFactory timers = {});
  ~PDFDocumentCustomViewer() override;

  PDFViewerCustomDocument* Document() const { return document_; }
  // The document's state; null without a document.
  PDFViewerCustomDocumentState* DocumentState() const;
  PDFRotationAngle RotationAngle() const;
  PDFDocumentViewerCustomRenderer* Renderer() const { return renderer_.get(); }
  const ViewerTimerFactory& Timers() const { return timers_; }
  PDFDocumentCustomViewerPage* ViewerPage(int32_t index) const;

  // IPDFDocumentListener.
  void DocumentChanged(PDFDocumentChanges changes) override;

  void UpdateRenderQueue(bool force);
  void RecreateRenderer();
  void DelayRendering();
  void StartRenderDelay();
  void EndRenderDelay();
  bool IsRenderDelayActive() const { return isDocumentZooming_ && renderContentDelay_ > 0; }
  int32_t RenderContentDelay() const { return renderContentDelay_; }
  // Stores the value clamped to 50..1000 unless it is the present one.
  void SetRenderContentDelay(int32_t milliseconds);
  bool RenderContentInBackground() const { return renderContentInBackground_; }
  // Changes nothing unless background work is possible here and the value differs.
  void SetRenderContentInBackground(bool value);
  static bool IsMultithreadingAvailable();

  bool IsPageVisible(int32_t pageIndex) const;
  bool IsRectFullyVisible(const core::Rect& rect) const;
  // The fully visible page nearest the point by the rectangles the source gives (only
  // pages in view are asked); -1 when none is fully visible.
  int32_t FindNearestFullyVisiblePage(core::Point point,
                                      const std::function<core::Rect(int32_t)>& source) const;
  void ExecuteWithResyncLock(const std::function<void()>& action);
  void ResyncSelPageIndex() override;

  bool Modified() const { return modified_; }
  bool ForceUpdate() const { return forceUpdate_; }
  void SetForceUpdate(bool value) { forceUpdate_ = value; }

  // The factor pages are rendered at.
  virtual float GetRenderFactor(int32_t pageIndex) = 0;
  virtual void Clear();
  virtual bool CanUpdateRenderQueue();

  // Drawing hook for pages without a rendered bitmap; set `done` to skip the default.
  std::function<void(PDFDocumentCustomViewer& viewer, platform::graphics::Canvas& canvas,
                     const PDFPreRenderPageInfo& info, bool& done)>
      OnCustomDrawPreRenderPage;

  // Called by the document (through its clearing hook).
  virtual void DoDocumentClearing() {}
  // Called by a document that a secondary viewer shows when it is destroyed: the viewer
  // lets go of it without touching it again.
  virtual void DocumentDestroyed() {
    RecreateRenderer();
    SetPageCount(0);
    document_ = nullptr;
  }

 protected:
  // Called by the final class's constructor: the renderer and the delay timer.
  void InitializeViewer();
  void SetDocumentPointer(PDFViewerCustomDocument* document) { document_ = document; }
  // Frees the timer and the renderer (the derived destructor calls it first).
  virtual void DestroySubObjects();

  virtual void DoAttachmentsChanged() {}
  virtual void DoOutlinesChanged() {}
  virtual void DoContentChanged();
  virtual void DoInteractiveLayerChanged() { DoContentChanged(); }
  virtual void DoLayoutChanged() {}
  virtual void DoHandToolChanged() {}
  virtual std::unique_ptr<PDFDocumentViewerCustomRenderer> CreateRenderer();
  virtual int32_t GetFocusedPageIndex() { return SelPageIndex(); }
  virtual bool NeedMakePageVisible(int32_t pageIndex) { return !IsPageVisible(pageIndex); }

  void DoBoundsChanged() override;
  void DoScrolled() override;
  void DoLayoutCalculated() override { UpdateRenderQueue(false); }
  void DoZoomFactorChanged() override;

  friend class PDFViewerCustomDocumentState;

 private:
  ViewerTimerFactory timers_;
  std::unique_ptr<IViewerTimer> renderContentTimer_;
  std::unique_ptr<PDFDocumentViewerCustomRenderer> renderer_;
  PDFViewerCustomDocument* document_ = nullptr;
  int32_t renderContentDelay_ = 100;
  int32_t resyncSelPageIndexLockCount_ = 0;
  bool isDocumentZooming_ = false;
  bool modified_ = false;
  bool renderContentInBackground_ = false;
  bool needResyncSelPageIndex_ = false;
  bool forceUpdate_ = false;
  bool subObjectsDestroyed_ = false;
};

}  // namespace qv::pdf
