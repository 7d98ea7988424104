// Value routines: typed texts, comparison, criteria, areas, units, names, column widths,
// area lists, vectors, the wildcard matcher, format settings and object links.
#include <gtest/gtest.h>

#include "core/exception.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/values/areas_and_vectors.h"
#include "spreadsheet/values/column_width_helper.h"
#include "spreadsheet/values/mask_match.h"
#include "spreadsheet/values/object_link.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {
namespace {

using core::Variant;
using core::VariantType;

// The user's locale, English unless a test says otherwise.
class ValueUtils : public testing::Test {
 protected:
  // The settings handed to a call are not its whole input: the value code also tries the user's
  // decimal separator when the one in the settings fails. Fixing the user's locale keeps the
  // results the same on every machine.
  void SetUp() override { platform::text::SetUserLocaleId(1033); }
  void TearDown() override { platform::text::SetUserLocaleId(0); }

  // Numbers and dates are taken from one locale so that their separators fit together. The date
  // system keeps its default; the 1904 case below changes it on its own copy.
  static SpreadSheetFormatSettings Settings(uint32_t localeId) {
    SpreadSheetFormatSettings settings;
    settings.Data = platform::text::LocaleIdFormatSettings(localeId);
    settings.Dates = platform::text::LocaleIdDateFormatSettings(localeId);
    return settings;
  }
};

// The one Variant is reused throughout. A refused text leaves it as it was, so each success is
// asserted before the value is looked at.
TEST_F(ValueUtils, TypedTextsBecomeValuesInThePartsOrder) {
  const auto us = Settings(1033);
  Variant v;
  // An equals sign or a double quote at any place refuses the text before another reading is
  // tried.
  EXPECT_FALSE(TryTextToCellValue(u"=1+2", v, us));
  EXPECT_FALSE(TryTextToCellValue(u"a\"b", v, us));
  ASSERT_TRUE(TryTextToCellValue(u"", v, us));
  EXPECT_TRUE(v.IsNull());
  ASSERT_TRUE(TryTextToCellValue(u"12", v, us));
  EXPECT_EQ(v, Variant(12.0));
  // Doubles next to 1 are about 2.2e-16 apart, so the typed digits already parse to exactly 1.
  ASSERT_TRUE(TryTextToCellValue(u"1.0000000000000001", v, us));
  EXPECT_EQ(v, Variant(1.0));
  // Currency counts ten-thousandths: the parentheses make 1234.50 negative, and -1234.50 * 10000
  // is -12345000.
  ASSERT_TRUE(TryTextToCellValue(u"($1,234.50)", v, us));
  EXPECT_EQ(v, Variant::FromCurrency(-12345000));
  ASSERT_TRUE(TryTextToCellValue(u"-$5", v, us));
  EXPECT_EQ(v, Variant::FromCurrency(-50000));
  // Without the currency sign the same digit stays a plain double, even straight after a currency
  // was read.
  ASSERT_TRUE(TryTextToCellValue(u"5", v, us));
  EXPECT_EQ(v.Type(), VariantType::Double);
  // Beyond the currency type's range it is not a currency (and not a number either).
  EXPECT_FALSE(TryTextToCellValue(u"$1,000,000,000,000,000", v, us));
  for (const char16_t* word : {u"TRUE", u"true", u"True"}) {
    ASSERT_TRUE(TryTextToCellValue(word, v, us)) << core::U8(word);
    EXPECT_EQ(v, Variant(true));
  }
  ASSERT_TRUE(TryTextToCellValue(u"false", v, us));
  EXPECT_EQ(v, Variant(false));
  // Day 44196 is 31 December 2020, counted in days with the time of day as the fraction.
  ASSERT_TRUE(TryTextToCellValue(u"12/31/2020", v, us));
  EXPECT_EQ(v, Variant::FromDate(44196));
  // A time alone has no day part: 12.5 hours / 24 is 0.5208333333.
  ASSERT_TRUE(TryTextToCellValue(u"12:30", v, us));
  EXPECT_NEAR(v.AsDate(), 0.5208333333, 1e-9);
  EXPECT_FALSE(TryTextToCellValue(u"abc", v, us));
  EXPECT_FALSE(TryTextToCellValue(u"2/30/2020", v, us));
  // A number too large for a double is refused instead of being stored as infinity.
  EXPECT_FALSE(TryTextToCellValue(u"1e400", v, us));

  const auto de = Settings(1031);
  // The user's locale is still English here, so it is the separator in the settings that reads the
  // comma.
  ASSERT_TRUE(TryTextToCellValue(u"1,5", v, de));
  EXPECT_EQ(v, Variant(1.5));
  ASSERT_TRUE(TryTextToCellValue(u"31.12.2020", v, de));
  EXPECT_EQ(v, Variant::FromDate(44196));
  ASSERT_TRUE(TryTextToCellValue(u"31/12/2020", v, de));  // "/" after "."
  EXPECT_EQ(v, Variant::FromDate(44196));
  // Taking the sign away leaves a blank at the end, which has to be trimmed before the number
  // parses; 2.50 * 10000 is 25000.
  ASSERT_TRUE(TryTextToCellValue(u"2,50 \u20ac", v, de));
  EXPECT_EQ(v, Variant::FromCurrency(25000));

  auto mac = Settings(1033);
  mac.DateTimeSystem = SpreadSheetDateTimeSystem::dts1904;
  // 2 January 1904 is day 1463 in the default system, and 1463 - 1462 = 1, so day 0 of this system
  // is 1 January 1904.
  ASSERT_TRUE(TryTextToCellValue(u"1/2/1904", v, mac));
  EXPECT_EQ(v, Variant::FromDate(1));
}

TEST_F(ValueUtils, TypedNumbersInTheirOwnFormsComeWithAMatchingFormat) {
  // For a row whose Read is false the loop stops after checking the refusal, so its Value, IsDate
  // and Format are placeholders that are not compared.
  struct Case {
    uint32_t Locale;
    const char16_t* Text;
    bool Read;
    double Value;
    bool IsDate;
    const char16_t* Format;
  };
  // 22:30:15 is 81015 seconds of 86400, about 0.93767 of a day; the 12-hour and the 24-hour rows
  // share it.
  const double time = (22 * 3600 + 30 * 60 + 15) / 86400.0;
  const Case cases[] = {
      {1033, u"1,000,000", true, 1000000, false, u"#,##0"},
      {1033, u"-1,234.5", true, -1234.5, false, u"#,##0.00"},
      {1033, u"(100)", true, -100, false, u""},
      {1033, u"(1,000)", true, -1000, false, u"#,##0"},
      {1033, u"( 2.5 )", true, -2.5, false, u""},
      {1033, u"0 1/2", true, 0.5, false, u"# ?/?"},
      {1033, u"-1 3/4", true, -1.75, false, u"# ?/?"},
      {1033, u"2 5/16", true, 2.3125, false, u"# ?\?/?\?"},
      {1033, u"10:30:15 PM", true, time, true, u"h:mm:ss AM/PM"},
      {1033, u"22:30:15", true, time, true, u"h:mm:ss"},
      {1033, u"2024-03-15", true, 45366, true, u"yyyy-mm-dd"},
      {1033, u"2024-03-15 10:30", true, 45366 + 10.5 / 24, true, u"yyyy-mm-dd hh:mm"},
      {1031, u"1.000.000", true, 1000000, false, u"#,##0"},
      {1031, u"(1.000,5)", true, -1000.5, false, u"#,##0.00"},
      // Not numbers: groups of other sizes, a bare fraction (a date), no whole part.
      {1033, u"1,00", false, 0, false, u""},
      {1033, u"1.000.000", false, 0, false, u""},
      {1033, u"12,3456", false, 0, false, u""},
      {1033, u",100", false, 0, false, u""},
      {1033, u"(-100)", false, 0, false, u""},
      {1033, u"1 2/0", false, 0, false, u""},
      {1033, u"2024-13-01", false, 0, false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.Text) + " in " + std::to_string(c.Locale));
    const auto settings = Settings(c.Locale);
    Variant v;
    String format;
    const bool read = TryTextToCellValue(c.Text, v, format, settings);
    // A text handed back as a string would count as not read, so the row asks for a number or a
    // date and not just for success.
    EXPECT_EQ(read && v.Type() != VariantType::String, c.Read);
    if (!read || !c.Read) continue;
    EXPECT_EQ(v.Type() == VariantType::Date, c.IsDate);
    double d = 0;
    // Dates are let through here even if they do not convert to a double, because the next line
    // reads them with AsDate.
    ASSERT_TRUE(v.TryAsDouble(d) || v.Type() == VariantType::Date);
    if (v.Type() == VariantType::Date) d = v.AsDate();
    EXPECT_NEAR(d, c.Value, 1e-12);
    EXPECT_EQ(core::U8(format), core::U8(c.Format));
  }
}

// The rows cover both ways through the comparison. 1 against 1 + 1e-13 differs by more than 1e-14
// of its size and is decided at once, while 1 against 1 + 1e-15 is rounded to 15 digits first and
// comes out equal. In the last row the difference overflows to infinity, which still counts as far
// apart.
TEST_F(ValueUtils, NumbersCompareAtFifteenSignificantDigits) {
  struct Case {
    double A, B;
    int Expected;
  };
  const Case cases[] = {
      {0.1 + 0.2, 0.3, 0},
      {1e15 + 1, 1e15, 0},
      {123456789012345.0, 123456789012346.0, -1},
      {1.0, 1.0 + 1e-15, 0},
      {1.0, 1.0 + 1e-13, -1},
      {-0.1 - 0.2, -0.3, 0},
      {0, 1e-300, -1},
      {2, 1, 1},
      {1e308, -1e308, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareAt15Digits(c.A, c.B), c.Expected) << c.A << " against " << c.B;
}

// The words are cached for the whole process, so replacing the texts is not enough: the language
// notification makes the cache read them again. Letter case is ignored in the new words too.
TEST_F(ValueUtils, BooleanWordsFollowTheLanguageOfTheTexts) {
  auto& texts = SpreadSheetResources();
  const auto us = Settings(1033);
  Variant v;
  texts.Replace(u"sqeSpreadSheetTrue", u"Istina");
  texts.Replace(u"sqeSpreadSheetFalse", u"La\u017e");
  texts.NotifyLanguageChanged();
  ASSERT_TRUE(TryTextToCellValue(u"ISTINA", v, us));
  EXPECT_EQ(v, Variant(true));
  ASSERT_TRUE(TryTextToCellValue(u"la\u017e", v, us));
  EXPECT_EQ(v, Variant(false));
  // The English word stops working once the texts say otherwise; it is not kept as a fallback.
  EXPECT_FALSE(TryTextToCellValue(u"true", v, us));
  // Both calls are needed to undo the change. Without the second one the cache would keep the
  // replaced words for the tests that run later.
  texts.RestoreAll();
  texts.NotifyLanguageChanged();
  EXPECT_TRUE(TryTextToCellValue(u"true", v, us));
}

// The order checked is numbers, then texts, then Booleans. An empty value has no place of its own:
// it equals the empty text and also zero.
TEST_F(ValueUtils, VarCompareOrdersNumbersTextsAndBooleans) {
  const Variant empty, five(5.0), zero(0.0), a(u"a"), b(u"B"), none(u""), yes(true), no(false);
  EXPECT_EQ(VarCompare(five, a, false), -1);
  EXPECT_EQ(VarCompare(a, yes, false), -1);
  EXPECT_EQ(VarCompare(five, yes, false), -1);  // numbers before Booleans, as texts are
  EXPECT_EQ(VarCompare(no, yes, false), -1);
  EXPECT_EQ(VarCompare(none, empty, false), 0);
  EXPECT_EQ(VarCompare(Variant(u"abc"), empty, false), 1);
  EXPECT_EQ(VarCompare(empty, zero, false), 0);
  EXPECT_EQ(VarCompare(empty, empty, false), 0);
  EXPECT_EQ(VarCompare(a, b, false), -1);
  EXPECT_EQ(VarCompare(Variant(u"abc"), Variant(u"ABC"), false), 0);
  // Only inequality is checked, as the case-sensitive order of the two depends on the platform's
  // text comparison.
  EXPECT_NE(VarCompare(Variant(u"abc"), Variant(u"ABC"), true), 0);
  // The currency 25000 stands for 2.5, so numbers of different types are compared by value and not
  // by their stored form.
  EXPECT_EQ(VarCompare(Variant::FromCurrency(25000), Variant(2.5), false), 0);
  EXPECT_EQ(VarCompare(Variant(int32_t{3}), Variant::FromDate(2), false), 1);
  // An array has no place in the order, so the comparison throws. FAIL makes the test fail if the
  // call returns normally.
  core::VariantArray2D array(1, 1);
  try {
    VarCompare(Variant::FromArray2D(array), five, false);
    FAIL();
  } catch (const SpreadSheetError& e) {
    EXPECT_EQ(e.Message(), u"Internal error in qeSpreadSheetVarCompareCore");
  }
}

TEST_F(ValueUtils, CriteriaErrorsDatesAndNames) {
  const auto us = Settings(1033);
  Variant v;
  SpreadSheetFormulaOperation op;
  // The operator is cut off first and only the rest is read as a value, so 10 arrives as a number.
  ParseCriterion(u">=10", us, v, op);
  EXPECT_EQ(op, SpreadSheetFormulaOperation::opGE);
  EXPECT_EQ(v, Variant(10.0));
  ParseCriterion(u"<>abc", us, v, op);
  EXPECT_EQ(op, SpreadSheetFormulaOperation::opNE);
  // An operand that is no number, date, Boolean or the like is kept as upper-case text.
  EXPECT_EQ(v, Variant(u"ABC"));
  ParseCriterion(u"5", us, v, op);
  EXPECT_EQ(op, SpreadSheetFormulaOperation::opEQ);
  EXPECT_EQ(v, Variant(5.0));

  EXPECT_EQ(ErrorCodeToText(SpreadSheetFormulaErrorCode::ecDivByZero), u"#DIV/0!");
  EXPECT_EQ(ErrorCodeToText(SpreadSheetFormulaErrorCode::ecNone), u"");
  SpreadSheetFormulaErrorCode code;
  ASSERT_TRUE(TryTextToErrorCode(u"#n/a", code));
  EXPECT_EQ(code, SpreadSheetFormulaErrorCode::ecNA);
  // The code for no error has an empty text, so the empty text finds it and counts as a success.
  ASSERT_TRUE(TryTextToErrorCode(u"", code));
  EXPECT_EQ(code, SpreadSheetFormulaErrorCode::ecNone);
  EXPECT_FALSE(TryTextToErrorCode(u"#BAD!", code));

  EXPECT_EQ(DateTimeToCellDateTime(SpreadSheetDateTimeSystem::dts1904, 1463), 1);
  EXPECT_EQ(CellDateTimeToDateTime(SpreadSheetDateTimeSystem::dts1904, 1), 1463);
  // The limit is one millisecond before the end of 31 December 9999, which is day 2958465; the
  // next whole day is already out of range.
  EXPECT_TRUE(IsValidCellDateTime(2958465.9999999884));
  EXPECT_FALSE(IsValidCellDateTime(2958466));

  // The colon turns into a blank and the outer apostrophes are dropped, which leaves the inner
  // blank in place.
  String name = u"'My:Sheet'";
  ValidateSheetName(name);
  EXPECT_EQ(name, u"My Sheet");
  name = String(40, u'x');
  ValidateSheetName(name);
  EXPECT_EQ(name.size(), 31u);
  EXPECT_EQ(CompareNames(u"sheet1", u"SHEET1"), 0);
  EXPECT_TRUE(IsNumericVariant(Variant(true)));
  EXPECT_FALSE(IsNumericVariant(Variant(u"1")));
}

// Area lists its edges as left, top, right, bottom, all of them inclusive, while the cell
// functions take the row before the column.
TEST_F(ValueUtils, AreasAndUnits) {
  Area c;
  EXPECT_FALSE(IntersectAreas(Area{0, 0, 1, 1}, Area{2, 2, 3, 3}, c));
  // A failed intersection resets the result, so a caller does not find an older area in it.
  EXPECT_EQ(c, Area{});
  EXPECT_TRUE(IntersectAreas(Area{0, 0, 5, 5}, Area{2, 3, 9, 9}, c));
  EXPECT_EQ(c, (Area{2, 3, 5, 5}));
  // The edges are put in order first, giving columns -3 to 20000 and rows 5 to 2000000, and are
  // then cut to the sheet.
  EXPECT_EQ(NormalizeArea(Area{20000, 5, -3, 2000000}),
            (Area{0, 5, kMaxColumnIndex, kMaxRowIndex}));
  EXPECT_TRUE(IsWholeSheetArea(WholeSheetArea()));
  EXPECT_TRUE(IsEntireRowOrColumnArea(Area{3, 0, 3, kMaxRowIndex}));
  EXPECT_EQ(AreaSize(Area{1, 2, 3, 7}), (core::Size{3, 6}));
  EXPECT_EQ(AreaFromCellAndSize(core::Point{1, 2}, core::Size{3, 6}), (Area{1, 2, 3, 7}));

  EXPECT_EQ(EMUToPixels(9525 * 3), 3);
  // 4762 / 9525 is just under half a pixel and 4763 / 9525 just over, so the two lines pin the
  // point where rounding turns.
  EXPECT_EQ(EMUToPixels(9525 * 3 + 4762), 3);
  EXPECT_EQ(EMUToPixels(9525 * 3 + 4763), 4);
  EXPECT_EQ(PixelsToEMU(2), 19050);
  EXPECT_EQ(PixelsToEMUF(0.5), 4762);  // 4762.5 to even

  String text;
  // Row 2 and column 1 count from zero and give B3.
  CellToReferenceText(2, 1, false, text);
  EXPECT_EQ(text, u"B3");
  CellToReferenceText(2, 1, false, text, u"My Sheet",
                      SpreadSheetCellReferenceOption::croSheetName |
                          SpreadSheetCellReferenceOption::croAbsoluteRow);
  // Only the row was asked to be absolute, so the dollar sign stands before the 3 alone. The blank
  // in the sheet name calls for the apostrophes.
  EXPECT_EQ(text, u"'My Sheet'!B$3");
  int32_t row = 0, column = 0;
  ReferenceTextToCell(u"c10", row, column);
  EXPECT_EQ(row, 9);
  EXPECT_EQ(column, 2);
  // A text that is no reference sets the row to -1 instead of leaving the 9 read before.
  ReferenceTextToCell(u"nope", row, column);
  EXPECT_EQ(row, -1);
  Area area;
  ReferenceTextToArea(u"1x", area);
  EXPECT_EQ(area, kInvalidArea);
}

TEST_F(ValueUtils, ColumnWidthsOfCalibriElevenAsCarlito) {
  const SpreadSheetExcelColumnWidthHelper helper;
  // The whole-pixel digit width is 7, while the exact one is 112 / 15, about 7.467. Widths are
  // worked out with the exact one, and 9.140625 * 7.467 is about 68.
  EXPECT_EQ(helper.MaxDigitWidth(), 7);
  // A character is the digit's advance to the twip (112 twips), not rounded to pixels: the
  // usual 8.43 characters span 68 pixels, as LibreOffice lays them out.
  EXPECT_NEAR(helper.DigitWidth(), 112.0 / 15, 1e-9);
  EXPECT_EQ(helper.CharsNumberToPixels(8.43), 68);
  EXPECT_EQ(helper.WidthToPixels(9.140625), 68);
  // 68 / 7.467 is about 9.107, cut down to a multiple of 1/256: 2331 / 256 = 9.10546875.
  EXPECT_NEAR(helper.PixelsToWidth(68), 9.10546875, 1e-9);
  EXPECT_NEAR(helper.WidthToCharsNumber(9.140625), 8.44, 1e-9);
  EXPECT_EQ(helper.TwoSpaceWidth(), 18);
  // Two spaces take 18 pixels, so three take 27.
  EXPECT_EQ(helper.SpacesNumberToPixels(3), 27);
  EXPECT_EQ(helper.PixelsToSpacesNumber(27), 3);
  const SpreadSheetExcelColumnWidthHelper arial(platform::fonts::FontDescription{u"Arial", 10});
  EXPECT_EQ(arial.MaxDigitWidth(), 7);
  EXPECT_NEAR(arial.DigitWidth(), 111.0 / 15, 1e-9);
  // LibreOffice's width of a column of one inch.
  EXPECT_EQ(arial.WidthToPixels(12.97), 96);
  // A width written for a column's pixels reads back as those pixels.
  for (const SpreadSheetExcelColumnWidthHelper* h : {&helper, &arial})
    for (int32_t pixels = 1; pixels <= 2000; ++pixels)
      ASSERT_EQ(h->WidthToPixels(h->PixelsToWidth(pixels)), pixels) << pixels;
}

TEST_F(ValueUtils, AreaListsReadWriteAndCompare) {
  SpreadSheetAreaList list;
  int changes = 0;
  // Two areas are added and two changes are counted, so the unreadable part in the middle is
  // skipped without a notification.
  list.OnChange.Add([&] { ++changes; });
  list.AssignFromString(u"A1:B2;junk;D4");
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list[0], (Area{0, 0, 1, 1}));
  EXPECT_EQ(list[1], (Area{3, 3, 3, 3}));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(list.ToString(), u"A1:B2;D4");
  EXPECT_TRUE(list.Contains(1, 1));
  // The cell lies inside the bounding rectangle but in neither area; containment is checked area
  // by area.
  EXPECT_FALSE(list.Contains(2, 2));
  EXPECT_EQ(list.BoundingRect(), (Area{0, 0, 3, 3}));
  EXPECT_TRUE(list.Intersects(Area{3, 0, 3, 10}));
  SpreadSheetAreaList other;
  other.AssignFromString(u"D4;A1:B2");
  // The same areas in another order make a different list.
  EXPECT_FALSE(list.Equals(other));
  EXPECT_TRUE(list.Equals(*list.Clone()));
  SpreadSheetAreaList empty;
  EXPECT_EQ(empty.ToString(), u"");
  EXPECT_EQ(empty.BoundingRect(), Area{});
}

TEST_F(ValueUtils, VectorSearchesCompareValuesAndMatchWholeItems) {
  // The positions matter below: FALSE is 0, ABC 1, the text 1 is 2, the number 0 is 3, ABCD 4,
  // Apex 5, Apple 6 and the empty value 7.
  SpreadSheetSimpleVector v;
  for (const Variant& item : {Variant(false), Variant(u"ABC"), Variant(u"1"), Variant(0.0),
                              Variant(u"ABCD"), Variant(u"Apex"), Variant(u"Apple"), Variant()})
    v.Add(item);
  EXPECT_EQ(v.GetItemIndex(Variant(u"abc"), false), 1);
  // The number 1 does not find the text 1 at position 2.
  EXPECT_EQ(v.GetItemIndex(Variant(1.0), false), -1);
  // An empty text finds the empty value at the end, in line with VarCompare, which holds the two
  // equal.
  EXPECT_EQ(v.GetItemIndex(Variant(u""), false), 7);
  EXPECT_EQ(v.GetFirstZeroValueIndex(), 3);  // skips FALSE
  // Wildcards match the whole item: a?c is ABC, not ABCD; *e is Apple, not Apex.
  EXPECT_EQ(v.GetItemIndex(Variant(u"a?c"), true), 1);
  EXPECT_EQ(v.GetItemIndex(Variant(u"a?cd"), true), 4);
  EXPECT_EQ(v.GetItemIndex(Variant(u"*e"), true), 6);
  // Both Apex and Apple fit, and the first one wins.
  EXPECT_EQ(v.GetItemIndex(Variant(u"ap*"), true), 5);
  EXPECT_EQ(v.GetItemIndex(Variant(u"x*"), true), -1);
  EXPECT_EQ(IndexOfPaletteColor(clBlack), 0);
  EXPECT_EQ(IndexOfPaletteColor(clWhite), 1);
  EXPECT_EQ(IndexOfPaletteColor(0x123456), -1);
}

TEST(MaskSearch, SearchesAndWholeTexts) {
  // Results are positions counted from 1, with 0 for no match. Expected is for the default mode,
  // where the match may end before the text does; WholeExpected is for the mode in which the
  // pattern has to cover the whole text.
  struct MaskCase {
    const char16_t* Pattern;
    const char16_t* Text;
    bool Search;
    int32_t Expected;
    int32_t WholeExpected;
  };
  const MaskCase cases[] = {
      {u"*e", u"Apple", true, 1, 1},     {u"*e", u"Apex", true, 1, 0},
      {u"a?c", u"ABCD", true, 1, 0},     {u"a?c", u"xabc", true, 2, 0},
      {u"a?c", u"ABC", true, 1, 1},      {u"abc", u"ABCD", false, 0, 0},
      {u"abc", u"Abc", false, 1, 1},     {u"abc", u"ABCD", true, 1, 0},
      {u"~*", u"*", false, 1, 1},        {u"~*", u"x", false, 0, 0},
      {u"~~*", u"*", false, 1, 1},       {u"a?", u"A", true, 0, 0},
      {u"a?", u"AB", true, 1, 1},        {u"a?", u"ABC", true, 1, 0},
      {u"", u"abc", true, 0, 0},         {u"*", u"abc", true, 1, 1},
      {u"a*b*c", u"xaxbxc", true, 2, 0}, {u"a*b*c", u"axbxc", true, 1, 1},
      {u"b*", u"abc", true, 2, 0},       {u"?b", u"abc", true, 1, 0},
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(MaskSearch(c.Pattern, c.Text, 1, c.Search), c.Expected)
        << core::U8(c.Pattern) << " in " << core::U8(c.Text);
    EXPECT_EQ(MaskSearch(c.Pattern, c.Text, 1, c.Search, MaskMatchMode::WholeText), c.WholeExpected)
        << core::U8(c.Pattern) << " over " << core::U8(c.Text);
  }
  // The search starts at the third character, so the b at position 2 is passed over, and the
  // result still counts from the start of the text.
  EXPECT_EQ(MaskSearch(u"b", u"abcb", 3, true), 4);
  // A number does not match a text that shows the same digit.
  EXPECT_EQ(MaskMatch(Variant(1.0), Variant(u"1"), 1, true), 0);
  // Many stars over a long text that almost matches: bounded work, no blow-up.
  const String text(20000, u'a');
  EXPECT_EQ(MaskSearch(u"*a*a*a*a*a*a*a*a*b", text, 1, true), 0);
  EXPECT_EQ(MaskSearch(u"*a*a*a*a*a*a*a*a*a", text, 1, true, MaskMatchMode::WholeText), 1);
  // The tilde makes the first star an ordinary character, so only the second one splits the mask.
  // The closing question mark is not part of the token C but counts in its length of 2.
  const auto pieces = SplitMask(u"A~*B*C?");
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].Token, u"A*B");
  EXPECT_EQ(pieces[1].Token, u"C");
  EXPECT_TRUE(pieces[1].IsPinned() == false);
  EXPECT_EQ(pieces[1].Length(), 2);
}

TEST(FormatSettings, BreakCharactersAndOperations) {
  SpreadSheetFormatSettings settings;
  EXPECT_NE(settings.BreakChars.find(u'['), String::npos);
  EXPECT_NE(settings.BreakChars.find(u' '), String::npos);
  EXPECT_EQ(settings.Operation(SpreadSheetFormulaOperation::opNE), u"<>");
  EXPECT_EQ(settings.ArraySeparator, u';');
  // In R1C1 style brackets belong to a reference, as in R[1]C[1], so they must not break a token.
  // The set is rebuilt by a call of its own after the flag is changed.
  settings.R1C1Reference = true;
  settings.RebuildBreakChars();
  EXPECT_EQ(settings.BreakChars.find(u'['), String::npos);
  SpreadSheetFormatSettings copy;
  copy.Assign(settings);
  EXPECT_TRUE(copy.R1C1Reference);
  SpreadSheetResources().Register({{u"sqeTestFunctionName", u"Summe"}});
  // The name is looked up by its key in the shared texts and comes back in upper case.
  EXPECT_EQ(settings.GetFunctionName(u"sqeTestFunctionName"), u"SUMME");
}

TEST(ObjectLinks, ReleasedLinksPointToTheMarker) {
  struct Sheet : LinkedObject {};
  Sheet sheet;
  auto link = std::make_shared<SpreadSheetObjectLink>(&sheet);
  EXPECT_EQ(link->GetObject(), &sheet);
  EXPECT_TRUE(SpreadSheetInvalidObject::IsLive(link->GetObject()));
  // After the release the link returns a marker object and not null, so a null check alone does
  // not tell whether the target is still there.
  link->ReleaseObject();
  EXPECT_TRUE(SpreadSheetInvalidObject::IsInvalid(link->GetObject()));
  // Null is neither live nor invalid: the two questions are not opposites of each other.
  EXPECT_FALSE(SpreadSheetInvalidObject::IsLive(nullptr));
  EXPECT_FALSE(SpreadSheetInvalidObject::IsInvalid(nullptr));
  EXPECT_FALSE(SpreadSheetInvalidObject::IsLive(SpreadSheetInvalidObject::Instance()));
  LinkedObject* target = &sheet;
  // The plain pointer now leads to the same shared marker that the common link returns.
  SpreadSheetInvalidObject::AssignTo(target);
  EXPECT_EQ(SpreadSheetInvalidObject::Link()->GetObject(), target);
}

}  // namespace
}  // namespace qv::sheet
