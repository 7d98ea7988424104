/*
 * Converts between typed text, inches and the document's model units, with unitsPerInch as the
 * scale. Parsing reads a leading number, then its unit; formatting rounds to two decimals and
 * writes a unit that ParseLength can read back. One length unit, shared by the whole process, sets
 * how lengths are written and what a bare number means.
 */
#include "apps/docs/dialogs/dialog_units.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace qv::apps::docs {

namespace {

DialogLengthUnit& LengthUnitShown() {
  static DialogLengthUnit unit = DialogLengthUnit::Inch;
  return unit;
}

// A length in inches as the unit shown writes it.
core::String FormatInches(double inches) {
  // The suffix is always written, so the text reads back the same after the unit shown changes.
  if (LengthUnitShown() == DialogLengthUnit::Centimetre)
    return FormatNumber(inches * 2.54) + u" cm";
  return FormatNumber(inches) + u"\"";
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// The number at the start of the text and where it ends.
std::optional<double> LeadingNumber(core::StringView text, size_t& end) {
  // Takes a point or a comma as the decimal separator, but only the first one: "1,5" gives 1.5,
  // and "1.2.3" stops at the second point with end at 3. A sign or separator without a digit is no
  // number.
  std::string ascii;
  size_t i = 0;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
    ascii += static_cast<char>(text[i++]);
  bool digits = false;
  bool separator = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsDigit(c)) {
      ascii += static_cast<char>(c);
      digits = true;
    } else if ((c == u'.' || c == u',') && !separator) {
      ascii += '.';
      separator = true;
    } else {
      break;
    }
  }
  end = i;
  if (!digits) return std::nullopt;
  return std::strtod(ascii.c_str(), nullptr);
}

}  // namespace

std::optional<double> ParseNumber(core::StringView text) {
  const core::String trimmed = core::Trim(text);
  size_t end = 0;
  std::optional<double> value = LeadingNumber(trimmed, end);
  // Anything left after the number refuses the text, so "12 pt" is not a number here.
  if (!value || end != trimmed.size()) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseLength(core::StringView text, float unitsPerInch,
                                   bool pointsByDefault) {
  const core::String trimmed = core::Trim(text);
  size_t end = 0;
  const std::optional<double> value = LeadingNumber(trimmed, end);
  if (!value) return std::nullopt;
  const core::String unit = core::AsciiLower(core::Trim(trimmed.substr(end)));
  double inches = 0;
  // The order matters for a bare number: points if the caller asks for them, then centimetres if
  // shown, else inches. At 1440 units an inch, "36 pt" gives 720 and "2,54 cm" gives 1440.
  // Negative lengths pass, so callers check the range.
  if (unit.empty() && pointsByDefault)
    inches = *value / 72.0;
  else if (unit.empty() && LengthUnitShown() == DialogLengthUnit::Centimetre)
    inches = *value / 2.54;
  else if (unit.empty() || unit == u"\"" || unit == u"in")
    inches = *value;
  else if (unit == u"cm")
    inches = *value / 2.54;
  else if (unit == u"mm")
    inches = *value / 25.4;
  else if (unit == u"pt")
    inches = *value / 72.0;
  else if (unit == u"pi")
    inches = *value / 6.0;
  else
    return std::nullopt;
  const double units = std::round(inches * unitsPerInch);
  // Checked before the cast, because converting a double that does not fit in int32_t is
  // undefined.
  if (!std::isfinite(units) || std::fabs(units) > 1e9) return std::nullopt;
  return static_cast<int32_t>(units);
}

core::String FormatNumber(double value) {
  const double rounded = std::round(value * 100.0) / 100.0;
  // Rounding -0.001 gives negative zero; the test turns it into plain 0 so that no minus sign is
  // shown.
  core::String text = core::FloatToStr(rounded == 0 ? 0.0 : rounded, u'.', 15);
  return text;
}

core::String FormatLength(int32_t modelUnits, float unitsPerInch) {
  // A scale of zero or less shows a length of 0 instead of dividing by it.
  return FormatInches(unitsPerInch > 0 ? modelUnits / static_cast<double>(unitsPerInch) : 0);
}

core::String LengthRangeMessage(core::StringView what, double lowInches, double highInches) {
  return u"The " + core::String(what) + u" must be between " + FormatInches(lowInches) + u" and " +
         FormatInches(highInches) + u".";
}

DialogLengthUnit DialogLengthUnitShown() {
  return LengthUnitShown();
}

void SetDialogLengthUnit(DialogLengthUnit unit) {
  // Texts already formatted keep their old unit until they are formatted again.
  LengthUnitShown() = unit;
}

}  // namespace qv::apps::docs

namespace qv::apps::docs {

core::String FormatPoints(int32_t modelUnits, float unitsPerInch) {
  // Always in points, whatever unit is shown: 240 units at 1440 an inch give "12 pt".
  return FormatNumber(unitsPerInch > 0 ? modelUnits * 72.0 / unitsPerInch : 0) + u" pt";
}

}  // namespace qv::apps::docs
