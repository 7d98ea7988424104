// Raising the project engine's errors.
#include "project/model/exceptions.h"

#include "project/model/resource_strings.h"

namespace qv::prj {

// Turns engine errors into exceptions: fixed messages go through this routine, while the duration
// and index routines build their text from the offending input.
void RaiseGanttControlException(core::StringView resourceName) {
  throw GanttControlException(GetResString(resourceName));
}

void RaiseInvalidDuration(core::StringView text) {
  throw GanttControlException(
      core::Format(GetResString(sqeGanttControlExceptionInvalidDuration), {text}));
}

void RaiseInvalidDurationFormat() {
  RaiseGanttControlException(sqeGanttControlExceptionInvalidDurationFormat);
}

void RaiseUnsupportedFileFormat() {
  RaiseGanttControlException(sqeGanttControlExceptionUnsupportedFileFormat);
}

// Takes 64 bits so that a position beyond int32_t is reported unaltered. A handler for
// GanttControlException does not catch it.
void RaiseListIndexError(int64_t index) {
  throw core::ArgumentOutOfRangeException(u"List index out of bounds (" + core::IntToStr(index) +
                                          u")");
}

}  // namespace qv::prj
