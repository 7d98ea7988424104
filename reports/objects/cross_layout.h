// Measuring and positioning the cross-tab's header trees: the natural size of a memo's
// text, and the extent of a laid-out tree.
#pragma once

namespace qv::report {

class CrossHeader;
class CustomMemoView;

// The size of the memo's current text at its width, rotation ignored; a dot-matrix memo
// adds one character cell; rotated by 90 or 270 degrees the two are exchanged.
struct CrossSize {
  long double X = 0, Y = 0;
};
CrossSize MeasureMemo(CustomMemoView& memo);

// The bottom (right edge) of the tree's last leaf; 0 when its root is hidden or it has no
// leaves.
long double ExtentHeight(CrossHeader& tree);
long double ExtentWidth(CrossHeader& tree);

}  // namespace qv::report
