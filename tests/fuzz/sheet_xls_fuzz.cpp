// XLS workbooks read into a workbook: whole compound files, and bare "Workbook" streams
// (inputs without the compound-file signature) wrapped in a small compound file first. An
// encrypted file is tried with the default password and "fuzz"; a prompt gives up. A
// damaged file may only raise the spreadsheet's errors (or the silent stop of the refused
// prompt) and must leave a workbook. The records framed on a worker, the cell records
// decoded there in batches of a size the input picks, must read as on the reading thread.
#include <cstdint>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/storage/compound_file.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/protection.h"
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

// The workbook as saved again after a read with the records framed on a worker handing over
// batches of `perBatch` records (on the reading thread with 0), with the warnings and error.
std::vector<uint8_t> WorkbookRead(const std::vector<uint8_t>& file, size_t perBatch) {
  namespace sheet = qv::sheet;
  sheet::CustomSpreadSheet book;
  book.ClearAll();
  book.Password = u"fuzz";
  book.OnGetPassword = [](sheet::CustomSpreadSheet*, qv::core::String&) { return false; };
  std::string outcome;
  qv::core::MemoryStream stream(file);
  stream.Seek(0, qv::core::SeekOrigin::Begin);
  // As a load reads: in one update, without undo, merged areas left to the load's end.
  book.BeginUpdate();
  book.History().Lock();
  book.SetState(sheet::SpreadSheetState::sssReading, true);
  try {
    sheet::SpreadSheetXLSReader reader(&book, stream);
    reader.CellWorkerFrom = perBatch ? 0 : INT64_MAX;
    reader.CellBatchRecords = perBatch;
    reader.OnProgress = [&](sheet::CustomSpreadSheet*, int32_t percent) {
      outcome += std::to_string(percent) + " ";
    };
    reader.ReadData();
  } catch (const qv::core::Exception& e) {
    outcome += qv::core::U8(e.Message());
  }
  book.SetState(sheet::SpreadSheetState::sssReading, false);
  // The update is not ended: the two reads are compared as read, their formulas not
  // calculated (the load below calculates them).
  for (const qv::core::String& warning : book.FileWarnings) outcome += "\n" + qv::core::U8(warning);
  std::vector<uint8_t> result(outcome.begin(), outcome.end());
  if (book.SheetCount() == 0) book.AddSheet();
  // Saved without encryption: a salt of its own would tell the two reads apart.
  book.Password.clear();
  book.OptionsProtection().SetProtected(false);
  try {
    qv::core::MemoryStream saved;
    sheet::SpreadSheetXLSWriter writer(&book, saved);
    writer.WriteData();
    result.insert(result.end(), saved.Data().begin(), saved.Data().end());
  } catch (const qv::core::Exception& e) {
    const std::string message = "\nsave: " + qv::core::U8(e.Message());
    result.insert(result.end(), message.begin(), message.end());
  }
  return result;
}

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
  if (WorkbookRead(bytes, 0) != WorkbookRead(bytes, 1 + size % 7)) __builtin_trap();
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
