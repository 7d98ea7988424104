// The engines' string type (UTF-16, counted in code units) and its conversions.
// Text enters and leaves as UTF-8 only at the edges: files, the UI, the OS.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qv::core {

using String = std::u16string;
using StringView = std::u16string_view;

// UTF-8 <-> UTF-16. Invalid sequences become U+FFFD; nothing throws.
String Utf8ToUtf16(std::string_view utf8);
// The same appended to `out`, which keeps the room it has (a string reused for each text).
void AppendUtf8AsUtf16(String& out, std::string_view utf8);
std::string Utf16ToUtf8(StringView utf16);
// The same into a buffer of the caller's: the byte count first, then the bytes written into
// room for that many; returns the end of what was written.
size_t Utf8Length(StringView utf16);
char* Utf16ToUtf8(StringView utf16, char* out);

// Shorthands for the conversions at the edges.
inline String U16(std::string_view utf8) {
  return Utf8ToUtf16(utf8);
}
inline std::string U8(StringView utf16) {
  return Utf16ToUtf8(utf16);
}

// Removes leading and trailing blanks and control characters (code units <= U+0020).
String Trim(StringView s);
String TrimLeft(StringView s);
String TrimRight(StringView s);

// Replaces every occurrence of `from` (non-empty) in `s` by `to`, scanning left to right.
String ReplaceAll(StringView s, StringView from, StringView to);

bool StartsWith(StringView s, StringView prefix);
bool EndsWith(StringView s, StringView suffix);

// ASCII-only case mapping, for keys and identifiers that are ASCII by definition.
// Locale-aware mapping of user text lives in platform/text.
String AsciiLower(StringView s);
bool AsciiEqualsIgnoreCase(StringView a, StringView b);

// Decimal text of an integer, and parsing of an optionally signed decimal integer.
String IntToStr(int64_t value);
// Accepts surrounding blanks, a sign and decimal digits (or "0x"/"$" hex as Delphi does);
// returns false on anything else or on overflow of 32 bits.
bool TryStrToInt(StringView s, int32_t& value);
int32_t StrToIntDef(StringView s, int32_t def);
// The same for 64 bits.
bool TryStrToInt64(StringView s, int64_t& value);

// Text of a floating-point value as the Delphi run time writes it in its general
// format: at most `precision` significant digits, no trailing zeros, fixed notation
// unless the exponent is above the precision or the value is below 0.0001 ("1E20",
// "1.5E-5"); "NAN", "INF" and "-INF" for the special values.
String FloatToStr(double value, char16_t decimalSeparator = u'.', int precision = 15);
// Reads an optionally signed decimal number with `decimalSeparator` and an optional
// exponent ("E" or "e"), with blanks allowed around it. False for anything else,
// including values outside the range of a double. Independent of the C locale.
bool TryStrToFloat(StringView s, double& value, char16_t decimalSeparator = u'.');

// Fills "%s" and "%d" placeholders in order with `args` ("%%" is a percent sign).
// Placeholders without an argument become empty; other text is copied unchanged.
String Format(StringView pattern, std::initializer_list<StringView> args);

}  // namespace qv::core
