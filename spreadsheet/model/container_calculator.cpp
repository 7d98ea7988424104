// Container geometry.
#include "spreadsheet/model/container_calculator.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/table_view.h"

namespace qv::sheet {

namespace {

// Converts between a container's pixel bounds and the anchors that store them. CalculateBounds
// reads the two anchor points into a rectangle and UpdateAnchors writes a rectangle back, both
// passing through TransformBounds because anchors describe the box before rotation. Moving and
// resizing go through that pair: compute the bounds, shift the corners, keep the result inside the
// sheet, store it. Offsets are summed with saturation, so extreme stored values stop at the
// integer limits instead of wrapping.
core::Rect NormalizedRect(const core::Rect& r) {
  return core::Rect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
                    std::max(r.Top, r.Bottom)};
}

// Pixel sums of stored offsets stop at the ends of the integer range.
int32_t SatAdd(int64_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}
int32_t SatSub(int64_t a, int64_t b) {
  return SatAdd(a, -b);
}

// Computed in double, so the product cannot overflow, and halves round away from zero: 25 * 10 /
// 100 is 2.5 and gives 3.
int32_t MulDivRounded(int32_t value, int32_t multiplier, int32_t divisor) {
  return static_cast<int32_t>(
      std::llround(static_cast<double>(value) * multiplier / static_cast<double>(divisor)));
}

// The corner of a cell plus an offset that a hidden row or column swallows when positive.
core::Point CellPoint(const core::Rect& cell, const core::Point& offset) {
  core::Point p{cell.Left, cell.Top};
  if (offset.X < 0 || cell.Width() != 0) p.X = SatAdd(p.X, offset.X);
  if (offset.Y < 0 || cell.Height() != 0) p.Y = SatAdd(p.Y, offset.Y);
  return p;
}

}  // namespace

// Null when the container's parent is not a table view; the callers here test for it.
SpreadSheetTableView* SpreadSheetContainerCalculator::Sheet() const {
  return dynamic_cast<SpreadSheetTableView*>(owner_->Parent());
}

core::Rect SpreadSheetContainerCalculator::CellBounds(const SpreadSheetCell* cell) const {
  SpreadSheetTableView* sheet = Sheet();
  // A missing cell gives an empty rectangle. CellPoint then treats it like a hidden cell and drops
  // positive offsets.
  if (!cell || !sheet) return core::Rect{};
  return sheet->GetAbsoluteCellBounds(cell->RowIndex(), cell->ColumnIndex());
}

bool SpreadSheetContainerCalculator::GetCells(const core::Rect& bounds, SpreadSheetCell*& first,
                                              SpreadSheetCell*& second) {
  first = second = nullptr;
  SpreadSheetTableView* sheet = Sheet();
  if (!sheet) return false;
  int32_t row1, column1, row2, column2;
  // Both corners are located before a cell is created, so a failure leaves no new cells in the
  // sheet.
  if (!sheet->CellAtAbsolutePoint(core::Point{bounds.Left, bounds.Top}, row1, column1) ||
      !sheet->CellAtAbsolutePoint(core::Point{bounds.Right, bounds.Bottom}, row2, column2))
    return false;
  first = sheet->CreateCell(row1, column1);
  second = sheet->CreateCell(row2, column2);
  return true;
}

core::Rect SpreadSheetContainerCalculator::TransformBounds(const core::Rect& bounds,
                                                           bool /*inverse*/) const {
  constexpr double kPi = 3.14159265358979323846;
  const double angle = owner_->Transform().RotationAngle() * kPi / 180.0;
  // Turns nearer to the horizontal keep the box: 30 degrees returns it unchanged, while 60 or 90
  // degrees swaps its sides.
  if (std::fabs(std::sin(angle)) <= std::sin(kPi / 4)) return bounds;
  // A quarter turn about the centre swaps width and height; -90 gives the same box.
  const int64_t cx2 = int64_t{bounds.Left} + bounds.Right;
  const int64_t cy2 = int64_t{bounds.Top} + bounds.Bottom;
  // Working with doubled centre coordinates avoids halving too early. A box from (0,0) to (100,40)
  // has cx2 100 and cy2 40 and becomes (30,-30) to (70,70): 40 wide, 100 high, with the same
  // centre (50,20).
  const int64_t w = int64_t{bounds.Right} - bounds.Left;
  const int64_t h = int64_t{bounds.Bottom} - bounds.Top;
  const auto clampInt = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return NormalizedRect(core::Rect{clampInt((cx2 - h) / 2), clampInt((cy2 - w) / 2),
                                   clampInt((cx2 - h) / 2 + h), clampInt((cy2 - w) / 2 + w)});
}

core::Rect SpreadSheetContainerCalculator::CalculateBounds() {
  core::Rect r{};
  const SpreadSheetContainerAnchorPoint& p1 = owner_->AnchorPoint1();
  const SpreadSheetContainerAnchorPoint& p2 = owner_->AnchorPoint2();
  const SpreadSheetContainerAnchorType type = owner_->AnchorType();
  if (type == SpreadSheetContainerAnchorType::catAbsolute) {
    r.Left = p1.Offset().X;
    r.Top = p1.Offset().Y;
  } else {
    const core::Point tl = CellPoint(CellBounds(p1.Cell()), p1.Offset());
    r.Left = tl.X;
    r.Top = tl.Y;
  }
  // The second anchor's offset has two meanings: a position within its own cell for catTwoCell,
  // and the width and height for the other types.
  if (type == SpreadSheetContainerAnchorType::catTwoCell) {
    const core::Point br = CellPoint(CellBounds(p2.Cell()), p2.Offset());
    r.Right = br.X;
    r.Bottom = br.Y;
  } else {
    r.Right = SatAdd(r.Left, p2.Offset().X);
    r.Bottom = SatAdd(r.Top, p2.Offset().Y);
  }
  // A second corner that falls before the first gives a zero size here instead of a flipped box.
  r.Bottom = std::max(r.Bottom, r.Top);
  r.Right = std::max(r.Right, r.Left);
  return NormalizedRect(TransformBounds(r, true));
}

void SpreadSheetContainerCalculator::UpdateAnchors(const core::Rect& bounds) {
  // Groups the setter calls below into one update of the owner.
  owner_->BeginUpdate();
  const core::Rect b = TransformBounds(bounds, false);
  SpreadSheetContainerAnchorPoint& p1 = owner_->AnchorPoint1();
  SpreadSheetContainerAnchorPoint& p2 = owner_->AnchorPoint2();
  const SpreadSheetContainerAnchorType type = owner_->AnchorType();
  if (type != SpreadSheetContainerAnchorType::catAbsolute) {
    SpreadSheetCell* first = nullptr;
    SpreadSheetCell* second = nullptr;
    if (GetCells(b, first, second)) {
      const core::Rect c1 = CellBounds(first);
      p1.SetCell(first);
      p1.SetOffset(core::Point{SatSub(b.Left, c1.Left), SatSub(b.Top, c1.Top)});
      if (type == SpreadSheetContainerAnchorType::catOneCell) {
        p2.SetCell(nullptr);
        p2.SetOffset(core::Point{SatSub(b.Right, b.Left), SatSub(b.Bottom, b.Top)});
      } else {
        const core::Rect c2 = CellBounds(second);
        p2.SetCell(second);
        p2.SetOffset(core::Point{SatSub(b.Right, c2.Left), SatSub(b.Bottom, c2.Top)});
      }
    } else {
      // A corner that lies on no cell turns the container into an absolute one. The type is read
      // afresh from the owner below, so that branch then stores the position.
      owner_->SetAnchorType(SpreadSheetContainerAnchorType::catAbsolute);
    }
  }
  if (owner_->AnchorType() == SpreadSheetContainerAnchorType::catAbsolute) {
    p1.SetCell(nullptr);
    p2.SetCell(nullptr);
    p1.SetOffset(core::Point{b.Left, b.Top});
    p2.SetOffset(core::Point{SatSub(b.Right, b.Left), SatSub(b.Bottom, b.Top)});
  }
  owner_->EndUpdate();
}

void SpreadSheetContainerCalculator::UpdateAnchorsAfterResize(const core::Rect& previousBounds,
                                                              bool forceUpdate) {
  SpreadSheetContainerAnchorPoint& p1 = owner_->AnchorPoint1();
  SpreadSheetContainerAnchorPoint& p2 = owner_->AnchorPoint2();
  const SpreadSheetContainerAnchorType type = owner_->AnchorType();
  if (p1.FixedToCell()) {
    // The first corner follows its cell but the second does not: the container keeps its previous
    // size at its current place. If it was 100 wide and its left edge is now at 60, its right edge
    // goes to 160.
    if (type == SpreadSheetContainerAnchorType::catTwoCell && !p2.FixedToCell()) {
      owner_->BeginUpdate();
      SpreadSheetCell* cell = p1.Cell();
      const core::Point offset = p1.Offset();
      const core::Rect current = CalculateBounds();
      UpdateAnchors(
          core::Rect{current.Left, current.Top,
                     SatAdd(current.Left, SatSub(previousBounds.Right, previousBounds.Left)),
                     SatAdd(current.Top, SatSub(previousBounds.Bottom, previousBounds.Top))});
      // UpdateAnchors has just recomputed the first anchor from pixels, so the saved cell and
      // offset are put back to keep it exactly where it was fixed.
      p1.SetOffset(offset);
      p1.SetCell(cell);
      owner_->EndUpdate();
    } else if (forceUpdate) {
      UpdateAnchors(previousBounds);
    }
    return;
  }
  // Absolute anchors do not depend on cells, so a resize of rows or columns leaves them alone
  // unless an update is forced.
  if (forceUpdate || type != SpreadSheetContainerAnchorType::catAbsolute)
    UpdateAnchors(previousBounds);
}

core::Rect SpreadSheetContainerCalculator::KeepInsideSheet(const core::Rect& bounds) const {
  SpreadSheetTableView* sheet = Sheet();
  if (!sheet) return bounds;
  const core::Rect content = sheet->GetAbsoluteContentBounds();
  core::Rect r = bounds;
  int64_t dx = 0, dy = 0;
  // The box is shifted, not shrunk: with content from 0 to 1000, edges at 950 and 1050 move by -50
  // to 900 and 1000. The left and top edges are tested first, so they decide when the box is
  // larger than the content.
  if (r.Left < content.Left)
    dx = int64_t{content.Left} - r.Left;
  else if (r.Right > content.Right)
    dx = int64_t{content.Right} - r.Right;
  if (r.Top < content.Top)
    dy = int64_t{content.Top} - r.Top;
  else if (r.Bottom > content.Bottom)
    dy = int64_t{content.Bottom} - r.Bottom;
  r.Left = SatAdd(r.Left, dx);
  r.Right = SatAdd(r.Right, dx);
  r.Top = SatAdd(r.Top, dy);
  r.Bottom = SatAdd(r.Bottom, dy);
  return r;
}

void SpreadSheetContainerCalculator::MoveAndResize(const core::Point& leftTopDelta,
                                                   const core::Point& rightBottomDelta) {
  // Equal deltas move the container, different ones resize it.
  core::Rect r = CalculateBounds();
  r.Left = SatAdd(r.Left, leftTopDelta.X);
  r.Top = SatAdd(r.Top, leftTopDelta.Y);
  r.Right = SatAdd(r.Right, rightBottomDelta.X);
  r.Bottom = SatAdd(r.Bottom, rightBottomDelta.Y);
  UpdateAnchors(KeepInsideSheet(r));
}

void SpreadSheetContainerCalculator::ResizeByStep(int32_t horizontal, int32_t vertical) {
  const core::Rect r = CalculateBounds();
  // Each side moves by a tenth of the size, so a width of 200 grows to 240. Growing moves a side
  // by at least one pixel, or a container 4 wide, whose tenth rounds to 0, could not grow at all.
  int32_t dx = MulDivRounded(SatSub(r.Right, r.Left), 10, 100);
  int32_t dy = MulDivRounded(SatSub(r.Bottom, r.Top), 10, 100);
  if (horizontal > 0) dx = std::max(dx, 1);
  if (vertical > 0) dy = std::max(dy, 1);
  // With a kept aspect one direction drives both axes, and the horizontal one wins when both are
  // given.
  if (owner_->KeepAspectUsingCornerHandles()) {
    if (horizontal != 0)
      vertical = horizontal;
    else
      horizontal = vertical;
  }
  const int32_t sx = horizontal > 0 ? 1 : horizontal < 0 ? -1 : 0;
  const int32_t sy = vertical > 0 ? 1 : vertical < 0 ? -1 : 0;
  MoveAndResize(core::Point{-dx * sx, -dy * sy}, core::Point{dx * sx, dy * sy});
}

}  // namespace qv::sheet
