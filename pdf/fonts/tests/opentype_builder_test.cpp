// OpenType programs built around CFF programs: the synthesized tables for the box, metric,
// angle and width cases, and every CFF program of fonts-urw-base35 wrapped, loaded by
// FreeType and named by fontconfig as the font's unique name.
#include <freetype/freetype.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/fonts/pdf_font.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// One row of the box and metric test: what the font and its program state, then the values
// expected in the written tables. A row names only the fields it needs, and an expected field left
// out is still compared, against zero.
struct OpenTypeCase {
  const char* name;
  PDFRectangle programBox{};
  // Without this flag the font gets no descriptor, and the descriptor box, ascent, descent and
  // angle of the row have no effect.
  bool descriptor = false;
  PDFRectangle descriptorBox{};
  double ascent = 0;
  double descent = 0;
  double italicAngle = 0;
  std::vector<double> widths{};
  // Expected.
  PDFRectangle head{};
  // Follows the box, not the descriptor's Ascent: a box top of 800 with an ascent of 750 gives
  // 800.
  int16_t ascender = 0;
  int16_t descender = 0;
  // The expected gaps are 1.2 times ascender minus descender, cut to a whole number: 800 + 250
  // gives 1260, and 800 + 251 gives 1261.2, so 1261. With nothing known the difference is 65535,
  // which is -1 in 16 signed bits, and the gap is -1 too.
  int16_t lineGap = 0;
  // Both typographic metrics stay zero in the rows without a descriptor, even where the program's
  // own box supplies the ascender.
  int16_t typoAscender = 0;
  int16_t typoDescender = 0;
};

// The tables of the file written and read again.
struct OpenTypeTables {
  std::vector<uint8_t> data;
  std::unique_ptr<FontFile> file;
  // Parsing the serialized bytes makes the assertions check what was written, not the values the
  // builder holds in memory. The bytes are kept as well, for checks on the raw file.
  explicit OpenTypeTables(FontFile& built) : data(built.GetData()) {
    file = std::make_unique<FontFile>(data);
  }
};

// Turns a row into a font. The descriptor is constructed with a pointer to the font, so the font
// has to exist first.
Ref<PDFType1Font> OpenTypeFont(const OpenTypeCase& c) {
  auto font = MakeRef<PDFType1Font>();
  font->Widths = c.widths;
  if (c.descriptor) {
    auto descriptor = MakeRef<PDFType1FontDescriptor>(font.get());
    descriptor->FontBBox = c.descriptorBox;
    descriptor->Ascent = c.ascent;
    descriptor->Descent = c.descent;
    descriptor->ItalicAngle = c.italicAngle;
    font->SetFontDescriptor(descriptor.get());
  }
  return font;
}

TEST(OpenTypeBuilder, BoxMetricsAndAngles) {
  // In the last row the same bottom edge, -250.5, is expected as -250 in head but as -251 in the
  // descender: one drops the fraction, the other rounds down.
  const OpenTypeCase cases[] = {
      {.name = "nothing known",
       .head = {-32768, -32768, 32767, 32767},
       .ascender = 32767,
       .descender = -32768,
       .lineGap = -1},
      {.name = "the descriptor's box and metrics",
       .descriptor = true,
       .descriptorBox = {-100, -250, 900, 800},
       .ascent = 750,
       .descent = -250,
       .head = {-100, -250, 900, 800},
       .ascender = 800,
       .descender = -250,
       .lineGap = 1260,
       .typoAscender = 800,
       .typoDescender = -250},
      {.name = "a box left of the origin takes the widest glyph",
       .descriptor = true,
       .descriptorBox = {-500, -200, -100, 800},
       .ascent = 700,
       .descent = -200,
       .widths = {0, 250, 600, 0},
       .head = {0, -200, 600, 800},
       .ascender = 800,
       .descender = -200,
       .lineGap = 1200,
       .typoAscender = 800,
       .typoDescender = -200},
      {.name = "edges rounded down",
       .programBox = {0, -250.5f, 500, 800.5f},
       .head = {0, -250, 500, 800},
       .ascender = 800,
       .descender = -251,
       .lineGap = 1261},
  };
  for (const OpenTypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Ref<PDFType1Font> font = OpenTypeFont(c);
    // The facade has a box but no parsed program behind it, which is why one glyph and one
    // horizontal metric are expected further down.
    const PDFCFFFontProgramFacade facade(c.programBox, nullptr);
    std::unique_ptr<FontFile> built = FontFileHelper::CreateOpenTypeFile(facade, *font);
    OpenTypeTables tables(*built);
    FontFile& file = *tables.file;
    // Stops the row here if a table is absent, since the checks below dereference these pointers.
    ASSERT_TRUE(file.HeadTable() && file.HheaTable() && file.OS2Table() && file.PostTable() &&
                file.CMapTable() && file.MaxpTable() && file.NameTable() && file.HmtxTable() &&
                file.CFFTable());
    EXPECT_EQ(std::string(tables.data.begin(), tables.data.begin() + 4), "OTTO");
    EXPECT_EQ(file.HeadTable()->UnitsPerEm(), 1000);
    EXPECT_EQ(file.HeadTable()->XMin(), c.head.Left);
    EXPECT_EQ(file.HeadTable()->YMin(), c.head.Bottom);
    EXPECT_EQ(file.HeadTable()->XMax(), c.head.Right);
    EXPECT_EQ(file.HeadTable()->YMax(), c.head.Top);
    EXPECT_EQ(file.HheaTable()->Ascender(), c.ascender);
    EXPECT_EQ(file.HheaTable()->Descender(), c.descender);
    EXPECT_EQ(file.HheaTable()->LineGap(), c.lineGap);
    EXPECT_EQ(file.HheaTable()->NumberOfHMetrics(), 1);
    EXPECT_EQ(file.OS2Table()->TypoAscender(), c.typoAscender);
    EXPECT_EQ(file.OS2Table()->TypoDescender(), c.typoDescender);
    EXPECT_EQ(file.OS2Table()->WeightClass(), 400);
    EXPECT_EQ(file.OS2Table()->Version(), 4);
    EXPECT_EQ(file.OS2Table()->Vendor(), "QV  ");
    // Integer arithmetic on the typographic ascender: 800 gives a strikeout position of 400 and a
    // superscript offset of 640, and a row without a descriptor gives 0 for both.
    EXPECT_EQ(file.OS2Table()->StrikeoutPosition(), c.typoAscender / 2);
    EXPECT_EQ(file.OS2Table()->SuperscriptYOffset(), c.typoAscender * 4 / 5);
    EXPECT_EQ(file.MaxpTable()->NumGlyphs(), 1);
  }
}

TEST(OpenTypeBuilder, WidthsAngleAndWeight) {
  OpenTypeCase c{.name = "italic", .descriptor = true, .descriptorBox = {0, -200, 1000, 800}};
  c.italicAngle = -12;
  c.widths = {0, 250, 600};
  const Ref<PDFType1Font> font = OpenTypeFont(c);
  // In a PDF descriptor 64 marks an italic font and 1 a fixed-pitch one. They come back as the
  // italic bit of the OS/2 selection and as the fixed-pitch field of post; the selection's 32 is
  // the bold bit, matching the weight of 700.
  font->FontDescriptor()->Flags = 64 | 1;
  font->FontDescriptor()->FontWeight = 700;
  font->FontDescriptor()->FontStretch = FontFileStretch::fsCondensed;
  const PDFCFFFontProgramFacade facade(PDFRectangle(), nullptr);
  std::unique_ptr<FontFile> built = FontFileHelper::CreateOpenTypeFile(facade, *font);
  OpenTypeTables tables(*built);
  FontFile& file = *tables.file;
  // The height of the descriptor's box, 800 + 200. The caret follows the slant: with an angle of
  // -12 the rise is 1000 sin 78°, cut to 978, and the run is 1000 sin 12°, cut to 207.
  const double h = 1000;
  EXPECT_EQ(file.HheaTable()->CaretSlopeRise(),
            static_cast<int16_t>(std::trunc(h * std::sin(78 * std::numbers::pi / 180))));
  EXPECT_EQ(file.HheaTable()->CaretSlopeRun(),
            static_cast<int16_t>(std::trunc(h * std::sin(12 * std::numbers::pi / 180))));
  EXPECT_EQ(file.HheaTable()->AdvanceWidthMax(), 600);
  // The narrowest width that is not zero: the leading 0 in the widths is passed over, leaving 250
  // and 600.
  EXPECT_EQ(file.HheaTable()->XMaxExtent(), 250);
  EXPECT_EQ(file.OS2Table()->WeightClass(), 700);
  EXPECT_EQ(file.OS2Table()->Selection(), 1 | 32);
  EXPECT_EQ(file.OS2Table()->WidthClass(), 3);
  EXPECT_FLOAT_EQ(file.PostTable()->ItalicAngle(), -12);
  EXPECT_TRUE(file.PostTable()->IsFixedPitch());
  EXPECT_EQ(file.PostTable()->UnderlinePosition(), 400);
  EXPECT_EQ(file.PostTable()->UnderlineThickness(), 80);

  // No widths: the narrowest is never seen and written as the low 16 bits of 2^31 - 1.
  font->Widths.clear();
  font->FontDescriptor()->ItalicAngle = -12.5;
  std::unique_ptr<FontFile> plain = FontFileHelper::CreateOpenTypeFile(facade, *font);
  OpenTypeTables plainTables(*plain);
  EXPECT_EQ(plainTables.file->HheaTable()->XMaxExtent(), -1);
  // post's italic angle is 16.16 fixed: -12.5 is FFF3 8000.
  const FontFileBinaryTable* post = plainTables.file->PostTable();
  // The slice below reads up to byte 8, so the length is settled first. The angle follows the
  // four-byte version field.
  ASSERT_GE(post->Data().size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(post->Data().begin() + 4, post->Data().begin() + 8),
            (std::vector<uint8_t>{0xFF, 0xF3, 0x80, 0x00}));
}

TEST(OpenTypeBuilder, UrwProgramsLoadUnderTheUniqueName) {
  const std::filesystem::path folder = "/usr/share/fonts/opentype/urw-base35";
  if (!std::filesystem::exists(folder)) QV_PEER_MISSING() << "fonts-urw-base35 is not installed";
  // The fontconfig check is optional: without fc-scan the FreeType checks still run for each font.
  const bool fcScan = !::qv::test::FindProgram("fc-scan").empty();
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const ::qv::test::TempDir dir;
  int32_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".otf") continue;
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = ::qv::test::ReadFile(core::U16(entry.path().string()));
    // Takes only the CFF table out of the installed font, so the other tables FreeType reads later
    // are the builder's own.
    const std::vector<uint8_t> cff = FontFile::GetCFFData(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_FALSE(cff.empty());
    auto font = MakeRef<PDFType1Font>();
    font->SetEncoding(MakeRef<PDFStandardEncoding>(font.get()).get());
    const Ref<PDFFontProgramFacade> facade =
        PDFCFFFontProgramFacade::CreateForSimpleFont(*font, cff);
    // The factory returns the base facade, but the builder and the glyph count and charset checks
    // need the CFF one.
    auto* cffFacade = dynamic_cast<PDFCFFFontProgramFacade*>(facade.get());
    ASSERT_NE(cffFacade, nullptr);
    std::unique_ptr<FontFile> built = FontFileHelper::CreateOpenTypeFile(*cffFacade, *font);
    std::vector<uint8_t> data = built->GetData();
    FT_Face face = nullptr;
    // FreeType reads from this memory without copying it, so data must outlive the face, which is
    // released before the iteration ends.
    ASSERT_EQ(FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), 0, &face),
              0);
    EXPECT_EQ(face->num_glyphs, cffFacade->GlyphCount());
    EXPECT_EQ(std::string(face->family_name), core::U8(font->UniqueName()));
    // The charset's characters reach their glyphs through the synthesized cmap ("A" is
    // standard string 34).
    if (cffFacade->Charset().contains(34)) {
      // FreeType returns index 0 for a character the map lacks.
      EXPECT_NE(FT_Get_Char_Index(face, 'A'), 0u);
    }
    FT_Done_Face(face);
    // The count goes up at the end of each pass, so at most the first three fonts start an
    // external process.
    if (fcScan && count < 3) {
      const core::String path = dir.Write(u"built.otf", std::string(data.begin(), data.end()));
      std::string family;
      ASSERT_EQ(
          ::qv::test::RunProgram({"fc-scan", "--format", "%{family}", core::U8(path)}, family), 0);
      EXPECT_EQ(family, core::U8(font->UniqueName()));
    }
    ++count;
  }
  FT_Done_FreeType(library);
  // A folder that exists but holds no .otf file would otherwise pass with nothing checked.
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace qv::pdf
