// The ids of the editing commands (16-bit). The commands themselves come with the
// editing-command layer, which adds the members after None.
#pragma once

#include <cstdint>

namespace qv::wp {

enum class RichTextCommandId : uint16_t {
  None = 0,  // the id of the abstract command bases
};

}  // namespace qv::wp
