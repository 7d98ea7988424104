// The RTF reader core: tokens and groups, skipping, decoding, font and colour tables, the
// reading state, the document-level destinations, password hashes and the registry entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/formats/rtf/common/rtf_shading_patterns.h"
#include "wordprocessor/formats/rtf/import/rtf_default_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_formats.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/formats/rtf/tests/rtf_test_fixture.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::wp {
namespace {

using test::RtfReaderFixture;
using test::Texts;

struct TextCase {
  std::string rtf;
  std::u16string text;  // paragraphs joined with "|"
};

TEST_F(RtfReaderFixture, TokensGroupsAndSkipping) {
  const TextCase cases[] = {
      {"{\\rtf1 Hello}", u"Hello"},
      {"{\\rtf1 a\\par b}", u"a|b"},
      {"{\\rtf1 a}ignored after the outermost group", u"a"},
      {"{\\rtf1 \\li-x}", u"x"},
      {"{\\rtf1 \\fs24x}", u"x"},
      {"{\\rtf1 \\fs007 y}", u"y"},
      {"{\\rtf1 a\\unknownword b}", u"ab"},
      // A file without its closing braces keeps the text after its last control word.
      {"{\\rtf1 Hello", u"Hello"},
      {"{\\rtf1 {{a\\par b", u"a|b"},
      {"{\\rtf1 x\\", u"x"},
      // Optional groups: unknown words skip the group, nested groups and escapes included.
      {"{\\rtf1 {\\*\\unknownword text}b}", u"b"},
      {"{\\rtf1 {\\*\\unknownword {\\b text} more}b}", u"b"},
      {"{\\rtf1 {\\*\\unknownword \\'41}\\'41}", u"A"},
      {"{\\rtf1 {\\plain\\*\\unknownword y}}", u"y"},
      {"{\\rtf1 {\\info{\\title T}}z}", u"z"},
      // A destination keyword in the outermost group replaces its destination for the rest.
      {"{\\rtf1 a\\header b}", u"a"},
      // \uc and \u: one fallback character, escape, control word or \bin run is skipped.
      {"{\\rtf1 \\u8364?}", u"\u20AC"},
      {"{\\rtf1 \\u8364\\'80x}", u"\u20ACx"},
      {"{\\rtf1 \\u8364\\par x}", u"\u20ACx"},
      {"{\\rtf1 \\u8364{x}y}", u"\u20ACy"},
      {"{\\rtf1 {\\u8364}x}", u"\u20ACx"},
      {"{\\rtf1 \\uc2\\u8364ab c}", u"\u20AC c"},
      {"{\\rtf1 \\uc0\\u8364?}", u"\u20AC?"},
      {"{\\rtf1 {\\uc0 a}\\u8364?}", u"a\u20AC"},
      // Negative codes count from 65536; symbol-font codes stay as they are.
      {"{\\rtf1 \\u-4064?\\u61472?}", u"\uF020\uF020"},
      {"{\\rtf1 \\u8364\\bin2 ab c}", u"\u20AC c"},
      // Escapes: a line break may stand before the first digit; the second is read as it
      // comes; letters count 10 and up.
      {"{\\rtf1 \\'41\\'\n41\\'4\n1}", u"AA@1"},
      {"{\\rtf1 \\'zz}", u"S"},
      {"{\\rtf1 a\\bin3 {}\\b}", u"ab"},
      {"{\\rtf1 a\\bin0 b\\bin c}", u"abc"},
      // Control symbols of running text.
      {"{\\rtf1 a\\~b\\_c\\-d}", u"a\u00A0b\u2011c\u00ADd"},
      {"{\\rtf1 \\\\\\{\\}}", u"\\{}"},
      {"{\\rtf1 a\\\nb}", u"a|b"},
      {"{\\rtf1 a\\page b\\column c}",
       u"a\fb\x0E"
       u"c"},
      {"{\\rtf1 \\u8364\\page x}", u"\u20ACx"},
  };
  for (const TextCase& c : cases) {
    model = DocumentModel::CreateNew();
    ASSERT_EQ(ReadError(c.rtf), "") << c.rtf;
    EXPECT_EQ(Text(), c.text) << c.rtf;
  }
}

TEST_F(RtfReaderFixture, InvalidFiles) {
  struct Case {
    std::string rtf;
    std::string error;
  } cases[] = {
      {" {\\rtf1 x}", "Invalid RTF file"},
      {"{\\RTF1 x}", "Invalid RTF file"},
      {"{\\rt", "Invalid RTF file"},
      {"{\\rtf1 \\bin3 ab", "Unexpected end of file"},
      // A binary run declared as 2 GB reserves nothing: the file ends first.
      {"{\\rtf1 \\bin2147483647 ab}", "Unexpected end of file"},
      {"{\\rtf1 \\bin-1 x}", "'-1' is not a valid value for 'BinCharCount'"},
      {"{\\rtf1 \\fs99999999999 x}", "'99999999999' is not a valid integer value"},
      {"{\\rtf1 \\fs-2147483649 x}", "'-2147483649' is not a valid integer value"},
      {"{\\rtf1 \\uc-1 x}", "Invalid RTF file"},
      {"{\\rtf1 {\\colortbl\\red256;}}", "Invalid RTF file"},
      {"{\\rtf1\\ansicpg99999 x}", "CodePage"},
      {"{\\rtf1 " + std::string(5000, '{') + "x", "Invalid RTF file"},
  };
  for (const Case& c : cases) {
    model = DocumentModel::CreateNew();
    EXPECT_EQ(ReadError(c.rtf), c.error) << c.rtf.substr(0, 40);
  }
  // Just below the depth cap every group is read.
  model = DocumentModel::CreateNew();
  EXPECT_EQ(ReadError("{\\rtf1 " + std::string(4000, '{') + "x" + std::string(4000, '}') + "}"),
            "");
  EXPECT_EQ(Text(), u"x");
}

TEST_F(RtfReaderFixture, StreamIsReadFromItsStartWithProgress) {
  // A stream positioned after its start is read from byte 0.
  const std::string rtf = "{\\rtf1 " + std::string(3000, 'a') + "}";
  core::MemoryStream stream(rtf.data(), rtf.size());
  stream.SetPosition(10);
  RtfImporter reader(model.get(), &options);
  reader.Import(stream);
  EXPECT_EQ(Text(), core::String(3000, u'a'));
  EXPECT_EQ(reader.ProgressReportCount(), 2);
}

TEST_F(RtfReaderFixture, DecodedTextArrivesInRunsOfTheBuffer) {
  Read("{\\rtf1 " + std::string(10000, 'x') + "}");
  EXPECT_EQ(importer->Lengths, (std::vector<size_t>{4096, 4096, 1808}));
  Read("{\\rtf1 abc\\unknownword def}");
  EXPECT_EQ(importer->Lengths, (std::vector<size_t>{3, 3}));
}

TEST_F(RtfReaderFixture, CodePages) {
  const TextCase cases[] = {
      {"{\\rtf1\\ansicpg1251 \\'c0}", u"\u0410"},
      {"{\\rtf1\\ansicpg1252 \\'c0}", u"\u00C0"},
      {"{\\rtf1\\ansicpg932 \\'82\\'a0}", u"\u3042"},
      // Johab, by its charset and by its code page; a byte that starts no character of it
      // becomes the substitution character.
      {"{\\rtf1{\\fonttbl{\\f1\\fcharset130 Gulim;}}\\f1\\'88\\'61\\'88\\'62}", u"\uAC00\uAC01"},
      {"{\\rtf1\\ansicpg1361 \\'88\\'61a\\'ffb}", u"\uAC00a\uFFFDb"},
      {"{\\rtf1\\mac \\'8e}", u"\u00E9"},
      {"{\\rtf1\\pc \\'82}", u"\u00E9"},
      // A font's charset holds for its group; a symbol font's bytes name its private-use
      // glyph codes.
      {"{\\rtf1{\\fonttbl{\\f1\\fcharset204 A;}}{\\f1 \\'c0}\\'c0}", u"\u0410\u00C0"},
      {"{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\f1\\'41\\'b7}", u"\uF041\uF0B7"},
      // A font without charset decodes in the RTF default, whatever \ansicpg said.
      {"{\\rtf1\\ansicpg1251{\\fonttbl{\\f1 A;}}\\f1\\'c0}", u"\u00C0"},
      // \ansi changes the group's code page, not the document's default.
      {"{\\rtf1\\ansicpg1251{\\ansi\\'c0}\\'c0}", u"\u00C0\u0410"},
      // The \deff font's charset becomes the document's code page.
      {"{\\rtf1\\deff1{\\fonttbl{\\f1\\fcharset204 A;}}\\'c0}", u"\u0410"},
      // Font names decode in their own charset.
      {"{\\rtf1\\deff0{\\fonttbl{\\f0\\fcharset204 \\'c0\\'c1;}}x}", u"x"},
  };
  for (const TextCase& c : cases) {
    model = DocumentModel::CreateNew();
    ASSERT_EQ(ReadError(c.rtf), "") << c.rtf;
    EXPECT_EQ(Text(), c.text) << c.rtf;
  }
  // A control word between the two bytes of a Shift-JIS pair decodes them apart.
  model = DocumentModel::CreateNew();
  Read("{\\rtf1\\ansicpg932 \\'82\\unknownword\\'a0}");
  EXPECT_EQ(Text().size(), 2u);
  EXPECT_NE(Text(), u"\u3042");
  // Font names in their charset; the \deff font is the position's font afterwards.
  EXPECT_EQ(importer->DocumentProperties().Fonts().Count(), 0);
  Read("{\\rtf1\\deff0{\\fonttbl{\\f0\\fcharset204 \\'c0\\'c1;}}x}");
  EXPECT_EQ(importer->DocumentProperties().Fonts().GetRtfFontInfoById(0).Name, u"\u0410\u0411");
  EXPECT_EQ(FontAt(0), u"\u0410\u0411");
}

TEST_F(RtfReaderFixture, ColorTables) {
  constexpr AlphaColor kRed = 0xFFFF0000;
  struct Case {
    std::string table;
    std::vector<AlphaColor> colors;
  } cases[] = {
      {"{\\colortbl;\\red255\\green0\\blue0;}", {0, kRed}},
      {"{\\colortbl;;}", {0, 0xFF000000}},
      {"{\\colortbl\\red255;\\green128;}", {kRed, 0xFFFF8000}},
      {"{\\colortbl;;;;}", {0, 0xFF000000, 0xFF0000FF, 0xFF00FFFF}},
      {"{\\colortbl \\red1 text\\green2\\blue3 ;}", {0xFF010203}},
  };
  for (const Case& c : cases) {
    Read("{\\rtf1" + c.table + "}");
    const RtfColorCollection& colors = importer->DocumentProperties().Colors();
    std::vector<AlphaColor> read;
    for (int32_t i = 0; i < colors.Count(); ++i) read.push_back(colors.GetRtfColorById(i));
    EXPECT_EQ(read, c.colors) << c.table;
  }
  // From the 19th entry on an entry without components still takes its place, so the
  // colour numbers after it stay right.
  Read("{\\rtf1{\\colortbl" + std::string(20, ';') + "\\red255;}}");
  const RtfColorCollection& colors = importer->DocumentProperties().Colors();
  ASSERT_EQ(colors.Count(), 21);
  EXPECT_EQ(colors.GetRtfColorById(16), 0xFFC0C0C0u);
  EXPECT_EQ(colors.GetRtfColorById(18), 0u);
  EXPECT_EQ(colors.GetRtfColorById(20), kRed);
  EXPECT_EQ(colors.GetRtfColorById(21), 0u);
  EXPECT_EQ(colors.GetRtfColorById(-1), 0u);
}

TEST_F(RtfReaderFixture, FontTables) {
  Read(
      "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 ;}{\\f3 First;}{\\f3 Second;}{\\f4 "
      "NoSemicolon}{}"
      "{\\f5\\fnil{\\*\\panose 0000}Pan\\'02o;}}x}");
  const RtfFontInfoCollection& fonts = importer->DocumentProperties().Fonts();
  EXPECT_EQ(fonts.Count(), 6);
  EXPECT_EQ(fonts.GetRtfFontInfoById(0).Name, u"Arial");
  EXPECT_EQ(fonts.GetRtfFontInfoById(1).Name,
            CharacterFormattingInfo::CreateDefaultItem()->FontName());
  EXPECT_EQ(fonts.GetRtfFontInfoById(3).Name, u"Second");
  EXPECT_EQ(fonts.GetRtfFontInfoById(4).Name, u"NoSemicolon");
  EXPECT_EQ(fonts.GetRtfFontInfoById(5).Name, u"Pano");
  EXPECT_EQ(fonts.GetRtfFontInfoById(9).Name, u"Times New Roman");
  EXPECT_EQ(fonts.GetRtfFontInfoById(9).Charset, -1);
  // A font table without its own groups.
  Read("{\\rtf1{\\fonttbl\\f0 A;\\f1\\fcharset204 B;}x}");
  EXPECT_EQ(importer->DocumentProperties().Fonts().GetRtfFontInfoById(1).Charset, 204);
  EXPECT_EQ(importer->DocumentProperties().Fonts().GetRtfFontInfoById(1).Name, u"B");
}

TEST_F(RtfReaderFixture, FontsAreScopedByGroupsAndSlots) {
  Read(
      "{\\rtf1\\deff0{\\fonttbl{\\f0 Zero;}{\\f1 Arial;}{\\f2 Courier;}{\\f3 Gothic;}}"
      "\\f1 a{\\f2 b}c\\f9 d\\plain e}");
  EXPECT_EQ(Text(), u"abcde");
  const std::vector<core::String> fonts = {FontAt(0), FontAt(1), FontAt(2), FontAt(3), FontAt(4)};
  EXPECT_EQ(fonts, (std::vector<core::String>{u"Arial", u"Courier", u"Arial", u"Times New Roman",
                                              u"Zero"}));
}

TEST_F(RtfReaderFixture, LineSpacingFromSlAndSlmult) {
  using LS = RichTextParagraphLineSpacing;
  struct Case {
    int32_t sl;
    int32_t slmult;  // -1: no \slmult after \sl
    LS type;
    float spacing;
  } cases[] = {
      {-300, -1, LS::Exactly, 300},  {360, 1, LS::Sesquialteral, 1.5f},
      {360, -1, LS::AtLeast, 360},   {360, 0, LS::AtLeast, 360},
      {0, -1, LS::Single, 0},        {0, 0, LS::AtLeast, 240},
      {240, 1, LS::Single, 1},       {480, 1, LS::Double, 2},
      {300, 1, LS::Multiple, 1.25f}, {0, 1, LS::Single, 0},
  };
  DocumentModelUnitConverter& converter = *model->GetUnitConverter();
  for (const Case& c : cases) {
    RtfParagraphFormattingInfo info;
    info.RtfLineSpacingType = c.sl;
    info.SetRtfLineSpacingMultiplier(0);
    if (c.slmult >= 0) {
      info.SetRtfLineSpacingMultiplier(c.slmult);
      info.UseLineSpacingMultiplier = true;
    }
    EXPECT_EQ(info.CalcLineSpacingType(), c.type) << c.sl << " " << c.slmult;
    EXPECT_FLOAT_EQ(info.CalcLineSpacing(converter), c.spacing) << c.sl << " " << c.slmult;
  }
  // A fresh info is single spaced.
  EXPECT_EQ(RtfParagraphFormattingInfo().CalcLineSpacingType(), LS::Single);
}

TEST_F(RtfReaderFixture, DocumentDefaults) {
  struct Case {
    std::string keyword;
    int32_t tabWidth;
  } cases[] = {{"\\deftab0", 720}, {"\\deftab", 720}, {"\\deftab-5", 720}, {"\\deftab360", 360}};
  for (const Case& c : cases) {
    model = DocumentModel::CreateNew();
    Read("{\\rtf1" + c.keyword + " x}");
    EXPECT_EQ(model->GetDocumentSettings().DefaultTabWidth(), c.tabWidth) << c.keyword;
  }
  Read("{\\rtf1\\deff7\\deff x}");
  EXPECT_EQ(importer->DocumentProperties().DefaultFontNumber, 0);
  // \defchp: 10 pt unless the group says otherwise, its text never inserted; a nested
  // group in \defpap is skipped.
  Read("{\\rtf1{\\fonttbl{\\f1 Arial;}}{\\*\\defchp\\f1 dropped}{\\*\\defpap{x} y}z}");
  EXPECT_EQ(Text(), u"z");
  const CharacterFormattingInfo& defaults = *model->DefaultCharacterProperties().Info().Info();
  EXPECT_EQ(defaults.DoubleFontSize(), 20);
  EXPECT_EQ(defaults.FontName(), u"Arial");
  EXPECT_EQ(FontAt(0), u"Times New Roman");
  // \hyphauto turns hyphenation on without a parameter and with one other than 0.
  Read("{\\rtf1\\hyphauto x}");
  EXPECT_TRUE(model->GetDocumentSettings().HyphenateDocument());
  Read("{\\rtf1\\hyphauto0 x}");
  EXPECT_FALSE(model->GetDocumentSettings().HyphenateDocument());
}

TEST_F(RtfReaderFixture, EqualParagraphsShareTheirPropertiesIndex) {
  Read("{\\rtf1 a\\par b\\par\\pard c}");
  PieceTable* story = Main();
  ASSERT_EQ(story->Paragraphs().Count(), 3);
  const auto index = [story](int32_t p) {
    return static_cast<Paragraph*>(story->Paragraphs().GetItem(p))
        ->GetParagraphProperties()
        .Index();
  };
  EXPECT_EQ(index(0), index(1));
  EXPECT_EQ(index(1), index(2));
}

std::string HexOf(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (const uint8_t b : bytes) {
    hex.push_back(digits[b >> 4]);
    hex.push_back(digits[b & 15]);
  }
  return hex;
}

std::vector<uint8_t> HashBlob(uint32_t algorithm, uint32_t iterations, uint32_t hashLength,
                              uint32_t prefixLength, size_t bodyBytes) {
  std::vector<uint8_t> blob(12, 0);
  for (const uint32_t v : {algorithm, iterations, hashLength, prefixLength})
    for (int k = 0; k < 4; ++k) blob.push_back(static_cast<uint8_t>(v >> (8 * k)));
  blob.resize(40, 0);
  for (size_t i = 0; i < bodyBytes; ++i) blob.push_back(static_cast<uint8_t>(i + 1));
  return blob;
}

TEST_F(RtfReaderFixture, PasswordHashes) {
  Read("{\\rtf1{\\info{\\*\\password 78 56 3412}{\\title T}}x}");
  EXPECT_EQ(*model->ProtectionProperties().Info().Word2003PasswordHash,
            (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
  // Nested groups inside the hash share the bytes read before them.
  Read("{\\rtf1{\\info{\\*\\passwordhash " + HexOf(HashBlob(12, 100000, 3, 2, 5)) + "{}{}}}x}");
  const DocumentProtectionInfo& info = model->ProtectionProperties().Info();
  EXPECT_EQ(info.HashAlgorithmType, HashAlgorithmType::SHA256);
  EXPECT_EQ(info.HashIterationCount, 100000);
  EXPECT_EQ(*info.PasswordHash, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(*info.PasswordPrefix, (std::vector<uint8_t>{4, 5}));
  // The identifier files carry: the type with 0x8000 added.
  Read("{\\rtf1{\\info{\\*\\passwordhash " + HexOf(HashBlob(0x800E, 1, 0, 0, 0)) + "}}x}");
  EXPECT_EQ(model->ProtectionProperties().HashAlgorithmType(), HashAlgorithmType::SHA512);
  EXPECT_EQ(
      ReadError("{\\rtf1{\\info{\\*\\passwordhash " + HexOf(HashBlob(4, 1, 200, 0, 0)) + "}}}"),
      "PasswordHashLength");
  EXPECT_EQ(
      ReadError("{\\rtf1{\\info{\\*\\passwordhash " + HexOf(HashBlob(4, 1, 0, 129, 0)) + "}}}"),
      "PasswordPrefixLength");
  EXPECT_EQ(ReadError("{\\rtf1{\\info{\\*\\passwordhash " + HexOf(HashBlob(4, 1, 8, 0, 3)) + "}}}"),
            "Stream read error: unexpected end of data");
  EXPECT_EQ(ReadError("{\\rtf1{\\info{\\*\\password 0102}}}"),
            "Stream read error: unexpected end of data");
}

TEST(RtfShadingPatterns, ValuesAndPatterns) {
  using SP = ShadingPattern;
  EXPECT_EQ(GetShadingValue(SP::Pct12), 1250);
  EXPECT_EQ(GetShadingValue(SP::Solid), 10000);
  EXPECT_EQ(GetShadingValue(SP::DiagCross), 0);
  EXPECT_EQ(GetShadingValue(SP::Nil), 0);
  EXPECT_EQ(GetShadingPattern(1234), SP::Clear);
  EXPECT_EQ(GetShadingPattern(8750), SP::Pct87);
  // Every value names one pattern and comes back from it.
  int32_t named = 0;
  for (int p = 0; p <= static_cast<int>(SP::VertStripe); ++p) {
    const int32_t value = GetShadingValue(static_cast<SP>(p));
    if (value == 0) continue;
    ++named;
    EXPECT_EQ(GetShadingPattern(value), static_cast<SP>(p));
  }
  EXPECT_EQ(named, 24);
}

TEST(RtfKeywordTables, EveryTableBuildsAndLookupsAreExact) {
  EXPECT_NO_THROW(BuildRtfKeywordTables());
  const KeywordTranslatorTable& table = DefaultDestination::KeywordTable();
  EXPECT_NE(table.Find("par"), nullptr);
  EXPECT_EQ(table.Find("PAR"), nullptr);
  EXPECT_EQ(table.Find("pa"), nullptr);
  EXPECT_NE(DefaultKeywordTable().Find("ansicpg"), nullptr);
  KeywordTranslatorTable own;
  own.Add("b", nullptr);
  own.Add("B", nullptr);
  try {
    own.Add("b", nullptr);
    ADD_FAILURE() << "a duplicate was added";
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"Duplicates not allowed");
  }
}

TEST_F(RtfReaderFixture, RegistryEntryRatesAndLoads) {
  RtfDocumentImporter rtf;
  const auto rate = [&rtf](std::string_view bytes) {
    core::MemoryStream stream(bytes.data(), bytes.size());
    const int32_t result = rtf.Calculate(stream);
    EXPECT_EQ(stream.Position(), 0);
    return result;
  };
  EXPECT_EQ(rate("{\\rtf1 x}"), 32767);
  EXPECT_EQ(rate("{\\RTF1 x}"), 0);
  EXPECT_EQ(rate("{\\rt"), 0);
  // A load through the model: the text arrives; a broken file fails the load with its error
  // and leaves an empty document.
  std::vector<std::string> invalid;
  model->OnInvalidFormatException.Add(
      [&invalid](void*, RichTextInvalidFormatExceptionEventArgs& e) {
        invalid.push_back(e.Exception().what());
      });
  std::string bytes = "{\\rtf1\\ansi one\\par two}";
  core::MemoryStream stream(bytes.data(), bytes.size());
  model->LoadDocument(stream, RichTextDocumentFormat::Rtf, u"");
  EXPECT_EQ(Text(), u"one|two");
  EXPECT_TRUE(invalid.empty());
  bytes = "{\\rtf1 x\\bin9 ab";
  core::MemoryStream broken(bytes.data(), bytes.size());
  std::string error;
  try {
    model->LoadDocument(broken, RichTextDocumentFormat::Rtf, u"");
  } catch (const std::exception& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "Unexpected end of file");
  EXPECT_TRUE(invalid.empty());
  EXPECT_EQ(Text(), u"");
}

// LibreOffice's RTF of text and HTML sources reads here as the paragraphs its own text
// export of that RTF gives.
TEST_F(RtfReaderFixture, LibreOfficeRtfReadsAsItsText) {
  const std::string soffice = ::qv::test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  ::qv::test::TempDir dir;
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"profile"));
  const auto write = [&dir](const char16_t* name, const std::string& text) {
    core::FileStream out(dir.File(name), core::FileMode::Create);
    out.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  };
  write(u"plain.txt",
        "First line of plain text\nВторая строка по-русски\n\nTabs\tand symbols: {braces} "
        "\\ backslash € — 日本語のテキスト\nlast\n");
  write(u"styled.html",
        "<html><head><meta charset=\"utf-8\"></head><body>"
        "<p style=\"font-family:Arial\"><b>Bold</b> and <i>italic</i> and "
        "<span style=\"color:#ff0000\">red</span> text</p>"
        "<p style=\"font-family:'Courier New'\">Ελληνικά, עברית, Türkçe, Čeština</p>"
        "<h1>A heading</h1><p>Line one<br>Line two</p><p>&nbsp;</p><p>end</p></body></html>");
  for (const char16_t* source : {u"plain.txt", u"styled.html"}) {
    std::string output;
    const std::string input = core::U8(dir.File(source));
    std::vector<std::string> convert = {soffice, profile, "--headless"};
    if (core::String(source).ends_with(u".html")) convert.push_back("--infilter=HTML (StarWriter)");
    for (const char* argument : {"--convert-to", "rtf", "--outdir"}) convert.push_back(argument);
    convert.push_back(core::U8(dir.File(u"rtf")));
    convert.push_back(input);
    ASSERT_EQ(::qv::test::RunProgram(convert, output), 0) << output;
    core::String stem(source);
    stem = stem.substr(0, stem.find(u'.'));
    const core::String rtfFile = dir.File(u"rtf/" + stem + u".rtf");
    ASSERT_EQ(::qv::test::RunProgram(
                  {soffice, profile, "--headless", "--convert-to", "txt:Text (encoded):UTF8,LF",
                   "--outdir", core::U8(dir.File(u"txt")), core::U8(rtfFile)},
                  output),
              0)
        << output;
    const std::vector<uint8_t> txt = core::ReadFileBytes(dir.File(u"txt/" + stem + u".txt"));
    std::string text(txt.begin(), txt.end());
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    Texts expected;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      expected.push_back(core::U16(text.substr(start, end - start)));
    if (start < text.size()) expected.push_back(core::U16(text.substr(start)));
    const std::vector<uint8_t> rtf = core::ReadFileBytes(rtfFile);
    model = DocumentModel::CreateNew();
    Read(std::string_view(reinterpret_cast<const char*>(rtf.data()), rtf.size()));
    Texts read = Paragraphs();
    // Line breaks inside a paragraph are separate lines of the text export.
    Texts lines;
    for (const core::String& p : read) {
      size_t from = 0;
      for (size_t at; (at = p.find(u'\v', from)) != core::String::npos; from = at + 1)
        lines.push_back(p.substr(from, at - from));
      lines.push_back(p.substr(from));
    }
    EXPECT_EQ(lines, expected) << core::U8(source);
  }
}

}  // namespace
}  // namespace qv::wp
