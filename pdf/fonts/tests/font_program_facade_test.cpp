// Font program facades: code-point mappings, the simple mapping of TrueType programs through
// their cmap subtables and post names, the prepared TrueType program and its extent, the OS/2
// check, CFF data and boxes, and rebuilt Type 1 programs, checked against FreeType.
#include <freetype/freetype.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdf/fonts/cff_program.h"
#include "pdf/fonts/cff_writer.h"
#include "pdf/fonts/font_encoding.h"
#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/fonts/type1_program.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

using FacadeBytes = std::vector<uint8_t>;

// Appends big-endian values, the byte order sfnt tables use, and returns itself so that a table
// reads as one chain of fields in file order. The 16- and 32-bit calls each put a new
// FontTableWriter on the same vector, so they continue where the last write ended.
struct FacadeByteBuilder {
  FacadeBytes bytes;
  FacadeByteBuilder& U8(uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  FacadeByteBuilder& U16(uint32_t v) {
    FontTableWriter(bytes).UShort(v);
    return *this;
  }
  FacadeByteBuilder& U32(uint32_t v) {
    FontTableWriter(bytes).ULong(v);
    return *this;
  }
};

// Builds a minimal sfnt file: a 12-byte header, one 16-byte directory record per table, then the
// tables in the order given. The header's three search fields and the checksums stay 0, so a
// reader that verifies them cannot be tested with this. Tags must have exactly four characters,
// because a record has a fixed size and nothing pads a shorter one.
FacadeBytes FacadeSfnt(const std::vector<std::pair<std::string, FacadeBytes>>& tables) {
  FacadeByteBuilder file;
  file.U32(0x00010000).U16(static_cast<uint32_t>(tables.size())).U16(0).U16(0).U16(0);
  // Offsets count from the start of the file, so the first table lies right behind the directory:
  // with two tables at 12 + 2 * 16 = 44.
  uint32_t offset = 12 + 16 * static_cast<uint32_t>(tables.size());
  for (const auto& [tag, data] : tables) {
    for (char c : tag) file.bytes.push_back(static_cast<uint8_t>(c));
    // The record holds the table's true length, while the offset advances by the padded one. After
    // a 78-byte OS/2 table at 44 the next table starts at 44 + 80 = 124.
    file.U32(0).U32(offset).U32(static_cast<uint32_t>(data.size()));
    offset += static_cast<uint32_t>((data.size() + 3) / 4 * 4);
  }
  for (const auto& table : tables) {
    file.bytes.insert(file.bytes.end(), table.second.begin(), table.second.end());
    // Padding the whole file equals padding the table, since the directory ends on a multiple of
    // 4. It has to round just as the offsets above do, or the records would point beside their
    // tables.
    file.bytes.resize((file.bytes.size() + 3) / 4 * 4, 0);
  }
  return file.bytes;
}

// A cmap of format 0 subtables: platform, encoding and code-to-glyph pairs each.
struct FacadeSubtable {
  uint16_t Platform;
  uint16_t Encoding;
  std::vector<std::pair<uint8_t, uint8_t>> Glyphs;
};

// Lays out the cmap header and its 8-byte records first, then the subtables in the same order.
// Both loops must go through the subtables alike, because the offsets are computed before any
// subtable is written.
FacadeBytes FacadeCmap(const std::vector<FacadeSubtable>& subtables) {
  FacadeByteBuilder cmap;
  cmap.U16(0).U16(static_cast<uint32_t>(subtables.size()));
  uint32_t offset = 4 + 8 * static_cast<uint32_t>(subtables.size());
  for (const FacadeSubtable& s : subtables) {
    cmap.U16(s.Platform).U16(s.Encoding).U32(offset);
    // A format 0 subtable has a fixed size: 6 bytes of format, length and language, then one glyph
    // byte for each of 256 codes.
    offset += 262;
  }
  for (const FacadeSubtable& s : subtables) {
    cmap.U16(0).U16(262).U16(0);
    // Codes that no pair names stay at glyph 0, the missing glyph. If a code is given twice, the
    // last pair wins.
    uint8_t glyphs[256] = {};
    for (const auto& [code, glyph] : s.Glyphs) glyphs[code] = glyph;
    for (const uint8_t g : glyphs) cmap.U8(g);
  }
  return cmap.bytes;
}

// A post table of version 2 whose glyph names are all stored as strings.
FacadeBytes FacadePost(const std::vector<std::string>& names) {
  // The fixed part is 32 bytes, the version and seven zero longs. It is followed by the glyph
  // count, one name index per glyph and the names as length-prefixed strings.
  FacadeByteBuilder post;
  post.U32(0x00020000);
  for (int i = 0; i < 7; ++i) post.U32(0);
  post.U16(static_cast<uint32_t>(names.size()));
  // Indices below 258 mean the standard Macintosh names. Starting at 258 makes glyph i use the
  // i-th stored string, even for a name such as "A" that the standard set has too.
  for (size_t i = 0; i < names.size(); ++i) post.U16(static_cast<uint32_t>(258 + i));
  for (const std::string& name : names) {
    // The length is a single byte, so a name may have at most 255 characters.
    post.U8(static_cast<uint32_t>(name.size()));
    post.bytes.insert(post.bytes.end(), name.begin(), name.end());
  }
  return post.bytes;
}

FacadeBytes FacadeHead(int16_t unitsPerEm, int16_t yMin, int16_t yMax) {
  // The fields add up to the 54 bytes of a head table. The tests vary the em size and the vertical
  // bounds; the horizontal bounds are fixed at -100 and 1000.
  FacadeByteBuilder head;
  head.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5).U16(0);
  head.U16(static_cast<uint16_t>(unitsPerEm)).U32(0).U32(0).U32(0).U32(0);
  // Signed values go through uint16_t to keep their two's complement bits: -100 is written as
  // 0xFF9C.
  head.U16(static_cast<uint16_t>(-100)).U16(static_cast<uint16_t>(yMin));
  head.U16(1000).U16(static_cast<uint16_t>(yMax));
  head.U16(0).U16(8).U16(2).U16(0).U16(0);
  return head.bytes;
}

// An OS/2 table of version 0 with its typographic and Windows metrics.
FacadeBytes FacadeOS2(int16_t typoAscender, int16_t typoDescender, int16_t typoLineGap,
                      uint16_t winAscent, uint16_t winDescent) {
  FacadeByteBuilder os2;
  // 34 zero words fill the 68 bytes in front of the typographic ascender. With the five metrics
  // the table has 78 bytes, the length of version 0.
  for (int i = 0; i < 34; ++i) os2.U16(0);
  os2.U16(static_cast<uint16_t>(typoAscender)).U16(static_cast<uint16_t>(typoDescender));
  os2.U16(static_cast<uint16_t>(typoLineGap)).U16(winAscent).U16(winDescent);
  return os2.bytes;
}

FacadeBytes FacadeHhea(int16_t ascender, int16_t descender) {
  FacadeByteBuilder hhea;
  hhea.U32(0x00010000).U16(static_cast<uint16_t>(ascender)).U16(static_cast<uint16_t>(descender));
  // These words cover everything from the line gap to the metric data format, which brings the
  // table to 34 bytes before its last field, the count of horizontal metrics.
  for (int i = 0; i < 13; ++i) hhea.U16(0);
  hhea.U16(1);
  return hhea.bytes;
}

// Runs UpdateCodePoints, which overwrites the codes in place, on a copy and returns that copy, so
// a test can pass a braced list and compare the result. The call's own bool goes to the optional
// answer.
std::vector<int16_t> FacadeMap(PDFCodePointMapping& mapping, std::vector<int16_t> codes,
                               bool useEmbedded, bool* answer = nullptr) {
  const bool result = mapping.UpdateCodePoints(codes, useEmbedded);
  if (answer) *answer = result;
  return codes;
}

TEST(FacadeCodePointMappings, SimpleAndComposite) {
  std::vector<uint16_t> cidToGid(100);
  for (uint16_t i = 0; i < 100; ++i) cidToGid[i] = static_cast<uint16_t>(i + 1000);
  PDFCompositeFontCodePointMapping composite(cidToGid, nullptr);
  bool answer = false;
  // Code 150 lies beyond the 100 entries and becomes glyph 0, while 5 is looked up as 5 + 1000.
  EXPECT_EQ(FacadeMap(composite, {150, 5}, false, &answer), (std::vector<int16_t>{0, 1005}));
  EXPECT_TRUE(answer);
  auto dictionary = std::make_unique<PDFSmallIntegerDictionary>();
  (*dictionary)[1005] = 7;
  PDFCompositeFontCodePointMapping both(cidToGid, std::move(dictionary));
  // With a dictionary the lookup has two stages: 5 becomes 1005 and then 7. Code 6 becomes 1006,
  // which the dictionary lacks, so the result is 0 and not 1006.
  EXPECT_EQ(FacadeMap(both, {5, 6}, false), (std::vector<int16_t>{7, 0}));

  std::vector<uint16_t> unicode(256);
  for (uint16_t i = 0; i < 256; ++i) unicode[i] = static_cast<uint16_t>(i + 0x100);
  PDFSimpleFontCodePointMapping unicodeOnly({}, unicode);
  // Without glyph indices the Unicode table is used even though the embedded program is asked for,
  // and the answer is false. The codes -1 and 256 are outside the table and stay as they are. The
  // answer was true before this call, so the check proves that it is written.
  EXPECT_EQ(FacadeMap(unicodeOnly, {65, -1, 256}, true, &answer),
            (std::vector<int16_t>{0x141, -1, 256}));
  EXPECT_FALSE(answer);
  PDFSimpleFontCodePointMapping glyphs(std::vector<uint16_t>(256, 9), unicode);
  // The same mapping serves both cases: glyph indices when the embedded program is used, Unicode
  // values (65 + 0x100 = 0x141) when it is not.
  EXPECT_EQ(FacadeMap(glyphs, {65}, true, &answer), (std::vector<int16_t>{9}));
  EXPECT_TRUE(answer);
  EXPECT_EQ(FacadeMap(glyphs, {65}, false), (std::vector<int16_t>{0x141}));

  // The Unicode values of an encoding's names; an unknown name is a space.
  PDFWinAnsiEncoding win;
  win.Differences()[200] = u"notaglyphname";
  const std::vector<uint16_t> values = PDFFontProgramFacade::GetUnicodeMapping(&win);
  EXPECT_EQ(values[65], 'A');
  EXPECT_EQ(values[200], 32);
  // Without an encoding each code stands for itself.
  const std::vector<uint16_t> identity = PDFFontProgramFacade::GetUnicodeMapping(nullptr);
  for (uint16_t i = 0; i < 256; ++i) ASSERT_EQ(identity[i], i);
  // A facade without a mapping answers false and must leave the codes untouched.
  PDFNonEmbeddedFontProgramFacade none(PDFRectangle::Null(), nullptr);
  std::vector<int16_t> codes = {65};
  EXPECT_FALSE(none.UpdateCodePoints(codes, true));
  EXPECT_EQ(codes, (std::vector<int16_t>{65}));
}

// Each case builds a program with just the tables it names and checks two results for one code:
// the glyph index and the Unicode value. Together the cases fix the order in which the sources of
// a glyph are tried.
TEST(FacadeSimpleMapping, CmapSubtablesAndPostNames) {
  struct Case {
    const char* name;
    // An empty list means that the table is left out of the file, not that it is present and
    // empty.
    std::vector<FacadeSubtable> cmap;
    std::vector<std::string> post;
    bool symbolic;
    uint8_t code;
    uint16_t glyph;
    uint16_t unicode;
  };
  const FacadeSubtable symbol{3, 0, {{65, 5}}};
  const FacadeSubtable unicode{3, 1, {{'A', 1}}};
  // The codes are WinAnsi codes. 0xD8 is Oslash, whose Mac Roman code is 0xAF: the case offers
  // glyph 4 through (1,0) and glyph 6 through (3,1), and 6 shows that the Unicode subtable comes
  // first. 0xC4 is Adieresis, 0x80 in Mac Roman, so its glyph 7 can only be found by way of the
  // name. For 'a' the cmap knows just 'A', so the post names decide: an exact "a" gives 2,
  // otherwise "A" gives 1.
  const Case cases[] = {
      {"no cmap, no post: the code itself", {}, {}, false, 65, 65, 'A'},
      {"no cmap, no post: .notdef stays 0", {}, {}, false, 0, 0, 0},
      {"symbolic, (3,0) alone", {symbol}, {}, true, 65, 5, 65},
      {"symbolic, unmapped and unnamed", {symbol}, {}, true, 66, 0, 66},
      {"Unicode subtable", {unicode}, {".notdef", "A", "foo"}, false, 65, 1, 'A'},
      {"a name outside the glyph list: its post position",
       {unicode},
       {".notdef", "A", "foo"},
       false,
       66,
       2,
       0},
      {"post names: the name as written first",
       {unicode},
       {".notdef", "A", "a"},
       false,
       'a',
       2,
       'a'},
      {"post names: another case when none is", {unicode}, {".notdef", "A"}, false, 'a', 1, 'a'},
      {"symbolic without (3,0): the Unicode subtable by name",
       {{1, 0, {{0xAF, 4}}}, {3, 1, {{0xD8, 6}}}},
       {},
       true,
       0xD8,
       6,
       0xD8},
      {"Macintosh Roman through the name's Mac code",
       {{1, 0, {{0x80, 7}}}},
       {},
       false,
       0xC4,
       7,
       0xC4},
      {"any other subtable with the code", {{0, 3, {{66, 3}}}}, {}, false, 66, 3, 'B'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, FacadeBytes>> tables;
    if (!c.cmap.empty()) tables.emplace_back("cmap", FacadeCmap(c.cmap));
    if (!c.post.empty()) tables.emplace_back("post", FacadePost(c.post));
    FontFile file(FacadeSfnt(tables));
    PDFWinAnsiEncoding encoding;
    // Every case gets this difference at code 66. Only the case whose post table lists "foo" as
    // its third name resolves it by name, to glyph 2.
    encoding.Differences()[66] = u"foo";
    const Ref<PDFCodePointMapping> mapping =
        FontFileHelper::GetSimpleMapping(file, &encoding, c.symbolic);
    // The helper returns the base type; both tables are only reachable through the simple mapping.
    auto* simple = dynamic_cast<PDFSimpleFontCodePointMapping*>(mapping.get());
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->GlyphIndicesMapping()[c.code], c.glyph);
    EXPECT_EQ(simple->UnicodeMapping()[c.code], c.unicode);
  }
}

// The font a TrueType facade is made for, with a descriptor of the flags and box.
Ref<PDFTrueTypeFont> FacadeTrueTypeFont(int32_t flags, PDFRectangle box = {}) {
  // The descriptor and the encoding are made with the font as their parent and then handed to it
  // as raw pointers. The local references end here, so the font has to hold its own.
  auto font = MakeRef<PDFTrueTypeFont>();
  auto descriptor = MakeRef<PDFTrueTypeFontDescriptor>(font.get());
  descriptor->Flags = flags;
  descriptor->FontBBox = box;
  font->SetFontDescriptor(descriptor.get());
  font->SetEncoding(MakeRef<PDFWinAnsiEncoding>(font.get()).get());
  // The name has 32 characters on purpose: the test of the prepared program relies on that length.
  font->SetUniqueName(u"0123456789ABCDEF0123456789ABCDEF");
  return font;
}

// The first part checks when a facade reports Top and Bottom and a box, the second how the Windows
// metrics are raised.
TEST(FacadeTrueType, ExtentBoxAndOS2) {
  struct Case {
    int16_t unitsPerEm;
    int16_t yMax;
    bool extent;
    bool box;
  };
  // With yMin at -1000 the first box is 5000 units high, about 2.44 em, and gets an extent. The
  // second, 4000 units or about 1.95 em, keeps only its box. An em of 0 allows no scaling, so
  // neither value is set.
  for (const Case& c :
       {Case{2048, 4000, true, true}, Case{2048, 3000, false, true}, Case{0, 4000, false, false}}) {
    // The trace number joins both inputs: 2048 and 4000 give 20484000.
    SCOPED_TRACE(c.unitsPerEm * 10000 + c.yMax);
    const FacadeBytes data = FacadeSfnt({{"OS/2", FacadeOS2(1500, -400, 90, 1000, 300)},
                                         {"head", FacadeHead(c.unitsPerEm, -1000, c.yMax)}});
    const Ref<PDFTrueTypeFont> font = FacadeTrueTypeFont(32);
    const Ref<PDFFontProgramFacade> facade =
        PDFTrueTypeFontProgramFacade::CreateForSimpleFont(*font, data);
    ASSERT_TRUE(facade);
    EXPECT_EQ(IsDoubleValid(facade->Top()), c.extent);
    if (c.extent) {
      // Top is the typographic ascender plus the line gap, 1500 + 90, in thousandths of the em:
      // about 776.4. The Windows ascent of 1000 plays no part.
      EXPECT_DOUBLE_EQ(facade->Top(), 1590 * 1000.0 / 2048);
      EXPECT_DOUBLE_EQ(facade->Bottom(), -400 * 1000.0 / 2048);
    } else {
      // An extent that is not set is an invalid double and not 0, which could be a real value.
      EXPECT_FALSE(IsDoubleValid(facade->Bottom()));
    }
    EXPECT_EQ(!facade->FontBBox().IsNull(), c.box);
    if (c.box) {
      EXPECT_FLOAT_EQ(facade->FontBBox().Bottom, -1000 * 1000.0f / 2048);
    }
  }

  // WinAscent and WinDescent only grow: to hhea's, then to the descriptor's box scaled to
  // the em.
  struct OS2Case {
    int16_t hheaAscender;
    int16_t hheaDescender;
    PDFRectangle box;
    uint16_t winAscent;
    uint16_t winDescent;
  };
  // Each row starts from WinAscent 1000 and WinDescent 300. In the first, hhea's 2000 raises the
  // ascent, but its descender of -100 is less than 300 and changes nothing. The two real boxes are
  // 2000 high, just like the em, so their numbers arrive unscaled: 1400 and 600, then 1800 with
  // the descent kept at 300. The last box has no height to scale by and is ignored.
  for (const OS2Case& c : {OS2Case{2000, -100, {}, 2000, 300}, OS2Case{500, -500, {}, 1000, 500},
                           OS2Case{0, 0, {0, -600, 1000, 1400}, 1400, 600},
                           OS2Case{0, 0, {0, -200, 1000, 1800}, 1800, 300},
                           OS2Case{0, 0, {0, 500, 1000, 500}, 1000, 300}}) {
    FontFile file(FacadeSfnt({{"OS/2", FacadeOS2(0, 0, 0, 1000, 300)},
                              {"head", FacadeHead(2000, -100, 900)},
                              {"hhea", FacadeHhea(c.hheaAscender, c.hheaDescender)}}));
    const Ref<PDFTrueTypeFont> font = FacadeTrueTypeFont(32, c.box);
    // The table is changed inside the file object, so the results are read back from there.
    FontFileHelper::ValidateOS2Table(file, font->FontDescriptor());
    EXPECT_EQ(file.OS2Table()->WinAscent(), c.winAscent);
    EXPECT_EQ(file.OS2Table()->WinDescent(), c.winDescent);
  }
}

// Holds the FreeType library for one scope. Declare it before any face that uses it: locals are
// destroyed in reverse order, and FT_Done_FreeType also frees the faces still open, which
// FT_Done_Face must not then touch.
struct FacadeFreeType {
  FT_Library library = nullptr;
  FacadeFreeType() { FT_Init_FreeType(&library); }
  ~FacadeFreeType() { FT_Done_FreeType(library); }
};

struct FacadeFace {
  FT_Face face = nullptr;
  // FreeType reads from this buffer for as long as the face is open and makes no copy. The face is
  // closed in the destructor's body, before the members go.
  FacadeBytes bytes;
  FacadeFace(FT_Library library, FacadeBytes data) : bytes(std::move(data)) {
    // A nonzero result is an error. The face is then null, so a test has to check it before use.
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face))
      face = nullptr;
  }
  ~FacadeFace() {
    if (face) FT_Done_Face(face);
  }
};

TEST(FacadeTrueType, PreparedProgramLoadsUnderTheUniqueName) {
  const std::string path = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
  if (!std::filesystem::exists(path)) QV_PEER_MISSING() << "fonts-liberation is not installed";
  const std::string bytes = ::qv::test::ReadFile(core::U16(path));
  const FacadeBytes data(bytes.begin(), bytes.end());
  const Ref<PDFTrueTypeFont> font = FacadeTrueTypeFont(32, {-200, -300, 1200, 1100});
  const Ref<PDFFontProgramFacade> facade =
      PDFTrueTypeFontProgramFacade::CreateForSimpleFont(*font, data);
  auto* trueType = dynamic_cast<PDFTrueTypeFontProgramFacade*>(facade.get());
  ASSERT_NE(trueType, nullptr);
  FacadeFreeType freeType;
  FacadeFace original(freeType.library, data);
  FacadeFace prepared(freeType.library, trueType->FontFileData());
  // Both faces are compared below, so a failure to load either one ends the test here.
  ASSERT_TRUE(original.face && prepared.face);
  EXPECT_EQ(prepared.face->num_glyphs, original.face->num_glyphs);
  // The family name is the font's unique name without its last character, 31 of 32.
  EXPECT_STREQ(prepared.face->family_name, "0123456789ABCDEF0123456789ABCDE");
  // Every code reaches its glyph through the mapping; the program's own cmap gives 0.
  for (const char16_t c : std::u16string_view(u"AZaz09&\u00e9")) {
    std::vector<int16_t> codes = {static_cast<int16_t>(c)};
    EXPECT_TRUE(facade->UpdateCodePoints(codes, true));
    EXPECT_EQ(static_cast<FT_UInt>(codes[0]), FT_Get_Char_Index(original.face, c));
    EXPECT_EQ(FT_Get_Char_Index(prepared.face, c), 0u);
  }
  // FreeType gives the box in font units; dividing by the em of 2048 brings it to the thousandths
  // the facade uses. The tolerance allows for rounding.
  EXPECT_NEAR(facade->FontBBox().Top, 1000.0 * original.face->bbox.yMax / 2048, 0.5);
  // The font's metrics take the descriptor's box when the program's extent is not set.
  EXPECT_FALSE(IsDoubleValid(facade->Top()));
}

// The "CFF " table of an OpenType font of fonts-urw-base35.
FacadeBytes FacadeUrwCFF(FacadeBytes* openType = nullptr) {
  const std::string path = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
  // An empty result tells the caller that the font is not installed; openType is then left
  // unchanged.
  if (!std::filesystem::exists(path)) return {};
  const std::string bytes = ::qv::test::ReadFile(core::U16(path));
  if (openType) openType->assign(bytes.begin(), bytes.end());
  return FontFile::GetCFFData(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

TEST(FacadeCFF, ValidDataBoxAndCharset) {
  FacadeBytes openType;
  const FacadeBytes cff = FacadeUrwCFF(&openType);
  if (cff.empty()) QV_PEER_MISSING() << "fonts-urw-base35 is not installed";
  // Bare CFF data comes back as it is, and from a whole OpenType file the CFF table is taken out.
  // Data that is neither is passed through unchanged instead of being replaced by an empty result.
  EXPECT_EQ(FontFileHelper::GetValidCFFData(cff), cff);
  EXPECT_EQ(FontFileHelper::GetValidCFFData(openType), cff);
  const FacadeBytes other = {2, 0, 4, 1, 0};
  EXPECT_EQ(FontFileHelper::GetValidCFFData(other), other);
  EXPECT_TRUE(FontFileHelper::GetValidCFFData({}).empty());
  EXPECT_TRUE(FontFileHelper::IsOpenType(openType));
  EXPECT_FALSE(FontFileHelper::IsTrueType(openType));

  auto font = MakeRef<PDFType1Font>();
  font->SetEncoding(MakeRef<PDFStandardEncoding>(font.get()).get());
  const Ref<PDFFontProgramFacade> facade = PDFCFFFontProgramFacade::CreateForSimpleFont(*font, cff);
  auto* cffFacade = dynamic_cast<PDFCFFFontProgramFacade*>(facade.get());
  ASSERT_NE(cffFacade, nullptr);
  EXPECT_FALSE(cffFacade->FontBBox().IsNull());
  // The facade keeps the bytes it was given beside the program it prepares, and it is the prepared
  // one that FreeType loads below.
  EXPECT_EQ(cffFacade->OriginalFontData(), cff);
  FacadeFreeType freeType;
  FacadeFace face(freeType.library, cffFacade->FontFileData());
  ASSERT_TRUE(face.face);
  EXPECT_EQ(cffFacade->GlyphCount(), face.face->num_glyphs);
  // Codes go to the glyphs FreeType finds for their names.
  PDFStandardEncoding standard;
  // Glyph order in the prepared program is not assumed: for each code, the index from the facade
  // must be the one FreeType finds for the encoding's name. Codes without a name are skipped, as
  // they have nothing to compare.
  for (int16_t code = 32; code < 256; ++code) {
    const core::String name = standard.GetGlyphName(code);
    if (name == u".notdef") continue;
    std::vector<int16_t> codes = {code};
    facade->UpdateCodePoints(codes, true);
    EXPECT_EQ(static_cast<FT_UInt>(codes[0]), FT_Get_Name_Index(face.face, core::U8(name).c_str()))
        << core::U8(name);
  }
  // Without data there is no facade at all, so callers have to expect null.
  EXPECT_EQ(PDFCFFFontProgramFacade::CreateForSimpleFont(*font, {}), nullptr);

  // A program whose box is CFF's default gives a null box.
  const Ref<Type1FontCompactFontProgram> program = Type1FontCompactFontProgram::Parse(cff);
  ASSERT_TRUE(program);
  program->SetFontBBox(Type1FontCompactFontProgram::DefaultFontBBox());
  // The program is written out again because the facade takes bytes, so the default box has to
  // survive a round trip through the top DICT.
  const FacadeBytes unboxed = CompactFontFormatTopDictIndexWriter::Write(*program);
  EXPECT_TRUE(PDFCFFFontProgramFacade::CreateForSimpleFont(*font, unboxed)->FontBBox().IsNull());
}

// A Type 1 program with plain charstrings (lenIV -1) in the order given.
PDFType1FontFileData FacadeType1Program(const std::vector<const char*>& glyphs) {
  const std::string clear =
      "%!PS-AdobeFont-1.0: Facade 001\n11 dict begin\n/FontName /Facade def\n/FontType 1 def\n"
      "/PaintType 0 def\n/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
      "/FontBBox {0 -10 600 700} readonly def\n/Encoding StandardEncoding def\n"
      "currentdict end\ncurrentfile eexec\n";
  // In charstring numbers 0x8B is 0x8B - 139 = 0, and the pair F8 88 is (0xF8 - 247) * 256 + 0x88
  // + 108 = 500. All glyphs share these five bytes, so they differ in name only.
  const std::string glyph = "\x8b\xf8\x88\x0d\x0e";  // 0 500 hsbw endchar
  // The part that eexec encrypts. With lenIV -1 the charstrings carry no encryption of their own
  // and can be inserted as plain bytes. CharStrings is a dictionary of 4, so at most four glyphs
  // may be passed.
  std::string eexec =
      "dup /Private 8 dict dup begin\n"
      "/RD {string currentfile exch readstring pop} executeonly def\n"
      "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n"
      "/lenIV -1 def\n/BlueValues [] def\n/MinFeature {16 16} def\n/password 5839 def\n"
      "/Subrs 0 array ND\n2 index /CharStrings 4 dict dup begin\n";
  // The 5 must equal the charstring's length: RD reads exactly that many bytes after the single
  // space.
  for (const char* name : glyphs) eexec += std::string("/") + name + " 5 RD " + glyph + " ND\n";
  eexec +=
      "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
      "mark currentfile closefile\n";
  const FacadeBytes plain(eexec.begin(), eexec.end());
  // The cipher is given a span, not a copy, so plain has to stay alive until Encrypt has run.
  PDFType1FontEexecBinaryCipher cipher{std::span<const uint8_t>(plain)};
  const FacadeBytes encrypted = cipher.Encrypt();
  FacadeBytes data(clear.begin(), clear.end());
  data.insert(data.end(), encrypted.begin(), encrypted.end());
  const std::string trailer = "\n" + std::string(512, '0') + "\ncleartomark\n";
  data.insert(data.end(), trailer.begin(), trailer.end());
  // The three lengths tell the reader where the clear text, the encrypted part and the trailer
  // end. The middle one is taken from the encrypted bytes, not from the text before encryption.
  return PDFType1FontFileData::Create(std::move(data), static_cast<int32_t>(clear.size()),
                                      static_cast<int32_t>(encrypted.size()),
                                      static_cast<int32_t>(trailer.size()));
}

TEST(FacadeType1, RebuiltProgramAndGlyphsByName) {
  // FreeType puts ".notdef" first by trading places with the first glyph (or, without one,
  // by moving the first glyph to the end): the mapping must find the glyphs where it does.
  for (const std::vector<const char*>& order : {std::vector<const char*>{"B", "C", ".notdef", "A"},
                                                std::vector<const char*>{".notdef", "A", "B", "C"},
                                                std::vector<const char*>{"C", "A", "B"}}) {
    // By these rules the order B, C, .notdef, A becomes .notdef, C, B, A, which puts C at 1, B at
    // 2 and A at 3. The order C, A, B becomes .notdef, A, B, C.
    SCOPED_TRACE(order[0]);
    auto font = MakeRef<PDFType1Font>();
    font->SetBaseFont(u"Facade");
    font->SetEncoding(MakeRef<PDFWinAnsiEncoding>(font.get()).get());
    auto descriptor = MakeRef<PDFType1FontDescriptor>(font.get());
    descriptor->FontFileData = FacadeType1Program(order);
    font->SetFontDescriptor(descriptor.get());
    // The facade is requested from the font rather than created directly, so the way from the
    // descriptor's FontFileData to the facade is tested as well.
    auto* facade = dynamic_cast<PDFType1FontProgramFacade*>(font->FontProgramFacade());
    ASSERT_NE(facade, nullptr);
    // 700 is the last number of the program's own /FontBBox; the descriptor was given none.
    EXPECT_FLOAT_EQ(facade->FontBBox().Top, 700);
    FacadeFreeType freeType;
    const std::span<const uint8_t> bytes = facade->FontFile().Bytes();
    FacadeFace face(freeType.library, FacadeBytes(bytes.begin(), bytes.end()));
    ASSERT_TRUE(face.face);
    for (const char16_t c : std::u16string_view(u"ABC")) {
      std::vector<int16_t> codes = {static_cast<int16_t>(c)};
      EXPECT_TRUE(facade->UpdateCodePoints(codes, true));
      const std::string name(1, static_cast<char>(c));
      // An unknown name gives index 0 in FreeType, the same as .notdef.
      EXPECT_EQ(static_cast<FT_UInt>(codes[0]), FT_Get_Name_Index(face.face, name.c_str())) << name;
    }
  }

  // Without a program the parser finds, the record stays and nothing is mapped.
  auto bare = MakeRef<PDFType1Font>();
  bare->SetEncoding(MakeRef<PDFWinAnsiEncoding>(bare.get()).get());
  const std::string text = "not a font";
  // All 10 bytes count as clear text; the encrypted part and the trailer are empty.
  const PDFType1FontFileData junk =
      PDFType1FontFileData::Create(FacadeBytes(text.begin(), text.end()), 10, 0, 0);
  const Ref<PDFFontProgramFacade> none =
      PDFType1FontProgramFacade::CreateForSimpleFont(*bare, junk);
  // Unlike the CFF facade for empty data, this one exists even though its program could not be
  // read. Users have to check Mapping for null.
  auto* kept = dynamic_cast<PDFType1FontProgramFacade*>(none.get());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Mapping(), nullptr);
  EXPECT_TRUE(kept->FontBBox().IsNull());
}

}  // namespace
}  // namespace qv::pdf
