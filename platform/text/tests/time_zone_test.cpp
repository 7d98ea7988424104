/*
 * Checks UTC offsets in minutes, positive to the east, for fixed winter and summer dates in named
 * zones and for the machine's own zone.
 */
#include <gtest/gtest.h>

#include "platform/text/time_zone.h"

namespace qv::platform::text {
namespace {

TEST(TimeZones, OffsetsAtALocalDate) {
  const double winter = 45306.5;  // 15 January 2024, noon
  const double summer = 45474.5;  // 1 July 2024, noon
  EXPECT_EQ(UtcOffsetMinutes(winter, u"Europe/Belgrade"), 60);
  EXPECT_EQ(UtcOffsetMinutes(summer, u"Europe/Belgrade"), 120);
  EXPECT_EQ(UtcOffsetMinutes(summer, u"UTC"), 0);
  EXPECT_EQ(UtcOffsetMinutes(summer, u"America/New_York"), -240);
  EXPECT_EQ(UtcOffsetMinutes(winter, u"Asia/Kolkata"), 330);
  // An unknown zone name counts as UTC.
  EXPECT_EQ(UtcOffsetMinutes(summer, u"No/Such_Zone"), 0);
  // The machine's zone is not known here, so just the range is checked.
  const int32_t local = LocalUtcOffsetMinutes(summer);
  EXPECT_GE(local, -14 * 60);
  EXPECT_LE(local, 14 * 60);
}

}  // namespace
}  // namespace qv::platform::text
