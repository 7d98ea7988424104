// The named colours of CSS (the CSS Color keywords and the CSS2 system colours) as
// 32-bit ARGB values, for readers of markup that writes colours by name.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::core {

// Looks a colour name up without regard to ASCII case; the colour is opaque (alpha
// 255). System colours have the values of a default desktop theme.
bool LookupCssColor(StringView name, uint32_t& argb);

// The number of names in the table.
int CssColorCount();

}  // namespace qv::core
