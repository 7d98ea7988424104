// The cmap table: subtables built byte by byte for the lookup rules, the repairs and the
// builders, and the subtables of every installed font against FreeType.
#include <freetype/freetype.h>
#include <freetype/tttables.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "pdf/fonts/font_file_cmap.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

using Bytes = std::vector<uint8_t>;

struct Segment {
  uint16_t Start;
  uint16_t End;
  uint16_t Delta;
  uint16_t RangeOffset;
};

// A format 4 subtable of the segments (a terminator is not added) and glyph ids.
Bytes Format4(const std::vector<Segment>& segments, const std::vector<uint16_t>& glyphs = {},
              uint16_t format = 4) {
  Bytes b;
  FontTableWriter w(b);
  const auto n = static_cast<uint32_t>(segments.size());
  w.UShort(format);
  w.UShort(16 + 8 * n + 2 * static_cast<uint32_t>(glyphs.size()));
  w.UShort(0);
  w.UShort(2 * n);
  w.UShort(0);
  w.UShort(0);
  w.UShort(0);
  for (const Segment& s : segments) w.UShort(s.End);
  w.UShort(0);
  for (const Segment& s : segments) w.UShort(s.Start);
  for (const Segment& s : segments) w.UShort(s.Delta);
  for (const Segment& s : segments) w.UShort(s.RangeOffset);
  for (const uint16_t g : glyphs) w.UShort(g);
  return b;
}

Bytes Format0(const Bytes& glyphs) {
  Bytes b;
  FontTableWriter w(b);
  w.UShort(0);
  w.UShort(static_cast<uint32_t>(6 + glyphs.size()));
  w.UShort(0);
  w.Bytes(glyphs);
  return b;
}

Bytes Format6(uint16_t first, const std::vector<uint16_t>& glyphs) {
  Bytes b;
  FontTableWriter w(b);
  w.UShort(6);
  w.UShort(static_cast<uint32_t>(10 + 2 * glyphs.size()));
  w.UShort(0);
  w.UShort(first);
  w.UShort(static_cast<uint32_t>(glyphs.size()));
  for (const uint16_t g : glyphs) w.UShort(g);
  return b;
}

// A cmap table of (platform, encoding, subtable) records.
Bytes CMapOf(const std::vector<std::tuple<int, int, Bytes>>& records) {
  Bytes b;
  FontTableWriter w(b);
  w.UShort(0);
  w.UShort(static_cast<uint32_t>(records.size()));
  uint32_t offset = 4 + 8 * static_cast<uint32_t>(records.size());
  for (const auto& [platform, encoding, data] : records) {
    w.UShort(static_cast<uint32_t>(platform));
    w.UShort(static_cast<uint32_t>(encoding));
    w.ULong(offset);
    offset += static_cast<uint32_t>(data.size());
  }
  for (const auto& record : records) w.Bytes(std::get<2>(record));
  return b;
}

const Segment kTerminator{0xFFFF, 0xFFFF, 1, 0};

TEST(FontFileCMap, LookupsOfEveryShortFormat) {
  FontFileCMapTable table(CMapOf({
      {3, 1,
       Format4({{0x20, 0x7E, static_cast<uint16_t>(-29), 0},
                {5, 5, 0xFFF6, 0},
                {0x100, 0x102, 7, 4},
                kTerminator},
               {0, 9})},
  }));
  ASSERT_EQ(table.CMapTables().size(), 1u);
  const struct {
    uint32_t Code;
    int32_t Glyph;
  } cases[] = {{'A', 36}, {5, 65531}, {0x100, 0}, {0x101, 16}, {0x102, 0}, {0x7F, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(table.MapCode(c.Code), c.Glyph) << c.Code;
  EXPECT_EQ(table.MapCodes(u"AA "), (std::vector<int32_t>{36, 36, 3}));

  // A symbolic (3,0) record reaches its 0xF000 glyphs from the plain codes too.
  FontFileCMapTable symbol(CMapOf({{3, 0, Format4({{0xF020, 0xF0FF, 0x0FE3, 0}})}}));
  EXPECT_EQ(symbol.MapCode(0x20), 3);
  EXPECT_EQ(symbol.MapCode(0xF020), 3);
  EXPECT_EQ(symbol.MapCode(0x0120), 0);

  // Formats 0, 6 and 2 (one-byte codes through subheader 0, two-byte ones through 1);
  // a format field 0x0104 reads as format 4.
  Bytes format2;
  {
    FontTableWriter w(format2);
    w.UShort(2);
    w.UShort(0);
    w.UShort(0);
    for (int high = 0; high < 256; ++high) w.UShort(high == 0x81 ? 8 : 0);
    // Subheader 0: codes 0x20..0x21 at array 0; subheader 1: bytes 0x40..0x41 at array 2.
    w.UShort(0x20), w.UShort(2), w.UShort(0), w.UShort(10);
    w.UShort(0x40), w.UShort(2), w.UShort(100), w.UShort(6);
    for (const uint16_t g : {11, 12, 1, 0}) w.UShort(g);
  }
  FontFileCMapTable mixed(CMapOf({{1, 0, Format0({0, 4, 5})},
                                  {1, 0, Format6(0x30, {7, 8})},
                                  {3, 1, format2},
                                  {3, 1, Format4({{0x60, 0x60, 1, 0}, kTerminator}, {}, 0x0104)}}));
  ASSERT_EQ(mixed.CMapTables().size(), 4u);
  EXPECT_EQ(mixed.CMapTables()[3]->GetFormat(), 4);
  EXPECT_EQ(mixed.CMapTables()[2]->Size(), 518 + 16 + 8);
  const struct {
    uint32_t Code;
    int32_t Glyph;
  } mixedCases[] = {{1, 4},     {2, 5},        {0x30, 7},   {0x31, 8},    {0x20, 11},
                    {0x21, 12}, {0x8140, 101}, {0x8141, 0}, {0x60, 0x61}, {0x300, 0}};
  for (const auto& c : mixedCases) EXPECT_EQ(mixed.MapCode(c.Code), c.Glyph) << c.Code;
}

TEST(FontFileCMap, EncodingsRepairsAndBuilders) {
  // PopulateEncoding: (3,0) format 4 first, the (1,0) format 6 for what it lacks; (3,1)
  // takes no part.
  FontFileCMapTable table(CMapOf({{1, 0, Format6(0x20, {1, 2, 3, 4})},
                                  {3, 1, Format4({{0x20, 0x30, 50, 0}, kTerminator})},
                                  {3, 0, Format4({{0xF021, 0xF022, 10, 0}, kTerminator})}}));
  FontFileSimpleEncoding encoding;
  table.PopulateEncoding(encoding);
  EXPECT_EQ(encoding[0x20], 1);
  EXPECT_EQ(encoding[0x21], static_cast<uint16_t>(0xF021 + 10));
  EXPECT_EQ(encoding[0x22], static_cast<uint16_t>(0xF022 + 10));
  EXPECT_EQ(encoding[0x23], 4);
  EXPECT_EQ(encoding[0x24], 0);

  // Validate (false, false) over (1,0) format 0 and (0,3) format 4: one (3,1) record from
  // the format 0 data, its codes the Unicode values of the Macintosh glyph names.
  {
    Bytes glyphs(256, 0);
    glyphs[0x41] = 5;
    glyphs[0x80] = 6;  // Adieresis
    FontFileCMapTable repaired(CMapOf({{1, 0, Format0(glyphs)}, {0, 3, Format4({kTerminator})}}));
    FontFileCMapSegmentMappingRecord* record = repaired.Validate(false, false);
    ASSERT_TRUE(record);
    EXPECT_TRUE(repaired.NeedWrite());
    ASSERT_EQ(repaired.CMapTables().size(), 1u);
    EXPECT_EQ(record->EncodingId(), 1);
    EXPECT_EQ(repaired.MapCode('A'), 5);
    EXPECT_EQ(repaired.MapCode(0x00C4), 6);
  }
  // Validate (false, true) with only (3,1): rebuilt as (3,0) from it.
  {
    FontFileCMapTable repaired(CMapOf({{3, 1, Format4({{0x41, 0x41, 2, 0}, kTerminator})}}));
    EXPECT_EQ(repaired.Validate(false, true)->EncodingId(), 0);
    EXPECT_EQ(repaired.CMapTables().size(), 1u);
  }
  // Out-of-order end codes are sorted; segments that use the glyph array keep their glyphs.
  {
    FontFileCMapTable sorted(
        CMapOf({{1, 0, Format0({0, 1})},
                {3, 1, Format4({{0x41, 0x41, 0, 6}, {0x30, 0x30, 3, 0}, kTerminator}, {77})}}));
    const int32_t before = sorted.CMapTables()[1]->MapCode(0x41);
    FontFileCMapSegmentMappingRecord* record = sorted.Validate(false, false);
    EXPECT_EQ(record->EndCode(), (std::vector<uint16_t>{0x30, 0x41, 0xFFFF}));
    EXPECT_EQ(before, 77);
    EXPECT_EQ(record->MapCode(0x41), 77);
    EXPECT_EQ(record->MapCode(0x30), 0x33);
    EXPECT_TRUE(sorted.NeedWrite());
    sorted.ApplyChanges();
    const FontFileCMapTable reread(sorted.Data());
    ASSERT_EQ(reread.CMapTables().size(), 2u);
    EXPECT_EQ(reread.CMapTables()[1]->MapCode(0x41), 77);
  }
  // Builders.
  {
    const auto empty = FontFileCMapSegmentMappingRecord::CreateFromCharset({});
    EXPECT_EQ(empty->SegCount(), 2);
    EXPECT_EQ(empty->StartCode()[0], 0);
    EXPECT_EQ(empty->IdDelta()[0], 0);
    const auto charset = FontFileCMapSegmentMappingRecord::CreateFromCharset({{34, 3}});  // "A"
    EXPECT_EQ(charset->MapCode('A'), 3);
    Bytes glyphs(256, 0);
    glyphs[0x41] = 5;
    const FontFileCMapByteEncodingRecord format0(FontFilePlatformID::Microsoft, 0, glyphs);
    const auto symbolic = FontFileCMapSegmentMappingRecord::CreateFromByteEncoding(0, format0);
    EXPECT_EQ(symbolic->StartCode()[0], 0xF041);
    EXPECT_EQ(symbolic->IdDelta()[0], 0x0FC4);
    EXPECT_EQ(FontFileCMapSegmentMappingRecord::CreateDefault(1)->MapCode(0), 0);
    const FontFileCMapTable built(FontFileCMapSegmentMappingRecord::CreateDefault(1));
    EXPECT_TRUE(built.NeedWrite());
  }
  // Written: a format 0 of 262 bytes and a format 4 give the offsets 20 and 282.
  {
    FontFileCMapTable written(
        CMapOf({{1, 0, Format0(Bytes(256, 1))}, {3, 1, Format4({kTerminator})}}));
    written.SetNeedWrite(true);
    written.ApplyChanges();
    FontTableReader r(written.Data(), 8);
    EXPECT_EQ(r.ULong(), 20u);
    r.Skip(4);
    EXPECT_EQ(r.ULong(), 282u);
    EXPECT_EQ(written.DataSize(), 282u + 24);
  }
}

TEST(FontFileCMap, VariationSequencesAndHostileCounts) {
  // One selector with two default ranges and one mapping: size 42, offsets 21 and 33; a
  // second record's tables follow the first's; an empty default table is written as 0.
  const FontFileCMapUnicodeVariationSequenciesRecord one(
      FontFilePlatformID::AppleUnicode, 5, {{0xFE00, {{0x4E00, 3}, {0x4E10, 0}}, {{0x4E20, 77}}}});
  EXPECT_EQ(one.Size(), 42);
  Bytes bytes;
  FontTableWriter w(bytes);
  one.Write(w);
  ASSERT_EQ(bytes.size(), 42u);
  FontTableReader r(bytes, 13);
  EXPECT_EQ(r.ULong(), 21u);
  EXPECT_EQ(r.ULong(), 33u);
  const FontFileCMapUnicodeVariationSequenciesRecord two(
      FontFilePlatformID::AppleUnicode, 5,
      {{0xFE00, {{0x4E00, 3}}, {}}, {0xFE01, {}, {{0x4E20, 77}}}});
  Bytes twoBytes;
  FontTableWriter w2(twoBytes);
  two.Write(w2);
  FontTableReader r2(twoBytes, 10);
  r2.Skip(3);
  EXPECT_EQ(r2.ULong(), 32u);
  r2.Skip(4 + 3);
  EXPECT_EQ(r2.ULong(), 0u);
  EXPECT_EQ(r2.ULong(), 40u);
  // Read back through a table, it maps nothing.
  const FontFileCMapTable table(CMapOf({{0, 5, twoBytes}}));
  ASSERT_EQ(table.CMapTables().size(), 1u);
  EXPECT_EQ(table.CMapTables()[0]->Size(), two.Size());
  EXPECT_EQ(table.CMapTables()[0]->MapCode(0x4E20), 0);

  // Counts of 0xFFFF and 0xFFFFFFFF over a few bytes allocate only what the bytes hold.
  Bytes hostile;
  FontTableWriter h(hostile);
  h.UShort(12), h.UShort(0), h.ULong(0xFFFFFFFF), h.ULong(0), h.ULong(0xFFFFFFFF);
  h.ULong(0x41), h.ULong(0x41), h.ULong(9);
  const FontFileCMapTable huge(
      CMapOf({{3, 10, hostile}, {3, 1, Bytes{0, 4, 0, 20, 0, 0, 0xFF, 0xFE}}}));
  ASSERT_EQ(huge.CMapTables().size(), 2u);
  EXPECT_EQ(huge.CMapTables()[0]->MapCode(0x41), 9);

  // Thousands of overlapping full-range segments: the glyph mapping walks each code once.
  std::vector<Segment> segments(4000, Segment{0, 0x7000, 1, 0});
  segments.push_back(kTerminator);
  const FontFileCMapTable overlapping(CMapOf({{3, 1, Format4(segments)}}));
  const auto* record =
      static_cast<const FontFileCMapSegmentMappingRecord*>(overlapping.CMapTables()[0].get());
  std::vector<std::string> names(65536);
  for (size_t i = 0; i < names.size(); ++i) names[i] = "g" + std::to_string(i);
  const auto start = std::chrono::steady_clock::now();
  const auto mapping = record->CreateGlyphMapping(names);
  ASSERT_TRUE(mapping);
  EXPECT_EQ(mapping->at("g66"), 65);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_FALSE(record->CreateGlyphMapping({".notdef", "a"}));
  EXPECT_TRUE(record->CreateGlyphMapping({})->empty());
}

// --- Installed fonts ---------------------------------------------------------------------

TEST(FontFileCMap, InstalledFontsMapCodesAsFreeType) {
  std::vector<std::string> fonts;
  for (const char* folder :
       {"/usr/share/fonts/truetype/liberation", "/usr/share/fonts/truetype/dejavu",
        "/usr/share/fonts/truetype/crosextra", "/usr/share/fonts/opentype/urw-base35"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
      if (entry.path().extension() == ".ttf" || entry.path().extension() == ".otf")
        fonts.push_back(entry.path().string());
  }
  if (fonts.empty()) QV_PEER_MISSING() << "no fonts installed";
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  int compared = 0;
  for (const std::string& path : fonts) {
    SCOPED_TRACE(path);
    const std::string bytes = test::ReadFile(core::U16(path));
    const std::span data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const FontFile file(data);
    FontFileCMapTable* cmap = file.CMapTable();
    ASSERT_TRUE(cmap);
    // Written again from its records, the table reads back to the same records.
    FontFileCMapTable rewritten(cmap->Data());
    rewritten.SetNeedWrite(true);
    rewritten.ApplyChanges();
    const FontFileCMapTable reread(rewritten.Data());
    ASSERT_EQ(reread.CMapTables().size(), cmap->CMapTables().size());
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face),
              0);
    std::vector<bool> used(cmap->CMapTables().size());
    for (FT_Int m = 0; m < face->num_charmaps; ++m) {
      FT_CharMap charmap = face->charmaps[m];
      const FT_Long format = FT_Get_CMap_Format(charmap);
      if (format < 0) continue;  // a charmap FreeType made from a CFF encoding
      size_t index = 0;
      while (index < used.size() &&
             (used[index] || cmap->CMapTables()[index]->GetFormat() != format ||
              static_cast<int>(cmap->CMapTables()[index]->PlatformId()) != charmap->platform_id ||
              cmap->CMapTables()[index]->EncodingId() != charmap->encoding_id))
        ++index;
      ASSERT_LT(index, used.size()) << "charmap " << m << " format " << format;
      used[index] = true;
      const FontFileCMapCustomFormatRecord& record = *cmap->CMapTables()[index];
      const FontFileCMapCustomFormatRecord& again = *reread.CMapTables()[index];
      ASSERT_EQ(FT_Set_Charmap(face, charmap), 0);
      int mismatches = 0;
      const auto check = [&](uint32_t code) {
        const auto expected = static_cast<int32_t>(FT_Get_Char_Index(face, code));
        const int32_t ours = record.MapCode(code);
        // Codes reached only through the symbol shift are ours alone; code 0 maps to 0.
        if (expected == 0 && record.IsSymbolic() && (code < 0xF000 || code > 0xF0FF)) return;
        if (code == 0) return;
        if ((ours != expected || again.MapCode(code) != ours) && ++mismatches <= 3)
          ADD_FAILURE() << "format " << format << " code " << code << ": " << ours << " against "
                        << expected;
      };
      // Every code FreeType maps, and a sample of the others.
      for (uint32_t code = 0; code <= 0xFFFF; code += 61) check(code);
      FT_UInt glyph = 0;
      for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
           code = FT_Get_Next_Char(face, code, &glyph))
        check(static_cast<uint32_t>(code));
      ++compared;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace qv::pdf
