// Comma-separated values: the cells lines give, the lines sheets give, and LibreOffice
// reading what we write.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/text/encoding.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/text/csv_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

std::string U8Of(StringView s) {
  return core::U8(String(s));
}

// "A1=s:text B1=n:2 | A2=..." over the sheet's cells in row order, rows by "|".
std::string DumpCells(SpreadSheetTableView& sheet) {
  std::string out;
  for (SpreadSheetTableRow* row = sheet.Rows().First(); row; row = row->Next()) {
    if (!row->Cells()) continue;
    if (!out.empty()) out += " | ";
    bool first = true;
    for (auto* cell = static_cast<SpreadSheetCell*>(row->Cells()->FirstItem()); cell;
         cell = static_cast<SpreadSheetCell*>(cell->NextItem())) {
      if (!first) out += ' ';
      first = false;
      out += std::string(1, static_cast<char>('A' + cell->ColumnIndex() % 26)) +
             std::to_string(row->Index() + 1) + "=";
      switch (cell->DataType()) {
        case SpreadSheetCellDataType::cdtString:
          out += "s:" + U8Of(cell->GetAsString());
          break;
        case SpreadSheetCellDataType::cdtBoolean:
          out += std::string("b:") + (cell->GetAsBoolean() ? "1" : "0");
          break;
        default: {
          char text[32];
          std::snprintf(text, sizeof text, "n:%g", cell->GetAsFloat());
          out += text;
        }
      }
    }
  }
  return out;
}

class CsvFormatTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
  void SetUp() override { book.CreateNew(); }
  void TearDown() override { CSVFormatSettings().Reset(); }

  std::string Read(const std::string& bytes) {
    book.CreateNew();
    core::MemoryStream stream(bytes.data(), bytes.size());
    book.LoadFromStream(stream, &SpreadSheetCSVFormat::Instance());
    return DumpCells(*book.ActiveSheetAsTable());
  }
  std::string Write() {
    core::MemoryStream stream;
    book.SaveToStream(stream, &SpreadSheetCSVFormat::Instance());
    return std::string(stream.Data().begin(), stream.Data().end());
  }
  SpreadSheetTableView& S() { return *book.ActiveSheetAsTable(); }

  CustomSpreadSheet book;
};

TEST_F(CsvFormatTest, LinesGiveTheirCells) {
  struct Case {
    const char* csv;
    const char* cells;
  };
  const Case cases[] = {
      {"a,b", "A1=s:a B1=s:b"},
      {"a,b\r\n", "A1=s:a B1=s:b"},  // a final line break adds no row
      {"a\n\nb", "A1=s:a | A3=s:b"},
      {"a\rb\r\nc\nd", "A1=s:a | A2=s:b | A3=s:c | A4=s:d"},
      {"a , \tb ,c  ", "A1=s:a B1=s:b C1=s:c  "},  // blanks before the line end stay
      {",,x", "C1=s:x"},
      {"\"x\"\"y\",a\"\"b", "A1=s:x\"y B1=s:a\"b"},
      {"\"1,5\",\"l1\r\nl2\"", "A1=s:1,5 B1=s:l1\r\nl2"},
      {"\"12\",12,TRUE,=1+2", "A1=s:12 B1=n:12 C1=b:1 D1=s:=1+2"},
      {"\"a\"  ,b", "A1=s:\"a\" B1=s:b"},  // blanks after the closing quote: not quoted
      {"\"open,end", "A1=s:\"open,end"},   // a quote left open takes the rest
      {"\"\"", ""},                        // an empty quoted field
      {"\xEF\xBB\xBF\xC3\xA4", "A1=s:\xC3\xA4"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.csv), c.cells) << c.csv;

  // A UTF-8 mark overrides the setting; without one the setting decides.
  CSVFormatSettings().Encoding = &platform::text::Encoding::GetEncoding(1252);
  EXPECT_EQ(Read("\xEF\xBB\xBF\xC3\xA4"), "A1=s:\xC3\xA4");
  EXPECT_EQ(Read("\xE4"), "A1=s:\xC3\xA4");
  // A semicolon as the separator.
  CSVFormatSettings().Reset();
  CSVFormatSettings().ValueSeparator = u';';
  EXPECT_EQ(Read("a;b,c"), "A1=s:a B1=s:b,c");
}

TEST_F(CsvFormatTest, AnEmptyFileAddsNoSheetAndFieldsPastTheSheetAreDropped) {
  core::MemoryStream empty;
  CustomSpreadSheet target;
  target.CreateNew();
  const int32_t before = target.SheetCount();
  SpreadSheetCSVReader reader(&target, empty);
  reader.ReadData();
  EXPECT_EQ(target.SheetCount(), before);
  // 16,385 fields: the last one has no column and goes.
  std::string line;
  for (int i = 0; i < 16385; ++i) line += "1,";
  line += "x";
  Read(line);
  EXPECT_EQ(S().Dimensions().Right, kMaxColumnIndex);
}

TEST_F(CsvFormatTest, SheetsGiveTheirLines) {
  // Data from C3: two empty lines, then two leading separators on each line.
  S().CreateCell(2, 2)->SetAsFloat(1);
  S().CreateCell(2, 3)->SetAsString(u"say \"hi\"");
  S().CreateCell(3, 2)->SetAsFloat(2);
  S().CreateCell(4, 4)->SetAsString(u"a,b\nc");
  S().CreateCell(4, 4)->Style().SetWordWrap(true);  // shown with its line break
  EXPECT_EQ(Write(), "\r\n\r\n,,1,\"say \"\"hi\"\"\"\r\n,,2\r\n,,,,\"a,b\nc\"\r\n");

  // Every line as long as the area, with AlignColumns.
  CSVFormatSettings().Export().AlignColumns = true;
  EXPECT_EQ(Write(), ",,,,\r\n,,,,\r\n,,1,\"say \"\"hi\"\"\",\r\n,,2,,\r\n,,,,\"a,b\nc\"\r\n");
  CSVFormatSettings().Reset();

  // Strings unquoted (quotes still doubled); shown or plain values.
  book.CreateNew();
  S().CreateCell(0, 0)->SetAsString(u"a\"b");
  S().CreateCell(0, 1)->SetAsFloat(0.5);
  S().CreateCell(0, 1)->Style().DataFormat().SetFormatCode(u"0%");
  CSVFormatSettings().Export().QuoteStringValues = false;
  EXPECT_EQ(Write(), "a\"\"b,50%\r\n");
  CSVFormatSettings().Export().UseDisplayValues = false;
  EXPECT_EQ(Write(), "a\"\"b,0.5\r\n");
  // Characters past ASCII as UTF-8, two units of a pair as one character, a lone unit as
  // the replacement character.
  CSVFormatSettings().Reset();
  S().CreateCell(0, 2)->SetAsString(u"\u00e9\u20ac\U0001D11E\xD800.");
  EXPECT_EQ(Write(), "\"a\"\"b\",50%,\"\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xEF\xBF\xBD.\"\r\n");
  S().GetCell(0, 2)->Clear();
  // A chosen UTF-8 writes its mark; the default does not.
  EXPECT_EQ(Write().substr(0, 3), "\"a\"");
  CSVFormatSettings().Encoding = &platform::text::Encoding::UTF8();
  EXPECT_EQ(Write().substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(CsvFormatTest, ShownTextsMadeForTheFileAreTheCellsOwnAndNotKept) {
  // Cells of every way to be shown, written once without display values and once with
  // them made first: the same line, and only the display values that were there stay.
  S().CreateCell(0, 0)->SetAsFloat(0.5);
  S().CreateCell(0, 0)->Style().DataFormat().SetFormatCode(u"0%");
  S().CreateCell(0, 1)->SetAsFloat(0);  // hidden with the zero values
  S().CreateCell(0, 2)->SetAsFloat(42);
  S().CreateCell(0, 2)->Style().DataFormat().SetFormatCode(u"@");  // shown as text
  S().CreateCell(0, 3)->SetText(u"=1/0");
  S().CreateCell(0, 4)->SetText(u"=A1*4");
  S().CreateCell(0, 5)->SetText(u"=A1+1");
  S().CreateCell(0, 5)->SetShowFormula(DefaultBoolean::bTrue);
  S().CreateCell(0, 6)->SetAsString(u"'x");
  S().CreateCell(0, 7)->SetAsBoolean(true);
  S().CreateCell(0, 8)->SetText(u"=B1");   // a formula's zero
  S().CreateCell(0, 9)->SetAsFloat(-2.5);  // General numbers and texts
  S().CreateCell(0, 10)->SetAsString(u"'a\"b");
  S().CreateCell(0, 11)->SetText(u"=A1/3");
  S().CreateCell(0, 12)->SetAsFloat(1e12);
  book.OptionsView().SetZeroValues(false);
  const std::string expected =
      "50%,,\"42\",#DIV/0!,2,\"=A1+1\",\"x\",TRUE,,-2.5,\"a\"\"b\",0.166666667,1E+12\r\n";
  EXPECT_EQ(Write(), expected);
  for (int32_t c = 0; c <= 12; ++c) EXPECT_FALSE(S().GetCell(0, c)->HasDisplayValue()) << c;
  for (int32_t c = 0; c <= 12; ++c) S().GetCell(0, c)->DisplayValue();
  EXPECT_EQ(Write(), expected);
  for (int32_t c = 0; c <= 12; ++c) EXPECT_TRUE(S().GetCell(0, c)->HasDisplayValue()) << c;
}

// A sheet of many rows written by the file format's writer, whose rows are made on worker
// threads, and by a writer that makes them row by row: the same bytes, with formulas of
// every kind of result, number formats, dates, shared texts, runs of missing rows, kept
// display values (which stay, and no others are made) and a shown formula, with and
// without aligned columns, texts quoted or not and a separator that numbers hold. Under the
// race checker this is the writer's stress test.
TEST_F(CsvFormatTest, RowsMadeOnWorkersAreTheRowsMadeOneByOne) {
  const int32_t rows = 8000;
  book.BeginUpdate();
  for (int32_t r = 0; r < rows; ++r) {
    if (r % 500 == 7) continue;                // a missing row now and then
    const int32_t at = r < 4000 ? r : r + 40;  // and one long run of them
    const String n = core::IntToStr(at + 1);
    S().CreateCell(at, 0)->SetAsFloat(r * 0.25);
    S().CreateCell(at, 1)->SetAsString(u"item " + core::IntToStr(r % 37));
    if (r % 3 == 0) {
      S().CreateCell(at, 2)->SetAsFloat(40000 + r);
      S().CreateCell(at, 2)->Style().DataFormat().SetFormatCode(r % 2 ? u"yyyy-mm-dd" : u"0.00%");
    }
    if (r % 12 == 0) S().CreateCell(at, 3)->SetText(u"=A" + n + u"*3+1");
    if (r % 20 == 0) S().CreateCell(at, 4)->SetText(u"=B" + n + u"&\"!\"");
    if (r % 28 == 0) S().CreateCell(at, 5)->SetText(u"=1/(A" + n + u"-A" + n + u")");
    if (r % 11 == 0) S().CreateCell(at, 7)->SetAsString(u"a,\"b\"");
    if (r % 45 == 0) S().CreateCell(at, 8)->SetText(r % 2 ? u"=D1" : u"=A1:A3");  // references
    // Numbers of every General text, and texts the General format shows as they are.
    if (r % 5 == 0) S().CreateCell(at, 9)->SetAsFloat((r % 2 ? -1 : 1) * (r + 0.5) * 1e-3);
    if (r % 7 == 0) S().CreateCell(at, 9)->SetAsFloat(r * 1e9 + 0.125);
    if (r % 13 == 0) S().CreateCell(at, 10)->SetAsString(u"'quoted \"" + n + u"\"\r\nx");
    if (r % 17 == 0) S().CreateCell(at, 10)->SetAsString(u"Grüße, \u20AC" + n);
    if (r % 19 == 0) S().CreateCell(at, 11)->SetText(u"=A" + n + u"/7");
  }
  S().CreateCell(rows + 30000, 8)->SetAsFloat(1);  // after a run longer than any block
  S().CreateCell(6000, 6)->SetText(u"=A1+1");
  S().CreateCell(6000, 6)->SetShowFormula(DefaultBoolean::bTrue);
  S().AddArrayFormula(u"=A1:A2000*2", u"G1:G2000");  // one result shown across blocks
  book.EndUpdate();
  for (int32_t r = 100; r < 200; ++r) S().GetCell(r, 0)->DisplayValue();
  // Kept shown values in every block too: the workers find them beside the cells while this
  // thread brings others up to date.
  for (int32_t r = 0; r < rows; r += 97)
    if (SpreadSheetCell* cell = S().GetCell(r, 1)) cell->DisplayValue();
  const auto rowByRow = [&] {
    core::MemoryStream stream;
    SpreadSheetCSVWriter writer(&book, stream);
    writer.WriteData();
    return std::string(stream.Data().begin(), stream.Data().end());
  };
  const struct {
    bool Align;
    bool QuoteTexts;
    char16_t Separator;
  } settings[] = {
      {false, true, u','}, {true, true, u','}, {false, false, u','}, {false, true, u'.'}};
  for (const auto& setting : settings) {
    SCOPED_TRACE(std::string(setting.Align ? "aligned" : "not aligned") +
                 (setting.QuoteTexts ? ", texts quoted, " : ", texts as they are, ") +
                 static_cast<char>(setting.Separator));
    CSVFormatSettings().Export().AlignColumns = setting.Align;
    CSVFormatSettings().Export().QuoteStringValues = setting.QuoteTexts;
    CSVFormatSettings().ValueSeparator = setting.Separator;
    // The workers' rows first, as a save after the calculation writes them.
    const std::string written = Write();
    const std::string expected = rowByRow();
    ASSERT_GT(expected.size(), size_t(rows) * 20);
    // The first difference, not a diff of the whole text (which takes minutes at this size).
    const size_t at = static_cast<size_t>(
        std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first -
        written.begin());
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_EQ(written.substr(at, 80), expected.substr(at, 80)) << "at byte " << at;
  }
  for (int32_t r = 50; r < 250; ++r)
    EXPECT_EQ(S().GetCell(r, 0)->HasDisplayValue(), r >= 100 && r < 200) << r;
  EXPECT_FALSE(S().GetCell(2400, 3)->HasDisplayValue());
  EXPECT_FALSE(S().GetCell(6000, 6)->HasDisplayValue());
}

TEST_F(CsvFormatTest, HiddenColumnsAreSkippedWhenAsked) {
  S().CreateCell(0, 0)->SetAsString(u"a");
  S().CreateCell(0, 1)->SetAsString(u"b");
  S().CreateCell(0, 2)->SetAsString(u"c");
  S().Columns().CreateColumn(1)->SetVisible(false);
  EXPECT_EQ(Write(), "\"a\",\"b\",\"c\"\r\n");
  core::MemoryStream stream;
  SpreadSheetCSVWriter writer(&book, stream);
  writer.SkipHiddenCells = true;
  writer.WriteData();
  EXPECT_EQ(std::string(stream.Data().begin(), stream.Data().end()), "\"a\",\"c\"\r\n");
  EXPECT_EQ(writer.CalculateColumnCount(Area{0, 0, 2, 0}), 2);
}

TEST_F(CsvFormatTest, LibreOfficeReadsWhatWeWrite) {
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  test::TempDir dir;
  S().CreateCell(0, 0)->SetAsFloat(0.1 + 0.2);
  S().CreateCell(0, 1)->SetAsString(u"comma, \"quote\"");
  S().CreateCell(1, 0)->SetAsFloat(-12345.5);
  S().CreateCell(1, 1)->SetAsString(u"two\nlines");
  S().CreateCell(2, 2)->SetAsString(u"\u00e4\u20ac");
  S().CreateCell(2, 0)->SetAsBoolean(true);
  CSVFormatSettings().Export().UseDisplayValues = false;
  const std::string ours = Write();
  dir.Write(u"ours.csv", ours);
  std::string output;
  ASSERT_EQ(test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                              "--headless", "--infilter=CSV:44,34,76,1", "--convert-to",
                              "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir",
                              core::U8(dir.File(u"out")), core::U8(dir.File(u"ours.csv"))},
                             output),
            0)
      << output;
  const std::string expected = DumpCells(S());
  EXPECT_EQ(Read(test::ReadFile(dir.File(u"out/ours.csv"))), expected);
}

}  // namespace
}  // namespace qv::sheet
