// The glyf subset every PDF writer embeds: loca in both formats, the components of
// composite glyphs, the closure over nested composites and cycles, and the layout under
// unchanged indices with each writer's padding.
#include <gtest/gtest.h>

#include <map>

#include "pdf/fonts/glyph_subset.h"

namespace qv::pdf {
namespace {

// A composite glyph: numberOfContours -1, an empty box, then one record per component
// with its flags (MORE_COMPONENTS set on all but the last).
std::vector<uint8_t> CompositeGlyph(const std::vector<std::pair<uint16_t, uint16_t>>& parts) {
  std::vector<uint8_t> g = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < parts.size(); ++i) {
    uint16_t flags = parts[i].second;
    if (i + 1 < parts.size()) flags |= 0x0020;
    g.insert(g.end(), {uint8_t(flags >> 8), uint8_t(flags), uint8_t(parts[i].first >> 8),
                       uint8_t(parts[i].first)});
    g.resize(g.size() + ((flags & 0x0001) ? 4 : 2));
    if (flags & 0x0008) g.resize(g.size() + 2);
    if (flags & 0x0040) g.resize(g.size() + 4);
    if (flags & 0x0080) g.resize(g.size() + 8);
  }
  return g;
}

TEST(GlyphSubsetTest, GlyphOffsetsInBothLocaFormats) {
  const std::vector<uint32_t> offsets = {0, 4, 131070};
  const std::vector<uint8_t> shortTable = {0, 0, 0, 2, 0xFF, 0xFF};
  const std::vector<uint8_t> longTable = {0, 0, 0, 0, 0, 0, 0, 4, 0, 1, 0xFF, 0xFE};
  EXPECT_EQ(GlyphOffsetsTable(offsets, true), shortTable);
  EXPECT_EQ(GlyphOffsetsTable(offsets, false), longTable);
  EXPECT_EQ(ReadGlyphOffsets(shortTable, true), offsets);
  EXPECT_EQ(ReadGlyphOffsets(longTable, false), offsets);
  // Only whole entries count, and no more than asked for.
  EXPECT_EQ(ReadGlyphOffsets(std::span(longTable).first(11), false), (std::vector<uint32_t>{0, 4}));
  EXPECT_EQ(ReadGlyphOffsets(shortTable, true, 2), (std::vector<uint32_t>{0, 4}));
}

TEST(GlyphSubsetTest, ComponentsOfEveryRecordLayout) {
  // Word arguments with a scale, byte arguments with x and y scales, then a 2x2 matrix.
  const std::vector<uint8_t> composite =
      CompositeGlyph({{7, 0x0001 | 0x0008}, {300, 0x0040}, {9, 0x0080}});
  EXPECT_EQ(GlyphComponents(composite), (std::vector<uint16_t>{7, 300, 9}));
  // A composite cut inside its second record keeps the first component.
  const std::vector<uint8_t> cut(composite.begin(), composite.begin() + 10 + 10 + 3);
  EXPECT_EQ(GlyphComponents(cut), (std::vector<uint16_t>{7}));
  const std::vector<uint8_t> simple = {0, 1, 0, 0, 0, 0, 0, 10, 0, 10, 0, 0};
  EXPECT_TRUE(GlyphComponents(simple).empty());
  EXPECT_TRUE(GlyphComponents({}).empty());
}

TEST(GlyphSubsetTest, ClosureFollowsNestedCompositesAndEndsCycles) {
  // 10 is built from 11, which is built from 12 and 13; 20 and 21 refer to each other;
  // 30 is not in the font.
  const std::map<uint16_t, std::vector<uint16_t>> font = {
      {0, {}}, {10, {11}}, {11, {12, 13}}, {12, {}}, {13, {}}, {20, {21}}, {21, {20}}, {5, {}}};
  const auto components = [&](uint16_t glyph, std::vector<uint16_t>& out) {
    const auto it = font.find(glyph);
    if (it == font.end()) return false;
    out = it->second;
    return true;
  };
  const std::vector<uint16_t> roots = {10, 20, 30, 5, 10};
  EXPECT_EQ(GlyphSubsetClosure(roots, components),
            (std::vector<uint16_t>{5, 10, 11, 12, 13, 20, 21}));
}

TEST(GlyphSubsetTest, KeptGlyphsStayUnderTheirIndicesWithTheirPadding) {
  // Five glyphs of 3, 4, 0, 5 and 2 bytes; glyphs 1 and 3 are kept.
  const std::vector<uint8_t> glyf = {1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 5, 5};
  const std::vector<uint32_t> offsets = {0, 3, 7, 7, 12, 14};
  const std::vector<uint16_t> kept = {1, 3};
  const struct {
    uint32_t Alignment;
    std::vector<uint8_t> Glyf;
    std::vector<uint32_t> Offsets;
  } cases[] = {
      {1, {2, 2, 2, 2, 4, 4, 4, 4, 4}, {0, 0, 4, 4, 9, 9}},
      {2, {2, 2, 2, 2, 4, 4, 4, 4, 4, 0}, {0, 0, 4, 4, 10, 10}},
      {4, {2, 2, 2, 2, 4, 4, 4, 4, 4, 0, 0, 0}, {0, 0, 4, 4, 12, 12}},
  };
  for (const auto& c : cases) {
    const GlyphTableSubset subset = SubsetGlyphTable(glyf, offsets, kept, c.Alignment);
    EXPECT_EQ(subset.Glyf, c.Glyf) << c.Alignment;
    EXPECT_EQ(subset.Offsets, c.Offsets) << c.Alignment;
  }
  // A glyph past the offsets, or one whose offsets reach past the table, is left out.
  const std::vector<uint32_t> damaged = {0, 3, 7, 7, 40, 41};
  const std::vector<uint16_t> beyond = {3, 9};
  EXPECT_EQ(SubsetGlyphTable(glyf, damaged, beyond, 1).Offsets,
            (std::vector<uint32_t>{0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace qv::pdf
