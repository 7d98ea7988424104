// Pictures for the picture tests and the pictures benchmark: encoded raster images of every
// format, metafiles, a CRC-32 forger for pictures that collide on purpose, and the picture
// creation a document model performs with its image cache.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "platform/graphics/metafile_emf.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "wordprocessor/model/pictures/office_image.h"

namespace qv::wp::test {

inline platform::imaging::Bitmap Picture(int32_t w, int32_t h, int seed = 0) {
  platform::imaging::Bitmap b(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.SetPixel(x, y,
                 platform::imaging::MakeArgb(uint8_t(x * 7 + seed), uint8_t(y * 11 + seed * 3),
                                             uint8_t((x + y) * 5 + seed * 7)));
  return b;
}

inline std::vector<uint8_t> Encoded(platform::imaging::ImageFormat format, int32_t w, int32_t h,
                                    int seed = 0, double dpi = 0) {
  platform::imaging::EncodeOptions options;
  options.JpegQuality = 85;
  options.Dpi = platform::imaging::Resolution{dpi, dpi};
  return platform::imaging::EncodeImage(Picture(w, h, seed), format, options);
}

// An EMF of width x height pixels at 96 per inch with a window extent and a bitmap.
inline std::vector<uint8_t> EmfBytes(int32_t w, int32_t h) {
  platform::graphics::EmfMetafile m = platform::graphics::EmfMetafile::CreateWithPixelFrame(w, h);
  std::vector<uint8_t> ext;
  platform::graphics::ByteWriter(ext).Size32({w, h});
  m.AddRecord(platform::graphics::emf::kSetWindowExtEx, ext);
  return m.Write();
}

inline uint32_t Crc32Of(const std::vector<uint8_t>& bytes) {
  return uint32_t(crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size())));
}

// Appends four bytes to `bytes` so that their CRC-32 becomes `target` (CRC-32 is linear, so
// any four appended bytes can be chosen to reach any value).
inline void ForgeCrc32(std::vector<uint8_t>& bytes, uint32_t target) {
  uint32_t table[256];
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  const uint32_t forward = Crc32Of(bytes) ^ 0xFFFFFFFFu;
  uint32_t backward = target ^ 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) {
    uint32_t j = 0;
    while ((table[j] >> 24) != (backward >> 24)) ++j;
    backward = ((backward ^ table[j]) << 8) | j;
  }
  const uint32_t patch = backward ^ forward;
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(patch >> (8 * i)));
}

// What a document model does when a picture is inserted: computes its CRC-32, uses the
// cached picture with the same bytes when there is one (the caller keeps its image) or
// adds the new one, and returns a reference to the cached picture.
inline std::unique_ptr<OfficeImageReference> CreateImage(ImageCache& cache,
                                                         std::unique_ptr<OfficeImage>& image) {
  const int32_t key = image->CalculateCrc32();
  OfficeImage* cached = cache.FindImage(key, *image);
  if (!cached) cached = cache.AddImage(std::move(image), key);
  return std::make_unique<OfficeImageReference>(&cache, cached);
}

// "FORMAT WIDTH HEIGHT" as ImageMagick's identify reports a file; empty when identify is
// not installed.
inline std::string Identify(const core::String& path) {
  if (std::system("command -v identify >/dev/null 2>&1") != 0) return {};
  const std::string cmd = "identify -format '%m %w %h' '" + core::U8(path) + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "popen failed";
  char buf[512] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  const int rc = pclose(p);
  return rc == 0 ? std::string(buf, n) : "identify failed: " + std::string(buf, n);
}

}  // namespace qv::wp::test
