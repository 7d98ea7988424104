// The engine's number format object and the format-code helpers.
#include "spreadsheet/values/spreadsheet_number_format.h"

#include <cmath>
#include <typeinfo>

#include "spreadsheet/values/number_format_parser.h"

namespace qv::sheet {

// Turns values into display text through a parsed number format and builds the format codes such
// formats are made from. The overloads that take locale records gather them into one settings
// object and end in the virtual Format, where SpreadSheetNumberFormat hands the work to its parsed
// format and copies the outcome into the caller's result. The currency helper joins symbol and
// pattern by the locale's order numbers. The converters rewrite display patterns as format codes:
// date-time patterns may expand into the user's own patterns, and float patterns are split into
// sections that are converted one by one.
void SpreadSheetCustomNumberFormat::Format(const core::Variant& value,
                                           const platform::text::FormatSettings& data,
                                           const platform::text::DateFormatSettings& dates,
                                           SpreadSheetNumberFormatResult& result) const {
  Format(value, DataTypeOfVariant(value), result, data, dates, SpreadSheetDateTimeSystem::dts1900);
}

void SpreadSheetCustomNumberFormat::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                           SpreadSheetNumberFormatResult& result,
                                           const platform::text::FormatSettings& data,
                                           const platform::text::DateFormatSettings& dates,
                                           SpreadSheetDateTimeSystem system) const {
  // Fields not set here keep the defaults of a fresh settings object.
  SpreadSheetCustomFormatSettings settings;
  settings.Data = data;
  settings.Dates = dates;
  settings.DateTimeSystem = system;
  Format(value, type, result, settings);
}

String SpreadSheetCustomNumberFormat::GetFormatCode() const {
  return GetFormatCode(NumberFormatParser::kDefaultLocaleId);
}

SpreadSheetNumberFormat::SpreadSheetNumberFormat(StringView code, int32_t codeId)
    : SpreadSheetNumberFormat(code, NumberFormatParser::kDefaultLocaleId, codeId) {}

// A null parse result is replaced by General, so format_ is set once construction ends and the
// other methods use it without a check.
SpreadSheetNumberFormat::SpreadSheetNumberFormat(StringView code, uint32_t localeId, int32_t codeId)
    : format_(NumberFormatParser::Parse(code, codeId, localeId)) {
  if (!format_) format_ = std::make_unique<GeneralNumberFormat>();
  // General itself, not a kind built on it (conditional sections).
  const NumberFormat& parsed = *format_;
  // The exact type is compared first, which also makes the static_cast valid; a class derived from
  // GeneralNumberFormat fails the comparison and is not plain.
  plainGeneral_ = typeid(parsed) == typeid(GeneralNumberFormat) &&
                  static_cast<const GeneralNumberFormat&>(parsed).IsPlain();
}

void SpreadSheetNumberFormat::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                     SpreadSheetNumberFormatResult& result,
                                     const SpreadSheetCustomFormatSettings& settings) const {
  // The text is made in the result's own buffer: a caller formatting cell after cell into
  // one result allocates no text per cell.
  result.Clear();
  // A formula cell is formatted by the type of its computed value: a formula that gives a Double
  // is handled as cdtFloat.
  if (type == SpreadSheetCellDataType::cdtFormula) type = DataTypeOfVariant(value);
  try {
    NumberFormatResult formatted;
    // The cleared buffer is lent to the inner result and moved back after formatting. If
    // formatting throws, it is lost with the inner result and the next text starts with a new one.
    formatted.Text = std::move(result.Text);
    format_->Format(value, type, formatted, settings);
    result.Color = formatted.Color;
    result.IsError = formatted.IsError;
    // A text format reports text whatever the value was; other formats pass on their own flag.
    result.IsText = format_->FormatType() == NumberFormatType::nftText ? DefaultBoolean::bTrue
                                                                       : formatted.IsText;
    result.Text = std::move(formatted.Text);
    result.FillAt = formatted.FillAt;
    result.FillChar = formatted.FillChar;
  } catch (const std::exception&) {
    // Drops whatever was set before the exception, so a failed result holds defaults and the error
    // flag only.
    result.Reset();
    result.IsError = true;
  }
}

// The code is rebuilt from the parsed format, not kept from the constructor, so a code that did
// not parse comes back as General's code.
String SpreadSheetNumberFormat::GetFormatCode(uint32_t localeId) const {
  NumberFormatCodeBuilder builder(localeId);
  format_->BuildCode(builder);
  return builder.ToString();
}

SpreadSheetCellDataType DataTypeOfVariant(const core::Variant& value) {
  using core::VariantType;
  switch (value.Type()) {
    case VariantType::Boolean:
      return SpreadSheetCellDataType::cdtBoolean;
    case VariantType::Currency:
      return SpreadSheetCellDataType::cdtCurrency;
    case VariantType::Double:
    case VariantType::Single:
      return SpreadSheetCellDataType::cdtFloat;
    case VariantType::Date:
      // Dates keep a type of their own, apart from the plain floats above, so the format can tell
      // a date from a number.
      return SpreadSheetCellDataType::cdtDateTime;
    case VariantType::Integer:
    case VariantType::Int64:
    case VariantType::Int8:
    case VariantType::Int16:
      return SpreadSheetCellDataType::cdtInteger;
    default:
      return SpreadSheetCellDataType::cdtString;
  }
}

// The code is parsed on each call; to format many values with one code, keep a
// SpreadSheetNumberFormat and call its Format.
void FormatValue(const core::Variant& value, StringView code,
                 const SpreadSheetCustomFormatSettings& settings,
                 SpreadSheetNumberFormatResult& result) {
  SpreadSheetNumberFormat format(code, -1);
  format.Format(value, DataTypeOfVariant(value), result, settings);
}

void FormatValue(const core::Variant& value, StringView code,
                 SpreadSheetNumberFormatResult& result) {
  const SpreadSheetCustomFormatSettings settings;
  FormatValue(value, code, settings, result);
}

// ---- Currency formats ----------------------------------------------------------------

namespace spreadsheet_number_format_detail {
// Quoting keeps letters in a symbol, such as "kr", from being read as format codes. An empty
// symbol stays empty instead of becoming a pair of quotes.
String Symbol(StringView currency, bool quote) {
  if (!quote || currency.empty()) return String(currency);
  return u"\"" + String(currency) + u"\"";
}
}  // namespace spreadsheet_number_format_detail

// With "$" quoted and the pattern 0.00, order 0 gives "$"0.00 and order 2 gives "$" 0.00. An order
// outside 0-2 is treated as 3, the symbol after a space.
String SpreadSheetCurrencyFormatHelper::GetPositiveFormat(StringView currency, StringView pattern,
                                                          bool quote, int order) {
  const String c = spreadsheet_number_format_detail::Symbol(currency, quote);
  const String p(pattern);
  switch (order) {
    case 0:
      return c + p;
    case 1:
      return p + c;
    case 2:
      return c + u" " + p;
    default:
      return p + u" " + c;
  }
}

String SpreadSheetCurrencyFormatHelper::GetNegativeFormat(StringView currency, StringView pattern,
                                                          bool quote, int order) {
  const String c = spreadsheet_number_format_detail::Symbol(currency, quote);
  String p(pattern);
  // A leading fill moves in front of the sign, so the symbol stays at the cell's edge.
  if ((order == 0 || order == 1 || order == 14) && p.size() >= 2 && p[0] == u'*') {
    // The fill is two characters, the "*" and the character it repeats. With "$" quoted, order 1
    // and the pattern "* #,##0", the result is "$"* -#,##0. Orders 0 and 14 both give "$"*
    // (#,##0), so the space of order 14 is not added here.
    const String fill = p.substr(0, 2);
    const String rest = p.substr(2);
    if (order == 1) return c + fill + u"-" + rest;
    return c + fill + u"(" + rest + u")";
  }
  switch (order) {
    case 0:
      return u"(" + c + p + u")";
    case 1:
      return u"-" + c + p;
    case 2:
      return c + u"-" + p;
    case 3:
      return c + p + u"-";
    case 4:
      return u"(" + p + c + u")";
    case 5:
      return u"-" + p + c;
    case 6:
      return p + u"-" + c;
    case 7:
      return p + c + u"-";
    case 8:
      return u"-" + p + u" " + c;
    case 9:
      return u"-" + c + u" " + p;
    case 10:
      return p + u" " + c + u"-";
    case 11:
      return c + u" " + p + u"-";
    case 12:
      return c + u" " + u"-" + p;
    case 13:
      return p + u"-" + u" " + c;
    case 14:
      return u"(" + c + u" " + p + u")";
    // Order 15, and any order outside the range.
    default:
      return u"(" + p + u" " + c + u")";
  }
}

// Must agree with the switch in GetNegativeFormat: the orders listed here put the symbol before
// the number, and the rest, out-of-range ones included, put it after.
bool SpreadSheetCurrencyFormatHelper::IsCurrencySymbolFollowsValue(int negativeOrder) {
  switch (negativeOrder) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 9:
    case 11:
    case 12:
    case 14:
      return false;
    default:
      return true;
  }
}

// With "$", both orders 0 and the pattern 0.00 this gives "$"0.00;[Red]("$"0.00).
String SpreadSheetCurrencyFormatHelper::GetFormat(const platform::text::FormatSettings& settings,
                                                  StringView pattern) {
  return GetPositiveFormat(settings.CurrencyString, pattern, true, settings.CurrencyFormat) +
         u";[Red]" +
         GetNegativeFormat(settings.CurrencyString, pattern, true, settings.NegCurrFormat);
}

String SpreadSheetCurrencyFormatHelper::GenerateCurrencyFormat(
    const platform::text::FormatSettings& settings, StringView formatTemplate, bool blind,
    StringView zeroPattern, StringView pattern) {
  // The negative order alone decides whether a blind format keeps the symbol's width, and that
  // choice serves the positive and zero parts too. "€" with negative order 8 becomes "_€"; with
  // order 1 it becomes empty.
  String symbol = settings.CurrencyString;
  if (blind)
    symbol = symbol.size() == 1 && IsCurrencySymbolFollowsValue(settings.NegCurrFormat)
                 ? u"_" + symbol
                 : String();
  // A blind symbol must stay unquoted, or its "_" would be shown as text instead of reserving a
  // width.
  const bool quote = !blind;
  return core::Format(formatTemplate,
                      {GetPositiveFormat(symbol, pattern, quote, settings.CurrencyFormat),
                       GetNegativeFormat(symbol, pattern, quote, settings.NegCurrFormat),
                       GetPositiveFormat(symbol, zeroPattern, quote, settings.CurrencyFormat)});
}

// ---- Splitter and date-time defaults -------------------------------------------------

void SpreadSheetNumberFormatSplitter::Split(StringView code, std::vector<String>& sections) {
  // Sections are appended, so what the caller's vector already holds stays in front.
  if (code.empty()) return;
  String current;
  bool quoted = false;
  bool escaped = false;
  for (const char16_t c : code) {
    if (escaped) {
      // The escaped character is taken without a look at its meaning, so \; does not end a section
      // and \" does not open a quote.
      current.push_back(c);
      escaped = false;
      continue;
    }
    if (c == u'"') {
      quoted = !quoted;
    } else if (c == u'\\' && !quoted) {
      // The backslash itself is still stored below: sections keep their quotes and escapes and
      // remain valid codes.
      escaped = true;
    } else if (c == u';' && !quoted) {
      sections.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied before the next section.
      current.clear();
      continue;
    }
    current.push_back(c);
  }
  // Whatever follows the last separator is a section even when empty: "0;" gives "0" and "".
  sections.push_back(std::move(current));
}

String SpreadSheetDateTimeFormatHelper::GetDefaultFormat(double value) {
  const platform::text::DateFormatSettings user = platform::text::UserDateFormatSettings();
  const double whole = std::trunc(value);
  String pattern;
  // Truncation makes 0.25 and -0.25 both count as having no date; 45000 gets the short date, and
  // 45000.5 goes on to "C", which the converter expands to date and time.
  if (whole == 0)
    pattern = user.ShortTimeFormat;
  else if (std::fabs(value - whole) < 1.1574074074074074e-9)
    pattern = user.ShortDateFormat;
  else
    pattern = u"C";
  return SpreadSheetDisplayFormatConverter::ConvertDateTimeDisplayFormat(pattern, value);
}

// ---- Display-format converters ---------------------------------------------------------

String SpreadSheetDisplayFormatConverter::ConvertDateTimeDisplayFormat(StringView pattern,
                                                                       double value) {
  return ConvertDateTimeDisplayFormat(pattern, value, 0);
}

String SpreadSheetDisplayFormatConverter::ConvertDateTimeDisplayFormat(StringView pattern,
                                                                       double value, int depth) {
  // "AMPM" in any case becomes "AM/PM".
  String text;
  for (size_t i = 0; i < pattern.size();) {
    if (i + 4 <= pattern.size() && core::AsciiEqualsIgnoreCase(pattern.substr(i, 4), u"ampm")) {
      text += u"AM/PM";
      i += 4;
    } else {
      text.push_back(pattern[i++]);
    }
  }
  const auto nested = [&](const String& p) {
    // The user's patterns are converted by the same rules and could name themselves, as a short
    // date of "ddddd" would; past depth 4 the nested part becomes empty, which ends the recursion.
    return depth < 4 ? ConvertDateTimeDisplayFormat(p, value, depth + 1) : String();
  };
  String out;
  for (size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    size_t run = 1;
    while (i + run < text.size() && text[i + run] == c) ++run;
    if (c == u'"' || c == u'\'') {
      // Quoted literal text is copied as it is.
      const size_t close = text.find(c, i + 1);
      // Without a closing quote the rest of the pattern counts as literal.
      const size_t end = close == String::npos ? text.size() : close + 1;
      out.append(text, i, end - i);
      i = end;
      continue;
    }
    switch (c) {
      case u'C':
        out += nested(platform::text::UserDateFormatSettings().ShortDateFormat);
        // The time is added only when the value has a fraction. A run such as "CC" still expands
        // once, as the whole run is skipped below.
        if (value - std::floor(value) > 0)
          out += u" " + nested(platform::text::UserDateFormatSettings().LongTimeFormat);
        break;
      case u'd':
      case u'D':
        if (run <= 4)
          out.append(run, u'd');
        else if (run == 5)
          out += nested(platform::text::UserDateFormatSettings().ShortDateFormat);
        else
          out += nested(platform::text::UserDateFormatSettings().LongDateFormat);
        break;
      case u'n':
      case u'N':
        // Format codes write minutes as "m": "hh:nn" becomes "hh:mm".
        out.append(run, u'm');
        break;
      case u't':
      case u'T':
        out += run == 1 ? u"h:mm" : u"h:mm:ss";
        break;
      case u'z':
      case u'Z':
        // The separator before the fraction gives way to a point: "ss:zzz" becomes "ss.000". A
        // digit there is kept.
        if (!out.empty() && !(out.back() >= u'0' && out.back() <= u'9')) out.pop_back();
        out.push_back(u'.');
        out.append(run, u'0');
        break;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

String SpreadSheetDisplayFormatConverter::ConvertFloatValueDisplayFormat(StringView pattern) {
  std::vector<String> sections;
  // Splitting comes first because the section converter would turn a ";" into literal text.
  SpreadSheetNumberFormatSplitter::Split(pattern, sections);
  String out;
  for (size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) out.push_back(u';');
    out += ConvertFloatValueDisplayFormatSection(sections[i]);
  }
  return out;
}

namespace spreadsheet_number_format_detail {
bool IsPlaceholder(char16_t c) {
  return c == u'#' || c == u'0';
}

// At least three placeholders after the last comma, and one before it.
void FixGrouping(String& out) {
  size_t k = out.rfind(u',');
  if (k == String::npos) return;
  int t = 0;
  for (size_t i = k + 1; i < out.size(); ++i)
    if (IsPlaceholder(out[i])) ++t;
  // Existing placeholders move across the comma before new ones are made, so "0000,0" becomes
  // "00,000" with its digit count unchanged.
  while (t < 3 && k > 0 && IsPlaceholder(out[k - 1])) {
    std::swap(out[k - 1], out[k]);
    --k;
    ++t;
  }
  // When the placeholders run out, "#" fills the gap, as it adds no visible zeros: "#,0" first
  // becomes ",#0", then ",##0", and the next line makes it "#,##0".
  for (; t < 3; ++t) out.insert(k + 1, 1, u'#');
  if (k == 0 || !IsPlaceholder(out[k - 1])) out.insert(k, 1, u'#');
}
}  // namespace spreadsheet_number_format_detail

String SpreadSheetDisplayFormatConverter::ConvertFloatValueDisplayFormatSection(StringView s) {
  using spreadsheet_number_format_detail::FixGrouping;
  using spreadsheet_number_format_detail::IsPlaceholder;
  String out;
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const char16_t c = s[i];
    if (c == u' ' || c == u'#' || c == u'+' || c == u'-' || c == u'.' || c == u'0' || c == u'E' ||
        c == u'e') {
      out.push_back(c);
      ++i;
    } else if (c == u'"' || c == u'\'') {
      const size_t close = s.find(c, i + 1);
      if (close == StringView::npos) {
        // An unclosed quote yields an empty literal, and the characters after it are converted as
        // pattern.
        out += u"\"\"";
        ++i;
      } else {
        // Single-quoted text also comes out in double quotes: 'kg' becomes "kg".
        out += u"\"" + String(s.substr(i + 1, close - i - 1)) + u"\"";
        i = close + 1;
      }
    } else if (c == u'%') {
      // A bare "%" in a format code multiplies the value by 100; escaped, it is only shown.
      out += u"\\%";
      ++i;
    } else if (c == u',') {
      ++i;
      // A comma right after the decimal point is moved in front of it, since grouping belongs to
      // the integer part: "0.,0" ends as "#,##0.0".
      if (!out.empty() && out.back() == u'.') {
        out.back() = u',';
        FixGrouping(out);
        out.push_back(u'.');
      } else {
        // The placeholders after the comma are taken first so that FixGrouping can count them:
        // "#,0.00" turns "#,0" into "#,##0" before ".00" is copied.
        out.push_back(u',');
        while (i < n && IsPlaceholder(s[i])) out.push_back(s[i++]);
        FixGrouping(out);
      }
    } else {
      size_t j = i;
      // A literal run ends at a quote, a placeholder, or a comma or point directly before a
      // placeholder, so number parts are not swallowed. "0kg" gives 0"kg", while the single
      // character in "0x" gives 0\x.
      while (j < n && s[j] != u'"' && s[j] != u'\'' && !IsPlaceholder(s[j]) &&
             !((s[j] == u',' || s[j] == u'.') && j + 1 < n && IsPlaceholder(s[j + 1])))
        ++j;
      if (j == i) j = i + 1;
      if (j - i == 1)
        out += u"\\" + String(1, s[i]);
      else
        out += u"\"" + String(s.substr(i, j - i)) + u"\"";
      i = j;
    }
  }
  return out;
}

}  // namespace qv::sheet
