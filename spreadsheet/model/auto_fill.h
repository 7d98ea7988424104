// Filling cells from a source block: auto-fill in a direction (the block repeats, its series
// of numbers, dates and texts with numbers go on) and filling the selection down or right
// from its first row or column.
#pragma once

#include <cstdint>

#include "spreadsheet/model/cells_modification.h"

namespace qv::sheet {

// One "Auto Fill" step: the source block (cut to the used range) repeated `count` rows or
// columns past its side, its series continued.
class SpreadSheetTableViewAutoFillingHelper final : public SpreadSheetCustomTableViewHelper {
 public:
  explicit SpreadSheetTableViewAutoFillingHelper(SpreadSheetTableView* view);
  ~SpreadSheetTableViewAutoFillingHelper() override;
  void Fill(const Area& sourceArea, Direction direction, int32_t count);

 protected:
  void BeginProcessing() override;
  void EndProcessing() override;
};

// One "Fill Cells" step over the selection.
class SpreadSheetTableViewFillCellsHelper final : public SpreadSheetCustomTableViewHelper {
 public:
  explicit SpreadSheetTableViewFillCellsHelper(SpreadSheetTableView* view);
  ~SpreadSheetTableViewFillCellsHelper() override;
  // Each selected area filled (the selection kept as it was).
  void FillCells(bool toDown);
  // Downward: an area of several rows takes its first row into the rows below it, an area
  // of one row takes the row above; rightward the same with columns. The source travels as
  // the native clipboard content, pasted on every target row (column) with the plain
  // options after the target's merges, values, links, comments and styles went.
  void FillCells(const Area& area, bool toDown);

 protected:
  void BeginProcessing() override;
  void EndProcessing() override;
};

// Copies the cell at the source position (value, formula with its relative references
// following, style) to the target; an empty source clears the target.
void CopyCellForFill(SpreadSheetTableView& view, int32_t sourceRow, int32_t sourceColumn,
                     int32_t targetRow, int32_t targetColumn);

}  // namespace qv::sheet
