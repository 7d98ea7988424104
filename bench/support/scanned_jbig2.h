// JBIG2 streams of a scanned page for the image and rendering benchmarks, made by the
// tests' encoder: a generic region with typical prediction (what scanners write), or a
// symbol dictionary of letters and a text region placing them in lines (what text
// compressors write).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/jbig2_builder.h"

namespace qv::bench {

inline std::vector<uint8_t> ScannedJbig2Page(bool text, int32_t width, int32_t height) {
  using namespace qv::test;  // NOLINT: the encoder's many parts, inside this function only
  if (!text) {
    Jbig2GenericOptions o;
    o.TypicalPrediction = true;
    return Jbig2PageStream(
        uint32_t(width), uint32_t(height),
        {{1, 38, {}, 1, Jbig2GenericRegion(MakeJbig2TestImage(width, height, 3), 0, 0, 0, o)}});
  }
  const Jbig2TestImage letters = MakeJbig2TestImage(400, 20, 5);
  std::vector<Jbig2TestImage> symbols;
  std::vector<Jbig2TestSymbol> newSymbols;
  for (int32_t k = 0; k < 40; ++k) {
    symbols.push_back(letters.Crop(3 + k * 9, 4, 8, 10));
    newSymbols.push_back({symbols.back(), {}});
  }
  std::vector<Jbig2TestInstance> instances;
  for (int32_t y = 10; y + 12 < height; y += 14)
    for (int32_t x = 5; x + 9 < width; x += 9)
      instances.push_back({uint32_t((x * 7 + y) % 40), x, y, nullptr, 0, 0});
  return Jbig2PageStream(
      uint32_t(width), uint32_t(height),
      {{1, 0, {}, 1, Jbig2SymbolDictionary({}, newSymbols, {})},
       {2,
        6,
        {1},
        1,
        Jbig2TextRegion(symbols, instances, uint32_t(width), uint32_t(height), 0, 0, 0, {})}});
}

}  // namespace qv::bench
