// Small synthetic pictures shared by the imaging tests.
#pragma once

#include <algorithm>
#include <vector>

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

// One entry of a hand-built TIFF directory: type 3 (SHORT), 4 (LONG) or 5 (RATIONAL, the
// values in numerator, denominator pairs).
struct TiffEntry {
  uint16_t Tag;
  uint16_t Type;
  std::vector<uint32_t> Values;
};

// A little-endian TIFF of one page: the header, `pixels` as its one strip, then the
// directory with `entries` plus StripOffsets and StripByteCounts.
inline std::vector<uint8_t> BuildTiff(std::vector<TiffEntry> entries,
                                      const std::vector<uint8_t>& pixels) {
  entries.push_back({273, 4, {8}});
  entries.push_back({279, 4, {uint32_t(pixels.size())}});
  std::sort(entries.begin(), entries.end(),
            [](const TiffEntry& a, const TiffEntry& b) { return a.Tag < b.Tag; });
  std::vector<uint8_t> out = {'I', 'I', 42, 0, 0, 0, 0, 0};
  auto put16 = [](std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
  };
  auto put32 = [&](std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
  };
  out.insert(out.end(), pixels.begin(), pixels.end());
  if (out.size() % 2) out.push_back(0);
  const uint32_t ifd = uint32_t(out.size());
  out[4] = uint8_t(ifd);
  out[5] = uint8_t(ifd >> 8);
  std::vector<uint8_t> extra;
  const uint32_t extraStart = ifd + 2 + uint32_t(entries.size()) * 12 + 4;
  std::vector<uint8_t> dir;
  put16(dir, uint32_t(entries.size()));
  for (const TiffEntry& e : entries) {
    const uint32_t count = e.Type == 5 ? uint32_t(e.Values.size() / 2) : uint32_t(e.Values.size());
    std::vector<uint8_t> data;
    for (uint32_t v : e.Values) e.Type == 3 ? put16(data, v) : put32(data, v);
    put16(dir, e.Tag);
    put16(dir, e.Type);
    put32(dir, count);
    if (data.size() <= 4) {
      data.resize(4, 0);
      dir.insert(dir.end(), data.begin(), data.end());
    } else {
      put32(dir, extraStart + uint32_t(extra.size()));
      extra.insert(extra.end(), data.begin(), data.end());
    }
  }
  put32(dir, 0);
  out.insert(out.end(), dir.begin(), dir.end());
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

}  // namespace qv::platform::imaging::test
