// The six predefined range-permission groups.
#include "wordprocessor/formats/rtf/common/rtf_range_permission_groups.h"

#include <array>
#include <utility>

namespace qv::wp {

namespace {

// Both lookups scan this one list, so a name and its id always convert back into each other. The
// ids are positive 32-bit numbers: 0xFFFA is 65530, and the same bits sign-extended from 16 bits
// (-6) would match nothing.
constexpr std::array<std::pair<int32_t, const char16_t*>, 6> kRangePermissionGroups = {{
    {0xFFFA, u"Current User"},
    {0xFFFB, u"Editors"},
    {0xFFFC, u"Owners"},
    {0xFFFD, u"Contributors"},
    {0xFFFE, u"Administrators"},
    {0xFFFF, u"Everyone"},
}};

}  // namespace

core::String RangePermissionGroupNames::GetGroupName(int32_t id) {
  for (const auto& [groupId, name] : kRangePermissionGroups)
    if (groupId == id) return name;
  return {};
}

int32_t RangePermissionGroupNames::GetGroupId(core::StringView name) {
  for (const auto& [groupId, groupName] : kRangePermissionGroups)
    if (name == groupName) return groupId;
  return -1;
}

}  // namespace qv::wp
