// The plain-text and web page data of a copy.
#include "spreadsheet/formats/clipboard/text_clipboard.h"

#include "platform/text/encoding.h"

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

void SpreadSheetHTMLClipboardFormatWriter::Initialize(SpreadSheetTableView* view,
                                                      const Area& area) {
  SpreadSheetHTMLWriter::Initialize(view, area);
  SkipHiddenCells = true;
  UseInlineStyles = true;
}

}  // namespace qv::sheet
