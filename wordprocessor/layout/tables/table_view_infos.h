// The places of tables on pages, as far as rows and layout positions need them: a table
// cell's view info, which a table-cell row knows. The tables controller completes them.
#pragma once

#include "core/geometry.h"

namespace qv::wp {

class TableCell;

class TableCellViewInfo {
 public:
  TableCell* Cell = nullptr;
  core::Rect Bounds;
  int32_t Left() const { return Bounds.Left; }
  int32_t Width() const { return Bounds.Width(); }
};

class TableRowViewInfo {};

}  // namespace qv::wp
