// The project engine's exception and the routines that raise it with its messages (read
// from the resource strings when raised).
#pragma once

#include <cstdint>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::prj {

class GanttControlException : public core::Exception {
 public:
  using core::Exception::Exception;
};

// GanttControlException with the current text of a resource string.
[[noreturn]] void RaiseGanttControlException(core::StringView resourceName);
// "'<text>' is invalid duration".
[[noreturn]] void RaiseInvalidDuration(core::StringView text);
// "Invalid duration format".
[[noreturn]] void RaiseInvalidDurationFormat();
// "The file format is not supported".
[[noreturn]] void RaiseUnsupportedFileFormat();
// The model lists' position error, "List index out of bounds (<index>)"
// (core::ArgumentOutOfRangeException).
[[noreturn]] void RaiseListIndexError(int64_t index);

}  // namespace qv::prj
