// The RTF shading values (hundredths of a percent) and the shading patterns they stand for,
// shared by the RTF reader and writer.
#pragma once

#include <cstdint>

namespace qv::wp {

enum class ShadingPattern : uint8_t;

// The pattern of an RTF shading value; Clear for a value that names none.
ShadingPattern GetShadingPattern(int32_t value);
// The RTF shading value of a pattern; 0 for Clear and for the patterns without a value
// (the hatched ones and Nil).
int32_t GetShadingValue(ShadingPattern pattern);

}  // namespace qv::wp
