// Local offsets and the Windows zone table through icu::TimeZone.
#include "platform/text/time_zone.h"

#include <unicode/basictz.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "core/date_time.h"

namespace qv::platform::text {

namespace {

// Adds the standard offset and the daylight saving in force at a wall time, in minutes. For
// Belgrade on 1 July 2024 that is 60 + 60 = 120. A value that is not finite, or a failed lookup,
// gives 0.
int32_t OffsetIn(const icu::TimeZone& zone, double localDateTime) {
  if (!std::isfinite(localDateTime)) return 0;
  // Wall-clock milliseconds since 1970-01-01 (the day number 25569).
  const UDate wall = (localDateTime - 25569.0) * 86400000.0;
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // The time is read as the zone's own wall clock; taken as UTC, results near a daylight change
  // would be wrong.
  zone.getOffset(wall, /*local=*/true, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (raw + dst) / 60000;
}

}  // namespace

int32_t LocalUtcOffsetMinutes(double localDateTime) {
  const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  return zone ? OffsetIn(*zone, localDateTime) : 0;
}

// For an id it does not know, ICU returns its unknown zone with offset 0 rather than null, so such
// a name yields 0.
int32_t UtcOffsetMinutes(double localDateTime, core::StringView zoneId) {
  // A view need not end in a null character, so the length is passed along.
  const icu::UnicodeString id(zoneId.data(), static_cast<int32_t>(zoneId.size()));
  const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
  return zone ? OffsetIn(*zone, localDateTime) : 0;
}

// The Windows zone table over ICU's Windows-ID mapping and transition data.

namespace {

constexpr double kTzEpochDays = 25569.0;  // 1970-01-01 in days since 1899-12-30

String TzString(const icu::UnicodeString& s) {
  return String(reinterpret_cast<const char16_t*>(s.getBuffer()), size_t(s.length()));
}

icu::UnicodeString TzUnicode(const String& s) {
  return icu::UnicodeString(reinterpret_cast<const UChar*>(s.data()), int32_t(s.size()));
}

// The caller owns the zone. An unknown id gives ICU's unknown zone, not null, and the callers use
// the result without a null check.
std::unique_ptr<icu::TimeZone> CreateZone(const String& id) {
  std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(TzUnicode(id)));
  return tz;
}

double UtcMillisToDays(UDate ms) {
  return ms / 86400000.0 + kTzEpochDays;
}

// The inverse of UtcMillisToDays: 45474.5 is (45474.5 - 25569) * 86400000 = 1719835200000.
UDate DaysToMillis(double days) {
  return (days - kTzEpochDays) * 86400000.0;
}

// Wall time of a change as a SYSTEMTIME rule: month, weekday and week of the month.
SystemTime RuleDate(double localDays, bool absolute) {
  SystemTime st;
  int32_t y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
  core::DecodeDate(localDays, y, m, d);
  core::DecodeTime(localDays, h, n, s, ms);
  st.Month = uint16_t(m);
  st.DayOfWeek = uint16_t(core::DayOfWeek(localDays));
  st.Hour = uint16_t(h);
  st.Minute = uint16_t(n);
  st.Second = uint16_t(s);
  st.Milliseconds = uint16_t(ms);
  if (absolute) {
    st.Year = uint16_t(y);
    st.Day = uint16_t(d);
  } else {
    // Here Day holds the week of the month, and 5 means the last one. 10 March gives 9 / 7 + 1 =
    // 2. For 27 October, 27 + 7 exceeds 31, so it is 5 even though it is the fourth such weekday.
    st.Day = d + 7 > core::DaysInMonth(y, m) ? 5 : uint16_t((d - 1) / 7 + 1);
  }
  return st;
}

// The changes to and from daylight time in a year: wall times (before each change) of the
// start and the end of daylight time.
bool DaylightChanges(const icu::TimeZone& zone, int32_t year, double& daylightStart,
                     double& daylightEnd, int32_t& rawMinutes, int32_t& dstMinutes) {
  // The transitions are listed through BasicTimeZone; a zone of another class reports no changes.
  const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(&zone);
  if (!basic) return false;
  // The window reaches two days past the year at both ends, because its limits are in UTC while
  // the year is judged by wall time below.
  const UDate from = DaysToMillis(core::EncodeDate(year, 1, 1)) - 86400000.0 * 2;
  const UDate to = DaysToMillis(core::EncodeDate(year + 1, 1, 1)) + 86400000.0 * 2;
  bool haveStart = false, haveEnd = false;
  icu::TimeZoneTransition tr;
  UDate at = from;
  // Each step asks for a transition strictly after the last one, so the search moves forward; the
  // guard stops it after 16.
  for (int guard = 0; guard < 16 && basic->getNextTransition(at, false, tr); ++guard) {
    at = tr.getTime();
    if (at >= to) break;
    const icu::TimeZoneRule* before = tr.getFrom();
    const icu::TimeZoneRule* after = tr.getTo();
    if (!before || !after) continue;
    const int32_t dstBefore = before->getDSTSavings();
    const int32_t dstAfter = after->getDSTSavings();
    // Skips a change that leaves daylight time on or off as it was, such as a new standard offset.
    if ((dstBefore != 0) == (dstAfter != 0)) continue;
    // The wall time before the change, in the period that ends.
    const double wall = UtcMillisToDays(at + before->getRawOffset() + dstBefore);
    int32_t y = 0, m = 0, d = 0;
    core::DecodeDate(wall, y, m, d);
    if (y != year) continue;
    // The first start and the first end in the year are kept independently, so a southern zone,
    // where daylight time ends before it starts again, works too.
    if (dstAfter != 0 && !haveStart) {
      daylightStart = wall;
      haveStart = true;
      rawMinutes = after->getRawOffset() / 60000;
      dstMinutes = dstAfter / 60000;
    } else if (dstAfter == 0 && !haveEnd) {
      daylightEnd = wall;
      haveEnd = true;
    }
  }
  // Both changes are needed. On false some outputs may already be written, so callers must use
  // them just on true.
  return haveStart && haveEnd;
}

TimeZoneEntry MakeEntry(const String& windowsId, const String& ianaId) {
  TimeZoneEntry e;
  e.WindowsId = windowsId;
  e.MapId = ianaId;
  e.StandardName = windowsId;
  e.DaylightName = windowsId;
  // "Central Europe Standard Time" becomes "Central Europe Daylight Time"; an id without that
  // word, such as UTC, keeps one name for both.
  const size_t std = e.DaylightName.find(u"Standard");
  if (std != String::npos) e.DaylightName.replace(std, 8, u"Daylight");
  auto zone = CreateZone(ianaId);
  int32_t year = 0, month = 0, day = 0;
  // The entry's rule is that of the year in which the table is built; TimeZoneRuleForYear works
  // out other years.
  core::DecodeDate(core::DateTimeNow(), year, month, day);
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0, dst = 0;
  zone->getOffset(DaysToMillis(core::EncodeDate(year, 1, 1)), false, raw, dst, status);
  // The bias has the Windows sign, UTC minus local time, so UTC+1 is -60. This value stays when
  // the year has no pair of daylight changes.
  e.Rule.Bias = -raw / 60000;
  double start = 0, end = 0;
  int32_t rawMin = 0, dstMin = 0;
  if (DaylightChanges(*zone, year, start, end, rawMin, dstMin)) {
    e.Rule.Bias = -rawMin;
    e.Rule.DaylightBias = -dstMin;
    e.Rule.DaylightDate = RuleDate(start, false);
    e.Rule.StandardDate = RuleDate(end, false);
  }
  const int32_t offset = -e.Rule.Bias;
  String sign = offset < 0 ? u"-" : u"+";
  // The sign is taken off before dividing, so both parts stay positive: -210 gives 3 and 30, shown
  // as -03:30.
  const int32_t a = std::abs(offset);
  String hh = core::IntToStr(a / 60), mm = core::IntToStr(a % 60);
  if (hh.size() < 2) hh = u"0" + hh;
  if (mm.size() < 2) mm = u"0" + mm;
  e.Display = u"(UTC" + sign + hh + u":" + mm + u") " + windowsId;
  return e;
}

struct ZoneTable {
  std::vector<TimeZoneEntry> Entries;
  TimeZoneEntry System;
  // Position of the machine's zone in Entries, or -1 when no entry matches.
  int32_t Current = -1;
};

ZoneTable BuildTable() {
  ZoneTable table;
  UErrorCode status = U_ZERO_ERROR;
  // Many IANA zones share one Windows id, and the set keeps one of each. It also fixes the sorted
  // order that the binary search in FindTimeZoneByWindowsId relies on.
  std::set<String> windowsIds;
  std::unique_ptr<icu::StringEnumeration> ids(icu::TimeZone::createTimeZoneIDEnumeration(
      UCAL_ZONE_TYPE_CANONICAL, nullptr, nullptr, status));
  if (U_SUCCESS(status) && ids) {
    while (const icu::UnicodeString* id = ids->snext(status)) {
      if (U_FAILURE(status)) break;
      icu::UnicodeString win;
      // A status of its own keeps a failed mapping of one id from ending the enumeration.
      UErrorCode s2 = U_ZERO_ERROR;
      icu::TimeZone::getWindowsID(*id, win, s2);
      if (U_SUCCESS(s2) && !win.isEmpty()) windowsIds.insert(TzString(win));
    }
  }
  for (const String& win : windowsIds) {
    icu::UnicodeString iana;
    UErrorCode s2 = U_ZERO_ERROR;
    icu::TimeZone::getIDForWindowsID(TzUnicode(win), nullptr, iana, s2);
    if (U_FAILURE(s2) || iana.isEmpty()) continue;
    TimeZoneEntry e = MakeEntry(win, TzString(iana));
    // The index is the position in Entries; it is taken at insertion, so ids skipped above leave
    // no gaps.
    e.Index = int32_t(table.Entries.size());
    table.Entries.push_back(std::move(e));
  }
  std::unique_ptr<icu::TimeZone> def(icu::TimeZone::createDefault());
  icu::UnicodeString defId, canonical, win;
  def->getID(defId);
  status = U_ZERO_ERROR;
  icu::TimeZone::getCanonicalID(defId, canonical, status);
  if (U_FAILURE(status)) canonical = defId;
  status = U_ZERO_ERROR;
  icu::TimeZone::getWindowsID(canonical, win, status);
  const String winId = U_SUCCESS(status) ? TzString(win) : String();
  for (const auto& e : table.Entries)
    if (!winId.empty() && e.WindowsId == winId) table.Current = e.Index;
  // The machine's entry keeps its own IANA id, which may differ from the one the table uses for
  // the same Windows id. Without a Windows id the IANA name stands in for it, and the index stays
  // -1.
  table.System = MakeEntry(winId.empty() ? TzString(canonical) : winId, TzString(canonical));
  table.System.Index = table.Current;
  return table;
}

const ZoneTable& Table() {
  // Built once, on first use, and kept until the program ends, so references into it stay valid. A
  // later change of the machine's zone is not noticed.
  static const ZoneTable table = BuildTable();
  return table;
}

}  // namespace

const std::vector<TimeZoneEntry>& TimeZoneTable() {
  return Table().Entries;
}

const TimeZoneEntry& SystemTimeZone() {
  return Table().System;
}

int32_t CurrentTimeZoneIndex() {
  return Table().Current;
}

int32_t FindTimeZoneByWindowsId(const String& windowsId) {
  const auto& entries = TimeZoneTable();
  auto it =
      std::lower_bound(entries.begin(), entries.end(), windowsId,
                       [](const TimeZoneEntry& e, const String& id) { return e.WindowsId < id; });
  return it != entries.end() && it->WindowsId == windowsId ? it->Index : -1;
}

// Gives the daylight rule of one year with full dates. It returns false and leaves the rule
// untouched when the year is outside 1 to 9999 or lacks either change.
bool TimeZoneRuleForYear(const TimeZoneEntry& zone, int32_t year, TimeZoneRule& rule) {
  if (year < 1 || year > 9999) return false;
  auto tz = CreateZone(zone.MapId);
  double start = 0, end = 0;
  int32_t rawMin = 0, dstMin = 0;
  if (!DaylightChanges(*tz, year, start, end, rawMin, dstMin)) return false;
  rule = TimeZoneRule{};
  rule.Bias = -rawMin;
  rule.DaylightBias = -dstMin;
  rule.DaylightDate = RuleDate(start, true);
  rule.StandardDate = RuleDate(end, true);
  return true;
}

namespace {
// Zones are immutable once made; one per thread avoids re-reading the data each call.
icu::TimeZone& CachedZone(const String& id) {
  // Each thread keeps its last zone. The returned reference holds until the same thread asks for
  // another id, which replaces the object.
  thread_local String cachedId;
  thread_local std::unique_ptr<icu::TimeZone> cached;
  if (!cached || cachedId != id) {
    cached = CreateZone(id);
    cachedId = id;
  }
  return *cached;
}
}  // namespace

void ZoneOffsetsAtUtcTime(const TimeZoneEntry& zone, double utcDateTime, int32_t& rawOffsetMinutes,
                          int32_t& dstOffsetMinutes) {
  // These defaults, the entry's standard offset and no daylight saving, remain when the time is
  // out of range or the lookup fails.
  rawOffsetMinutes = -zone.Rule.Bias;
  dstOffsetMinutes = 0;
  // Written as a negated comparison so that NaN, which is not less than anything, is turned away
  // as well.
  if (!(std::fabs(utcDateTime) < 3e6)) return;
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0, dst = 0;
  CachedZone(zone.MapId).getOffset(DaysToMillis(utcDateTime), false, raw, dst, status);
  if (U_FAILURE(status)) return;
  rawOffsetMinutes = raw / 60000;
  dstOffsetMinutes = dst / 60000;
}

void ZoneOffsetsAtLocalTime(const TimeZoneEntry& zone, double localDateTime,
                            int32_t& rawOffsetMinutes, int32_t& dstOffsetMinutes) {
  rawOffsetMinutes = -zone.Rule.Bias;
  dstOffsetMinutes = 0;
  if (!(std::fabs(localDateTime) < 3e6)) return;
  icu::TimeZone* cached = &CachedZone(zone.MapId);
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0, dst = 0;
  if (auto* basic = dynamic_cast<icu::BasicTimeZone*>(cached)) {
    // A wall time skipped in spring takes the offset after the change, and one repeated in autumn
    // the offset before it. For Belgrade, 02:30 on either day therefore gives 60 plus 60 of
    // daylight saving.
    basic->getOffsetFromLocal(DaysToMillis(localDateTime), UCAL_TZ_LOCAL_LATTER,
                              UCAL_TZ_LOCAL_FORMER, raw, dst, status);
  } else {
    // Other zone classes lack that choice, so ICU's own handling of skipped and repeated times
    // applies.
    cached->getOffset(DaysToMillis(localDateTime), true, raw, dst, status);
  }
  if (U_FAILURE(status)) return;
  rawOffsetMinutes = raw / 60000;
  dstOffsetMinutes = dst / 60000;
}

}  // namespace qv::platform::text
