// The workbook against LibreOffice: cross-sheet formulas, defined names of both scopes and
// an array formula (operators only) written to an .xlsx by openpyxl and recalculated on
// load give the values our workbook calculates from the same texts. Skipped when the
// peers are missing.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/text/locale_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

// The same interpreter is used to look for openpyxl and to run the writer script, so the check
// holds for the run that follows.
constexpr const char* kPeerPython = "/usr/bin/python3";

// Sheet2!A1:A3 hold 4, 5, 6 and Sheet1!A1 holds 10; the formulas stand in Sheet1!B1 on,
// the array formula in Sheet1!C1:C3.
constexpr const char kPeerWriter[] = R"PY(
import sys, openpyxl
from openpyxl.workbook.defined_name import DefinedName
formulas = open(sys.argv[1], encoding="utf-8").read().split("\n")[:-1]
book = openpyxl.Workbook()
first = book.active
first.title = "Sheet1"
second = book.create_sheet("Sheet2")
for row, value in enumerate([4, 5, 6], start=1):
    second.cell(row=row, column=1, value=value)
first["A1"] = 10
for row, formula in enumerate(formulas, start=1):
    first.cell(row=row, column=2, value=formula)
def define(name, text, sheet=None):
    try:  # openpyxl 3.1
        target = book.defined_names if sheet is None else sheet.defined_names
        target[name] = DefinedName(name, attr_text=text)
    except (TypeError, AttributeError):
        item = DefinedName(name, attr_text=text)
        if sheet is not None:
            item.localSheetId = 0
        book.defined_names.append(item)
define("Rate", "Sheet2!$A$1")
define("Local", "Sheet1!$A$1", first)
try:
    from openpyxl.worksheet.formula import ArrayFormula
    first["C1"] = ArrayFormula("C1:C3", sys.argv[3])
except ImportError:
    first["C1"] = sys.argv[3]
    first.formula_attributes["C1"] = {"t": "array", "ref": "C1:C3"}
book.save(sys.argv[2])
)PY";

// openpyxl stores formulas without computed results, so LibreOffice has to calculate them when it
// opens the book. The setting goes into a profile made for this test, which leaves the user's own
// profile alone.
constexpr const char kPeerRecalcOnLoad[] = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)XML";

// The position in this list is the row on both sides: entry i stands in column B of row i + 1.
// Rate is 4 and Local is 10, so the first gives 4 + 5 * 2 = 14 and the last compares 4 with 4 and
// is false. An entry must not contain a line break, because the script reads one formula per line.
const char16_t* const kPeerFormulas[] = {
    u"=Sheet2!A1+Sheet2!A2*2", u"=Rate*3",
    u"=Rate+Sheet2!A3",        u"=Local+1",
    u"=Sheet2!A1&\"x\"",       u"=(Sheet2!A2-Sheet2!A1)/Sheet2!A3",
    u"=Sheet2!$A$3^2-Rate",    u"=Sheet2!A1>Rate",
};
// Gives one value per row: 4 * 2 + 10 = 18, then 20 and 22.
constexpr const char16_t kPeerArray[] = u"=Sheet2!A1:A3*2+Local";

// The CSV fields of each line (no field holds a comma here).
std::vector<std::vector<std::string>> PeerCsv(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    // Drops the carriage return of a CRLF line end, which would otherwise stick to the last field
    // and spoil its comparison.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::string field;
    std::istringstream cells(line);
    // An empty field after the last comma is not returned by getline, so a row can be shorter than
    // its columns suggest. Callers check the size before they index.
    while (std::getline(cells, field, ',')) {
      if (field.size() >= 2 && field.front() == '"') field = field.substr(1, field.size() - 2);
      fields.push_back(field);
    }
    rows.push_back(fields);
  }
  return rows;
}

// Compares by value when both texts are numbers, since the two programs may show a different count
// of digits. Other results, such as 4x, have to match exactly.
void ExpectSameShown(const std::string& theirs, const core::String& ours, const std::string& what) {
  double a, b;
  if (core::TryStrToFloat(core::U16(theirs), a) && core::TryStrToFloat(ours, b)) {
    // The tolerance is relative above 1 and absolute below it: 3.2e-8 for a value of 32, and 1e-9
    // for one near zero.
    EXPECT_NEAR(a, b, 1e-9 * std::max(1.0, std::fabs(a))) << what;
    return;
  }
  EXPECT_EQ(theirs, core::U8(ours)) << what;
}

TEST(WorksheetPeerTest, CrossSheetFormulasNamesAndArraysAgreeWithLibreOffice) {
  std::string output;
  if (test::RunProgram({kPeerPython, "-c", "import openpyxl"}, output) != 0)
    QV_PEER_MISSING() << "python3-openpyxl is not installed";
  if (test::FindProgram("soffice").empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  // The same locale number appears in the export options below, so that both sides write their
  // values alike.
  platform::text::SetUserLocaleId(1033);

  // Ours, from the same texts.
  CustomSpreadSheet book;
  SpreadSheetTableView* sheet1 = book.ActiveSheetAsTable();
  auto* sheet2 = static_cast<SpreadSheetTableView*>(book.AddSheet(u"Sheet2"));
  book.BeginUpdate();
  for (int32_t r = 0; r < 3; ++r) sheet2->CreateCell(r, 0)->SetAsFloat(4 + r);
  sheet1->CreateCell(u"A1")->SetAsFloat(10);
  // The names are defined before the formula texts that use them are set.
  book.DefinedNames().Add(u"Rate", u"Sheet2!$A$1");
  book.DefinedNames().Add(u"Local", u"Sheet1!$A$1", sheet1);
  for (size_t i = 0; i < std::size(kPeerFormulas); ++i)
    sheet1->CreateCell(static_cast<int32_t>(i), 1)->SetText(kPeerFormulas[i]);
  SpreadSheetCell* anchor = sheet1->CreateCell(u"C1");
  anchor->SetText(kPeerArray);
  // The text is set as an ordinary formula first, and its formula object is then spread over
  // column 2, rows 0 to 2, which is the C1:C3 the script uses.
  sheet1->AddArrayFormula(anchor->GetAsFormula(), Area{2, 0, 2, 2});
  book.EndUpdate();

  const test::TempDir dir;
  std::string list;
  // Each formula ends with a line break, the last one too; the script drops the empty piece that
  // its split leaves at the end.
  for (const char16_t* f : kPeerFormulas) list += core::U8(f) + "\n";
  const std::string script = core::U8(dir.Write(u"write.py", kPeerWriter));
  const std::string texts = core::U8(dir.Write(u"formulas.txt", list));
  const std::string xlsx = core::U8(dir.File(u"book.xlsx"));
  ASSERT_EQ(test::RunProgram({kPeerPython, script, texts, xlsx, core::U8(kPeerArray)}, output), 0)
      << output;
  const test::ScopedEnv locale("LC_ALL", "C.UTF-8");
  const std::string folder = core::U8(dir.Path());
  // Has to be in place before soffice starts, because the settings are read from the profile at
  // startup.
  dir.Write(u"profile/user/registrymodifications.xcu", kPeerRecalcOnLoad);
  // A profile of its own also keeps this run apart from a LibreOffice that is already open.
  ASSERT_EQ(test::RunProgram(
                {"soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless",
                 "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true",
                 "--outdir", folder, xlsx},
                output),
            0)
      << output;
  const auto rows = PeerCsv(test::ReadFile(core::U16(folder + "/book.csv")));
  // The formulas fill more rows than the array does, so this check also covers the three array
  // rows read further down.
  ASSERT_GE(rows.size(), std::size(kPeerFormulas));
  for (size_t i = 0; i < std::size(kPeerFormulas); ++i) {
    ASSERT_GE(rows[i].size(), 2u);
    // Field 1 is column B with the formula results; field 2, used in the next loop, is column C
    // with the array.
    ExpectSameShown(rows[i][1], sheet1->GetCell(static_cast<int32_t>(i), 1)->GetAsString(),
                    core::U8(kPeerFormulas[i]));
  }
  for (int32_t r = 0; r < 3; ++r) {
    ASSERT_GE(rows[static_cast<size_t>(r)].size(), 3u);
    ExpectSameShown(rows[static_cast<size_t>(r)][2], sheet1->GetCell(r, 2)->GetAsString(),
                    "array row " + std::to_string(r + 1));
  }
  // Puts the locale setting back so that it does not carry over into tests that run later.
  platform::text::SetUserLocaleId(0);
}

}  // namespace
}  // namespace qv::sheet
