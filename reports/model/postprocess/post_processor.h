// The post-processing dictionary of prepared pages: values filled in after a run. This
// holds the run-wide values prepared pages keep in it: the page count, the print copy
// number and the print scale.
#pragma once

#include <cstdint>

namespace qv::report {

class PostProcessor {
 public:
  int32_t PageCount = 0;
  int32_t PrintCopyNo = 1;
  long double PrintScale = 1;
  long double PrintScaleX = 1;
  long double PrintScaleY = 1;
};

}  // namespace qv::report
