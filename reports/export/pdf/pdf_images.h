// The bitmap utilities the PDF export's picture writer uses before images reach the
// writer: new bitmaps, pixel counts, resampling (alpha resampled on its own), the grey
// palette and the conversion of colour bitmaps to C, M, Y, K bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"

namespace qv::platform::graphics {
class Graphic;
class GraphicBitmap;
enum class PixelFormat : uint8_t;
}  // namespace qv::platform::graphics

namespace qv::report {

std::unique_ptr<platform::graphics::GraphicBitmap> NewBitmap(platform::graphics::PixelFormat format,
                                                             int32_t width, int32_t height);
int64_t PixelCount(const platform::graphics::Graphic& graphic);
// A new bitmap of the size, with the source's pixel format and transparency, resampled.
std::unique_ptr<platform::graphics::GraphicBitmap> StretchBitmap(
    const core::Size& size, const platform::graphics::GraphicBitmap& bitmap);
// For a 32-bit bitmap only (null otherwise): colours and alpha resampled apart, the alpha
// written back into each resampled pixel; the alpha format is kept.
std::unique_ptr<platform::graphics::GraphicBitmap> StretchBitmapWithAlpha(
    const platform::graphics::GraphicBitmap& bitmap, const core::Size& size);
// 256 grey levels, level i = i (0x00BBGGRR entries).
std::vector<uint32_t> GrayPalette();
// A 32-bit bitmap whose pixels hold C, M, Y and K bytes; null unless the source is a 24- or
// 32-bit bitmap.
std::unique_ptr<platform::graphics::GraphicBitmap> BitmapToCMYK(
    const platform::graphics::GraphicBitmap& bitmap);

}  // namespace qv::report
