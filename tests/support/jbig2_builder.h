// JBIG2 embedded streams built for the decoding tests: segments put together by hand, and
// a small encoder (arithmetic coding, integer and symbol-ID coding, Huffman tables, MMR
// through libtiff's Group 4) for every kind of region and dictionary.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::test {

inline void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int k = 3; k >= 0; --k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// One segment header (one-byte page association, no referred segments) and its data.
inline void AppendJbig2Segment(std::vector<uint8_t>& out, uint32_t number, uint8_t type,
                               const std::vector<uint8_t>& data) {
  AppendBigEndian32(out, number);
  out.push_back(type);
  out.push_back(0);  // no referred-to segments
  out.push_back(1);  // page 1
  AppendBigEndian32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

// Page information, an immediate lossless generic region of the MMR data covering the
// page, and the end of the page.
inline std::vector<uint8_t> BuildJbig2Page(uint32_t width, uint32_t height,
                                           const std::vector<uint8_t>& mmr) {
  std::vector<uint8_t> page;
  AppendBigEndian32(page, width);
  AppendBigEndian32(page, height);
  AppendBigEndian32(page, 0);
  AppendBigEndian32(page, 0);
  page.push_back(0);
  page.push_back(0);
  page.push_back(0);
  std::vector<uint8_t> region;
  AppendBigEndian32(region, width);
  AppendBigEndian32(region, height);
  AppendBigEndian32(region, 0);
  AppendBigEndian32(region, 0);
  region.push_back(0);     // combination operator OR
  region.push_back(0x01);  // MMR
  region.insert(region.end(), mmr.begin(), mmr.end());
  std::vector<uint8_t> out;
  AppendJbig2Segment(out, 0, 48, page);
  AppendJbig2Segment(out, 1, 39, region);
  AppendJbig2Segment(out, 2, 49, {});
  return out;
}

// A bilevel picture, one byte a pixel (1 black).
struct Jbig2TestImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Pixels;
  Jbig2TestImage() = default;
  Jbig2TestImage(int32_t width, int32_t height)
      : Width(width), Height(height), Pixels(size_t(width) * size_t(height), 0) {}
  // 0 outside.
  int Get(int32_t x, int32_t y) const {
    return x < 0 || y < 0 || x >= Width || y >= Height
               ? 0
               : Pixels[size_t(y) * size_t(Width) + size_t(x)];
  }
  void Set(int32_t x, int32_t y, int v) {
    if (x >= 0 && y >= 0 && x < Width && y < Height)
      Pixels[size_t(y) * size_t(Width) + size_t(x)] = uint8_t(v);
  }
  // Rows of ceil(width / 8) bytes, most significant bit first.
  std::vector<uint8_t> PackedRows() const;
  // The part of the size at (x, y).
  Jbig2TestImage Crop(int32_t x, int32_t y, int32_t width, int32_t height) const;
  bool operator==(const Jbig2TestImage& other) const = default;
};

// A picture with text-like shapes, lines and noise made from the seed.
Jbig2TestImage MakeJbig2TestImage(int32_t width, int32_t height, uint32_t seed);

// One segment of an embedded stream.
struct Jbig2TestSegment {
  uint32_t Number = 0;
  uint8_t Type = 0;
  std::vector<uint32_t> Referred;
  uint32_t Page = 1;
  std::vector<uint8_t> Data;
  // Written as 0xFFFFFFFF (an immediate generic region whose end the decoder finds).
  bool UnknownLength = false;
};

std::vector<uint8_t> SerializeJbig2Segments(const std::vector<Jbig2TestSegment>& segments);

// A page of the size: its information (segment 0), the segments, its end (segment 99).
std::vector<uint8_t> Jbig2PageStream(uint32_t width, uint32_t height,
                                     std::vector<Jbig2TestSegment> body, bool defaultBlack = false);

// Symbols cut from a picture of letters: every shape of its first line of text.
std::vector<Jbig2TestImage> Jbig2LetterSymbols();

// What a text region draws of the instances (OR), the refined ones as refined.
struct Jbig2TestInstance;
Jbig2TestImage Jbig2DrawInstances(int32_t width, int32_t height,
                                  const std::vector<Jbig2TestImage>& symbols,
                                  const std::vector<Jbig2TestInstance>& instances);

// Page information data (height 0xFFFFFFFF for a striped page of unknown height).
std::vector<uint8_t> Jbig2PageInformation(uint32_t width, uint32_t height,
                                          bool defaultBlack = false, bool striped = false,
                                          uint16_t maxStripe = 0);
// The region segment information field.
void AppendJbig2RegionInfo(std::vector<uint8_t>& out, uint32_t width, uint32_t height, int32_t x,
                           int32_t y, uint8_t combination);

struct Jbig2GenericOptions {
  int32_t Template = 0;
  bool TypicalPrediction = false;
  std::array<int32_t, 8> At = {3, -1, -3, -1, 2, -2, -2, -2};
  bool Mmr = false;
};

// The data of a generic region segment holding the image at (x, y).
std::vector<uint8_t> Jbig2GenericRegion(const Jbig2TestImage& image, int32_t x, int32_t y,
                                        uint8_t combination, const Jbig2GenericOptions& options);

struct Jbig2RefinementOptions {
  int32_t Template = 0;
  bool TypicalPrediction = false;
  std::array<int32_t, 4> At = {-1, -1, -1, -1};
};

// The data of a refinement region segment coding the image against the reference (the
// page under it or the intermediate region it refers to).
std::vector<uint8_t> Jbig2RefinementRegion(const Jbig2TestImage& image,
                                           const Jbig2TestImage& reference, int32_t x, int32_t y,
                                           uint8_t combination,
                                           const Jbig2RefinementOptions& options);

// A new symbol of a dictionary: a bitmap coded by itself, or a refinement of one earlier
// symbol (input or new, by index), or an aggregate of several placed at offsets.
struct Jbig2TestSymbol {
  Jbig2TestImage Image;
  struct Part {
    uint32_t Symbol = 0;
    int32_t X = 0;
    int32_t Y = 0;
  };
  // Empty: coded directly; one part: a refinement of that symbol moved by (X, Y); more: the
  // parts drawn at their places, each refined to what the image holds there.
  std::vector<Part> Parts;
};

struct Jbig2SymbolDictionaryOptions {
  bool Huffman = false;
  // Huffman: the collective bitmap of each height class coded with MMR, else stored.
  bool Mmr = true;
  int32_t Template = 0;
  int32_t RefinementTemplate = 0;
  // Exported: every input and new symbol unless flags are given (one per symbol).
  std::vector<bool> Export;
};

// The data of a symbol dictionary segment; `inputs` are the symbols of the dictionaries it
// refers to. Symbols must come in order of height.
std::vector<uint8_t> Jbig2SymbolDictionary(const std::vector<Jbig2TestImage>& inputs,
                                           const std::vector<Jbig2TestSymbol>& symbols,
                                           const Jbig2SymbolDictionaryOptions& options);

struct Jbig2TestInstance {
  uint32_t Symbol = 0;
  int32_t X = 0;  // the top-left corner in the region
  int32_t Y = 0;
  // Set: the instance is this bitmap, refined from the symbol (moved by RefineDx, RefineDy).
  const Jbig2TestImage* Refined = nullptr;
  int32_t RefineDx = 0;
  int32_t RefineDy = 0;
};

struct Jbig2TextOptions {
  bool Huffman = false;
  int32_t LogStrips = 0;
  int32_t RefCorner = 1;
  bool Transposed = false;
  uint8_t SymbolCombination = 0;
  bool DefaultBlack = false;
  int32_t DsOffset = 0;
  int32_t RefinementTemplate = 0;
  // Huffman: a custom table segment (number given) for the first-S values.
  bool CustomFsTable = false;
  // Instances carry their refinement flag even when none is refined.
  bool Refine = false;
};

// The data of a text region segment over the symbols of the dictionaries it refers to.
std::vector<uint8_t> Jbig2TextRegion(const std::vector<Jbig2TestImage>& symbols,
                                     const std::vector<Jbig2TestInstance>& instances,
                                     uint32_t width, uint32_t height, int32_t x, int32_t y,
                                     uint8_t combination, const Jbig2TextOptions& options);

// A table segment of the values from `low` to `high` in lines of the range length, with
// prefix lengths that make a complete code.
std::vector<uint8_t> Jbig2CustomTable(int32_t low, int32_t high, int32_t rangeLength);

// A pattern dictionary of the patterns (all of one size).
std::vector<uint8_t> Jbig2PatternDictionary(const std::vector<Jbig2TestImage>& patterns, bool mmr,
                                            int32_t templateNumber);

struct Jbig2HalftoneOptions {
  bool Mmr = false;
  int32_t Template = 0;
  bool EnableSkip = false;
  uint8_t PatternCombination = 0;
  int32_t GridX = 0;  // in 1/256 pixels
  int32_t GridY = 0;
  uint16_t StepX = 0;
  uint16_t StepY = 0;
  // The size of the dictionary's patterns (the skipped grid places depend on it).
  int32_t PatternWidth = 4;
  int32_t PatternHeight = 4;
};

// A halftone region of the grid of gray values (row by row).
std::vector<uint8_t> Jbig2HalftoneRegion(uint32_t width, uint32_t height, int32_t x, int32_t y,
                                         uint8_t combination, uint32_t gridWidth,
                                         uint32_t gridHeight, const std::vector<uint32_t>& gray,
                                         uint32_t patternCount,
                                         const Jbig2HalftoneOptions& options);

// What the halftone draws: each gray value's pattern at its grid place, ORed (or by the
// options' operator) into a region of the size.
Jbig2TestImage Jbig2HalftoneReference(uint32_t width, uint32_t height, uint32_t gridWidth,
                                      uint32_t gridHeight, const std::vector<uint32_t>& gray,
                                      const std::vector<Jbig2TestImage>& patterns,
                                      const Jbig2HalftoneOptions& options);

}  // namespace qv::test
