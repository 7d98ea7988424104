// The named colours of CSS (the CSS Color keywords and the CSS2 system colours) as
// 32-bit ARGB values, for readers of markup that writes colours by name, and the name of
// a colour for writers.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::core {

// Looks a colour name up without regard to ASCII case; the colour is opaque (alpha
// 255). System colours have the values of a default desktop theme.
bool LookupCssColor(StringView name, uint32_t& argb);

// The lower-case keyword of a colour (alpha ignored): system colours are never answered,
// and of aliases the common spelling is ("cyan", "magenta", "gray"). False when no
// keyword has the colour.
bool FindCssColorName(uint32_t argb, String& name);

// The number of names in the table.
int CssColorCount();

}  // namespace qv::core
