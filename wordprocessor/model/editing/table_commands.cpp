// The table structure commands and the story's operations that run them.
#include "wordprocessor/model/editing/table_commands.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/cell_commands.h"
#include "wordprocessor/model/editing/normalize_table_grid_helpers.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_bounds_calculators.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_calculator.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_column_width_calculator.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tables/table_history_items.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// The bases.

std::unique_ptr<HistoryTransaction> PieceTableTableBaseCommand::NestedTransaction() const {
  return std::make_unique<HistoryTransaction>(DocumentModel()->History());
}

// Gives the rows a common right end in two passes: the first finds the smallest end, counting
// grid-after, the second sets each row's grid-after to the distance from its last cell. Rows whose
// last cells end at columns 3 and 5, with grid-after 4 and 0, have ends 7 and 5; the common end is
// 5, so grid-after becomes 2 and 0. Rows without cells are left out.
void AlignTableRowEnds(Table& table) {
  int64_t end = INT64_MAX;
  for (int32_t r = 0; r < table.Rows().Count(); ++r) {
    const TableRow* row = table.Rows().Items(r);
    if (!row->LastCell()) continue;
    end = std::min<int64_t>(
        end, int64_t{row->LastCell()->GetEndColumnIndexConsiderRowGrid()} + row->GridAfter());
  }
  if (end == INT64_MAX) return;
  for (int32_t r = 0; r < table.Rows().Count(); ++r) {
    TableRow* row = table.Rows().Items(r);
    if (!row->LastCell()) continue;
    const int64_t gridAfter = end - row->LastCell()->GetEndColumnIndexConsiderRowGrid();
    // A row whose last cell already passes the common end gives a negative distance, which becomes
    // 0: with ends 3 and 5 and no grid-after, the second row gets 3 - 5 = -2, so 0.
    const int32_t value = static_cast<int32_t>(std::clamp<int64_t>(gridAfter, 0, INT32_MAX));
    if (row->GridAfter() != value) row->SetGridAfter(value);
  }
  // A row clamped at 0 ends after the others: their grid-after grows to meet it.
  table.NormalizeTableGrid();
}

// Empty table structure.

void PieceTableCreateEmptyTableCommand::ExecuteCore() {
  const auto transaction = NestedTransaction();
  auto* item = AddAndExecuteTableItem(
      *PieceTable(), std::make_unique<CreateEmptyTableHistoryItem>(PieceTable(), sourceCell_));
  insertedTable_ = item->Table();
}

void PieceTableCreateRowEmptyCommand::ExecuteCore() {
  const auto transaction = NestedTransaction();
  auto* item = AddAndExecuteTableItem(
      *PieceTable(),
      std::make_unique<InsertEmptyTableRowHistoryItem>(PieceTable(), table_, index_));
  insertedTableRow_ = item->Row();
}

void PieceTableCreateCellEmptyCommand::ExecuteCore() {
  const auto transaction = NestedTransaction();
  auto* item = AddAndExecuteTableItem(
      *PieceTable(),
      std::make_unique<InsertEmptyTableCellHistoryItem>(PieceTable(), row_, insertedIndex_,
                                                        startParagraphIndex_, endParagraphIndex_));
  insertedTableCell_ = item->Cell();
}

// Inserting rows.

void PieceTableInsertTableRowCommand::ExecuteCore() {
  // Builds the row from paragraphs: one new paragraph per pattern cell goes in first, then the
  // pattern row's cell ranges are corrected, and only then is the row created and the paragraphs
  // turned into its cells. The subclasses decide where the paragraphs go, through
  // PrepareExecution, and how merged cells carry over.
  wp::PieceTable* story = PieceTable();
  Table* table = patternRow_->Table();
  const int32_t cellCount = patternRow_->Cells().Count();
  // All go in at the same position, so they lie one after another from newRowStartParagraphIndex_
  // on, and paragraph newRowStartParagraphIndex_ + i becomes cell i.
  for (int32_t i = 0; i < cellCount; ++i)
    story->InsertParagraph(positionToParagraphsInsert_, forceVisible_);
  // Comes before the pattern cells are read below: the insertion has shifted paragraphs, and until
  // the ranges are corrected the pattern row still claims the new ones.
  UpdatePatternRowCells();
  for (int32_t i = 0; i < cellCount; ++i) {
    SimpleParagraph* pattern =
        story->Paragraphs().GetItem(patternRow_->Cells().Items(i)->StartParagraphIndex());
    story->Paragraphs()
        .GetItem(newRowStartParagraphIndex_ + i)
        ->InheritStyleAndFormattingFrom(pattern);
  }
  TableRow* row = story->CreateTableRowCore(table, newRowIndex_);
  row->Properties().CopyFrom(patternRow_->Properties());
  row->TablePropertiesException().CopyFrom(patternRow_->TablePropertiesException());
  story->ConvertParagraphsIntoTableRow(row, newRowStartParagraphIndex_, cellCount);
  for (int32_t i = 0; i < cellCount; ++i) {
    TableCell* pattern = patternRow_->Cells().Items(i);
    TableCell* cell = row->Cells().Items(i);
    if (cell->StyleIndex() != pattern->StyleIndex()) cell->SetStyleIndex(pattern->StyleIndex());
    CopyCellProperties(pattern, cell);
    CopyCellParagraphFormatting(pattern, cell);
    // Comes after the property copy, which brings along a merging state that may not fit the new
    // row's place.
    UpdateVerticalMerging(row, i, cell, pattern);
  }
}

// Copies the formatting of the pattern cell's first paragraph, then the character formatting and
// style of its first run to the new paragraph's mark, as far as the document's capabilities allow
// them.
void PieceTableInsertTableRowCommand::CopyCellParagraphFormatting(TableCell* patternCell,
                                                                  TableCell* newCell) {
  wp::PieceTable* story = PieceTable();
  auto* source =
      static_cast<Paragraph*>(story->Paragraphs().GetItem(patternCell->StartParagraphIndex()));
  auto* target =
      static_cast<Paragraph*>(story->Paragraphs().GetItem(newCell->StartParagraphIndex()));
  source->CopyFrom(DocumentModel(), *target);
  int32_t sourceRunIndex = source->FirstRunIndex();
  // A separator run at the start is passed over when another run follows it in the paragraph;
  // alone, it still serves as the source.
  if (dynamic_cast<const SeparatorTextRun*>(story->Runs().GetItem(sourceRunIndex)) &&
      sourceRunIndex < source->LastRunIndex())
    ++sourceRunIndex;
  const TextRunBase* sourceRun = story->Runs().GetItem(sourceRunIndex);
  TextRunBase* mark = story->Runs().GetItem(target->FirstRunIndex());
  if (target->FirstRunIndex() != target->LastRunIndex()) return;
  const DocumentCapabilitiesOptions* capabilities = DocumentModel()->DocumentCapabilities();
  if (capabilities->CharacterFormattingAllowed())
    mark->GetCharacterProperties().CopyFrom(sourceRun->GetCharacterProperties());
  // Both paragraphs are in this model: the style is the same by index.
  if (capabilities->CharacterStyleAllowed() &&
      mark->CharacterStyleIndex() != sourceRun->CharacterStyleIndex())
    mark->SetCharacterStyleIndex(sourceRun->CharacterStyleIndex());
}

void PieceTableInsertTableRowAboveCommand::PrepareExecution() {
  const TableCell* first = patternRow_->FirstCell();
  // The new paragraphs take over the pattern row's first index and push the row down. With a
  // pattern row of 3 cells starting at paragraph 10, the new row gets paragraphs 10 to 12 and the
  // pattern row starts at 13.
  newRowStartParagraphIndex_ = first->StartParagraphIndex();
  positionToParagraphsInsert_ =
      PieceTable()->Paragraphs().GetItem(newRowStartParagraphIndex_)->LogPosition();
  newRowIndex_ = patternRow_->IndexInTable();
}

void PieceTableInsertTableRowAboveCommand::UpdatePatternRowCells() {
  wp::PieceTable* story = PieceTable();
  const int32_t start = newRowStartParagraphIndex_ + patternRow_->Cells().Count();
  story->ChangeCellStartParagraphIndex(patternRow_->FirstCell(), start);
  // The new paragraphs went into the innermost cell at the row's start: the cells of tables
  // nested at the row's start leave them too, out to the pattern row's own table (the cells
  // of tables around it keep them).
  const int32_t level = patternRow_->Table()->NestedLevel();
  TableCell* cell = story->GetTableCellsManager().GetCell(newRowStartParagraphIndex_);
  while (cell && cell->GetTable()->NestedLevel() > level) {
    if (cell->StartParagraphIndex() != start) story->ChangeCellStartParagraphIndex(cell, start);
    cell = cell->GetTable()->ParentCell();
  }
}

void PieceTableInsertTableRowAboveCommand::CopyCellProperties(TableCell* patternCell,
                                                              TableCell* newCell) {
  newCell->Properties().CopyFrom(patternCell->Properties());
}

void PieceTableInsertTableRowAboveCommand::UpdateVerticalMerging(TableRow*, int32_t,
                                                                 TableCell* newCell, TableCell*) {
  // Above the head of a merge the new cell is outside it, so Restart becomes None. A copied
  // Continue stays, because a row put above a continuing cell lies inside the merge.
  if (newCell->VerticalMerging() == MergingState::Restart)
    newCell->SetVerticalMerging(MergingState::None);
}

TableRow* PieceTableInsertTableRowAboveCommand::GetNeighbourRow(TableRow* row) {
  return row->Previous();
}

void PieceTableInsertTableRowBelowCommand::PrepareExecution() {
  // With the last cell ending at paragraph 12, the new row starts at 13. Inserting at that
  // paragraph's end makes the last cell take in the new paragraphs until UpdatePatternRowCells
  // gives them up again.
  const int32_t end = patternRow_->LastCell()->EndParagraphIndex();
  positionToParagraphsInsert_ = PieceTable()->Paragraphs().GetItem(end)->EndLogPosition();
  newRowStartParagraphIndex_ = end + 1;
  newRowIndex_ = patternRow_->IndexInTable() + 1;
}

void PieceTableInsertTableRowBelowCommand::UpdatePatternRowCells() {
  // The last cell's end grew by one for each inserted paragraph: with 3 cells it went from 12 to
  // 15 and returns to 12 here.
  TableCell* last = patternRow_->LastCell();
  PieceTable()->ChangeCellEndParagraphIndex(
      last, last->EndParagraphIndex() - patternRow_->Cells().Count());
}

void PieceTableInsertTableRowBelowCommand::CopyCellProperties(TableCell* patternCell,
                                                              TableCell* newCell) {
  const TableCell* source = patternCell;
  if (patternCell->VerticalMerging() == MergingState::Continue)
    if (const TableCell* first =
            patternCell->GetTable()->GetFirstCellInVerticalMergingGroup(patternCell))
      source = first;
  newCell->Properties().CopyFrom(source->Properties());
}

void PieceTableInsertTableRowBelowCommand::UpdateVerticalMerging(TableRow* newRow, int32_t,
                                                                 TableCell* newCell,
                                                                 TableCell* patternCell) {
  switch (patternCell->VerticalMerging()) {
    case MergingState::Continue: {
      // Inside a merge the new cell continues it when the row after it does too; below the
      // merge's last cell it stands alone. (The properties it copied are the head's, so its
      // own state is set here either way.)
      const TableRow* next = GetNeighbourRow(newRow);
      const TableCell* below = nullptr;
      // Only a cell that starts in the same column counts as the one below. With the pattern cell
      // starting at column 2, a cell starting at column 1 and reaching across column 2 is dropped.
      if (next && next->FirstCell()) {
        const int32_t column = patternCell->GetStartColumnIndexConsiderRowGrid();
        below = TableCellVerticalBorderCalculator::GetCellByColumnIndex(*next, column);
        if (below && below->GetStartColumnIndexConsiderRowGrid() != column) below = nullptr;
      }
      newCell->SetVerticalMerging(below && below->VerticalMerging() == MergingState::Continue
                                      ? MergingState::Continue
                                      : MergingState::None);
      break;
    }
    // The new row comes directly under the merge's head, so its cell joins the merge even when the
    // head had no continuing cell yet.
    case MergingState::Restart:
      newCell->SetVerticalMerging(MergingState::Continue);
      break;
    default:
      break;
  }
}

TableRow* PieceTableInsertTableRowBelowCommand::GetNeighbourRow(TableRow* row) {
  return row->Next();
}

// Inserting columns.

void NormalizeTablePercentWidths(Table& table) {
  for (int32_t r = 0; r < table.Rows().Count(); ++r) {
    TableRow* row = table.Rows().Items(r);
    if (row->Cells().Count() == 0) continue;
    // In fiftieths of a percent, 5000 is the full width. A row is scaled down only when all its
    // cells are in percent and together exceed that: three cells of 2500 add up to 7500 and become
    // 2500 * 5000 / 7500 = 1666 each. The division drops the fraction, so the new sum here is
    // 4998.
    int64_t sum = 0;
    bool percent = true;
    for (int32_t i = 0; i < row->Cells().Count() && percent; ++i) {
      const WidthUnit& width = row->Cells().Items(i)->GetPreferredWidth();
      percent = width.Type() == WidthUnitType::FiftiethsOfPercent;
      sum += width.Value();
    }
    if (!percent || sum <= 5000) continue;
    for (int32_t i = 0; i < row->Cells().Count(); ++i) {
      TableCell* cell = row->Cells().Items(i);
      const int64_t value = cell->GetPreferredWidth().Value();
      WidthUnit& own = cell->Properties().PreferredWidth();
      if (own.Type() != WidthUnitType::FiftiethsOfPercent)
        own.SetType(WidthUnitType::FiftiethsOfPercent);
      own.SetValue(static_cast<int32_t>(value * 5000 / sum));
    }
  }
}

// Gives each row that has cells one new cell beside the cell found for the pattern column. The
// subclasses choose the column, the neighbour in each row and the side.
void PieceTablePieceTableInsertColumnBase::ExecuteCore() {
  const auto transaction = NestedTransaction();
  Table* table = patternCell_->GetTable();
  // Taken before the first insertion, which could shift the pattern cell's own columns.
  const int32_t column = GetPatternColumnIndex();
  for (int32_t r = 0; r < table->Rows().Count(); ++r) {
    TableRow* row = table->Rows().Items(r);
    if (row->Cells().Count() == 0) continue;
    InsertRowCell(row, FindRowCell(column, row));
  }
  // Runs once, after the last row: while the rows are being filled, some have the new cell and
  // others do not, so their grids cannot agree.
  table->NormalizeTableGrid();
  table->NormalizeCellColumnSpans();
  NormalizeTablePercentWidths(*table);
}

TableCell* PieceTablePieceTableInsertColumnBase::CreateCell(TableRow* row, int32_t indexInRow,
                                                            int32_t startParagraphIndex,
                                                            int32_t endParagraphIndex) {
  return PieceTable()->CreateTableCellCore(row, indexInRow, startParagraphIndex, endParagraphIndex);
}

// Must follow the copy of a neighbour's properties, which brings that neighbour's width, span and
// merging state. The new cell gets the pattern cell's preferred width, a single column and no
// merging.
void PieceTablePieceTableInsertColumnBase::ApplyPatternWidth(TableCell* newCell) const {
  const WidthUnit& pattern = patternCell_->GetPreferredWidth();
  WidthUnit& width = newCell->Properties().PreferredWidth();
  const WidthUnitType type = pattern.Type();
  const int32_t value = pattern.Value();
  if (width.Type() != type) width.SetType(type);
  if (width.Value() != value) width.SetValue(value);
  if (newCell->ColumnSpan() != 1) newCell->SetColumnSpan(1);
  if (newCell->VerticalMerging() != MergingState::None)
    newCell->SetVerticalMerging(MergingState::None);
}

TableCell* PieceTablePieceTableInsertColumnBase::InsertCellBefore(TableRow* row, TableCell* cell) {
  wp::PieceTable* story = PieceTable();
  const int32_t paragraph = cell->StartParagraphIndex();
  const int32_t index = cell->IndexInRow();
  // The cells are collected before the insertion changes paragraph indexes. Their starts then move
  // one paragraph on, which frees the new paragraph: for a cell starting at paragraph 7, the new
  // cell covers 7 to 7 and the old one starts at 8.
  const std::vector<TableCell*> cells = story->GetTableCellsManager().GetCellsByParagraphIndex(
      paragraph, cell->GetTable()->NestedLevel());
  story->InsertParagraph(story->Paragraphs().GetItem(paragraph)->LogPosition(), forceVisible_);
  for (TableCell* item : cells)
    story->ChangeCellStartParagraphIndex(item, item->StartParagraphIndex() + 1);
  TableCell* result = CreateCell(row, index, paragraph, paragraph);
  result->Properties().CopyFrom(cell->Properties());
  if (result->StyleIndex() != cell->StyleIndex()) result->SetStyleIndex(cell->StyleIndex());
  ApplyPatternWidth(result);
  return result;
}

TableCell* PieceTablePieceTableInsertColumnBase::InsertCellAfter(TableRow* row, TableCell* cell) {
  wp::PieceTable* story = PieceTable();
  // The mirror case: for a cell ending at paragraph 9 the insertion adds paragraph 10, the cell's
  // end is drawn back to 9 and the new cell covers 10 to 10.
  const int32_t paragraph = cell->EndParagraphIndex();
  const int32_t index = cell->IndexInRow();
  story->InsertParagraph(story->Paragraphs().GetItem(paragraph)->EndLogPosition(), forceVisible_);
  story->ChangeCellEndParagraphIndex(cell, cell->EndParagraphIndex() - 1);
  // Looked up before CreateCell, after which the next cell in the row would be the new one.
  const TableCell* next = cell->NextCellInRow();
  TableCell* result = CreateCell(row, index + 1, paragraph + 1, paragraph + 1);
  if (result->StyleIndex() != cell->StyleIndex()) result->SetStyleIndex(cell->StyleIndex());
  result->Properties().CopyFrom((next ? next : cell)->Properties());
  ApplyPatternWidth(result);
  return result;
}

int32_t PieceTableInsertColumnToTheLeft::GetPatternColumnIndex() {
  return TableCellVerticalBorderCalculator::GetStartColumnIndex(*patternCell_, false);
}

TableCell* PieceTableInsertColumnToTheLeft::FindRowCell(int32_t columnIndex, TableRow* row) {
  return TableCellVerticalBorderCalculator::GetCellByColumnIndex(*row, columnIndex);
}

void PieceTableInsertColumnToTheLeft::InsertRowCell(TableRow* row, TableCell* cell) {
  InsertCellBefore(row, cell ? cell : row->LastCell());
}

int32_t PieceTableInsertColumnToTheRight::GetPatternColumnIndex() {
  // The last column the pattern cell covers: start 2 with a span of 3 gives 4.
  return TableCellVerticalBorderCalculator::GetStartColumnIndex(*patternCell_, false) +
         patternCell_->ColumnSpan() - 1;
}

TableCell* PieceTableInsertColumnToTheRight::FindRowCell(int32_t columnIndex, TableRow* row) {
  return TableCellVerticalBorderCalculator::GetCellByEndColumnIndex(*row, columnIndex);
}

void PieceTableInsertColumnToTheRight::InsertRowCell(TableRow* row, TableCell* cell) {
  // Rows are matched by the column their cells end in; a row without a match gets the new cell in
  // front of its first.
  if (cell)
    InsertCellAfter(row, cell);
  else
    InsertCellBefore(row, row->FirstCell());
}

// Deleting columns.

void PieceTableDeleteTableColumnsCommand::PrepareExecution() {
  const SelectedCellsIntervalInRow* first = selectedCells_->NormalizedFirst();
  // Without a usable selection the range is set to 1 to 0. Its start lies after its end, which
  // ExecuteCore takes as no columns to delete.
  if (!first || !first->NormalizedStartCell() || !first->NormalizedEndCell()) {
    startColumnIndex_ = 1;
    endColumnIndex_ = 0;
    return;
  }
  startColumnIndex_ = first->NormalizedStartCell()->GetStartColumnIndexConsiderRowGrid();
  endColumnIndex_ = first->NormalizedEndCell()->GetEndColumnIndexConsiderRowGrid();
  // Only the columns selected in every row go.
  for (int32_t i = selectedCells_->GetTopRowIndex(); i <= selectedCells_->GetBottomRowIndex();
       ++i) {
    const SelectedCellsIntervalInRow* interval = selectedCells_->GetItem(i);
    const TableCell* start = interval->NormalizedStartCell();
    const TableCell* end = interval->NormalizedEndCell();
    if (!start || !end) continue;
    // The intervals are intersected: columns 1 to 4 in one row and 2 to 3 in another leave 2 to 3,
    // while 0 to 1 and 2 to 3 leave 2 to 1, an empty range.
    startColumnIndex_ = std::max(startColumnIndex_, start->GetStartColumnIndexConsiderRowGrid());
    endColumnIndex_ = std::min(endColumnIndex_, end->GetEndColumnIndexConsiderRowGrid());
  }
}

// Deletes in stages: the whole table or whole rows where the columns cover them, then the
// remaining cells together. A new grid follows, and last the repair of vertical merges, which
// finds neighbouring cells by their columns in that grid.
void PieceTableDeleteTableColumnsCommand::ExecuteCore() {
  const auto transaction = NestedTransaction();
  TableCell* firstCell = selectedCells_->FirstSelectedCell();
  if (!firstCell) return;
  wp::PieceTable* story = PieceTable();
  Table* table = firstCell->GetTable();
  // From the first cell to the last is not enough: a column of a table whose last row has
  // one cell runs from the first cell to the last too. The table goes when every row is
  // selected whole.
  if (selectedCells_->IsSelectedEntireTable() && selectedCells_->IsSelectedEntireTableRows() &&
      selectedCells_->IsSelectedEntireTableColumns()) {
    story->DeleteTableWithContent(table);
    return;
  }
  if (startColumnIndex_ > endColumnIndex_) return;
  const TableWidthsContainer widths = TableColumnWidthCalculator(table, Server()).CalculateWidths();
  // Rows covered whole go first; the cells of the other rows are gathered, bottom row first,
  // and deleted together, so that the grid is normalised once for the table, not once per
  // cell.
  std::vector<std::vector<TableCell*>> cuts;
  // From the bottom up, so deleting a row leaves the indexes of the rows still to visit unchanged.
  // The gathered cells are kept as pointers, and their row index is read only after these
  // deletions.
  for (int32_t r = table->Rows().Count() - 1; r >= 0; --r) {
    TableRow* row = table->Rows().Items(r);
    const std::vector<TableCell*> cells =
        TableCellVerticalBorderCalculator::GetCellsByIntervalColumnIndex(*row, startColumnIndex_,
                                                                         endColumnIndex_);
    if (cells.empty()) continue;
    if (cells.front() == row->FirstCell() && cells.back() == row->LastCell()) {
      // The last row left is covered too, so the table goes. No cells are waiting in cuts then,
      // since a row with a cut would still be in the table.
      if (table->Rows().Count() == 1) {
        story->DeleteTableWithContent(table);
        return;
      }
      story->DeleteTableRowWithContent(row);
      continue;
    }
    std::vector<TableCell*> cut;
    for (TableCell* cell : cells)
      if (cell->VerticalMerging() != MergingState::Continue || cell->IndexInRow() >= 0)
        cut.push_back(cell);
    if (!cut.empty()) cuts.push_back(std::move(cut));
  }
  DeleteCellsOfColumns(table, widths, cuts);
  // The grid rebuilt from the widths measured before: every row's grid-before, spans and
  // grid-after against it.
  TableGridIntervalList intervals;
  for (const TableGridColumn& column :
       TableColumnKnownWidthCalculator(table, widths).GetTableGridColumns())
    intervals.push_back(
        TableGridInterval::Create(column.Width, 1, TableGridIntervalType::ModelUnit));
  const TableGrid grid(intervals);
  TableGridMerger({table}).MergeGrids({&grid}, {table->Rows().Count()});
  NormalizeMergingAfterColumnDeletion(table);
  table->NormalizeCellColumnSpans();
}

void PieceTableDeleteTableColumnsCommand::DeleteCellsOfColumns(
    Table* table, const TableWidthsContainer& widths,
    const std::vector<std::vector<TableCell*>>& cuts) {
  if (cuts.empty()) return;
  wp::PieceTable* story = PieceTable();
  // Each run of consecutive cells of a row is one deletion for the grid: its columns go and
  // the cells after it move left by their width. A later run's place in its row counts the
  // cells of the earlier runs as gone.
  TableGridColumnList gridColumns =
      TableColumnKnownWidthCalculator(table, widths).GetTableGridColumns();
  std::vector<TableCellParameters> parameters;
  for (const std::vector<TableCell*>& cut : cuts) {
    int32_t deletedBefore = 0;
    // Splits the row's cells into runs of neighbouring indexes: cells 1, 2 and 4 form the runs 1
    // to 2 and 4. The first run is recorded at index 1, the second at 4 - 2 = 2, the place it has
    // once the first is gone.
    for (size_t i = 0; i < cut.size();) {
      size_t j = i + 1;
      while (j < cut.size() && cut[j]->IndexInRow() == cut[j - 1]->IndexInRow() + 1) ++j;
      const TableCell* first = cut[i];
      const TableCell* last = cut[j - 1];
      parameters.push_back(TableCellParameters::Create(
          first->IndexInRow() - deletedBefore, first->RowIndex(),
          first->GetStartColumnIndexConsiderRowGrid(),
          last->GetStartColumnIndexConsiderRowGrid() + last->ColumnSpan() - 1));
      deletedBefore += static_cast<int32_t>(j - i);
      i = j;
    }
  }
  NormalizeTableGridAfterDeleteCellHelper normalizer(table, false, gridColumns,
                                                     std::vector<TableCell*>());
  // The parameters are numbers read from cells that still exist. Normalize runs after those cells
  // are gone, so they must be collected before the deletion loop.
  normalizer.SetPatternCellsParameters(std::move(parameters));
  for (const std::vector<TableCell*>& cut : cuts) {
    for (auto it = cut.rbegin(); it != cut.rend(); ++it) {
      TableCell* cell = *it;
      // Both positions are read while the cell still has its place in the table. The structure
      // goes first, then the text with the last mark included: positions 40 to 44 give a length of
      // 44 - 40 + 1 = 5.
      const int32_t start = story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition();
      const int32_t end = story->Paragraphs().GetItem(cell->EndParagraphIndex())->EndLogPosition();
      story->DeleteTableCellWithNestedTables(table->Index(), cell->RowIndex(), cell->IndexInRow());
      story->DeleteContent(start, end - start + 1, false, true);
    }
  }
  normalizer.Normalize();
  table->NormalizeTableGrid();
  table->NormalizeCellColumnSpans(false);
  normalizer.NormalizeWidthAfter(*table);
}

void PieceTableDeleteTableColumnsCommand::NormalizeMergingAfterColumnDeletion(Table* table) {
  // Goes bottom up so that a row deleted here does not shift the rows still to visit, and so that
  // the row below, read again for each row, has already been mended.
  for (int32_t r = table->Rows().Count() - 1; r >= 0; --r) {
    TableRow* row = table->Rows().Items(r);
    // A row left with continuations only is folded away; the first row has nothing above it
    // to continue, so its cells are mended below instead.
    if (r > 0 && row->Cells().Count() > 0 && table->AllCellsHasVerticalMerge(*row)) {
      DeleteRowWhenAllCellsContinue(row);
      continue;
    }
    const TableRow* above = r > 0 ? table->Rows().Items(r - 1) : nullptr;
    const TableRow* below = r + 1 < table->Rows().Count() ? table->Rows().Items(r + 1) : nullptr;
    for (int32_t c = 0; c < row->Cells().Count(); ++c) {
      TableCell* cell = row->Cells().Items(c);
      const MergingState state = cell->VerticalMerging();
      if (state == MergingState::None) continue;
      const int32_t column = cell->GetStartColumnIndexConsiderRowGrid();
      const TableCell* up = above ? TableCellVerticalBorderCalculator::GetCellByStartColumnIndex(
                                        *above, column, false)
                                  : nullptr;
      const TableCell* down = below ? TableCellVerticalBorderCalculator::GetCellByStartColumnIndex(
                                          *below, column, false)
                                    : nullptr;
      // A Continue cell with no merge above it heads what is left: it becomes Restart when the
      // cell below continues and None otherwise. With None, Continue, Continue from top to bottom,
      // in rows that are not folded away, the lowest cell keeps Continue and the middle one
      // becomes Restart. A Restart with nothing continuing below becomes None.
      const bool continuedBelow = down && down->VerticalMerging() == MergingState::Continue;
      MergingState value = state;
      if (state == MergingState::Continue) {
        if (!up || up->VerticalMerging() == MergingState::None)
          value = continuedBelow ? MergingState::Restart : MergingState::None;
      } else if (!continuedBelow) {
        value = MergingState::None;
      }
      if (value != state) cell->SetVerticalMerging(value);
    }
  }
}

void PieceTableDeleteTableColumnsCommand::DeleteRowWhenAllCellsContinue(TableRow* row) {
  PieceTable()->DeleteTableRowWithContent(row);
}

// Splitting tables.

void PieceTableSplitTableCommand::ExecuteCore() {
  Table* table = PieceTable()->Tables().Items(tableIndex_);
  // Splitting after the last row (or before none) would leave a table without rows.
  if (rowIndex_ < 0 || rowIndex_ >= table->Rows().Count())
    RaiseArgumentException(u"rowIndex", rowIndex_);
  const auto transaction = NestedTransaction();
  // With rowIndex_ 0 no rows stay above the split, so the table only gets a paragraph in front.
  // With 2 in a table of 5 rows, rows 0 and 1 stay and rows 2 to 4 move.
  if (rowIndex_ == 0) {
    SplitBeforeFirstRow();
  } else {
    SplitAfterRow();
  }
  // Mends the table that kept its place; SplitAfterRow does the same for the new one, because a
  // vertical merge running across the split is cut in both.
  table->NormalizeCellColumnSpans();
  table->NormalizeTableCellVerticalMerging();
}

namespace table_commands_impl {

// A plain paragraph before the table's first paragraph, outside the table: the cells that
// hold the first paragraph (the first cell and those of tables nested at its start) start
// one paragraph later.
void InsertParagraphBeforeTable(wp::PieceTable& story, Table& table,
                                const std::function<void(int32_t)>& insertPlainParagraph) {
  TableCell* first = table.FirstRow()->FirstCell();
  const int32_t paragraph = first->StartParagraphIndex();
  // The new paragraph takes the index the table started at, say 20, and at first lies inside the
  // cells that began there. Each pass below takes it out of the innermost cell still holding it;
  // the loop ends at the table's first cell, which then starts at 21. Cells around the table are
  // not touched and keep the paragraph.
  insertPlainParagraph(story.Paragraphs().GetItem(paragraph)->LogPosition());
  for (TableCell* cell = story.GetTableCellsManager().GetCell(paragraph); cell && cell != first;
       cell = story.GetTableCellsManager().GetCell(paragraph))
    story.ChangeCellStartParagraphIndex(cell, cell->StartParagraphIndex() + 1);
  story.ChangeCellStartParagraphIndex(first, paragraph + 1);
}

}  // namespace table_commands_impl

void PieceTableSplitTableCommand::SplitBeforeFirstRow() {
  table_commands_impl::InsertParagraphBeforeTable(
      *PieceTable(), *PieceTable()->Tables().Items(tableIndex_),
      [this](int32_t position) { InsertPlainParagraph(position); });
}

// The rows from the split row on move, as they are, into a new table with the same
// properties in the same cell; then a plain paragraph goes before the new table. Moving the
// rows keeps their content whole (fields, bookmarks, nested tables) without copying it.
void PieceTableSplitTableCommand::SplitAfterRow() {
  wp::PieceTable* story = PieceTable();
  Table* table = story->Tables().Items(tableIndex_);
  // Created in the same parent cell, so both parts keep the nesting level. It has no rows until
  // the item below moves them in.
  Table* moved = story->CreateTableCore(table->ParentCell());
  moved->CopyProperties(*table);
  AddAndExecuteTableItem(*story, std::make_unique<MoveTableRowsToOtherTableHistoryItem>(
                                     story, moved, table, rowIndex_));
  // Possible only after the move, which gives the new table its first row and cell.
  table_commands_impl::InsertParagraphBeforeTable(
      *story, *moved, [this](int32_t position) { InsertPlainParagraph(position); });
  moved->NormalizeCellColumnSpans();
  moved->NormalizeTableCellVerticalMerging();
}

void PieceTableSplitTableCommand::InsertPlainParagraph(int32_t logPosition) {
  wp::PieceTable* story = PieceTable();
  // Whatever formatting the insertion gives the paragraph, its own properties, its style and the
  // character properties of its first run are each reset below.
  story->InsertParagraph(logPosition, false);
  SimpleParagraph* paragraph = story->Paragraphs().GetItem(story->FindParagraphIndex(logPosition));
  paragraph->GetParagraphProperties().Reset();
  if (paragraph->ParagraphStyleIndex() != ParagraphStyleCollection::GetDefaultItemIndex())
    paragraph->SetParagraphStyleIndex(ParagraphStyleCollection::GetDefaultItemIndex());
  story->Runs().GetItem(paragraph->FirstRunIndex())->ResetCharacterProperties();
}

// Joining tables.

void TableGridMerger::MergeGrids(const std::vector<const TableGrid*>& tableGrids,
                                 const std::vector<int32_t>& sourceTableRowsCount) {
  // Brings the rows of several tables, already moved into the first one, onto one grid. It lists
  // each table's column boundaries, merges their positions into one sorted list, drawing close
  // ones together, and then counts each span anew in that list. Boundary j is the left edge of
  // column j, so a grid of n columns has n + 1 boundaries.
  constexpr int32_t kNone = PositionInfo::None;
  constexpr int32_t kSnap = 5;
  const size_t count = std::min({tables_.size(), tableGrids.size(), sourceTableRowsCount.size()});
  if (count == 0) return;
  Table* target = tables_.front();
  // The rows of table i are the target's rows from firstRows[i] on.
  std::vector<int32_t> firstRows(count + 1, 0);
  // Row counts of 3 and 2 give the first rows 0, 3 and 5; the limit keeps the row loops inside the
  // target.
  for (size_t i = 0; i < count; ++i)
    firstRows[i + 1] = std::min(firstRows[i] + sourceTableRowsCount[i], target->Rows().Count());

  std::vector<std::vector<PositionInfo>> positions(count);
  for (size_t i = 0; i < count; ++i) {
    std::vector<PositionInfo>& infos = positions[i];
    infos.push_back(PositionInfo::Create(0, 0, kNone));
    // Widths 100 and 150 give the boundaries 0, 100 and 250. The sum is kept in 64 bits and
    // limited when stored.
    int64_t sum = 0;
    for (const TableGridColumn& column : tableGrids[i]->Columns()) {
      sum += column.Width;
      infos.push_back(PositionInfo::Create(
          static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX)), kNone, kNone));
    }
    for (int32_t r = firstRows[i]; r < firstRows[i + 1]; ++r) {
      const TableRow* row = target->Rows().Items(r);
      int64_t b = row->GridBefore();
      // Walks the row's cells by boundary: a cell from b to e notes e as its right edge at b, and
      // b as its left edge at e. The snapping below uses these so that a boundary does not reach
      // the other edge of a cell. A span that runs beyond the grid raises an exception.
      for (int32_t c = 0; c < row->Cells().Count(); ++c) {
        const int64_t e = b + row->Cells().Items(c)->ColumnSpan();
        if (e >= static_cast<int64_t>(infos.size())) throw InternalException();
        infos[static_cast<size_t>(b)].MaxRight = static_cast<int32_t>(e);
        infos[static_cast<size_t>(e)].MinLeft = static_cast<int32_t>(b);
        b = e;
      }
    }
  }

  std::vector<int32_t> merged{0};
  for (std::vector<PositionInfo>& infos : positions) {
    const auto within = [&](int32_t index) {
      return index >= 0 && static_cast<size_t>(index) < infos.size();
    };
    for (size_t j = 0; j < infos.size(); ++j) {
      PositionInfo& info = infos[j];
      const auto at = std::lower_bound(merged.begin(), merged.end(), info.Position);
      if (at != merged.end() && *at == info.Position) continue;
      const size_t k = static_cast<size_t>(at - merged.begin());
      // The nearest listed boundary to the right is taken when it is less than 5 away and still
      // lies before the table's own next boundary and the right edge noted here: with 0, 100 and
      // 250 listed, 97 becomes 100. If the table's next boundary were 99, 97 would stay and be
      // added.
      if (k < merged.size()) {
        const int32_t c = merged[k];
        if (int64_t{c} - info.Position < kSnap &&
            (j + 1 >= infos.size() || c < infos[j + 1].Position) &&
            (!within(info.MaxRight) || c < infos[static_cast<size_t>(info.MaxRight)].Position)) {
          info.Position = c;
          continue;
        }
      }
      // The left side is tried in a similar way, so 253 becomes 250. A boundary at 105 is exactly
      // 5 from 100, matches on neither side and enters the list. The earlier boundaries compared
      // here already have their new positions.
      if (k > 0) {
        const int32_t d = merged[k - 1];
        if (int64_t{info.Position} - d < kSnap && (j == 0 || d >= infos[j - 1].Position) &&
            (!within(info.MinLeft) || d > infos[static_cast<size_t>(info.MinLeft)].Position)) {
          info.Position = d;
          continue;
        }
      }
      merged.insert(merged.begin() + static_cast<std::ptrdiff_t>(k), info.Position);
    }
  }

  for (size_t i = 0; i < count; ++i) {
    std::vector<int32_t> v;
    v.reserve(positions[i].size());
    for (const PositionInfo& info : positions[i]) v.push_back(info.Position);
    // Turns an old boundary number into its place in the merged list. Each position was found in
    // that list or put into it above, so a miss is an internal error.
    const auto index = [&](int64_t boundary) -> int64_t {
      if (boundary < 0 || boundary >= static_cast<int64_t>(v.size())) throw InternalException();
      const int32_t position = v[static_cast<size_t>(boundary)];
      const auto at = std::lower_bound(merged.begin(), merged.end(), position);
      if (at == merged.end() || *at != position) throw InternalException();
      return at - merged.begin();
    };
    // A span is the number of merged columns between two edges: with 0, 100, 180 and 250 merged, a
    // cell from 100 to 250 goes from index 1 to 3 and spans 2 columns, though it had 1 before.
    const auto span = [&](int64_t a, int64_t b) {
      return static_cast<int32_t>(index(b) - index(a));
    };
    for (int32_t r = firstRows[i]; r < firstRows[i + 1]; ++r) {
      TableRow* row = target->Rows().Items(r);
      const int32_t gridBefore = row->GridBefore();
      if (gridBefore != 0) row->SetGridBefore(span(0, gridBefore));
      int64_t b = gridBefore;
      for (int32_t c = 0; c < row->Cells().Count(); ++c) {
        TableCell* cell = row->Cells().Items(c);
        const int32_t oldSpan = cell->ColumnSpan();
        // A cell keeps at least one column even where its edges were drawn together.
        const int32_t newSpan = std::max(1, span(b, b + oldSpan));
        if (newSpan != oldSpan) cell->SetColumnSpan(newSpan);
        // Advances by the old span, because v is indexed by the table's old boundaries.
        b += oldSpan;
      }
      const int32_t gridAfter = row->GridAfter();
      if (gridAfter != 0) {
        const int64_t last = static_cast<int64_t>(v.size()) - 1;
        const int32_t value = std::max(0, span(b, std::min<int64_t>(b + gridAfter, last)));
        if (value != gridAfter) row->SetGridAfter(value);
      }
    }
  }
  target->NormalizeTableGrid();
  target->NormalizeCellColumnSpans();
}

PieceTableJoinSeveralTablesCommand::PieceTableJoinSeveralTablesCommand(wp::PieceTable* pieceTable,
                                                                       std::vector<Table*> tables)
    : PieceTableTableBaseCommand(pieceTable), tables_(std::move(tables)) {
  if (tables_.empty() || !tables_.front()->LastRow() || !tables_.front()->LastRow()->LastCell())
    return;
  const int32_t end = tables_.front()->LastRow()->LastCell()->EndParagraphIndex();
  joinPosition_ = pieceTable->Paragraphs().GetItem(end)->EndLogPosition();
}

int32_t PieceTableJoinSeveralTablesCommand::CalculatePercentBaseWidth() const {
  wp::DocumentModel* model = DocumentModel();
  const int32_t sectionIndex = model->FindSectionIndex(joinPosition_, true);
  // The result is 0 when the position leads to no section or the section gives no columns;
  // otherwise it is the width of the section's first column.
  if (sectionIndex < 0 || sectionIndex >= model->Sections()->Count()) return 0;
  const auto* section = dynamic_cast<const Section*>(model->Sections()->Items(sectionIndex));
  if (!section) return 0;
  const DocumentModelTwipsToLayoutDocumentsConverter converter;
  const PageBoundsCalculator pageBounds(&converter);
  const ColumnsBoundsCalculator columnsBounds(&converter);
  const std::vector<core::Rect> columns =
      columnsBounds.Calculate(*section, pageBounds.CalculatePageClientBounds(*section));
  return columns.empty() ? 0 : columns.front().Width();
}

void PieceTableJoinSeveralTablesCommand::ExecuteCore() {
  if (tables_.size() < 2) return;
  wp::PieceTable* story = PieceTable();
  const int32_t percentBase = CalculatePercentBaseWidth();
  // The grids as the tables stand apart, measured by their content alone.
  JoinTableWidthsCalculator widths(DocumentModel()->ToDocumentLayoutUnitConverter(), percentBase);
  std::vector<TableGridResult> grids;
  std::vector<const TableGrid*> gridList;
  for (Table* table : tables_) {
    TableGridCalculator calculator(&widths, percentBase, false, false);
    grids.push_back(calculator.CalculateTableGrid(*table, percentBase));
    gridList.push_back(grids.back().Grid);
  }
  const auto transaction = NestedTransaction();
  // Counted before the rows move, since afterwards the source tables are empty. The merger uses
  // the counts to tell which rows of the target came from which table.
  std::vector<int32_t> rowCounts;
  for (const Table* table : tables_) rowCounts.push_back(table->Rows().Count());
  Table* target = tables_.front();
  for (size_t i = 1; i < tables_.size(); ++i) {
    Table* table = tables_[i];
    // Moved in the order of tables_, which MergeGrids relies on to match row ranges with grids.
    // The emptied table then leaves the story's collection.
    AddAndExecuteTableItem(
        *story, std::make_unique<MoveTableRowsToOtherTableHistoryItem>(story, target, table));
    story->DeleteTableFromTableCollection(table);
  }
  TableGridMerger(tables_).MergeGrids(gridList, rowCounts);
}

// The story's operations.

void PieceTable::InsertTableRowAbove(TableRow* patternRow, bool forceVisible) {
  PieceTableInsertTableRowAboveCommand command(this, patternRow, forceVisible);
  command.Execute();
}

void PieceTable::InsertTableRowBelow(TableRow* patternRow, bool forceVisible) {
  PieceTableInsertTableRowBelowCommand command(this, patternRow, forceVisible);
  command.Execute();
}

void PieceTable::InsertColumnToTheLeft(TableCell* patternCell, bool forceVisible) {
  PieceTableInsertColumnToTheLeft command(this, patternCell, forceVisible);
  command.Execute();
}

void PieceTable::InsertColumnToTheRight(TableCell* patternCell, bool forceVisible) {
  PieceTableInsertColumnToTheRight command(this, patternCell, forceVisible);
  command.Execute();
}

void PieceTable::DeleteTableColumns(const SelectedCellsCollection& selectedCells,
                                    IInnerRichTextDocumentServerOwner* server) {
  PieceTableDeleteTableColumnsCommand command(this, server, &selectedCells);
  command.Execute();
}

void PieceTable::SplitTable(int32_t tableIndex, int32_t rowIndex, bool forceVisible) {
  PieceTableSplitTableCommand command(this, tableIndex, rowIndex, forceVisible);
  command.Execute();
}

void PieceTable::JoinTables(Table* topTable, Table* bottomTable) {
  if (topTable == bottomTable) return;
  PieceTableJoinTablesCommand command(this, topTable, bottomTable);
  command.Execute();
}

// Joins the table with the one that ends right before it and returns the table that survives.
// After a join that is the earlier table; the rows of the passed one have moved into it, so
// callers must go on with the result.
Table* JoinTableWithPrevious(wp::PieceTable& pieceTable, Table* table) {
  const int32_t first = table->StartParagraphIndex();
  if (first <= 0) return table;
  const auto* previous = static_cast<const Paragraph*>(pieceTable.Paragraphs().GetItem(first - 1));
  // The paragraph may lie in tables nested in the one at the table's level.
  for (auto* cell = static_cast<TableCell*>(previous->GetCellCore()); cell;
       cell = cell->GetTable()->ParentCell()) {
    Table* candidate = cell->GetTable();
    // The walk goes outwards from the innermost cell: deeper tables are passed over, and a
    // shallower one means that no table at this level ends here.
    if (candidate->NestedLevel() < table->NestedLevel()) break;
    if (candidate->NestedLevel() > table->NestedLevel()) continue;
    // Tables at the same level in different parent cells are neighbours in the text only and are
    // not joined.
    if (candidate == table || candidate->ParentCell() != table->ParentCell()) break;
    pieceTable.JoinTables(candidate, table);
    return candidate;
  }
  return table;
}

Table* PieceTable::CreateTableCore(TableCell* parentCell) {
  PieceTableCreateEmptyTableCommand command(this, parentCell);
  command.Execute();
  return command.InsertedTable();
}

TableRow* PieceTable::CreateTableRowCore(Table* table, int32_t rowIndex) {
  PieceTableCreateRowEmptyCommand command(this, table, rowIndex);
  command.Execute();
  return command.InsertedTableRow();
}

TableCell* PieceTable::CreateTableCellCore(TableRow* row, int32_t cellIndex,
                                           int32_t startParagraphIndex, int32_t endParagraphIndex) {
  PieceTableCreateCellEmptyCommand command(this, row, cellIndex, startParagraphIndex,
                                           endParagraphIndex);
  command.Execute();
  return command.InsertedTableCell();
}

}  // namespace qv::wp
