// Free routines of the engine that other parts of the suite share: temporary names,
// folder deletion, opening a file with the desktop, calendar times as file times.
// (The zlib stream routines are platform/storage/zlib_streams.h.)
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::olap {

// A calendar time as the system clock gives it.
struct CalendarTime {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t DayOfWeek = 0;
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint16_t Millisecond = 0;
};

// A new, empty, uniquely named file (private to the user) in `folder` when it is an
// existing folder, else in the temporary folder.
core::String GetTempFileNameIn(core::StringView folder, core::StringView prefix);
// Ends in '/'.
core::String GetSystemTempPath();
core::String GetOlTempFileName();
// Everything below the folder, then the folder; failures are ignored and links are removed
// as links, never followed.
void DeleteFolder(const core::String& folder);
// Opens the file with the desktop's program for it; true on success.
bool ShellOpenFile(const core::String& fileName);
// 100-nanosecond units since 1601-01-01; false (and `fileTime` untouched) before that
// day or for a time that is no calendar time.
bool CalendarTimeToFileTime(const CalendarTime& time, int64_t& fileTime);
// The local date and time in ISO 8601 ("2026-12-19T13:58:01"): the time stamps the XML
// documents of filters and slice schemas carry (informative, never read).
core::String XMLTimestampNow();

}  // namespace qv::olap
