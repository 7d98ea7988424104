// The axis trees' levels and the place of the measures.
#include "olap/slice/axis_trees.h"

#include "olap/slice/axis_container.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"

namespace qv::olap {

namespace {
String AxisStep(const AxisContainer* axis, const char16_t* step) {
  return String(axis->IsXAxis() ? u"X." : u"Y.") + step;
}
}  // namespace

void AxisSourceTree::Clear() {
  levelCount_ = 0;
  measuresLevel_ = -1;
  filled_ = false;
  topNCheck_ = false;
}

// Depends on levelCount_, so callers set that first. A position of -1, or one past the last level,
// puts the measures below all fields: with 3 levels, -1 and 5 both give 3, while 1 stays 1.
void AxisSourceTree::ComputeMeasuresLevel() {
  const MeasuresContainer& measures = axis_->GetSlice()->MeasuresContainer();
  if (measures.Container() != axis_) {
    measuresLevel_ = -1;
    return;
  }
  const int32_t p = measures.Position();
  measuresLevel_ = p == -1 || p > levelCount_ ? levelCount_ : p;
}

void AxisSourceTree::Build() {
  axis_->GetSlice()->TraceStep(AxisStep(axis_, u"Build"));
  levelCount_ = axis_->Fields().Count();
  filled_ = true;
  // Comes after levelCount_ is set, since the clamp would otherwise use the previous count.
  ComputeMeasuresLevel();
}

void AxisSourceTree::UpdateGoodRecords(bool fromAxisTree) {
  axis_->GetSlice()->TraceStep(
      AxisStep(axis_, fromAxisTree ? u"UpdateGoodRecords(keep)" : u"UpdateGoodRecords"));
}

// Follows a moved measures position without a rebuild, so filled_ keeps its value.
void AxisSourceTree::UpdateMeasuresLayout() {
  levelCount_ = axis_->Fields().Count();
  ComputeMeasuresLevel();
}

void AxisSourceTree::ClearStateBits(uint8_t) {}

}  // namespace qv::olap
