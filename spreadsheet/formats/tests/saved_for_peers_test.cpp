// What other programs read from our saves: workbooks read or made here, saved as XLSX and XLS,
// and LibreOffice's reading of those saves (its CSV of the cells as shown, its flat
// OpenDocument of them) compared with what we show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/file_utils.h"
#include "core/strings.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/zip_archive.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/tests/office_conversions.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

using core::String;

constexpr const char* kSavedPython = "/usr/bin/python3";

// Texts with the quote prefix and one whose text starts with an apostrophe (column A), the
// formulas that show them (column B) and one that joins one to another text.
constexpr const char kSavedMarkedTextsOpenpyxl[] = R"PY(
import sys, openpyxl
book = openpyxl.Workbook()
sheet = book.active
for row, (text, prefix) in enumerate([("aa", True), ("'bb", False), ("123", True)], 1):
    sheet.cell(row=row, column=1, value=text).quotePrefix = prefix
    sheet.cell(row=row, column=2, value="=A%d" % row)
sheet["C1"] = '=A1&"x"'
book.save(sys.argv[1])
)PY";

class SavedForPeersTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
  void SetUp() override {
    if (test::FindProgram("soffice").empty()) QV_PEER_MISSING() << "soffice is not installed";
    platform::text::SetUserLocaleId(1033);
  }
  void TearDown() override { platform::text::SetUserLocaleId(0); }

  // An openpyxl script's workbook, written to `name` in the folder.
  String Openpyxl(const char* script, const String& name) {
    if (!test::HasPythonModule("openpyxl")) return {};
    std::string output;
    const String file = dir.File(name);
    EXPECT_EQ(test::RunProgram(
                  {kSavedPython, core::U8(dir.Write(u"make.py", script)), core::U8(file)}, output),
              0)
        << output;
    return file;
  }
  // The cells of the first sheet in `area` (rows and columns from 0) as we show them and as
  // LibreOffice shows the file.
  void ExpectShownAlike(CustomSpreadSheet& book, const String& file, int32_t rows,
                        int32_t columns) {
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
    ASSERT_NE(sheet, nullptr);
    const std::vector<std::vector<String>> theirs = OfficeShownCells(dir, file);
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < columns; ++c) {
        SCOPED_TRACE(core::U8(file) + " row " + std::to_string(r) + " column " + std::to_string(c));
        SpreadSheetCell* cell = sheet->GetCell(r, c);
        const String ours = cell ? cell->DisplayText() : String();
        const String shown =
            static_cast<size_t>(r) < theirs.size() && static_cast<size_t>(c) < theirs[r].size()
                ? theirs[r][c]
                : String();
        EXPECT_EQ(core::U8(shown), core::U8(ours));
      }
  }
  // `book` saved as `name` in the folder, LibreOffice's reading of it and ours both showing
  // what `book` shows.
  String SaveAndCompare(CustomSpreadSheet& book, const String& name, int32_t rows,
                        int32_t columns) {
    const String saved = dir.File(name);
    book.SaveToFile(saved);
    ExpectShownAlike(book, saved, rows, columns);
    CustomSpreadSheet again;
    again.LoadFromFile(saved);
    auto* ours = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
    auto* read = dynamic_cast<SpreadSheetTableView*>(again.Sheets(0));
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < columns; ++c) {
        SpreadSheetCell* a = ours->GetCell(r, c);
        SpreadSheetCell* b = read->GetCell(r, c);
        EXPECT_EQ(core::U8(a ? a->DisplayText() : String()),
                  core::U8(b ? b->DisplayText() : String()))
            << core::U8(saved) << " read again, row " << r << " column " << c;
      }
    return saved;
  }

  test::TempDir dir;
};

// Whether the XLS file is encrypted: its workbook stream's second record is FILEPASS.
bool SavedXlsEncrypted(const String& file) {
  platform::storage::CompoundFileReader cfb(core::ReadFileBytes(file));
  const std::vector<uint8_t> stream = cfb.ReadStream(cfb.FindChild(cfb.Root(), u"Workbook"));
  if (stream.size() < 8) return false;
  const size_t second = 4 + size_t(stream[2] | (stream[3] << 8));
  return second + 2 <= stream.size() && (stream[second] | (stream[second + 1] << 8)) == 0x002F;
}

// The rows of a flat OpenDocument's first table, as (style name, hidden) for each row from
// the first, repeats spread.
std::vector<std::pair<std::string, bool>> SavedFodsRows(const std::string& fods) {
  std::vector<std::pair<std::string, bool>> rows;
  const size_t table = fods.find("<table:table ");
  const size_t end = fods.find("</table:table>", table);
  const auto attribute = [](const std::string& tag, const std::string& name) {
    const size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return std::string();
    const size_t from = at + name.size() + 3;
    return tag.substr(from, tag.find('"', from) - from);
  };
  for (size_t at = fods.find("<table:table-row ", table); at < end && at != std::string::npos;
       at = fods.find("<table:table-row ", at + 1)) {
    const std::string tag = fods.substr(at, fods.find('>', at) - at);
    const std::string repeat = attribute(tag, "table:number-rows-repeated");
    const int count = repeat.empty() ? 1 : std::min(std::stoi(repeat), 1000);
    for (int i = 0; i < count; ++i)
      rows.emplace_back(attribute(tag, "table:style-name"),
                        attribute(tag, "table:visibility") == "collapse");
  }
  return rows;
}

// A length of a flat OpenDocument ("0.5in", "1.2cm", "14pt") in points.
double SavedFodsPoints(const std::string& length) {
  const double value = std::atof(length.c_str());
  if (length.find("in") != std::string::npos) return value * 72;
  if (length.find("mm") != std::string::npos) return value * 72 / 25.4;
  if (length.find("cm") != std::string::npos) return value * 72 / 2.54;
  return value;
}

// The value of a property of a style of the flat OpenDocument (empty when none).
std::string SavedFodsStyleProperty(const std::string& fods, const std::string& style,
                                   const std::string& property) {
  const size_t at = fods.find("<style:style style:name=\"" + style + "\"");
  if (at == std::string::npos) return {};
  const size_t end = fods.find("</style:style>", at);
  const size_t p = fods.find(" " + property + "=\"", at);
  if (p == std::string::npos || p > end) return {};
  const size_t from = p + property.size() + 3;
  return fods.substr(from, fods.find('"', from) - from);
}

// A formula that shows a text kept with its typed-text marker (a quote-prefixed cell, a typed
// '123) stores the text as shown as its result: LibreOffice, which takes the stored result,
// shows what we show.
TEST_F(SavedForPeersTest, FormulaResultsOfMarkedTextsAreStoredAsShown) {
  const String xlsx = Openpyxl(kSavedMarkedTextsOpenpyxl, u"marked.xlsx");
  if (xlsx.empty()) QV_PEER_MISSING() << "python3-openpyxl is missing";
  CustomSpreadSheet book;
  book.LoadFromFile(xlsx);
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  ASSERT_NE(sheet, nullptr);
  sheet->CreateCell(u"D1")->SetText(u"'dd");
  sheet->CreateCell(u"E1")->SetText(u"=D1");
  const char* shown[][2] = {
      {"B1", "aa"}, {"B2", "'bb"}, {"B3", "123"}, {"C1", "aax"}, {"E1", "dd"}};
  for (const auto& [cell, text] : shown)
    EXPECT_EQ(core::U8(sheet->CreateCell(core::U16(cell))->DisplayText()), text) << cell;
  for (const char16_t* name : {u"marked-saved.xlsx", u"marked-saved.xls"})
    SaveAndCompare(book, name, 3, 5);
}

// A workbook protection that locks nothing and has no password (openpyxl writes one into
// every workbook) is none: our XLS save is not encrypted. A locked structure, with or without
// a password, stays protected, and LibreOffice reads the encrypted save alike.
TEST_F(SavedForPeersTest, WorkbookProtectionThatLocksNothingIsNone) {
  const String made = Openpyxl(kSavedMarkedTextsOpenpyxl, u"made.xlsx");
  if (made.empty()) QV_PEER_MISSING() << "python3-openpyxl is missing";
  const std::vector<uint8_t> bytes = core::ReadFileBytes(made);
  struct ProtectionCase {
    const char* Element;
    bool Protected;
  };
  const ProtectionCase cases[] = {
      {"<workbookProtection/>", false},
      {"<workbookProtection lockStructure=\"0\" lockWindows=\"0\"/>", false},
      {"<workbookProtection lockStructure=\"false\"/>", false},
      {"<workbookProtection lockStructure=\"1\"/>", true},
      {"<workbookProtection workbookPassword=\"CC3D\" lockStructure=\"1\"/>", true},
      {"<workbookProtection workbookAlgorithmName=\"SHA-512\" "
       "workbookHashValue=\"cbIFpRLcJQT4d3vMnHE8+IS4MX2Ofe0oqx9Oa9s6tOUOPSU+2qbLf3rlj5bWqLg8nOD3UT"
       "6QWoH9HYFq0gDfvw==\" workbookSaltValue=\"qgmI5WhQ3sztXL9m6dQeMQ==\" "
       "workbookSpinCount=\"100000\" lockStructure=\"1\"/>",
       true},
      {"<workbookProtection workbookPassword=\"CC3D\"/>", true},
  };
  int n = 0;
  for (const ProtectionCase& c : cases) {
    SCOPED_TRACE(c.Element);
    const String name = u"protection" + core::IntToStr(n++);
    const std::vector<uint8_t> edited =
        RezippedPackage(bytes, [&](String& part, std::string& text) {
          if (part != u"xl/workbook.xml") return;
          const size_t at = text.find("<workbookProtection/>");
          ASSERT_NE(at, std::string::npos) << text;
          text.replace(at, std::string("<workbookProtection/>").size(), c.Element);
        });
    const String file =
        dir.Write(name + u".xlsx",
                  std::string_view(reinterpret_cast<const char*>(edited.data()), edited.size()));
    CustomSpreadSheet book;
    book.LoadFromFile(file);
    EXPECT_EQ(book.OptionsProtection().Protected(), c.Protected);
    const String xls = SaveAndCompare(book, name + u"-saved.xls", 3, 3);
    EXPECT_EQ(SavedXlsEncrypted(xls), c.Protected);
    CustomSpreadSheet again;
    again.LoadFromFile(xls);
    EXPECT_EQ(again.OptionsProtection().Protected(), c.Protected);
  }
}

// A hidden row is saved with the height it had, so that it comes back so tall when shown,
// in LibreOffice's reading of the saves and in ours.
TEST_F(SavedForPeersTest, HiddenRowsKeepTheirHeight) {
  CustomSpreadSheet book;
  book.CreateNew();
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  for (int32_t r = 0; r < 4; ++r) sheet->CreateCell(r, 0)->SetAsFloat(r + 1);
  sheet->Rows().CreateRow(1)->SetSize(40);
  sheet->Rows().CreateRow(1)->SetVisible(false);
  sheet->Rows().CreateRow(2)->SetVisible(false);  // hidden at the default height
  for (const char16_t* name : {u"hidden.xlsx", u"hidden.xls"}) {
    SCOPED_TRACE(core::U8(name));
    const String saved = dir.File(name);
    book.SaveToFile(saved);
    const std::string fods = test::ReadFile(OfficeConversion(dir, saved, "fods", u".fods"));
    const auto rows = SavedFodsRows(fods);
    ASSERT_GE(rows.size(), 4u);
    EXPECT_TRUE(rows[1].second && rows[2].second && !rows[0].second && !rows[3].second);
    const double points =
        SavedFodsPoints(SavedFodsStyleProperty(fods, rows[1].first, "style:row-height"));
    EXPECT_NEAR(points, 30, 0.8) << fods.substr(0, 200);
    CustomSpreadSheet again;
    again.LoadFromFile(saved);
    auto* read = dynamic_cast<SpreadSheetTableView*>(again.Sheets(0));
    SpreadSheetTableRow* row = read->Rows().Items(1);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->Visible());
    row->SetVisible(true);
    EXPECT_EQ(row->Size(), 40);
    SpreadSheetTableRow* plain = read->Rows().Items(2);
    ASSERT_NE(plain, nullptr);
    plain->SetVisible(true);
    EXPECT_EQ(plain->Size(), read->Rows().DefaultSize());
  }
}

// The calculation properties are saved as the file had them: the host's own iteration
// setting (the Sheets window turns iteration on, one step) is not the file's.
TEST_F(SavedForPeersTest, CalculationPropertiesAreTheFilesNotTheHosts) {
  const String made = Openpyxl(kSavedMarkedTextsOpenpyxl, u"calc.xlsx");
  if (made.empty()) QV_PEER_MISSING() << "python3-openpyxl is missing";
  const std::vector<uint8_t> bytes = core::ReadFileBytes(made);
  struct CalculationCase {
    const char* CalcPr;          // in place of openpyxl's
    const char* Iteration;       // LibreOffice's iteration element of our saves, empty for none
    const char* SavedCalcPr[3];  // attributes our XLSX save writes
  };
  const CalculationCase cases[] = {
      {"<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/>",
       "",
       {"calcId=\"124519\"", "fullCalcOnLoad=\"1\"", "refMode=\"A1\""}},
      {"<calcPr iterate=\"1\" iterateCount=\"7\" iterateDelta=\"0.01\"/>",
       "table:status=\"enable\" table:steps=\"7\" table:maximum-difference=\"0.01\"",
       {"iterate=\"1\"", "iterateCount=\"7\"", "iterateDelta=\"0.01\""}},
      {"", "", {"refMode=\"A1\"", "", ""}},
  };
  int n = 0;
  for (const CalculationCase& c : cases) {
    SCOPED_TRACE(c.CalcPr);
    const String name = u"calc" + core::IntToStr(n++);
    const std::vector<uint8_t> edited =
        RezippedPackage(bytes, [&](String& part, std::string& text) {
          if (part != u"xl/workbook.xml") return;
          const size_t at = text.find("<calcPr ");
          ASSERT_NE(at, std::string::npos) << text;
          text.replace(at, text.find("/>", at) + 2 - at, c.CalcPr);
        });
    CustomSpreadSheet book;
    book.LoadFromFile(
        dir.Write(name + u".xlsx",
                  std::string_view(reinterpret_cast<const char*>(edited.data()), edited.size())));
    // What the Sheets window sets after loading.
    book.OptionsBehavior().IterativeCalculation = true;
    book.OptionsBehavior().SetIterativeCalculationMaxCount(0);
    for (const String extension : {u".xlsx", u".xls"}) {
      SCOPED_TRACE(core::U8(extension));
      const String saved = dir.File(name + u"-saved" + extension);
      book.SaveToFile(saved);
      if (extension == u".xlsx") {
        platform::storage::ZipArchiveReader zip{core::ReadFileBytes(saved)};
        const std::vector<uint8_t> part = zip.Extract(zip.Find(u"xl/workbook.xml"));
        const std::string workbook(part.begin(), part.end());
        const size_t at = workbook.find("<calcPr");
        ASSERT_NE(at, std::string::npos);
        const std::string calcPr = workbook.substr(at, workbook.find("/>", at) - at);
        for (const char* attribute : c.SavedCalcPr)
          if (*attribute) EXPECT_NE(calcPr.find(attribute), std::string::npos) << calcPr;
        if (!*c.Iteration) EXPECT_EQ(calcPr.find("iterate"), std::string::npos) << calcPr;
      }
      const std::string fods = test::ReadFile(OfficeConversion(dir, saved, "fods", u".fods"));
      const size_t iteration = fods.find("<table:iteration");
      if (*c.Iteration) {
        ASSERT_NE(iteration, std::string::npos);
        const std::string element = fods.substr(iteration, fods.find("/>", iteration) - iteration);
        for (const char* attribute :
             {"table:status=\"enable\"", "table:steps=\"7\"", "table:maximum-difference=\"0.01\""})
          EXPECT_NE(element.find(attribute), std::string::npos) << element;
      } else if (iteration != std::string::npos) {
        EXPECT_EQ(fods.substr(iteration, fods.find("/>", iteration) - iteration)
                      .find("table:status=\"enable\""),
                  std::string::npos);
      }
    }
  }
}

// Functions newer than the XLS format: Excel 2007's own (IFERROR, SUMIFS...) and the later
// ones are stored in XLS under "_xlfn.", the Analysis ToolPak's as add-in functions, DATEDIF
// by its number; XLSX names Excel 2007's functions without the prefix. LibreOffice shows the
// values we show (no #NAME?, #ADDIN? or #MACRO?), and our reading of the saves gives the
// formulas back as typed.
TEST_F(SavedForPeersTest, NewerFunctionsAreStoredAsExcelStoresThem) {
  CustomSpreadSheet book;
  book.CreateNew();
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  const char* const data[][2] = {{"1", "x"}, {"2", "y"}, {"3", "x"}};
  for (int32_t r = 0; r < 3; ++r) {
    sheet->CreateCell(r, 0)->SetText(core::U16(data[r][0]));
    sheet->CreateCell(r, 1)->SetText(core::U16(data[r][1]));
  }
  const char* const formulas[] = {
      "=IFERROR(1/0,-1)",
      "=SUMIFS(A1:A3,B1:B3,\"x\")",
      "=COUNTIFS(B1:B3,\"x\")",
      "=AVERAGEIF(B1:B3,\"x\",A1:A3)",
      "=AVERAGEIFS(A1:A3,B1:B3,\"x\")",
      "=IFNA(NA(),5)",
      "=NORM.S.DIST(0,TRUE)",
      "=NETWORKDAYS(DATE(2020,1,1),DATE(2020,1,31))",
  };
  const int32_t count = static_cast<int32_t>(std::size(formulas));
  for (int32_t i = 0; i < count; ++i) sheet->CreateCell(i, 2)->SetText(core::U16(formulas[i]));
  // Calculated by LibreOffice only (the engine has no DATEDIF).
  sheet->CreateCell(count, 2)->SetText(u"=DATEDIF(DATE(2020,1,1),DATE(2021,3,1),\"m\")");
  for (const char16_t* name : {u"functions.xlsx", u"functions.xls"}) {
    SCOPED_TRACE(core::U8(name));
    const String saved = SaveAndCompare(book, name, count, 3);
    if (String(name).ends_with(u".xls")) {
      const std::vector<std::vector<String>> theirs = OfficeShownCells(dir, saved);
      ASSERT_GT(theirs.size(), static_cast<size_t>(count));
      EXPECT_EQ(core::U8(theirs[count][2]), "14");
    }
    CustomSpreadSheet again;
    again.LoadFromFile(saved);
    auto* read = dynamic_cast<SpreadSheetTableView*>(again.Sheets(0));
    for (int32_t i = 0; i < count; ++i) {
      SpreadSheetCell* cell = read->GetCell(i, 2);
      ASSERT_TRUE(cell && cell->GetAsFormula()) << formulas[i];
      EXPECT_EQ(core::U8(cell->GetAsFormula()->AsText()), formulas[i]);
    }
  }
  // LibreOffice's own XLS of such formulas (its newer functions are names of the workbook),
  // read and saved as XLSX: the XLSX names IFERROR without the prefix.
  const String theirXls = OfficeConversion(dir, dir.File(u"functions.xlsx"), "xls", u".xls");
  CustomSpreadSheet fromXls;
  fromXls.LoadFromFile(theirXls);
  auto* read = dynamic_cast<SpreadSheetTableView*>(fromXls.Sheets(0));
  for (int32_t i = 0; i < count; ++i) {
    SpreadSheetCell* cell = read->GetCell(i, 2);
    ASSERT_TRUE(cell && cell->GetAsFormula()) << formulas[i];
    EXPECT_EQ(core::U8(cell->GetAsFormula()->AsText()), formulas[i]);
  }
  const String xlsx = SaveAndCompare(fromXls, u"from-xls.xlsx", count, 3);
  platform::storage::ZipArchiveReader zip{core::ReadFileBytes(xlsx)};
  const std::vector<uint8_t> part = zip.Extract(zip.Find(u"xl/worksheets/sheet1.xml"));
  const std::string worksheet(part.begin(), part.end());
  EXPECT_NE(worksheet.find("<f>IFERROR("), std::string::npos) << worksheet;
  EXPECT_NE(worksheet.find("<f>_xlfn.IFNA("), std::string::npos) << worksheet;
}

// Colours off the XLS default palette (Office's theme colours) take the palette's entries the
// workbook does not use, so that LibreOffice, which reads colours only from the palette,
// shows the fill and font colours we show.
TEST_F(SavedForPeersTest, XlsPaletteHoldsTheWorkbooksColours) {
  CustomSpreadSheet book;
  book.CreateNew();
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  // Engine colours are 0x00BBGGRR.
  struct ColourCase {
    const char* Fill;
    Color FillColour;
    const char* Font;
    Color FontColour;
  };
  const ColourCase cases[] = {
      {"#4472c4", 0xC47244, "#c00000", 0x0000C0},
      {"#70ad47", 0x47AD70, "#7030a0", 0xA03070},
      {"#ffc000", 0x00C0FF, "#ff0000", 0x0000FF},  // the font's colour is in the palette
  };
  for (int32_t r = 0; r < static_cast<int32_t>(std::size(cases)); ++r) {
    SpreadSheetCell* cell = sheet->CreateCell(r, 0);
    cell->SetAsString(u"colour");
    cell->Style().Brush().SetBackgroundColor(cases[r].FillColour);
    cell->Style().Font().SetColor(cases[r].FontColour);
  }
  const String saved = dir.File(u"colours.xls");
  book.SaveToFile(saved);
  const std::string fods = test::ReadFile(OfficeConversion(dir, saved, "fods", u".fods"));
  CustomSpreadSheet again;
  again.LoadFromFile(saved);
  auto* read = dynamic_cast<SpreadSheetTableView*>(again.Sheets(0));
  for (int32_t r = 0; r < static_cast<int32_t>(std::size(cases)); ++r) {
    const ColourCase& c = cases[r];
    SCOPED_TRACE(c.Fill);
    EXPECT_NE(fods.find(std::string("fo:background-color=\"") + c.Fill + "\""), std::string::npos);
    EXPECT_NE(fods.find(std::string("fo:color=\"") + c.Font + "\""), std::string::npos);
    SpreadSheetCell* cell = read->GetCell(r, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->StyleHandle()->Brush()->BackgroundColor, c.FillColour);
    EXPECT_EQ(cell->StyleHandle()->Font()->Color, c.FontColour);
  }
}

// A sheet with an autofilter on A1:C4, as LibreOffice writes it.
constexpr const char kSavedAutoFilterFods[] = R"FODS(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Data">
 <table:table-row><table:table-cell office:value-type="string"><text:p>Item</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Kind</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Price</text:p></table:table-cell></table:table-row>
 <table:table-row><table:table-cell office:value-type="string"><text:p>Gizmo</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>a</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="3"/></table:table-row>
 <table:table-row><table:table-cell office:value-type="string"><text:p>Widget</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>b</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="5"/></table:table-row>
 <table:table-row><table:table-cell office:value-type="string"><text:p>Doohickey</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>a</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="7"/></table:table-row>
</table:table>
<table:database-ranges><table:database-range table:name="__Anonymous_Sheet_DB__0"
 table:target-range-address="Data.A1:Data.C4" table:display-filter-buttons="true"/>
</table:database-ranges></office:spreadsheet></office:body></office:document>
)FODS";

// The autofilter range of LibreOffice's XLSX, XLS and ODS of a sheet is kept through our XLSX
// and XLS saves (though the window shows no buttons): LibreOffice reads the range back.
TEST_F(SavedForPeersTest, AutoFilterRangesAreKept) {
  const String source = dir.Write(u"filter.fods", kSavedAutoFilterFods);
  for (const char* format : {"xlsx", "xls", "ods"}) {
    const String file = OfficeConversion(dir, source, format, u"." + core::U16(format));
    CustomSpreadSheet book;
    book.LoadFromFile(file);
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
    ASSERT_NE(sheet, nullptr);
    Area area;
    ASSERT_TRUE(SpreadSheetAutoFilterHelper::Find(*sheet, area)) << format;
    EXPECT_EQ(area, (Area{0, 0, 2, 3})) << format;
    for (const char16_t* extension : {u".xlsx", u".xls"}) {
      SCOPED_TRACE(std::string(format) + " saved as " + core::U8(extension));
      const String saved = SaveAndCompare(
          book, u"filter-" + core::U16(format) + u"-saved" + String(extension), 4, 3);
      const std::string fods = test::ReadFile(OfficeConversion(dir, saved, "fods", u".fods"));
      const size_t range = fods.find("<table:database-range ");
      ASSERT_NE(range, std::string::npos);
      const std::string element = fods.substr(range, fods.find('>', range) - range);
      EXPECT_NE(element.find("table:target-range-address=\"Data.A1:Data.C4\""), std::string::npos)
          << element;
      EXPECT_NE(element.find("table:display-filter-buttons=\"true\""), std::string::npos)
          << element;
      CustomSpreadSheet again;
      again.LoadFromFile(saved);
      Area read;
      ASSERT_TRUE(SpreadSheetAutoFilterHelper::Find(
          *dynamic_cast<SpreadSheetTableView*>(again.Sheets(0)), read));
      EXPECT_EQ(read, (Area{0, 0, 2, 3}));
    }
  }
}

}  // namespace
}  // namespace qv::sheet
