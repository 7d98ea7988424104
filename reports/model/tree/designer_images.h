// The designer's main button images, as report objects draw them over the page in the
// designer and preview.
#pragma once

#include <cstdint>

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::report {

// The move handle drawn above a composite object under the mouse.
inline constexpr int32_t kMoveHandleImage = 110;
// The images are 16 x 16 pixels.
inline constexpr int32_t kDesignerButtonImageSize = 16;

// Draws image `index` with its top-left corner at (x, y), leaving the pixels around its
// shape as they are. The move handle (a four-way arrow) is built in; an index without a
// picture draws nothing.
void DrawDesignerButtonImage(platform::graphics::Canvas& canvas, int32_t index, int32_t x,
                             int32_t y);

}  // namespace qv::report
