// Bytes as the "cmap", "head", "hhea" and "hmtx" tables of a font (each after a 16-bit
// length): the image-to-PDF writer reads its character list from them, then the tables are
// put into a font program that is subset to the characters found.
#include <vector>

#include "pdf/writers/imagepdf/fonts.h"
#include "platform/fonts/font_subset.h"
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
  std::span<const uint8_t> tables[4];
  for (auto& t : tables) t = in.Bytes(in.U16());
  const qv::pdf::PdfTTF ttf(tables[0], tables[1], tables[2], tables[3], fixed);
  std::vector<uint32_t> unicodes, glyphs;
  for (const auto& e : ttf.Entries()) {
    unicodes.push_back(e.Char);
    glyphs.push_back(e.Glyph);
    ttf.GlyphWidth(e.Glyph);
  }
  // A program of the four tables, in tag order.
  const char* tags[4] = {"cmap", "head", "hhea", "hmtx"};
  std::vector<uint8_t> font;
  PutU32(font, 0x00010000);
  PutU16(font, 4);
  PutU16(font, 64);
  PutU16(font, 2);
  PutU16(font, 0);
  uint32_t offset = 12 + 16 * 4;
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) font.push_back(uint8_t(tags[i][k]));
    PutU32(font, 0);
    PutU32(font, offset);
    PutU32(font, uint32_t(tables[i].size()));
    offset += (uint32_t(tables[i].size()) + 3) & ~3u;
  }
  for (const auto& t : tables) {
    font.insert(font.end(), t.begin(), t.end());
    while (font.size() % 4) font.push_back(0);
  }
  std::vector<uint8_t> out;
  qv::platform::fonts::SubsetFontProgram(font, 0, unicodes, glyphs, out);
  return 0;
}
