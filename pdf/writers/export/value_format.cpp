// The text forms of dates, strings, numbers and operands in the export writer's files.
#include "pdf/writers/export/value_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/date_time.h"
#include "pdf/objects/syntax.h"
#include "pdf/writers/common/page_canvas.h"
#include "platform/graphics/color.h"
#include "platform/text/time_zone.h"

namespace qv::pdf {

namespace {

// Expects a value of zero or more, because a negative one would get its sign after the padding
// zero. Values of 100 and up keep all their digits.
void AppendTwoDigits(std::string& out, int32_t v) {
  if (v < 10) out += '0';
  out += std::to_string(v);
}

}  // namespace

// The utc flag picks the suffix alone: the date fields are written exactly as decoded, so dateTime
// must already be in the zone that the suffix names. For an offset of 330 the bias is -330, the
// sign is "+", and 330 / 60 and 330 % 60 give +05'30'.
std::string PSPDFDateToString(double dateTime, bool utc, int32_t utcOffsetMinutes) {
  core::DateTimeParts p = core::DecodeDateTime(dateTime);
  char buf[32];
  std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02d", p.Year, p.Month, p.Day, p.Hour,
                p.Minute, p.Second);
  std::string s = buf;
  // The bias is universal minus local time: negative east of Greenwich, written "+".
  int32_t bias = -utcOffsetMinutes;
  if (utc || bias == 0) return s + "Z";
  s += bias < 0 ? '+' : '-';
  int32_t a = std::abs(bias);
  AppendTwoDigits(s, a / 60);
  s += '\'';
  AppendTwoDigits(s, a % 60);
  s += '\'';
  return s;
}

// The system's zone is consulted only for local time, and for the given date, so the offset can
// differ between dates.
std::string PSPDFDateToString(double dateTime, bool utc) {
  return PSPDFDateToString(dateTime, utc,
                           utc ? 0 : platform::text::LocalUtcOffsetMinutes(dateTime));
}

std::string PSPDFHexBytes(std::string_view bytes) {
  std::string s;
  syntax::AppendHexBytes(s, bytes);
  return s;
}

std::string PSPDFHexText(core::StringView text) {
  std::string s;
  syntax::AppendHexText(s, text);
  return s;
}

std::string PSPDFEscapeLiteral(std::string_view text) {
  return syntax::EscapeLiteral(text);
}

void PSPDFAppendFloat(std::string& out, double value) {
  AppendPDFNumber(out, value, 4, PDFNumberStyle::Fixed);
}

// Goes through PSPDFAppendFloat so that both forms of a number stay identical.
std::string PSPDFFloatToStr(double value) {
  std::string s;
  PSPDFAppendFloat(s, value);
  return s;
}

std::string PSPDFColorToStr(uint32_t color) {
  uint32_t rgb = platform::graphics::ColorToRGB(color);
  std::string s;
  PSPDFAppendFloat(s, (rgb & 0xFF) / 255.0);
  s += ' ';
  PSPDFAppendFloat(s, ((rgb >> 8) & 0xFF) / 255.0);
  s += ' ';
  PSPDFAppendFloat(s, ((rgb >> 16) & 0xFF) / 255.0);
  return s;
}

}  // namespace qv::pdf
