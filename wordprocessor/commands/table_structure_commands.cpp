// The row and column insert commands: the pattern row or cell from the selection, the
// model's insertion in one update, and the new row or column selected through the history.
#include "wordprocessor/commands/table_structure_commands.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/table_selection_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/cell_commands.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tables/table_column_width_calculator.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_selection_history_items.h"
#include "wordprocessor/model/tables/table_style_collections.h"

namespace qv::wp {

namespace {

// Any index outside the story, such as the -1 that the row commands return for an empty selection,
// gives null, so callers need one null test for both "no paragraph" and "no cell".
TableCell* CellHoldingParagraph(PieceTable& story, int32_t paragraphIndex) {
  if (paragraphIndex < 0 || paragraphIndex >= story.Paragraphs().Count()) return nullptr;
  return static_cast<TableCell*>(
      static_cast<Paragraph*>(story.Paragraphs().GetItem(paragraphIndex))->GetCellCore());
}

}  // namespace

// Rows.

void InsertTableRowCoreCommandBase::ModifyModelCore() {
  // Row must be set before the run. SelectNewRow is reached only when InsertRow hands back the new
  // row, so no selection item enters the history without one.
  if (!Row) return;
  if (TableRow* row = InsertRow()) SelectNewRow(*row);
}

// The history item names the table and the row by index, not by pointer, and start and end are the
// same row because just one was inserted.
void InsertTableRowCoreCommandBase::SelectNewRow(TableRow& row) {
  auto item = std::make_unique<SelectTableRowHistoryItem>(ActivePieceTable());
  item->TableIndex = row.Table()->Index();
  item->StartRowIndex = item->EndRowIndex = row.IndexInTable();
  // Through the control that outlives the history; a control that is none still gets the
  // row selected now.
  item->Control = dynamic_cast<ITableSelectionControl*>(RichTextControl());
  // Adding the item moves its ownership to the history, so from here on it is reached through the
  // returned pointer and the local one is empty.
  HistoryItem* added = DocumentModel()->AddHistoryItem(std::move(item));
  added->Execute();
  if (!dynamic_cast<ITableSelectionControl*>(RichTextControl()))
    RichTextTableSelectionControl(RichTextControl())
        .SelectTableRows(row.Table()->Rows(), row.IndexInTable(), row.IndexInTable());
}

// The index is read before the insertion. A row added below leaves Row where it is: with Row at 2
// the new row is at 3. The count test turns an insertion that added nothing at the end of the
// table into null.
TableRow* InsertTableRowBelowCoreCommand::InsertRow() {
  const int32_t index = Row->IndexInTable();
  Table& table = *Row->Table();
  ActivePieceTable()->InsertTableRowBelow(Row, ForceVisible());
  return index + 1 < table.Rows().Count() ? table.Rows().Items(index + 1) : nullptr;
}

// Once the insertion is done, the row after Row is the new one, so the caret goes to the first
// paragraph of its first cell. Without a next row, or with one that has no cells, the caret stays
// where it is.
int32_t InsertTableRowBelowCoreCommand::CalculateNewLogPosition(
    const DocumentModelPosition& position) {
  TableRow* next = Row ? Row->Next() : nullptr;
  if (!next || !next->FirstCell()) return position.LogPosition;
  return ActivePieceTable()
      ->Paragraphs()
      .GetItem(next->FirstCell()->StartParagraphIndex())
      ->LogPosition();
}

// Unlike the insertion below, the index is read after the insertion, when Row itself has moved
// down. With Row at 2 before, it is at 3 afterwards and the new row is at 3 - 1 = 2.
TableRow* InsertTableRowAboveCoreCommand::InsertRow() {
  Table& table = *Row->Table();
  ActivePieceTable()->InsertTableRowAbove(Row, ForceVisible());
  const int32_t index = Row->IndexInTable() - 1;
  return index >= 0 ? table.Rows().Items(index) : nullptr;
}

// Columns.

void InsertTableColumnCoreCommandBase::ModifyModelCore() {
  if (!PatternCell) return;
  // The transaction spans both the insertion and the selection item added by SelectNewColumn, so
  // the two belong to one history step.
  HistoryTransaction transaction(DocumentModel()->History());
  if (TableCell* cell = InsertColumn()) SelectNewColumn(*cell);
}

// The new column is described by grid columns, not by the cell's place in its row, because rows
// with merged cells can hold different numbers of cells over the same grid. A cell that spans
// several grid columns gives a different start and end.
void InsertTableColumnCoreCommandBase::SelectNewColumn(TableCell& cell) {
  Table& table = *cell.Row()->Table();
  auto item = std::make_unique<SelectTableColumnsHistoryItem>(ActivePieceTable());
  item->TableIndex = table.Index();
  item->StartColumnIndex = cell.GetStartColumnIndexConsiderRowGrid();
  item->EndColumnIndex = cell.GetEndColumnIndexConsiderRowGrid();
  item->Control = dynamic_cast<ITableSelectionControl*>(RichTextControl());
  // Copied out because the item is moved into the history below, while the direct selection for a
  // control without the interface still needs both numbers.
  const int32_t start = item->StartColumnIndex;
  const int32_t end = item->EndColumnIndex;
  DocumentModel()->AddHistoryItem(std::move(item))->Execute();
  if (!dynamic_cast<ITableSelectionControl*>(RichTextControl()))
    RichTextTableSelectionControl(RichTextControl()).SelectTableColumns(table.Rows(), start, end);
}

// PatternCell serves as the anchor: it is still the same cell after the insertion, so the new cell
// of its row is its left neighbour. The insertion to the right reads the other neighbour in the
// same way.
TableCell* InsertTableColumnToTheLeftCoreCommand::InsertColumn() {
  ActivePieceTable()->InsertColumnToTheLeft(PatternCell, ForceVisible());
  return PatternCell->Previous();
}

TableCell* InsertTableColumnToTheRightCoreCommand::InsertColumn() {
  ActivePieceTable()->InsertColumnToTheRight(PatternCell, ForceVisible());
  return PatternCell->Next();
}

// Insert Table.

void InsertTableInnerCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
}

// Inserts the table, notes where its first cell starts, applies the style and only then looks for
// a neighbour to join. If the model returns no table, nothing else happens and the noted position
// is left alone.
void InsertTableInnerCommand::ExecuteCore() {
  PieceTable& story = *ActivePieceTable();
  // This command is never executed here; it is built only to ask for the indent setting of the
  // active view.
  InsertTableCoreCommand core(RichTextControl());
  Table* table = story.InsertTable(
      startPosition_, rowCount_, columnCount_, TableAutoFitBehaviorType::FixedColumnWidth,
      INT32_MIN, columnWidth_, ForceVisible(), core.MatchHorizontalTableIndentsToTextEdge());
  if (!table) return;
  // Taken while the new table still stands on its own. After the join below, its rows belong to
  // the earlier table.
  firstCellLogPosition_ = story.Paragraphs().GetItem(table->StartParagraphIndex())->LogPosition();
  // A negative index means that there is no such style, and the table then keeps the style it was
  // created with.
  const int32_t style = DocumentModel()->TableStyles().GetTableSimpleStyle();
  if (style >= 0) table->SetStyleIndex(style);
  // A table right after one of its level becomes its rows.
  for (int32_t i = 0; i < story.Tables().Count(); ++i) {
    // Joined only when nothing lies between the two: a table ending at paragraph 7 takes in one
    // starting at 8, but not one starting at 9. The level and parent cell tests keep tables of
    // different cells apart. The loop ends with the join, so neither the collection nor the joined
    // table is read again.
    Table* previous = story.Tables().Items(i);
    if (previous != table && previous->NestedLevel() == table->NestedLevel() &&
        previous->ParentCell() == table->ParentCell() &&
        previous->EndParagraphIndex() + 1 == table->StartParagraphIndex()) {
      story.JoinTables(previous, table);
      break;
    }
  }
}

void InsertTableCoreCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable() && CanEditSelection());
  state.SetVisible(true);
  ApplyAvailabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables(),
                               state.Enabled());
}

// Both the width calculation and the insertion itself ask this method, so the two agree on how the
// table's edges line up with the text.
bool InsertTableCoreCommand::MatchHorizontalTableIndentsToTextEdge() const {
  const RichTextLayoutOptions& options = DocumentModel()->LayoutOptions();
  switch (ActiveViewType()) {
    case RichTextViewType::Draft:
      return options.DraftView().MatchHorizontalTableIndentsToTextEdge();
    case RichTextViewType::Simple:
      return options.SimpleView().MatchHorizontalTableIndentsToTextEdge();
    default:
      return options.PrintLayoutView().MatchHorizontalTableIndentsToTextEdge();
  }
}

// Gives the width of the text area around the caret, in model units. It is not divided by
// ColumnCount here. Layout must be complete up to the selection before the caret is updated, since
// the width comes from the laid out cell or column. A result of 0 means that no layout position
// was found.
int32_t InsertTableCoreCommand::CalculateColumnWidth() {
  ActiveView()->EnsureFormattingCompleteForSelection();
  wp::CaretPosition* caret = CaretPosition();
  if (!caret || !caret->Update(DocumentLayoutDetailsLevel::TableCell)) return 0;
  const DocumentLayoutPosition& position = caret->LayoutPosition();
  int32_t width = 0;
  // The cell is tested before the column, so a table inserted inside a cell is measured by that
  // cell's text width and not by the wider text column around it.
  if (position.TableCell)
    width = position.TableCell->TextWidth();
  else if (position.Column)
    width = position.Column->Bounds.Width();
  else
    return 0;
  // One layout unit is taken off, but the width never drops below 1: 500 becomes 499 and 1 stays
  // 1. This happens before the conversion because the unit meant is the layout's, not the model's.
  if (MatchHorizontalTableIndentsToTextEdge()) width = std::max(width - 1, 1);
  return DocumentModel()->ToDocumentLayoutUnitConverter()->ToModelUnits(width);
}

// A row or column count of zero or less inserts nothing. The width is worked out as an argument of
// the inner command, hence before the model changes, and the table goes in at the end of the
// selection.
void InsertTableCoreCommand::ModifyModelCore() {
  if (RowCount <= 0 || ColumnCount <= 0) return;
  InsertTableInnerCommand inner(RichTextControl(), DocumentModel()->GetSelection()->End(), RowCount,
                                ColumnCount, CalculateColumnWidth());
  inner.Execute();
  firstCellLogPosition_ = inner.FirstCellLogPosition();
}

// The insert command sets the state first and the later steps build on it. The last line combines
// with the flag already there, so it can turn the command off but never on again.
void InsertTableCommand::UpdateUIState(ICommandUIState& state) {
  InsertCommand()->UpdateUIState(state);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables(),
                             state.Enabled());
  state.SetEnabled(state.Enabled() && CanEditSelection());
}

// The state passed in is not used: the form works on a fresh one with default parameters. The
// callback holds a shared pointer to it, which keeps it alive until the form is done. It also
// captures this command, which must still exist when the callback runs. A control that cannot host
// forms gets no table.
void InsertTableCommand::ForceExecute(ICommandUIState&) {
  auto state = std::make_shared<DefaultValueBasedCommandUIState<CreateTableParameters>>(
      CreateTableParameters{});
  auto* host = dynamic_cast<IRichTextValueFormHost*>(RichTextControl());
  if (!host) return;
  host->ShowValueForm(RichTextValueForm::InsertTable, *state,
                      [this, state] { InsertTableWithState(*state); });
}

// Inserts without a form, through the same path as an accepted form, so both ways share the update
// and the history transaction.
void InsertTableCommand::InsertTable(int32_t rowCount, int32_t columnCount) {
  DefaultValueBasedCommandUIState<CreateTableParameters> state(
      CreateTableParameters{rowCount, columnCount});
  InsertTableWithState(state);
}

// A state that does not carry CreateTableParameters is ignored before any update begins. After
// that, EndUpdate runs exactly once for the BeginUpdate, either in the handler or after the block.
void InsertTableCommand::InsertTableWithState(ICommandUIState& state) {
  auto* value = AsValueBasedState<CreateTableParameters>(state);
  if (!value) return;
  IRichTextControl& control = *RichTextControl();
  control.BeginUpdate();
  try {
    // Declared inside the try block so that the transaction closes before EndUpdate on both paths;
    // on an exception, unwinding destroys it before the handler is entered.
    HistoryTransaction transaction(DocumentModel()->History());
    InsertCommand()->RowCount = value->Value().RowCount;
    InsertCommand()->ColumnCount = value->Value().ColumnCount;
    // The base class is named on purpose: this class's own ForceExecute opens the form, so an
    // unqualified call would show it again instead of inserting.
    TransactedInsertCommand::ForceExecute(state);
  } catch (...) {
    control.EndUpdate();
    throw;
  }
  control.EndUpdate();
}

// The outer commands.

void InsertTableElementCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(DocumentModel()->GetSelection()->IsWholeSelectionInOneTable());
  state.SetVisible(true);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables(),
                             state.Enabled());
  ApplyProtectionToParagraphs(state);
}

TableRow* InsertTableRowCommandBase::TargetRow() const {
  TableCell* cell = CellHoldingParagraph(*ActivePieceTable(), TargetParagraphIndex());
  return cell ? cell->Row() : nullptr;
}

// The target is looked up anew on each run and written over the one the core command had before. A
// selection that starts or ends outside a table gives no row, and the core command is then not
// touched.
void InsertTableRowCommandBase::ExecuteCore() {
  TableRow* row = TargetRow();
  if (!row) return;
  InsertTableRowCoreCommandBase& core = CoreCommand();
  core.Row = row;
  core.SetCommandSourceType(GetCommandSourceType());
  core.PerformModifyModel();
}

int32_t InsertTableRowBelowCommand::TargetParagraphIndex() const {
  PieceTable& story = *ActivePieceTable();
  const std::unique_ptr<SelectionRangeCollection> ranges =
      DocumentModel()->GetSelection()->GetSortedSelectionCollection();
  if (!ranges || ranges->Count() == 0) return -1;
  const SelectionRange& last = *ranges->Last();
  int32_t index = story.FindParagraphIndex(last.End());
  // A range that ends exactly where a paragraph starts does not include that paragraph. With
  // paragraphs starting at 10 and 20, the range 12 to 20 finds the second one and steps back to
  // the first; otherwise the row could go in below an unselected row. A bare caret at 20 has no
  // length and stays with the second.
  if (last.Length() > 0 && index > 0 &&
      story.Paragraphs().GetItem(index)->LogPosition() == last.End())
    --index;
  return index;
}

// No step back is needed here, because the paragraph in which a range starts is part of it.
int32_t InsertTableRowAboveCommand::TargetParagraphIndex() const {
  const std::unique_ptr<SelectionRangeCollection> ranges =
      DocumentModel()->GetSelection()->GetSortedSelectionCollection();
  if (!ranges || ranges->Count() == 0) return -1;
  return ActivePieceTable()->FindParagraphIndex(ranges->First()->From());
}

void InsertTableColumnCommandBase::ExecuteCore() {
  TableCell* cell = PatternCell();
  if (!cell) return;
  InsertTableColumnCoreCommandBase& core = CoreCommand();
  core.PatternCell = cell;
  core.SetCommandSourceType(GetCommandSourceType());
  core.PerformModifyModel();
}

TableCell* InsertTableColumnToTheLeftCommand::PatternCell() const {
  const Selection& selection = *DocumentModel()->GetSelection();
  PieceTable& story = *ActivePieceTable();
  const int32_t start = selection.Items().Items(0)->NormalizedStart();
  return CellHoldingParagraph(story, story.FindParagraphIndex(start));
}

TableCell* InsertTableColumnToTheRightCommand::PatternCell() const {
  const Selection& selection = *DocumentModel()->GetSelection();
  PieceTable& story = *ActivePieceTable();
  return CellHoldingParagraph(story, story.FindParagraphIndex(selection.NormalizedVirtualEnd()));
}

// Deleting.

DocumentLayoutDetailsLevel TableStructureSelectionCommandBase::CaretDetailsLevelBeforeMove() const {
  return DocumentLayoutDetailsLevel::None;
}

// A negative caretPosition_ means that no target was set, and the caret keeps the position it has.
int32_t TableStructureSelectionCommandBase::CalculateNewLogPosition(
    const DocumentModelPosition& position) {
  return caretPosition_ >= 0 ? caretPosition_ : position.LogPosition;
}

// The base class must change the selection first: the start cell is then set from the new start,
// not from the one the selection had before.
void TableStructureSelectionCommandBase::ChangeSelection(Selection& selection) {
  RichTextSelectionCommand::ChangeSelection(selection);
  selection.SetStartCell(selection.Start());
}

// Call this after the command has set its own enabled flag, because that flag is passed on as the
// starting value for the restriction.
void TableStructureSelectionCommandBase::ApplyTableRestrictions(ICommandUIState& state) {
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables(),
                             state.Enabled());
  ApplyProtectionToParagraphs(state);
}

void DeleteTableRowsCommand::UpdateUIStateCore(ICommandUIState& state) {
  const Selection& selection = *DocumentModel()->GetSelection();
  const std::vector<TableRow*> rows = selection.GetSelectedTableRows();
  // The emptiness test must come before rows.front(). Selecting every row also turns the command
  // off: in a table of three rows, two selected rows pass and three do not. Removing the whole
  // table is left to DeleteTableCommand.
  state.SetEnabled(selection.IsWholeSelectionInOneTable() && !rows.empty() &&
                   static_cast<int32_t>(rows.size()) < rows.front()->Table()->Rows().Count());
  state.SetVisible(true);
  ApplyTableRestrictions(state);
}

void DeleteTableRowsCommand::PerformModifyModel() {
  const std::vector<TableRow*> rows = DocumentModel()->GetSelection()->GetSelectedTableRows();
  if (rows.empty()) return;
  // Taken before the loop, which deletes the row it is read from. The table is used again after
  // the loop, so at least one row has to remain, which the enabled state asks for.
  Table& table = *rows.front()->Table();
  PieceTable& story = *ActivePieceTable();
  // Works on the list gathered up front and goes from its last row to its first. The column spans
  // are put in order once, when all the rows are gone.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) story.DeleteTableRowWithContent(*row);
  table.NormalizeCellColumnSpans();
}

void DeleteTableRowsMenuCommand::UpdateUIStateCore(ICommandUIState& state) {
  DeleteTableRowsCommand::UpdateUIStateCore(state);
  auto* cells =
      dynamic_cast<SelectedCellsCollection*>(DocumentModel()->GetSelection()->SelectedCells());
  // Only narrows the result: a command that the base class turned off stays off. The menu entry is
  // then hidden rather than greyed, since visibility follows the enabled flag.
  if (state.Enabled()) state.SetEnabled(cells && cells->IsSelectedEntireTableRows());
  state.SetVisible(state.Enabled());
}

void DeleteTableColumnsCommand::UpdateUIStateCore(ICommandUIState& state) {
  auto* cells =
      dynamic_cast<SelectedCellsCollection*>(DocumentModel()->GetSelection()->SelectedCells());
  state.SetEnabled(cells && cells->IsNotEmpty());
  state.SetVisible(true);
  ApplyTableRestrictions(state);
}

void DeleteTableColumnsCommand::PerformModifyModel() {
  // Cleared first, so that a run which returns early does not send the caret to the target of an
  // earlier one.
  caretPosition_ = -1;
  auto* cells =
      dynamic_cast<SelectedCellsCollection*>(DocumentModel()->GetSelection()->SelectedCells());
  if (!cells || !cells->IsNotEmpty()) return;
  // The caret goes where the leftmost deleted column started in the first row.
  int32_t column = INT32_MAX;
  // Rows can start at different grid columns, so the smallest start wins: starts of 2, 1 and 2
  // give 1. The collection is known not to be empty, so the initial maximum never reaches the
  // lookup.
  for (int32_t i = 0; i < cells->RowsCount(); ++i)
    column = std::min(
        column, cells->GetItem(i)->NormalizedStartCell()->GetStartColumnIndexConsiderRowGrid());
  Table& table = *cells->GetItem(0)->Row()->Table();
  TableCell* cell = table.GetCell(0, column);
  // The first row may have no cell at that grid column; the caret then goes to the first cell of
  // the table.
  if (!cell) cell = table.Rows().First()->FirstCell();
  PieceTable& story = *ActivePieceTable();
  caretPosition_ = story.Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition();
  // One item left before the cells go (the caret is placed afterwards): a column selection
  // has an item per row, and each removed cell would move every one of them.
  DocumentModel()->GetSelection()->ClearMultiSelection();
  story.DeleteTableColumns(*cells, nullptr);
}

void DeleteTableColumnsMenuCommand::UpdateUIStateCore(ICommandUIState& state) {
  DeleteTableColumnsCommand::UpdateUIStateCore(state);
  auto* cells =
      dynamic_cast<SelectedCellsCollection*>(DocumentModel()->GetSelection()->SelectedCells());
  if (state.Enabled()) state.SetEnabled(cells && cells->IsSelectedEntireTableColumns());
  state.SetVisible(state.Enabled());
}

void DeleteTableCoreCommand::PerformModifyModel() {
  if (DeletedTable) ActivePieceTable()->DeleteTableWithContent(DeletedTable);
}

void DeleteTableCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(DocumentModel()->GetSelection()->IsWholeSelectionInOneTable());
  state.SetVisible(true);
  ApplyTableRestrictions(state);
}

// Finds the table through the first selected cell at the time of the run and replaces any table
// set before. Without a selected cell the pointer becomes null, and the base class then deletes
// nothing.
void DeleteTableCommand::PerformModifyModel() {
  SelectedTableStructureBase* cells = DocumentModel()->GetSelection()->SelectedCells();
  TableCell* first = cells ? cells->FirstSelectedCell() : nullptr;
  DeletedTable = first ? first->Row()->Table() : nullptr;
  DeleteTableCoreCommand::PerformModifyModel();
}

// Cells.

namespace {

// The common entry test of the four cell shift commands: null tells them to do nothing. The result
// belongs to the selection and is not a copy, so commands that change cells step by step take a
// snapshot of it first.
SelectedCellsCollection* CellsInOneTable(const Selection& selection) {
  if (!selection.IsWholeSelectionInOneTable()) return nullptr;
  auto* cells = dynamic_cast<SelectedCellsCollection*>(selection.SelectedCells());
  return cells && cells->IsNotEmpty() ? cells : nullptr;
}

// A selected row's interval, taken before the table changes: the model rebuilds the
// selection's collection as cells come and go.
struct SelectedRowCells {
  TableRow* Row;
  int32_t Start;
  int32_t End;
};

// Both ends of each interval are included, so a single selected cell has Start equal to End.
std::vector<SelectedRowCells> SnapshotRows(const SelectedCellsCollection& cells) {
  std::vector<SelectedRowCells> rows;
  for (int32_t i = cells.GetTopRowIndex(); i <= cells.GetBottomRowIndex(); ++i)
    rows.push_back({cells.GetItem(i)->Row(), cells.GetItem(i)->NormalizedStartCellIndex(),
                    cells.GetItem(i)->NormalizedEndCellIndex()});
  return rows;
}

}  // namespace

void InsertTableCellsWithShiftToTheHorizontallyCommand::PerformModifyModel() {
  SelectedCellsCollection* cells = CellsInOneTable(*DocumentModel()->GetSelection());
  if (!cells) return;
  PieceTable& story = *ActivePieceTable();
  const std::vector<SelectedRowCells> rows = SnapshotRows(*cells);
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    // The first selected cell stays the anchor while the new cells go in to its left, one for each
    // selected cell. With cells 1 and 2 selected, the row gets new cells at 1 and 2, and the old
    // ones end up at 3 and 4.
    TableCell* pattern = row->Row->Cells().Items(row->Start);
    for (int32_t n = row->Start; n <= row->End; ++n)
      story.InsertTableCellToTheLeft(pattern, ForceVisible(), nullptr);
  }
}

void InsertTableCellsWithShiftToTheVerticallyCommand::PerformModifyModel() {
  SelectedCellsCollection* cells = CellsInOneTable(*DocumentModel()->GetSelection());
  if (!cells) return;
  PieceTable& story = *ActivePieceTable();
  for (const SelectedRowCells& selected : SnapshotRows(*cells)) {
    // The number of shifts is the smallest vertical span among the row's selected cells: spans of
    // 3 and 1 give one pass, spans of 3 and 2 give two. The starting maximum survives only when
    // the interval holds no cell, and the row is then skipped.
    int32_t passes = INT32_MAX;
    for (int32_t c = selected.Start; c <= selected.End; ++c)
      passes = std::min(
          passes, static_cast<int32_t>(TableCellVerticalBorderCalculator::GetVerticalSpanCells(
                                           *selected.Row->Cells().Items(c), false)
                                           .size()));
    if (passes == INT32_MAX) continue;
    TableRow* row = selected.Row;
    int32_t made = 0;
    // The model's shift grows the table by the row the last cell moves into.
    for (; made < passes && row; ++made) {
      // Goes from right to left and leaves out places that a shorter row lacks: for the interval 1
      // to 3, a row of three cells is shifted at 2 and then at 1. Each pass works one row further
      // down than the last.
      for (int32_t c = selected.End; c >= selected.Start; --c)
        if (c < row->Cells().Count())
          story.InsertTableCellWithShiftToTheDown(row->Cells().Items(c), ForceVisible(), nullptr);
      row = row->Next();
    }
    if (made < passes) continue;
    // The rows below now hold merge continuations: their copied text goes.
    TableRow* below = selected.Row->Next();
    for (int32_t n = 0; n < passes && below; ++n, below = below->Next())
      for (int32_t c = below->Cells().Count() - 1; c >= 0; --c) {
        TableCell& cell = *below->Cells().Items(c);
        if (cell.VerticalMerging() != MergingState::Continue) continue;
        const std::unique_ptr<RunInfo> info = story.GetRunInfoByTableCell(cell);
        const int32_t start = info->NormalizedStart().LogPosition;
        const int32_t length = info->NormalizedEnd().LogPosition - start;
        if (length > 0) story.DeleteContent(start, length + 1, false);
      }
  }
}

void DeleteTableCellsWithShiftToTheHorizontallyCommand::PerformModifyModel() {
  SelectedCellsCollection* cells = CellsInOneTable(*DocumentModel()->GetSelection());
  if (!cells) return;
  PieceTable& story = *ActivePieceTable();
  Table& table = *cells->FirstSelectedCell()->Row()->Table();
  // The whole-table case is settled first, so the steps after it can count on a table that still
  // has cells to normalize.
  if (cells->IsSelectedEntireTable()) {
    story.DeleteTableWithContent(&table);
    return;
  }
  // Measured once, before any cell goes, so that every deletion below works with the widths of the
  // untouched table and not with those left by the deletion before it.
  const TableWidthsContainer widths = TableColumnWidthCalculator(&table, nullptr).CalculateWidths();
  const std::vector<SelectedRowCells> rows = SnapshotRows(*cells);
  for (auto selected = rows.rbegin(); selected != rows.rend(); ++selected) {
    TableRow* row = selected->Row;
    // A fully selected row, such as the interval 0 to 2 in a row of three cells, is removed as a
    // row, because deleting its cells one by one would leave a row without any.
    if (selected->Start == 0 && selected->End == row->Cells().Count() - 1) {
      story.DeleteTableRowWithContent(row);
      table.NormalizeCellColumnSpans();
      continue;
    }
    // From right to left, so that the indices still to come stay valid: with cells 1 and 2
    // selected, deleting 2 leaves 1 in place. Cells that continue a vertical merge are passed
    // over.
    for (int32_t c = selected->End; c >= selected->Start; --c) {
      TableCell* cell = row->Cells().Items(c);
      if (cell->VerticalMerging() == MergingState::Continue) continue;
      PieceTableDeleteTableCellWithContentKnownWidthsCommand command(&story, widths, nullptr, cell);
      // Vertical merges are not normalized after each single cell; the table is normalized as a
      // whole once every selected row has been handled.
      command.SetCanNormalizeCellVerticalMerging(false);
      command.SetUseDeltaBetweenColumnsUpdate(true);
      command.Execute();
    }
  }
  table.Normalize(true);
  table.NormalizeRows();
}

void DeleteTableCellsWithShiftToTheVerticallyCommand::PerformModifyModel() {
  if (SelectedCellsCollection* cells = CellsInOneTable(*DocumentModel()->GetSelection()))
    ActivePieceTable()->DeleteTableCellsWithShiftToTheUp(cells);
}

// The dispatchers.

std::shared_ptr<ICommandUIState>
InsertDeleteTableCellsDispatcherCommandBase::CreateDefaultCommandUIState() {
  // The state starts with the operation kept in CellsParameters, so a plain run without a chosen
  // value carries out that one.
  return std::make_shared<DefaultValueBasedCommandUIState<TableCellOperation>>(
      CellsParameters.CellOperation);
}

void InsertDeleteTableCellsDispatcherCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(DocumentModel()->GetSelection()->IsWholeSelectionInOneTable());
  state.SetVisible(true);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables(),
                             state.Enabled());
  ApplyProtectionToParagraphs(state);
}

// The operation from the state is stored before ExecuteCore reads it, and it also becomes the
// default of the next state. A state of another value type does nothing and keeps the stored
// operation.
void InsertDeleteTableCellsDispatcherCommandBase::ForceExecute(ICommandUIState& state) {
  auto* value = AsValueBasedState<TableCellOperation>(state);
  if (!value) return;
  CellsParameters.CellOperation = value->Value();
  ExecuteCore();
}

void InsertDeleteTableCellsDispatcherCommandBase::ExecuteCore() {
  std::unique_ptr<RichTextCommand> command;
  switch (CellsParameters.CellOperation) {
    case TableCellOperation::ShiftToTheHorizontally:
      command = CreateShiftToTheHorizontallyCommand();
      break;
    case TableCellOperation::ShiftToTheVertically:
      command = CreateShiftToTheVerticallyCommand();
      break;
    case TableCellOperation::RowOperation:
      command = CreateRowOperationCommand();
      break;
    case TableCellOperation::ColumnOperation:
      command = CreateColumnOperationCommand();
      break;
  }
  // The target's own state decides: a disabled one (a protected table, every row) runs not.
  if (command) command->Execute();
}

std::unique_ptr<RichTextCommand>
InsertTableCellsDispatcherCommand::CreateShiftToTheHorizontallyCommand() {
  return std::make_unique<InsertTableCellsWithShiftToTheHorizontallyCommand>(RichTextControl());
}

std::unique_ptr<RichTextCommand>
InsertTableCellsDispatcherCommand::CreateShiftToTheVerticallyCommand() {
  return std::make_unique<InsertTableCellsWithShiftToTheVerticallyCommand>(RichTextControl());
}

// A whole row goes in above the selection and a whole column to its left, so the selected cells
// move down or to the right, just as they do in the two shift operations.
std::unique_ptr<RichTextCommand> InsertTableCellsDispatcherCommand::CreateRowOperationCommand() {
  return std::make_unique<InsertTableRowAboveCommand>(RichTextControl());
}

std::unique_ptr<RichTextCommand> InsertTableCellsDispatcherCommand::CreateColumnOperationCommand() {
  return std::make_unique<InsertTableColumnToTheLeftCommand>(RichTextControl());
}

std::unique_ptr<RichTextCommand>
DeleteTableCellsDispatcherCommand::CreateShiftToTheHorizontallyCommand() {
  return std::make_unique<DeleteTableCellsWithShiftToTheHorizontallyCommand>(RichTextControl());
}

std::unique_ptr<RichTextCommand>
DeleteTableCellsDispatcherCommand::CreateShiftToTheVerticallyCommand() {
  return std::make_unique<DeleteTableCellsWithShiftToTheVerticallyCommand>(RichTextControl());
}

std::unique_ptr<RichTextCommand> DeleteTableCellsDispatcherCommand::CreateRowOperationCommand() {
  // Every row of the table selected: the rows command refuses, the table goes instead.
  const Selection& selection = *DocumentModel()->GetSelection();
  const std::vector<TableRow*> rows = selection.GetSelectedTableRows();
  // Mirrors the row count test in DeleteTableRowsCommand: with three of three rows selected the
  // table command is made, with two of three the rows command, so the one chosen is not turned off
  // by that test.
  if (!rows.empty() && static_cast<int32_t>(rows.size()) == rows.front()->Table()->Rows().Count())
    return std::make_unique<DeleteTableCommand>(RichTextControl());
  return std::make_unique<DeleteTableRowsCommand>(RichTextControl());
}

std::unique_ptr<RichTextCommand> DeleteTableCellsDispatcherCommand::CreateColumnOperationCommand() {
  return std::make_unique<DeleteTableColumnsCommand>(RichTextControl());
}

// The cells forms.

void ShowTableCellsFormCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(DocumentModel()->GetSelection()->IsWholeSelectionInOneTable());
  state.SetVisible(true);
  UpdateUIStateWithCapability(state, DocumentModel()->DocumentCapabilities()->Tables());
  // Tested again after the capability step, so that whatever this step leaves in the flag, the
  // form stays off unless the selection lies inside one table.
  if (!DocumentModel()->GetSelection()->IsWholeSelectionInOneTable()) state.SetEnabled(false);
}

// The value type has to be TableCellOperation, because the dispatcher's ForceExecute ignores a
// state of any other type. The form opens with the horizontal shift chosen.
std::shared_ptr<ICommandUIState> ShowTableCellsFormCommandBase::CreateFormState() {
  return std::make_shared<DefaultValueBasedCommandUIState<TableCellOperation>>(
      TableCellOperation::ShiftToTheHorizontally);
}

void ShowTableCellsFormCommandBase::OnFormAccepted() {
  AcceptFormAsOneStep();
}

std::unique_ptr<RichTextCommand> ShowInsertTableCellsFormCommand::CreateFormCommand() {
  return std::make_unique<InsertTableCellsDispatcherCommand>(RichTextControl());
}

std::unique_ptr<RichTextCommand> ShowDeleteTableCellsFormCommand::CreateFormCommand() {
  return std::make_unique<DeleteTableCellsDispatcherCommand>(RichTextControl());
}

// The form commands are not part of RegisterTableStructureCommands, so a command table that needs
// both groups takes both calls.
void RegisterTableCellsFormCommands(CommandTable& table) {
  table.RegisterCommand<ShowInsertTableCellsFormCommand>();
  table.RegisterCommand<ShowDeleteTableCellsFormCommand>();
  table.RegisterCommand<ShowDeleteTableCellsFormMenuCommand>();
}

// The shift commands and the dispatchers are not registered here, because the dispatchers and the
// cells forms create them on demand.
void RegisterTableStructureCommands(CommandTable& table) {
  table.RegisterCommand<InsertTableCommand>();
  table.RegisterCommand<InsertTableRowBelowCommand>();
  table.RegisterCommand<InsertTableRowAboveCommand>();
  table.RegisterCommand<InsertTableColumnToTheLeftCommand>();
  table.RegisterCommand<InsertTableColumnToTheRightCommand>();
  table.RegisterCommand<DeleteTableRowsCommand>();
  table.RegisterCommand<DeleteTableRowsMenuCommand>();
  table.RegisterCommand<DeleteTableColumnsCommand>();
  table.RegisterCommand<DeleteTableColumnsMenuCommand>();
  table.RegisterCommand<DeleteTableCommand>();
}

}  // namespace qv::wp
