// The text forms the export writer puts into a PDF file: dates, hexadecimal and literal
// strings, numbers with four decimals, and colour operands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/strings.h"

namespace qv::pdf {

// "D:YYYYMMDDHHmmSS" followed by "Z" for universal time (or a zone without offset), else the
// local zone's offset at that date as +HH'mm' or -HH'mm'.
std::string PSPDFDateToString(double dateTime, bool utc);
// The same with the offset given in minutes east of Greenwich (local = universal + offset).
std::string PSPDFDateToString(double dateTime, bool utc, int32_t utcOffsetMinutes);

// Two upper-case hexadecimal digits per byte.
std::string PSPDFHexBytes(std::string_view bytes);
// Four upper-case hexadecimal digits per UTF-16 code unit.
std::string PSPDFHexText(core::StringView text);
// Backslash, parentheses, carriage return and line feed escaped for a literal string.
std::string PSPDFEscapeLiteral(std::string_view text);
// The value rounded to four decimals with "." as the separator ("0.0000").
std::string PSPDFFloatToStr(double value);
// Appends the same to out (the hot path of the content streams).
void PSPDFAppendFloat(std::string& out, double value);
// "r g b" of a platform colour, each component divided by 255.
std::string PSPDFColorToStr(uint32_t color);

}  // namespace qv::pdf
