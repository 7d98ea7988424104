// A container's geometry: its bounds in sheet pixels (100% zoom, from the sheet's row and
// column positions) from its anchors, new anchors for new bounds, keeping its place when
// rows or columns are resized, and moving or resizing it by deltas or keyboard steps.
#pragma once

#include "core/geometry.h"

namespace qv::sheet {

class SpreadSheetCell;
class SpreadSheetContainer;
class SpreadSheetTableView;

class SpreadSheetContainerCalculator {
 public:
  explicit SpreadSheetContainerCalculator(SpreadSheetContainer* owner) : owner_(owner) {}
  virtual ~SpreadSheetContainerCalculator() = default;
  SpreadSheetContainerCalculator(const SpreadSheetContainerCalculator&) = delete;
  SpreadSheetContainerCalculator& operator=(const SpreadSheetContainerCalculator&) = delete;

  // The cells under the bounds' corners, created when missing; false (and none) when a
  // corner lies outside the sheet.
  virtual bool GetCells(const core::Rect& bounds, SpreadSheetCell*& first,
                        SpreadSheetCell*& second);
  // The box turned by 90 degrees about its centre (-90 when inverse) for an object turned
  // by more than 45 degrees towards a right angle; otherwise the box itself.
  virtual core::Rect TransformBounds(const core::Rect& bounds, bool inverse) const;
  virtual core::Rect CalculateBounds();
  virtual void UpdateAnchors(const core::Rect& bounds);
  virtual void UpdateAnchorsAfterResize(const core::Rect& previousBounds, bool forceUpdate);

  // The corners moved by the deltas, kept inside the sheet, then re-anchored.
  void MoveAndResize(const core::Point& leftTopDelta, const core::Point& rightBottomDelta);
  // One keyboard step (10% of the size each way) per sign.
  void ResizeByStep(int32_t horizontal, int32_t vertical);
  SpreadSheetContainer* Owner() const { return owner_; }

 protected:
  SpreadSheetTableView* Sheet() const;
  core::Rect CellBounds(const SpreadSheetCell* cell) const;
  // The requested bounds shifted so that they lie inside the sheet's content.
  core::Rect KeepInsideSheet(const core::Rect& bounds) const;

 private:
  SpreadSheetContainer* owner_;
};

}  // namespace qv::sheet
