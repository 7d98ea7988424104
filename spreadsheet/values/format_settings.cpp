// Format settings and the General text of numbers.
#include "spreadsheet/values/format_settings.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "core/strings.h"
#include "platform/text/case_mapping.h"
#include "platform/text/date_time_text.h"
#include "spreadsheet/values/decimal_digits.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

// Loads a locale's number, currency and date conventions, sets up the formula language's
// separators and operator texts on top of them, and converts between numbers and text.
// Construction and UpdateSettings both go locale first, formula fields second, because the
// currency text and part of the break characters are taken from Data. BreakChars is a stored
// result, so it has to be rebuilt after a separator, an operator text or the reference style
// changes. The number functions keep no state of their own.
SpreadSheetCustomFormatSettings::SpreadSheetCustomFormatSettings() {
  ReadLocale();
}

uint32_t SpreadSheetCustomFormatSettings::GetLocaleID() const {
  return platform::text::kInvariantLocaleId;
}

void SpreadSheetCustomFormatSettings::Assign(const SpreadSheetCustomFormatSettings& source) {
  Data = source.Data;
  Dates = source.Dates;
  DateTimeSystem = source.DateTimeSystem;
}

void SpreadSheetCustomFormatSettings::UpdateSettings() {
  ReadLocale();
}

void SpreadSheetCustomFormatSettings::ReadLocale() {
  Data = platform::text::LocaleIdFormatSettings(GetLocaleID());
  Dates = platform::text::LocaleIdDateFormatSettings(GetLocaleID());
  DateTimeSystem = SpreadSheetDateTimeSystem::dts1900;
}

SpreadSheetFormatSettings::SpreadSheetFormatSettings() {
  ReadFormulaSettings();
}

// A source that is only the locale part leaves the formula fields here as they were. From a full
// source BreakChars is copied along with the fields it was built from.
void SpreadSheetFormatSettings::Assign(const SpreadSheetCustomFormatSettings& source) {
  SpreadSheetCustomFormatSettings::Assign(source);
  if (const auto* s = dynamic_cast<const SpreadSheetFormatSettings*>(&source)) {
    ArraySeparator = s->ArraySeparator;
    BreakChars = s->BreakChars;
    CurrencyFormat = s->CurrencyFormat;
    Operations = s->Operations;
    R1C1Reference = s->R1C1Reference;
  }
}

void SpreadSheetFormatSettings::UpdateSettings() {
  SpreadSheetCustomFormatSettings::UpdateSettings();
  ReadFormulaSettings();
}

// The array separator and the reference style are set before ResetOperations, which ends by
// building BreakChars from them. A refresh therefore also drops an R1C1 choice and changed
// operator texts.
void SpreadSheetFormatSettings::ReadFormulaSettings() {
  CurrencyFormat = Data.CurrencyString;
  ArraySeparator = u';';
  R1C1Reference = false;
  ResetOperations();
}

void SpreadSheetFormatSettings::ResetOperations() {
  static constexpr const char16_t* kTexts[kFormulaOperationCount] = {
      u"+", u"-",  u"*", u"/", u"^", u"&", u"<", u"<=", u"=", u">=",
      u">", u"<>", u" ", u",", u":", u"",  u"-", u"%",  u""};
  for (int i = 0; i < kFormulaOperationCount; ++i) Operations[i] = kTexts[i];
  Operations[static_cast<size_t>(SpreadSheetFormulaOperation::opRange)] = u":";
  RebuildBreakChars();
}

void SpreadSheetFormatSettings::RebuildBreakChars() {
  String chars = u"\t\n\r$\"!:'(){}";
  chars.push_back(ArraySeparator);
  chars.push_back(Data.ListSeparator);
  // In R1C1 style brackets are part of a reference, as in R[1]C[-1], so there they must not end a
  // token.
  if (!R1C1Reference) chars += u"[]";
  // The standard two-character operators need no entry: "<", "=" and ">" are in the list as
  // operators of their own. Empty texts are passed over, and a character may stand twice, as "-"
  // does.
  for (const String& op : Operations)
    if (op.size() == 1) chars += op;
  BreakChars = std::move(chars);
}

String SpreadSheetFormatSettings::GetFunctionName(StringView resourceName) const {
  return platform::text::ToUpper(SpreadSheetText(resourceName));
}

String FloatToGeneralText(const SpreadSheetCustomFormatSettings& settings, double value) {
  String out;
  AppendFloatGeneralText(out, settings, value);
  return out;
}

void AppendFloatGeneralText(String& out, const SpreadSheetCustomFormatSettings& settings,
                            double value) {
  const char16_t separator = settings.Data.DecimalSeparator;
  const double a = std::fabs(value);
  // Without this test infinity would pass as a magnitude above 1e11 and go to the scientific form.
  if (std::isfinite(value)) {
    // General fits a number in eleven characters besides its sign: below 0.0001 the fixed
    // form ("0." and nine decimals) shows fewer digits than the scientific one's six, so a
    // number that needs more than nine decimals (counted to twelve) is shown scientific:
    // -6.2115512e-06 as -6.21155E-06, not -0.000006212; 0.000012 stays fixed.
    bool scientific = a > 1e11 || (a > 0 && a < 1e-10);
    if (!scientific && a > 0 && a < 1e-4) {
      DigitBuffer digits;
      digits.Load(a);
      digits.Round(12);
      // Rearranged, this is Length - Point > 9, the count of decimals needed.
      scientific = digits.Length > 9 + digits.Point;
    }
    if (scientific) {
      out += FormatFloatScientific(value, 5, separator);
      return;
    }
  }
  // A whole number of up to ten digits is its digits: no rounding to ten places can change it.
  if (a >= 1 && a < 1e10 && a == std::trunc(a)) {
    // Ten digits and a sign take eleven places at most. The digits come out lowest first, so the
    // buffer is filled from its end: -120 stores 0, 2, 1 and then the sign. At least one digit is
    // written because a is 1 or more.
    char16_t digits[12];
    size_t n = std::size(digits);
    for (auto whole = static_cast<uint64_t>(a); whole > 0; whole /= 10)
      digits[--n] = static_cast<char16_t>(u'0' + whole % 10);
    if (value < 0) digits[--n] = u'-';
    out.append(digits + n, std::size(digits) - n);
    return;
  }
  // Left for here are zero, numbers with a fraction, whole numbers from 1e10 to 1e11, and the
  // infinities and NaN.
  AppendFloatFixedSignificant(out, value, 10, separator);
}

bool TryTextToFloat(StringView text, double& value,
                    const SpreadSheetCustomFormatSettings& settings) {
  return core::TryStrToFloat(text, value, settings.Data.DecimalSeparator);
}

bool TryTextToNumeric(StringView text, double& value) {
  const char16_t decimal = platform::text::UserDecimalSeparator();
  // The number reading goes first, so a text that could be either is a number: with "." as the
  // decimal separator "1.5" is one and a half, not a date.
  if (core::TryStrToFloat(text, value, decimal)) return true;
  return platform::text::TryReadDateTime(text, platform::text::UserDateFormatSettings(), decimal,
                                         value);
}

}  // namespace qv::sheet
