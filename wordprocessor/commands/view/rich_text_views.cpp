// The editor's views over their own background layout.
#include "wordprocessor/commands/view/rich_text_views.h"

#include <algorithm>
#include <cmath>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/caret_visibility_commands.h"
#include "wordprocessor/commands/view/non_print_view_controllers.h"
#include "wordprocessor/layout/background/background_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/positions/box_hit_test_calculator.h"
#include "wordprocessor/model/base/document_layout_hold.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/server/document_changes_handler.h"
#include "wordprocessor/server/document_server.h"

namespace qv::wp {

namespace {

constexpr float kMinViewZoom = 0.1f;
constexpr float kMaxViewZoom = 5.0f;
// The generator adds this gap without scaling it, so it is in pixels and stays the same at each
// zoom.
constexpr int32_t kPrintLayoutPageGap = 20;
// The bands of the draft and simple views follow each other; their text is padded by a
// tenth of an inch (layout units are 1/300 inch).
constexpr int32_t kNonPrintViewPageGap = 0;
constexpr int32_t kNonPrintViewPadding = 30;

}  // namespace

// The scroll controllers.

int64_t RichTextViewScrollController::Value() const {
  // The generator is looked up on each call and not kept, because a change of zoom or resolution
  // replaces it.
  const wp::PageViewInfoGenerator& generator = *view_.generator_;
  return vertical_ ? generator.TopInvisibleHeight() : generator.LeftInvisibleWidth();
}

// Setting the current value again is how the view pulls a scroll position back into a range that
// has shrunk. The shown rows do not move until GeneratePages runs.
void RichTextViewScrollController::SetValue(int64_t value) {
  wp::PageViewInfoGenerator& generator = *view_.generator_;
  const int64_t clamped = std::clamp<int64_t>(value, 0, Maximum());
  if (vertical_)
    generator.SetTopInvisibleHeight(clamped);
  else
    generator.SetLeftInvisibleWidth(static_cast<int32_t>(clamped));
}

void RichTextViewScrollController::ScrollByTopInvisibleHeightDelta(int64_t delta) {
  if (vertical_) SetValue(Value() + delta);
}

// A document 5000 pixels high in a view of 800 scrolls to 4200 at most. Horizontally the widest
// single page decides: pages share a row only when they fit the width together, so a row of
// several needs no scrolling.
int64_t RichTextViewScrollController::Maximum() const {
  const wp::PageViewInfoGenerator& generator = *view_.generator_;
  if (vertical_) return std::max<int64_t>(0, generator.TotalHeight() - generator.VisibleHeight());
  const int64_t pages = std::lround(view_.maxPageWidth_ * view_.scale_);
  return std::max<int64_t>(0, pages - generator.VisibleWidth());
}

int64_t RichTextViewScrollController::LargeChange() const {
  return vertical_ ? view_.height_ : view_.width_;
}

// The view.

RichTextViewBase::RichTextViewBase(wp::DocumentModel& model, int32_t pageGap)
    : model_(model), viewThread_(std::this_thread::get_id()), pageGap_(pageGap) {}

RichTextViewBase::~RichTextViewBase() {
  // The registered callbacks and the model's event handlers use the formatter and this view, so
  // both are withdrawn before anything is destroyed.
  model_.LayoutWorkers().Remove(layoutWorkerToken_);
  for (auto& unsubscribe : modelSubscriptions_) unsubscribe();
  if (formatter_) {
    // Between two units of work the worker raises no page event.
    formatter_->SuspendWorkThread();
    UnsubscribePageFormattingComplete();
    formatter_->ResumeWorkThread();
  }
  // A batch still open here has the formatter in an update, which is closed before the formatter
  // goes.
  if (modelBatchHeld_ && formatter_) formatter_->EndDocumentUpdate();
  // The rest goes in reverse order of creation: the caret refers to the generator's rows, and the
  // generator refers to the layout's pages.
  caret_.reset();
  generator_.reset();
  // The worker stops before the layout it works on goes.
  formatter_.reset();
  controller_.reset();
  layout_.reset();
}

// The steps depend on each other: the controller is built on the layout, the formatter on the
// controller, and the scale needs the layout's unit converter. The generator keeps a reference to
// the layout's page collection, so the layout must outlive it.
void RichTextViewBase::Initialize(bool onePagePerRow) {
  onePagePerRow_ = onePagePerRow;
  measurerProvider_ =
      std::make_shared<ExplicitBoxMeasurerProvider>(std::make_unique<GdiBoxMeasurer>(&model_));
  layout_ = std::make_unique<wp::DocumentLayout>(&model_, measurerProvider_);
  controller_ = CreateFormattingController(*layout_, *static_cast<PieceTable*>(model_.MainPart()));
  const CommentPadding padding =
      CommentPadding::GetDefaultCommentPadding(*layout_->UnitConverter());
  formatter_ = std::make_unique<BackgroundFormatter>(*controller_, padding);
  scale_ = ComputeScale();
  generator_ = std::make_unique<wp::PageViewInfoGenerator>(layout_->Pages, scale_, pageGap_);
  generator_->SetOnePagePerRow(onePagePerRow_);
  vertical_ = std::make_unique<RichTextViewScrollController>(*this, true);
  horizontal_ = std::make_unique<RichTextViewScrollController>(*this, false);
  selectionLayout_ = std::make_unique<wp::SelectionLayout>();
  // This reads the preferred page from the selection layout, which must exist by now.
  ResetCaret();
  SubscribePageFormattingComplete();
  // Whoever reads the whole model outside a batch holds this view's worker too.
  layoutWorkerToken_ = model_.LayoutWorkers().Add(
      [this] {
        // Off the view thread nothing is suspended, and false reports that.
        if (!OnViewThread()) return false;
        formatter_->SuspendWorkThread();
        return true;
      },
      [this] { formatter_->ResumeWorkThread(); });
  // The stored closure keeps a reference to the model's event, so the model must outlive this
  // view, whose destructor runs the closures.
  auto add = [this](auto& event, auto handler) {
    const auto token = event.Add(std::move(handler));
    modelSubscriptions_.push_back([&event, token] { event.Remove(token); });
  };
  add(model_.OnBeginDocumentUpdate, [this](void*, EventArgs&) { OnBeginModelUpdate(); });
  // The layout follows a batch as soon as the model is whole again, before any listener of
  // its end can read the layout; the worker stays held until the last listener has run, as
  // listeners may still change the model.
  auto follow = [this](bool last) {
    return [this, last](void*, EventArgs& args) {
      FollowModelBatch(*static_cast<DocumentUpdateCompleteEventArgs&>(args).DeferredChanges(),
                       last);
    };
  };
  // All three stages of a batch's end lead to FollowModelBatch. The first normally does the work,
  // the next ones repeat it if the recorded changes differ, and the last releases the worker.
  add(model_.OnBeforeEndDocumentUpdate, follow(false));
  add(model_.OnEndDocumentUpdate, follow(false));
  add(model_.OnAfterEndDocumentUpdate, follow(true));
}

void RichTextViewBase::Start() {
  if (started_) return;
  started_ = true;
  formatter_->Start();
}

// At 96 dpi and zoom 1, 100000 units of 1/300 inch are 32000 pixels, so the scale is 0.32; at zoom
// 2 it is 0.64. The generator keeps the scale it was built with, so a new value needs
// RecreateGenerator.
double RichTextViewBase::ComputeScale() const {
  // Pixels per layout unit, measured over a long length so the rounding of one unit is lost.
  constexpr float kLength = 100000.0f;
  const float pixels =
      layout_->UnitConverter()->LayoutUnitsToPixelsF(kLength, static_cast<float>(dpi_));
  return pixels / kLength * zoomFactor_;
}

// Holds nest: each suspends the worker once more, and the outermost one also syncs the pages. The
// level is raised after the suspension and before SyncPages, which does nothing at level 0.
void RichTextViewBase::BeginLayoutAccess() {
  formatter_->SuspendWorkThread();
  if (++holdLevel_ == 1) SyncPages();
}

void RichTextViewBase::EndLayoutAccess() {
  // The level drops while the worker is still suspended, so the count is not touched once the
  // worker can run again.
  --holdLevel_;
  formatter_->ResumeWorkThread();
}

// Brings the generator in line with the layout. Unchanged pages cost a few comparisons, added
// pages or a grown last page rebuild the sums, and replaced pages also drop the shown rows. It
// needs a hold, because the worker changes the page collection.
void RichTextViewBase::SyncPages() {
  if (holdLevel_ == 0 || !OnViewThread()) return;
  const PageCollection& pages = layout_->Pages;
  const int32_t count = pages.Count();
  const Page* last = count > 0 ? pages.Items(count - 1) : nullptr;
  const int32_t lastHeight = last ? last->Bounds.Height() : 0;
  pagesChanged_ = false;
  // The resync flag gets past this test after a reset, when the layout is cleared later and could
  // come back with the same page count.
  if (!resyncPages_ && count == syncedPageCount_ && last == syncedLastPage_ &&
      lastHeight == syncedLastPageHeight_)
    return;
  // Pages the sums were made of that are gone or replaced: the rows showing them go too.
  bool replaced = resyncPages_ || count < syncedPageCount_ ||
                  (syncedPageCount_ > 0 && pages.Items(syncedPageCount_ - 1) != syncedLastPage_);
  // The shown rows may hold pages the worker freed: their pointers are compared, never read.
  for (const auto& row : generator_->PageRows()) {
    const auto& infos = row->Pages();
    for (size_t i = 0; i < infos.size() && !replaced; ++i) {
      const int32_t index = row->FirstPageIndex + static_cast<int32_t>(i);
      if (index >= count || pages.Items(index) != infos[i]->Page()) replaced = true;
    }
  }
  // The widest page, for the horizontal scroll range (read without the hold).
  int32_t widest = 0;
  for (const Page* page : pages) widest = std::max(widest, page->Bounds.Width());
  maxPageWidth_ = widest;
  // Taken before the synced count is overwritten two lines on.
  const bool added = count > syncedPageCount_;
  syncedPageCount_ = count;
  syncedLastPage_ = last;
  syncedLastPageHeight_ = lastHeight;
  resyncPages_ = false;
  if (!replaced) {
    generator_->UpdatePageSums();
    // Pages laid out again after an edit before them come back where the view's rows, made
    // while they were gone, show nothing: the rows are made again to show them.
    const auto& rows = generator_->PageRows();
    // In a view 800 high, rows ending at 500 leave room that new pages may fill, so they are built
    // again. Rows that already reach the bottom stay, as added pages lie below them.
    if (added && (rows.empty() || rows.back()->Bounds.Bottom < height_)) {
      if (caret_) caret_->Invalidate();
      generator_->GeneratePages();
    }
    return;
  }
  // The rows go without their pages being read, since those may already be freed.
  generator_->ResetPages(generator_->Strategy());
  if (caret_) caret_->Invalidate();
  generator_->GeneratePages();
}

// Outside a hold the sync returns at once and the generator comes back as it stands. The pointer
// lasts until the zoom or resolution changes.
wp::PageViewInfoGenerator* RichTextViewBase::PageViewInfoGenerator() const {
  // A command reading the generator inside a hold sees the pages laid out so far.
  const_cast<RichTextViewBase*>(this)->SyncPages();
  return generator_.get();
}

void RichTextViewBase::ResetLayout() {
  RichTextViewLayoutHold hold(*this);
  auto& story = *static_cast<PieceTable*>(model_.MainPart());
  const DocumentModelPosition from = DocumentModelPosition::Create(&story);
  const DocumentModelPosition to =
      DocumentModelPosition::FromLogPosition(&story, story.DocumentEndLogPosition());
  // The shown rows are dropped first, while their pages still exist; only then is the layout reset
  // and the formatter told that the whole main story must be laid out again. GeneratePages at the
  // end picks up the pages through the resync flag.
  ResetPages(generator_->Strategy());
  controller_->Reset(false);
  formatter_->UpdateSecondaryPositions(from, to);
  formatter_->NotifyDocumentChanged(from, to, LayoutResetKind::AllPrimaryLayout);
  GeneratePages();
}

// Nothing is pushed to a scroll bar: the scroll controllers compute their range on request from
// the generator's totals and the widest page, so syncing these is enough.
void RichTextViewBase::UpdateVerticalScrollBar() {
  RichTextViewLayoutHold hold(*this);
  SyncPages();
}

void RichTextViewBase::ResetPages(PageGenerationStrategyType strategy) {
  // Rows and caret belong to the view thread, so another thread leaves a flag and touches neither.
  if (!OnViewThread()) {
    pagesChanged_ = true;
    return;
  }
  generator_->ResetPages(strategy);
  // The changes handler clears the layout after this: the sums are made again at the next
  // look at the pages.
  resyncPages_ = true;
  if (caret_) caret_->Invalidate();
}

void RichTextViewBase::GeneratePages() {
  if (!OnViewThread()) {
    pagesChanged_ = true;
    return;
  }
  RichTextViewLayoutHold hold(*this);
  // The hold syncs only when it is the outermost; inside another one the pages may have changed
  // since, so they are synced here.
  SyncPages();
  generator_->GeneratePages();
  // The caret's page view info belonged to the rows just replaced.
  if (caret_) caret_->Invalidate();
}

void RichTextViewBase::SetBounds(int32_t width, int32_t height) {
  RichTextViewLayoutHold hold(*this);
  const bool widthChanged = std::max(0, width) != width_;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  // Comes after the new width is stored, because the simple view derives its text width from it
  // and may lay out the document again.
  if (widthChanged) OnScaleOrWidthChanged();
  generator_->SetVisibleWidth(width_);
  generator_->SetVisibleHeight(height_);
  // Both positions are set to themselves to clamp them, as a larger view has a shorter scroll
  // range.
  vertical_->SetValue(vertical_->Value());
  horizontal_->SetValue(horizontal_->Value());
  GeneratePages();
}

void RichTextViewBase::RecreateGenerator() {
  RichTextViewLayoutHold hold(*this);
  // The document point at the view's top stays there: the same fraction of the same row.
  const int64_t top = generator_->TopInvisibleHeight();
  const int32_t row = generator_->GetRowIndexAtOffset(top);
  // The page is remembered, not the row, because another scale can put a different number of pages
  // in each row.
  const int32_t page = row < 0 ? -1 : generator_->GetPageIndexAtOffset(top);
  // The pixels of this row already scrolled away. They grow with the scale: 60 at a scale of 0.32
  // become 120 at 0.64.
  const double before = row < 0 ? 0.0 : static_cast<double>(top - generator_->GetRowTop(row));
  const double oldScale = generator_->Scale();
  const int32_t left = generator_->LeftInvisibleWidth();
  const auto strategy = generator_->Strategy();
  auto fresh = std::make_unique<wp::PageViewInfoGenerator>(layout_->Pages, scale_, pageGap_);
  fresh->SetOnePagePerRow(onePagePerRow_);
  fresh->SetVisibleWidth(width_);
  fresh->SetVisibleHeight(height_);
  fresh->ResetPages(strategy);
  // With no row at the old position, as in an empty document, the new generator stays at the top.
  if (page >= 0)
    fresh->SetTopInvisibleHeight(fresh->GetPageTop(page) +
                                 std::llround(before * scale_ / oldScale));
  fresh->SetLeftInvisibleWidth(static_cast<int32_t>(std::lround(left * scale_ / oldScale)));
  // The caret lets go of its page view info before the assignment below destroys the rows that own
  // it.
  if (caret_) caret_->Invalidate();
  generator_ = std::move(fresh);
  vertical_->SetValue(vertical_->Value());
  horizontal_->SetValue(horizontal_->Value());
  generator_->GeneratePages();
}

void RichTextViewBase::SetZoomFactor(float value) {
  const float zoom = std::clamp(value, kMinViewZoom, kMaxViewZoom);
  if (zoom == zoomFactor_) return;
  // A simple view lays out anew at its new width: the worker waits from the start.
  RichTextViewLayoutHold hold(*this);
  zoomFactor_ = zoom;
  scale_ = ComputeScale();
  // The simple view's new layout comes before the new generator, which then measures the new
  // pages.
  OnScaleOrWidthChanged();
  RecreateGenerator();
}

// Zooms while keeping the document point under the given view point in place. With no page near
// that point it zooms like the plain overload.
void RichTextViewBase::SetZoomFactor(float value, core::Point fixed) {
  RichTextViewLayoutHold hold(*this);
  PageViewInfo* info = GetPageViewInfoFromPhysicalPoint(fixed, false);
  if (!info) {
    SetZoomFactor(value);
    return;
  }
  // The page view info dies with the old generator inside SetZoomFactor, so the page index and the
  // offsets are copied out first.
  const int32_t pageIndex = info->Page()->PageIndex;
  // The point in layout units of its page, kept fractional.
  const double oldScale = scale_;
  // A point 100 pixels into the page at scale 0.32 is at 312.5 units. At 0.64 that is 200 pixels,
  // so the scroll position must move by a further 100.
  const double logicalX = (fixed.X - info->Bounds.Left) / oldScale;
  const double logicalY = (fixed.Y - info->Bounds.Top) / oldScale;
  SetZoomFactor(value);
  // The zoom was already at this value or at its limit, so nothing moved.
  if (scale_ == oldScale) return;
  // Where the page now lies in the whole document, and the scroll that puts the point back.
  const auto row = generator_->CreateInvisibleRow(pageIndex);
  PageViewInfo* moved = row ? row->FindPage(layout_->Pages.Items(pageIndex)) : nullptr;
  // A new layout may have fewer pages; then the zoom stays applied without moving the view back to
  // the point.
  if (!moved) return;
  const int64_t pointY =
      generator_->TopInvisibleHeight() + moved->Bounds.Top + std::llround(logicalY * scale_);
  const int64_t pointX =
      generator_->LeftInvisibleWidth() + moved->Bounds.Left + std::llround(logicalX * scale_);
  // The scroll controllers clamp these values, so near the document's edges the point can still
  // shift.
  vertical_->SetValue(pointY - fixed.Y);
  horizontal_->SetValue(pointX - fixed.X);
  GeneratePages();
}

void RichTextViewBase::SetScreenDpi(double value) {
  // Zero or less would give a scale the generator cannot use, so the old resolution stays.
  if (value <= 0 || value == dpi_) return;
  RichTextViewLayoutHold hold(*this);
  dpi_ = value;
  scale_ = ComputeScale();
  OnScaleOrWidthChanged();
  RecreateGenerator();
}

core::Point RichTextViewBase::CreateLogicalPoint(const PageViewInfo& page,
                                                 core::Point physical) const {
  return generator_->CreateLogicalPoint(page, physical);
}

core::Rect RichTextViewBase::CreatePhysicalRectangle(const PageViewInfo& page,
                                                     const core::Rect& logical) const {
  return generator_->CreatePhysicalRectangle(page, logical);
}

core::Rect RichTextViewBase::CreateLogicalRectangle(const PageViewInfo& page,
                                                    const core::Rect& physical) const {
  return generator_->CreateLogicalRectangle(page, physical);
}

PageViewInfo* RichTextViewBase::LookupPageViewInfoByPage(const Page* page) {
  RichTextViewLayoutHold hold(*this);
  SyncPages();
  // The result belongs to the shown rows and is valid until they are next generated or dropped.
  return generator_->LookupPageViewInfoByPage(page);
}

PageViewInfo* RichTextViewBase::GetPageViewInfoFromPhysicalPoint(core::Point point,
                                                                 bool strictSearch) {
  RichTextViewLayoutHold hold(*this);
  SyncPages();
  return generator_->GetPageAtPoint(point, strictSearch);
}

std::unique_ptr<RichTextHitTestResultCore> RichTextViewBase::HitTest(
    const RichTextHitTestRequest& request) {
  RichTextViewLayoutHold hold(*this);
  // The lowest accuracy bit asks for a strict search, which finds nothing in the gaps beside and
  // below pages.
  PageViewInfo* info =
      GetPageViewInfoFromPhysicalPoint(request.PhysicalPoint, (request.Accuracy & 1u) != 0);
  if (!info) return nullptr;
  // The rows of the page are read: its layout must be complete.
  EnsurePageSecondaryFormattingComplete(info->Page());
  // Completing the page can replace the shown rows, and the first result with them, so the lookup
  // is repeated.
  info = GetPageViewInfoFromPhysicalPoint(request.PhysicalPoint, (request.Accuracy & 1u) != 0);
  if (!info) return nullptr;
  // The logical point is set on a copy, leaving the caller's request as it was.
  RichTextHitTestRequest onPage = request;
  onPage.LogicalPoint = CreateLogicalPoint(*info, request.PhysicalPoint);
  auto result = std::make_unique<RichTextHitTestResultCore>(layout_.get(), request.PieceTable, -1);
  result->PhysicalPoint = request.PhysicalPoint;
  result->LogicalPoint = onPage.LogicalPoint;
  const auto calculator = controller_->PageController().CreateHitTestCalculator(onPage, *result);
  calculator->SetHitPage(info->Page());
  calculator->CalcHitTest(*info->Page());
  return result;
}

void RichTextViewBase::EnsureCaretVisible(bool checkCaretVisibility) {
  if (!control_ || !caret_) return;
  if (modelBatchHeld_) {
    // The layout still shows the text before the batch: the caret is placed after it.
    caretVisibilityPending_ = true;
    // Several requests in one batch merge into one, and a single request without the check is
    // enough to drop it.
    caretVisibilityCheck_ = caretVisibilityCheck_ && checkCaretVisibility;
    return;
  }
  RichTextViewLayoutHold hold(*this);
  EnsureCaretVisibleVerticallyCommand vertical(control_);
  // Without the check the vertical command is given a relative position of 0.5 for the caret.
  if (!checkCaretVisibility) vertical.SetRelativeCaretPosition(0.5f);
  vertical.Execute();
  EnsureCaretVisibleHorizontallyCommand(control_).Execute();
}

void RichTextViewBase::ResetCaret() {
  caret_.reset();
  CustomPieceTable* story = model_.GetActivePieceTableCore();
  const int32_t page = selectionLayout_->PreferredPageIndex();
  // Text boxes are tested first, because their story is not the main part either and would
  // otherwise get the header and footer caret.
  if (dynamic_cast<TextBoxContentType*>(story->ContentType()))
    caret_ = std::make_unique<TextBoxCaretPosition>(this, page);
  else if (story != model_.MainPart())
    caret_ = std::make_unique<HeaderFooterCaretPosition>(this, page);
  else
    caret_ = std::make_unique<wp::CaretPosition>(this, 0);
}

// The caret's cached layout position and its input position are both dropped, so the next use
// computes them from the new selection.
void RichTextViewBase::ProcessSelectionChanges(DocumentModelChangeActions) {
  if (caret_) {
    caret_->Invalidate();
    caret_->InvalidateInputPosition();
  }
  selectionChanged_ = true;
}

void RichTextViewBase::OnActivePieceTableChanged() {
  ResetCaret();
  selectionChanged_ = true;
}

void RichTextViewBase::SubscribePageFormattingComplete() {
  // The flag makes a second call harmless; otherwise each page would be reported twice.
  if (pageFormattingSubscribed_ || !formatter_) return;
  pageFormattingSubscribed_ = true;
  pageFormattingToken_ = formatter_->PageFormattingComplete.Add([this](Page* page, bool) {
    // Raised by whoever holds the layout: the page is read under the token.
    const int32_t index = page ? page->PageIndex : 0;
    // Keeps the lowest page index reported since the last take, with -1 for none. If 7 is stored,
    // page 3 replaces it and page 9 then changes nothing. A failed exchange reloads the stored
    // value and the comparison runs again.
    int32_t first = firstChangedPage_.load();
    while ((first < 0 || index < first) && !firstChangedPage_.compare_exchange_weak(first, index)) {
    }
    pagesChanged_ = true;
    // Runs on the thread that raised the event, which may be the worker, so the handler must not
    // assume the view thread.
    if (layoutProgressed_) layoutProgressed_();
  });
}

void RichTextViewBase::SetLayoutProgressed(std::function<void()> handler) {
  // The worker may be about to call the old handler, so it is replaced under a hold.
  RichTextViewLayoutHold hold(*this);
  layoutProgressed_ = std::move(handler);
}

int32_t RichTextViewBase::TakeFirstChangedPageIndex() {
  // Reading and clearing are one step, so a page reported at the same moment is kept for the next
  // call.
  return firstChangedPage_.exchange(-1);
}

void RichTextViewBase::UnsubscribePageFormattingComplete() {
  if (!pageFormattingSubscribed_ || !formatter_) return;
  pageFormattingSubscribed_ = false;
  formatter_->PageFormattingComplete.Remove(pageFormattingToken_);
}

void RichTextViewBase::OnBeginModelUpdate() {
  layoutFollowsModel_ = false;
  // The record identifies a batch by address among other things, and a later batch may reuse the
  // address, so it is cleared at each start.
  followedBatch_ = {};
  // The worker must not lay out what the batch changes. A batch the worker opens itself
  // (the fonts a final pass substitutes) already runs under its token.
  if (!OnViewThread() || modelBatchHeld_) return;
  // This update stays open until the last stage of the batch's end, or until following the batch
  // throws.
  formatter_->BeginDocumentUpdate();
  modelBatchHeld_ = true;
}

// Other changed stories are compared by number only, not by which they are.
bool RichTextViewBase::SameBatchState(const DocumentModelDeferredChanges& changes) const {
  const FollowedBatch& f = followedBatch_;
  return f.Changes == &changes && f.Actions == changes.ChangeActions() &&
         f.Start.LogPosition == changes.ChangeStart().LogPosition &&
         f.Start.ParagraphIndex == changes.ChangeStart().ParagraphIndex &&
         f.End.LogPosition == changes.ChangeEnd().LogPosition &&
         f.End.ParagraphIndex == changes.ChangeEnd().ParagraphIndex &&
         f.AdditionalStories == changes.AdditionalChangedPieceTables().size();
}

void RichTextViewBase::FollowModelBatch(DocumentModelDeferredChanges& changes, bool last) {
  // True only for a batch in which this view opened the formatter's update, so that each begin
  // gets exactly one end.
  const bool release = modelBatchHeld_ && OnViewThread();
  auto releaseBatch = [&] {
    followedBatch_ = {};
    if (!release) return;
    modelBatchHeld_ = false;
    formatter_->EndDocumentUpdate();
  };
  try {
    // Followed again only when a listener or the autocorrection changed the model since.
    if (!SameBatchState(changes)) {
      RichTextViewLayoutHold hold(*this);
      const DocumentLayoutResetType reset =
          InnerRichTextDocumentServer::CalculateDocumentLayoutResetType(changes.ChangeActions());
      auto* story = static_cast<PieceTable*>(changes.ChangeStart().PieceTable);
      // A batch that names no changed story is treated as a change of the main one.
      if (!story) story = static_cast<PieceTable*>(model_.MainPart());
      ControlDocumentChangesHandler handler(*this);
      handler.NotifyDocumentChanged(*story, changes, false, reset);
      // Recorded after the handler has finished, so a later stage with the same actions, range and
      // story count skips the work.
      followedBatch_ = {&changes, changes.ChangeActions(), changes.ChangeStart(),
                        changes.ChangeEnd(), changes.AdditionalChangedPieceTables().size()};
    }
    layoutFollowsModel_ = true;
  } catch (...) {
    // No later stage of the batch's end comes.
    releaseBatch();
    layoutFollowsModel_ = true;
    // A caret request waiting for this batch is dropped, so it does not surface in a later one.
    caretVisibilityPending_ = false;
    caretVisibilityCheck_ = true;
    throw;
  }
  // The earlier stages stop here with the worker still held.
  if (!last) return;
  releaseBatch();
  // The release must come first: while the batch is held, EnsureCaretVisible would only note the
  // request again.
  if (release && caretVisibilityPending_) {
    // Copied because the merged value is reset for the next batch before the call.
    const bool check = caretVisibilityCheck_;
    caretVisibilityPending_ = false;
    caretVisibilityCheck_ = true;
    EnsureCaretVisible(check);
  }
}

void RichTextViewBase::EnsureFormattingCompleteForSelection() {
  RichTextViewLayoutHold hold(*this);
  CustomPieceTable* story = model_.GetActivePieceTableCore();
  if (story == model_.MainPart()) {
    const Selection& selection = *model_.GetSelection();
    // The selection can run backwards, so the later of its two ends decides how far the layout
    // must go.
    formatter_->WaitForPrimaryLayoutReachesLogPosition(
        std::max(selection.Start(), selection.End()));
  } else {
    // Other stories are shown on a particular page, so their position in the main text says
    // nothing and the page is awaited instead.
    formatter_->WaitForPrimaryLayoutReachesPreferredPage(selectionLayout_->PreferredPageIndex());
  }
  SyncPages();
}

// The page must be live on entry. Page view infos the caller took earlier may be gone afterwards,
// because the final sync can replace the rows.
void RichTextViewBase::EnsurePageSecondaryFormattingComplete(wp::Page* page) {
  if (!page) return;
  RichTextViewLayoutHold hold(*this);
  // The primary layout must be complete before the secondary pass can work on the page.
  if (!page->PrimaryFormattingComplete) formatter_->WaitForPagePrimaryLayoutComplete(*page);
  if (!page->SecondaryFormattingComplete) formatter_->PerformPageSecondaryFormatting(*page);
  SyncPages();
}

void RichTextViewBase::EnsureFormattingCompleteForPreferredPage(int32_t pageIndex) {
  RichTextViewLayoutHold hold(*this);
  formatter_->WaitForPrimaryLayoutReachesPreferredPage(pageIndex);
  SyncPages();
}

void RichTextViewBase::EnsureFormattingCompleteForLogPosition(int32_t logPosition) {
  RichTextViewLayoutHold hold(*this);
  formatter_->WaitForPrimaryLayoutReachesLogPosition(logPosition);
  SyncPages();
}

// Lays out just enough pages for the total height to pass the given offset, or the whole document
// when it is shorter.
void RichTextViewBase::EnsureLayoutReaches(int64_t documentY) {
  RichTextViewLayoutHold hold(*this);
  SyncPages();
  while (!formatter_->PrimaryLayoutComplete() && generator_->TotalHeight() <= documentY) {
    // One more page each time: the one after the last laid out so far.
    const int32_t before = layout_->Pages.Count();
    // The count serves as a zero-based index: with 5 pages laid out, index 5 asks for the sixth.
    formatter_->WaitForPrimaryLayoutReachesPreferredPage(before);
    SyncPages();
    // No new page although the layout is unfinished: stopping here keeps the loop from running
    // forever.
    if (layout_->Pages.Count() == before && !formatter_->PrimaryLayoutComplete()) break;
  }
}

// Completes the pages in view and returns their page view infos, top to bottom and left to right.
// The generator owns them, so they last until the rows are next generated or dropped.
std::vector<PageViewInfo*> RichTextViewBase::FormatVisiblePages() {
  RichTextViewLayoutHold hold(*this);
  // The offset of the view's bottom edge in the document.
  EnsureLayoutReaches(generator_->TopInvisibleHeight() + height_);
  // A document that got shorter does not leave the view scrolled past its end.
  vertical_->SetValue(vertical_->Value());
  horizontal_->SetValue(horizontal_->Value());
  // The pages the view shows, by index: finishing one may lay out (and replace) others.
  generator_->GeneratePages();
  std::vector<int32_t> indices;
  for (const auto& row : generator_->PageRows())
    for (size_t i = 0; i < row->Pages().size(); ++i)
      indices.push_back(row->FirstPageIndex + static_cast<int32_t>(i));
  for (int32_t index : indices) {
    // The count is checked before and again after the wait, which may leave fewer pages than when
    // the indices were collected.
    if (index >= layout_->Pages.Count()) break;
    if (!layout_->Pages.Items(index)->PrimaryFormattingComplete)
      formatter_->WaitForPagePrimaryLayoutComplete(*layout_->Pages.Items(index));
    if (index >= layout_->Pages.Count()) break;
    // Fetched again after the wait, which may have put another page object at this index.
    Page& page = *layout_->Pages.Items(index);
    if (!page.SecondaryFormattingComplete) formatter_->PerformPageSecondaryFormatting(page);
  }
  // Finished pages may differ in size or number, so the sums and then the rows are made again
  // before pointers are handed out.
  SyncPages();
  generator_->GeneratePages();
  if (caret_) caret_->Invalidate();
  std::vector<PageViewInfo*> shown;
  for (const auto& row : generator_->PageRows())
    for (const auto& info : row->Pages()) shown.push_back(info.get());
  return shown;
}

core::Rect RichTextViewBase::GetCaretBounds() {
  if (!caret_) return {};
  RichTextViewLayoutHold hold(*this);
  // The update fills in the caret's page view info, so it runs before that is read. An empty
  // rectangle means the caret has no place in the shown pages.
  if (!caret_->Update(DocumentLayoutDetailsLevel::Character) || !caret_->PageViewInfo()) return {};
  return CreatePhysicalRectangle(*caret_->PageViewInfo(), caret_->CalculateCaretBounds());
}

// Blocks the calling thread until the whole document is laid out.
void RichTextViewBase::EnsureFormattingComplete() {
  RichTextViewLayoutHold hold(*this);
  formatter_->WaitForPrimaryLayoutComplete();
  SyncPages();
}

int32_t RichTextViewBase::PageCount() {
  RichTextViewLayoutHold hold(*this);
  // Counts the pages laid out so far, so the number can grow until LayoutComplete is true.
  return layout_->Pages.Count();
}

bool RichTextViewBase::LayoutComplete() {
  RichTextViewLayoutHold hold(*this);
  return formatter_->PrimaryLayoutComplete();
}

core::Rect RichTextViewBase::GetPageDocumentBounds(int32_t pageIndex) {
  RichTextViewLayoutHold hold(*this);
  SyncPages();
  // The row is built for this call, so pages outside the view have bounds too; an index beyond the
  // pages gives an empty rectangle.
  const auto row = generator_->CreateInvisibleRow(pageIndex);
  if (!row) return {};
  PageViewInfo* info = row->FindPage(layout_->Pages.Items(pageIndex));
  if (!info) return {};
  core::Rect bounds = info->Bounds;
  const int64_t top = generator_->TopInvisibleHeight();
  const int32_t left = generator_->LeftInvisibleWidth();
  // Adding the scroll position turns view coordinates into document ones: a top of -80 with 400
  // scrolled away is 320.
  bounds.Top += static_cast<int32_t>(top);
  bounds.Bottom += static_cast<int32_t>(top);
  bounds.Left += left;
  bounds.Right += left;
  return bounds;
}

core::Size RichTextViewBase::DocumentSize() {
  RichTextViewLayoutHold hold(*this);
  SyncPages();
  const int32_t pages = static_cast<int32_t>(std::lround(maxPageWidth_ * scale_));
  // At least as wide as the view, even when the pages are narrower.
  return {std::max(width_, pages), static_cast<int32_t>(generator_->TotalHeight())};
}

// Print layout.

PrintLayoutView::PrintLayoutView(wp::DocumentModel& model)
    : RichTextViewBase(model, kPrintLayoutPageGap) {
  // Called here and not in the base constructor, where the virtual CreateFormattingController
  // would not yet reach this class.
  Initialize();
}

PrintLayoutView::~PrintLayoutView() = default;

std::unique_ptr<DocumentFormattingController> PrintLayoutView::CreateFormattingController(
    wp::DocumentLayout& layout, PieceTable& mainStory) {
  return std::make_unique<PrintLayoutViewDocumentFormattingController>(layout, mainStory);
}

// Draft.

DraftView::DraftView(wp::DocumentModel& model) : RichTextViewBase(model, kNonPrintViewPageGap) {
  // One page per row: bands narrower than the view would otherwise be placed side by side.
  Initialize(true);
}

DraftView::~DraftView() = default;

std::unique_ptr<DocumentFormattingController> DraftView::CreateFormattingController(
    wp::DocumentLayout& layout, PieceTable& mainStory) {
  return std::make_unique<NonPrintViewDocumentFormattingController>(layout, mainStory, 0,
                                                                    kNonPrintViewPadding);
}

// Simple.

SimpleView::SimpleView(wp::DocumentModel& model) : RichTextViewBase(model, kNonPrintViewPageGap) {
  Initialize(true);
}

SimpleView::~SimpleView() = default;

int32_t SimpleView::TextWidth() const {
  const int32_t width = Bounds().Width();
  // Zero makes the page controller take the section's text width, which serves until the view has
  // a size.
  if (width <= 0) return 0;
  // A view 800 pixels wide at scale 0.5 holds 1600 units, which leaves 1540 for text. The minimum
  // of 1 keeps a very narrow view from producing 0, which would select the section's width.
  return std::max(1, static_cast<int32_t>(width / ScaleFactor()) - 2 * kNonPrintViewPadding);
}

std::unique_ptr<DocumentFormattingController> SimpleView::CreateFormattingController(
    wp::DocumentLayout& layout, PieceTable& mainStory) {
  // Remembered so that OnScaleOrWidthChanged can tell whether the text width really changed.
  laidOutTextWidth_ = TextWidth();
  return std::make_unique<NonPrintViewDocumentFormattingController>(
      layout, mainStory, laidOutTextWidth_, kNonPrintViewPadding, true);
}

void SimpleView::OnScaleOrWidthChanged() {
  const int32_t width = TextWidth();
  // Different bounds or zooms can give the same text width, and then the full layout is not
  // repeated.
  if (width == laidOutTextWidth_) return;
  laidOutTextWidth_ = width;
  auto* pages = dynamic_cast<NonPrintViewPageController*>(&FormattingController().PageController());
  if (!pages) return;
  pages->SetTextWidth(width);
  // The page controller uses the new width from the next reset, so setting it has no effect
  // without this call.
  ResetLayout();
}

}  // namespace qv::wp
