// Character classes of Unicode text, as a system classifies characters (ICU's character
// properties).
#pragma once

namespace qv::platform::text {

// A letter (upper, lower, title case, modifier or other letter) or a decimal digit. A lone
// surrogate is neither.
bool IsLetterOrDigit(char16_t c);
// A letter of any script (the alphabetic property).
bool IsAlphaChar(char32_t c);
// A decimal digit of any script (general category Nd).
bool IsDigitChar(char32_t c);
// The value of a decimal digit of any script, -1 for other characters.
int DigitValue(char32_t c);
// A lower-case letter (general category Ll) and an upper-case letter (category Lu); title-case
// letters (Lt) are neither. A lone surrogate is neither.
bool IsLowerCaseLetter(char32_t c);
bool IsUpperCaseLetter(char32_t c);
// A blank: white space (the controls 9 to 13, the next-line control U+0085, the line and
// paragraph separators) and every space separator, the no-break spaces included.
bool IsSpaceChar(char32_t c);

// The Unicode general category of a character.
enum class UnicodeCategory {
  Unassigned,
  UppercaseLetter,
  LowercaseLetter,
  TitlecaseLetter,
  ModifierLetter,
  OtherLetter,
  NonSpacingMark,
  EnclosingMark,
  SpacingMark,
  DecimalNumber,
  LetterNumber,
  OtherNumber,
  SpaceSeparator,
  LineSeparator,
  ParagraphSeparator,
  Control,
  Format,
  PrivateUse,
  Surrogate,
  DashPunctuation,
  OpenPunctuation,
  ClosePunctuation,
  ConnectorPunctuation,
  OtherPunctuation,
  MathSymbol,
  CurrencySymbol,
  ModifierSymbol,
  OtherSymbol,
  InitialPunctuation,
  FinalPunctuation
};
UnicodeCategory GetUnicodeCategory(char32_t c);

}  // namespace qv::platform::text
