// The laid-out parts of tables: a table view info is the part of one table in one column,
// with the rows of the table that fall there, the row separators between them (anchors),
// the cells with their horizontal extents, and the table's vertical border positions. A
// table over several columns has one view info per column, chained; a nested table hangs
// its own chain below the cell view info that holds it. Vertical positions are in the
// coordinates of the column's rows; border positions are relative to the column's left.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "wordprocessor/layout/tables/table_border_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

class BorderInfo;
class CornerViewInfoBase;
class IDocumentLayoutExporter;
class Table;
class TableCell;
class TableCellViewInfo;
class TableRow;
class TableRowViewInfoBase;
class TableViewInfo;
class DocumentModelUnitToLayoutUnitConverter;

// One row separator: the line's position, the margins to the text on either side, the
// border segments along it and, once its view info is complete, the corners between them.
class TableCellVerticalAnchor {
 public:
  TableCellVerticalAnchor(int32_t verticalPosition, int32_t bottomTextIndent,
                          std::unique_ptr<HorizontalCellBordersInfoList> cellBorders);
  ~TableCellVerticalAnchor();
  TableCellVerticalAnchor(const TableCellVerticalAnchor&) = delete;
  TableCellVerticalAnchor& operator=(const TableCellVerticalAnchor&) = delete;

  int32_t VerticalPosition() const { return verticalPosition_; }
  void SetVerticalPosition(int32_t value) { verticalPosition_ = value; }
  int32_t TopTextIndent() const { return topTextIndent_; }
  void SetTopTextIndent(int32_t value) { topTextIndent_ = value; }
  int32_t BottomTextIndent() const { return bottomTextIndent_; }
  void SetBottomTextIndent(int32_t value) { bottomTextIndent_ = value; }
  const HorizontalCellBordersInfoList* CellBorders() const { return cellBorders_.get(); }
  std::vector<std::unique_ptr<CornerViewInfoBase>>& Corners() { return corners_; }
  const std::vector<std::unique_ptr<CornerViewInfoBase>>& Corners() const { return corners_; }
  // At the new position with a copy of the borders and both indents, without corners.
  std::unique_ptr<TableCellVerticalAnchor> CloneWithNewVerticalPosition(
      int32_t newVerticalPosition) const;
  void MoveVertically(int32_t deltaY) { verticalPosition_ += deltaY; }

 private:
  int32_t verticalPosition_;
  int32_t topTextIndent_ = 0;
  int32_t bottomTextIndent_;
  std::unique_ptr<HorizontalCellBordersInfoList> cellBorders_;
  std::vector<std::unique_ptr<CornerViewInfoBase>> corners_;
};

// The anchors of one view info, which owns them through it; slots may be empty.
class TableCellVerticalAnchorCollection {
 public:
  int32_t Count() const { return static_cast<int32_t>(anchors_.size()); }
  TableCellVerticalAnchor* First() const { return anchors_.empty() ? nullptr : anchors_[0].get(); }
  TableCellVerticalAnchor* Last() const {
    return anchors_.empty() ? nullptr : anchors_.back().get();
  }
  // Null at or past the end.
  TableCellVerticalAnchor* GetItem(int32_t index) const;
  // Grows the list with empty slots up to the index; replaces what the slot held.
  void SetItem(int32_t index, std::unique_ptr<TableCellVerticalAnchor> value);
  void RemoveAnchors(int32_t startAnchorIndex, int32_t anchorCount);
  // Moves every slot from `from` on up by `delta`, leaving `delta` empty slots there.
  void ShiftForward(int32_t from, int32_t delta);
  // The anchor at the point, else the last one above it (clamped to the last); -1 above
  // the first.
  int32_t GetAnchorIndex(int32_t logicalVerticalPoint) const;
  void MoveVertically(int32_t deltaY);

 private:
  std::vector<std::unique_ptr<TableCellVerticalAnchor>> anchors_;
};

// A list of counted layout objects.
template <typename T>
class CountedList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  T* operator[](int32_t index) const { return items_[static_cast<size_t>(index)].Get(); }
  T* First() const { return items_.empty() ? nullptr : items_.front().Get(); }
  T* Last() const { return items_.empty() ? nullptr : items_.back().Get(); }
  void Add(T* item) { items_.emplace_back(item); }
  void Insert(int32_t index, T* item) { items_.emplace(items_.begin() + index, item); }
  void Delete(int32_t index) { items_.erase(items_.begin() + index); }
  bool Remove(const T* item);
  int32_t IndexOf(const T* item) const;
  void Clear() { items_.clear(); }
  std::vector<Counted<T>>& Items() { return items_; }
  const std::vector<Counted<T>>& Items() const { return items_; }

 private:
  std::vector<Counted<T>> items_;
};

using TableCellViewInfoCollection = CountedList<TableCellViewInfo>;

class TableViewInfoCollection : public CountedList<TableViewInfo> {
 public:
  void ExportTo(IDocumentLayoutExporter& exporter);
  // The backgrounds of the top-level tables; nested ones are reached through their cells.
  void ExportBackground(IDocumentLayoutExporter& exporter);
  void MoveVertically(int32_t deltaY);
};

class TableRowViewInfoCollection : public CountedList<TableRowViewInfoBase> {
 public:
  void RemoveRows(int32_t startRowIndex, int32_t rowCount);
  // Moves every row up by `delta`, leaving `delta` empty entries first for the caller.
  void ShiftForward(int32_t delta);
  void SetItem(int32_t index, TableRowViewInfoBase* row);
};

// One cell inside one view info.
class TableCellViewInfo : public ReferencedObject {
 public:
  static constexpr int32_t kNoContentTop = INT32_MIN;

  TableCellViewInfo(TableViewInfo* tableViewInfo, TableCell* cell, int32_t left, int32_t width,
                    int32_t textLeft, int32_t textWidth, int32_t textOffset, int32_t topAnchorIndex,
                    int32_t bottomAnchorIndex, int32_t startRowIndex, int32_t rowSpan);
  ~TableCellViewInfo() override;

  TableViewInfo* GetTableViewInfo() const { return tableViewInfo_; }
  TableCell* Cell() const { return cell_; }
  int32_t Left() const { return left_; }
  void SetLeft(int32_t value) { left_ = value; }
  int32_t Width() const { return width_; }
  int32_t TextWidth() const { return textWidth_; }
  int32_t TextLeft() const { return textLeft_; }
  int32_t TextOffset() const { return textOffset_; }
  int32_t TopAnchorIndex() const { return topAnchorIndex_; }
  int32_t BottomAnchorIndex() const { return bottomAnchorIndex_; }
  int32_t InitialContentTop() const { return initialContentTop_; }
  void SetInitialContentTop(int32_t value) { initialContentTop_ = value; }
  TableViewInfoCollection& InnerTables() { return innerTables_; }
  const TableViewInfoCollection& InnerTables() const { return innerTables_; }
  int32_t RowSpan() const { return rowSpan_; }
  int32_t StartRowIndex() const { return startRowIndex_; }
  bool EmptyCell() const { return emptyCell_; }
  void SetEmptyCell(bool value) { emptyCell_ = value; }

  const BorderInfo& LeftBorder() const;
  const BorderInfo& RightBorder() const;
  const BorderInfo& TopBorder() const;
  // The bottom of the cell that ends this part (the last cell of a vertical merge).
  const BorderInfo& BottomBorder() const;
  TableCell* GetBottomCell() const;

  core::Rect GetBounds() const;
  core::Rect GetBackgroundBounds() const { return GetBounds(); }
  bool IsStartOnPreviousTableViewInfo() const;
  bool IsEndOnNextTableViewInfo() const;
  bool SingleColumn() const {
    return !IsStartOnPreviousTableViewInfo() && !IsEndOnNextTableViewInfo();
  }
  TableRowViewInfoBase* GetTableRow() const;
  // The rows of the list from the cell's first paragraph to its last.
  std::vector<Row*> GetRows(const RowCollection& rows) const;
  std::vector<Row*> GetRows(const Column& column) const;
  int32_t GetFirstRowIndex(const Column& column) const;
  int32_t GetLastRowIndex(const Column& column) const;
  Row* GetFirstRow(const Column& column) const;
  Row* GetLastRow(const Column& column) const;
  void AddInnerTable(TableViewInfo* tableViewInfo);
  void RemoveInnerTable(TableViewInfo* tableViewInfo);
  void SetBottomAnchorIndexToLastAnchor();
  void SetTopAnchorIndexToLastAnchor() { topAnchorIndex_ = 0; }
  void ShiftBottom(int32_t delta) { bottomAnchorIndex_ += delta; }
  void ExportTo(IDocumentLayoutExporter& exporter);

 private:
  TableViewInfo* tableViewInfo_;
  int32_t left_;
  int32_t width_;
  int32_t textWidth_;
  int32_t textLeft_;
  int32_t textOffset_;
  TableCell* cell_;
  int32_t topAnchorIndex_;
  int32_t bottomAnchorIndex_;
  int32_t initialContentTop_ = kNoContentTop;
  TableViewInfoCollection innerTables_;
  int32_t rowSpan_;
  int32_t startRowIndex_;
  bool emptyCell_ = false;
};

// One model row inside one view info, with the cell view infos that touch it (by Left).
class TableRowViewInfoBase : public ReferencedObject {
 public:
  TableRowViewInfoBase(TableViewInfo* tableViewInfo, int32_t rowIndex)
      : tableViewInfo_(tableViewInfo), rowIndex_(rowIndex) {}
  ~TableRowViewInfoBase() override;

  TableViewInfo* GetTableViewInfo() const { return tableViewInfo_; }
  TableCellViewInfoCollection& Cells() { return cells_; }
  const TableCellViewInfoCollection& Cells() const { return cells_; }
  std::vector<std::unique_ptr<TableCellVerticalBorderViewInfo>>& VerticalBorders() {
    return verticalBorders_;
  }
  int32_t RowIndex() const { return rowIndex_; }
  TableRow* Row() const;
  // This row's index among its view info's rows.
  int32_t IndexInTableViewInfo() const;
  TableCellVerticalAnchor* TopAnchor() const;
  TableCellVerticalAnchor* BottomAnchor() const;
  TableRowViewInfoBase* Previous() const;
  TableRowViewInfoBase* Next() const;
  bool IsFirstRowViewInfo() const { return IndexInTableViewInfo() == 0; }
  bool IsLastRowViewInfo() const;
  bool ContainsEmptyCell() const;
  // Adds the cell at its place by Left.
  void AddCell(TableCellViewInfo* cell);
  virtual bool HasCellSpacing() const = 0;
  virtual void ExportTo(IDocumentLayoutExporter& exporter) = 0;
  virtual core::Rect GetBounds() const = 0;
  virtual core::Rect GetVerticalBorderBounds(int32_t layoutBorderIndex) const = 0;
  // The vertical border view at the layout border index; null when none lies there.
  TableCellVerticalBorderViewInfo* GetVerticalBorderByLayoutIndex(int32_t layoutBorderIndex) const;

 protected:
  TableViewInfo* tableViewInfo_;
  TableCellViewInfoCollection cells_;
  std::vector<std::unique_ptr<TableCellVerticalBorderViewInfo>> verticalBorders_;
  int32_t rowIndex_;
};

class TableRowViewInfoNoCellSpacing final : public TableRowViewInfoBase {
 public:
  TableRowViewInfoNoCellSpacing(TableViewInfo* tableViewInfo, int32_t rowIndex);
  bool HasCellSpacing() const override { return false; }
  void ExportTo(IDocumentLayoutExporter& exporter) override;
  core::Rect GetBounds() const override;
  core::Rect GetVerticalBorderBounds(int32_t layoutBorderIndex) const override;
  // The index of the vertical border view at the layout column, else where it would go.
  int32_t GetBorderIndexByColumnIndex(int32_t columnIndex) const;

 private:
  void CreateVerticalBorders();
};

class TableRowViewInfoWithCellSpacing final : public TableRowViewInfoBase {
 public:
  // The actual spacing in model units: twice the row's value.
  TableRowViewInfoWithCellSpacing(TableViewInfo* tableViewInfo, int32_t rowIndex,
                                  int32_t cellSpacing)
      : TableRowViewInfoBase(tableViewInfo, rowIndex), cellSpacing_(cellSpacing) {}
  int32_t CellSpacing() const { return cellSpacing_; }
  bool HasCellSpacing() const override { return true; }
  void ExportTo(IDocumentLayoutExporter& exporter) override;
  core::Rect GetBounds() const override;
  core::Rect GetVerticalBorderBounds(int32_t layoutBorderIndex) const override;
  void ExportOuterBorders(IDocumentLayoutExporter& exporter);
  // The spacing in layout units.
  int32_t LayoutCellSpacing() const;

 private:
  int32_t cellSpacing_;
};

class FloatingObjectsLayout;

class TableViewInfo : public ReferencedObject {
 public:
  TableViewInfo(Table* table, Column* topLevelColumn, Column* column,
                std::unique_ptr<VerticalBorderPositions> verticalBorderPositions,
                int32_t topRowIndex, TableCellViewInfo* parentTableCellViewInfo,
                bool firstContentInParentCell);
  ~TableViewInfo() override;

  Table* GetTable() const { return table_; }
  TableRowViewInfoCollection& Rows() { return rows_; }
  const TableRowViewInfoCollection& Rows() const { return rows_; }
  TableCellViewInfoCollection& Cells() { return cells_; }
  const TableCellViewInfoCollection& Cells() const { return cells_; }
  bool IsNested() const { return parentTableCellViewInfo_ != nullptr; }
  int32_t MinBottomVerticalOffset() const { return minBottomVerticalOffset_; }
  void SetMinBottomVerticalOffset(int32_t value) { minBottomVerticalOffset_ = value; }
  int32_t TextAreaOffset() const { return textAreaLeft_; }
  void SetTextAreaOffset(int32_t value) { textAreaLeft_ = value; }
  Column* TopLevelColumn() const { return topLevelColumn_; }
  // A nested table's column (a cell column of the enclosing table) is freed once that table
  // is laid out: after layout, read its left edge from ColumnLeft().
  Column* GetColumn() const { return column_; }
  // The column's left edge: a top-level table's page column may be placed anew, a nested
  // table's is the one kept when the view info was made.
  int32_t ColumnLeft() const {
    return column_ && column_ == topLevelColumn_ ? column_->Bounds.Left : columnLeft_;
  }
  TableCellVerticalAnchorCollection& Anchors() { return anchors_; }
  const TableCellVerticalAnchorCollection& Anchors() const { return anchors_; }
  int32_t TopRowIndex() const { return topRowIndex_; }
  void SetTopRowIndex(int32_t value) { topRowIndex_ = value; }
  VerticalBorderPositions* GetVerticalBorderPositions() const {
    return verticalBorderPositions_.get();
  }
  void SetVerticalBorderPositions(std::unique_ptr<VerticalBorderPositions> value) {
    verticalBorderPositions_ = std::move(value);
  }
  int32_t LeftOffset() const { return leftOffset_; }
  void SetLeftOffset(int32_t value) { leftOffset_ = value; }
  int32_t ModelRelativeIndent() const { return modelRelativeIndent_; }
  void SetModelRelativeIndent(int32_t value) { modelRelativeIndent_ = value; }
  TableViewInfo* PrevTableViewInfo() const { return prevTableViewInfo_; }
  void SetPrevTableViewInfo(TableViewInfo* value) { prevTableViewInfo_ = value; }
  TableViewInfo* NextTableViewInfo() const { return nextTableViewInfo_; }
  void SetNextTableViewInfo(TableViewInfo* value) { nextTableViewInfo_ = value; }
  TableCellViewInfo* ParentTableCellViewInfo() const { return parentTableCellViewInfo_; }
  bool FirstContentInParentCell() const { return firstContentInParentCell_; }
  FloatingObjectsLayout* AssociatedFloatingObjectsLayout() const {
    return associatedFloatingObjectsLayout_;
  }
  void SetAssociatedFloatingObjectsLayout(FloatingObjectsLayout* value) {
    associatedFloatingObjectsLayout_ = value;
  }
  bool SingleColumn() const { return !prevTableViewInfo_ && !nextTableViewInfo_; }
  TableCellVerticalAnchor* TopAnchor() const { return anchors_.First(); }
  TableCellVerticalAnchor* BottomAnchor() const { return anchors_.Last(); }
  int32_t RowCount() const { return anchors_.Count() - 1; }
  int32_t BottomRowIndex() const { return topRowIndex_ + RowCount() - 1; }
  const DocumentModelUnitToLayoutUnitConverter& UnitConverter() const;

  // Aligned border position i, in the column's coordinates.
  int32_t GetAlignedPosition(int32_t horizontalPositionIndex) const;
  int32_t GetVerticalBorderPosition(int32_t index) const { return GetAlignedPosition(index); }
  int32_t GetColumnLeft(int32_t index) const { return GetAlignedPosition(index); }
  int32_t GetColumnRight(int32_t index) const { return GetAlignedPosition(index + 1); }
  core::Rect GetCellBounds(const TableCellViewInfo& cell) const;
  core::Rect GetRowBounds(const TableRowViewInfoBase& row) const { return row.GetBounds(); }
  int32_t GetTableTop() const;
  int32_t GetTableBottom() const;
  int32_t GetActualBottomPosition() const;

  // Once the table is left: rows from the first with an empty cell removed, cells in
  // paragraph order, the corners of every anchor.
  void Complete(int32_t topBorderHeight, int32_t bottomBorderHeight);
  void RemoveEmptyCells();
  void RemoveRowsFromIndex(int32_t firstRowViewInfoIndex);
  void MoveVertically(int32_t deltaY) { anchors_.MoveVertically(deltaY); }
  void MoveVerticallyRecursive(int32_t deltaY);

  void ExportTo(IDocumentLayoutExporter& exporter);
  void ExportBackground(IDocumentLayoutExporter& exporter);

 private:
  void CalculateCorners();
  void ExportAnchorHorizontalBorders(TableCellVerticalAnchor& anchor,
                                     IDocumentLayoutExporter& exporter);
  void ExportAnchorCorner(TableCellVerticalAnchor& anchor, IDocumentLayoutExporter& exporter);
  void RemoveCellContent(TableCellViewInfo& cell);

  Table* table_;
  TableRowViewInfoCollection rows_;
  TableCellViewInfoCollection cells_;
  int32_t minBottomVerticalOffset_ = 0;
  int32_t textAreaLeft_ = 0;
  Column* topLevelColumn_;
  Column* column_;
  // The column's left edge when the view info was made. A nested table's column is a cell
  // column of the enclosing table, which its controller drops once that table is laid out
  // (the page keeps only its own column), and whose bounds never change after it is made.
  int32_t columnLeft_;
  TableCellVerticalAnchorCollection anchors_;
  int32_t topRowIndex_;
  std::unique_ptr<VerticalBorderPositions> verticalBorderPositions_;
  int32_t leftOffset_ = 0;
  int32_t modelRelativeIndent_ = 0;
  TableViewInfo* prevTableViewInfo_ = nullptr;
  TableViewInfo* nextTableViewInfo_ = nullptr;
  TableCellViewInfo* parentTableCellViewInfo_;
  bool firstContentInParentCell_;
  FloatingObjectsLayout* associatedFloatingObjectsLayout_ = nullptr;
};

// Binary-search comparisons of the point against anchors, rows and cells: negative when
// the item lies before the point, 0 when it holds it, positive after.
struct TableCellVerticalAnchorYComparable {
  int32_t Pos;
  int Compare(const TableCellVerticalAnchor& anchor) const;
};
struct TableRowAnchorComparable {
  int32_t Pos;
  const TableRow* LastRow;
  int Compare(const TableRowViewInfoBase& row) const;
};
struct TableCellAnchorComparable {
  int32_t Pos;
  int Compare(const TableCellViewInfo& cell) const;
};

}  // namespace qv::wp
