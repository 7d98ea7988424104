// The RTF art border numbers 1 to 164 and the border line styles they stand for, shared by
// the RTF reader and writer.
#pragma once

#include <array>
#include <cstdint>

namespace qv::wp {

enum class BorderLineStyle : uint8_t;

// The styles of the art numbers 1 to 164 (element 0 is number 1): the art styles in the
// order of BorderLineStyle, except 90-92, 109-110, 114-115 and 134-137, which RTF numbers
// in another order.
const std::array<BorderLineStyle, 164>& ArtBorderStyleTable();
// The style of an art number; None outside 1 to 164.
BorderLineStyle GetArtBorderStyle(int32_t number);
// The art number of a style, the inverse of the table (so every art style reads back as
// itself); 0 for a style that is no art border.
int32_t GetArtBorderNumber(BorderLineStyle style);

}  // namespace qv::wp
