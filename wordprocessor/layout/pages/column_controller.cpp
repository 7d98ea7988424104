// The plain column controller.
#include "wordprocessor/layout/pages/column_controller.h"

namespace qv::wp {

Column* ColumnController::GetNextColumn(Column*, bool) {
  auto* column = new Column();
  column->Bounds = bounds_;
  columns_.Add(column);
  return column;
}

}  // namespace qv::wp
