// The table cell commands and the story's operations that run them.
#include "wordprocessor/model/editing/cell_commands.h"

#include <algorithm>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/normalize_table_grid_helpers.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_column_width_calculator.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace cell_commands_impl {

const SimpleParagraph* ParagraphOf(const wp::PieceTable& story, int32_t index) {
  return story.Paragraphs().GetItem(index);
}

// The cell and the cells continuing its vertical merge, from the head of the merge.
std::vector<TableCell*> WholeVerticalMerge(TableCell* cell) {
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

void PieceTableInsertTableCellsBase::ExecuteCore() {
  const auto transaction = NestedTransaction();
  Table* table = patternCell_->GetTable();
  const std::vector<TableCell*> cells = WholeVerticalMerge(patternCell_);
  TableGridColumnList gridColumns;
  std::unique_ptr<NormalizeTableGridAfterInsertCellHelper> normalizer;
  if (canNormalizeTable_) {
    gridColumns = TableColumnWidthCalculator(table, Server()).GetTableGridColumns();
    normalizer =
        std::make_unique<NormalizeTableGridAfterInsertCellHelper>(table, true, gridColumns, cells);
  }
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    TableCell* cell = *it;
    if (canNormalizeVerticalMerging_ && normalizer) normalizer->NormalizeVerticalMerging(cell);
    TableCell* inserted = InsertCell(cell);
    if (canCopyProperties_) {
      inserted->Properties().CopyFrom(cell->Properties());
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

TableCell* PieceTableInsertTableCellToTheLeft::InsertCell(TableCell* cell) {
  wp::PieceTable* story = PieceTable();
  const int32_t paragraph = cell->StartParagraphIndex();
  const std::vector<TableCell*> holders = story->GetTableCellsManager().GetCellsByParagraphIndex(
      paragraph, cell->GetTable()->NestedLevel());
  story->InsertParagraph(ParagraphOf(*story, paragraph)->LogPosition(), ForceVisible());
  for (TableCell* holder : holders)
    story->ChangeCellStartParagraphIndex(holder, holder->StartParagraphIndex() + 1);
  return story->CreateTableCellCore(cell->Row(), cell->IndexInRow(), paragraph, paragraph);
}

TableCell* PieceTableInsertTableCellToTheRight::InsertCell(TableCell* cell) {
  wp::PieceTable* story = PieceTable();
  const int32_t paragraph = cell->EndParagraphIndex();
  story->InsertParagraph(ParagraphOf(*story, paragraph)->EndLogPosition(), ForceVisible());
  story->ChangeCellEndParagraphIndex(cell, cell->EndParagraphIndex() - 1);
  return story->CreateTableCellCore(cell->Row(), cell->IndexInRow() + 1, paragraph + 1,
                                    paragraph + 1);
}

// Deleting a cell with its content.

PieceTableDeleteTableCellWithContentCommand::PieceTableDeleteTableCellWithContentCommand(
    wp::PieceTable* pieceTable, IInnerRichTextDocumentServerOwner* server, TableCell* deletedCell)
    : PieceTableTableDocumentServerOwnerCommand(pieceTable, server), deletedCell_(deletedCell) {}

TableGridColumnList PieceTableDeleteTableCellWithContentCommand::CreateWidthCalculator(
    Table* table) {
  return TableColumnWidthCalculator(table, Server()).GetTableGridColumns();
}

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
  TableGridColumnList gridColumns = CreateWidthCalculator(table);
  NormalizeTableGridAfterDeleteCellHelper normalizer(table, useDeltaBetweenColumnsUpdate_,
                                                     gridColumns, cells);
  for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
    TableCell* cell = *it;
    if (canNormalizeCellVerticalMerging_) normalizer.NormalizeVerticalMerging(cell);
    const int32_t start = ParagraphOf(*story, cell->StartParagraphIndex())->LogPosition();
    const int32_t end = ParagraphOf(*story, cell->EndParagraphIndex())->EndLogPosition();
    story->DeleteTableCellWithNestedTables(table->Index(), cell->RowIndex(), cell->IndexInRow());
    story->DeleteContent(start, end - start + 1, false, true);
  }
  normalizer.Normalize();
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
  if (partsCount < 1) RaiseArgumentException(u"partsCount", partsCount);
}

void PieceTableSplitTableCellsHorizontally::ExecuteCore() {
  const auto transaction = NestedTransaction();
  Table* table = patternCell_->GetTable();
  const std::vector<TableCell*> cells = patternCell_->GetVerticalSpanCells();
  TableGridColumnList gridColumns =
      TableColumnWidthCalculator(table, Server()).GetTableGridColumns();
  NormalizeTableGridAfterSplitCellHelper normalizer(table, true, gridColumns, partsCount_, cells);
  const int32_t width = patternCell_->GetPreferredWidth().Value();
  for (TableCell* cell : cells)
    cell->Properties().PreferredWidth().SetValue(cell->GetPreferredWidth().Value() / partsCount_);
  for (int32_t i = 1; i < partsCount_; ++i) {
    PieceTableInsertTableCellToTheRight insert(PieceTable(), Server(), patternCell_, forceVisible_);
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
  for (int32_t i = first; i < first + partsCount_ && i - first < width - sum; ++i) {
    TableCell* cell = row->Cells().Items(i);
    cell->Properties().PreferredWidth().SetValue(cell->GetPreferredWidth().Value() + 1);
  }
  normalizer.Normalize();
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

void PieceTable::DeleteTableCellWithContent(TableCell* cell, bool canNormalizeVerticalMerging,
                                            IInnerRichTextDocumentServerOwner* server) {
  PieceTableDeleteTableCellWithContentCommand command(this, server, cell);
  command.SetCanNormalizeCellVerticalMerging(canNormalizeVerticalMerging);
  command.Execute();
}

void PieceTable::SplitTableCellsHorizontally(TableCell* cell, int32_t partsCount, bool forceVisible,
                                             IInnerRichTextDocumentServerOwner* server) {
  PieceTableSplitTableCellsHorizontally(this, server, cell, partsCount, forceVisible).Execute();
}

}  // namespace qv::wp
