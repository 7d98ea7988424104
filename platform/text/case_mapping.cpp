// Case mapping and collation over ICU.
#include "platform/text/case_mapping.h"

#include <algorithm>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <memory>
#include <mutex>
#include <string_view>

namespace qv::platform::text {

namespace {
// Maps, folds and compares UTF-16 and UTF-8 text through ICU. The full mappings write into a
// buffer that is enlarged once when ICU reports a longer result, while the one-to-one mappings
// change a copy unit by unit. Comparisons and sort keys share two collators, one that ignores case
// and one that counts it. Both are built on first use from the default locale, and one mutex
// guards every use of them. Where no collator could be made, the functions fall back to
// case-folded or plain code-unit order, so they still answer.
const UChar* U(StringView s) {
  return reinterpret_cast<const UChar*>(s.data());
}

// Eight spare units cover most texts that grow. When they don't, ICU returns the length it needs
// along with the overflow status, and the second pass runs with exactly that size. Ten "ß" in
// upper case need 20 units: the first buffer holds 18, so the second pass gets 20. An exactly
// filled buffer only yields a warning about the missing terminator, which U_FAILURE does not
// count. Any real error returns the text unmapped.
template <typename Fn>
String MapCase(StringView s, Fn fn) {
  if (s.empty()) return String();
  const char* locale = icu::Locale::getDefault().getName();
  String out(s.size() + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = fn(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                         U(s), static_cast<int32_t>(s.size()), locale, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(n), u'\0');
      continue;
    }
    if (U_FAILURE(status)) return String(s);
    out.resize(static_cast<size_t>(n));
    return out;
  }
  return String(s);
}

// Returns null when ICU cannot make the collator, so a caller has to test the pointer before use.
std::unique_ptr<icu::Collator> CreateCollator(icu::Collator::ECollationStrength strength) {
  UErrorCode status = U_ZERO_ERROR;
  // The C and POSIX locales map to en_US_POSIX, whose collation is plain code-point
  // order (upper case before all lower case); users of those get the root order.
  icu::Locale locale = icu::Locale::getDefault();
  if (std::string_view(locale.getName()) == "en_US_POSIX") locale = icu::Locale::getRoot();
  std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status)) c.reset();
  // The strength is set once here, before the collator is shared, and is not changed afterwards.
  if (c) c->setStrength(strength);
  return c;
}
// Secondary strength drops case but keeps accents: "a" equals "A" and differs from "á". The static
// is initialised once, even with several threads, so a later change of the default locale does not
// reach it.
icu::Collator* SharedCollator() {
  static std::unique_ptr<icu::Collator> collator = CreateCollator(icu::Collator::SECONDARY);
  return collator.get();
}
// At tertiary strength case decides only between texts that have no difference in letters or
// accents, so "a" sorts before "A" and both before "b".
icu::Collator* SharedCaseSensitiveCollator() {
  static std::unique_ptr<icu::Collator> collator = CreateCollator(icu::Collator::TERTIARY);
  return collator.get();
}
std::mutex collatorMutex;  // icu::Collator::compare is not guaranteed thread-safe

// Takes the lock itself, and the mutex is not recursive, so it must not be called with
// collatorMutex held. If ICU fails, the order is by code units.
int Collate(icu::Collator* c, StringView a, StringView b) {
  std::lock_guard lock(collatorMutex);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = c->compare(U(a), static_cast<int32_t>(a.size()), U(b),
                                        static_cast<int32_t>(b.size()), status);
  if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// Works like Collate under the same lock, but ICU reads the UTF-8 directly. The order after a
// failure is by bytes, which for well-formed UTF-8 is code-point order.
int CollateUtf8(icu::Collator* c, std::string_view a, std::string_view b) {
  std::lock_guard lock(collatorMutex);
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      c->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                     icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// Keeps the length by refusing a mapping that would need a different number of units. U+10428 is
// stored as D801 DC28 and its upper case U+10400 as D801 DC00, so the pair is rewritten in place.
template <typename Map>
String MapBuffer(StringView s, Map map) {
  String out(s);
  const size_t n = out.size();
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = out[i];
    if (U16_IS_LEAD(c) && i + 1 < n && U16_IS_TRAIL(out[i + 1])) {
      const UChar32 mapped = map(U16_GET_SUPPLEMENTARY(c, out[i + 1]));
      if (U_IS_SUPPLEMENTARY(mapped)) {
        out[i] = U16_LEAD(mapped);
        out[i + 1] = U16_TRAIL(mapped);
      }
      // Steps over the trail unit, which was handled together with its lead.
      ++i;
    } else if (!U16_IS_SURROGATE(c)) {
      const UChar32 mapped = map(c);
      // A one-unit character whose mapping needs a pair stays as it is.
      if (!U_IS_SUPPLEMENTARY(mapped)) out[i] = static_cast<char16_t>(mapped);
    }
  }
  return out;
}
}  // namespace

String ToLower(StringView s) {
  return MapCase(s, u_strToLower);
}
String ToUpper(StringView s) {
  return MapCase(s, u_strToUpper);
}

// Uses the simple mapping, which knows no locale: "i" gives "I" even where ToUpper follows Turkish
// rules. ASCII is answered without ICU, as 0x61 - 32 = 0x41.
char16_t ToUpperChar(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 u = u_toupper(c);
  return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

char16_t ToLowerChar(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 u = u_tolower(c);
  return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}

// Sizes its buffer like MapCase but takes no locale, so the result is the same for every user.
// "Straße" folds to "strasse", 6 units to 7, within the first buffer of 14.
String FoldCase(StringView s) {
  if (s.empty()) return String();
  String out(s.size() + 8, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n =
        u_strFoldCase(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), U(s),
                      static_cast<int32_t>(s.size()), U_FOLD_CASE_DEFAULT, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<size_t>(n), u'\0');
      continue;
    }
    if (U_FAILURE(status)) return String(s);
    out.resize(static_cast<size_t>(n));
    return out;
  }
  return String(s);
}

// Compares the foldings without building them, so "STRASSE" equals "straße". An ICU error counts
// as unequal.
bool EqualsIgnoreCase(StringView a, StringView b) {
  UErrorCode status = U_ZERO_ERROR;
  const int32_t r = u_strCaseCompare(U(a), static_cast<int32_t>(a.size()), U(b),
                                     static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &status);
  return U_SUCCESS(status) && r == 0;
}

int CompareText(StringView a, StringView b) {
  if (icu::Collator* c = SharedCollator()) return Collate(c, a, b);
  UErrorCode status = U_ZERO_ERROR;
  // This result may lie beyond -1 and 1, so callers can rely on its sign only.
  return u_strCaseCompare(U(a), static_cast<int32_t>(a.size()), U(b),
                          static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &status);
}

int CompareStr(StringView a, StringView b) {
  if (icu::Collator* c = SharedCaseSensitiveCollator()) return Collate(c, a, b);
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

int CompareTextUtf8(std::string_view a, std::string_view b) {
  if (icu::Collator* c = SharedCollator()) return CollateUtf8(c, a, b);
  // ICU's case-insensitive comparison used as the fallback takes UTF-16, so only this path
  // converts the texts.
  return CompareText(core::U16(a), core::U16(b));
}

int CompareStrUtf8(std::string_view a, std::string_view b) {
  if (icu::Collator* c = SharedCaseSensitiveCollator()) return CollateUtf8(c, a, b);
  return a.compare(b) < 0 ? -1 : a == b ? 0 : 1;
}

// Keys can be compared only with keys made with the same ignoreCase value, since the two collators
// weigh text differently.
std::string CollationKey(StringView s, bool ignoreCase) {
  icu::Collator* c = ignoreCase ? SharedCollator() : SharedCaseSensitiveCollator();
  std::string key;
  if (c) {
    std::lock_guard lock(collatorMutex);
    key.resize(std::max<size_t>(16, s.size() * 4));
    // The first round guesses four bytes a unit and at least 16. getSortKey returns the full size
    // needed even when the buffer is too small, so the second round fits.
    for (int round = 0; round < 2; ++round) {
      const int32_t n =
          c->getSortKey(U(s), static_cast<int32_t>(s.size()),
                        reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
      // Zero signals an error; the code-unit key below is used instead.
      if (n <= 0) break;
      if (static_cast<size_t>(n) <= key.size()) {
        key.resize(static_cast<size_t>(n - 1));  // without the terminating zero
        return key;
      }
      key.resize(static_cast<size_t>(n));
    }
  }
  // Without a collator: code-unit order, case folded for the case-insensitive order.
  const String text = ignoreCase ? FoldCase(s) : String(s);
  key.clear();
  for (char16_t u : text) {
    // The high byte goes first so that comparing unsigned bytes follows code-unit order: U+00FF
    // gives 00 FF, which sorts before 01 00 for U+0100.
    key.push_back(static_cast<char>(u >> 8));
    key.push_back(static_cast<char>(u & 0xFF));
  }
  return key;
}

std::string CollationKeyUtf8(std::string_view s, bool ignoreCase) {
  return CollationKey(core::U16(s), ignoreCase);
}

String ToUpperBuffer(StringView s) {
  return MapBuffer(s, [](UChar32 c) { return u_toupper(c); });
}
String ToLowerBuffer(StringView s) {
  return MapBuffer(s, [](UChar32 c) { return u_tolower(c); });
}

}  // namespace qv::platform::text
