// Bidirectional text by the Unicode algorithm (ICU): the direction a text's letters give it,
// and a line drawn in visual order put back into logical order.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::platform::text {

enum class TextDirection : uint8_t { None, LeftToRight, RightToLeft };

// The direction most of the text's strong letters have (right to left for Hebrew and
// Arabic letters, left to right for the others); None without strong letters, left to
// right on a tie.
TextDirection DominantDirection(core::StringView text);

// The text of one line as it is seen, left to right, in the logical order of a paragraph of
// the direction (RightToLeft, else LeftToRight): the inverse of the algorithm (the logical
// text that displays as the seen one), paired brackets included, so that a right-to-left
// run seen as ")הקידב(" reads "(בדיקה)", its numbers in their order and before a
// left-to-right run that follows them, and combining marks stay after their letters.
core::String VisualToLogical(core::StringView visual, TextDirection paragraph);

}  // namespace qv::platform::text
