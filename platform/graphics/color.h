// Platform colour values: 32 bits with red in the low byte; a top byte of FF names a
// system colour by its index in the low byte.
#pragma once

#include <cstdint>

namespace qv::platform::graphics {

// "No colour".
inline constexpr uint32_t kColorNone = 0x1FFFFFFF;

// The red, green and blue of a colour (0x00BBGGRR); system colours are resolved to the
// desktop's default scheme, unknown system indexes to black.
uint32_t ColorToRGB(uint32_t color);

}  // namespace qv::platform::graphics
