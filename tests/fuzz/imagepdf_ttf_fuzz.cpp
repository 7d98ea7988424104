// Bytes as the "cmap", "head", "hhea" and "hmtx" tables of a font, then optionally its
// "glyf", "loca" and "maxp" (each after a 16-bit length): the image-to-PDF writer reads its
// character list from the first four, then the tables are put into a font program that is
// subset to the glyphs of the characters found.
#include <vector>

#include "pdf/fonts/glyph_subset.h"
#include "pdf/writers/imagepdf/fonts.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void PutU16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}
void PutU32(std::vector<uint8_t>& v, uint32_t x) {
  PutU16(v, x >> 16);
  PutU16(v, x);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::fuzz::FuzzInput in(data, size);
  const bool fixed = in.Byte() & 1;
  std::span<const uint8_t> tables[7];
  for (auto& t : tables) t = in.Bytes(in.U16());
  const qv::pdf::PdfTTF ttf(tables[0], tables[1], tables[2], tables[3], fixed);
  std::vector<uint16_t> glyphs;
  for (const auto& e : ttf.Entries()) {
    glyphs.push_back(e.Glyph);
    ttf.GlyphWidth(e.Glyph);
  }
  // A program of the tables, in tag order.
  const char* tags[7] = {"cmap", "head", "hhea", "hmtx", "glyf", "loca", "maxp"};
  const int order[7] = {0, 4, 1, 2, 3, 5, 6};
  std::vector<uint8_t> font;
  PutU32(font, 0x00010000);
  PutU16(font, 7);
  PutU16(font, 64);
  PutU16(font, 2);
  PutU16(font, 48);
  uint32_t offset = 12 + 16 * 7;
  for (int i : order) {
    for (int k = 0; k < 4; ++k) font.push_back(uint8_t(tags[i][k]));
    PutU32(font, 0);
    PutU32(font, offset);
    PutU32(font, uint32_t(tables[i].size()));
    offset += (uint32_t(tables[i].size()) + 3) & ~3u;
  }
  for (int i : order) {
    font.insert(font.end(), tables[i].begin(), tables[i].end());
    while (font.size() % 4) font.push_back(0);
  }
  std::vector<qv::pdf::SubsetCharacter> characters;
  for (const auto& e : ttf.Entries()) characters.push_back({e.Char, e.Glyph});
  qv::pdf::SubsetTrueTypeProgram(font, glyphs, characters);
  return 0;
}
