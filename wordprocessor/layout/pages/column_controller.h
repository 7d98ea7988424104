// Columns handed to the rows controller as rows fill them. The base is what the rows
// controller asks; the plain controller hands out columns of one size, one after the other
// (the page, page-area and column controllers of print layout complete it).
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

enum class CompleteFormattingResult : uint8_t { Success, OrphanedFloatingObjects };

class CustomColumnController {
 public:
  virtual ~CustomColumnController() = default;
  // The column after `current` (the first one for null), made current.
  virtual Column* GetNextColumn(Column* current, bool keepFloatingObjects) = 0;
  virtual Row* CreateRow() { return new Row(); }
  virtual CompleteFormattingResult CompleteCurrentColumnFormatting(Column* column) = 0;
  virtual void ResetToFirstColumn() {}
  virtual bool ShouldZeroSpacingBeforeWhenMoveRowToNextColumn() const { return false; }
  // Runs after this one belong to the next page (the whole story while pages are unknown).
  virtual int32_t PageLastRunIndex() const { return INT32_MAX; }
  virtual void SetPageLastRunIndex(int32_t) {}
  // The controller of the outermost columns (itself outside table cells).
  virtual CustomColumnController* TopLevelColumnController() { return this; }
};

// Columns of the given bounds, each new one below nothing: the next column has the same size.
// Keeps every column it made, in order.
class ColumnController : public CustomColumnController {
 public:
  explicit ColumnController(const core::Rect& bounds) : bounds_(bounds) {}
  Column* GetNextColumn(Column* current, bool keepFloatingObjects) override;
  CompleteFormattingResult CompleteCurrentColumnFormatting(Column*) override {
    return CompleteFormattingResult::Success;
  }
  const BoxListOf<Column>& Columns() const { return columns_; }
  const core::Rect& Bounds() const { return bounds_; }

 private:
  core::Rect bounds_;
  BoxListOf<Column> columns_;
};

}  // namespace qv::wp
