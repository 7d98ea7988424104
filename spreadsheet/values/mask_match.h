// The wildcard matcher of searches, criteria and lookups: "*" any run of characters,
// "?" one character, "~" before either makes it literal; letter case does not matter.
#pragma once

#include <cstdint>
#include <vector>

#include "core/variant.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

// One piece of a pattern: a literal and the wildcard that ends it (0 for a final piece).
struct MaskToken {
  int32_t Num = 0;
  String Token;
  char16_t WildChar = 0;
  const std::vector<MaskToken>* Owner = nullptr;

  // The literal's length, plus one for a "?".
  int32_t Length() const;
  const MaskToken* NextToken() const;
  // Must begin exactly where the previous piece ended (it follows a "?" or a literal).
  bool IsPinned() const;
};

// The pieces of an upper-cased pattern.
std::vector<MaskToken> SplitMask(StringView pattern);

// How much of the text a match must cover.
enum class MaskMatchMode : uint8_t {
  // The first piece may match anywhere from `start` on and the text after the last
  // piece is not examined (SEARCH).
  Search,
  // The pattern must match the text from `start` to its end.
  WholeText,
};

// The 1-based position where the pattern's first piece matched, 0 for none. With
// `search` clear a pattern without wildcards must equal the whole text. Work and memory
// grow with the text's length times the pattern's pieces, never exponentially.
int32_t MaskSearch(StringView pattern, StringView text, int32_t start, bool search,
                   MaskMatchMode mode = MaskMatchMode::Search);
// 0 unless both values are texts; else MaskSearch of the texts.
int32_t MaskMatch(const core::Variant& pattern, const core::Variant& text, int32_t start,
                  bool search, MaskMatchMode mode = MaskMatchMode::Search);

}  // namespace qv::sheet
