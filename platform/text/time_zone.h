// Offsets of local time from universal time, from the time-zone rules ICU carries.
#pragma once

#include <cstdint>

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

}  // namespace qv::platform::text
