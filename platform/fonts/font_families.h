// The font families installed on the system (fontconfig).
#pragma once

#include <vector>

#include "core/strings.h"

namespace qv::platform::fonts {

// Family names of the installed scalable (outline) fonts, each once, in fontconfig's order.
std::vector<core::String> InstalledFontFamilies();

}  // namespace qv::platform::fonts
