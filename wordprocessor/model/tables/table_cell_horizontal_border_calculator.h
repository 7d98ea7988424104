// The horizontal border line between two rows of a table, as segments: walking the two rows
// cell by cell over the layout grid, each stretch where the same cells meet gets the border
// that wins between the upper cell's bottom and the lower cell's top (none across a
// vertical merge).
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/tables/table_grid.h"

namespace qv::wp {

class Table;
class TableCell;
class TableRow;

// Walks the cells of a row over the layout grid.
class TableCellIteratorBase {
 public:
  virtual ~TableCellIteratorBase() = default;
  virtual int32_t CurrentStartColumnIndex() const = 0;
  virtual int32_t CurrentEndColumnIndex() const = 0;
  virtual TableCell* CurrentCell() const = 0;
  virtual bool EndOfRow() const = 0;
  // Skips the cells that end before the column and starts the current stretch there; a
  // column before the current start is an internal error.
  virtual void SetStartColumnIndex(int32_t newStartColumnIndex) = 0;
  virtual bool MoveNextCell() = 0;
};

class TableCellIterator final : public TableCellIteratorBase {
 public:
  explicit TableCellIterator(TableRow& row) : row_(row) {}
  int32_t CurrentStartColumnIndex() const override { return currentStartColumnIndex_; }
  int32_t CurrentEndColumnIndex() const override { return currentEndColumnIndex_; }
  TableCell* CurrentCell() const override;
  bool EndOfRow() const override;
  void SetStartColumnIndex(int32_t newStartColumnIndex) override;
  bool MoveNextCell() override;

 private:
  TableRow& row_;
  int32_t currentStartColumnIndex_ = -1;
  int32_t currentEndColumnIndex_ = -1;
  int32_t currentCellIndex_ = -1;
};

// Stands for a missing row: no cell, always at the end.
class TableCellEmptyIterator final : public TableCellIteratorBase {
 public:
  int32_t CurrentStartColumnIndex() const override;
  int32_t CurrentEndColumnIndex() const override;
  TableCell* CurrentCell() const override { return nullptr; }
  bool EndOfRow() const override { return true; }
  void SetStartColumnIndex(int32_t newStartColumnIndex) override;
  bool MoveNextCell() override { return false; }
};

// The stretches along the line between an upper and a lower row (either may be missing).
class TableCellBorderIterator {
 public:
  TableCellBorderIterator(TableRow* aboveRow, TableRow* belowRow);
  bool MoveNext();
  bool IsVerticallyMerged() const;
  // Null when there is no cell on that side.
  std::unique_ptr<HorizontalCellBordersInfo> CurrentAboveInfo() const;
  std::unique_ptr<HorizontalCellBordersInfo> CurrentBelowInfo() const;
  HorizontalCellBordersInfo CurrentMergedInfo() const;
  TableCell* CurrentCellAbove() const { return currentCellAbove_; }
  TableCell* CurrentCellBelow() const { return currentCellBelow_; }
  int32_t CurrentStartColumnIndex() const { return currentStartColumnIndex_; }
  int32_t CurrentEndColumnIndex() const { return currentEndColumnIndex_; }

 private:
  static std::unique_ptr<TableCellIteratorBase> CreateIterator(TableRow* row);
  void MoveOn(TableCellIteratorBase& iterator);

  TableCell* currentCellAbove_ = nullptr;
  TableCell* currentCellBelow_ = nullptr;
  std::unique_ptr<TableCellIteratorBase> aboveRowIterator_;
  std::unique_ptr<TableCellIteratorBase> belowRowIterator_;
  int32_t currentStartColumnIndex_ = -1;
  int32_t currentEndColumnIndex_ = -1;
};

class TableCellHorizontalBorderCalculator {
 public:
  explicit TableCellHorizontalBorderCalculator(Table& table) : table_(table) {}
  // The segments of the line above the row and below it.
  HorizontalCellBordersInfoList GetTopBorders(const TableRow& row) const;
  HorizontalCellBordersInfoList GetBottomBorders(const TableRow& row) const;

 private:
  HorizontalCellBordersInfoList GetBorders(int32_t rowIndex) const;

  Table& table_;
};

}  // namespace qv::wp
