// XLSX worksheet parts beside the cells: print settings and protection read from small
// packages and written back.
#include <gtest/gtest.h>

#include <string>

#include "spreadsheet/formats/xlsx/tests/xlsx_test_support.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"

namespace qv::sheet {
namespace {

using namespace xlsx_test;
using Permission = SpreadSheetSheetPermission;

std::string SheetPart(CustomSpreadSheet& book) {
  return Unzip(XlsxTest::Save(book))["xl/worksheets/sheet1.xml"];
}

// ---- Print settings -------------------------------------------------------------------------

TEST_F(XlsxTest, PrintSettingsRead) {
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
  EXPECT_EQ(page.FitToWidth(), 1u);
  EXPECT_EQ(page.FitToHeight(), 0u);
  EXPECT_EQ(page.FirstPageNumber(), 3u);
  EXPECT_EQ(page.GetOrientation(), SpreadSheetTableViewOptionsPrintPageOrientation::oppoLandscape);
  EXPECT_TRUE(page.Paper().Assigned());
  EXPECT_NEAR(page.Paper().CustomSize()[0], 8.2677, 1e-4);
  EXPECT_NEAR(page.Paper().CustomSize()[1], 11.6929, 1e-4);
  EXPECT_FLOAT_EQ(page.Margins().Value(SpreadSheetTableViewOptionsPrintPageMargins::Left), 0.7f);
  EXPECT_EQ(print.Printing().Copies, 40000u);
  EXPECT_EQ(print.Printing().PageOrder,
            SpreadSheetTableViewOptionsPrintPrintingPageOrder::opppOverThenDown);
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
  EXPECT_EQ(N(hf.CommonFooter().LeftSection() + hf.CommonFooter().CenterSection() +
              hf.CommonFooter().RightSection()),
            "");
  EXPECT_FALSE(hf.FirstPageHeader().Assigned());  // no differentFirst
  EXPECT_EQ(print.Pagination().RowPageBreaks(), (std::vector<uint32_t>{20, 9}));

  // Written back: single-precision margins, the paper in inches, breaks manual and sorted,
  // copies bounded, orientation and cellComments always there.
  const std::string part = SheetPart(book);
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
  EXPECT_EQ(part.find("firstHeader"), std::string::npos);
  // In the schema's order: protection after the cells, print settings after the links.
  EXPECT_LT(part.find("<sheetData"), part.find("<printOptions"));
  EXPECT_LT(part.find("<pageMargins"), part.find("<pageSetup "));
  EXPECT_LT(part.find("<headerFooter"), part.find("<rowBreaks"));
}

TEST_F(XlsxTest, PrintSettingsRoundTrip) {
  SpreadSheetTableViewOptionsPrint& print = S().OptionsPrint();
  print.Page().Paper().SetSizeID(9);
  print.Page().SetScale(75);
  print.HeaderFooter().EvenPagesFooter().SetRightSection(u"&P of &N");
  print.HeaderFooter().FirstPageHeader().SetCenterSection(u" spaced ");
  print.Pagination().SetColumnPageBreaks({7, 3});
  print.Source().SetCellComments(SpreadSheetTableViewOptionsPrintSourceCellComments::psccAtEnd);
  CustomSpreadSheet loaded;
  loaded.CreateNew();
  Load(loaded, Save(book));
  SpreadSheetTableViewOptionsPrint& read =
      dynamic_cast<SpreadSheetTableView*>(loaded.Sheets(0))->OptionsPrint();
  EXPECT_EQ(read.Page().Paper().SizeID(), 9);
  EXPECT_EQ(read.Page().Scale(), 75);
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
    Load(Package(std::string("<sheetData/><sheetProtection ") + c.Attributes + "/>"));
    SpreadSheetSheetProtectionOptions& p = S().OptionsProtection();
    EXPECT_TRUE(p.Protected());
    EXPECT_EQ(p.Permission(Permission::AllowDeleteColumns), c.AllowDelete);
    EXPECT_EQ(p.Permission(Permission::AllowDeleteRows), c.AllowDelete);
    EXPECT_FALSE(p.Permission(Permission::AllowFormatCells));
    EXPECT_FALSE(p.Permission(Permission::AllowInsertRows));
    EXPECT_EQ(p.Permission(Permission::AllowSort), c.AllowSort);
    EXPECT_EQ(p.Permission(Permission::AllowEditContainers), c.AllowObjects);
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
  const auto check = [](CustomSpreadSheet& b) {
    SpreadSheetSheetProtectionOptions& p =
        dynamic_cast<SpreadSheetTableView*>(b.Sheets(0))->OptionsProtection();
    ASSERT_TRUE(p.ProtectionInfo());
    EXPECT_FALSE(p.ProtectionInfo()->CheckPassword(u"geheim"));
    EXPECT_TRUE(p.ProtectionInfo()->CheckPassword(u"Geheim"));
    EXPECT_FALSE(p.Permission(Permission::AllowEditContainers));
  };
  check(book);
  const std::string part = SheetPart(book);
  EXPECT_NE(part.find("selectUnlockedCells=\"false\""), std::string::npos) << part;
  EXPECT_EQ(part.find("selectUnlockedCell="), std::string::npos);
  EXPECT_NE(part.find("algorithmName=\"SHA-512\""), std::string::npos);
  EXPECT_LT(part.find("<sheetData"), part.find("<sheetProtection"));
  CustomSpreadSheet loaded;
  loaded.CreateNew();
  Load(loaded, Save(book));
  check(loaded);

  // The legacy 16-bit hash.
  Load(Package("<sheetData/><sheetProtection password=\"CC1A\" sheet=\"true\"/>"));
  auto* legacy = dynamic_cast<SpreadSheetStandardProtectionInfo*>(
      S().OptionsProtection().ProtectionInfo().get());
  ASSERT_TRUE(legacy);
  EXPECT_EQ(N(legacy->KeyWordAsString()), "CC1A");
  EXPECT_NE(SheetPart(book).find("password=\"CC1A\""), std::string::npos);
}

}  // namespace
}  // namespace qv::sheet
