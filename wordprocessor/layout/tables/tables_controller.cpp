/*
 * Passes paragraph and row events from text layout to a stack of states, and opens, closes and
 * rolls back tables on it. A paragraph's cell goes to the top state, which may push states for new
 * tables, or leave its table and hand the cell to the state below. Fit checks ask just the top
 * state, while height, bottom and column-move events reach the whole stack, so an enclosing cell
 * grows with its nested tables. Table breaks are kept here and not in the states, because a
 * rollback can destroy a state while the repeated layout still has to find its breaks.
 */
#include "wordprocessor/layout/tables/tables_controller.h"

#include <algorithm>

#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/pages/page_area_controller.h"
#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/table_view_info_manager.h"
#include "wordprocessor/layout/tables/tables_controller_table_state.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

// The no-table state.

void TablesControllerNoTableState::EnsureCurrentCell(TableCell* cell) {
  // A paragraph outside tables arrives as null, and with no table open there is nothing to leave.
  if (!cell) return;
  // Announced when the first table opens, not for nested ones; LeaveCurrentTableCore ends it once
  // the last table closes.
  if (PageController* pages = GetTablesController().GetPageController())
    pages->BeginTableFormatting();
  GetTablesController().StartNewTable(*cell);
}

CanFitCurrentRowToColumnResult TablesControllerNoTableState::CanFitRowToColumn(
    int32_t lastTextRowBottom, const Column& column) {
  // A column without rows accepts any height, or an oversized row would never find a place. With a
  // column bottom of 1000, a later row ending at 1000 still fits and one ending at 1001 does not.
  if (GetTablesController().GetRowsController().CurrentColumnHasRows() &&
      column.Bounds.Bottom < lastTextRowBottom)
    return CanFitCurrentRowToColumnResult::PlainRowNotFitted;
  return CanFitCurrentRowToColumnResult::RowFitted;
}

// The controller.

TablesController::TablesController(RowsController& rowsController)
    : rowsController_(rowsController) {
  states_.push_back(std::make_unique<TablesControllerNoTableState>(this));
}

// Popping from the top destroys a nested table's state before the enclosing one, whose view info
// manager it was given as parent; a vector's own destructor promises no such order.
TablesController::~TablesController() {
  while (!states_.empty()) states_.pop_back();
}

PageController* TablesController::GetPageController() const {
  // The cast gives null when the outermost column controller is of another type, so callers have
  // to check the result.
  auto* columns = dynamic_cast<ColumnController*>(
      rowsController_.ColumnController().TopLevelColumnController());
  return columns ? &columns->GetPageAreaController().GetPageController() : nullptr;
}

std::unique_ptr<TableViewInfoManager> TablesController::CreateTableViewInfoManager(
    TableViewInfoManager* parentTableViewInfoManager) {
  return std::make_unique<TableViewInfoManager>(parentTableViewInfoManager, GetPageController(),
                                                rowsController_);
}

void TablesController::ResetStates() {
  // The rows controller may still use a column controller owned by a table state, so it gets the
  // outermost one back before the states are destroyed.
  if (IsInsideTable())
    rowsController_.SetColumnController(
        rowsController_.ColumnController().TopLevelColumnController(), false);
  while (states_.size() > 1) states_.pop_back();
}

CanFitCurrentRowToColumnResult TablesController::CanFitRowToColumn(int32_t lastTextRowBottom,
                                                                   const Column& column) {
  return State().CanFitRowToColumn(lastTextRowBottom, column);
}

CanFitCurrentRowToColumnResult TablesController::CanFitFloatingObjectInTableRow(
    int32_t bottom, const Column& column) {
  return State().CanFitFloatingObjectInTableRow(bottom, column);
}

void TablesController::BeginParagraph(SimpleParagraph& paragraph) {
  State().EnsureCurrentCell(dynamic_cast<TableCell*>(paragraph.GetCellCore()));
}

void TablesController::EndParagraph(Row& lastRow) {
  for (size_t i = states_.size(); i-- > 0;) states_[i]->EndParagraph(lastRow);
}

void TablesController::UpdateCurrentCellHeight(Row& row) {
  for (const auto& state : states_) state->UpdateCurrentCellHeight(row);
}

void TablesController::UpdateCurrentCellBottom(int32_t bottom) {
  for (const auto& state : states_) state->UpdateCurrentCellBottom(bottom);
}

void TablesController::OnCurrentRowFinished() {
  for (const auto& state : states_) state->OnCurrentRowFinished();
}

void TablesController::BeforeMoveRowToNextColumn() {
  for (const auto& state : states_) state->BeforeMoveRowToNextColumn();
}

void TablesController::AfterMoveRowToNextColumn() {
  // A state may not go away while the row moves, but index the stack anyway.
  for (size_t i = 0; i < states_.size(); ++i) states_[i]->AfterMoveRowToNextColumn();
}

int32_t TablesController::RollbackToStartOfRowTableOnFirstCellRowColumnOverfull() {
  // Read once from the innermost table, since its state may be gone by the time the enclosing ones
  // are asked.
  bool first = false;
  if (IsInsideTable())
    if (TableViewInfoManager* manager =
            static_cast<TablesControllerTableState&>(State()).GetTableViewInfoManager())
      first = manager->IsFirstTableRowViewInfoInColumn();
  bool innerMost = true;
  // A state answering -1 has left its table: the one below it is asked next.
  while (!states_.empty()) {
    const int32_t result =
        State().RollbackToStartOfRowTableOnFirstCellRowColumnOverfull(first, innerMost);
    // The no-table state answers 0, so the loop ends there at the latest.
    if (result >= 0) return result;
    innerMost = false;
  }
  return 0;
}

void TablesController::PushTableState(TableCell& cell, bool firstContentInParentCell) {
  rowsController_.NewTableStarted();
  // The new state starts its table below the current top, the enclosing table's state.
  auto state = std::make_unique<TablesControllerTableState>(*this, cell, SimpleView(),
                                                            firstContentInParentCell);
  states_.push_back(std::move(state));
}

void TablesController::StartNewTable(TableCell& newCell) {
  Table* table = newCell.GetTable();
  // The recursion opens tables from the outside in. For a cell at nested level 2 with no table
  // open, 0 < 2 leads to the parent at level 1, then 0 < 1 to the one at level 0, and the three
  // states are pushed in the order 0, 1, 2.
  if (table->ParentCell() && StateCount() - 1 < table->NestedLevel())
    StartNewTable(*table->ParentCell());
  if (table->NestedLevel() == 0)
    StartTopLevelTable(newCell);
  else
    StartInnerTable(newCell);
}

void TablesController::StartTopLevelTable(TableCell& newCell) {
  PushTableState(newCell, !rowsController_.CurrentColumnHasRows());
}

void TablesController::StartInnerTable(TableCell& cell) {
  const bool first = !IsInsideTable() ||
                     static_cast<TablesControllerTableState&>(State()).CurrentCellViewInfoEmpty();
  PushTableState(cell, first);
}

void TablesController::LeaveCurrentTable(TableCell* nextCell) {
  LeaveCurrentTableCore();
  // State() is read anew because the pop changed the top. A null cell travels down this way until
  // no table is open.
  State().EnsureCurrentCell(nextCell);
}

void TablesController::LeaveCurrentTableCore() {
  if (!IsInsideTable()) return;
  // The state finishes its last cell and hands the rows their column back while it is still alive,
  // so the pop has to come after.
  static_cast<TablesControllerTableState&>(State()).LeaveCurrentTable(false, false);
  ReturnToPrevState();
  if (!IsInsideTable())
    if (PageController* pages = GetPageController()) pages->EndTableFormatting();
}

void TablesController::ReturnToPrevState() {
  // The no-table state at the bottom stays, so State() has an object to return.
  if (states_.size() > 1) states_.pop_back();
}

// Table breaks.

void TablesController::AddTableBreak(const Table* table, int32_t tableViewInfoIndex,
                                     int32_t bottomBounds) {
  // With breaks at view infos 0 and 2, adding one for 1 drops 2 and appends 1. The list thus stays
  // in ascending order.
  std::vector<std::pair<int32_t, int32_t>>& breaks = tableBreaks_[table];
  while (!breaks.empty() && breaks.back().first > tableViewInfoIndex) breaks.pop_back();
  if (breaks.empty() || breaks.back().first != tableViewInfoIndex)
    breaks.emplace_back(tableViewInfoIndex, bottomBounds);
}

TableBreakType TablesController::GetTableBreak(const Table* table, int32_t tableViewInfoIndex,
                                               int32_t& bottomBounds) const {
  bottomBounds = 0;
  const auto it = tableBreaks_.find(table);
  if (it == tableBreaks_.end()) return TableBreakType::NoBreak;
  const auto& breaks = it->second;
  // The binary search depends on the ascending order that AddTableBreak keeps.
  const auto at = std::lower_bound(
      breaks.begin(), breaks.end(), tableViewInfoIndex,
      [](const std::pair<int32_t, int32_t>& item, int32_t index) { return item.first < index; });
  if (at == breaks.end() || at->first != tableViewInfoIndex) return TableBreakType::NoBreak;
  bottomBounds = at->second;
  return TableBreakType::NextPage;
}

void TablesController::AddInfinityTableBreak(int32_t tableViewInfoIndex,
                                             int32_t bottomAnchorIndex) {
  // The key is the view info index alone, without the table; a second call for the same index
  // replaces the anchor.
  infinityHeights_[tableViewInfoIndex] = bottomAnchorIndex;
}

bool TablesController::IsInfinityHeight(int32_t tableViewInfoIndex,
                                        int32_t& bottomAnchorIndex) const {
  const auto it = infinityHeights_.find(tableViewInfoIndex);
  bottomAnchorIndex = it == infinityHeights_.end() ? 0 : it->second;
  return it != infinityHeights_.end();
}

void TablesController::RemoveAllTableBreaks() {
  tableBreaks_.clear();
  infinityHeights_.clear();
}

}  // namespace qv::wp
