// A large table's rows read on a worker: the workbook, its warnings and its errors are those of
// the rows read on the reading thread, whatever the batch size and wherever the XML breaks off.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/ods/ods_reader.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {
namespace {

// Three tables: rows and cells of every shape, with the other children of a table between
// them, rows and columns in nested groups and headers, and the spreadsheet's own children
// around the tables.
const char* const kTables =
    "<table:calculation-settings><table:iteration table:status=\"enable\" table:steps=\"7\"/>"
    "</table:calculation-settings>"
    "<table:table table:name=\"Data\"><table:table-column table:number-columns-repeated=\"2\" "
    "table:default-cell-style-name=\"ce1\"/><table:table-column/>"
    "<table:table-row table:style-name=\"ro1\"><table:table-cell office:value-type=\"float\" "
    "office:value=\"5\" table:number-columns-repeated=\"2\"/><table:table-cell "
    "table:style-name=\"ce1\"><text:p>a<text:s text:c=\"3\"/>b<text:span text:style-name=\"T1\">"
    "c</text:span></text:p><text:p>d<text:tab/>e<text:line-break/></text:p></table:table-cell>"
    "</table:table-row>"
    "<table:table-row table:number-rows-repeated=\"3\" table:visibility=\"collapse\">"
    "<table:table-cell table:number-columns-spanned=\"2\" table:number-rows-spanned=\"2\" "
    "office:value-type=\"string\"><text:p>wide</text:p></table:table-cell>"
    "<table:covered-table-cell/><table:table-cell office:value-type=\"boolean\" "
    "office:boolean-value=\"true\"/><table:table-cell office:value-type=\"time\" "
    "office:time-value=\"P1DT2H\"/><table:table-cell office:value-type=\"date\" "
    "office:date-value=\"1900-01-01T12:00:00\"/><table:table-cell office:value-type=\"currency\" "
    "office:value=\"1.23456\"/><table:table-cell office:value-type=\"string\"><text:p>see "
    "<text:a xlink:href=\"#Data.B2\">here</text:a></text:p></table:table-cell>"
    "<table:table-cell office:value-type=\"string\" office:string-value=\"given\"><text:p>shown"
    "</text:p></table:table-cell></table:table-row>"
    "<table:table-row-group table:display=\"false\"><table:table-row><table:table-cell "
    "table:formula=\"of:=[.A1]*2\" office:value-type=\"float\" office:value=\"10\"/>"
    "</table:table-row></table:table-row-group>"
    "<table:table-header-rows><table:table-row><table:table-cell><text:p>head</text:p>"
    "</table:table-cell></table:table-row></table:table-header-rows>"
    "<table:table-row><table:table-cell table:formula=\"of:=$$Rate+[.A1]\" "
    "office:value-type=\"float\" office:value=\"1\"/><table:table-cell "
    "table:formula=\"of:=SUM([.A1:.A2])\" table:number-matrix-columns-spanned=\"1\" "
    "table:number-matrix-rows-spanned=\"2\" office:value-type=\"float\" office:value=\"3\"/>"
    "<table:table-cell><office:annotation><text:p>note</text:p></office:annotation><text:p>"
    "with a note</text:p></table:table-cell><table:table-cell table:formula=\"of:=\" "
    "office:value-type=\"percentage\"/><other/></table:table-row><unknown><table:table-row>"
    "<table:table-cell><text:p>inside</text:p></table:table-cell></table:table-row></unknown>"
    "<table:named-expressions><table:named-expression table:name=\"Rate\" "
    "table:expression=\"of:=2\"/></table:named-expressions>"
    "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell "
    "table:number-columns-repeated=\"200\" table:style-name=\"ce1\"/><table:table-cell "
    "office:value-type=\"float\" office:value=\"7\"/></table:table-row>"
    "<table:table-rows><table:table-row><table:table-cell office:value-type=\"float\" "
    "office:value=\"8\"/></table:table-row></table:table-rows>"
    "</table:table>"
    "<table:table table:name=\"Second\"><table:table-row><table:table-cell "
    "table:formula=\"of:=[Data.A1]+1\"/></table:table-row><table:table-row "
    "table:number-rows-repeated=\"1000\"><table:table-cell/></table:table-row>"
    "<table:table-row table:number-rows-repeated=\"20\"><table:table-cell "
    "office:value-type=\"float\" office:value=\"9\"/></table:table-row></table:table>"
    "<unknown><table:table table:name=\"Skipped\"/></unknown>"
    "<table:table table:name=\"Grouped\"><table:table-column-group table:display=\"false\">"
    "<table:table-header-columns><table:table-column table:style-name=\"co1\"/>"
    "</table:table-header-columns><table:table-column table:number-columns-repeated=\"2\" "
    "table:visibility=\"collapse\"/></table:table-column-group><table:table-column "
    "table:default-cell-style-name=\"ce1\" table:number-columns-repeated=\"3\"/>"
    "<table:table-row-group><table:table-header-rows><table:table-row><table:table-cell>"
    "<text:p>top</text:p></table:table-cell></table:table-row></table:table-header-rows>"
    "<table:table-row-group table:display=\"false\"><table:table-row "
    "table:number-rows-repeated=\"2\"><table:table-cell office:value-type=\"float\" "
    "office:value=\"11\" table:number-columns-spanned=\"3\"/><table:covered-table-cell "
    "table:number-columns-repeated=\"2\"/><table:table-cell office:value-type=\"string\" "
    "office:string-value=\"nested\"/></table:table-row><table:named-expressions>"
    "<table:named-expression table:name=\"Local\" table:expression=\"of:=3\"/>"
    "</table:named-expressions><table:table-row-group/></table:table-row-group>"
    "<table:table-row><table:table-cell table:formula=\"of:=[.A2]+Local\" "
    "office:value-type=\"float\" office:value=\"14\"/></table:table-row>"
    "</table:table-row-group><table:table-rows><table:table-row-group><table:table-row>"
    "<table:table-cell office:value-type=\"float\" office:value=\"12\"/></table:table-row>"
    "</table:table-row-group></table:table-rows></table:table>"
    "<table:named-expressions><table:named-range table:name=\"Block\" "
    "table:cell-range-address=\"$Grouped.$A$2:.$B$3\"/></table:named-expressions>";

// Rows of the plain shapes a producer mostly writes, each beside a near neighbour that reads
// otherwise: references, blanks kept, spans, notes, characters past ASCII, CR, prefixes bound
// elsewhere (on a row, a group and a table) or not at all, and a long text cut to the cell's
// limit.
std::string PlainTables() {
  // Bound on the tables and not on the root, because ContentOf leaves calcext out. That is what
  // lets the last table use the prefix with no binding at all.
  const std::string calcext =
      "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\"";
  // The common row, reused under different bindings: a number, a text and a formula, each with its
  // shown text and a line break after the row. The first two cells carry a calcext:value-type, so
  // the meaning of the row depends on the table around it.
  const std::string row =
      "<table:table-row table:style-name=\"ro1\"><table:table-cell office:value-type=\"float\" "
      "office:value=\"8\" calcext:value-type=\"float\"><text:p>8</text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"><text:p>"
      "item 8</text:p></table:table-cell><table:table-cell table:formula=\"of:=[.A1]*2+[.B1]\" "
      "office:value-type=\"float\" office:value=\"2.25\"><text:p>2.25</text:p>"
      "</table:table-cell></table:table-row>\n";
  // The same row comes first, after rows that do not fit the plain shape, inside a rebound group
  // and again after it, so a binding or a state that outlives its element shows in the later
  // copies. In the row that binds office elsewhere, the cell has no value type of its own and its
  // text "five" is what is read.
  return "<table:table table:name=\"Plain\" " + calcext + ">" + row +
         "<table:table-row table:number-rows-repeated=\"2\" table:visibility=\"collapse\" "
         "table:default-cell-style-name=\"ce1\">\n <table:table-cell table:style-name=\"ce1\" "
         "table:number-columns-repeated=\"3\"/>\n <table:table-cell>\n<text:p/><text:p> </text:p>"
         "<text:p>a\tb\nc</text:p><text:p text:style-name=\"P1\">d</text:p></table:table-cell>"
         "<table:table-cell table:number-columns-spanned=\"2\" office:value-type=\"string\" "
         "office:string-value=\"given\"><text:p>shown</text:p></table:table-cell>"
         "<table:covered-table-cell table:style-name=\"ce1\"/><table:table-cell "
         "office:value-type='boolean' office:boolean-value='true' unprefixed=\"1\"/>"
         "</table:table-row>"
         "<table:table-row><table:table-cell><text:p>" +
         std::string(40000, 'x') +
         "</text:p><text:p>y</text:p></table:table-cell>"
         "<table:table-cell table:style-name=\"ce1\"><text:p>a&amp;b</text:p>"
         "</table:table-cell><table:table-cell><text:p xml:space=\"preserve\"> k </text:p>"
         "</table:table-cell><table:table-cell><text:p>s<text:s text:c=\"2\"/>t</text:p>"
         "</table:table-cell></table:table-row>"
         "<table:table-row><table:table-cell><text:p>\xC3\xA9</text:p></table:table-cell>"
         "<table:table-cell><text:p>a\r\nb</text:p></table:table-cell><table:table-cell>"
         "<office:annotation><text:p>note</text:p></office:annotation></table:table-cell>"
         "<table:table-cell loext:x=\"1\" xmlns:loext=\"urn:x\" office:value-type=\"float\" "
         "office:value=\"4\"/></table:table-row>" +
         row +
         "<table:table-row xmlns:office=\"urn:other\"><table:table-cell "
         "office:value-type=\"float\" office:value=\"5\"><text:p>five</text:p>"
         "</table:table-cell></table:table-row>"
         "<table:table-row-group xmlns:text=\"urn:other\">" +
         row + "</table:table-row-group>" + row +
         "</table:table>"
         // calcext bound to the office namespace: its value type is the cell's, the first one.
         "<table:table table:name=\"Rebound\" "
         "xmlns:calcext=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\">" +
         row +
         "<table:table-row><table:table-cell calcext:value-type=\"string\" "
         "office:value-type=\"float\" office:value=\"3\"><text:p>three</text:p>"
         "</table:table-cell></table:table-row></table:table>"
         // calcext bound nowhere.
         "<table:table table:name=\"Unbound\">" +
         row + "</table:table>";
}

// Wraps complete tables in a document with a few automatic styles, so that bold cells, italic
// runs, column widths and row heights have something to resolve to. The calcext and loext prefixes
// are not bound here; fixtures that want them bind them closer to their use.
std::string ContentOf(const std::string& tables) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
         "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:automatic-styles>"
         "<style:style style:name=\"ce1\" style:family=\"table-cell\"><style:text-properties "
         "fo:font-weight=\"bold\"/></style:style><style:style style:name=\"T1\" "
         "style:family=\"table-cell\"><style:text-properties fo:font-style=\"italic\"/>"
         "</style:style><style:style style:name=\"co1\" style:family=\"table-column\">"
         "<style:table-column-properties style:column-width=\"2in\"/></style:style>"
         "<style:style style:name=\"ro1\" style:family=\"table-row\">"
         "<style:table-row-properties style:row-height=\"0.5in\"/></style:style>"
         "</office:automatic-styles><office:body><office:spreadsheet>" +
         tables + "</office:spreadsheet></office:body></office:document-content>";
}

// Takes the whole content part as text, unlike a helper that wraps a body, so a test can pass XML
// cut off at an arbitrary place.
std::vector<uint8_t> PackageOf(const std::string& content) {
  core::MemoryStream out;
  platform::storage::ZipArchiveWriter zip(out);
  // The bytes are viewed, not copied, and have to live until AddEntry returns.
  const auto add = [&zip](const char16_t* name, const std::string& text) {
    zip.AddEntry(
        name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  add(u"mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  add(u"styles.xml", "<office:document-styles/>");
  add(u"content.xml", content);
  // Closing writes the archive's directory, which comes last in a ZIP file, so the bytes are read
  // after it.
  zip.Close();
  return out.Data();
}

// What a load leaves behind, in a form that can be compared and printed. Two loads count as equal
// when the saved parts, the groups, the warnings in their order and the error text agree.
struct OdsLoadOutcome {
  std::map<std::string, std::string> Saved;  // the workbook saved as XLSX, by part
  std::string Groups;                        // each sheet's row and column groups
  std::vector<String> Warnings;
  // Empty when the reader finished without throwing.
  std::string Error;

  // The defaulted comparison covers each member, so a field added to this struct takes part in the
  // tests without further work.
  bool operator==(const OdsLoadOutcome&) const = default;
};

// Lets gtest print an outcome when a comparison fails. Of the saved parts it prints those with
// "sheet" in their names, the worksheets; the shared strings and the workbook part are compared
// but not printed.
std::ostream& operator<<(std::ostream& out, const OdsLoadOutcome& o) {
  out << "error \"" << o.Error << "\", " << o.Warnings.size() << " warnings, groups " << o.Groups;
  for (const String& w : o.Warnings) out << "\n  " << core::U8(w);
  for (const auto& [name, text] : o.Saved)
    if (name.find("sheet") != std::string::npos) out << "\n" << name << ": " << text;
  return out;
}

// A group and those inside it: "[first-last" (with "c" when collapsed) ... "]".
void DescribeGroup(const SpreadSheetTableItemGroup& group, std::string& out) {
  // Indexes are inclusive and count from 0. An outer group over rows 0 to 4 with a collapsed one
  // over rows 1 and 2 inside it reads "[0-4[1-2c]]".
  out += "[" + std::to_string(group.StartIndex()) + "-" + std::to_string(group.FinishIndex()) +
         (group.CollapsedByUser() ? "c" : "");
  for (int32_t i = 0; i < group.Count(); ++i) DescribeGroup(*group.Items(i), out);
  out += "]";
}

// The package read with the rows on a worker (batches of `perBatch` rows) or, with perBatch
// 0, on the reading thread.
OdsLoadOutcome LoadWith(const std::vector<uint8_t>& package, size_t perBatch, int64_t maxCells) {
  RegisterSpreadSheetFormats();
  CustomSpreadSheet book;
  // The reader is driven directly here, not through the format, so the workbook is set up first.
  // The sheet it starts with stays in front of those that are read, which shows in the groups'
  // text.
  book.CreateNew();
  OdsLoadOutcome outcome;
  core::MemoryStream stream(package.data(), package.size());
  {
    // Lives in a block of its own, so the reader is gone before the workbook it wrote into is
    // examined and saved.
    SpreadSheetODSReader reader(&book, stream);
    // The threshold picks the thread: 0 lets a table of whatever size go to the worker, and the
    // largest 64-bit value keeps the rows on the reading thread.
    reader.RowWorkerFrom = perBatch ? 0 : std::numeric_limits<uint64_t>::max();
    // A perBatch of 0 means the reading thread, not an empty batch, so the batch size passed on is
    // 1 there.
    reader.RowBatchRows = perBatch ? perBatch : 1;
    reader.MaxCells = maxCells;
    // A reader error is part of the outcome, and the workbook is examined after it all the same:
    // what was stored before the error has to agree between the threads too. Exceptions of other
    // types pass through and fail the test.
    try {
      reader.ReadData();
    } catch (const SpreadSheetReaderError& e) {
      outcome.Error = core::U8(e.Message());
    }
  }
  outcome.Warnings = book.FileWarnings;
  // The groups are described here and taken off before saving: one left open to the last row
  // by XML broken off inside it would be saved as a million rows.
  for (int32_t i = 0; i < book.SheetCount(); ++i) {
    auto* sheet = dynamic_cast<SpreadSheetTableView*>(book.Sheets(i));
    if (!sheet) continue;
    // Rows first, then columns, each ended by a semicolon even without groups, so a sheet adds
    // exactly two semicolons. The casts give both lists their common base type, which the
    // initializer list needs.
    for (SpreadSheetTableItems* items : {static_cast<SpreadSheetTableItems*>(&sheet->Rows()),
                                         static_cast<SpreadSheetTableItems*>(&sheet->Columns())}) {
      for (int32_t g = 0; g < items->Groups().Count(); ++g)
        DescribeGroup(*items->Groups().Items(g), outcome.Groups);
      outcome.Groups += ";";
      items->Groups().DeleteAll();
    }
  }
  // Saving turns the workbook into text that can be compared as a whole, so cells, styles and
  // formulas need no checks of their own here.
  core::MemoryStream saved;
  book.SaveToStream(saved, &SpreadSheetXLSXFormat::Instance());
  // The archive reader is given its own copy of the saved bytes.
  platform::storage::ZipArchiveReader zip{std::vector<uint8_t>(saved.Data())};
  for (int32_t i = 0; i < static_cast<int32_t>(zip.Entries().size()); ++i) {
    const std::vector<uint8_t> data = zip.Extract(i);
    // The sheets, strings and names, not the properties (they hold the time of saving).
    const std::string name = core::U8(zip.Entries()[static_cast<size_t>(i)].Name);
    if (name.starts_with("xl/worksheets/") || name == "xl/sharedStrings.xml" ||
        name == "xl/workbook.xml")
      outcome.Saved[name] = std::string(data.begin(), data.end());
  }
  return outcome;
}

// The load on the reading thread is the reference, and each batch size has to give the same
// outcome. A size of 1 hands over row by row, small sizes put batch borders between related rows,
// and 256 is more than the row elements of a small fixture, so they fit in one batch.
void ExpectSameOnWorker(const std::string& content, int64_t maxCells = kMaxCellsPerLoad,
                        std::initializer_list<size_t> batchSizes = {1, 2, 5, 256}) {
  // Zipped once, so that the loads differ in nothing but the thread and the batch size.
  const std::vector<uint8_t> package = PackageOf(content);
  const OdsLoadOutcome here = LoadWith(package, 0, maxCells);
  for (const size_t perBatch : batchSizes) {
    SCOPED_TRACE(perBatch);
    // An expectation, not an assertion, so the remaining batch sizes still run after a mismatch
    // and show whether it depends on the size.
    EXPECT_EQ(LoadWith(package, perBatch, maxCells), here);
  }
}

TEST(OdsRowWorker, EveryShapeIsStoredAsOnTheReadingThread) {
  ExpectSameOnWorker(ContentOf(kTables));
  // The fixture reaches what it is for: values, rich text, groups, headers, names and every
  // table.
  const OdsLoadOutcome loaded = LoadWith(PackageOf(ContentOf(kTables)), 2, kMaxCellsPerLoad);
  // Two equal failures would satisfy the comparison above, so the load is also checked to have
  // gone through.
  EXPECT_EQ(loaded.Error, "");
  std::string all;
  for (const auto& [name, text] : loaded.Saved) all += text;
  // One trace for each kind of content, looked for in the joined parts. Formulas are expected in
  // the saved notation: [.A1]*2 becomes A1*2 and [Data.A1]+1 becomes Data!A1+1. The header rows
  // and columns come out as the Print_Titles name.
  for (const char* text : {"wide", "here", "given", "with a note", "head", "A1*2", "Rate+A1",
                           "SUM(A1:A2)", "Data!A1+1", "<v>9</v>", "<v>8</v>", "<v>7</v>", "nested",
                           "A2+Local", "<v>12</v>", "Block", "Print_Titles", "Grouped!$A:$A"})
    EXPECT_NE(all.find(text), std::string::npos) << text;
  // Rows and tables inside an element the reader does not know are passed over with it, although
  // they would be valid elsewhere.
  EXPECT_EQ(all.find("inside"), std::string::npos);
  EXPECT_EQ(all.find("Skipped"), std::string::npos);
  // Four sheets, with rows then columns for each. The first pair is the new workbook's own sheet.
  // Data has row 4 in a collapsed group, after one row and one repeated three times. Second has
  // none. In Grouped the group of rows 0 to 3 and the adjacent one of row 4 merge into 0 to 4,
  // around the collapsed rows 1 and 2; its collapsed columns are the header column and the two
  // after it.
  EXPECT_EQ(loaded.Groups, ";;[4-4c];;;;[0-4[1-2c]];[0-2c];") << loaded;
}

// Has the worker meet both the rows it can take in the plain form and neighbours that differ from
// them in one detail, then checks that the notable texts really arrived.
TEST(OdsRowWorker, PlainRowsAreStoredAsOnTheReadingThread) {
  const std::string content = ContentOf(PlainTables());
  ExpectSameOnWorker(content);
  const OdsLoadOutcome loaded = LoadWith(PackageOf(content), 256, kMaxCellsPerLoad);
  std::string all;
  for (const auto& [name, text] : loaded.Saved) all += text;
  EXPECT_EQ(loaded.Error, "");
  // The fixture's text has 40000 characters and a cell keeps 32767 of them, so the last 7233 are
  // dropped along with the paragraph after them.
  const std::string longest(32767, 'x');
  // The texts are looked for as they stand in saved XML, so the ampersand is expected escaped. " k
  // " shows that outer blanks are kept, and "s  t" that text:c="2" gives two of them.
  for (const std::string& text :
       {std::string("item 8"), std::string("A1*2+B1"), std::string("given"), std::string("a\tb\nc"),
        std::string("a&amp;b"), std::string(" k "), std::string("s  t"), std::string("\xC3\xA9"),
        std::string("five"), std::string("three"), longest})
    EXPECT_NE(all.find(text), std::string::npos) << text;
  // One more x must not be found, which pins the cut to exactly 32767 characters; the search above
  // alone would also pass for a longer text.
  EXPECT_EQ(all.find(longest + "x"), std::string::npos);
}

TEST(OdsRowWorker, CellTagsWrittenEveryWayReadAsOnTheReadingThread) {
  // Each cell tag between two plain cells of its row, in a table binding calcext as producers
  // do: the worker's reading of the tag (or its leaving it to the reader) must give what the
  // reader gives, errors included.
  const std::string plain =
      "<table:table-cell office:value-type=\"float\" office:value=\"1\"><text:p>1</text:p>"
      "</table:table-cell>";
  // An attribute name much longer than the usual ones, for a reading of tags that might allow
  // names just a limited length.
  const std::string longName(60, 'n');
  // The variants cover repeated attributes, wrong prefixes, unusual spacing, both kinds of quotes,
  // references, and tags that are not well formed. One has no closing bracket, and "table-cellx"
  // does not match its end tag; for such tags the comparison is between error texts and what was
  // stored before them.
  for (const std::string& tag : std::initializer_list<std::string>{
           "<table:table-cell office:value-type=\"float\" office:value=\"2\">",
           "<table:table-cell office:value-type=\"float\" office:value=\"2\" "
           "office:value=\"3\">",
           "<table:table-cell calcext:value-type=\"float\" calcext:value-type=\"float\">",
           "<table:table-cell table:value-type=\"string\" office:value-type=\"float\" "
           "office:value=\"4\">",
           "<table:table-cell calcext:value-type=\"string\" office:value-type=\"float\" "
           "office:value=\"5\">",
           "<table:table-cell  office:value-type=\"float\" office:value=\"6\">",
           "<table:table-cell\toffice:value-type=\"float\" office:value=\"6\">",
           "<table:table-cell office:value-type = \"float\" office:value=\"6\">",
           "<table:table-cell office:value-type=\"float\" office:value=\"7\" >",
           "<table:table-cell table:" + longName +
               "=\"1\" office:value-type=\"float\" "
               "office:value=\"8\">",
           "<table:table-cell table:a:b=\"1\">",
           "<table:table-cell table:1b=\"1\">",
           "<table:table-cell table:-b=\"1\">",
           "<table:table-cell office:value-type=\"string\" office:string-value=\"it's\">",
           "<table:table-cell office:value-type=\"string\" office:string-value='say \"a\"'>",
           "<table:table-cell office:value-type=\"string\" office:string-value=\"a&amp;b\">",
           "<table:table-cell office:value-type=\"string\" office:string-value=\"a<b\">",
           "<table:table-cell office:value-type=\"float\" office:value=\"9\"",
           "<table:table-cellx office:value-type=\"float\" office:value=\"9\">",
           "<table:table-cell Office:value-type=\"float\" office:value=\"9\">",
           "<table:table-cell text:style-name=\"ce1\" table:style-name=\"ce1\">",
           "<table:covered-table-cell office:value-type=\"float\" office:value=\"10\">",
       }) {
    SCOPED_TRACE(tag);
    // The covered cell needs an end tag of its own name. The other tags get the ordinary one, even
    // where that makes the XML badly nested.
    const bool covered = tag.starts_with("<table:covered");
    const std::string cell = tag + "<text:p>t</text:p>" +
                             (covered ? "</table:covered-table-cell>" : "</table:table-cell>");
    // The plain cells on both sides show whether the tag shifted its neighbours or left something
    // behind for the next cell. With a single row, batch sizes of 1 and 256 are enough.
    ExpectSameOnWorker(
        ContentOf("<table:table table:name=\"T\" xmlns:calcext=\"urn:org:documentfoundation:"
                  "names:experimental:calc:xmlns:calcext:1.0\"><table:table-row>" +
                  plain + cell + plain + "</table:table-row></table:table>"),
        kMaxCellsPerLoad, {1, 256});
  }
}

TEST(OdsRowWorker, CellRecordsMadeAgainCarryNothingOver) {
  // A row of cells with a link, an array formula and rich text, then rows whose cells, made
  // in the same records again on either thread, have none of them.
  const std::string special =
      "<table:table-row><table:table-cell office:value-type=\"string\"><text:p><text:a "
      "xlink:href=\"#T.A1\">link</text:a></text:p></table:table-cell><table:table-cell "
      "table:formula=\"of:=SUM([.A1:.A2])\" table:number-matrix-columns-spanned=\"1\" "
      "table:number-matrix-rows-spanned=\"1\" office:value-type=\"float\" office:value=\"0\"/>"
      "<table:table-cell office:value-type=\"string\"><text:p>a<text:span "
      "text:style-name=\"T1\">b</text:span></text:p></table:table-cell></table:table-row>";
  // Twelve rows after the special one, so that with batches of one or two rows the records come
  // round again several times. Each has a number, a formula that is no array, and an unstyled text
  // in the columns where the first row had its link, array and rich text.
  std::string plain;
  for (int i = 0; i < 12; ++i)
    plain +=
        "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\">"
        "<text:p>1</text:p></table:table-cell><table:table-cell table:formula=\"of:=1\" "
        "office:value-type=\"float\" office:value=\"1\"><text:p>1</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\"><text:p>plain " +
        std::to_string(i) + "</text:p></table:table-cell></table:table-row>";
  const std::string content =
      ContentOf("<table:table table:name=\"T\">" + special + plain + "</table:table>");
  ExpectSameOnWorker(content, kMaxCellsPerLoad, {1, 2});
  // The comparison above would miss a leftover that appears on both threads alike, so the counts
  // are also checked for each of them: 0 is the reading thread, 1 the worker with one row per
  // batch.
  for (const size_t perBatch : {0, 1}) {
    SCOPED_TRACE(perBatch);
    const OdsLoadOutcome loaded = LoadWith(PackageOf(content), perBatch, kMaxCellsPerLoad);
    std::string sheet;
    for (const auto& [name, text] : loaded.Saved)
      if (name.starts_with("xl/worksheets/")) sheet += text;
    // Throws when the saved workbook has no shared strings part, which also fails the test.
    const std::string& strings = loaded.Saved.at("xl/sharedStrings.xml");
    // Counts the places where the text occurs, moving on one character after each find.
    const auto count = [](const std::string& text, const std::string& what) {
      size_t n = 0;
      for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
      return n;
    };
    // The blank after the name keeps the enclosing hyperlinks element out of the count.
    EXPECT_EQ(count(sheet, "<hyperlink "), 1u) << sheet;
    EXPECT_EQ(count(sheet, "t=\"array\""), 1u) << sheet;
    // The rich text "a" followed by an italic "b" is saved as two runs. A third would mean that a
    // plain text took over runs from an earlier cell.
    EXPECT_EQ(count(strings, "<r>"), 2u) << strings;
  }
}

// A formula cell repeated over columns within rows repeated: every place takes the formula
// (the record's text goes to its last place only), and the next row's cell its own.
TEST(OdsRowWorker, FormulaRepeatedOverColumnsAndRowsIsInEveryCell) {
  // The first row fills rows 1 to 3 with 5 in A and the formula in B and C. The fourth row has a
  // different formula in B, the column where the repeated one began, so a formula left over from
  // before would show there.
  const std::string content = ContentOf(
      "<table:table table:name=\"T\"><table:table-row table:number-rows-repeated=\"3\">"
      "<table:table-cell office:value-type=\"float\" office:value=\"5\"/><table:table-cell "
      "table:formula=\"of:=[.A1]*2\" table:number-columns-repeated=\"2\" "
      "office:value-type=\"float\" office:value=\"10\"/></table:table-row><table:table-row>"
      "<table:table-cell/><table:table-cell table:formula=\"of:=[.A9]+1\" "
      "office:value-type=\"float\" office:value=\"1\"/></table:table-row></table:table>");
  ExpectSameOnWorker(content, kMaxCellsPerLoad, {1, 2});
  // Run on both threads, because the comparison alone would accept a formula missing from the same
  // cell in each.
  for (const size_t perBatch : {0, 2}) {
    SCOPED_TRACE(perBatch);
    const OdsLoadOutcome loaded = LoadWith(PackageOf(content), perBatch, kMaxCellsPerLoad);
    EXPECT_EQ(loaded.Error, "");
    std::string sheet;
    for (const auto& [name, text] : loaded.Saved)
      if (name.starts_with("xl/worksheets/")) sheet += text;
    // The closing quote is part of the search, so B1 cannot be satisfied by a cell such as B10.
    for (const char* cell : {"B1", "C1", "B2", "C2", "B3", "C3"})
      EXPECT_NE(sheet.find(std::string("<c r=\"") + cell + "\""), std::string::npos) << cell;
    EXPECT_NE(sheet.find("A9+1"), std::string::npos) << sheet;
    // Three rows by two columns give six formulas. The reference is not shifted from place to
    // place: each of the six reads A1*2.
    size_t formulas = 0;
    for (size_t at = sheet.find("A1*2"); at != std::string::npos; at = sheet.find("A1*2", at + 1))
      ++formulas;
    EXPECT_EQ(formulas, 6u) << sheet;
  }
}

// Cutting the content short leaves open elements wherever the cut falls: in a tag, a text, a row
// or a group. The error and the part of the workbook stored before it have to be the same on both
// threads.
TEST(OdsRowWorker, XmlBrokenOffAnywhereEndsTheLoadAsOnTheReadingThread) {
  const std::string content = ContentOf(kTables);
  // The blank after the name makes this the first table's start tag and not table-column or
  // table-row, so the cuts begin where there are rows to read.
  const size_t from = content.find("<table:table ");
  const size_t to = content.find("</office:spreadsheet>");
  // Steps of 89 characters sample the text without testing each position, which would take a load
  // per thread and batch size for each.
  for (size_t cut = from; cut < to; cut += 89) {
    SCOPED_TRACE(cut);
    ExpectSameOnWorker(content.substr(0, cut), kMaxCellsPerLoad, {1, 3});
  }
  // Plain rows broken off: the scan leaves them to the reader.
  const std::string plain = ContentOf(PlainTables());
  // Runs on to the end of the content, so the closing tags after the last table are cut through as
  // well.
  for (size_t cut = plain.find("<table:table "); cut < plain.size(); cut += 97) {
    // Passes over cuts inside the run of 40000 x characters, except near its end. They would all
    // break off in the same text, and at 97 characters a step they would add about 400 rounds.
    if (cut > plain.find("xxx") && cut < plain.find("xxx</text:p>")) continue;
    SCOPED_TRACE(cut);
    ExpectSameOnWorker(plain.substr(0, cut), kMaxCellsPerLoad, {3});
  }
}

// The limit is reached in the middle of the work, so the worker has to stop at the same cell as
// the reading thread, with the same error and the same cells stored.
TEST(OdsRowWorker, TheCellLimitStopsTheWorker) {
  // The first cell, repeated over two columns, already goes past 1. The first row holds three
  // cells and the next one seven in each of its three repeats, so 5 and 12 run out inside the
  // repeated rows, and 40 comes later.
  for (const int64_t limit : {1, 5, 12, 40}) {
    SCOPED_TRACE(limit);
    ExpectSameOnWorker(ContentOf(kTables), limit);
  }
}

}  // namespace
}  // namespace qv::sheet
