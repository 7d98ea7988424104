// The date-time helper, duration texts and the small containers.
#include "calendar/time/date_time_helper.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "calendar/time/scheduler_exception.h"
#include "core/date_time.h"
#include "platform/text/case_mapping.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"
#include "platform/threading/parallel_visit.h"

namespace qv::cal {

namespace date_time_helper_detail {

// Supplies the calendar's date arithmetic, time zone conversion and locale-dependent texts, along
// with duration parsing, a list of days and the event labels. One shared helper sits in a locked
// slot: it is created on first use or put there by SetDateTimeHelper, and Refresh copies the
// user's settings into its fields. Those cached fields, including the list of day-month formats,
// feed the text methods, so a change of settings shows there after the next Refresh. Dates are
// doubles counting days, while zone biases are minutes and are divided by 1440. Labels with an
// original index share captions and colours across label sets.
std::unique_ptr<DateTimeHelper>& HelperSlot() {
  static std::unique_ptr<DateTimeHelper> helper;
  return helper;
}

// Guards the slot while it is read, filled or replaced. Use of the helper after it has been
// returned is outside the lock.
std::mutex& HelperLock() {
  static std::mutex lock;
  return lock;
}

// Upper-cases ASCII letters outside quotes for the scans of the day-month formats.
char16_t UpperAscii(char16_t c) {
  return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// Position of `what` (upper-case letters) outside quotes, from `from`.
size_t FindUnquoted(const String& s, StringView what, size_t from = 0) {
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\'' || s[i] == u'"') quoted = !quoted;
    // The quote flag is updated before this test, so text ahead of from still counts towards
    // whether a position is quoted. The length check keeps s[i + k] inside the string.
    if (quoted || i < from || i + what.size() > s.size()) continue;
    bool match = true;
    for (size_t k = 0; k < what.size() && match; ++k) match = UpperAscii(s[i + k]) == what[k];
    if (match) return i;
  }
  return String::npos;
}

// Returns the first unquoted position holding one of the letters, or the last one when last is
// set. The letters must be given in upper case, because just the format's side is converted.
size_t FindFirstOf(const String& s, StringView letters, bool last) {
  bool quoted = false;
  size_t found = String::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\'' || s[i] == u'"') quoted = !quoted;
    if (quoted) continue;
    if (letters.find(UpperAscii(s[i])) != StringView::npos) {
      found = i;
      if (!last) return i;
    }
  }
  return found;
}

// Drops the year from a date format the way the day headers need it.
String WithoutYear(String f, bool yearFirst) {
  // With the year in front, the text up to the first day or month letter goes: "yyyy. MMMM d."
  // becomes "MMMM d.".
  if (yearFirst) {
    const size_t p = FindFirstOf(f, u"DM", false);
    if (p != String::npos) f.erase(0, p);
  } else {
    const size_t p = FindFirstOf(f, u"DM", true);
    if (p != String::npos) {
      // Keep the whole run of the last D or M letters.
      size_t end = p + 1;
      while (end < f.size() && UpperAscii(f[end]) == UpperAscii(f[p])) ++end;
      // Cuts what follows the last day or month letter, separators included: "dddd, MMMM d, yyyy"
      // becomes "dddd, MMMM d".
      f.erase(end);
    }
  }
  // Handles a year that stands in the middle and so survived the cut. In "MMMM yyyy, dddd" the
  // text from the year to the next D is erased, which gives "MMMM dddd".
  const size_t y = FindUnquoted(f, u"YYYY");
  if (y != String::npos) {
    const size_t d = FindUnquoted(f, u"D", y);
    f.erase(y, (d == String::npos ? f.size() : d) - y);
  }
  return core::Trim(f);
}

// Shortens the first unquoted run by one letter, so "MMMM" becomes "MMM" and the full name turns
// into the short one. A format without the run stays as it is.
void RemoveOne(String& f, StringView run) {
  const size_t p = FindUnquoted(f, run);
  if (p != String::npos) f.erase(p, 1);
}

}  // namespace date_time_helper_detail

namespace dth = date_time_helper_detail;

DateTimeHelper::DateTimeHelper() = default;
DateTimeHelper::~DateTimeHelper() = default;

bool DateTimeHelper::Is24HourTimeFormat() {
  // Case matters here: a capital H stands for 24-hour time, a small h for 12-hour time.
  return platform::text::UserDateFormatSettings().TimeFormat.find(u'H') != String::npos;
}

void DateTimeHelper::InitializeHelper() {
  Refresh();
}

void DateTimeHelper::FinalizeHelper() {
  dayMonthFormats_.clear();
}

const platform::text::TimeZoneEntry& DateTimeHelper::ZoneEntry(int32_t zone) {
  const auto& table = platform::text::TimeZoneTable();
  // -1 stands for the current zone and is replaced before the range check. Another index outside
  // the table falls through to the system's zone, so callers get an entry for whatever number they
  // pass.
  if (zone == -1) zone = platform::text::CurrentTimeZoneIndex();
  if (zone >= 0 && zone < static_cast<int32_t>(table.size())) return table[size_t(zone)];
  return platform::text::SystemTimeZone();
}

double DateTimeHelper::ConvertToGlobalTime(int32_t zone, double dateTime) {
  // The bias is the number of minutes to add to local time to reach UTC. With a bias of -60, 12:00
  // becomes 11:00. Daylight time is left out; ConvertToAnotherTimeZone takes it into account for
  // full dates.
  return dateTime + ZoneEntry(zone).Rule.Bias / 1440.0;
}

double DateTimeHelper::ConvertToLocalTime(int32_t zone, double dateTime) {
  return dateTime - ZoneEntry(zone).Rule.Bias / 1440.0;
}

int32_t DateTimeHelper::CurrentTimeZone() {
  return platform::text::CurrentTimeZoneIndex();
}

double DateTimeHelper::CurrentTimeZoneBias() {
  return ZoneEntry(-1).Rule.Bias / 1440.0;
}

double DateTimeHelper::TimeZoneBias(int32_t index) {
  return ZoneEntry(index).Rule.Bias / 1440.0;
}

double DateTimeHelper::TimeZoneBiasDelta(int32_t index) {
  // In days, positive when the zone lies west of the current one: biases of 300 and -60 give 360 /
  // 1440 = 0.25.
  return TimeZoneBias(index) - CurrentTimeZoneBias();
}

int32_t DateTimeHelper::TimeZoneCount() {
  return static_cast<int32_t>(platform::text::TimeZoneTable().size());
}

int32_t DateTimeHelper::TimeZoneDaylightBias(int32_t zone, double dateTime) {
  const auto& e = ZoneEntry(zone);
  // A standard date with month 0 marks a zone without daylight time. The result is in minutes,
  // unlike TimeZoneBias, which returns days.
  if (e.Rule.StandardDate.Month == 0) return 0;
  return IsDaylightDateTime(zone, dateTime) ? e.Rule.DaylightBias : e.Rule.StandardBias;
}

TimeZoneInformation DateTimeHelper::TimeZoneInfo(int32_t index) {
  const auto& e = ZoneEntry(index);
  TimeZoneInformation info;
  info.Display = e.Display;
  info.StandardName = e.StandardName;
  info.DaylightName = e.DaylightName;
  info.Index = e.Index;
  info.MapId = e.MapId;
  info.TZI = e.Rule;
  // zones_ stays empty until AddDSTInfo is called with a zone index. Index -1 still gets the
  // current zone's names and rule from ZoneEntry, but no yearly entries.
  if (index >= 0 && index < static_cast<int32_t>(zones_.size()))
    info.DynamicDST = zones_[size_t(index)].DynamicDST;
  return info;
}

double DateTimeHelper::ConvertToAnotherTimeZone(int32_t zone, int32_t nextZone, double t) {
  // Values below 1 have no date, so daylight time cannot be looked up. The shift is then constant
  // for a pair of zones and is kept until another pair is asked for.
  if (t < 1) {
    // A bare time of day has no instant: the base biases decide.
    if (zone != cachedZone_ || nextZone != cachedNextZone_) {
      cachedDelta_ = ConvertToLocalTime(nextZone, ConvertToGlobalTime(zone, t)) - t;
      cachedZone_ = zone;
      cachedNextZone_ = nextZone;
    }
    // Keeps the result from going below zero. 01:00 shifted by -5 hours becomes 1 + 1/24 - 5/24,
    // which is 20:00. A later time may end at 1 or above; its fraction is the time of day.
    if (cachedDelta_ < 0) t += 1;
    return t + cachedDelta_;
  }
  int32_t raw = 0, dst = 0;
  platform::text::ZoneOffsetsAtLocalTime(ZoneEntry(zone), t, raw, dst);
  // These offsets are added to UTC, the opposite sign of Bias, so they are subtracted here. Noon
  // with 60 + 60 minutes is 10:00 UTC; a target with -300 + 60 minutes then shows 06:00.
  const double utc = t - (raw + dst) / 1440.0;
  platform::text::ZoneOffsetsAtUtcTime(ZoneEntry(nextZone), utc, raw, dst);
  return utc + (raw + dst) / 1440.0;
}

bool DateTimeHelper::IsDaylightDateTime(int32_t zone, double dateTime) {
  if (dateTime == kNullDate) return false;
  int32_t y = 0, m = 0, d = 0;
  core::DecodeDate(dateTime, y, m, d);
  // The null date and years before 1 are answered with false before the zone's rules are asked.
  if (y <= 0) return false;
  const auto& e = ZoneEntry(zone);
  int32_t raw = 0, dst = 0;
  platform::text::ZoneOffsetsAtLocalTime(e, dateTime, raw, dst);
  return dst != 0;
}

int32_t DateTimeHelper::AddDSTInfo(TimeZoneInformation& info, int32_t year,
                                   const SystemTime& daylight, const SystemTime& standard) {
  // Month 0 in the standard date means no daylight time, so both dates are stored as 0 and the
  // daylight rule is not evaluated.
  const double d = standard.Month == 0 ? 0 : CalculateTransitionDate(year, daylight);
  const double s = standard.Month == 0 ? 0 : CalculateTransitionDate(year, standard);
  return AddDSTInfo(info, year, d, s);
}

int32_t DateTimeHelper::AddDSTInfo(TimeZoneInformation& info, int32_t year, double daylight,
                                   double standard) {
  DSTInfo entry;
  entry.Year = static_cast<uint16_t>(year);
  entry.DaylightDate = daylight;
  entry.StandardDate = standard;
  info.DynamicDST.push_back(entry);
  // The position of the new entry. Years are not compared, so adding the same year twice leaves
  // two entries.
  return static_cast<int32_t>(info.DynamicDST.size()) - 1;
}

int32_t DateTimeHelper::AddDSTInfo(int32_t zone, int32_t year, double daylight, double standard) {
  const int32_t count = TimeZoneCount();
  // The index must be a real table position; -1 is refused here and does not mean the current
  // zone.
  if (zone < 0 || zone >= count) return -1;
  // Brought up to the size of the zone table on the first call, so that a zone's index can be used
  // directly.
  if (zones_.size() < size_t(count)) zones_.resize(size_t(count));
  return AddDSTInfo(zones_[size_t(zone)], year, daylight, standard);
}

double DateTimeHelper::CalculateTransitionDate(int32_t year, const SystemTime& st) {
  const double time =
      core::EncodeTime(std::min<int>(st.Hour, 23), std::min<int>(st.Minute, 59),
                       std::min<int>(st.Second, 59), std::min<int>(st.Milliseconds, 999));
  const int32_t month = std::clamp<int32_t>(st.Month, 1, 12);
  // A rule that carries this very year names a fixed date. Otherwise Day is read as the week
  // within the month, as in the system's time zone records.
  if (st.Year == year) {
    const int32_t day = std::clamp<int32_t>(st.Day, 1, core::DaysInMonth(year, month));
    return core::EncodeDate(year, month, day) + time;
  }
  const double first = core::EncodeDate(year, month, 1);
  const int32_t len = core::DaysInMonth(year, month);
  double date = 0;
  if (st.Day >= 1 && st.Day <= 4) {
    int32_t day = st.DayOfWeek - core::DayOfWeek(first) + 1;
    // The first of the month may fall after the wanted weekday, and the result then belongs to the
    // next week. October 2026 starts on a Thursday (4), so for Sunday 0 - 4 + 1 = -3 becomes 4,
    // and the first Sunday is 4 October.
    if (day <= 0) day += 7;
    day += 7 * (st.Day - 1);
    date = first + day - 1;
  } else {
    // Days outside 1 to 4 mean the last such weekday: start at the end of the month and walk back
    // at most six days. From Saturday 31 October 2026 the last Sunday is the 25th. The remainder
    // by 7 makes sure that the walk finds a match.
    date = first + len - 1;
    while (core::DayOfWeek(date) != st.DayOfWeek % 7) date -= 1;
  }
  return date + time;
}

bool DateTimeHelper::Intersect(double s1, double f1, double s2, double f2) {
  // Ranges that just touch do not intersect: 9 to 10 and 10 to 11 give false. The third test is
  // needed when the second range lies inside the first. An empty range at 11 does count as meeting
  // 10 to 11, through the second test.
  return (s2 <= s1 && s1 < f2) || (s2 < f1 && f1 <= f2) || (s1 <= s2 && f2 <= f1);
}

bool DateTimeHelper::IsWeekEnd(Days workDays, double date) {
  // Here a weekend is a day missing from workDays, so a Wednesday can be one too.
  return !HasDay(workDays, core::DayOfWeek(date));
}

bool DateTimeHelper::IsFreeTime(double dateTime, Days workDays, double workStart,
                                double workFinish) {
  if (IsWeekEnd(workDays, dateTime)) return true;
  const double t = core::TimeOf(dateTime);
  // The start of work belongs to working time and the finish does not: with 8:00 to 17:00, 8:00 is
  // busy and 17:00 is free.
  return t < core::TimeOf(workStart) || t >= core::TimeOf(workFinish);
}

bool DateTimeHelper::IsWeeksFull(double start, double finish) {
  // Full weeks run from Sunday to Saturday here, whatever first day of the week the user has
  // chosen.
  return core::DayOfWeek(start) == 0 && core::DayOfWeek(finish) == 6;
}

bool DateTimeHelper::IsOddMonth(double date) {
  int32_t y = 0, m = 0, d = 0;
  core::DecodeDate(date, y, m, d);
  return m % 2 == 1;
}

int32_t DateTimeHelper::WeekCount(double start, double finish) {
  // The finish day itself is not counted and a started week counts as whole: 7 days apart gives 1,
  // 8 days gives 2, the same day gives 0.
  const auto n = static_cast<int32_t>(std::trunc(finish) - std::trunc(start));
  return n / 7 + (n % 7 != 0 ? 1 : 0);
}

void DateTimeHelper::IncMonth(int32_t& year, int32_t& month, int32_t& day, int32_t months) {
  // Counts months from year 0 in 64 bits, so a large step cannot overflow. 31 January 2026 plus
  // one month is 24313, which splits into year 2026 and month 2, and the day is then cut to 28.
  int64_t total = int64_t(year) * 12 + (month - 1) + months;
  year = static_cast<int32_t>(total / 12);
  month = static_cast<int32_t>(total % 12) + 1;
  // C++ division rounds towards zero, so a negative total leaves a negative remainder. A total of
  // -1 first gives year 0 and month 0, corrected here to December of year -1.
  if (month <= 0) {
    month += 12;
    year -= 1;
  }
  day = std::min(day, core::DaysInMonth(year, month));
}

String DateTimeHelper::GetMeridiem(bool isPM, bool upperCase) {
  const String s = isPM ? TimePMString() : TimeAMString();
  return upperCase ? platform::text::ToUpper(s) : platform::text::ToLower(s);
}

String DateTimeHelper::DateToLongDateStr(double date) {
  const auto settings = platform::text::UserDateFormatSettings();
  return platform::text::FormatDateTime(settings.LongDateFormat, date, settings);
}

String DateTimeHelper::DayToStr(double date, int32_t formatIndex, bool compressed) {
  const auto s = platform::text::UserDateFormatSettings();
  if (!compressed) {
    // The formats are rebuilt from the current settings first, unless they are locked.
    return platform::text::FormatDateTime(GetDayMonthFormat(formatIndex, true), date, s);
  }
  int32_t y = 0, m = 0, d = 0, y2 = 0, m2 = 0, d2 = 0;
  core::DecodeDate(date, y, m, d);
  // The second day is decoded by itself, so the end of a month reads "31/1". Formats 0 and 1 name
  // both weekdays but show just the first day's number.
  core::DecodeDate(date + 1, y2, m2, d2);
  const int32_t w = core::DayOfWeek(date), w2 = (w + 1) % 7;
  if (formatIndex == 0)
    return s.LongDayNames[w] + u"/" + s.LongDayNames[w2] + u" " + core::IntToStr(d);
  if (formatIndex == 1)
    return s.ShortDayNames[w] + u"/" + s.ShortDayNames[w2] + u" " + core::IntToStr(d);
  return core::IntToStr(d) + u"/" + core::IntToStr(d2);
}

String DateTimeHelper::HourToStr(double time) {
  int32_t h = 0, n = 0, s = 0, ms = 0;
  core::DecodeTime(time, h, n, s, ms);
  auto two = [](int32_t v) {
    String t = core::IntToStr(v);
    return t.size() < 2 ? u"0" + t : t;
  };
  // Relies on the flag stored by the last Refresh. In 12-hour style the marker appears at 12
  // alone: 15:00 reads "3:00".
  if (is24Hour_) return two(h) + u":" + two(n);
  const int32_t h12 = h % 12;
  if (h12 == 0) return u"12 " + GetMeridiem(h >= 12, false);
  return core::IntToStr(h12) + u":" + two(n);
}

String DateTimeHelper::MonthYearToStr(int32_t month, int32_t year) {
  const auto s = platform::text::UserDateFormatSettings();
  // A month outside 1 to 12 gives an empty name instead of reading past the table.
  const String name = month >= 1 && month <= 12 ? s.LongMonthNames[month - 1] : String();
  if (longDateOrder_ == 2) return core::IntToStr(year) + u" " + name;
  return name + u" " + core::IntToStr(year);
}

String DateTimeHelper::MonthToStrNominative(double date) {
  int32_t y = 0, m = 0, d = 0;
  core::DecodeDate(date, y, m, d);
  return platform::text::UserDateFormatSettings().GenitiveMonthNames[m - 1];
}

String DateTimeHelper::TimeToStr(double time) {
  const auto s = platform::text::UserDateFormatSettings();
  String t = platform::text::ToLower(platform::text::FormatDateTime(s.ShortTimeFormat, time, s));
  // Removes the blank before the day-half marker as well, so "3:30 PM" ends up as "3:30pm".
  t.erase(std::remove(t.begin(), t.end(), u' '), t.end());
  return t;
}

void DateTimeHelper::Refresh() {
  const auto s = platform::text::UserDateFormatSettings();
  // swSystem takes the day from the user's settings; the other options are their enum value minus
  // one.
  startOfWeek_ = startOfWeekOption_ == StartOfWeekOption::swSystem
                     ? platform::text::UserFormatSettings().FirstDayOfWeek
                     : static_cast<int32_t>(startOfWeekOption_) - 1;
  longDateOrder_ = s.LongDateOrder;
  UpdateDayMonthFormat();
  is24Hour_ = Is24HourTimeFormat();
}

void DateTimeHelper::SetStartOfWeekOption(StartOfWeekOption option) {
  startOfWeekOption_ = option;
  // The stored first day is derived in Refresh, so setting the option alone would have no effect.
  // The other cached settings are read again too.
  Refresh();
}

void DateTimeHelper::FillAdvanceStrings(std::vector<std::pair<String, int32_t>>& strings) {
  static constexpr std::pair<const char16_t*, int32_t> kAdvance[] = {
      {u"sqcTime0m", 0},    {u"sqcTime5m", 5},    {u"sqcTime10m", 10},   {u"sqcTime15m", 15},
      {u"sqcTime20m", 20},  {u"sqcTime30m", 30},  {u"sqcTime1h", 60},    {u"sqcTime2h", 120},
      {u"sqcTime3h", 180},  {u"sqcTime4h", 240},  {u"sqcTime5h", 300},   {u"sqcTime6h", 360},
      {u"sqcTime7h", 420},  {u"sqcTime8h", 480},  {u"sqcTime9h", 540},   {u"sqcTime10h", 600},
      {u"sqcTime11h", 660}, {u"sqcTime12h", 720}, {u"sqcTime18h", 1080}, {u"sqcTime1d", 1440},
      {u"sqcTime2d", 2880}, {u"sqcTime3d", 4320}, {u"sqcTime4d", 5760},  {u"sqcTime1w", 10080},
      {u"sqcTime2w", 20160}};
  strings.clear();
  // The texts are looked up on each call, so they follow the current translation, while the
  // minutes stay fixed.
  for (const auto& [name, minutes] : kAdvance) strings.emplace_back(CalendarText(name), minutes);
}

int32_t DateTimeHelper::StartOfWeek() {
  return startOfWeek_;
}

Days DateTimeHelper::WorkDays() {
  return kDefaultWorkDays;
}

double DateTimeHelper::WorkFinish() {
  return 17.0 / 24.0;
}

double DateTimeHelper::WorkStart() {
  return 8.0 / 24.0;
}

String DateTimeHelper::TimeAMString() {
  return platform::text::UserDateFormatSettings().TimeAMString;
}

String DateTimeHelper::TimePMString() {
  return platform::text::UserDateFormatSettings().TimePMString;
}

double DateTimeHelper::RoundTime(double dateTime) {
  // The negated comparison also catches NaN, for which each ordinary comparison is false. Null,
  // NaN and huge values are returned unchanged.
  if (dateTime == kNullDate || !(std::fabs(dateTime) < 1e7)) return dateTime;
  const double day = std::trunc(dateTime);
  // Whole minutes of the time of day, with a tolerance for values stored as binary
  // fractions just below a minute.
  const double minutes = std::floor(std::fabs(dateTime - day) * 1440.0 + 1e-6);
  return core::ComposeDateTime(day, minutes / 1440.0);
}

int32_t DateTimeHelper::DayToStrFormatCount() {
  return static_cast<int32_t>(dayMonthFormats_.size());
}

String DateTimeHelper::GetDayMonthFormat(int32_t index, bool updateFirst) {
  if (updateFirst) UpdateDayMonthFormat();
  // Indexes without a format give an empty string. Between FinalizeHelper and the next rebuild
  // that holds for all of them.
  if (index < 0 || index >= DayToStrFormatCount()) return String();
  return dayMonthFormats_[size_t(index)];
}

void DateTimeHelper::LockUpdateDayMonthFormat(bool lock) {
  // While locked, neither Refresh nor DayToStr rebuilds the list, so the formats and their
  // positions stay put for a caller working through them.
  dayMonthLocked_ = lock;
}

// Builds day header formats from long to short. For "dddd, MMMM d, yyyy" with month first and
// "M/d/yyyy" the list becomes "dddd, MMMM d", "dddd, MMM d", "ddd, MMMM d", "dddd, d", "M/d" and
// "d". A format index is a position in this list, so its meaning depends on the user's settings.
void DateTimeHelper::UpdateDayMonthFormat() {
  if (dayMonthLocked_) return;
  const auto s = platform::text::UserDateFormatSettings();
  const bool yearFirst = s.LongDateOrder == 2;
  const String base = dth::WithoutYear(s.LongDateFormat, yearFirst);
  std::vector<String> list;
  list.push_back(base);
  // The short format is judged by its own first letter, since its order can differ from that of
  // the long format.
  String shortFormat =
      dth::WithoutYear(s.ShortDateFormat,
                       !s.ShortDateFormat.empty() && dth::UpperAscii(s.ShortDateFormat[0]) == u'Y');
  // Trim separators left at the ends by the removed year.
  auto isLetter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
  while (!shortFormat.empty() && !isLetter(shortFormat.back())) shortFormat.pop_back();
  while (!shortFormat.empty() && !isLetter(shortFormat.front())) shortFormat.erase(0, 1);
  // Takes away leading zeros: "dd/MM" becomes "dd/M" and then "d/M".
  dth::RemoveOne(shortFormat, u"MM");
  dth::RemoveOne(shortFormat, u"DD");
  list.push_back(shortFormat);
  String work = base;
  if (dth::FindUnquoted(work, u"MMMM") != String::npos) {
    // Each variant starts from a copy of the base, so shortening the month does not also shorten
    // the weekday in the next one.
    String f = work;
    dth::RemoveOne(f, u"MMMM");
    list.push_back(f);
  }
  if (dth::FindUnquoted(work, u"DDDD") != String::npos) {
    String f = work;
    dth::RemoveOne(f, u"DDDD");
    list.push_back(f);
  }
  // A search for three letters finds the full month name as well; the loop below extends the match
  // to the whole run.
  const size_t mmm = dth::FindUnquoted(work, u"MMM");
  if (mmm != String::npos) {
    size_t end = mmm;
    while (end < work.size() && dth::UpperAscii(work[end]) == u'M') ++end;
    size_t begin = mmm;
    // With the day before the month, the blanks in front go with it: "dddd, d MMMM" leaves "dddd,
    // d". In the other orders the text up to the day goes instead.
    if (s.LongDateOrder == 1) {
      while (begin > 0 && work[begin - 1] == u' ') --begin;
    } else {
      const size_t d = dth::FindUnquoted(work, u"D", end);
      end = d == String::npos ? work.size() : d;
    }
    String f = work;
    f.erase(begin, end - begin);
    list.push_back(core::Trim(f));
  }
  const String last = list.back();
  // When the last variant has a weekday but no month, a bare day number is added as the shortest
  // choice.
  if (dth::FindUnquoted(last, u"DDD") != String::npos &&
      dth::FindUnquoted(last, u"M") == String::npos)
    list.push_back(u"d");
  // Longest first. The stable sort keeps formats of equal length in the order they were added.
  std::stable_sort(list.begin(), list.end(),
                   [](const String& a, const String& b) { return a.size() > b.size(); });
  dayMonthFormats_ = std::move(list);
}

DateTimeHelper& GetDateTimeHelper() {
  // Held while the default helper is created and initialised, so two threads cannot make two. The
  // mutex is not recursive, so InitializeHelper and FinalizeHelper must not call
  // GetDateTimeHelper.
  std::lock_guard lock(dth::HelperLock());
  auto& slot = dth::HelperSlot();
  if (!slot) {
    slot = std::make_unique<DateTimeHelper>();
    slot->InitializeHelper();
  }
  return *slot;
}

void SetDateTimeHelper(std::unique_ptr<DateTimeHelper> helper) {
  std::lock_guard lock(dth::HelperLock());
  auto& slot = dth::HelperSlot();
  // The old helper is finalised before the new one takes the slot, and destroyed by the move.
  // References obtained earlier end there. Passing null empties the slot, and the next
  // GetDateTimeHelper creates the default one.
  if (slot) slot->FinalizeHelper();
  slot = std::move(helper);
  if (slot) slot->InitializeHelper();
}

// Durations.

String DurationMinutesToText(int32_t m) {
  // Widened because the checks below multiply by up to 100, which would overflow 32 bits for long
  // durations.
  const int64_t mm = m;
  auto unit = [](bool one, const char16_t* singular, const char16_t* plural) {
    return CalendarText(one ? singular : plural);
  };
  // Tries the largest unit first, and weeks just when they come out whole: 20160 gives 2 weeks.
  if (mm >= 10080 && mm % 10080 == 0)
    return core::IntToStr(mm / 10080) + u" " +
           unit(mm == 10080, u"sqcSuffixWeek", u"sqcSuffixWeeks");
  // Days are used when two decimals are exact: 2160 minutes is 1.5 days. 1500 minutes fails this
  // test and becomes 25 hours.
  if (mm > 1439 && (mm * 100) % 1440 == 0)
    return platform::text::FloatToStrLocale(double(mm) / 1440.0) + u" " +
           unit(mm == 1440, u"sqcSuffixDay", u"sqcSuffixDays");
  // Hours allow one decimal: 90 minutes is 1.5 hours, while 100 stays in minutes. Zero and
  // negative values also end up as minutes.
  if (mm > 59 && (mm * 10) % 60 == 0)
    return platform::text::FloatToStrLocale(double(mm) / 60.0) + u" " +
           unit(mm == 60, u"sqcSuffixHour", u"sqcSuffixHours");
  return core::IntToStr(mm) + u" " + unit(mm == 1, u"sqcSuffixMinute", u"sqcSuffixMinutes");
}

bool TextToDurationMinutes(StringView text, int32_t& minutes) {
  String t = core::Trim(text);
  const char16_t sep = platform::text::UserFormatSettings().DecimalSeparator;
  // The parser below knows the point alone, so the user's decimal separator is turned into one
  // first.
  if (sep != u'.') std::replace(t.begin(), t.end(), sep, u'.');
  auto finish = [&](double value) {
    // Rounds to whole minutes and drops the sign, so "-30" gives 30. Values above the 32-bit
    // maximum are held at it, which keeps the cast defined.
    value = std::fabs(std::round(value));
    minutes = value > 2147483647.0 ? 2147483647 : static_cast<int32_t>(value);
    return true;
  };
  double value = 0;
  // A bare number is taken as minutes.
  if (!t.empty() && core::TryStrToFloat(t, value)) return finish(value);
  // The longest leading number: sign, digits and one decimal point.
  size_t i = 0;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  bool digits = false, point = false;
  while (i < t.size()) {
    if (t[i] >= u'0' && t[i] <= u'9') {
      digits = true;
    } else if (t[i] == u'.' && !point) {
      point = true;
    } else {
      break;
    }
    ++i;
  }
  // Without a digit there is no number: the call fails and minutes keeps its old value.
  if (!digits || !core::TryStrToFloat(StringView(t).substr(0, i), value)) return false;
  const String unitText = core::Trim(StringView(t).substr(i));
  static constexpr std::pair<const char16_t*, const char16_t*> kUnits[] = {
      {u"sqcSuffixMinute", u"sqcSuffixMinutes"},
      {u"sqcSuffixHour", u"sqcSuffixHours"},
      {u"sqcSuffixDay", u"sqcSuffixDays"},
      {u"sqcSuffixWeek", u"sqcSuffixWeeks"}};
  static constexpr double kFactors[] = {1, 60, 1440, 10080};
  // A unit that is not recognised counts as minutes, because the factor stays at 1.
  double factor = 1;
  for (size_t u = 0; u < std::size(kUnits); ++u) {
    const String one = CalendarText(kUnits[u].first), many = CalendarText(kUnits[u].second);
    auto same = [&](StringView a) { return platform::text::EqualsIgnoreCase(unitText, a); };
    // Accepts the singular, the plural or the first letter of either, ignoring case; "1.5 h" gives
    // 90 with English texts. Where two units share an initial, the smaller one wins because it is
    // tried first. The empty checks keep a missing text from matching as an initial.
    if (same(one) || same(many) || (!one.empty() && same(StringView(one).substr(0, 1))) ||
        (!many.empty() && same(StringView(many).substr(0, 1)))) {
      factor = kFactors[u];
      break;
    }
  }
  return finish(value * factor);
}

// Both converters can be replaced. They are a pair: a text made by the first should be readable by
// the second.
std::function<String(int32_t)> MinutesToTextProc = DurationMinutesToText;
std::function<bool(StringView, int32_t&)> TextToMinutesProc = TextToDurationMinutes;

// The day list.

namespace {
int32_t DayNumberOfDate(double date) {
  if (!(date == date)) return 0;
  // Clamped before the cast, since converting a double outside the int range is undefined. The
  // time of day is dropped, and NaN has become 0 above.
  return static_cast<int32_t>(std::clamp(std::trunc(date), -2147483647.0, 2147483647.0));
}
}  // namespace

int32_t DateList::Add(double date) {
  // The count before the insert is what gets returned, not the place in the sorted list. Adding 5
  // to {3, 9} returns 2 although 5 lands at index 1; IndexOf gives the real place.
  const int32_t appendedAt = Count();
  const int32_t day = DayNumberOfDate(date);
  if (sorted_) {
    // Duplicates are kept, the new one behind its equals.
    items_.insert(std::upper_bound(items_.begin(), items_.end(), day), day);
  } else {
    items_.push_back(day);
    // Reached when AddEx has left the list out of order; sorting here lets later calls insert and
    // search by halving again.
    std::stable_sort(items_.begin(), items_.end());
    sorted_ = true;
  }
  changed_ = true;
  return appendedAt;
}

int32_t DateList::AddEx(double date) {
  const int32_t day = DayNumberOfDate(date);
  // Looking at the last item is enough: either the list was sorted so far, or the flag is already
  // off. The index returned holds until a later Add sorts the list.
  if (!items_.empty() && day < items_.back()) sorted_ = false;
  items_.push_back(day);
  changed_ = true;
  return Count() - 1;
}

int32_t DateList::IndexOf(double date) const {
  const int32_t day = DayNumberOfDate(date);
  // Binary search needs sorted items, so an unsorted list is walked instead. Both ways find the
  // first of several equal days.
  if (sorted_) {
    auto it = std::lower_bound(items_.begin(), items_.end(), day);
    return it != items_.end() && *it == day ? static_cast<int32_t>(it - items_.begin()) : -1;
  }
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == day) return static_cast<int32_t>(i);
  return -1;
}

void DateList::ShiftPeriod(int32_t deltaDays) {
  // Adds as double so the sum cannot overflow, then keeps it between 0 and kMaxDateTime. Days
  // pushed against a limit become equal, so shifting back does not restore them; the order is
  // kept.
  for (auto& d : items_)
    d = static_cast<int32_t>(std::trunc(std::clamp(double(d) + deltaDays, 0.0, kMaxDateTime)));
}

void DateList::SetItem(int32_t index, double date) {
  // at() throws for an index out of range, and a negative one turns into a huge value that throws
  // too. A new day can break or restore the order, so it is tested afresh.
  items_.at(size_t(index)) = DayNumberOfDate(date);
  sorted_ = std::is_sorted(items_.begin(), items_.end());
}

void DateList::Delete(int32_t index) {
  // The index must be from 0 to Count() - 1; it is not checked here. Removing an item cannot spoil
  // the order, so sorted_ stays as it is.
  items_.erase(items_.begin() + index);
  changed_ = true;
}

void DateList::Clear() {
  if (!items_.empty()) changed_ = true;
  items_.clear();
  sorted_ = true;
}

bool DateList::Changed() {
  // Reading resets the flag, so one caller takes the notice and a second call returns false until
  // something changes again.
  const bool c = changed_;
  changed_ = false;
  return c;
}

TimeRange& TimeRanges::Add(double start, double finish) {
  items_.push_back(TimeRange{start, finish});
  return items_.back();
}

// Event labels.

namespace {

// Positions match those in LabelColors, with 0 as the label for none, so one original index serves
// both tables.
constexpr const char16_t* kLabelNames[11] = {
    u"sqcEventLabelNone", u"sqcEventLabel0", u"sqcEventLabel1", u"sqcEventLabel2",
    u"sqcEventLabel3",    u"sqcEventLabel4", u"sqcEventLabel5", u"sqcEventLabel6",
    u"sqcEventLabel7",    u"sqcEventLabel8", u"sqcEventLabel9"};

uint32_t* LabelColors() {
  // A static table that can be written to: recolouring a standard label changes it for each
  // EventLabels object, not just for its owner.
  static uint32_t colors[11] = {kDefaultColor, 0x8496FC, 0xE49E84, 0x64DEA4, 0xD4E6E4, 0x74B6FC,
                                0xF4EE84,      0x84CED4, 0xF4A6C4, 0xC4CEA4, 0x74E6FC};
  return colors;
}

}  // namespace

String EventLabel::Caption() const {
  return originalIndex_ >= 0 ? CalendarText(kLabelNames[originalIndex_]) : caption_;
}

void EventLabel::SetCaption(StringView caption) {
  if (caption == Caption()) return;
  // For a standard label the new text replaces the string resource itself, so other label sets see
  // it as well. A label added later keeps its own caption. An unchanged caption returns earlier
  // and sends no notice.
  if (originalIndex_ >= 0)
    CalendarStrings().Replace(kLabelNames[originalIndex_], caption);
  else
    caption_ = String(caption);
  owner_->Changed();
}

uint32_t EventLabel::Color() const {
  return originalIndex_ >= 0 ? LabelColors()[originalIndex_] : color_;
}

void EventLabel::SetColor(uint32_t color) {
  if (color == Color()) return;
  if (originalIndex_ >= 0)
    LabelColors()[originalIndex_] = color;
  else
    color_ = color;
  owner_->Changed();
}

EventLabels::EventLabels() {
  // Indexes 0 to 10 mark the standard labels. Their colour 0 and empty caption are not read, since
  // both getters go to the shared tables.
  for (int32_t i = 0; i < 11; ++i)
    items_.push_back(std::unique_ptr<EventLabel>(new EventLabel(this, i, 0, String())));
}

EventLabels::~EventLabels() = default;

EventLabel& EventLabels::Add(uint32_t color, StringView caption) {
  items_.push_back(std::unique_ptr<EventLabel>(new EventLabel(this, -1, color, String(caption))));
  Changed();
  // The label lives behind its own pointer, so this reference stays valid when further labels are
  // added.
  return *items_.back();
}

int32_t EventLabels::IndexOfColor(uint32_t color) const {
  // Both sides are reduced to RGB, so different codes for one colour match. White finds label 0 as
  // long as that label still has the default colour. The first match wins.
  const uint32_t rgb = ColorToRGB(color);
  for (size_t i = 0; i < items_.size(); ++i)
    if (ColorToRGB(items_[i]->Color()) == rgb) return static_cast<int32_t>(i);
  return -1;
}

EventLabels& GlobalEventLabels() {
  static EventLabels labels;
  return labels;
}

uint32_t ColorToRGB(uint32_t color) {
  // The classic window scheme's colours of the system colour indexes.
  static constexpr uint32_t kSystemColors[31] = {
      0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
      0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
      0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
      0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xFF9933, 0xC8D0D4};
  // The two special values are tested before the high bit, so they cannot be mistaken for system
  // colour indexes.
  if (color == kDefaultColor) return 0xFFFFFF;  // the window colour
  if (color == kNoColor) return 0x000000;
  // The high bit marks a system colour, with its index in the low byte: 0x80000005 gives entry 5,
  // 0xFFFFFF. Indexes past the table give black.
  if (color & 0x80000000u) {
    const uint32_t index = color & 0xFF;
    return index < std::size(kSystemColors) ? kSystemColors[index] : 0;
  }
  return color & 0xFFFFFF;
}

void IterateItems(size_t count, const std::function<void(size_t)>& callback, bool reverse) {
  platform::threading::ParallelVisit(count, callback, reverse);
}

}  // namespace qv::cal
