// The platform's table of colour identifiers ("clRed", "clWindow", "clAliceblue", ...) and
// their colour values, for tag markup and script constants that name colours.
#pragma once

#include <cstdint>
#include <span>

#include "core/strings.h"

namespace qv::platform::graphics {

struct ColorIdent {
  core::String Name;  // "clRed"
  uint32_t Value;     // 0x00BBGGRR, 0xFF0000nn for system colour nn
};

// The identifiers in table order: the sixteen basic colours and four extras, the system
// colours, clDefault and clNone, the named web colours, then clNull.
std::span<const ColorIdent> ColorIdents();

// Looks an identifier up without regard to ASCII case; false when it is not in the table.
bool IdentToColor(core::StringView name, uint32_t& color);

}  // namespace qv::platform::graphics
