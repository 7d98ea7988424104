// XLSX packages read into a workbook and, when they load, written back. The first byte
// picks the form: 0 takes the rest as a whole package; 1 to 5 put the rest as the
// worksheet, styles, shared strings, workbook or theme part into a small package of one
// sheet. A damaged package may only raise the spreadsheet's errors and must leave a
// workbook. With the first byte's high bit set the worksheets are walked on a worker, its
// records handed over in batches of 1 to 8, and must read as on the reading thread: the
// sheets, the strings, the names, the warnings and the error the same. A worksheet part is
// also read with every row through the XML reader, and must read the same too.
#include <cstdint>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/formats/xlsx/xlsx_reader.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/saved_sheets.h"

namespace {

const char kWorkbook[] =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";

std::vector<uint8_t> OnePartPackage(int which, const std::string& part) {
  const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const char* names[] = {"xl/worksheets/sheet1.xml", "xl/styles.xml", "xl/sharedStrings.xml",
                         "xl/workbook.xml", "xl/theme/theme1.xml"};
  qv::core::MemoryStream stream;
  {
    qv::platform::storage::ZipArchiveWriter zip(stream);
    const auto add = [&](const char* name, const std::string& text) {
      zip.AddEntry(
          qv::core::U16(name),
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    };
    add("[Content_Types].xml",
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    add("_rels/.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
            ns +
            "officeDocument\" Target=\"xl/workbook.xml\"/>"
            "</Relationships>");
    add("xl/_rels/workbook.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
            ns +
            "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
            "<Relationship Id=\"rId2\" Type=\"" +
            ns +
            "styles\" Target=\"styles.xml\"/>"
            "<Relationship Id=\"rId3\" Type=\"" +
            ns +
            "sharedStrings\" Target=\"sharedStrings.xml\"/>"
            "<Relationship Id=\"rId4\" Type=\"" +
            ns +
            "theme\" Target=\"theme/theme1.xml\"/>"
            "</Relationships>");
    const std::string empty[] = {
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>",
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>",
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>", kWorkbook,
        "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"/>"};
    for (int i = 0; i < 5; ++i) add(names[i], i == which ? part : empty[i]);
    zip.Close();
  }
  return stream.Data();
}

// The worksheets, strings and names as saved again after a load, with the warnings and the
// error: rows read from the part's bytes or all through the XML reader, on the reading thread
// or (`perBatch` above 0) walked on a worker handing over batches of that many records.
std::string WorkbookRead(const std::vector<uint8_t>& package, bool rowsAhead, size_t perBatch) {
  namespace sheet = qv::sheet;
  sheet::CustomSpreadSheet book;
  book.CreateNew();
  std::string outcome;
  qv::core::MemoryStream stream(package);
  try {
    sheet::SpreadSheetXLSXReader reader(&book, stream);
    reader.CellWorkerFrom = perBatch ? 0 : INT64_MAX;
    reader.CellBatchRecords = perBatch ? perBatch : 1;
    reader.CellRowsAhead = rowsAhead;
    reader.ReadData();
  } catch (const sheet::SpreadSheetError& e) {
    outcome = qv::core::U8(e.Message());
  } catch (const qv::core::AbortException&) {
    return "aborted";
  }
  for (const qv::core::String& warning : book.FileWarnings) outcome += "\n" + qv::core::U8(warning);
  try {
    qv::fuzz::AppendSavedSheets(book, outcome);
  } catch (const sheet::SpreadSheetError& e) {
    outcome += "\nsave: " + qv::core::U8(e.Message());
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sheet = qv::sheet;
  if (size > 256 * 1024 || size == 0) return 0;
  sheet::RegisterSpreadSheetFormats();
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t first = input.Byte();
  const int form = first % 6;
  std::vector<uint8_t> bytes = form == 0
                                   ? qv::fuzz::AsVector(input.Rest())
                                   : OnePartPackage(form - 1, qv::fuzz::AsString(input.Rest()));
  const bool onWorker = (first & 0x80) != 0;
  if (form == 1 || onWorker) {
    const std::string here = WorkbookRead(bytes, true, 0);
    if (form == 1 && WorkbookRead(bytes, false, 0) != here) __builtin_trap();
    if (onWorker && WorkbookRead(bytes, true, 1 + (first >> 4) % 8) != here) __builtin_trap();
    if (onWorker) return 0;
  }
  sheet::CustomSpreadSheet book;
  qv::core::MemoryStream stream(std::move(bytes));
  try {
    book.LoadFromStream(stream, &sheet::SpreadSheetXLSXFormat::Instance());
    qv::core::MemoryStream copy;
    book.SaveToStream(copy, &sheet::SpreadSheetXLSXFormat::Instance());
  } catch (const sheet::SpreadSheetError&) {
  } catch (const qv::core::AbortException&) {
    // An encrypted package whose password prompt was cancelled.
  }
  return 0;
}
