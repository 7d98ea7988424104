// OpenDocument spreadsheet packages made in the test and what the reader makes of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/ods/ods_reader.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xls/xls_format.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

// Builds OpenDocument spreadsheet packages in memory, loads them into a workbook and compares the
// resulting cells, names, links, warnings and errors with expected values. A test writes the XML
// inside office:spreadsheet as a string; OdsContent wraps it in a document, OdsPackage zips that
// with its companion parts, and OdsLoad feeds the bytes to the ODS format and returns the error
// text. OdsSheet and OdsText then look into the loaded workbook, so they are called after a load
// that is expected to leave a sheet there. Tests that need odd bytes, such as a false checksum or
// a document type, zip the package themselves. The last tests leave OdsLoad aside and check how a
// format is found by name or by content.
constexpr const char* kOdsMime = "application/vnd.oasis.opendocument.spreadsheet";

// The body becomes the children of office:spreadsheet. The prefixes office, table, xlink, calcext
// and text are bound on the root here, so a fixture using another prefix has to bind it itself.
// The XML declaration comes first and its exact text matters: the entity test cuts it off by
// length.
std::string OdsContent(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
         "<office:spreadsheet>" +
         body + "</office:spreadsheet></office:body></office:document-content>";
}

// An empty manifest writes no manifest entry at all, and withStyles false leaves out styles.xml,
// so a test can have a package with just a mimetype and content. The mimetype goes in first, as
// the OpenDocument packaging rules ask.
std::vector<uint8_t> OdsPackage(const std::string& body, const std::string& mime = kOdsMime,
                                bool withStyles = true, const std::string& manifest = {}) {
  core::MemoryStream out;
  platform::storage::ZipArchiveWriter zip(out);
  // Views the string's bytes without copying them, so the text has to live until AddEntry returns.
  // A literal passed as the text becomes a temporary string that lasts for the whole call.
  const auto add = [&zip](const char16_t* name, const std::string& text) {
    zip.AddEntry(
        name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  add(u"mimetype", mime);
  if (withStyles) add(u"styles.xml", "<office:document-styles/>");
  if (!manifest.empty()) add(u"META-INF/manifest.xml", manifest);
  add(u"content.xml", OdsContent(body));
  // The central directory of a ZIP archive stands at its end, so the archive is closed before the
  // stream's bytes are taken.
  zip.Close();
  return out.Data();
}

// The load's error message, empty when it succeeded.
std::string OdsLoad(CustomSpreadSheet& book, const std::vector<uint8_t>& bytes) {
  // The registered native format keeps the previous workbook when a load fails.
  RegisterSpreadSheetFormats();
  // Takes the address and length of the caller's vector, which therefore has to outlive the load.
  core::MemoryStream stream(bytes.data(), bytes.size());
  try {
    // Names the format outright, so a package with a wrong mimetype reaches the ODS reader and is
    // refused there instead of being offered to other formats.
    book.LoadFromStream(stream, &SpreadSheetODSFormat::Instance());
  } catch (const core::Exception& e) {
    // Just core::Exception is turned into text. An exception of another type leaves the helper and
    // gtest reports it as a failure of the test.
    return core::U8(e.Message());
  }
  return {};
}

// Gives null both for an index past the last sheet and for a sheet that is not a table view, so
// callers that expect a refused load to keep its sheet check the pointer before using it.
SpreadSheetTableView* OdsSheet(CustomSpreadSheet& book, int32_t index) {
  if (index >= book.SheetCount()) return nullptr;
  return dynamic_cast<SpreadSheetTableView*>(book.Sheets(index));
}

std::string OdsText(CustomSpreadSheet& book, int32_t row, int32_t column) {
  SpreadSheetCell* cell = OdsSheet(book, 0)->GetCell(row, column);
  return cell ? core::U8(cell->GetAsString()) : "<none>";
}

// One table holds repeats, spans and the value types. Rows 0 to 2 come from a single row repeated
// three times, row 3 has one cell of each further kind, and the final row repeats empty cells
// 2147483647 times both ways, which has to pass without making cells or overflowing a position.
TEST(OdsReader, CellsRowsAndRepeats) {
  CustomSpreadSheet book;
  const std::string body =
      "<table:table table:name=\"Data\">"
      "<table:table-row table:number-rows-repeated=\"3\">"
      "<table:table-cell office:value-type=\"float\" office:value=\"5\" "
      "table:number-columns-repeated=\"2\"/>"
      "<table:table-cell><text:p>a<text:s text:c=\"3\"/>b</text:p><text:p>c</text:p>"
      "</table:table-cell></table:table-row>"
      "<table:table-row><table:table-cell table:number-columns-spanned=\"2\" "
      "table:number-rows-spanned=\"2\" office:value-type=\"string\"><text:p>wide</text:p>"
      "</table:table-cell><table:covered-table-cell/>"
      "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"/>"
      "<table:table-cell office:value-type=\"time\" office:time-value=\"P1DT2H\"/>"
      "<table:table-cell office:value-type=\"date\" office:date-value=\"1900-01-01T12:00:00\"/>"
      "<table:table-cell office:value-type=\"currency\" office:value=\"1.23456\"/>"
      "<table:table-cell office:value-type=\"string\"><text:p>see <text:a "
      "xlink:href=\"#Data.B2\">here</text:a></text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"percentage\" office:value=\"0.25\"><text:p>25%"
      "</text:p></table:table-cell></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"2147483647\"><table:table-cell "
      "table:number-columns-repeated=\"2147483647\"/></table:table-row>"
      "</table:table>";
  // Comparing with an empty string, not testing a flag, makes gtest print the load's message when
  // it fails.
  ASSERT_EQ(OdsLoad(book, OdsPackage(body)), "");
  ASSERT_EQ(book.SheetCount(), 1);
  EXPECT_EQ(core::U8(book.Sheets(0)->GetCaption()), "Data");
  SpreadSheetTableView* sheet = OdsSheet(book, 0);
  // The repeated row fills rows 0 to 2, and its first cell, itself repeated twice, fills columns 0
  // and 1 of each: six cells of 5 from one element.
  for (int32_t row = 0; row < 3; ++row) {
    for (int32_t column = 0; column < 2; ++column) {
      ASSERT_NE(sheet->GetCell(row, column), nullptr) << row << "," << column;
      EXPECT_EQ(sheet->GetCell(row, column)->GetAsFloat(), 5);
    }
    // The element with text:c="3" stands for three blanks, and the second paragraph of the cell
    // follows the first after a line feed.
    EXPECT_EQ(OdsText(book, row, 2), "a   b\nc");
  }
  EXPECT_EQ(OdsText(book, 3, 0), "wide");
  // The covered cell beside "wide" still takes up column 1, so the boolean lands in column 2, but
  // it leaves no cell object behind.
  EXPECT_EQ(sheet->GetCell(3, 1), nullptr);
  Area merged{};
  // Asks for the far corner of the span, in a row where the fixture has just the empty filler. The
  // span starts at row 3, column 0 and is 2 by 2, so its inclusive edges are right 0 + 2 - 1 = 1
  // and bottom 3 + 2 - 1 = 4.
  EXPECT_TRUE(sheet->MergedCells().Contains(4, 1, &merged));
  EXPECT_EQ(merged.Left, 0);
  EXPECT_EQ(merged.Top, 3);
  EXPECT_EQ(merged.Right, 1);
  EXPECT_EQ(merged.Bottom, 4);
  EXPECT_EQ(sheet->GetCell(3, 2)->DataType(), SpreadSheetCellDataType::cdtBoolean);
  // P1DT2H is one day and two hours, held as a number of days: 1 + 2/24, about 1.0833. The
  // tolerance allows for the fraction not being exact in binary.
  EXPECT_NEAR(sheet->GetCell(3, 3)->GetAsFloat(), 1 + 2.0 / 24, 1e-8);
  // The noon in the date's time part adds the half day.
  EXPECT_DOUBLE_EQ(sheet->GetCell(3, 4)->GetAsFloat(), 1.5);  // serial 1 is 1900-01-01
  EXPECT_EQ(sheet->GetCell(3, 5)->DataType(), SpreadSheetCellDataType::cdtCurrency);
  // A currency value is kept to four decimals, so 1.23456 is read back as 1.2346.
  EXPECT_DOUBLE_EQ(sheet->GetCell(3, 5)->GetAsFloat(), 1.2346);
  // The cell's text joins the words outside the link with those inside it, while the link itself
  // goes to the sheet's hyperlinks.
  EXPECT_EQ(OdsText(book, 3, 6), "see here");
  ASSERT_EQ(sheet->Hyperlinks().Count(), 1);
  // The target "#Data.B2" points into the sheet that holds it, so both the hash and the sheet's
  // name are gone and a reference formula remains.
  EXPECT_EQ(core::U8(sheet->Hyperlinks().GetItem(0)->Value()), "=B2");
  // The number comes from office:value; the shown "25%" plays no part in it.
  EXPECT_DOUBLE_EQ(sheet->GetCell(3, 7)->GetAsFloat(), 0.25);
}

// A cell's attributes count in their own namespace only, whatever others of the same local
// name come before them.
TEST(OdsReader, CellAttributesCountInTheirNamespaceOnly) {
  CustomSpreadSheet book;
  // Each cell pairs a misleading attribute with the real one. In column 1 there is no
  // office:value-type, so office:value="4" does not make a number and the paragraph is the cell's
  // value. In column 2 the repeat count has the wrong prefix, so the cell fills one column and the
  // booleans start at column 3.
  const std::string body =
      "<table:table table:name=\"Data\"><table:table-row>"
      "<table:table-cell calcext:value-type=\"string\" table:value=\"9\" "
      "office:value-type=\"float\" office:value=\"3\"/>"
      "<table:table-cell table:value-type=\"float\" office:value=\"4\"><text:p>shown</text:p>"
      "</table:table-cell>"
      "<table:table-cell office:number-columns-repeated=\"3\" office:value-type=\"float\" "
      "office:value=\"5\"/>"
      "<table:table-cell table:number-columns-repeated=\"2\" office:value-type=\"boolean\" "
      "office:boolean-value=\"1\"/>"
      "<table:table-cell calcext:formula=\"of:=1+1\" office:date-value=\"2024-01-01\" "
      "office:value-type=\"time\" office:time-value=\"PT6H\"/>"
      "</table:table-row></table:table>";
  ASSERT_EQ(OdsLoad(book, OdsPackage(body)), "");
  SpreadSheetTableView* sheet = OdsSheet(book, 0);
  ASSERT_NE(sheet->GetCell(0, 0), nullptr);
  // Taking the local name alone would give a text from calcext:value-type, or 9 from table:value,
  // both of which stand before the real attributes.
  EXPECT_EQ(sheet->GetCell(0, 0)->GetAsFloat(), 3);
  EXPECT_EQ(OdsText(book, 0, 1), "shown");
  EXPECT_EQ(sheet->GetCell(0, 2)->GetAsFloat(), 5);
  // The count of 2 in the table namespace does hold here, giving columns 3 and 4. The value "1" is
  // read as a boolean, not as a number.
  for (int32_t column = 3; column < 5; ++column)
    EXPECT_EQ(sheet->GetCell(0, column)->DataType(), SpreadSheetCellDataType::cdtBoolean) << column;
  ASSERT_NE(sheet->GetCell(0, 5), nullptr);
  // A formula attribute outside the table namespace makes no formula. The type "time" also picks
  // office:time-value over the date that comes first, and PT6H is 6/24 = 0.25 days.
  EXPECT_FALSE(sheet->GetCell(0, 5)->IsFormula());
  EXPECT_DOUBLE_EQ(sheet->GetCell(0, 5)->GetAsFloat(), 0.25);
  // The columns add up to 1 + 1 + 1 + 2 + 1 = 6, so column 6 is empty. A repeat count wrongly
  // taken from another namespace would push cells this far.
  EXPECT_EQ(sheet->GetCell(0, 6), nullptr);
}

// A cell's number is the nearest double to its text, whichever way the text is read.
TEST(OdsReader, NumbersAreReadToTheNearestDouble) {
  // Covers short decimals, a missing digit before or after the point, signs, an exponent, a
  // leading blank and long digit runs. 1234567890123456789 is above 2^53 = 9007199254740992, where
  // not every whole number has a double, so plain digit accumulation could round more than once.
  const char* const kValues[] = {"24999.5",
                                 "-3",
                                 "0.1",
                                 "0.3",
                                 "0.7",
                                 ".5",
                                 "5.",
                                 "-0",
                                 "0.30000000000000004",
                                 "123456789012345",
                                 "1234567890123456789",
                                 "999999999999999.9",
                                 "0.000000000000001",
                                 "1e3",
                                 "+7",
                                 " 8",
                                 "-.25"};
  std::string row;
  // Value number i becomes the cell in column i of one row, which lets the loop below find each
  // cell by its index in kValues.
  for (const char* value : kValues)
    row += std::string("<table:table-cell office:value-type=\"float\" office:value=\"") + value +
           "\"/>";
  CustomSpreadSheet book;
  ASSERT_EQ(OdsLoad(book, OdsPackage("<table:table><table:table-row>" + row +
                                     "</table:table-row></table:table>")),
            "");
  SpreadSheetTableView* sheet = OdsSheet(book, 0);
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kValues)); ++i) {
    SpreadSheetCell* cell = sheet->GetCell(0, i);
    ASSERT_NE(cell, nullptr) << kValues[i];
    // The C library's conversion of the same text is the reference. It accepts the forms in the
    // list, the leading blank and the plus sign included.
    const double expected = std::strtod(kValues[i], nullptr);
    // Compared exactly, with no tolerance: a result one step away from the nearest double fails.
    EXPECT_EQ(cell->GetAsFloat(), expected) << kValues[i];
    // Negative zero equals zero in a comparison, so the sign bit is checked on its own; "-0" would
    // otherwise pass as 0.
    EXPECT_EQ(std::signbit(cell->GetAsFloat()), std::signbit(expected)) << kValues[i];
  }
}

TEST(OdsReader, FormulasResolveAcrossSheetsAndDates1904) {
  CustomSpreadSheet book;
  // The formula on the first sheet refers to a sheet that comes later in the XML, so its reference
  // cannot be settled while the first table is being read. The names cover a sheet's own scope,
  // the workbook's scope, a missing sheet and a database range.
  const std::string body =
      "<table:calculation-settings><table:null-date table:date-value=\"1904-01-01\"/>"
      "</table:calculation-settings>"
      "<table:table table:name=\"First\"><table:table-row>"
      "<table:table-cell table:formula=\"of:=[$'Second Sheet'.A1]*2\" office:value-type=\"float\" "
      "office:value=\"6\"/></table:table-row></table:table>"
      "<table:table table:name=\"Second Sheet\"><table:named-expressions><table:named-range "
      "table:name=\"Local\" table:cell-range-address=\"$'Second Sheet'.$A$1\"/>"
      "</table:named-expressions><table:table-row>"
      "<table:table-cell office:value-type=\"float\" office:value=\"3\"/></table:table-row>"
      "</table:table><table:named-expressions><table:named-range table:name=\"Both\" "
      "table:cell-range-address=\"$First.$A$1:.$B$2\"/><table:named-range table:name=\"Gone\" "
      "table:cell-range-address=\"$Missing.$A$1\"/></table:named-expressions>"
      "<table:database-ranges><table:database-range table:name=\"Db\" "
      "table:target-range-address=\"First.A1:First.A3\"/></table:database-ranges>";
  ASSERT_EQ(OdsLoad(book, OdsPackage(body)), "");
  ASSERT_EQ(book.SheetCount(), 2);
  // Flattens the names to "caption@scope=reference;" so that one comparison covers their order,
  // scope and target. A reference starts with its own equals sign, hence the double one in the
  // expected text; a workbook-wide name has nothing after the at sign.
  std::string names;
  for (int32_t i = 0; i < book.DefinedNames().Count(); ++i) {
    SpreadSheetDefinedName* name = book.DefinedNames().GetName(i);
    names += core::U8(name->Caption()) + "@" +
             (name->Scope() ? core::U8(name->Scope()->GetCaption()) : "") + "=" +
             core::U8(name->Reference()) + ";";
  }
  // The order is that of the XML: the sheet's own name, the workbook's names, then the database
  // range. ".$B$2" takes its sheet from the first corner, the unknown sheet turns into #REF! while
  // the name itself is kept, and the relative First.A1:First.A3 comes out absolute.
  EXPECT_EQ(names,
            "Local@Second Sheet=='Second Sheet'!$A$1;Both@==First!$A$1:$B$2;Gone@==#REF!;"
            "Db@==First!$A$1:$A$3;");
  SpreadSheetCell* cell = OdsSheet(book, 0)->GetCell(0, 0);
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell->GetAsFormula(), nullptr);
  // The dialect's "of:" prefix, brackets and dotted sheet separator are gone, and the quotes stay
  // because the sheet's name has a blank.
  EXPECT_EQ(core::U8(cell->GetAsFormula()->AsText()), "='Second Sheet'!A1*2");
  // The null date of 1904-01-01 in the calculation settings selects the 1904 date system for the
  // whole workbook.
  EXPECT_EQ(book.OptionsView().DateTimeSystem(), SpreadSheetDateTimeSystem::dts1904);
}

TEST(OdsReader, ErrorResultsAreTheFormulasStoredErrors) {
  // The number 0 or an empty text with the error's text shown (of producers old and new);
  // a formula giving 0 or an empty text keeps it; a formula reading the error sees it.
  const std::string unknown = "table:formula=\"of:=MYUDF()\" ";
  // Columns 0 to 3 hold the same formula and differ in what is stored and shown for it. Column 4
  // reads column 0, and column 5 is a plain number, without a formula, beside an error text.
  const std::string body =
      "<table:table table:name=\"S\"><table:table-row>"
      "<table:table-cell " +
      unknown +
      "office:value-type=\"float\" office:value=\"0\">"
      "<text:p>#NAME?</text:p></table:table-cell>"
      "<table:table-cell " +
      unknown +
      "office:value-type=\"string\" office:string-value=\"\" "
      "calcext:value-type=\"error\"><text:p>#N/A</text:p></table:table-cell>"
      "<table:table-cell " +
      unknown +
      "office:value-type=\"float\" office:value=\"0\">"
      "<text:p>0</text:p></table:table-cell>"
      "<table:table-cell " +
      unknown +
      "office:value-type=\"string\" office:string-value=\"\">"
      "<text:p/></table:table-cell>"
      "<table:table-cell table:formula=\"of:=IF([.A1]=0;1;2)\" office:value-type=\"float\" "
      "office:value=\"1\"/>"
      "<table:table-cell office:value-type=\"float\" office:value=\"0\"><text:p>#NUM!</text:p>"
      "</table:table-cell></table:table-row></table:table>";
  CustomSpreadSheet book;
  ASSERT_EQ(OdsLoad(book, OdsPackage(body)), "");
  SpreadSheetTableView* sheet = OdsSheet(book, 0);
  // Column 4 was stored as 1 but shows #NAME?, because the comparison reads the error in A1.
  // Column 5 shows 0: a shown error text counts as a result for a formula cell, and here there is
  // no formula, so the number stands.
  const char* shown[] = {"#NAME?", "#N/A", "0", "", "#NAME?", "0"};
  for (int32_t column = 0; column < 6; ++column)
    EXPECT_EQ(core::U8(sheet->GetCell(0, column)->DisplayText()), shown[column]) << column;
}

// Each refused package is loaded over a workbook that already holds a good table, and the cell of
// that table has to be there afterwards.
TEST(OdsReader, RefusedPackagesKeepThePreviousWorkbook) {
  const std::string table =
      "<table:table table:name=\"T\"><table:table-row><table:table-cell office:value-type="
      "\"float\" office:value=\"1\"/></table:table-row></table:table>";
  // A single cell element stands for 1048576 x 16384 = 17179869184 cells, far past the limit of
  // 3145728, so the repeats have to be weighed before cells are made for them.
  const std::string wide =
      "<table:table table:name=\"T\"><table:table-row table:number-rows-repeated=\"1048576\">"
      "<table:table-cell office:value-type=\"float\" office:value=\"1\" "
      "table:number-columns-repeated=\"16384\"/></table:table-row></table:table>";
  // 100000 start tags of 11 characters give about 1.1 million characters of nesting with no end
  // tags.
  std::string deepNest;
  for (int i = 0; i < 100000; ++i) deepNest += "<text:span>";
  // A content part that inflates more than a thousand times its size.
  std::string bomb = std::string(32 << 20, ' ');
  // An empty Message means that the load has to fail but its wording is left open, as for damaged
  // XML, where the text depends on how the parse breaks off.
  struct Case {
    std::vector<uint8_t> Bytes;
    std::string Message;
  };
  // What an encrypted package's manifest says of its content part.
  const std::string encrypted =
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">"
      "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\"/></manifest:file-entry>"
      "</manifest:manifest>";
  // The array formula case stores one cell, so the cell limit does not meet it. Its span of 16384
  // x 1048576 elements is counted against the separate budget of 6291456.
  const Case cases[] = {
      {OdsPackage(table, "application/vnd.oasis.opendocument.text"), "Unsupported document type"},
      {OdsPackage(table, kOdsMime, true, encrypted),
       "The document is encrypted with a password; this kind of encryption cannot be opened"},
      {OdsPackage(wide), "The document has more cells than the 3145728 that one workbook may load"},
      // An array formula over the whole sheet, past the load's budget of array elements.
      {OdsPackage("<table:table table:name=\"T\"><table:table-row><table:table-cell "
                  "table:formula=\"of:=1\" table:number-matrix-columns-spanned=\"16384\" "
                  "table:number-matrix-rows-spanned=\"1048576\"/></table:table-row></table:table>"),
       "The document's array formulas span more than the 6291456 cells that one workbook may "
       "load"},
      // Unclosed elements and a deep nest are damaged documents.
      {OdsPackage("<table:table table:name=\"T\"><table:table-row>"), ""},
      {OdsPackage("<table:table table:name=\"T\"><table:table-row><table:table-cell><text:p>" +
                  deepNest + "</text:p></table:table-cell></table:table-row></table:table>"),
       ""},
      {OdsPackage(bomb), ""},
  };
  for (const Case& c : cases) {
    // A new workbook for each case, so that one refusal cannot influence the next.
    CustomSpreadSheet book;
    ASSERT_EQ(OdsLoad(book, OdsPackage(table)), "");
    const std::string message = OdsLoad(book, c.Bytes);
    // Both branches need a non-empty message: OdsLoad returns an empty string for a load that went
    // through.
    if (c.Message.empty())
      EXPECT_NE(message, "");
    else
      EXPECT_EQ(message, c.Message);
    // Asserted before the cell is fetched, because a load that had cleared the workbook would
    // leave no sheet to ask.
    ASSERT_NE(OdsSheet(book, 0), nullptr) << c.Message;
    SpreadSheetCell* kept = OdsSheet(book, 0)->GetCell(0, 0);
    ASSERT_NE(kept, nullptr) << c.Message;
    EXPECT_EQ(kept->GetAsFloat(), 1);
  }
}

TEST(OdsReader, TolerantPackagesLoad) {
  // No styles part, and formulas the dialect cannot read, which keep their texts and show
  // the values stored for them: alone, and after an array formula (the records of the
  // formulas before it made when it comes).
  for (const bool array : {false, true}) {
    SCOPED_TRACE(array ? "after an array" : "alone");
    // In the array variant two rows come first, which moves the common row from 0 to 2 and makes
    // A1 the result of 1+1 instead of the plain 1. The formula SUM([.A1] lacks its closing
    // parenthesis, which is what makes it unreadable.
    const std::string body =
        std::string("<table:table table:name=\"T\">") +
        (array ? "<table:table-row><table:table-cell table:formula=\"of:=1+1\"/>"
                 "<table:table-cell table:formula=\"of:=SUM([.A1]\"/></table:table-row>"
                 "<table:table-row><table:table-cell table:formula=\"of:=[.A1:.A1]*3\" "
                 "table:number-matrix-columns-spanned=\"1\" "
                 "table:number-matrix-rows-spanned=\"1\"/></table:table-row>"
               : "") +
        "<table:table-row><table:table-cell office:value-type="
        "\"float\" office:value=\"1\"/><table:table-cell table:formula=\"of:=SUM([.A1]\"/>"
        "<table:table-cell table:formula=\"of:=[.A1]+1\"/><table:table-cell "
        "table:formula=\"of:=SUM([.A1]\" office:value-type=\"float\" office:value=\"7\"/>"
        "</table:table-row></table:table>";
    // Lists the content part without encryption data, so the presence of a manifest alone must not
    // make the package count as encrypted.
    const std::string manifest =
        "<manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
        "<manifest:file-entry manifest:full-path=\"content.xml\" "
        "manifest:media-type=\"text/xml\"/></manifest:manifest>";
    CustomSpreadSheet book;
    ASSERT_EQ(OdsLoad(book, OdsPackage(body, kOdsMime, false, manifest)), "");
    SpreadSheetTableView* sheet = OdsSheet(book, 0);
    ASSERT_NE(sheet, nullptr);
    const int32_t row = array ? 2 : 0;
    if (array) {
      // This unreadable formula has no stored value to show, so the cell shows #NAME?.
      EXPECT_EQ(core::U8(sheet->GetCell(0, 1)->DisplayText()), "#NAME?");
      // The array formula takes A1, which is 1+1 = 2, times 3.
      EXPECT_EQ(core::U8(sheet->GetCell(1, 0)->DisplayText()), "6");
      EXPECT_TRUE(sheet->GetCell(1, 0)->GetAsFormula()->IsArrayFormula());
    }
    EXPECT_EQ(core::U8(sheet->GetCell(row, 1)->DisplayText()), "#NAME?");
    ASSERT_TRUE(sheet->GetCell(row, 1)->IsFormula());
    // The formula's text stays as it was written, brackets and missing parenthesis included; just
    // the "of:" prefix is replaced by the equals sign.
    EXPECT_EQ(core::U8(sheet->GetCell(row, 1)->GetAsFormula()->AsText()), "=SUM([.A1]");
    // A readable formula beside the broken ones is still calculated: A1 + 1 is 2 + 1 = 3 in the
    // array variant and 1 + 1 = 2 alone.
    EXPECT_EQ(core::U8(sheet->GetCell(row, 2)->DisplayText()), array ? "3" : "2");
    // The same broken text as in column 1, but with 7 stored for it, and the stored value wins
    // over the error.
    EXPECT_EQ(core::U8(sheet->GetCell(row, 3)->DisplayText()), "7");
    EXPECT_EQ(core::U8(sheet->GetCell(row, 3)->GetAsFormula()->AsText()), "=SUM([.A1]");
  }
}

// The content part is read as it inflates: a large one gives every cell, text blanks that
// fall where its pieces meet included, and one whose checksum or sizes are wrong loads with
// a warning naming it.
TEST(OdsReader, ALargeOrDamagedContentPartLoads) {
  // Row r holds the number 3r and a text with r % 7 blanks, so the length of the rows varies and
  // the blanks fall at shifting offsets as the part is inflated piece by piece.
  std::string body = "<table:table table:name=\"T\">";
  for (int r = 1; r <= 6000; ++r)
    body += "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" +
            std::to_string(r * 3) + "\"/><table:table-cell><text:p>a" +
            std::string(static_cast<size_t>(r % 7), ' ') + "<text:s/>b</text:p>" +
            "</table:table-cell></table:table-row>";
  body += "</table:table>";
  const std::string content = OdsContent(body);
  // ZipDeflate fills in the checksum of the uncompressed text, so it has to run before the table
  // of cases copies the value.
  uint32_t crc = 0;
  const std::vector<uint8_t> deflated = platform::storage::ZipDeflate(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(content.data()), content.size()),
      crc);
  // The compressed data is the same in the four cases; what changes is the checksum or the
  // uncompressed size stated for it. Flipping the lowest bit of the checksum is enough to make it
  // wrong.
  const struct {
    const char* what;
    uint32_t crc;
    uint64_t size;
    bool damaged;
  } cases[] = {{"intact", crc, content.size(), false},
               {"a wrong CRC", crc ^ 1, content.size(), true},
               {"a size claimed smaller", crc, content.size() / 2, true},
               {"a size claimed larger", crc, content.size() + 10, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    core::MemoryStream out;
    {
      platform::storage::ZipArchiveWriter zip(out);
      // Held in a string because the span needs a length as well as the address.
      const std::string mime = kOdsMime;
      zip.AddEntry(u"mimetype", std::span<const uint8_t>(
                                    reinterpret_cast<const uint8_t*>(mime.data()), mime.size()));
      // Takes the data already compressed, together with the checksum and size to record, which is
      // how the entry can state values that do not match its data.
      zip.AddDeflatedEntry(u"content.xml", deflated, c.crc, c.size);
      zip.Close();
    }
    CustomSpreadSheet book;
    // The damaged variants load without an error as well; the damage shows up as a warning below.
    ASSERT_EQ(OdsLoad(book, out.Data()), "");
    SpreadSheetTableView* sheet = OdsSheet(book, 0);
    ASSERT_NE(sheet, nullptr);
    // The first row, one near the middle and the last, so that text lost at the end of the part is
    // noticed even when the stated size is half the real one.
    for (const int r : {1, 2999, 6000}) {
      ASSERT_NE(sheet->GetCell(r - 1, 0), nullptr) << r;
      EXPECT_EQ(sheet->GetCell(r - 1, 0)->GetAsFloat(), r * 3) << r;
      // Blanks written out are kept, and text:s adds one more: for r = 2999, 2999 % 7 = 3, so four
      // blanks stand between a and b.
      EXPECT_EQ(OdsText(book, r - 1, 1),
                "a" + std::string(static_cast<size_t>(r % 7) + 1, ' ') + "b");
    }
    // Asserted, since the next line reads the first warning and needs it to be there.
    ASSERT_EQ(book.FileWarnings.size(), c.damaged ? 1u : 0u);
    if (c.damaged) EXPECT_NE(book.FileWarnings[0].find(u"content.xml"), core::String::npos);
  }
}

TEST(OdsReader, EntitiesAreNeverExpanded) {
  // Nested entities of a document type would make ten billion characters; they stay unread.
  std::string doctype = "<!DOCTYPE office:document-content [<!ENTITY e0 \"aaaaaaaaaa\">";
  // Each entity is ten of the one before it. e0 has 10 characters, e1 has 100, and e9 reaches
  // 10^10.
  for (int i = 1; i <= 9; ++i) {
    doctype += "<!ENTITY e" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) doctype += "&e" + std::to_string(i - 1) + ";";
    doctype += "\">";
  }
  doctype += "]>";
  // Must equal the declaration OdsContent starts with. The document type has to stand between the
  // declaration and the root element, so the declaration is cut off the wrapped text by its length
  // and put back in front.
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::string content =
      declaration + doctype +
      OdsContent(
          "<table:table table:name=\"T\"><table:table-row><table:table-cell "
          "office:value-type=\"string\"><text:p>x&e9;</text:p></table:table-cell>"
          "</table:table-row></table:table>")
          .substr(declaration.size());
  // The package is zipped by hand because OdsPackage wraps its body in OdsContent, which has no
  // place for a document type.
  core::MemoryStream out;
  platform::storage::ZipArchiveWriter zip(out);
  const auto add = [&zip](const char16_t* name, const std::string& text) {
    zip.AddEntry(
        name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  add(u"mimetype", kOdsMime);
  add(u"styles.xml", "<office:document-styles/>");
  add(u"content.xml", content);
  zip.Close();
  CustomSpreadSheet book;
  // Refusing the document is accepted too. When it does load, the reference has to vanish from the
  // text and leave just the x before it.
  if (OdsLoad(book, out.Data()).empty()) EXPECT_EQ(OdsText(book, 0, 0), "x");
}

// The template's mimetype, the spreadsheet's with "-template" after it, has to be recognised as
// well, from the content alone and without a file name.
TEST(OdsReader, TemplateAndDetectionByNameAndContent) {
  // OdsLoad is not used here, so the formats are registered directly; loading without a named
  // format and the repository lookup both depend on it.
  RegisterSpreadSheetFormats();
  const std::vector<uint8_t> bytes =
      OdsPackage("<table:table table:name=\"T\"/>", std::string(kOdsMime) + "-template");
  core::MemoryStream stream(bytes.data(), bytes.size());
  EXPECT_TRUE(SpreadSheetODSFormat::Instance().CanReadFromStream(stream));
  // The check has to leave the stream at its start, because the load below reads the same stream
  // without rewinding it.
  EXPECT_EQ(stream.Position(), 0);
  CustomSpreadSheet book;
  // No format is given, so the workbook has to find the ODS format from the stream's content.
  book.LoadFromStream(stream);
  EXPECT_EQ(core::U8(book.Sheets(0)->GetCaption()), "T");
  const SpreadSheetCustomFormat* format = nullptr;
  // The extension is matched whatever its case. Comparing addresses afterwards shows that the
  // repository hands out the shared instance itself.
  ASSERT_TRUE(SpreadSheetFormatsRepository::Instance().Find(u"Report.ODS", format));
  EXPECT_EQ(format, &SpreadSheetODSFormat::Instance());
}

}  // namespace
}  // namespace qv::sheet

namespace qv::sheet {
namespace {

// Files found by name, then by content when the name's format does not recognise them.
TEST(OdsReader, FilesFoundByNameOrContent) {
  RegisterSpreadSheetFormats();
  test::TempDir dir;
  CustomSpreadSheet source;
  // A new workbook already has its first sheet, so the cell can be made without adding one.
  dynamic_cast<SpreadSheetTableView*>(source.Sheets(0))->CreateCell(0, 0)->SetAsFloat(7);
  core::MemoryStream xlsx;
  source.SaveToStream(xlsx, &SpreadSheetXLSXFormat::Instance());
  // A view of the stream's buffer, valid while xlsx exists and is not written to again.
  const std::string_view bytes(reinterpret_cast<const char*>(xlsx.Data().data()),
                               xlsx.Data().size());
  // The same XLSX bytes under two names. The first matches its format apart from the case; the
  // second names the ODS format, which does not recognise the bytes, so the content has to decide.
  for (const char16_t* name : {u"book.XLSX", u"report.ods"}) {
    CustomSpreadSheet book;
    book.LoadFromFile(dir.Write(name, bytes));
    EXPECT_EQ(dynamic_cast<SpreadSheetTableView*>(book.Sheets(0))->GetCell(0, 0)->GetAsFloat(), 7)
        << core::U8(name);
  }
  CustomSpreadSheet book;
  // Plain text is recognised by neither name nor content, and the load throws instead of giving an
  // empty workbook.
  EXPECT_THROW(book.LoadFromFile(dir.Write(u"data.txt", "1\t2\n")), SpreadSheetFormatError);
  // A compound file of 1,024 bytes or less is no XLS workbook; one byte more passes the check.
  std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // Fills up with zeros after the eight signature bytes, to exactly 1024 bytes in all.
  compound.resize(1024, '\0');
  core::MemoryStream small(reinterpret_cast<const uint8_t*>(compound.data()), compound.size());
  EXPECT_FALSE(SpreadSheetXLSFormat::Instance().CanReadFromStream(small));
  // With an extension that names no workbook format, just the content is left to go by, and at
  // this size it is refused.
  EXPECT_THROW(book.LoadFromFile(dir.Write(u"small.dat", compound)), SpreadSheetFormatError);
  // Makes 1025 bytes. Growing the string may move its buffer, so a second stream is made from the
  // new address and length.
  compound.push_back('\0');
  core::MemoryStream large(reinterpret_cast<const uint8_t*>(compound.data()), compound.size());
  EXPECT_TRUE(SpreadSheetXLSFormat::Instance().CanReadFromStream(large));
  EXPECT_EQ(large.Position(), 0);
}

}  // namespace
}  // namespace qv::sheet
