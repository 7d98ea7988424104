// XLSX worksheet parts beside the cells: print settings and protection read from small
// packages and written back.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/conditionalformatting/icon_sets.h"
#include "spreadsheet/conditionalformatting/scale_rules.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/formats/xlsx/tests/xlsx_test_support.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/styles/cell_style_handles.h"

namespace qv::sheet {
namespace {

using namespace xlsx_test;
using Permission = SpreadSheetSheetPermission;

// Feeds small hand-written worksheet fragments to the XLSX reader, checks the resulting model,
// then saves it and searches the written XML. Package wraps a fragment into a whole package, Load
// puts it into the fixture's workbook, and SheetPart saves that workbook anew at each call, so it
// shows the model as it stands at that moment. Several tests also load the saved bytes into a
// second workbook and repeat the same expectations there, through ExpectRules or a local lambda.
// Comments add a VML drawing and its relationships to the package, which CommentPackage assembles
// around the shapes of a test. The last test reads content that is not kept and compares the tally
// by kind.
std::string SheetPart(CustomSpreadSheet& book) {
  return Unzip(XlsxTest::Save(book))["xl/worksheets/sheet1.xml"];
}

// ---- Print settings -------------------------------------------------------------------------

TEST_F(XlsxTest, PrintSettingsRead) {
  // The fragment mixes forms a reader has to accept: "1", "true" and "false" as booleans, paper
  // sizes in millimetres, a footer without section markers and a page break that is not manual.
  Load(Package(
      "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr><sheetData/>"
      "<printOptions gridLines=\"1\" horizontalCentered=\"false\"/>"
      "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
      "footer=\"0.3\"/>"
      "<pageSetup paperWidth=\"210mm\" paperHeight=\"297mm\" fitToWidth=\"1\" fitToHeight=\"0\" "
      "orientation=\"landscape\" copies=\"40000\" useFirstPageNumber=\"1\" firstPageNumber=\"3\" "
      "pageOrder=\"overThenDown\" errors=\"NA\"/>"
      "<headerFooter><oddHeader>&amp;LLeft&amp;CMiddle&amp;RRight</oddHeader>"
      "<oddFooter>no markers</oddFooter><firstHeader>&amp;Cfirst</firstHeader></headerFooter>"
      "<rowBreaks count=\"3\"><brk id=\"20\" man=\"1\"/><brk id=\"5\"/><brk id=\"9\" man=\"true\"/>"
      "</rowBreaks>"));
  SpreadSheetTableViewOptionsPrint& print = S().OptionsPrint();
  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  using Mode = SpreadSheetTableViewOptionsPrintPageScaleMode;
  EXPECT_EQ(page.ScaleMode(), Mode::oppsmFitToPage);  // kept after fitToWidth
  // One page wide and as many pages high as needed: 0 is a value of its own here and must not be
  // taken for an absent attribute.
  EXPECT_EQ(page.FitToWidth(), 1u);
  EXPECT_EQ(page.FitToHeight(), 0u);
  EXPECT_EQ(page.FirstPageNumber(), 3u);
  EXPECT_EQ(page.GetOrientation(), SpreadSheetTableViewOptionsPrintPageOrientation::oppoLandscape);
  EXPECT_TRUE(page.Paper().Assigned());
  // The model keeps the paper in inches: 210 mm / 25.4 = 8.2677 and 297 mm / 25.4 = 11.6929.
  EXPECT_NEAR(page.Paper().CustomSize()[0], 8.2677, 1e-4);
  EXPECT_NEAR(page.Paper().CustomSize()[1], 11.6929, 1e-4);
  EXPECT_FLOAT_EQ(page.Margins().Value(SpreadSheetTableViewOptionsPrintPageMargins::Left), 0.7f);
  // The reader keeps 40000 as it is. The bound of 32767 applies on writing, as the saved part
  // shows below.
  EXPECT_EQ(print.Printing().Copies, 40000u);
  EXPECT_EQ(print.Printing().PageOrder,
            SpreadSheetTableViewOptionsPrintPrintingPageOrder::opppOverThenDown);
  // The setting has three states: horizontalCentered="false" is an explicit no, while the absent
  // vertical attribute stays at the default. Collapsing the two would change what is written back.
  EXPECT_EQ(print.Printing().HorizontalCentered, DefaultBoolean::bFalse);
  EXPECT_EQ(print.Printing().VerticalCentered, DefaultBoolean::bDefault);
  EXPECT_EQ(print.Source().GridLines(), DefaultBoolean::bTrue);
  EXPECT_EQ(print.Source().CellComments(),
            SpreadSheetTableViewOptionsPrintSourceCellComments::psccNone);
  EXPECT_EQ(print.Source().ErrorIndication(),
            SpreadSheetTableViewOptionsPrintSourceErrorIndication::pseiNA);
  SpreadSheetTableViewOptionsPrintHeaderFooter& hf = print.HeaderFooter();
  EXPECT_EQ(N(hf.CommonHeader().LeftSection()), "Left");
  EXPECT_EQ(N(hf.CommonHeader().CenterSection()), "Middle");
  EXPECT_EQ(N(hf.CommonHeader().RightSection()), "Right");
  // A footer text without &L, &C or &R ends up in none of the three sections.
  EXPECT_EQ(N(hf.CommonFooter().LeftSection() + hf.CommonFooter().CenterSection() +
              hf.CommonFooter().RightSection()),
            "");
  EXPECT_FALSE(hf.FirstPageHeader().Assigned());  // no differentFirst
  // The break at 5 has no man attribute and is left out. The other two stay in the order of the
  // file, 20 before 9, and are sorted on writing.
  EXPECT_EQ(print.Pagination().RowPageBreaks(), (std::vector<uint32_t>{20, 9}));

  // Written back: single-precision margins, the paper in inches, breaks manual and sorted,
  // copies bounded, orientation and cellComments always there.
  const std::string part = SheetPart(book);
  // The margin 0.7 is held in single precision, and with 15 digits that float reads
  // 0.699999988079071. The paper widths show the same digits: 210 / 25.4 = 8.26771653543307.
  for (const char* expected :
       {"<pageSetUpPr fitToPage=\"true\"/>", "left=\"0.699999988079071\"",
        "paperWidth=\"8.26771653543307in\" paperHeight=\"11.6929133858268in\"", "copies=\"32767\"",
        "orientation=\"landscape\" fitToHeight=\"0\" fitToWidth=\"1\"",
        "firstPageNumber=\"3\" useFirstPageNumber=\"true\"", "cellComments=\"none\"",
        "<printOptions horizontalCentered=\"false\" gridLines=\"true\" gridLinesSet=\"true\"/>",
        "<oddHeader>&amp;LLeft&amp;CMiddle&amp;RRight</oddHeader>",
        "<rowBreaks count=\"2\" manualBreakCount=\"2\"><brk id=\"9\" min=\"0\" max=\"0\" "
        "man=\"true\"/><brk id=\"20\""})
    EXPECT_NE(part.find(expected), std::string::npos) << expected << "\n" << part;
  // The first-page header was not taken into the model, so a save must not bring it back.
  EXPECT_EQ(part.find("firstHeader"), std::string::npos);
  // In the schema's order: protection after the cells, print settings after the links.
  EXPECT_LT(part.find("<sheetData"), part.find("<printOptions"));
  // A missing element on the left makes find return npos, the largest size_t, so the comparison
  // fails then too.
  EXPECT_LT(part.find("<pageMargins"), part.find("<pageSetup "));
  EXPECT_LT(part.find("<headerFooter"), part.find("<rowBreaks"));
}

TEST_F(XlsxTest, PrintSettingsRoundTrip) {
  SpreadSheetTableViewOptionsPrint& print = S().OptionsPrint();
  print.Page().Paper().SetSizeID(9);
  print.Page().SetScale(75);
  print.HeaderFooter().EvenPagesFooter().SetRightSection(u"&P of &N");
  // The spaces at both ends must survive the XML. The header itself returns only if the save also
  // marks the first page as different, since the reader drops it without that mark, as the test
  // above shows.
  print.HeaderFooter().FirstPageHeader().SetCenterSection(u" spaced ");
  // Given out of order on purpose: written sorted, they come back as 3, 7.
  print.Pagination().SetColumnPageBreaks({7, 3});
  print.Source().SetCellComments(SpreadSheetTableViewOptionsPrintSourceCellComments::psccAtEnd);
  CustomSpreadSheet loaded;
  loaded.CreateNew();
  Load(loaded, Save(book));
  SpreadSheetTableViewOptionsPrint& read =
      dynamic_cast<SpreadSheetTableView*>(loaded.Sheets(0))->OptionsPrint();
  EXPECT_EQ(read.Page().Paper().SizeID(), 9);
  EXPECT_EQ(read.Page().Scale(), 75);
  // Setting a scale must also bring back the matching mode, or the 75% would be stored without
  // being in effect.
  EXPECT_EQ(read.Page().ScaleMode(),
            SpreadSheetTableViewOptionsPrintPageScaleMode::oppsmAdjustToScale);
  EXPECT_EQ(N(read.HeaderFooter().EvenPagesFooter().RightSection()), "&P of &N");
  EXPECT_EQ(N(read.HeaderFooter().FirstPageHeader().CenterSection()), " spaced ");
  EXPECT_EQ(read.Pagination().ColumnPageBreaks(), (std::vector<uint32_t>{3, 7}));
  EXPECT_EQ(read.Source().CellComments(),
            SpreadSheetTableViewOptionsPrintSourceCellComments::psccAtEnd);
}

// ---- Protection -----------------------------------------------------------------------------

TEST_F(XlsxTest, SheetProtectionReadsItsPermissionsAndHashes) {
  // In the file an attribute of "1" forbids an action and "0" permits it, the reverse of the
  // fields here: sort="0" expects AllowSort to be true.
  struct Case {
    const char* Attributes;
    // (the model forbids selecting locked cells where unlocked ones cannot be selected)
    bool AllowDelete, AllowSort, AllowObjects, AllowSelectUnlocked;
  };
  const Case cases[] = {
      // Only sheet="1": deleting, formatting, inserting and sorting forbidden, objects and
      // selection allowed.
      {"sheet=\"1\"", false, false, true, true},
      {"sheet=\"1\" deleteRows=\"0\" deleteColumns=\"0\" sort=\"0\" objects=\"1\" "
       "selectUnlockedCells=\"1\"",
       true, true, false, false},
      // The singular spelling other writers used.
      {"sheet=\"1\" selectUnlockedCell=\"1\"", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Attributes);
    // Each case is loaded into the same workbook, so it also shows that the permissions of the
    // case before do not linger.
    Load(Package(std::string("<sheetData/><sheetProtection ") + c.Attributes + "/>"));
    SpreadSheetSheetProtectionOptions& p = S().OptionsProtection();
    EXPECT_TRUE(p.Protected());
    EXPECT_EQ(p.Permission(Permission::AllowDeleteColumns), c.AllowDelete);
    EXPECT_EQ(p.Permission(Permission::AllowDeleteRows), c.AllowDelete);
    // None of the cases names formatting cells or inserting rows, so both must stay at their
    // forbidden default.
    EXPECT_FALSE(p.Permission(Permission::AllowFormatCells));
    EXPECT_FALSE(p.Permission(Permission::AllowInsertRows));
    EXPECT_EQ(p.Permission(Permission::AllowSort), c.AllowSort);
    EXPECT_EQ(p.Permission(Permission::AllowEditContainers), c.AllowObjects);
    // Follows the unlocked flag: the second case sets just selectUnlockedCells, and still
    // selecting locked cells is forbidden as well.
    EXPECT_EQ(p.Permission(Permission::AllowSelectLockedCells), c.AllowSelectUnlocked);
    EXPECT_EQ(p.Permission(Permission::AllowSelectUnlockedCells), c.AllowSelectUnlocked);
  }

  // A SHA-512 hash computed outside (salt 1..16, 1,000 spins) opens with its password, and
  // survives a save with the standard attribute names.
  Load(Package(
      "<sheetData/><sheetProtection algorithmName=\"SHA-512\" "
      "hashValue=\"LFo0BdnDBX+w9uM3qReBgNicfjthTZMt1pKSMwPehI8QPCf5DKXRyRUkpebvOvO2xciG1VGyQJuqY6Qm"
      "tcKrmQ==\" saltValue=\"AQIDBAUGBwgJCgsMDQ4PEA==\" spinCount=\"1000\" sheet=\"1\" "
      "objects=\"1\"/>"));
  // Runs on the workbook as read and again on its saved copy. An ASSERT inside leaves the lambda
  // alone, and the test goes on after it.
  const auto check = [](CustomSpreadSheet& b) {
    SpreadSheetSheetProtectionOptions& p =
        dynamic_cast<SpreadSheetTableView*>(b.Sheets(0))->OptionsProtection();
    ASSERT_TRUE(p.ProtectionInfo());
    // The two passwords differ in the case of one letter, so the comparison has to respect case.
    EXPECT_FALSE(p.ProtectionInfo()->CheckPassword(u"geheim"));
    EXPECT_TRUE(p.ProtectionInfo()->CheckPassword(u"Geheim"));
    EXPECT_FALSE(p.Permission(Permission::AllowEditContainers));
  };
  check(book);
  const std::string part = SheetPart(book);
  // The source has no such attribute, yet it is written out with its value.
  EXPECT_NE(part.find("selectUnlockedCells=\"false\""), std::string::npos) << part;
  // The "=" right after the singular name keeps this search from matching the plural attribute,
  // where an "s" stands between.
  EXPECT_EQ(part.find("selectUnlockedCell="), std::string::npos);
  EXPECT_NE(part.find("algorithmName=\"SHA-512\""), std::string::npos);
  EXPECT_LT(part.find("<sheetData"), part.find("<sheetProtection"));
  CustomSpreadSheet loaded;
  loaded.CreateNew();
  Load(loaded, Save(book));
  check(loaded);

  // The legacy 16-bit hash.
  Load(Package("<sheetData/><sheetProtection password=\"CC1A\" sheet=\"true\"/>"));
  // The short hash is held by another class than the salted one, and the cast is null for any
  // other kind of protection.
  auto* legacy = dynamic_cast<SpreadSheetStandardProtectionInfo*>(
      S().OptionsProtection().ProtectionInfo().get());
  ASSERT_TRUE(legacy);
  // What the model keeps is the hash as hexadecimal text, so it can be written back unchanged
  // without knowing the password.
  EXPECT_EQ(N(legacy->KeyWordAsString()), "CC1A");
  EXPECT_NE(SheetPart(book).find("password=\"CC1A\""), std::string::npos);
}

// ---- Conditional formatting -----------------------------------------------------------------

constexpr const char* kX14 = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
// Formulas (xm:f) and areas (xm:sqref) of the extension rules are in this namespace, while the
// rules around them are in kX14.
constexpr const char* kXm = "http://schemas.microsoft.com/office/excel/2006/main";

// Rules as another program writes them: every type, a data bar joined to its extension,
// a custom icon set, a colour scale whose middle stop has no colour, priorities out of
// order and areas with "$".
std::string RulesSheet() {
  // Twelve rules in all: eleven in the main part and the custom icon set, which exists just in the
  // extension list. The x14 data bar is no rule of its own but the second half of the one in the
  // main part, found through the id ending in 1 that both carry.
  return std::string(
             "<sheetData/>"
             "<conditionalFormatting sqref=\"$A$1:$A$10 C1\">"
             "<cfRule type=\"cellIs\" dxfId=\"0\" priority=\"3\" operator=\"between\" "
             "stopIfTrue=\"1\"><formula>1</formula><formula>$B$1*2</formula></cfRule>"
             "<cfRule type=\"containsText\" priority=\"1\" operator=\"containsText\" text=\"x\">"
             "<formula>NOT(ISERROR(SEARCH(\"x\",A1)))</formula></cfRule>"
             "<cfRule type=\"aboveAverage\" priority=\"2\" aboveAverage=\"0\" stdDev=\"2\"/>"
             "<cfRule type=\"timePeriod\" priority=\"4\" timePeriod=\"today\"/>"
             "</conditionalFormatting>"
             "<conditionalFormatting sqref=\"B1:B10\">"
             "<cfRule type=\"top10\" priority=\"5\" rank=\"5\" bottom=\"1\" percent=\"1\"/>"
             "<cfRule type=\"duplicateValues\" priority=\"6\"/>"
             "<cfRule type=\"uniqueValues\"/>"
             "<cfRule type=\"colorScale\" priority=\"7\"><colorScale><cfvo type=\"min\"/>"
             "<cfvo type=\"percentile\" val=\"50\"/><cfvo type=\"num\" val=\"$D$1\"/>"
             "<color rgb=\"FFF8696B\"/><color auto=\"1\"/><color rgb=\"FF63BE7B\"/>"
             "</colorScale></cfRule>"
             "<cfRule type=\"colorScale\" priority=\"8\"><colorScale><cfvo type=\"min\"/>"
             "<cfvo type=\"min\"/><cfvo type=\"min\"/><cfvo type=\"max\"/></colorScale></cfRule>"
             "<cfRule type=\"dataBar\" priority=\"9\"><dataBar><cfvo type=\"min\"/><cfvo "
             "type=\"num\" val=\"0.5\"/><color rgb=\"FF638EC6\"/></dataBar><extLst><ext "
             "uri=\"{B025F937-C7B1-47D3-B67F-A62EFF666E3E}\" xmlns:x14=\"") +
         kX14 +
         "\"><x14:id>{00000000-0000-0000-0000-000000000001}</x14:id></ext></extLst></cfRule>"
         "<cfRule type=\"iconSet\" priority=\"10\"><iconSet iconSet=\"3Arrows\" reverse=\"1\" "
         "showValue=\"0\"><cfvo type=\"percent\" val=\"0\"/><cfvo type=\"percent\" val=\"33\"/>"
         "<cfvo type=\"percent\" val=\"67\" gte=\"0\"/></iconSet></cfRule>"
         "</conditionalFormatting>"
         "<extLst><ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\" xmlns:x14=\"" +
         kX14 +
         "\"><x14:conditionalFormattings>"
         "<x14:conditionalFormatting xmlns:xm=\"" +
         kXm +
         "\"><x14:cfRule type=\"dataBar\" id=\"{00000000-0000-0000-0000-000000000001}\">"
         "<x14:dataBar minLength=\"0\" maxLength=\"100\" border=\"1\" gradient=\"0\" "
         "direction=\"rightToLeft\" negativeBarBorderColorSameAsPositive=\"0\" "
         "axisPosition=\"middle\"><x14:cfvo type=\"autoMin\"/><x14:cfvo type=\"num\"><xm:f>0.5"
         "</xm:f></x14:cfvo><x14:borderColor rgb=\"FF000080\"/><x14:negativeFillColor "
         "rgb=\"FFFF0000\"/><x14:negativeBorderColor rgb=\"FF800000\"/><x14:axisColor "
         "rgb=\"FF00FF00\"/></x14:dataBar></x14:cfRule><xm:sqref>B1:B10</xm:sqref>"
         "</x14:conditionalFormatting>"
         "<x14:conditionalFormatting xmlns:xm=\"" +
         kXm +
         "\"><x14:cfRule type=\"iconSet\" priority=\"11\" id=\"{X}\"><x14:iconSet "
         "iconSet=\"3Triangles\" custom=\"1\"><x14:cfvo type=\"percent\"><xm:f>0</xm:f>"
         "</x14:cfvo><x14:cfvo type=\"percent\"><xm:f>40</xm:f></x14:cfvo><x14:cfvo "
         "type=\"percent\"><xm:f>80</xm:f></x14:cfvo><x14:cfIcon iconSet=\"3Flags\" "
         "iconId=\"2\"/><x14:cfIcon iconSet=\"NoIcons\" iconId=\"0\"/><x14:cfIcon "
         "iconSet=\"3Arrows\" iconId=\"7\"/></x14:iconSet></x14:cfRule><xm:sqref>E1:E5 G1"
         "</xm:sqref></x14:conditionalFormatting>"
         "</x14:conditionalFormattings></ext></extLst>";
}

// The one differential format is used by the "between" rule through dxfId 0. The other rules of
// RulesSheet name no format.
std::string DxfStyles() {
  return Styles(
      "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
      "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
      "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border/></borders>"
      "<cellXfs count=\"1\"><xf/></cellXfs><dxfs count=\"1\"><dxf><font><b/><color "
      "rgb=\"FF9C0006\"/></font><fill><patternFill><bgColor rgb=\"FFFFC7CE\"/></patternFill>"
      "</fill></dxf></dxfs>");
}

// Null when the rule at that place has another type, so callers assert the pointer before using
// it. The index is the place in priority order, not the order of the file.
template <class T>
T* RuleAs(CustomSpreadSheet& book, int32_t index) {
  SpreadSheetConditionalFormatting& cf =
      dynamic_cast<SpreadSheetTableView*>(book.Sheets(0))->ConditionalFormatting();
  return dynamic_cast<T*>(cf.GetRule(index));
}

// The rules of RulesSheet in the model, in priority order.
void ExpectRules(CustomSpreadSheet& book) {
  // Called on the workbook as first read and on its reloaded copy, so an expectation here must
  // hold for both. An ASSERT ends this function, not the calling test.
  SpreadSheetConditionalFormatting& cf =
      dynamic_cast<SpreadSheetTableView*>(book.Sheets(0))->ConditionalFormatting();
  // Twelve rules are written in the fragment and two are dropped, which leaves ten.
  ASSERT_EQ(cf.RuleCount(), 10);
  // Priority 1, 2, 3 first although read 3, 1, 2; the time period and the four-stop colour
  // scale are dropped; the unique values rule without priority ends the list.
  auto* text = RuleAs<SpreadSheetConditionalFormattingRuleExpression>(book, 0);
  ASSERT_TRUE(text);
  // The containsText rule is read as a plain expression rule made from its formula. The file
  // stores formulas without the leading "=", the model with it.
  EXPECT_EQ(N(text->Expression()), "=NOT(ISERROR(SEARCH(\"x\",A1)))");
  auto* average = RuleAs<SpreadSheetConditionalFormattingRuleAboveOrBelowAverage>(book, 1);
  ASSERT_TRUE(average);
  // aboveAverage="0" and stdDev="2" together select this operator: below the average by two
  // standard deviations. Without stdDev it would be another comparison.
  EXPECT_EQ(average->GetComparisonOperator(),
            SpreadSheetConditionalFormattingRuleAboveOrBelowAverageComparisonOperator::
                abacoBelowAverageOnStandardDeviation);
  EXPECT_EQ(average->StandardDeviationLevel(), 2);
  auto* between = RuleAs<SpreadSheetConditionalFormattingRuleCellIs>(book, 2);
  ASSERT_TRUE(between);
  EXPECT_EQ(between->GetComparisonOperator(),
            SpreadSheetConditionalFormattingRuleCellIsComparisonOperator::cicoBetween);
  EXPECT_EQ(N(between->Expression()), "=1");
  EXPECT_EQ(N(between->Expression2()), "=$B$1*2");
  EXPECT_TRUE(between->StopIfTrue());
  // Bold comes from the differential format 0 in DxfStyles, so this shows that the rule found its
  // style.
  EXPECT_TRUE(HasStyle(between->Style().Font().Style(), FontStyle::fsBold));
  // The sqref "$A$1:$A$10 C1" holds two areas separated by a space. The "$" signs have no effect
  // on the first one, which is A1:A10.
  EXPECT_EQ(between->Areas().Count(), 2u);
  EXPECT_EQ(between->Areas()[0], (Area{0, 0, 0, 9}));
  auto* top = RuleAs<SpreadSheetConditionalFormattingRuleTopBottomValues>(book, 3);
  ASSERT_TRUE(top);
  // The rank 5 counts as a percentage because of percent="1", so the rule covers the lowest 5
  // percent and not five cells.
  EXPECT_EQ(top->Value(), 5);
  EXPECT_EQ(top->GetDirection(),
            SpreadSheetConditionalFormattingRuleTopBottomValuesDirection::tbvdBottom);
  EXPECT_EQ(top->GetValueType(),
            SpreadSheetConditionalFormattingRuleTopBottomValuesValueType::tbvvtPercent);
  EXPECT_TRUE(RuleAs<SpreadSheetConditionalFormattingRuleDuplicateValues>(book, 4));
  using StopType = SpreadSheetConditionalFormattingRuleCustomScaleStopValueType;
  auto* scale = RuleAs<SpreadSheetConditionalFormattingRuleThreeColorScale>(book, 5);
  ASSERT_TRUE(scale);
  EXPECT_EQ(XlsxColorHex(scale->MinValue().Color()), "FFF8696B");
  // The stop's value is kept as a variant and compared as text, "50", which leaves its stored type
  // open.
  EXPECT_EQ(scale->MiddleValue().GetValueType(), StopType::cssvtPercentile);
  EXPECT_EQ(core::VariantToText(scale->MiddleValue().Value()), u"50");
  EXPECT_EQ(scale->MiddleValue().Color(), clDefault);  // "auto": no colour of its own
  EXPECT_EQ(XlsxColorHex(scale->MaxValue().Color()), "FF63BE7B");
  // A number stop whose value is a reference becomes a formula stop.
  EXPECT_EQ(scale->MaxValue().GetValueType(), StopType::cssvtFormula);
  EXPECT_EQ(N(core::VariantToText(scale->MaxValue().Value())), "=$D$1");
  auto* bar = RuleAs<SpreadSheetConditionalFormattingRuleDataBar>(book, 6);
  ASSERT_TRUE(bar);
  const auto& style = bar->Style();
  // This colour stands in the main part, the border, negative and axis colours in the extension.
  // All of them on one rule prove that the two halves were joined.
  EXPECT_EQ(XlsxColorHex(style.PositiveBarColor()), "FF638EC6");
  EXPECT_EQ(XlsxColorHex(style.PositiveBarBorderColor()), "FF000080");
  EXPECT_EQ(XlsxColorHex(style.NegativeBarColor()), "FFFF0000");
  EXPECT_EQ(XlsxColorHex(style.NegativeBarBorderColor()), "FF800000");
  EXPECT_EQ(XlsxColorHex(style.AxisColor()), "FF00FF00");
  EXPECT_EQ(style.GetAxisPosition(),
            SpreadSheetConditionalFormattingRuleDataBarAxisPosition::dbapMidpoint);
  EXPECT_EQ(style.GetDirection(),
            SpreadSheetConditionalFormattingRuleDataBarDirection::dbdRightToLeft);
  // gradient="0" in the extension means a solid fill.
  EXPECT_EQ(style.GetFillMode(), SpreadSheetConditionalFormattingRuleDataBarFillMode::dbfmSolid);
  EXPECT_EQ(bar->MaxValue().GetValueType(), StopType::cssvtValue);
  EXPECT_EQ(core::VariantToText(bar->MaxValue().Value()), u"0.5");
  EXPECT_EQ(bar->Areas()[0], (Area{1, 0, 1, 9}));
  auto* arrows = RuleAs<SpreadSheetConditionalFormattingRuleIconSet>(book, 7);
  ASSERT_TRUE(arrows);
  EXPECT_EQ(N(arrows->PresetName()), "3Arrows");
  EXPECT_EQ(arrows->GetOrder(), SpreadSheetConditionalFormattingRuleIconSetOrder::isioReversed);
  EXPECT_FALSE(arrows->ShowValue());
  // The third threshold has gte="0", so a value equal to 67 percent does not reach it. The
  // comparison is strictly greater.
  EXPECT_EQ(arrows->GetIconStop(2)->GetComparisonOperator(),
            SpreadSheetConditionalFormattingRuleIconSetStopComparisonOperator::isscoGreaterThan);
  // The custom set: a flag, no icon, and an icon id past its set keeping the stop's icon.
  auto* custom = RuleAs<SpreadSheetConditionalFormattingRuleIconSet>(book, 8);
  ASSERT_TRUE(custom);
  // The icons come from several sets, so no preset describes the rule as a whole.
  EXPECT_FALSE(custom->GetPreset());
  // The expected icons are looked up by set name, so the test does not depend on where a set's
  // icons are placed in the shared list.
  const auto& presets = ConditionalFormattingIconSet().Presets();
  const SpreadSheetConditionalFormattingIconSetPreset* flags = nullptr;
  const SpreadSheetConditionalFormattingIconSetPreset* triangles = nullptr;
  ASSERT_TRUE(presets.FindByName(u"3Flags", flags));
  ASSERT_TRUE(presets.FindByName(u"3Triangles", triangles));
  EXPECT_EQ(custom->GetIconStop(0)->IconIndex(), flags->GetIconIndex(2));
  // NoIcons is held as index -1, which differs from any icon and is written back as NoIcons.
  EXPECT_EQ(custom->GetIconStop(1)->IconIndex(), -1);
  // The stop asks for icon 7 of 3Arrows, a set of three. It falls back to the icon of its own
  // place in the rule's base set, the third triangle.
  EXPECT_EQ(custom->GetIconStop(2)->IconIndex(), triangles->GetIconIndex(2));
  EXPECT_EQ(core::VariantToText(custom->GetIconStop(1)->Value()), u"40");
  EXPECT_EQ(custom->Areas().Count(), 2u);
  EXPECT_TRUE(RuleAs<SpreadSheetConditionalFormattingRuleUniqueValues>(book, 9));
}

TEST_F(XlsxTest, ConditionalFormattingRulesReadAndWrite) {
  Load(Package(RulesSheet(), {{"xl/styles.xml", DxfStyles()}}));
  ExpectRules(book);

  const std::string part = SheetPart(book);
  // Data bars and the triangles only in the extension list, the arrows only in the main
  // part; a colour per stop; stop values as written numbers; rules over equal areas share
  // their element.
  const size_t ext = part.find("<extLst>");
  // The position of the extension list divides the part in two. Everything before it is the main
  // part, so the comparisons below tell where a rule was written.
  ASSERT_NE(ext, std::string::npos) << part;
  EXPECT_LT(part.find("<iconSet iconSet=\"3Arrows\" showValue=\"false\" reverse=\"true\">"), ext);
  // find returns the first occurrence, so a position after the list's start also rules out a copy
  // of the data bar in the main part.
  EXPECT_GT(part.find("type=\"dataBar\""), ext);
  EXPECT_GT(part.find("iconSet=\"3Triangles\""), ext);
  // Priorities are numbered afresh without gaps: the top10 rule had 5 and is now 4, since the time
  // period before it is gone. Rules without a format share entry 0, which moves the bold format of
  // the "between" rule from 0 to 1.
  for (const char* expected :
       {"<conditionalFormatting sqref=\"A1:A10 C1\"><cfRule type=\"expression\" dxfId=\"0\" "
        "priority=\"1\"><formula>NOT(ISERROR(SEARCH(\"x\",A1)))</formula></cfRule>",
        "<cfRule type=\"cellIs\" dxfId=\"1\" priority=\"3\" stopIfTrue=\"true\" "
        "operator=\"between\"><formula>1</formula><formula>$B$1*2</formula></cfRule>",
        "aboveAverage=\"0\" stdDev=\"2\"",
        "<cfRule type=\"top10\" dxfId=\"0\" priority=\"4\" rank=\"5\" bottom=\"true\" "
        "percent=\"true\"/>",
        "<colorScale><cfvo type=\"min\"/><cfvo type=\"percentile\" val=\"50\"/><cfvo "
        "type=\"formula\" val=\"$D$1\"/><color rgb=\"FFF8696B\"/><color auto=\"1\"/><color "
        "rgb=\"FF63BE7B\"/></colorScale>",
        "<x14:cfvo type=\"num\"><xm:f>0.5</xm:f></x14:cfvo>",
        "<x14:negativeFillColor rgb=\"FFFF0000\"/>", "<xm:sqref>E1:E5 G1</xm:sqref>",
        "<x14:cfIcon iconSet=\"NoIcons\" iconId=\"0\"/>"})
    EXPECT_NE(part.find(expected), std::string::npos) << expected << "\n" << part;

  CustomSpreadSheet loaded;
  loaded.CreateNew();
  Load(loaded, Save(book));
  // The same expectations again on the reloaded copy, so the renumbered priorities and moved
  // formats must not change the rules.
  ExpectRules(loaded);
}

TEST_F(XlsxTest, ConditionalFormattingWritesModelRules) {
  SpreadSheetConditionalFormatting& cf = S().ConditionalFormatting();
  using StopType = SpreadSheetConditionalFormattingRuleCustomScaleStopValueType;
  // Built over A1:A5, the same area as the "equal" rule added last, with the icon set over column
  // B between them.
  auto* scale = dynamic_cast<SpreadSheetConditionalFormattingRuleTwoColorScale*>(
      cf.Add(Area{0, 0, 0, 4}, &SpreadSheetConditionalFormattingRuleTwoColorScale::Create));
  scale->MinValue().SetValueType(StopType::cssvtValue);
  scale->MinValue().SetValue(core::Variant(0.1 + 0.2));
  // No colour has to be written as an element of its own, auto="1". Leaving it out would give the
  // scale fewer colours than stops.
  scale->MaxValue().SetColor(clNone);
  auto* boxes = dynamic_cast<SpreadSheetConditionalFormattingRuleIconSet*>(
      cf.Add(Area{1, 0, 1, 4}, &SpreadSheetConditionalFormattingRuleIconSet::Create));
  // This set is not among those of the main part, so the rule has to go to the extension list.
  boxes->SetPresetName(u"5Boxes");
  auto* equal = dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(
      cf.Add(Area{0, 0, 0, 4}, &SpreadSheetConditionalFormattingRuleCellIs::Create));
  equal->SetComparisonOperator(
      SpreadSheetConditionalFormattingRuleCellIsComparisonOperator::cicoEqual);
  // The "<" inside the text has to be escaped on writing, or the part would not be well-formed
  // XML.
  equal->SetExpression(u"=\"a<b\"");
  // "Equal" takes one operand. The second is set in the model to show that the writer leaves it
  // out.
  equal->SetExpression2(u"=5");
  const std::string part = SheetPart(book);
  EXPECT_NE(part.find("<cfvo type=\"num\" val=\"0.30000000000000004\"/>"), std::string::npos)
      << part;
  EXPECT_NE(part.find("<color auto=\"1\"/></colorScale>"), std::string::npos);
  EXPECT_NE(part.find("<formula>\"a&lt;b\"</formula></cfRule>"), std::string::npos);
  EXPECT_EQ(part.find("<formula>5</formula>"), std::string::npos);  // no second for "equal"
  EXPECT_NE(part.find("iconSet=\"5Boxes\""), std::string::npos);
  EXPECT_LT(part.find("<extLst>"), part.find("iconSet=\"5Boxes\""));
  // Counts the elements of the main part. Those of the extension list begin with "<x14:" and do
  // not match the search text.
  size_t elements = 0;
  for (size_t at = part.find("<conditionalFormatting "); at != std::string::npos;
       at = part.find("<conditionalFormatting ", at + 1))
    ++elements;
  // One element for two rules: with the icon set moved away, the scale and the "equal" rule follow
  // each other over the same area.
  EXPECT_EQ(elements, 1u);  // the icon set between them went to the extension list
}

// ---- Comments -------------------------------------------------------------------------------

constexpr const char* kVmlHead =
    "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:"
    "office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\">"
    "<o:idmap v:ext=\"edit\" data=\"1\"/></o:shapelayout><v:shapetype id=\"_x0000_t202\" "
    "coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\"><v:stroke "
    "joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";

// Wraps the given shapes in a VML part and adds three comments, on A1, B2 and C3. The sheet names
// the VML part through rId9, while the comments part is reached by its relationship alone. A shape
// belongs to the comment whose row and column its client data give.
Parts CommentPackage(const std::string& shapes) {
  Parts parts = Package("<sheetData/><legacyDrawing r:id=\"rId9\"/>");
  parts["xl/worksheets/_rels/sheet1.xml.rels"] =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/vmlDrawing\" Target=\"../drawings/vmlDrawing1.vml\"/>"
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/comments\" Target=\"../comments1.xml\"/></Relationships>";
  // A1 has a text of two runs with different fonts, B2 an author id past the list of two, and C3
  // the first author. Together they cover the author lookup and the joining of runs.
  parts["xl/comments1.xml"] =
      std::string("<comments xmlns=\"") + kMainNs +
      "\"><authors><author>Ann</author><author>Bob</author></authors><commentList>"
      "<comment ref=\"A1\" authorId=\"1\"><text><r><rPr><b/><sz val=\"9\"/><rFont "
      "val=\"Tahoma\"/></rPr><t>Bob:</t></r><r><rPr><sz val=\"9\"/><rFont val=\"Tahoma\"/></rPr>"
      "<t xml:space=\"preserve\"> first</t></r></text></comment>"
      "<comment ref=\"B2\" authorId=\"5\"><text><t>plain</t></text></comment>"
      "<comment ref=\"C3\" authorId=\"0\"><text><t>third</t></text></comment>"
      "</commentList></comments>";
  parts["xl/drawings/vmlDrawing1.vml"] = std::string(kVmlHead) + shapes + "</xml>";
  return parts;
}

// Row and column count from 0. The result is null where the cell has no comment, which the test
// below uses for a shape without one.
SpreadSheetCommentContainer* CommentAt(CustomSpreadSheet& book, int32_t row, int32_t column) {
  return dynamic_cast<SpreadSheetTableView*>(book.Sheets(0))
      ->Containers()
      .FindCommentContainer(row, column);
}

TEST_F(XlsxTest, CommentsReadWithTheirBoxes) {
  using Anchor = SpreadSheetContainerAnchorType;
  Load(CommentPackage(
      // A1: moves and sizes with its cells (neither flag), eight anchor values with spaces,
      // default insets
      // by insetmode, visible, the info background with an index after it at half opacity.
      "<v:shape type=\"#_x0000_t202\" o:insetmode=\"auto\" fillcolor=\"infoBackground [80]\" "
      "strokecolor=\"#3366ff\"><v:fill opacity=\"50%\"/><v:stroke dashstyle=\"dash\"/>"
      "<x:ClientData ObjectType=\"Note\"><x:Anchor>1, 15, 0, 2, 3, 31, 4, 1</x:Anchor>"
      "<x:TextHAlign>Center</x:TextHAlign><x:Row>0</x:Row><x:Column>0</x:Column><x:Visible/>"
      "</x:ClientData></v:shape>"
      // B2: absolute in the style, staying in place (x:MoveWithCells); insets in
      // millimetres; hidden.
      "<v:shape style=\"position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;"
      "height:59.25pt;z-index:2\" fillcolor=\"#ffffe1\"><v:textbox inset=\"3mm,3mm,3mm,3mm\"/>"
      "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:Row>1</x:Row><x:Column>1"
      "</x:Column></x:ClientData></v:shape>"
      // C3: moving but not sizing; seven anchor values, then a column of 10^9: both anchors
      // ignored.
      "<v:shape><x:ClientData ObjectType=\"Note\"><x:SizeWithCells/><x:Anchor>1, 2, 3, 4, 5, "
      "6, 7</x:Anchor>"
      "<x:Row>2</x:Row><x:Column>2</x:Column></x:ClientData></v:shape>"
      "<v:shape><x:ClientData ObjectType=\"Note\"><x:Anchor>1000000000, 2, 3, 4, 5, 6, 7, 8"
      "</x:Anchor><x:SizeWithCells/><x:Row>2</x:Row><x:Column>2</x:Column></x:ClientData>"
      "</v:shape>"
      // A cell without a comment: nothing changes.
      "<v:shape><x:ClientData ObjectType=\"Note\"><x:Row>9</x:Row><x:Column>9</x:Column>"
      "</x:ClientData></v:shape>"));
  // Five shapes are read but there are three comments: C3 has two shapes, and the one for row 9
  // creates nothing.
  EXPECT_EQ(S().Containers().CommentCount(), 3);
  EXPECT_FALSE(CommentAt(book, 9, 9));

  SpreadSheetCommentContainer* first = CommentAt(book, 0, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(N(first->Author()), "Bob");
  EXPECT_EQ(N(first->TextBox().TextAsString()), "Bob: first");
  // The box has one font, taken from the first run. The second run is not bold and does not change
  // it.
  EXPECT_TRUE(HasStyle(first->TextBox().Font().GetHandle()->Style, FontStyle::fsBold));
  EXPECT_EQ(N(first->TextBox().Font().GetHandle()->Name), "Tahoma");
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(first->AnchorType(), Anchor::catTwoCell);
  // The eight anchor numbers are column, offset, row, offset for each corner. "1, 15, 0, 2" is
  // column 1 plus 15 pixels and row 0 plus 2, and "3, 31, 4, 1" puts the other corner in row 4.
  EXPECT_EQ(first->AnchorPoint1().Cell()->ColumnIndex(), 1);
  EXPECT_EQ(first->AnchorPoint1().Offset(), (core::Point{15, 2}));
  EXPECT_EQ(first->AnchorPoint2().Cell()->RowIndex(), 4);
  EXPECT_EQ(first->TextBox().ContentOffsets(), (core::Rect{10, 5, 10, 5}));
  EXPECT_EQ(first->TextBox().AlignHorz(), Alignment::taCenter);
  // The top byte is the alpha: 50% of 255 is rounded to 128. The infoBackground colour itself is
  // not checked here.
  EXPECT_EQ(first->Shape().Brush().Color >> 24, 128u);  // 50%
  EXPECT_EQ(first->Shape().Pen().Style, platform::graphics::GPPenStyle::gppsDash);
  EXPECT_EQ(first->Shape().Pen().Brush.Color, 0xFF3366FFu);

  SpreadSheetCommentContainer* second = CommentAt(book, 1, 1);
  ASSERT_TRUE(second);
  EXPECT_EQ(N(second->Author()), "");  // authorId past the list
  EXPECT_FALSE(second->Visible());
  EXPECT_EQ(second->AnchorType(), Anchor::catAbsolute);
  // Points become pixels at 96 dpi: 59.25 * 96 / 72 = 79 and 1.5 * 96 / 72 = 2.
  EXPECT_EQ(second->AnchorPoint1().Offset(), (core::Point{79, 2}));
  // For an absolute box the second point holds the size, not the far corner: 108 pt is 144 pixels
  // wide and 59.25 pt is 79 high.
  EXPECT_EQ(second->AnchorPoint2().Offset(), (core::Point{144, 79}));
  // 3 mm * 96 / 25.4 = 11.34, cut to 11 whole pixels.
  EXPECT_EQ(second->TextBox().ContentOffsets(), (core::Rect{11, 11, 11, 11}));
  EXPECT_EQ(second->Shape().Brush().Color, 0xFFFFFFE1u);

  SpreadSheetCommentContainer* third = CommentAt(book, 2, 2);
  ASSERT_TRUE(third);
  // SizeWithCells alone gives the one-cell anchor. In VML these flags switch the named behaviour
  // off, so the box moves with its cell but keeps its size.
  EXPECT_EQ(third->AnchorType(), Anchor::catOneCell);
  // The anchor of seven values would have put the corner at row 3, column 1. That cell shows
  // whether it was wrongly used.
  EXPECT_NE(third->AnchorPoint1().Cell(), S().GetCell(3, 1));  // no anchor of its own
  EXPECT_EQ(third->TextBox().ContentOffsets(), (core::Rect{0, 0, 0, 0}));

  // Written: the literal shapetype id, the empty author, the move and size flags by anchor
  // type, insets only when not the default ones, 10 pixels as 3 mm.
  third->TextBox().SetContentOffsets(core::Rect{10, 10, 10, 10});
  // Saved after the insets of the third box were changed, so the parts show 10 pixels there.
  std::map<std::string, std::string> parts = Unzip(Save(book));
  const std::string vml = parts["xl/drawings/vmlDrawing1.vml"];
  const std::string comments = parts["xl/comments1.xml"];
  EXPECT_NE(vml.find("<v:shapetype id=\"_x0000_t202\""), std::string::npos) << vml;
  // The list is rebuilt from the comments in the order of their cells: Bob for A1, an empty author
  // for B2, then Ann for C3.
  EXPECT_NE(comments.find("<authors><author>Bob</author><author/><author>Ann</author>"),
            std::string::npos)
      << comments;
  EXPECT_NE(comments.find("<b/></rPr><t>Bob:</t></r>"), std::string::npos);
  EXPECT_NE(parts["xl/worksheets/sheet1.xml"].find("<legacyDrawing r:id=\"rId"), std::string::npos);
  EXPECT_NE(parts["xl/worksheets/_rels/sheet1.xml.rels"].find("../comments1.xml"),
            std::string::npos);
  // Cuts out the shape of one comment: finds its row tag, goes back to the nearest opening
  // "<v:shape " and forward to the closing tag. The space in the search text keeps it from
  // stopping at "<v:shapetype". The row is enough as a key, since the three comments are in
  // different rows.
  const auto shapeOf = [&](const char* row) {
    const size_t at = vml.find(std::string("<x:Row>") + row + "</x:Row>");
    const size_t start = vml.rfind("<v:shape ", at);
    return vml.substr(start, vml.find("</v:shape>", at) - start);
  };
  const std::string a1 = shapeOf("0"), b2 = shapeOf("1"), c3 = shapeOf("2");
  EXPECT_EQ(a1.find("SizeWithCells"), std::string::npos) << a1;
  EXPECT_EQ(a1.find("inset="), std::string::npos);
  EXPECT_NE(a1.find("<x:Visible/>"), std::string::npos) << a1;
  // The anchor comes back number for number, so the offsets went through the model without
  // rounding.
  EXPECT_NE(a1.find("<x:Anchor>1, 15, 0, 2, 3, 31, 4, 1</x:Anchor>"), std::string::npos) << a1;
  // An absolute box carries both flags: it neither moves nor sizes with the cells.
  EXPECT_NE(b2.find("<x:SizeWithCells/><x:MoveWithCells/>"), std::string::npos) << b2;
  // The 11 pixels read from 3 mm are 2.91 mm and are written as 3 mm again, so this inset is
  // stable over repeated saves.
  EXPECT_NE(b2.find("inset=\"3mm,3mm,3mm,3mm\""), std::string::npos);
  // The way back from pixels to points: 79 * 0.75 = 59.25, 2 * 0.75 = 1.50 and 144 * 0.75 =
  // 108.00, with two decimals.
  EXPECT_NE(b2.find("margin-left:59.25pt;margin-top:1.50pt;width:108.00pt;height:59.25pt;"),
            std::string::npos)
      << b2;
  EXPECT_NE(c3.find("inset=\"3mm,3mm,3mm,3mm\""), std::string::npos) << c3;
  EXPECT_NE(c3.find("<x:SizeWithCells/><x:Anchor>"), std::string::npos) << c3;

  CustomSpreadSheet loaded;
  loaded.CreateNew();
  Load(loaded, Save(book));
  ASSERT_TRUE(CommentAt(loaded, 0, 0));
  EXPECT_EQ(CommentAt(loaded, 0, 0)->AnchorType(), Anchor::catTwoCell);
  EXPECT_EQ(N(CommentAt(loaded, 0, 0)->TextBox().TextAsString()), "Bob: first");
  EXPECT_EQ(CommentAt(loaded, 1, 1)->AnchorType(), Anchor::catAbsolute);
  EXPECT_EQ(CommentAt(loaded, 1, 1)->AnchorPoint1().Offset(), (core::Point{79, 2}));
  // Whole millimetres cost a pixel the first time: 10 pixels are 2.65 mm, written as 3 mm and read
  // as 11 pixels. From then on the value stays.
  EXPECT_EQ(CommentAt(loaded, 2, 2)->TextBox().ContentOffsets(), (core::Rect{11, 11, 11, 11}));
  EXPECT_EQ(N(CommentAt(loaded, 1, 1)->Author()), "");
}

// A PNG of one row of pixels.
std::string PngRow(std::initializer_list<uint32_t> argb) {
  // One pixel per value, so the width is the length of the list and the height is 1.
  platform::imaging::Bitmap bitmap(static_cast<int32_t>(argb.size()), 1);
  int32_t x = 0;
  for (uint32_t c : argb) bitmap.SetPixel(x++, 0, c);
  platform::graphics::Image image;
  image.SetBitmap(std::move(bitmap));
  const std::vector<uint8_t>& bytes = image.Data();
  // The bytes are copied before the local image goes away, and by range, so zero bytes in the
  // picture data do not end the string.
  return std::string(bytes.begin(), bytes.end());
}

// Tile and pattern fills take their pictures from the VML part's relationships: a tile as it
// is, a pattern in the fill's two colours; a picture whose part is missing warns and leaves
// the box's colour. Written back as tiles with their pictures, they read the same again.
TEST_F(XlsxTest, CommentPictureFillsReadAndWritten) {
  using platform::graphics::GPBrushStyle;
  // One shape per case: a plain tile, a pattern with a second colour, and a tile whose
  // relationship leads to a picture that is not in the package.
  Parts parts = CommentPackage(
      "<v:shape fillcolor=\"#ffffe1\"><v:fill type=\"tile\" o:relid=\"rId1\"/>"
      "<x:ClientData ObjectType=\"Note\"><x:Row>0</x:Row><x:Column>0</x:Column>"
      "</x:ClientData></v:shape>"
      "<v:shape fillcolor=\"#ff0000\"><v:fill type=\"pattern\" o:relid=\"rId2\" "
      "color2=\"#0000ff\"/><x:ClientData ObjectType=\"Note\"><x:Row>1</x:Row>"
      "<x:Column>1</x:Column></x:ClientData></v:shape>"
      "<v:shape fillcolor=\"#00ff00\"><v:fill type=\"tile\" o:relid=\"rId3\"/>"
      "<x:ClientData ObjectType=\"Note\"><x:Row>2</x:Row><x:Column>2</x:Column>"
      "</x:ClientData></v:shape>");
  parts["xl/drawings/_rels/vmlDrawing1.vml.rels"] =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/image\" Target=\"../media/image1.png\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/image\" Target=\"../media/image2.png\"/>"
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/image\" Target=\"../media/gone.png\"/></Relationships>";
  parts["xl/media/image1.png"] = PngRow({0xFF102030u, 0xFF405060u, 0xFF708090u});
  // Black, white and a value one step from black. The last one shows how exact the match for the
  // pattern's first colour is.
  parts["xl/media/image2.png"] = PngRow({0xFF000000u, 0xFFFFFFFFu, 0xFF000001u});
  Load(parts);
  // Exactly one warning: the two pictures that exist must not add any.
  ASSERT_EQ(book.FileWarnings.size(), 1u);
  EXPECT_EQ(N(book.FileWarnings[0]),
            "Picture \"xl/drawings/vmlDrawing1.vml:xl/media/gone.png\" cannot be found");

  // Gives an empty list for a box without a texture, so a wrong fill fails the comparison instead
  // of reading a null picture.
  const auto pixelsOf = [](SpreadSheetCommentContainer* comment) {
    std::vector<uint32_t> pixels;
    const platform::graphics::GPBrush& brush = comment->Shape().Brush();
    if (brush.Style != GPBrushStyle::gpbsTexture || !brush.Texture) return pixels;
    const platform::imaging::Bitmap& bitmap = brush.Texture->Pixels();
    for (int32_t x = 0; x < bitmap.Width(); ++x) pixels.push_back(bitmap.Pixel(x, 0));
    return pixels;
  };
  const std::vector<uint32_t> tile = {0xFF102030u, 0xFF405060u, 0xFF708090u};
  // Pure black takes fillcolor (red) and the other pixels take color2 (blue). 0xFF000001 turns
  // blue too, so nearly black does not count as black.
  const std::vector<uint32_t> pattern = {0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu};
  EXPECT_EQ(pixelsOf(CommentAt(book, 0, 0)), tile);
  EXPECT_EQ(pixelsOf(CommentAt(book, 1, 1)), pattern);
  EXPECT_EQ(CommentAt(book, 2, 2)->Shape().Brush().Style, GPBrushStyle::gpbsSolid);
  EXPECT_EQ(CommentAt(book, 2, 2)->Shape().Brush().Color, 0xFF00FF00u);

  // The same saved bytes are unzipped here and loaded again below, so both checks look at one
  // result.
  const std::vector<uint8_t> saved = Save(book);
  Parts written = Unzip(saved);
  const std::string vml = written["xl/drawings/vmlDrawing1.vml"];
  const std::string rels = written["xl/drawings/_rels/vmlDrawing1.vml.rels"];
  EXPECT_NE(vml.find("<v:fill type=\"tile\" o:relid=\"rId1\"/>"), std::string::npos) << vml;
  // The pattern is written as a tile. Its picture already has the two colours in it, and colouring
  // it a second time on reading would spoil it.
  EXPECT_NE(vml.find("<v:fill type=\"tile\" o:relid=\"rId2\"/>"), std::string::npos) << vml;
  EXPECT_NE(rels.find("relationships/image\" Target=\"../media/"), std::string::npos) << rels;

  CustomSpreadSheet again;
  again.CreateNew();
  Load(again, saved);
  // No warning this time: the box whose picture was missing was saved with its plain colour,
  // without a relationship to the absent file.
  EXPECT_TRUE(again.FileWarnings.empty());
  EXPECT_EQ(pixelsOf(CommentAt(again, 0, 0)), tile);
  EXPECT_EQ(pixelsOf(CommentAt(again, 1, 1)), pattern);
}

// ---- What the reader skips -----------------------------------------------------------------

// Charts, diagrams, objects, pivot tables, external caches, chart sheets and macros are not
// read: each is counted by kind, the cells around them read as usual.
TEST_F(XlsxTest, SkippedContentIsCountedByKind) {
  const std::string rel = "<Relationship Id=\"";
  // Joins with the piece above and an id to form a relationship. The kind and target that follow
  // each use complete the address and close the element.
  const std::string officeRel =
      "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // The kind ends the graphicData uri, and that alone tells a chart from a diagram here, as the
  // frames hold no content of their own.
  const auto frame = [](const char* kind) {
    return std::string(
               "<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:row>1</xdr:row></xdr:from>"
               "<xdr:to><xdr:col>4</xdr:col><xdr:row>9</xdr:row></xdr:to><xdr:graphicFrame>"
               "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/"
               "2006/") +
           kind + "\"/></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>";
  };
  Parts extra = {
      {"xl/worksheets/_rels/sheet1.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           rel + "rId1" + officeRel + "drawing\" Target=\"../drawings/drawing1.xml\"/>" + rel +
           "rId2" + officeRel + "pivotTable\" Target=\"../pivotTables/pivotTable1.xml\"/>" +
           "</Relationships>"},
      {"xl/drawings/drawing1.xml",
       "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/"
       "spreadsheetDrawing\" xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">" +
           frame("chart") + frame("diagram") + frame("chart") + "</xdr:wsDr>"},
      {"xl/externalLinks/externalLink1.xml",
       std::string("<externalLink xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs +
           "\"><externalBook r:id=\"rId1\"><sheetNames><sheetName val=\"A\"/></sheetNames>"
           "<sheetDataSet><sheetData sheetId=\"0\"/></sheetDataSet></externalBook>"
           "</externalLink>"},
      {"xl/externalLinks/_rels/externalLink1.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
           rel + "rId1" + officeRel +
           "externalLinkPath\" Target=\"other.xlsx\" TargetMode=\"External\"/></Relationships>"},
  };
  // The sheet's relationships have rId1 and rId2 but no rId3, so the embedded object has to be
  // counted from its element in the sheet.
  Parts parts = Package(
      "<sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData><drawing r:id=\"rId1\"/>"
      "<oleObjects><oleObject progId=\"Word.Document.12\" shapeId=\"1025\" r:id=\"rId3\"/>"
      "</oleObjects>",
      extra);
  // Replaces the workbook part to add a second sheet, which is a chart sheet, and a reference to
  // another workbook.
  parts["xl/workbook.xml"] = std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" +
                             kRelNs +
                             "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                             "<sheet name=\"Chart1\" sheetId=\"2\" r:id=\"rId7\"/></sheets>"
                             "<externalReferences><externalReference r:id=\"rId8\"/>"
                             "</externalReferences></workbook>";
  std::string& workbookRels = parts["xl/_rels/workbook.xml.rels"];
  // Inserted before the closing tag, so the relationships that Package wrote stay and the
  // worksheet is still found. This test adds no part behind the chart sheet or the macro project,
  // so those two are counted from the relationships.
  workbookRels.insert(
      workbookRels.rfind("</Relationships>"),
      rel + "rId7" + officeRel + "chartsheet\" Target=\"chartsheets/sheet1.xml\"/>" + rel + "rId8" +
          officeRel + "externalLink\" Target=\"externalLinks/externalLink1.xml\"/>" + rel +
          "rId9\" Type=\"http://schemas.microsoft.com/office/2006/relationships/"
          "vbaProject\" Target=\"vbaProject.bin\"/>");
  Load(parts);
  // The cell value shows that the content around the skipped parts was read normally.
  EXPECT_EQ(C("A1")->GetAsFloat(), 7);
  // The frames leave no shapes behind that a save would write in their place.
  EXPECT_EQ(S().Containers().Count(), 0);
  using K = core::DroppedContentKind;
  core::DroppedContent expected;
  expected.Add(K::Chart, 3);  // two frames and the chart sheet
  expected.Add(K::SmartArt);
  expected.Add(K::EmbeddedObject);
  expected.Add(K::PivotTable);
  expected.Add(K::MacroProject);  // (another workbook's cached values are kept)
  // Compares the whole tally, so a kind counted by mistake, such as the external workbook, would
  // fail as well.
  EXPECT_EQ(book.DroppedContent, expected);
  // A plain workbook read next has nothing dropped; neither has a new one.
  Load(Package("<sheetData/>"));
  // The tally describes the file read last. Counts carried over from the load before would report
  // losses for a plain workbook.
  EXPECT_TRUE(book.DroppedContent.Empty());
  // Read once more so that there is something for CreateNew to clear. After the plain workbook the
  // tally was already empty and the check would prove nothing.
  Load(parts);
  book.CreateNew();
  EXPECT_TRUE(book.DroppedContent.Empty());
}

}  // namespace
}  // namespace qv::sheet
