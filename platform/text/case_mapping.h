// Locale-aware case mapping and comparison of user text (ICU, the user's locale).
#pragma once

#include <string>

#include <string_view>

#include "core/strings.h"

namespace qv::platform::text {

using core::String;
using core::StringView;

// Lower and upper case in the user's locale (full mappings, so lengths may change).
String ToLower(StringView s);
String ToUpper(StringView s);

// Simple (one-to-one) upper and lower case of one UTF-16 code unit, and of a text unit by
// unit as a system cases a character buffer in place: the text keeps its length, so a
// position found in the cased text holds in the original. A surrogate pair is cased as
// one character when its mapping stays a pair; lone surrogates stay as they are.
String ToUpperBuffer(StringView s);
String ToLowerBuffer(StringView s);
char16_t ToUpperChar(char16_t c);
char16_t ToLowerChar(char16_t c);

// Full Unicode case folding (the default mapping, not the Turkic one): two texts are
// equal without regard to case exactly when their foldings are equal.
String FoldCase(StringView s);

// Equality without regard to case (full Unicode case folding).
bool EqualsIgnoreCase(StringView a, StringView b);

// Order of user-visible texts in the user's locale, ignoring case: <0, 0, >0.
int CompareText(StringView a, StringView b);
// The same order with letter case significant (lower case before upper case where the
// letters are otherwise equal): <0, 0, >0.
int CompareStr(StringView a, StringView b);
// The same two orders over UTF-8 texts, without converting them first.
int CompareTextUtf8(std::string_view a, std::string_view b);
// The collation key of a text: byte-wise comparison of two keys gives the order of
// CompareText (ignoreCase) or CompareStr, so sorting many texts costs one key each.
std::string CollationKey(StringView s, bool ignoreCase);
std::string CollationKeyUtf8(std::string_view s, bool ignoreCase);
int CompareStrUtf8(std::string_view a, std::string_view b);

}  // namespace qv::platform::text
