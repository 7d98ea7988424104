// Whole native binary workbooks read into a workbook and, when they load, written back. A
// damaged file may only raise the spreadsheet's errors and must leave a workbook.
#include "core/stream.h"
#include "spreadsheet/formats/binary/binary_format.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sheet = qv::sheet;
  if (size > 256 * 1024) return 0;
  sheet::RegisterSpreadSheetFormats();
  sheet::CustomSpreadSheet book;
  qv::core::MemoryStream stream(data, size);
  try {
    book.LoadFromStream(stream, &sheet::SpreadSheetBinaryFormat::Instance());
    qv::core::MemoryStream copy;
    book.SaveToStream(copy);
  } catch (const sheet::SpreadSheetError&) {
  }
  return 0;
}
