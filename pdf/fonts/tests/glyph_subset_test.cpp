// The glyf subset every PDF writer embeds: loca in both formats, the components of
// composite glyphs, the closure over nested composites and cycles, and the layout under
// unchanged indices with each writer's padding, and the whole program a PDF writer embeds.
#include <gtest/gtest.h>

#include <map>

#include "pdf/fonts/font_file_cmap.h"
#include "pdf/fonts/glyph_subset.h"
#include "pdf/fonts/sfnt_directory.h"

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

std::vector<uint8_t> SubsetTestWords(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words) out.insert(out.end(), {uint8_t(w >> 8), uint8_t(w)});
  return out;
}

TEST(GlyphSubsetTest, GlyphNamesTableKeepsTheHeaderFieldsWithoutNames) {
  // Version 2.0 with its header, a name count and names: the names go, the fields stay.
  std::vector<uint8_t> full = SubsetTestWords({2, 0, 0xFFF4, 0, 0xFF9C, 50, 0, 1});
  full.resize(32, 7);
  full.insert(full.end(), {0, 1, 0, 0});
  std::vector<uint8_t> expected = full;
  expected.resize(32);
  expected[0] = 0;
  expected[1] = 3;
  EXPECT_EQ(GlyphNamesTableVersion3(full), expected);
  // A cut table: what it lacks is zero.
  const std::vector<uint8_t> cut = SubsetTestWords({2, 0, 0xFFF4});
  std::vector<uint8_t> padded(32, 0);
  padded[1] = 3;
  padded[4] = 0xFF;
  padded[5] = 0xF4;
  EXPECT_EQ(GlyphNamesTableVersion3(cut), padded);
  EXPECT_EQ(GlyphNamesTableVersion3({}),
            SubsetTestWords({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

std::span<const uint8_t> SubsetTestTable(const std::vector<uint8_t>& font, std::string_view tag) {
  const SfntDirectory directory = ReadSfntDirectory(font);
  const SfntTableRecord* r = directory.Find(tag);
  return r ? std::span<const uint8_t>(font).subspan(r->Offset, r->Length)
           : std::span<const uint8_t>();
}

// A program of four glyphs (3 is a composite of 1) with long glyph offsets, two full
// metrics, names 1 and 13, a character map with Unicode and Macintosh records, glyph names
// and a substitution table; or with the character map given.
std::vector<uint8_t> SubsetTestFont(uint16_t locaFormat,
                                    const std::vector<uint8_t>& characterMap = {}) {
  static std::vector<uint8_t> head, maxp, hhea, hmtx, glyf, loca, cmap, name, post, gsub;
  head.assign(54, 0);
  head[51] = uint8_t(locaFormat);
  maxp = SubsetTestWords({0, 0x5000, 4});
  hhea.assign(36, 0);
  hhea[35] = 2;
  hmtx = SubsetTestWords({500, 1, 600, 2, 3, 4});
  const std::vector<uint8_t> simple1 = {0, 1, 0, 0, 0, 0, 0, 9, 0, 9, 1, 1};
  const std::vector<uint8_t> simple2 = {0, 1, 0, 0, 0, 0, 0, 7, 0, 7, 2, 2, 2, 2};
  const std::vector<uint8_t> composite = CompositeGlyph({{1, 0}});
  glyf = {0, 0, 0, 0};
  glyf.insert(glyf.end(), simple1.begin(), simple1.end());
  glyf.insert(glyf.end(), simple2.begin(), simple2.end());
  glyf.insert(glyf.end(), composite.begin(), composite.end());
  const uint32_t ends[] = {4, 16, 30, uint32_t(glyf.size())};
  loca = SubsetTestWords({0, 0});
  for (uint32_t e : ends) loca.insert(loca.end(), {0, 0, uint8_t(e >> 8), uint8_t(e)});
  cmap =
      characterMap.empty() ? SubsetTestWords({0, 2, 1, 0, 0, 20, 3, 1, 0, 20, 0, 0}) : characterMap;
  name = SubsetTestWords({0, 2, 30, 3, 1, 0x409, 1, 4, 0, 3, 1, 0x409, 13, 6, 4});
  for (char c : std::string("FamyLicense")) name.push_back(uint8_t(c));
  post = SubsetTestWords({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4});
  gsub = SubsetTestWords({1, 0, 10, 10, 10});
  return WriteSfntFile(kSfntTrueTypeVersion, {{"GSUB", gsub},
                                              {"cmap", cmap},
                                              {"glyf", glyf},
                                              {"head", head},
                                              {"hhea", hhea},
                                              {"hmtx", hmtx},
                                              {"loca", loca},
                                              {"maxp", maxp},
                                              {"name", name},
                                              {"post", post}});
}

TEST(GlyphSubsetTest, ProgramKeepsTheGlyphsTheirComponentsAndWhatAReaderDrawsWith) {
  const std::vector<uint8_t> font = SubsetTestFont(1);
  const uint16_t wanted[] = {3};
  const SubsetCharacter characters[] = {{u'B', 3}, {u'A', 2}, {0xF041, 2}, {u'C', 4}};
  const std::vector<uint8_t> subset = SubsetTrueTypeProgram(font, wanted, characters);
  ASSERT_FALSE(subset.empty());
  // Glyphs 0, 3 and its component 1 keep their bytes under their indices; 2 is empty.
  const std::vector<uint32_t> offsets = ReadGlyphOffsets(SubsetTestTable(subset, "loca"), false);
  ASSERT_EQ(offsets.size(), 5u);
  const auto glyf = SubsetTestTable(subset, "glyf");
  const auto source = SubsetTestTable(font, "glyf");
  EXPECT_EQ(offsets[3] - offsets[2], 0u);
  EXPECT_TRUE(std::equal(glyf.begin() + offsets[1], glyf.begin() + offsets[2], source.begin() + 4,
                         source.begin() + 16));
  EXPECT_TRUE(std::equal(glyf.begin() + offsets[3], glyf.begin() + offsets[4], source.begin() + 30,
                         source.end()));
  EXPECT_EQ(SfntU16(SubsetTestTable(subset, "maxp"), 4), 4u);
  // The left-out glyph's metric is zero; a left-out last full metric keeps its advance,
  // which the glyphs after it share.
  EXPECT_EQ(std::vector<uint8_t>(SubsetTestTable(subset, "hmtx").begin(),
                                 SubsetTestTable(subset, "hmtx").end()),
            SubsetTestWords({500, 1, 600, 2, 0, 4}));
  const uint16_t second[] = {2};
  const std::vector<uint8_t> other = SubsetTrueTypeProgram(font, second, characters);
  EXPECT_EQ(std::vector<uint8_t>(SubsetTestTable(other, "hmtx").begin(),
                                 SubsetTestTable(other, "hmtx").end()),
            SubsetTestWords({500, 1, 600, 0, 3, 0}));
  EXPECT_TRUE(SubsetTestTable(subset, "GSUB").empty());
  const auto post = SubsetTestTable(subset, "post");
  ASSERT_EQ(post.size(), 32u);
  EXPECT_EQ(SfntU32(post, 0), 0x00030000u);
  // Only the identifying name is kept, with its string.
  const auto name = SubsetTestTable(subset, "name");
  EXPECT_EQ(std::vector<uint8_t>(name.begin(), name.end()), [] {
    std::vector<uint8_t> n = SubsetTestWords({0, 1, 18, 3, 1, 0x409, 1, 4, 0});
    for (char c : std::string("Famy")) n.push_back(uint8_t(c));
    return n;
  }());
  // The characters under the Windows Unicode record, not the Macintosh one.
  const auto cmap = SubsetTestTable(subset, "cmap");
  ASSERT_GE(cmap.size(), 20u);
  EXPECT_EQ(SfntU16(cmap, 2), 1u);
  EXPECT_EQ(SfntU16(cmap, 4), 3u);
  EXPECT_EQ(SfntU16(cmap, 6), 1u);
  const auto sub = cmap.subspan(SfntU32(cmap, 8));
  EXPECT_EQ(SfntU16(sub, 0), 4u);
  const uint16_t segments = SfntU16(sub, 6) / 2;
  auto glyphOf = [&](uint16_t code) -> uint16_t {
    for (uint16_t i = 0; i < segments; ++i) {
      const uint16_t end = SfntU16(sub, 14 + 2 * i), start = SfntU16(sub, 16 + 2 * (segments + i));
      if (code < start || code > end) continue;
      return uint16_t(code + SfntU16(sub, 16 + 2 * (2 * segments + i)));
    }
    return 0;
  };
  EXPECT_EQ(segments, 3u);  // A-C in one run, F041, the last
  EXPECT_EQ(glyphOf(u'A'), 2u);
  EXPECT_EQ(glyphOf(u'B'), 3u);
  EXPECT_EQ(glyphOf(u'C'), 4u);
  EXPECT_EQ(glyphOf(0xF041), 2u);
  EXPECT_EQ(glyphOf(u'D'), 0u);
  // The whole file sums to the value its head table's adjustment aims at.
  EXPECT_EQ(SfntChecksum(subset), 0xB1B0AFBAu);
}

// A character map whose encoding records all name one empty format 4 table.
std::vector<uint8_t> SubsetTestCharacterMap(
    const std::vector<std::pair<uint16_t, uint16_t>>& records) {
  std::vector<uint8_t> map = SubsetTestWords({0, uint32_t(records.size())});
  const uint32_t at = uint32_t(4 + 8 * records.size());
  for (const auto& [platform, encoding] : records) {
    const std::vector<uint8_t> record =
        SubsetTestWords({platform, encoding, at >> 16, at & 0xFFFF});
    map.insert(map.end(), record.begin(), record.end());
  }
  const std::vector<uint8_t> table =
      SubsetTestWords({4, 24, 0, 2, 2, 0, 0, 0xFFFF, 0, 0xFFFF, 1, 0});
  map.insert(map.end(), table.begin(), table.end());
  return map;
}

TEST(GlyphSubsetTest, CharacterMapTakesTheFormatEachEncodingCallsFor) {
  const uint16_t wanted[] = {3};
  const SubsetCharacter characters[] = {{u'B', 3}, {u'A', 2}, {0x263A, 4}};
  using Records = std::vector<std::pair<uint16_t, uint16_t>>;
  struct Written {
    uint16_t Platform, Encoding;
    int32_t Format;
  };
  const struct {
    Records Source;
    std::vector<Written> Subset;
  } cases[] = {
      // Unicode BMP and full repertoire; variation sequences, last resort and the Windows
      // full repertoire are left out.
      {{{3, 10}, {0, 6}, {0, 5}, {0, 4}, {3, 1}, {0, 3}}, {{0, 3, 4}, {0, 4, 12}, {3, 1, 4}}},
      // The older Unicode encodings and the symbol one, without the Macintosh record.
      {{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {3, 0}}, {{0, 0, 4}, {0, 1, 4}, {0, 2, 4}, {3, 0, 4}}},
      {{{0, 4}}, {{0, 4, 12}}},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> subset = SubsetTrueTypeProgram(
        SubsetTestFont(1, SubsetTestCharacterMap(c.Source)), wanted, characters);
    const auto bytes = SubsetTestTable(subset, "cmap");
    FontFileCMapTable map(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_EQ(map.CMapTables().size(), c.Subset.size()) << c.Source.size();
    for (size_t i = 0; i < c.Subset.size(); ++i) {
      const FontFileCMapCustomFormatRecord& record = *map.CMapTables()[i];
      EXPECT_EQ(int(record.PlatformId()), c.Subset[i].Platform) << i;
      EXPECT_EQ(record.EncodingId(), c.Subset[i].Encoding) << i;
      EXPECT_EQ(record.GetFormat(), c.Subset[i].Format) << i;
      EXPECT_EQ(record.MapCode(u'A'), 2) << i;
      EXPECT_EQ(record.MapCode(u'B'), 3) << i;
      EXPECT_EQ(record.MapCode(0x263A), 4) << i;
      EXPECT_EQ(record.MapCode(u'C'), 0) << i;
    }
  }
  // A map without a record that maps characters is kept as it is.
  const std::vector<uint8_t> sequences = SubsetTestCharacterMap({{0, 5}, {0, 6}});
  const std::vector<uint8_t> unmapped =
      SubsetTrueTypeProgram(SubsetTestFont(1, sequences), wanted, characters);
  const auto kept = SubsetTestTable(unmapped, "cmap");
  EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), sequences);
}

TEST(GlyphSubsetTest, ProgramWithoutGlyphTablesThatReadIsNotCut) {
  const uint16_t wanted[] = {1};
  EXPECT_TRUE(SubsetTrueTypeProgram(SubsetTestFont(2), wanted, {}).empty());  // no loca format 2
  EXPECT_TRUE(SubsetTrueTypeProgram({}, wanted, {}).empty());
  std::vector<uint8_t> cut = SubsetTestFont(1);
  cut.resize(40);
  EXPECT_TRUE(SubsetTrueTypeProgram(cut, wanted, {}).empty());
}

}  // namespace
}  // namespace qv::pdf
