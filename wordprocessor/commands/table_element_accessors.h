// The pieces of a table row as one kind of element (the empty grid columns before the
// first cell, the cells, the empty grid columns after the last cell): their spans in the
// model and layout grids, preferred widths, right-border positions in the laid-out table
// and their limits, and the element after each; and the virtual column, the elements whose
// right borders form one draggable border, with its movement limits.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/model/formatting/width_units.h"

namespace qv::wp {

class SelectedCellsCollection;
class TableCell;
class TableRow;
class TableViewInfo;

class TableElementAccessorBase {
 public:
  virtual ~TableElementAccessorBase() = default;

  virtual TableRow* Row() const = 0;
  virtual int32_t LayoutColumnSpan() const = 0;
  virtual int32_t ModelColumnSpan() const = 0;
  virtual void SetModelColumnSpan(int32_t value) = 0;
  virtual WidthUnitInfo PreferredWidth() const = 0;
  // Writes the normalized width into the model's undoable properties.
  virtual void SetPreferredWidth(const WidthUnitInfo& value) = 0;
  virtual bool IsElementSelected(const SelectedCellsCollection& selectedCells) const = 0;
  // Nil 0 for an element spanning no model column, else model units of at least 1.
  virtual std::unique_ptr<WidthUnitInfo> NormalizePreferredWidth(const WidthUnitInfo& width) const;
  virtual bool IsNextElementSelected(const SelectedCellsCollection& selectedCells) const;
  // The element right of this one (the caller owns it), or null.
  virtual std::unique_ptr<TableElementAccessorBase> GetNextElement() const = 0;
  virtual int32_t GetStartColumnIndex() const = 0;
  // The elements of this element's vertical merge (the caller owns them).
  virtual std::vector<std::unique_ptr<TableElementAccessorBase>> GetVerticalSpanElements()
      const = 0;
  int32_t GetEndColumnIndex() const { return GetStartColumnIndex() + ModelColumnSpan(); }
  bool IsRightBoundarySelected(const SelectedCellsCollection& selectedCells) const {
    return IsElementSelected(selectedCells) || IsNextElementSelected(selectedCells);
  }
  virtual int32_t GetMinContentWidth() const = 0;
  virtual int32_t GetMinRightBorderPosition(const TableViewInfo& table) const = 0;
  virtual int32_t GetMaxRightBorderPosition(const TableViewInfo& table) const = 0;
  virtual int32_t GetRightBorderPosition(const TableViewInfo& table) const = 0;

  // Equal when of one kind and over the same cell or row, with the hash of that object.
  virtual bool Equals(const TableElementAccessorBase& other) const = 0;
  virtual size_t GetHashCode() const = 0;

  static constexpr int32_t kUnlimitedLeft = INT32_MIN + 1000;
  static constexpr int32_t kUnlimitedRight = INT32_MAX - 1000;
};

class TableCellAccessor : public TableElementAccessorBase {
 public:
  explicit TableCellAccessor(TableCell* cell) : cell_(cell) {}
  TableCell* Cell() const { return cell_; }

  TableRow* Row() const override;
  int32_t LayoutColumnSpan() const override;
  int32_t ModelColumnSpan() const override;
  void SetModelColumnSpan(int32_t value) override;
  WidthUnitInfo PreferredWidth() const override;
  void SetPreferredWidth(const WidthUnitInfo& value) override;
  bool IsElementSelected(const SelectedCellsCollection& selectedCells) const override;
  std::unique_ptr<TableElementAccessorBase> GetNextElement() const override;
  int32_t GetStartColumnIndex() const override;
  std::vector<std::unique_ptr<TableElementAccessorBase>> GetVerticalSpanElements() const override;
  int32_t GetMinContentWidth() const override;
  int32_t GetMinRightBorderPosition(const TableViewInfo& table) const override;
  int32_t GetMaxRightBorderPosition(const TableViewInfo& table) const override;
  int32_t GetRightBorderPosition(const TableViewInfo& table) const override;
  bool Equals(const TableElementAccessorBase& other) const override;
  size_t GetHashCode() const override;

 private:
  int32_t LayoutStartColumnIndex() const;

  TableCell* cell_;
};

class TableRowAccessorBase : public TableElementAccessorBase {
 public:
  explicit TableRowAccessorBase(TableRow* row) : row_(row) {}
  TableRow* Row() const override { return row_; }
  bool IsElementSelected(const SelectedCellsCollection&) const override { return false; }
  std::vector<std::unique_ptr<TableElementAccessorBase>> GetVerticalSpanElements() const override;
  int32_t GetMinContentWidth() const override { return 0; }
  size_t GetHashCode() const override;

 protected:
  virtual std::unique_ptr<TableElementAccessorBase> Clone() const = 0;

 private:
  TableRow* row_;
};

// The empty grid columns before the row's first cell.
class TableRowBeforeAccessor : public TableRowAccessorBase {
 public:
  using TableRowAccessorBase::TableRowAccessorBase;
  int32_t LayoutColumnSpan() const override;
  int32_t ModelColumnSpan() const override;
  void SetModelColumnSpan(int32_t value) override;
  WidthUnitInfo PreferredWidth() const override;
  void SetPreferredWidth(const WidthUnitInfo& value) override;
  std::unique_ptr<TableElementAccessorBase> GetNextElement() const override;
  int32_t GetStartColumnIndex() const override { return 0; }
  int32_t GetMinRightBorderPosition(const TableViewInfo&) const override { return kUnlimitedLeft; }
  int32_t GetMaxRightBorderPosition(const TableViewInfo& table) const override;
  int32_t GetRightBorderPosition(const TableViewInfo& table) const override;
  bool Equals(const TableElementAccessorBase& other) const override;

 protected:
  std::unique_ptr<TableElementAccessorBase> Clone() const override {
    return std::make_unique<TableRowBeforeAccessor>(Row());
  }
};

// The empty grid columns after the row's last cell.
class TableRowAfterAccessor : public TableRowAccessorBase {
 public:
  using TableRowAccessorBase::TableRowAccessorBase;
  int32_t LayoutColumnSpan() const override;
  int32_t ModelColumnSpan() const override;
  void SetModelColumnSpan(int32_t value) override;
  WidthUnitInfo PreferredWidth() const override;
  void SetPreferredWidth(const WidthUnitInfo& value) override;
  std::unique_ptr<TableElementAccessorBase> GetNextElement() const override { return nullptr; }
  int32_t GetStartColumnIndex() const override;
  int32_t GetMinRightBorderPosition(const TableViewInfo& table) const override;
  int32_t GetMaxRightBorderPosition(const TableViewInfo&) const override { return kUnlimitedRight; }
  int32_t GetRightBorderPosition(const TableViewInfo&) const override { return kUnlimitedRight; }
  bool Equals(const TableElementAccessorBase& other) const override;

 protected:
  std::unique_ptr<TableElementAccessorBase> Clone() const override {
    return std::make_unique<TableRowAfterAccessor>(Row());
  }
};

// The elements whose right borders form one draggable border. Owns its elements and keeps
// a reference on its table view info.
class VirtualTableColumn {
 public:
  std::vector<std::unique_ptr<TableElementAccessorBase>>& Elements() { return elements_; }
  const std::vector<std::unique_ptr<TableElementAccessorBase>>& Elements() const {
    return elements_;
  }
  int32_t MaxLeftBorder = INT32_MIN;
  int32_t Position = 0;
  int32_t MaxRightBorder = INT32_MAX;
  wp::TableViewInfo* TableViewInfo() const { return tableViewInfo_.Get(); }
  void SetTableViewInfo(wp::TableViewInfo* value) { tableViewInfo_ = value; }

 private:
  std::vector<std::unique_ptr<TableElementAccessorBase>> elements_;
  Counted<wp::TableViewInfo> tableViewInfo_;
};

// The element of the row whose right border lies on the model column: the grid before at
// the row's grid before, else the cell ending there; null for none.
std::unique_ptr<TableElementAccessorBase> GetElementAtModelColumn(TableRow& row, int32_t column);

// The border of the element at the layout column, followed through the rows above and
// below of the same alignment (only selected elements when the element's border is among
// the selected cells'); `minDistance` keeps the border that far from its neighbours.
std::unique_ptr<VirtualTableColumn> CalculateTableCellsToResizeHorizontally(
    TableViewInfo& table, TableRow& row, int32_t modelColumnIndex, int32_t layoutColumnIndex,
    std::unique_ptr<TableElementAccessorBase> element, const SelectedCellsCollection* selectedCells,
    int32_t minDistance);

}  // namespace qv::wp
