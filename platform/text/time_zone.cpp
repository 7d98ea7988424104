// Local offsets through icu::TimeZone.
#include "platform/text/time_zone.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace qv::platform::text {

namespace {

int32_t OffsetIn(const icu::TimeZone& zone, double localDateTime) {
  if (!std::isfinite(localDateTime)) return 0;
  // Wall-clock milliseconds since 1970-01-01 (the day number 25569).
  const UDate wall = (localDateTime - 25569.0) * 86400000.0;
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone.getOffset(wall, /*local=*/true, raw, dst, status);
  if (U_FAILURE(status)) return 0;
  return (raw + dst) / 60000;
}

}  // namespace

int32_t LocalUtcOffsetMinutes(double localDateTime) {
  const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  return zone ? OffsetIn(*zone, localDateTime) : 0;
}

int32_t UtcOffsetMinutes(double localDateTime, core::StringView zoneId) {
  const icu::UnicodeString id(zoneId.data(), static_cast<int32_t>(zoneId.size()));
  const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
  return zone ? OffsetIn(*zone, localDateTime) : 0;
}

}  // namespace qv::platform::text
