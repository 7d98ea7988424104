// The table of the editing commands' texts: menu captions, descriptions and the few gallery
// captions, caption labels and dialog titles that the commands show, each a resource
// string with an English default. The engine's repository holds them (ResourceStrings());
// a command reads its text through GetResString at every use, so a replacement takes
// effect at once.
#pragma once

#include <span>

#include "core/resource_strings.h"

namespace qv::wp {

// The entries of the table, in the order they are registered; no name appears twice.
std::span<const core::ResourceStringEntry> CommandResourceStrings();

// Adds every entry of the table to the repository. Registering again adds no name twice
// and keeps any replacement already made.
void RegisterCommandResourceStrings(core::ResourceStringRepository& repository);

}  // namespace qv::wp
