// The header of a slice axis as cells: the record the traversal hands to its callback for
// every header cell (kind, place, text), and the level information readers use.
#pragma once

#include <cstdint>
#include <functional>

#include "core/strings.h"
#include "olap/cube/cube_types.h"
#include "olap/slice/axis_tree.h"
#include "olap/slice/slice_types.h"

namespace qv::olap {

class AxisContainer;
class AxisField;

// The levels and positions a header cell covers; `Cell` counts from the traversal's start.
struct CellRect {
  int32_t Level = 0;
  int32_t SizeLevel = 0;
  int32_t Cell = 0;
  int32_t SizeCell = 0;
};

struct SliceDrawHeader {
  PropertiesOfCellAxis CellProperties;
  // The axis cell of the node shown (or whose total is shown); 0 for the grand total.
  int32_t Cell = 0;
  // The header level the cell begins on.
  int32_t Level = 0;
  int32_t MeasureIndex = -1;
  // The additional total; -1 for a node or a plain total.
  int32_t TotalIndex = -1;
  // The node's axis level (-1 for the grand total) and index in it.
  int32_t NodeLevel = -1;
  int32_t NodeIndex = 0;
  CellRect TreeRect;
  String Text;
  olap::Alignment Alignment = olap::Alignment::taLeftJustify;
  // -2 for the grand total and totals; else the source node's index.
  int32_t ValueIndex = -2;
};

struct SliceDrawHeaderResult {
  int32_t ARight = 0;
  int32_t ABottom = 0;
};

// Returns true to stop the traversal.
using SliceAxisDrawCellProc = std::function<bool(AxisContainer& sender, SliceDrawHeader& rec)>;

struct AxisLevelInfo {
  bool IsVisible = false;
  bool IsMeasure = false;
  AxisField* RegionField = nullptr;
  AxisTreeLevelType LevelType = AxisTreeLevelType::olATLT_Simple;
  // The axis level; -2 for the measures level.
  int32_t Level = 0;
  // 1 on a sub-group level.
  int32_t SubLevel = 0;
};

}  // namespace qv::olap
