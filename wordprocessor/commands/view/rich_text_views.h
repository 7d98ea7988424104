// The editor's views: print layout (the pages as printed), draft and simple. Each owns its
// document layout, the formatting controller with its page controllers and the background
// formatter that lays the document out while the user works; the pages it shows come from
// the page view info generator at the view's scale, its scroll bars move the generator, and
// it holds the caret position. The view follows the model's batches itself (the changes
// handler resets its layout, pages and selection), so a host only sizes it, scrolls it,
// paints the pages it shows and holds its layout while reading it.
//
// Threads: the worker changes the layout between two units of work. Whoever reads the
// layout (a command, a paint, a hit test) holds it first with RichTextViewLayoutHold; the
// view's own calls hold it themselves. The pages the worker adds reach the view's page sums
// when a holder next asks for them, so the scroll range grows as the layout runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/geometry.h"
#include "wordprocessor/commands/view/page_view_info_generator.h"
#include "wordprocessor/layout/view/rich_text_view.h"

namespace qv::wp {

class BackgroundFormatter;
class DocumentFormattingController;
class DocumentModel;
class DocumentModelDeferredChanges;
class ExplicitBoxMeasurerProvider;
class IRichTextControl;
class RichTextViewBase;

// A scroll bar of a view over its page view info generator: the top invisible height
// (vertical) or the left invisible width (horizontal), in pixels, within 0 .. Maximum.
class RichTextViewScrollController : public IRichTextScrollController {
 public:
  RichTextViewScrollController(RichTextViewBase& view, bool vertical)
      : view_(view), vertical_(vertical) {}
  int64_t Value() const override;
  // Kept within 0 .. Maximum.
  void SetValue(int64_t value) override;
  void ScrollByTopInvisibleHeightDelta(int64_t delta) override;
  int32_t GetLeftInvisibleWidth() const override { return static_cast<int32_t>(Value()); }
  // The largest value: the pages' height (width) less the visible height (width), at least 0.
  int64_t Maximum() const;
  // The visible height (width): a page-down step.
  int64_t LargeChange() const;

 private:
  RichTextViewBase& view_;
  bool vertical_;
};

class RichTextViewBase : public RichTextView {
 public:
  ~RichTextViewBase() override;
  RichTextViewBase(const RichTextViewBase&) = delete;
  RichTextViewBase& operator=(const RichTextViewBase&) = delete;

  virtual RichTextViewType Type() const = 0;
  wp::DocumentModel& Model() const { return model_; }
  // The control the view's caret commands run for (not owned); none: EnsureCaretVisible
  // does nothing.
  void SetControl(IRichTextControl* control) { control_ = control; }

  // Starts the background layout; the pages appear as the worker lays them out.
  void Start();
  // Taken by RichTextViewLayoutHold: nested; the outermost holds the worker between two
  // units of work and brings the page sums up to the pages laid out so far.
  void BeginLayoutAccess();
  void EndLayoutAccess();
  // Called from any thread whenever the worker completed a page (the host marshals it to its
  // own thread and refreshes the scroll range and the shown pages there). Set under the
  // hold, as the worker calls it.
  void SetLayoutProgressed(std::function<void()> handler);

  // RichTextView.
  wp::DocumentLayout& DocumentLayout() const override { return *layout_; }
  std::unique_ptr<RichTextHitTestResultCore> HitTest(
      const RichTextHitTestRequest& request) override;
  PageViewInfo* GetPageViewInfoFromPhysicalPoint(core::Point physicalPoint,
                                                 bool strictSearch) override;
  wp::CaretPosition* CaretPosition() const override { return caret_.get(); }
  wp::SelectionLayout* SelectionLayout() const override { return selectionLayout_.get(); }
  PageViewInfo* LookupPageViewInfoByPage(const Page* page) override;
  // Runs the caret visibility commands for the control; asked inside a model batch (an undo
  // step, say), after the batch has reset the layout.
  void EnsureCaretVisible(bool checkCaretVisibility = true) override;
  float ZoomFactor() const override { return zoomFactor_; }
  // Kept within 10 % .. 500 %; the pages are placed again at the new scale, the top of the
  // view staying on the same point of the document.
  void SetZoomFactor(float value) override;
  // The zoom kept the physical point of the view on the same point of the document.
  void SetZoomFactor(float value, core::Point fixedPhysicalPoint);
  double ScreenDpiX() const override { return dpi_; }
  void SetScreenDpi(double value);
  core::Point CreateLogicalPoint(const PageViewInfo& page, core::Point physical) const override;
  core::Rect CreatePhysicalRectangle(const PageViewInfo& page,
                                     const core::Rect& logical) const override;
  core::Rect CreateLogicalRectangle(const PageViewInfo& page,
                                    const core::Rect& physical) const override;
  core::Rect Bounds() const override { return {0, 0, width_, height_}; }
  // The view's size in pixels; the pages are placed again.
  virtual void SetBounds(int32_t width, int32_t height);
  double ScaleFactor() const override { return scale_; }
  // Inside a hold, brought up to the pages laid out so far.
  wp::PageViewInfoGenerator* PageViewInfoGenerator() const override;
  IRichTextScrollController* VerticalScrollController() const override { return vertical_.get(); }
  IRichTextScrollController* HorizontalScrollController() const override {
    return horizontal_.get();
  }
  RichTextViewScrollController& VerticalScroll() const { return *vertical_; }
  RichTextViewScrollController& HorizontalScroll() const { return *horizontal_; }
  // Brings the page sums up to the pages laid out so far.
  void UpdateVerticalScrollBar() override;
  void OnVerticalScroll() override { GeneratePages(); }
  void OnHorizontalScroll() override { GeneratePages(); }
  void ResetPages(PageGenerationStrategyType strategy) override;
  void GeneratePages() override;
  BackgroundFormatter* Formatter() const override { return formatter_.get(); }
  void ProcessSelectionChanges(DocumentModelChangeActions changeActions) override;
  void OnActivePieceTableChanged() override;
  void SubscribePageFormattingComplete() override;
  void UnsubscribePageFormattingComplete() override;
  void EnsureFormattingCompleteForSelection() override;
  void EnsurePageSecondaryFormattingComplete(wp::Page* page) override;
  void EnsureFormattingCompleteForPreferredPage(int32_t pageIndex) override;
  void EnsureFormattingCompleteForLogPosition(int32_t logPosition) override;

  // What a host shows. The pages covering the view, laid out (a jump past the laid-out
  // pages waits for the pages up to the view's bottom only) and finished for painting.
  std::vector<PageViewInfo*> FormatVisiblePages();
  // A jump to a pixel row of the whole document: primary layout on this thread until the
  // pages reach it (or the document ends), and no further.
  void EnsureLayoutReaches(int64_t documentY);
  // The caret rectangle in the view's pixels; empty when the caret's page is not shown.
  core::Rect GetCaretBounds();
  // The whole document laid out (on this thread, the worker held).
  void EnsureFormattingComplete();
  // Pages laid out so far, and whether the layout reached the document's end.
  int32_t PageCount();
  bool LayoutComplete();
  // The page's rectangle in pixels of the whole document (all rows from the top, not
  // scrolled); empty for no such page.
  core::Rect GetPageDocumentBounds(int32_t pageIndex);
  // The pages' extent in pixels of the whole document.
  core::Size DocumentSize();
  // False while a model batch is open and the layout may still show what it changes: no
  // frame is drawn from it then (the event loop may turn inside a batch, under a dialog).
  bool LayoutFollowsModel() const { return layoutFollowsModel_; }
  // Whether the selection changed since the host last asked (its overlay repaints).
  bool TakeSelectionChanged() { return selectionChanged_.exchange(false); }
  // The lowest index of a page laid out (again) since the host last asked, whose tiles it
  // repaints with those of the pages after it; -1 when none was. Any thread.
  int32_t TakeFirstChangedPageIndex();

 protected:
  RichTextViewBase(wp::DocumentModel& model, int32_t pageGap);
  // Made once by the derived view's constructor, which calls Initialize.
  virtual std::unique_ptr<DocumentFormattingController> CreateFormattingController(
      wp::DocumentLayout& layout, PieceTable& mainStory) = 0;
  // With one page in each row of the generator (the draft and simple views' bands).
  void Initialize(bool onePagePerRow = false);
  DocumentFormattingController& FormattingController() const { return *controller_; }
  // After the zoom, the screen resolution or the view's width changed.
  virtual void OnScaleOrWidthChanged() {}
  // Lays the whole document out again (the page geometry changed); the worker starts over.
  void ResetLayout();
  // The layout units per pixel at the view's scale.
  double ComputeScale() const;
  // The generator again at the view's scale, its top on the document point it showed.
  void RecreateGenerator();
  bool OnViewThread() const { return std::this_thread::get_id() == viewThread_; }

 private:
  friend class RichTextViewScrollController;
  void OnBeginModelUpdate();
  // At each stage of a batch's end (its last one releases the worker).
  void FollowModelBatch(DocumentModelDeferredChanges& changes, bool last);
  bool SameBatchState(const DocumentModelDeferredChanges& changes) const;
  // Under the hold: the page sums follow pages added or dropped by the worker.
  void SyncPages();
  void ResetCaret();

  wp::DocumentModel& model_;
  std::thread::id viewThread_;
  IRichTextControl* control_ = nullptr;
  std::shared_ptr<ExplicitBoxMeasurerProvider> measurerProvider_;
  std::unique_ptr<wp::DocumentLayout> layout_;
  std::unique_ptr<DocumentFormattingController> controller_;
  std::unique_ptr<BackgroundFormatter> formatter_;
  std::unique_ptr<wp::PageViewInfoGenerator> generator_;
  std::unique_ptr<RichTextViewScrollController> vertical_;
  std::unique_ptr<RichTextViewScrollController> horizontal_;
  std::unique_ptr<wp::CaretPosition> caret_;
  std::unique_ptr<wp::SelectionLayout> selectionLayout_;
  int32_t pageGap_;
  bool onePagePerRow_ = false;
  float zoomFactor_ = 1.0f;
  double dpi_ = 96.0;
  double scale_ = 1.0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t holdLevel_ = 0;
  bool started_ = false;
  bool modelBatchHeld_ = false;
  // False from a batch's start until the layout followed it.
  bool layoutFollowsModel_ = true;
  // What the layout last followed of the batch ending now.
  struct FollowedBatch {
    const DocumentModelDeferredChanges* Changes = nullptr;
    DocumentModelChangeActions Actions;
    DocumentModelPosition Start;
    DocumentModelPosition End;
    size_t AdditionalStories = 0;
  };
  FollowedBatch followedBatch_;
  // An EnsureCaretVisible asked inside a model batch, and whether any asker skipped the check.
  bool caretVisibilityPending_ = false;
  bool caretVisibilityCheck_ = true;
  // The pages the generator's sums were made of: their count, and the last page with its
  // height (a draft or simple page grows as its content is laid out).
  int32_t syncedPageCount_ = 0;
  const Page* syncedLastPage_ = nullptr;
  int32_t syncedLastPageHeight_ = 0;
  bool resyncPages_ = false;
  std::atomic<int32_t> maxPageWidth_{0};
  std::atomic<bool> pagesChanged_{false};
  std::atomic<bool> selectionChanged_{false};
  std::atomic<int32_t> firstChangedPage_{-1};
  uint64_t pageFormattingToken_ = 0;
  uint64_t layoutWorkerToken_ = 0;
  bool pageFormattingSubscribed_ = false;
  std::vector<std::function<void()>> modelSubscriptions_;
  std::function<void()> layoutProgressed_;
};

// Holds the view's layout for the scope (see RichTextViewBase::BeginLayoutAccess).
class RichTextViewLayoutHold {
 public:
  explicit RichTextViewLayoutHold(RichTextViewBase& view) : view_(view) {
    view_.BeginLayoutAccess();
  }
  ~RichTextViewLayoutHold() { view_.EndLayoutAccess(); }
  RichTextViewLayoutHold(const RichTextViewLayoutHold&) = delete;
  RichTextViewLayoutHold& operator=(const RichTextViewLayoutHold&) = delete;

 private:
  RichTextViewBase& view_;
};

// The pages as printed, one below the other on the desk, with headers and footers.
class PrintLayoutView : public RichTextViewBase {
 public:
  explicit PrintLayoutView(wp::DocumentModel& model);
  ~PrintLayoutView() override;
  RichTextViewType Type() const override { return RichTextViewType::PrintLayout; }

 protected:
  std::unique_ptr<DocumentFormattingController> CreateFormattingController(
      wp::DocumentLayout& layout, PieceTable& mainStory) override;
};

// The text as bands of the sections' text width, without margins, headers or footers; each
// band is as tall as the section's text area at most and ends with its content.
class DraftView : public RichTextViewBase {
 public:
  explicit DraftView(wp::DocumentModel& model);
  ~DraftView() override;
  RichTextViewType Type() const override { return RichTextViewType::Draft; }
  bool ShowVerticalRulerByDefault() const override { return false; }

 protected:
  std::unique_ptr<DocumentFormattingController> CreateFormattingController(
      wp::DocumentLayout& layout, PieceTable& mainStory) override;
};

// The text wrapped at the view's width (less a padding), without page geometry; a new width
// or zoom lays the document out again.
class SimpleView : public RichTextViewBase {
 public:
  explicit SimpleView(wp::DocumentModel& model);
  ~SimpleView() override;
  RichTextViewType Type() const override { return RichTextViewType::Simple; }
  bool ShowHorizontalRulerByDefault() const override { return false; }
  bool ShowVerticalRulerByDefault() const override { return false; }
  // The width of the text in layout units: the view's width less the padding on both sides
  // (the sections' text width until the view has a width).
  int32_t TextWidth() const;

 protected:
  std::unique_ptr<DocumentFormattingController> CreateFormattingController(
      wp::DocumentLayout& layout, PieceTable& mainStory) override;
  void OnScaleOrWidthChanged() override;

 private:
  int32_t laidOutTextWidth_ = 0;
};

}  // namespace qv::wp
