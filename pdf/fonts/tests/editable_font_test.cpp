// Editable fonts: names, the character set, text widths, the name a font file bases the
// font on, the cache (by family and style, locked), and installed fonts made into subset
// fonts that a written document embeds and peers read back.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/stream.h"
#include "pdf/fonts/character_mapping.h"
#include "pdf/fonts/editable_font.h"
#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_file_cmap.h"
#include "pdf/fonts/glyph_mapper.h"
#include "pdf/fonts/text_state.h"
#include "tests/support/pdf_test_model.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Widths by glyph index; the glyph of a character is its code.
class EditableTestFacade : public PDFFontDataFacade {
 public:
  EditableTestFacade(core::String family, PDFFontStyles style)
      : PDFFontDataFacade(std::move(family), FontFileFontMetrics(), style) {}
  bool EmulateBold() const override { return false; }
  bool EmulateItalic() const override { return false; }
  PDFFontDescriptorData CreateFontDescriptorData() override { return {}; }
  // An empty subset is enough, for the test that uses this facade does not call UpdateFont.
  FontFile::Subset CreateFontFileSubset(const std::map<int32_t, core::String>&) override {
    return {};
  }
  // Widths are thousandths of the font size: at size 10 a space is 2.5 wide and other glyphs are
  // 5.
  double GetGlyphWidth(int32_t glyph) override { return glyph == ' ' ? 250 : 500; }
};

class EditableTestMapper : public PDFGlyphMapper {
 public:
  Ref<PDFGlyphRun> CreateGlyphRun() const override { return MakeRef<PDFCompositeFontGlyphRun>(); }
  int32_t GetGlyphIndex(char16_t c) override { return c; }
  PDFGlyphMappingResult MapString(core::StringView text, uint32_t) override {
    // The temporary Ref is gone at the end of this statement, so the result must hold its own
    // reference to the run for the appends below to be valid.
    PDFGlyphMappingResult result(MakeRef<PDFCompositeFontGlyphRun>().get());
    for (const char16_t c : text) {
      // Every glyph is 500 wide here, the space too, while the facade says 250 for a space. The
      // expected 2.5 in the width test therefore shows that GetTextWidth asks the facade.
      result.GlyphRun->Append(PDFGlyph(c, 0, 500));
      result.Mapping.emplace(c, core::String(1, c));
    }
    return result;
  }
};

TEST(EditableFonts, NamesSetsAndWidths) {
  struct NameCase {
    const char16_t* family;
    PDFFontStyles style;
    const char16_t* name;
  };
  // Spaces and line breaks drop out of the family, and bold and italic follow a comma in that
  // order. Underline adds nothing to the name.
  for (const NameCase& c :
       {NameCase{u"Arial", {PDFFontStyle::Bold, PDFFontStyle::Italic}, u"Arial,BoldItalic"},
        NameCase{u"Arial", {}, u"Arial"},
        NameCase{u"Times New Roman", {PDFFontStyle::Bold}, u"TimesNewRoman,Bold"},
        NameCase{u"Foo Bar\r\nBaz",
                 {PDFFontStyle::Italic, PDFFontStyle::Underline},
                 u"FooBarBaz,Italic"}}) {
    EditableTestFacade facade(c.family, c.style);
    EXPECT_EQ(facade.FontName(), c.name);
  }

  PDFCharacterSet set;
  // A set counts as changed from the start, even while empty. After that only a glyph index not
  // yet in the set raises the flag: adding 5 again with another text leaves both the flag and the
  // first text alone.
  EXPECT_TRUE(set.HasNewCharacters());
  set.SetHasNewCharacters(false);
  set.AddSubset({{5, u"a"}});
  EXPECT_TRUE(set.HasNewCharacters());
  set.SetHasNewCharacters(false);
  set.AddSubset({{5, u"b"}});
  EXPECT_FALSE(set.HasNewCharacters());
  EXPECT_EQ(set.CurrentSet().at(5), u"a");

  auto facade = std::make_unique<EditableTestFacade>(u"Test", PDFFontStyles{});
  // The raw pointer is taken before the move below empties the unique_ptr; the font object needs
  // it, while the font data takes ownership.
  PDFFontDataFacade* facadePointer = facade.get();
  auto object = MakeRef<PDFEmbeddedEditableFontObject>(facadePointer, false);
  PDFEditableFontData data(object, std::move(facade), std::make_unique<EditableTestMapper>());
  PDFTextState state;
  state.CharacterSpacing = 1;
  state.WordSpacing = 2;
  // Character spacing follows each glyph, the last one too, and word spacing is added for the
  // space alone, 17.5 in all.
  EXPECT_DOUBLE_EQ(data.GetTextWidth(u"a b", state, 10), 5 + 1 + 2.5 + 1 + 2 + 5 + 1);
  // Size 0 gives 0 outright; the spacing alone would have come to 5.
  EXPECT_DOUBLE_EQ(data.GetTextWidth(u"a b", state, 0), 0);
  EXPECT_DOUBLE_EQ(data.GetTextWidth(u"", state, 10), 0);
  state.HorizontalScaling = 50;
  // Scaling by 50 percent halves the glyph width from 5 to 2.5 but leaves the character spacing of
  // 1 as it is.
  EXPECT_DOUBLE_EQ(data.GetTextWidth(u"a", state, 10), 2.5 + 1);
  EXPECT_EQ(data.Font()->BaseFont(), u"RIROZI+Test");
  EXPECT_EQ(data.Font()->FontDescriptor()->FontName, u"RIROZI+Test");
}

// A name table of the Macintosh family, the Windows family and the Macintosh PostScript
// name.
std::vector<uint8_t> EditableNameTable(const std::string& mac, const std::string& windows,
                                       const std::string& postScript) {
  struct Record {
    uint16_t platform, encoding, language, id;
    std::string bytes;
  };
  // Windows names are UTF-16BE, so a zero byte goes before each character. This holds for ASCII
  // names only.
  std::string wide;
  for (const char c : windows) wide += std::string{'\0', c};
  // Name records are sorted by platform, then encoding, language and name ID. ID 1 is the family
  // and ID 6 the PostScript name.
  const std::vector<Record> records = {
      {1, 0, 0, 1, mac}, {1, 0, 0, 6, postScript}, {3, 1, 1033, 1, wide}};
  std::vector<uint8_t> table;
  FontTableWriter w(table);
  w.UShort(0);
  w.UShort(static_cast<uint32_t>(records.size()));
  // Where the strings start: a header of 6 bytes and 12 for each record, 42 for three.
  w.UShort(6 + 12 * static_cast<uint32_t>(records.size()));
  uint32_t offset = 0;
  for (const Record& r : records) {
    for (const uint32_t v : {uint32_t{r.platform}, uint32_t{r.encoding}, uint32_t{r.language},
                             uint32_t{r.id}, static_cast<uint32_t>(r.bytes.size()), offset})
      w.UShort(v);
    // Offsets count from the start of the strings, so the strings must be appended in record
    // order. Foo and FooStd-Regular give 0, 3 and 17.
    offset += static_cast<uint32_t>(r.bytes.size());
  }
  for (const Record& r : records) table.insert(table.end(), r.bytes.begin(), r.bytes.end());
  return table;
}

// Builds a font file with a name table and nothing else. The table starts at byte 28, after a
// 12-byte header and one 16-byte directory record; the search fields and the checksum stay zero.
std::vector<uint8_t> EditableSfnt(const std::vector<uint8_t>& name) {
  std::vector<uint8_t> file;
  FontTableWriter w(file);
  w.ULong(0x00010000);
  w.UShort(1);
  w.UShort(0);
  w.UShort(0);
  w.UShort(0);
  for (const char c : std::string("name")) w.Byte(static_cast<uint8_t>(c));
  w.ULong(0);
  w.ULong(28);
  w.ULong(static_cast<uint32_t>(name.size()));
  file.insert(file.end(), name.begin(), name.end());
  return file;
}

TEST(EditableFonts, FontFileBasedName) {
  struct Case {
    const char* mac;
    const char* windows;
    const char* postScript;
    const char16_t* expected;
  };
  // The PostScript name is used in the first case alone, where both families are present and
  // differ. With equal families, no Macintosh family or no PostScript name, the answer stays at
  // the family, Foo.
  for (const Case& c :
       {Case{"Foo", "Foo Std", "FooStd-Regular", u"FooStd-Regular"},
        Case{"Foo", "Foo", "FooStd-Regular", u"Foo"}, Case{"", "Foo Std", "FooStd-Regular", u"Foo"},
        Case{"Foo", "Foo Std", "", u"Foo"}}) {
    SCOPED_TRACE(core::U8(c.expected));
    PDFFontFileDataFacade facade(
        u"Foo", false,
        std::make_unique<FontFile>(EditableSfnt(EditableNameTable(c.mac, c.windows, c.postScript))),
        {});
    EXPECT_EQ(facade.FontFileBasedName(), c.expected);
  }
}

TEST(EditableFonts, InstalledFontsMakeSubsetFonts) {
  PDFGDIEditableFontDataCache cache;
  PDFEditableFontData* regular = cache.SearchFontData(u"Liberation Sans", {});
  // This has to leave the test, since regular is dereferenced further down.
  if (!regular) QV_PEER_MISSING() << "fonts-liberation is not installed";
  EXPECT_EQ(cache.SearchFontData(u"Liberation Sans", {}), regular);
  EXPECT_EQ(cache.SearchFontData(u"No Such Family QV", {}), nullptr);
  // The failed lookup adds no entry, and the repeated one reuses the first.
  EXPECT_EQ(cache.Count(), 1u);
  PDFEditableFontData* bold = cache.SearchFontData(u"Liberation Sans", {PDFFontStyle::Bold});
  ASSERT_NE(bold, nullptr);
  EXPECT_NE(bold, regular);
  EXPECT_FALSE(bold->NeedEmulateBold());  // Liberation Sans has a bold face
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_EQ(regular->Font()->BaseFont(), u"RIROZI+LiberationSans");
  EXPECT_FALSE(regular->FontObject()->IsUnsupportedFont());
  EXPECT_GT(regular->Metrics().Ascent, 0.5);

  const Ref<PDFGlyphRun> run = regular->ProcessString(
      u"Hello", PDFGlyphMappingFlagBit(PDFGlyphMappingFlags::mfUseKerning), true);
  ASSERT_EQ(run->Glyphs().size(), 5u);
  EXPECT_NE(run->Glyphs()[0].Index, 0);
  EXPECT_EQ(run->Glyphs()[2].Index, run->Glyphs()[3].Index);
  // ProcessString only gathers the characters; the font file, widths and CMap read below need this
  // call first.
  regular->UpdateFont();
  auto* font = dynamic_cast<PDFDeferredCIDType2Font*>(regular->Font());
  ASSERT_NE(font, nullptr);
  const size_t firstSubset = font->FontFileData().size();
  EXPECT_GT(firstSubset, 0u);
  for (const PDFGlyph& glyph : run->Glyphs())
    EXPECT_GT(font->GetCharacterWidth(glyph.Index), 0) << glyph.Index;
  ASSERT_NE(font->GetCMap(), nullptr);
  const int32_t h = run->Glyphs()[0].Index;
  // The code of a character is its glyph index in two bytes, high byte first.
  EXPECT_EQ(font->GetCMap()->MapCode(
                std::vector<uint8_t>{static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h)}),
            u"H");
  // More text grows the subset; text already there changes nothing.
  regular->ProcessString(u"Hello", 0, true);
  regular->UpdateFont();
  EXPECT_EQ(font->FontFileData().size(), firstSubset);
  // W, r and d are new to the subset; o and l are already in it.
  regular->ProcessString(u"World", 0, true);
  regular->UpdateFont();
  EXPECT_GT(font->FontFileData().size(), firstSubset);

  // A face of a collection, when one is installed.
  for (const char16_t* family : {u"Noto Sans CJK JP", u"Noto Serif CJK JP"}) {
    // Either family will do, and the loop stops at the first one found. With neither installed
    // this part checks nothing.
    PDFEditableFontData* collection = cache.SearchFontData(family, {});
    if (!collection) continue;
    collection->ProcessString(u"A\u65e5", 0, true);
    collection->UpdateFont();
    auto* cid = dynamic_cast<PDFCIDType2Font*>(collection->Font());
    ASSERT_NE(cid, nullptr);
    EXPECT_FALSE(cid->FontFileData().empty());
    EXPECT_FALSE(cid->Widths.empty());
    break;
  }

  // Lookups, additions and clearing from several threads at once.
  std::vector<std::thread> threads;
  // Odd threads look up bold and even ones italic, so they compete for two entries while thread 0
  // clears the cache at its third step. The font pointers found earlier are not used from here on,
  // because Clear empties the cache they came from.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 5; ++i) {
        cache.SearchFontData(u"Liberation Serif",
                             {t % 2 ? PDFFontStyle::Bold : PDFFontStyle::Italic});
        if (i == 2 && t == 0) cache.Clear();
      }
    });
  for (std::thread& thread : threads) thread.join();
  // Only an upper bound holds: the clearing removes the earlier entries, and a style comes back
  // only if a lookup follows it.
  EXPECT_LE(cache.Count(), 2u);
}

TEST(EditableFonts, WrittenDocumentReadsBackInPeers) {
  PDFGDIEditableFontDataCache cache;
  PDFEditableFontData* data = cache.SearchFontData(u"Liberation Sans", {});
  if (!data) QV_PEER_MISSING() << "fonts-liberation is not installed";
  test::TestDocument document;
  const core::String text = u"Editable text, fine";
  const Ref<PDFGlyphRun> run = data->ProcessString(text, 0, true);
  // Has to come before the document is written, so that the embedded subset holds the glyphs of
  // this text.
  data->UpdateFont();
  std::string operand;
  for (const uint8_t b : run->TextData()) {
    static const char digits[] = "0123456789ABCDEF";
    operand += digits[b >> 4];
    operand += digits[b & 15];
  }
  document.catalog->pages->pages.push_back(
      MakeRef<test::TestPage>(document.catalog->pages.get(), data->Font(),
                              "BT /F1 24 Tf 72 700 Td <" + operand + "> Tj ET"));
  core::MemoryStream stream;
  test::TestDocumentWriter writer(&stream, document);
  writer.Write();
  const std::vector<uint8_t>& bytes = stream.Data();
  // The directory must outlive the programs below, which open the file by its path.
  const ::qv::test::TempDir dir;
  const core::String file = dir.Write(
      u"editable.pdf", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  std::string log;
  if (!::qv::test::FindProgram("qpdf").empty()) {
    EXPECT_EQ(::qv::test::RunProgram({"qpdf", "--check", core::U8(file)}, log), 0) << log;
  }
  // A missing qpdf only drops its own check, whereas without these two tools the test cannot go
  // on.
  if (::qv::test::FindProgram("pdffonts").empty() || ::qv::test::FindProgram("pdftotext").empty())
    QV_PEER_MISSING() << "poppler-utils not installed";
  ASSERT_EQ(::qv::test::RunProgram({"pdffonts", core::U8(file)}, log), 0) << log;
  std::istringstream lines(log);
  std::string line;
  // The first two lines are the column heading and its rule; the third describes the only font.
  std::getline(lines, line);
  std::getline(lines, line);
  ASSERT_TRUE(std::getline(lines, line)) << log;
  EXPECT_EQ(line.substr(0, 7), "RIROZI+") << line;
  EXPECT_NE(line.find("CID TrueType"), std::string::npos) << line;
  EXPECT_NE(line.find("yes yes yes"), std::string::npos) << line;  // embedded, subset, ToUnicode
  std::string extracted;
  ASSERT_EQ(::qv::test::RunProgram({"pdftotext", core::U8(file), "-"}, extracted), 0);
  // The page holds glyph indexes, not characters, so the text can come back only through the
  // ToUnicode CMap. A search is used because pdftotext adds line and page breaks.
  EXPECT_NE(extracted.find(core::U8(text)), std::string::npos) << extracted;
}

}  // namespace
}  // namespace qv::pdf

namespace qv::pdf {
namespace {

// Subtables tried first sort lowest: Windows before the others, the symbol encoding first
// only for a symbolic font, segment mappings before other formats.
TEST(GlyphMappers, CMapEntryPriorities) {
  using Platform = FontFilePlatformID;
  const FontFileCMapSegmentMappingRecord symbol(Platform::Microsoft, 0);
  const FontFileCMapSegmentMappingRecord unicode(Platform::Microsoft, 1);
  // Same platform and encoding as the record above, so a difference in priority can come only from
  // the format.
  const FontFileCMapByteEncodingRecord unicodeBytes(Platform::Microsoft, 1,
                                                    std::vector<uint8_t>(256));
  const FontFileCMapSegmentMappingRecord iso(Platform::ISO, 1);
  const FontFileCMapSegmentMappingRecord mac(Platform::Macintosh, 0);
  const FontFileCMapSegmentMappingRecord other(Platform::Microsoft, 10);
  struct Case {
    const FontFileCMapCustomFormatRecord* record;
    int32_t symbolic;
    int32_t plain;
  };
  // Microsoft subtables stay below 100, ISO starts at 100 and Macintosh at 200. Within a platform,
  // 10 is added to the less fitting choice: the symbol encoding gets 0 for a symbolic font and 10
  // for a plain one, and the Unicode encoding the reverse. The byte format adds 1, so 10 becomes
  // 11, still ahead of the 20 of other Microsoft encodings.
  for (const Case& c : {Case{&symbol, 0, 10}, Case{&unicode, 10, 0}, Case{&unicodeBytes, 11, 1},
                        Case{&iso, 110, 100}, Case{&mac, 200, 210}, Case{&other, 20, 20}}) {
    // The plain priority differs in all six cases, so it is enough to tell which one failed.
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(PDFFullTrustGlyphMapper::GetCMapEntryPriority(*c.record, true), c.symbolic);
    EXPECT_EQ(PDFFullTrustGlyphMapper::GetCMapEntryPriority(*c.record, false), c.plain);
  }
}

}  // namespace
}  // namespace qv::pdf
