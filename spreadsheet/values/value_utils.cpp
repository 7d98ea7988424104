// Value routines: typed text, dates, errors, comparison, areas, references, units.
#include "spreadsheet/values/value_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/date_time.h"
#include "core/strings.h"
#include "platform/text/case_mapping.h"
#include "platform/text/date_time_text.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace value_utils_detail {

// The Boolean words, read from the engine's texts and read again whenever their
// language changes.
class LocalizationHelper {
 public:
  // The object is created on first use and is not deleted, because the language handler set up in
  // its constructor holds a pointer to it.
  static LocalizationHelper& Instance() {
    static LocalizationHelper* helper = new LocalizationHelper;  // lives as long as the texts
    return *helper;
  }
  // Hands out a copy made under the lock, since a language change on another thread may replace
  // the string at that moment.
  String True() {
    std::lock_guard lock(mutex_);
    return true_;
  }
  String False() {
    std::lock_guard lock(mutex_);
    return false_;
  }

 private:
  LocalizationHelper() {
    Reload();
    SpreadSheetResources().OnLanguageChanged.Add([this] { Reload(); });
  }
  void Reload() {
    // Both texts are fetched before the lock is taken, so the mutex is not held during calls into
    // the text resources, and readers wait only for two moves.
    String t = SpreadSheetText(u"sqeSpreadSheetTrue");
    String f = SpreadSheetText(u"sqeSpreadSheetFalse");
    std::lock_guard lock(mutex_);
    true_ = std::move(t);
    false_ = std::move(f);
  }

  std::mutex mutex_;
  String true_;
  String false_;
};

// Empty and null count as the same thing in comparisons: 0 against a number, the empty text
// against a text.
bool IsEmptyKind(const core::Variant& v) {
  return v.IsEmpty() || v.IsNull();
}

bool IsNumberKind(const core::Variant& v) {
  return v.IsNumeric();
}

// 64-bit integers and currencies skip the conversion to double, which holds only 53 bits exactly;
// where long double is wider, large neighbours stay apart. A currency of 25000 becomes 2.5. A
// value that gives no number, such as an empty one, counts as 0.
long double NumberOf(const core::Variant& v) {
  if (v.Type() == core::VariantType::Int64) return static_cast<long double>(v.AsInt64());
  if (v.Type() == core::VariantType::Currency)
    return static_cast<long double>(v.AsCurrency()) / 10000;
  double number = 0;
  return v.TryAsDouble(number) ? number : 0;
}

// Single-byte texts compare as the texts they decode to.
core::Variant AsText(const core::Variant& v) {
  // Other values pass through as they are, so VarCompare can convert both operands when only one
  // of them is a byte string.
  return v.Type() == core::VariantType::ByteString ? core::Variant(core::VariantToText(v)) : v;
}

// Text comparison may return a number of any size. Cutting it to -1, 0 or 1 gives callers fixed
// results and lets VarCompare swap its operands by negating.
int Sign(int v) {
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}

[[noreturn]] void RaiseUnordered() {
  throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetVarCompareError"));
}

// Numbers (and empty values, as 0) before Booleans, FALSE before TRUE.
int CompareCore(const core::Variant& a, const core::Variant& b) {
  const bool aBool = a.Type() == core::VariantType::Boolean;
  const bool bBool = b.Type() == core::VariantType::Boolean;
  const bool aNumber = IsNumberKind(a) || IsEmptyKind(a);
  const bool bNumber = IsNumberKind(b) || IsEmptyKind(b);
  // Texts have been dealt with by VarCompare before this point, so what is refused here is a value
  // such as an array, which has no order against a number.
  if (!(aBool || aNumber) || !(bBool || bNumber)) RaiseUnordered();
  // FALSE against TRUE is 0 - 1 = -1. Once this line is passed at most one side is a Boolean, and
  // that side is the greater one.
  if (aBool && bBool) return static_cast<int>(a.AsBoolean()) - static_cast<int>(b.AsBoolean());
  if (aBool) return 1;
  if (bBool) return -1;
  const long double x = NumberOf(a), y = NumberOf(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

}  // namespace value_utils_detail

String TrueWord() {
  return value_utils_detail::LocalizationHelper::Instance().True();
}

String FalseWord() {
  return value_utils_detail::LocalizationHelper::Instance().False();
}

// ---- Text to values ---------------------------------------------------------------------

bool IsNumericVariant(const core::Variant& value) {
  // Booleans count as numeric here, although comparison ranks them apart from numbers.
  return value.Type() == core::VariantType::Boolean || value_utils_detail::IsNumberKind(value);
}

bool IsEmptyOrNullVariant(const core::Variant& value) {
  return value_utils_detail::IsEmptyKind(value);
}

// Drops every separator without looking at the size of the groups, so 1,2,3 turns into 123. Where
// groups of three matter, TryTextToGroupedNumber checks them itself.
String RemoveThousandSeparators(StringView text, const SpreadSheetCustomFormatSettings& settings) {
  String s(text);
  s.erase(std::remove(s.begin(), s.end(), settings.Data.ThousandSeparator), s.end());
  return s;
}

// Takes the signs off one after another until a bare number is left: ($1,234.50) loses the
// parentheses, then the currency sign, then the comma, and 1234.50 is negated at the end. The
// result is written only on success.
bool TryTextToCurrency(StringView text, double& value,
                       const SpreadSheetCustomFormatSettings& settings) {
  const String& currency = settings.Data.CurrencyString;
  // An empty currency string would be found in every text and turn plain numbers into currencies,
  // so it ends the attempt.
  if (currency.empty() || text.find(currency) == StringView::npos) return false;
  String s = core::Trim(text);
  // The sign has to be noted before the next lines remove the minus or the parentheses that show
  // it.
  bool negative =
      (s.size() >= 2 && s.front() == u'(' && s.back() == u')') || s.find(u'-') != String::npos;
  if (const size_t minus = s.find(u'-'); minus != String::npos) s.erase(minus, 1);
  if (s.size() >= 2 && s.front() == u'(' && s.back() == u')') s = s.substr(1, s.size() - 2);
  if (const size_t at = s.find(currency); at != String::npos) s.erase(at, currency.size());
  // The currency sign may have been set apart by a blank, as in 2,50 €, so the text is trimmed
  // once more after the sign is gone.
  s = RemoveThousandSeparators(core::Trim(s), settings);
  double amount = 0;
  // The separators of the settings come first; the user's decimal separator is a second chance
  // when they fail.
  if (!TryTextToFloat(s, amount, settings) &&
      !core::TryStrToFloat(s, amount, platform::text::UserDecimalSeparator()))
    return false;
  // The currency type holds +-922,337,203,685,477.5807.
  if (!(std::fabs(amount) < 922337203685477.0)) return false;
  value = negative ? -amount : amount;
  return true;
}

namespace value_utils_detail {

// Only the ASCII digits count, so digits of other scripts end a run.
bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Reads a run of digits at `at` (at most `limit` of them); false when there is none.
bool ReadDigits(StringView text, size_t& at, int64_t& number, size_t& count, size_t limit = 15) {
  // With at most 15 digits the sum stays far below the limit of a 64-bit integer and is exact as a
  // double, so no overflow check is needed.
  number = 0;
  count = 0;
  while (at < text.size() && IsDigit(text[at]) && count < limit) {
    number = number * 10 + (text[at] - u'0');
    ++at;
    ++count;
  }
  // A run longer than the limit is refused, not cut: with a limit of 4, 20245 stops after 2024,
  // sees the 5 and fails.
  return count > 0 && (at >= text.size() || !IsDigit(text[at]));
}

}  // namespace value_utils_detail

// Reads numbers that the plain reader turns down: those with proper groups of three and those in
// parentheses. It collects the digits without separators in a second string and lets the float
// parser judge it, so -1,234.5 is parsed as -1234.5 and gets the format #,##0.00. The outputs are
// written only on success.
bool TryTextToGroupedNumber(StringView text, double& value, String& formatCode,
                            const SpreadSheetCustomFormatSettings& settings) {
  using value_utils_detail::IsDigit;
  const char16_t group = settings.Data.ThousandSeparator;
  const char16_t decimal = settings.Data.DecimalSeparator;
  String s = core::Trim(text);
  bool negative = false;
  const bool parenthesised = s.size() >= 3 && s.front() == u'(' && s.back() == u')';
  if (parenthesised) {
    s = core::Trim(StringView(s).substr(1, s.size() - 2));
    negative = true;
  }
  String plain;
  size_t at = 0;
  // A sign is taken only outside parentheses. In (-100) it stays in the way, no leading digits are
  // counted, and the text is refused further down.
  if (!parenthesised && at < s.size() && (s[at] == u'-' || s[at] == u'+')) plain += s[at++];
  const size_t start = at;
  bool grouped = false;
  while (at < s.size() && IsDigit(s[at])) plain += s[at++];
  // The count of digits before the first separator decides twice: groups may follow only one to
  // three digits, and a number without a whole part is refused.
  const size_t first = at - start;
  if (group != 0 && group != decimal && first > 0 && first <= 3) {
    // Each turn takes a separator with exactly three digits after it. In 12,3456 a fourth digit
    // follows, so the loop does not start and nothing counts as grouped.
    while (at + 3 < s.size() + 0 && s[at] == group && IsDigit(s[at + 1]) && IsDigit(s[at + 2]) &&
           IsDigit(s[at + 3]) && (at + 4 >= s.size() || !IsDigit(s[at + 4]))) {
      plain.append(s, at + 1, 3);
      at += 4;
      grouped = true;
    }
  }
  // With neither groups nor parentheses the text is left to the readers that come later, such as
  // those for fractions and dates.
  if (!grouped && !parenthesised) return false;
  const bool fraction = at < s.size() && s[at] == decimal;
  // The rest is copied unchecked, because the parser rejects what does not belong: 1,000,5 leaves
  // a second comma in the copy and fails.
  plain.append(s, at, String::npos);
  double number = 0;
  if (first == 0 || !core::TryStrToFloat(plain, number, decimal) || !std::isfinite(number))
    return false;
  value = negative ? -number : number;
  // Parentheses alone suggest no format, so (100) gives -100 with an empty code. Any decimal part
  // gets two places, however many were typed.
  formatCode = grouped ? (fraction ? u"#,##0.00" : u"#,##0") : String();
  return true;
}

namespace value_utils_detail {

// "0 1/2", "-1 3/4": a whole number, blanks, and a fraction; its format has as many
// denominator digits as were typed.
bool TryMixedFraction(StringView text, double& value, String& formatCode) {
  const String s = core::Trim(text);
  size_t at = 0;
  // The minus is kept aside for the whole sum: -1 3/4 is -(1 + 0.75) = -1.75, while a negative
  // whole part alone would give -0.25.
  const bool negative = at < s.size() && s[at] == u'-';
  if (negative) ++at;
  int64_t whole, numerator, denominator;
  size_t count, denominatorDigits;
  // The blank after the whole part is required. A bare 1/2 fails here and can still be read as a
  // date.
  if (!ReadDigits(s, at, whole, count) || at >= s.size() || s[at] != u' ') return false;
  while (at < s.size() && s[at] == u' ') ++at;
  if (!ReadDigits(s, at, numerator, count, 5) || at >= s.size() || s[at] != u'/') return false;
  ++at;
  // Nothing may follow the denominator, and zero is refused before the division.
  if (!ReadDigits(s, at, denominator, denominatorDigits, 5) || at != s.size() || denominator == 0)
    return false;
  const double number = static_cast<double>(whole) +
                        static_cast<double>(numerator) / static_cast<double>(denominator);
  value = negative ? -number : number;
  // The numerator gets as many places as the denominator: 5/16 gives two question marks on both
  // sides.
  formatCode = u"# " + String(denominatorDigits, u'?') + u"/" + String(denominatorDigits, u'?');
  return true;
}

}  // namespace value_utils_detail

bool TryTextToIsoDate(StringView text, double& value, String& formatCode,
                      const SpreadSheetCustomFormatSettings& settings) {
  using value_utils_detail::ReadDigits;
  const String s = core::Trim(text);
  size_t at = 0;
  int64_t year, month, day;
  size_t count;
  // The year needs exactly four digits, which tells this form from dates that start with a day or
  // a month. Month and day may have one digit or two.
  if (!ReadDigits(s, at, year, count, 4) || count != 4 || at >= s.size() || s[at] != u'-')
    return false;
  ++at;
  if (!ReadDigits(s, at, month, count, 2) || at >= s.size() || s[at] != u'-') return false;
  ++at;
  if (!ReadDigits(s, at, day, count, 2)) return false;
  // These are only the rough limits; whether the day exists in that month and year is left to the
  // encoding below.
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  double date = 0;
  if (!core::TryEncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                           date))
    return false;
  formatCode = u"yyyy-mm-dd";
  if (at < s.size()) {
    // A time may follow after one blank or a T; anything else behind the day refuses the whole
    // text.
    if (s[at] != u' ' && s[at] != u'T') return false;
    const StringView rest = StringView(s).substr(at + 1);
    double time = 0;
    if (!platform::text::TryReadTime(rest, settings.Dates, settings.Data.DecimalSeparator, time))
      return false;
    // The time is a fraction of a day, so 10:30 adds 0.4375.
    date += time;
    // Two time separators mean that seconds were typed, as in 10:30:15, and the format then shows
    // them.
    formatCode += std::count(rest.begin(), rest.end(), settings.Dates.TimeSeparator) == 2
                      ? u" hh:mm:ss"
                      : u" hh:mm";
  }
  value = date;
  return true;
}

// Tries the readings from the strictest to the loosest: the year-first form, the date with the
// locale's own separator, the date with other separators, and last a time alone. The first one
// that succeeds gives the value.
bool TryTextToDateTime(StringView text, double& value,
                       const SpreadSheetCustomFormatSettings& settings) {
  // The format found here is dropped, as this function returns only the value. TryTextToCellValue
  // makes the same attempt itself beforehand to keep the format.
  if (String formatCode; TryTextToIsoDate(text, value, formatCode, settings)) return true;
  const platform::text::DateFormatSettings& data = settings.Dates;
  const char16_t separator = data.DateSeparator;
  // The other separators to try, in order. With a dot as the locale's own, 31/12/2020 fails at the
  // dot and is read at the slash.
  String retries;
  if (separator == u'-') retries = u"/";
  if (separator == u'.') retries = u"/-";
  if (separator == u'/') retries = u"-";
  if (platform::text::TryReadDate(text, data, separator, value)) return true;
  for (const char16_t retry : retries)
    if (platform::text::TryReadDate(text, data, retry, value)) return true;
  return platform::text::TryReadTime(text, data, settings.Data.DecimalSeparator, value);
}

bool TryTextToCellValue(StringView text, core::Variant& value,
                        const SpreadSheetCustomFormatSettings& settings) {
  // For callers that want only the value; the suggested format is thrown away.
  String formatCode;
  return TryTextToCellValue(text, value, formatCode, settings);
}

// Runs through the readings in a fixed order, and the first that fits decides the type: currency,
// plain number, grouped number, mixed fraction, Boolean word, date or time. Moving one changes the
// meaning of texts that fit several. The value is written only when the result is true.
bool TryTextToCellValue(StringView text, core::Variant& value, String& formatCode,
                        const SpreadSheetCustomFormatSettings& settings) {
  formatCode.clear();
  // Formulas and quoted texts are not for this function, so the two characters refuse the text
  // wherever they stand.
  if (text.find(u'=') != StringView::npos || text.find(u'"') != StringView::npos) return false;
  if (text.empty()) {
    // An empty text is a success with a null value, which a caller has to tell from a refusal.
    value = core::Variant::Null();
    return true;
  }
  double d = 0;
  if (TryTextToCurrency(text, d, settings)) {
    // Currency is stored in ten-thousandths, so 2.5 becomes 25000. The range check in
    // TryTextToCurrency keeps the product within 64 bits.
    value = core::Variant::FromCurrency(std::llround(d * 10000));
    return true;
  }
  if (TryTextToFloat(text, d, settings) ||
      core::TryStrToFloat(text, d, platform::text::UserDecimalSeparator())) {
    // An overflowing number ends the search here; no later reading gets a try at it.
    if (!std::isfinite(d)) return false;
    const double whole = std::round(d);
    // A value within 1e-16 of a whole number is stored as that number, so 1e-17 becomes 0.
    if (std::fabs(d - whole) < 1e-16) d = whole;
    value = core::Variant(d);
    return true;
  }
  // Fractions have to come before dates, or the date readers would get to see a text such as 0 1/2
  // first.
  if (TryTextToGroupedNumber(text, d, formatCode, settings) ||
      value_utils_detail::TryMixedFraction(text, d, formatCode)) {
    value = core::Variant(d);
    return true;
  }
  const String trueWord = TrueWord();
  if (text.size() == trueWord.size() && SameTextInLocale(text, trueWord)) {
    value = core::Variant(true);
    return true;
  }
  const String falseWord = FalseWord();
  if (text.size() == falseWord.size() && SameTextInLocale(text, falseWord)) {
    value = core::Variant(false);
    return true;
  }
  // Tried on its own ahead of the general date reader, because only this call hands back a format
  // for the date.
  if (TryTextToIsoDate(text, d, formatCode, settings)) {
    value = core::Variant::FromDate(DateTimeToCellDateTime(settings.DateTimeSystem, d));
    return true;
  }
  if (TryTextToDateTime(text, d, settings)) {
    // A time typed with seconds keeps them on show.
    if (d < 1 && std::count(text.begin(), text.end(), settings.Dates.TimeSeparator) == 2)
      formatCode = std::any_of(text.begin(), text.end(),
                               [&](char16_t c) {
                                 // A character that is no digit, blank or separator is taken as
                                 // part of a day-half marker: the P in 10:30:15 PM selects the
                                 // 12-hour format.
                                 return !value_utils_detail::IsDigit(c) && c != u' ' &&
                                        c != settings.Dates.TimeSeparator &&
                                        c != settings.Data.DecimalSeparator;
                               })
                       ? u"h:mm:ss AM/PM"
                       : u"h:mm:ss";
    value = core::Variant::FromDate(DateTimeToCellDateTime(settings.DateTimeSystem, d));
    return true;
  }
  return false;
}

// Splits a criterion into an operator and an operand: >=10 gives opGE and the number 10. An
// operand that cannot be read as a value becomes upper-case text, and an operator with nothing
// after it gets a null value.
void ParseCriterion(StringView text, const SpreadSheetCustomFormatSettings& settings,
                    core::Variant& value, SpreadSheetFormulaOperation& operation) {
  using Op = SpreadSheetFormulaOperation;
  // The two-character operators must stand before the one-character ones. Otherwise <=5 would
  // match < and leave =5, which is refused as a value because of its equals sign and would end up
  // as text.
  static constexpr std::pair<StringView, Op> kPrefixes[] = {{u"<=", Op::opLE}, {u">=", Op::opGE},
                                                            {u"<>", Op::opNE}, {u"<", Op::opLT},
                                                            {u">", Op::opGT},  {u"=", Op::opEQ}};
  // A criterion without an operator asks for equality.
  operation = Op::opEQ;
  StringView rest = text;
  for (const auto& [prefix, op] : kPrefixes)
    if (core::StartsWith(text, prefix)) {
      operation = op;
      rest = text.substr(prefix.size());
      break;
    }
  if (!TryTextToCellValue(rest, value, settings)) value = core::Variant(UpperCaseText(rest));
}

// ---- Dates and errors -------------------------------------------------------------------

double DateTimeToCellDateTime(SpreadSheetDateTimeSystem system, double value) {
  // The 1904 system starts 1462 days later, so day 1463 becomes 1. CellDateTimeToDateTime adds the
  // same number and has to stay its inverse.
  return system == SpreadSheetDateTimeSystem::dts1904 ? value - 1462 : value;
}

double CellDateTimeToDateTime(SpreadSheetDateTimeSystem system, double value) {
  return system == SpreadSheetDateTimeSystem::dts1904 ? value + 1462 : value;
}

bool IsValidCellDateTime(double value) {
  // The upper limit is the last millisecond of 31 December 9999. A NaN fails both comparisons and
  // is not valid.
  return value >= 0 && value <= 2958465.9999999884;
}

String ErrorCodeToText(SpreadSheetFormulaErrorCode code) {
  // The enum value is the index, so the names must keep the order of SpreadSheetFormulaErrorCode.
  // The first entry stands for no error and has no text.
  static constexpr const char16_t* kNames[] = {
      nullptr,        u"serNullError", u"serDivZeroError", u"serValueError",
      u"serRefError", u"serNameError", u"serNumError",     u"serNAError"};
  const size_t i = static_cast<size_t>(code);
  // No error and codes beyond the table both give an empty text.
  if (i == 0 || i >= std::size(kNames)) return String();
  return SpreadSheetText(kNames[i]);
}

bool TryTextToErrorCode(StringView text, SpreadSheetFormulaErrorCode& code) {
  // The bound is the last index of the name table above and has to grow with it. Code 0 has an
  // empty text, so an empty input matches it at once. When nothing matches, the output is left
  // untouched.
  for (uint8_t i = 0; i <= 7; ++i) {
    const auto candidate = static_cast<SpreadSheetFormulaErrorCode>(i);
    if (SameTextInLocale(text, ErrorCodeToText(candidate))) {
      code = candidate;
      return true;
    }
  }
  return false;
}

// ---- Comparison ---------------------------------------------------------------------------

int VarCompare(const core::Variant& a, const core::Variant& b, bool caseSensitive) {
  using core::VariantType;
  using namespace value_utils_detail;
  // Both sides are decoded and compared anew. After that neither is a byte string, so the call
  // repeats only once.
  if (a.Type() == VariantType::ByteString || b.Type() == VariantType::ByteString)
    return VarCompare(AsText(a), AsText(b), caseSensitive);
  if (a.Type() == VariantType::String) {
    const String& text = a.AsString();
    // An empty value equals the empty text and comes before any other text.
    if (IsEmptyKind(b)) return text.empty() ? 0 : 1;
    if (b.Type() == VariantType::Boolean) return -1;
    if (IsNumberKind(b)) return 1;
    if (b.Type() != VariantType::String) RaiseUnordered();
    return Sign(caseSensitive ? platform::text::CompareStr(text, b.AsString())
                              : platform::text::CompareText(text, b.AsString()));
  }
  // Only the right side is a text here, so the swapped call takes the branch above, and negating
  // its result restores the order of the operands.
  if (b.Type() == VariantType::String) return -VarCompare(b, a, caseSensitive);
  if (IsEmptyKind(a) && IsEmptyKind(b)) return 0;
  return CompareCore(a, b);
}

int CompareAt15Digits(double a, double b) {
  // Settles exact equality first, which also covers two infinities of the same sign.
  if (a == b) return 0;
  // Numbers apart by more than the 15th digit can be told apart without rounding.
  const double scale = std::max(std::fabs(a), std::fabs(b));
  // For 1 and 1 + 1e-13 the difference exceeds 1e-14 and the answer is clear without the slow
  // rounding. An infinite side also ends here, as it cannot be rounded to digits.
  if (!std::isfinite(scale) || std::fabs(a - b) > scale * 1e-14) return a < b ? -1 : 1;
  char ta[32], tb[32];
  // One digit before the point and fourteen after it make fifteen. 0.1 + 0.2 and 0.3 both print as
  // 3.00000000000000e-01.
  std::snprintf(ta, sizeof ta, "%.14e", a);
  std::snprintf(tb, sizeof tb, "%.14e", b);
  // The rounded texts are read back because their order as texts would be wrong for negative
  // numbers and differing exponents.
  const double ra = std::strtod(ta, nullptr), rb = std::strtod(tb, nullptr);
  return ra == rb ? 0 : ra < rb ? -1 : 1;
}

int CompareNames(StringView a, StringView b) {
  return value_utils_detail::Sign(platform::text::CompareText(a, b));
}

bool SameTextInLocale(StringView a, StringView b) {
  // Texts of different length are never the same here, which also spares most comparisons the call
  // to the platform.
  return a.size() == b.size() && platform::text::CompareText(a, b) == 0;
}

String UpperCaseText(StringView text) {
  return platform::text::ToUpperBuffer(text);
}

bool IsFormulaText(StringView text) {
  return !text.empty() && text[0] == u'=';
}

// ---- Areas --------------------------------------------------------------------------------

Area AreaFromCellAndSize(const core::Point& topLeft, const core::Size& size) {
  // Right and bottom belong to the area, hence the -1: cell (1, 2) with size 3 by 6 ends at column
  // 3 and row 7. A size of zero gives an area that IsValidArea refuses.
  return Area{topLeft.X, topLeft.Y, topLeft.X + size.Width - 1, topLeft.Y + size.Height - 1};
}
int32_t AreaRowCount(const Area& a) {
  return a.Bottom - a.Top + 1;
}
int32_t AreaColumnCount(const Area& a) {
  return a.Right - a.Left + 1;
}
core::Size AreaSize(const Area& a) {
  return core::Size{AreaColumnCount(a), AreaRowCount(a)};
}
// The smallest rectangle around both, so it may hold cells that are in neither.
Area UnionAreas(const Area& a, const Area& b) {
  return Area{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
              std::max(a.Bottom, b.Bottom)};
}
bool AreaContainsCell(const Area& a, int32_t row, int32_t column) {
  return row >= a.Top && row <= a.Bottom && column >= a.Left && column <= a.Right;
}
// Two opposite corners are enough because an area is a rectangle; b has to have its edges in
// order.
bool AreaContainsArea(const Area& a, const Area& b) {
  return AreaContainsCell(a, b.Top, b.Left) && AreaContainsCell(a, b.Bottom, b.Right);
}
bool AreaContainsColumn(const Area& a, int32_t column) {
  return column >= a.Left && column <= a.Right;
}
bool AreaContainsRow(const Area& a, int32_t row) {
  return row >= a.Top && row <= a.Bottom;
}
Area WholeSheetArea() {
  return Area{0, 0, kMaxColumnIndex, kMaxRowIndex};
}
Area NormalizeArea(const Area& a) {
  // The edges are sorted before they are cut to the sheet. Cutting first would apply the lower
  // limit to an edge that is really the right or bottom one.
  Area n{std::min(a.Left, a.Right), std::min(a.Top, a.Bottom), std::max(a.Left, a.Right),
         std::max(a.Top, a.Bottom)};
  n.Left = std::max(n.Left, 0);
  n.Top = std::max(n.Top, 0);
  n.Right = std::min(n.Right, kMaxColumnIndex);
  n.Bottom = std::min(n.Bottom, kMaxRowIndex);
  return n;
}
bool IntersectAreas(const Area& a, const Area& b, Area& c) {
  // The overlap is built in a local, so the result may be the same object as one of the inputs.
  // Edges are inclusive, so areas that share a single cell do intersect.
  const Area overlap{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                     std::min(a.Bottom, b.Bottom)};
  if (overlap.Left > overlap.Right || overlap.Top > overlap.Bottom) {
    c = Area{};
    return false;
  }
  c = overlap;
  return true;
}
bool AreasIntersect(const Area& a, const Area& b) {
  Area c;
  return IntersectAreas(a, b, c);
}
bool IsSingleCellArea(const Area& a) {
  return a.Right == a.Left && a.Bottom == a.Top;
}
// Checks the order of the edges and the lower limits only; an area reaching beyond the last row or
// column still passes.
bool IsValidArea(const Area& a) {
  return a.Left >= 0 && a.Top >= 0 && a.Right >= a.Left && a.Bottom >= a.Top;
}
bool IsValidColumn(int32_t column) {
  return column >= 0 && column <= kMaxColumnIndex;
}
bool IsValidRow(int32_t row) {
  return row >= 0 && row <= kMaxRowIndex;
}
bool IsValidCell(int32_t row, int32_t column) {
  return IsValidRow(row) && IsValidColumn(column);
}
bool IsWholeColumnsArea(const Area& a) {
  return a.Top == 0 && a.Bottom >= kMaxRowIndex;
}
bool IsWholeRowsArea(const Area& a) {
  return a.Left == 0 && a.Right >= kMaxColumnIndex;
}
bool IsWholeSheetArea(const Area& a) {
  return IsWholeColumnsArea(a) && IsWholeRowsArea(a);
}
bool IsEntireRowOrColumnArea(const Area& a) {
  // Either direction is enough here, while IsWholeSheetArea needs both.
  return (a.Left == 0 && a.Right > kMaxColumnIndex - 1) ||
         (a.Top == 0 && a.Bottom > kMaxRowIndex - 1);
}

// ---- Reference texts ----------------------------------------------------------------------

void ReferenceTextToCell(StringView text, int32_t& row, int32_t& column) {
  int32_t r = -1, c = -1;
  // A well-formed reference outside the sheet is refused like an unreadable one; both outputs are
  // then -1, so checking one of them is enough.
  if (TryStrToCellReference(text, false, r, c) && IsValidCell(r, c)) {
    row = r;
    column = c;
    return;
  }
  row = -1;
  column = -1;
}

void ReferenceTextToArea(StringView text, Area& area) {
  if (!TryStrToArea(text, false, area)) area = kInvalidArea;
}

void AreaToReferenceText(const Area& area, bool r1c1, SpreadSheetCellReferenceOptions options,
                         String& text, StringView sheetName) {
  const String prefix = HasOption(options, SpreadSheetCellReferenceOption::croSheetName)
                            ? SpreadSheetReferenceAsString::BuildViewReference(sheetName)
                            : String();
  // An origin of -1 makes that part of the reference absolute and 0 makes it relative, so
  // croAbsoluteRow alone turns B3 into B$3.
  const int32_t columnOrigin =
      HasOption(options, SpreadSheetCellReferenceOption::croAbsoluteColumn) ? -1 : 0;
  const int32_t rowOrigin =
      HasOption(options, SpreadSheetCellReferenceOption::croAbsoluteRow) ? -1 : 0;
  text.clear();
  SpreadSheetReferenceAsString::Build(text, prefix, area, r1c1, columnOrigin, rowOrigin);
}

void CellToReferenceText(int32_t row, int32_t column, bool r1c1, String& text, StringView sheetName,
                         SpreadSheetCellReferenceOptions options) {
  // The arguments come as row, column, while Area wants the column first; the single cell is both
  // corners.
  AreaToReferenceText(Area{column, row, column, row}, r1c1, options, text, sheetName);
}

String AreaToReferenceTextNoSheet(const Area& area, bool r1c1,
                                  SpreadSheetCellReferenceOptions options) {
  String text;
  // The sheet name flag is masked out, so a caller can pass its options on unchanged.
  AreaToReferenceText(
      area, r1c1,
      static_cast<uint8_t>(options &
                           ~static_cast<uint8_t>(SpreadSheetCellReferenceOption::croSheetName)),
      text);
  return text;
}

// ---- Drawings -----------------------------------------------------------------------------

namespace value_utils_detail {
// Converting a double outside the range of int32_t is undefined in C++, so such values stop at the
// nearest limit, and NaN becomes 0.
int32_t SaturateToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}
}  // namespace value_utils_detail

int32_t EMUToPixels(int64_t emu) {
  // A pixel is 9525 EMU, from 914400 to the inch at 96 pixels. That number is odd, so a whole
  // count of EMU cannot fall exactly halfway between two pixels.
  return value_utils_detail::SaturateToInt32(std::nearbyint(static_cast<double>(emu) / 9525.0));
}

double EMUToPixelsF(double emu) {
  return emu / 9525.0;
}

core::Rect EMURectToPixels(const core::Rect& emu) {
  // Each edge is rounded for itself, so rectangles that share an edge still meet in pixels, though
  // a width may differ by one from the rounded width.
  return core::Rect{EMUToPixels(emu.Left), EMUToPixels(emu.Top), EMUToPixels(emu.Right),
                    EMUToPixels(emu.Bottom)};
}

int64_t PixelsToEMU(int32_t pixels) {
  // Widened before the multiplication, as 32 bits would overflow from about 225,000 pixels on.
  return static_cast<int64_t>(pixels) * 9525;
}

int64_t PixelsToEMUF(double pixels) {
  // Halves go to the even neighbour in the default rounding mode: 0.5 pixel is 4762.5 and gives
  // 4762.
  const double emu = std::nearbyint(pixels * 9525.0);
  if (!(emu == emu)) return 0;
  // The limits lie just inside the 64-bit range, whose upper end a double cannot hold exactly, so
  // the conversion stays defined.
  return static_cast<int64_t>(std::clamp(emu, -9.2e18, 9.2e18));
}

// ---- Sheet names ----------------------------------------------------------------------------

void ValidateSheetName(String& name) {
  // Works in place and in three steps: forbidden characters become blanks, the name is cut to 31
  // units, and apostrophes at both ends are dropped. 'My:Sheet' becomes My Sheet.
  for (char16_t& c : name)
    if (c == 0 || c == 3 || c == u'*' || c == u'/' || c == u':' || c == u'?' || c == u'[' ||
        c == u'\\' || c == u']')
      c = u' ';
  if (name.size() > 31) {
    size_t keep = 31;
    // If the last unit kept is the first half of a surrogate pair, it goes too and 30 units
    // remain.
    if (name[keep - 1] >= 0xD800 && name[keep - 1] <= 0xDBFF) --keep;  // no half characters
    name.resize(keep);
  }
  // This comes after the cut, so an apostrophe that the cut moved to the end is removed as well. A
  // name made only of apostrophes ends up empty.
  size_t first = 0, last = name.size();
  while (first < last && name[first] == u'\'') ++first;
  while (last > first && name[last - 1] == u'\'') --last;
  name = name.substr(first, last - first);
}

}  // namespace qv::sheet
