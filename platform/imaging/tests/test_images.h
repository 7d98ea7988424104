// Small synthetic pictures shared by the imaging tests.
#pragma once

#include "platform/imaging/bitmap.h"

namespace qv::platform::imaging::test {

// A smooth colour gradient with a sharp-edged square in it: every channel varies.
inline Bitmap Gradient(int32_t w, int32_t h) {
  Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const bool square = x > w / 4 && x < w / 2 && y > h / 4 && y < h / 2;
      b.SetPixel(x, y,
                 square ? MakeArgb(20, 40, 200)
                        : MakeArgb(uint8_t(x * 255 / std::max(1, w - 1)),
                                   uint8_t(y * 255 / std::max(1, h - 1)), uint8_t((x + y) & 0xFF)));
    }
  return b;
}

// At most `colors` distinct opaque colours in vertical stripes.
inline Bitmap Stripes(int32_t w, int32_t h, int colors) {
  Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const int c = x % colors;
      b.SetPixel(x, y, MakeArgb(uint8_t(c * 37), uint8_t(255 - c), uint8_t(c * 11 + y % 2)));
    }
  return b;
}

inline double MeanAbsDifference(const Bitmap& a, const Bitmap& b) {
  double sum = 0;
  for (size_t i = 0; i < a.ByteSize(); ++i) sum += std::abs(int(a.Bits()[i]) - int(b.Bits()[i]));
  return sum / double(a.ByteSize());
}

}  // namespace qv::platform::imaging::test
