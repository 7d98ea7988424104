// Enter, Insert, the symbol and tab inserts, and Tab and Shift+Tab with the cell walk.
#include "wordprocessor/commands/keyboard_commands.h"

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/history_view_commands.h"
#include "wordprocessor/commands/table_selection_commands.h"
#include "wordprocessor/commands/table_structure_commands.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/layout_rows.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

// Enter.

Field* OpenHyperlinkAtCaretPositionCommand::HyperlinkField() {
  // The flag, not the pointer, marks the search as done, so a null answer is kept as well and the
  // state update and the execution work on the same field.
  if (!searched_) {
    searched_ = true;
    hyperlinkField_ = FindHyperlinkField();
  }
  return hyperlinkField_;
}

Field* OpenHyperlinkAtCaretPositionCommand::FindHyperlinkField() {
  wp::CaretPosition* caret = ActiveView() ? ActiveView()->CaretPosition() : nullptr;
  // Without a view, a caret or an up-to-date character layout the answer is null, which disables
  // this command and lets Enter go on to the paragraph break.
  if (!caret || !caret->Update(DocumentLayoutDetailsLevel::Character)) return nullptr;
  // The run of the caret's character: the run holding the caret's model position.
  PieceTable* story = ActivePieceTable();
  const DocumentModelPosition position =
      DocumentModelPosition::FromLogPosition(story, caret->LogPosition());
  Field* field = story->GetHyperlinkField(position.RunIndex);
  if (!field || field->IsCodeView()) return nullptr;
  // A caret at the very first position of the field's code run stands in front of the link, so
  // Enter there breaks the paragraph instead of opening it.
  if (position.RunIndex == field->Code().Start() &&
      position.LogPosition == position.RunStartLogPosition)
    return nullptr;
  return field;
}

void OpenHyperlinkAtCaretPositionCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(HyperlinkField() != nullptr);
  state.SetVisible(true);
}

void OpenHyperlinkAtCaretPositionCommand::ExecuteCore() {
  if (Field* field = HyperlinkField()) InnerControl()->ActivateHyperlink(field);
}

void EnterKeyCommand::CreateCommands() {
  // The order matters: the first available command runs, so the hyperlink must come before the
  // paragraph insert, which would otherwise win wherever it is available.
  Commands().push_back(std::make_unique<OpenHyperlinkAtCaretPositionCommand>(RichTextControl()));
  Commands().push_back(std::make_unique<InsertParagraphCommand>(RichTextControl()));
}

// Insert.

void ToggleOvertypeCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(DocumentModel()->BehaviorOptions().OvertypeAllowed());
  state.SetVisible(true);
  state.SetChecked(InnerControl()->Overtype());
}

void ToggleOvertypeCommand::ExecuteCore() {
  InnerControl()->SetOvertype(!InnerControl()->Overtype());
}

// The tab character.

core::String InsertTabCoreCommand::GetInsertedText() const {
  return DocumentModel()->BehaviorOptions().TabMarker();
}

void InsertTabCoreCommand::UpdateUIStateCore(ICommandUIState& state) {
  // The base goes first because the enabled flag it leaves in the state is the one handed to the
  // capability restriction.
  InsertSpecialCharacterCommandBase::UpdateUIStateCore(state);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->TabSymbol(),
                             state.Enabled());
  ApplyProtectionToSelection(state);
}

// Tab and Shift+Tab.

void TabKeyCommand::UpdateUIStateCore(ICommandUIState& state) {
  // Being editable is all that is checked here; whether Tab walks cells, indents or inserts is
  // decided when it runs.
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
}

void TabKeyCommand::ExecuteCore() {
  // Three outcomes in order of priority: walk the table, change the indent, insert a tab. A
  // selection inside one table that yields no cell falls through to the last two.
  Selection& selection = *DocumentModel()->GetSelection();
  if (selection.IsWholeSelectionInOneTable()) {
    TableCell* cell = nullptr;
    if (auto* cells = dynamic_cast<SelectedCellsCollection*>(selection.SelectedCells()))
      cell = cells->TopLeftCell();
    else if (selection.SelectedCells())
      cell = selection.SelectedCells()->FirstSelectedCell();
    if (cell) {
      ProcessTableCell(cell);
      // Runs after the walk has moved the selection, so the start cell is taken from the new
      // start. The return also holds when the walk did nothing, so no tab is inserted into the
      // cell.
      selection.ClearMultiSelection(0);
      selection.SetStartCell(selection.NormalizedStart());
      return;
    }
  }
  // Default counts as allowed. Any other value than these two does not disable the key but turns
  // the indent into a tab insert.
  const DocumentCapability formatting =
      DocumentModel()->DocumentCapabilities()->ParagraphFormatting();
  const bool formattingAllowed =
      formatting == DocumentCapability::Default || formatting == DocumentCapability::Enabled;
  if (IsSelectionStartFromBeginRow() && ShouldChangeIndent() && !IsSingleParagraphWithTabStops() &&
      formattingAllowed) {
    ChangeParagraphIndent();
    return;
  }
  std::unique_ptr<Command> insert = CreateInsertTabCommand();
  DefaultCommandUIState state;
  insert->ForceExecute(state);
}

namespace {

// The layout row of a position of the caret's story; null when it is not laid out.
SimpleRow* KeyCommandRowAt(wp::CaretPosition& caret, int32_t logPosition,
                           std::unique_ptr<wp::CaretPosition>& holder) {
  // The caller's holder keeps the temporary caret position alive; ShouldChangeIndent later refines
  // the same one from row to box level.
  holder = caret.CreateExplicitCaretPosition(logPosition);
  if (!holder || !holder->Update(DocumentLayoutDetailsLevel::Row)) return nullptr;
  return holder->LayoutPosition().Row.Get();
}

}  // namespace

bool TabKeyCommand::IsSelectionStartFromBeginRow() {
  wp::CaretPosition* caret = CaretPosition();
  if (!caret) return false;
  const Selection& selection = *DocumentModel()->GetSelection();
  std::unique_ptr<wp::CaretPosition> holder;
  // If the row's first box begins at position 120, a selection starting at 120 passes and one at
  // 121 does not. A row that is missing or has no boxes gives false, which leads to a tab insert.
  SimpleRow* row = KeyCommandRowAt(*caret, selection.NormalizedStart(), holder);
  if (!row || row->Boxes().Count() == 0) return false;
  return row->Boxes().First()->GetFirstPosition(ActivePieceTable()).LogPosition ==
         selection.NormalizedStart();
}

bool TabKeyCommand::ShouldChangeIndent() {
  const Selection& selection = *DocumentModel()->GetSelection();
  PieceTable& story = *ActivePieceTable();
  const DocumentModelPosition start =
      DocumentModelPosition::FromLogPosition(&story, selection.NormalizedStart());
  auto& paragraph = *static_cast<Paragraph*>(story.Paragraphs().GetItem(start.ParagraphIndex));
  // With nothing selected, a paragraph of length 1 outside a list gets a tab, while the same
  // paragraph in a list is indented.
  if (selection.Length() == 0) return paragraph.Length() > 1 || paragraph.IsInList();
  wp::CaretPosition* caret = CaretPosition();
  if (!caret) return false;
  std::unique_ptr<wp::CaretPosition> startHolder;
  std::unique_ptr<wp::CaretPosition> endHolder;
  SimpleRow* startRow = KeyCommandRowAt(*caret, selection.NormalizedStart(), startHolder);
  // The end character: the one at the selection's end.
  SimpleRow* endRow = KeyCommandRowAt(*caret, selection.NormalizedEnd(), endHolder);
  if (!startRow || !endRow) return false;
  // A selection reaching into another row indents at once. Within a single row it must reach the
  // row's last box; a shorter one gets a tab.
  if (startRow != endRow) return true;
  if (!endHolder->Update(DocumentLayoutDetailsLevel::Box) || endRow->Boxes().Count() == 0)
    return false;
  Box* endBox = endHolder->LayoutPosition().Box.Get();
  return endBox && endBox->EndPos() == endRow->Boxes().Last()->EndPos();
}

bool TabKeyCommand::IsSingleParagraphWithTabStops() {
  const Selection& selection = *DocumentModel()->GetSelection();
  PieceTable& story = *ActivePieceTable();
  const int32_t first =
      DocumentModelPosition::FromLogPosition(&story, selection.NormalizedStart()).ParagraphIndex;
  const int32_t last =
      DocumentModelPosition::FromLogPosition(&story, selection.NormalizedEnd()).ParagraphIndex;
  // True keeps Tab inserting characters so that the paragraph's own tab stops can be used. Several
  // paragraphs, or one in a list, give false and may be indented.
  if (first != last) return false;
  auto& paragraph = *static_cast<Paragraph*>(story.Paragraphs().GetItem(first));
  return paragraph.GetOwnTabs()->Count() > 0 && !paragraph.IsInList();
}

void TabKeyCommand::ChangeParagraphIndent() {
  const bool keepTyping = DocumentModel()->GetSelection()->Length() == 0 && CaretPosition();
  std::unique_ptr<InputPosition> kept;
  // Cloned before the indent command runs, so the formatting set for the next typed text can be
  // put back afterwards. With a selection nothing is kept.
  if (keepTyping) kept = InputPosition::Clone(&CaretPosition()->GetInputPosition());
  std::unique_ptr<Command> indent = CreateIncrementIndentCommand();
  DefaultCommandUIState state;
  indent->ForceExecute(state);
  if (kept && CaretPosition()) {
    // The caret is updated before the copy so that the formatting lands on the input position that
    // belongs to the changed layout.
    UpdateCaretPosition(DocumentLayoutDetailsLevel::Character);
    CaretPosition()->GetInputPosition().CopyFormattingFrom(*kept);
  }
}

std::unique_ptr<Command> TabKeyCommand::CreateIncrementIndentCommand() {
  return std::make_unique<IncrementIndentByTheTabCommand>(RichTextControl());
}

std::unique_ptr<Command> TabKeyCommand::CreateInsertTabCommand() {
  return std::make_unique<InsertTabCommand>(RichTextControl());
}

TableCell* TabKeyCommand::GetNeighbourCell(TableCell* cell) {
  // This step, the row edge test, the table end test and the anchor shift give the shared walk its
  // direction. A subclass that turns one round must turn the others to match. Null ends the walk.
  return cell->Next();
}

bool TabKeyCommand::IsEdgeCellInRow(TableCell* cell) {
  return cell->IsLastCellInRow();
}

bool TabKeyCommand::IsTableEndCell(TableCell* cell) {
  return cell->IsLastCellInTable();
}

void TabKeyCommand::ShiftCaretTableAnchor() {
  if (wp::CaretPosition* caret = CaretPosition())
    caret->SetTableCellTopAnchorIndex(caret->TableCellTopAnchorIndex() + 1);
}

void TabKeyCommand::ProcessTableCell(TableCell* cell) {
  ProcessTableCellCore(cell);
}

TableCell* TabKeyCommand::CellInAnchorRow(TableCell* cell) {
  Table& table = *cell->GetTable();
  const int32_t rowCount = table.Rows().Count();
  const int32_t anchor = CaretPosition() ? CaretPosition()->TableCellTopAnchorIndex() : 0;
  // The last row is the fallback. With 3 rows, anchor 1 gives row 1 and anchor 3 the last row.
  // Anchor -1 with 4 layout anchors gives the cell's own row, and -5 the last row. Without a
  // laid-out cell a negative anchor also ends at the last row.
  TableRow* row = table.LastRow();
  if (anchor >= 0) {
    if (anchor < rowCount) row = table.Rows().Items(anchor);
  } else {
    int32_t anchors = 0;
    if (CaretPosition()) {
      if (TableCellViewInfo* shown = CaretPosition()->LayoutPosition().TableCell.Get())
        anchors = shown->GetTableViewInfo()->Anchors().Count();
    }
    if (-anchor < anchors) row = cell->Row();
  }
  // Matched by grid column, since rows may differ in their number of cells; when no cell fits, the
  // row's last one is taken.
  const int32_t column = cell->GetStartColumnIndexConsiderRowGrid();
  const int32_t index = table.GetAbsoluteCellIndexInRow(row, column, false);
  if (index < 0 || index >= row->Cells().Count()) return row->LastCell();
  return row->Cells().Items(index);
}

TableCell* TabKeyCommand::ResolveStartCell(TableCell* cell) {
  // A merged cell belongs to its top row although the caret may stand lower. If the last column is
  // merged over rows 0 to 2 and the anchor is 2, the walk starts from row 2 and Tab goes on to row
  // 3.
  if (IsEdgeCellInRow(cell) && cell->VerticalMerging() == MergingState::Restart)
    return CellInAnchorRow(cell);
  return cell;
}

void TabKeyCommand::ProcessTableCellCore(TableCell* cell) {
  TableCell* start = ResolveStartCell(cell);
  // Tested on the resolved cell, so a merged cell that reaches the bottom appends a row only when
  // the anchor row is the last one.
  if (IsTableEndCell(start)) {
    AppendTableRow(start->GetTable());
    return;
  }
  TableCell* target = GetNeighbourCell(start);
  if (!target) return;
  // Taken from the first target and not computed again when the target is replaced below.
  bool rowChange = start->RowIndex() != target->RowIndex();
  // Leaving a merged cell sideways must stay in the anchor row. With column 0 merged over rows 0
  // and 1 and anchor 1, Tab goes to column 1 of row 1, not of row 0.
  if (start->VerticalMerging() == MergingState::Continue ||
      (start->VerticalMerging() == MergingState::Restart &&
       target->VerticalMerging() == MergingState::None)) {
    target = GetNeighbourCell(CellInAnchorRow(start));
    if (!target) return;
  }
  // A continuing cell is replaced by the first cell of its merge, which lies in a higher row. Tab
  // from the end of row 0 into such a cell in row 1 selects the one in row 0 and moves the anchor
  // from 0 to 1, so the next Tab continues in row 1.
  if (target->VerticalMerging() == MergingState::Continue) {
    target = target->GetTable()->GetFirstCellInVerticalMergingGroup(target);
    if (rowChange && target->IsFirstCellInRow()) {
      ShiftCaretTableAnchor();
      rowChange = false;
    }
  }
  // Covers Shift+Tab out of a row's first cell, and Tab in a one-column table. Clearing the flag
  // keeps the anchor from being shifted twice, here or in the selection command.
  if (rowChange && start->IsFirstCellInRow()) {
    ShiftCaretTableAnchor();
    rowChange = false;
  }
  SelectCell(target, rowChange);
}

void TabKeyCommand::SelectCell(TableCell* cell, bool updateCaretAnchor) {
  SelectTableCellCommand command(RichTextControl());
  command.Cell = cell;
  command.ShouldUpdateCaretTableAnchorVerticalPositionY = updateCaretAnchor;
  DefaultCommandUIState state;
  command.ForceExecute(state);
}

void TabKeyCommand::AppendTableRow(Table* table) {
  InsertTableRowBelowCoreCommand command(RichTextControl());
  command.Row = table->LastRow();
  std::shared_ptr<ICommandUIState> state = command.CreateDefaultCommandUIState();
  // The state is asked first because the insert is then forced; where adding a row is not allowed,
  // Tab in the last cell does nothing.
  command.UpdateUIState(*state);
  if (state->Enabled() && state->Visible()) command.ForceExecute(*state);
}

void ShiftTabKeyCommand::ChangeParagraphIndent() {
  // Replaces just the indent step; the conditions that lead here are those of the inherited
  // ExecuteCore. Unlike Tab, it does not put back the caret's typing formatting.
  std::unique_ptr<Command> indent = CreateDecrementIndentCommand();
  DefaultCommandUIState state;
  indent->ForceExecute(state);
}

std::unique_ptr<Command> ShiftTabKeyCommand::CreateDecrementIndentCommand() {
  return std::make_unique<DecrementIndentByTheTabCommand>(RichTextControl());
}

TableCell* ShiftTabKeyCommand::GetNeighbourCell(TableCell* cell) {
  return cell->Previous();
}

bool ShiftTabKeyCommand::IsEdgeCellInRow(TableCell* cell) {
  return cell->IsFirstCellInRow();
}

void ShiftTabKeyCommand::ShiftCaretTableAnchor() {
  if (wp::CaretPosition* caret = CaretPosition())
    caret->SetTableCellTopAnchorIndex(caret->TableCellTopAnchorIndex() - 1);
}

void ShiftTabKeyCommand::ProcessTableCell(TableCell* cell) {
  const bool firstOfTable = cell == cell->GetTable()->Rows().First()->Cells().First();
  const int32_t anchor = CaretPosition() ? CaretPosition()->TableCellTopAnchorIndex() : 0;
  // The first cell alone is not enough to stop: if it is merged over rows 0 and 1 and the anchor
  // is 1, Shift+Tab still moves to the last cell of row 0.
  if (firstOfTable && anchor == 0) return;
  ProcessTableCellCore(cell);
}

void RegisterKeyboardCommands(CommandTable& table) {
  // The transacted wrappers are registered, not the core commands they wrap.
  table.RegisterCommand<InsertCopyrightSymbolCommand>();
  table.RegisterCommand<InsertRegisteredTrademarkSymbolCommand>();
  table.RegisterCommand<InsertTrademarkSymbolCommand>();
  table.RegisterCommand<InsertEllipsisCommand>();
}

}  // namespace qv::wp
