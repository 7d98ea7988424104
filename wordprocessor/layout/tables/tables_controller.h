// The tables controller as the rows controller asks it while no table is open: rows fit
// while their bottom stays inside the column (a column's first row always fits). The tables
// issue completes it with the states of open tables.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/event.h"

namespace qv::wp {

class Column;
class Row;
class RowsController;
class SimpleParagraph;
class Table;
enum class CanFitCurrentRowToColumnResult : uint8_t;

enum class TableBreakType : uint8_t { NoBreak, NextPage, InfinityHeight };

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

  // Where a table's rows must move on in a view info, kept across rollbacks until a
  // top-level table is left or formatting restarts. A new break drops the breaks of later
  // view infos; an existing one of the same view info is kept.
  void AddTableBreak(const Table* table, int32_t tableViewInfoIndex, int32_t bottomBounds);
  TableBreakType GetTableBreak(const Table* table, int32_t tableViewInfoIndex,
                               int32_t& bottomBounds) const;
  // A first row standing at the top of its column: rows above the anchor are accepted.
  void AddInfinityTableBreak(int32_t tableViewInfoIndex, int32_t bottomAnchorIndex);
  bool IsInfinityHeight(int32_t tableViewInfoIndex, int32_t& bottomAnchorIndex) const;
  void RemoveAllTableBreaks();

 private:
  RowsController& rowsController_;
  std::map<const Table*, std::vector<std::pair<int32_t, int32_t>>> tableBreaks_;
  std::map<int32_t, int32_t> infinityHeights_;
};

}  // namespace qv::wp
