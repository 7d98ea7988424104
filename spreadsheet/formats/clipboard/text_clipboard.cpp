// The plain-text and web page data of a copy.
#include "spreadsheet/formats/clipboard/text_clipboard.h"

#include <algorithm>
#include <climits>

#include "platform/text/encoding.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

SpreadSheetTextClipboardFormatDataWriter::SpreadSheetTextClipboardFormatDataWriter(
    CustomSpreadSheet* book, SpreadSheetTableView& sheet, const Area& area)
    : SpreadSheetCSVWriter(book, Buffer) {
  Settings.ValueSeparator = u'\t';
  Settings.Quote = u'"';
  Settings.Export().QuoteStringValues = false;
  Settings.Export().UseDisplayValues = true;
  Settings.Encoding = &platform::text::Encoding::Unicode();
  Initialize(&sheet, area);
  SkipHiddenCells = true;
}

String SpreadSheetTextClipboardFormatDataWriter::Text() {
  Buffer.Clear();
  WriteData();
  const std::vector<uint8_t>& bytes = Buffer.Data();
  return platform::text::Encoding::Unicode().GetString(bytes);
}

SpreadSheetTextClipboardFormatDataReader::SpreadSheetTextClipboardFormatDataReader(
    StringView text, SpreadSheetTableView& sheet, const core::Point& target, bool calculateOnly)
    : SpreadSheetTextClipboardText{String(text)},
      SpreadSheetCSVCustomParser(Text.data(), Text.size()),
      sheet_(sheet),
      settings_(std::make_unique<SpreadSheetFormatSettings>()),
      area_{target.X, target.Y, target.X, target.Y},
      row_(int64_t{target.Y} - 1),
      calculateOnly_(calculateOnly) {
  Settings.ValueSeparator = u'\t';
  Settings.Quote = u'"';
}

void SpreadSheetTextClipboardFormatDataReader::BeginRow() {
  SpreadSheetCSVCustomParser::BeginRow();
  ++row_;
  column_ = int64_t{area_.Left} - 1;
  area_.Bottom =
      static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(area_.Bottom, row_), INT32_MAX));
}

void SpreadSheetTextClipboardFormatDataReader::ProcessValue(StringView text, bool quoted) {
  ++column_;
  area_.Right =
      static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(area_.Right, column_), INT32_MAX));
  if (calculateOnly_ || text.empty() || row_ > kMaxRowIndex || column_ > kMaxColumnIndex) return;
  SpreadSheetCell* cell =
      sheet_.CreateCell(static_cast<int32_t>(row_), static_cast<int32_t>(column_));
  if (cell->StyleHandle() && cell->StyleHandle()->DataFormat() &&
      cell->StyleHandle()->DataFormat()->IsText())
    quoted = true;
  core::Variant value;
  if (!quoted && TryTextToCellValue(text, value, *settings_))
    cell->SetAsVariant(value);
  else
    cell->SetAsString(text);
}

void PasteClipboardText(SpreadSheetTableView& sheet, StringView text, int32_t row, int32_t column) {
  const core::Point target{std::max(column, 0), std::max(row, 0)};
  SpreadSheetTextClipboardFormatDataReader probe(text, sheet, target, true);
  probe.Parse();
  const Area& area = probe.CoveredArea();
  if (area.Right > kMaxColumnIndex || area.Bottom > kMaxRowIndex)
    throw SpreadSheetError(u"The pasted data does not fit on the sheet");
  // On any sheet: text over part of an array formula would break it.
  sheet.CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmReplace, area);
  sheet.BeginUpdate();
  try {
    SpreadSheetTextClipboardFormatDataReader reader(text, sheet, target, false);
    reader.Parse();
  } catch (...) {
    sheet.EndUpdate();
    throw;
  }
  sheet.EndUpdate();
}

void SpreadSheetHTMLClipboardFormatWriter::Initialize(SpreadSheetTableView* view,
                                                      const Area& area) {
  SpreadSheetHTMLWriter::Initialize(view, area);
  SkipHiddenCells = true;
  UseInlineStyles = true;
}

}  // namespace qv::sheet
