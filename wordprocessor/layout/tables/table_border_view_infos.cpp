/*
 * Computes where each kind of table border lies and which border formatting it shows, then passes
 * both to an exporter. ExportTo is the single way out: it asks the virtual GetBounds for a
 * rectangle and hands over the object itself, from which the exporter can read the border, the
 * sides and the corners. Borders of rows without cell spacing take their positions from the grid
 * columns and the vertical anchors. With cell spacing, the frame is derived from the row's cells
 * and the table's edges, and the inner borders from the cell's own bounds. Positions are read at
 * the call, so layout must have placed the anchors and cells before export.
 */
#include "wordprocessor/layout/tables/table_border_view_infos.h"

#include "wordprocessor/layout/boxes/box_visitors.h"
#include "wordprocessor/layout/tables/table_corners.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

void TableBorderViewInfoBase::ExportTo(const TableViewInfo* tableViewInfo,
                                       IDocumentLayoutExporter& exporter) {
  exporter.ExportTableBorder(*this, GetBounds(tableViewInfo));
}

// A corner object may exist and still draw nothing, so a null corner and one without lines give
// the same answer.
bool TableBorderViewInfoBase::HasStartCorner() const {
  const CornerViewInfoBase* corner = StartCorner();
  return corner && corner->HasLines();
}

bool TableBorderViewInfoBase::HasEndCorner() const {
  const CornerViewInfoBase* corner = EndCorner();
  return corner && corner->HasLines();
}

// The line runs from the left of its first column to the right of its last and has no height, as
// top and bottom are both the anchor's position. Without a table the rectangle is empty.
core::Rect TableCellHorizontalBorderViewInfo::GetBounds(const TableViewInfo* tableViewInfo) const {
  if (!tableViewInfo) return {};
  const int32_t left = tableViewInfo->GetColumnLeft(borderInfo_.StartColumnIndex);
  const int32_t right = tableViewInfo->GetColumnRight(borderInfo_.EndColumnIndex());
  return core::Rect{left, anchor_.VerticalPosition(), right, anchor_.VerticalPosition()};
}

core::Rect TableCellVerticalBorderViewInfo::GetBounds(const TableViewInfo* tableViewInfo) const {
  const TableViewInfo* owner = tableViewInfo ? tableViewInfo : row_->GetTableViewInfo();
  // The vertical extent comes from the row's own anchors even when another table view is passed
  // in; that view only decides x. A row that lacks either anchor gives an empty rectangle.
  const TableCellVerticalAnchor* top = row_->TopAnchor();
  const TableCellVerticalAnchor* bottom = row_->BottomAnchor();
  if (!top || !bottom) return {};
  const int32_t x = owner->GetVerticalBorderPosition(layoutBorderIndex_);
  return core::Rect{x, top->VerticalPosition(), x, bottom->VerticalPosition()};
}

// The row must already belong to a table view, since the converter is fetched through it here.
TableBorderWithSpacingViewInfoBase::TableBorderWithSpacingViewInfoBase(
    TableRowViewInfoWithCellSpacing& row)
    : row_(row), converter_(row.GetTableViewInfo()->UnitConverter()) {}

int32_t TableBorderWithSpacingViewInfoBase::Spacing() const {
  return row_.LayoutCellSpacing();
}

// With a first cell at 100, a last cell at 300 that is 80 wide and a spacing of 10, the frame runs
// from 90 to 390. A row without cells gives 0 for both ends.
int32_t TableBorderWithSpacingViewInfoBase::FrameLeft() const {
  const TableCellViewInfo* first = row_.Cells().First();
  return first ? first->Left() - Spacing() : 0;
}

int32_t TableBorderWithSpacingViewInfoBase::FrameRight() const {
  const TableCellViewInfo* last = row_.Cells().Last();
  return last ? last->Left() + last->Width() + Spacing() : 0;
}

// The row knows its own rectangle, so the table argument is not needed.
core::Rect LeftRightTableBorderWithSpacingViewInfoBase::GetBounds(const TableViewInfo*) const {
  return row_.GetBounds();
}

const BorderInfo* LeftTableBorderWithSpacingViewInfo::Border() const {
  return &row_.GetTableViewInfo()->GetTable()->GetActualLeftBorder().Info();
}

const BorderInfo* RightTableBorderWithSpacingViewInfo::Border() const {
  return &row_.GetTableViewInfo()->GetTable()->GetActualRightBorder().Info();
}

const BorderInfo* TopTableBorderWithSpacingViewInfo::Border() const {
  return &row_.GetTableViewInfo()->GetTable()->GetActualTopBorder().Info();
}

// The line lies at the top of the whole table, not of the row, so this border suits the table's
// first row.
core::Rect TopTableBorderWithSpacingViewInfo::GetBounds(const TableViewInfo* tableViewInfo) const {
  const TableViewInfo* owner = tableViewInfo ? tableViewInfo : row_.GetTableViewInfo();
  return core::Rect{FrameLeft(), owner->GetTableTop(), FrameRight(), owner->GetTableTop()};
}

const BorderInfo* BottomTableBorderWithSpacingViewInfo::Border() const {
  return &row_.GetTableViewInfo()->GetTable()->GetActualBottomBorder().Info();
}

core::Rect BottomTableBorderWithSpacingViewInfo::GetBounds(
    const TableViewInfo* tableViewInfo) const {
  const TableViewInfo* owner = tableViewInfo ? tableViewInfo : row_.GetTableViewInfo();
  const TableCellVerticalAnchor* bottom = owner->BottomAnchor();
  // The frame lies one spacing below the table's bottom anchor: an anchor at 500 and a spacing of
  // 10 give 510. Without an anchor the position counts from 0.
  const int32_t y = (bottom ? bottom->VerticalPosition() : 0) + Spacing();
  return core::Rect{FrameLeft(), y, FrameRight(), y};
}

TableCellBorderViewInfoBase::TableCellBorderViewInfoBase(TableCellViewInfo& sourceCell)
    : sourceCell_(sourceCell), converter_(sourceCell.GetTableViewInfo()->UnitConverter()) {}

core::Rect TableCellBorderViewInfoBase::GetBoundsCore(const TableViewInfo* tableViewInfo) const {
  const TableViewInfo* owner = tableViewInfo ? tableViewInfo : sourceCell_.GetTableViewInfo();
  return owner->GetCellBounds(sourceCell_);
}

// Defined here because the header only declares the corner type, and destroying the owned corners
// needs its full definition.
TableCellVerticalBorderViewInfoBase::~TableCellVerticalBorderViewInfoBase() = default;

// Replacing a corner destroys the previous one, so horizontal borders that point to it must be
// given the new pointer.
void TableCellVerticalBorderViewInfoBase::SetStartCorner(
    std::unique_ptr<CornerViewInfoBase> value) {
  topCorner_ = std::move(value);
}

void TableCellVerticalBorderViewInfoBase::SetEndCorner(std::unique_ptr<CornerViewInfoBase> value) {
  bottomCorner_ = std::move(value);
}

// Inner borders are read from the cell itself, whereas the frame classes above read theirs from
// the table.
const BorderInfo* LeftTableCellBorderViewInfo::Border() const {
  return &sourceCell_.LeftBorder();
}
const BorderInfo* RightTableCellBorderViewInfo::Border() const {
  return &sourceCell_.RightBorder();
}
const BorderInfo* TopTableCellBorderViewInfo::Border() const {
  return &sourceCell_.TopBorder();
}
const BorderInfo* BottomTableCellBorderViewInfo::Border() const {
  return &sourceCell_.BottomBorder();
}

}  // namespace qv::wp
