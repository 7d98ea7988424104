// Splitting a text at one separator character.
#pragma once

#include <vector>

#include "core/strings.h"

namespace qv::wp {

// The parts between the separators, empty ones included: one more part than there are
// separators, so an empty text is one empty part.
inline std::vector<core::String> SplitAt(core::StringView text, char16_t separator) {
  std::vector<core::String> parts(1);
  for (const char16_t c : text) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  return parts;
}

}  // namespace qv::wp
