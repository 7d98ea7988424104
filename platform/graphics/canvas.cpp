// What every canvas shares: the font state.
#include "platform/graphics/canvas.h"

#include "platform/fonts/font.h"

namespace qv::platform::graphics {

void Canvas::SetFont(const fonts::Font& font) {
  SetFont(font.Description(), font.Color());
}

void Canvas::SetFont(const fonts::FontDescription& font, uint32_t color) {
  font_ = font;
  fontColor_ = color;
}

}  // namespace qv::platform::graphics
