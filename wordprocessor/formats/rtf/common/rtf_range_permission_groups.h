// The predefined range-permission groups of RTF (ids 0xFFFA to 0xFFFF), shared by the RTF
// reader and writer.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::wp {

class RangePermissionGroupNames {
 public:
  // The group of the id; empty for an id that names none.
  static core::String GetGroupName(int32_t id);
  // The id of a group name (compared exactly); -1 for a name that is no predefined group.
  static int32_t GetGroupId(core::StringView name);
};

}  // namespace qv::wp
