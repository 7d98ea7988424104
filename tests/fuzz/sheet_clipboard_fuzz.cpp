// Clipboard data from another process read into a sheet. The first byte picks the kind
// (pasted UTF-16 text, a cell-data stream with the binary blocks or the older layout behind
// its signature); the next two pick the target cell's row and column (near the sheet's ends
// for the high bit); the rest is the data. A sheet with a few cells, a merge and an array
// formula takes the paste, and a paste that succeeded is undone.
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "spreadsheet/formats/clipboard/clipboard_formats.h"
#include "spreadsheet/formats/clipboard/text_clipboard.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace sheet = qv::sheet;
  if (size > 128 * 1024 || size < 3) return 0;
  sheet::RegisterSpreadSheetClipboardFormats();
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t kind = input.Byte() % 3;
  const uint8_t rowByte = input.Byte(), columnByte = input.Byte();
  const int32_t row = rowByte & 0x80 ? sheet::kMaxRowIndex - (rowByte & 0x7F) : rowByte;
  const int32_t column =
      columnByte & 0x80 ? sheet::kMaxColumnIndex - (columnByte & 0x7F) : columnByte;
  const std::span<const uint8_t> rest = input.Rest();
  sheet::CustomSpreadSheet book;
  book.OptionsBehavior().SetHistory(true);
  sheet::SpreadSheetTableView& target = *book.ActiveSheetAsTable();
  target.CreateCell(1, 1)->SetAsFloat(5);
  target.CreateCell(2, 2)->SetAsString(u"kept");
  target.MergedCells().Add(sheet::Area{4, 4, 5, 5});
  target.AddArrayFormula(u"=B2*2", sheet::Area{0, 6, 1, 7});
  try {
    if (kind == 0) {
      qv::core::String text(rest.size() / 2, u'\0');
      for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(rest[2 * i] | rest[2 * i + 1] << 8);
      sheet::PasteClipboardText(target, text, row, column);
    } else {
      // The stream's own signature picks the layout; the kind picks the options.
      qv::core::MemoryStream stream(rest.data(), rest.size());
      book.History().BeginAction(&sheet::SpreadSheetHistoryPasteFromClipboardAction::Create);
      try {
        target.PasteCellDataFromStream({column, row}, stream,
                                       kind == 1 ? sheet::kDefaultClipboardPasteOptions : 0x7F);
      } catch (...) {
        book.History().EndAction();
        throw;
      }
      book.History().EndAction();
      book.History().Undo();
    }
  } catch (const sheet::SpreadSheetError&) {
  }
  return 0;
}
