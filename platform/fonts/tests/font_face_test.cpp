// Faces for layout: Windows names resolved through fontconfig's metric aliases and unknown
// names refused, the table readers on small hand-made tables (truncated ones refused, cmap
// formats 0, 4 and 12), and shaping that gives hb-shape's glyphs and advances (kerning and
// ligatures) when hb-shape is installed.
#include "platform/fonts/font_face.h"
#include "tests/support/peers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace qv::platform::fonts {
namespace {

TEST(FontFaceTest, WindowsNamesResolveThroughMetricAliasesAndUnknownNamesDoNot) {
  struct Case {
    const char16_t* name;
    const char16_t* family;  // empty: not installed
  };
  const Case cases[] = {
      {u"Times New Roman", u"Liberation Serif"},
      {u"TIMES NEW ROMAN", u"Liberation Serif"},
      {u"Arial", u"Liberation Sans"},
      {u"Calibri", u"Carlito"},
      {u"Cambria", u"Caladea"},
      {u"Liberation Serif", u"Liberation Serif"},
      {u"No Such Family Anywhere", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.name));
    FontFaceLocation location;
    const bool found = ResolveInstalledFace(c.name, false, false, location);
    EXPECT_EQ(found, *c.family != 0);
    if (found) {
      EXPECT_EQ(location.Family, c.family);
      EXPECT_NE(FontFace::Open(location), nullptr);
    }
  }
  FontFaceLocation bold;
  ASSERT_TRUE(ResolveInstalledFace(u"Times New Roman", true, false, bold));
  EXPECT_NE(bold.File.find("Bold"), std::string::npos);
  // Listed: the installed families, then the Windows names they stand for.
  bool listedFamily = false, listedAlias = false;
  for (const InstalledFamily& family : ListInstalledOutlineFamilies()) {
    listedFamily |= family.Name == u"Carlito" && !family.Alias;
    listedAlias |= family.Name == u"Calibri" && family.Alias && family.Face.Family == u"Carlito";
  }
  EXPECT_TRUE(listedFamily);
  EXPECT_TRUE(listedAlias);
  EXPECT_EQ(FamilyFaceStyles(u"Calibri").size(), 4u);  // Carlito's four faces
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

TEST(FontFaceTest, TableReadersTakeTheFieldsAndRefuseShortTables) {
  std::vector<uint8_t> hhea(36, 0);
  hhea[4] = 0x07, hhea[5] = 0x3F;  // ascender 1855
  hhea[6] = 0xFE, hhea[7] = 0x07;  // descender -505
  hhea[8] = 0x00, hhea[9] = 0x43;  // line gap 67
  HheaTable h;
  ASSERT_TRUE(ReadHheaTable(hhea, h));
  EXPECT_EQ(h.Ascender, 1855);
  EXPECT_EQ(h.Descender, -505);
  EXPECT_EQ(h.LineGap, 67);
  EXPECT_FALSE(ReadHheaTable(std::span(hhea).first(9), h));
  std::vector<uint8_t> os2(86, 0);
  os2[1] = 1;                      // version 1
  os2[62] = 0, os2[63] = 0x80;     // USE_TYPO_METRICS
  os2[74] = 0x07, os2[75] = 0xD0;  // win ascent 2000
  os2[79] = 0x02;                  // code page bit 17 (932)
  os2[32] = 2, os2[41] = 9;        // PANOSE
  Os2Table o;
  ASSERT_TRUE(ReadOs2Table(os2, o));
  EXPECT_EQ(o.FsSelection & kFsSelectionUseTypoMetrics, kFsSelectionUseTypoMetrics);
  EXPECT_EQ(o.WinAscent, 2000);
  EXPECT_EQ(o.CodePageRange[0], 0x20000u);
  EXPECT_EQ(o.Panose[0], 2);
  EXPECT_EQ(o.Panose[9], 9);
  // Version 0 has no code-page bits; a table cut inside version 0's fields is refused.
  os2[1] = 0;
  ASSERT_TRUE(ReadOs2Table(std::span(os2).first(78), o));
  EXPECT_EQ(o.CodePageRange[0], 0u);
  EXPECT_FALSE(ReadOs2Table(std::span(os2).first(77), o));
  HeadTable head;
  EXPECT_FALSE(ReadHeadTable(std::span(os2).first(53), head));
  PostTable post;
  EXPECT_FALSE(ReadPostTable(std::span(os2).first(15), post));
}

TEST(FontFaceTest, CmapRangesComeFromTheBestSubtableWithoutMissingGlyphs) {
  // Format 4, platform 3/1: 'A'-'C' by delta, 'x'-'z' through the glyph array (glyph 0
  // for 'y'), and the closing 0xFFFF segment.
  const std::vector<uint8_t> format4 = Bytes({
      0, 0,   0, 1,                       // version, one subtable
      0, 3,   0, 1,   0,    0,    0, 12,  // 3/1 at offset 12
      0, 4,   0, 48,  0,    0,            // format 4, length, language
      0, 6,   0, 4,   0,    1,    0, 2,   // segCountX2 = 6, search fields
      0, 'C', 0, 'z', 0xFF, 0xFF,         // ends
      0, 0,                               // pad
      0, 'A', 0, 'x', 0xFF, 0xFF,         // starts
      0, 3,   0, 0,   0,    1,            // deltas
      0, 0,   0, 4,   0,    0,            // range offsets: 'x'.. read the array after them
      0, 7,   0, 0,   0,    9,            // glyphs of x, y, z
  });
  EXPECT_EQ(ReadCmapRanges(format4),
            (std::vector<CharacterRange>{{'A', 'C'}, {'x', 'x'}, {'z', 'z'}}));
  // Format 12 (3/10) beats format 4 (3/1); its first group starts at glyph 0, so 'a' is
  // missing.
  std::vector<uint8_t> both;
  const auto u16 = [&](uint32_t v) {
    both.push_back(static_cast<uint8_t>(v >> 8));
    both.push_back(static_cast<uint8_t>(v));
  };
  const auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v & 0xFFFF); };
  u16(0), u16(2), u16(3), u16(1), u32(20), u16(3), u16(10), u32(44);
  // Format 4 at 20: one segment 'a'-'z' (24 bytes).
  u16(4), u16(24), u16(0), u16(2), u16(0), u16(0), u16(0), u16('z'), u16(0), u16('a'), u16(1),
      u16(0);
  // Format 12 at 44: 'a'-'c' from glyph 0, then 0x10000-0x10005 outside the plane.
  u16(12), u16(0), u32(40), u32(0), u32(2), u32('a'), u32('c'), u32(0), u32(0x10000), u32(0x10005),
      u32(7);
  EXPECT_EQ(ReadCmapRanges(both), (std::vector<CharacterRange>{{'b', 'c'}}));
  // Only the format 4 subtable read when the other one is cut short.
  EXPECT_EQ(ReadCmapRanges(std::span(both).first(50)), (std::vector<CharacterRange>{{'a', 'z'}}));
  // Truncated subtables and headers give nothing.
  EXPECT_TRUE(ReadCmapRanges(std::span(format4).first(30)).empty());
  EXPECT_TRUE(ReadCmapRanges(std::span(format4).first(3)).empty());
}

// hb-shape's glyph and advance of each cluster, or an empty map when it is not installed.
std::map<int, std::pair<int, int>> HbShapeClusters(const std::string& file, int emSize,
                                                   const std::string& text) {
  std::map<int, std::pair<int, int>> clusters;
  const std::string command = "hb-shape --no-glyph-names --font-size=" + std::to_string(emSize) +
                              " '" + file + "' '" + text + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return clusters;
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  pclose(pipe);
  static const std::regex glyph(R"((\d+)=(\d+)(?:@-?\d+,-?\d+)?\+(-?\d+))");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), glyph);
       it != std::sregex_iterator(); ++it) {
    auto& [id, advance] = clusters[std::stoi((*it)[2])];
    if (advance == 0 && id == 0) id = std::stoi((*it)[1]);
    advance += std::stoi((*it)[3]);
  }
  return clusters;
}

TEST(FontFaceTest, CharacterGlyphMapAndItsReverse) {
  FontFaceLocation location;
  ASSERT_TRUE(ResolveInstalledFace(u"Liberation Serif", false, false, location));
  std::shared_ptr<const FontFace> face = FontFace::Open(location);
  ASSERT_NE(face, nullptr);
  const auto& map = face->CharacterGlyphs();
  ASSERT_FALSE(map.empty());
  std::vector<uint16_t> glyphs(1);
  std::vector<int32_t> advances(1);
  face->Shape(u"A", 1000, advances, glyphs);
  EXPECT_EQ(face->CharacterOfGlyph(glyphs[0]), u'A');
  // Every listed glyph maps back to a character that maps to it, the first in order.
  for (const auto& [c, g] : map) {
    const char16_t back = face->CharacterOfGlyph(g);
    EXPECT_LE(back, c);
    if (back == c) continue;
    EXPECT_NE(std::find(map.begin(), map.end(), std::pair<char16_t, uint16_t>(back, g)), map.end());
  }
  EXPECT_EQ(face->CharacterOfGlyph(0xFFFF), 0);
}

TEST(FontFaceTest, ShapingGivesHbShapesGlyphsAndAdvancesWithKerningAndLigatures) {
  for (const char16_t* family : {u"Carlito", u"Liberation Serif", u"Caladea"}) {
    FontFaceLocation location;
    ASSERT_TRUE(ResolveInstalledFace(family, false, false, location));
    std::shared_ptr<const FontFace> face = FontFace::Open(location);
    ASSERT_NE(face, nullptr);
    for (const std::string text : {"AVATAR Wave", "office fluffy", "To. Yo, ff fi fl"}) {
      for (int emSize : {50, 240, 2048}) {
        SCOPED_TRACE(core::U8(family) + " " + text + " " + std::to_string(emSize));
        const auto expected = HbShapeClusters(location.File, emSize, text);
        if (expected.empty()) QV_PEER_MISSING() << "hb-shape is not installed";
        const core::String text16 = core::U16(text);
        std::vector<int32_t> advances(text16.size());
        std::vector<uint16_t> glyphs(text16.size());
        int32_t total = face->Shape(text16, emSize, advances, glyphs);
        int32_t sum = 0;
        for (size_t i = 0; i < text16.size(); ++i) {
          sum += advances[i];
          const auto found = expected.find(static_cast<int>(i));
          if (found == expected.end()) {
            EXPECT_EQ(advances[i], 0) << i;  // inside a ligature
            continue;
          }
          EXPECT_EQ(glyphs[i], found->second.first) << i;
          EXPECT_EQ(advances[i], found->second.second) << i;
        }
        EXPECT_EQ(sum, total);
      }
    }
  }
}

}  // namespace
}  // namespace qv::platform::fonts
