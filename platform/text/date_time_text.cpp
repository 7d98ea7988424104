// Date and time text reading.
#include "platform/text/date_time_text.h"

#include <ctime>

#include "core/date_time.h"
#include "platform/text/case_mapping.h"

namespace qv::platform::text {

namespace date_time_text_detail {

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
      if (++digits > maxDigits) return false;
      value = value * 10 + (Text[Pos] - u'0');
      ++Pos;
    }
    return digits > 0;
  }
};

enum class DateOrder { MDY, DMY, YMD };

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
  const String upper = ToUpperBuffer(rest);
  for (const StringView marker : markers) {
    if (marker.empty() || marker.size() > upper.size()) continue;
    if (StringView(upper).substr(0, marker.size()) == ToUpperBuffer(marker)) return marker.size();
  }
  return 0;
}

}  // namespace date_time_text_detail

bool TryReadDate(StringView text, const DateFormatSettings& settings, char16_t separator,
                 double& date) {
  using namespace date_time_text_detail;
  Scanner scan{text};
  int n[3] = {};
  int digits[3] = {};
  int count = 0;
  scan.SkipBlanks();
  while (count < 3) {
    if (!scan.Number(4, n[count], digits[count])) return false;
    ++count;
    if (!scan.Char(separator)) break;
  }
  scan.SkipBlanks();
  if (!scan.AtEnd() || count < 2) return false;
  int year = 0, month = 0, day = 0, yearDigits = 4;
  const DateOrder order = OrderOf(settings.ShortDateFormat);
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
        for (; digits < 3; ++digits) ms *= 10;
      }
    }
  }
  scan.SkipBlanks();
  int marker = 0;  // 1 AM, 2 PM
  const StringView rest = text.substr(scan.Pos);
  if (size_t len = MatchMarker(rest, {settings.TimeAMString, u"AM", u"A"}); len != 0) {
    marker = 1;
    scan.Pos += len;
  } else if ((len = MatchMarker(rest, {settings.TimePMString, u"PM", u"P"})) != 0) {
    marker = 2;
    scan.Pos += len;
  }
  scan.SkipBlanks();
  if (!scan.AtEnd() || (!hasMinutes && marker == 0)) return false;
  if (marker != 0) {
    if (hour < 1 || hour > 12) return false;
    hour = hour % 12 + (marker == 2 ? 12 : 0);
  }
  return core::TryEncodeDateTime(core::DateTimeParts{1899, 12, 30, hour, minute, second, ms}, time);
}

bool TryReadDateTime(StringView text, const DateFormatSettings& settings, char16_t decimalSeparator,
                     double& dateTime) {
  if (TryReadDate(text, settings, settings.DateSeparator, dateTime)) return true;
  if (TryReadTime(text, settings, decimalSeparator, dateTime)) return true;
  size_t begin = 0;
  while (begin < text.size() && text[begin] == u' ') ++begin;
  const size_t blank = text.find(u' ', begin);
  if (blank == StringView::npos) return false;
  double date = 0, time = 0;
  if (!TryReadDate(text.substr(0, blank), settings, settings.DateSeparator, date) ||
      !TryReadTime(text.substr(blank + 1), settings, decimalSeparator, time))
    return false;
  dateTime = date < 0 ? date - time : date + time;
  return true;
}

}  // namespace qv::platform::text
