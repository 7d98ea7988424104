// The TrueType reader and subsetter: directories written, offsets, maps, widths and the
// glyph closure of a subset.
#include <gtest/gtest.h>

#include "core/stream.h"
#include "pdf/writers/export/tests/ttf_builder.h"
#include "pdf/writers/export/truetype_file.h"

namespace qv::pdf {
namespace {

using test::BuildTtf;
using test::CompositeGlyph;
using test::SimpleGlyph;
using test::TtfSpec;

uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

// Glyphs: 0 notdef, 1 simple, 2 composite of 1 and 3, 3 composite of 4, 4 simple, 5 simple,
// 6 composite of itself and 5 (a loop), 7 empty.
TtfSpec ClosureFont() {
  TtfSpec s;
  s.Glyphs = {SimpleGlyph(14), SimpleGlyph(12), CompositeGlyph({1, 3}), CompositeGlyph({4}),
              SimpleGlyph(16), SimpleGlyph(10), CompositeGlyph({6, 5}), {}};
  s.CharToGlyph = {{u'A', 1}, {u'B', 2}, {u'C', 6}, {u'D', 7}, {u'E', 5}, {u'F', 1}};
  s.Advances = {500, 600, 700};
  s.UnitsPerEm = 2048;
  return s;
}

std::vector<uint8_t> SaveProgram(PSTTFFile& f) {
  core::MemoryStream m;
  f.SaveToStream(m);
  return m.Data();
}

struct WrittenTable {
  std::string Tag;
  uint32_t CheckSum, Offset, Length;
};

std::vector<WrittenTable> Directory(const std::vector<uint8_t>& b) {
  std::vector<WrittenTable> r;
  size_t n = BigEndian(b, 4, 2);
  for (size_t i = 0; i < n; ++i) {
    size_t at = 12 + 16 * i;
    r.push_back({std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                             b.begin() + static_cast<std::ptrdiff_t>(at) + 4),
                 BigEndian(b, at + 4, 4), BigEndian(b, at + 8, 4), BigEndian(b, at + 12, 4)});
  }
  return r;
}

// The big-endian 32-bit words of the bytes summed, a last partial word padded with zeros.
uint32_t WordSum(const std::vector<uint8_t>& bytes) {
  uint32_t sum = 0;
  for (size_t i = 0; i < bytes.size(); ++i) sum += uint32_t(bytes[i]) << (24 - 8 * (i % 4));
  return sum;
}

TEST(PSTTFFileTest, DirectoriesAndOffsets) {
  struct Case {
    bool rebuild;
    uint32_t tables, searchRange, entrySelector, rangeShift;
    const char* order;
  } cases[] = {{false, 11, 128, 3, 48, "cmap cvt  fpgm glyf head hhea hmtx loca maxp OS/2 prep "},
               {true, 9, 128, 3, 16, "cvt  fpgm glyf head hhea hmtx loca maxp prep "}};
  for (const Case& c : cases) {
    PSTTFFile f;
    f.LoadFromBytes(BuildTtf(ClosureFont()));
    EXPECT_EQ(f.ExistsSectionsCount(), 11);
    PSTTFCharCacheList chars;
    if (c.rebuild) f.Rebuild(chars);
    std::vector<uint8_t> out = SaveProgram(f);
    EXPECT_EQ(BigEndian(out, 0, 4), 0x00010000u);
    EXPECT_EQ(BigEndian(out, 4, 2), c.tables);
    EXPECT_EQ(BigEndian(out, 6, 2), c.searchRange);
    EXPECT_EQ(BigEndian(out, 8, 2), c.entrySelector);
    EXPECT_EQ(BigEndian(out, 10, 2), c.rangeShift);
    std::vector<WrittenTable> dir = Directory(out);
    std::string order;
    uint32_t end = 12 + 16 * c.tables;
    for (size_t i = 0; i < dir.size(); ++i) {
      order += dir[i].Tag + " ";
      // Each table starts on four bytes after the one before, the gap zero-filled, and
      // carries its checksum (the head's without its checkSumAdjustment).
      EXPECT_EQ(dir[i].Offset, (end + 3) / 4 * 4) << dir[i].Tag;
      for (uint32_t p = end; p < dir[i].Offset; ++p) EXPECT_EQ(out[p], 0);
      std::vector<uint8_t> data(out.begin() + dir[i].Offset,
                                out.begin() + dir[i].Offset + dir[i].Length);
      if (dir[i].Tag == "head") std::fill(data.begin() + 8, data.begin() + 12, 0);
      EXPECT_EQ(dir[i].CheckSum, WordSum(data)) << dir[i].Tag;
      end = dir[i].Offset + dir[i].Length;
    }
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(out.size(), (end + 3) / 4 * 4);
    EXPECT_EQ(WordSum(out), 0xB1B0AFBAu) << "checkSumAdjustment";
    // The written program reads back with the same glyphs.
    PSTTFFile again;
    again.LoadFromBytes(out);
    EXPECT_EQ(again.GlyphIndexes(), f.GlyphIndexes());
  }
}

TEST(PSTTFFileTest, RebuildKeepsTheClosureOfTheUsedGlyphs) {
  struct Case {
    std::u16string chars;
    std::vector<uint16_t> kept;
  } cases[] = {
      {u"", {0}},        {u"A", {0, 1}}, {u"B", {0, 1, 2, 3, 4}},  // composite within composite
      {u"C", {0, 5, 6}},                                           // refers to itself
      {u"DE", {0, 5}},                                             // an empty glyph is skipped
      {u"FA", {0, 1}}};
  for (const Case& c : cases) {
    for (int16_t format : {0, 1}) {
      TtfSpec spec = ClosureFont();
      spec.IndexToLocFormat = format;
      PSTTFFile f;
      f.LoadFromBytes(BuildTtf(spec));
      PSTTFCharCacheList chars;
      for (char16_t ch : c.chars) chars.Add(ch, f.GetGlyphIndex(ch));
      f.Rebuild(chars);
      EXPECT_EQ(f.GlyphIndexes(), c.kept) << core::U8(c.chars);
      // Every glyph keeps its index: dropped ones are empty, kept ones have their data.
      std::vector<uint8_t> out = SaveProgram(f);
      PSTTFFile sub;
      sub.LoadFromBytes(out);
      EXPECT_EQ(sub.GlyphIndexes(), c.kept);
      const auto& loca = sub.LocaOffsets();
      ASSERT_EQ(loca.size(), spec.Glyphs.size() + 1);
      for (size_t g = 0; g < spec.Glyphs.size(); ++g) {
        bool kept = std::find(c.kept.begin(), c.kept.end(), g) != c.kept.end();
        uint32_t size = loca[g + 1] - loca[g];
        EXPECT_EQ(size, kept ? (spec.Glyphs[g].size() + 1) / 2 * 2 : 0) << g;
      }
    }
  }
}

TEST(PSTTFFileTest, MapsAndWidths) {
  TtfSpec spec = ClosureFont();
  spec.Advances = {500, 1229};
  PSTTFFile f;
  f.LoadFromBytes(BuildTtf(spec));
  EXPECT_EQ(f.GetGlyphIndex(u'A'), 1);
  EXPECT_EQ(f.GetGlyphIndex(u'Z'), 0);
  EXPECT_EQ(f.GetCharCodeByGlyphIndex(1), u'A');  // the lowest of A and F
  EXPECT_EQ(f.GetCharCodeByGlyphIndex(4), 0);     // no character maps to it
  EXPECT_EQ(f.GetCharWidthByGlyphIndex(0), 244);  // 500 * 1000 / 2048
  EXPECT_EQ(f.GetCharWidthByGlyphIndex(6), 600);  // past the last pair: 1229 * 1000 / 2048
  EXPECT_EQ(f.GetCharWidthByCode(u'B'), 600);

  spec.CmapEncoding = 0;
  spec.CharToGlyph = {{0xF041, 3}};
  PSTTFFile symbol;
  symbol.LoadFromBytes(BuildTtf(spec));
  EXPECT_EQ(symbol.GetGlyphIndex(0x41), 3);
  EXPECT_EQ(symbol.GetGlyphIndex(0xF041), 3);
}

TEST(PSTTFFileTest, CharCacheListKeepsTheFirstGlyphOfACharacter) {
  PSTTFCharCacheList list;
  list.Add(u'B', 37);
  list.Add(u'A', 36);
  list.Add(u'B', 99);
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.GetCacheItem(0).GlyphIndex, 37);
  list.SortByGlyphIndex();
  EXPECT_EQ(list.GetCacheItem(0).CharCode, u'A');
  EXPECT_EQ(list.IndexOf(u'B'), 1);
  EXPECT_EQ(list.IndexOf(u'C'), -1);
  // Glyphs without a character: each listed once, none twice over a character's.
  list.AddGlyph(500);
  list.AddGlyph(501);
  list.AddGlyph(500);
  list.AddGlyph(36);
  ASSERT_EQ(list.Count(), 4u);
  EXPECT_FALSE(list.GetCacheItem(2).HasCharCode);
  EXPECT_EQ(list.GetCacheItem(3).GlyphIndex, 501);
  list.SortByGlyphIndex();
  EXPECT_EQ(list.IndexOf(u'B'), 1);
  EXPECT_EQ(list.IndexOf(0), -1);
}

TEST(PSTTFFileTest, UnusableProgramsRaise) {
  std::vector<uint8_t> good = BuildTtf(ClosureFont());
  std::vector<uint8_t> macOnly = good, badFormat = good;
  // The cmap's one encoding record (platform at 4) and its subtable's format word (at 12).
  for (const WrittenTable& t : Directory(good)) {
    if (t.Tag != "cmap") continue;
    macOnly[t.Offset + 4 + 1] = 1;
    badFormat[t.Offset + 12 + 1] = 6;
  }
  // Without a cmap table every character is unmapped.
  TtfSpec noCmap = ClosureFont();
  noCmap.Cmap = false;
  PSTTFFile unmapped;
  unmapped.LoadFromBytes(BuildTtf(noCmap));
  EXPECT_EQ(unmapped.GetGlyphIndex(u'A'), 0);
  struct Case {
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {{macOnly, "The unicode CMap doesn't exist in the font file"},
               {badFormat, "Invalid table format in the CMap font section"},
               {std::vector<uint8_t>(good.begin(), good.begin() + 100), nullptr},
               {{0, 1, 0, 0}, nullptr}};
  for (const Case& c : cases) {
    PSTTFFile f;
    try {
      f.LoadFromBytes(c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const PSTTFFileException& e) {
      if (c.message) EXPECT_STREQ(e.what(), c.message);
    } catch (const core::Exception& e) {
      EXPECT_EQ(c.message, nullptr) << e.what();
    }
  }
}

}  // namespace
}  // namespace qv::pdf
