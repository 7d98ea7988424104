// A worksheet's merged areas, so far: the list of areas and the area that holds a cell
// (merging and splitting with their checks and undo come with the cell operations).
#pragma once

#include <cstdint>
#include <vector>

#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class SpreadSheetTableView;

class SpreadSheetMergedCellList {
 public:
  explicit SpreadSheetMergedCellList(SpreadSheetTableView* view) : view_(view) {}
  // Adds an area (the sheet's dimensions grow over it).
  void Add(const Area& area);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(areas_.size()); }
  const Area& Items(int32_t index) const { return areas_[static_cast<size_t>(index)]; }
  // The merged area that holds the cell, else the cell's own one-cell area.
  Area ExpandArea(int32_t row, int32_t column) const;
  // Whether a merged area of more than one cell holds the cell.
  bool Contains(int32_t row, int32_t column, Area* area = nullptr) const;

 private:
  SpreadSheetTableView* view_;
  std::vector<Area> areas_;
};

}  // namespace qv::sheet
