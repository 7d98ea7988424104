// XLSX: small packages read into the model (cell kinds, formulas, styles, strings, views,
// columns, rows, the workbook part), model content written and read back, the written
// parts themselves, refused and damaged packages, and LibreOffice and openpyxl as peers.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/stream.h"
#include "platform/storage/zip_archive.h"
#include "platform/ui/services/message_dialog.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/tests/xlsx_test_support.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/formats/xlsx/xlsx_package.h"
#include "spreadsheet/formats/xlsx/xlsx_reader.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/value_utils.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

using namespace xlsx_test;

// ---- Reading ------------------------------------------------------------------------------------

// Number texts read as the nearest double, bit for bit as a full decimal conversion gives it
// (std::from_chars after the blanks and a '+'), for the short digit forms most files hold and
// every other form: many digits, exponents, a point at either end, signs, no number at all.
TEST(XlsxNumbers, TextsReadAsTheNearestDouble) {
  // The reference follows the rules by the plain route: blanks and tabs cut from both ends, one
  // plus sign dropped, the whole rest consumed, and a finite result. So "+-1" is accepted as -1,
  // "0x10" fails because the conversion stops after the 0, and "1e309" fails as out of range.
  const auto reference = [](std::string_view a, double& value) {
    while (!a.empty() && (a.front() == ' ' || a.front() == '\t')) a.remove_prefix(1);
    while (!a.empty() && (a.back() == ' ' || a.back() == '\t')) a.remove_suffix(1);
    if (!a.empty() && a[0] == '+') a.remove_prefix(1);
    if (a.empty()) return false;
    const auto r = std::from_chars(a.data(), a.data() + a.size(), value);
    // The finite check is needed because from_chars itself reads "inf" and "nan" as numbers.
    // Comparing the end pointer rejects texts with something left over, such as "1.2.3" or "1 2".
    return r.ec == std::errc() && r.ptr == a.data() + a.size() && std::isfinite(value);
  };
  // The digit counts straddle the limit of exact conversion: whole numbers of up to 15 digits are
  // exact in a double, those of 16 or 17 may not be. 9007199254740993 is 2^53 + 1, which no double
  // holds, and has to round to its even neighbour 9007199254740992.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "1",
                                    "12.8",
                                    "0.1",
                                    "0.3",
                                    "1.25",
                                    "-4.5",
                                    "+7",
                                    " 2 ",
                                    "\t3.5",
                                    "100000",
                                    "0.0000000000000001",
                                    "123456789012345",
                                    "1234567890123456",
                                    "12345678901234567",
                                    "9007199254740993",
                                    "0.1234567890123456789",
                                    "99999999999999.9",
                                    "1.",
                                    ".5",
                                    "-.5",
                                    "1e5",
                                    "1E-3",
                                    "2.5e+2",
                                    "-",
                                    "",
                                    "+",
                                    "1.2.3",
                                    "0x10",
                                    "inf",
                                    "nan",
                                    "--1",
                                    "+-1",
                                    "1 2",
                                    "1,5",
                                    "00000000000000000001",
                                    "4.35",
                                    "1.7976931348623157e308",
                                    "1e309",
                                    "0.00000000000000000000001"};
  // Digits of every count with the point at every place, from a fixed sequence.
  uint64_t seed = 0x9E3779B97F4A7C15u;
  // The point is placed from the right: for three digits, 0 gives "123.", 2 gives "1.23" and 3
  // leaves the number whole. No text made here starts with the point, so that form comes from the
  // fixed list alone. The loops add 1360 texts.
  for (int count = 1; count <= 17; ++count)
    for (int point = 0; point <= count; ++point)
      for (int k = 0; k < 8; ++k) {
        std::string digits;
        for (int i = 0; i < count; ++i) {
          // A linear congruential step modulo 2^64, where unsigned overflow wraps by definition.
          // The digit is taken from the high bits because the low ones of such a generator repeat
          // after short periods. The fixed seed makes a failing text come up again on the next
          // run.
          seed = seed * 6364136223846793005u + 1442695040888963407u;
          digits.push_back(static_cast<char>('0' + (seed >> 33) % 10));
        }
        if (point < count) digits.insert(static_cast<size_t>(count - point), ".");
        texts.push_back((k % 2 ? "-" : "") + digits);
      }
  for (const std::string& text : texts) {
    double expected = 1.5, got = 1.5;
    const bool ok = reference(text, expected);
    ASSERT_EQ(XlsxParseFloatUtf8(text, got), ok) << text;
    if (!ok) continue;
    // Comparing bits tells -0 from 0, which are equal as doubles, and allows no error in the last
    // place.
    EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expected)) << text;
  }
}

TEST_F(XlsxTest, EachCellKindReads) {
  // Several cells are there for their fallback: an unknown error text becomes a string, text in a
  // cell without a type is kept as a string, and an inlineStr cell reads its "is" element, so a
  // bare v leaves it blank. The cell without r takes the column after L1. The B9 reference inside
  // row 1 keeps its column and loses its row, so 6 overwrites the -2000 of B1.
  Load(
      Package("<sheetData><row r=\"1\">"
              "<c r=\"A1\"><v>1.5</v></c>"
              "<c r=\"B1\" t=\"n\"><v>-2E3</v></c>"
              "<c r=\"C1\" t=\"b\"><v>1</v></c>"
              "<c r=\"D1\" t=\"e\"><v>#n/a</v></c>"
              "<c r=\"E1\" t=\"e\"><v>#FOO</v></c>"
              "<c r=\"F1\" t=\"str\"><v>a_x0001_b</v></c>"
              "<c r=\"G1\" t=\"s\"><v>1</v></c>"
              "<c r=\"H1\" t=\"inlineStr\"><is><t> lead</t></is></c>"
              "<c r=\"I1\" t=\"inlineStr\"><v>only v</v></c>"
              "<c r=\"J1\" t=\"d\"><v>2020-01-01</v></c>"
              "<c r=\"K1\"><f>1+1</f><v>7</v></c>"
              "<c r=\"L1\"><v>text</v></c>"
              "<c><v>5</v></c>"           // no r: after L1
              "<c r=\"B9\"><v>6</v></c>"  // another row's reference: this row, column B... replaced
              "</row></sheetData>",
              {{"xl/sharedStrings.xml", Strings("<si><t>zero</t></si><si><t>one</t></si>")}}));
  struct Case {
    const char* Ref;
    SpreadSheetCellDataType Type;
    const char* Text;
  };
  using D = SpreadSheetCellDataType;
  // B1 is expected with the 6 of the later cell. The text of F1 is split into two literals because
  // a hex escape in C++ swallows all hex digits that follow, and b is one: joined, it would become
  // part of the character code.
  const Case cases[] = {
      {"A1", D::cdtFloat, "1.5"},
      {"C1", D::cdtBoolean, "TRUE"},
      {"D1", D::cdtError, "#N/A"},
      {"E1", D::cdtString, "#FOO"},
      {"F1", D::cdtString,
       "a\x01"
       "b"},
      {"G1", D::cdtString, "one"},
      {"H1", D::cdtString, " lead"},
      {"I1", D::cdtBlank, ""},
      {"J1", D::cdtFloat, "43831"},  // an ISO date as its serial
      {"K1", D::cdtFormula, ""},
      {"L1", D::cdtString, "text"},
      {"M1", D::cdtFloat, "5"},
      {"B1", D::cdtFloat, "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ref);
    SpreadSheetCell* cell = C(c.Ref);
    // A cell left without a value or style is packed away after the load.
    if (c.Type == D::cdtBlank && !cell) continue;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->DataType(), c.Type);
    if (c.Type != D::cdtFormula) {
      EXPECT_EQ(N(cell->GetAsString()), c.Text);
    }
  }
  // Row 9, column B: nothing may have been created where the misplaced reference pointed.
  EXPECT_EQ(S().GetCell(8, 1), nullptr);
  EXPECT_EQ(Formula("K1"), "=1+1");
  // The formula keeps no cached result from the file: it calculates its own.
  EXPECT_EQ(C("K1")->GetAsFloat(), 2.0);
}

// A cell's attributes are those without a prefix: one of the same local name in another
// namespace, or with a prefix bound nowhere, is not the cell's.
TEST_F(XlsxTest, CellAttributesOfAnotherNamespaceAreNotTheCells) {
  // Taken by local name alone, x:t="s" would turn B1 into a shared string, x:s="7" would ask for a
  // style and x:r would move the cell to Z9. The prefix y is bound nowhere, and the part has to
  // load all the same.
  Load(
      Package("<sheetData><row r=\"1\" xmlns:x=\"urn:x\">"
              "<c x:r=\"Z9\" r=\"B1\" x:t=\"s\" x:s=\"7\"><v>2</v></c>"
              "<c y:r=\"Z9\" r=\"C1\" y:t=\"b\"><v>3</v></c>"
              "</row></sheetData>"));
  for (const char* ref : {"B1", "C1"}) {
    SpreadSheetCell* cell = C(ref);
    ASSERT_NE(cell, nullptr) << ref;
    EXPECT_EQ(cell->DataType(), SpreadSheetCellDataType::cdtFloat) << ref;
  }
  EXPECT_EQ(C("B1")->GetAsFloat(), 2.0);
  EXPECT_EQ(C("C1")->GetAsFloat(), 3.0);
}

// A formula's text as written: references, escapes, CDATA, text in child elements, blanks
// around it and kept by xml:space, and characters beyond ASCII.
TEST_F(XlsxTest, FormulaTextReadsAsWritten) {
  // Each entry pairs the markup with the formula expected from it. Blanks at the ends are cut
  // unless xml:space says preserve, an equals sign already in the file is not doubled, _x0041_ is
  // decoded to A, and text in CDATA or in a child element is joined to the rest.
  const struct {
    const char *Written, *Formula;
  } cases[] = {
      {"<f>A1*2</f>", "=A1*2"},
      {"<f>\"caf&#233;\"&amp;\"\xE2\x82\xAC\"</f>", "=\"caf\xC3\xA9\"&\"\xE2\x82\xAC\""},
      {"<f>\"a_x0041_b\"</f>", "=\"aAb\""},
      {"<f>A1<![CDATA[+1]]></f>", "=A1+1"},
      {"<f>A1<x>+3</x></f>", "=A1+3"},
      {"<f>\n\tA1*3 \n</f>", "=A1*3"},
      {"<f xml:space=\"preserve\">A1*4\t</f>", "=A1*4\t"},
      {"<f>=A1*5</f>", "=A1*5"},
  };
  std::string rows;
  for (size_t i = 0; i < std::size(cases); ++i)
    rows += "<row r=\"" + std::to_string(i + 1) + "\"><c r=\"A" + std::to_string(i + 1) +
            "\"><v>1</v></c><c r=\"B" + std::to_string(i + 1) + "\">" + cases[i].Written +
            "</c></row>";
  Load(Package("<sheetData>" + rows + "</sheetData>"));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Formula(("B" + std::to_string(i + 1)).c_str()), cases[i].Formula) << cases[i].Written;
}

TEST_F(XlsxTest, SharedAndArrayFormulasResolveOnceAllSheetsExist) {
  // SUM(A1:A4) on row 1 points at rows that come later in the part, and Later names a sheet the
  // workbook does not have, so the formulas cannot all be resolved while row 1 is being read.
  Load(Package(
      "<sheetData>"
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"array\" "
      "ref=\"B1:B2\">A1:A2*2</f></c>"
      "<c r=\"C1\"><f>SUM(A1:A4)+Later!A1</f></c></row>"
      "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" ref=\"A2:A4\" si=\"0\">A1+$A$1</f></c></row>"
      "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"0\"/></c></row>"
      "<row r=\"4\"><c r=\"A4\"><f t=\"shared\" si=\"0\"/></c></row>"
      "</sheetData>"));
  EXPECT_EQ(Formula("A2"), "=A1+$A$1");
  // A3 and A4 carry nothing but si="0". Their formulas come from the master in A2, moved by the
  // distance to it: one row down turns A1 into A2, while $A$1 stays.
  EXPECT_EQ(Formula("A3"), "=A2+$A$1");
  EXPECT_EQ(Formula("A4"), "=A3+$A$1");
  ASSERT_TRUE(C("B1")->IsFormula());
  EXPECT_TRUE(C("B1")->GetAsFormula()->IsArrayFormula());
  // Area lists left, top, right, bottom from zero, so B1:B2 is {1, 0, 1, 1}.
  EXPECT_EQ(C("B1")->GetAsFormula()->ArrayFormulaArea(), (Area{1, 0, 1, 1}));
  // A sheet the formula names that does not exist leaves a #REF! reference, not a failure.
  EXPECT_TRUE(C("C1")->IsFormula());
}

TEST_F(XlsxTest, APlainFormulaInsideAnArrayAreaIsDroppedWithAWarning) {
  // B2 lies in B1's array area yet holds a formula of its own (files other programs wrote);
  // the array keeps its cells, the plain formula is told of, and the other cells load.
  Load(Package(
      "<sheetData>"
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f t=\"array\" ref=\"B1:B2\">A1:A2*2</f>"
      "<v>2</v></c><c r=\"C1\"><f>A1+1</f><v>2</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><f>A2+100</f><v>103</v></c></row>"
      "</sheetData>"));
  ASSERT_TRUE(C("B1")->IsFormula());
  EXPECT_TRUE(C("B1")->GetAsFormula()->IsArrayFormula());
  EXPECT_EQ(C("B1")->GetAsFormula()->ArrayFormulaArea(), (Area{1, 0, 1, 1}));
  EXPECT_EQ(Formula("C1"), "=A1+1");
  EXPECT_EQ(C("A2")->GetAsFloat(), 3.0);
  // One warning for the one formula dropped. It has to name the cell, the range of the array and
  // the text of the formula, so that a user can put the formula back by hand.
  ASSERT_EQ(book.FileWarnings.size(), 1u);
  EXPECT_NE(book.FileWarnings[0].find(u"B2"), String::npos) << N(book.FileWarnings[0]);
  EXPECT_NE(book.FileWarnings[0].find(u"B1:B2"), String::npos) << N(book.FileWarnings[0]);
  EXPECT_NE(book.FileWarnings[0].find(u"A2+100"), String::npos) << N(book.FileWarnings[0]);
  // The dropped formula is not bound to its cell.
  EXPECT_NE(Formula("B2"), "=A2+100");
}

TEST_F(XlsxTest, StylesGiveFontsFillsBordersFormatsAndColours) {
  // A theme index of 4 in a colour means accent1. The scheme holds just five colours, so the
  // font's colour has an entry to find while the rest of the palette is absent.
  const std::string theme =
      "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>"
      "<a:clrScheme name=\"x\"><a:dk1><a:srgbClr val=\"000000\"/></a:dk1>"
      "<a:lt1><a:srgbClr val=\"FFFFFF\"/></a:lt1><a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2>"
      "<a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2><a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1>"
      "</a:clrScheme></a:themeElements></a:theme>";
  // Each cell takes one cellXfs entry. s=1 sets everything itself, s=2 leaves the font to its
  // parent style through xfId 0, s=3 uses a fill with no pattern type, and s=4 names a parent, 9,
  // that does not exist. Entry 0 stays the plain default.
  Load(Package(
      "<sheetData><row r=\"1\">"
      "<c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"2\"><v>1</v></c>"
      "<c r=\"C1\" s=\"3\"><v>1</v></c><c r=\"D1\" s=\"4\"><v>1</v></c>"
      "</row></sheetData>",
      {{"xl/theme/theme1.xml", theme},
       {"xl/styles.xml",
        Styles(
            "<numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"0.000\"/></numFmts>"
            "<fonts><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
            "<font><b/><u val=\"double\"/><sz val=\"10.5\"/><color theme=\"4\" tint=\"-0.5\"/>"
            "<name val=\"Arial\"/></font>"
            "<font><i val=\"0\"/><u/><sz val=\"11.5\"/><color indexed=\"10\"/></font></fonts>"
            "<fills><fill><patternFill patternType=\"none\"/></fill>"
            "<fill><patternFill patternType=\"gray125\"/></fill>"
            "<fill><patternFill patternType=\"solid\"><fgColor "
            "rgb=\"FFFF0000\"/></patternFill></fill>"
            "<fill><patternFill><fgColor rgb=\"FF00FF00\"/></patternFill></fill></fills>"
            "<borders><border/><border><left style=\"thin\"><color indexed=\"64\"/></left>"
            "<bottom style=\"none\"/></border></borders>"
            "<cellStyleXfs><xf fontId=\"2\"/></cellStyleXfs>"
            "<cellXfs><xf/><xf fontId=\"1\" fillId=\"2\" borderId=\"1\" numFmtId=\"170\">"
            "<alignment horizontal=\"center\" vertical=\"top\" wrapText=\"1\"/>"
            "<protection locked=\"0\"/></xf>"
            "<xf xfId=\"0\" fillId=\"2\" applyFill=\"0\" numFmtId=\"14\" applyNumberFormat=\"0\"/>"
            "<xf fillId=\"3\"/><xf xfId=\"9\"/></cellXfs>"
            "<dxfs><dxf><font><b/></font><fill><patternFill><bgColor rgb=\"FF0000FF\"/>"
            "</patternFill></fill></dxf></dxfs>")}}));
  const SpreadSheetCellStyleHandle* a = C("A1")->StyleHandle();
  EXPECT_EQ(N(a->Font()->Name), "Arial");
  EXPECT_EQ(a->Font()->Size, 10);  // 10.5 to even
  EXPECT_TRUE(HasStyle(a->Font()->Style, FontStyle::fsBold));
  EXPECT_FALSE(HasStyle(a->Font()->Style, FontStyle::fsUnderline));  // val="double" is no "true"
  // accent1 4F81BD with its lightness halved.
  double h = 0, s = 0, l = 0, h2 = 0, s2 = 0, l2 = 0;
  // Color holds blue in the high byte and red in the low one, so the file's 4F81BD is written
  // 0xBD814F. A tint of -0.5 multiplies the lightness by 1 - 0.5. The tolerance of 0.01 is there
  // because the tinted colour was rounded to 8 bits a channel.
  SpreadSheetColorHelper::ToHsl(static_cast<Color>(0xBD814F), h, s, l);
  SpreadSheetColorHelper::ToHsl(a->Font()->Color, h2, s2, l2);
  EXPECT_NEAR(l2, l / 2, 0.01);
  EXPECT_NEAR(h2, h, 0.01);
  EXPECT_EQ(a->Brush()->BackgroundColor, static_cast<Color>(0x0000FF));  // solid red fgColor
  EXPECT_EQ(a->Borders()->BorderStyle[static_cast<int>(Border::bLeft)],
            SpreadSheetCellBorderStyle::sscbsThin);
  EXPECT_EQ(a->Borders()->BorderColor[static_cast<int>(Border::bLeft)], clDefault);  // indexed 64
  EXPECT_EQ(a->Borders()->BorderStyle[static_cast<int>(Border::bBottom)],
            SpreadSheetCellBorderStyle::sscbsNone);
  EXPECT_EQ(N(a->DataFormat()->FormatCode()), "0.000");
  EXPECT_EQ(a->AlignHorz(), SpreadSheetDataAlignHorz::ssahCenter);
  EXPECT_EQ(a->AlignVert(), SpreadSheetDataAlignVert::ssavTop);
  EXPECT_TRUE(HasState(a->States(), SpreadSheetCellState::csWordWrap));
  EXPECT_FALSE(HasState(a->States(), SpreadSheetCellState::csLocked));

  // The xf has no fontId, so the font is font 2, taken from entry 0 of cellStyleXfs. The two apply
  // flags set to 0 act differently: applyFill drops fill 2, while number format 14 is used all the
  // same.
  const SpreadSheetCellStyleHandle* b = C("B1")->StyleHandle();
  EXPECT_EQ(b->Font()->Size, 12);  // inherited font 2: 11.5 to even
  EXPECT_TRUE(HasStyle(b->Font()->Style, FontStyle::fsUnderline));
  EXPECT_FALSE(HasStyle(b->Font()->Style, FontStyle::fsItalic));
  EXPECT_EQ(b->Font()->Color, static_cast<Color>(0x0000FF));  // indexed 10: red
  EXPECT_EQ(b->Brush()->BackgroundColor, clDefault);          // applyFill 0
  EXPECT_EQ(b->DataFormat()->FormatCodeID(), 14);             // applyNumberFormat ignored
  EXPECT_EQ(C("C1")->StyleHandle()->Brush()->BackgroundColor, clDefault);  // no patternType
  EXPECT_EQ(N(C("D1")->StyleHandle()->Font()->Name), "Calibri");           // xfId out of range
  // The default cell style took the first font.
  EXPECT_EQ(N(book.CellStyles().DefaultStyle()->Font()->Name), "Calibri");
}

TEST_F(XlsxTest, SharedStringsKeepRunsAndTheirIndexes) {
  Load(Package(
      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c>"
      "<c r=\"E1\" t=\"s\"><v>9</v></c></row></sheetData>",
      {{"xl/sharedStrings.xml",
        Strings(
            "<si><r><t>Bold</t></r><r><rPr><b/><sz val=\"11\"/></rPr><t xml:space=\"preserve\"> "
            "part</t></r></si>"
            "<si><r><rPr><sz val=\"11\"/><rFont val=\"Calibri\"/></rPr><t>plain</t></r></si>"
            "<si/>"
            "<si><t>  spaced  </t></si>")}}));
  auto* rich = dynamic_cast<SpreadSheetFormattedSharedString*>(C("A1")->GetAsSharedString());
  ASSERT_NE(rich, nullptr);
  EXPECT_EQ(N(rich->Value()), "Bold part");
  // The leading text has no rPr and needs no run of its own, so one run is left. Start indexes
  // count from one: "Bold" takes 1 to 4, and the blank before "part" is character 5.
  ASSERT_EQ(rich->Runs().Count(), 1);
  EXPECT_EQ(rich->Runs().GetItem(0)->StartIndex(), 5);
  EXPECT_TRUE(HasStyle(rich->Runs().GetItem(0)->FontHandle()->Style, FontStyle::fsBold));
  // A leading run in the default font costs nothing: a plain string.
  EXPECT_EQ(dynamic_cast<SpreadSheetFormattedSharedString*>(C("B1")->GetAsSharedString()), nullptr);
  EXPECT_EQ(N(C("B1")->GetAsString()), "plain");
  // The empty entry still takes index 2 (its cell holds no text and is packed away).
  EXPECT_TRUE(!C("C1") || C("C1")->GetAsString().empty());
  // Index 3 gives this text only if the empty entry before it was counted. The blanks at both ends
  // are kept although the t element has no xml:space.
  EXPECT_EQ(N(C("D1")->GetAsString()), "  spaced  ");
  EXPECT_TRUE(!C("E1") || C("E1")->IsEmptyValue());  // outside the list: a warning, no value
}

TEST_F(XlsxTest, ViewsPanesSizesColumnsAndRows) {
  // The view starts at C5, so the frozen panes are counted from there. The first selection belongs
  // to the topLeft pane, not the active one, and must be passed over. The last row has no r, and
  // its cell has none either.
  Load(Package(
      "<sheetPr><outlinePr summaryBelow=\"0\"/></sheetPr>"
      "<sheetViews><sheetView zoomScale=\"75\" topLeftCell=\"C5\" showGridLines=\"0\">"
      "<pane xSplit=\"2\" ySplit=\"3\" topLeftCell=\"F9\" activePane=\"bottomRight\" "
      "state=\"frozen\"/>"
      "<selection pane=\"topLeft\" sqref=\"Z9\"/>"
      "<selection pane=\"bottomRight\" activeCell=\"C4\" sqref=\"A:A B3:C4 "
      "A:A\"/></sheetView></sheetViews>"
      "<sheetFormatPr defaultRowHeight=\"15\" baseColWidth=\"10\"/>"
      "<cols><col min=\"1\" max=\"3\" width=\"20\" customWidth=\"1\" hidden=\"1\" "
      "outlineLevel=\"1\"/>"
      "<col min=\"5\" max=\"70000\" width=\"5\"/></cols>"
      "<sheetData><row r=\"2\" ht=\"30\" customHeight=\"1\" outlineLevel=\"2\"/>"
      "<row r=\"3\" outlineLevel=\"1\" hidden=\"1\"/><row><c><v>1</v></c></row></sheetData>"));
  SpreadSheetTableView& sheet = S();
  EXPECT_EQ(sheet.Options().ZoomFactor(), 100);  // zoomScale alone is not read
  EXPECT_EQ(sheet.Options().Get(SpreadSheetTableViewOptions::GridLines), DefaultBoolean::bFalse);
  EXPECT_EQ(sheet.Options().Get(SpreadSheetTableViewOptions::Headers), DefaultBoolean::bDefault);
  // FrozenColumn and FrozenRow are the last frozen indexes, counted from the view's top left cell
  // C5, which is column 2, row 4. Two columns give 2 + 2 - 1 = 3, and three rows give 4 + 3 - 1 =
  // 6.
  EXPECT_EQ(sheet.FrozenColumn(), 3);
  EXPECT_EQ(sheet.FrozenRow(), 6);
  SpreadSheetTableViewSelection& selection = sheet.Selection();
  // The list names A:A twice and B3:C4 once, and the repeated area is kept once. The focus is the
  // activeCell C4, row 3 and column 2 from zero.
  ASSERT_EQ(selection.Count(), 2);
  EXPECT_TRUE(selection.IsEntireColumnSelected(0));
  EXPECT_EQ(selection.FocusedRow(), 3);
  EXPECT_EQ(selection.FocusedColumn(), 2);
  EXPECT_EQ(sheet.Rows().Groups().ExpandButtonPosition(),
            SpreadSheetTableItemGroupExpandButtonPosition::gebpGroupStart);
  for (int c = 0; c < 3; ++c) {
    ASSERT_NE(sheet.Columns().Items(c), nullptr);
    EXPECT_FALSE(sheet.Columns().Items(c)->Visible());
    EXPECT_TRUE(sheet.Columns().Items(c)->IsCustomSize());
  }
  EXPECT_EQ(sheet.Columns().Items(3), nullptr);
  ASSERT_NE(sheet.Columns().Items(16383), nullptr);  // the run is clamped at the last column
  EXPECT_EQ(sheet.Columns().Groups().Count(), 1);
  // Points become pixels at 96 dpi: 30 * 96 / 72 = 40. The default height of 15 points gives the
  // 20 checked at the end of the test in the same way.
  EXPECT_EQ(sheet.Rows().Items(1)->Size(), 40);  // 30 points
  // The file's outlineLevel counts from one and OutlineLevel from zero, so level 2 on row 2 reads
  // as 1 and level 1 on row 3 as 0.
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(sheet.Rows(), 1), 1);
  EXPECT_EQ(SpreadSheetOutlineHelper::OutlineLevel(sheet.Rows(), 2), 0);
  EXPECT_FALSE(sheet.Rows().Items(2)->Visible());
  ASSERT_NE(sheet.GetCell(3, 0), nullptr);  // a row without r follows the last one
  EXPECT_EQ(sheet.Options().DefaultRowHeight(), 20);
}

TEST_F(XlsxTest, WholeSheetColumnRunSetsTheDefaultWidth) {
  // A run from 1 to 16384 covers the whole sheet. It is kept as the default width, so no column
  // object exists afterwards, which avoids making 16384 of them.
  Load(Package("<cols><col min=\"1\" max=\"16384\" width=\"20\"/></cols>"));
  EXPECT_EQ(S().Columns().First(), nullptr);
  const int32_t wide = S().Options().DefaultColumnWidth();
  // The second load replaces the content of the first, so the earlier width had to be copied out
  // before it. A hidden run over all columns shows up as a smaller default width.
  Load(Package("<cols><col min=\"1\" max=\"16384\" hidden=\"1\"/></cols>"));
  EXPECT_LT(S().Options().DefaultColumnWidth(), wide);
}

TEST_F(XlsxTest, WorkbookPartScopesNamesByTheFilesSheetPositions) {
  Parts parts = Package("<sheetData/>");
  // Positions, sheetIds and relationship ids disagree, so a localSheetId resolved by the wrong one
  // gives the wrong sheet: 2 means Two, the third sheet element, although its sheetId is 1. The
  // chart sheet at position 0 counts too; leaving it out would shift each later index by one.
  parts["xl/workbook.xml"] =
      std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs +
      "\"><workbookPr date1904=\"1\"/><workbookProtection lockStructure=\"1\" "
      "workbookPassword=\"CC3D\"/><bookViews><workbookView activeTab=\"1\" "
      "showHorizontalScroll=\"0\"/></bookViews><sheets>"
      "<sheet name=\"Chart\" sheetId=\"7\" r:id=\"rId9\"/>"
      "<sheet name=\"One\" sheetId=\"3\" r:id=\"rId1\" state=\"hidden\"/>"
      "<sheet name=\"Two\" sheetId=\"1\" r:id=\"rId5\" state=\"veryHidden\"/></sheets>"
      "<definedNames><definedName name=\"onTwo\" localSheetId=\"2\" "
      "comment=\"c\">Two!$A$1</definedName>"
      "<definedName name=\"onChart\" localSheetId=\"0\">One!$A$1</definedName>"
      "<definedName name=\"global\">  One!$B$2 </definedName>"
      "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"1\">One!$A$1:$C$3</definedName>"
      "<definedName name=\"prices\">Table1[Price]</definedName>"
      "</definedNames><calcPr iterate=\"1\" iterateCount=\"7\" refMode=\"R1C1\"/></workbook>";
  // rId1 and rId5 reach the same worksheet part, one by a relative and one by an absolute target,
  // so two sheets are read from it. The chartsheet type of rId9 marks the sheet that becomes a
  // SpreadSheetChartSheet.
  parts["xl/_rels/workbook.xml.rels"] =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/chartsheet\" Target=\"chartsheets/sheet1.xml\"/></Relationships>";
  // The prefix x is bound to the same namespace as dc, yet its creator element is expected to be
  // skipped: the properties are matched by the prefix as written. The title carries an escaped
  // tab, which is decoded on reading.
  parts["docProps/core.xml"] =
      "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
      "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
      "xmlns:dcterms=\"http://purl.org/dc/terms/\" xmlns:x=\"http://purl.org/dc/elements/1.1/\">"
      "<dc:title>T_x0009_itle</dc:title><x:creator>skipped</x:creator>"
      "<dcterms:created>2020-01-02T03:04:05+02:00</dcterms:created></cp:coreProperties>";
  parts["_rels/.rels"] =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/"
      "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/></Relationships>";
  Load(parts);
  // The chart sheet keeps its place, as a sheet of its own kind.
  ASSERT_EQ(book.SheetCount(), 3);
  EXPECT_EQ(book.Sheets(0)->ClassName(), SpreadSheetChartSheet::kClassName);
  EXPECT_TRUE(book.Sheets(0)->Visible());
  EXPECT_FALSE(S(1).Visible());
  EXPECT_FALSE(S(2).Visible());  // very hidden stays hidden
  SpreadSheetDefinedNames& names = book.DefinedNames();
  const int32_t onTwo = names.IndexOf(u"onTwo", &S(2));
  ASSERT_GE(onTwo, 0);
  EXPECT_EQ(N(names.GetName(onTwo)->Comment()), "c");
  EXPECT_GE(names.IndexOf(u"onChart", book.Sheets(0)), 0);
  const int32_t global = names.IndexOf(u"global", nullptr);
  ASSERT_GE(global, 0);
  // The reference was parsed as A1 text although the workbook now speaks R1C1.
  EXPECT_EQ(N(names.GetName(global)->Reference()), "=One!R2C2");
  // A structured reference into a table is left out, with a warning, and nothing else.
  EXPECT_LT(names.IndexOf(u"prices", nullptr), 0);
  ASSERT_EQ(book.FileWarnings.size(), 1u);
  EXPECT_NE(book.FileWarnings[0].find(u"\"prices\""), core::String::npos);
  // The built-in name is turned into the sheet's print area, A1:C3 or {0, 0, 2, 2}, and must not
  // also appear among the defined names.
  EXPECT_LT(names.IndexOf(u"_xlnm.Print_Area"), 0);
  EXPECT_TRUE(S(1).OptionsPrint().Source().Area().Assigned());
  EXPECT_EQ(S(1).OptionsPrint().Source().Area().Rect(), (Area{0, 0, 2, 2}));
  EXPECT_EQ(book.OptionsView().DateTimeSystem(), SpreadSheetDateTimeSystem::dts1904);
  EXPECT_TRUE(book.OptionsProtection().Protected());
  EXPECT_FALSE(book.OptionsProtection().AllowChangeStructure());
  EXPECT_EQ(book.ActiveSheetIndex(), 0);  // the active tab is hidden: the visible one
  EXPECT_FALSE(book.OptionsView().HorizontalScrollBar());
  EXPECT_TRUE(book.OptionsBehavior().IterativeCalculation);
  EXPECT_EQ(book.OptionsBehavior().IterativeCalculationMaxCount(), 7);
  EXPECT_TRUE(book.OptionsView().R1C1Reference());
  using M = SpreadSheetOptionsMetadata;
  EXPECT_EQ(N(book.OptionsMetadata().Text(M::Title)), "T\title");
  EXPECT_EQ(N(book.OptionsMetadata().Text(M::CreatedBy)), "");
  core::DateTimeParts created = core::DecodeDateTime(book.OptionsMetadata().Date(M::Created));
  // The time is kept in UTC: 03:04:05 at an offset of +02:00 is 01:04:05.
  EXPECT_EQ(created.Hour, 1);
}

// ---- Errors
// ---------------------------------------------------------------------------------------

std::string Nested(int depth) {
  // The tags are opened and closed in equal number, so the markup is well formed and its depth is
  // what has to be refused. A parser that recursed once per level could run out of stack here.
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<x>";
  for (int i = 0; i < depth; ++i) s += "</x>";
  return s;
}

TEST_F(XlsxTest, DamagedPackagesGiveTheirErrorAndKeepThePreviousWorkbook) {
  // Make is a function, so each package is built when its turn comes and the list itself stays
  // small. Message is searched for within the error's text, not compared with all of it.
  struct Case {
    const char* Name;
    std::function<Parts()> Make;
    const char* Message;
  };
  const Case cases[] = {
      {"no workbook",
       [] {
         Parts p = Package("");
         p["_rels/.rels"] =
             "<Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";
         return p;
       },
       "Unsupported document type"},
      {"a word-processing document",
       [] {
         Parts p = Package("");
         p["[Content_Types].xml"] =
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
         return p;
       },
       "Unsupported document type"},
      {"missing part",
       [] {
         Parts p = Package("");
         p.erase("xl/worksheets/sheet1.xml");
         return p;
       },
       "File \"xl/worksheets/sheet1.xml\" cannot be found in the package"},
      {"no content types",
       [] {
         Parts p = Package("");
         p.erase("[Content_Types].xml");
         return p;
       },
       "File \"[Content_Types].xml\" cannot be found in the package"},
      {"truncated part",
       [] {
         return Package(
             "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\">"
             "<c r=\"A2\"><v>2");
       },
       "damaged"},
      {"nested 100,000 deep", [] { return Package(Nested(100000)); }, "damaged"},
      {"row r of 10^9", [] { return Package("<sheetData><row r=\"1000000000\"/></sheetData>"); },
       "The \"1000000000\" row index is invalid"},
      {"array formula over the whole sheet",
       [] {
         // XFD1048576 is the last cell of a sheet, so the area has 16384 * 1048576 = 2^34 cells, a
         // formula of one character asking for 17 billion of them. The limit has to be checked
         // before the area is filled.
         return Package(
             "<sheetData><row r=\"1\"><c r=\"A1\"><f t=\"array\" "
             "ref=\"A1:XFD1048576\">1</f></c></row></sheetData>");
       },
       "array formulas span more than"},
      {"cell column past XFD",
       [] { return Package("<sheetData><row r=\"1\"><c r=\"XFE1\"/></row></sheetData>"); },
       "The \"XFE1\" column index is invalid"},
      {"style index outside the list",
       [] {
         return Package("<sheetData><row r=\"1\"><c r=\"A1\" s=\"5\"/></row></sheetData>",
                        {{"xl/styles.xml", Styles("<cellXfs><xf/></cellXfs>")}});
       },
       "The \"5\" style index is invalid"},
      {"shared formula without its master",
       [] {
         return Package(
             "<sheetData><row r=\"1\"><c r=\"A1\"><f t=\"shared\" si=\"3\"/></c>"
             "</row></sheetData>");
       },
       "shared formula"},
      {"unknown sheet relationship",
       [] {
         Parts p = Package("");
         p["xl/workbook.xml"] = std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" +
                                kRelNs +
                                "\"><sheets><sheet name=\"S\" r:id=\"rId7\"/></sheets></workbook>";
         return p;
       },
       "The \"rId7\" relationship ID is invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh workbook with a known cell is set up for each case, since a load that wrongly went
    // through would otherwise hand its content to the next one. After the error that cell must
    // still be there: a failed load has to leave the workbook as it found it.
    book.CreateNew();
    S().CreateCell(0, 0)->SetAsString(u"previous");
    book.SetModified(false);
    try {
      Load(c.Make());
      ADD_FAILURE() << "no error";
    } catch (const SpreadSheetError& e) {
      EXPECT_NE(N(e.Message()).find(c.Message), std::string::npos) << N(e.Message());
    }
    ASSERT_EQ(book.SheetCount(), 1);
    ASSERT_NE(C("A1"), nullptr);
    EXPECT_EQ(N(C("A1")->GetAsString()), "previous");
  }
}

TEST_F(XlsxTest, DeflateBombsAndHugeSheetsAreRefused) {
  // 512 MiB of empty cells (2^27) in a package of a few hundred kilobytes, and a 100 MB
  // part of blanks: both pass the inflation ratio the archive allows.
  for (const int64_t cells : {int64_t{1} << 27, int64_t{0}}) {
    Parts parts = Package("");
    std::string sheet = Sheet("<sheetData><row r=\"1\">");
    if (cells) {
      sheet.reserve(sheet.size() + static_cast<size_t>(cells) * 4 + 64);
      // Doubling the 4 bytes of the empty cell 27 times gives 2^29 bytes, exactly cells * 4, so
      // nothing has to be cut off.
      std::string many = "<c/>";
      while (many.size() < static_cast<size_t>(cells) * 4) many += many;
      sheet += many;
    } else {
      sheet.append(100000000, ' ');
    }
    sheet += "</row></sheetData></worksheet>";
    parts["xl/worksheets/sheet1.xml"] = std::move(sheet);
    const std::vector<uint8_t> bytes = Zip(parts);
    EXPECT_LT(bytes.size(), size_t{1} << 20);
    book.CreateNew();
    S().CreateCell(0, 0)->SetAsFloat(42);
    EXPECT_THROW(Load(book, bytes), SpreadSheetError);
    EXPECT_EQ(C("A1")->GetAsFloat(), 42);
  }
}

TEST_F(XlsxTest, PartsThatWouldInflatePastTheBudgetAreRefused) {
  // The sheet part as 16 MiB of blanks deflated, declared as 10 GB (past the load's
  // budget), as its true size (past the inflation ratio), and as 1 KiB (a lying size: the
  // inflation stops there).
  const std::string blanks(16 << 20, ' ');
  uint32_t crc = 0;
  // Deflated once and reused for the three sizes. ZipDeflate returns the CRC through its last
  // argument, so the checksum is right in each archive and the declared size is what differs.
  const std::vector<uint8_t> deflated = platform::storage::ZipDeflate(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(blanks.data()), blanks.size()),
      crc);
  // 10 << 30 is 10737418240 and does not fit in 32 bits, hence the 64-bit type. The true size is
  // 16777216 bytes, and 1024 is far less than what the data inflates to.
  for (const uint64_t declared : {uint64_t{10} << 30, uint64_t{blanks.size()}, uint64_t{1024}}) {
    SCOPED_TRACE(declared);
    core::MemoryStream stream;
    {
      platform::storage::ZipArchiveWriter zip(stream);
      for (const auto& [name, text] : Package("")) {
        if (name == "xl/worksheets/sheet1.xml") continue;
        zip.AddEntry(
            core::U16(name),
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
      }
      zip.AddDeflatedEntry(u"xl/worksheets/sheet1.xml", deflated, crc, declared);
      zip.Close();
    }
    EXPECT_THROW(Load(book, stream.Data()), SpreadSheetError);
  }
}

TEST_F(XlsxTest, AWorksheetWithAWrongChecksumOrSizeLoadsWithAWarning) {
  // Rows enough for the part to inflate in many pieces while it is parsed.
  std::string rows = "<sheetData>";
  // Row r holds r * 3, so A1 is 3 and A3000 is 9000. Checking both ends shows that the first rows
  // and the last ones arrived.
  for (int r = 1; r <= 3000; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
            std::to_string(r * 3) + "</v></c></row>";
  const Parts parts = Package(rows + "</sheetData>");
  const std::string& sheet = parts.at("xl/worksheets/sheet1.xml");
  uint32_t crc = 0;
  const std::vector<uint8_t> deflated = platform::storage::ZipDeflate(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(sheet.data()), sheet.size()), crc);
  // The compressed data is the same and intact in each case; just the recorded checksum or size is
  // off. crc ^ 1 flips one bit. Here the size is wrong by half or by 10 bytes and the load goes
  // on, whereas the test above puts 16 MiB behind a claim of 1 KiB and expects a refusal.
  const struct {
    const char* what;
    uint32_t crc;
    uint64_t size;
  } cases[] = {{"a wrong CRC", crc ^ 1, sheet.size()},
               {"a size claimed smaller", crc, sheet.size() / 2},
               {"a size claimed larger", crc, sheet.size() + 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    core::MemoryStream stream;
    {
      platform::storage::ZipArchiveWriter zip(stream);
      for (const auto& [name, text] : parts)
        if (name != "xl/worksheets/sheet1.xml")
          zip.AddEntry(
              core::U16(name),
              std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
      zip.AddDeflatedEntry(u"xl/worksheets/sheet1.xml", deflated, c.crc, c.size);
      zip.Close();
    }
    Load(book, stream.Data());
    EXPECT_EQ(C("A1")->GetAsFloat(), 3);
    EXPECT_EQ(C("A3000")->GetAsFloat(), 9000);
    // The same workbook is loaded three times, so a count of one also shows that the warnings of
    // an earlier load do not pile up.
    ASSERT_EQ(book.FileWarnings.size(), 1u);
    EXPECT_NE(book.FileWarnings[0].find(u"sheet1.xml"), String::npos);
  }
}

TEST_F(XlsxTest, TheCellLimitNamesItself) {
  std::string rows = "<sheetData>";
  // Three rows of two empty cells make 6, one over the limit of 5 set below. Cells without a value
  // count as well.
  for (int r = 1; r <= 3; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c/><c/></row>";
  rows += "</sheetData>";
  core::MemoryStream stream(Zip(Package(rows)));
  SpreadSheetXLSXReader reader(&book, stream);
  // The limit belongs to the reader, so the test builds one itself instead of loading through the
  // format, and has to lower it before ReadData.
  reader.MaxCells = 5;
  try {
    reader.ReadData();
    ADD_FAILURE() << "no error";
  } catch (const SpreadSheetReaderError& e) {
    EXPECT_NE(N(e.Message()).find("5"), std::string::npos) << N(e.Message());
  }
}

// ---- Writing
// ---------------------------------------------------------------------------------------

// Everything a save must keep, as text.
std::string Describe(CustomSpreadSheet& b) {
  // Texts in A1 whatever the workbook's reference style.
  const bool r1c1 = b.OptionsView().R1C1Reference();
  // Switched for the length of this function and put back at the end, so describing a workbook
  // does not change it. The original style goes into the first word of the text, where a
  // difference still shows.
  b.OptionsView().SetR1C1Reference(false);
  std::string out = r1c1 ? "R1C1 " : "A1 ";
  for (int32_t i = 0; i < b.SheetCount(); ++i) {
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(b.Sheets(i));
    out += "[" + N(sheet->GetCaption()) + (sheet->Visible() ? "" : " hidden") + "]";
    // Covers rows and columns 0 to 30. A cell that Fill put outside this square would not be
    // compared, so the area has to grow with the fixture.
    sheet->ForEachCell(Area{0, 0, 30, 30}, [&](SpreadSheetCell* cell) {
      out += " " + N(cell->GetReference()) + "=";
      if (cell->IsFormula()) {
        out += N(cell->GetAsFormula()->AsText());
        if (cell->GetAsFormula()->IsArrayFormula()) out += "{array}";
      } else {
        // Numbers of any kind come back as reals: the format tells dates apart.
        int type = static_cast<int>(cell->DataType());
        if (cell->IsNumericValue()) {
          out += "number:" + XlsxFloatText(cell->GetAsFloat());
        } else {
          out += std::to_string(type) + ":" + N(cell->GetAsString());
        }
      }
      if (auto* rich = dynamic_cast<SpreadSheetFormattedSharedString*>(cell->GetAsSharedString()))
        for (int32_t r = 0; r < rich->Runs().Count(); ++r)
          out += "<run " + std::to_string(rich->Runs().GetItem(r)->StartIndex()) + " " +
                 std::to_string(rich->Runs().GetItem(r)->FontHandle()->Style) + ">";
      // The style text is a list of chosen properties: for the borders just the style of side 0,
      // for the brush the background colour and the style. A property has to be added here before
      // a round trip can notice its loss.
      const SpreadSheetCellStyleHandle* s = cell->StyleHandle();
      out += "{" + std::to_string(s->Brush()->BackgroundColor) + "," +
             std::to_string(static_cast<int>(s->Brush()->Style)) + "," +
             N(s->DataFormat()->FormatCode()) + "," + N(s->Font()->Name) + "," +
             std::to_string(s->Font()->Size) + "," + std::to_string(s->Font()->Style) + "," +
             std::to_string(s->Font()->Color) + "," +
             std::to_string(static_cast<int>(s->Borders()->BorderStyle[0])) + "," +
             std::to_string(static_cast<int>(s->AlignHorz())) + "," + std::to_string(s->States()) +
             "}";
    });
    for (SpreadSheetMergedCell* m = sheet->MergedCells().First(); m; m = m->Next())
      out += " M" + N(AreaToReferenceTextNoSheet(m->GetArea()));
    for (SpreadSheetHyperlink* h = sheet->Hyperlinks().First(); h; h = h->Next())
      out += " H" + N(AreaToReferenceTextNoSheet(h->GetArea())) + ">" + N(h->Value()) + "|" +
             N(h->DisplayText()) + "|" + N(h->ScreenTip());
    // Takes rows or columns alike, since both are passed as SpreadSheetTableItems. Each group is
    // written as start-finish/count, with a c when the user has collapsed it, so the row group
    // that Fill adds begins as G10-12.
    const auto groups = [&](SpreadSheetTableItems& items) {
      for (int32_t g = 0; g < items.Groups().Count(); ++g)
        out += " G" + std::to_string(items.Groups().Items(g)->StartIndex()) + "-" +
               std::to_string(items.Groups().Items(g)->FinishIndex()) + "/" +
               std::to_string(items.Groups().Items(g)->Count()) +
               (items.Groups().Items(g)->CollapsedByUser() ? "c" : "");
    };
    groups(sheet->Rows());
    groups(sheet->Columns());
    for (SpreadSheetTableColumn* c = sheet->Columns().First(); c; c = c->Next())
      if (!c->DefaultSize() || !c->Visible())
        out += " c" + std::to_string(c->Index()) + ":" + std::to_string(c->Size()) +
               (c->Visible() ? "" : "h");
    // Rows are listed for a custom size or for being hidden. A height measured from the content
    // after a load is not a custom one, so it stays out of the comparison.
    for (SpreadSheetTableRow* r = sheet->Rows().First(); r; r = r->Next())
      if (r->IsCustomSize() || !r->Visible())
        out += " r" + std::to_string(r->Index()) + ":" + std::to_string(r->Size()) +
               (r->Visible() ? "" : "h");
    out += " F" + std::to_string(sheet->FrozenRow()) + "," + std::to_string(sheet->FrozenColumn());
    out += " Z" + std::to_string(sheet->Options().ZoomFactor());
    out += " D" + std::to_string(sheet->Options().DefaultColumnWidth()) + "," +
           std::to_string(sheet->Options().DefaultRowHeight());
    if (sheet->OptionsPrint().Source().Area().Assigned())
      out += " P" + N(AreaToReferenceTextNoSheet(sheet->OptionsPrint().Source().Area().Rect()));
    out += "\n";
  }
  for (int32_t i = 0; i < b.DefinedNames().Count(); ++i) {
    SpreadSheetDefinedName* name = b.DefinedNames().GetName(i);
    out += "N" + N(name->Caption()) + "@" + (name->Scope() ? N(name->Scope()->GetCaption()) : "") +
           "=" + N(name->Reference()) + "/" + N(name->Comment()) + "\n";
  }
  out += "active " + std::to_string(b.ActiveSheetIndex());
  out += " title " + N(b.OptionsMetadata().Text(SpreadSheetOptionsMetadata::Title));
  b.OptionsView().SetR1C1Reference(r1c1);
  return out;
}

void Fill(CustomSpreadSheet& b) {
  auto* first = dynamic_cast<SpreadSheetTableView*>(b.Sheets(0));
  first->SetCaption(u"Data");
  // 0.1 + 0.2 is not the double nearest to 0.3. It needs 17 significant digits,
  // 0.30000000000000004, so a shorter text would read back as another number.
  first->CreateCell(0, 0)->SetAsFloat(0.1 + 0.2);
  // U+0001 and U+FFFE are not allowed in XML 1.0, even as character references, so they have to be
  // written as _x0001_ and _xFFFE_.
  first->CreateCell(0, 1)->SetAsString(u"ctl\x01 \xFFFE end");
  first->CreateCell(0, 2)->SetAsBoolean(true);
  first->CreateCell(0, 3)->SetAsError(SpreadSheetFormulaErrorCode::ecDivByZero);
  first->CreateCell(0, 4)->SetAsFloat(1e-300);
  first->CreateCell(0, 5)->SetAsString(u" two\nlines ");
  first->CreateCell(1, 0)->SetText(u"=A1*2+SUM(Data!A1:A1)");
  first->AddArrayFormula(u"=A1:B1", u"C3:D3");
  first->CreateCell(1, 1)->SetAsDateTime(43831.5);
  SpreadSheetCellStyle& style = first->CreateCell(1, 1)->Style();
  style.BeginUpdate();
  style.Font().SetName(u"Arial");
  style.Font().SetSize(14);
  style.Font().SetStyle(static_cast<FontStyles>(FontStyle::fsBold) |
                        static_cast<FontStyles>(FontStyle::fsItalic));
  style.Font().SetColor(static_cast<Color>(0x123456));
  style.Brush().SetBackgroundColor(static_cast<Color>(0x00FF00));
  style.GetBorder(Border::bLeft).SetStyle(SpreadSheetCellBorderStyle::sscbsThick);
  style.DataFormat().SetFormatCode(u"0.0000");
  style.SetAlignHorz(SpreadSheetDataAlignHorz::ssahRight);
  style.SetWordWrap(true);
  style.EndUpdate();
  SpreadSheetCell* pattern = first->CreateCell(1, 2);
  pattern->Style().Brush().SetStyle(SpreadSheetCellFillStyle::sscfsDiagCrossHatch);
  pattern->Style().Brush().SetForegroundColor(static_cast<Color>(0x0000FF));
  pattern->Style().Brush().SetBackgroundColor(static_cast<Color>(0xFFFFFF));
  first->MergedCells().Add(Area{0, 5, 2, 6});
  SpreadSheetHyperlink* web = first->Hyperlinks().Add(Area{0, 8, 0, 8});
  web->SetValue(u"https://example.org/a?b=1");
  web->SetDisplayText(u"shown");
  web->SetScreenTip(u"tip");
  // The sheet Second is added further down, so this link names a sheet that does not exist yet. It
  // is written as a location in the workbook, unlike the web link, which needs an external
  // relationship.
  first->Hyperlinks().Add(Area{1, 8, 1, 8})->SetValue(u"=Second!B2");
  first->FreezePanes(1, 2);
  first->Options().SetZoomFactor(150);
  // Indexes 4 to 6 are columns 5 to 7 in the file. They share one width and are all hidden, so the
  // writer can join them into one col element.
  for (int32_t c = 4; c <= 6; ++c) {
    first->Columns().CreateColumn(c)->SetSize(100);
    first->Columns().CreateColumn(c)->SetVisible(false);
  }
  first->Rows().CreateRow(3)->SetSize(40);
  // Fill creates no row object for 10 to 12, so these rows are known through their group alone,
  // and the writer still has to put them out.
  first->Rows().Groups().Add(10, 12);
  first->Columns().Groups().Add(8, 9);
  first->OptionsPrint().Source().Area().SetRect(Area{0, 0, 3, 3});
  auto* second = dynamic_cast<SpreadSheetTableView*>(b.AddSheet(u"Second"));
  second->CreateCell(1, 1)->SetAsInteger(7);
  // "plain " has six characters and run indexes count from one, so the bold run starts at 7. Both
  // the font and the string go through the workbook's tables, and what the tables return is used
  // from then on.
  auto* rich = new SpreadSheetFormattedSharedString(u"plain bold");
  SpreadSheetFontHandle* bold = b.CellStyles().Fonts().CreateFont();
  bold->Style = static_cast<FontStyles>(FontStyle::fsBold);
  SpreadSheetFormattedSharedStringRun* run = rich->Runs().Add();
  run->SetStartIndex(7);
  run->SetFontHandle(b.CellStyles().Fonts().AddFont(bold));
  second->CreateCell(2, 2)->SetAsSharedString(b.StringTable().Add(rich));
  auto* hidden = dynamic_cast<SpreadSheetTableView*>(b.AddSheet(u"Hidden"));
  hidden->SetVisible(false);
  b.DefinedNames().Add(u"Total", u"=Data!$A$1:$A$2");
  b.DefinedNames().Add(u"Local", u"=Second!$B$2", second)->SetComment(u"a comment");
  b.SetActiveSheetIndex(1);
  b.OptionsMetadata().SetText(SpreadSheetOptionsMetadata::Title, u"The title");
  // Files hold A1 texts whatever the workbook shows.
  b.OptionsView().SetR1C1Reference(true);
}

TEST_F(XlsxTest, ModelContentRoundTrips) {
  Fill(book);
  const std::string before = Describe(book);
  const std::vector<uint8_t> bytes = Save(book);
  CustomSpreadSheet copy;
  copy.CreateNew();
  Load(copy, bytes);
  EXPECT_EQ(Describe(copy), before);
  // Saved again (the rows now carry the heights measured after the load), the parts
  // come out the same.
  CustomSpreadSheet again;
  again.CreateNew();
  const std::vector<uint8_t> copyBytes = Save(copy);
  Load(again, copyBytes);
  // Compares the second save with the third, not with the first: by then both workbooks have come
  // from a file, so equal parts show that saving and loading have settled. at() throws if a part
  // is gone from the later save.
  const auto first = Unzip(copyBytes), second = Unzip(Save(again));
  for (const auto& [name, text] : first) {
    if (name == "docProps/core.xml") continue;
    EXPECT_EQ(second.at(name), text) << name;
  }
}

TEST_F(XlsxTest, SavesKeepTheDefaultFontAndTheFormulasValues) {
  // A LibreOffice-made workbook's default font (Arial 10) stays the first font and the
  // untouched cells' font; each formula is followed by its value and kind.
  Load(Package("<sheetData><row r=\"1\"><c r=\"A1\"><v>3</v></c></row></sheetData>",
               {{"xl/styles.xml", Styles("<fonts><font><sz val=\"10\"/><name val=\"Arial\"/></font>"
                                         "</fonts><cellXfs><xf fontId=\"0\"/></cellXfs>")}}));
  const char16_t* formulas[] = {u"=A1*2", u"=\"a\"&\"<b>\"", u"=A1>1", u"=A1/0"};
  // Row index 1 gives A2 to D2. The four formulas end in a number, a string, a boolean and an
  // error, the kinds the writer has to tell apart.
  for (int32_t c = 0; c < 4; ++c) S().CreateCell(1, c)->SetText(formulas[c]);
  const auto saved = Save(book);
  const auto parts = Unzip(saved);
  const std::string& styles = parts.at("xl/styles.xml");
  const size_t font = styles.find("<font>");
  ASSERT_NE(font, std::string::npos) << styles;
  // Compared up to the end tag, so an additional element or another order within the first font
  // fails too. Its position matters because spreadsheet programs take font 0 as the workbook's
  // default.
  EXPECT_EQ(styles.substr(font, styles.find("</font>") - font),
            "<font><sz val=\"10\"/><name val=\"Arial\"/><charset val=\"1\"/>")
      << styles;
  const std::string& sheet = parts.at("xl/worksheets/sheet1.xml");
  // The t attribute gives the kind of the value after the formula: none for a number, and str, b
  // and e for the others. Without str, a reader would try to take the text as a number.
  for (const char* cell : {"<c r=\"A2\" s=\"0\"><f>A1*2</f><v>6</v></c>",
                           "<c r=\"B2\" s=\"0\" t=\"str\"><f>\"a\"&amp;\"&lt;b&gt;\"</f>"
                           "<v>a&lt;b&gt;</v></c>",
                           "<c r=\"C2\" s=\"0\" t=\"b\"><f>A1&gt;1</f><v>1</v></c>",
                           "<c r=\"D2\" s=\"0\" t=\"e\"><f>A1/0</f><v>#DIV/0!</v></c>"})
    EXPECT_NE(sheet.find(cell), std::string::npos) << cell << "\n" << sheet;
  CustomSpreadSheet copy;
  copy.CreateNew();
  Load(copy, saved);
  const SpreadSheetFontHandle* reread =
      dynamic_cast<SpreadSheetTableView*>(copy.Sheets(0))->GetCell(0, 0)->StyleHandle()->Font();
  EXPECT_EQ(N(reread->Name), "Arial");
  EXPECT_EQ(reread->Size, 10);
}

TEST_F(XlsxTest, TheProtectionDialogsChoicesRoundTrip) {
  // The protection box is answered with its first states but "Sort" on and "Select locked
  // cells" off, and a password; password boxes with InputDefault.
  test::MessageDialogRecorder presenter;
  presenter.Result = platform::ui::ModalResult::None;
  // Starts from the states the dialog offers and changes two of them by their captions. The order
  // of the boxes does not matter, but the wording does: a changed caption would leave its box as
  // offered, and a check after the reload would fail.
  presenter.ProtectionAnswer = [](const platform::ui::ProtectionDialogRequest& r,
                                  std::vector<bool>& checked, String& password) {
    checked = r.checked;
    for (size_t i = 0; i < r.choices.size(); ++i) {
      if (r.choices[i] == u"Sort") checked[i] = true;
      if (r.choices[i] == u"Select locked cells") checked[i] = false;
    }
    password = u"secret";
    return true;
  };
  presenter.InputDefault = String();
  S().Protect();
  ASSERT_FALSE(presenter.Protections.empty());
  EXPECT_EQ(presenter.Protections.back().choices.size(),
            presenter.Protections.back().checked.size());
  ASSERT_TRUE(S().Options().Protected());
  CustomSpreadSheet copy;
  copy.CreateNew();
  Load(copy, Save(book));
  auto& sheet = *dynamic_cast<SpreadSheetTableView*>(copy.Sheets(0));
  using P = SpreadSheetSheetPermission;
  const SpreadSheetSheetProtectionOptions& protection = sheet.OptionsProtection();
  EXPECT_TRUE(sheet.Options().Protected());
  EXPECT_TRUE(protection.Permission(P::AllowSort));
  EXPECT_FALSE(protection.Permission(P::AllowSelectLockedCells));
  EXPECT_TRUE(protection.Permission(P::AllowSelectUnlockedCells));
  EXPECT_FALSE(protection.Permission(P::AllowFormatCells));
  presenter.InputDefault = u"wrong";
  // A wrong password has to throw, which shows that the file kept something to check it against,
  // not just the flag that the sheet is protected.
  EXPECT_THROW(sheet.Unprotect(), SpreadSheetInvalidPasswordError);
  presenter.InputDefault = u"secret";
  sheet.Unprotect();
  EXPECT_FALSE(sheet.Options().Protected());
}

TEST_F(XlsxTest, AFormatThatDoesNotApplyItsFontKeepsTheDefaultFont) {
  // LibreOffice writes its cell formats with applyFont="false": their cells keep font 0
  // (Arial 10), and a save points them to that one font, not to a Calibri 11 of its own.
  Load(Package(
      "<sheetData><row r=\"1\"><c r=\"A1\" s=\"0\"><v>3</v></c></row></sheetData>",
      {{"xl/styles.xml", Styles("<fonts><font><sz val=\"10\"/><name val=\"Arial\"/></font></fonts>"
                                "<cellXfs><xf numFmtId=\"164\" fontId=\"0\" applyFont=\"false\"/>"
                                "</cellXfs>")}}));
  const SpreadSheetFontHandle* font = S().GetCell(0, 0)->StyleHandle()->Font();
  EXPECT_EQ(N(font->Name), "Arial");
  EXPECT_EQ(font->Size, 10);
  const std::string styles = Unzip(Save(book)).at("xl/styles.xml");
  // A count of 1 shows that the font of the cell and the default font were recognised as the same
  // one.
  EXPECT_NE(styles.find("<fonts count=\"1\">"), std::string::npos) << styles;
  EXPECT_EQ(styles.find("Calibri"), std::string::npos) << styles;
}

TEST_F(XlsxTest, WrittenPartsFollowTheFormat) {
  Fill(book);
  const auto saved = Save(book);
  // With QV_XLSX_DUMP set to a path, the package is also written there, to be opened by hand or by
  // another program. The checks below do not depend on it.
  if (const char* dump = std::getenv("QV_XLSX_DUMP"))
    std::ofstream(dump, std::ios::binary)
        .write(reinterpret_cast<const char*>(saved.data()),
               static_cast<std::streamsize>(saved.size()));
  const auto parts = Unzip(saved);
  const std::string& sheet = parts.at("xl/worksheets/sheet1.xml");
  EXPECT_NE(sheet.find("<v>0.30000000000000004</v>"), std::string::npos);
  EXPECT_NE(sheet.find("<v>1e-300</v>"), std::string::npos);
  // Three adjacent hidden columns of one width: one run.
  EXPECT_NE(sheet.find("min=\"5\" max=\"7\""), std::string::npos);
  // The formula goes into the file without its equals sign, and with A1 references although Fill
  // has switched the workbook to R1C1.
  EXPECT_NE(sheet.find("<f t=\"array\" ref=\"C3:D3\">A1:B1</f>"), std::string::npos);
  EXPECT_NE(sheet.find("location=\"Second!B2\""), std::string::npos);
  // A row that exists only in a group is written with its level and no cells.
  EXPECT_NE(sheet.find("<row r=\"12\" outlineLevel=\"1\"/>"), std::string::npos);
  const std::string& strings = parts.at("xl/sharedStrings.xml");
  EXPECT_NE(strings.find("ctl_x0001_ _xFFFE_ end"), std::string::npos);
  EXPECT_NE(strings.find("<t xml:space=\"preserve\"> two"), std::string::npos);
  EXPECT_NE(strings.find("count=\"5\" uniqueCount=\"5\""), std::string::npos);
  EXPECT_NE(strings.find("<t xml:space=\"preserve\">plain </t>"), std::string::npos);
  const std::string& styles = parts.at("xl/styles.xml");
  // Spreadsheet programs reserve fills 0 and 1 for none and gray125, so gray125 is written even
  // though Fill does not use it.
  EXPECT_NE(styles.find("<patternFill patternType=\"none\"/>"), std::string::npos);
  EXPECT_NE(styles.find("<patternFill patternType=\"gray125\"/>"), std::string::npos);
  // Ids below 164 are kept for built-in formats, so the first custom code gets 164.
  EXPECT_NE(styles.find("formatCode=\"0.0000\" numFmtId=\"164\""), std::string::npos);
  const std::string& rels = parts.at("xl/_rels/workbook.xml.rels");
  EXPECT_NE(rels.find("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/worksheet\" Target=\"worksheets/sheet1.xml\""),
            std::string::npos);
  // The web address is kept in the sheet's relationships, so external mode is required: without
  // it, the target would count as a part of the package.
  EXPECT_NE(parts.at("xl/worksheets/_rels/sheet1.xml.rels").find("TargetMode=\"External\""),
            std::string::npos);
  EXPECT_NE(parts.at("[Content_Types].xml").find("PartName=\"/_rels/.rels\""), std::string::npos);
  const std::string& workbook = parts.at("xl/workbook.xml");
  // The print area set in Fill exists in the file as a built-in name scoped to sheet 0, where {0,
  // 0, 3, 3} becomes $A$1:$D$4.
  EXPECT_NE(
      workbook.find("<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Data!$A$1:$D$4"),
      std::string::npos)
      << workbook;
  EXPECT_NE(workbook.find("state=\"hidden\""), std::string::npos);
  // The template differs in the workbook part's content type only.
  const auto templ = Unzip(Save(book, SpreadSheetXLTXFormat::Instance()));
  EXPECT_NE(templ.at("[Content_Types].xml").find("spreadsheetml.template.main+xml"),
            std::string::npos);
}

TEST_F(XlsxTest, SavingWithEverySheetHiddenWritesNothing) {
  S().SetVisible(false);
  core::MemoryStream stream;
  try {
    book.SaveToStream(stream, &SpreadSheetXLSXFormat::Instance());
    ADD_FAILURE() << "no error";
  } catch (const SpreadSheetError& e) {
    EXPECT_EQ(N(e.Message()),
              "Cannot save the document because none of its sheets are visible. Make at least "
              "one sheet visible and try again.");
  }
  // An empty stream shows that the check comes before the first byte is written, so a refused save
  // does not leave half a file behind.
  EXPECT_EQ(stream.Size(), 0);
}

TEST_F(XlsxTest, APasswordSavesAnEncryptedContainer) {
  S().CreateCell(0, 0)->SetAsString(u"secret");
  book.Password = u"pass";
  core::MemoryStream stream;
  book.SaveToStream(stream, &SpreadSheetXLSXFormat::Instance());
  stream.Seek(0, core::SeekOrigin::Begin);
  EXPECT_TRUE(SpreadSheetXLSXFormat::Instance().CanReadFromStream(stream));
  // D0 CF are the first bytes of an OLE compound file, the container of an encrypted package; a
  // plain package would start with PK.
  EXPECT_EQ(std::string(stream.Data().begin(), stream.Data().begin() + 2), "\xD0\xCF");
  CustomSpreadSheet copy;
  copy.CreateNew();
  copy.Password = u"pass";
  // Rewound again, since the load reads from the current position, which the calls before may have
  // moved. No format is given, so the load has to recognise the encrypted container by its
  // content.
  stream.Seek(0, core::SeekOrigin::Begin);
  copy.LoadFromStream(stream);
  EXPECT_EQ(N(dynamic_cast<SpreadSheetTableView*>(copy.Sheets(0))->GetCell(0, 0)->GetAsString()),
            "secret");
}

}  // namespace
}  // namespace qv::sheet
