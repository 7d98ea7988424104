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
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet {
namespace {

// Two tables: rows and cells of every shape, with the other children of a table between them.
const char* const kTables =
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
    "office:value-type=\"float\" office:value=\"9\"/></table:table-row></table:table>";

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
         "</style:style><style:style style:name=\"ro1\" style:family=\"table-row\">"
         "<style:table-row-properties style:row-height=\"0.5in\"/></style:style>"
         "</office:automatic-styles><office:body><office:spreadsheet>" +
         tables + "</office:spreadsheet></office:body></office:document-content>";
}

std::vector<uint8_t> PackageOf(const std::string& content) {
  core::MemoryStream out;
  platform::storage::ZipArchiveWriter zip(out);
  const auto add = [&zip](const char16_t* name, const std::string& text) {
    zip.AddEntry(
        name, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  };
  add(u"mimetype", "application/vnd.oasis.opendocument.spreadsheet");
  add(u"styles.xml", "<office:document-styles/>");
  add(u"content.xml", content);
  zip.Close();
  return out.Data();
}

struct OdsLoadOutcome {
  std::map<std::string, std::string> Saved;  // the workbook saved as XLSX, by part
  std::vector<String> Warnings;
  std::string Error;

  bool operator==(const OdsLoadOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const OdsLoadOutcome& o) {
  out << "error \"" << o.Error << "\", " << o.Warnings.size() << " warnings";
  for (const String& w : o.Warnings) out << "\n  " << core::U8(w);
  for (const auto& [name, text] : o.Saved)
    if (name.find("sheet") != std::string::npos) out << "\n" << name << ": " << text;
  return out;
}

// The package read with the rows on a worker (batches of `perBatch` rows) or, with perBatch
// 0, on the reading thread.
OdsLoadOutcome LoadWith(const std::vector<uint8_t>& package, size_t perBatch, int64_t maxCells) {
  RegisterSpreadSheetFormats();
  CustomSpreadSheet book;
  book.CreateNew();
  OdsLoadOutcome outcome;
  core::MemoryStream stream(package.data(), package.size());
  {
    SpreadSheetODSReader reader(&book, stream);
    reader.RowWorkerFrom = perBatch ? 0 : std::numeric_limits<uint64_t>::max();
    reader.RowBatchRows = perBatch ? perBatch : 1;
    reader.MaxCells = maxCells;
    try {
      reader.ReadData();
    } catch (const SpreadSheetReaderError& e) {
      outcome.Error = core::U8(e.Message());
    }
  }
  outcome.Warnings = book.FileWarnings;
  core::MemoryStream saved;
  book.SaveToStream(saved, &SpreadSheetXLSXFormat::Instance());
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

void ExpectSameOnWorker(const std::string& content, int64_t maxCells = kMaxCellsPerLoad,
                        std::initializer_list<size_t> batchSizes = {1, 2, 5, 256}) {
  const std::vector<uint8_t> package = PackageOf(content);
  const OdsLoadOutcome here = LoadWith(package, 0, maxCells);
  for (const size_t perBatch : batchSizes) {
    SCOPED_TRACE(perBatch);
    EXPECT_EQ(LoadWith(package, perBatch, maxCells), here);
  }
}

TEST(OdsRowWorker, EveryShapeIsStoredAsOnTheReadingThread) {
  ExpectSameOnWorker(ContentOf(kTables));
  // The fixture reaches what it is for: values, rich text, groups, names and the second table.
  const OdsLoadOutcome loaded = LoadWith(PackageOf(ContentOf(kTables)), 2, kMaxCellsPerLoad);
  EXPECT_EQ(loaded.Error, "");
  std::string all;
  for (const auto& [name, text] : loaded.Saved) all += text;
  for (const char* text : {"wide", "here", "given", "with a note", "head", "A1*2", "Rate+A1",
                           "SUM(A1:A2)", "Data!A1+1", "<v>9</v>", "<v>8</v>", "<v>7</v>"})
    EXPECT_NE(all.find(text), std::string::npos) << text;
  EXPECT_EQ(all.find("inside"), std::string::npos);
}

TEST(OdsRowWorker, XmlBrokenOffAnywhereEndsTheLoadAsOnTheReadingThread) {
  const std::string content = ContentOf(kTables);
  const size_t from = content.find("<table:table ");
  const size_t to = content.find("</office:spreadsheet>");
  for (size_t cut = from; cut < to; cut += 89) {
    SCOPED_TRACE(cut);
    ExpectSameOnWorker(content.substr(0, cut), kMaxCellsPerLoad, {1, 3});
  }
}

TEST(OdsRowWorker, TheCellLimitStopsTheWorker) {
  for (const int64_t limit : {1, 5, 12, 40}) {
    SCOPED_TRACE(limit);
    ExpectSameOnWorker(ContentOf(kTables), limit);
  }
}

}  // namespace
}  // namespace qv::sheet
