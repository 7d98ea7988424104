// The ensure-visible commands.
#include "wordprocessor/commands/caret_visibility_commands.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/scroll_commands.h"
#include "wordprocessor/commands/view/page_view_info_generator.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/story/visible_text_filter.h"

namespace qv::wp {

using Level = DocumentLayoutDetailsLevel;

namespace {

// Shared by both ensure-visible commands: they stay enabled whatever the selection holds, and
// ExecuteCore decides whether there is anything to scroll.
void EnabledVisibleUnchecked(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
  state.SetChecked(false);
}

}  // namespace

void EnsureCaretVisibleHorizontallyCommand::UpdateUIStateCore(ICommandUIState& state) {
  EnabledVisibleUnchecked(state);
}

// Works in layout units: the view's bounds are turned into a logical rectangle on the caret's
// page, so they can be compared with the caret, column and page bounds directly.
void EnsureCaretVisibleHorizontallyCommand::ExecuteCore() {
  UpdateCaretPosition(Level::Character);
  wp::CaretPosition& caret = *CaretPosition();
  PageViewInfo* info = caret.PageViewInfo();
  RichTextView& view = *ActiveView();
  IRichTextScrollController* controller = view.HorizontalScrollController();
  if (!info || !controller) return;
  const core::Rect visible = view.CreateLogicalRectangle(*info, view.Bounds());
  const DocumentLayoutPosition& layout = caret.LayoutPosition();
  if (!layout.IsValid(Level::Character)) return;
  const core::Rect caretBounds = caret.CalculateCaretBounds();
  // A caret already between both edges leaves the scroll alone, so small moves inside the visible
  // width do not shift the view.
  if (caretBounds.Left >= visible.Left && caretBounds.Right <= visible.Right) return;
  // The caret two thirds across; not left of its column, not past the page's right edge.
  const int32_t width = visible.Width();
  // With a visible width of 600 and the caret at 1000, left becomes 1000 - 400 = 600, which puts
  // the caret 400 into the view.
  int32_t left = caretBounds.Left - 2 * width / 3;
  // The column limit comes first and the page limit second, so the page's right edge wins when the
  // two disagree.
  if (layout.Column && left < layout.Column->Bounds.Left) left = layout.Column->Bounds.Left;
  if (layout.Page && left + width > layout.Page->Bounds.Right)
    left = layout.Page->Bounds.Right - width;
  // The limits can lead back to the present scroll value; then neither the scroll bar nor the view
  // is touched.
  if (left == controller->Value()) return;
  // The order matters: the generator's invisible width is read from the controller after it has
  // the new value, and the view is told last, when both agree.
  controller->SetValue(left);
  controller->ApplyValuesToScrollBar();
  if (PageViewInfoGenerator* generator = view.PageViewInfoGenerator())
    generator->SetLeftInvisibleWidth(controller->GetLeftInvisibleWidth());
  view.OnHorizontalScroll();
}

void EnsureCaretVisibleVerticallyCommand::UpdateUIStateCore(ICommandUIState& state) {
  EnabledVisibleUnchecked(state);
}

// Copies the row, page, bounds and page view info out of the caret, because the caret may be the
// temporary one that IsCaretVisible destroys on return. The scroll methods then work from these
// fields alone.
void EnsureCaretVisibleVerticallyCommand::SetCurrentRow(wp::CaretPosition& caret) {
  CurrentPage = caret.LayoutPosition().Page;
  CurrentRow = caret.LayoutPosition().Row;
  CurrentRowBounds = caret.GetRowBoundsRelativeToPage();
  CurrentPageViewInfo = caret.PageViewInfo();
}

// Compares in physical units. The top is tested first, so a row taller than the view that sticks
// out at both ends counts as Above.
EnsureCaretVisibleVerticallyCommand::Visibility EnsureCaretVisibleVerticallyCommand::VisibilityOf(
    wp::CaretPosition& caret) const {
  if (!caret.PageViewInfo()) return Visibility::NoPage;
  RichTextView& view = *ActiveView();
  const core::Rect row =
      view.CreatePhysicalRectangle(*caret.PageViewInfo(), caret.GetRowBoundsRelativeToPage());
  const core::Rect bounds = view.Bounds();
  if (row.Top < bounds.Top) return Visibility::Above;
  if (row.Bottom > bounds.Bottom) return Visibility::Below;
  return Visibility::Visible;
}

bool EnsureCaretVisibleVerticallyCommand::IsAtRowStartAfterForwardSelection(
    wp::CaretPosition& caret) const {
  const Selection& selection = *DocumentModel()->GetSelection();
  // The layout level is checked before Row is read, since a position not laid out down to the row
  // has no row to ask.
  const DocumentLayoutPosition& layout = caret.LayoutPosition();
  return selection.Start() < selection.End() && layout.IsValid(Level::Row) &&
         layout.Row->GetFirstPosition(ActivePieceTable()).LogPosition == caret.LogPosition();
}

bool EnsureCaretVisibleVerticallyCommand::BothRowsFit(wp::CaretPosition& caret,
                                                      wp::CaretPosition& other) const {
  if (!other.PageViewInfo() || !caret.PageViewInfo()) return false;
  RichTextView& view = *ActiveView();
  const core::Rect first =
      view.CreatePhysicalRectangle(*caret.PageViewInfo(), caret.GetRowBoundsRelativeToPage());
  const core::Rect second =
      view.CreatePhysicalRectangle(*other.PageViewInfo(), other.GetRowBoundsRelativeToPage());
  const core::Rect bounds = view.Bounds();
  // Imagines the other row moved to the view's top and asks where the caret's row would then
  // start. With a view of 0 to 500, the caret's row at 520 and the other at 480, the answer is 40,
  // which fits.
  return first.Top + bounds.Top - second.Top <= bounds.Bottom;
}

// Besides answering, it picks the row to scroll to: every path that returns has called
// SetCurrentRow, and the scroll methods rely on that.
bool EnsureCaretVisibleVerticallyCommand::IsCaretVisible() {
  wp::CaretPosition& caret = *CaretPosition();
  const Visibility visibility = VisibilityOf(caret);
  const bool atRowStart = IsAtRowStartAfterForwardSelection(caret);
  std::unique_ptr<wp::CaretPosition> previous;
  // With no page, or with the caret's row below the view, the caret's own row is the target, so
  // the previous row need not be laid out.
  if (atRowStart && visibility != Visibility::NoPage && visibility != Visibility::Below) {
    // The selection's visible end is the end of the row before.
    int32_t before = ActivePieceTable()->NavigationVisibleTextFilter()->GetPrevVisibleLogPosition(
        caret.LogPosition(), false);
    // At a run boundary the filter answers the end of the run before: the same position.
    if (before >= caret.LogPosition()) before = std::max(caret.LogPosition() - 1, 0);
    previous = caret.CreateExplicitCaretPosition(before);
    previous->Update(Level::Row);
  }
  switch (visibility) {
    case Visibility::NoPage:
    case Visibility::Below:
      SetCurrentRow(caret);
      return false;
    case Visibility::Above:
      // The previous row holds the visible end of the selection and comes before the caret's row,
      // so scrolling up aims at it when there is one.
      SetCurrentRow(previous ? *previous : caret);
      return false;
    case Visibility::Visible:
      break;
  }
  if (!previous) {
    SetCurrentRow(caret);
    return true;
  }
  // From here the caret's row is in view and the previous row decides the answer.
  switch (VisibilityOf(*previous)) {
    case Visibility::Visible:
      SetCurrentRow(caret);
      return true;
    case Visibility::Above:
    case Visibility::Below:
      // The previous row becomes the target if the caret's row can stay in view with it; otherwise
      // the caret's row is kept as the target.
      SetCurrentRow(BothRowsFit(caret, *previous) ? *previous : caret);
      return false;
    case Visibility::NoPage:
      break;
  }
  SetCurrentRow(caret);
  return false;
}

core::Rect EnsureCaretVisibleVerticallyCommand::CalculateTargetRowBounds(
    const PageViewInfo& page) const {
  core::Rect row = CurrentRowBounds;
  row.Bottom = std::min(row.Bottom, page.Page()->Bounds.Bottom);
  return row;
}

// A negative result scrolls up, a positive one down, by the least that is needed. In a view of 0
// to 500, a row at 520 to 540 gives 40 and a row at -30 to -10 gives -30.
int32_t EnsureCaretVisibleVerticallyCommand::CalculateScrollOffset(const core::Rect& view,
                                                                   const core::Rect& row) const {
  if (row.Top >= view.Top && row.Bottom <= view.Bottom) return 0;
  if (row.Top < view.Top) return row.Top - view.Top;
  return row.Bottom - view.Bottom;
}

// Both steps are virtual, so a derived command can change the target rectangle, the scroll rule or
// both without touching the callers.
int32_t EnsureCaretVisibleVerticallyCommand::OffsetFor(const PageViewInfo& page) const {
  RichTextView& view = *ActiveView();
  const core::Rect physical = view.CreatePhysicalRectangle(page, CalculateTargetRowBounds(page));
  return CalculateScrollOffset(view.Bounds(), physical);
}

int32_t EnsureCaretVisibleVerticallyCommand::GetOffsetToCurrentRow() {
  if (CurrentPageViewInfo) return OffsetFor(*CurrentPageViewInfo);
  // The page is not shown: its row where the view would draw it, from the heights' sums.
  PageViewInfoGenerator* generator = ActiveView()->PageViewInfoGenerator();
  // An offset of 0 means there is nothing to measure against, and ScrollBy then does nothing.
  if (!generator || !CurrentPage) return 0;
  const std::unique_ptr<PageViewInfoRow> row =
      generator->CreateInvisibleRow(CurrentPage->PageIndex);
  // The info is used while the temporary row is still alive; it must not be stored in
  // CurrentPageViewInfo.
  PageViewInfo* info = row ? row->FindPage(CurrentPage) : nullptr;
  return info ? OffsetFor(*info) : 0;
}

int32_t EnsureCaretVisibleVerticallyCommand::CurrentRowPhysicalHeight() const {
  RichTextView& view = *ActiveView();
  return static_cast<int32_t>(std::lround(CurrentRowBounds.Height() * view.ScaleFactor()));
}

// Takes the row's top as a distance from the view's top and returns the scroll that brings it to
// the relative height. With a view of 500, a row of 20 and a position of 0.5, the goal is 240, so
// y = 300 gives 60. A row as tall as the view or taller gives 0.
int32_t EnsureCaretVisibleVerticallyCommand::RelativeOffset(int32_t y) const {
  if (relativeCaretPosition_ < 0) return 0;
  const int32_t h = ActiveView()->Bounds().Height() - CurrentRowPhysicalHeight();
  if (h <= 0) return 0;
  return y - static_cast<int32_t>(std::lround(h * relativeCaretPosition_));
}

void EnsureCaretVisibleVerticallyCommand::ScrollBy(int32_t offset) {
  if (offset == 0) return;
  ScrollVerticallyByPhysicalOffsetEnsurePageGenerationCommand scroll(RichTextControl());
  scroll.PhysicalOffset = offset;
  // Both callers have already updated the scroll bar, so the scroll command need not do it again.
  scroll.UpdateScrollBarBeforeExecution = false;
  scroll.Execute();
}

void EnsureCaretVisibleVerticallyCommand::ScrollToCurrentRow() {
  RichTextView& view = *ActiveView();
  view.UpdateVerticalScrollBar();
  const int32_t a = GetOffsetToCurrentRow();
  // b is where the row's top will lie after scrolling by a: at the bottom edge less the row's
  // height when scrolling down, at 0 when scrolling up. With a = 40, a view of 500, a row of 20
  // and a position of 0.5, b is 480 and the total is 40 + 240 = 280.
  const int32_t b = a >= 0 ? view.Bounds().Height() - CurrentRowPhysicalHeight() : 0;
  ScrollBy(a + RelativeOffset(b));
}

void EnsureCaretVisibleVerticallyCommand::ScrollToRelativePosition() {
  if (!CurrentPageViewInfo) return;
  RichTextView& view = *ActiveView();
  const core::Rect row = view.CreatePhysicalRectangle(*CurrentPageViewInfo, CurrentRowBounds);
  const int32_t a = RelativeOffset(row.Top - view.Bounds().Top);
  if (a == 0) return;
  view.UpdateVerticalScrollBar();
  ScrollBy(a);
}

void EnsureCaretVisibleVerticallyCommand::ExecuteCore() {
  UpdateCaretPosition(Level::Row);
  if (!CaretPosition()->LayoutPosition().IsValid(Level::Row)) return;
  // A second update gives the caret another chance to find its page on screen before the slower
  // path for pages not shown is taken.
  if (!CaretPosition()->PageViewInfo()) UpdateCaretPosition(Level::Row);
  // IsCaretVisible must run before either scroll method, as it fills the current row fields they
  // read.
  if (!IsCaretVisible())
    ScrollToCurrentRow();
  else if (relativeCaretPosition_ >= 0)
    ScrollToRelativePosition();
  // The scroll moved the page view infos: the caret finds its page again.
  CaretPosition()->Invalidate();
  UpdateCaretPosition(Level::Row);
}

int32_t EnsureCaretVisibleVerticallyForMovePrevNextPageCommand::CalculateScrollOffset(
    const core::Rect& view, const core::Rect& row) const {
  const bool inside = row.Top >= view.Top && row.Bottom <= view.Bottom;
  // A row outside the view goes to its top from either side: for a view of 0 to 500 and a row at
  // 520 the result is 520, where the base class would scroll just far enough to show it.
  return inside ? 0 : row.Top - view.Top;
}

core::Rect EnsureCaretVisibleVerticallyForMovePrevNextPageCommand::CalculateTargetRowBounds(
    const PageViewInfo& page) const {
  core::Rect row = EnsureCaretVisibleVerticallyCommand::CalculateTargetRowBounds(page);
  const int32_t above =
      static_cast<int32_t>(std::lround(ActiveView()->ScaleFactor() * PhysicalOffsetAboveTargetRow));
  const int32_t height = row.Height();
  // Moves the whole rectangle up, keeping its height and stopping at 0. With a scale of 0.5 and an
  // offset of 100, a row at 300 to 320 becomes 250 to 270.
  row.Top = std::max(0, row.Top - above);
  row.Bottom = row.Top + height;
  // The topmost first row of the page's first area, when it lies higher.
  const Page& layoutPage = *page.Page();
  if (layoutPage.Areas().Count() > 0) {
    const PageArea& area = *layoutPage.Areas().First();
    for (int32_t i = 0; i < area.Columns().Count(); ++i) {
      const Column& column = *area.Columns().Items(i);
      // An empty column has no first row to compare.
      if (column.Rows().Count() == 0) continue;
      // This is a copy, so cutting its bottom below does not alter the laid-out row. Each column
      // is compared with the best row so far, which leaves the topmost.
      core::Rect first = column.Rows().First()->Bounds;
      if (first.Top < row.Top) {
        first.Bottom = std::min(first.Bottom, layoutPage.Bounds.Bottom);
        row = first;
      }
    }
  }
  return row;
}

}  // namespace qv::wp
