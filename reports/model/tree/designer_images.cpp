// The designer's main button images drawn by report objects.
#include "reports/model/tree/designer_images.h"

#include "platform/graphics/canvas.h"

namespace qv::report {

namespace {

// A four-way arrow: two strokes of two pixels crossing in the middle, each end widening
// into a head.
platform::graphics::MaskBitmap MoveHandleMask() {
  constexpr int32_t n = kDesignerButtonImageSize;
  platform::graphics::MaskBitmap mask(n, n);
  for (int32_t i = 1; i < n - 1; ++i)
    for (int32_t k = 7; k <= 8; ++k) {
      mask.Set(k, i);
      mask.Set(i, k);
    }
  for (int32_t d = 1; d <= 3; ++d)
    for (int32_t k = 7 - d + 1; k <= 8 + d - 1; ++k) {
      mask.Set(k, d);
      mask.Set(k, n - 1 - d);
      mask.Set(d, k);
      mask.Set(n - 1 - d, k);
    }
  return mask;
}

}  // namespace

void DrawDesignerButtonImage(platform::graphics::Canvas& canvas, int32_t index, int32_t x,
                             int32_t y) {
  if (index != kMoveHandleImage) return;
  static const platform::graphics::MaskBitmap mask = MoveHandleMask();
  canvas.PaintMask(mask, x, y, 0x000000);
}

}  // namespace qv::report
