// The table structure commands and the story's operations that run them.
#include "wordprocessor/model/editing/table_commands.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_history_items.h"

namespace qv::wp {

namespace table_commands_impl {

// Adds the item to the history and executes it; the item (owned by the history).
template <typename Item>
Item* AddAndExecuteTableItem(wp::PieceTable& story, std::unique_ptr<Item> item) {
  Item* result = item.get();
  story.DocumentModel()->AddHistoryItem(std::move(item));
  result->Execute();
  return result;
}

}  // namespace table_commands_impl

// The bases.

std::unique_ptr<HistoryTransaction> PieceTableTableBaseCommand::NestedTransaction() const {
  return std::make_unique<HistoryTransaction>(DocumentModel()->History());
}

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
    const int32_t value = static_cast<int32_t>(std::clamp<int64_t>(gridAfter, 0, INT32_MAX));
    if (row->GridAfter() != value) row->SetGridAfter(value);
  }
  // A row clamped at 0 ends after the others: their grid-after grows to meet it.
  table.NormalizeTableGrid();
}

// Empty table structure.

void PieceTableCreateEmptyTableCommand::ExecuteCore() {
  const auto transaction = NestedTransaction();
  auto* item = table_commands_impl::AddAndExecuteTableItem(
      *PieceTable(), std::make_unique<CreateEmptyTableHistoryItem>(PieceTable(), sourceCell_));
  insertedTable_ = item->Table();
}

void PieceTableCreateRowEmptyCommand::ExecuteCore() {
  const auto transaction = NestedTransaction();
  auto* item = table_commands_impl::AddAndExecuteTableItem(
      *PieceTable(),
      std::make_unique<InsertEmptyTableRowHistoryItem>(PieceTable(), table_, index_));
  insertedTableRow_ = item->Row();
}

void PieceTableCreateCellEmptyCommand::ExecuteCore() {
  const auto transaction = NestedTransaction();
  auto* item = table_commands_impl::AddAndExecuteTableItem(
      *PieceTable(),
      std::make_unique<InsertEmptyTableCellHistoryItem>(PieceTable(), row_, insertedIndex_,
                                                        startParagraphIndex_, endParagraphIndex_));
  insertedTableCell_ = item->Cell();
}

// The story's operations.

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
