// Date and time text reading.
#include "platform/text/date_time_text.h"

#include <ctime>

#include "core/date_time.h"
#include "platform/text/case_mapping.h"

namespace qv::platform::text {

namespace date_time_text_detail {

// A cursor over Text shared by TryReadDate and TryReadTime. Char moves only on a match, so an
// optional part can be tried and passed over, and Text is never copied, so Pos is also an index
// into the caller's text.
struct Scanner {
  StringView Text;
  size_t Pos = 0;

  void SkipBlanks() {
    while (Pos < Text.size() && (Text[Pos] == u' ' || Text[Pos] == u'\u00A0')) ++Pos;
  }
  bool AtEnd() const { return Pos >= Text.size(); }
  bool Char(char16_t c) {
    if (Pos < Text.size() && Text[Pos] == c) {
      ++Pos;
      return true;
    }
    return false;
  }
  // Up to `maxDigits` decimal digits; false when none.
  bool Number(int maxDigits, int& value, int& digits) {
    value = 0;
    digits = 0;
    while (Pos < Text.size() && Text[Pos] >= u'0' && Text[Pos] <= u'9') {
      // A digit beyond the limit fails the whole read instead of ending the number, so "12345"
      // with a limit of 4 is refused, not split. The limit also keeps value far from overflow.
      if (++digits > maxDigits) return false;
      value = value * 10 + (Text[Pos] - u'0');
      ++Pos;
    }
    return digits > 0;
  }
};

enum class DateOrder { MDY, DMY, YMD };

// The first day, month or year letter outside quotes decides: "dd.mm.yyyy" gives DMY, "yyyy-mm-dd"
// gives YMD. Quoted text is skipped because its letters are literal.
DateOrder OrderOf(const String& shortDate) {
  bool quoted = false;
  for (const char16_t c : shortDate) {
    if (c == u'"' || c == u'\'') quoted = !quoted;
    if (quoted) continue;
    if (c == u'd' || c == u'D') return DateOrder::DMY;
    if (c == u'm' || c == u'M') return DateOrder::MDY;
    if (c == u'y' || c == u'Y') return DateOrder::YMD;
  }
  return DateOrder::MDY;
}

int CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// The marker's length when one of `markers` begins at the position, ignoring case.
size_t MatchMarker(StringView rest, std::initializer_list<StringView> markers) {
  // The returned length is applied to the text as typed, so this relies on upper-casing leaving
  // the marker's length unchanged.
  const String upper = ToUpperBuffer(rest);
  for (const StringView marker : markers) {
    // An empty marker would match anywhere with length 0, which callers read as no match, so it is
    // passed over.
    if (marker.empty() || marker.size() > upper.size()) continue;
    if (StringView(upper).substr(0, marker.size()) == ToUpperBuffer(marker)) return marker.size();
  }
  return 0;
}

// A year of one or two digits in the hundred years the settings' window gives.
int FullYear(int year, int digits, const DateFormatSettings& settings) {
  // The count of typed digits decides, not the value: "0069" stays the year 69, while "69" gets a
  // century.
  if (digits > 2) return year;
  const int pivot = CurrentYear() - settings.TwoDigitYearCenturyWindow;
  // With the current year 2024 and a window of 50 the pivot is 1974: 80 becomes 1980, while 69
  // becomes 1969, lies before the pivot and moves to 2069. A window of 0 keeps the pivot's own
  // century.
  year += pivot / 100 * 100;
  if (settings.TwoDigitYearCenturyWindow > 0 && year < pivot) year += 100;
  return year;
}

// The month (1 to 12) a word names, 0 for none.
int MonthNamed(StringView word, const DateFormatSettings& settings) {
  const String upper = ToUpperBuffer(word);
  // Each array decays to a pointer to its twelve names, and the first match wins. Names the
  // settings leave empty match nothing.
  for (const String* names :
       {settings.LongMonthNames, settings.GenitiveMonthNames, settings.ShortMonthNames})
    for (int m = 0; m < 12; ++m) {
      StringView name = names[m];
      // Short names may end in a point ("Jan."), which the word leaves to the separators.
      if (!name.empty() && name.back() == u'.') name.remove_suffix(1);
      if (!name.empty() && ToUpperBuffer(name) == upper) return m + 1;
    }
  return 0;
}

}  // namespace date_time_text_detail

// Splits the text into numbers and one month name, then lets the name's position among the parts
// (monthAt) tell day from year. A part also ends where digits meet letters, so "9Jun69" reads like
// "9-Jun-69".
bool TryReadTextualDate(StringView text, const DateFormatSettings& settings, double& date) {
  using namespace date_time_text_detail;
  const auto separator = [](char16_t c) {
    return c == u' ' || c == u'\u00A0' || c == u',' || c == u'-' || c == u'/' || c == u'.';
  };
  const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  // At most three parts: numbers (with their digit counts) and one month name.
  int number[3] = {}, digits[3] = {};
  int numbers = 0, month = 0, monthAt = -1, parts = 0;
  for (size_t i = 0; i < text.size();) {
    if (separator(text[i])) {
      ++i;
      continue;
    }
    // This limit also keeps the index into number and digits within their three elements.
    if (parts == 3) return false;
    const size_t start = i;
    if (digit(text[i])) {
      while (i < text.size() && digit(text[i])) ++i;
      if (i - start > 4) return false;
      int value = 0;
      for (size_t k = start; k < i; ++k) value = value * 10 + (text[k] - u'0');
      number[numbers] = value;
      digits[numbers++] = static_cast<int>(i - start);
    } else {
      while (i < text.size() && !separator(text[i]) && !digit(text[i])) ++i;
      if (monthAt >= 0) return false;
      month = MonthNamed(text.substr(start, i - start), settings);
      if (month == 0) return false;
      monthAt = parts;
    }
    ++parts;
  }
  // Three numbers without a name end here, as does a month name alone.
  if (monthAt < 0 || numbers == 0) return false;
  int year = CurrentYear(), day = 1;
  if (numbers == 1) {
    // "Jun 9" or "9 Jun" in this year; "June 1969" on its first day.
    if (digits[0] <= 2 && number[0] >= 1 && number[0] <= 31)
      day = number[0];
    else
      year = FullYear(number[0], digits[0], settings);
  } else if (monthAt == 1 && digits[0] == 4) {
    year = number[0];  // 1969-Jun-9
    day = number[1];
  } else if (monthAt <= 1) {
    // "June 9, 1969" and "9 June 1969": the day first of the two numbers.
    day = number[0];
    year = FullYear(number[1], digits[1], settings);
  } else {
    // Two numbers before the name, as in "9 1969 June", are refused.
    return false;
  }
  return core::TryEncodeDateTime(core::DateTimeParts{year, month, day}, date);
}

bool TryReadDate(StringView text, const DateFormatSettings& settings, char16_t separator,
                 double& date) {
  using namespace date_time_text_detail;
  Scanner scan{text};
  int n[3] = {};
  int digits[3] = {};
  int count = 0;
  scan.SkipBlanks();
  while (count < 3) {
    // Two separators in a row fail here, since a number must follow each of the first two.
    if (!scan.Number(4, n[count], digits[count])) return false;
    ++count;
    if (!scan.Char(separator)) break;
  }
  scan.SkipBlanks();
  if (!scan.AtEnd() || count < 2) return false;
  int year = 0, month = 0, day = 0, yearDigits = 4;
  const DateOrder order = OrderOf(settings.ShortDateFormat);
  // Without a year, "3/4" is 3 April when the pattern starts with the day, otherwise March 4; YMD
  // patterns also put the month first.
  if (count == 2) {
    year = CurrentYear();
    if (order == DateOrder::DMY) {
      day = n[0];
      month = n[1];
    } else {
      month = n[0];
      day = n[1];
    }
  } else {
    switch (order) {
      case DateOrder::MDY:
        month = n[0], day = n[1], year = n[2], yearDigits = digits[2];
        break;
      case DateOrder::DMY:
        day = n[0], month = n[1], year = n[2], yearDigits = digits[2];
        break;
      case DateOrder::YMD:
        year = n[0], month = n[1], day = n[2], yearDigits = digits[0];
        break;
    }
    // The same arithmetic as FullYear; the two must stay in step so that numeric and textual dates
    // agree on the century.
    if (yearDigits <= 2) {
      const int pivot = CurrentYear() - settings.TwoDigitYearCenturyWindow;
      year += pivot / 100 * 100;
      if (settings.TwoDigitYearCenturyWindow > 0 && year < pivot) year += 100;
    }
  }
  return core::TryEncodeDateTime(core::DateTimeParts{year, month, day}, date);
}

bool TryReadTime(StringView text, const DateFormatSettings& settings, char16_t decimalSeparator,
                 double& time) {
  using namespace date_time_text_detail;
  Scanner scan{text};
  int hour = 0, minute = 0, second = 0, ms = 0, digits = 0;
  bool hasMinutes = false;
  scan.SkipBlanks();
  if (!scan.Number(2, hour, digits)) return false;
  if (scan.Char(settings.TimeSeparator)) {
    if (!scan.Number(2, minute, digits)) return false;
    hasMinutes = true;
    if (scan.Char(settings.TimeSeparator)) {
      if (!scan.Number(2, second, digits)) return false;
      if (scan.Char(decimalSeparator)) {
        if (!scan.Number(3, ms, digits)) return false;
        // The digits are a decimal fraction, so ",5" is 500 ms and ",05" is 50 ms.
        for (; digits < 3; ++digits) ms *= 10;
      }
    }
  }
  scan.SkipBlanks();
  int marker = 0;  // 1 AM, 2 PM
  const StringView rest = text.substr(scan.Pos);
  // "AM" must come before "A": the shorter marker would match first and leave an "M" that fails
  // the end check.
  if (size_t len = MatchMarker(rest, {settings.TimeAMString, u"AM", u"A"}); len != 0) {
    marker = 1;
    scan.Pos += len;
  } else if ((len = MatchMarker(rest, {settings.TimePMString, u"PM", u"P"})) != 0) {
    marker = 2;
    scan.Pos += len;
  }
  scan.SkipBlanks();
  // A bare number such as "9" is not taken as a time; "9 PM" and "9:00" are.
  if (!scan.AtEnd() || (!hasMinutes && marker == 0)) return false;
  if (marker != 0) {
    if (hour < 1 || hour > 12) return false;
    // The remainder turns 12 into 0 first, so 12 AM is hour 0, 12 PM is 12 and 3 PM is 15.
    hour = hour % 12 + (marker == 2 ? 12 : 0);
  }
  // 1899-12-30 is day 0 of the serial, so only the fraction remains: 18:00 gives 0.75.
  return core::TryEncodeDateTime(core::DateTimeParts{1899, 12, 30, hour, minute, second, ms}, time);
}

bool TryReadDateTime(StringView text, const DateFormatSettings& settings, char16_t decimalSeparator,
                     double& dateTime) {
  // The order matters where both separators are the same character: with "." for both, "10.12" is
  // read as a date.
  if (TryReadDate(text, settings, settings.DateSeparator, dateTime)) return true;
  if (TryReadTime(text, settings, decimalSeparator, dateTime)) return true;
  size_t begin = 0;
  while (begin < text.size() && text[begin] == u' ') ++begin;
  // Splits at the first blank after the leading ones, so "6/9/1969 2:30 PM" leaves "2:30 PM" whole
  // for TryReadTime, which skips further blanks.
  const size_t blank = text.find(u' ', begin);
  if (blank == StringView::npos) return false;
  double date = 0, time = 0;
  if (!TryReadDate(text.substr(0, blank), settings, settings.DateSeparator, date) ||
      !TryReadTime(text.substr(blank + 1), settings, decimalSeparator, time))
    return false;
  // Before day 0 the fraction still counts forward within the day but is written away from zero:
  // 06:00 on 1899-12-29 (day -1) is -1.25, not -0.75.
  dateTime = date < 0 ? date - time : date + time;
  return true;
}

}  // namespace qv::platform::text
