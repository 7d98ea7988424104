// Offsets of local time from universal time, from the time-zone rules ICU carries, and the
// time-zone table as the engines know it from Windows: one entry per Windows zone ID that ICU
// maps, with the zone's base bias and annual daylight rule (SYSTEMTIME dates), per-year rules
// and offsets at an instant.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::platform::text {

// The offset of local time from universal time at a local date-time (days since
// 30 December 1899), in minutes east of Greenwich (local = universal + offset), with
// daylight saving applied when it is in effect at that date. The zone is the system's
// (TZ, else /etc/localtime).
int32_t LocalUtcOffsetMinutes(double localDateTime);
// The same in the zone with the given Olson id ("Europe/Belgrade", "UTC"); an id ICU
// does not know counts as universal time.
int32_t UtcOffsetMinutes(double localDateTime, core::StringView zoneId);

// The Windows zone table.

using core::String;

// A SYSTEMTIME. As a daylight rule: Year 0, Day the week of the month (1 to 4, 5 = last),
// DayOfWeek 0 = Sunday, the time the local wall time at which the change happens; with
// Year set, an absolute date of that year.
struct SystemTime {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t DayOfWeek = 0;
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint16_t Milliseconds = 0;
};

// The "TZI" value of a zone: UTC = local + Bias (minutes); StandardBias and DaylightBias are
// added in the two periods. StandardDate.Month 0: the zone keeps no daylight time.
struct TimeZoneRule {
  int32_t Bias = 0;
  int32_t StandardBias = 0;
  int32_t DaylightBias = 0;
  SystemTime StandardDate;
  SystemTime DaylightDate;
};

struct TimeZoneEntry {
  String WindowsId;  // the registry key name, e.g. "W. Europe Standard Time"
  String Display;    // "(UTC+01:00) W. Europe Standard Time"
  String StandardName;
  String DaylightName;
  int32_t Index = 0;  // position in the table
  String MapId;       // the IANA zone ICU maps the Windows ID to
  TimeZoneRule Rule;  // the rule in force this year
};

// The table, in Windows ID order, built on first use.
const std::vector<TimeZoneEntry>& TimeZoneTable();
// The system's zone as an entry (its MapId may be a zone no Windows ID names).
const TimeZoneEntry& SystemTimeZone();
// Index of the system's zone in the table, or -1.
int32_t CurrentTimeZoneIndex();
// Index of the entry of a Windows ID, or -1.
int32_t FindTimeZoneByWindowsId(const String& windowsId);

// The daylight rule of one year from ICU's transitions in that year, as absolute dates
// (Year set). False when the zone changes to or from daylight time less than twice that
// year; for a southern zone the daylight period wraps the year's end (DaylightDate lies
// after StandardDate).
bool TimeZoneRuleForYear(const TimeZoneEntry& zone, int32_t year, TimeZoneRule& rule);

// The zone's offsets for a local wall time (days since 1899-12-30): the UTC offset of its
// standard time and the daylight saving in force then, in minutes east of UTC. A wall time
// that occurs twice counts as the earlier one; one skipped by a change as the later period.
void ZoneOffsetsAtLocalTime(const TimeZoneEntry& zone, double localDateTime,
                            int32_t& rawOffsetMinutes, int32_t& dstOffsetMinutes);

// The same for an instant given as a UTC date-time.
void ZoneOffsetsAtUtcTime(const TimeZoneEntry& zone, double utcDateTime, int32_t& rawOffsetMinutes,
                          int32_t& dstOffsetMinutes);

}  // namespace qv::platform::text
