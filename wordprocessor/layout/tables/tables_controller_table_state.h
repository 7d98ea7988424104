// The state of one open table. Its geometry: every cell's place on the grid with its row
// span, the table's vertical border positions (as the grid gives them, then each row
// shifted by its alignment, which also sets the layout grid the borders and cell iterators
// read), the bounds of a cell inside cell spacing and borders, and the bounds of its text
// inside its margins. Its work: starting the table in the current column, moving from cell
// to cell, the row separators that give rows their heights (minimum, exact, auto), the fit
// test of a row and the rollback when a cell's first row does not fit.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "wordprocessor/layout/tables/table_view_info_manager.h"
#include "wordprocessor/layout/tables/tables_controller.h"

namespace qv::wp {

class DocumentModelUnitToLayoutUnitConverter;
class Table;
class TableCell;
class TableGrid;
class TableRow;
class TableCellColumnController;
class TableCellHorizontalBorderCalculator;
class TableCellVerticalAnchor;

enum class RestartFrom : uint8_t { NoRestart, CellStart, TableStart };

class TablesControllerTableState final : public TablesControllerStateBase {
 public:
  // The geometry alone, over a manager the caller keeps (or none).
  TablesControllerTableState(Table& table, const DocumentModelUnitToLayoutUnitConverter& converter,
                             TableViewInfoManager* tableViewInfoManager, bool nested);
  // Starts the cell's table in the rows controller's current column.
  TablesControllerTableState(TablesController& tablesController, TableCell& startCell,
                             bool simpleView, bool firstContentInParentCell);
  ~TablesControllerTableState() override;

  Table& CurrentTable() const { return table_; }
  TableCell* CurrentCell() const override { return currentCell_; }
  TableRow* CurrentRow() const { return currentRow_; }
  RowsController& GetRowsController() const;
  const DocumentModelUnitToLayoutUnitConverter& UnitConverter() const { return converter_; }
  TableViewInfoManager* GetTableViewInfoManager() const { return tableViewInfoManager_; }
  TableCellColumnController* CellColumnController() const { return cellColumnController_.get(); }
  bool CurrentCellViewInfoEmpty() const { return currentCellRowCount_ == 0; }
  RestartFrom GetRestartFrom() const { return restartFrom_; }

  void EnsureCurrentCell(TableCell* cell) override;
  void UpdateCurrentCellBottom(int32_t bottom) override;
  void EndParagraph(Row& lastRow) override;
  void BeforeMoveRowToNextColumn() override {}
  void AfterMoveRowToNextColumn() override;
  void UpdateCurrentCellHeight(Row& row) override;
  CanFitCurrentRowToColumnResult CanFitRowToColumn(int32_t lastTextRowBottom,
                                                   const Column& column) override;
  CanFitCurrentRowToColumnResult CanFitFloatingObjectInTableRow(int32_t bottom,
                                                                const Column& column) override {
    return CanFitRowToColumn(bottom, column);
  }
  void OnCurrentRowFinished() override { ++currentCellRowCount_; }
  int32_t RollbackToStartOfRowTableOnFirstCellRowColumnOverfull(bool firstTableRowViewInfoInColumn,
                                                                bool innerMostTable) override;
  // Finishes the current cell (unless restarting), completes the view infos and gives the
  // rows controller back its column controller and a row below the table.
  void LeaveCurrentTable(bool beforeRestart, bool rollbackParent);
  void ChangeCurrentCell(TableCell& cell);
  void FinishCurrentCell();
  void EnsureRowSeparator();
  const LayoutGridRectangle& CellBounds(const TableCell& cell) const;
  int32_t MaxTableWidth() const { return maxTableWidth_; }
  void SetMaxTableWidth(int32_t value) { maxTableWidth_ = value; }
  int32_t TableRight() const { return tableRight_; }

  // Each cell's grid column, span and row span.
  void PrepareCellsBounds();
  int32_t CalculateRowSpan(const TableCell& cell, int32_t rowIndex) const;
  // The borders from the left offset over the grid's columns (each at least 1 wide).
  std::vector<int32_t> CalculateInitialPositions(const TableGrid& grid, int32_t leftOffset);
  // Each row moved by its alignment; writes the rows' and cells' layout grid.
  std::vector<int32_t> CalculateAlignedPositions(bool simpleView);
  int32_t CalculateRowOffset(const TableRow& row, bool simpleView) const;
  // Half the first cell's left border; a top-level table not matched to the text edge
  // pulls back by the larger of that and the cell's left margin (model units).
  int32_t CalculateModelRelativeIndent(bool matchHorizontalTableIndentsToTextEdge) const;
  // Relative to the column's left; the top below the row's start anchor, its indent, the
  // cell's top margin and top border.
  core::Rect CalculateCellBounds(TableCell& cell) const;
  core::Rect CalculateTextBounds(TableCell& cell, const core::Rect& bounds) const;

 private:
  void AddRowAlignedPositions(std::vector<int32_t>& positions, const TableRow& row, int32_t offset);
  int32_t Layout(int32_t modelUnits) const;
  void PrepareTable(bool simpleView, bool firstContentInParentCell);
  void CompleteTableViewInfos();
  // The cell, or the cell of an enclosing table at the current table's nesting level.
  TableCell* ClimbToCurrentLevel(TableCell* cell) const;
  int32_t RowIndexOf(const TableCell& cell) const { return CellBounds(cell).RowIndex; }
  int32_t GetFirstInvalidRowIndex() const;
  int32_t BottomTextIndent(int32_t rowSeparatorIndex,
                           std::unique_ptr<HorizontalCellBordersInfoList>& borders) const;
  std::unique_ptr<TableCellVerticalAnchor> NewAnchor(int32_t position,
                                                     int32_t rowSeparatorIndex) const;
  void MoveCurrentRowTo(int32_t top) const;

  Table& table_;
  const DocumentModelUnitToLayoutUnitConverter& converter_;
  std::unique_ptr<TableViewInfoManager> ownedManager_;
  TableViewInfoManager* tableViewInfoManager_;
  std::unique_ptr<TableCellHorizontalBorderCalculator> horizontalBordersCalculator_;
  std::unique_ptr<TableCellColumnController> cellColumnController_;
  bool nested_;
  TableCell* currentCell_ = nullptr;
  TableRow* currentRow_ = nullptr;
  int32_t currentCellRowCount_ = 0;
  RestartFrom restartFrom_ = RestartFrom::NoRestart;
  core::Rect rowBoundsBeforeTableStart_;
  std::unordered_map<const TableCell*, LayoutGridRectangle> cellsBounds_;
  int32_t maxTableWidth_ = 0;
  int32_t tableRight_ = 0;
};

}  // namespace qv::wp
