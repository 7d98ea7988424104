// The plain-text and web page data of a copy: the area as tab-separated display values
// with hidden rows and columns left out, and as a web page with inline styles.
#pragma once

#include "core/stream.h"
#include "spreadsheet/formats/text/csv_format.h"
#include "spreadsheet/formats/text/html_format.h"

namespace qv::sheet {

// The memory the text writer writes into, made before the writer (a base listed first).
struct SpreadSheetTextClipboardBuffer {
  core::MemoryStream Buffer;
};

// The CSV writer with the clipboard's settings: a tab between fields, display values,
// strings unquoted, every row ending with CR LF; the text collected in memory.
class SpreadSheetTextClipboardFormatDataWriter final : private SpreadSheetTextClipboardBuffer,
                                                       public SpreadSheetCSVWriter {
 public:
  SpreadSheetTextClipboardFormatDataWriter(CustomSpreadSheet* book, SpreadSheetTableView& sheet,
                                           const Area& area);
  // Writes the area and gives its text.
  String Text();

 protected:
  void WriteEncodingPreamble() override {}
};

// The web page writer over an area, hidden rows and columns left out, styles inline.
class SpreadSheetHTMLClipboardFormatWriter final : public SpreadSheetHTMLWriter {
 public:
  using SpreadSheetHTMLWriter::SpreadSheetHTMLWriter;
  void Initialize(SpreadSheetTableView* view, const Area& area) override;
};

}  // namespace qv::sheet
