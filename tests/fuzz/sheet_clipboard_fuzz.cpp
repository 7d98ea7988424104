// Pasted text read into a sheet: the first two bytes pick the target cell's row and column
// (near the sheet's ends for the high bit), the rest is UTF-16 text as another program puts
// it on the clipboard.
#include <string>

#include "core/exception.h"
#include "spreadsheet/formats/clipboard/text_clipboard.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sheet = qv::sheet;
  if (size > 128 * 1024 || size < 2) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t rowByte = input.Byte(), columnByte = input.Byte();
  const int32_t row = rowByte & 0x80 ? sheet::kMaxRowIndex - (rowByte & 0x7F) : rowByte;
  const int32_t column =
      columnByte & 0x80 ? sheet::kMaxColumnIndex - (columnByte & 0x7F) : columnByte;
  const std::span<const uint8_t> rest = input.Rest();
  qv::core::String text(rest.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(rest[2 * i] | rest[2 * i + 1] << 8);
  sheet::CustomSpreadSheet book;
  try {
    sheet::PasteClipboardText(*book.ActiveSheetAsTable(), text, row, column);
  } catch (const sheet::SpreadSheetError&) {
  }
  return 0;
}
