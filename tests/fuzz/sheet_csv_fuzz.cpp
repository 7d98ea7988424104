// Comma-separated text read into a workbook and written back. The first byte picks the
// separator (comma, semicolon or tab) and the encoding without a mark (the default UTF-8,
// Windows-1252 or UTF-16); the rest is the file.
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/text/encoding.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/text/csv_format.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sheet = qv::sheet;
  using qv::platform::text::Encoding;
  if (size > 256 * 1024 || size == 0) return 0;
  sheet::RegisterSpreadSheetFormats();
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t options = input.Byte();
  sheet::SpreadSheetCSVFormatSettings& settings = sheet::CSVFormatSettings();
  settings.Reset();
  settings.ValueSeparator = (options & 3) == 1 ? u';' : (options & 3) == 2 ? u'\t' : u',';
  const int encoding = (options >> 2) % 3;
  settings.Encoding = encoding == 1   ? &Encoding::GetEncoding(1252)
                      : encoding == 2 ? &Encoding::Unicode()
                                      : &Encoding::Default();
  settings.Export().AlignColumns = (options & 0x20) != 0;
  settings.Export().UseDisplayValues = (options & 0x40) == 0;
  sheet::CustomSpreadSheet book;
  qv::core::MemoryStream stream(qv::fuzz::AsVector(input.Rest()));
  try {
    book.LoadFromStream(stream, &sheet::SpreadSheetCSVFormat::Instance());
    qv::core::MemoryStream copy;
    book.SaveToStream(copy, &sheet::SpreadSheetCSVFormat::Instance());
  } catch (const sheet::SpreadSheetError&) {
  }
  settings.Reset();
  return 0;
}
