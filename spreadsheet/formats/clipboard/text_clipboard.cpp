// The plain-text and web page data of a copy.
#include "spreadsheet/formats/clipboard/text_clipboard.h"

#include <algorithm>
#include <climits>

#include "platform/text/encoding.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_items.h"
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

namespace {

// Larger copies offer no table: word processors take at most 63 columns, and a table of
// more cells than this is not what a paste into a document is for.
constexpr int32_t kRtfTableMaxColumns = 63;
constexpr int64_t kRtfTableMaxCells = 100000;

// The text with RTF's special characters escaped, lines as \line, characters past ASCII
// as \u with "?" for readers without Unicode.
std::string RtfEscaped(StringView text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += "\\line ";
    } else if (c == u'\n') {
      out += "\\line ";
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c >= 0x20 && c < 0x80) {
      out += static_cast<char>(c);
    } else if (c >= 0x80) {
      out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
    }
  }
  return out;
}

}  // namespace

std::string SpreadSheetRTFTable(SpreadSheetTableView& sheet, const Area& selected) {
  // The part of the area that holds cells: whole columns or rows give their used cells.
  Area area;
  if (!IntersectAreas(NormalizeArea(selected), sheet.Dimensions(), area)) return {};
  if (area.Right - area.Left + 1 > kRtfTableMaxColumns ||
      int64_t{area.Right - area.Left + 1} * (area.Bottom - area.Top + 1) > kRtfTableMaxCells)
    return {};
  SpreadSheetTableColumns& columns = sheet.Columns();
  SpreadSheetTableRows& rows = sheet.Rows();
  std::vector<int32_t> shownColumns;
  std::string cellEdges;
  int32_t right = 0;
  for (int32_t c = area.Left; c <= area.Right; ++c) {
    if (!columns.IsItemVisible(c)) continue;
    shownColumns.push_back(c);
    right += std::max(1, columns.GetItemSize(c)) * 15;  // pixels at 96 dpi to twips
    cellEdges += "\\cellx" + std::to_string(right);
  }
  if (shownColumns.empty()) return {};
  const SpreadSheetFontHandle* base = sheet.SpreadSheet()->CellStyles().DefaultStyle()->Font();
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 " + RtfEscaped(base->Name) + ";}}\r\n";
  for (int32_t r = area.Top; r <= area.Bottom; ++r) {
    if (!rows.IsItemVisible(r)) continue;
    rtf += "\\trowd\\trgaph70" + cellEdges + "\r\n";
    for (const int32_t c : shownColumns) {
      SpreadSheetCell* cell = sheet.GetCell(r, c);
      const SpreadSheetCellStyleHandle* style =
          cell ? cell->StyleHandle() : sheet.SpreadSheet()->CellStyles().DefaultStyle();
      const SpreadSheetFontHandle* font = style->Font();
      rtf += "\\pard\\intbl";
      using H = SpreadSheetDataAlignHorz;
      const H align = style->AlignHorz();
      if (align == H::ssahRight || (align == H::ssahGeneral && cell && cell->IsNumericValue()))
        rtf += "\\qr";
      else if (align == H::ssahCenter || align == H::ssahDistributed)
        rtf += "\\qc";
      else if (align == H::ssahJustify)
        rtf += "\\qj";
      else
        rtf += "\\ql";  // not the receiving document's default
      rtf += "\\f0\\fs" + std::to_string(std::max(2, font->Size * 2));
      if (HasStyle(font->Style, FontStyle::fsBold)) rtf += "\\b";
      if (HasStyle(font->Style, FontStyle::fsItalic)) rtf += "\\i";
      if (HasStyle(font->Style, FontStyle::fsUnderline)) rtf += "\\ul";
      rtf += " " + (cell ? RtfEscaped(cell->DisplayText()) : std::string()) + "\\cell\r\n";
    }
    rtf += "\\row\r\n";
  }
  return rtf + "}";
}

void SpreadSheetHTMLClipboardFormatWriter::Initialize(SpreadSheetTableView* view,
                                                      const Area& area) {
  SpreadSheetHTMLWriter::Initialize(view, area);
  SkipHiddenCells = true;
  UseInlineStyles = true;
}

}  // namespace qv::sheet
