// What the slice gives for a data cell: the record the grid paints (value, text, the
// cells of its two axis nodes, alignment, total flags), and the two routines other parts
// share for cell values.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "core/variant.h"
#include "olap/cube/cube_types.h"
#include "olap/slice/slice_types.h"

namespace qv::olap {

struct MeasureCell {
  core::Variant Value;
  core::String StrValue;
  // The cell numbers of the cell's base-axis and second-axis nodes.
  int32_t BaseIndex = 0;
  int32_t SecondIndex = 0;
  // -1 when there is no data cell.
  int32_t MeasureIndex = 0;
  olap::Alignment Alignment = olap::Alignment::taRightJustify;
  bool IsTotal = false;
  bool IsGrandTotal = false;
  int32_t Row = 0;
  int32_t Col = 0;
};

// The cell's value as a number: 0 for an empty or null value and for text.
double CellValueAsFloat(const MeasureCell& cell);
// 1 when a > b, -1 when a < b, else 0.
int32_t CompareVariants(const core::Variant& a, const core::Variant& b);

}  // namespace qv::olap
