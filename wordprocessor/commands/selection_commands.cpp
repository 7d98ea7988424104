// The selection-command template and the movement and selection commands.
#include "wordprocessor/commands/selection_commands.h"

#include <algorithm>
#include <cmath>

#include "wordprocessor/commands/caret_placement_commands.h"
#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/enhanced_selection_manager.h"
#include "wordprocessor/commands/scroll_commands.h"
#include "wordprocessor/commands/selection_validators.h"
#include "wordprocessor/commands/vertical_caret_movement.h"
#include "wordprocessor/commands/view/page_view_info_generator.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/piece_table_iterators.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

using Level = DocumentLayoutDetailsLevel;

namespace {

// Carries out caret moves, selection extensions and switches of the active story. ExecuteCore is
// the common path: it refreshes the caret layout, may scroll, and then changes the shared
// Selection inside one model update. Most commands supply only CalculateNewLogPosition, the layout
// level they need beforehand and a table selection step, and ChangeSelection writes their target.
// Line, page and screen moves read the caret's layout, so that refresh has to come before the
// target is calculated. Screen, select-all, field and story commands replace a later step, and
// SimpleSetSelectionCommand replaces ExecuteCore itself.
TableCell* CellOfParagraph(PieceTable& pieceTable, int32_t paragraphIndex) {
  auto& paragraphs = pieceTable.Paragraphs();
  if (paragraphIndex < 0 || paragraphIndex >= paragraphs.Count()) return nullptr;
  return static_cast<TableCell*>(
      static_cast<Paragraph*>(paragraphs.GetItem(paragraphIndex))->GetCellCore());
}

// Goes from the run to its paragraph and from there to the cell. An index outside the story gives
// null, which callers read as "not in a table".
TableCell* CellOfRun(PieceTable& pieceTable, int32_t runIndex) {
  auto& runs = pieceTable.Runs();
  if (runIndex < 0 || runIndex >= runs.Count()) return nullptr;
  return CellOfParagraph(pieceTable, runs.GetItem(runIndex)->Paragraph()->Index());
}

// The model position of a log position, kept inside the story.
DocumentModelPosition PositionInStory(PieceTable& pieceTable, int32_t logPosition) {
  // An extended selection may end one past the last paragraph mark, where no run lies. With the
  // last mark at 10, an end of 11 resolves to 10.
  return DocumentModelPosition::FromLogPosition(
      &pieceTable, std::clamp(logPosition, 0, pieceTable.DocumentEndLogPosition()));
}

bool IsObjectRun(TextRunBase* run) {
  return dynamic_cast<FloatingObjectAnchorRun*>(run) || dynamic_cast<InlinePictureRun*>(run);
}

}  // namespace

// The template.

int32_t RichTextSelectionCommand::StoryEnd() const {
  // A caret can stand at most before the last paragraph mark, while an extension may take the mark
  // in. With the mark at 10 the limit is 10 for a plain move and 11 for an extension.
  return ActivePieceTable()->DocumentEndLogPosition() + (ExtendsSelection() ? 1 : 0);
}

void RichTextSelectionCommand::UpdateUIStateCore(ICommandUIState& state) {
  // The move is judged from the position it would start at, the same one ChangeSelection uses.
  const DocumentModelPosition position = GetCurrentPosition(*DocumentModel()->GetSelection());
  state.SetEnabled(IsMoveEnabled(position));
  state.SetVisible(true);
  state.SetChecked(false);
}

DocumentModelPosition RichTextSelectionCommand::GetCurrentPosition(
    const Selection& selection) const {
  int32_t logPosition;
  // An extension continues from the moving end, even when that lies before the start. A plain move
  // starts from one edge of the selection: with Start 8 and End 3, an extension starts at 3, a
  // move from the selection start at 3, and other moves at 8.
  if (ExtendsSelection())
    logPosition = selection.End();
  else if (MoveFromSelectionStart())
    logPosition = std::min(selection.Start(), selection.End());
  else
    logPosition = std::max(selection.Start(), selection.End());
  return PositionInStory(*ActivePieceTable(), logPosition);
}

int32_t RichTextSelectionCommand::ExtendSelectionStartToParagraphMark(const Selection& selection,
                                                                      int32_t logPosition) const {
  return EnhancedSelectionManager(ActivePieceTable())
      .ExtendSelectionStartToParagraphMark(selection, logPosition);
}

int32_t RichTextSelectionCommand::ExtendSelectionEndToParagraphMark(const Selection& selection,
                                                                    int32_t logPosition) const {
  return EnhancedSelectionManager(ActivePieceTable())
      .ExtendSelectionEndToParagraphMark(selection, logPosition);
}

void RichTextSelectionCommand::UpdateTableSelectionAfterMove(int32_t logPosition) {
  // A plain move starts the table selection afresh at the target. The extending commands override
  // this to carry the existing table selection along.
  DocumentModel()->GetSelection()->SetStartCell(logPosition);
}

void RichTextSelectionCommand::ValidateFieldSelection(Selection& selection, bool grown) {
  // The select validator handles a selection that became longer, the unselect validator one that
  // became shorter or kept its length.
  if (grown)
    FieldIsSelectValidator(ActivePieceTable()).ValidateSelection(selection);
  else
    FieldIsUnselectValidator(ActivePieceTable()).ValidateSelection(selection);
}

// The result tells ChangeSelection whether the caret takes the bounds of the previous box.
// EndOfLineCommand overrides this to return true when it steps past the row's last character.
bool RichTextSelectionCommand::ChangeSelectionEnd(Selection& selection, int32_t logPosition) {
  selection.SetEnd(logPosition);
  return false;
}

// A plain move takes its start from the selection's end, so this must run after ChangeSelectionEnd
// has stored the target.
void RichTextSelectionCommand::ChangeSelectionStart(Selection& selection, int32_t logPosition) {
  if (ExtendsSelection())
    selection.SetStart(ExtendSelectionStartToParagraphMark(selection, logPosition));
  else
    selection.SetStart(selection.VirtualEnd());
}

bool RichTextSelectionCommand::PerformChangeSelection() {
  Selection& selection = *DocumentModel()->GetSelection();
  // Read before the change, because the result also depends on whether there was a selection to
  // erase.
  const int32_t oldLength = selection.Length();
  wp::DocumentModel& model = *DocumentModel();
  model.BeginUpdate();
  try {
    ChangeSelection(selection);
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
  // Going from one bare caret to another returns false, and ExecuteCore then skips the selection
  // redraw. Losing a selection counts as a change just as gaining one does.
  return selection.Length() != 0 || oldLength != 0;
}

void RichTextSelectionCommand::ChangeSelection(Selection& selection) {
  PieceTable& story = *ActivePieceTable();
  const DocumentModelPosition current = GetCurrentPosition(selection);
  int32_t target = CalculateNewLogPosition(current);
  bool usePrevious;
  if (ExtendsSelection()) {
    // The extra position lets the selection include the last paragraph mark. With that mark at 10,
    // a target of 15 becomes 11 here and 10 in the branch for plain moves.
    target = std::min(target, story.DocumentEndLogPosition() + 1);
    usePrevious = ExtendSelectionEndToParagraphMark(selection, target) != target;
  } else {
    target = std::min(target, story.DocumentEndLogPosition());
    usePrevious = false;
  }
  // The old run and length must be read before the end is written below; they decide the table
  // update and the field validation.
  const int32_t oldRun = PositionInStory(story, selection.End()).RunIndex;
  const int32_t oldLength = std::abs(selection.Length());
  // The call stands left of the || so that it runs even when usePrevious is already true; the
  // other way round the end might never be set.
  usePrevious = ChangeSelectionEnd(selection, target) || usePrevious;
  ChangeSelectionStart(selection, target);
  // Collapses the selection onto the start that ChangeSelectionStart settled on, so that a plain
  // move leaves a bare caret.
  if (!ExtendsSelection()) selection.SetEnd(selection.Start());
  selection.SetUsePreviousBoxBounds(usePrevious);
  if (!ExtendsSelection()) selection.ClearMultiSelection(0);
  // Lengths are compared as magnitudes, so a selection made backwards counts the same as one made
  // forwards.
  const int32_t newLength = std::abs(selection.Length());
  TableCell* oldCell = CellOfRun(story, oldRun);
  TableCell* newCell = CellOfRun(story, PositionInStory(story, selection.End()).RunIndex);
  // The table selection is left alone when the selection shrinks and its end passes from outside a
  // table into a cell. A length going from 9 to 4 with the new end in a cell skips the update; the
  // same shrink between two body paragraphs does not.
  if (!(newLength < oldLength && newCell && !oldCell)) UpdateTableSelectionAfterMove(target);
  // Comes last because the validators work on the selection with both ends already written.
  ValidateFieldSelection(selection, oldLength < newLength);
}

void RichTextSelectionCommand::ScrollToCaret() {
  // Nothing is scrolled while the model is in an update, for instance when a caller has wrapped
  // this command in its own.
  if (DocumentModel()->IsUpdateLocked()) return;
  CreateEnsureCaretVisibleVerticallyCommand()->Execute();
  // The caret position is refreshed after the vertical scroll and before the horizontal one.
  UpdateCaretPositionBeforeMove();
  if (!PreserveCaretX()) EnsureCaretVisibleHorizontallyCommand(RichTextControl()).Execute();
}

std::unique_ptr<RichTextCaretBasedCommand>
RichTextSelectionCommand::CreateEnsureCaretVisibleVerticallyCommand() {
  return std::make_unique<EnsureCaretVisibleVerticallyCommand>(RichTextControl());
}

bool RichTextSelectionCommand::UpdateCaretPositionBeforeMove() {
  return UpdateCaretPosition(CaretDetailsLevelBeforeMove());
}

int32_t RichTextSelectionCommand::SnapToVisibleLogPosition(
    const DocumentModelPosition& position) const {
  const int32_t result =
      ActivePieceTable()->NavigationVisibleTextFilter()->GetVisibleLogPosition(position, true);
  // A result before the story's start means that the filter has no usable position, so the
  // unfiltered one is kept.
  return result < ActivePieceTable()->DocumentStartLogPosition() ? position.LogPosition : result;
}

int32_t RichTextSelectionCommand::GetSelectionEndParagraphIndex() const {
  // The ranges are sorted, so the last one holds the selection's furthest end whatever order the
  // items were made in.
  const auto ranges = DocumentModel()->GetSelection()->GetSortedSelectionCollection();
  return ActivePieceTable()->FindParagraphIndex(ranges->Last()->End());
}

bool RichTextSelectionCommand::IsSelectionEndInTableCell() const {
  return GetSelectionEndCell() != nullptr;
}

bool RichTextSelectionCommand::IsSelectionEndAfterTable() const {
  // True for the paragraph directly below a table: it lies in no cell itself, but the one before
  // it does. The index test keeps paragraph 0 from looking at paragraph -1.
  const int32_t index = GetSelectionEndParagraphIndex();
  return !CellOfParagraph(*ActivePieceTable(), index) && index > 0 &&
         CellOfParagraph(*ActivePieceTable(), index - 1);
}

TableCell* RichTextSelectionCommand::GetSelectionEndCell() const {
  return CellOfParagraph(*ActivePieceTable(), GetSelectionEndParagraphIndex());
}

void RichTextSelectionCommand::ExecuteCore() {
  IRichTextControl& control = *RichTextControl();
  control.BeginUpdate();
  try {
    // CalculateNewLogPosition may read the caret's row or page, so the layout has to be valid to
    // the command's level before anything else happens.
    UpdateCaretPositionBeforeMove();
    if (ShouldEnsureCaretVisibleVerticallyBeforeUpdate) ScrollToCaret();
    BeforeUpdate();
    wp::DocumentModel& model = *DocumentModel();
    bool changed;
    model.BeginUpdate();
    try {
      // The model edit and the selection change share one update, so listeners outside it see them
      // end together.
      PerformModifyModel();
      changed = PerformChangeSelection();
    } catch (...) {
      model.EndUpdate();
      throw;
    }
    model.EndUpdate();
    // AfterUpdate and the second scroll wait for the model update to end, since ScrollToCaret
    // returns at once while the model is locked.
    AfterUpdate();
    if (ShouldEnsureCaretVisibleVerticallyAfterUpdate) ScrollToCaret();
    wp::CaretPosition& caret = *CaretPosition();
    // The stored X is the column that vertical moves aim for. A command that preserves it skips
    // this block, so a short line in between does not shift the column.
    if (!PreserveCaretX()) {
      // A command that does not scroll has not placed the caret on its new character.
      if (!caret.LayoutPosition().IsValid(Level::Character) ||
          caret.LayoutPosition().LogPosition() != caret.GetVirtualLogPosition())
        caret.Update(Level::Character);
      // Without a character box there are no bounds to measure, and the old X stays.
      if (caret.LayoutPosition().Character) caret.SetX(caret.CalculateCaretBounds().Left);
    }
    if (UpdateCaretCellAnchor() && caret.LayoutPosition().TableCell)
      caret.SetTableCellTopAnchorIndex(caret.LayoutPosition().TableCell->TopAnchorIndex());
    // Redraws only when there is or was a selection. The caret is brought to character level
    // first, so the redraw works from its new place.
    if (changed) {
      caret.Update(Level::Character);
      control.RedrawSelection();
    }
  } catch (...) {
    control.EndUpdate();
    throw;
  }
  control.EndUpdate();
}

// Plain moves.

DocumentLayoutDetailsLevel SimpleMoveCommandBase::CaretDetailsLevelBeforeMove() const {
  // These moves calculate their target from the model's positions alone, so no caret layout is
  // needed beforehand.
  return Level::None;
}

int32_t PreviousCharacterCommand::CalculateNewLogPosition(const DocumentModelPosition& position) {
  const Selection& selection = *DocumentModel()->GetSelection();
  // With a selection present, a plain move only collapses it to the edge GetCurrentPosition chose
  // and does not step a character further. A selected field picture result is the exception and is
  // stepped from.
  if (!ExtendsSelection() && selection.Length() != 0 && !selection.IsSelectFieldPictureResult())
    return position.LogPosition;
  PieceTable& story = *ActivePieceTable();
  if (position.LogPosition <= story.DocumentStartLogPosition()) return position.LogPosition;
  const int32_t result =
      story.NavigationVisibleTextFilter()->GetPrevVisibleLogPosition(position, true);
  // A position before the story's start means there is nothing visible further back, so the caret
  // stays.
  return result < story.DocumentStartLogPosition() ? position.LogPosition : result;
}

int32_t NextCharacterCommand::CalculateNewLogPosition(const DocumentModelPosition& position) {
  const Selection& selection = *DocumentModel()->GetSelection();
  if (!ExtendsSelection() && selection.Length() != 0 && !selection.IsSelectFieldPictureResult())
    return position.LogPosition;
  // A plain move stops at the last paragraph mark. For an extension StoryEnd is one higher, so it
  // may still step over that mark.
  if (position.LogPosition >= StoryEnd()) return position.LogPosition;
  return ActivePieceTable()->NavigationVisibleTextFilter()->GetNextVisibleLogPosition(position,
                                                                                      true);
}

void ExtendPreviousCharacterCommand::UpdateTableSelectionAfterMove(int32_t logPosition) {
  // Only the end of the table selection follows the target, so the cell where the selection began
  // is kept.
  DocumentModel()->GetSelection()->UpdateTableSelectionEnd(logPosition, false);
}

void ExtendNextCharacterCommand::UpdateTableSelectionAfterMove(int32_t logPosition) {
  DocumentModel()->GetSelection()->UpdateTableSelectionEnd(logPosition, false);
}

int32_t PreviousWordCommand::CalculateNewLogPosition(const DocumentModelPosition& position) {
  // As with the character moves, a plain move first collapses an existing selection and goes no
  // further.
  if (!ExtendsSelection() && DocumentModel()->GetSelection()->Length() != 0)
    return position.LogPosition;
  return VisibleWordsIterator(ActivePieceTable()).MoveBack(position).LogPosition;
}

int32_t NextWordCommand::CalculateNewLogPosition(const DocumentModelPosition& position) {
  if (!ExtendsSelection() && DocumentModel()->GetSelection()->Length() != 0)
    return position.LogPosition;
  return VisibleWordsIterator(ActivePieceTable()).MoveForward(position).LogPosition;
}

void ExtendPreviousWordCommand::UpdateTableSelectionAfterMove(int32_t logPosition) {
  DocumentModel()->GetSelection()->UpdateTableSelectionEnd(logPosition, false);
}

void ExtendNextWordCommand::UpdateTableSelectionAfterMove(int32_t logPosition) {
  DocumentModel()->GetSelection()->UpdateTableSelectionEnd(logPosition, false);
}

// Paragraphs.

int32_t PrevNextParagraphCommandBase::GetValidParagraphStart(int32_t paragraphIndex,
                                                             bool backward) const {
  // Finds where the caret can stand for a paragraph whose first run may be hidden. It takes the
  // next visible run; going backward, if that lies beyond the paragraph, it prefers the previous
  // visible one. With runs 4 to 6 hidden, 2 the nearest visible before and 9 after, a backward
  // move lands on run 2 and a forward move on run 9.
  PieceTable& story = *ActivePieceTable();
  VisibleTextFilterBase& filter = *story.NavigationVisibleTextFilter();
  const SimpleParagraph& paragraph = *story.Paragraphs().GetItem(paragraphIndex);
  const int32_t firstRun = paragraph.FirstRunIndex();
  if (filter.IsRunVisible(firstRun)) return paragraph.LogPosition();
  int32_t run = filter.GetNextVisibleRunIndex(firstRun);
  if (backward && (run < 0 || run > paragraph.LastRunIndex())) {
    const int32_t previous = filter.GetPrevVisibleRunIndex(firstRun);
    if (previous >= 0) run = previous;
  }
  // With no visible run found, the paragraph's own start serves as the answer.
  if (run < 0) return paragraph.LogPosition();
  return story.GetRunLogPosition(run);
}

int32_t PreviousParagraphCommand::CalculateNewLogPosition(const DocumentModelPosition& position) {
  PieceTable& story = *ActivePieceTable();
  const int32_t index = position.ParagraphIndex;
  const SimpleParagraph& paragraph = *story.Paragraphs().GetItem(index);
  // From inside a paragraph the first step goes to its own start. When the visible start is
  // already the caret's position, the move falls through to the previous paragraph, as it would
  // otherwise stand still.
  if (position.LogPosition != paragraph.LogPosition()) {
    const int32_t start = GetValidParagraphStart(index, true);
    if (start != position.LogPosition) return start;
  }
  if (index > 0) return GetValidParagraphStart(index - 1, true);
  VisibleTextFilterBase& filter = *story.NavigationVisibleTextFilter();
  const int32_t first = story.DocumentStartLogPosition();
  // The first paragraph has nothing before it. If its first run is hidden, the target lies one
  // before the next visible position found: 5 gives 4. A result at or beyond the last mark is
  // taken unchanged.
  if (filter.IsRunVisible(0)) return first;
  const int32_t next = filter.GetNextVisibleLogPosition(first, false);
  return next < story.DocumentEndLogPosition() ? next - 1 : next;
}

int32_t NextParagraphCommand::CalculateNewLogPosition(const DocumentModelPosition& position) {
  PieceTable& story = *ActivePieceTable();
  const int32_t index = position.ParagraphIndex;
  if (index + 1 < story.Paragraphs().Count()) return GetValidParagraphStart(index + 1, false);
  // In the last paragraph an extension takes in the final mark, while a plain move stops before
  // it.
  if (ExtendsSelection()) return story.DocumentEndLogPosition() + 1;
  VisibleTextFilterBase& filter = *story.NavigationVisibleTextFilter();
  const int32_t mark = story.DocumentEndLogPosition();
  if (filter.IsRunVisible(story.Runs().Count() - 1)) return mark;
  const int32_t previous = filter.GetPrevVisibleLogPosition(mark, false);
  // Mirrors the case at the story's start: with the last run hidden and 7 the previous visible
  // position, the caret goes to 8.
  return previous > story.DocumentStartLogPosition() ? previous + 1 : previous;
}

void ExtendPreviousParagraphCommand::UpdateTableSelectionAfterMove(int32_t logPosition) {
  DocumentModel()->GetSelection()->UpdateTableSelectionEnd(logPosition, false);
}

void ExtendNextParagraphCommand::UpdateTableSelectionAfterMove(int32_t logPosition) {
  DocumentModel()->GetSelection()->UpdateTableSelectionEnd(logPosition, false);
}

// Lines.

DocumentLayoutDetailsLevel LineUpDownCommandBase::CaretDetailsLevelBeforeMove() const {
  return Level::Row;
}

int32_t LineUpDownCommandBase::CalculateNewLogPosition(const DocumentModelPosition& position) {
  // The calculator works from the caret's layout, which the Row level above has made ready. When
  // it finds no line to go to, its invalid position leaves the caret where it is.
  const DocumentModelPosition next = CreateCalculator()->CalculateNextPosition(*CaretPosition());
  if (!next.IsValid()) return position.LogPosition;
  return SnapToVisibleLogPosition(next);
}

std::unique_ptr<NextCaretPositionVerticalDirectionCalculator>
PreviousLineCommand::CreateCalculator() {
  return std::make_unique<NextCaretPositionLineUpCalculator>(RichTextControl());
}

std::unique_ptr<NextCaretPositionVerticalDirectionCalculator> NextLineCommand::CreateCalculator() {
  return std::make_unique<NextCaretPositionLineDownCalculator>(RichTextControl());
}

std::unique_ptr<NextCaretPositionVerticalDirectionCalculator>
ExtendPreviousLineCommand::CreateCalculator() {
  return std::make_unique<ExtendNextCaretPositionLineUpCalculator>(RichTextControl());
}

std::unique_ptr<NextCaretPositionVerticalDirectionCalculator>
ExtendNextLineCommand::CreateCalculator() {
  return std::make_unique<ExtendNextCaretPositionLineDownCalculator>(RichTextControl());
}

void ExtendPreviousLineCommand::UpdateTableSelectionAfterMove(int32_t logPosition) {
  Selection& selection = *DocumentModel()->GetSelection();
  // Line extensions recalculate both edges of the table selection from the target, unlike the
  // character and word extensions, which touch only its end.
  selection.UpdateTableSelectionStart(logPosition);
  selection.UpdateTableSelectionEnd(logPosition, false);
}

void ExtendNextLineCommand::UpdateTableSelectionAfterMove(int32_t logPosition) {
  Selection& selection = *DocumentModel()->GetSelection();
  selection.UpdateTableSelectionEnd(logPosition, false);
  selection.UpdateTableSelectionStart(logPosition);
}

// Pages.

DocumentLayoutDetailsLevel PrevNextPageCommandBase::CaretDetailsLevelBeforeMove() const {
  return Level::Page;
}

std::unique_ptr<RichTextCaretBasedCommand>
PrevNextPageCommandBase::CreateEnsureCaretVisibleVerticallyCommand() {
  auto command =
      std::make_unique<EnsureCaretVisibleVerticallyForMovePrevNextPageCommand>(RichTextControl());
  const double scale = ActiveView()->ScaleFactor();
  const float inch = DocumentModel()->LayoutUnitConverter()->PointsToFontUnitsF(72.0f);
  // Sets an offset of one inch (72 points) in layout units, divided by the zoom. If an inch were
  // 1440 units, a scale of 2 would give 720. A scale of zero or less counts as 1, which avoids the
  // division by zero.
  command->PhysicalOffsetAboveTargetRow =
      static_cast<int32_t>(std::lround(inch / (scale > 0 ? scale : 1.0)));
  return command;
}

int32_t PrevNextPageCommandBase::CaretPageIndex() const {
  const DocumentLayoutPosition& layout = CaretPosition()->LayoutPosition();
  // Returns -1 both when the caret has no page and when its page is not in the view's list, so
  // callers must test for it before using the index.
  if (!layout.IsValid(Level::Page)) return -1;
  const PageCollection& pages = ActiveView()->FormattingControllerPages();
  const int32_t index = layout.Page->PageIndex;
  // The page's own index is trusted only if the list holds that very page there; otherwise the
  // list is searched by pointer.
  if (index >= 0 && index < pages.Count() && pages.Items(index) == layout.Page) return index;
  for (int32_t i = 0; i < pages.Count(); ++i)
    if (pages.Items(i) == layout.Page) return i;
  return -1;
}

int32_t PrevNextPageCommandBase::FirstPositionOfPage(int32_t pageIndex) const {
  const PageCollection& pages = ActiveView()->FormattingControllerPages();
  return pages.Items(pageIndex)->GetFirstPosition(ActivePieceTable()).LogPosition;
}

int32_t PreviousPageCommand::CalculateNewLogPosition(const DocumentModelPosition& position) {
  const int32_t index = CaretPageIndex();
  // A page the view does not list has no page before it: the caret stays.
  if (index < 0) return position.LogPosition;
  // On the first page the index stays 0, so the caret goes to the start of that page.
  const int32_t target = FirstPositionOfPage(std::max(index - 1, 0));
  return SnapToVisibleLogPosition(PositionInStory(*ActivePieceTable(), target));
}

int32_t NextPageCommand::CalculateNewLogPosition(const DocumentModelPosition& position) {
  const int32_t index = CaretPageIndex();
  if (index < 0) return position.LogPosition;
  const int32_t count = ActiveView()->FormattingControllerPages().Count();
  // On the last page the target is that page's own start: with three pages and index 2, min(3, 2)
  // gives 2 again. ExtendNextPageCommand differs here and goes to the story's end.
  return FirstPositionOfPage(std::min(index + 1, count - 1));
}

int32_t ExtendNextPageCommand::CalculateNewLogPosition(const DocumentModelPosition& position) {
  const int32_t index = CaretPageIndex();
  if (index < 0) return position.LogPosition;
  // There is no next page to extend to, so the rest of the story is taken, up to but not including
  // the last mark.
  if (index + 1 >= ActiveView()->FormattingControllerPages().Count())
    return ActivePieceTable()->DocumentEndLogPosition();
  return FirstPositionOfPage(index + 1);
}

// Screens.

DocumentLayoutDetailsLevel PrevNextScreenCommandBase::CaretDetailsLevelBeforeMove() const {
  return Level::Character;
}

bool PrevNextScreenCommandBase::IsMoveEnabled(const DocumentModelPosition& position) {
  // Screen moves work in the main story only; in a header or a text box the command is disabled.
  return position.PieceTable == DocumentModel()->MainPart();
}

int32_t PreviousScreenCommand::CalculateNewLogPosition(const DocumentModelPosition&) {
  // Serves only as the fallback target, used when ChangeSelection below has no caret layout or the
  // view cannot scroll any further. The same goes for NextScreenCommand.
  return ActivePieceTable()->DocumentStartLogPosition();
}

int32_t NextScreenCommand::CalculateNewLogPosition(const DocumentModelPosition&) {
  return ActivePieceTable()->DocumentEndLogPosition();
}

void PrevNextScreenCommandBase::ChangeSelection(Selection& selection) {
  RichTextView& view = *ActiveView();
  wp::CaretPosition& caret = *CaretPosition();
  PageViewInfo* info = caret.PageViewInfo();
  if (!info || !caret.LayoutPosition().IsValid(Level::Character)) {
    RichTextSelectionCommand::ChangeSelection(selection);
    return;
  }
  // The caret's top-left corner on the screen.
  const core::Rect bounds = view.CreatePhysicalRectangle(*info, caret.CalculateCaretBounds());
  // Taken before the scroll. Afterwards the same screen point lies over text one window height
  // away, so the caret seems to stay in place while the text moves beneath it.
  const core::Point point{bounds.Left, bounds.Top};
  ScrollVerticallyByPhysicalOffsetEnsurePageGenerationCommand scroll(RichTextControl());
  // The sign gives the direction: a view 600 high scrolls by 600 going down and by -600 going up.
  scroll.PhysicalOffset = Down() ? view.Bounds().Height() : -view.Bounds().Height();
  scroll.Execute();
  if (!scroll.ExecutedSuccessfully) {
    // The view cannot scroll further: the story's start or end.
    RichTextSelectionCommand::ChangeSelection(selection);
    return;
  }
  // The end before the move is kept to tell whether placing the caret at the point had any effect.
  const int32_t before = selection.End();
  std::unique_ptr<PlaceCaretToPhysicalPointCommand> place =
      ExtendsSelection()
          ? std::make_unique<ExtendSelectionToPhysicalPointCommand>(RichTextControl())
          : std::make_unique<PlaceCaretToPhysicalPointCommand>(RichTextControl());
  place->PhysicalPoint = point;
  // Keeps the stored X, so that repeated screen moves hold their column even across short lines.
  place->UpdateCaretX = false;
  place->Execute();
  const int32_t after = selection.End();
  // An unchanged end means that the point hit nothing new. Going up from position 0 is not counted
  // as unmoved, as there is nothing above to look for.
  const bool unmoved = after == before && (Down() || before != 0);
  if (!unmoved) return;
  // The point shows no text: the row of the page there, under the point's X.
  PageViewInfoGenerator* generator = view.PageViewInfoGenerator();
  PageViewInfo* page = generator ? generator->GetPageAtPoint(point, false) : nullptr;
  if (!page) return;
  const core::Point logical = view.CreateLogicalPoint(*page, point);
  std::unique_ptr<NextCaretPositionVerticalDirectionCalculator> calculator;
  if (Down())
    calculator = std::make_unique<NextCaretPositionLineDownCalculator>(RichTextControl());
  else
    calculator = std::make_unique<NextCaretPositionLineUpCalculator>(RichTextControl());
  Column* column = calculator->GetTargetColumn(*page->Page(), logical.X);
  PieceTable& story = *ActivePieceTable();
  // The story's edge in the direction of the move stands in when the page shows no column or row
  // to aim at.
  int32_t target = Down() ? story.DocumentEndLogPosition() : story.DocumentStartLogPosition();
  if (column && column->Rows().Count() > 0) {
    // Going down, the nearest text on the newly shown page is its column's first row; going up, it
    // is the last.
    Row* row = Down() ? column->Rows().First() : column->Rows().Last();
    const DocumentModelPosition hit = calculator->GetTargetPosition(*page->Page(), *row, logical.X);
    if (hit.IsValid()) target = hit.LogPosition;
  }
  // Not beyond the old end in the move's direction: one line further instead.
  if (Down() ? target <= before : target >= before) {
    // The caret's layout is dropped and rebuilt to row level, because CalculateNextPosition starts
    // from it. Going down from 120, a target of 118 would move the caret back, so the line after
    // the caret's own is used instead.
    caret.Invalidate();
    if (!caret.Update(Level::Row)) return;
    const DocumentModelPosition next = calculator->CalculateNextPosition(caret);
    if (next.IsValid()) target = next.LogPosition;
  }
  selection.SetEnd(target);
  // An extension moves only the end and keeps its start; a plain move sets both to the target.
  if (!ExtendsSelection()) selection.SetStart(target);
}

// Line start and end.

DocumentLayoutDetailsLevel StartOfLineCommand::CaretDetailsLevelBeforeMove() const {
  return Level::Row;
}

int32_t StartOfLineCommand::CalculateNewLogPosition(const DocumentModelPosition& position) {
  const DocumentLayoutPosition& layout = CaretPosition()->LayoutPosition();
  // Without a laid-out row there is no line to go to the start of, so the caret stays.
  if (!layout.IsValid(Level::Row)) return position.LogPosition;
  return SnapToVisibleLogPosition(layout.Row->GetFirstPosition(ActivePieceTable()));
}

DocumentLayoutDetailsLevel EndOfLineCommand::CaretDetailsLevelBeforeMove() const {
  return Level::Row;
}

int32_t EndOfLineCommand::CalculateNewLogPosition(const DocumentModelPosition& position) {
  const DocumentLayoutPosition& layout = CaretPosition()->LayoutPosition();
  if (!layout.IsValid(Level::Row)) return position.LogPosition;
  // This is the position of the row's last character, not the one after it; ChangeSelectionEnd
  // decides whether to step past it.
  return layout.Row->GetLastPosition(ActivePieceTable()).LogPosition;
}

bool EndOfLineCommand::ChangeSelectionEnd(Selection& selection, int32_t logPosition) {
  // Starts from the row's last character and normally steps one past it, returning true so that
  // the caret takes the bounds of that character's box. In a row ending with a letter at 34 the
  // end becomes 35, a position that may already belong to the next row.
  selection.SetEnd(logPosition);
  PieceTable& story = *ActivePieceTable();
  if (ExtendsSelection()) {
    // An extension also steps over a paragraph mark, but not over the story's last one.
    if (selection.End() >= story.DocumentEndLogPosition()) return false;
    selection.SetEnd(selection.End() + 1);
    return true;
  }
  const DocumentModelPosition end = PositionInStory(story, selection.End());
  TextRunBase* run = story.Runs().GetItem(end.RunIndex);
  // A plain move stays before a paragraph mark; stepping past it would put the caret into the next
  // paragraph.
  if (run->IsParagraphRun()) return false;
  const String text = story.GetPlainText(end, PositionInStory(story, end.LogPosition + 1));
  // A line break ends the row just as a paragraph mark does, so the caret stays before it. The
  // empty test guards the read of the first character.
  if (!text.empty() && text[0] == u'\v') return false;
  selection.SetEnd(selection.End() + 1);
  return true;
}

// The story's start and end.

int32_t StartOfDocumentCommand::CalculateNewLogPosition(const DocumentModelPosition&) {
  return ActivePieceTable()->DocumentStartLogPosition();
}

int32_t EndOfDocumentCommand::CalculateNewLogPosition(const DocumentModelPosition&) {
  return ActivePieceTable()->DocumentEndLogPosition();
}

void ExtendEndOfDocumentCommand::UpdateTableSelectionAfterMove(int32_t logPosition) {
  Selection& selection = *DocumentModel()->GetSelection();
  // The jump may cross whole tables, so both edges of the table selection are worked out again
  // from the target.
  selection.UpdateTableSelectionStart(logPosition);
  selection.UpdateTableSelectionEnd(logPosition, false);
}

// Select all and deselect.

void SelectAllCommand::ChangeSelection(Selection& selection) {
  PieceTable& story = *ActivePieceTable();
  const int32_t start = story.DocumentStartLogPosition();
  // One past the last position, so that the final paragraph mark is selected too: a story from 0
  // to 10 gives the range 0 to 11.
  const int32_t end = story.DocumentEndLogPosition() + 1;
  // Extra ranges go first, so that the start cell, start and end are then set on a single
  // remaining range. The table selection's end comes last, when both ends are known.
  selection.ClearMultiSelection(0);
  selection.SetStartCell(start);
  selection.SetStart(start);
  selection.SetEnd(end);
  selection.UpdateTableSelectionEnd(end, false);
}

void DeselectAllCommand::ChangeSelection(Selection& selection) {
  selection.ClearMultiSelection(0);
  // The caret goes to the beginning of the story, not to either edge of the old selection.
  selection.SetStart(0);
  selection.SetEnd(0);
}

// Field selection.

void SelectFieldNextPrevToCaretCommand::UpdateUIState(ICommandUIState& state) {
  const Selection& selection = *DocumentModel()->GetSelection();
  // Works from a bare caret only, since the search looks at the run next to it.
  if (selection.Length() != 0) {
    state.SetEnabled(false);
    return;
  }
  const DocumentModelPosition search = GetSearchPosition(selection);
  TextRunBase* run = ActivePieceTable()->Runs().GetItem(search.RunIndex);
  // Enabled when the neighbouring run is a field's code or result-end run, that is, when the caret
  // touches the edge of a field.
  state.SetEnabled(dynamic_cast<FieldCodeRunBase*>(run) || dynamic_cast<FieldResultEndRun*>(run));
}

void SelectFieldNextPrevToCaretCommand::ChangeSelection(Selection& selection) {
  PieceTable& story = *ActivePieceTable();
  const DocumentModelPosition search = GetSearchPosition(selection);
  Field* field = story.FindFieldByRunIndex(search.RunIndex);
  // With no field around the run the selection is left as it was.
  if (!field) return;
  const int32_t fieldStart = story.GetRunLogPosition(field->FirstRunIndex());
  // The end is exclusive, so the last run's length is added: a last run at 40 of length 1 gives
  // 41.
  const int32_t fieldEnd = story.GetRunLogPosition(field->LastRunIndex()) +
                           story.Runs().GetItem(field->LastRunIndex())->Length();
  // A field with an empty result, shown as its result, has no text of its own to select. The
  // selection then reaches to the visible positions on either side, and if either lies outside the
  // story nothing changes.
  if (!field->IsCodeView() && field->Result().Start() == field->Result().End()) {
    VisibleTextFilterBase& filter = *story.NavigationVisibleTextFilter();
    const int32_t start = filter.GetPrevVisibleLogPosition(fieldStart, false);
    const int32_t end = filter.GetNextVisibleLogPosition(fieldEnd, false);
    if (start < story.DocumentStartLogPosition() || end > story.DocumentEndLogPosition()) return;
    selection.SetStart(start);
    selection.SetEnd(end);
    return;
  }
  selection.SetStart(fieldStart);
  selection.SetEnd(fieldEnd);
}

DocumentModelPosition SelectFieldNextToCaretCommand::GetSearchPosition(
    const Selection& selection) const {
  // The run at the caret's position is the one following it, where a field to the right begins.
  return PositionInStory(*ActivePieceTable(), selection.NormalizedEnd());
}

DocumentModelPosition SelectFieldPrevToCaretCommand::GetSearchPosition(
    const Selection& selection) const {
  PieceTable& story = *ActivePieceTable();
  // Looks at the run just before the caret: at position 12 the search uses 11. At the story's
  // start there is nothing before, so the start itself is used.
  const int32_t start = selection.NormalizedStart();
  if (start <= story.DocumentStartLogPosition())
    return PositionInStory(story, story.DocumentStartLogPosition());
  return PositionInStory(story, start - 1);
}

// Changing the active story.

ChangeActivePieceTableCommand::ChangeActivePieceTableCommand(IRichTextControl* control,
                                                             PieceTable* newActivePieceTable,
                                                             Section* section,
                                                             int32_t preferredPageIndex)
    : SimpleMoveCommandBase(control),
      newActivePieceTable_(newActivePieceTable),
      section_(newActivePieceTable && newActivePieceTable->IsMain() ? nullptr : section),
      preferredPageIndex_(preferredPageIndex) {}

DocumentLayoutDetailsLevel ChangeActivePieceTableCommand::CaretDetailsLevelBeforeMove() const {
  // The caret's page must be known before the switch, since ActivatePieceTable reads it when
  // returning to the main story.
  return Level::PageArea;
}

void ChangeActivePieceTableCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetVisible(true);
  state.SetChecked(true);
  // Without a target story the enabled state is left as the caller set it.
  if (!newActivePieceTable_) return;
  const DocumentCapabilitiesOptions& capabilities = *DocumentModel()->DocumentCapabilities();
  if (newActivePieceTable_->ContentType()->IsHeaderFooter()) {
    // Headers and footers can be entered only in the print layout view. The document must also
    // allow both headers and sections; each restriction starts from the state the one before it
    // left.
    state.SetEnabled(ActiveViewType() == RichTextViewType::PrintLayout);
    ApplyCapabilityRestriction(state, capabilities.HeadersFooters(), state.Enabled());
    ApplyCapabilityRestriction(state, capabilities.Sections(), state.Enabled());
  } else if (newActivePieceTable_->ContentType()->IsTextBox()) {
    state.SetEnabled(true);
    ApplyCapabilityRestriction(state, capabilities.FloatingObjects(), state.Enabled());
  }
}

void ChangeActivePieceTableCommand::ActivatePieceTable(PieceTable* pieceTable, Section* section) {
  wp::DocumentModel& model = *DocumentModel();
  model.SetActivePieceTable(pieceTable, section);
  Selection& selection = *model.GetSelection();
  if (pieceTable->IsMain()) {
    const DocumentLayoutPosition& layout = CaretPosition()->LayoutPosition();
    // On return to the main story the caret goes to the start of the page it was last laid out on,
    // so the view does not jump away. Without a valid page the selection stays untouched.
    if (!layout.IsValid(Level::Page)) return;
    model.BeginUpdate();
    try {
      const int32_t start = layout.Page->GetFirstPosition(pieceTable).LogPosition;
      selection.SetStart(start);
      selection.SetEnd(start);
      selection.SetStartCell(start);
    } catch (...) {
      model.EndUpdate();
      throw;
    }
    model.EndUpdate();
  } else {
    // In any other story the existing selection is kept and only its table start cell is set to
    // match.
    selection.SetStartCell(selection.Start());
  }
}

bool ChangeActivePieceTableCommand::PerformChangeSelection() {
  // Replaces the usual target calculation altogether. The constructor has already dropped the
  // section for the main story, and the true result makes ExecuteCore redraw the selection.
  ActivatePieceTable(newActivePieceTable_, section_);
  return true;
}

void ChangeActivePieceTableCommand::AfterUpdate() {
  // Runs once the story switch and its model update are complete.
  ApplyPreferredPageIndex(preferredPageIndex_);
}

SelectUpperLevelObjectCommand::SelectUpperLevelObjectCommand(IRichTextControl* control)
    : ChangeActivePieceTableCommand(control, nullptr, nullptr, -1) {}

bool SelectUpperLevelObjectCommand::IsObjectSelected() const {
  const Selection& selection = *DocumentModel()->GetSelection();
  // An object fills exactly one position, so only a single range of length 1 can be a selected
  // object. The run there must be a floating object's anchor or an inline picture.
  if (selection.Items().Count() != 1 || selection.Length() != 1) return false;
  PieceTable& story = *ActivePieceTable();
  return IsObjectRun(
      story.Runs().GetItem(PositionInStory(story, selection.NormalizedStart()).RunIndex));
}

void SelectUpperLevelObjectCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetVisible(true);
  state.SetChecked(true);
  // Outside the main story there is always a level to leave; inside it, only a selected object can
  // be left.
  state.SetEnabled(!ActivePieceTable()->IsMain() || IsObjectSelected());
}

bool SelectUpperLevelObjectCommand::PerformChangeSelection() {
  // Climbs one level per run. A text box gives way to its selected anchor, a selected object to a
  // bare caret, and any other story to the main one. With a picture selected in a header, the
  // first run leaves a caret beside it and the second returns to the main story. The text box is
  // tested first, so an object selected inside it is passed over.
  PieceTable& story = *ActivePieceTable();
  wp::DocumentModel& model = *DocumentModel();
  Selection& selection = *model.GetSelection();
  auto collapse = [&] {
    model.BeginUpdate();
    // Collapses to the left edge, whichever way the selection was made: both 5 to 6 and 6 to 5
    // leave the caret at 5.
    selection.SetEnd(selection.NormalizedStart());
    selection.SetStart(selection.End());
    model.EndUpdate();
  };
  if (auto* textBox = dynamic_cast<TextBoxContentType*>(story.ContentType())) {
    FloatingObjectAnchorRun* anchor = textBox->AnchorRun();
    // Without an anchor there is no story to go up to; false reports that nothing changed.
    if (!anchor) return false;
    auto* anchorStory = static_cast<PieceTable*>(anchor->PieceTable());
    Section* section = nullptr;
    // The section comes from the page area the caret is laid out in, so it must be read before the
    // active story is switched below.
    if (anchorStory->ContentType()->IsHeaderFooter() && UpdateCaretPosition(Level::PageArea))
      section = static_cast<Section*>(CaretPosition()->LayoutPosition().PageArea->GetSection());
    model.SetActivePieceTable(anchorStory, section);
    const int32_t start = anchorStory->GetRunLogPosition(anchor);
    // Fetched again after the switch, so that the selection used is the one belonging to the story
    // now active.
    Selection& anchorSelection = *model.GetSelection();
    model.BeginUpdate();
    anchorSelection.SetStart(start);
    // Leaves the anchor selected as a range of length 1, the shape IsObjectSelected looks for, so
    // the next run can collapse it.
    anchorSelection.SetEnd(start + 1);
    model.EndUpdate();
    return true;
  }
  if (story.IsMain()) {
    if (!IsObjectSelected()) return false;
    collapse();
    return true;
  }
  if (IsObjectSelected()) {
    collapse();
    return true;
  }
  // Reached from a story other than the main one or a text box when no object is selected.
  ActivatePieceTable(static_cast<PieceTable*>(model.MainPart()), nullptr);
  return true;
}

// Setting the caret.

void SimpleSetSelectionCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
  state.SetChecked(false);
}

void SimpleSetSelectionCommand::ExecuteCore() {
  // Without a position the command does nothing. With one, it only sets the selection: none of the
  // template's scrolling, table or field steps run.
  if (!Position) return;
  wp::DocumentModel& model = *DocumentModel();
  Selection& selection = *model.GetSelection();
  model.BeginUpdate();
  selection.SetStart(Position->LogPosition);
  selection.SetEnd(Position->LogPosition);
  model.EndUpdate();
}

}  // namespace qv::wp
