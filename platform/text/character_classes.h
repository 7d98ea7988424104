// Unicode classes of single UTF-16 code units (ICU's character properties).
#pragma once

namespace qv::platform::text {

// A letter (upper, lower, title case, modifier or other letter) or a decimal digit. A lone
// surrogate is neither.
bool IsLetterOrDigit(char16_t c);

}  // namespace qv::platform::text
