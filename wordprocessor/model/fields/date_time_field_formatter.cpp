// The date-time picture walk and its formatting items.
#include "wordprocessor/model/fields/date_time_field_formatter.h"

#include "core/date_time.h"

namespace qv::wp {

namespace {

// The pattern lengths an item can format. Each list must be ascending and not empty, because
// GetAvailablePatternLength takes the first one that fits and falls back to the last.
constexpr int32_t kNumericPatternsLength[] = {1, 2};
constexpr int32_t kCombinedPatternsLength[] = {1, 2, 3, 4};
constexpr int32_t kYearPatternsLength[] = {2, 4};

struct TimeParts {
  int32_t Hour = 0, Minute = 0, Second = 0;
};

TimeParts TimeOf(double dateTime) {
  TimeParts parts;
  int32_t millisecond = 0;
  core::DecodeTime(dateTime, parts.Hour, parts.Minute, parts.Second, millisecond);
  return parts;
}

bool SameChar(char16_t a, char16_t b) { return a == b; }
// Shares the signature of SameChar so that GetCharacterSequenceLength can take either; the
// starting character plays no part here.
bool NotApostrophe(char16_t, char16_t c) { return c != u'\''; }

}  // namespace

// Rounds a run of equal letters up to the nearest supported length, or down to the longest one.
// For years, "y" gives 2 and "yyy" gives 4; for months, "MMMMM" gives 4.
int32_t DateTimeFormattingItem::GetAvailablePatternLength(int32_t runLength) const {
  const std::span<const int32_t> lengths = GetPatternsLength();
  for (const int32_t length : lengths)
    if (length >= runLength) return length;
  return lengths.back();
}

// Day, month and year items all decode through here with the culture's locale, so the parts of one
// picture belong to the same calendar.
void DateTimeFormattingItem::DecodeDate(double dateTime, int32_t& year, int32_t& month,
                                        int32_t& day) const {
  platform::text::LocaleCalendarDate(culture_.LCID(), dateTime, year, month, day);
}

std::span<const int32_t> NumericFormattingItem::GetPatternsLength() const {
  return kNumericPatternsLength;
}

String NumericFormattingItem::Format(int32_t patternLength, double dateTime) const {
  return FormatNumberPart(patternLength, GetPartValue(dateTime));
}

// Length 2 pads a single digit: 7 becomes "07" and 12 stays "12". Length 1 writes the number as it
// is.
String NumericFormattingItem::FormatNumberPart(int32_t patternLength, int32_t value) {
  String text = core::IntToStr(value);
  if (patternLength == 2 && text.size() == 1) text.insert(text.begin(), u'0');
  return text;
}

std::span<const int32_t> CombinedFormattingItem::GetPatternsLength() const {
  return kCombinedPatternsLength;
}

String CombinedFormattingItem::Format(int32_t patternLength, double dateTime) const {
  if (patternLength == 3) return FormatAbbreviatedName(dateTime);
  if (patternLength == 4) return FormatFullName(dateTime);
  return NumericFormattingItem::Format(patternLength, dateTime);
}

int32_t Hour24FormattingItem::GetPartValue(double dateTime) const { return TimeOf(dateTime).Hour; }

int32_t Hour12FormattingItem::GetPartValue(double dateTime) const {
  // Hours 0 and 12 both leave 0 and are shown as 12, while 13 is shown as 1.
  const int32_t hour = TimeOf(dateTime).Hour % 12;
  return hour == 0 ? 12 : hour;
}

int32_t MinuteFormattingItem::GetPartValue(double dateTime) const {
  return TimeOf(dateTime).Minute;
}

int32_t SecondFormattingItem::GetPartValue(double dateTime) const {
  return TimeOf(dateTime).Second;
}

int32_t DayFormattingItem::GetPartValue(double dateTime) const {
  int32_t year = 0, month = 0, day = 0;
  DecodeDate(dateTime, year, month, day);
  return day;
}

String DayFormattingItem::FormatAbbreviatedName(double dateTime) const {
  // The weekday is computed from the date value itself, not from the decoded calendar parts.
  return Culture().GetNumberFormatInfo().Dates.ShortDayNames[core::DayOfWeek(dateTime)];
}

String DayFormattingItem::FormatFullName(double dateTime) const {
  return Culture().GetNumberFormatInfo().Dates.LongDayNames[core::DayOfWeek(dateTime)];
}

int32_t MonthFormattingItem::GetPartValue(double dateTime) const {
  int32_t year = 0, month = 0, day = 0;
  DecodeDate(dateTime, year, month, day);
  return month;
}

String MonthFormattingItem::FormatAbbreviatedName(double dateTime) const {
  const int32_t month = GetPartValue(dateTime);
  // Some calendars have a thirteenth month. A number outside 1 to 12 would index past the names,
  // so it is written as digits.
  return month >= 1 && month <= 12
             ? Culture().GetNumberFormatInfo().Dates.ShortMonthNames[month - 1]
             : core::IntToStr(month);
}

String MonthFormattingItem::FormatFullName(double dateTime) const {
  const int32_t month = GetPartValue(dateTime);
  return month >= 1 && month <= 12 ? Culture().GetNumberFormatInfo().Dates.LongMonthNames[month - 1]
                                   : core::IntToStr(month);
}

std::span<const int32_t> YearFormattingItem::GetPatternsLength() const {
  return kYearPatternsLength;
}

String YearFormattingItem::Format(int32_t patternLength, double dateTime) const {
  int32_t year = 0, month = 0, day = 0;
  DecodeDate(dateTime, year, month, day);
  // 2005 gives "05" at length 2 and "2005" at length 4. A year of 99 or less is written whole,
  // without padding, at either length.
  if (patternLength == 2 && year > 99) {
    String text = core::IntToStr(year % 100);
    if (text.size() == 1) text.insert(text.begin(), u'0');
    return text;
  }
  return core::IntToStr(year);
}

DateTimeFieldFormatter::DateTimeFieldFormatter()
    : ampmKeyword_(u"am/pm"), defaultFormat_(u"M/d/yyyy") {}

DateTimeFieldFormatter::DateTimeFieldFormatter(CultureInfo culture)
    : SpecificFieldFormatter(std::move(culture)),
      ampmKeyword_(u"am/pm"),
      defaultFormat_(u"M/d/yyyy") {}

// The culture is fetched on first use and then kept, so later calls format by the same one. The
// items receive this reference.
const CultureInfo& DateTimeFieldFormatter::CurrentCulture() const {
  if (!currentCulture_) currentCulture_ = GetCulture();
  return *currentCulture_;
}

const platform::text::DateFormatSettings& DateTimeFieldFormatter::GetFormatInfo() const {
  return CurrentCulture().GetNumberFormatInfo().Dates;
}

String DateTimeFieldFormatter::FormatDefault(double value) {
  // The flag selects only the pattern; names and separators come from the current culture in both
  // cases.
  const String& pattern =
      useCurrentCultureDateTimeFormat_ ? GetFormatInfo().ShortDateFormat : defaultFormat_;
  return platform::text::FormatDateTime(pattern, value, GetFormatInfo());
}

// The value and the picture are stored in members because the processing methods below read them
// from there; both must be set before the walk starts.
String DateTimeFieldFormatter::FormatWithPicture(StringView picture, double value) {
  dateTime_ = value;
  formatString_ = String(picture);
  return FormatPicture();
}

String DateTimeFieldFormatter::FormatPicture() {
  String result;
  const int32_t length = static_cast<int32_t>(formatString_.size());
  // Positions count from 1 throughout the walk, so the character at a position has the index one
  // below it.
  for (int32_t position = 1; position <= length;) {
    int32_t consumed = 1;
    result += ProcessPictureChar(position, consumed);
    // Advancing by at least one keeps the loop from standing still.
    position += std::max(consumed, 1);
  }
  return result;
}

// The order of the tests decides what a character means. A formatting letter wins first, so
// literal text containing one, such as "day", must be quoted. The keyword begins with "a", which
// is no formatting letter, and is consumed whole, so its "m" is not read as minutes.
String DateTimeFieldFormatter::ProcessPictureChar(int32_t position, int32_t& consumed) {
  const char16_t c = formatString_[static_cast<size_t>(position - 1)];
  if (const auto item = TryCreateFormattingItem(c)) return ProcessAsFormattingItem(position, *item, consumed);
  if (IsKeywordAt(ampmKeyword_, position)) return ProcessAsAMPMKeyword(consumed);
  if (c == u'\'') return ProcessAsEmbedText(position, consumed);
  return ProcessAsSingleCharacter(position, consumed);
}

std::unique_ptr<DateTimeFormattingItem> DateTimeFieldFormatter::TryCreateFormattingItem(
    char16_t c) const {
  const CultureInfo& culture = CurrentCulture();
  // Case matters for M (month) against m (minute) and for H (24 hours) against h (12 hours); day,
  // second and year letters work in either case.
  switch (c) {
    case u'd':
    case u'D':
      return std::make_unique<DayFormattingItem>(culture);
    case u'M':
      return std::make_unique<MonthFormattingItem>(culture);
    case u'H':
      return std::make_unique<Hour24FormattingItem>(culture);
    case u'h':
      return std::make_unique<Hour12FormattingItem>(culture);
    case u'm':
      return std::make_unique<MinuteFormattingItem>(culture);
    case u's':
    case u'S':
      return std::make_unique<SecondFormattingItem>(culture);
    case u'y':
    case u'Y':
      return std::make_unique<YearFormattingItem>(culture);
    default:
      return nullptr;
  }
}

// The first character is counted without a test, so the result is at least 1. The position must
// lie within the picture.
int32_t DateTimeFieldFormatter::GetCharacterSequenceLength(int32_t position,
                                                           bool (*same)(char16_t, char16_t)) const {
  const size_t start = static_cast<size_t>(position - 1);
  const char16_t c = formatString_[start];
  size_t i = start + 1;
  while (i < formatString_.size() && same(c, formatString_[i])) ++i;
  return static_cast<int32_t>(i - start);
}

String DateTimeFieldFormatter::ProcessAsFormattingItem(int32_t position,
                                                       const DateTimeFormattingItem& item,
                                                       int32_t& consumed) {
  const int32_t run = GetCharacterSequenceLength(position, SameChar);
  const int32_t length = item.GetAvailablePatternLength(run);
  // Only letters really present are consumed. "yyy" formats as length 4 but consumes 3; "MMMMM"
  // consumes 4 and leaves one "M" for the next step, so March gives "March3" in an English
  // culture.
  consumed = std::min(run, length);
  return item.Format(length, dateTime_);
}

String DateTimeFieldFormatter::ProcessAsAMPMKeyword(int32_t& consumed) {
  consumed = static_cast<int32_t>(ampmKeyword_.size());
  // Midnight gives AM and noon gives PM, in capitals however the picture spells the keyword.
  return TimeOf(dateTime_).Hour < 12 ? u"AM" : u"PM";
}

String DateTimeFieldFormatter::ProcessAsEmbedText(int32_t position, int32_t& consumed) {
  const int32_t length = static_cast<int32_t>(formatString_.size());
  // Text and a closing quote need at least two characters after the opening one. With fewer, the
  // quote alone is dropped and the walk goes on behind it.
  if (position + 1 >= length) {
    consumed = 1;
    return {};
  }
  const int32_t count = GetCharacterSequenceLength(position + 1, NotApostrophe);
  // The closing quote must exist. For "'at'" the position is 1, the count 2 and the length 4,
  // which is just enough; "'at" has length 3 and raises the error.
  if (length < position + count + 1) ThrowUnmatchedQuotesError();
  // Both quotes are consumed with the text, so "'at'" advances by 4 and yields "at".
  consumed = count + 2;
  // The 1-based position of the quote is also the 0-based index of the character after it.
  return formatString_.substr(static_cast<size_t>(position), static_cast<size_t>(count));
}

String DateTimeFieldFormatter::ProcessAsSingleCharacter(int32_t position, int32_t& consumed) {
  consumed = 1;
  return String(1, formatString_[static_cast<size_t>(position - 1)]);
}

bool DateTimeFieldFormatter::IsKeywordAt(StringView keyword, int32_t position) const {
  const size_t start = static_cast<size_t>(position - 1);
  // Too little text left means no match, and the loop below cannot read past the end.
  if (formatString_.size() - start < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i) {
    char16_t a = formatString_[start + i], b = keyword[i];
    // Only the letters A to Z are folded, so "AM/PM" and "am/pm" both match, independent of the
    // culture.
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
    if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
    if (a != b) return false;
  }
  return true;
}

}  // namespace qv::wp
