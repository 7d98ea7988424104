// The table cell commands and the story's operations that run them.
#include "wordprocessor/model/editing/cell_commands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/editing/normalize_table_grid_helpers.h"
#include "wordprocessor/model/editing/paste_commands.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/editing/selection_based_operations.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_column_width_calculator.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace cell_commands_impl {

const SimpleParagraph* ParagraphOf(const wp::PieceTable& story, int32_t index) {
  return story.Paragraphs().GetItem(index);
}

// The cell of the row whose columns include `column`, null when the row does not reach it
// (unlike Table::GetCell, which falls back to the rows above).
TableCell* CellInRowAtColumn(const Table& table, int32_t rowIndex, int32_t column) {
  TableCell* cell = table.GetCell(rowIndex, column);
  return cell && cell->RowIndex() == rowIndex ? cell : nullptr;
}

// The cell and the cells continuing its vertical merge, from the head of the merge.
std::vector<TableCell*> WholeVerticalMerge(TableCell* cell) {
  // A null head means the cell stands as its own head, so the list is then taken from the cell
  // itself.
  TableCell* first = cell->GetTable()->GetFirstCellInVerticalMergingGroup(cell);
  return (first ? first : cell)->GetVerticalSpanCells();
}

}  // namespace cell_commands_impl

using namespace cell_commands_impl;

// Inserting cells left and right.

PieceTableInsertTableCellsBase::PieceTableInsertTableCellsBase(
    wp::PieceTable* pieceTable, IInnerRichTextDocumentServerOwner* server, TableCell* patternCell,
    bool forceVisible)
    : PieceTableTableDocumentServerOwnerCommand(pieceTable, server),
      patternCell_(patternCell),
      forceVisible_(forceVisible) {}

// Inserts a cell beside every cell of the pattern cell's vertical merge, so that all rows of the
// merge grow together. Subclasses decide the side in InsertCell. The grid is measured before the
// insertions and normalised after them.
void PieceTableInsertTableCellsBase::ExecuteCore() {
  const auto transaction = NestedTransaction();
  Table* table = patternCell_->GetTable();
  const std::vector<TableCell*> cells = WholeVerticalMerge(patternCell_);
  TableGridColumnList gridColumns;
  std::unique_ptr<NormalizeTableGridAfterInsertCellHelper> normalizer;
  // Without this flag normalizer stays null and the method ends after the insertions; the caller
  // then has to normalise the table, as the shift down and the horizontal split do.
  if (canNormalizeTable_) {
    gridColumns = TableColumnWidthCalculator(table, Server()).GetTableGridColumns();
    normalizer =
        std::make_unique<NormalizeTableGridAfterInsertCellHelper>(table, true, gridColumns, cells);
  }
  // Bottom row first: each insertion adds a paragraph, which moves only what follows it, so the
  // cells still waiting above keep their paragraph indices.
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    TableCell* cell = *it;
    // Done before the insertion, while the cell still has its old neighbours.
    if (canNormalizeVerticalMerging_ && normalizer) normalizer->NormalizeVerticalMerging(cell);
    TableCell* inserted = InsertCell(cell);
    if (canCopyProperties_) {
      // This brings the preferred width along too; the horizontal split counts on it to give every
      // new part the divided width.
      inserted->Properties().CopyFrom(cell->Properties());
      // The style index is kept apart from the properties, so it needs its own copy.
      inserted->SetStyleIndex(cell->StyleIndex());
    }
  }
  if (!normalizer) return;
  normalizer->Normalize();
  AlignRowEnds(table);
  table->NormalizeCellColumnSpans();
  normalizer->NormalizeWidthAfter(*table);
}

void PieceTableInsertTableCellsBase::AlignRowEnds(Table* table) {
  AlignTableRowEnds(*table);
}

// Puts an empty paragraph in front of the cell's content and gives it to the new cell. With a cell
// over paragraphs 5 to 6, the insertion stretches it to 5 to 7, its start then moves to 6, and the
// new cell gets paragraph 5 alone.
TableCell* PieceTableInsertTableCellToTheLeft::InsertCell(TableCell* cell) {
  wp::PieceTable* story = PieceTable();
  const int32_t paragraph = cell->StartParagraphIndex();
  // Collected before the insertion. A table nested at the very start of the cell has cells that
  // begin at the same paragraph, and these must give up the new paragraph as well.
  const std::vector<TableCell*> holders = story->GetTableCellsManager().GetCellsByParagraphIndex(
      paragraph, cell->GetTable()->NestedLevel());
  story->InsertParagraph(ParagraphOf(*story, paragraph)->LogPosition(), ForceVisible());
  for (TableCell* holder : holders)
    story->ChangeCellStartParagraphIndex(holder, holder->StartParagraphIndex() + 1);
  // The new cell takes the old cell's index in the row, which pushes the old cell one place to the
  // right.
  return story->CreateTableCellCore(cell->Row(), cell->IndexInRow(), paragraph, paragraph);
}

// The mirror case, where the new paragraph comes last. A cell over paragraphs 5 to 6 grows to 5 to
// 7, its end goes back to 6, and the new cell gets paragraph 7.
TableCell* PieceTableInsertTableCellToTheRight::InsertCell(TableCell* cell) {
  wp::PieceTable* story = PieceTable();
  // Read before the insertion, which moves the cell's end on by one.
  const int32_t paragraph = cell->EndParagraphIndex();
  // The position is that of the closing paragraph mark, so the text stays in front of the new mark
  // and the old mark is left as the empty paragraph behind it.
  story->InsertParagraph(ParagraphOf(*story, paragraph)->EndLogPosition(), ForceVisible());
  story->ChangeCellEndParagraphIndex(cell, cell->EndParagraphIndex() - 1);
  return story->CreateTableCellCore(cell->Row(), cell->IndexInRow() + 1, paragraph + 1,
                                    paragraph + 1);
}

// Inserting a cell with the cells below shifted down.

PieceTableInsertTableCellWithShiftToTheDownCommand::
    PieceTableInsertTableCellWithShiftToTheDownCommand(wp::PieceTable* pieceTable,
                                                       IInnerRichTextDocumentServerOwner* server,
                                                       TableCell* patternCell, bool forceVisible)
    : PieceTableTableDocumentServerOwnerCommand(pieceTable, server),
      patternCell_(patternCell),
      forceVisible_(forceVisible) {}

// Hands the content down one row at a time at the pattern cell's index, then empties the pattern
// cell. Places are matched by index in the row, not by grid column.
void PieceTableInsertTableCellWithShiftToTheDownCommand::ExecuteCore() {
  const auto transaction = NestedTransaction();
  Table* table = patternCell_->GetTable();
  const int32_t index = patternCell_->IndexInRow();
  const int32_t patternRowIndex = patternCell_->RowIndex();
  // The last row's cell at the index has nowhere to go: a new row below takes its content.
  if (table->LastRow()->Cells().Count() > index)
    PieceTable()->InsertTableRowBelow(table->LastRow(), forceVisible_);
  // Bottom up, so that each content is passed on before it is replaced. A, B, C with the pattern
  // on A and a new empty row becomes A, B, C, C, then A, B, B, C, then A, A, B, C; clearing the
  // pattern cell leaves an empty cell, A, B, C.
  for (int32_t r = table->Rows().Count() - 1; r > patternRowIndex; --r) {
    TableRow* row = table->Rows().Items(r);
    const TableRow* previous = row->Previous();
    // The row above has no cell at this index, so there is nothing to hand down and the row stays
    // as it is.
    if (previous->Cells().Count() <= index) continue;
    // A shorter row is first filled up to the index: with 2 cells and index 3 it gets 3 - 2 + 1 =
    // 2 more, and the last of them is at index 3.
    if (row->Cells().Count() <= index)
      AppendCellsToRow(row->LastCell(), index - row->Cells().Count() + 1,
                       previous->LastCell()->GetPreferredWidth());
    PieceTableInsertTableCellWithShiftToTheDownCoreCommand(PieceTable(), row->Cells().Items(index))
        .Execute();
  }
  // Only now, because the row below took its copy of the pattern cell's content in the loop's last
  // pass.
  ClearPatternCell();
  table->NormalizeTableGrid();
  table->NormalizeCellColumnSpans();
}

void PieceTableInsertTableCellWithShiftToTheDownCommand::AppendCellsToRow(
    TableCell* lastCell, int32_t count, const WidthUnit& preferredWidth) {
  TableRow* row = lastCell->Row();
  for (int32_t i = 0; i < count; ++i) {
    // The last cell is looked up again on each pass, so every new cell goes behind the one added
    // before it.
    PieceTableInsertTableCellToTheRight insert(PieceTable(), Server(), row->LastCell(),
                                               forceVisible_);
    // The calling command normalises the grid once, after all rows have been shifted.
    insert.SetCanNormalizeTable(false);
    // The new cells do not take over the last cell's properties; only the preferred width given by
    // the caller is set below.
    insert.SetCanCopyProperties(false);
    insert.Execute();
    // After the insertion the row's last cell is the new one.
    WidthUnit& width = row->LastCell()->Properties().PreferredWidth();
    width.SetType(preferredWidth.Type());
    width.SetValue(preferredWidth.Value());
  }
}

void PieceTableInsertTableCellWithShiftToTheDownCommand::ClearPatternCell() {
  wp::PieceTable* story = PieceTable();
  const int32_t start = ParagraphOf(*story, patternCell_->StartParagraphIndex())->LogPosition();
  const int32_t end = ParagraphOf(*story, patternCell_->EndParagraphIndex())->EndLogPosition();
  // The end is the position of the closing mark itself, hence the + 1: from 100 to 104 there are 5
  // characters.
  story->DeleteContent(start, end - start + 1, false);
}

// Moving one cell's content into another.

PieceTableMergeTableCellsCommandBase::PieceTableMergeTableCellsCommandBase(
    wp::PieceTable* pieceTable, TableCell* cell)
    : PieceTableTableBaseCommand(pieceTable), cell_(cell) {}

PieceTableMergeTableCellsCommandBase::~PieceTableMergeTableCellsCommandBase() = default;

// The frame of all two-cell merges: the content of the cell named by GetNextCell moves into cell_.
// Subclasses choose that cell, what happens to the properties, whether the content can move
// without copying, and what is tidied up afterwards.
void PieceTableMergeTableCellsCommandBase::ExecuteCore() {
  const auto transaction = NestedTransaction();
  TableCell* next = GetNextCell();
  // Without a next cell the command ends before it has changed anything.
  if (!next) return;
  MergeCellProperties(next);
  // The range and both emptiness tests must be read before the content moves: afterwards cell_
  // holds the joined text, and the next cell may be gone.
  const SelectionRange range = GetCellContentRange(*next);
  const bool cellEmpty = IsCellEmpty(*cell_);
  const bool nextCellEmpty = IsCellEmpty(*next);
  // The copying way has a fixed order. The copy is made while the text is still there, and the
  // removal comes before the insertion, so that range still holds when it is used.
  if (!TakeNextCellContentInPlace(next)) {
    CopyRangeToIntermediateModel(range);
    RemoveNextCellContent(next, range);
    InsertIntermediateModel();
  }
  DeleteEmptyParagraph(cellEmpty, nextCellEmpty);
  Table* table = cell_->GetTable();
  // The two flags let a command that merges many cells normalise once at its end instead of after
  // every pair.
  if (!suppressNormalizeColumnSpans_) table->NormalizeCellColumnSpans();
  if (!suppressNormalizeTableRows_) table->NormalizeRows();
}

// Covers the cell's paragraphs with the last paragraph mark included; for an empty cell the length
// is 1.
SelectionRange PieceTableMergeTableCellsCommandBase::GetCellContentRange(
    const TableCell& cell) const {
  const int32_t start = ParagraphOf(*PieceTable(), cell.StartParagraphIndex())->LogPosition();
  const int32_t end = ParagraphOf(*PieceTable(), cell.EndParagraphIndex())->EndLogPosition();
  return SelectionRange(start, end - start + 1);
}

// A paragraph's length counts its mark, so a single paragraph of length 1 has no text.
bool PieceTableMergeTableCellsCommandBase::IsCellEmpty(const TableCell& cell) const {
  return cell.StartParagraphIndex() == cell.EndParagraphIndex() &&
         ParagraphOf(*PieceTable(), cell.StartParagraphIndex())->Length() == 1;
}

// Carries the content through a separate model, so that it outlives the deletion in the story. For
// a cell of a table at level 0 tables are copied from level 1 on, and the cell's own text arrives
// as plain paragraphs.
void PieceTableMergeTableCellsCommandBase::CopyRangeToIntermediateModel(
    const SelectionRange& range) {
  copyDocumentModel_ = wp::DocumentModel::CreateNew();
  copyDocumentModel_->SetIntermediateModel(true);
  InModelBatch(copyDocumentModel_.get(), [&] {
    const DocumentModelCopyOptions options(range.From(), range.Length());
    std::unique_ptr<DocumentModelCopyCommand> copy =
        DocumentModel()->CreateDocumentModelCopyCommand(PieceTable(), copyDocumentModel_.get(),
                                                        options);
    // Only tables nested in the cell come along as tables.
    copy->SetTableCopyFromNestedLevel(cell_->GetTable()->NestedLevel() + 1);
    copy->Execute();
  });
}

void PieceTableMergeTableCellsCommandBase::RemoveNextCellContent(TableCell* nextCell,
                                                                 const SelectionRange& range) {
  // This takes away the table structure only: the text stays at its positions, which is why range
  // is still good for the deletion that follows.
  if (needDeleteNextTableCell_)
    PieceTable()->DeleteTableCellWithNestedTables(nextCell->GetTable()->Index(),
                                                  nextCell->RowIndex(), nextCell->IndexInRow());
  PieceTable()->DeleteContent(range.From(), range.Length(), false);
}

void PieceTableMergeTableCellsCommandBase::InsertIntermediateModel() {
  // Looked up after the removal, which can have moved the cell. Inserting at the closing mark puts
  // the text behind what the cell already holds.
  const int32_t position = ParagraphOf(*PieceTable(), cell_->EndParagraphIndex())->EndLogPosition();
  PieceTableInsertContentConvertedToDocumentModelCommand insert(
      PieceTable(), copyDocumentModel_.get(), position,
      RichTextInsertOptions::MatchDestinationFormatting, false);
  insert.SetIsMergingTableCell(true);
  insert.SetCopyBetweenInternalModels(true);
  insert.Execute();
}

// Joining two cells keeps both closing marks, so an empty side leaves a blank paragraph. An empty
// cell joined with "B" has it in front, "A" joined with an empty cell has it at the end. If both
// were empty only the first goes, and the cell keeps the one paragraph it must have.
void PieceTableMergeTableCellsCommandBase::DeleteEmptyParagraph(bool cellEmpty,
                                                                bool nextCellEmpty) {
  if (cellEmpty)
    DeleteParagraph(cell_->StartParagraphIndex());
  else if (nextCellEmpty)
    DeleteParagraph(cell_->EndParagraphIndex());
}

// Deletes a single character, which is the whole paragraph only when it is empty; callers must
// make sure of that.
void PieceTableMergeTableCellsCommandBase::DeleteParagraph(int32_t paragraphIndex) {
  DeleteParagraphOperation deletion(PieceTable());
  // Needed when the next cell was empty: the paragraph to delete is then the last one of the cell.
  deletion.SetAllowedDeleteLastParagraphInTableCell(true);
  deletion.Execute(ParagraphOf(*PieceTable(), paragraphIndex)->LogPosition(), 1, false);
}

PieceTableMergeTwoTableCellsHorizontallyCommand::PieceTableMergeTwoTableCellsHorizontallyCommand(
    wp::PieceTable* pieceTable, TableCell* cell)
    : PieceTableMergeTableCellsCommandBase(pieceTable, cell) {
  // The right neighbour leaves the row altogether. TakeNextCellContentInPlace tests this flag too,
  // so clearing it sends the merge down the copying way.
  SetNeedDeleteNextTableCell(true);
}

// Null at the end of the row, which makes the merge do nothing.
TableCell* PieceTableMergeTwoTableCellsHorizontallyCommand::GetNextCell() {
  return Cell()->NextCellInRow();
}

void PieceTableMergeTwoTableCellsHorizontallyCommand::MergeCellProperties(TableCell* nextCell) {
  TableCell* cell = Cell();
  // The row goes on covering the same number of grid columns: spans of 2 and 1 become one span of
  // 3 when the neighbour goes.
  cell->SetColumnSpan(cell->ColumnSpan() + nextCell->ColumnSpan());
  // The values add up whatever their types.
  PreferredWidth& width = cell->Properties().PreferredWidth();
  width.SetValue(cell->GetPreferredWidth().Value() + nextCell->GetPreferredWidth().Value());
}

namespace {

// The next cell's paragraphs follow the cell's in the story and belong to no table inside
// the next cell.
bool FollowsWithoutInnerTables(const wp::PieceTable& story, const TableCell& cell,
                               const TableCell& nextCell) {
  const int32_t start = nextCell.StartParagraphIndex();
  const int32_t end = nextCell.EndParagraphIndex();
  // The paragraphs must join without a gap: if the cell ends at paragraph 7, the next one has to
  // begin at 8. Anything in between would end up inside the widened cell.
  if (start != cell.EndParagraphIndex() + 1 || end < start) return false;
  const TableCellsManager& cells = story.GetTableCellsManager();
  // The lookup must give this very cell for each paragraph; a paragraph in a nested table belongs
  // to a cell of that table and ends the test.
  for (int32_t p = start; p <= end; ++p)
    if (cells.GetCell(p) != &nextCell) return false;
  return true;
}

// The paragraphs' formatting through the table style depends on their cell.
void ResetMovedCellParagraphs(wp::PieceTable& story, int32_t start, int32_t end) {
  for (int32_t p = start; p <= end; ++p)
    story.Paragraphs().GetItem(p)->ResetCachedIndices(ResetFormattingCacheType::All);
}

}  // namespace

// Moves no text: the neighbour's cell is dropped and this cell's end is drawn over its paragraphs.
// A cell over 5 to 6 with a neighbour over 7 to 9 ends up over 5 to 9. It returns false before it
// has changed anything, so the copying way can still run.
bool PieceTableMergeTwoTableCellsHorizontallyCommand::TakeNextCellContentInPlace(
    TableCell* nextCell) {
  wp::PieceTable* story = PieceTable();
  TableCell* cell = Cell();
  if (!NeedDeleteNextTableCell() || !FollowsWithoutInnerTables(*story, *cell, *nextCell))
    return false;
  // The bounds are needed after the neighbour is deleted, and must not be read from it then.
  const int32_t start = nextCell->StartParagraphIndex();
  const int32_t end = nextCell->EndParagraphIndex();
  story->DeleteTableCellWithNestedTables(nextCell->GetTable()->Index(), nextCell->RowIndex(),
                                         nextCell->IndexInRow());
  story->ChangeCellEndParagraphIndex(cell, end);
  ResetMovedCellParagraphs(*story, start, end);
  return true;
}

// Here the lower cell stays in the table and still needs a paragraph of its own, so a new one is
// added at its end. With cells over 5 and 6 to 7, the lower one grows to 6 to 8, then keeps 8, and
// the upper one takes 5 to 7.
bool PieceTableMergeTwoTableCellsVerticallyCommand::TakeNextCellContentInPlace(
    TableCell* nextCell) {
  wp::PieceTable* story = PieceTable();
  TableCell* cell = Cell();
  if (NeedDeleteNextTableCell() || !FollowsWithoutInnerTables(*story, *cell, *nextCell))
    return false;
  const int32_t start = nextCell->StartParagraphIndex();
  const int32_t end = nextCell->EndParagraphIndex();
  story->InsertParagraph(story->Paragraphs().GetItem(end)->EndLogPosition());
  // The index arithmetic below holds only if the new paragraph was counted into the lower cell;
  // otherwise the step stops before any cell range is set.
  if (nextCell->EndParagraphIndex() != end + 1) RaiseInternalError();
  // The cell below first gives the paragraphs up, so that the two ranges never overlap.
  story->ChangeCellStartParagraphIndex(nextCell, end + 1);
  story->ChangeCellEndParagraphIndex(cell, end);
  ResetMovedCellParagraphs(*story, start, end);
  return true;
}

// Finds the cell below by grid column, since equal indices need not lie under each other. If a
// first cell spans two columns, the cell after it starts at column 2, which in a row of single
// spans is index 2, not 1.
TableCell* PieceTableMergeTwoTableCellsVerticallyCommand::GetNextCell() {
  const TableCell* cell = Cell();
  return CellInRowAtColumn(*cell->GetTable(), cell->RowIndex() + 1,
                           cell->GetStartColumnIndexConsiderRowGrid());
}

// The upper cell becomes the head of the merge and the lower one continues it; the lower cell
// remains in its row.
void PieceTableMergeTwoTableCellsVerticallyCommand::MergeCellProperties(TableCell* nextCell) {
  Cell()->SetVerticalMerging(MergingState::Restart);
  nextCell->SetVerticalMerging(MergingState::Continue);
}

// Here the "next" cell is the one above, so the shared merge steps carry content downwards. Null
// in the first row, or when the row above is too short.
TableCell* PieceTableInsertTableCellWithShiftToTheDownCoreCommand::GetNextCell() {
  const TableRow* previous = Cell()->Row()->Previous();
  const int32_t index = Cell()->IndexInRow();
  return previous && index < previous->Cells().Count() ? previous->Cells().Items(index) : nullptr;
}

// Only the look of the cell above comes down with its content; width, span and vertical merging
// stay with the row.
void PieceTableInsertTableCellWithShiftToTheDownCoreCommand::MergeCellProperties(
    TableCell* nextCell) {
  TableCell* cell = Cell();
  cell->Properties().Borders().CopyFrom(nextCell->Properties().Borders());
  cell->SetBackgroundColor(nextCell->BackgroundColor());
  cell->SetVerticalAlignment(nextCell->VerticalAlignment());
}

// Clears the receiving cell instead of the source. The cell above keeps its content until its own
// turn, when it is replaced from the row above it or cleared as the pattern cell.
void PieceTableInsertTableCellWithShiftToTheDownCoreCommand::RemoveNextCellContent(
    TableCell* /*nextCell*/, const SelectionRange& /*range*/) {
  const SelectionRange own = GetCellContentRange(*Cell());
  PieceTable()->DeleteContent(own.From(), own.Length(), false);
}

void PieceTableInsertTableCellWithShiftToTheDownCoreCommand::DeleteEmptyParagraph(
    bool /*cellEmpty*/, bool /*nextCellEmpty*/) {
  // The cell's own content went: its first paragraph is the empty one it kept.
  PieceTableMergeTableCellsCommandBase::DeleteEmptyParagraph(true, false);
}

// Deleting cells with the cells below shifted up.

PieceTableDeleteOneTableCellWithShiftToTheUpCommand::
    PieceTableDeleteOneTableCellWithShiftToTheUpCommand(wp::PieceTable* pieceTable, TableCell* cell)
    : PieceTableMergeTwoTableCellsVerticallyCommand(pieceTable, cell),
      runInfo_(pieceTable->GetRunInfoByTableCell(*cell)) {}

PieceTableDeleteOneTableCellWithShiftToTheUpCommand::
    ~PieceTableDeleteOneTableCellWithShiftToTheUpCommand() = default;

// First brings the content up from below, then removes what the cell held before. The old
// content's bounds were taken in the constructor; the new text is added behind its start and so
// does not shift it.
void PieceTableDeleteOneTableCellWithShiftToTheUpCommand::ExecuteCore() {
  // In the last row (or above a row that does not reach the cell) nothing moves up.
  if (Cell()->Row()->IsLastRowInTable() || !GetNextCell()) {
    DeleteOwnContent();
    return;
  }
  PieceTableMergeTwoTableCellsVerticallyCommand::ExecuteCore();
}

// Takes the place of the usual tidying: the whole old content goes, whether or not either cell was
// empty.
void PieceTableDeleteOneTableCellWithShiftToTheUpCommand::DeleteEmptyParagraph(
    bool /*cellEmpty*/, bool /*nextCellEmpty*/) {
  DeleteOwnContent();
}

void PieceTableDeleteOneTableCellWithShiftToTheUpCommand::DeleteOwnContent() {
  const int32_t start = runInfo_->Start.LogPosition;
  PieceTable()->DeleteContent(start, runInfo_->End.LogPosition - start, false);
}

PieceTableDeleteTableCellWithShiftToTheUpCoreCommand::
    PieceTableDeleteTableCellWithShiftToTheUpCoreCommand(wp::PieceTable* pieceTable,
                                                         TableCell* cell)
    : PieceTableTableBaseCommand(pieceTable), cell_(cell) {}

// Moves a column's content up from the given cell's row. Deleting A from A, B, C gives row by row
// B, then C, and the last row is emptied, since nothing lies below it.
void PieceTableDeleteTableCellWithShiftToTheUpCoreCommand::ExecuteCore() {
  Table* table = cell_->GetTable();
  // The grid column is read once and holds for all rows; indices in the row could differ from one
  // row to the next.
  const int32_t column = cell_->GetStartColumnIndexConsiderRowGrid();
  // Top down, so that each row draws on a row below that has not been changed yet.
  for (int32_t r = cell_->RowIndex(); r < table->Rows().Count(); ++r) {
    TableCell* cell = CellInRowAtColumn(*table, r, column);
    // A row that does not reach the column ends the shift.
    if (!cell) break;
    PieceTableDeleteOneTableCellWithShiftToTheUpCommand(PieceTable(), cell).Execute();
  }
}

PieceTableDeleteTableCellsWithShiftToTheUpCommand::
    PieceTableDeleteTableCellsWithShiftToTheUpCommand(wp::PieceTable* pieceTable,
                                                      SelectedCellsCollection* selectedCells)
    : PieceTableTableBaseCommand(pieceTable), selectedCells_(selectedCells) {}

void PieceTableDeleteTableCellsWithShiftToTheUpCommand::ExecuteCore() {
  const auto transaction = NestedTransaction();
  // Later rows first, because a shift changes the cells below it. With A and B selected in A, B,
  // C, removing B gives A, C, empty and removing A then gives C. The other way round, the second
  // step would hit C, which has moved up into B's place.
  for (int32_t i = selectedCells_->RowsCount() - 1; i >= 0; --i) {
    const SelectedCellsIntervalInRow* interval = selectedCells_->GetItem(i);
    TableRow* row = interval->Row();
    // The selection may reach past a shorter row: an end index of 4 in a row of 3 cells becomes 2.
    // If the start lies beyond that too, the row is left out.
    const int32_t last = std::min(interval->NormalizedEndCellIndex(), row->Cells().Count() - 1);
    for (int32_t j = last; j >= interval->NormalizedStartCellIndex(); --j)
      PieceTableDeleteTableCellWithShiftToTheUpCoreCommand(PieceTable(), row->Cells().Items(j))
          .Execute();
  }
}

// Merging over several cells.

PieceTableMergeTableCellsHorizontallyCommand::PieceTableMergeTableCellsHorizontallyCommand(
    wp::PieceTable* pieceTable, TableCell* cell, int32_t count)
    : PieceTableTableBaseCommand(pieceTable), cell_(cell), count_(count) {}

// Joins the cells of one row that lie in count_ grid columns, from cell_ on.
void PieceTableMergeTableCellsHorizontallyCommand::ExecuteCore() {
  const auto transaction = NestedTransaction();
  TableRow* row = cell_->Row();
  const int32_t index = cell_->IndexInRow();
  const int32_t last = FindLastMergedCellIndex(*row, index, count_);
  // Each step adds its neighbour's span; the grid is normalised once for the whole row.
  for (int32_t j = last - 1; j >= index; --j) {
    PieceTableMergeTwoTableCellsHorizontallyCommand merge(PieceTable(), row->Cells().Items(j));
    merge.SetSuppressNormalizeTableRows(true);
    merge.SetSuppressNormalizeColumnSpans(true);
    merge.Execute();
  }
  // Left out when there was nothing to join, or when the caller normalises for several rows
  // together.
  if (last > index && !suppressNormalizeColumnSpans_) row->Table()->NormalizeCellColumnSpans();
}

// Turns a number of grid columns into the index of the last cell to join. With spans 1, 2, 1 from
// index 0, a count of 3 leaves 2, then 0, and gives index 1.
int32_t PieceTableMergeTableCellsHorizontallyCommand::FindLastMergedCellIndex(const TableRow& row,
                                                                              int32_t index,
                                                                              int32_t count) const {
  const int32_t lastCell = row.Cells().Count() - 1;
  int32_t rest = count;
  int32_t result = index;
  while (true) {
    rest -= row.Cells().Items(result)->ColumnSpan();
    // A cell that is only partly covered is taken whole: a count of 2 over spans 1 and 2 leaves 1,
    // then -1, and still gives index 1. The row's last cell ends the search even if columns
    // remain.
    if (rest < 1 || result >= lastCell) return result;
    ++result;
  }
}

PieceTableMergeTableCellsVerticallyCommand::PieceTableMergeTableCellsVerticallyCommand(
    wp::PieceTable* pieceTable, TableCell* cell, int32_t count)
    : PieceTableTableBaseCommand(pieceTable), count_(count), cell_(cell) {}

// Here count_ is a number of rows, the first cell's row included; the cells are found by its grid
// column.
void PieceTableMergeTableCellsVerticallyCommand::ExecuteCore() {
  const auto transaction = NestedTransaction();
  Table* table = cell_->GetTable();
  const int32_t column = cell_->GetStartColumnIndexConsiderRowGrid();
  const int32_t rowIndex = cell_->RowIndex();
  // The steps change no span; the grid is normalised once before the rows are folded.
  for (int32_t k = rowIndex + count_ - 2; k >= rowIndex; --k) {
    PieceTableMergeTwoTableCellsVerticallyCommand merge(PieceTable(), table->GetCell(k, column));
    merge.SetSuppressNormalizeTableRows(true);
    merge.SetSuppressNormalizeColumnSpans(true);
    merge.Execute();
  }
  if (count_ > 1) table->NormalizeCellColumnSpans();
  table->NormalizeRows();
}

// Deleting a cell with its content.

PieceTableDeleteTableCellWithContentCommand::PieceTableDeleteTableCellWithContentCommand(
    wp::PieceTable* pieceTable, IInnerRichTextDocumentServerOwner* server, TableCell* deletedCell)
    : PieceTableTableDocumentServerOwnerCommand(pieceTable, server), deletedCell_(deletedCell) {}

// Measures the columns with the server's help; the command for known widths replaces this step.
TableGridColumnList PieceTableDeleteTableCellWithContentCommand::CreateWidthCalculator(
    Table* table) {
  return TableColumnWidthCalculator(table, Server()).GetTableGridColumns();
}

// Removes the cell, or its whole vertical span, together with its text, then brings grid and
// widths back in line. A single cell that fills its row is handled as a row or table deletion
// instead.
void PieceTableDeleteTableCellWithContentCommand::ExecuteCore() {
  const auto transaction = NestedTransaction();
  wp::PieceTable* story = PieceTable();
  Table* table = deletedCell_->GetTable();
  const std::vector<TableCell*> cells = collectVerticalSpanCells_
                                            ? deletedCell_->GetVerticalSpanCells()
                                            : std::vector<TableCell*>{deletedCell_};
  // A row's only cell cannot go alone: the row goes with it, or the table for its only row.
  if (deletedCell_->Row()->Cells().Count() == 1 && cells.size() == 1) {
    if (table->Rows().Count() == 1)
      story->DeleteTableWithContent(table);
    else
      story->DeleteTableRowWithContent(deletedCell_->Row());
    return;
  }
  // Measured while the table still has all its cells; the normalizer works from these columns
  // after the deletion.
  TableGridColumnList gridColumns = CreateWidthCalculator(table);
  NormalizeTableGridAfterDeleteCellHelper normalizer(table, useDeltaBetweenColumnsUpdate_,
                                                     gridColumns, cells);
  // From the last cell back, so that the text positions of the cells still to be deleted do not
  // move.
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    TableCell* cell = *it;
    // Must come before the deletion, while the cell still has its place in the row.
    if (canNormalizeCellVerticalMerging_) normalizer.NormalizeVerticalMerging(cell);
    // Both positions are read before the cell is deleted, since the text has to be removed after
    // the cell is gone.
    const int32_t start = ParagraphOf(*story, cell->StartParagraphIndex())->LogPosition();
    const int32_t end = ParagraphOf(*story, cell->EndParagraphIndex())->EndLogPosition();
    story->DeleteTableCellWithNestedTables(table->Index(), cell->RowIndex(), cell->IndexInRow());
    story->DeleteContent(start, end - start + 1, false, true);
  }
  normalizer.Normalize();
  // Tied to the same flag as the merge repair above, so a caller that turns it off has to deal
  // with the rows itself.
  if (canNormalizeCellVerticalMerging_) table->NormalizeRows();
  table->NormalizeTableGrid();
  table->NormalizeCellColumnSpans(false);
  normalizer.NormalizeWidthAfter(*table);
}

PieceTableDeleteTableCellWithContentKnownWidthsCommand::
    PieceTableDeleteTableCellWithContentKnownWidthsCommand(
        wp::PieceTable* pieceTable, const TableWidthsContainer& container,
        IInnerRichTextDocumentServerOwner* server, TableCell* deletedCell)
    : PieceTableDeleteTableCellWithContentCommand(pieceTable, server, deletedCell),
      container_(container) {}

// Takes the column widths from the given container instead of working them out with the server;
// the rest of the deletion is the same.
TableGridColumnList PieceTableDeleteTableCellWithContentKnownWidthsCommand::CreateWidthCalculator(
    Table* table) {
  return TableColumnKnownWidthCalculator(table, container_).GetTableGridColumns();
}

// Splitting cells.

PieceTableSplitTableCellsHorizontally::PieceTableSplitTableCellsHorizontally(
    wp::PieceTable* pieceTable, IInnerRichTextDocumentServerOwner* server, TableCell* patternCell,
    int32_t partsCount, bool forceVisible)
    : PieceTableTableDocumentServerOwnerCommand(pieceTable, server),
      patternCell_(patternCell),
      partsCount_(partsCount),
      forceVisible_(forceVisible) {
  // ExecuteCore divides by this number, so zero must not get through. A single part is allowed and
  // adds no cell.
  if (partsCount < 1) RaiseArgumentException(u"partsCount", partsCount);
}

// Narrows the cells to one part's width, adds the other parts as copies to the right, and then
// spreads what the division left over.
void PieceTableSplitTableCellsHorizontally::ExecuteCore() {
  const auto transaction = NestedTransaction();
  Table* table = patternCell_->GetTable();
  const std::vector<TableCell*> cells = patternCell_->GetVerticalSpanCells();
  // Taken before widths and cells change, so that the normalizer knows the grid as it was.
  TableGridColumnList gridColumns =
      TableColumnWidthCalculator(table, Server()).GetTableGridColumns();
  NormalizeTableGridAfterSplitCellHelper normalizer(table, true, gridColumns, partsCount_, cells);
  // The full width is kept, because the remainder can only be worked out against it after the
  // division.
  const int32_t width = patternCell_->GetPreferredWidth().Value();
  for (TableCell* cell : cells)
    cell->Properties().PreferredWidth().SetValue(cell->GetPreferredWidth().Value() / partsCount_);
  // Adds partsCount_ - 1 cells, each directly to the right of the pattern cell. They are all
  // alike, so the order in which they push each other along does not matter.
  for (int32_t i = 1; i < partsCount_; ++i) {
    PieceTableInsertTableCellToTheRight insert(PieceTable(), Server(), patternCell_, forceVisible_);
    // The table is normalised once at the end, by the split's own normalizer.
    insert.SetCanNormalizeTable(false);
    insert.SetCanNormalizeVerticalMerging(false);
    insert.ExecuteCore();
  }
  // The remainder of the division, one unit each to the first parts.
  const TableRow* row = patternCell_->Row();
  const int32_t first = patternCell_->IndexInRow();
  int64_t sum = 0;
  for (int32_t i = first; i < first + partsCount_; ++i)
    sum += row->Cells().Items(i)->GetPreferredWidth().Value();
  // A width of 101 in 3 parts gives 33 each and a sum of 99, so the first two parts get one unit
  // more: 34, 34, 33.
  for (int32_t i = first; i < first + partsCount_ && i - first < width - sum; ++i) {
    TableCell* cell = row->Cells().Items(i);
    cell->Properties().PreferredWidth().SetValue(cell->GetPreferredWidth().Value() + 1);
  }
  normalizer.Normalize();
}

PieceTableSplitTableCellsVertically::PieceTableSplitTableCellsVertically(wp::PieceTable* pieceTable,
                                                                         TableCell* patternCell,
                                                                         int32_t partsCount,
                                                                         int32_t columnsCount,
                                                                         bool forceVisible)
    : PieceTableTableBaseCommand(pieceTable),
      patternCell_(patternCell),
      partsCount_(partsCount),
      columnsCount_(columnsCount),
      forceVisible_(forceVisible) {
  // The number is used as a divisor for row heights and merged rows, so it must be at least 1.
  if (partsCount < 1) RaiseArgumentException(u"partsCount", partsCount);
}

// Here columnsCount_ counts cells of the row, not grid columns. From index 2 with a count of 3 in
// a row of 4 cells, the last one is index 3, not 4.
int32_t PieceTableSplitTableCellsVertically::GetLastSplitCellIndex() const {
  return std::min(patternCell_->IndexInRow() + columnsCount_ - 1,
                  patternCell_->Row()->Cells().Count() - 1);
}

void PieceTableSplitTableCellsVertically::ExecuteCore() {
  if (partsCount_ == 1) return;
  const auto transaction = NestedTransaction();
  TableRow* row = patternCell_->Row();
  // Only the head of a merge is split by sharing out the rows it already has; any other cell is
  // split by adding rows.
  if (patternCell_->VerticalMerging() != MergingState::Restart) {
    SplitRow(row);
    return;
  }
  // All cells are checked before the first one is changed, so a number of parts that does not fit
  // leaves the table as it was. A cell of one row among them fails as well, since 1 cannot be
  // divided into two or more parts.
  std::vector<TableCell*> cells;
  for (int32_t i = patternCell_->IndexInRow(); i <= GetLastSplitCellIndex(); ++i) {
    TableCell* cell = row->Cells().Items(i);
    // Each merge is cut into equal merges: the parts must divide its rows.
    if (static_cast<int32_t>(cell->GetVerticalSpanCells().size()) % partsCount_ != 0)
      RaiseArgumentException(u"partsCount", partsCount_);
    cells.push_back(cell);
  }
  SplitMergedCells(cells);
}

void PieceTableSplitTableCellsVertically::SplitMergedCells(const std::vector<TableCell*>& cells) {
  for (TableCell* cell : cells) SplitMergedCell(cell);
}

void PieceTableSplitTableCellsVertically::SplitMergedCell(TableCell* cell) {
  // Gathered before any state is set, because the states decide which cells count as one merge.
  const std::vector<TableCell*> group = cell->GetVerticalSpanCells();
  const int32_t count = static_cast<int32_t>(group.size());
  // With one row for each part nothing is left to merge, so the cells become plain ones rather
  // than heads without followers.
  if (count == partsCount_) {
    for (TableCell* member : group) member->SetVerticalMerging(MergingState::None);
    return;
  }
  // Six rows in 2 parts give a step of 3: rows 0 and 3 start a merge, while 1, 2, 4 and 5 continue
  // it.
  const int32_t step = count / partsCount_;
  for (int32_t i = 0; i < count; ++i)
    group[static_cast<size_t>(i)]->SetVerticalMerging(i % step == 0 ? MergingState::Restart
                                                                    : MergingState::Continue);
}

// Splits by adding whole rows below. The cells outside the split range are then merged over the
// new rows, so that they still look like one cell.
void PieceTableSplitTableCellsVertically::SplitRow(TableRow* row) {
  wp::PieceTable* story = PieceTable();
  Table* table = row->Table();
  // The height is shared among the parts: 300 in 3 parts gives 100.
  row->Properties().Height().SetValue(row->Height().Value() / partsCount_);
  for (int32_t i = 1; i < partsCount_; ++i) story->InsertTableRowBelow(row, forceVisible_);
  const int32_t first = patternCell_->IndexInRow();
  const int32_t last = GetLastSplitCellIndex();
  // Collected before the merges begin, so that the loop over the row does not run while they
  // change the table.
  std::vector<TableCell*> outside;
  for (int32_t i = 0; i < row->Cells().Count(); ++i)
    if (i < first || i > last) outside.push_back(row->Cells().Items(i));
  for (TableCell* cell : outside) {
    // An outside cell may already continue a merge from further up; starting at the head extends
    // that merge instead of beginning a second one.
    TableCell* head = table->GetFirstCellInVerticalMergingGroup(cell);
    if (!head) head = cell;
    // The rows are counted from the head down to the last new row: a head in row 2 and a cell in
    // row 4 split into 3 parts give 4 + 3 - 2 = 5, which is rows 2 to 6.
    story->MergeTableCellsVertically(head, cell->RowIndex() + partsCount_ - head->RowIndex());
  }
}

// The story's operations.

void PieceTable::InsertTableCellToTheLeft(TableCell* patternCell, bool forceVisible,
                                          IInnerRichTextDocumentServerOwner* server) {
  PieceTableInsertTableCellToTheLeft(this, server, patternCell, forceVisible).Execute();
}

void PieceTable::InsertTableCellToTheRight(TableCell* patternCell, bool forceVisible,
                                           IInnerRichTextDocumentServerOwner* server) {
  PieceTableInsertTableCellToTheRight(this, server, patternCell, forceVisible).Execute();
}

void PieceTable::InsertTableCellWithShiftToTheDown(TableCell* patternCell, bool forceVisible,
                                                   IInnerRichTextDocumentServerOwner* server) {
  PieceTableInsertTableCellWithShiftToTheDownCommand(this, server, patternCell, forceVisible)
      .Execute();
}

void PieceTable::DeleteTableCellsWithShiftToTheUp(SelectedCellsCollection* selectedCells) {
  PieceTableDeleteTableCellsWithShiftToTheUpCommand(this, selectedCells).Execute();
}

void PieceTable::DeleteTableCellWithContent(TableCell* cell, bool canNormalizeVerticalMerging,
                                            IInnerRichTextDocumentServerOwner* server) {
  PieceTableDeleteTableCellWithContentCommand command(this, server, cell);
  command.SetCanNormalizeCellVerticalMerging(canNormalizeVerticalMerging);
  command.Execute();
}

// The count is in grid columns, so a cell that spans two of them uses up two.
void PieceTable::MergeTableCellsHorizontally(TableCell* cell, int32_t count) {
  PieceTableMergeTableCellsHorizontallyCommand(this, cell, count).Execute();
}

// The count is in rows and includes the row of the given cell.
void PieceTable::MergeTableCellsVertically(TableCell* cell, int32_t count) {
  PieceTableMergeTableCellsVerticallyCommand(this, cell, count).Execute();
}

// Merges a block of selected cells in two stages: each row into one cell, then these cells
// downwards into the first.
void PieceTable::MergeCells(SelectedCellsCollection* selectedCells) {
  if (!selectedCells || !selectedCells->IsNotEmpty()) return;
  // Each row's first selected cell and the grid columns it takes, top row first, read before
  // the merges change the rows.
  struct RowMerge {
    TableCell* First;
    int32_t Columns;
  };
  std::vector<RowMerge> rows;
  const int32_t top = selectedCells->GetNormalizedTopRowIndex();
  const int32_t bottom = selectedCells->GetNormalizedBottomRowIndex();
  // The items may be stored in either direction, so the normalised top can have the higher index;
  // the loop then counts down.
  const int32_t step = top <= bottom ? 1 : -1;
  for (int32_t i = top;; i += step) {
    const SelectedCellsIntervalInRow& interval = *selectedCells->GetItem(i);
    TableCell* first = interval.NormalizedStartCell();
    // Both ends belong to the range: from column 1 to column 3 there are 3 - 1 + 1 = 3 columns.
    const int32_t columns = interval.NormalizedEndCell()->GetEndColumnIndexConsiderRowGrid() -
                            first->GetStartColumnIndexConsiderRowGrid() + 1;
    rows.push_back({first, columns});
    // Tested after the row is added, so the bottom row is included in both directions, and a block
    // of one row works too.
    if (i == bottom) break;
  }
  CustomDocumentModel* model = SimplePieceTable::DocumentModel();
  InModelBatch(model, [&] {
    HistoryTransaction transaction(model->History());
    // A block selection has an item a row, each following every paragraph the merges move:
    // it collapses first (the step's undo brings the block back).
    Selection* selection = DocumentModel()->GetSelection();
    // A selection in another story is left alone.
    if (selection && selection->PieceTable() == this) {
      // The selection collapses to the start of the first cell, the one into which all the others
      // are merged.
      const int32_t start =
          Paragraphs().GetItem(rows.front().First->StartParagraphIndex())->LogPosition();
      selection->ClearMultiSelection();
      selection->SetInterval(start, start);
      selection->SetStartCell(start);
    }
    // The rows merge in the grid they started in; the vertical merge (or the last step
    // here) normalises the spans once for the whole block.
    bool merged = false;
    // A row whose first cell already spans all the columns needs no merge and does not set merged.
    for (const RowMerge& row : rows)
      if (row.Columns > 1 && row.First->ColumnSpan() < row.Columns) {
        PieceTableMergeTableCellsHorizontallyCommand merge(this, row.First, row.Columns);
        merge.SetSuppressNormalizeColumnSpans(true);
        merge.Execute();
        merged = true;
      }
    // Runs for several rows even if no row had to be joined, with one row counted for each entry
    // in the list.
    if (rows.size() > 1)
      MergeTableCellsVertically(rows.front().First, static_cast<int32_t>(rows.size()));
    else if (merged)
      rows.front().First->GetTable()->NormalizeCellColumnSpans();
  });
}

void PieceTable::SplitTableCellsHorizontally(TableCell* cell, int32_t partsCount, bool forceVisible,
                                             IInnerRichTextDocumentServerOwner* server) {
  PieceTableSplitTableCellsHorizontally(this, server, cell, partsCount, forceVisible).Execute();
}

// The columns are counted as cells of the pattern cell's row, and a count that passes the row's
// end is cut off there.
void PieceTable::SplitTableCellsVertically(TableCell* patternCell, int32_t partsCount,
                                           int32_t columnsCount, bool forceVisible) {
  PieceTableSplitTableCellsVertically(this, patternCell, partsCount, columnsCount, forceVisible)
      .Execute();
}

}  // namespace qv::wp
