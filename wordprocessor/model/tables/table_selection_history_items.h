// The undo steps that select the rows or columns a table command has just inserted. Their
// redo runs the editor control's select-rows or select-columns command; undo leaves the
// selection one item (the selection before the command comes back with the history's stored
// selection), so that the cells removed next do not move one item per row each.
#pragma once

#include <cstdint>

#include "wordprocessor/model/tables/table_history_items.h"

namespace qv::wp {

class TableRowCollection;

// What the two items need of the editor control: each command is given the rows of one
// table and a range and changes the document's selection.
class ITableSelectionControl {
 public:
  virtual ~ITableSelectionControl() = default;
  // Grid columns `startColumnIndex` to `endColumnIndex` of the rows.
  virtual void SelectTableColumns(TableRowCollection& rows, int32_t startColumnIndex,
                                  int32_t endColumnIndex) = 0;
  // Rows `startRowIndex` to `endRowIndex` of the rows.
  virtual void SelectTableRows(TableRowCollection& rows, int32_t startRowIndex,
                               int32_t endRowIndex) = 0;
};

// The creator (an insert-column command) fills the fields; the control is not owned.
class SelectTableColumnsHistoryItem : public CustomTableHistoryItem {
 public:
  using CustomTableHistoryItem::CustomTableHistoryItem;
  int32_t TableIndex = -1;
  int32_t StartColumnIndex = 0;
  int32_t EndColumnIndex = 0;
  ITableSelectionControl* Control = nullptr;

 protected:
  void RedoCore() override;
  void UndoCore() override;
};

// The creator (an insert-row command) fills the fields; the control is not owned.
class SelectTableRowHistoryItem : public CustomTableHistoryItem {
 public:
  using CustomTableHistoryItem::CustomTableHistoryItem;
  int32_t TableIndex = -1;
  int32_t StartRowIndex = 0;
  int32_t EndRowIndex = 0;
  ITableSelectionControl* Control = nullptr;

 protected:
  void RedoCore() override;
  void UndoCore() override {}
};

}  // namespace qv::wp
