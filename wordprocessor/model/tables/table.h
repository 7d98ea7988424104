// The tables of a story as far as the model walk reads them: rows of cells over ranges of
// paragraphs, nested tables inside cells and their background colours. The table
// structure's editing and layout build on these classes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/tables/custom_table.h"

namespace qv::wp {

class Table;
class TableRow;

// Owned by its row.
class TableCell : public CustomTableCell {
 public:
  TableCell(TableRow* row, int32_t startParagraphIndex, int32_t endParagraphIndex)
      : row_(row),
        startParagraphIndex_(startParagraphIndex),
        endParagraphIndex_(endParagraphIndex) {}

  TableRow* Row() const { return row_; }
  wp::Table* GetTable() const;
  int32_t StartParagraphIndex() const { return startParagraphIndex_; }
  int32_t EndParagraphIndex() const { return endParagraphIndex_; }
  void SetStartParagraphIndex(int32_t value) { startParagraphIndex_ = value; }
  void SetEndParagraphIndex(int32_t value) { endParagraphIndex_ = value; }
  // Empty (0) when not set.
  uint32_t BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(uint32_t value) { backgroundColor_ = value; }
  void SetContinueVerticalMerging(bool value) { continueVerticalMerging_ = value; }

  bool IsContinueVerticalMerging() const override { return continueVerticalMerging_; }
  int32_t GetEndParagraphIndexCore() const override { return endParagraphIndex_; }
  CustomTableRow* GetRowCore() const override;
  CustomTable* GetTableCore() const override;

 private:
  TableRow* row_;
  int32_t startParagraphIndex_;
  int32_t endParagraphIndex_;
  uint32_t backgroundColor_ = 0;
  bool continueVerticalMerging_ = false;
};

// Owned by its table; owns its cells.
class TableRow : public CustomTableRow {
 public:
  explicit TableRow(wp::Table* table) : table_(table) {}
  wp::Table* Table() const { return table_; }
  int32_t CellCount() const { return static_cast<int32_t>(cells_.size()); }
  TableCell* GetCell(int32_t index) const { return cells_.at(static_cast<size_t>(index)).get(); }
  TableCell* AddCell(int32_t startParagraphIndex, int32_t endParagraphIndex);
  // Takes the cell out of the row; the caller owns it.
  std::unique_ptr<TableCell> ExtractCell(int32_t index);

 private:
  wp::Table* table_;
  std::vector<std::unique_ptr<TableCell>> cells_;
};

// Owns its rows. A nested table lies inside its parent cell.
class Table : public CustomTable {
 public:
  explicit Table(TableCell* parentCell = nullptr);

  TableCell* ParentCell() const { return parentCell_; }
  // Moves the table into another cell (null: the top level); its nesting level follows.
  void SetParentCell(TableCell* value);
  // 0 for a top-level table.
  int32_t NestedLevel() const { return nestedLevel_; }
  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
  TableRow* GetRow(int32_t index) const { return rows_.at(static_cast<size_t>(index)).get(); }
  TableRow* AddRow();
  uint32_t GetActualBackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(uint32_t value) { backgroundColor_ = value; }
  // The last paragraph of the last cell of the last row; -1 without rows.
  int32_t GetEndParagraphIndex() const;

  CustomTableCell* GetParentCellCore() const override { return parentCell_; }

 private:
  TableCell* parentCell_ = nullptr;
  int32_t nestedLevel_ = 0;
  uint32_t backgroundColor_ = 0;
  std::vector<std::unique_ptr<TableRow>> rows_;
};

}  // namespace qv::wp
