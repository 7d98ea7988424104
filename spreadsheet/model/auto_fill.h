// Filling cells from a source block, so far by repeating it: auto-fill in a direction and
// filling the selection down or right from its first row or column (series, the fill
// options and the fill kinds come with the auto-fill work).
#pragma once

#include <cstdint>

#include "spreadsheet/model/cells_modification.h"

namespace qv::sheet {

// One "Auto Fill" step: the source block repeated `count` rows or columns past its side.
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
  // The first row copied down over the selection's area, or the first column to the right.
  void FillCells(bool toDown);

 protected:
  void BeginProcessing() override;
  void EndProcessing() override;
};

// Copies the cell at the source position (value, formula with its relative references
// following, style) to the target; an empty source clears the target.
void CopyCellForFill(SpreadSheetTableView& view, int32_t sourceRow, int32_t sourceColumn,
                     int32_t targetRow, int32_t targetColumn);

}  // namespace qv::sheet
