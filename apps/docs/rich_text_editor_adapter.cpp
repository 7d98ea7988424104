// The editor widget's adapter over the control, its view and the page painter.
#include "apps/docs/rich_text_editor_adapter.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "apps/docs/rich_text_control.h"
#include "core/strings.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/threading/ui_thread.h"
#include "platform/ui/input_events.h"
#include "platform/ui/services/message_dialog.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/paragraph_formatting_commands.h"
#include "wordprocessor/commands/ruler_commands.h"
#include "wordprocessor/commands/table_element_accessors.h"
#include "wordprocessor/commands/table_width_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/layout/background/background_formatter.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/floating/floating_object_boxes.h"
#include "wordprocessor/layout/painting/document_layout_painter.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties_snapshot.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::apps::docs {

namespace {

using Level = wp::DocumentLayoutDetailsLevel;

// Zero or negative extent in either direction counts as empty, so inverted rectangles are skipped
// along with missing ones.
bool EmptyRect(const core::Rect& rect) {
  return rect.Width() <= 0 || rect.Height() <= 0;
}

// The rows of a page that show the story, in order: those of the columns of its areas of that
// story (the body's, or its header, footer or notes).
template <typename F>
void ForEachPageRow(wp::Page& page, const wp::CustomPieceTable* story, F&& visit) {
  // Body areas are copied, as pointers only, into one list so that header, footer and notes pass
  // through the same loop; the page still owns them. Header() and Footer() may be null here, which
  // the loop tests for.
  std::vector<wp::PageArea*> areas(page.Areas().begin(), page.Areas().end());
  areas.push_back(page.Header());
  areas.push_back(page.Footer());
  if (const wp::FootNotePageAreaList* notes = page.InnerFootNotes())
    areas.insert(areas.end(), notes->begin(), notes->end());
  for (wp::PageArea* area : areas)
    if (area && area->PieceTable() == story)
      for (wp::Column* column : area->Columns())
        for (wp::Row* row : column->Rows()) visit(*row);
}

// The selection rectangle of one row of the page between two log positions of the story (the
// end excluded), in logical units of the page; empty when the row holds none of them.
core::Rect RowSelection(wp::DocumentLayout& layout, wp::PieceTable* story, const wp::Page& page,
                        wp::Row& row, int32_t start, int32_t end) {
  // Both ends of the row are inclusive positions while `end` is exclusive, which is why one test
  // below uses <= and the other >. For a row holding 10 to 19, a selection of [5, 10) gives
  // nothing, and [15, 30) starts at character 15 and runs to the row's right edge.
  const int32_t first = row.GetFirstPosition(story).LogPosition;
  const int32_t last = row.GetLastPosition(story).LogPosition;
  if (end <= first || start > last) return {};
  core::Rect rect = row.Bounds;
  // Gives one edge of the character at a position, the right one when `right` is set. A character
  // that is not laid out on the page falls back to the row's own edge, so the rectangle grows to
  // the row instead of vanishing.
  auto characterLeft = [&](int32_t logPosition, bool right) -> int32_t {
    const std::unique_ptr<wp::DocumentLayoutPosition> found =
        layout.CreateLayoutPosition(story, logPosition, page.PageIndex);
    wp::DocumentLayoutPosition& position = *found;
    if (!position.Update(layout.Pages, Level::Character) || !position.Character)
      return right ? rect.Right : rect.Left;
    return right ? position.Character->Bounds.Right : position.Character->Bounds.Left;
  };
  if (start > first) rect.Left = characterLeft(start, false);
  // The last selected character is `end - 1`, because `end` is excluded. For [12, 15) in a row
  // holding 10 to 19 the rectangle runs from the left of character 12 to the right of character
  // 14.
  if (end <= last) rect.Right = characterLeft(end - 1, true);
  return rect;
}

}  // namespace

// Both references are used again in the destructor, so the control and the widget must outlive the
// adapter. The widget receives the adapter last, when the callbacks are installed and the page
// cache has been filled.
RichTextEditorViewAdapter::RichTextEditorViewAdapter(RichTextControl& control,
                                                     platform::ui::RichTextEditorView& widget)
    : control_(control), widget_(widget) {
  control_.OnChanged = [this] { Refresh(); };
  // The control's forms and messages now open windows over the editor.
  control_.EnableDialogs();
  AttachView();
  // The background worker also works on the layout, so reading it takes a hold that lasts to the
  // end of the block. The same pattern recurs in the methods below that read or change the layout.
  if (wp::RichTextViewBase* view = View()) {
    wp::RichTextViewLayoutHold hold(*view);
    SyncLayoutCache();
  }
  // A batch whose actions reset the layout changed what the pages show (a selection alone
  // only redraws).
  wp::DocumentModel& model = *control_.DocumentModel();
  // The handler only raises a flag; Refresh() does the repainting and lowers it. The token is kept
  // because the lambda captures `this` and has to be removed from the model before the adapter
  // goes.
  endUpdateToken_ = model.OnEndDocumentUpdate.Add([this](void*, wp::EventArgs& args) {
    using Action = wp::DocumentModelChangeAction;
    const wp::DocumentModelChangeActions actions =
        static_cast<wp::DocumentUpdateCompleteEventArgs&>(args).DeferredChanges()->ChangeActions();
    for (Action action :
         {Action::ResetPrimaryLayout, Action::ResetAllPrimaryLayout, Action::ResetSecondaryLayout})
      if (actions.Contains(action)) contentChanged_ = true;
  });
  widget_.SetAdapter(this);
}

// Each callback installed on the control, the model and the view captures `this`, so all are
// withdrawn here. The view's progress callback is cleared before the posted work is removed; in
// the other order the worker could post another call after the removal.
RichTextEditorViewAdapter::~RichTextEditorViewAdapter() {
  widget_.SetAdapter(nullptr);
  control_.OnChanged = nullptr;
  control_.DocumentModel()->OnEndDocumentUpdate.Remove(endUpdateToken_);
  if (wp::RichTextViewBase* view = View()) view->SetLayoutProgressed(nullptr);
  platform::threading::RemoveUiThreadWork(this);
}

// Runs from the constructor and again from Refresh() when the control has made another view. The
// generation is recorded even without a view, so that Refresh() does not attach again until it
// changes, and the caches start empty because their entries described the previous view's pages.
void RichTextEditorViewAdapter::AttachView() {
  wp::RichTextViewBase* view = View();
  attachedGeneration_ = control_.ViewGeneration();
  shownPages_.clear();
  pageBounds_.clear();
  if (!view) return;
  // One report waits at a time: the worker completes pages faster than the widget reads them.
  view->SetLayoutProgressed([this] {
    // The exchange tests and sets the flag in one atomic step: the first report posts a call, and
    // later ones return at once until the UI thread has taken it.
    if (progressPosted_.exchange(true)) return;
    platform::threading::PostToUiThread(this, [this] {
      // Cleared before the handler runs, so a page completed while it works posts a fresh report.
      // Clearing it afterwards could lose that report and leave the page undrawn.
      progressPosted_ = false;
      OnLayoutProgressed();
    });
  });
  // The background layout starts once its progress has somewhere to go.
  view->Start();
}

// Null when there is no active view or when it is not a RichTextViewBase, so callers test the
// result before taking a hold on it.
wp::RichTextViewBase* RichTextEditorViewAdapter::View() const {
  return dynamic_cast<wp::RichTextViewBase*>(control_.ActiveView());
}

// Used where laid-out pages are read for drawing or measuring; it answers null while the layout
// lags behind the model. The key, text, mouse and drop handlers use View() instead, because they
// act on the document through the control.
wp::RichTextViewBase* RichTextEditorViewAdapter::ShownView() {
  wp::RichTextViewBase* view = View();
  if (!view || view->LayoutFollowsModel()) return view;
  // The event loop turned inside a model batch: nothing is drawn from the layout until the
  // batch has ended, then everything is.
  repaintAfterBatch_ = true;
  return nullptr;
}

// Called just after ShownView() has returned a view, which means the batch is over. The flag is
// lowered first, so one batch leads to one full repaint however many draws it turned away.
void RichTextEditorViewAdapter::RepaintAfterBatch() {
  if (!repaintAfterBatch_) return;
  repaintAfterBatch_ = false;
  widget_.InvalidateAllPages();
}

// The scroll bar values are the document position of the view's top left corner. Without a view
// the origin is (0, 0).
core::Point RichTextEditorViewAdapter::ViewOrigin() const {
  wp::RichTextViewBase* view = View();
  if (!view) return {};
  return {static_cast<int32_t>(view->HorizontalScroll().Value()),
          static_cast<int32_t>(view->VerticalScroll().Value())};
}

core::Point RichTextEditorViewAdapter::ToView(core::Point document) const {
  // With the view scrolled to (0, 1200), the document point (50, 1300) becomes (50, 100) in the
  // view. The methods that return rectangles to the widget add the same origin back.
  const core::Point origin = ViewOrigin();
  return {document.X - origin.X, document.Y - origin.Y};
}

void RichTextEditorViewAdapter::OnLayoutProgressed() {
  // During a model batch the report is dropped, but ShownView() has noted that everything needs
  // repainting, and the next report or refresh after the batch does it.
  wp::RichTextViewBase* view = ShownView();
  if (!view) return;
  RepaintAfterBatch();
  {
    wp::RichTextViewLayoutHold hold(*view);
    view->UpdateVerticalScrollBar();
    SyncLayoutCache();
    // Pages the worker laid out again after an edit are painted anew.
    InvalidateReplacedPages();
  }
  // The widget is told after the hold's block has closed. Methods it may call in answer, such as
  // Rulers() or VisibleRectChanged(), take their own hold.
  widget_.LayoutChanged();
  // The caret's page as now laid out (a new document's, or margins changed back by an undo).
  widget_.RulersChanged();
  if (OnUpdated) OnUpdated();
}

// Finds new pages by comparing page object addresses with those seen last time. The remembered
// pointers are only compared, never dereferenced, so they may outlive their pages. The caller must
// have a view and a hold on it, as neither is checked here.
bool RichTextEditorViewAdapter::InvalidateReplacedPages() {
  wp::RichTextViewBase* view = View();
  const wp::PageCollection& pages = view->DocumentLayout().Pages;
  const int32_t count = pages.Count();
  bool replaced = false;
  // Entries past the new count are forgotten and added ones start as null, which differs from any
  // real page. Going from 3 pages to 5 therefore invalidates pages 3 and 4 even if the first three
  // are unchanged.
  shownPages_.resize(static_cast<size_t>(count), nullptr);
  for (int32_t i = 0; i < count; ++i) {
    const wp::Page* page = pages.Items(i);
    if (shownPages_[static_cast<size_t>(i)] == page) continue;
    shownPages_[static_cast<size_t>(i)] = page;
    widget_.InvalidatePage(i);
    replaced = true;
  }
  return replaced;
}

// The control calls this after each change, and RulerDragged() calls it at its end. The order
// matters: first the current view is attached, then the page cache is renewed, then the widget is
// told, and only then is anything scrolled, since scrolling relies on the new page bounds.
void RichTextEditorViewAdapter::Refresh() {
  if (control_.ViewGeneration() != attachedGeneration_) {
    // Another view type: sized and scrolled as the widget shows the desk, painted anew.
    AttachView();
    // The painter was built on the previous view's layout and must not be used with the new one;
    // PaintTile() makes another on demand.
    painter_.reset();
    // A zero width means the widget has not yet reported what it shows. The view then gets its
    // size from the first VisibleRectChanged() call.
    if (visible_.Width() > 0) VisibleRectChanged(visible_);
    widget_.InvalidateAllPages();
  }
  wp::RichTextViewBase* view = ShownView();
  if (!view) return;
  RepaintAfterBatch();
  // Taken and cleared only after ShownView() has answered. A refresh that arrives inside a batch
  // returns earlier and leaves the flag up for the refresh that can act on it.
  const bool content = contentChanged_;
  contentChanged_ = false;
  {
    wp::RichTextViewLayoutHold hold(*view);
    view->UpdateVerticalScrollBar();
    SyncLayoutCache();
    InvalidateReplacedPages();
    if (content) {
      // Edited in place: the pages from the selection's start to its end (the caret's).
      wp::DocumentModel& model = *control_.DocumentModel();
      wp::CustomPieceTable* story = model.GetActivePieceTableCore();
      const wp::Selection& selection = *model.GetSelection();
      const wp::PageCollection& pages = view->DocumentLayout().Pages;
      // A value of -1 means no page was found for either end of the selection.
      int32_t first = -1, last = -1;
      const int32_t preferredPage =
          view->SelectionLayout() ? view->SelectionLayout()->PreferredPageIndex() : 0;
      // With the start on page 2 and the end on page 4, `first` becomes 2 and `last` 4, and pages
      // 2, 3 and 4 are repainted. A plain caret gives the same page twice.
      for (int32_t logPosition : {selection.NormalizedStart(), selection.NormalizedEnd()}) {
        const std::unique_ptr<wp::DocumentLayoutPosition> found =
            view->DocumentLayout().CreateLayoutPosition(story, logPosition, preferredPage);
        wp::DocumentLayoutPosition& position = *found;
        // An end whose page cannot be found in the layout is passed over; if the other end is
        // found, its page alone is repainted.
        if (!position.Update(pages, Level::Page, true) || !position.Page) continue;
        const int32_t index = position.Page->PageIndex;
        first = first < 0 ? index : std::min(first, index);
        last = std::max(last, index);
      }
      // When neither end was found everything is repainted, and the loop below does not run
      // because it would go from 0 to -1.
      if (first < 0) widget_.InvalidateAllPages();
      for (int32_t i = std::max(first, 0); i <= last; ++i) widget_.InvalidatePage(i);
    }
  }
  widget_.LayoutChanged();
  widget_.SelectionChanged();
  const wp::Selection& selection = *control_.DocumentModel()->GetSelection();
  const std::pair<int32_t, int32_t> range{selection.NormalizedStart(), selection.NormalizedEnd()};
  // A caret is brought into view on every refresh, so typing keeps it visible. A range is shown
  // only when it differs from the last one, which is why `shownSelection_` is updated below for
  // both cases.
  if (selection.Length() == 0) {
    const core::Rect caret = CaretBounds();
    if (!EmptyRect(caret)) widget_.ScrollIntoView(caret);
  } else if (range != shownSelection_) {
    // A selection made elsewhere (Find, Go To) is brought into view once, centred when it
    // was off screen; later refreshes leave the user's scrolling alone.
    const core::Rect end = SelectionEndBounds();
    if (!EmptyRect(end)) widget_.ShowCentred(end);
  }
  shownSelection_ = range;
  // Runs last because the control or the scrolling just done may have left the view's scroll
  // values different from what the widget shows.
  KeepViewOnWidget();
  if (OnUpdated) OnUpdated();
}

// The widget's visible rectangle has the final say over scrolling: if the view's scroll bars
// disagree with it, they are set back. Points are converted with the view's scroll values, so a
// mismatch would send a click to the wrong text.
void RichTextEditorViewAdapter::KeepViewOnWidget() {
  wp::RichTextViewBase* view = ShownView();
  if (!view || visible_.Width() <= 0) return;
  bool moved = false;
  {
    // The hold covers only the comparison; VisibleRectChanged() takes its own afterwards.
    wp::RichTextViewLayoutHold hold(*view);
    moved = static_cast<int32_t>(view->VerticalScroll().Value()) != visible_.Top ||
            static_cast<int32_t>(view->HorizontalScroll().Value()) != visible_.Left;
  }
  if (moved) VisibleRectChanged(visible_);
}

// Copies page bounds and document size out of the layout, so that DocumentSize(), PageCount() and
// PageBounds() can answer without a hold, even during a batch. Callers with a view already hold
// the layout. Anything that changes page sizes or their number has to call this again, or the
// widget keeps placing pages by the old values.
void RichTextEditorViewAdapter::SyncLayoutCache() {
  wp::RichTextViewBase* view = View();
  if (!view) {
    pageBounds_.clear();
    documentSize_ = {};
    return;
  }
  const int32_t count = view->PageCount();
  pageBounds_.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    pageBounds_[static_cast<size_t>(i)] = view->GetPageDocumentBounds(i);
  documentSize_ = view->DocumentSize();
}

core::Size RichTextEditorViewAdapter::DocumentSize() {
  return documentSize_;
}

int32_t RichTextEditorViewAdapter::PageCount() {
  return static_cast<int32_t>(pageBounds_.size());
}

core::Rect RichTextEditorViewAdapter::PageBounds(int32_t page) {
  // An index outside the cache gives an empty rectangle, so the widget may ask for a page that has
  // since gone.
  if (page < 0 || page >= PageCount()) return {};
  return pageBounds_[static_cast<size_t>(page)];
}

bool RichTextEditorViewAdapter::LayoutComplete() {
  // While a document is pending the layout is reported as incomplete whatever the view says. With
  // no view there is nothing to wait for, and it counts as complete.
  if (documentPending_) return false;
  wp::RichTextViewBase* view = View();
  return !view || view->LayoutComplete();
}

void RichTextEditorViewAdapter::EnsureLayout(const core::Rect& documentRect) {
  // Laying out a rectangle also makes it the visible one: the view is resized and scrolled to it
  // and `visible_` takes its value.
  VisibleRectChanged(documentRect);
}

void RichTextEditorViewAdapter::SetZoom(int32_t percent) {
  wp::RichTextViewBase* view = View();
  if (!view) return;
  {
    wp::RichTextViewLayoutHold hold(*view);
    // The percentage is kept between 10 and 500 and then turned into a factor: 150 gives 1.5, and
    // 5 is raised to 10 and gives 0.1.
    view->SetZoomFactor(static_cast<float>(std::clamp(percent, 10, 500)) / 100.0f);
    // Page bounds and document size depend on the zoom, so the cached copies are renewed under the
    // same hold.
    SyncLayoutCache();
  }
  // The painter's pictures were scaled for the old zoom.
  if (painter_) painter_->ClearPictureCache();
  if (OnUpdated) OnUpdated();
}

// Carries the widget's window onto the view: size first, then scroll position, then the pages that
// fall inside it. During a batch nothing is recorded, so `visible_` keeps the last rectangle that
// was applied.
void RichTextEditorViewAdapter::VisibleRectChanged(const core::Rect& documentRect) {
  wp::RichTextViewBase* view = ShownView();
  if (!view) return;
  visible_ = documentRect;
  wp::RichTextViewLayoutHold hold(*view);
  view->SetBounds(documentRect.Width(), documentRect.Height());
  view->HorizontalScroll().SetValue(documentRect.Left);
  view->VerticalScroll().SetValue(documentRect.Top);
  view->OnVerticalScroll();
  // Lays out the pages in view (waiting only for those) and finishes them for painting.
  view->FormatVisiblePages();
  // Formatting the visible pages can change how many there are. The cache is renewed only then,
  // which keeps plain scrolling from copying all page bounds again.
  if (view->PageCount() != PageCount()) SyncLayoutCache();
}

void RichTextEditorViewAdapter::PaintTile(int32_t page, const core::Rect& tile,
                                          platform::graphics::ArgbImageCanvas& canvas) {
  wp::RichTextViewBase* view = ShownView();
  if (!view) return;
  wp::RichTextViewLayoutHold hold(*view);
  wp::DocumentLayout& layout = view->DocumentLayout();
  // The widget may ask for a tile of a page that the layout does not have; the canvas is then left
  // as it came.
  if (page < 0 || page >= layout.Pages.Count()) return;
  wp::Page* target = layout.Pages.Items(page);
  // The page is handed to the painter as it stands, so its remaining formatting is completed
  // before anything is drawn.
  view->EnsurePageSecondaryFormattingComplete(target);
  // One painter serves many tiles because it keeps a cache of pictures. It is bound to one layout
  // object, so a different layout address means a new painter.
  if (!painter_ || painterLayout_ != &layout) {
    painter_ = std::make_unique<wp::DocumentLayoutPainter>(layout);
    painterLayout_ = &layout;
  }
  wp::PagePaintPlacement placement;
  placement.Scale = view->ScaleFactor();
  // The tile is given in page pixels, and shifting the page by its negative corner brings the tile
  // to the canvas origin. For a tile at (256, 512) the page starts at (-256, -512), so page pixel
  // (256, 512) lands on canvas pixel (0, 0).
  placement.OriginX = -tile.Left;
  placement.OriginY = -tile.Top;
  placement.Clip = {0, 0, canvas.Width(), canvas.Height()};
  painter_->PaintPage(*target, canvas, placement);
  TellPicturesNotShown();
  if (OnTilePainted) {
    // The callback is copied before the call, so a handler that clears or replaces OnTilePainted
    // does not destroy the function it is running in. It is called while the layout is still held.
    auto painted = OnTilePainted;
    painted();
  }
}

// Reports once per document: the flag stays up until DocumentReplaced() lowers it, so repainting
// tiles does not repeat the message. The painter must exist, which PaintTile() sees to before
// calling.
void RichTextEditorViewAdapter::TellPicturesNotShown() {
  if (picturesTold_ || painter_->PicturesNotShown().empty()) return;
  picturesTold_ = true;
  core::String reasons;
  // The separator goes before every reason but the first, so two reasons read as "first; second".
  for (const core::String& reason : painter_->PicturesNotShown())
    reasons += (reasons.empty() ? u"" : u"; ") + reason;
  const core::String text =
      core::Format(wp::GetResString(wp::sqeRichTextMsg_PicturesNotShown), {reasons});
  // After the paint, not inside it.
  platform::threading::PostToUiThread(this, [text] {
    // The lambda owns a copy of the text because this method has returned by the time it runs. It
    // is posted under `this`, so the destructor's removal of UI thread work also cancels a message
    // still waiting.
    platform::ui::MessageDlg(text, platform::ui::MsgDlgType::Warning,
                             {platform::ui::MsgDlgBtn::OK});
  });
}

void RichTextEditorViewAdapter::DocumentReplaced() {
  // The painter refers to the layout it was made with, so it and the remembered address go
  // together; the next tile builds a new one.
  painter_.reset();
  painterLayout_ = nullptr;
  picturesTold_ = false;
}

core::Rect RichTextEditorViewAdapter::CaretBounds() {
  // A selection with any length shows no caret, and the empty rectangle tells the caller so.
  if (control_.DocumentModel()->GetSelection()->Length() != 0) return {};
  return SelectionEndBounds();
}

// Answers for a range as well as for a caret, which is how Refresh() finds the place to centre on.
// The result is in document pixels.
core::Rect RichTextEditorViewAdapter::SelectionEndBounds() {
  wp::RichTextViewBase* view = ShownView();
  if (!view) return {};
  wp::RichTextViewLayoutHold hold(*view);
  // A layout stopped on an error may not reach the caret: none is shown until the next
  // change lays the text out again (the window shows the error).
  if (const wp::BackgroundFormatter* formatter = view->Formatter())
    if (formatter->WorkerError()) return {};
  core::Rect caret = view->GetCaretBounds();
  // No height means that the view has no caret place to give. No width is treated differently
  // below, since it can come from rounding alone.
  if (caret.Height() <= 0) return {};
  // A caret one layout pixel wide can round to no width on the screen: it is still there.
  if (caret.Width() <= 0) caret.Right = caret.Left + 1;
  // The view's rectangle is relative to its scrolled corner. With the origin at (0, 1200), a caret
  // from top 50 to bottom 66 is returned as 1250 to 1266.
  const core::Point origin = ViewOrigin();
  return {caret.Left + origin.X, caret.Top + origin.Y, caret.Right + origin.X,
          caret.Bottom + origin.Y};
}

// Produces one document-pixel rectangle for each visible row and selected part that meet, so a
// selection over three rows gives three. Pages out of view add nothing, and the widget has to ask
// again after scrolling.
std::vector<core::Rect> RichTextEditorViewAdapter::SelectionRects() {
  std::vector<core::Rect> rects;
  wp::RichTextViewBase* view = ShownView();
  if (!view) return rects;
  wp::DocumentModel& model = *control_.DocumentModel();
  // The row measurements need a full PieceTable; if the active story is not one, no rectangles are
  // returned.
  auto* story = dynamic_cast<wp::PieceTable*>(model.GetActivePieceTableCore());
  const wp::Selection& selection = *model.GetSelection();
  if (!story || selection.Length() == 0) return rects;
  wp::RichTextViewLayoutHold hold(*view);
  const core::Point origin = ViewOrigin();
  wp::DocumentLayout& layout = view->DocumentLayout();
  for (wp::PageViewInfo* info : view->FormatVisiblePages()) {
    wp::Page& page = *info->Page();
    for (int32_t i = 0; i < selection.Items().Count(); ++i) {
      const wp::SelectionItem& item = *selection.Items().Items(i);
      if (item.Length() == 0) continue;
      ForEachPageRow(page, story, [&](wp::Row& row) {
        const core::Rect logical =
            RowSelection(layout, story, page, row, item.NormalizedStart(), item.NormalizedEnd());
        if (EmptyRect(logical)) return;
        // Row rectangles are in the page's logical units. They become view pixels here, and adding
        // the scroll origin turns those into document pixels.
        const core::Rect physical = view->CreatePhysicalRectangle(*info, logical);
        rects.push_back({physical.Left + origin.X, physical.Top + origin.Y,
                         physical.Right + origin.X, physical.Bottom + origin.Y});
      });
    }
  }
  return rects;
}

// Returns frames only when the selection is a floating object or an inline picture. A floating
// object gets handles if the control is editable; the inline path passes false, so its frame has
// none.
std::vector<platform::ui::RichTextObjectFrame> RichTextEditorViewAdapter::ObjectFrames() {
  std::vector<platform::ui::RichTextObjectFrame> frames;
  wp::RichTextViewBase* view = ShownView();
  if (!view) return frames;
  wp::DocumentModel& model = *control_.DocumentModel();
  const wp::Selection& selection = *model.GetSelection();
  const bool floating = selection.IsFloatingObjectSelected();
  if (!floating && !selection.IsInlinePictureSelected()) return frames;
  auto* story = dynamic_cast<wp::PieceTable*>(model.GetActivePieceTableCore());
  if (!story) return frames;
  wp::RichTextViewLayoutHold hold(*view);
  const core::Point origin = ViewOrigin();
  const int32_t at = selection.NormalizedStart();
  const auto add = [&](wp::PageViewInfo& info, const core::Rect& logical, bool handles) {
    const core::Rect physical = view->CreatePhysicalRectangle(info, logical);
    frames.push_back({{physical.Left + origin.X, physical.Top + origin.Y, physical.Right + origin.X,
                       physical.Bottom + origin.Y},
                      handles});
  };
  // The anchor run sits at the selection's start. For an inline picture this stays null, and the
  // loop below uses that to choose how to look for the box.
  auto* run = floating
                  ? story->Runs()
                        .GetItem(wp::DocumentModelPosition::FromLogPosition(story, at).RunIndex)
                        ->AsFloatingObjectAnchorRun()
                  : nullptr;
  for (wp::PageViewInfo* info : view->FormatVisiblePages()) {
    // A floating object is looked up on each visible page by its anchor run, while an inline
    // picture is found as the box at the selection's start position.
    if (run) {
      if (wp::FloatingObjectBox* box = info->Page()->FindFloatingObject(run))
        add(*info, box->ActualSizeBounds(), control_.IsEditable());
      continue;
    }
    wp::DocumentLayout& layout = view->DocumentLayout();
    const std::unique_ptr<wp::DocumentLayoutPosition> position =
        layout.CreateLayoutPosition(story, at, info->Page()->PageIndex);
    // The page must be the very one asked about, because the search may land on another. Its box
    // would then be converted with the wrong page's placement, and the frame drawn in the wrong
    // spot.
    if (position->Update(layout.Pages, Level::Box) && position->Box &&
        position->Page == info->Page())
      add(*info, position->Box->Bounds, false);
  }
  return frames;
}

platform::ui::RichTextCursor RichTextEditorViewAdapter::CursorAt(core::Point position,
                                                                 uint32_t shift) {
  wp::RichTextViewBase* view = ShownView();
  // While the layout cannot be read, the plain arrow is shown, as there is no text to test the
  // position against.
  if (!view) return platform::ui::RichTextCursor::Arrow;
  wp::RichTextViewLayoutHold hold(*view);
  return control_.CursorAt(ToView(position), shift);
}

core::String RichTextEditorViewAdapter::HintAt(core::Point position) {
  wp::RichTextViewBase* view = ShownView();
  if (!view) return {};
  wp::RichTextViewLayoutHold hold(*view);
  return control_.ToolTipAt(ToView(position));
}

bool RichTextEditorViewAdapter::KeyDown(const platform::ui::RichTextKeyEvent& event) {
  // The host sees each key first, before the layout is held, and returning true keeps the key from
  // the control.
  if (OnHostKey && OnHostKey(event)) return true;
  wp::RichTextViewBase* view = View();
  if (!view) return false;
  bool used = false;
  {
    wp::RichTextViewLayoutHold hold(*view);
    used = control_.KeyDown(event.Key, event.Shift);
  }
  return used;
}

void RichTextEditorViewAdapter::TypeText(core::StringView text) {
  wp::RichTextViewBase* view = View();
  if (!view || text.empty()) return;
  // Control characters come as keys.
  core::String typed;
  // Drops everything below 0x20, which includes Tab and Enter, and 0x7F. The text "a", carriage
  // return, "b" is committed as "ab"; surrogate pairs pass through whole.
  for (char16_t ch : text)
    if (ch >= 0x20 && ch != 0x7F) typed.push_back(ch);
  wp::RichTextViewLayoutHold hold(*view);
  control_.CommitText(typed);
}

// Text from a finished composition is committed as it is, without the control character filter of
// TypeText().
void RichTextEditorViewAdapter::CommitComposition(core::StringView text) {
  wp::RichTextViewBase* view = View();
  if (!view || text.empty()) return;
  wp::RichTextViewLayoutHold hold(*view);
  control_.CommitText(core::String(text));
}

void RichTextEditorViewAdapter::Mouse(const platform::ui::RichTextMouseEvent& event) {
  wp::RichTextViewBase* view = View();
  if (!view) return;
  // Must come before ToView(), which converts the point using the view's scroll values.
  KeepViewOnWidget();
  wp::RichTextViewLayoutHold hold(*view);
  const RichTextMouseEvent converted{ToView(event.Position), event.Button, event.Shift,
                                     event.ClickCount};
  switch (event.Kind) {
    // A double click takes the same route as a press; the control tells them apart by the
    // ClickCount in the converted event.
    case platform::ui::RichTextMouseKind::Down:
    case platform::ui::RichTextMouseKind::DoubleClick:
      control_.MouseDown(converted);
      break;
    case platform::ui::RichTextMouseKind::Move:
      control_.MouseMove(converted);
      break;
    case platform::ui::RichTextMouseKind::Up:
      control_.MouseUp(converted);
      break;
  }
}

namespace {

// Copies each item's bytes under its MIME type, so the content does not depend on the drop event's
// buffers and the drop can be handed over in clipboard form.
platform::ui::ClipboardContent DroppedContent(const platform::ui::RichTextDropEvent& event) {
  platform::ui::ClipboardContent content;
  for (const platform::ui::RichTextMimeItem& item : event.Data)
    content.SetMimeData(core::U8(item.MimeType),
                        std::vector<uint8_t>(item.Data.begin(), item.Data.end()));
  return content;
}

// Searching backwards from position 0 can match only at the start, which makes rfind a prefix
// test. "text/html" and "image/png" pass, "application/json" does not, and "application/rtf" is
// matched in full.
bool OffersDocumentData(const platform::ui::RichTextDropEvent& event) {
  for (const platform::ui::RichTextMimeItem& item : event.Data)
    if (item.MimeType.rfind(u"text/", 0) == 0 || item.MimeType.rfind(u"image/", 0) == 0 ||
        item.MimeType == u"application/rtf")
      return true;
  return false;
}

}  // namespace

platform::ui::RichTextDropAction RichTextEditorViewAdapter::DragOver(
    const platform::ui::RichTextDropEvent& event) {
  // Copy is the only action ever offered, so the drag source is not asked to remove its data.
  // Without a view, in a read-only control or with no usable type the answer is None, and Drop()
  // turns that action away.
  if (!View() || !control_.IsEditable() || !OffersDocumentData(event))
    return platform::ui::RichTextDropAction::None;
  return platform::ui::RichTextDropAction::Copy;
}

bool RichTextEditorViewAdapter::Drop(const platform::ui::RichTextDropEvent& event,
                                     platform::ui::RichTextDropAction action) {
  wp::RichTextViewBase* view = View();
  if (!view || action == platform::ui::RichTextDropAction::None) return false;
  wp::RichTextViewLayoutHold hold(*view);
  return control_.DropData(ToView(event.Position), DroppedContent(event));
}

std::vector<platform::ui::RichTextMenuItem> RichTextEditorViewAdapter::ContextMenu(
    core::Point position) {
  std::vector<platform::ui::RichTextMenuItem> menu;
  wp::RichTextViewBase* view = View();
  if (!view) return menu;
  wp::RichTextViewLayoutHold hold(*view);
  // A right click outside the selection places the caret first.
  control_.MouseDown({ToView(position), platform::ui::MouseButton::Right, 0, 1});
  // A lambda cannot name itself, so it receives itself as `self` in order to descend into the
  // submenus.
  const auto entryOf = [](const RichTextMenuItem& item,
                          const auto& self) -> platform::ui::RichTextMenuItem {
    platform::ui::RichTextMenuItem entry;
    entry.Caption = item.Caption;
    entry.Id = static_cast<int32_t>(item.Id);
    entry.Enabled = item.Enabled;
    entry.Checked = item.Checked;
    for (const RichTextMenuItem& child : item.Children) entry.Children.push_back(self(child, self));
    return entry;
  };
  for (const RichTextMenuItem& item : control_.ContextMenuItems()) {
    // The control marks the first item of a group, whereas the widget wants a separate entry, so a
    // separator is added in front of that item.
    if (item.BeginGroup) {
      platform::ui::RichTextMenuItem separator;
      separator.Separator = true;
      menu.push_back(std::move(separator));
    }
    menu.push_back(entryOf(item, entryOf));
  }
  return menu;
}

void RichTextEditorViewAdapter::ContextMenuCommand(int32_t id) {
  wp::RichTextViewBase* view = View();
  if (!view) return;
  wp::RichTextViewLayoutHold hold(*view);
  // The id is the one ContextMenu() put into the entry, cast back to the command type it came
  // from.
  control_.ExecuteCommand(static_cast<wp::RichTextCommandId>(id));
}

namespace {

// The paragraph holding the selection's start, and its first line's offset from its left
// indent (negative when hanging), in model units.
const wp::SimpleParagraph* CaretParagraph(wp::DocumentModel& model) {
  auto* story = dynamic_cast<wp::PieceTable*>(model.GetActivePieceTableCore());
  if (!story) return nullptr;
  const int32_t index =
      wp::DocumentModelPosition::FromLogPosition(story, model.GetSelection()->NormalizedStart())
          .ParagraphIndex;
  return story->Paragraphs().GetItem(index);
}

// The model keeps the indent as an amount and its direction as a type. An amount of 360 gives 360
// when indented and -360 when hanging; any other type gives 0.
int32_t FirstLineOffset(const wp::SimpleParagraph& paragraph) {
  switch (paragraph.FirstLineIndentType()) {
    case wp::RichTextParagraphFirstLineIndent::Indented:
      return paragraph.FirstLineIndent();
    case wp::RichTextParagraphFirstLineIndent::Hanging:
      return -paragraph.FirstLineIndent();
    default:
      return 0;
  }
}

// The selection's own stops (none deleted), in ascending position: what the ruler shows and
// what a tab drag's index refers to.
std::vector<wp::TabInfo> SelectionTabs(wp::IRichTextControl& control) {
  // Rulers() and RulerDragged() both build their list here, so a tab index from the widget points
  // to the same stop in both. Changing the filter for one of them alone would break that match.
  std::vector<wp::TabInfo> stops;
  if (std::unique_ptr<wp::TabFormattingInfo> tabs =
          wp::ChangeParagraphTabsCommand(&control).GetSelectionTabs()) {
    for (const wp::TabInfo& stop : tabs->List())
      if (!stop.Deleted && !stop.IsDefault) stops.push_back(stop);
  }
  return stops;
}

platform::ui::RichTextTabKind RulerTabKind(wp::RichTextTabAlignmentType alignment) {
  using Kind = platform::ui::RichTextTabKind;
  switch (alignment) {
    case wp::RichTextTabAlignmentType::Center:
      return Kind::Center;
    case wp::RichTextTabAlignmentType::Right:
      return Kind::Right;
    case wp::RichTextTabAlignmentType::Decimal:
      return Kind::Decimal;
    default:
      return Kind::Left;
  }
}

// The stop alignment of a ruler tab kind; none for a bar, which the model has no stop for.
std::optional<wp::RichTextTabAlignmentType> TabAlignment(platform::ui::RichTextTabKind kind) {
  using Kind = platform::ui::RichTextTabKind;
  switch (kind) {
    case Kind::Left:
      return wp::RichTextTabAlignmentType::Left;
    case Kind::Center:
      return wp::RichTextTabAlignmentType::Center;
    case Kind::Right:
      return wp::RichTextTabAlignmentType::Right;
    case Kind::Decimal:
      return wp::RichTextTabAlignmentType::Decimal;
    default:
      return std::nullopt;
  }
}

// The selected paragraphs' stops replaced by `stops` as one undo step.
void SetSelectionTabs(wp::IRichTextControl& control, const std::vector<wp::TabInfo>& stops) {
  wp::ChangeParagraphTabsCommand command(&control);
  std::shared_ptr<wp::ICommandUIState> state = command.CreateDefaultCommandUIState();
  command.UpdateUIState(*state);
  // UpdateUIState() decides whether the command may run at all; when it is disabled the stops stay
  // as they are.
  if (!state->Enabled()) return;
  auto* value = wp::AsValueBasedState<wp::TabFormattingInfo*>(*state);
  if (!value) return;
  auto tabs = std::make_unique<wp::TabFormattingInfo>();
  for (const wp::TabInfo& stop : stops) tabs->Add(stop);
  // release() gives up this function's ownership with the raw pointer, so the list must not be
  // used or freed here afterwards.
  value->SetValue(tabs.release());
  command.ForceExecute(*state);
}

// The text columns of the section at the selection's end, from the text area's left edge in
// model units: equal columns share the text width less the gaps.
std::vector<std::pair<int32_t, int32_t>> SectionColumnSpans(wp::DocumentModel& document) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  wp::Section* section = document.GetActiveSectionBySelectionEnd();
  if (!section) return spans;
  const wp::SectionProperties p(section);
  const int32_t textWidth = p.PageWidth() - p.LeftMargin() - p.RightMargin();
  int32_t start = 0;
  // A section without a column list is treated as having equal columns, whatever its flag says.
  // DragColumnEdge() applies the same test, so the columns shown and the command chosen agree.
  if (p.EqualWidthColumns() || p.ColumnInfos().empty()) {
    const int32_t n = std::max(p.ColumnCount(), 1);
    // There is one gap fewer than columns. A text width of 9360 with 2 columns and a gap of 720
    // gives (9360 - 720) / 2 = 4320, so the spans are 0 to 4320 and 5040 to 9360.
    const int32_t width = (textWidth - p.Space() * (n - 1)) / n;
    // Gaps that use up the whole text width leave no room for columns. Rulers() answers the empty
    // list with one column from margin to margin.
    if (width <= 0) return spans;
    for (int32_t i = 0; i < n; ++i, start += width + p.Space())
      spans.emplace_back(start, start + width);
  } else {
    for (const wp::ColumnInfo& column : p.ColumnInfos()) {
      spans.emplace_back(start, start + column.Width);
      start += column.Width + column.Space;
    }
  }
  return spans;
}

// A column edge, a margin or the section's height dragged by `offset` model units (positive
// moves it left or up), as one undo step.
template <typename Command>
void DragSection(wp::IRichTextControl& control, wp::DocumentModel& document, int32_t offset,
                 int32_t columnIndex) {
  wp::Section* section = document.GetActiveSectionBySelectionEnd();
  // A zero offset stops here, so a drag that ends where it began adds no undo step.
  if (!section || offset == 0) return;
  // The command is given a pointer to this local object, so it has to be created and executed
  // within this call.
  wp::SectionProperties properties(section);
  Command(&control, offset, columnIndex, &properties).Execute();
}

// A start (left) or end (right) edge of column `index`, moved by `offset`.
void DragColumnEdge(wp::IRichTextControl& control, wp::DocumentModel& document, int32_t index,
                    bool end, int32_t offset) {
  wp::Section* section = document.GetActiveSectionBySelectionEnd();
  if (!section) return;
  // Equal columns share one width, and moving an edge affects all of them, so they need other
  // commands than columns with widths of their own. Together with the edge dragged this gives four
  // cases.
  const bool equal =
      section->Columns().EqualWidthColumns() || section->Columns().GetColumns().empty();
  if (end && equal)
    DragSection<wp::ChangeWidthEqualWidthColumnsByRightCommand>(control, document, offset, index);
  else if (end)
    DragSection<wp::ChangeColumnWidthCommand>(control, document, offset, index);
  else if (equal)
    DragSection<wp::ChangeWidthEqualWidthColumnsByLeftCommand>(control, document, offset, index);
  else
    DragSection<wp::ChangeColumnSizeByLeftCommand>(control, document, offset, index);
}

// The laid-out part of the innermost table holding the caret, on the caret's page; null
// outside a table or before that page is laid out.
wp::TableViewInfo* CaretTable(wp::RichTextViewBase& view, wp::DocumentModel& document) {
  // The position is built from the selection's end, the same point Rulers() uses to choose its
  // page, so the table and the page match.
  wp::DocumentLayoutPosition caret(&view.DocumentLayout(), document.GetActivePieceTableCore(),
                                   document.GetSelection()->End());
  if (!caret.Update(view.DocumentLayout().Pages, Level::TableCell) || !caret.TableCell)
    return nullptr;
  return caret.TableCell->GetTableViewInfo();
}

// The grid boundaries of the table right of its left edge: the borders a column separator
// drag moves, in layout units.
std::vector<int32_t> TableBorders(const wp::TableViewInfo& table) {
  std::vector<int32_t> borders;
  const wp::VerticalBorderPositions* positions = table.GetVerticalBorderPositions();
  if (!positions) return borders;
  // Boundary 0 is the table's left edge and is left out. Element 0 of the result is therefore
  // boundary 1, which is why a drag adds one to its index before calling ColumnAtBoundary().
  for (size_t k = 1; k < positions->AlignedPosition().size(); ++k)
    borders.push_back(table.GetAlignedPosition(static_cast<int32_t>(k)));
  return borders;
}

// Every row's element whose right border lies on grid boundary `boundary`, rows without a
// border there left out.
std::unique_ptr<wp::VirtualTableColumn> ColumnAtBoundary(wp::TableViewInfo& info,
                                                         int32_t boundary) {
  // Adds up cell spans along each row to find where borders fall on the grid. Spans of 1, 2 and 1
  // end at 1, 3 and 4: boundary 3 takes the second cell, while boundary 2 lies inside it and the
  // row is left out.
  auto column = std::make_unique<wp::VirtualTableColumn>();
  wp::Table& table = *info.GetTable();
  for (int32_t r = 0; r < table.Rows().Count(); ++r) {
    wp::TableRow& row = *table.Rows().Items(r);
    int32_t end = row.GridBefore();
    // The boundary closes the empty grid space before the row's first cell. That space has its own
    // accessor, so it can be resized like a cell.
    if (end == boundary && end > 0) {
      column->Elements().push_back(std::make_unique<wp::TableRowBeforeAccessor>(&row));
      continue;
    }
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      end += row.Cells().Items(c)->ColumnSpan();
      if (end == boundary) {
        column->Elements().push_back(std::make_unique<wp::TableCellAccessor>(row.Cells().Items(c)));
        break;
      }
      if (end > boundary) break;
    }
  }
  // The column keeps a pointer to the table's layout information, so it must be used while that
  // layout is still held.
  column->SetTableViewInfo(&info);
  return column;
}

}  // namespace

// Positions are in pixels from the page's left or top edge. A default model with no columns is
// returned when there is no page to describe, and RulerDragged() reads it that way.
platform::ui::RichTextRulerModel RichTextEditorViewAdapter::Rulers() {
  platform::ui::RichTextRulerModel model;
  wp::RichTextViewBase* view = ShownView();
  if (!view) return model;
  wp::RichTextViewLayoutHold hold(*view);
  // The caret's page as laid out so far: the rulers never wait for the layout.
  wp::DocumentModel& document = *control_.DocumentModel();
  wp::DocumentLayoutPosition caret(&view->DocumentLayout(), document.GetActivePieceTableCore(),
                                   document.GetSelection()->End());
  if (!caret.Update(view->DocumentLayout().Pages, Level::Page) || !caret.Page) return model;
  const wp::Page& page = *caret.Page;
  // The page's size and its text area's edges at the view's scale.
  const double scale = view->ScaleFactor();
  // Scales layout units to pixels and rounds by adding a half before the cut: 101 units at a scale
  // of 0.75 make 75.75, which gives 76.
  auto px = [scale](int32_t units) { return static_cast<int32_t>(units * scale + 0.5); };
  model.PageIndex = page.PageIndex;
  model.PageWidth = px(page.Bounds.Width());
  model.PageHeight = px(page.Bounds.Height());
  // The four margins are positions of the text area's edges, not widths. For a page 800 pixels
  // wide with text from 100 to 700, LeftMargin is 100 and RightMargin is 700.
  model.LeftMargin = px(page.ClientBounds.Left - page.Bounds.Left);
  model.RightMargin = px(page.ClientBounds.Right - page.Bounds.Left);
  model.TopMargin = px(page.ClientBounds.Top - page.Bounds.Top);
  model.BottomMargin = px(page.ClientBounds.Bottom - page.Bounds.Top);
  {
    const wp::DocumentModelUnitToLayoutUnitConverter& converter =
        *document.ToDocumentLayoutUnitConverter();
    // Column spans come in model units, so they pass through layout units before being scaled to
    // pixels.
    for (const auto& [start, end] : SectionColumnSpans(document))
      model.Columns.push_back({model.LeftMargin + px(converter.ToLayoutUnits(start)),
                               model.LeftMargin + px(converter.ToLayoutUnits(end))});
    // A laid-out page always gets at least one column, so an empty list can only mean that no page
    // was found.
    if (model.Columns.empty()) model.Columns.push_back({model.LeftMargin, model.RightMargin});
  }
  // The caret's table: its column borders and its rows' bottoms on this page.
  if (const wp::TableViewInfo* table = CaretTable(*view, document)) {
    // Borders are measured in the layout's coordinates, so the page's left edge is subtracted to
    // place them on the ruler.
    for (int32_t border : TableBorders(*table))
      model.TableColumnSeparators.push_back(px(border - page.Bounds.Left));
    for (int32_t r = 0; r < table->Rows().Count(); ++r)
      model.TableRowSeparators.push_back(
          px(table->Rows()[r]->GetBounds().Bottom - page.Bounds.Top));
  }
  // The indents start on the margins and stay there if no paragraph can be found.
  model.LeftIndent = model.FirstLineIndent = model.LeftMargin;
  model.RightIndent = model.RightMargin;
  if (const wp::SimpleParagraph* paragraph = CaretParagraph(document)) {
    const wp::DocumentModelUnitToLayoutUnitConverter& converter =
        *document.ToDocumentLayoutUnitConverter();
    model.LeftIndent = model.LeftMargin + px(converter.ToLayoutUnits(paragraph->LeftIndent()));
    // The first line is placed from the left indent, not from the margin. With the margin at 96
    // pixels, a left indent of 48 and a first line indented by 24, the markers stand at 144 and
    // 168.
    model.FirstLineIndent =
        model.LeftIndent + px(converter.ToLayoutUnits(FirstLineOffset(*paragraph)));
    model.RightIndent = model.RightMargin - px(converter.ToLayoutUnits(paragraph->RightIndent()));
    // Stops are measured from the text area's left edge.
    for (const wp::TabInfo& stop : SelectionTabs(control_))
      model.Tabs.push_back({model.LeftMargin + px(converter.ToLayoutUnits(stop.Position)),
                            RulerTabKind(stop.Alignment)});
  }
  // At 96 pixels to the inch and 2.54 cm to the inch, one centimetre takes about 37.8 pixels at
  // full zoom and 75.6 at double.
  model.UnitPixels = 96.0 / 2.54 * view->ZoomFactor();
  return model;
}

// Turns one finished ruler drag into commands. Cases that find nothing to change return at once,
// skipping the refresh at the end; the others break out of the switch and reach it.
void RichTextEditorViewAdapter::RulerDragged(const platform::ui::RichTextRulerDrag& drag) {
  using Element = platform::ui::RichTextRulerElement;
  wp::RichTextViewBase* view = View();
  if (!view) return;
  // Built afresh so that the drag's pixels are measured from the current edges and its index is
  // checked against the current lists.
  const platform::ui::RichTextRulerModel ruler = Rulers();
  // No page laid out at the caret yet: the drag's positions have nothing to refer to.
  if (ruler.Columns.empty()) return;
  wp::DocumentModel& document = *control_.DocumentModel();
  const wp::SimpleParagraph* paragraph = CaretParagraph(document);
  if (!paragraph) return;
  const wp::DocumentModelUnitToLayoutUnitConverter& converter =
      *document.ToDocumentLayoutUnitConverter();
  // Pixels are divided by the scale below, so a scale of zero or less is replaced by 1.
  const double scale = view->ScaleFactor() > 0 ? view->ScaleFactor() : 1.0;
  // Page pixels along the ruler from an edge, in model units.
  auto model = [&](int32_t pixels) {
    // The half is added away from zero, so drags to either side round alike: at scale 2, 11 pixels
    // make 6 layout units and -11 make -6.
    return converter.ToModelUnits(
        static_cast<int32_t>(pixels / scale + (pixels >= 0 ? 0.5 : -0.5)));
  };
  // Both values are read before any command runs, because the hanging indent case needs the old
  // ones after it has changed the left indent.
  const int32_t left = paragraph->LeftIndent();
  const int32_t firstLine = FirstLineOffset(*paragraph);
  wp::RichTextViewLayoutHold hold(*view);
  switch (drag.Element) {
    case Element::LeftIndent: {
      wp::ChangeParagraphLeftIndentCommand command(&control_,
                                                   std::max(model(drag.To - ruler.LeftMargin), 0));
      command.Execute();
      break;
    }
    case Element::HangingIndent: {
      const int32_t newLeft = std::max(model(drag.To - ruler.LeftMargin), 0);
      wp::ChangeParagraphLeftIndentCommand(&control_, newLeft).Execute();
      // Keeps the first line where it is while the other lines move. With a left indent of 720 and
      // an offset of -360 it starts at 360; moving the indent to 1080 makes the offset 720 - 360 -
      // 1080 = -720, and 1080 - 720 is 360 again.
      wp::ChangeParagraphFirstLineIndentCommand(&control_, left + firstLine - newLeft).Execute();
      break;
    }
    case Element::FirstLineIndent: {
      // The command takes the offset from the left indent, so a marker dragged to the left of that
      // indent gives a negative value.
      wp::ChangeParagraphFirstLineIndentCommand command(&control_,
                                                        model(drag.To - ruler.LeftMargin) - left);
      command.Execute();
      break;
    }
    case Element::RightIndent: {
      // The right indent grows toward the left, so it is measured back from the right margin, and
      // a drag beyond the margin counts as 0.
      wp::ChangeParagraphRightIndentCommand command(
          &control_, std::max(model(ruler.RightMargin - drag.To), 0));
      command.Execute();
      break;
    }
    case Element::Tab:
    case Element::RemoveTab: {
      std::vector<wp::TabInfo> stops = SelectionTabs(control_);
      // The index refers to the list the widget last drew; if the stops have changed since and it
      // no longer fits, the drag is ignored.
      if (drag.Index < 0 || drag.Index >= static_cast<int32_t>(stops.size())) return;
      const auto at = stops.begin() + drag.Index;
      if (drag.Element == Element::RemoveTab) {
        stops.erase(at);
      } else {
        const int32_t position = model(drag.To - ruler.LeftMargin);
        // A stop dropped left of the text area or back on its own position changes nothing.
        if (position < 0 || position == at->Position) return;
        // Copied before the erase, which removes the element that `at` points to.
        wp::TabInfo moved = *at;
        moved.Position = position;
        stops.erase(at);
        // A stop moved onto another replaces it.
        std::erase_if(stops, [&](const wp::TabInfo& s) { return s.Position == position; });
        stops.push_back(moved);
      }
      SetSelectionTabs(control_, stops);
      break;
    }
    // The section's edges: a drag right or down is a negative offset to the commands.
    case Element::LeftMargin:
      DragColumnEdge(control_, document, 0, false, -model(drag.To - drag.From));
      break;
    // The right margin is the end edge of the last column, just as the left margin is the start
    // edge of column 0.
    case Element::RightMargin:
      DragColumnEdge(control_, document, static_cast<int32_t>(ruler.Columns.size()) - 1, true,
                     -model(drag.To - drag.From));
      break;
    case Element::Column:
      // The index packs a column and a side: half of it is the column, and an odd value means the
      // end edge. Index 3 is the end of column 1, index 2 its start.
      if (drag.Index < 0 || drag.Index / 2 >= static_cast<int32_t>(ruler.Columns.size())) return;
      DragColumnEdge(control_, document, drag.Index / 2, drag.Index % 2 == 1,
                     -model(drag.To - drag.From));
      break;
    case Element::TopMargin:
      DragSection<wp::ChangeSectionHeightByTopCommand>(control_, document,
                                                       -model(drag.To - drag.From), 0);
      break;
    case Element::BottomMargin:
      DragSection<wp::ChangeSectionHeightByBottomCommand>(control_, document,
                                                          -model(drag.To - drag.From), 0);
      break;
    case Element::NewTab: {
      const std::optional<wp::RichTextTabAlignmentType> alignment = TabAlignment(drag.TabKind);
      const int32_t position = model(drag.To - ruler.LeftMargin);
      // A tab kind without a stop alignment, or a position left of the text area, adds nothing.
      if (!alignment || position < 0) return;
      std::vector<wp::TabInfo> stops = SelectionTabs(control_);
      // A new stop takes the place of one already at that position, so two never share it.
      std::erase_if(stops, [&](const wp::TabInfo& s) { return s.Position == position; });
      stops.push_back(wp::TabInfo::Create(position, *alignment));
      SetSelectionTabs(control_, stops);
      break;
    }
    // A table border moved by the drag's distance; a row's bottom sets its minimum height.
    case Element::TableColumnSeparator: {
      wp::TableViewInfo* table = CaretTable(*view, document);
      if (!table) return;
      const std::vector<int32_t> borders = TableBorders(*table);
      if (drag.Index < 0 || drag.Index >= static_cast<int32_t>(borders.size())) return;
      // Stays in layout units, because the borders it is added to are layout positions; the other
      // drags convert to model units.
      const int32_t delta =
          static_cast<int32_t>((drag.To - drag.From) / scale + (drag.To >= drag.From ? 0.5 : -0.5));
      if (delta == 0) return;
      // The ruler's list leaves out the table's left edge, so its index is one less than the grid
      // boundary.
      std::unique_ptr<wp::VirtualTableColumn> column = ColumnAtBoundary(*table, drag.Index + 1);
      if (column->Elements().empty()) return;
      // A border stays a pixel clear of its neighbours: a drag past one stops there.
      const int32_t gap = std::max(static_cast<int32_t>(1 / scale + 0.5), 1);
      // The first border has no border to its left in the list, so the table's left edge limits
      // it.
      const int32_t leftLimit =
          (drag.Index > 0 ? borders[drag.Index - 1] : table->GetAlignedPosition(0)) + gap;
      int32_t value = std::max(borders[drag.Index] + delta, leftLimit);
      // With borders at 100, 200 and 300 and a gap of 1, moving the middle one by 150 asks for 350
      // and gets 299. The last border has no right neighbour and is not limited on that side.
      if (drag.Index + 1 < static_cast<int32_t>(borders.size()))
        value = std::min(value, borders[drag.Index + 1] - gap);
      // The limits can bring the border back to where it was, and then no command is run.
      if (value == borders[drag.Index]) return;
      // The command gets the border's new position, not the distance moved. It borrows the column,
      // which this block owns until the command has finished.
      wp::ChangeTableVirtualColumnRightCommand(&control_, value, column.get()).Execute();
      break;
    }
    case Element::TableRowSeparator: {
      wp::TableViewInfo* table = CaretTable(*view, document);
      // The index counts the rows of the part of the table laid out on the caret's page, as
      // Rulers() lists them; Row() then leads to the row in the model.
      if (!table || drag.Index < 0 || drag.Index >= table->Rows().Count()) return;
      const wp::TableRowViewInfoBase& rowInfo = *table->Rows()[drag.Index];
      // The drag's distance is added to the height the row has on the page. A row 40 units high
      // dragged down by 10 pixels at scale 1 asks for 50.
      const int32_t height =
          rowInfo.GetBounds().Height() +
          static_cast<int32_t>((drag.To - drag.From) / scale + (drag.To >= drag.From ? 0.5 : -0.5));
      wp::TableRow* row = rowInfo.Row();
      // Dragging a row's bottom up to its top or beyond would leave no height, so nothing is
      // changed.
      if (!row || height <= 0 || drag.To == drag.From) return;
      wp::ChangeTableRowHeightCommand(&control_, converter.ToModelUnits(height), row).Execute();
      break;
    }
    default:
      return;
  }
  // The hold taken above is still open here and Refresh() takes another, so holds on one view have
  // to nest.
  Refresh();
  widget_.RulersChanged();
}

}  // namespace qv::apps::docs
