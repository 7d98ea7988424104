// Picture placement in a frame by fit mode.
#include "platform/graphics/image_fit.h"

#include <algorithm>
#include <cmath>

namespace qv::platform::graphics {

// Scales the picture by its fit mode, then by the percentage, and centres the result on the frame,
// beyond whose edges it may reach.
core::Rect PlaceImage(const core::Rect& frame, core::Size imageSize, ImageFitMode mode,
                      int32_t scalePercent) {
  const double frameWidth = frame.Width(), frameHeight = frame.Height();
  const double centreX = frame.Left + frameWidth / 2, centreY = frame.Top + frameHeight / 2;
  double width = 0, height = 0;
  // An empty image or frame skips the divisions below and yields a zero-size rectangle at the
  // frame's centre.
  if (imageSize.Width > 0 && imageSize.Height > 0 && frameWidth > 0 && frameHeight > 0) {
    const double fitScale = std::min(frameWidth / imageSize.Width, frameHeight / imageSize.Height);
    double scaleX = 1, scaleY = 1;
    switch (mode) {
      case ImageFitMode::ifmNormal:
        break;
      case ImageFitMode::ifmStretch:
        scaleX = frameWidth / imageSize.Width;
        scaleY = frameHeight / imageSize.Height;
        break;
      case ImageFitMode::ifmProportionalStretch:
        scaleX = scaleY = fitScale;
        break;
      case ImageFitMode::ifmFit:
        // Capped at 1, so this mode shrinks but never enlarges.
        scaleX = scaleY = std::min(1.0, fitScale);
        break;
      case ImageFitMode::ifmFill:
        // The larger ratio covers the frame: a 100x100 image in a 200x100 frame at the origin
        // becomes 200x200, from y = -50 to 150.
        scaleX = scaleY = std::max(frameWidth / imageSize.Width, frameHeight / imageSize.Height);
        break;
    }
    // A negative percentage counts as 0.
    const double percent = std::max(0, scalePercent) / 100.0;
    width = imageSize.Width * scaleX * percent;
    height = imageSize.Height * scaleY * percent;
  }
  // Rounded once per edge, so a picture exactly as large as its frame lands on it.
  const auto edge = [](double value) {
    // Clamping keeps the rounded value within int32_t.
    return static_cast<int32_t>(std::lround(std::clamp(value, -1e9, 1e9)));
  };
  return {edge(centreX - width / 2), edge(centreY - height / 2), edge(centreX + width / 2),
          edge(centreY + height / 2)};
}

}  // namespace qv::platform::graphics
