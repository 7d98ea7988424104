// Small TrueType programs made for tests: chosen glyphs (simple or composite), a format 4
// character map, metrics and optional instruction tables.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv::pdf::test {

// Builds a complete TrueType file in memory from a short description, so a test can state exactly
// which glyphs, characters and widths the font has. A test fills the struct, taking glyph bytes
// from the two glyph helpers, and BuildTtf turns it into separate tables that it then joins behind
// a directory. Numbers go through PutWord or PutLong, which append them high byte first. A glyph's
// index is its position in Glyphs, so the character map and the composite components must refer to
// those positions.
struct TtfSpec {
  // Glyph bytes by index; an empty entry is an empty glyph. Use SimpleGlyph / CompositeGlyph.
  std::vector<std::vector<uint8_t>> Glyphs;
  // Iterates in ascending order of character, which the segment search of a format 4 map relies
  // on.
  std::map<uint16_t, uint16_t> CharToGlyph;
  // With fewer entries than glyphs, the later glyphs take the last advance: {500, 600, 700} gives
  // glyph 5 a width of 700.
  std::vector<uint16_t> Advances;  // one hmtx pair per entry
  uint16_t UnitsPerEm = 1000;
  int16_t IndexToLocFormat = 0;
  uint16_t CmapEncoding = 1;
  bool Instructions = true;  // prep, cvt and fpgm
  uint8_t FamilyClass = 8;
  bool Cmap = true;
};

// Keeps the low 16 bits, so a negative value goes out as two's complement: -100 is written as FF
// 9C.
inline void PutWord(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline void PutLong(std::vector<uint8_t>& b, uint32_t v) {
  PutWord(b, v >> 16);
  PutWord(b, v & 0xFFFF);
}

// A simple glyph of `size` bytes (at least 10) with one contour.
inline std::vector<uint8_t> SimpleGlyph(size_t size = 12, uint8_t fill = 0x11) {
  std::vector<uint8_t> g;
  PutWord(g, 1);
  while (g.size() < size) g.push_back(fill);
  return g;
}

// A composite glyph of the components, with word arguments and a scale on the second.
inline std::vector<uint8_t> CompositeGlyph(const std::vector<uint16_t>& components) {
  std::vector<uint8_t> g;
  // A contour count of -1 marks the glyph as composite; the four zero words after it are the
  // bounding box.
  PutWord(g, 0xFFFF);
  for (int i = 0; i < 4; ++i) PutWord(g, 0);
  for (size_t i = 0; i < components.size(); ++i) {
    uint16_t flags = 0x0001;  // word arguments
    // Says that another component follows. The last one must go without it, or a reader would run
    // on past the glyph's end.
    if (i + 1 < components.size()) flags |= 0x0020;
    if (i == 1) flags |= 0x0008;
    PutWord(g, flags);
    PutWord(g, components[i]);
    PutLong(g, 0);
    // 1.0 in 2.14 fixed point. The extra word makes this record 10 bytes instead of 8, so a reader
    // has to honour the flags to find a third component.
    if (i == 1) PutWord(g, 0x4000);
  }
  return g;
}

inline std::vector<uint8_t> BuildTtf(const TtfSpec& spec) {
  std::map<std::string, std::vector<uint8_t>> t;
  uint16_t numGlyphs = static_cast<uint16_t>(spec.Glyphs.size());
  auto& head = t["head"];
  PutLong(head, 0x00010000);
  PutLong(head, 0x00010000);
  PutLong(head, 0x12345678);  // checkSumAdjustment, zeroed on output
  PutLong(head, 0x5F0F3CF5);
  PutWord(head, 0);
  PutWord(head, spec.UnitsPerEm);
  for (int i = 0; i < 4; ++i) PutLong(head, 0);
  PutWord(head, static_cast<uint16_t>(-100));
  PutWord(head, static_cast<uint16_t>(-200));
  PutWord(head, 900);
  PutWord(head, 800);
  PutWord(head, 0);
  PutWord(head, 8);
  PutWord(head, 2);
  PutWord(head, static_cast<uint16_t>(spec.IndexToLocFormat));
  PutWord(head, 0);
  auto& hhea = t["hhea"];
  PutLong(hhea, 0x00010000);
  PutWord(hhea, 800);
  PutWord(hhea, static_cast<uint16_t>(-200));
  PutWord(hhea, 0);
  PutWord(hhea, 1000);
  for (int i = 0; i < 11; ++i) PutWord(hhea, 0);
  PutWord(hhea, static_cast<uint16_t>(spec.Advances.size()));
  auto& maxp = t["maxp"];
  PutLong(maxp, 0x00010000);
  PutWord(maxp, numGlyphs);
  for (int i = 0; i < 13; ++i) PutWord(maxp, 0);
  auto& hmtx = t["hmtx"];
  for (uint16_t a : spec.Advances) {
    PutWord(hmtx, a);
    PutWord(hmtx, 0);
  }
  auto& loca = t["loca"];
  auto& glyf = t["glyf"];
  for (const auto& g : spec.Glyphs) {
    // Short offsets are stored halved, which is why glyphs are padded to even sizes: glyphs of 14
    // and 12 bytes give 0, 7, 13.
    if (spec.IndexToLocFormat == 1)
      PutLong(loca, static_cast<uint32_t>(glyf.size()));
    else
      PutWord(loca, static_cast<uint32_t>(glyf.size() / 2));
    glyf.insert(glyf.end(), g.begin(), g.end());
    if (glyf.size() % 2) glyf.push_back(0);
  }
  // One offset more than there are glyphs, so the last glyph's size can also be taken as a
  // difference.
  if (spec.IndexToLocFormat == 1)
    PutLong(loca, static_cast<uint32_t>(glyf.size()));
  else
    PutWord(loca, static_cast<uint32_t>(glyf.size() / 2));
  if (spec.Cmap) {
    // One segment per character, then the closing 0xFFFF segment; idDelta maps each.
    std::vector<std::pair<uint16_t, uint16_t>> segs(spec.CharToGlyph.begin(),
                                                    spec.CharToGlyph.end());
    uint16_t segCount = static_cast<uint16_t>(segs.size() + 1);
    std::vector<uint8_t> sub;
    PutWord(sub, 4);
    PutWord(sub, 16 + 8 * segCount);
    PutWord(sub, 0);
    PutWord(sub, segCount * 2);
    PutWord(sub, 2);
    PutWord(sub, 0);
    PutWord(sub, 0);
    for (auto& s : segs) PutWord(sub, s.first);
    PutWord(sub, 0xFFFF);
    PutWord(sub, 0);
    for (auto& s : segs) PutWord(sub, s.first);
    PutWord(sub, 0xFFFF);
    // The delta works modulo 65536: 'A' (65) to glyph 1 gives 0xFFC0, and 65 + 0xFFC0 wraps to 1.
    for (auto& s : segs) PutWord(sub, static_cast<uint16_t>(s.second - s.first));
    PutWord(sub, 1);
    for (uint16_t i = 0; i < segCount; ++i) PutWord(sub, 0);
    auto& cmap = t["cmap"];
    PutWord(cmap, 0);
    PutWord(cmap, 1);
    PutWord(cmap, 3);
    PutWord(cmap, spec.CmapEncoding);
    PutLong(cmap, 12);
    cmap.insert(cmap.end(), sub.begin(), sub.end());
  }
  auto& os2 = t["OS/2"];
  PutWord(os2, 0);
  PutWord(os2, 500);
  PutWord(os2, 400);
  while (os2.size() < 30) os2.push_back(0);
  os2.push_back(spec.FamilyClass);
  os2.push_back(1);
  while (os2.size() < 78) os2.push_back(0);
  if (spec.Instructions) {
    t["prep"] = {0xB0, 0x01};
    t["cvt "] = {0x00, 0x10, 0x00, 0x20};
    t["fpgm"] = {0xB0, 0x00, 0x2C};
  }
  t["name"] = {0, 0, 0, 0, 0, 6};  // unknown to the reader: dropped
  std::vector<uint8_t> out;
  uint16_t n = static_cast<uint16_t>(t.size());
  PutLong(out, 0x00010000);
  PutWord(out, n);
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, 0);
  uint32_t offset = 12 + 16 * n;
  std::vector<uint8_t> data;
  // The map yields the tags in byte order, with OS/2 ahead of the lower-case ones. Offsets count
  // from the start of the file, and the length leaves out the padding.
  for (auto& [tag, bytes] : t) {
    out.insert(out.end(), tag.begin(), tag.end());
    PutLong(out, 0);
    PutLong(out, offset + static_cast<uint32_t>(data.size()));
    PutLong(out, static_cast<uint32_t>(bytes.size()));
    data.insert(data.end(), bytes.begin(), bytes.end());
    while (data.size() % 4) data.push_back(0);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

}  // namespace qv::pdf::test
