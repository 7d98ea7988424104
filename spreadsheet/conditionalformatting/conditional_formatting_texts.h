// The localisable texts of conditional formatting: rule descriptions, preview samples and
// icon set captions, registered in the engine's repository on first use.
#pragma once

#include "core/strings.h"

namespace qv::sheet {

core::String ConditionalFormattingText(core::StringView name);

}  // namespace qv::sheet
