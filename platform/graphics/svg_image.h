// SVG pictures (librsvg over cairo): a document's size and its pixels at any size.
#pragma once

#include <cstdint>
#include <span>

#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {

// The document's own width and height in pixels (96 DPI); false for bytes that are no
// SVG document or one without a size. Throws ImageException, as RenderSvg does, when
// librsvg cannot be loaded: the picture is then not taken for no SVG document.
bool SvgSize(std::span<const uint8_t> svg, double& width, double& height);
// The document drawn to fit width x height pixels (its aspect kept, centred) over a
// transparent background. Throws ImageException for bytes that are no SVG document.
imaging::Bitmap RenderSvg(std::span<const uint8_t> svg, int32_t width, int32_t height);

// For painters that draw SVG pictures on every repaint: false when librsvg cannot be
// loaded, and the painter then draws nothing in their place. The first false answer reports
// the missing library once, as a fault of the window whose work asked (on the error output
// without one), so that the user is told once instead of on every repaint.
bool SvgPicturesDrawable();
// A transparent picture of the size, for painters that keep the room of the SVG pictures
// they cannot draw. One per size, kept for the program's life; safe from any thread.
const imaging::Bitmap& BlankSvgPicture(int32_t width, int32_t height);

// For tests: while one lives, librsvg counts as missing, as on a system without it, and the
// missing library is reported again by the next SvgPicturesDrawable.
class ScopedSvgLibraryMissing {
 public:
  ScopedSvgLibraryMissing();
  ~ScopedSvgLibraryMissing();
  ScopedSvgLibraryMissing(const ScopedSvgLibraryMissing&) = delete;
  ScopedSvgLibraryMissing& operator=(const ScopedSvgLibraryMissing&) = delete;
};

}  // namespace qv::platform::graphics
