// Breaking a text into rows that fit a width: hard breaks at line feeds and carriage
// returns, soft breaks where the Unicode line-breaking rules allow them (ICU).
#pragma once

#include <functional>
#include <vector>

#include "core/strings.h"

namespace qv::platform::text {

// The rows of `text` laid out greedily into `maxWidth` (a word wider than the width
// stands on a row of its own). `wordBreak` false breaks only at line breaks. `measure`
// gives the width of a piece of text. Every text has at least one (possibly empty) row.
std::vector<core::String> BreakTextIntoRows(core::StringView text, int maxWidth, bool wordBreak,
                                            const std::function<int(core::StringView)>& measure);

}  // namespace qv::platform::text
