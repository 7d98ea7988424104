// The tables controller as the rows controller asks it while no table is open: rows fit
// while their bottom stays inside the column (a column's first row always fits). The tables
// issue completes it with the states of open tables.
#pragma once

#include <cstdint>

#include "core/event.h"

namespace qv::wp {

class Column;
class Row;
class RowsController;
class SimpleParagraph;
enum class CanFitCurrentRowToColumnResult : uint8_t;

class TablesController {
 public:
  explicit TablesController(RowsController& rowsController) : rowsController_(rowsController) {}
  virtual ~TablesController() = default;

  bool IsInsideTable() const { return false; }
  virtual CanFitCurrentRowToColumnResult CanFitRowToColumn(int32_t lastTextRowBottom,
                                                           const Column& column) const;
  CanFitCurrentRowToColumnResult CanFitFloatingObjectInTableRow(int32_t bottom,
                                                                const Column& column) const {
    return CanFitRowToColumn(bottom, column);
  }
  void BeginParagraph(SimpleParagraph&) {}
  void EndParagraph(Row&) {}
  void UpdateCurrentCellHeight(Row&) {}
  void UpdateCurrentCellBottom(int32_t) {}
  void OnCurrentRowFinished() {}
  void BeforeMoveRowToNextColumn() {}
  void AfterMoveRowToNextColumn() {}
  void BeforeMoveRowToNextPage() {}
  void AfterMoveRowToNextPage() {}
  void LeaveCurrentTable() {}
  void ClearInvalidatedContent() {}
  void Reset() {}
  // The paragraph the layout continues from when a table's first row does not fit: none
  // while no table is open.
  int32_t RollbackToStartOfRowTableOnFirstCellRowColumnOverfull() const { return 0; }
  core::Event<> TableStarted;

 private:
  RowsController& rowsController_;
};

}  // namespace qv::wp
