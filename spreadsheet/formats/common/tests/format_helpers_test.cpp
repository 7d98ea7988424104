// The conversions the spreadsheet formats share: measures with units, halves rounded to even,
// theme colours with a tint against Excel's own palette, header and footer sections,
// outline levels, print areas and titles carried by defined names, and two-colour textures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/exception.h"
#include "platform/graphics/image.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {
namespace {

TEST(FormatUnits, LengthsWithUnitsBecomePixelsAtNinetySixPerInch) {
  const struct {
    const char16_t* Text;
    double Pixels;
  } cases[] = {
      {u"1in", 96},         {u"2.54cm", 96},   {u"25.4mm", 96}, {u"72pt", 96},
      {u"0.7874in", 75.59}, {u"1.5cm", 56.69}, {u".5in", 48},   {u"12", 0},
      {u"3px", 0},          {u"", 0},          {u"in", 0},      {u"-1in", -96},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ValueUnitsHelper::ValueToPixelsF(c.Text), c.Pixels, 0.01) << core::U8(c.Text);
  EXPECT_EQ(ValueUnitsHelper::ValueToPixels(u"0.7874in"), 76);
  EXPECT_EQ(ValueUnitsHelper::ValueToInches(u"1.5in"), 2);  // 1.5 rounds to the even 2
  // A number part that is no number is an error, not a silent 0.
  EXPECT_THROW(ValueUnitsHelper::ValueToPixelsF(u"1.2.3mm"), core::ConvertException);
}

TEST(FormatUnits, HalvesRoundToEvenAndOutOfRangeValuesStayInRange) {
  const struct {
    double Value;
    int32_t Rounded;
  } cases[] = {{0.5, 0},    {1.5, 2},     {2.5, 2},           {-2.5, -2},
               {2.4999, 2}, {2.5001, 3},  {1e12, 2147483647}, {-1e12, -2147483647 - 1},
               {NAN, 0},    {INFINITY, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.Value), c.Rounded) << c.Value;
  EXPECT_EQ(ValueUnitsHelper::PointsToPixels(10.5), 14);
  EXPECT_EQ(ValueUnitsHelper::PixelsToMillimeters(96), 25);
  EXPECT_EQ(ValueUnitsHelper::InchesToPixelsF(0.5), 48);
}

// Colours are 0xBBGGRR; the palette's texts are RRGGBB.
Color FromRgbText(const char* rrggbb) {
  const unsigned long v = std::strtoul(rrggbb, nullptr, 16);
  return static_cast<Color>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

TEST(FormatColors, TintsGiveExcelsPaletteWithinOneStep) {
  // Excel's theme palette: a theme colour with the tints of its Lighter 80/60/40 % and
  // Darker 25/50 % rows. Excel computes in whole steps, so a channel may differ by one.
  const struct {
    const char* Base;
    double Tint;
    const char* Expected;
  } cases[] = {
      {"4F81BD", 0.7999816888943144, "DBE5F1"}, {"4F81BD", 0.5999938962981048, "B8CCE4"},
      {"4F81BD", 0.3999755851924192, "95B3D7"}, {"4F81BD", -0.249977111117893, "366092"},
      {"4F81BD", -0.499984740745262, "244061"}, {"C0504D", 0.3999755851924192, "D99694"},
      {"C0504D", -0.249977111117893, "953734"}, {"1F497D", 0.7999816888943144, "C6D9F1"},
      {"1F497D", -0.499984740745262, "0F243E"}, {"FFFFFF", -0.0499893185216834, "F2F2F2"},
      {"000000", 0.499984740745262, "7F7F7F"},
  };
  for (const auto& c : cases) {
    const Color got = SpreadSheetColorHelper::ApplyTint(FromRgbText(c.Base), c.Tint);
    const Color want = FromRgbText(c.Expected);
    for (int shift : {0, 8, 16})
      EXPECT_LE(std::abs(static_cast<int>((got >> shift) & 0xFF) -
                         static_cast<int>((want >> shift) & 0xFF)),
                1)
          << c.Base << " tint " << c.Tint << " channel " << shift;
  }
  // No tint, and colours that are not plain RGB (none, default, system colours), stay.
  for (Color c : {FromRgbText("4F81BD"), clNone, clDefault, static_cast<Color>(0x80000005)})
    EXPECT_EQ(SpreadSheetColorHelper::ApplyTint(c, c == FromRgbText("4F81BD") ? 0.0 : 0.5), c);
}

TEST(FormatColors, HslRoundTripsAndClampsLightness) {
  for (const char* rgb : {"4F81BD", "C0504D", "9BBB59", "000000", "FFFFFF", "808080"}) {
    double h = 0, s = 0, l = 0;
    SpreadSheetColorHelper::ToHsl(FromRgbText(rgb), h, s, l);
    EXPECT_EQ(SpreadSheetColorHelper::FromHsl(h, s, l), FromRgbText(rgb)) << rgb;
  }
  EXPECT_EQ(SpreadSheetColorHelper::FromHsl(0.3, 0.5, 1.7), FromRgbText("FFFFFF"));
  EXPECT_EQ(SpreadSheetColorHelper::FromHsl(0.3, 0.5, -1), FromRgbText("000000"));
}

class FormatSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { book_.CreateNew(); }
  SpreadSheetTableView& Sheet(int32_t i = 0) {
    return *dynamic_cast<SpreadSheetTableView*>(book_.Sheets(i));
  }
  CustomSpreadSheet book_;
};

TEST_F(FormatSheetTest, HeaderAndFooterSectionsSplitAndJoin) {
  using Text = SpreadSheetTableViewOptionsPrintHeaderFooterText;
  const struct {
    const char16_t* Source;
    const char16_t* Left;
    const char16_t* Center;
    const char16_t* Right;
    const char16_t* Built;
  } cases[] = {
      {u"&LLeft&CMiddle&RRight", u"Left", u"Middle", u"Right", u"&LLeft&CMiddle&RRight"},
      {u"&CPage &P of &N", u"", u"Page &P of &N", u"", u"&CPage &P of &N"},
      {u"&L&\"Arial,Bold\"&14Title&R&D", u"&\"Arial,Bold\"&14Title", u"", u"&D",
       u"&L&\"Arial,Bold\"&14Title&R&D"},
      // Sections in another order than left, center, right each end at the next marker.
      {u"&RRight&LLeft", u"Left", u"", u"Right", u"&LLeft&RRight"},
      {u"&CMiddle&LLeft&RRight", u"Left", u"Middle", u"Right", u"&LLeft&CMiddle&RRight"},
      {u"", u"", u"", u"", u""},
  };
  for (const auto& c : cases) {
    Text& text = Sheet().OptionsPrint().HeaderFooter().CommonHeader();
    text.Reset();
    SpreadSheetHeaderFooterHelper::Parse(text, c.Source);
    EXPECT_EQ(core::U8(text.LeftSection()), core::U8(c.Left)) << core::U8(c.Source);
    EXPECT_EQ(core::U8(text.CenterSection()), core::U8(c.Center)) << core::U8(c.Source);
    EXPECT_EQ(core::U8(text.RightSection()), core::U8(c.Right)) << core::U8(c.Source);
    EXPECT_EQ(core::U8(SpreadSheetHeaderFooterHelper::Build(text)), core::U8(c.Built));
  }
}

TEST_F(FormatSheetTest, OutlineLevelsRiseToTheLevelAskedAndStopAtTheDeepest) {
  SpreadSheetTableItems& rows = Sheet().Rows();
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(rows, 4), -1);
  SpreadSheetOutlineHelper::IncreaseOutlineLevelTo(rows, 4, 2);
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(rows, 4), 2);
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(rows, 5), -1);
  // A range raised to a level: each index of it, and not beyond it.
  SpreadSheetTableItems& columns = Sheet().Columns();
  SpreadSheetOutlineHelper::IncreaseOutlineLevelTo(columns, 2, 1, 6);
  for (int32_t i = 2; i <= 6; ++i) EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(columns, i), 1);
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(columns, 1), -1);
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(columns, 7), -1);
  // A level deeper than an outline holds ends at its deepest level, without looping.
  SpreadSheetOutlineHelper::IncreaseOutlineLevelTo(rows, 9, 40);
  const int32_t deepest = SpreadSheetOutlineHelper::OutlineLevel(rows, 9);
  EXPECT_GE(deepest, 6);
  EXPECT_LT(deepest, 40);
  // Negative levels and empty ranges change nothing.
  SpreadSheetOutlineHelper::IncreaseOutlineLevelTo(rows, 20, -1);
  SpreadSheetOutlineHelper::IncreaseOutlineLevelTo(rows, 30, 1, 29);
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(rows, 20), -1);
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(rows, 30), -1);
}

TEST_F(FormatSheetTest, PrintAreasAndTitlesComeFromDefinedNamesAndGoBack) {
  SpreadSheetTableView& sheet = Sheet();
  sheet.SetCaption(u"My Data");
  SpreadSheetTableViewOptionsPrintSource& source = sheet.OptionsPrint().Source();
  const int32_t names = book_.DefinedNames().Count();

  // Several areas print as the rectangle around them; the name itself goes.
  SpreadSheetPrintAreasHelper::ImportPrintArea(book_.DefinedNames().Add(
      u"_xlnm.Print_Area", u"='My Data'!$B$2:$C$3,'My Data'!$E$5:$F$9", &sheet));
  EXPECT_EQ(source.Area().Rect(), (Area{1, 1, 5, 8}));
  EXPECT_EQ(book_.DefinedNames().Count(), names);

  SpreadSheetPrintAreasHelper::ImportPrintTitles(
      book_.DefinedNames().Add(u"_xlnm.Print_Titles", u"='My Data'!$A:$B,'My Data'!$1:$3", &sheet));
  ASSERT_TRUE(source.ColumnsToRepeat().Assigned());
  ASSERT_TRUE(source.RowsToRepeat().Assigned());
  EXPECT_EQ(source.ColumnsToRepeat().Rect().Left, 0);
  EXPECT_EQ(source.ColumnsToRepeat().Rect().Right, 1);
  EXPECT_EQ(source.RowsToRepeat().Rect().Top, 0);
  EXPECT_EQ(source.RowsToRepeat().Rect().Bottom, 2);
  EXPECT_EQ(book_.DefinedNames().Count(), names);
  // Written back as Excel writes them: columns, then rows, the sheet name quoted.
  EXPECT_EQ(core::U8(SpreadSheetPrintAreasHelper::BuildPrintTitlesReference(sheet)),
            "'My Data'!$A:$B,'My Data'!$1:$3");

  // Rows first, as openpyxl writes them.
  source.ColumnsToRepeat().Reset();
  source.RowsToRepeat().Reset();
  SpreadSheetPrintAreasHelper::ImportPrintTitles(
      book_.DefinedNames().Add(u"_xlnm.Print_Titles", u"='My Data'!$1:$3,'My Data'!$A:$B", &sheet));
  EXPECT_EQ(core::U8(SpreadSheetPrintAreasHelper::BuildPrintTitlesReference(sheet)),
            "'My Data'!$A:$B,'My Data'!$1:$3");

  // Rows alone.
  SpreadSheetTableView& other = *dynamic_cast<SpreadSheetTableView*>(book_.AddSheet(u"Other"));
  SpreadSheetPrintAreasHelper::ImportPrintTitles(
      book_.DefinedNames().Add(u"_xlnm.Print_Titles", u"=Other!$2:$2", &other));
  EXPECT_FALSE(other.OptionsPrint().Source().ColumnsToRepeat().Assigned());
  EXPECT_EQ(core::U8(SpreadSheetPrintAreasHelper::BuildPrintTitlesReference(other)), "Other!$2:$2");
  SpreadSheetPrintAreasHelper::ImportPrintArea(nullptr);
}

TEST(FormatTextures, TwoColourTexturesTakeTheFirstColourWhereTheLowByteIsSet) {
  platform::graphics::GPBrush brush;
  SetTwoColorTexture(brush, 2, 2, 0xFFFF0000, 0xFF0000FF, {0x01, 0x00, 0x100, 0xFF});
  ASSERT_EQ(brush.Style, platform::graphics::GPBrushStyle::gpbsTexture);
  ASSERT_TRUE(brush.Texture);
  const platform::imaging::Bitmap& bitmap = brush.Texture->Pixels();
  ASSERT_EQ(bitmap.Width(), 2);
  ASSERT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(bitmap.Pixel(1, 0), 0xFF0000FFu);
  EXPECT_EQ(bitmap.Pixel(0, 1), 0xFF0000FFu);  // 0x100: the low byte is 0
  EXPECT_EQ(bitmap.Pixel(1, 1), 0xFFFF0000u);
  // Too few pixels for the size leaves the brush as it was.
  platform::graphics::GPBrush solid;
  SetTwoColorTexture(solid, 4, 4, 1, 2, {1, 2, 3});
  EXPECT_EQ(solid.Style, platform::graphics::GPBrushStyle::gpbsSolid);
  EXPECT_FALSE(solid.Texture);
}

}  // namespace
}  // namespace qv::sheet
