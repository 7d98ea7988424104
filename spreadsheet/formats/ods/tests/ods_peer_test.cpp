// OpenDocument spreadsheets made by LibreOffice: our load gives a CSV's values, also for the
// equal neighbouring cells it writes as repeats, and the fills LibreOffice prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/ods/ods_reader.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"
#include "tests/support/csv_records.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

// Runs LibreOffice on generated data and holds our load of the same spreadsheets against what it
// was given, prints or exports. The tests look for the programs they need first and report a
// missing peer when one is not found. They then work in a temporary directory with a LibreOffice
// profile of their own and check each run's exit code before reading its files. One test compares
// cell values with the source CSV, one compares fills with the pixels of a printed page, and one
// compares displayed texts with an exported CSV.
TEST(OdsPeer, LibreOfficeOdsOfACsvGivesItsValues) {
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  RegisterSpreadSheetFormats();
  test::TempDir dir;
  constexpr int kRows = 2000;
  std::string csv = "id,same,value,text\n";
  // Integer division makes the runs: rows 1 to 99 are group 0, rows 100 to 199 are group 1, and
  // row 2000 alone is group 20. The first two columns are also equal to each other, so cells
  // repeat both across and down.
  for (int i = 1; i <= kRows; ++i) {
    // Equal neighbouring cells become one repeated cell in the ODS.
    const std::string group = std::to_string(i / 100);
    // Row 250 becomes "2,2,2.5,t  2". The two spaces matter because OpenDocument collapses runs of
    // plain spaces and stores the extra ones as an element, which the load has to turn back into
    // spaces.
    csv += group + "," + group + "," + group + ".5,t  " + group + "\n";
  }
  dir.Write(u"in/data.csv", csv);
  std::string output;
  ASSERT_EQ(
      test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                        "--headless", "--infilter=CSV:44,34,76,1,,1033", "--convert-to", "ods",
                        "--outdir", core::U8(dir.File(u"lo")), core::U8(dir.File(u"in/data.csv"))},
                       output),
      0)
      << output;
  const std::string bytes = test::ReadFile(dir.File(u"lo/data.ods"));
  // An exit code of 0 does not prove that a file was written, so an empty result stops the test
  // here and shows what LibreOffice printed.
  ASSERT_FALSE(bytes.empty()) << output;
  core::MemoryStream stream(bytes.data(), bytes.size());
  CustomSpreadSheet book;
  book.LoadFromStream(stream);
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  ASSERT_NE(sheet, nullptr);
  // The CSV's heading is sheet row 0, so data row i of the loop above is also sheet row i.
  ASSERT_NE(sheet->GetCell(0, 3), nullptr);
  EXPECT_EQ(core::U8(sheet->GetCell(0, 3)->GetAsString()), "text");
  for (int i = 1; i <= kRows; ++i) {
    const int group = i / 100;
    SpreadSheetCell* id = sheet->GetCell(i, 0);
    SpreadSheetCell* same = sheet->GetCell(i, 1);
    SpreadSheetCell* value = sheet->GetCell(i, 2);
    SpreadSheetCell* text = sheet->GetCell(i, 3);
    // Stops at the first missing cell, since the checks below dereference all four pointers.
    ASSERT_TRUE(id && same && value && text) << "row " << i;
    EXPECT_EQ(id->GetAsFloat(), group) << "row " << i;
    EXPECT_EQ(same->GetAsFloat(), group) << "row " << i;
    // Halves are exact in binary floating point, so plain equality holds without a tolerance.
    EXPECT_EQ(value->GetAsFloat(), group + 0.5) << "row " << i;
    EXPECT_EQ(core::U8(text->GetAsString()), "t  " + std::to_string(group)) << "row " << i;
  }
  // The first row past the data must hold no cell. A repeat expanded once too often would leave
  // one here.
  EXPECT_EQ(sheet->GetCell(kRows + 1, 0), nullptr);
}

// A budget whose columns carry default cell styles (none, yellow, blue): a title row whose
// other cells say "Default", three rows of data, five empty rows and a last row of one cell.
constexpr const char* kBudgetFlatOds =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
    "<office:automatic-styles><style:style style:name=\"co1\" style:family=\"table-column\">"
    "<style:table-column-properties style:column-width=\"3cm\"/></style:style>"
    "<style:style style:name=\"ceYellow\" style:family=\"table-cell\" "
    "style:parent-style-name=\"Default\"><style:table-cell-properties "
    "fo:background-color=\"#ffff00\"/></style:style><style:style style:name=\"ceBlue\" "
    "style:family=\"table-cell\" style:parent-style-name=\"Default\">"
    "<style:table-cell-properties fo:background-color=\"#99ccff\"/></style:style>"
    "<style:style style:name=\"ceTitle\" style:family=\"table-cell\" "
    "style:parent-style-name=\"Default\"><style:text-properties fo:font-weight=\"bold\" "
    "fo:font-size=\"16pt\"/></style:style></office:automatic-styles><office:body>"
    "<office:spreadsheet><table:table table:name=\"Budget\">"
    "<table:table-column table:style-name=\"co1\" table:default-cell-style-name=\"Default\"/>"
    "<table:table-column table:style-name=\"co1\" table:default-cell-style-name=\"ceYellow\"/>"
    "<table:table-column table:style-name=\"co1\" table:default-cell-style-name=\"ceBlue\"/>"
    "<table:table-row><table:table-cell table:style-name=\"ceTitle\" "
    "office:value-type=\"string\"><text:p>Budget</text:p></table:table-cell>"
    "<table:table-cell table:style-name=\"Default\" table:number-columns-repeated=\"2\"/>"
    "</table:table-row><table:table-row><table:table-cell office:value-type=\"string\"><text:p>"
    "Item</text:p></table:table-cell><table:table-cell office:value-type=\"string\"><text:p>"
    "Plan</text:p></table:table-cell><table:table-cell office:value-type=\"string\"><text:p>"
    "Actual</text:p></table:table-cell></table:table-row><table:table-row><table:table-cell "
    "office:value-type=\"string\"><text:p>Rent</text:p></table:table-cell><table:table-cell "
    "office:value-type=\"float\" office:value=\"900\"/><table:table-cell "
    "office:value-type=\"float\" office:value=\"905\"/></table:table-row><table:table-row>"
    "<table:table-cell office:value-type=\"string\"><text:p>Food</text:p></table:table-cell>"
    "<table:table-cell office:value-type=\"float\" office:value=\"300\"/><table:table-cell "
    "office:value-type=\"float\" office:value=\"280\"/></table:table-row>"
    "<table:table-row table:number-rows-repeated=\"5\"><table:table-cell "
    "table:number-columns-repeated=\"3\"/></table:table-row><table:table-row>"
    "<table:table-cell office:value-type=\"string\"><text:p>End</text:p></table:table-cell>"
    "</table:table-row></table:table></office:spreadsheet></office:body></office:document>";

// Where pdftotext found each word of the first page (points from the top left).
struct OdsPeerWordBox {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
// Searches the text for word tags instead of parsing it as XML. A word that occurs more than once
// keeps its first box, because emplace does not replace an existing key, so the words looked up
// should be unique on the page.
std::map<std::string, OdsPeerWordBox> OdsPeerWordBoxes(const std::string& bboxHtml) {
  std::map<std::string, OdsPeerWordBox> words;
  // Looks forward from the start of the word's tag, so the nearest match is the word's own
  // attribute. The name includes the opening quote, and atof stops at the closing one: xMin="56.8"
  // gives 56.8. With no match up to the end of the text the result is 0.
  const auto number = [&](size_t from, const char* name) {
    const size_t at = bboxHtml.find(name, from);
    return at == std::string::npos ? 0.0 : std::atof(bboxHtml.c_str() + at + std::strlen(name));
  };
  for (size_t at = bboxHtml.find("<word "); at != std::string::npos;
       at = bboxHtml.find("<word ", at + 1)) {
    const size_t textStart = bboxHtml.find('>', at) + 1;
    const std::string text = bboxHtml.substr(textStart, bboxHtml.find('<', textStart) - textStart);
    words.emplace(text, OdsPeerWordBox{number(at, "xMin=\""), number(at, "yMin=\""),
                                       number(at, "xMax=\""), number(at, "yMax=\"")});
  }
  return words;
}

// LibreOffice makes budget.ods from the flat file and prints it; each cell's fill in our load
// is the colour LibreOffice's page shows there: the column styles colour the cells the rows
// write, not the title's cells that say otherwise, nor the cells past a row's last or the rows
// past the table.
TEST(OdsPeer, ColumnDefaultCellStylesFillWhatLibreOfficePrints) {
  const std::string soffice = test::FindProgram("soffice");
  const std::string pdftoppm = test::FindProgram("pdftoppm");
  const std::string pdftotext = test::FindProgram("pdftotext");
  if (soffice.empty() || pdftoppm.empty() || pdftotext.empty())
    QV_PEER_MISSING() << "LibreOffice or poppler's tools are not installed";
  RegisterSpreadSheetFormats();
  test::TempDir dir;
  const std::string profile = "-env:UserInstallation=file://" + core::U8(dir.File(u"p"));
  std::string output;
  ASSERT_EQ(test::RunProgram(
                {soffice, profile, "--headless", "--convert-to", "ods", "--outdir",
                 core::U8(dir.File(u"ods")), core::U8(dir.Write(u"budget.fods", kBudgetFlatOds))},
                output),
            0)
      << output;
  // The PDF is printed from the converted budget.ods, the same file our load reads below, so both
  // sides of the comparison start from identical input.
  ASSERT_EQ(test::RunProgram({soffice, profile, "--headless", "--convert-to", "pdf", "--outdir",
                              core::U8(dir.File(u"pdf")), core::U8(dir.File(u"ods/budget.ods"))},
                             output),
            0)
      << output;
  const std::string pdf = core::U8(dir.File(u"pdf/budget.pdf"));
  const std::string page = core::U8(dir.File(u"page"));
  // With -singlefile the image is named page.ppm, without a page number, which is the name read
  // below.
  ASSERT_EQ(test::RunProgram({pdftoppm, "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, page},
                             output),
            0)
      << output;
  ASSERT_EQ(test::RunProgram(
                {pdftotext, "-bbox", "-f", "1", "-l", "1", pdf, core::U8(dir.File(u"words.html"))},
                output),
            0)
      << output;
  const std::map<std::string, OdsPeerWordBox> words =
      OdsPeerWordBoxes(test::ReadFile(dir.File(u"words.html")));
  // Checked before any position is computed, because the lookups below use at(), which throws for
  // a missing word.
  for (const char* word : {"Budget", "Item", "Plan", "Actual", "Rent", "Food", "End"})
    ASSERT_TRUE(words.count(word)) << word;
  // The page at 72 dots per inch: a pixel per point, after the header of a binary PPM.
  const std::string ppm = test::ReadFile(dir.File(u"page.ppm"));
  int width = 0, height = 0, depth = 0, headerLength = 0;
  // The %n stores how many characters were read so far and does not count as a conversion, so a
  // good header gives 3.
  ASSERT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &depth, &headerLength), 3);
  // One whitespace byte separates the header from the pixels. For "P6", "595 842" and "255" on
  // lines of their own the header length is 14, and the pixels start at byte 15.
  const size_t pixels = static_cast<size_t>(headerLength) + 1;
  // Reads the three bytes of a pixel with red in the lowest byte, the order the model's colours
  // use: yellow #ffff00 becomes 0x00FFFF, and #99ccff becomes 0xFFCC99. At 595 pixels a row, point
  // (100, 50) is pixel 50 * 595 + 100 = 29850, three bytes each.
  const auto shown = [&](double x, double y) -> uint32_t {
    const size_t at = pixels + (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3;
    // A point off the page gives a value with the top byte set. No pixel can produce that, so the
    // comparison fails instead of passing as white.
    if (x < 0 || y < 0 || x >= width || y >= height || at + 2 >= ppm.size()) return 0xFFFFFFFF;
    return static_cast<uint8_t>(ppm[at]) | static_cast<uint8_t>(ppm[at + 1]) << 8 |
           static_cast<uint8_t>(ppm[at + 2]) << 16;
  };

  const std::string bytes = test::ReadFile(dir.File(u"ods/budget.ods"));
  core::MemoryStream stream(bytes.data(), bytes.size());
  CustomSpreadSheet book;
  book.LoadFromStream(stream);
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  ASSERT_NE(sheet, nullptr);
  // A cell with no fill or the default one counts as white, since that is what the bare page shows
  // at its place.
  const auto filled = [&](int32_t row, int32_t column) -> uint32_t {
    const Color fill = sheet->GetCellStyleHandle(row, column)->Brush()->BackgroundColor;
    return fill == clNone || fill == clDefault ? 0xFFFFFF : fill;
  };
  // A point in each column right of its left-aligned heading, in each row beside its word in
  // the first column (an empty row's between Food and End).
  const double columns[] = {words.at("Item").Right + 3, words.at("Plan").Right + 3,
                            words.at("Actual").Right + 3};
  const auto middle = [&](const char* word) {
    return (words.at(word).Top + words.at(word).Bottom) / 2;
  };
  // Pairs a sheet row with a height on the page. The five repeated rows are 4 to 8, so row 6 is
  // their middle one and lies halfway between Food in row 3 and End in row 9.
  const std::pair<int32_t, double> rows[] = {{0, middle("Budget")},
                                             {1, middle("Item")},
                                             {2, middle("Rent")},
                                             {3, middle("Food")},
                                             {6, (middle("Food") + middle("End")) / 2},
                                             {9, middle("End")}};
  // Counts the printed points that are not white. Without it, a page and a load that both lost
  // their fills would agree everywhere and pass.
  int coloured = 0;
  for (const auto& [row, y] : rows) {
    for (int32_t column = 0; column < 3; ++column) {
      const uint32_t printed = shown(columns[column], y);
      coloured += printed != 0xFFFFFF;
      EXPECT_EQ(filled(row, column), printed) << "row " << row << ", column " << column;
    }
  }
  // Four sampled rows, 1, 2, 3 and 6, with two coloured columns each make 8. Row 0 adds none
  // because its cells name the Default style, and row 9 none because it writes just its first
  // cell.
  EXPECT_EQ(coloured, 8);  // columns B and C of the data and empty rows
  // Rows past the table have no fill.
  for (int32_t column = 0; column < 3; ++column) EXPECT_EQ(filled(10, column), 0xFFFFFFu);
}

// A workbook whose columns are bold and whose 500 rows are each formatted across all 16,384
// columns (a value, a text, then a filled run to the row's end), as LibreOffice writes whole-row
// formats. It opens, and its cells are those of LibreOffice's CSV of it.
TEST(OdsPeer, WholeRowFormatsOpenWithTheCellsLibreOfficeReads) {
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  RegisterSpreadSheetFormats();
  test::TempDir dir;
  // The bold style ce1 reaches cells only as the columns' default, while the yellow ce2 is named
  // by the runs themselves. The checks at the end can therefore tell the two sources of formatting
  // apart.
  std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
      "office:version=\"1.2\"><office:automatic-styles><style:style style:name=\"ce1\" "
      "style:family=\"table-cell\" style:parent-style-name=\"Default\"><style:text-properties "
      "fo:font-weight=\"bold\"/></style:style><style:style style:name=\"ce2\" "
      "style:family=\"table-cell\" style:parent-style-name=\"Default\">"
      "<style:table-cell-properties fo:background-color=\"#ffff00\"/></style:style>"
      "</office:automatic-styles><office:body><office:spreadsheet><table:table "
      "table:name=\"Rows\"><table:table-column table:number-columns-repeated=\"16384\" "
      "table:default-cell-style-name=\"ce1\"/>";
  constexpr int kRows = 500;
  // Each row covers 1 + 1 + 16382 = 16384 columns. The numbers 0, 3, 6 up to 1497 and the texts
  // differ from row to row, so a row that is lost or shifted shows up in the comparison.
  for (int i = 0; i < kRows; ++i)
    content += "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" +
               std::to_string(i * 3) + "\"><text:p>" + std::to_string(i * 3) +
               "</text:p></table:table-cell><table:table-cell office:value-type=\"string\">"
               "<text:p>row " +
               std::to_string(i) +
               "</text:p></table:table-cell><table:table-cell "
               "table:number-columns-repeated=\"16382\" table:style-name=\"ce2\"/>"
               "</table:table-row>";
  content += "</table:table></office:spreadsheet></office:body></office:document-content>";
  core::MemoryStream package;
  {
    platform::storage::ZipArchiveWriter zip(package);
    const auto add = [&zip](const char16_t* name, const std::string& text) {
      zip.AddEntry(name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()),
                                                  text.size()));
    };
    // OpenDocument wants the mimetype entry to be the first in the package, so the order of these
    // calls matters.
    add(u"mimetype", "application/vnd.oasis.opendocument.spreadsheet");
    add(u"META-INF/manifest.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" "
        "manifest:media-type=\"text/xml\"/></manifest:manifest>");
    add(u"content.xml", content);
    // A ZIP archive ends with its directory, so the writer is closed before the package's bytes
    // are taken below.
    zip.Close();
  }
  // LibreOffice and our load both read this one file.
  const String ods =
      dir.Write(u"rows.ods", std::string(package.Data().begin(), package.Data().end()));
  std::string output;
  ASSERT_EQ(test::RunProgram(
                {soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")), "--headless",
                 "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true",
                 "--outdir", core::U8(dir.File(u"lo")), core::U8(ods)},
                output),
            0)
      << output;
  const std::vector<std::vector<std::string>> theirs =
      test::CsvRecords(test::ReadFile(dir.File(u"lo/rows.csv")));
  // The count must match before the rows are indexed below. It also shows that the filled runs and
  // the columns' default style add no records to the CSV.
  ASSERT_EQ(theirs.size(), static_cast<size_t>(kRows)) << output;
  CustomSpreadSheet book;
  book.LoadFromFile(ods);
  auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(0));
  ASSERT_NE(sheet, nullptr);
  int64_t cells = 0;
  sheet->ForEachCell([&](SpreadSheetCell*) { ++cells; });
  // Two cells with content in each row make 1000. The runs must stay formatting: expanded into
  // cells they would add 500 * 16382, over eight million.
  EXPECT_EQ(cells, 2 * kRows);
  for (int32_t r = 0; r < kRows; ++r) {
    ASSERT_EQ(theirs[r].size(), 2u) << r;
    for (int32_t c = 0; c < 2; ++c) {
      SpreadSheetCell* cell = sheet->GetCell(r, c);
      ASSERT_NE(cell, nullptr) << r << "," << c;
      // Compares the text as displayed, not the stored value, because the CSV holds text: row 7
      // gives "21" and "row 7".
      EXPECT_EQ(core::U8(cell->DisplayText()), theirs[r][c]) << r << "," << c;
    }
  }
  // The rows keep their format; the column's bold styles only the cells the rows write.
  EXPECT_EQ(sheet->GetCellStyleHandle(7, 300)->Brush()->BackgroundColor, 0x00FFFFu);
  // The text cell names no style of its own, so its bold can come only from the column's default.
  EXPECT_TRUE(HasStyle(sheet->GetCell(7, 1)->StyleHandle()->Font()->Style, FontStyle::fsBold));
  // Row 500 is the first one the file does not write. The column's default is bold there too, yet
  // it must not show.
  EXPECT_FALSE(HasStyle(sheet->GetCellStyleHandle(kRows, 1)->Font()->Style, FontStyle::fsBold));
}

}  // namespace
}  // namespace qv::sheet
