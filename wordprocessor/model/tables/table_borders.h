// The border sets of table and cell properties: six borders (a cell's also two diagonals)
// whose "set at this level" flags live in the owner's use mask, copied and merged by those
// flags, and the snapshots of border values that merged properties keep.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/tables/table_properties_base.h"

namespace qv::wp {

class BordersBase {
 public:
  BordersBase(CustomPieceTable* pieceTable, IPropertiesContainerWithMask* owner);
  BordersBase(const BordersBase&) = delete;
  BordersBase& operator=(const BordersBase&) = delete;
  virtual ~BordersBase();

  wp::TopBorder& TopBorder() const { return *top_; }
  wp::LeftBorder& LeftBorder() const { return *left_; }
  wp::RightBorder& RightBorder() const { return *right_; }
  wp::BottomBorder& BottomBorder() const { return *bottom_; }
  wp::InsideHorizontalBorder& InsideHorizontalBorder() const { return *insideHorizontal_; }
  wp::InsideVerticalBorder& InsideVerticalBorder() const { return *insideVertical_; }
  bool UseLeftBorder() const { return owner_->GetUse(LeftBorderMask()); }
  bool UseRightBorder() const { return owner_->GetUse(RightBorderMask()); }
  bool UseTopBorder() const { return owner_->GetUse(TopBorderMask()); }
  bool UseBottomBorder() const { return owner_->GetUse(BottomBorderMask()); }
  bool UseInsideHorizontalBorder() const { return owner_->GetUse(InsideHorizontalBorderMask()); }
  bool UseInsideVerticalBorder() const { return owner_->GetUse(InsideVerticalBorderMask()); }

  // The sides the other set uses, as one properties batch: cache indexes within one
  // document, values across documents.
  void CopyFrom(const BordersBase& other);
  virtual void CopyBorders(const BordersBase& other);
  virtual int32_t LeftBorderMask() const = 0;
  virtual int32_t RightBorderMask() const = 0;
  virtual int32_t TopBorderMask() const = 0;
  virtual int32_t BottomBorderMask() const = 0;
  virtual int32_t InsideHorizontalBorderMask() const = 0;
  virtual int32_t InsideVerticalBorderMask() const = 0;
  // Takes each side the other set uses and this one does not (one document).
  virtual void Merge(const BordersBase& other);

 protected:
  IPropertiesContainerWithMask* Owner() const { return owner_; }
  // Copies `source` into `target` when `use` (by index in one document, else by value).
  static void CopyBorder(BorderBase& target, const BorderBase& source, bool sameModel, bool use);

 private:
  IPropertiesContainerWithMask* owner_;
  std::unique_ptr<wp::TopBorder> top_;
  std::unique_ptr<wp::LeftBorder> left_;
  std::unique_ptr<wp::RightBorder> right_;
  std::unique_ptr<wp::BottomBorder> bottom_;
  std::unique_ptr<wp::InsideHorizontalBorder> insideHorizontal_;
  std::unique_ptr<wp::InsideVerticalBorder> insideVertical_;
};

class TableBorders : public BordersBase {
 public:
  using BordersBase::BordersBase;
  int32_t LeftBorderMask() const override { return 0x2000; }
  int32_t RightBorderMask() const override { return 0x4000; }
  int32_t TopBorderMask() const override { return 0x8000; }
  int32_t BottomBorderMask() const override { return 0x10000; }
  int32_t InsideHorizontalBorderMask() const override { return 0x20000; }
  int32_t InsideVerticalBorderMask() const override { return 0x40000; }
  // The six borders have pairwise equal cache indexes.
  bool AreSame(const TableBorders& other) const;
};

// The four outer borders of a cell, as the cell's properties and the layout's actual
// borders give them.
class ITableCellBorders {
 public:
  virtual ~ITableCellBorders() = default;
  virtual BorderBase* GetTopBorder() = 0;
  virtual BorderBase* GetBottomBorder() = 0;
  virtual BorderBase* GetLeftBorder() = 0;
  virtual BorderBase* GetRightBorder() = 0;
};

class CombinedCellBordersInfo;

class TableCellBorders : public BordersBase, public ITableCellBorders {
 public:
  TableCellBorders(CustomPieceTable* pieceTable, IPropertiesContainerWithMask* owner);
  ~TableCellBorders() override;

  wp::TopLeftDiagonalBorder& TopLeftDiagonalBorder() const { return *topLeftDiagonal_; }
  wp::TopRightDiagonalBorder& TopRightDiagonalBorder() const { return *topRightDiagonal_; }
  bool UseTopLeftDiagonalBorder() const { return Owner()->GetUse(0x40000); }
  bool UseTopRightDiagonalBorder() const { return Owner()->GetUse(0x80000); }
  int32_t LeftBorderMask() const override { return 0x1000; }
  int32_t RightBorderMask() const override { return 0x2000; }
  int32_t TopBorderMask() const override { return 0x4000; }
  int32_t BottomBorderMask() const override { return 0x8000; }
  int32_t InsideHorizontalBorderMask() const override { return 0x10000; }
  int32_t InsideVerticalBorderMask() const override { return 0x20000; }

  using BordersBase::CopyFrom;
  // All eight borders take the snapshot's values (so all eight bits end set).
  void CopyFrom(const CombinedCellBordersInfo& info);
  void CopyBorders(const BordersBase& other) override;
  void Merge(const BordersBase& other) override;

  BorderBase* GetTopBorder() override { return &TopBorder(); }
  BorderBase* GetBottomBorder() override { return &BottomBorder(); }
  BorderBase* GetLeftBorder() override { return &LeftBorder(); }
  BorderBase* GetRightBorder() override { return &RightBorder(); }

 private:
  std::unique_ptr<wp::TopLeftDiagonalBorder> topLeftDiagonal_;
  std::unique_ptr<wp::TopRightDiagonalBorder> topRightDiagonal_;
};

// An owning snapshot of a table's six border values. Equality is identity.
class CombinedTableBordersInfo : public CloneableOf<CombinedTableBordersInfo> {
 public:
  CombinedTableBordersInfo() = default;
  explicit CombinedTableBordersInfo(const TableBorders& borders);
  void CopyFrom(const Cloneable& source) override;

  BorderInfo BottomBorder;
  BorderInfo InsideVerticalBorder;
  BorderInfo InsideHorizontalBorder;
  BorderInfo TopBorder;
  BorderInfo LeftBorder;
  BorderInfo RightBorder;
};

// A snapshot of a cell's eight border values: owning when made empty (or cloned), else a
// read-only view of the borders' current values.
class CombinedCellBordersInfo : public CloneableOf<CombinedCellBordersInfo> {
 public:
  CombinedCellBordersInfo();
  explicit CombinedCellBordersInfo(const TableCellBorders& borders);
  void CopyFrom(const Cloneable& source) override;
  bool IsOwner() const { return isOwner_; }

#define QV_WP_CELL_BORDER_SNAPSHOT(Name) \
  const BorderInfo& Name() const {       \
    return *f##Name##_;                  \
  }
  QV_WP_CELL_BORDER_SNAPSHOT(BottomBorder)
  QV_WP_CELL_BORDER_SNAPSHOT(LeftBorder)
  QV_WP_CELL_BORDER_SNAPSHOT(RightBorder)
  QV_WP_CELL_BORDER_SNAPSHOT(TopBorder)
  QV_WP_CELL_BORDER_SNAPSHOT(InsideHorizontalBorder)
  QV_WP_CELL_BORDER_SNAPSHOT(InsideVerticalBorder)
  QV_WP_CELL_BORDER_SNAPSHOT(TopLeftDiagonalBorder)
  QV_WP_CELL_BORDER_SNAPSHOT(TopRightDiagonalBorder)
#undef QV_WP_CELL_BORDER_SNAPSHOT
  // Writable values (a view takes copies of its own first).
#define QV_WP_CELL_BORDER_MUTABLE(Name)          \
  BorderInfo& Mutable##Name() {                  \
    EnsureOwner();                               \
    return const_cast<BorderInfo&>(*f##Name##_); \
  }
  QV_WP_CELL_BORDER_MUTABLE(BottomBorder)
  QV_WP_CELL_BORDER_MUTABLE(LeftBorder)
  QV_WP_CELL_BORDER_MUTABLE(RightBorder)
  QV_WP_CELL_BORDER_MUTABLE(TopBorder)
  QV_WP_CELL_BORDER_MUTABLE(InsideHorizontalBorder)
  QV_WP_CELL_BORDER_MUTABLE(InsideVerticalBorder)
  QV_WP_CELL_BORDER_MUTABLE(TopLeftDiagonalBorder)
  QV_WP_CELL_BORDER_MUTABLE(TopRightDiagonalBorder)
#undef QV_WP_CELL_BORDER_MUTABLE

 private:
  void EnsureOwner();

  bool isOwner_;
  // The eight values when owning (in the order of the fields below).
  std::unique_ptr<BorderInfo[]> own_;
  const BorderInfo* fBottomBorder_;
  const BorderInfo* fLeftBorder_;
  const BorderInfo* fRightBorder_;
  const BorderInfo* fTopBorder_;
  const BorderInfo* fInsideHorizontalBorder_;
  const BorderInfo* fInsideVerticalBorder_;
  const BorderInfo* fTopLeftDiagonalBorder_;
  const BorderInfo* fTopRightDiagonalBorder_;
};

}  // namespace qv::wp
