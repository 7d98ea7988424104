// The CSV export of a small report: separators, quotes, control characters with and
// without NoSysSymbols, a memo across two columns, UTF-8 without a byte-order mark, an
// empty page; python3's csv module reads the files back into the same fields.
#include <gtest/gtest.h>

#include <fstream>

#include "core/file_utils.h"
#include "reports/export/matrix/export_matrix.h"
#include "reports/export/text/csv_export.h"
#include "reports/export/text/text_export.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/peers.h"
#include "tests/support/report_engine_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using core::String;
using enginetest::EngineReport;

// Runs during static initialisation, so the script library is registered before the first report
// is prepared.
const bool kLibrary = [] {
  script::library::RegisterScriptLibrary();
  return true;
}();

// Binary mode keeps "\r\n" as two bytes on every platform, which the exact comparisons below
// depend on.
std::string FileText(const String& file) {
  std::ifstream in(core::U8(file), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Two rows of memos in one band: four cells, then one across two columns and one more.
void AddTable(EngineReport& r) {
  // The band is 40 high for two rows of 20, and one data row prints it once.
  auto* md = r.AddBand<MasterData>(u"MD", 0, 40);
  md->SetRowCount(1);
  // The lefts 0, 100, 200 and 300 give four grid columns. E covers the first two, nothing lies
  // under C, and F stands under D.
  const struct {
    const char16_t* Name;
    long double Left, Top, Width;
    const char16_t* Text;
  } cells[] = {{u"A", 0, 0, 100, u"plain"},        {u"B", 100, 0, 100, u"a;b"},
               {u"C", 200, 0, 100, u"say \"hi\""}, {u"D", 300, 0, 100, u"two\r\nlines"},
               {u"E", 0, 20, 200, u"wide \u00E9"}, {u"F", 300, 20, 100, u"z"}};
  for (const auto& c : cells) {
    MemoView* memo = r.AddText(md, c.Name, c.Text);
    memo->SetBounds(c.Left, c.Top, c.Width, 20);
  }
}

// Fixes the separator, as the constructor takes it from the user's settings and the expected bytes
// would otherwise vary by machine. The dialog and progress are off so that the export runs
// unattended.
bool RunExport(EngineReport& r, CSVExport& e, const String& file) {
  e.SetShowDialog(false);
  e.ShowProgress = false;
  e.Separator = u";";
  e.SetFileName(file);
  return r.report->Export(e);
}

TEST(CSVExportTest, FieldsOfATable) {
  (void)kLibrary;
  test::TempDir dir;
  EngineReport r;
  AddTable(r);
  ASSERT_TRUE(r.Prepare());

  CSVExport plain;
  const String first = dir.File(u"plain.csv");
  ASSERT_TRUE(RunExport(r, plain, first));
  // In the second row E gives its text and then an empty field for its second column, the gap
  // under C gives nothing, and F follows: three fields against four above. The accented letter is
  // the single byte E9.
  EXPECT_EQ(FileText(first), "plain;\"a;b\";\"say \"\"hi\"\"\";twolines\r\nwide \xE9;;z\r\n");

  CSVExport controls;
  // The opposite of the defaults: the line break inside D survives and has to be quoted, and the
  // text is UTF-8.
  controls.NoSysSymbols = false;
  controls.UTF8 = true;
  controls.ForcedQuotes = true;
  const String second = dir.File(u"controls.csv");
  ASSERT_TRUE(RunExport(r, controls, second));
  const std::string utf8 = FileText(second);
  // The field for E's second column stays bare in spite of ForcedQuotes, because WritePage writes
  // it directly and not through FormField.
  EXPECT_EQ(
      utf8,
      "\"plain\";\"a;b\";\"say \"\"hi\"\"\";\"two\r\nlines\"\r\n\"wide \xC3\xA9\";;\"z\"\r\n");

  // The byte checks above have already run, so without python3 the test just ends here.
  if (test::FindProgram("python3").empty()) return;
  // Opening with newline='' hands line breaks to the csv module untouched; otherwise the "\r\n"
  // inside a quoted field would be read as "\n".
  const char* script =
      "import csv,sys\n"
      "rows=list(csv.reader(open(sys.argv[1],newline='',encoding=sys.argv[2]),delimiter=';'))\n"
      "print(repr(rows))\n";
  std::string out;
  ASSERT_EQ(test::RunProgram({"python3", "-c", script, core::U8(first), "cp1252"}, out), 0) << out;
  EXPECT_EQ(out, "[['plain', 'a;b', 'say \"hi\"', 'twolines'], ['wide \xC3\xA9', '', 'z']]\n");
  ASSERT_EQ(test::RunProgram({"python3", "-c", script, core::U8(second), "utf-8"}, out), 0) << out;
  // The doubled backslashes are right: repr prints the line break as the escapes \r\n, not as the
  // bytes themselves.
  EXPECT_EQ(out,
            "[['plain', 'a;b', 'say \"hi\"', 'two\\r\\nlines'], ['wide \xC3\xA9', '', 'z']]\n");
}

// LibreOffice opens our CSV and converts it to XLSX, whose cells openpyxl reads back.
TEST(CSVExportTest, LibreOfficeConvertsItToXlsx) {
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty() || test::FindProgram("python3").empty())
    QV_PEER_MISSING() << "LibreOffice or python3 is not installed";
  std::string out;
  // The system's python3, which the python3-openpyxl package serves.
  const std::string python = "/usr/bin/python3";
  if (test::RunProgram({python, "-c", "import openpyxl"}, out) != 0)
    QV_PEER_MISSING() << "python3-openpyxl is not installed";
  test::TempDir dir;
  EngineReport r;
  AddTable(r);
  ASSERT_TRUE(r.Prepare());
  CSVExport e;
  const String file = dir.File(u"table.csv");
  ASSERT_TRUE(RunExport(r, e, file));
  // A profile inside the temporary directory keeps the run apart from the user's own LibreOffice
  // settings and from an instance already open. In the filter options 59 and 34 are the character
  // codes of the semicolon and the double quote.
  ASSERT_EQ(test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                              "--headless", "--infilter=CSV:59,34,1", "--convert-to", "xlsx",
                              "--outdir", core::U8(dir.File(u"out")), core::U8(file)},
                             out),
            0)
      << out;
  const char* script =
      "import openpyxl,sys\n"
      "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
      "print(repr([[c.value for c in row] for row in ws.iter_rows()]))\n";
  // The converter keeps the base name, so table.csv becomes out/table.xlsx.
  ASSERT_EQ(test::RunProgram({python, "-c", script, core::U8(dir.File(u"out/table.xlsx"))}, out), 0)
      << out;
  // Here empty cells read as None, where the csv module gave ''. The sheet is rectangular, so the
  // second row is filled up to four cells.
  EXPECT_EQ(out,
            "[['plain', 'a;b', 'say \"hi\"', 'twolines'], ['wide \xC3\xA9', None, 'z', None]]\n");
}

// A memo two rows tall gives an empty field in its second row; an anchor URL gains the
// anchor's page when the matrix knows the report.
TEST(CSVExportTest, RowSpansAndAnchorPages) {
  test::TempDir dir;
  EngineReport r;
  auto* md = r.AddBand<MasterData>(u"MD", 0, 40);
  md->SetRowCount(1);
  // T is 40 high and so lies in both grid rows, beside A in the first and B in the second.
  const struct {
    const char16_t* Name;
    long double Left, Top, Height;
    const char16_t* Text;
  } cells[] = {{u"A", 0, 0, 20, u"a"}, {u"T", 100, 0, 40, u"tall"}, {u"B", 0, 20, 20, u"b"}};
  for (const auto& c : cells)
    r.AddText(md, c.Name, c.Text)->SetBounds(c.Left, c.Top, 100, c.Height);
  ASSERT_TRUE(r.Prepare());
  CSVExport e;
  const String file = dir.File(u"spans.csv");
  ASSERT_TRUE(RunExport(r, e, file));
  // In the second row T is already marked as written, so it adds only a separator: "b;;" loses its
  // last byte and "b;" remains.
  EXPECT_EQ(FileText(file), "a;tall\r\nb;\r\n");

  r.Pages().AddAnchor(u"total");
  const int32_t page = r.Pages().GetAnchorPage(u"total");
  IEMatrix matrix;
  auto linked = std::make_unique<MemoView>(nullptr);
  linked->SetBounds(0, 0, 10, 10);
  linked->SetURL(u"#total");
  // The same view is added twice, before and after SourceReport is set. Object 0 keeps the plain
  // anchor and object 1 carries the page, so the URL is settled when the object is added.
  matrix.AddObject(linked.get());
  matrix.SourceReport = r.report.get();
  matrix.AddObject(linked.get());
  EXPECT_EQ(matrix.GetObjectById(0)->URL, u"#total");
  EXPECT_EQ(matrix.GetObjectById(1)->URL, u"#total@" + core::IntToStr(page));
}

// The options are set and read by name, as export settings are given.
TEST(CSVExportTest, OptionsByName) {
  CSVExport csv;
  std::unique_ptr<CustomRTTIExportHelper> helper = csv.CreateRTTIHelper();
  helper->SetProp(u"Separator", u"string", u"|");
  helper->SetProp(u"UTF8", u"bool", u"yes");
  helper->SetProp(u"NoSysSymbols", u"bool", u"no");
  EXPECT_EQ(csv.Separator, u"|");
  EXPECT_TRUE(csv.UTF8);
  EXPECT_FALSE(csv.NoSysSymbols);
  // ForcedQuotes was not set above, so this reads the default, and a boolean comes back as the
  // word "False".
  EXPECT_EQ(helper->GetPropStr(u"ForcedQuotes"), u"False");
  SimpleTextExport text;
  std::unique_ptr<CustomRTTIExportHelper> textHelper = text.CreateRTTIHelper();
  textHelper->SetProp(u"Frames", u"bool", u"yes");
  textHelper->SetProp(u"PageBreaks", u"bool", u"no");
  EXPECT_TRUE(text.Frames);
  EXPECT_FALSE(text.PageBreaks);
}

// Calls FormField directly, without a report or a matrix, so every expected field still carries
// its closing separator.
TEST(CSVExportTest, FieldRules) {
  CSVExport e;
  e.Separator = u",";
  // The tab shows both paths: with NoSys it is removed and "ab" needs no quotes; without it byte 9
  // is below 32 and the field is quoted. In the sixth case the inner quote is doubled and then
  // enclosed, which makes three quotes in a row.
  const struct {
    const char* Text;
    bool NoSys, Forced;
    const char* Field;
  } cases[] = {{"", true, false, ","},           {"a\r\n", true, false, "a,"},
               {"a\tb", true, false, "ab,"},     {"a\tb", false, false, "\"a\tb\","},
               {"x,y", true, false, "\"x,y\","}, {"q\"", true, false, "\"q\"\"\","},
               {"v", true, true, "\"v\","}};
  for (const auto& c : cases) {
    // One exporter serves all the cases, so both flags are set each time and nothing carries over
    // from the case before.
    e.NoSysSymbols = c.NoSys;
    e.ForcedQuotes = c.Forced;
    EXPECT_EQ(e.FormField(c.Text), c.Field) << c.Text;
  }
}

}  // namespace
}  // namespace qv::report
