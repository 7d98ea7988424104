// OpenDocument spreadsheets read into a workbook. The first byte picks the input: 0 mod 3,
// the rest is a whole package; 1, the rest is a content part placed in a package with the
// spreadsheet mimetype and a small styles part, so the fuzzer reaches the tables directly;
// 2, the rest is a styles part beside a small content part. With the first byte's high bit
// set the tables' rows are read on a worker, in batches of 1 to 8 rows, and must read as on
// the reading thread: the sheets, strings and names saved again, the row and column groups,
// the warnings and the error the same.
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/ods/ods_reader.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/saved_sheets.h"

namespace {

namespace sheet = qv::sheet;

// A group and those inside it: "[first-last" (with "c" when collapsed) ... "]".
void DescribeGroup(const sheet::SpreadSheetTableItemGroup& group, std::string& out) {
  out += "[" + std::to_string(group.StartIndex()) + "-" + std::to_string(group.FinishIndex()) +
         (group.CollapsedByUser() ? "c" : "");
  for (int32_t i = 0; i < group.Count(); ++i) DescribeGroup(*group.Items(i), out);
  out += "]";
}

// The package read with the rows on a worker handing over batches of `perBatch` rows (on the
// reading thread with 0): the error, the warnings, the groups, and the sheets, strings and
// names saved again.
std::string WorkbookRead(const std::vector<uint8_t>& package, size_t perBatch) {
  sheet::CustomSpreadSheet book;
  book.CreateNew();
  std::string outcome;
  qv::core::MemoryStream stream(package);
  try {
    sheet::SpreadSheetODSReader reader(&book, stream);
    // A small budget keeps each run quick; the limit itself is what is exercised.
    reader.MaxCells = 100000;
    reader.RowWorkerFrom = perBatch ? 0 : std::numeric_limits<uint64_t>::max();
    reader.RowBatchRows = perBatch ? perBatch : 1;
    reader.ReadData();
  } catch (const qv::core::Exception& e) {
    // Refused input is the expected outcome for most mutations.
    outcome = qv::core::U8(e.Message());
  }
  for (const qv::core::String& warning : book.FileWarnings) outcome += "\n" + qv::core::U8(warning);
  // The groups are described and taken off before saving: one left open to the last row by
  // XML broken off inside it would be saved as a million rows.
  for (int32_t i = 0; i < book.SheetCount(); ++i) {
    auto* table = dynamic_cast<sheet::SpreadSheetTableView*>(book.Sheets(i));
    if (!table) continue;
    for (sheet::SpreadSheetTableItems* items :
         {static_cast<sheet::SpreadSheetTableItems*>(&table->Rows()),
          static_cast<sheet::SpreadSheetTableItems*>(&table->Columns())}) {
      outcome += "\n";
      for (int32_t g = 0; g < items->Groups().Count(); ++g)
        DescribeGroup(*items->Groups().Items(g), outcome);
      items->Groups().DeleteAll();
    }
  }
  try {
    qv::fuzz::AppendSavedSheets(book, outcome);
  } catch (const qv::core::Exception& e) {
    outcome += "\nsave: " + qv::core::U8(e.Message());
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024 || size < 1) return 0;
  sheet::RegisterSpreadSheetFormats();
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  std::vector<uint8_t> bytes = qv::fuzz::AsVector(input.Rest());
  if (mode % 3 != 0) {
    static const char kMime[] = "application/vnd.oasis.opendocument.spreadsheet";
    static const char kStyles[] =
        "<office:document-styles "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"/>";
    static const char kContent[] =
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
        "<office:spreadsheet><table:table table:name=\"S\" table:style-name=\"ta1\">"
        "<table:table-column table:style-name=\"co1\" table:default-cell-style-name=\"ce1\"/>"
        "<table:table-row table:style-name=\"ro1\"><table:table-cell table:style-name=\"ce1\" "
        "office:value-type=\"float\" office:value=\"1\"/></table:table-row></table:table>"
        "</office:spreadsheet></office:body></office:document-content>";
    const auto text = [](const char* s, size_t n) {
      return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s), n);
    };
    qv::core::MemoryStream package;
    qv::platform::storage::ZipArchiveWriter zip(package);
    zip.AddEntry(u"mimetype", text(kMime, sizeof(kMime) - 1));
    if (mode % 3 == 1) {
      zip.AddEntry(u"styles.xml", text(kStyles, sizeof(kStyles) - 1));
      zip.AddEntry(u"content.xml", bytes);
    } else {
      zip.AddEntry(u"styles.xml", bytes);
      zip.AddEntry(u"content.xml", text(kContent, sizeof(kContent) - 1));
    }
    zip.Close();
    bytes = package.Data();
  }
  if (mode & 0x80) {
    if (WorkbookRead(bytes, 0) != WorkbookRead(bytes, 1 + (mode >> 4) % 8)) __builtin_trap();
    return 0;
  }
  sheet::CustomSpreadSheet book;
  try {
    qv::core::MemoryStream stream(bytes);
    sheet::SpreadSheetODSReader reader(&book, stream);
    // A small budget keeps each run quick; the limit itself is what is exercised.
    reader.MaxCells = 100000;
    reader.ReadData();
  } catch (const qv::core::Exception&) {
    // Refused input is the expected outcome for most mutations.
  }
  return 0;
}
