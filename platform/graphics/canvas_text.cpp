// The generic forms of positioned text: advances from the platform's font metrics, and
// output character by character through TextOut.
#include <cmath>
#include <vector>

#include "platform/fonts/font_metrics.h"
#include "platform/graphics/canvas.h"

namespace qv::platform::graphics {

namespace {
// The em height of a canvas font, whose size is in points at 96 per inch.
int CanvasTextEm(const fonts::FontDescription& font) {
  return static_cast<int>(std::lround(font.SizeInPoints * 96.0 / 72.0));
}
}  // namespace

void Canvas::GetCharAdvances(core::StringView text, std::span<int32_t> advances) {
  fonts::GetCharAdvances(font_, CanvasTextEm(font_), text, advances);
}

void Canvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const core::Rect& rect,
                        core::StringView text, std::span<const int32_t> advances) {
  std::vector<int32_t> own;
  if (advances.size() < text.size()) {
    own.resize(text.size());
    GetCharAdvances(text, own);
    advances = own;
  }
  const bool clipped = (options & kTextOutClipped) != 0;
  if (clipped) {
    SaveClip();
    IntersectClipRect(rect);
  }
  const double angle = textRotation_ / 10.0 * 3.14159265358979323846 / 180.0;
  double dx = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int32_t px = x + static_cast<int32_t>(std::lround(dx * std::cos(angle)));
    const int32_t py = y - static_cast<int32_t>(std::lround(dx * std::sin(angle)));
    TextOut(px, py, text.substr(i, 1));
    dx += advances[i];
  }
  if (clipped) RestoreClip();
}

}  // namespace qv::platform::graphics
