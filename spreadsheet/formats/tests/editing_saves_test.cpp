// What edits leave in a save, read by LibreOffice: after a sheet others referred to is
// deleted, typed numbers in their own forms, conditional sums over errors and comparisons
// of sums, the XLSX save shows in LibreOffice's CSV ("as shown", US English) what we
// show, and reopens with the same formulas and a name whose reference is #REF!.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/strings.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/csv_records.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

// Column A of the first sheet, typed as a user types it (formulas included).
const char16_t* const kTyped[] = {
    u"=INDEX(Products!B2:B4,MATCH(\"Gizmo\",Products!A2:A4,0))",
    u"=Products!B2*2",
    u"=SUM(Prices)",
    u"=IFERROR(Products!$B$3,-1)",
    u"1,000,000",
    u"(100)",
    u"=SUM(A5:A6)",
    u"0 1/2",
    u"10:30:15 PM",
    u"2024-03-15",
    u"x",
    u"=1/0",
    u"=SUMIF(A11:A12,\"<>\",A11:A12)",
    u"=COUNTIF(A11:A12,\"x\")",
    u"=0.1+0.2=0.3",
};

class EditingSavesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
  void SetUp() override { platform::text::SetUserLocaleId(1033); }
  void TearDown() override { platform::text::SetUserLocaleId(0); }
  qv::test::TempDir dir;
};

// Without the blanks a fraction's zero whole part leaves (we keep its width, LibreOffice
// one blank of it).
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::vector<std::string> Shown(SpreadSheetTableView& sheet) {
  std::vector<std::string> out;
  for (int32_t row = 0; row < static_cast<int32_t>(std::size(kTyped)); ++row) {
    SpreadSheetCell* cell = sheet.GetCell(row, 0);
    out.push_back(cell ? Trimmed(core::U8(cell->DisplayText())) : "");
  }
  return out;
}

TEST_F(EditingSavesTest, LibreOfficeShowsWhatWeShowAfterTheEdits) {
  CustomSpreadSheet book;
  SpreadSheetTableView* sales = book.ActiveSheetAsTable();
  auto* products = static_cast<SpreadSheetTableView*>(book.AddSheet(u"Products"));
  const char16_t* const names[] = {u"Widget", u"Gizmo", u"Gadget"};
  for (int32_t r = 0; r < 3; ++r) {
    products->CreateCell(r + 1, 0)->SetText(names[r]);
    products->CreateCell(r + 1, 1)->SetAsFloat(10.0 * (r + 1));
  }
  book.DefinedNames().Add(u"Prices", u"Products!$B$2:$B$4");
  for (int32_t row = 0; row < static_cast<int32_t>(std::size(kTyped)); ++row)
    sales->CreateCell(row, 0)->SetText(kTyped[row]);
  book.FormulaController().Calculate();
  book.DeleteSheet(products);
  const std::vector<std::string> ours = Shown(*sales);
  const std::vector<std::string> expected = {
      "#REF!",       "#REF!",      "#REF!", "-1",      "1,000,000", "-100", "999900", "1/2",
      "10:30:15 PM", "2024-03-15", "x",     "#DIV/0!", "#DIV/0!",   "1",    "TRUE"};
  EXPECT_EQ(ours, expected);

  const String saved = dir.File(u"edited.xlsx");
  book.SaveToFile(saved);
  CustomSpreadSheet again;
  again.LoadFromFile(saved);
  auto* reread = dynamic_cast<SpreadSheetTableView*>(again.Sheets(0));
  ASSERT_NE(reread, nullptr);
  again.FormulaController().Calculate();
  EXPECT_EQ(Shown(*reread), expected);
  EXPECT_EQ(core::U8(reread->GetCell(0, 0)->GetAsFormula()->AsText()),
            "=INDEX(#REF!,MATCH(\"Gizmo\",#REF!,0))");
  SpreadSheetDefinedName* prices = again.DefinedNames().GetItemByName(u"Prices", nullptr);
  ASSERT_NE(prices, nullptr);
  EXPECT_NE(core::U8(prices->Reference()).find("#REF!"), std::string::npos);

  if (test::FindProgram("soffice").empty()) QV_PEER_MISSING() << "soffice is not installed";
  const test::ScopedEnv locale("LC_ALL", "en_US.UTF-8");
  std::string output;
  ASSERT_EQ(test::RunProgram(
                {"timeout", "180", "soffice",
                 "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")), "--headless",
                 "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true",
                 "--outdir", core::U8(dir.File(u"out")), core::U8(saved)},
                output),
            0)
      << output;
  const auto records = test::CsvRecords(test::ReadFile(dir.File(u"out/edited.csv")));
  std::vector<std::string> theirs;
  for (size_t row = 0; row < std::size(kTyped); ++row)
    theirs.push_back(row < records.size() && !records[row].empty() ? Trimmed(records[row][0]) : "");
  // LibreOffice reads the formula (a text it could not parse would show as #NAME?) but
  // gives its own error for INDEX over a #REF! argument, where Excel and we give #REF!.
  ASSERT_FALSE(theirs.empty());
  EXPECT_EQ(theirs[0], "Err:504");
  theirs[0] = expected[0];
  EXPECT_EQ(theirs, expected);
}

}  // namespace
}  // namespace qv::sheet
