// Character classes over ICU.
#include "platform/text/character_classes.h"

#include <unicode/uchar.h>

namespace qv::platform::text {

// Classifies characters by ICU's Unicode properties, with ranges written out for ASCII or Latin-1
// in several tests so that common characters need no lookup. The functions keep no state and don't
// depend on each other.
bool IsLetterOrDigit(char16_t c) {
  if (c < 0x80)
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  switch (u_charType(c)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
      return true;
    default:
      return false;
  }
}

bool IsAlphaChar(char32_t c) {
  // The alphabetic property is wider than the letter categories: the Roman numeral U+2160 has it,
  // though IsLetterOrDigit rejects it.
  return u_isUAlphabetic(static_cast<UChar32>(c)) != 0;
}

bool IsDigitChar(char32_t c) {
  return u_isdigit(static_cast<UChar32>(c)) != 0;
}

int DigitValue(char32_t c) {
  return u_charDigitValue(static_cast<UChar32>(c));
}

bool IsLowerCaseLetter(char32_t c) {
  if (c < 0x80) return c >= U'a' && c <= U'z';
  return u_charType(static_cast<UChar32>(c)) == U_LOWERCASE_LETTER;
}

bool IsUpperCaseLetter(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z';
  return u_charType(static_cast<UChar32>(c)) == U_UPPERCASE_LETTER;
}

bool IsSpaceChar(char32_t c) {
  // The controls 0x1C to 0x1F are not blanks here.
  if (c <= 0xFF) return (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0xA0;
  return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0 ||
         u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

// The cast holds only while the enumerators keep ICU's order: U_CONTROL_CHAR is 15, and so is
// Control.
UnicodeCategory GetUnicodeCategory(char32_t c) {
  // ICU's UCharCategory numbers the categories in the order of the enumeration.
  return static_cast<UnicodeCategory>(u_charType(static_cast<UChar32>(c)));
}

}  // namespace qv::platform::text
