// Typed lengths and angles from markup text, number readers and colour parsing.
#include "wordprocessor/model/units/typed_values.h"

#include <cmath>
#include <limits>

#include "core/css_colors.h"
#include "platform/text/locale_format.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {
using Ext = long double;

// Changes ASCII letters only, so the result does not depend on the locale. The suffix tables below
// are in upper case and are compared with this result exactly.
String Upper(StringView s) {
  String out(s);
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return out;
}

bool IsWhite(char16_t c) {
  return (c >= 9 && c <= 13) || c == 32;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Hexadecimal digits into an unsigned value of `bits` bits; false on anything else or
// on overflow.
bool ReadHex(StringView text, int bits, uint64_t& value) {
  if (text.empty()) return false;
  // Shifting a 64-bit value by 64 is undefined, so the full width takes its limit from
  // numeric_limits.
  const uint64_t limit = bits == 64 ? std::numeric_limits<uint64_t>::max() : (1ull << bits) - 1;
  uint64_t acc = 0;
  for (const char16_t c : text) {
    const int d = HexDigit(c);
    // The test comes before the shift, so no bits are lost. For 32 bits the bound is 0x0FFFFFFF:
    // "FFFFFFFF" passes, one more digit fails, while extra leading zeros do no harm.
    if (d < 0 || acc > (limit >> 4)) return false;
    acc = (acc << 4) | static_cast<uint64_t>(d);
  }
  value = acc;
  return true;
}

// An optionally signed decimal integer within [min, max] (min < 0 < max).
bool ReadDecimal(StringView text, int64_t min, int64_t max, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // A sign with no digits after it is refused, as is empty text.
  if (i >= text.size()) return false;
  // The magnitude of min is one more than that of max and cannot be negated in int64_t, so 1 is
  // added before negating and again afterwards in unsigned arithmetic.
  const uint64_t limit =
      negative ? static_cast<uint64_t>(-(min + 1)) + 1 : static_cast<uint64_t>(max);
  uint64_t acc = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') return false;
    const auto d = static_cast<uint64_t>(c - u'0');
    // Checks acc * 10 + d against the limit without computing it, which could overflow. With limit
    // 2147483647 and acc 214748364, digit 7 passes, since 2147483640 / 10 is 214748364, and digit
    // 8 fails, since 2147483639 / 10 is 214748363.
    if (acc > (limit - d) / 10) return false;
    acc = acc * 10 + d;
  }
  // Negating in unsigned arithmetic also covers the magnitude of the lowest int64_t, which has no
  // positive counterpart.
  value = negative ? static_cast<int64_t>(0 - acc) : static_cast<int64_t>(acc);
  return true;
}
}  // namespace

// Value info and splitting.

bool ValueInfo::operator==(const ValueInfo& other) const {
  return core::AsciiEqualsIgnoreCase(unit_, other.unit_) && value_ == other.value_ &&
         isValidNumber_ == other.isValidNumber_;
}

// Searches from the end, so "12.5pt" gives "12.5" and "pt", while "1a2px" gives "1a2" and "px" and
// leaves it to Parse to refuse the number. Nothing is trimmed: a space after the number stays in
// the unit.
StringValueParser::SplitResult StringValueParser::Split(StringView text) {
  size_t last = StringView::npos;
  for (size_t i = text.size(); i > 0; --i) {
    const char16_t c = text[i - 1];
    if ((c >= u'0' && c <= u'9') || c == u'.') {
      last = i - 1;
      break;
    }
  }
  if (last == StringView::npos) return {String(), String(text)};
  return {String(text.substr(0, last + 1)), String(text.substr(last + 1))};
}

ValueInfo StringValueParser::Parse(StringView text) {
  const SplitResult split = Split(text);
  double value = 0;
  // The unit survives a failed number, but the typed parsers test IsValidNumber first and then
  // ignore it.
  if (!TryParseDoubleInvariant(split.Value, value)) return ValueInfo(split.Unit);
  return ValueInfo(static_cast<float>(value), split.Unit);
}

// Typed values.

float UnitBase::NormalizeValue(UnitType type, float value) {
  // Truncation goes toward zero: 2.9 becomes 2 and -2.9 becomes -2, where rounding down would give
  // -3.
  if (type == UnitType::Pixel || type == UnitType::Vml) return std::trunc(value);
  return value;
}

void UnitBase::CheckRange(double value, double minValue, double maxValue) {
  if (value < minValue || value > maxValue) RaiseInternalError();
}

UnitBase::UnitBase(UnitType type, float value, double minValue, double maxValue) {
  // The check sees the value before truncation, so 32767.5 pixels with a maximum of 32767 raises
  // the error although it would be stored as 32767.
  CheckRange(value, minValue, maxValue);
  value_ = NormalizeValue(type, value);
  type_ = type;
}

UnitBase::UnitBase(int32_t value, double minValue, double maxValue, UnitType type) {
  CheckRange(value, minValue, maxValue);
  value_ = static_cast<float>(value);
  type_ = type;
}

Unit::Unit(StringView text, double minValue, double maxValue) : UnitBase(UnitType::Pixel, 0) {
  // The base starts as 0 pixels because the type is known only after parsing. GetUnit builds its
  // result with the numeric constructors, so this call does not come back here.
  Assign(StringUnitValueParser::GetUnit(text, minValue, maxValue));
}

std::unique_ptr<UnitBase> Unit::Parse(StringView text, double minValue, double maxValue) const {
  // The current value and type play no part; the object only selects which family of units the
  // text is parsed as.
  return std::make_unique<Unit>(StringUnitValueParser::GetUnit(text, minValue, maxValue));
}

RotationUnit::RotationUnit(StringView text, double minValue, double maxValue)
    : UnitBase(UnitType::Degree, 0) {
  Assign(StringUnitValueParser::GetRotationUnitType(text, minValue, maxValue));
}

std::unique_ptr<UnitBase> RotationUnit::Parse(StringView text, double minValue,
                                              double maxValue) const {
  return std::make_unique<RotationUnit>(
      StringUnitValueParser::GetRotationUnitType(text, minValue, maxValue));
}

VmlUnit::VmlUnit(StringView text, double minValue, double maxValue) : UnitBase(UnitType::Vml, 0) {
  Assign(StringUnitValueParser::GetVmlUnitType(text, minValue, maxValue));
}

std::unique_ptr<UnitBase> VmlUnit::Parse(StringView text, double minValue, double maxValue) const {
  return std::make_unique<VmlUnit>(StringUnitValueParser::GetVmlUnitType(text, minValue, maxValue));
}

String VmlUnit::GetSuffix() const {
  switch (Type()) {
    case UnitType::Pixel:
      return u"px";
    case UnitType::Point:
      return u"pt";
    case UnitType::Pica:
      return u"pc";
    case UnitType::Inch:
      return u"in";
    case UnitType::Millimeter:
      return u"mm";
    case UnitType::Centimeter:
      return u"cm";
    // A Vml value is written without a suffix, and GetVmlUnitTypeFromString maps an empty unit
    // back to Vml.
    default:
      return String();
  }
}

String VmlUnit::ToString() const {
  String text;
  // These two types are stored already truncated, so "12.7px" is held as 12 and written as "12px".
  if (Type() == UnitType::Pixel || Type() == UnitType::Vml)
    text = core::IntToStr(static_cast<int64_t>(std::trunc(static_cast<double>(Value()))));
  else
    text = core::FloatToStr(Value(), u'.');
  return text + GetSuffix();
}

// The parser of typed values.

Unit StringUnitValueParser::GetUnit(StringView inputValue, double minValue, double maxValue) {
  const ValueInfo info = StringValueParser::Parse(inputValue);
  // This return comes before the unit is looked up, so a text without a number, such as "auto",
  // gives 0 pixels, whereas a valid number with an unknown unit raises the exception.
  if (!info.IsValidNumber()) return Unit();
  return Unit(GetTypeFromString(info.Unit()), info.Value(), minValue, maxValue);
}

RotationUnit StringUnitValueParser::GetRotationUnitType(StringView inputValue, double minValue,
                                                        double maxValue) {
  const ValueInfo info = StringValueParser::Parse(inputValue);
  if (!info.IsValidNumber()) return RotationUnit();
  // The number is kept as written together with its unit; nothing is converted to degrees here, so
  // users of the value must look at Type().
  return RotationUnit(GetRotationUnitTypeFromString(info.Unit()), info.Value(), minValue, maxValue);
}

VmlUnit StringUnitValueParser::GetVmlUnitType(StringView inputValue, double minValue,
                                              double maxValue) {
  const ValueInfo info = StringValueParser::Parse(inputValue);
  if (!info.IsValidNumber()) return VmlUnit();
  return VmlUnit(GetVmlUnitTypeFromString(info.Unit()), info.Value(), minValue, maxValue);
}

UnitType StringUnitValueParser::GetTypeFromString(StringView unit) {
  if (unit.empty()) return UnitType::Pixel;
  struct Suffix {
    const char16_t* Text;
    UnitType Type;
  };
  static constexpr Suffix kSuffixes[] = {
      {u"PX", UnitType::Pixel},      {u"PT", UnitType::Point}, {u"%", UnitType::Percentage},
      {u"PC", UnitType::Pica},       {u"IN", UnitType::Inch},  {u"MM", UnitType::Millimeter},
      {u"CM", UnitType::Centimeter}, {u"EM", UnitType::Em},    {u"EX", UnitType::Ex},
  };
  const String upper = Upper(unit);
  for (const Suffix& s : kSuffixes)
    if (upper == s.Text) return s.Type;
  // Must not return, since the function has no value to give after this point.
  RaiseArgumentExceptionText(u"UnitType", unit);
}

UnitType StringUnitValueParser::GetRotationUnitTypeFromString(StringView unit) {
  if (unit.empty()) return UnitType::Degree;
  if (Upper(unit) == u"FD") return UnitType::Fd;
  RaiseArgumentExceptionText(u"UnitType", unit);
}

// Accepts fewer units than GetTypeFromString: "50%" is a Percentage there but raises the exception
// here, as do "em" and "ex". An empty unit means Vml, not Pixel.
UnitType StringUnitValueParser::GetVmlUnitTypeFromString(StringView unit) {
  if (unit.empty()) return UnitType::Vml;
  struct Suffix {
    const char16_t* Text;
    UnitType Type;
  };
  static constexpr Suffix kSuffixes[] = {
      {u"PX", UnitType::Pixel}, {u"PT", UnitType::Point},      {u"PC", UnitType::Pica},
      {u"IN", UnitType::Inch},  {u"MM", UnitType::Millimeter}, {u"CM", UnitType::Centimeter},
  };
  const String upper = Upper(unit);
  for (const Suffix& s : kSuffixes)
    if (upper == s.Text) return s.Type;
  RaiseArgumentExceptionText(u"UnitType", unit);
}

float ValueInfoToModelUnitsF(const IDocumentModelUnitConverter& unitConverter,
                             const ValueInfo& valueInfo) {
  const String unit = core::AsciiLower(valueInfo.Unit());
  const Ext v = valueInfo.Value();
  // Products are formed in Ext and rounded to float once, just before the converter is called.
  auto f = [](Ext x) { return static_cast<float>(x); };
  if (unit.empty()) return valueInfo.Value();
  // The converter is given centimetres, so 2 km is passed as 200000.
  if (unit == u"km") return unitConverter.CentimetersToModelUnitsF(f(v * 100000));
  if (unit == u"m") return unitConverter.CentimetersToModelUnitsF(f(v * 100));
  if (unit == u"cm") return unitConverter.CentimetersToModelUnitsF(f(v));
  if (unit == u"mm") return unitConverter.MillimetersToModelUnitsF(f(v));
  if (unit == u"in" || unit == u"inch") return unitConverter.InchesToModelUnitsF(f(v));
  if (unit == u"pt") return unitConverter.PointsToModelUnitsF(f(v));
  if (unit == u"pc") return unitConverter.PicasToModelUnitsF(f(v));
  if (unit == u"ft") return unitConverter.InchesToModelUnitsF(f(v * 12));
  // 5280 feet of 12 inches each.
  if (unit == u"mi") return unitConverter.InchesToModelUnitsF(f(v * 63360));  // a mile
  // The result is a plain fraction, not a length: "50%" gives 0.5. Callers that accept percentages
  // have to tell the two apart by the unit.
  if (unit == u"%") return f(v / 100);
  return valueInfo.Value();
}

// Number readers.

String TrimByNumberStyles(StringView text, NumberStyles::Styles styles) {
  // Both loops stop where begin and end meet, so text made only of white space gives an empty
  // string, which the integer readers then refuse.
  size_t begin = 0, end = text.size();
  if (styles.Contains(NumberStyles::Style::AllowLeadingWhite))
    while (begin < end && IsWhite(text[begin])) ++begin;
  if (styles.Contains(NumberStyles::Style::AllowTrailingWhite))
    while (end > begin && IsWhite(text[end - 1])) --end;
  return String(text.substr(begin, end - begin));
}

bool TryParseInteger(StringView text, NumberStyles::Styles styles, int32_t& value) {
  const String t = TrimByNumberStyles(text, styles);
  if (styles.Contains(NumberStyles::Style::AllowHexSpecifier)) {
    uint64_t hex = 0;
    if (!ReadHex(t, 32, hex)) return false;
    // Hexadecimal text describes the bit pattern, so "FFFFFFFF" gives -1 instead of failing as too
    // large. No sign or "0x" prefix is accepted.
    value = static_cast<int32_t>(static_cast<uint32_t>(hex));
    return true;
  }
  int64_t v = 0;
  if (!ReadDecimal(t, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
    return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool TryParseInt64(StringView text, NumberStyles::Styles styles, int64_t& value) {
  const String t = TrimByNumberStyles(text, styles);
  if (styles.Contains(NumberStyles::Style::AllowHexSpecifier)) {
    uint64_t hex = 0;
    if (!ReadHex(t, 64, hex)) return false;
    value = static_cast<int64_t>(hex);
    return true;
  }
  return ReadDecimal(t, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                     value);
}

bool TryParseIntegerText(StringView text, int32_t& value) {
  // With no styles nothing is trimmed: " 5" fails, while "-5" and "+5" are read.
  return TryParseInteger(text, {}, value);
}

bool TryParseDoubleInvariant(StringView text, double& value) {
  return core::TryStrToFloat(text, value, u'.');
}

bool TryParseFloat(StringView text, double& value) {
  return platform::text::TryStrToFloatLocale(text, value);
}

// Colours.

namespace {
constexpr NumberStyles::Styles kHexPair{NumberStyles::Style::AllowLeadingWhite,
                                        NumberStyles::Style::AllowTrailingWhite,
                                        NumberStyles::Style::AllowHexSpecifier};

// Reads pairs of hexadecimal digits into one byte each; a pair that reads as 0 but is
// not "00" fails the whole colour.
bool ReadHexBytes(StringView digits, uint32_t& result) {
  uint32_t acc = 0;
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    const StringView pair = digits.substr(i, 2);
    int32_t byte = 0;
    // A failed read is turned into 0 so that the next test covers it too: the only pair allowed to
    // give 0 is "00".
    if (!TryParseInteger(pair, kHexPair, byte)) byte = 0;
    if (byte == 0 && pair != u"00") return false;
    acc = (acc << 8) | static_cast<uint32_t>(byte & 0xFF);
  }
  // Written only on success, so the caller's variable is untouched when a pair is refused.
  result = acc;
  return true;
}

AlphaColor NamedColor(StringView text) {
  uint32_t argb = 0;
  return core::LookupCssColor(text, argb) ? argb : 0;
}

// "rgb(" r, g, b ")" with spaces ignored and exactly three decimal numbers.
bool ReadRgbFunction(StringView text, AlphaColor& color) {
  if (text.size() < 4 || !core::AsciiEqualsIgnoreCase(text.substr(0, 4), u"rgb(")) return false;
  const size_t close = text.find(u')', 4);
  if (close == StringView::npos) return false;
  String inner;
  for (const char16_t c : text.substr(4, close - 4))
    if (c != u' ') inner.push_back(c);
  int32_t parts[3];
  size_t count = 0, start = 0;
  for (;;) {
    const size_t comma = inner.find(u',', start);
    const String part = inner.substr(start, comma == String::npos ? String::npos : comma - start);
    int32_t v = 0;
    // The count is tested before the store, so a fourth number fails instead of writing past the
    // array. An empty part, as in "rgb()" or "rgb(1,,2)", fails in the integer reader.
    if (count >= 3 || !TryParseIntegerText(part, v)) return false;
    // Out-of-range numbers are clamped, not refused: "rgb(300, -5, 128)" gives 255, 0 and 128,
    // that is 0xFFFF0080.
    parts[count++] = v < 0 ? 0 : (v > 255 ? 255 : v);
    if (comma == String::npos) break;
    start = comma + 1;
  }
  // Fewer than three numbers leave the loop normally and are refused here.
  if (count != 3) return false;
  color = 0xFF000000u | (static_cast<uint32_t>(parts[0]) << 16) |
          (static_cast<uint32_t>(parts[1]) << 8) | static_cast<uint32_t>(parts[2]);
  return true;
}
}  // namespace

AlphaColor ParseColor(StringView text) {
  uint32_t value = 0;
  if (!text.empty() && text[0] == u'#') {
    const StringView digits = text.substr(1);
    String expanded;
    switch (digits.size()) {
      case 3:
      case 4:
        // The short forms double each digit: "#1AF" becomes "11AAFF" and gives 0xFF11AAFF, and in
        // "#81AF" the leading 8 becomes alpha 0x88.
        for (const char16_t c : digits) expanded.append(2, c);
        break;
      case 6:
      case 8:
        expanded = String(digits);
        break;
      default:
        return NamedColor(text);
    }
    // Text with "#" and a fitting length but a bad digit ends here with 0; the colour names are
    // not tried.
    if (!ReadHexBytes(expanded, value)) return 0;
    // Six digits carry no alpha and are made opaque, so "#000000" gives 0xFF000000 and stays
    // distinct from 0, the automatic colour. Eight digits keep the alpha they state.
    return expanded.size() == 6 ? 0xFF000000u | value : value;
  }
  // A six-letter name such as "orange" also gets here, fails at its first pair "or" and goes on to
  // the name lookup.
  if (text.size() == 6 && ReadHexBytes(text, value)) return 0xFF000000u | value;
  AlphaColor color = 0;
  if (ReadRgbFunction(text, color)) return color;
  return NamedColor(text);
}

}  // namespace qv::wp
