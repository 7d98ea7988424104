// The tables controller: which table cell the next paragraph belongs to, entering and
// leaving (nested) tables, row fitting and the rollback to a row's or a table's start when
// the first row of a cell does not fit. A stack of states does the work: the no-table state
// at the bottom and one table state per open table, the innermost on top.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/event.h"

namespace qv::wp {

class Column;
class PageController;
class Row;
class RowsController;
class SimpleParagraph;
class Table;
class TableCell;
class TableViewInfoManager;
class TablesController;
enum class CanFitCurrentRowToColumnResult : uint8_t;

enum class TableBreakType : uint8_t { NoBreak, NextPage, InfinityHeight };

class TablesControllerStateBase {
 public:
  explicit TablesControllerStateBase(TablesController* tablesController)
      : tablesController_(tablesController) {}
  virtual ~TablesControllerStateBase() = default;
  TablesControllerStateBase(const TablesControllerStateBase&) = delete;
  TablesControllerStateBase& operator=(const TablesControllerStateBase&) = delete;

  TablesController& GetTablesController() const { return *tablesController_; }
  virtual TableCell* CurrentCell() const { return nullptr; }

  virtual void EnsureCurrentCell(TableCell* cell) = 0;
  virtual void UpdateCurrentCellBottom(int32_t bottom) = 0;
  virtual void EndParagraph(Row& lastRow) = 0;
  virtual void BeforeMoveRowToNextColumn() = 0;
  virtual void AfterMoveRowToNextColumn() = 0;
  virtual void UpdateCurrentCellHeight(Row& row) = 0;
  virtual CanFitCurrentRowToColumnResult CanFitRowToColumn(int32_t lastTextRowBottom,
                                                           const Column& column) = 0;
  virtual CanFitCurrentRowToColumnResult CanFitFloatingObjectInTableRow(int32_t bottom,
                                                                        const Column& column) = 0;
  virtual void OnCurrentRowFinished() = 0;
  // The paragraph the layout continues from, or -1 to ask the enclosing table's state.
  virtual int32_t RollbackToStartOfRowTableOnFirstCellRowColumnOverfull(
      bool firstTableRowViewInfoInColumn, bool innerMostTable) = 0;

 private:
  TablesController* tablesController_;  // null for a table's geometry alone
};

// No table open: a cell opens its table (and the tables around it); rows fit while their
// bottom stays inside the column (a column's first row always fits).
class TablesControllerNoTableState final : public TablesControllerStateBase {
 public:
  using TablesControllerStateBase::TablesControllerStateBase;
  void EnsureCurrentCell(TableCell* cell) override;
  void UpdateCurrentCellBottom(int32_t) override {}
  void EndParagraph(Row&) override {}
  void BeforeMoveRowToNextColumn() override {}
  void AfterMoveRowToNextColumn() override {}
  void UpdateCurrentCellHeight(Row&) override {}
  CanFitCurrentRowToColumnResult CanFitRowToColumn(int32_t lastTextRowBottom,
                                                   const Column& column) override;
  CanFitCurrentRowToColumnResult CanFitFloatingObjectInTableRow(int32_t bottom,
                                                                const Column& column) override {
    return CanFitRowToColumn(bottom, column);
  }
  void OnCurrentRowFinished() override {}
  int32_t RollbackToStartOfRowTableOnFirstCellRowColumnOverfull(bool, bool) override { return 0; }
};

class TablesController {
 public:
  explicit TablesController(RowsController& rowsController);
  virtual ~TablesController();
  TablesController(const TablesController&) = delete;
  TablesController& operator=(const TablesController&) = delete;

  RowsController& GetRowsController() const { return rowsController_; }
  // The page controller of the page columns the rows fill (null for text laid out without
  // pages).
  PageController* GetPageController() const;
  TablesControllerStateBase& State() const { return *states_.back(); }
  int32_t StateCount() const { return static_cast<int32_t>(states_.size()); }
  TablesControllerStateBase& GetState(int32_t index) const {
    return *states_[static_cast<size_t>(index)];
  }
  virtual bool SimpleView() const { return false; }
  bool IsInsideTable() const { return states_.size() > 1; }
  // The innermost open table's current cell; null outside tables.
  TableCell* GetCurrentCell() const { return State().CurrentCell(); }

  virtual std::unique_ptr<TableViewInfoManager> CreateTableViewInfoManager(
      TableViewInfoManager* parentTableViewInfoManager);
  virtual CanFitCurrentRowToColumnResult CanFitRowToColumn(int32_t lastTextRowBottom,
                                                           const Column& column);
  CanFitCurrentRowToColumnResult CanFitFloatingObjectInTableRow(int32_t bottom,
                                                                const Column& column);

  void BeginParagraph(SimpleParagraph& paragraph);
  void EndParagraph(Row& lastRow);
  void UpdateCurrentCellHeight(Row& row);
  void UpdateCurrentCellBottom(int32_t bottom);
  void OnCurrentRowFinished();
  void BeforeMoveRowToNextColumn();
  void AfterMoveRowToNextColumn();
  void BeforeMoveRowToNextPage() {}
  void AfterMoveRowToNextPage() {}
  // The paragraph the layout continues from when the first row of a cell does not fit.
  int32_t RollbackToStartOfRowTableOnFirstCellRowColumnOverfull();

  // Opens the cell's table, and first every enclosing table not open yet.
  void StartNewTable(TableCell& newCell);
  void StartTopLevelTable(TableCell& newCell);
  void StartInnerTable(TableCell& cell);
  // Leaves the innermost table; the state below then handles the next cell.
  void LeaveCurrentTable(TableCell* nextCell);
  void LeaveCurrentTableCore();
  void ReturnToPrevState();
  void ClearInvalidatedContent() { ResetStates(); }
  void Reset() { ResetStates(); }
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
  void ResetStates();
  void PushTableState(TableCell& cell, bool firstContentInParentCell);

  RowsController& rowsController_;
  std::vector<std::unique_ptr<TablesControllerStateBase>> states_;
  std::map<const Table*, std::vector<std::pair<int32_t, int32_t>>> tableBreaks_;
  std::map<int32_t, int32_t> infinityHeights_;
};

}  // namespace qv::wp
