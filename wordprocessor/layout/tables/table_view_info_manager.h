// The table view infos of one table being laid out: the grid computed when the table
// starts, the row separators the tables controller places, a cell view info in every view
// info a cell spans, the continuation into a new view info when a row moves to the next
// column, and the removal of invalid rows on a rollback. One manager per open table,
// linked to the manager of the enclosing table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "wordprocessor/layout/rows/text_areas.h"
#include "wordprocessor/layout/tables/table_view_infos.h"

namespace qv::wp {

class PageController;
class RowsController;
class Table;
class TableCell;
class TableCellColumnController;
class TableGrid;
class TableRow;

// A cell's place on the table's grid; Bounds holds its horizontal extent relative to the
// column (top and bottom stay 0). RowSpan is 1 outside merges, 0 for a continuing cell and
// the group's row count for the restarting one.
struct LayoutGridRectangle {
  core::Rect Bounds;
  int32_t ColumnIndex = 0;
  int32_t ColumnSpan = 0;
  int32_t RowSpan = 0;
  int32_t RowIndex = 0;
};

class TableViewInfoManager {
 public:
  TableViewInfoManager(TableViewInfoManager* parentTableViewInfoManager,
                       PageController* pageController, RowsController& rowsController);
  virtual ~TableViewInfoManager();
  TableViewInfoManager(const TableViewInfoManager&) = delete;
  TableViewInfoManager& operator=(const TableViewInfoManager&) = delete;

  RowsController& GetRowsController() const { return rowsController_; }
  TableViewInfoManager* GetParentTableViewInfoManager() const { return parent_; }
  TableViewInfoManager& TopLevelTableViewInfoManager();
  TableCellColumnController* ColumnController() const { return columnController_; }
  // Once: a second controller raises "Can't change ColumnController".
  void SetColumnController(TableCellColumnController* value);
  const CountedList<TableViewInfo>& GetTableViewInfos() const { return tableViewInfos_; }
  TableViewInfo* CurrentTableViewInfo() const;
  TableCellViewInfo* CurrentTableCellViewInfo() const { return currentTableCellViewInfo_; }
  int32_t GetCurrentTableViewInfoIndex() const { return currentTableViewInfoIndex_; }
  int32_t GetCurrentTopLevelTableViewInfoIndex();
  int32_t CurrentCellBottom() const;
  void SetCurrentCellBottom(int32_t value);
  const TableGrid* GetTableGrid() const { return tableGrid_; }
  // The document's print-layout options the rows controller is given: tables indented to
  // the text edge, and tables that may extend into the margins.
  bool MatchHorizontalTableIndentsToTextEdge = false;
  bool AllowTablesToExtendIntoMargins = false;

  // Computes the grid and creates the first view info in the rows controller's current
  // column; `maxRight` gets the width the grid may use.
  TableViewInfo* StartNewTable(Table& table, int32_t leftOffset, int32_t rightCellMargin,
                               bool firstContentInParentCell, const TextArea& tableTextArea,
                               int32_t& maxRight);
  // Without measuring: the first view info over a grid the caller computed.
  TableViewInfo* StartNewTable(Table& table, std::unique_ptr<TableGrid> grid,
                               bool firstContentInParentCell);
  void BeforeStartNextCell(TableCell& cell, const LayoutGridRectangle& gridBounds);
  void StartNextCell(TableCell& cell, const core::Rect& bounds,
                     const LayoutGridRectangle& gridBounds, const core::Rect& textBounds);

  // Row separator r lies above model row r (separator n is the bottom of row n - 1).
  void SetRowSeparator(int32_t rowSeparatorIndex, std::unique_ptr<TableCellVerticalAnchor> anchor);
  void SetRowSeparatorForCurrentTableViewInfo(int32_t rowSeparatorIndex,
                                              std::unique_ptr<TableCellVerticalAnchor> anchor);
  TableCellVerticalAnchor* GetRowStartAnchor(int32_t rowIndex) const;
  Column* GetRowStartColumn(int32_t rowIndex) const;
  TableViewInfo* GetRowStartTableViewInfo(const TableRow& row) const;
  TableCellVerticalAnchor* GetBottomCellAnchor() const;
  static int32_t GetBottomCellRowSeparatorIndex(const TableCell& cell, int32_t rowSpan);
  int32_t GetStartTableViewInfoIndexByRowSeparatorIndex(int32_t rowSeparatorIndex) const;
  int32_t GetEndTableViewInfoIndexByRowSeparatorIndex(int32_t rowSeparatorIndex) const;

  int32_t GetCurrentCellTop() const;
  int32_t GetCurrentCellTopAnchorIndex() const;
  int32_t GetCurrentCellBottomAnchorIndex() const;
  bool IsCurrentCellViewInfoFirst() const;
  bool IsFirstContentInParentCell() const;
  bool IsFirstTableRowViewInfoInColumn() const;
  void SetCurrentCellHasContent();
  int32_t GetLastTableBottom() const;

  void BeforeMoveRowToNextColumn(int32_t) {}
  void AfterMoveRowToNextColumn();
  void RemoveAllInvalidRowsOnColumnOverfull(int32_t firstInvalidRowIndex);
  virtual void FixColumnOverflow();
  virtual void LeaveCurrentTable(bool beforeRestart);

  virtual TableCellViewInfo* GetParentTableCellViewInfo() const;
  virtual void ChangeCurrentCellViewInfo(TableCellViewInfo* cellViewInfo);
  virtual void CurrentCellChanged() {}
  virtual void ChangeCurrentTableViewInfo(TableViewInfo* tableViewInfo);
  virtual std::unique_ptr<HorizontalCellBordersInfoList> CloneAnchorCellBorders(
      const TableCellVerticalAnchor* anchor) const;

 private:
  TableViewInfo* CreateTableViewInfo(Table& table, bool firstContentInParentCell);
  // The page column: the outermost cell controller's current column, else the current one.
  Column* TopLevelColumnForNewTableViewInfo() const;
  TableRowViewInfoBase* CreateRowViewInfo(TableViewInfo& tableViewInfo, int32_t rowIndex) const;
  int32_t AddTableViewInfo(TableViewInfo* tableViewInfo);
  void EnsureTableRowViewInfo(TableViewInfo& tableViewInfo, int32_t rowIndex);
  void AddTableCellViewInfo(TableViewInfo& tableViewInfo, TableCellViewInfo* cell, int32_t last,
                            int32_t first);
  void MoveRowsToNewTableViewInfo(TableViewInfo& previous, TableViewInfo& next,
                                  int32_t startRowIndex);
  void MoveCellsToNewTableViewInfo(TableViewInfo& previous, TableViewInfo& next,
                                   int32_t startRowIndex);
  void MoveRowsToExistingTableViewInfo(TableViewInfo& previous, TableViewInfo& next,
                                       int32_t startRowIndex);
  void RemoveTableViewInfo(int32_t index);

  RowsController& rowsController_;
  PageController* pageController_;
  TableViewInfoManager* parent_;
  CountedList<TableViewInfo> tableViewInfos_;
  std::vector<int32_t> currentCellBottoms_;
  TableCellColumnController* columnController_ = nullptr;
  const TableGrid* tableGrid_ = nullptr;  // the table's cached grid, or ownedGrid_
  std::unique_ptr<TableGrid> ownedGrid_;
  int32_t currentTableViewInfoIndex_ = -1;
  TableCellViewInfo* currentTableCellViewInfo_ = nullptr;
  Table* table_ = nullptr;
};

}  // namespace qv::wp
