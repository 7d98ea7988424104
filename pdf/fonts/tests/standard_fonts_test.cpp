// The standard 14 width tables with the names that select them, and the standard font
// descriptors with their aliases.
#include <gtest/gtest.h>

#include "pdf/fonts/standard_fonts.h"
#include "pdf/objects/dictionary.h"

namespace qv::pdf {
namespace {

// Looks up glyph widths by font and glyph name in one shared object, then font names and
// descriptor dictionaries in a second one, both reached through Instance(). GetWidths gives a
// table that is searched by glyph name, and null when the font name selects none. For descriptors,
// MapName turns an alias into a standard name and gives an unknown name back unchanged, while
// CreateDictionary answers an unknown name with null.
TEST(StandardFontWidths, SampleRowsAndNames) {
  const PDFSimpleFontDefaultWidths& widths = PDFSimpleFontDefaultWidths::Instance();
  struct Row {
    const char16_t* font;
    const char16_t* glyph;
    uint16_t width;
  };
  const Row rows[] = {
      {u"Helvetica", u"A", 667},
      {u"Helvetica", u"a", 556},
      {u"Helvetica", u"m", 833},
      {u"Helvetica", u"space", 278},
      {u"Arial,Bold", u"A", 722},
      {u"Helvetica-Bold", u"m", 889},
      {u"Times-Roman", u"A", 722},
      {u"TimesNewRoman", u"a", 444},
      {u"Times-Roman", u"W", 944},
      {u"Times-Roman", u"space", 250},
      {u"Times-Bold", u"W", 1000},
      {u"Times-Italic", u"A", 611},
      {u"Times-BoldItalic", u"A", 667},
      {u"Symbol", u"alpha", 631},
      {u"Symbol,Bold", u"space", 250},
      {u"ZapfDingbats", u"a1", 974},
      {u"ZapfDingbats", u"space", 278},
      {u"CourierNew", u"Euro", 600},
      {u"Courier-BoldOblique", u"zcaron", 600},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(core::U8(row.font) + " " + core::U8(row.glyph));
    // The lookup result is a pointer into the shared tables, so the null check has to stop the
    // test before the table is dereferenced.
    const PDFWordDictionary* table = widths.GetWidths(row.font);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->contains(row.glyph));
    EXPECT_EQ(table->at(row.glyph), row.width);
  }
  // Oblique names select the upright tables; a name in other case selects none; the
  // Latin tables hold the 229 glyphs of the Latin set, one table per font, built once.
  EXPECT_EQ(widths.GetWidths(u"Helvetica-BoldOblique"), widths.GetWidths(u"Arial,Bold"));
  EXPECT_EQ(widths.GetWidths(u"Helvetica-Oblique"), widths.GetWidths(u"Helvetica"));
  // The width lookup and the descriptor aliases differ here: this name does not select the
  // Helvetica widths, yet MapName turns it into Helvetica-Oblique.
  EXPECT_NE(widths.GetWidths(u"Helvetica-Italic"), widths.GetWidths(u"Helvetica"));
  EXPECT_EQ(widths.GetWidths(u"arial"), nullptr);
  EXPECT_EQ(widths.GetWidths(u"Helvetica")->size(), 229u);
  EXPECT_FALSE(widths.GetWidths(u"Helvetica")->contains(u"afii10017"));
}

TEST(StandardFontDescriptors, AliasesAndMetrics) {
  const PDFStandardFontDescriptor& descriptors = PDFStandardFontDescriptor::Instance();
  struct Alias {
    const char16_t* alias;
    const char16_t* font;
  };
  for (const Alias& a : std::initializer_list<Alias>{
           {u"Arial", u"Helvetica"},
           {u"Helvetica-Compressed", u"Helvetica"},
           {u"Arial-BoldItalicMT", u"Helvetica-BoldOblique"},
           {u"Helvetica-Italic", u"Helvetica-Oblique"},
           {u"CourierNewPS-ItalicMT", u"Courier-Oblique"},
           {u"CourierNew,Bold", u"Courier-Bold"},
           {u"TimesNewRomanPSMT", u"Times-Roman"},
           {u"TimesNewRoman,BoldItalic", u"Times-BoldItalic"},
           {u"TimesNewRomanPS-Italic", u"Times-Italic"},
           {u"Symbol,BoldItalic", u"Symbol"},
           {u"Unknown", u"Unknown"},
       })
    EXPECT_EQ(descriptors.MapName(a.alias), a.font) << core::U8(a.alias);

  const Ref<PDFDictionary> bold = descriptors.CreateDictionary(u"Arial,Bold");
  ASSERT_TRUE(bold);
  // FontName keeps the name that was asked for, and FontFamily gets the standard family behind the
  // alias: "Arial,Bold" stays as it is beside "Helvetica".
  EXPECT_EQ(bold->GetString(u"FontName"), u"Arial,Bold");
  EXPECT_EQ(bold->GetString(u"FontFamily"), u"Helvetica");
  EXPECT_EQ(bold->GetInteger(u"Flags", 0), 393248);
  EXPECT_EQ(bold->GetInteger(u"XHeight", 0), 532);
  EXPECT_EQ(bold->GetInteger(u"StemV", 0), 140);
  EXPECT_EQ(bold->GetDoubleArray(u"FontBBox"), (std::vector<double>{-170, -228, 1003, 962}));
  const Ref<PDFDictionary> italic = descriptors.CreateDictionary(u"Times-Italic");
  ASSERT_TRUE(italic);
  ASSERT_NE(italic->GetValue(u"ItalicAngle"), nullptr);
  // The angle has a fraction, so it must be stored as a Double; as an integer, -15.5 would lose
  // its half.
  EXPECT_EQ(italic->GetValue(u"ItalicAngle")->ObjectType(), PDFBaseType::Double);
  EXPECT_DOUBLE_EQ(italic->GetDouble(u"ItalicAngle", 0), -15.5);
  const Ref<PDFDictionary> symbol = descriptors.CreateDictionary(u"Symbol");
  ASSERT_TRUE(symbol);
  // The fallback of -1 tells a stored Ascent of 0 from a missing entry.
  EXPECT_EQ(symbol->GetInteger(u"Ascent", -1), 0);
  EXPECT_EQ(descriptors.CreateDictionary(u"Verdana"), nullptr);
}

}  // namespace
}  // namespace qv::pdf
