// The borders of a table object and of a cell object: a read reports the model's effective
// border; a write first makes the own border a copy of the effective one and then changes
// the one attribute, so the others keep what they showed.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/api/table_properties.h"

namespace qv::wp {

class BorderBase;
class BorderInfo;
class NativeTable;
class NativeTableCell;
class NativeTableRow;

// One side of a table's or a cell's borders over the effective border it reads and the own
// border it writes. Thickness crosses in points whatever the sub-document's unit.
class NativeTableBorderBase : public NativeBorderBase {
 public:
  using NativeBorderBase::NativeBorderBase;
  // The owner's check comes before the unit conversion.
  float LineThickness() const override;
  void SetLineThickness(float value) override;

 protected:
  AlphaColor GetBorderColor() const override;
  RichTextTableBorderLineStyle GetBorderStyle() const override;
  int32_t GetBorderWidth() const override;
  void SetBorderColor(AlphaColor value) override;
  void SetBorderStyle(RichTextTableBorderLineStyle value) override;
  void SetBorderWidth(int32_t value) override;

  // Raises the owner's error when it is gone or deleted.
  virtual void CheckOwner() const = 0;
  // A copy of the border to read, and the own border to write.
  virtual BorderInfo GetActualBorder() const = 0;
  virtual BorderBase& GetBorder() const = 0;

 private:
  // The own border takes the effective one, then `action` changes one attribute of it.
  template <typename Action>
  void ModifyBorder(Action&& action);
};

enum class NativeTableBorderSide : uint8_t {
  Bottom,
  Left,
  Right,
  Top,
  InsideHorizontal,
  InsideVertical,
};

// A side of a table object's borders; holds the table object weakly and raises "Error:
// using deleted table" once it is gone or its model table was deleted.
class NativeTableBorder : public NativeTableBorderBase {
 public:
  NativeTableBorder(NativeSubDocument* document, std::weak_ptr<NativeTable> table,
                    NativeTableBorderSide side);

 protected:
  void CheckOwner() const override;
  BorderInfo GetActualBorder() const override;
  BorderBase& GetBorder() const override;

 private:
  std::shared_ptr<NativeTable> OwnerTable() const;

  std::weak_ptr<NativeTable> table_;
  NativeTableBorderSide side_;
};

// A side of a cell object's borders; every read and write runs the cell's check. Holds the
// cell weakly, and its row and table objects: once the cell is gone the first removed owner
// raises its error ("Error: using deleted table", "... table row", "... table cell").
class NativeTableCellBorder : public NativeTableBorderBase, public IRichTextTableCellBorder {
 public:
  NativeTableCellBorder(NativeSubDocument* document, std::weak_ptr<NativeTableCell> cell,
                        std::weak_ptr<NativeTableRow> row, std::weak_ptr<NativeTable> table,
                        NativeTableBorderSide side);

 protected:
  void CheckOwner() const override;
  BorderInfo GetActualBorder() const override;
  BorderBase& GetBorder() const override;

 private:
  std::shared_ptr<NativeTableCell> OwnerCell() const;

  std::weak_ptr<NativeTableCell> cell_;
  std::weak_ptr<NativeTableRow> row_;
  std::weak_ptr<NativeTable> table_;
  NativeTableBorderSide side_;
};

// The six sides of a table object, each made on its first read and kept.
class NativeTableBorders : public NativeTableBordersBase {
 public:
  // The table object's sub-document; its check runs first.
  explicit NativeTableBorders(std::weak_ptr<NativeTable> table);

 protected:
  std::shared_ptr<IRichTextTableBorder> CreateBottom() override;
  std::shared_ptr<IRichTextTableBorder> CreateInsideHorizontalBorder() override;
  std::shared_ptr<IRichTextTableBorder> CreateInsideVerticalBorder() override;
  std::shared_ptr<IRichTextTableBorder> CreateLeft() override;
  std::shared_ptr<IRichTextTableBorder> CreateRight() override;
  std::shared_ptr<IRichTextTableBorder> CreateTop() override;

 private:
  std::shared_ptr<IRichTextTableBorder> Make(NativeTableBorderSide side);

  std::weak_ptr<NativeTable> table_;
};

// The four sides of a cell object, each made on its first read and kept.
class NativeTableCellBorders : public NativeTableCellBordersBase {
 public:
  // The cell's sub-document, after the cell's check.
  explicit NativeTableCellBorders(const std::shared_ptr<NativeTableCell>& cell);

 protected:
  std::shared_ptr<IRichTextTableCellBorder> CreateBottom() override;
  std::shared_ptr<IRichTextTableCellBorder> CreateLeft() override;
  std::shared_ptr<IRichTextTableCellBorder> CreateRight() override;
  std::shared_ptr<IRichTextTableCellBorder> CreateTop() override;

 private:
  std::shared_ptr<IRichTextTableCellBorder> Make(NativeTableBorderSide side);

  // The sides are made on first read, when the cell object may be gone already: they take
  // its owners from here.
  std::weak_ptr<NativeTableCell> cell_;
  std::weak_ptr<NativeTableRow> row_;
  std::weak_ptr<NativeTable> table_;
};

}  // namespace qv::wp
