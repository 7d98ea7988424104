// Tables, rows and cells.
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

wp::Table* TableCell::GetTable() const {
  return row_ ? row_->Table() : nullptr;
}
CustomTableRow* TableCell::GetRowCore() const {
  return row_;
}
CustomTable* TableCell::GetTableCore() const {
  return GetTable();
}

TableCell* TableRow::AddCell(int32_t startParagraphIndex, int32_t endParagraphIndex) {
  cells_.push_back(std::make_unique<TableCell>(this, startParagraphIndex, endParagraphIndex));
  return cells_.back().get();
}

std::unique_ptr<TableCell> TableRow::ExtractCell(int32_t index) {
  std::unique_ptr<TableCell> cell = std::move(cells_.at(static_cast<size_t>(index)));
  cells_.erase(cells_.begin() + index);
  return cell;
}

Table::Table(TableCell* parentCell) {
  SetParentCell(parentCell);
}

void Table::SetParentCell(TableCell* value) {
  parentCell_ = value;
  nestedLevel_ = value && value->GetTable() ? value->GetTable()->NestedLevel() + 1 : 0;
}

TableRow* Table::AddRow() {
  rows_.push_back(std::make_unique<TableRow>(this));
  return rows_.back().get();
}

int32_t Table::GetEndParagraphIndex() const {
  if (rows_.empty() || rows_.back()->CellCount() == 0) return -1;
  const TableRow& last = *rows_.back();
  return last.GetCell(last.CellCount() - 1)->EndParagraphIndex();
}

}  // namespace qv::wp
