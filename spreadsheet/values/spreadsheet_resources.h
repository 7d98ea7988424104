// The spreadsheet engine's localisable texts: registered by name with their defaults in
// the engine's repository on first use and read through it whenever they are shown, so a
// localizer's replacement takes effect at once.
#pragma once

#include "core/resource_strings.h"

namespace qv::sheet {

// The repository, with every default registered.
core::ResourceStringRepository& SpreadSheetResources();

// The text of a name (the repository's replacement or default).
core::String SpreadSheetText(core::StringView name);

}  // namespace qv::sheet
