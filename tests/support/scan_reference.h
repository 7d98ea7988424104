// What the SANE command-line frontend saves for a device, and an independent reading of
// packed DIBs, so tests compare scanned pixels with a reference.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv::test {

// Pixels as 8-bit red, green, blue triplets, top row first.
struct RgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
  bool operator==(const RgbImage&) const = default;
};

// True when the `scanimage` program is installed.
bool HasScanimage();
// Runs `scanimage -d <device> <options...>` (PNM output) and reads what it saved; false
// with the reason in `error` when it cannot run or saves nothing readable.
bool ScanimageReference(const std::string& device, const std::vector<std::string>& options,
                        RgbImage& out, std::string& error);
// Reads PBM (P4), PGM (P5) and PPM (P6) data of 8 or 16 bits.
bool ReadPnm(std::span<const uint8_t> data, RgbImage& out);
// Reads an uncompressed packed DIB of 1, 4, 8 or 24 bits, bottom-up or top-down.
bool DecodeDib(std::span<const uint8_t> dib, RgbImage& out);

}  // namespace qv::test
