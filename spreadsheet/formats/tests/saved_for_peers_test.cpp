// What other programs read from our saves: workbooks read or made here, saved as XLSX and XLS,
// and LibreOffice's reading of those saves (its CSV of the cells as shown, its flat
// OpenDocument of them) compared with what we show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/strings.h"
#include "platform/storage/compound_file.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/tests/office_conversions.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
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

}  // namespace
}  // namespace qv::sheet
