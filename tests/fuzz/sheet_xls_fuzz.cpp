// XLS workbooks read into a workbook: whole compound files, and bare "Workbook" streams
// (inputs without the compound-file signature) wrapped in a small compound file first. An
// encrypted file is tried with the default password and "fuzz"; a prompt gives up. A
// damaged file may only raise the spreadsheet's errors (or the silent stop of the refused
// prompt) and must leave a workbook.
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/storage/compound_file.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

class FuzzXlsFormat final : public qv::sheet::SpreadSheetCustomFormat {
 public:
  std::unique_ptr<qv::sheet::SpreadSheetCustomReader> CreateReader(
      qv::sheet::CustomSpreadSheet* book, qv::core::Stream& stream) const override {
    return std::make_unique<qv::sheet::SpreadSheetXLSReader>(book, stream);
  }
  bool HasReader() const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sheet = qv::sheet;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  sheet::RegisterSpreadSheetFormats();
  static const FuzzXlsFormat format;
  std::vector<uint8_t> bytes(data, data + size);
  if (!qv::platform::storage::CompoundFileReader::HasSignature(bytes)) {
    qv::platform::storage::CompoundFileWriter document;
    document.AddStream(document.Root(), u"Workbook", std::move(bytes));
    qv::core::MemoryStream wrapped;
    document.Save(wrapped);
    bytes = wrapped.Data();
  }
  sheet::CustomSpreadSheet book;
  book.Password = u"fuzz";
  book.OnGetPassword = [](sheet::CustomSpreadSheet*, qv::core::String&) { return false; };
  qv::core::MemoryStream stream(std::move(bytes));
  stream.Seek(0, qv::core::SeekOrigin::Begin);
  try {
    book.LoadFromStream(stream, &format);
  } catch (const sheet::SpreadSheetError&) {
  } catch (const qv::core::AbortException&) {
  }
  return 0;
}
