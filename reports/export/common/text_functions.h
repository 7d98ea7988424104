// Small text helpers of the exports: PDF number forms, a 2-D rotation with its PDF
// matrix, XML escaping, detection of memo tags and of character ranges that need other
// fonts, flags and paths, and the table of the ternary raster operations.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/strings.h"

namespace qv::report {

struct ExportPointF {
  long double X = 0, Y = 0;
};

// Fixed notation with "." and no grouping; trailing zeros and then a trailing "." removed.
core::String FormatPDFNumber(int decimals, long double value);
core::String FormatPDFPair(int decimals, long double a, long double b);
core::String FormatPDFPoint(const ExportPointF& point, int decimals);

// A turn about a centre and its PDF matrix ("cos sin -sin cos C1 C2").
class Rotation2D {
 public:
  void Init(long double radian, const ExportPointF& center, int precision);
  ExportPointF Turn(const ExportPointF& point) const;
  core::String Turn2Str(const ExportPointF& point) const;
  const core::String& Matrix() const { return matrix_; }
  long double Sinus = 0, Cosinus = 1, C1 = 0, C2 = 0;

 private:
  ExportPointF center_;
  core::String matrix_;
};

// &, <, >, the quotes escaped, CR removed, every second of two blanks as &#160;, other
// control characters as numeric references.
core::String EscapeXMLText(core::StringView text);
// A tag B, I, U, SUB, SUP, STRIKE, NOWRAP or one starting FONT COLOR (any case).
bool HasHTMLTags(core::StringView text);
bool HasCJKCharacters(core::StringView text);
bool HasPrivateUseCharacters(core::StringView text);
bool HasDevanagariCharacters(core::StringView text);
inline bool IsFlagSet(uint32_t value, uint32_t flag) {
  return (value & flag) == flag;
}
core::String BackslashToSlash(core::StringView text);
// The characters of a recorded text output in reading order, and whether they run right to
// left: an output of a line put in display order (option 0x1000) is one run of one
// direction, a right-to-left one (option 128) given last character first; any other output
// is in reading order, right to left with option 128.
core::String RecordedTextInReadingOrder(core::StringView text, uint32_t options, bool& rightToLeft);

// One of the 256 ternary raster operations of the Windows graphics interface: its full
// 32-bit code (the result byte over pattern F0, source CC, destination AA in the high word,
// the operation code in the low word) and its published reverse-Polish form (D destination,
// P pattern, S source; a, o, x, n).
struct TernaryRasterOperation {
  uint32_t Code;
  const char* Form;
};
// The 256 operations, ordered by their result byte.
const std::array<TernaryRasterOperation, 256>& TernaryRasterOperations();
// The reverse-Polish form of a full code; empty for a code outside the table.
std::string_view TernaryRasterOperationForm(uint32_t code);
struct RopOperands {
  bool Destination = false;
  bool Pattern = false;
  bool Source = false;
};
// Which operands the operation's form names; none for a code outside the table.
RopOperands RopUsesOperands(uint32_t code);

}  // namespace qv::report
