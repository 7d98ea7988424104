// Columns handed to the rows controller as rows fill them. The base is what the rows
// controller asks; the column controller cuts the current page area into the section's
// columns and asks the page-area controller for the next area when they are used up; the
// fixed controller hands out columns of one size, one after the other, for text laid out
// without pages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/geometry.h"
#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

class ColumnsBoundsCalculator;
class PageAreaController;
class Section;

enum class CompleteFormattingResult : uint8_t { Success, OrphanedFloatingObjects };

class CustomColumnController {
 public:
  virtual ~CustomColumnController() = default;
  // The column after `current` (the first one for null), made current.
  virtual Column* GetNextColumn(Column* current, bool keepFloatingObjects) = 0;
  virtual Column* GetPreviousColumn(Column*) { return nullptr; }
  virtual Row* CreateRow() { return new Row(); }
  virtual CompleteFormattingResult CompleteCurrentColumnFormatting(Column* column) = 0;
  // Back to the first column, without table cell controllers.
  virtual void Reset(Section&) { ResetToFirstColumn(); }
  virtual void ResetToFirstColumn() {}
  virtual bool ShouldZeroSpacingBeforeWhenMoveRowToNextColumn() const { return false; }
  // Runs after this one belong to the next page (the whole story while pages are unknown).
  virtual int32_t PageLastRunIndex() const { return INT32_MAX; }
  virtual void SetPageLastRunIndex(int32_t) {}
  virtual int32_t TopLevelColumnsCount() const { return 1; }
  // The controller of the outermost columns (itself outside table cells).
  virtual CustomColumnController* TopLevelColumnController() { return this; }
};

// The section's columns on the page areas the page-area controller hands out.
class ColumnController : public CustomColumnController {
 public:
  explicit ColumnController(PageAreaController& pageAreaController);
  ~ColumnController() override;

  PageAreaController& GetPageAreaController() const { return pageAreaController_; }
  const std::vector<core::Rect>& ColumnsBounds() const { return columnsBounds_; }
  // The columns of the last page area (none without one).
  ColumnCollection* Columns() const;
  core::Event<> GenerateNewColumn;

  Column* GetNextColumn(Column* current, bool keepFloatingObjects) override;
  Column* GetPreviousColumn(Column* column) override;
  CompleteFormattingResult CompleteCurrentColumnFormatting(Column* column) override;
  void Reset(Section& section) override;
  void ResetToFirstColumn() override { nextColumnIndex_ = 0; }
  bool ShouldZeroSpacingBeforeWhenMoveRowToNextColumn() const override { return true; }
  int32_t PageLastRunIndex() const override;
  void SetPageLastRunIndex(int32_t runIndex) override;
  int32_t TopLevelColumnsCount() const override {
    return static_cast<int32_t>(columnsBounds_.size());
  }

  virtual void BeginSectionFormatting(Section& section);
  virtual void RestartFormattingFromTheStartOfSection(Section& section, int32_t currentColumnIndex);
  virtual void RestartFormattingFromTheMiddleOfSection(Section& section,
                                                       int32_t currentColumnIndex);
  virtual void RestartFormattingFromTheStartOfRowAtCurrentPage() {}
  // Deletes the last area's columns after the one holding the position.
  virtual void ClearInvalidatedContent(FormatterPosition position);
  virtual void CleanupEmptyBoxes(Column*) {}
  // Deletes the last column of the last area (the area, and the page, when left empty).
  void RemoveGeneratedColumn(Column* column);

 protected:
  virtual core::Rect CalculateColumnBoundsCore(int32_t columnIndex) const;
  core::Rect CalculateColumnBounds(int32_t columnIndex) const;
  virtual std::unique_ptr<ColumnsBoundsCalculator> CreateColumnBoundsCalculator() const;
  void CreateColumnBounds();
  void ApplySectionStart(Section& section);

 private:
  PageAreaController& pageAreaController_;
  std::vector<core::Rect> columnsBounds_;
  int32_t nextColumnIndex_ = 0;
};

// Columns of the given bounds, each new one below nothing: the next column has the same size.
// Keeps every column it made, in order.
class FixedColumnController : public CustomColumnController {
 public:
  explicit FixedColumnController(const core::Rect& bounds) : bounds_(bounds) {}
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
