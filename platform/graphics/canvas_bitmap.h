// Bitmap drawing helpers shared by the canvases: stretching by a stretch mode, the
// three-pass masked drawing, and the device-independent bits that metafiles carry.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {

// The bitmap resampled to width x height (positive): Halftone filters (cubic, averaging
// when it shrinks), BlackOnWhite gives each pixel the minimum of the pixels it covers, so
// thin black marks survive. Alpha is carried along unchanged in meaning (straight).
imaging::Bitmap StretchPixels(const imaging::Bitmap& source, int32_t width, int32_t height,
                              StretchMode mode);

// The pixels for drawing into `dest`: a destination with swapped edges (a mirrored or
// upside-down placement) is put right and the pixels flipped to match.
imaging::Bitmap StretchForRect(const imaging::Bitmap& source, core::Rect& dest, StretchMode mode);

// The classic transparent blit: the picture with exclusive or, the mask with and, the
// picture again with exclusive or. Where the mask is white the surface stays as it was;
// where it is black the picture shows.
void DrawMaskedBitmap(Canvas& canvas, const core::Rect& dest, const imaging::Bitmap& picture,
                      const imaging::Bitmap& mask, StretchMode mode = StretchMode::Halftone);

// A platform colour (0x00BBGGRR) of a pixel's red, green and blue.
inline uint32_t PixelColor(imaging::Argb pixel) {
  return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}

// A BITMAPINFOHEADER (40 bytes, no colour table) of a bottom-up bitmap of 24 or 32 bits.
std::vector<uint8_t> DibInfoHeader(int32_t width, int32_t height, uint16_t bitCount);
// The pixels as bottom-up rows of 24 bits (colours only) or 32 bits (all four bytes as
// they are, rows padded to four bytes.
std::vector<uint8_t> DibBits(const imaging::Bitmap& bitmap, uint16_t bitCount);

}  // namespace qv::platform::graphics
