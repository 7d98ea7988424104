// The elements of number format sections.
#include "spreadsheet/values/number_format_elements.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/css_colors.h"
#include "core/date_time.h"
#include "core/exception.h"
#include "core/strings.h"

namespace qv::sheet {

namespace number_format_elements_detail {

// Writes the sign first and pads only the digits, so the sign isn't counted in the width: 5 with
// two digits gives 05, and -5 gives -05. A longer number is never cut.
void AppendPadded(NumberFormatResult& result, int64_t value, int digits) {
  String text = core::IntToStr(value < 0 ? -value : value);
  if (value < 0) result.Append(u'-');
  for (int i = static_cast<int>(text.size()); i < digits; ++i) result.Append(u'0');
  result.Append(text);
}

// The MS-XLS default palette, entries 8 to 63, as 0xRRGGBB.
constexpr uint32_t kPaletteRgb[kDefaultPaletteSize] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// The day of the week (0 Sunday) of the date the parts name, so names and numbers agree
// when a time rounds into the next day.
size_t WeekdayOf(const core::DateTimeParts& parts) {
  double day = 0;
  // Only year, month and day are passed on, so the weekday is taken from the date without its
  // time.
  core::TryEncodeDateTime(core::DateTimeParts{parts.Year, parts.Month, parts.Day}, day);
  return static_cast<size_t>(core::DayOfWeek(day));
}

// Swaps the red and blue bytes, since Color keeps red in the lowest byte: 0x0066CC becomes
// 0xCC6600. NumberFormatElementColor::BuildConditionText makes the same swap in the other
// direction.
constexpr Color RgbToColor(uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Converted during compilation, so the table is ready before any other static object could ask for
// it.
struct Palette {
  Color Colors[kDefaultPaletteSize];
  constexpr Palette() : Colors() {
    for (int i = 0; i < kDefaultPaletteSize; ++i) Colors[i] = RgbToColor(kPaletteRgb[i]);
  }
};
constexpr Palette kPalette;

}  // namespace number_format_elements_detail

// Points to a constant array of kDefaultPaletteSize colors that lives as long as the program; the
// caller doesn't own it.
const Color* DefaultPalette() {
  return number_format_elements_detail::kPalette.Colors;
}

// Keeps the length of the text and blanks what follows start. A start at or past the end changes
// nothing.
void NumberFormatResult::FillBySpaces(size_t start) {
  for (size_t i = start; i < Text.size(); ++i) Text[i] = u' ';
}

// The default suits elements written as a single designator; those with text, a repeat count or
// brackets override it.
void NumberFormatElement::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  builder.AppendDesignator(Designator());
}

// By default an empty value is formatted as a null of blank type. Digit placeholders override
// this, because an empty position still has to show a zero or a space.
void NumberFormatElement::FormatEmpty(const SpreadSheetCustomFormatSettings& settings,
                                      NumberFormatResult& result) const {
  Format(core::Variant::Null(), SpreadSheetCellDataType::cdtBlank, result, settings);
}

String NumberFormatElement::FormatToText(const core::Variant& value, SpreadSheetCellDataType type,
                                         sheet::Color& color,
                                         const SpreadSheetCustomFormatSettings& settings) const {
  NumberFormatResult result;
  // The color goes in and comes back: the caller's color survives unless an element of the format
  // sets another.
  result.Color = color;
  Format(value, type, result, settings);
  color = result.Color;
  // Text is a member of a local object, so without the move it would be copied.
  return std::move(result.Text);
}

String NumberFormatElement::FormatEmptyToText(const SpreadSheetCustomFormatSettings& settings,
                                              sheet::Color& color) const {
  NumberFormatResult result;
  result.Color = color;
  FormatEmpty(settings, result);
  color = result.Color;
  return std::move(result.Text);
}

// The list owns the element. The returned pointer stays valid while the element is in a list,
// since growth moves the owning pointers and not the elements.
NumberFormatElement* NumberFormatElementList::Add(std::unique_ptr<NumberFormatElement> element) {
  items_.push_back(std::move(element));
  return items_.back().get();
}

// The index may equal the number of elements, which appends; anything larger is outside the list.
NumberFormatElement* NumberFormatElementList::Insert(size_t index,
                                                     std::unique_ptr<NumberFormatElement> element) {
  auto it = items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(element));
  return it->get();
}

void NumberFormatElementList::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  for (const auto& element : items_) element->BuildCode(builder);
}

// Appends the elements of source in their order and takes over their ownership. The source must be
// another list: appending to the list being walked would invalidate the loop.
void NumberFormatElementList::ExtractFrom(NumberFormatElementList& source) {
  for (auto& element : source.items_) items_.push_back(std::move(element));
  // After the moves the source holds only null pointers, which its BuildCode would dereference, so
  // they are removed.
  source.items_.clear();
}

// True counts as 1. Anything that isn't numeric becomes 0, so date and time elements given a text
// show serial 0 instead of failing.
double VariantToDouble(const core::Variant& value) {
  if (value.Type() == core::VariantType::Boolean) return value.AsBoolean() ? 1 : 0;
  double number = 0;
  return value.IsNumeric() && value.TryAsDouble(number) ? number : 0;
}

// ---- General, conditions and digits ------------------------------------------------

void NumberFormatElementGeneral::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  builder.AppendDesignator(NumberFormatDesignator::nfdGeneral);
}

void NumberFormatElementGeneral::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                        NumberFormatResult& result,
                                        const SpreadSheetCustomFormatSettings& settings) const {
  AppendGeneralText(value, type, result, settings);
}

void NumberFormatElementCondition::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  // The designator writes the opening bracket. The closing one has no designator and is added as
  // plain text.
  builder.AppendDesignator(NumberFormatDesignator::nfdBracket);
  builder.Append(BuildConditionText());
  builder.Append(u"]");
}

void NumberFormatElementColor::Format(const core::Variant&, SpreadSheetCellDataType,
                                      NumberFormatResult& result,
                                      const SpreadSheetCustomFormatSettings&) const {
  // Adds no text; the color applies to the result as a whole.
  result.Color = color_;
}

String NumberFormatElementColor::BuildConditionText() const {
  // Codes count palette colors from 1 and index_ from 0, so index 0 is written as Color1. A
  // negative index means the color is written by name.
  if (index_ >= 0) return u"Color" + core::IntToStr(index_ + 1);
  String name;
  const uint32_t rgb = ((color_ & 0xFF) << 16) | (color_ & 0xFF00) | ((color_ >> 16) & 0xFF);
  // A code can hold only named colors here. A color with anything in its top byte, or one without
  // a CSS name, can't be written and raises the exception.
  if ((color_ & 0xFF000000u) != 0 || !core::FindCssColorName(rgb, name))
    throw core::ArgumentException(
        core::Format(u"Unsupported color (%d)", {core::IntToStr(static_cast<int32_t>(color_))}));
  // Raises the first letter to upper case, so red is written as Red; 32 is the distance between
  // the two cases in ASCII.
  if (!name.empty() && name[0] >= u'a' && name[0] <= u'z')
    name[0] = static_cast<char16_t>(name[0] - 32);
  return name;
}

void NumberFormatElementDisplayLocale::Format(const core::Variant&, SpreadSheetCellDataType,
                                              NumberFormatResult& result,
                                              const SpreadSheetCustomFormatSettings&) const {
  // Only the currency text is shown; the locale id matters to the code alone.
  result.Append(currency_);
}

// Yields the inside of the brackets. With currency kr and locale 1053 the text is $kr-41D, which
// the base class wraps into [$kr-41D].
String NumberFormatElementDisplayLocale::BuildConditionText() const {
  String text = u"$" + currency_;
  if (localeId_ > 0) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    String hex;
    // Takes the lowest four bits each time and puts the digit in front, so no leading zeros
    // appear: 1053 gives D, then 1, then 4, and reads 41D. The test above keeps an id of 0 from
    // leaving a lone hyphen.
    for (int64_t id = localeId_; id > 0; id >>= 4) hex.insert(hex.begin(), kHex[id & 0xF]);
    text += u"-" + hex;
  }
  return text;
}

NumberFormatElementExprCondition::NumberFormatElementExprCondition(String expression)
    : expression_(std::move(expression)) {
  using C = NumberFormatComparison;
  // Views the member and not the parameter, whose text has already been moved away.
  StringView rest = expression_;
  while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
  // substr shortens the piece when less text is left, so a short rest compares unequal and never
  // reads past the end.
  const auto starts = [&](StringView op) { return rest.substr(0, op.size()) == op; };
  // The two-character operators have to come before the one-character ones. With < first, the text
  // <=5 would match it and leave =5, which is no number. The reversed spellings =< and => are
  // accepted as well.
  static constexpr struct {
    const char16_t* Text;
    C Op;
  } kOperators[] = {{u"<=", C::nfcLessOrEqual},    {u">=", C::nfcGreaterOrEqual},
                    {u"<>", C::nfcNotEqual},       {u"=<", C::nfcLessOrEqual},
                    {u"=>", C::nfcGreaterOrEqual}, {u"<", C::nfcLess},
                    {u">", C::nfcGreater},         {u"=", C::nfcEqual}};
  bool found = false;
  for (const auto& op : kOperators)
    if (starts(op.Text)) {
      comparisonOp_ = op.Op;
      rest.remove_prefix(std::char_traits<char16_t>::length(op.Text));
      found = true;
      break;
    }
  // Without an operator the bracket is ordinary text, which Format shows with its brackets.
  if (!found) return;
  // A text opening with an operator is a condition: it never shows, even unreadable.
  operatorFirst_ = true;
  while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == u' ') rest.remove_suffix(1);
  double limit = 0;
  // The limit must be a finite number. For >abc the element keeps operatorFirst_ and so stays
  // hidden, but comparison_ is not set here; > 100 sets it with a limit of 100.
  if (rest.empty() || !core::TryStrToFloat(rest, limit) || !std::isfinite(limit)) return;
  limit_ = limit;
  comparison_ = true;
}

// Compares with limit_ exactly, without a tolerance. The result means something only when the
// constructor has read a limit.
bool NumberFormatElementExprCondition::Holds(double value) const {
  switch (comparisonOp_) {
    case NumberFormatComparison::nfcLess:
      return value < limit_;
    case NumberFormatComparison::nfcLessOrEqual:
      return value <= limit_;
    case NumberFormatComparison::nfcEqual:
      return value == limit_;
    case NumberFormatComparison::nfcNotEqual:
      return value != limit_;
    case NumberFormatComparison::nfcGreaterOrEqual:
      return value >= limit_;
    case NumberFormatComparison::nfcGreater:
      return value > limit_;
  }
  return false;
}

void NumberFormatElementExprCondition::Format(const core::Variant&, SpreadSheetCellDataType,
                                              NumberFormatResult& result,
                                              const SpreadSheetCustomFormatSettings&) const {
  // A condition chooses when a section applies and shows nothing itself.
  if (operatorFirst_) return;
  result.Append(u'[');
  result.Append(expression_);
  result.Append(u']');
  // Brackets shown as written make the result a text.
  result.IsText = DefaultBoolean::bTrue;
}

// Expects a single digit as the value, not the whole number. The fraction is cut off, and a result
// outside 0 to 9 shows 0: 7 gives 7, 12 gives 0.
void NumberFormatElementDigitZero::Format(const core::Variant& value, SpreadSheetCellDataType,
                                          NumberFormatResult& result,
                                          const SpreadSheetCustomFormatSettings&) const {
  const int digit = static_cast<int>(VariantToDouble(value));
  result.Append(static_cast<char16_t>(u'0' + (digit >= 0 && digit <= 9 ? digit : 0)));
}

void NumberFormatElementDigitZero::FormatEmpty(const SpreadSheetCustomFormatSettings&,
                                               NumberFormatResult& result) const {
  result.Append(u'0');
}

// An unused position shows a space, so that digits line up between rows.
void NumberFormatElementDigitSpace::FormatEmpty(const SpreadSheetCustomFormatSettings&,
                                                NumberFormatResult& result) const {
  result.Append(u' ');
}

void NumberFormatElementTextContent::Format(const core::Variant& value,
                                            SpreadSheetCellDataType type,
                                            NumberFormatResult& result,
                                            const SpreadSheetCustomFormatSettings& settings) const {
  AppendGeneralText(value, type, result, settings);
  // Set whatever the type of the value, so a number shown through this element also counts as
  // text.
  result.IsText = DefaultBoolean::bTrue;
}

// ---- Literals and separators ----------------------------------------------------------

void NumberFormatElementTextBase::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  // The designator comes before the text because it tells a reader of the code how to take the
  // characters after it.
  builder.AppendDesignator(Designator());
  builder.Append(text_);
}

void NumberFormatElementTextBase::Format(const core::Variant&, SpreadSheetCellDataType,
                                         NumberFormatResult& result,
                                         const SpreadSheetCustomFormatSettings&) const {
  result.Append(text_);
  result.IsText = DefaultBoolean::bTrue;
}

void NumberFormatElementBackslashedText::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  // The backslash is written only where needed: before a single character that would otherwise be
  // read as a designator, or for an empty text, which would leave no trace in the code. Longer
  // texts are written bare.
  if (text_.empty() || (text_.size() == 1 && builder.MustBeEscaped(text_[0])))
    builder.AppendDesignator(NumberFormatDesignator::nfdBackslash);
  builder.Append(text_);
}

void NumberFormatElementAsterisk::Format(const core::Variant&, SpreadSheetCellDataType,
                                         NumberFormatResult& result,
                                         const SpreadSheetCustomFormatSettings&) const {
  // Records where the fill goes and with which character, but adds nothing to the text, since the
  // width to fill isn't known here. Only the first character counts, and a space stands in for an
  // empty text.
  result.SetFill(result.Length(), text_.empty() ? u' ' : text_[0]);
  result.IsText = DefaultBoolean::bTrue;
}

void NumberFormatElementUnderline::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  builder.AppendDesignator(NumberFormatDesignator::nfdUnderline);
  builder.Append(text_);
}

void NumberFormatElementUnderline::Format(const core::Variant&, SpreadSheetCellDataType,
                                          NumberFormatResult& result,
                                          const SpreadSheetCustomFormatSettings&) const {
  // The character after the underline gives the width to leave free. In plain text that is one
  // space, whichever character it is.
  result.Append(u' ');
  result.IsText = DefaultBoolean::bTrue;
}

// The quote designator is written on both sides, as the same character opens and closes the text.
void NumberFormatElementQuotedText::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  builder.AppendDesignator(NumberFormatDesignator::nfdQuote);
  builder.Append(text_);
  builder.AppendDesignator(NumberFormatDesignator::nfdQuote);
}

void NumberFormatElementDecimalSeparator::Format(
    const core::Variant&, SpreadSheetCellDataType, NumberFormatResult& result,
    const SpreadSheetCustomFormatSettings& settings) const {
  result.Append(settings.Data.DecimalSeparator);
}

void NumberFormatElementDefaultDateSeparator::Format(const core::Variant&, SpreadSheetCellDataType,
                                                     NumberFormatResult& result,
                                                     const SpreadSheetCustomFormatSettings&) const {
  // Fixed to a slash in every locale, unlike NumberFormatElementDateSeparator below, which follows
  // the settings.
  result.Append(u'/');
}

void NumberFormatElementDateSeparator::Format(
    const core::Variant&, SpreadSheetCellDataType, NumberFormatResult& result,
    const SpreadSheetCustomFormatSettings& settings) const {
  result.Append(settings.Dates.DateSeparator);
}

void NumberFormatElementTimeSeparator::Format(
    const core::Variant&, SpreadSheetCellDataType, NumberFormatResult& result,
    const SpreadSheetCustomFormatSettings& settings) const {
  result.Append(settings.Dates.TimeSeparator);
}

void NumberFormatElementPercent::Format(const core::Variant&, SpreadSheetCellDataType,
                                        NumberFormatResult& result,
                                        const SpreadSheetCustomFormatSettings&) const {
  result.Append(u'%');
}

// ---- Dates ---------------------------------------------------------------------------

void NumberFormatElementDateBase::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  // The repeat count is part of the meaning (d, dd, ddd), so the code repeats the designator
  // count_ times.
  for (int i = 0; i < count_; ++i) builder.AppendDesignator(Designator());
}

// Moves serials of the 1904 system onto the 1900 count: 1 January 1904 is 0 in the first and 1462
// in the second. Subclasses override this to treat the first days of 1900 as well.
double NumberFormatElementDateBase::AdjustValue(
    double value, const SpreadSheetCustomFormatSettings& settings) const {
  return settings.DateTimeSystem == SpreadSheetDateTimeSystem::dts1904 ? value + 1462 : value;
}

void NumberFormatElementDateBase::Format(const core::Variant& value, SpreadSheetCellDataType,
                                         NumberFormatResult& result,
                                         const SpreadSheetCustomFormatSettings& settings) const {
  const double v = AdjustValue(VariantToDouble(value), settings);
  // The range is tested after the adjustment, on the value that will be decoded. The negated form
  // also catches NaN, for which both comparisons are false.
  if (!(v >= 0 && v < kMaxCellDateTime)) {
    // The error flag goes along with the # sign, so the caller can tell this from ordinary output.
    result.IsError = true;
    result.Append(u'#');
    return;
  }
  FormatDate(v, result, settings);
}

void NumberFormatElementDay::Format(const core::Variant& value, SpreadSheetCellDataType type,
                                    NumberFormatResult& result,
                                    const SpreadSheetCustomFormatSettings& settings) const {
  // Weekday names take the unshifted path: serial 1 must read Sunday, the weekday of 31 December
  // 1899, although its day number is shown as 1. The 1904 system has no false leap day and needs
  // no special case.
  if (count_ > 2 || settings.DateTimeSystem == SpreadSheetDateTimeSystem::dts1904) {
    NumberFormatElementDateBase::Format(value, type, result, settings);
    return;
  }
  // The 1900 system counts a 29 February 1900 (serial 60) that the calendar lacks, so
  // its first 59 days lie one day after their calendar date.
  double v = VariantToDouble(value);
  if (!(v >= 0 && v < kMaxCellDateTime)) {
    result.IsError = true;
    result.Append(u'#');
    return;
  }
  // Serial 0 has no calendar day and shows as day zero: d gives 0 and dd gives 00.
  if (v < 1) {
    result.Append(String(static_cast<size_t>(count_), u'0'));
    return;
  }
  // Serial 60 is the day that doesn't exist, so its number is written directly; no decoded date
  // could yield 29 February 1900.
  if (std::floor(v) == 60) {
    result.Append(u"29");
    return;
  }
  // Serial 1 becomes 2, which decodes to 1 January 1900, and 59 becomes 60, which is 28 February.
  // From 61, 1 March 1900, serials and calendar agree.
  if (v < 61) v += 1;
  FormatDate(v < 2 ? 2 : v, result, settings);
}

// One or two letters give the number, padded to two digits for dd; three give the short weekday
// name and four or more the long one.
void NumberFormatElementDay::FormatDate(double value, NumberFormatResult& result,
                                        const SpreadSheetCustomFormatSettings& settings) const {
  const core::DateTimeParts parts = core::DecodeDateTime(value);
  if (count_ >= 4)
    result.Append(settings.Dates.LongDayNames[number_format_elements_detail::WeekdayOf(parts)]);
  else if (count_ == 3)
    result.Append(settings.Dates.ShortDayNames[number_format_elements_detail::WeekdayOf(parts)]);
  else
    number_format_elements_detail::AppendPadded(result, parts.Day, count_);
}

void NumberFormatElementDayOfWeek::FormatDate(
    double value, NumberFormatResult& result,
    const SpreadSheetCustomFormatSettings& settings) const {
  const size_t day = number_format_elements_detail::WeekdayOf(core::DecodeDateTime(value));
  result.Append(count_ >= 4 ? settings.Dates.LongDayNames[day] : settings.Dates.ShortDayNames[day]);
}

// Brings the early serials of 1900 into their right month. The exact day may be off by one, since
// only the month is read from the result.
double NumberFormatElementMonth::AdjustValue(
    double value, const SpreadSheetCustomFormatSettings& settings) const {
  double v = NumberFormatElementDateBase::AdjustValue(value, settings);
  if (v < 61) {
    // Serial 32 has to be 1 February, so it moves to 33. The second test then pulls 60 back to 59:
    // without it the false 29 February would decode as a day too close to March to shift, and 59
    // and 60 both stay in February.
    if (v < 60) v += 1;
    if (v >= 60) v -= 1;
  }
  // Serial 0 is raised to 1 January 1900 and so shows January.
  return v < 2 ? 2 : v;
}

void NumberFormatElementMonth::FormatDate(double value, NumberFormatResult& result,
                                          const SpreadSheetCustomFormatSettings& settings) const {
  const core::DateTimeParts parts = core::DecodeDateTime(value);
  // Months are decoded from 1, while the name arrays start at 0.
  const size_t month = static_cast<size_t>(parts.Month - 1);
  switch (count_) {
    case 1:
    case 2:
      number_format_elements_detail::AppendPadded(result, parts.Month, count_);
      break;
    case 3:
      result.Append(settings.Dates.ShortMonthNames[month]);
      break;
    case 4:
      result.Append(settings.Dates.LongMonthNames[month]);
      break;
    default:
      // Five or more letters show the initial of the long name. The test guards the index against
      // a locale with an empty name.
      if (!settings.Dates.LongMonthNames[month].empty())
        result.Append(settings.Dates.LongMonthNames[month][0]);
      break;
  }
}

// Only the year is read, so no shift by a day is needed. Raising 0 and 1 to 2 is enough to keep
// them out of 1899.
double NumberFormatElementYear::AdjustValue(double value,
                                            const SpreadSheetCustomFormatSettings& settings) const {
  const double v = NumberFormatElementDateBase::AdjustValue(value, settings);
  return v < 2 ? 2 : v;
}

void NumberFormatElementYear::FormatDate(double value, NumberFormatResult& result,
                                         const SpreadSheetCustomFormatSettings&) const {
  const core::DateTimeParts parts = core::DecodeDateTime(value);
  const int year = parts.Year + YearOffset();
  // Two digits are used for one or two letters, unless the subclass asks for four: 2005 gives 05,
  // and with three or more letters 2005. The offset is added before the remainder is taken, so a
  // shifted calendar keeps its own last digits.
  if (!AlwaysFourDigits() && count_ <= 2)
    number_format_elements_detail::AppendPadded(result, year % 100, 2);
  else
    number_format_elements_detail::AppendPadded(result, year, 4);
}

namespace number_format_elements_detail {

// The eras of the Japanese calendar from Meiji on, each from its first day.
struct JapaneseEraInfo {
  int32_t Year, Month, Day;
  const char16_t* Letter;
  const char16_t* Name;
};
// Ordered from newest to oldest, because the search takes the first era that has begun. Meiji must
// stay last, as the fallback reads the last entry; a new era goes at the front.
constexpr JapaneseEraInfo kJapaneseEras[] = {
    {2019, 5, 1, u"R", u"\u4EE4\u548C"},   {1989, 1, 8, u"H", u"\u5E73\u6210"},
    {1926, 12, 25, u"S", u"\u662D\u548C"}, {1912, 7, 30, u"T", u"\u5927\u6B63"},
    {1868, 1, 1, u"M", u"\u660E\u6CBB"},
};

// The era of a date (Meiji for anything earlier) and the year in it.
const JapaneseEraInfo& JapaneseEraOf(const core::DateTimeParts& parts, int32_t& yearInEra) {
  for (const JapaneseEraInfo& era : kJapaneseEras)
    if (parts.Year > era.Year ||
        (parts.Year == era.Year &&
         (parts.Month > era.Month || (parts.Month == era.Month && parts.Day >= era.Day)))) {
      // The year in which an era begins is its year 1. 1 May 2019 is year 1 of the first entry,
      // while 30 April 2019 falls through to the second and gives 2019 - 1989 + 1 = 31.
      yearInEra = parts.Year - era.Year + 1;
      return era;
    }
  const JapaneseEraInfo& meiji = kJapaneseEras[std::size(kJapaneseEras) - 1];
  yearInEra = parts.Year - meiji.Year + 1;
  return meiji;
}

// The 1900 system's first 60 serials lie a day before their calendar dates.
double ShiftedBefore1900March(double value, const SpreadSheetCustomFormatSettings& settings) {
  if (settings.DateTimeSystem == SpreadSheetDateTimeSystem::dts1904) return value + 1462;
  // Needed because an era can change within a month, so the exact day counts. Serial 1 becomes 2,
  // 1 January 1900; serial 0 is raised to the same day.
  return value < 61 ? std::max(value + 1, 2.0) : value;
}

}  // namespace number_format_elements_detail

double NumberFormatElementJapaneseEra::AdjustValue(
    double value, const SpreadSheetCustomFormatSettings& settings) const {
  return number_format_elements_detail::ShiftedBefore1900March(value, settings);
}

// One letter gives the Latin initial, two the first character of the era's name, and three or more
// the full name.
void NumberFormatElementJapaneseEra::FormatDate(double value, NumberFormatResult& result,
                                                const SpreadSheetCustomFormatSettings&) const {
  int32_t year = 0;
  const auto& era = number_format_elements_detail::JapaneseEraOf(core::DecodeDateTime(value), year);
  if (count_ <= 1)
    result.Append(era.Letter);
  else if (count_ == 2)
    result.Append(era.Name[0]);
  else
    result.Append(era.Name);
}

double NumberFormatElementJapaneseEraYear::AdjustValue(
    double value, const SpreadSheetCustomFormatSettings& settings) const {
  return number_format_elements_detail::ShiftedBefore1900March(value, settings);
}

void NumberFormatElementJapaneseEraYear::FormatDate(double value, NumberFormatResult& result,
                                                    const SpreadSheetCustomFormatSettings&) const {
  int32_t year = 0;
  number_format_elements_detail::JapaneseEraOf(core::DecodeDateTime(value), year);
  // Year 1 shows as 1 for a single letter and as 01 for two or more; a year above 9 shows both
  // digits either way.
  number_format_elements_detail::AppendPadded(result, year, count_ >= 2 ? 2 : 1);
}

String NumberFormatElementAmPm::AmText() const {
  // The short form keeps the case it was written in, separately for each half, so a/P survives a
  // round trip. The long form is always in capitals.
  if (count_ == 1) return amLower_ ? u"a" : u"A";
  return u"AM";
}

String NumberFormatElementAmPm::PmText() const {
  if (count_ == 1) return pmLower_ ? u"p" : u"P";
  return u"PM";
}

void NumberFormatElementAmPm::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  // The mark is written as plain text, the same in every locale, and not through nfdAmPm, which
  // would give a single letter.
  builder.Append(AmText() + u"/" + PmText());
}

void NumberFormatElementAmPm::Format(const core::Variant& value, SpreadSheetCellDataType,
                                     NumberFormatResult& result,
                                     const SpreadSheetCustomFormatSettings&) const {
  const double v = VariantToDouble(value);
  // Uses the fraction of the day: 0.5, noon, is already PM. Subtracting the floor keeps it between
  // 0 and 1 for negative values too, so -0.25 counts as 0.75.
  result.Append(v - std::floor(v) < 0.5 ? AmText() : PmText());
}

// ---- Times ---------------------------------------------------------------------------

void NumberFormatElementTimeBase::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  // Brackets mark a count of elapsed time: [h] goes on past 24, where h starts again every day.
  if (elapsed_) builder.AppendDesignator(NumberFormatDesignator::nfdBracket);
  NumberFormatElementDateBase::BuildCode(builder);
  if (elapsed_) builder.Append(u"]");
}

void NumberFormatElementTimeBase::Format(const core::Variant& value, SpreadSheetCellDataType,
                                         NumberFormatResult& result,
                                         const SpreadSheetCustomFormatSettings&) const {
  // Skips AdjustValue and the range test of the date base. The shift of 1462 whole days wouldn't
  // change the time of day but would add 35088 hours to an elapsed count, and an elapsed time may
  // be negative.
  number_format_elements_detail::AppendPadded(result, TimePartValue(VariantToDouble(value)),
                                              count_);
}

namespace number_format_elements_detail {
core::DateTimeParts TimeOfDay(double value) {
  return core::DecodeDateTime(value);
}

// Whole parts of large elapsed values saturate rather than overflow.
int64_t WholePart(double x) {
  // NaN is unequal to itself. It is caught here, as are the bounds below, because converting a
  // double that doesn't fit int64_t is undefined.
  if (!(x == x)) return 0;
  if (x >= 9.2e18) return INT64_MAX;
  if (x <= -9.2e18) return INT64_MIN;
  // Rounds down, not toward zero: -1.5 gives -2, in line with the division in ElapsedUnits.
  return static_cast<int64_t>(std::floor(x));
}

constexpr int64_t kMsPerDay = 86400000;

// An elapsed time in whole units of `unitMs` milliseconds, counted from the value rounded to
// the millisecond as the time of day is: the hours of 4018.99999998843 are those of
// 96455:59:59.999, the rounding carried up from the smallest unit and no further.
int64_t ElapsedUnits(double value, int64_t unitMs) {
  if (!(value == value)) return 0;
  // Beyond this size the count of milliseconds would come close to the limit of int64_t (1e11 days
  // are 8.64e18 ms), so the units are computed in floating point, where a single millisecond is
  // lost anyway.
  if (std::fabs(value) >= 1e11) return WholePart(value * (static_cast<double>(kMsPerDay) / unitMs));
  // Days and fraction are converted apart: the whole days stay exact as integers, and only the
  // fraction is rounded.
  const double whole = std::trunc(value);
  const int64_t ms = static_cast<int64_t>(whole) * kMsPerDay +
                     std::llround((value - whole) * static_cast<double>(kMsPerDay));
  // Division of integers cuts toward zero, so negative times are rounded away from it by hand:
  // -500 ms in seconds gives -((500 + 999) / 1000) = -1. Positive times round down: 1.5 days are
  // 129600000 ms, or 36 hours.
  return ms >= 0 ? ms / unitMs : -((-ms + unitMs - 1) / unitMs);
}
}  // namespace number_format_elements_detail

int64_t NumberFormatElementHours::TimePartValue(double value) const {
  using namespace number_format_elements_detail;
  if (elapsed_) return ElapsedUnits(value, 3600000);
  const int hour = TimeOfDay(value).Hour;
  if (!is12HourTime_) return hour;
  // The 12-hour clock has no hour 0: midnight and noon both show 12, and 13 shows 1.
  return hour % 12 == 0 ? 12 : hour % 12;
}

int64_t NumberFormatElementMinutes::TimePartValue(double value) const {
  using namespace number_format_elements_detail;
  // Counts all minutes since zero, not those within the hour: 0.0625, an hour and a half, gives
  // 90, where the plain form gives 30.
  if (elapsed_) return ElapsedUnits(value, 60000);
  return TimeOfDay(value).Minute;
}

int64_t NumberFormatElementSeconds::TimePartValue(double value) const {
  using namespace number_format_elements_detail;
  // Both branches round to the millisecond first, so seconds agree with the hours and minutes
  // shown beside them.
  if (!elapsed_) return TimeOfDay(value).Second;
  return ElapsedUnits(value, 1000);
}

void NumberFormatElementMilliseconds::BuildCode(NumberFormatCodeAbstractBuilder& builder) const {
  // The separator belongs to this element and is written with it, both in the code and in Format,
  // so a section needs no separate decimal separator before it.
  builder.AppendDesignator(NumberFormatDesignator::nfdDecimalSeparator);
  for (int i = 0; i < count_; ++i) builder.AppendDesignator(NumberFormatDesignator::nfdDigitZero);
}

int64_t NumberFormatElementMilliseconds::TimePartValue(double value) const {
  const int ms = number_format_elements_detail::TimeOfDay(value).Millisecond;
  // Cuts to the digits asked for and doesn't round, since rounding up could require a carry into
  // the seconds already written: 987 ms gives 9, 98 or 987.
  return count_ >= 3 ? ms : count_ == 2 ? ms / 10 : ms / 100;
}

void NumberFormatElementMilliseconds::Format(
    const core::Variant& value, SpreadSheetCellDataType type, NumberFormatResult& result,
    const SpreadSheetCustomFormatSettings& settings) const {
  result.Append(settings.Data.DecimalSeparator);
  // The base pads on the left to count_ digits, which keeps the place value: 7 ms with three
  // digits gives 007 after the separator.
  NumberFormatElementTimeBase::Format(value, type, result, settings);
}

}  // namespace qv::sheet
