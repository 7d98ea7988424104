// Measurement values of the user interface.
#include "wordprocessor/model/units/ui_units.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/text/locale_format.h"
#include "wordprocessor/model/units/measurement_units.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/model/units/split_text.h"

namespace qv::wp {

namespace {
using Ext = long double;

// Asked anew on each call, with nothing cached here. A text has to be split and trimmed under the
// separator it was written with, because a different one counts as a foreign character.
char16_t Separator() {
  return platform::text::UserFormatSettings().DecimalSeparator;
}

// ASCII digits only. Digits of other scripts make MatchGrammar reject the text.
bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Document has no suffix to show, so Inch stands in for it before a precision or a suffix is
// looked up.
RichTextDocumentUnit ActualUnit(RichTextDocumentUnit unit) {
  return unit == RichTextDocumentUnit::Document ? RichTextDocumentUnit::Inch : unit;
}

// The value text split from its suffix, and the unit the suffix names.
struct SplitText {
  // Not trimmed: a blank between the number and its suffix is still here, and ParseText removes
  // it.
  String ValueText;
  RichTextDocumentUnit Unit;
};

// Tries the suffixes in a fixed order, and the first one that ends the text wins. In percent mode
// GetUnitSuffix returns the same text for each unit, so a match there reports Inch, the first in
// the order, whatever the default unit is.
SplitText SplitSuffix(StringView text, RichTextDocumentUnit defaultUnit, bool isValueInPercent) {
  static constexpr RichTextDocumentUnit kOrder[] = {
      RichTextDocumentUnit::Inch, RichTextDocumentUnit::Millimeter,
      RichTextDocumentUnit::Centimeter, RichTextDocumentUnit::Point};
  for (const RichTextDocumentUnit unit : kOrder) {
    const String suffix =
        core::Trim(UnitAbbreviationDictionary::GetUnitSuffix(unit, isValueInPercent));
    // An empty suffix would match the end of any text, so it must be skipped before the
    // comparison.
    if (suffix.empty() || !core::EndsWith(text, suffix)) continue;
    return {String(text.substr(0, text.size() - suffix.size())), unit};
  }
  // Without a suffix the whole text is the number, and the default unit decides its meaning.
  return {String(text), ActualUnit(defaultUnit)};
}

// The grammar of a typed value: an optional sign, digits, an optional separator and
// digits. On a match `digits` is everything after the sign.
bool MatchGrammar(StringView text, char16_t separator, char16_t& sign, String& digits) {
  size_t i = 0;
  sign = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) sign = text[i++];
  const size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  // Digits may be missing on either side of the separator, so "5.", ".5", a lone "." and the empty
  // text all match.
  if (i < text.size() && text[i] == separator) {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  // Anything left over rejects the text: "1.2.3" stops at its second separator. `digits` is then
  // left as it was, while `sign` may already be set.
  if (i != text.size()) return false;
  digits = String(text.substr(start));
  return true;
}

// The outcome of reading a text. Without a match Digits is "0" and Negative is false, but Unit is
// still the one found by SplitSuffix.
struct Parsed {
  bool Matched;
  String Digits;
  bool Negative;
  RichTextDocumentUnit Unit;
};

// Shared by the parsing constructor and TryParse. The suffix has to be cut first, since the
// grammar accepts no letters or percent sign, and the blanks it leaves behind are trimmed next.
Parsed ParseText(StringView text, RichTextDocumentUnit defaultUnit, bool isValueInPercent) {
  const SplitText split = SplitSuffix(text, defaultUnit, isValueInPercent);
  const char16_t separator = Separator();
  char16_t sign = 0;
  String digits;
  Parsed result{};
  result.Unit = split.Unit;
  result.Matched = MatchGrammar(core::Trim(split.ValueText), separator, sign, digits);
  if (!result.Matched) {
    result.Digits = u"0";
    result.Negative = false;
    return result;
  }
  result.Digits = digits;
  // A minus needs a number to apply to: "-" and "-." are not negative, whereas "-0" keeps its
  // sign.
  result.Negative = sign == u'-' && !digits.empty() && digits != String(1, separator);
  return result;
}
}  // namespace

UnitPrecisions UnitPrecisions::CreateDefault() {
  return Create({0, 1, 0, 1, 0});
}

UnitPrecisions UnitPrecisions::Create(const Values& defaultPrecisions) {
  UnitPrecisions p;
  p.defaultPrecisions_ = defaultPrecisions;
  return p;
}

// Indexed by the numeric value of the enum, so Values must follow its order. A value past the end
// gives 0 instead of reading outside the array. UIUnit keeps one decimal more than the number
// returned here.
int32_t UnitPrecisions::GetPrecision(RichTextDocumentUnit unit) const {
  const auto i = static_cast<size_t>(unit);
  return i < defaultPrecisions_.size() ? defaultPrecisions_[i] : 0;
}

String UnitAbbreviationDictionary::GetUnitAbbreviation(RichTextDocumentUnit unit) {
  switch (unit) {
    case RichTextDocumentUnit::Inch:
      return GetResString(sqeRichTextUnitsInches);
    case RichTextDocumentUnit::Millimeter:
      return GetResString(sqeRichTextUnitsMillimeters);
    case RichTextDocumentUnit::Centimeter:
      return GetResString(sqeRichTextUnitsCentimeters);
    case RichTextDocumentUnit::Point:
      return GetResString(sqeRichTextUnitsPoints);
    // Document and unknown values end here. SplitSuffix skips the empty text, and ToString appends
    // nothing.
    default:
      return String();
  }
}

String UnitAbbreviationDictionary::GetUnitSuffix(RichTextDocumentUnit unit, bool isValueInPercent) {
  return isValueInPercent ? GetResString(sqeRichTextUnitsPercent) : GetUnitAbbreviation(unit);
}

bool UnitAbbreviationDictionary::IsValidUnit(RichTextDocumentUnit unit) {
  return unit != RichTextDocumentUnit::Document;
}

UIUnit::UIUnit(float value, RichTextDocumentUnit type)
    : UIUnit(value, type, UnitPrecisions::CreateDefault()) {}

// Only the shown text is rounded; value_ keeps the number as given. With precision 1, 1.234 inches
// shows as 1.23 while Value() stays 1.234, so converting back to twips does not pick up the
// display rounding.
UIUnit::UIUnit(float value, RichTextDocumentUnit type, const UnitPrecisions& unitPrecisions)
    : unitType_(ActualUnit(type)), unitPrecisions_(unitPrecisions), value_(value) {
  const int32_t decimals = unitPrecisions_.GetPrecision(unitType_) + 1;
  const Ext scale = std::pow(10.0L, static_cast<Ext>(decimals));
  // Works on the magnitude because the sign is kept in isNegative_ and ToString puts it back. With
  // two decimals 0.125 becomes 12.5, then 12 by ties to even, then 0.12.
  const Ext rounded = std::nearbyint(std::fabs(static_cast<Ext>(value)) * scale) / scale;
  stringValue_ = platform::text::FloatToStrLocale(static_cast<double>(rounded));
  isNegative_ = value < 0;
}

UIUnit::UIUnit(StringView value, RichTextDocumentUnit defaultUnitType,
               const UnitPrecisions& unitPrecisions, bool isValueInPercent)
    : isValueInPercent_(isValueInPercent), unitPrecisions_(unitPrecisions) {
  const Parsed parsed = ParseText(value, defaultUnitType, isValueInPercent);
  // The unit must be known before the next steps, because it selects how many decimals are kept.
  unitType_ = parsed.Unit;
  isNegative_ = parsed.Negative;
  // The value is read back from this shortened text, so text and number agree: "-1.239" with
  // precision 1 is cut to "1.23" and gives -1.23.
  stringValue_ = GetValidValueString(parsed.Digits, unitPrecisions_.GetPrecision(unitType_) + 1);
  double number = 0;
  platform::text::TryStrToFloatLocale(stringValue_, number);
  value_ = static_cast<float>(isNegative_ ? -number : number);
}

// Leaves `result` untouched on failure. The default precisions are stored, not those of any
// converter.
bool UIUnit::TryParse(StringView text, RichTextDocumentUnit defaultUnitType, UIUnit& result,
                      bool isValueInPercent) {
  const Parsed parsed = ParseText(text, defaultUnitType, isValueInPercent);
  if (!parsed.Matched) return false;
  result = UIUnit();
  result.isValueInPercent_ = isValueInPercent;
  result.unitType_ = parsed.Unit;
  result.unitPrecisions_ = UnitPrecisions::CreateDefault();
  // The digits go in as typed, neither padded nor cut, and may be empty or a lone separator. As
  // value_ stays 0, ToTwipsUnitF on such a result gives 0.
  result.stringValue_ = parsed.Digits;
  result.isNegative_ = parsed.Negative;
  return true;
}

// Zeros are trimmed for display only: a stored "1.50" shows as "1.5" and stays as it is. The
// suffix is appended with any blanks the resource has, which SplitSuffix allows for when the text
// is read again.
String UIUnit::ToString() const {
  String text = isNegative_ ? u"-" : u"";
  text += TrimInsignificantZeros(stringValue_);
  text += UnitAbbreviationDictionary::GetUnitSuffix(unitType_, isValueInPercent_);
  return text;
}

// Two decimals give "0.00" under a "." separator; zero or fewer give a plain "0" without one.
String UIUnit::CreateZeroStringValue(int32_t decimals) {
  String text = u"0";
  if (decimals > 0) {
    text.push_back(Separator());
    text.append(static_cast<size_t>(decimals), u'0');
  }
  return text;
}

// Splits at the first separator, so later ones stay in the result: "1.2.3" gives "2.3".
String UIUnit::GetRightPart(StringView value) {
  const size_t pos = value.find(Separator());
  return pos == StringView::npos ? String() : String(value.substr(pos + 1));
}

// Shortens without rounding: "239" to two digits is "23", and "5" is padded to "50". A length of
// zero or less gives the empty text.
String UIUnit::GetValueOfDesiredLength(StringView value, int32_t length) {
  if (length <= 0) return String();
  const auto n = static_cast<size_t>(length);
  String text(value.substr(0, n));
  if (text.size() < n) text.append(n - text.size(), u'0');
  return text;
}

// Brings unsigned digits to a fixed number of decimals. With two decimals ".5" becomes "0.50", and
// leading zeros survive, so "007" becomes "007.00".
String UIUnit::GetValidValueString(StringView value, int32_t decimals) {
  if (value.empty()) return CreateZeroStringValue(decimals);
  const char16_t separator = Separator();
  const std::vector<String> parts = SplitAt(value, separator);
  // Three parts mean two separators. Such a text becomes zero as a whole instead of being read in
  // part.
  if (parts.size() >= 3) return CreateZeroStringValue(decimals);
  const String integerPart = parts[0].empty() ? String(u"0") : parts[0];
  const String decimalPart = parts.size() == 2 ? parts[1] : String();
  if (!IsIntegerValue(integerPart) || !IsIntegerValue(decimalPart))
    return CreateZeroStringValue(decimals);
  if (decimals <= 0) return integerPart;
  return integerPart + separator + GetValueOfDesiredLength(decimalPart, decimals);
}

bool UIUnit::IsIntegerValue(StringView value) {
  for (const char16_t c : value)
    if (!IsDigit(c)) return false;
  return true;
}

String UIUnit::TrimBeginInsignificantZeros(StringView value) {
  size_t zeros = 0;
  while (zeros < value.size() && value[zeros] == u'0') ++zeros;
  // A text of nothing but zeros is returned whole, so "0" never becomes empty.
  if (zeros == 0 || zeros == value.size()) return String(value);
  // One zero stays before a separator (or anything else that is not a digit).
  if (!IsDigit(value[zeros])) --zeros;
  return String(value.substr(zeros));
}

String UIUnit::TrimEndInsignificantZeros(StringView value) {
  const char16_t separator = Separator();
  // Without a separator the trailing zeros belong to the integer: "100" must stay "100".
  if (value.find(separator) == StringView::npos) return String(value);
  size_t end = value.size();
  while (end > 0 && value[end - 1] == u'0') --end;
  // When the whole fraction was zeros the separator goes too, so "2.00" ends as "2".
  if (end > 0 && value[end - 1] == separator) --end;
  return String(value.substr(0, end));
}

String UIUnit::TrimInsignificantZeros(StringView value) {
  return TrimBeginInsignificantZeros(TrimEndInsignificantZeros(value));
}

// The value passes through float, which holds whole numbers exactly up to 16777216; larger ones
// may shift slightly.
UIUnit UIUnitConverter::ToUIUnit(int32_t value, RichTextDocumentUnit type,
                                 bool isValueInPercent) const {
  return ToUIUnitF(static_cast<float>(value), type, isValueInPercent);
}

UIUnit UIUnitConverter::ToUIUnitF(float value, RichTextDocumentUnit type,
                                  bool isValueInPercent) const {
  if (isValueInPercent) {
    // The number is a percentage already, so no twips conversion applies, but `type` still selects
    // the rounding of the text. The flag is set afterwards because this constructor does not take
    // it.
    UIUnit result(value, type, unitPrecisions_);
    result.isValueInPercent_ = true;
    return result;
  }
  switch (type) {
    case RichTextDocumentUnit::Inch:
      return UIUnit(TwipsToInchesF(value), type, unitPrecisions_);
    case RichTextDocumentUnit::Millimeter:
      return UIUnit(TwipsToMillimetersF(value), type, unitPrecisions_);
    case RichTextDocumentUnit::Centimeter:
      return UIUnit(TwipsToCentimetersF(value), type, unitPrecisions_);
    case RichTextDocumentUnit::Point:
      return UIUnit(TwipsToPointsF(value), type, unitPrecisions_);
    default:
      // The default object keeps Document as its unit, with an empty text and value 0. The value
      // constructor would have turned Document into Inch.
      return UIUnit();
  }
}

// The argument decides about percent, not the value's own flag, so callers must pass the mode that
// fits the value.
float UIUnitConverter::ToTwipsUnitF(const UIUnit& value, bool isValueInPercent) const {
  if (isValueInPercent) return value.Value();
  // Computed in the wider type, so the result is rounded to float once, at the end.
  const Ext v = value.Value();
  switch (value.UnitType()) {
    case RichTextDocumentUnit::Inch:
      return static_cast<float>(v * 1440);
    case RichTextDocumentUnit::Millimeter:
      return static_cast<float>(v * 1440 / 25.4L);
    case RichTextDocumentUnit::Centimeter:
      return static_cast<float>(v * 1440 / 2.54L);
    case RichTextDocumentUnit::Point:
      return static_cast<float>(v * 20);
    default:
      return 0;
  }
}

// One centimeter is about 566.93 twips and becomes 567; minus one centimeter becomes -567.
int32_t UIUnitConverter::ToTwipsUnit(const UIUnit& value, bool isValueInPercent) const {
  const float twips = ToTwipsUnitF(value, isValueInPercent);
  return ToInt(twips >= 0 ? std::ceil(static_cast<double>(twips))
                          : std::floor(static_cast<double>(twips)));
}

int32_t UIUnitConverter::ToInt(double value) {
  // NaN fails both comparisons below, so it must be caught first. The bounds come before the cast
  // because converting an out-of-range floating value to an integer is undefined in C++.
  if (std::isnan(value)) return 0;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

UIUnit UIUnitConverter::CreateUIUnit(StringView text, RichTextDocumentUnit defaultUnitType,
                                     bool isValueInPercent) const {
  return UIUnit(text, defaultUnitType, unitPrecisions_, isValueInPercent);
}

float ConvertUnitValueF(RichTextDocumentUnit from, RichTextDocumentUnit to, float value) {
  // value × Mul ÷ Div, rows "from" and columns "to" in the order of the units.
  struct Ratio {
    // Kept apart so that a ratio such as 1/300, which has no exact binary form, is not rounded
    // before it is applied.
    Ext Mul, Div;
  };
  // Entries mirrored across the diagonal are reciprocals, so a change to one needs the same change
  // in its mirror. Two inches to points uses row 1, column 4: 2 × 72 ÷ 1 = 144.
  static constexpr Ratio kRatios[5][5] = {
      {{1, 1}, {1, 300}, {127, 1500}, {127, 15000}, {6, 25}},    // Document
      {{300, 1}, {1, 1}, {25.4L, 1}, {2.54L, 1}, {72, 1}},       // Inch
      {{1500, 127}, {1, 25.4L}, {1, 1}, {1, 10}, {72, 25.4L}},   // Millimeter
      {{15000, 127}, {1, 2.54L}, {10, 1}, {1, 1}, {72, 2.54L}},  // Centimeter
      {{25, 6}, {1, 72}, {25.4L, 72}, {2.54L, 72}, {1, 1}},      // Point
  };
  const auto f = static_cast<size_t>(from), t = static_cast<size_t>(to);
  // The range check guards the table lookup: a unit outside the enum returns the value
  // unconverted.
  if (from == to || f >= 5 || t >= 5) return value;
  return static_cast<float>(static_cast<Ext>(value) * kRatios[f][t].Mul / kRatios[f][t].Div);
}

}  // namespace qv::wp
