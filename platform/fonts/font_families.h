// The font families installed on the system (fontconfig).
#pragma once

#include <utility>
#include <vector>

#include "core/strings.h"

namespace qv::platform::fonts {

// Family names of the installed scalable (outline) fonts, each once, in fontconfig's order.
std::vector<core::String> InstalledFontFamilies();

// The PostScript name of every installed scalable face with the family it belongs to, in
// fontconfig's order (faces without a PostScript name left out).
std::vector<std::pair<core::String, core::String>> InstalledPostScriptNames();

}  // namespace qv::platform::fonts
