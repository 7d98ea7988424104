// Small shared helpers of the project engine: GUID texts, the millisecond form of a
// date-time and the culture's short date-time pattern.
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::prj {

class GanttControlUtils {
 public:
  // A new random GUID: 36 characters, upper-case hexadecimal digits in groups of
  // 8-4-4-4-12 separated by "-", without braces.
  static core::String GenerateGUID();
  // Days since 0001-01-01 (day 1) x 86,400,000 + milliseconds since midnight, rounded
  // to the nearest millisecond.
  static int64_t DateTimeToMilliseconds(double dateTime);
  // The culture's short date pattern, one space and its short time pattern.
  static core::String GetShortDateTimeFormat();
};

}  // namespace qv::prj
