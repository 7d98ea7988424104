// Workbooks as LibreOffice and openpyxl write them, shown as their makers show them: each
// case is a cell whose text we compare with the one the case names and with LibreOffice's
// CSV of the same file ("save cell contents as shown", US English), in each format the
// case's file comes in; and the sheets of such files (chart sheets, very hidden sheets).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dropped_content.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "core/strings.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

constexpr const char* kFidelityPython = "/usr/bin/python3";

// The cases LibreOffice writes, one a row in column A of the sheet "Cases".
constexpr const char kFidelityFods[] = R"FODS(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <number:date-style style:name="Nd"><number:month/><number:text>/</number:text><number:day/>
  <number:text>/</number:text><number:year number:style="long"/></number:date-style>
 <number:time-style style:name="Nt"><number:hours/><number:text>:</number:text>
  <number:minutes number:style="long"/><number:text>:</number:text>
  <number:seconds number:style="long" number:decimal-places="2"/><number:text> </number:text>
  <number:am-pm/></number:time-style>
 <style:style style:name="cd" style:family="table-cell" style:data-style-name="Nd"/>
 <style:style style:name="ct" style:family="table-cell" style:data-style-name="Nt"/>
 <style:style style:name="cl" style:family="table-cell">
  <style:paragraph-properties fo:text-align="start"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Cases">
 <table:table-row><table:table-cell table:formula="of:=1/0"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=NA()"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=#NUM!"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=&quot;a&quot;+1"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=#REF!"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=#NULL!"/></table:table-row>
 <table:table-row><table:table-cell table:formula="of:=#NAME?"/></table:table-row>
 <table:table-row><table:table-cell office:value-type="string"><text:p><text:s/></text:p>
  </table:table-cell></table:table-row>
 <table:table-row><table:table-cell office:value-type="string"><text:p>two</text:p>
  <text:p>lines</text:p></table:table-cell></table:table-row>
 <table:table-row><table:table-cell table:style-name="cd" office:value-type="date"
  office:date-value="2023-03-15"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="ct" office:value-type="time"
  office:time-value="PT13H05M07.25S"/></table:table-row>
 <table:table-row><table:table-cell table:style-name="cl" office:value-type="string">
  <text:p>left</text:p></table:table-cell></table:table-row>
 <table:table-row><table:table-cell office:value-type="float" office:value="42"/>
 </table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)FODS";

struct FidelityCase {
  const char* Cell;
  const char* Shown;
  // A format whose file does not hold the case (LibreOffice writes an error constant into
  // an XLS as #N/A).
  const char* NotIn = "";
};

// What each row of the LibreOffice workbook shows (column A).
const FidelityCase kFidelityLibreOfficeCases[] = {
    {"A1", "#DIV/0!"},      {"A2", "#N/A"},          {"A3", "#NUM!", "xls"},   {"A4", "#VALUE!"},
    {"A5", "#REF!", "xls"}, {"A6", "#NULL!", "xls"}, {"A7", "#NAME?", "xls"},  {"A8", " "},
    {"A9", "two\nlines"},   {"A10", "3/15/2023"},    {"A11", "1:05:07.25 PM"}, {"A12", "left"},
    {"A13", "42"},
};

// The cases openpyxl writes: ISO dates ("d" cells), the built-in short date, accounting
// formats with their fill and padding, a blank text without xml:space, a very hidden
// sheet and a chart sheet.
constexpr const char kFidelityOpenpyxl[] = R"PY(
import sys, datetime, zipfile, openpyxl
from openpyxl.chart import BarChart, Reference
book = openpyxl.Workbook(iso_dates=True)
sheet = book.active
sheet.title = "Cases"
accounting = '_("$"* #,##0.00_);_("$"* \\(#,##0.00\\);_("$"* "-"??_);_(@_)'
rows = [(datetime.datetime(2023, 3, 15, 13, 5, 7), "yyyy-mm-dd hh:mm:ss"),
        (datetime.date(2023, 3, 15), "mm-dd-yy"), (1234.5, accounting), (-1234.5, accounting),
        (0, accounting), ("text", accounting), (42, "* 0"), (" ", "General")]
for i, (value, code) in enumerate(rows, 1):
    sheet.cell(row=i, column=1, value=value).number_format = code
hidden = book.create_sheet("Hidden")
hidden["A1"] = 1
hidden.sheet_state = "veryHidden"
chart = BarChart()
chart.add_data(Reference(hidden, min_col=1, min_row=1, max_row=1))
book.create_chartsheet("Chart").add_chart(chart)
book.save(sys.argv[1] + ".tmp")
# Excel writes a blank text without xml:space; openpyxl adds it.
with zipfile.ZipFile(sys.argv[1] + ".tmp") as src, zipfile.ZipFile(sys.argv[1], "w") as dst:
    for item in src.infolist():
        data = src.read(item.filename)
        if item.filename == "xl/sharedStrings.xml":
            data = data.replace(b' xml:space="preserve"', b"")
        dst.writestr(item, data)
)PY";

const FidelityCase kFidelityOpenpyxlCases[] = {
    {"A1", "2023-03-15 13:05:07"},
    {"A2", "3/15/2023"},
    {"A3", " $1,234.50 "},
    {"A4", " $(1,234.50)"},
    {"A5", " $-   "},
    {"A6", " text "},
    {"A7", "42"},
    {"A8", " "},
};

// The fields of a CSV, row by row (quoted fields may hold line breaks).
std::vector<std::vector<String>> FidelityCsv(const std::string& text) {
  std::vector<std::vector<String>> rows(1);
  std::string field;
  bool quoted = false, any = false;
  const auto endField = [&] {
    rows.back().push_back(core::U16(field));
    field.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    any = true;
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endField();
      rows.emplace_back();
      any = false;
    } else {
      field += c;
    }
  }
  if (any) endField();
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

class FidelityTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
  void SetUp() override {
    if (test::FindProgram("soffice").empty()) QV_PEER_MISSING() << "soffice is not installed";
    // The short date and the separators of US English, as LibreOffice shows them.
    platform::text::SetUserLocaleId(1033);
  }
  void TearDown() override { platform::text::SetUserLocaleId(0); }

  // LibreOffice's conversion of a file in the folder to another format; its path.
  String Convert(const String& source, const std::string& filter, const String& extension) {
    const test::ScopedEnv locale("LC_ALL", "en_US.UTF-8");
    const String out = dir.File(u"out");
    std::string output;
    EXPECT_EQ(test::RunProgram(
                  {"timeout", "180", "soffice",
                   "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")), "--headless",
                   "--convert-to", filter, "--outdir", core::U8(out), core::U8(source)},
                  output),
              0)
        << output;
    String name = source.substr(source.rfind(u'/') + 1);
    name = name.substr(0, name.rfind(u'.'));
    return out + u"/" + name + extension;
  }
  // What LibreOffice shows of the file's first sheet, row by row.
  std::vector<std::vector<String>> Shown(const String& source) {
    const String csv = Convert(
        source, "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true", u".csv");
    return FidelityCsv(test::ReadFile(csv));
  }
  // Each case of a file: the text we show, the one it names and LibreOffice's.
  void Compare(CustomSpreadSheet& book, const String& file, const FidelityCase* cases, size_t count,
               const std::vector<std::vector<String>>& theirs) {
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
    ASSERT_NE(sheet, nullptr);
    const String extension = file.substr(file.rfind(u'.') + 1);
    for (size_t i = 0; i < count; ++i) {
      const FidelityCase& c = cases[i];
      if (core::U16(c.NotIn) == extension) continue;
      SCOPED_TRACE(core::U8(file) + " " + c.Cell);
      SpreadSheetCell* cell = sheet->CreateCell(core::U16(c.Cell));
      // A line break is one whether written CR LF (OpenDocument paragraphs) or LF.
      String ours = cell->DisplayText();
      for (size_t at; (at = ours.find(u"\r\n")) != String::npos;) ours.erase(at, 1);
      EXPECT_EQ(core::U8(ours), c.Shown);
      const int32_t row = std::stoi(std::string(c.Cell + 1)) - 1;
      ASSERT_LT(static_cast<size_t>(row), theirs.size());
      ASSERT_FALSE(theirs[row].empty());
      EXPECT_EQ(core::U8(theirs[row][0]), c.Shown) << "LibreOffice";
    }
  }

  test::TempDir dir;
};

TEST_F(FidelityTest, LibreOfficeWorkbooksShowWhatLibreOfficeShows) {
  const String source = dir.Write(u"cases.fods", kFidelityFods);
  for (const char16_t* format : {u"xlsx", u"xls", u"ods"}) {
    const String file = Convert(source, core::U8(format), u"." + String(format));
    ASSERT_TRUE(core::FileExists(file)) << core::U8(file);
    CustomSpreadSheet book;
    book.LoadFromFile(file);
    Compare(book, file, kFidelityLibreOfficeCases, std::size(kFidelityLibreOfficeCases),
            Shown(file));
    // Texts start at the left edge of their cells and numbers under General at the right:
    // no indent where the file has none.
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
    ASSERT_NE(sheet, nullptr);
    for (const char16_t* cell : {u"A12", u"A13"})
      EXPECT_EQ(sheet->CreateCell(cell)->StyleHandle()->AlignHorzIndent(), 0) << core::U8(file);
    EXPECT_EQ(sheet->CreateCell(u"A12")->StyleHandle()->AlignHorz(),
              SpreadSheetDataAlignHorz::ssahLeft);
    EXPECT_EQ(sheet->CreateCell(u"A13")->StyleHandle()->AlignHorz(),
              SpreadSheetDataAlignHorz::ssahGeneral);
  }
}

TEST_F(FidelityTest, OpenpyxlWorkbooksShowWhatLibreOfficeShows) {
  if (!test::HasPythonModule("openpyxl")) QV_PEER_MISSING() << "python3-openpyxl is missing";
  std::string output;
  const String script = dir.Write(u"write.py", kFidelityOpenpyxl);
  const String file = dir.File(u"cases.xlsx");
  ASSERT_EQ(test::RunProgram({kFidelityPython, core::U8(script), core::U8(file)}, output), 0)
      << output;
  CustomSpreadSheet book;
  book.LoadFromFile(file);
  Compare(book, file, kFidelityOpenpyxlCases, std::size(kFidelityOpenpyxlCases), Shown(file));
  // The very hidden sheet stays hidden; the chart sheet keeps its place, as a sheet of its
  // own kind without cells, and its chart counts as content not shown.
  ASSERT_EQ(book.SheetCount(), 3);
  EXPECT_EQ(book.Sheets(1)->GetCaption(), u"Hidden");
  EXPECT_FALSE(book.Sheets(1)->Visible());
  EXPECT_EQ(book.Sheets(2)->GetCaption(), u"Chart");
  EXPECT_EQ(book.Sheets(2)->ClassName(), SpreadSheetChartSheet::kClassName);
  EXPECT_TRUE(book.Sheets(2)->Visible());
  EXPECT_EQ(book.DroppedContent.Count(core::DroppedContentKind::Chart), 1);
  // Saved and read back, the chart sheet is an empty sheet in its place.
  const String saved = dir.File(u"saved.xlsx");
  book.SaveToFile(saved);
  CustomSpreadSheet again;
  again.LoadFromFile(saved);
  ASSERT_EQ(again.SheetCount(), 3);
  EXPECT_EQ(again.Sheets(2)->GetCaption(), u"Chart");
  auto* empty = dynamic_cast<SpreadSheetTableView*>(again.Sheets(2));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetCell(0, 0), nullptr);
}

}  // namespace
}  // namespace qv::sheet
