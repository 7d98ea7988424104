// The engine's shared free routines.
#include "olap/cube/utilities.h"

#include <cmath>

#include "core/date_time.h"
#include "core/temp_files.h"
#include "platform/storage/path_utils.h"
#include "platform/ui/services/shell_open.h"

namespace qv::olap {

// Thin forwards to the core and platform layers for temporary names, folder deletion and opening
// files, plus two routines that do their own work. One turns a calendar time into a count of
// 100-nanosecond units, the other formats the current time as text.
core::String GetTempFileNameIn(core::StringView folder, core::StringView prefix) {
  return core::GetTempFileName(folder, prefix);
}

core::String GetSystemTempPath() {
  return core::GetTempPath();
}

core::String GetOlTempFileName() {
  return core::DefaultTempFileName();
}

void DeleteFolder(const core::String& folder) {
  platform::storage::DeleteFolder(folder);
}

bool ShellOpenFile(const core::String& fileName) {
  return platform::ui::ShellOpen(fileName);
}

bool CalendarTimeToFileTime(const CalendarTime& time, int64_t& fileTime) {
  double date = 0, epoch = 0;
  if (!core::TryEncodeDate(time.Year, time.Month, time.Day, date)) return false;
  // The fields are unsigned, so only upper bounds need testing; a leap second of 60 is refused.
  if (time.Hour > 23 || time.Minute > 59 || time.Second > 59 || time.Millisecond > 999)
    return false;
  core::TryEncodeDate(1601, 1, 1, epoch);
  // Rounding makes the difference of two floating-point dates a whole day count.
  const int64_t days = static_cast<int64_t>(std::llround(date - epoch));
  if (days < 0) return false;
  const int64_t ms = ((time.Hour * 60 + time.Minute) * 60 + time.Second) * 1000 + time.Millisecond;
  // Milliseconds times 10000 give the units: 1970-01-01 00:00 is 134774 days, hence
  // 116444736000000000.
  fileTime = (days * 86400000 + ms) * 10000;
  return true;
}

core::String XMLTimestampNow() {
  const core::DateTimeParts p = core::DecodeDateTime(core::DateTimeNow());
  auto pad = [](int32_t v, size_t width) {
    // Pads on the left and never cuts: 7 at width 2 becomes "07".
    core::String s = core::IntToStr(v);
    while (s.size() < width) s.insert(s.begin(), u'0');
    return s;
  };
  return pad(p.Year, 4) + u"-" + pad(p.Month, 2) + u"-" + pad(p.Day, 2) + u"T" + pad(p.Hour, 2) +
         u":" + pad(p.Minute, 2) + u":" + pad(p.Second, 2);
}

}  // namespace qv::olap
