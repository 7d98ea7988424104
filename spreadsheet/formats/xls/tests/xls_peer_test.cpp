// Files LibreOffice writes as XLS, read by our reader: a workbook openpyxl builds as XLSX
// (styles, merged cells, a name, formulas across sheets, a comment, a rule, a picture, a
// hyperlink, frozen panes (which LibreOffice's XLS leaves out), a hidden sheet) and a CSV, both
// converted by LibreOffice; our values match the CSV LibreOffice makes of the same XLS.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/stream.h"
#include "core/strings.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xls/tests/xls_test_support.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/formulas/formula_tokens.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

// Runs LibreOffice as a separate program on files made in a temporary directory and holds its
// reading of them against ours. A test builds its input with openpyxl, as plain CSV or with our
// own writer, and Convert has LibreOffice turn it into another format under out/. Load passes
// XlsPeerTestFormat to the workbook, which gets its XLS reader through CreateReader, and
// ExpectSheetMatches walks a CSV field by field against the loaded cells. The programs found in
// SetUp and the directory are shared through the fixture, so SetUp has to succeed before Convert
// can work.
class XlsPeerTestFormat final : public SpreadSheetCustomFormat {
 public:
  std::unique_ptr<SpreadSheetCustomReader> CreateReader(CustomSpreadSheet* book,
                                                        core::Stream& stream) const override {
    return std::make_unique<SpreadSheetXLSReader>(book, stream);
  }
  bool HasReader() const override { return true; }
};

constexpr char kXlsPeerWorkbookScript[] = R"py(
import io, sys, openpyxl
from openpyxl.styles import Font, PatternFill
from openpyxl.comments import Comment
from openpyxl.formatting.rule import CellIsRule, FormulaRule
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Data'
other = wb.create_sheet('Other sheet')
hidden = wb.create_sheet('Hidden')
hidden.sheet_state = 'hidden'
for r in range(1, 31):
    ws.cell(r, 1, r * 1.5)
    ws.cell(r, 2, 'row %d é' % r)
    ws.cell(r, 3, "=A%d*2+'Other sheet'!$A$1" % r)
    ws.cell(r, 4, '=IF(A%d>10,"big","small")' % r)
ws['E1'] = '=SUM(A1:A30)'
ws['E2'] = '=Total*2'
ws['E3'] = '=VLOOKUP(3,A1:B30,2,FALSE)'
ws['E4'] = '=CONCATENATE(B1," & ",B2)'
ws['E5'] = '=Hidden!A1+ROUND(PI(),2)'
ws['E6'] = "=AVERAGE('Other sheet'!A1:A3)"
ws['E7'] = '=COUNTIF(A:A,">20")'
ws['E8'] = '=SUMPRODUCT(A1:A3,{1;2;3})'
ws['E9'] = '=-A2^2%'
ws['E10'] = '=INDEX(B1:B30,MATCH(6,A1:A30,0))'
other['A1'], other['A2'], other['A3'] = 7, 8, 9
hidden['A1'] = 100
ws['A1'].font = Font(bold=True)
ws['B1'].fill = PatternFill('solid', fgColor='FFFF00')
ws.merge_cells('F1:G2')
ws['F1'] = 'merged'
ws['B3'].comment = Comment('a note', 'Ann')
ws.conditional_formatting.add('A1:A30', CellIsRule(operator='greaterThan', formula=['10'],
                              fill=PatternFill('solid', fgColor='FF0000')))
ws.conditional_formatting.add('D2:D30', FormulaRule(formula=['A2>20'],
                              fill=PatternFill('solid', fgColor='00FF00')))
ws['B5'].hyperlink = 'https://example.com/'
ws.freeze_panes = 'B2'
wb.defined_names.append(DefinedName('Total', attr_text='Data!$E$1'))
try:
    from PIL import Image as PILImage
    from openpyxl.drawing.image import Image
    data = io.BytesIO()
    PILImage.new('RGB', (8, 8), (0, 128, 255)).save(data, 'PNG')
    data.seek(0)
    ws.add_image(Image(data), 'H4')
except ImportError:
    pass
wb.save(sys.argv[1])
)py";

// One CSV line as fields (quotes removed, doubled quotes kept once).
std::vector<std::string> XlsPeerCsvFields(const std::string& line) {
  // Starting with one field makes the count one more than the separating commas: ",,TRUE,0" gives
  // four fields, the first two empty, and an empty line gives one empty field.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // This test has to come before the single-quote one, or a doubled quote would close and reopen
    // the quoted part and lose its character. The extra step skips the second quote.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      // Inside quotes a comma fails the next test and is added as text, so "quoted, comma" stays
      // one field.
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else if (c != '\r') {
      // Dropping carriage returns keeps CRLF line ends from sticking to the last field, since
      // getline removes just the line feed.
      fields.back() += c;
    }
  }
  return fields;
}

// The value our cell holds (a formula's result) as LibreOffice's CSV writes it raw.
bool XlsPeerMatches(SpreadSheetCell* cell, const std::string& field) {
  // A cell that was never created is equal to an empty field and to nothing else.
  if (!cell) return field.empty();
  core::Variant value;
  // Formulas are tried first so that the calculated result is compared, whatever the cell's data
  // type says.
  if (SpreadSheetFormula* formula = cell->GetAsFormula())
    value = formula->ActualValue();
  else if (cell->DataType() == SpreadSheetCellDataType::cdtString)
    value = cell->GetAsString();
  else if (cell->DataType() == SpreadSheetCellDataType::cdtBoolean)
    value = cell->GetAsBoolean();
  else if (cell->DataType() == SpreadSheetCellDataType::cdtBlank)
    return field.empty();
  else
    value = cell->GetAsFloat();
  double number = 0;
  char* end = nullptr;
  const double expected = std::strtod(field.c_str(), &end);
  // Numbers are compared as numbers when the whole field parses; "row 1 é" stops strtod at its
  // first character and falls through to the text comparison. The empty check is needed because an
  // empty field also leaves end at the terminator. The tolerance is relative above 1 and absolute
  // below: about 7e-7 for 697.5, but 1e-9 for 1e-5.
  if (!field.empty() && end && *end == 0 && value.TryAsDouble(number))
    return std::fabs(number - expected) <= 1e-9 * std::max(1.0, std::fabs(expected));
  return core::U8(FormulaValueToText(value, u'.')) == field;
}

class XlsPeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
  void SetUp() override {
    soffice = test::FindProgram("soffice");
    python = test::FindProgram("/usr/bin/python3");
    std::string probe;
    // The order matters: the import probe runs python, so both paths are checked for emptiness
    // first. A nonzero exit means openpyxl can't be imported.
    if (soffice.empty() || python.empty() ||
        test::RunProgram({python, "-c", "import openpyxl"}, probe) != 0)
      QV_PEER_MISSING() << "LibreOffice or openpyxl is missing";
  }
  // LibreOffice converts a file; the output's path.
  std::string Convert(const std::string& file, const std::string& to,
                      const std::vector<std::string>& extra = {}) {
    // A profile inside the test's own directory keeps the run apart from the user's settings and
    // from a LibreOffice that is already open.
    std::vector<std::string> args = {
        soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")), "--headless"};
    // Extra options such as an input filter go in ahead of the conversion arguments and the file
    // name.
    args.insert(args.end(), extra.begin(), extra.end());
    for (const std::string& a : {std::string("--convert-to"), to, std::string("--outdir"),
                                 core::U8(dir.File(u"out")), file})
      args.push_back(a);
    std::string output;
    EXPECT_EQ(test::RunProgram(args, output), 0) << output;
    // The result's path is worked out, not looked up: "book.xlsx" with "xls" gives out/book.xls,
    // and a filter after a colon in the target is cut off. A failed conversion is reported above
    // but still returns this path.
    const std::string name = file.substr(file.rfind('/') + 1);
    return core::U8(dir.File(u"out/")) + name.substr(0, name.rfind('.')) + "." +
           to.substr(0, to.find(':'));
  }
  void Load(CustomSpreadSheet& book, const std::string& file) {
    // Static, so the pointer handed to the workbook stays valid after this call returns.
    static const XlsPeerTestFormat format;
    const std::string bytes = test::ReadFile(core::U16(file));
    core::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    stream.Seek(0, core::SeekOrigin::Begin);
    book.LoadFromStream(stream, &format);
  }
  // Every field of LibreOffice's CSV of a sheet against our cells.
  void ExpectSheetMatches(SpreadSheetTableView& sheet, const std::string& csv) {
    std::istringstream lines(csv);
    std::string line;
    int32_t row = 0, compared = 0;
    for (; std::getline(lines, line); ++row) {
      const std::vector<std::string> fields = XlsPeerCsvFields(line);
      for (size_t column = 0; column < fields.size(); ++column) {
        // Rows and columns count from 0 here and from 1 in the failure message. Cells beyond the
        // CSV's extent are not visited.
        SpreadSheetCell* cell = sheet.GetCell(row, int32_t(column));
        EXPECT_TRUE(XlsPeerMatches(cell, fields[column]))
            << core::U8(sheet.GetCaption()) << " row " << row + 1 << " column " << column + 1
            << ": LibreOffice \"" << fields[column] << "\", ours \""
            << (cell ? core::U8(cell->GetAsFormula() ? cell->GetAsFormula()->AsText()
                                                     : cell->GetAsString())
                     : std::string("<none>"))
            << "\"";
        compared += !fields[column].empty();
      }
    }
    // Without this, an empty CSV would pass with nothing compared.
    EXPECT_GT(compared, 0);
  }

  test::TempDir dir;
  std::string soffice, python;
};

// Every sheet into its own CSV, values as they are rather than as shown.
const std::vector<std::string> kXlsPeerCsvAllSheets = {
    "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"};

TEST_F(XlsPeerTest, AWorkbookLibreOfficeSavesAsXlsReads) {
  const std::string xlsx = core::U8(dir.File(u"book.xlsx"));
  std::string output;
  ASSERT_EQ(test::RunProgram({python, "-c", kXlsPeerWorkbookScript, xlsx}, output), 0) << output;
  const std::string xls = Convert(xlsx, "xls");
  // The returned path is ignored because this filter writes one file per sheet, named like
  // "book-Other sheet.csv", which the loop below opens.
  Convert(xls, kXlsPeerCsvAllSheets[0]);
  CustomSpreadSheet book;
  Load(book, xls);
  // Must stop the test on failure, since the sheets are indexed right after. The hidden sheet is
  // counted and compared too.
  ASSERT_EQ(book.SheetCount(), 3);
  EXPECT_EQ(book.Sheets(1)->GetCaption(), u"Other sheet");
  EXPECT_FALSE(book.Sheets(2)->Visible());
  for (int32_t i = 0; i < book.SheetCount(); ++i) {
    auto* sheet = static_cast<SpreadSheetTableView*>(book.Sheets(i));
    SCOPED_TRACE(core::U8(sheet->GetCaption()));
    ExpectSheetMatches(*sheet,
                       test::ReadFile(dir.File(u"out/book-" + sheet->GetCaption() + u".csv")));
  }
  auto& data = *static_cast<SpreadSheetTableView*>(book.Sheets(0));
  // GetCell takes row, then column, from 0: (1, 2) is C2 and (1, 4) is E2.
  EXPECT_EQ(data.GetCell(1, 2)->GetAsFormula()->AsText(), u"=A2*2+'Other sheet'!$A$1");
  EXPECT_EQ(data.GetCell(1, 4)->GetAsFormula()->AsText(), u"=Total*2");
  ASSERT_NE(book.DefinedNames().GetItemByName(u"Total", nullptr), nullptr);
  EXPECT_EQ(book.DefinedNames().GetItemByName(u"Total", nullptr)->Reference(), u"=Data!$E$1");
  ASSERT_EQ(data.MergedCells().Count(), 1);
  // The area is left, top, right, bottom from 0, so F1:G2 becomes columns 5 to 6 and rows 0 to 1.
  EXPECT_EQ(data.MergedCells().Items(0)->GetArea(), (Area{5, 0, 6, 1}));
  EXPECT_EQ(data.Hyperlinks().Count(), 1);
  // The formula rule, relative to its area's first cell.
  bool formulaRule = false;
  for (int32_t i = 0; i < data.ConditionalFormatting().RuleCount(); ++i)
    if (auto* rule = dynamic_cast<SpreadSheetConditionalFormattingRuleExpression*>(
            data.ConditionalFormatting().GetRule(i)))
      formulaRule = formulaRule || rule->Expression() == u"=A2>20";
  EXPECT_TRUE(formulaRule);
}

TEST_F(XlsPeerTest, ACsvLibreOfficeSavesAsXlsReads) {
  // The same text is both LibreOffice's input and the expected result, so no CSV is exported here.
  // It covers quoting, non-ASCII text, a small exponent, an integer beyond 32 bits and leading
  // empty fields.
  const std::string csv = "1,2.5,text,-3\n\"quoted, comma\",ü€,1e-5,123456789012\n,,TRUE,0\n";
  dir.Write(u"values.csv", csv);
  const std::string xls =
      Convert(core::U8(dir.File(u"values.csv")), "xls", {"--infilter=CSV:44,34,76,1"});
  CustomSpreadSheet book;
  Load(book, xls);
  ExpectSheetMatches(*book.ActiveSheetAsTable(), csv);
}

// A formula naming a workbook at a URL longer than 255 characters: the path's length
// field counts the whole URL, which our reader and LibreOffice read back whole.
TEST_F(XlsPeerTest, ALongExternalUrlReadsBackWhole) {
  // With the 29 fixed characters the URLs are 69 and 329 long, one on either side of 255.
  for (const size_t length : {size_t{40}, size_t{300}}) {
    SCOPED_TRACE(length);
    const core::String url = u"https://example.org/" + core::String(length, u'd') + u"/book.xls";
    CustomSpreadSheet source;
    source.ExternalLinks().Add(url);
    source.ActiveSheetAsTable()->CreateCell(0, 0)->SetText(u"=[1]Prices!A1");
    // The other book's SUPBOOK: its sheet count, then the path "\x01\x05", the URL's
    // length and the URL, in UTF-16.
    const XlsTestFile file = XlsTestWrite(source);
    const XlsTestBiffRecord* supBook = file.Find(0x01AE, 1);
    ASSERT_NE(supBook, nullptr);
    // Offsets are in bytes: the sheet count takes 0 and 1, the path's length is at 2, a flag byte
    // at 4, and the two marker characters fill 5 to 8, which puts the URL's length at 9. The path
    // counts those two and the length character as well, so 329 gives 332.
    EXPECT_EQ(supBook->Word(2), url.size() + 3);
    EXPECT_EQ(supBook->Word(9), url.size());
    core::MemoryStream stream;
    SpreadSheetXLSWriter writer(&source, stream);
    writer.WriteData();
    // A name per length keeps the second pass from overwriting the first one's files.
    const core::String name = u"link" + core::IntToStr(int64_t(length)) + u".xls";
    dir.Write(name, std::string(stream.Data().begin(), stream.Data().end()));
    CustomSpreadSheet book;
    Load(book, core::U8(dir.File(name)));
    ASSERT_EQ(book.ExternalLinks().Count(), 1);
    EXPECT_EQ(book.ExternalLinks().GetItem(0)->Target(), url);
    // FODS is plain XML, so the formula can be searched for as text; the quotes around the URL
    // appear there as &apos; entities.
    const std::string fods = test::ReadFile(core::U16(Convert(core::U8(dir.File(name)), "fods")));
    EXPECT_NE(fods.find("&apos;" + core::U8(url) + "&apos;#$Prices.A1"), std::string::npos);
  }
}

}  // namespace
}  // namespace qv::sheet
