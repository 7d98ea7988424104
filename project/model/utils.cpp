// GUID texts, millisecond time stamps, the short date-time pattern.
#include "project/model/utils.h"

#include <array>
#include <cmath>

#include "platform/crypto/random.h"
#include "platform/text/locale_format.h"

namespace qv::prj {

// Builds random GUID texts from sixteen random bytes, turns a date-time into whole milliseconds on
// a day line that starts in year 1, and joins the user's short date and time patterns into one
// pattern. The helpers are static and share no state.
core::String GanttControlUtils::GenerateGUID() {
  std::array<uint8_t, 16> bytes{};
  platform::crypto::RandomBytes(bytes);
  // A random (version 4, RFC 4122 variant) UUID.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  core::String result;
  result.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) result += u'-';
    result += kHex[bytes[i] >> 4];
    result += kHex[bytes[i] & 0x0F];
  }
  return result;
}

int64_t GanttControlUtils::DateTimeToMilliseconds(double dateTime) {
  // 0001-01-01 is day 1; 1899-12-30 is day 693594.
  constexpr int64_t kDateDelta = 693594;
  constexpr int64_t kMsPerDay = 86400000;
  constexpr double kLimit = 9.0e15;  // well inside int64 and exact in a double
  const double scaled = dateTime * static_cast<double>(kMsPerDay);
  // llround has a defined result only where its type can hold it, so a NaN, an infinity or a value
  // at or past the limit makes the total 0, which is 1899-12-30 00:00.
  const int64_t total =
      std::isfinite(scaled) && std::fabs(scaled) < kLimit ? std::llround(scaled) : 0;
  const int64_t days = total / kMsPerDay;
  // The time of day counts forward from midnight before 1899-12-30 too: -1.25 gives days -1 and
  // 21,600,000 ms, which is 06:00 on 1899-12-29.
  const int64_t ms = (total < 0 ? -total : total) % kMsPerDay;
  return (kDateDelta + days) * kMsPerDay + ms;
}

core::String GanttControlUtils::GetShortDateTimeFormat() {
  const platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  return settings.ShortDateFormat + u" " + settings.ShortTimeFormat;
}

}  // namespace qv::prj
