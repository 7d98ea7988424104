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

}  // namespace qv::platform::graphics
