// The columns a table cell is filled in: as wide as the cell's text area and placed over
// the page column (or the enclosing cell's column) where the cell's row lies. When a cell
// runs past the bottom the controller asks its parent for the next column once and keeps
// it, with the table view info that belongs to it, so the later cells of the same row that
// run over reuse the column the first one reached.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/tables/table_view_infos.h"

namespace qv::wp {

class TableCell;

// A cell's column: it shares the rows of its top-level column and answers only the cell's
// own rows from them.
class TableCellColumn final : public Column {
 public:
  TableCellColumn(Column* parent, TableCell* cell) : parent_(parent), cell_(cell) {}
  Column* Parent() const { return parent_.Get(); }
  TableCell* Cell() const { return cell_; }
  RowCollection& Rows() override { return parent_->Rows(); }
  const RowCollection& Rows() const override { return parent_->Rows(); }
  // The rows of the cell view info the column's last rows belong to.
  const RowCollection& GetOwnRows() const override;
  Column* TopLevelColumn() override { return parent_->TopLevelColumn(); }
  void AddParagraphFrame(CustomPieceTable* pieceTable, int32_t paragraphIndex) override {
    parent_->TopLevelColumn()->AddParagraphFrame(pieceTable, paragraphIndex);
  }
  // The cell view info whose rows GetOwnRows answers.
  void SetCellViewInfo(TableCellViewInfo* cellViewInfo) { cellViewInfo_ = cellViewInfo; }

 private:
  Counted<Column> parent_;
  TableCell* cell_;
  TableCellViewInfo* cellViewInfo_ = nullptr;
  mutable RowCollection ownRows_;
};

class TableCellColumnController final : public CustomColumnController {
 public:
  TableCellColumnController(CustomColumnController* parent, Column* currentParentColumn,
                            int32_t left, int32_t top, int32_t width, TableViewInfo* tableViewInfo,
                            TableCell* currentCell);
  ~TableCellColumnController() override;

  CustomColumnController* Parent() const { return parent_; }
  TableCellViewInfo* CurrentCell() const { return currentCellViewInfo_; }
  // Also rebinds the last created row to it.
  void SetCurrentCellViewInfo(TableCellViewInfo* value);
  Column* CurrentParentColumn() const { return currentParentColumn_; }
  int32_t CurrentColumnIndex() const { return currentColumnIndex_; }
  const BoxListOf<Column>& GeneratedColumns() const { return generatedColumns_; }
  Column* FirstGeneratedColumn() const { return generatedColumns_.First(); }
  Column* LastGeneratedColumn() const { return generatedColumns_.Last(); }
  Column* CurrentGeneratedColumn() const;
  CountedList<TableViewInfo>& GeneratedTableViewInfos() { return generatedTableViewInfos_; }
  // The table view info of the current generated column; null when none was recorded.
  TableViewInfo* CurrentTableViewInfo() const;

  void StartNewCell(Column* currentParentColumn, int32_t left, int32_t top, int32_t width,
                    TableCell* currentCell);
  // The current column becomes the given one among the generated columns (an enclosing
  // cell controller follows with its parent column).
  void SetCurrentParentColumn(Column* column);
  // A cell column over the current generated column for the current cell.
  Column* GetStartColumn();
  void MoveToNextColumn();
  void RemoveGeneratedColumn(Column* column);
  void AddInnerTable(TableViewInfo* tableViewInfo);
  // An anchor at the lower of the two, with its bottom text indent and the first's borders.
  static std::unique_ptr<TableCellVerticalAnchor> GetMaxAnchor(
      const TableCellVerticalAnchor& anchor1, const TableCellVerticalAnchor& anchor2);

  Column* GetNextColumn(Column* current, bool keepFloatingObjects) override;
  Row* CreateRow() override;
  CompleteFormattingResult CompleteCurrentColumnFormatting(Column* column) override;
  void ResetToFirstColumn() override { parent_->ResetToFirstColumn(); }
  int32_t PageLastRunIndex() const override { return parent_->PageLastRunIndex(); }
  int32_t TopLevelColumnsCount() const override { return parent_->TopLevelColumnsCount(); }
  CustomColumnController* TopLevelColumnController() override {
    return parent_->TopLevelColumnController();
  }

 private:
  TableCellColumn* CreateCellColumn(Column* parentColumn, int32_t top, int32_t bottom);

  BoxListOf<Column> columns_;  // every parent column pointed at, kept alive
  Column* currentParentColumn_ = nullptr;
  TableCellViewInfo* currentCellViewInfo_ = nullptr;
  CustomColumnController* parent_;
  int32_t top_ = 0;
  int32_t left_ = 0;
  int32_t width_ = 0;
  BoxListOf<Column> generatedColumns_;
  CountedList<TableViewInfo> generatedTableViewInfos_;
  int32_t currentColumnIndex_ = 0;
  Counted<Row> lastCreatedRow_;
  TableCell* currentCell_ = nullptr;
};

}  // namespace qv::wp
