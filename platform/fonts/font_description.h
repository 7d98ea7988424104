// A font as the engines describe one: family name, size in points and styles.
#pragma once

#include "core/strings.h"

namespace qv::platform::fonts {

struct FontDescription {
  core::String Name;
  float SizeInPoints = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
};

}  // namespace qv::platform::fonts
