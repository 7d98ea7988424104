// What the layers below the tables know of them: three abstract bases that the table
// structure derives from, so that paragraphs and stories can ask which cell holds a
// paragraph, whether that cell continues a vertical merge and where the cell ends without
// depending on the tables themselves. Each answers "none" until a table class says more.
#pragma once

#include <cstdint>

namespace qv::wp {

class CustomTableCell;
class CustomTableRow;

class CustomTable {
 public:
  CustomTable() = default;
  CustomTable(const CustomTable&) = delete;
  CustomTable& operator=(const CustomTable&) = delete;
  virtual ~CustomTable() = default;

  // Null for a negative index or a position the table does not have.
  virtual CustomTableCell* GetCellCore(int32_t /*rowIndex*/, int32_t /*columnIndex*/) const {
    return nullptr;
  }
  // The place in the story's tables; -1 outside them.
  virtual int32_t GetIndexCore() const { return -1; }
  // The cell holding the table; null for a top-level table.
  virtual CustomTableCell* GetParentCellCore() const = 0;
  virtual bool IsContainsFrame() const { return false; }
  virtual bool UseFloatingPosition() const { return false; }
};

class CustomTableRow {
 public:
  CustomTableRow() = default;
  CustomTableRow(const CustomTableRow&) = delete;
  CustomTableRow& operator=(const CustomTableRow&) = delete;
  virtual ~CustomTableRow() = default;

  virtual int32_t GetIndexCore() const { return -1; }
};

// Owned by its row.
class CustomTableCell {
 public:
  CustomTableCell() = default;
  CustomTableCell(const CustomTableCell&) = delete;
  CustomTableCell& operator=(const CustomTableCell&) = delete;
  virtual ~CustomTableCell() = default;

  // The cell continues a vertical merge from the row above: its content is not shown.
  virtual bool IsContinueVerticalMerging() const { return false; }
  // The cell's last paragraph; -1 when unknown.
  virtual int32_t GetEndParagraphIndexCore() const { return -1; }
  virtual int32_t GetIndexCore() const { return -1; }
  virtual CustomTableRow* GetRowCore() const { return nullptr; }
  virtual CustomTable* GetTableCore() const { return nullptr; }
};

}  // namespace qv::wp
