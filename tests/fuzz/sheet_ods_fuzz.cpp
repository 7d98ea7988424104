// OpenDocument spreadsheets read into a workbook. The first byte picks the input: even, the
// rest is a whole package; odd, the rest is a content part placed in a package with the
// spreadsheet mimetype and a styles part, so the fuzzer reaches the tables directly.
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
  if (mode & 1) {
    qv::core::MemoryStream package;
    qv::platform::storage::ZipArchiveWriter zip(package);
    static const char kMime[] = "application/vnd.oasis.opendocument.spreadsheet";
    zip.AddEntry(u"mimetype", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kMime),
                                                       sizeof(kMime) - 1));
    zip.AddEntry(u"styles.xml", std::span<const uint8_t>());
    zip.AddEntry(u"content.xml", bytes);
    zip.Close();
    bytes = package.Data();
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
