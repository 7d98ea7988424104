// OpenDocument spreadsheets read into a workbook. The first byte picks the input: 0 mod 3,
// the rest is a whole package; 1, the rest is a content part placed in a package with the
// spreadsheet mimetype and a small styles part, so the fuzzer reaches the tables directly;
// 2, the rest is a styles part beside a small content part. With the first byte's high bit
// set the tables' rows are read on a worker, in batches of 1 to 8 rows.
#include <span>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/ods/ods_reader.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sheet = qv::sheet;
  if (size > 256 * 1024 || size < 1) return 0;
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
  sheet::CustomSpreadSheet book;
  try {
    qv::core::MemoryStream stream(bytes);
    sheet::SpreadSheetODSReader reader(&book, stream);
    // A small budget keeps each run quick; the limit itself is what is exercised.
    reader.MaxCells = 100000;
    if (mode & 0x80) {
      reader.RowWorkerFrom = 0;
      reader.RowBatchRows = 1 + (mode >> 4) % 8;
    }
    reader.ReadData();
  } catch (const qv::core::Exception&) {
    // Refused input is the expected outcome for most mutations.
  }
  return 0;
}
