// The plain-text and web page data of a copy.
#include "spreadsheet/formats/clipboard/text_clipboard.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/encoding.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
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
// The half gap between cells (twips): the text's margin on either side within its cell.
constexpr int32_t kRtfCellGap = 70;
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

// The colour and font tables of the copy, each entry once, numbered as RTF counts them:
// colour 0 is the automatic colour, so the first real one is 1.
class RtfTableResources {
 public:
  explicit RtfTableResources(StringView baseFont) { Font(baseFont); }
  int32_t Font(StringView name) {
    for (size_t i = 0; i < fonts_.size(); ++i)
      if (SameTextIgnoringAsciiCase(fonts_[i], name)) return static_cast<int32_t>(i);
    fonts_.emplace_back(name);
    return static_cast<int32_t>(fonts_.size() - 1);
  }
  // A colour of the sheet (red in the low byte).
  int32_t Colour(Color color) {
    const auto it = std::find(colours_.begin(), colours_.end(), color);
    if (it != colours_.end()) return static_cast<int32_t>(it - colours_.begin()) + 1;
    colours_.push_back(color);
    return static_cast<int32_t>(colours_.size());
  }
  std::string Header() const {
    std::string out = "{\\fonttbl";
    for (size_t i = 0; i < fonts_.size(); ++i)
      out += "{\\f" + std::to_string(i) + " " + RtfEscaped(fonts_[i]) + ";}";
    out += "}{\\colortbl;";
    for (const Color c : colours_)
      out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) +
             "\\blue" + std::to_string((c >> 16) & 0xFF) + ";";
    return out + "}";
  }

 private:
  std::vector<String> fonts_;
  std::vector<Color> colours_;
};

bool RtfIsRealColour(Color color) {
  return color != clNone && color != clDefault;
}

// The colour a fill shows: a solid fill its colour, a pattern its colours mixed by how much
// of the cell the pattern covers (a table cell of a document has no patterns of this kind).
Color RtfFillColour(const SpreadSheetBrushHandle& brush) {
  using F = SpreadSheetCellFillStyle;
  const Color back = RtfIsRealColour(brush.BackgroundColor) ? brush.BackgroundColor : 0xFFFFFF;
  if (brush.Style == F::sscfsSolid || !RtfIsRealColour(brush.ForegroundColor))
    return RtfIsRealColour(brush.BackgroundColor) ? brush.BackgroundColor : clNone;
  int32_t cover = 50;  // percent: the stripes and hatches
  switch (brush.Style) {
    case F::sscfsGray75:
      cover = 75;
      break;
    case F::sscfsGray25:
      cover = 25;
      break;
    case F::sscfsGray12:
      cover = 12;
      break;
    case F::sscfsGray6:
      cover = 6;
      break;
    case F::sscfsThinHorzStrip:
    case F::sscfsThinVertStrip:
    case F::sscfsThinRevDiagonalStrip:
    case F::sscfsThinDiagonalStrip:
    case F::sscfsThinDiagCrossHatch:
      cover = 25;
      break;
    default:
      break;
  }
  Color mixed = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t f = (brush.ForegroundColor >> shift) & 0xFF, b = (back >> shift) & 0xFF;
    mixed |= ((f * cover + b * (100 - cover) + 50) / 100) << shift;
  }
  return mixed;
}

// A side of a cell as RTF border keywords (line and width in twips), empty for none.
std::string RtfBorder(SpreadSheetCellBorderStyle style) {
  using S = SpreadSheetCellBorderStyle;
  switch (style) {
    case S::sscbsHair:
      return "\\brdrhair\\brdrw5";
    case S::sscbsDotted:
      return "\\brdrdot\\brdrw15";
    case S::sscbsDashDotDot:
      return "\\brdrdashdd\\brdrw15";
    case S::sscbsDashDot:
      return "\\brdrdashd\\brdrw15";
    case S::sscbsDashed:
      return "\\brdrdash\\brdrw15";
    case S::sscbsThin:
      return "\\brdrs\\brdrw15";
    case S::sscbsMediumDashDotDot:
      return "\\brdrdashdd\\brdrw30";
    case S::sscbsSlantedDashDot:
    case S::sscbsMediumDashDot:
      return "\\brdrdashd\\brdrw30";
    case S::sscbsMediumDashed:
      return "\\brdrdash\\brdrw30";
    case S::sscbsMedium:
      return "\\brdrs\\brdrw30";
    case S::sscbsThick:
      return "\\brdrs\\brdrw45";
    case S::sscbsDouble:
      return "\\brdrdb\\brdrw15";
    case S::sscbsDefault:
    case S::sscbsNone:
      break;
  }
  return {};
}

// The cell's fill and borders, written before its \cellx.
std::string RtfCellProperties(const SpreadSheetCellStyleHandle& style,
                              RtfTableResources& resources) {
  std::string out;
  const SpreadSheetBordersHandle& borders = *style.Borders();
  // RTF names the sides top, left, bottom, right.
  static constexpr std::pair<Border, const char*> kSides[] = {{Border::bTop, "\\clbrdrt"},
                                                              {Border::bLeft, "\\clbrdrl"},
                                                              {Border::bBottom, "\\clbrdrb"},
                                                              {Border::bRight, "\\clbrdrr"}};
  for (const auto& [side, keyword] : kSides) {
    const size_t k = static_cast<size_t>(side);
    const std::string line = RtfBorder(borders.BorderStyle[k]);
    if (line.empty()) continue;
    const Color color = borders.BorderIsAuto[k] || !RtfIsRealColour(borders.BorderColor[k])
                            ? clBlack
                            : borders.BorderColor[k];
    out += keyword + line + "\\brdrcf" + std::to_string(resources.Colour(color));
  }
  const Color fill = RtfFillColour(*style.Brush());
  if (RtfIsRealColour(fill)) out += "\\clcbpat" + std::to_string(resources.Colour(fill));
  return out;
}

// The paragraph of a cell: alignment, then character formatting reset and set to the cell's
// own font, so that nothing of the cell before carries over.
std::string RtfCellParagraph(const SpreadSheetCellStyleHandle& style, SpreadSheetCell* cell,
                             RtfTableResources& resources) {
  std::string out = "\\pard\\intbl";
  using H = SpreadSheetDataAlignHorz;
  const H align = style.AlignHorz();
  if (align == H::ssahRight || (align == H::ssahGeneral && cell && cell->IsNumericValue()))
    out += "\\qr";
  else if (align == H::ssahCenter || align == H::ssahDistributed)
    out += "\\qc";
  else if (align == H::ssahJustify)
    out += "\\qj";
  else
    out += "\\ql";  // not the receiving document's default
  const SpreadSheetFontHandle& font = *style.Font();
  out += "\\plain\\f" + std::to_string(resources.Font(font.Name)) + "\\fs" +
         std::to_string(std::max(2, font.Size * 2));
  if (HasStyle(font.Style, FontStyle::fsBold)) out += "\\b";
  if (HasStyle(font.Style, FontStyle::fsItalic)) out += "\\i";
  if (HasStyle(font.Style, FontStyle::fsUnderline)) out += "\\ul";
  if (HasStyle(font.Style, FontStyle::fsStrikeOut)) out += "\\strike";
  if (RtfIsRealColour(font.Color)) out += "\\cf" + std::to_string(resources.Colour(font.Color));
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
  std::vector<int32_t> rightEdges;
  int32_t right = 0;
  for (int32_t c = area.Left; c <= area.Right; ++c) {
    if (!columns.IsItemVisible(c)) continue;
    shownColumns.push_back(c);
    // Pixels at 96 dpi to twips, and the gap on either side of the text: the text gets the
    // width it has in the sheet (a date that fits the column does not wrap in a table).
    right += std::max(1, columns.GetItemSize(c)) * 15 + 2 * kRtfCellGap;
    rightEdges.push_back(right);
  }
  if (shownColumns.empty()) return {};
  RtfTableResources resources(sheet.SpreadSheet()->CellStyles().DefaultStyle()->Font()->Name);
  std::string body;
  for (int32_t r = area.Top; r <= area.Bottom; ++r) {
    if (!rows.IsItemVisible(r)) continue;
    std::string cells;
    body += "\\trowd\\trgaph" + std::to_string(kRtfCellGap);
    for (size_t i = 0; i < shownColumns.size(); ++i) {
      const int32_t c = shownColumns[i];
      SpreadSheetCell* cell = sheet.GetCell(r, c);
      // An empty cell shows its row's or column's style.
      const SpreadSheetCellStyleHandle& style = *sheet.GetCellStyleHandle(r, c);
      body += RtfCellProperties(style, resources) + "\\cellx" + std::to_string(rightEdges[i]);
      cells += RtfCellParagraph(style, cell, resources) + " " +
               (cell ? RtfEscaped(cell->DisplayText()) : std::string()) + "\\cell\r\n";
    }
    body += "\r\n" + cells + "\\row\r\n";
  }
  return "{\\rtf1\\ansi\\deff0" + resources.Header() + "\r\n" + body + "}";
}

void SpreadSheetHTMLClipboardFormatWriter::Initialize(SpreadSheetTableView* view,
                                                      const Area& area) {
  SpreadSheetHTMLWriter::Initialize(view, area);
  SkipHiddenCells = true;
  UseInlineStyles = true;
}

}  // namespace qv::sheet
