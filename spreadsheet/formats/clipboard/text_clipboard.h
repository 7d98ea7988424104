// The plain-text and web page data of a copy: the area as tab-separated display values
// with hidden rows and columns left out, and as a web page with inline styles.
#pragma once

#include <memory>
#include <string>

#include "core/geometry.h"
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

// Pasted text: the CSV parser with a tab as separator, each line a row from the target's
// top row down, each field a column from its left column on. A field whose target cell has
// the text format stays a string; others become values by the general settings; an empty
// field leaves its cell alone. In calculate-only mode nothing is stored, the covered area
// is found.
struct SpreadSheetTextClipboardText {
  String Text;
};

class SpreadSheetTextClipboardFormatDataReader final : private SpreadSheetTextClipboardText,
                                                       public SpreadSheetCSVCustomParser {
 public:
  SpreadSheetTextClipboardFormatDataReader(StringView text, SpreadSheetTableView& sheet,
                                           const core::Point& target, bool calculateOnly);
  // From the target's top-left to the widest line's last field and the last line (a final
  // line break starts one more line); valid after Parse.
  const Area& CoveredArea() const { return area_; }

 protected:
  void BeginRow() override;
  void ProcessValue(StringView text, bool quoted) override;

 private:
  SpreadSheetTableView& sheet_;
  std::unique_ptr<SpreadSheetCustomFormatSettings> settings_;
  Area area_;
  int64_t row_;
  int64_t column_ = 0;
  bool calculateOnly_;
};

// The text pasted at the destination (top-left not below 0). The covered area goes through
// the sheet's edit check first (protection, parts of arrays), and an area reaching past the
// sheet's last row or column is refused; either way nothing has changed then.
void PasteClipboardText(SpreadSheetTableView& sheet, StringView text, int32_t row, int32_t column);

// The area's used part as an RTF table for word processors (empty when it holds no cells,
// or more than 63 columns or 100,000 cells): one row per visible row, one cell per visible
// column as wide as the column with the cell's fill and borders, each holding its cell's
// display text in the cell's font (name, size, bold, italic, underline, strike-out, colour;
// set afresh in every cell) and its horizontal alignment (numbers to the right when the cell
// sets none). ASCII bytes, characters past it as \u escapes.
std::string SpreadSheetRTFTable(SpreadSheetTableView& sheet, const Area& area);

// The web page writer over an area, hidden rows and columns left out, styles inline.
class SpreadSheetHTMLClipboardFormatWriter final : public SpreadSheetHTMLWriter {
 public:
  using SpreadSheetHTMLWriter::SpreadSheetHTMLWriter;
  void Initialize(SpreadSheetTableView* view, const Area& area) override;
};

}  // namespace qv::sheet
