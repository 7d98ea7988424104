// System colours of the default desktop scheme.
#include "platform/graphics/color.h"

#include <iterator>

namespace qv::platform::graphics {

namespace {
// By system colour index (scroll bar, desktop, active caption, ... menu bar), as RGB
// triples written red first.
constexpr uint32_t kSystemColorsRgb[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};
}  // namespace

uint32_t ColorToRGB(uint32_t color) {
  if ((color >> 24) != 0xFF) return color & 0x00FFFFFF;
  const uint32_t index = color & 0xFF;
  if (index >= std::size(kSystemColorsRgb)) return 0;
  const uint32_t rgb = kSystemColorsRgb[index];
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

}  // namespace qv::platform::graphics
