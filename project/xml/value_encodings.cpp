// Reading and writing the project document's values.
#include "project/xml/value_encodings.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/css_colors.h"
#include "core/date_time.h"
#include "core/exception.h"
#include "platform/storage/xml_values.h"
#include "project/model/duration.h"

namespace qv::prj::xml {

namespace {

// Readers turn an element's text into a value and writers turn a value into ASCII text, with no
// state kept between calls. Most readers trim blanks from both ends first, then either parse by
// hand or hand over to the core and platform converters. Bad text is answered per type: a zero or
// false, the unchanged text, a false return, or an exception from ReadTime. ReadDuration ties both
// directions together: it parses a foreign form into seconds and has DurationText write them in
// the model's notation. Writers form digits directly or through locale-independent conversions.
bool IsBlankUnit(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The result is a view into the caller's text, not a copy, and must not outlive it. Text made up
// of blanks alone gives an empty view.
core::StringView WithoutBlanks(core::StringView s) {
  size_t first = 0;
  size_t last = s.size();
  while (first < last && IsBlankUnit(s[first])) ++first;
  while (last > first && IsBlankUnit(s[last - 1])) --last;
  return s.substr(first, last - first);
}

bool IsDigitUnit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// A run of digits with an optional fraction ("12", "0.5", ".5"), as a double.
bool ReadDurationNumber(core::StringView s, size_t& pos, double& value) {
  const size_t start = pos;
  std::string ascii;
  while (pos < s.size() && (IsDigitUnit(s[pos]) || s[pos] == u'.')) {
    ascii.push_back(static_cast<char>(s[pos]));
    ++pos;
  }
  if (pos == start || ascii == ".") return false;
  if (ascii.front() == '.') ascii.insert(ascii.begin(), '0');
  const auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // The loop above accepts any number of points, so the whole run must be consumed here: "1.2.3"
  // stops after "1.2" and is refused. A number out of range is refused too.
  return result.ec == std::errc() && result.ptr == ascii.data() + ascii.size();
}

// Every form of the XML Schema duration type, as seconds.
bool ReadSchemaDuration(core::StringView text, double& seconds) {
  const core::StringView s = WithoutBlanks(text);
  size_t pos = 0;
  const bool negative = pos < s.size() && s[pos] == u'-';
  if (negative) ++pos;
  if (pos >= s.size() || s[pos] != u'P') return false;
  ++pos;
  double total = 0;
  bool any = false;
  bool inTime = false;
  bool timeComponent = false;
  // The designators in the order the type allows them, each at most once.
  static constexpr char16_t kDateUnits[] = u"YMD";
  static constexpr char16_t kTimeUnits[] = u"HMS";
  static constexpr double kDateSeconds[] = {365.0 * 86400, 30.0 * 86400, 86400};
  static constexpr double kTimeSeconds[] = {3600, 60, 1};
  size_t next = 0;  // the first designator still allowed in the current part
  while (pos < s.size()) {
    if (s[pos] == u'T') {
      if (inTime) return false;
      inTime = true;
      // The time part has its own list of designators, which is why M means months before the T
      // and minutes after it.
      next = 0;
      ++pos;
      continue;
    }
    double number = 0;
    // A number at the very end of the text has no designator and is refused.
    if (!ReadDurationNumber(s, pos, number) || pos >= s.size()) return false;
    const char16_t* units = inTime ? kTimeUnits : kDateUnits;
    const double* unitSeconds = inTime ? kTimeSeconds : kDateSeconds;
    // Searching from next enforces the order. In "PT1M2H" the M moves next to 2, so the H at index
    // 0 is not found and the text is refused.
    size_t unit = next;
    while (unit < 3 && units[unit] != s[pos]) ++unit;
    if (unit == 3) return false;
    total += number * unitSeconds[unit];
    next = unit + 1;
    any = true;
    if (inTime) timeComponent = true;
    ++pos;
  }
  // Refuses "P" and "PT", and also "P1DT", where a T is followed by nothing.
  if (!any || (inTime && !timeComponent)) return false;
  seconds = negative ? -total : total;
  return std::isfinite(seconds);
}

// Expects a value that is not negative; above 99 only the last two digits are written.
void AppendTwoDigits(std::string& out, int32_t value) {
  out.push_back(static_cast<char>('0' + value / 10 % 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

std::string FixedText(double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  // The largest double has 309 digits before the point, so the sign, the point and two decimals
  // fit as well.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0");
}

}  // namespace

int32_t ReadInteger(core::StringView text) {
  int32_t value = 0;
  return core::TryStrToInt(WithoutBlanks(text), value) ? value : 0;
}

bool ReadBoolean(core::StringView text) {
  return platform::storage::XmlTextToBoolean(text);
}

double ReadDateTime(core::StringView text) {
  return platform::storage::XmlTextToDateTime(text);
}

double ReadTime(core::StringView text) {
  const core::StringView s = WithoutBlanks(text);
  size_t pos = 0;
  int32_t parts[3] = {0, 0, 0};
  int count = 0;
  double fraction = 0;
  auto fail = [&]() -> double {
    throw core::ConvertException(u"'" + core::String(text) + u"' is not a valid time");
  };
  while (count < 3) {
    const size_t start = pos;
    int32_t value = 0;
    // Takes at most two digits per part; a third one stays unread and makes the text fail further
    // down.
    while (pos < s.size() && IsDigitUnit(s[pos]) && pos - start < 2)
      value = value * 10 + (s[pos++] - u'0');
    if (pos == start) return fail();
    parts[count++] = value;
    // After the third part a colon is not consumed, so "10:00:00:00" leaves text over and fails
    // the end check below.
    if (pos < s.size() && s[pos] == u':' && count < 3) {
      ++pos;
      continue;
    }
    break;
  }
  if (count < 2) return fail();
  if (count == 3 && pos < s.size() && s[pos] == u'.') {
    ++pos;
    double scale = 0.1;
    const size_t start = pos;
    while (pos < s.size() && IsDigitUnit(s[pos])) {
      fraction += (s[pos++] - u'0') * scale;
      scale /= 10;
    }
    if (pos == start) return fail();
  }
  if (pos != s.size()) return fail();
  const int32_t hour = parts[0];
  const int32_t minute = parts[1];
  const int32_t second = parts[2];
  // Only exactly 24:00:00 is let through. It becomes kEndOfDay and not 1.0, which TimeText would
  // write as "00:00:00".
  if (hour == 24 && minute == 0 && second == 0 && fraction == 0) return kEndOfDay;
  if (hour > 23 || minute > 59 || second > 59) return fail();
  return (hour * 3600.0 + minute * 60.0 + second + fraction) / 86400.0;
}

double ReadDecimal(core::StringView text) {
  double value = 0;
  if (!core::TryStrToFloat(WithoutBlanks(text), value, u'.') || !std::isfinite(value)) return 0;
  return value;
}

core::String ReadDuration(core::StringView text) {
  uint32_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  bool negative = false;
  // Text that already decodes as the model's notation goes back untouched, so its spelling
  // survives a load and save.
  if (GanttControlDuration::Decode(text, hour, minute, second, negative)) return core::String(text);
  double seconds = 0;
  // The largest 32-bit hour count plus 59 minutes and 59 seconds, matching the hour type that
  // Decode fills. Longer durations keep their original text.
  constexpr double kMaxSeconds = 4294967295.0 * 3600 + 3599;
  if (ReadSchemaDuration(text, seconds) && std::fabs(seconds) <= kMaxSeconds) {
    // Halves round away from zero, so "PT1.5S" becomes 2 seconds.
    const std::string normalised = DurationText(std::llround(seconds));
    return core::String(normalised.begin(), normalised.end());
  }
  return core::String(text);
}

bool ReadColor(core::StringView text, uint32_t& color) {
  const core::StringView s = WithoutBlanks(text);
  if (!s.empty() && s[0] == u'#') {
    uint32_t rgb = 0;
    const core::StringView digits = s.substr(1);
    if (digits.size() != 6 && digits.size() != 3) return false;
    for (const char16_t c : digits) {
      uint32_t d = 0;
      if (c >= u'0' && c <= u'9')
        d = c - u'0';
      else if (c >= u'a' && c <= u'f')
        d = c - u'a' + 10;
      else if (c >= u'A' && c <= u'F')
        d = c - u'A' + 10;
      else
        return false;
      // In the short form each digit is doubled, so "#f00" builds up to 0xFF0000, the same as
      // "#FF0000".
      rgb = digits.size() == 6 ? (rgb << 4) | d : (rgb << 8) | (d << 4) | d;
    }
    // Swaps red and blue while green stays in place: "#123456" becomes 0x563412.
    color = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    return true;
  }
  uint32_t argb = 0;
  if (!core::LookupCssColor(s, argb)) return false;
  // The same swap, which also drops the top byte of the looked-up value.
  color = ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
  return true;
}

Days ReadDaySet(core::StringView text) {
  return DaysFromMask(ReadInteger(text));
}

std::string IntegerText(int64_t value) {
  return std::to_string(value);
}

std::string BooleanText(bool value) {
  return value ? "1" : "0";
}

std::string DateTimeText(double value) {
  const core::DateTimeParts p = core::DecodeDateTime(value);
  std::string out;
  out.reserve(19);
  // The year is written as four digits, so 987 gives "0987"; a fifth digit would be lost.
  out.push_back(static_cast<char>('0' + p.Year / 1000 % 10));
  out.push_back(static_cast<char>('0' + p.Year / 100 % 10));
  AppendTwoDigits(out, p.Year % 100);
  out.push_back('-');
  AppendTwoDigits(out, p.Month);
  out.push_back('-');
  AppendTwoDigits(out, p.Day);
  out.push_back('T');
  AppendTwoDigits(out, p.Hour);
  out.push_back(':');
  AppendTwoDigits(out, p.Minute);
  out.push_back(':');
  AppendTwoDigits(out, p.Second);
  return out;
}

std::string TimeText(double value) {
  if (!std::isfinite(value)) value = 0;
  // Rounding down, not towards zero, keeps the time of day positive for negative values: -0.25
  // gives 0.75, which is 18:00:00.
  const double fraction = value - std::floor(value);
  int64_t ms = std::llround(fraction * static_cast<double>(kMillisecondsPerDay));
  ms %= kMillisecondsPerDay;  // a whole day shows as 00:00:00
  const auto seconds = static_cast<int32_t>(ms / 1000);
  std::string out;
  AppendTwoDigits(out, seconds / 3600);
  out.push_back(':');
  AppendTwoDigits(out, seconds / 60 % 60);
  out.push_back(':');
  AppendTwoDigits(out, seconds % 60);
  return out;
}

std::string AmountText(double value) {
  if (!std::isfinite(value)) return "0";
  const double fraction = value - std::trunc(value);
  // 100.004 has a fraction under the limit and gives "100", while 1234.5 gives "1234.50". The
  // absolute value makes -2.5 behave alike.
  return FixedText(value, std::fabs(fraction) > 0.0099999999 ? 2 : 0);
}

std::string DecimalText(double value) {
  return FixedText(value, 2);
}

std::string ColorText(uint32_t color) {
  const uint32_t rgb = ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
  if (core::String keyword; core::FindCssColorName(rgb, keyword)) return core::U8(keyword);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "#";
  // Walks the six hex digits from the highest, at shift 20, down to the lowest.
  for (int shift = 20; shift >= 0; shift -= 4) out.push_back(kHex[(rgb >> shift) & 0xF]);
  return out;
}

std::string DaySetText(Days days) {
  // Keeps the seven day bits, so a mask of 193 is written as "65".
  return std::to_string(days & 0x7F);
}

std::string DurationText(int64_t seconds) {
  std::string out;
  uint64_t magnitude = static_cast<uint64_t>(seconds);
  if (seconds < 0) {
    out = "-";
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
    // counterpart does not fit in int64_t.
    magnitude = 0 - magnitude;
  }
  // 5400 seconds split into 1 hour, 1800 / 60 = 30 minutes and 0 seconds; hours are not limited to
  // a day.
  out += "PT" + std::to_string(magnitude / 3600) + "H" + std::to_string(magnitude % 3600 / 60) +
         "M" + std::to_string(magnitude % 60) + "S";
  return out;
}

}  // namespace qv::prj::xml
