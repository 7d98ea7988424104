// The table selection commands: rows, grid columns and one cell, chosen from the selection
// or given by the caller, the grid-lines toggle and the gallery placeholder.
#include "wordprocessor/commands/table_selection_commands.h"

#include <algorithm>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"

namespace qv::wp {

namespace {

// The selected cells when the whole selection lies in one table and they form a collection.
SelectedCellsCollection* SelectedCellsInOneTable(const Selection& selection) {
  // Null stands for three cases: a selection not within one table, selected cells of another kind,
  // for which the cast gives null, and an empty collection.
  if (!selection.IsWholeSelectionInOneTable()) return nullptr;
  auto* cells = dynamic_cast<SelectedCellsCollection*>(selection.SelectedCells());
  return cells && cells->IsNotEmpty() ? cells : nullptr;
}

int32_t CellStart(const PieceTable& story, const TableCell& cell) {
  return story.Paragraphs().GetItem(cell.StartParagraphIndex())->LogPosition();
}

// Just past the cell's mark.
int32_t CellEnd(const PieceTable& story, const TableCell& cell) {
  // The end is exclusive: a last paragraph at 40 with length 5 gives 45.
  const SimpleParagraph& last = *story.Paragraphs().GetItem(cell.EndParagraphIndex());
  return last.LogPosition() + last.Length();
}

}  // namespace

DocumentLayoutDetailsLevel SelectTableElementsCommandBase::CaretDetailsLevelBeforeMove() const {
  return DocumentLayoutDetailsLevel::None;
}

// Rows.

bool SelectTableRowCommand::CalculateExecutionParameters(const Selection& selection) {
  SelectedCellsCollection* cells = SelectedCellsInOneTable(selection);
  if (!cells) return false;
  // The rows in the selection's order, so that an upward selection stays upward.
  TableRow* first = cells->GetItem(0)->Row();
  Rows = &first->Table()->Rows();
  // The intervals are taken as they were selected: going from row 4 up to row 2 gives
  // StartRowIndex 4 and EndRowIndex 2, from which SelectRows reads the direction.
  StartRowIndex = first->IndexInTable();
  EndRowIndex = cells->GetItem(cells->RowsCount() - 1)->Row()->IndexInTable();
  return true;
}

void SelectTableRowCommand::ChangeSelection(Selection& selection) {
  // With the flag set, the current selection overwrites Rows and both indexes; a caller that fills
  // them itself clears the flag first. When nothing can be derived, the selection stays as it is.
  if (CanCalculateExecutionParameters && !CalculateExecutionParameters(selection)) return;
  if (!Rows || Rows->Count() == 0) return;
  SelectRows(selection);
}

void SelectTableRowCommand::SelectRows(Selection& selection) {
  const PieceTable& story = *ActivePieceTable();
  selection.ClearSelectionInTable();
  // Given indexes may lie past the table: with 3 rows, 1 to 7 becomes 1 to 2. Clamping needs at
  // least one row, which ChangeSelection ensures.
  const int32_t from = std::clamp(StartRowIndex, 0, Rows->Count() - 1);
  const int32_t to = std::clamp(EndRowIndex, 0, Rows->Count() - 1);
  // The text range runs from the upper row's first cell to the lower row's last, whichever way the
  // selection goes; the order of the arguments to SetInterval carries the direction.
  const int32_t start = CellStart(story, *Rows->Items(std::min(from, to))->FirstCell());
  const int32_t end = CellEnd(story, *Rows->Items(std::max(from, to))->LastCell());
  if (to < from)
    selection.SetInterval(end, start);
  else
    selection.SetInterval(start, end);
  // One interval per row, in the selection's direction.
  auto* cells = new SelectedCellsCollection();
  const int32_t step = to < from ? -1 : 1;
  // The exit test sits at the end because the last row is included and step may be negative: from
  // 4 to 2 adds rows 4, 3 and 2, and equal ends add one row.
  for (int32_t i = from;; i += step) {
    TableRow* row = Rows->Items(i);
    cells->AddSelectedCells(row, 0, row->Cells().Count() - 1);
    if (i == to) break;
  }
  selection.SetSelectedCells(cells);
  selection.RemoveIntersectedSelectionItems(1);
  ValidateFieldSelection(selection, true);
}

// Columns.

bool SelectTableColumnsCommand::CalculateExecutionParameters(const Selection& selection) {
  SelectedCellsCollection* cells = SelectedCellsInOneTable(selection);
  if (!cells) return false;
  const SelectedCellsIntervalInRow& first = *cells->NormalizedFirst();
  Rows = &first.Row()->Table()->Rows();
  StartColumnIndex = first.NormalizedStartCell()->GetStartColumnIndexConsiderRowGrid();
  EndColumnIndex = first.NormalizedEndCell()->GetEndColumnIndexConsiderRowGrid();
  // Rows can cover different grid columns when cells span several, so the widest extent wins:
  // columns 1 to 2 in one row and 0 to 2 in the next give 0 to 2.
  for (int32_t i = 0; i < cells->RowsCount(); ++i) {
    const SelectedCellsIntervalInRow& interval = *cells->GetItem(i);
    StartColumnIndex = std::min(
        StartColumnIndex, interval.NormalizedStartCell()->GetStartColumnIndexConsiderRowGrid());
    EndColumnIndex =
        std::max(EndColumnIndex, interval.NormalizedEndCell()->GetEndColumnIndexConsiderRowGrid());
  }
  return true;
}

TableCell* SelectTableColumnsCommand::FindStartCell() const {
  // Searches downwards, so the block starts in the highest row that has a cell at
  // StartColumnIndex; rows without one are passed over.
  for (int32_t i = 0; i < Rows->Count(); ++i)
    if (TableCell* cell = TableCellVerticalBorderCalculator::GetCellByColumnIndex(*Rows->Items(i),
                                                                                  StartColumnIndex))
      return cell;
  return nullptr;
}

TableCell* SelectTableColumnsCommand::FindEndCell() const {
  for (int32_t i = Rows->Count() - 1; i >= 0; --i) {
    TableRow& row = *Rows->Items(i);
    // A vertically merged cell is represented by the first cell of its group, even when the search
    // meets the group in a lower row.
    if (TableCell* cell =
            TableCellVerticalBorderCalculator::GetCellByColumnIndex(row, EndColumnIndex))
      return row.Table()->GetFirstCellInVerticalMergingGroup(cell);
    // A row that begins to the right of the wanted column offers its first cell instead: with
    // EndColumnIndex 0 and a first cell starting in column 1, that cell is returned. A row that
    // ends before the column is skipped and the row above is tried.
    if (row.FirstCell() && EndColumnIndex < row.FirstCell()->GetStartColumnIndexConsiderRowGrid())
      return row.FirstCell();
  }
  return nullptr;
}

void SelectTableColumnsCommand::ChangeSelection(Selection& selection) {
  if (CanCalculateExecutionParameters && !CalculateExecutionParameters(selection)) return;
  if (!Rows || Rows->Count() == 0) return;
  SelectColumns(selection);
}

void SelectTableColumnsCommand::SelectColumns(Selection& selection) {
  selection.ClearSelectionInTable();
  // FindStartCell searches from the top and FindEndCell from the bottom, so the block is set
  // downwards; unlike SelectRows, this does not keep an upward direction.
  selection.ManuallySetTableSelectionStructureAndChangeSelection(FindStartCell(), FindEndCell(),
                                                                 true);
  ValidateFieldSelection(selection, true);
}

// One cell.

void SelectTableCellCommand::ChangeSelection(Selection& selection) {
  // A Cell set by the caller is used as it is. Otherwise the selection is asked, and one that
  // covers several rows yields no cell and is left unchanged.
  if (!Cell && selection.IsWholeSelectionInOneTable() && selection.SelectedCells() &&
      selection.SelectedCells()->IsNotEmpty() && selection.SelectedCells()->RowsCount() <= 1) {
    if (auto* cells = dynamic_cast<SelectedCellsCollection*>(selection.SelectedCells())) {
      const SelectedCellsIntervalInRow& row = *cells->NormalizedFirst();
      // A block of several cells is no single cell.
      if (row.IsContainsOnlyOneCell() || !cells->IsSquare()) Cell = row.NormalizedStartCell();
    } else {
      Cell = selection.SelectedCells()->FirstSelectedCell();
    }
  }
  if (!Cell) return;
  const PieceTable& story = *ActivePieceTable();
  selection.ClearSelectionInTable();
  selection.SetInterval(CellStart(story, *Cell), CellEnd(story, *Cell));
  selection.TryMergeByActiveSelection();
  // Comes after SetInterval and the merge, because it takes its position from the selection's new
  // Start.
  selection.SetStartCell(selection.Start());
  ValidateFieldSelection(selection, true);
}

// Grid lines.

void ToggleShowTableGridLinesCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
  state.SetChecked(DocumentModel()->GetTableOptions().GridLines() ==
                   RichTextTableGridLinesVisibility::Visible);
}

void ToggleShowTableGridLinesCommand::ExecuteCore() {
  TableOptions& options = DocumentModel()->GetTableOptions();
  // Any value other than Visible turns to Visible, so the toggle needs no case for further values.
  options.SetGridLines(options.GridLines() == RichTextTableGridLinesVisibility::Visible
                           ? RichTextTableGridLinesVisibility::Hidden
                           : RichTextTableGridLinesVisibility::Visible);
}

// The history items' control.

void RichTextTableSelectionControl::SelectTableColumns(TableRowCollection& rows,
                                                       int32_t startColumnIndex,
                                                       int32_t endColumnIndex) {
  SelectTableColumnsCommand command(control_);
  command.Rows = &rows;
  command.StartColumnIndex = startColumnIndex;
  command.EndColumnIndex = endColumnIndex;
  // Without this, ChangeSelection would work out the columns from the current selection and
  // discard the values given.
  command.CanCalculateExecutionParameters = false;
  command.ChangeSelection(*command.DocumentModel()->GetSelection());
}

void RichTextTableSelectionControl::SelectTableRows(TableRowCollection& rows, int32_t startRowIndex,
                                                    int32_t endRowIndex) {
  SelectTableRowCommand command(control_);
  command.Rows = &rows;
  command.StartRowIndex = startRowIndex;
  command.EndRowIndex = endRowIndex;
  command.CanCalculateExecutionParameters = false;
  // Calls ChangeSelection directly, so the given rows, clamped in SelectRows, are selected
  // whatever the selection was before.
  command.ChangeSelection(*command.DocumentModel()->GetSelection());
}

void RegisterTableSelectionCommands(CommandTable& table) {
  table.RegisterCommand<SelectTableRowCommand>();
  table.RegisterCommand<SelectTableColumnsCommand>();
  table.RegisterCommand<SelectTableCellCommand>();
  table.RegisterCommand<ToggleShowTableGridLinesCommand>();
}

}  // namespace qv::wp
