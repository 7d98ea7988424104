// CMap streams: parsing, the first-wins, space and prefix rules, operand splits, MapCode
// and the ToUnicode writer read back; glyph runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/fonts/character_mapping.h"
#include "pdf/fonts/glyph_run.h"

namespace qv::pdf {
namespace {

using Bytes = std::vector<uint8_t>;

// The span only borrows the text, so the text has to live until Parse returns. A rejected stream
// comes back as a null mapping, which callers test before using it.
Ref<PDFCharacterMapping> ParseCMap(std::string_view text) {
  return PDFCMapStreamParser::Parse(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

core::String Map(const PDFCharacterMapping& mapping, Bytes code) {
  return mapping.MapCode(code);
}

TEST(CMapParsing, EntriesAndRules) {
  struct Case {
    const char* name;
    std::string cmap;
    Bytes code;
    const char16_t* text;
  };
  // A range text counts up by the distance of the code from the low one: code 0002 in 0000 to 0002
  // gives 0041 + 2 = 0043, C. With 20 padded to 0020, code 0100 lies E0 further on, and 0041 + E0
  // = 0121. The wrapping range runs FE, FF, 00, 01, so 01 is three on and gives 0044, D. The odd
  // destination 410042 reads as 0041 0042.
  const Case cases[] = {
      {"char", "2 beginbfchar <20> <0041> <21> <00420043> endbfchar", {0x21}, u"BC"},
      {"range from a string", "1 beginbfrange <0000> <0002> <0041> endbfrange", {0, 2}, u"C"},
      // A ligature range keeps its whole string, the last unit counting up.
      {"ligature range", "1 beginbfrange <0003> <0004> <00660069> endbfrange", {0, 4}, u"fj"},
      {"range from an array",
       "1 beginbfrange <01> <02> [<0061> <00620063>] endbfrange",
       {2},
       u"bc"},
      {"first wins", "2 beginbfchar <20> <0041> <20> <0042> endbfchar", {0x20}, u"A"},
      {"a space gives way", "2 beginbfchar <20> <0020> <20> <0042> endbfchar", {0x20}, u"B"},
      {"odd digits lead with 0", "1 beginbfchar <123> <0041> endbfchar", {0x01, 0x23}, u"A"},
      {"codes of two lengths pad",
       "1 beginbfrange <20> <0100> <0041> endbfrange",
       {0x01, 0x00},
       u"\u0121"},
      {"a longer code merges", "2 beginbfchar <20> <0041> <2021> <0042> endbfchar", {0x20}, u"A"},
      {"a longer code fills a space",
       "2 beginbfchar <20> <0020> <2021> <0042> endbfchar",
       {0x20},
       u"B"},
      {"spaces in hex strings", "1 beginbfchar <2 0> < 00 4 1 > endbfchar", {0x20}, u"A"},
      {"odd destination byte", "1 beginbfchar <20> <410042> endbfchar", {0x20}, u"AB"},
      {"endcmap stops", "endcmap 1 beginbfchar <20> <0041> endbfchar", {0x20}, u""},
      {"unclosed code is dropped",
       "1 beginbfchar <20> <0041> endbfchar 1 beginbfchar <21",
       {0x20},
       u"A"},
      {"wrapping range", "1 beginbfrange <FE> <01> <0041> endbfrange", {0x01}, u"D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ref<PDFCharacterMapping> mapping = ParseCMap(c.cmap);
    ASSERT_TRUE(mapping);
    EXPECT_EQ(Map(*mapping, c.code), c.text);
  }
}

// These streams must give no mapping at all, not a partial one. Order matters for prefixes: 20
// before 2021 merges in the test above, but 2021 before 20 is rejected. A stream cut off after the
// two digits of <21 keeps its earlier entries, while one cut off after the single digit of <4
// fails.
TEST(CMapParsing, RejectedStreams) {
  for (const char* cmap : {
           "1 beginbfrange <0000> <0002> [<0041> <0042>] endbfrange",  // array too short
           "1 beginbfrange <00> <01> <> endbfrange",                   // empty destination
           "2 beginbfchar <2021> <0041> <20> <0042> endbfchar",        // prefix of a code
           "1 beginbfchar <20> <4",                                    // ends after a digit
       }) {
    SCOPED_TRACE(cmap);
    EXPECT_FALSE(ParseCMap(cmap));
  }
}

TEST(CMapParsing, CidRangesAndOperandSplits) {
  const Ref<PDFCharacterMapping> mapping = ParseCMap(
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> def\n"
      "1 begincodespacerange <00> <80> endcodespacerange\n"
      "2 begincidrange <8140> <817E> 633 <20> <7E> 1 endcidrange\n"
      "1 begincidchar <8180> 4000 endcidchar endcmap");
  ASSERT_TRUE(mapping);
  // The bytes split as 8141, 41, 8180, 81, 7F and FF. 8141 is one past 8140, so 633 + 1 = 634; 41
  // is 33 past 20, so 1 + 33 = 34; 8180 has its own entry. The last three match no code and each
  // becomes 32.
  const Bytes operand = {0x81, 0x41, 0x41, 0x81, 0x80, 0x81, 0x7F, 0xFF};
  const std::vector<double> offsets = {5, 0, 6, 7, 0, 8, 0, 9};
  const PDFStringCommandData data = mapping->GetStringData(operand, offsets);
  // 81 7F stops short of a code: both bytes are split as unmapped.
  EXPECT_EQ(data.Str, (std::vector<uint16_t>{634, 34, 4000, 32, 32, 32}));
  ASSERT_EQ(data.CharCodes.size(), 6u);
  EXPECT_EQ(Bytes(data.CharCodes[0].begin(), data.CharCodes[0].end()), (Bytes{0x81, 0x41}));
  EXPECT_EQ(Bytes(data.CharCodes[3].begin(), data.CharCodes[3].end()), (Bytes{0x81}));
  // Six codes need seven offsets, one before each and one after the last. The codes start at bytes
  // 0, 2, 3, 5, 6 and 7, which gives 5, 6, 7, 8, 0 and 9; the input has no offset past its last
  // byte, so the seventh is 0.
  EXPECT_EQ(data.Offsets, (std::vector<double>{5, 6, 7, 8, 0, 9, 0}));
  EXPECT_EQ(mapping->GetStringData(Bytes{0x41, 0x42}, {}).Offsets, (std::vector<double>(3, 0)));
  // A one-byte range that wraps past FF counts on from its low code.
  const Ref<PDFCharacterMapping> wrapping = ParseCMap(
      "1 beginbfrange <FE> <01> <0041> endbfrange 1 beginbfrange <10> <11> <00660069> endbfrange");
  ASSERT_TRUE(wrapping);
  // Str holds one unit per code: 11 maps to 0066 006A, of which only the first unit appears.
  EXPECT_EQ(wrapping->GetStringData(Bytes{0xFF, 0x01, 0x11}, {}).Str,
            (std::vector<uint16_t>{0x42, 0x44, 0x66}));
  // Here a length of 1 marks bytes that begin a code without completing it, as 81 does; a length
  // of 0 marks a byte that begins none, as 05 does.
  EXPECT_EQ(mapping->FindCode(Bytes{0x81, 0x7F}, 0).CodeLength, 1);
  EXPECT_EQ(mapping->FindCode(Bytes{0x81}, 0).CodeLength, 1);
  EXPECT_EQ(mapping->FindCode(Bytes{0x05}, 0).CodeLength, 0);
  // The text of this begincidchar code is its number in decimal digits, although GetStringData
  // answers the number itself.
  EXPECT_EQ(mapping->MapCode(Bytes{0x81, 0x80}), u"4000");
}

TEST(CMapParsing, MapCodeOfUnmappedCodes) {
  const Ref<PDFCharacterMapping> mapping = ParseCMap("1 beginbfchar <20> <0041> endbfchar");
  ASSERT_TRUE(mapping);
  EXPECT_EQ(Map(*mapping, {0x00, 0x41}), u"");
  EXPECT_EQ(Map(*mapping, {0x00, 0x41, 0x00, 0x42}), u"");
  // None of these codes has an entry, yet this one gives the character of its last two bytes,
  // 0042.
  EXPECT_EQ(Map(*mapping, {0x12, 0x34, 0x00, 0x42}), u"B");
}

TEST(CMapParsing, LargeRangesCostOneEntry) {
  for (const char* cmap : {"1 begincidrange <0000> <FFFF> 0 endcidrange",
                           "1 begincidrange <00000000> <FFFFFFFF> 7 endcidrange"}) {
    const Ref<PDFCharacterMapping> mapping = ParseCMap(cmap);
    ASSERT_TRUE(mapping);
    EXPECT_EQ(mapping->EntryCount(), 1u);
  }
  const Ref<PDFCharacterMapping> full = ParseCMap("1 begincidrange <0000> <FFFF> 0 endcidrange");
  EXPECT_EQ(full->GetStringData(Bytes{0x12, 0x34}, {}).Str, (std::vector<uint16_t>{0x1234}));
  // Four-byte codes under two-byte ones merge into them: the space at 0020 takes the text of
  // the first longer code under it, the others are not stored.
  const Ref<PDFCharacterMapping> merged =
      ParseCMap("2 begincidrange <0000> <FFFF> 0 <00000000> <FFFFFFFF> 7 endcidrange");
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->EntryCount(), 3u);
  // The first longer code under 0020 is 00200000, which lies 200000 hex past the low code. 7 +
  // 200000 = 200007, and its low 16 bits are 0007.
  EXPECT_EQ(Map(*merged, {0x00, 0x20}), u"\u0007");
  EXPECT_EQ(merged->FindCode(Bytes{0x00, 0x20, 0x00, 0x00}, 0).CodeLength, 2);
  // Ranges over the same codes keep the first mapping; its space gives way to the second.
  const Ref<PDFCharacterMapping> spaced =
      ParseCMap("2 beginbfrange <0000> <FFFF> <0000> <0000> <FFFF> <0100> endbfrange");
  ASSERT_TRUE(spaced);
  // The first range maps 0020 to a space, so the second supplies 0100 + 0020 = 0120. Code 0021
  // already has a text that is not a space and keeps it.
  EXPECT_EQ(Map(*spaced, {0x00, 0x20}), u"\u0120");
  EXPECT_EQ(Map(*spaced, {0x00, 0x21}), u"!");
  EXPECT_EQ(spaced->EntryCount(), 3u);
}

TEST(ToUnicodeWriting, LinesBlocksAndReadBack) {
  const auto text = [](const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  };
  const std::string single =
      text(PDFCharacterMapping::CreateCharacterMappingData({{3, u"A"}}, u"RIROZI"));
  EXPECT_NE(single.find("/Ordering (RIROZI)\r\n"), std::string::npos);
  EXPECT_NE(single.find("\r\n1 beginbfchar\r\n<0003> <0041>\r\nendbfchar\r\n"), std::string::npos);
  EXPECT_EQ(single.find("bfrange"), std::string::npos);
  EXPECT_TRUE(
      single.ends_with("endcmap\r\nCMapName currentdict /CMap defineresource pop\r\n"
                       "end\r\nend\r\n"));
  // A text of more than one unit is written as a range of one code, a single unit as a bfchar
  // entry.
  const std::string ligature =
      text(PDFCharacterMapping::CreateCharacterMappingData({{3, u"fi"}}, u"F"));
  EXPECT_NE(ligature.find("\r\n1 beginbfrange\r\n<0003><0003><00660069>\r\nendbfrange\r\n"),
            std::string::npos);

  // 300 glyphs with ligatures and an empty text: blocks of at most 100, all read back.
  std::map<int32_t, core::String> glyphs;
  // Every third glyph gets two units, which makes 100 ranges and 200 single characters: the ranges
  // just fill one block, and the characters have to split into two.
  for (int32_t i = 1; i <= 300; ++i)
    glyphs[i] = i % 3 == 0 ? core::String{u'f', static_cast<char16_t>(u'a' + i % 26)}
                           : core::String(1, static_cast<char16_t>(0x4E00 + i));
  glyphs[301] = u"";
  const std::vector<uint8_t> data = PDFCharacterMapping::CreateCharacterMappingData(glyphs, u"F");
  const std::string written = text(data);
  // An empty destination would make the parser reject the whole stream, so glyph 301 must be left
  // out. It still reads back as empty because its code is unmapped.
  EXPECT_EQ(written.find("<>"), std::string::npos);
  EXPECT_NE(written.find("\r\n100 beginbfchar"), std::string::npos);
  EXPECT_NE(written.find("\r\n100 beginbfrange"), std::string::npos);
  EXPECT_EQ(written.find("\r\n200 begin"), std::string::npos);
  const Ref<PDFCharacterMapping> read = PDFCMapStreamParser::Parse(data);
  ASSERT_TRUE(read);
  for (const auto& [index, expected] : glyphs) {
    SCOPED_TRACE(index);
    EXPECT_EQ(read->MapCode(Bytes{static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)}),
              expected);
  }
}

TEST(GlyphRuns, WidthsPrependsAndText) {
  PDFCompositeFontGlyphRun run(PDFGlyphList{{0x0102, 0, 500}, {0x100FF, 50, 250}});
  // A glyph's offset is taken off the width: 500 + 250 - 50 = 700.
  EXPECT_DOUBLE_EQ(run.Width(), 700);
  // Only the low 16 bits of an index are written, so 100FF becomes 00 FF.
  EXPECT_EQ(run.TextData(), (Bytes{0x01, 0x02, 0x00, 0xFF}));
  EXPECT_EQ(run.GlyphOffsets(), (std::vector<double>{0, 0, 50, 0, 0, 0}));
  run.RemoveLast();
  EXPECT_DOUBLE_EQ(run.Width(), 500);
  PDFCompositeFontGlyphRun empty;
  empty.RemoveLast();
  EXPECT_TRUE(empty.Empty());
  EXPECT_TRUE(empty.GlyphOffsets().empty() && empty.TextData().empty());

  const auto indexes = [](const PDFGlyphRun& r) {
    std::vector<int32_t> out;
    for (const PDFGlyph& g : r.Glyphs()) out.push_back(g.Index);
    return out;
  };
  constexpr int32_t kSpace = 3;
  PDFCompositeFontGlyphRun line(PDFGlyphList{{9, 0, 10}});
  // The space glyph of the prepended run moves to that run's end: 1, 3, 2 put before 9 becomes 1,
  // 2, 3, 9. The width is the plain sum, 1 + 2 + 4 + 10.
  line.Prepend(PDFCompositeFontGlyphRun(PDFGlyphList{{1, 0, 1}, {kSpace, 0, 2}, {2, 0, 4}}),
               kSpace);
  EXPECT_EQ(indexes(line), (std::vector<int32_t>{1, 2, kSpace, 9}));
  EXPECT_DOUBLE_EQ(line.Width(), 17);
  PDFCompositeFontGlyphRun other(PDFGlyphList{{9, 0, 10}});
  other.Prepend(PDFCompositeFontGlyphRun(PDFGlyphList{{kSpace, 0, 2}, {1, 0, 1}}), kSpace);
  EXPECT_EQ(indexes(other), (std::vector<int32_t>{1, kSpace, 9}));
  // Source and destination are the same run, so Append has to cope with its input growing while it
  // copies.
  other.Append(other);
  EXPECT_EQ(indexes(other).size(), 6u);
}

}  // namespace
}  // namespace qv::pdf
