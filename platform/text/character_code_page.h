// The Windows code page a character belongs to, as font linking asks it: the first of the
// ANSI code pages whose converter maps the character.
#pragma once

#include <cstdint>

namespace qv::platform::text {

// The first of 1252, 1250, 1251, 1253 to 1258, 874, 932, 936, 949 and 950 whose ICU
// converter maps the character without a fallback; 1252 (the ANSI code page) when none
// does. Kept per character; thread-safe.
uint32_t CharacterCodePage(char16_t character);

}  // namespace qv::platform::text
