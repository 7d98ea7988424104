// Pictures with a colour table as PDF image data: exact palettes with a colour-key entry
// for transparent pixels, and RGB where indexes cannot hold the picture.
#include "platform/imaging/bitmap_data_converter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace qv::platform::imaging {
namespace {

// The rows of predicted zlib data without their predictor bytes.
std::vector<uint8_t> InflatedRows(const std::vector<uint8_t>& data, size_t rowBytes, int rows) {
  // Each row carries one extra leading byte, the predictor type.
  std::vector<uint8_t> raw((rowBytes + 1) * static_cast<size_t>(rows));
  uLongf size = static_cast<uLongf>(raw.size());
  EXPECT_EQ(uncompress(raw.data(), &size, data.data(), static_cast<uLong>(data.size())), Z_OK);
  std::vector<uint8_t> out;
  for (int y = 0; y < rows; ++y)
    for (size_t i = 0; i < rowBytes; ++i) {
      // Undoes the Up predictor by adding the decoded byte one row above, modulo 256; the first
      // row counts zeros above it. The predictor byte is skipped, not checked.
      const uint8_t above = y > 0 ? out[out.size() - rowBytes] : 0;
      out.push_back(
          static_cast<uint8_t>(raw[static_cast<size_t>(y) * (rowBytes + 1) + 1 + i] + above));
    }
  return out;
}

TEST(BitmapDataConverter, PalettesAndTheirLimits) {
  struct Case {
    const char* name;
    int colours;
    uint8_t transparentAlpha;
    bool indexed;
    size_t paletteEntries;
    // A paletteEntries of 0 stands for the RGB fallback and a key of -1 for no transparent entry.
    // Three colours and a hole give 4 entries, with the hole last at index 3.
    int32_t key;
  };
  for (const Case& c :
       {Case{"three colours and a hole", 3, 0, true, 4, 3}, Case{"opaque", 3, 255, true, 3, -1},
        Case{"256 colours", 256, 255, true, 256, -1},
        Case{"256 colours and a hole", 256, 0, true, 0, -1},
        Case{"257 colours", 257, 255, true, 0, -1}, Case{"partial alpha", 3, 128, true, 0, -1},
        Case{"no colour table", 3, 0, false, 0, -1}}) {
    SCOPED_TRACE(c.name);
    const int width = 20;
    // Rounds up so that at least one pixel follows the colours: 3 colours need 1 row of 20, and
    // 256 need 13 rows, or 260 pixels.
    const int height = (c.colours + 1 + width - 1) / width;
    Bitmap bitmap(width, height);
    // The second channel takes i >> 8, so colour 256 differs from colour 0. In opaque cases the
    // remaining pixels repeat colour 0 and add no entry.
    for (int i = 0; i < width * height; ++i)
      bitmap.SetPixel(i % width, i / width,
                      i < c.colours               ? MakeArgb(uint8_t(i), uint8_t(i >> 8), 7, 255)
                      : c.transparentAlpha == 255 ? MakeArgb(0, 0, 7, 255)
                                                  : MakeArgb(1, 2, 3, c.transparentAlpha));
    const BitmapData data = ConvertBitmapData(bitmap, c.indexed);
    EXPECT_EQ(data.Palette.size(), c.paletteEntries * 3);
    EXPECT_EQ(data.ColorKeyIndex, c.key);
    // The fallback is checked only by its length of three bytes per pixel.
    if (c.paletteEntries == 0) {
      EXPECT_EQ(InflatedRows(data.Data, width * 3, height).size(), size_t(width * height * 3));
      continue;
    }
    const std::vector<uint8_t> indexes = InflatedRows(data.Data, width, height);
    ASSERT_EQ(indexes.size(), size_t(width * height));
    for (int i = 0; i < width * height; ++i) {
      const uint8_t entry = indexes[static_cast<size_t>(i)];
      if (i >= c.colours && c.key >= 0) {
        EXPECT_EQ(entry, c.key);
        continue;
      }
      // Indexes may come in any order, so each one is looked up in the palette and the colour is
      // compared with the source pixel.
      const Argb pixel = bitmap.Pixel(i % width, i / width);
      ASSERT_LT(entry * 3u + 2, data.Palette.size());
      EXPECT_EQ(MakeArgb(data.Palette[entry * 3u], data.Palette[entry * 3u + 1],
                         data.Palette[entry * 3u + 2], 255),
                pixel | 0xFF000000u);
    }
  }
}

}  // namespace
}  // namespace qv::platform::imaging
