// The lexical forms every PDF writer puts into a file: the escapes of literal strings,
// hexadecimal strings of bytes and of UTF-16 text, and the escapes of names; and the
// reading of a literal string's escapes, which the content and PostScript parsers share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::pdf::syntax {

// Appends the bytes as the inside of a literal string: "\" before "(", ")" and "\", CR and
// LF as "\r" and "\n" (a bare line end would be read back as LF); with `controls` also
// backspace, tab and form feed as "\b", "\t" and "\f"; with `octalNul` the zero byte as
// "\000".
void AppendLiteralEscaped(std::string& out, std::string_view bytes, bool controls = false,
                          bool octalNul = false);
std::string EscapeLiteral(std::string_view bytes, bool controls = false);
// The same escapes written to `out`, which has room for four bytes per input byte; the end
// of what was written. For writers that escape straight into a buffer of their own.
char* WriteLiteralEscaped(char* out, std::string_view bytes, bool controls = false,
                          bool octalNul = false);

// Appends two hexadecimal digits per byte, upper case unless asked otherwise.
void AppendHexBytes(std::string& out, std::string_view bytes, bool upper = true);
// Appends four upper-case hexadecimal digits per UTF-16 code unit (big-endian).
void AppendHexText(std::string& out, std::u16string_view text);
// The same digits written to `out`, which has room for four bytes per code unit; the end.
char* WriteHexText(char* out, std::u16string_view text);

// The bytes a name writes as "#xx", by byte: "#" itself, the delimiters, white space and
// every byte outside 0x21..0x7E.
inline constexpr std::array<bool, 256> kNameEscape = [] {
  std::array<bool, 256> table{};
  for (size_t b = 0; b < table.size(); ++b)
    table[b] = b < 0x21 || b > 0x7E ||
               std::string_view("#/()<>[]{}%").find(static_cast<char>(b)) != std::string_view::npos;
  return table;
}();
inline bool NeedsNameEscape(uint8_t b) { return kNameEscape[b]; }
// Appends the bytes of a name (without its "/") with those bytes as "#xx".
void AppendNameEscaped(std::string& out, std::string_view bytes);

// Reads a literal string from the byte after its "(" up to its balancing ")" (or the end
// of the data) into `out` and returns the position after it. Nested parentheses are kept,
// the escapes \n \r \t \b \f and up to three octal digits give their byte, "\" before
// an end of line joins the lines, and any other escaped byte stands for itself. With
// `lineEndAsLineFeed` a bare CR or CR LF in the string reads as LF.
size_t ReadLiteralEscaped(std::span<const uint8_t> data, size_t position, std::vector<uint8_t>& out,
                          bool lineEndAsLineFeed);

}  // namespace qv::pdf::syntax
