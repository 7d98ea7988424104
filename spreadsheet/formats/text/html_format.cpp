// The web page writer.
#include "spreadsheet/formats/text/html_format.h"

#include <algorithm>
#include <cstdio>

#include "core/atomic_file_stream.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/color.h"
#include "platform/imaging/image_codecs.h"
#include "platform/text/encoding.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cell_style_helper.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/view/container_painter.h"

namespace qv::sheet {

namespace {

using BS = SpreadSheetCellBorderStyle;

// How a cell border style is drawn in CSS: a width in pixels and a line style. Width 0 means that
// no line is drawn.
struct HtmlBorderLook {
  int32_t Width;
  const char16_t* Style;
};
// Indexed by the numeric value of the border style, so the entries must stay in the order of that
// enumeration.
constexpr HtmlBorderLook kHtmlBorderLooks[kCellBorderStyleCount] = {
    {1, u"solid"},  {1, u"dotted"}, {1, u"dotted"}, {1, u"dashed"}, {1, u"dashed"},
    {1, u"dashed"}, {1, u"solid"},  {2, u"dashed"}, {2, u"solid"},  {2, u"dashed"},
    {2, u"dashed"}, {2, u"solid"},  {3, u"solid"},  {3, u"double"}, {0, u"solid"}};
// In the numeric order of Border, the same order that the neighbour offsets in GetFinalStyle
// follow.
constexpr const char16_t* kHtmlSideNames[kBorderCount] = {u"left", u"top", u"right", u"bottom"};

// Fill, justify and distributed share one CSS value. The general and left alignments fall to the
// default, though WriteCellStyleProperties does not ask for them.
const char16_t* HtmlTextAlign(SpreadSheetDataAlignHorz align) {
  switch (align) {
    case SpreadSheetDataAlignHorz::ssahCenter:
      return u"center";
    case SpreadSheetDataAlignHorz::ssahRight:
      return u"right";
    case SpreadSheetDataAlignHorz::ssahFill:
    case SpreadSheetDataAlignHorz::ssahJustify:
    case SpreadSheetDataAlignHorz::ssahDistributed:
      return u"justify";
    default:
      return u"left";
  }
}

// CSS has no counterpart for the remaining alignments here, so whatever is not top or bottom is
// centred.
const char16_t* HtmlVerticalAlign(SpreadSheetDataAlignVert align) {
  switch (align) {
    case SpreadSheetDataAlignVert::ssavTop:
      return u"top";
    case SpreadSheetDataAlignVert::ssavBottom:
      return u"bottom";
    default:
      return u"middle";
  }
}

// clNone and clDefault are markers rather than colours; callers replace them or leave the property
// out.
bool HtmlIsRealColor(Color color) {
  return color != clNone && color != clDefault;
}

// Appends to the sink and closes with a semicolon, so calls can follow one another: color:
// #FF0000;
void HtmlProperty(String& sink, StringView name, StringView value) {
  sink += name;
  sink += u": ";
  sink += value;
  sink += u';';
}

// Row in the upper 32 bits, column in the lower: row 2, column 3 gives 2 * 4294967296 + 3 =
// 8589934595. The unsigned cast keeps the column's sign from spilling into the row's half.
int64_t HtmlCellKey(int32_t row, int32_t column) {
  return (static_cast<int64_t>(row) << 32) | static_cast<uint32_t>(column);
}

String HtmlInt(int64_t value) {
  return core::U16(std::to_string(value));
}

}  // namespace

// Returns a reference the caller may assign to. Initialize copies the value, so a change reaches
// writers initialized after it.
bool& HTMLWriterCellAutoHeightDefault() {
  static bool value = false;
  return value;
}

// For an atomic stream the target path is wanted, since the page's picture folder is named after
// the final file. Other kinds of stream, one in memory for instance, give an empty name.
String TextFormatOutputFileName(core::Stream& stream) {
  if (auto* atomic = dynamic_cast<core::AtomicFileStream*>(&stream)) return atomic->TargetPath();
  if (auto* file = dynamic_cast<core::FileStream*>(&stream)) return file->Path();
  return String();
}

SpreadSheetHTMLWriter::SpreadSheetHTMLWriter(CustomSpreadSheet* book, core::Stream& stream)
    : SpreadSheetCustomTextFormatWriter(book, stream) {
  InitializeWithActiveSheet();
}

// Gives back the references taken in GetFinalStyle, HoldStyleKey and RegisterFont, one Release for
// each AddRef.
SpreadSheetHTMLWriter::~SpreadSheetHTMLWriter() {
  for (auto& [key, style] : finalStyles_) style->Release();
  for (SpreadSheetCellStyleHandle* style : heldStyles_) style->Release();
  for (SpreadSheetFontHandle* font : heldFonts_) font->Release();
}

// Must agree with the charset named in WriteDocumentHeader and with InsertStyleRules, which puts
// UTF-8 bytes straight into the stream.
const platform::text::Encoding& SpreadSheetHTMLWriter::GetEncoding() const {
  return platform::text::Encoding::UTF8();
}

// The base class goes first because the used area is read below. The defaults gathered here are
// what the style methods compare with: they write just the properties that differ.
void SpreadSheetHTMLWriter::Initialize(SpreadSheetTableView* view, const Area& area) {
  SpreadSheetCustomTextFormatWriter::Initialize(view, area);
  CellAutoHeight = HTMLWriterCellAutoHeightDefault();
  AlignColumns = true;
  // The cache is keyed by row and column alone, so styles left from an earlier sheet would be
  // handed out for the new one.
  for (auto& [key, style] : finalStyles_) style->Release();
  finalStyles_.clear();
  finalStyleOrder_.clear();
  const Area& used = TableViewArea();
  // Room for three rows of the area: columns 0 to 3 give 4 * 3 = 12 entries. The lower bound keeps
  // the capacity above zero when the area has no width.
  finalStyleCapacity_ = static_cast<size_t>(std::max(used.Right - used.Left + 1, 1)) * 3;

  CustomSpreadSheet* book = SpreadSheet();
  SpreadSheetCellStyleHandle* style = book->CellStyles().DefaultStyle();
  const SpreadSheetViewParams content = book->Styles().GetViewParams(SpreadSheetStyles::Content);
  DefaultFontName = style->Font()->Name;
  DefaultFontSize = style->Font()->Size;
  DefaultFontCharset = style->Font()->Charset;
  DefaultFontColor = style->Font()->Color;
  // A default style may carry only a marker; the content view's colour then stands in, so that the
  // page has real colours to compare with and to write.
  if (!HtmlIsRealColor(DefaultFontColor)) DefaultFontColor = content.TextColor;
  DefaultBackgroundColor = style->Brush()->BackgroundColor;
  if (!HtmlIsRealColor(DefaultBackgroundColor)) DefaultBackgroundColor = content.BackgroundColor;
  // Kept as a pointer because WriteCellStyleProperties and WriteBordersStyle recognize the default
  // borders by address.
  DefaultBorders = style->Borders();
  // Stays clNone without a view or with grid lines off, and WriteBordersStyle then writes those
  // borders as 0px.
  DefaultBorderColor = clNone;
  if (view && view->Options().Actual(SpreadSheetTableViewOptions::GridLines)) {
    const Color grid = book->OptionsView().GridLineColor();
    // The system's button-shadow colour stands for the default grid line colour.
    DefaultBorderColor = HtmlIsRealColor(grid) ? grid : platform::graphics::ColorToRGB(0xFF000010);
  }

  targetPath_.clear();
  targetPathImages_.clear();
  const String fileName = TextFormatOutputFileName(Stream());
  if (!fileName.empty()) {
    targetPath_ = core::ExtractFilePath(fileName);
    // A bare file name has no directory part, so the current directory is used.
    if (targetPath_.empty())
      targetPath_ = core::IncludeTrailingPathDelimiter(core::CurrentDirectory());
    // For /out/report.htm this is /out/report.images/. It must begin with targetPath_, because
    // SavePicture cuts that part off to get the relative address.
    targetPathImages_ =
        targetPath_ + core::ChangeFileExt(core::ExtractFileName(fileName), u".images") + u"/";
  }
}

// ---- Document ----------------------------------------------------------------------------

void SpreadSheetHTMLWriter::WriteData() {
  // Writes the whole document, and the cells collect their style rules on the way. The rules are
  // complete only after the last cell, so they are put into the head afterwards.
  SpreadSheetCustomTextFormatWriter::WriteData();
  InsertStyleRules();
}

// Opens a gap at the noted position in the finished document and fills it with the collected
// rules. The stream must allow seeking, reading and writing. With inline styles no rules are
// collected and the document stays as it is.
void SpreadSheetHTMLWriter::InsertStyleRules() {
  if (styleRules_.empty() || StylesPositionInStream < 0) return;
  std::vector<uint8_t> rules;
  for (const StyleRule& rule : styleRules_) {
    rules.insert(rules.end(), rule.Data.begin(), rule.Data.end());
    rules.push_back('\r');
  }
  core::Stream& out = Stream();
  const int64_t insertAt = StylesPositionInStream;
  const int64_t length = static_cast<int64_t>(rules.size());
  const int64_t end = out.Size();
  // The tail moves from the end towards the position, one block at a time.
  constexpr int64_t kBlock = 1 << 20;
  // No larger than the part to be moved, and never of size zero.
  std::vector<uint8_t> block(
      static_cast<size_t>(std::min(kBlock, std::max<int64_t>(end - insertAt, 1))));
  SpreadSheetCustomFilerProgressHelper& progress = ProgressHelper();
  progress.BeginStage(100);
  // Backwards, because source and target overlap: moving the first block first would overwrite
  // bytes not yet read. A tail of 2.5 blocks moves as its last full block, the one before it, and
  // then the remaining half.
  for (int64_t pos = end; pos > insertAt;) {
    const int64_t n = std::min<int64_t>(kBlock, pos - insertAt);
    pos -= n;
    out.SetPosition(pos);
    out.ReadBuffer(block.data(), n);
    out.SetPosition(pos + length);
    out.WriteBuffer(block.data(), n);
    if (end > insertAt && (end - pos) * 100 / (end - insertAt) > progress.Percent())
      progress.NextStep();
  }
  // The gap left by the move is exactly as long as the rules, which the + length above ensures.
  out.SetPosition(insertAt);
  out.WriteBuffer(rules.data(), length);
  // Leaves the stream at its new end, so that anything written later is appended.
  out.SetPosition(end + length);
  progress.EndStage();
}

void SpreadSheetHTMLWriter::WriteDocumentHeader() {
  WriteLine(u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">");
  WriteLine(u"<html>");
  WriteLine(u"<head>");
  WriteLine(u"<meta http-equiv=\"Content-Type\" content=\"text/html\" charset=\"utf-8\">");
  WriteLine(u"<title>" + EscapeText(TableView() ? TableView()->Caption() : String()) + u"</title>");
  WriteLine(u"<style type=\"text/css\"><!--");
  WriteStyleSheet();
  // Taken after the fixed rules and before the style element is closed, so the inserted rules land
  // inside the element and behind the fixed ones.
  StylesPositionInStream = Stream().Position();
  WriteLine(u"--></style>");
  WriteLine(u"</head>");
  WriteLine(u"<body>");
}

// The rule for table cells holds the defaults, which lets the class of a cell state just its
// differences. With inline styles the colours and the font go to the table's own style attribute
// instead, in WriteTableHeader.
void SpreadSheetHTMLWriter::WriteStyleSheet() {
  WriteLine(u"body { margin: 8px;}");
  WriteLine(u"table { border-collapse: collapse; table-layout: fixed; }");
  String rule = u"table td { overflow: hidden; padding: 0px;";
  if (!UseInlineStyles) {
    rule += u" background-color: " + ColorText(DefaultBackgroundColor) + u";";
    rule += u" color: " + ColorText(DefaultFontColor) + u";";
    rule += u" font-family: " + DefaultFontName + u";";
    rule += u" font-size: " + HtmlInt(DefaultFontSize) + u"pt;";
    rule += u" mso-font-charset: " + HtmlInt(DefaultFontCharset) + u";";
  }
  rule += u" vertical-align: bottom;";
  // Passes the default object itself; WriteBordersStyle recognizes it and writes all four sides.
  if (DefaultBorders) WriteBordersStyle(*DefaultBorders, rule);
  rule += u"}";
  WriteLine(rule);
  WriteLine(u"div.cell { width: 100%; overflow: hidden; position: relative;}");
}

void SpreadSheetHTMLWriter::WriteDocumentFooter() {
  WriteLine(u"</body>");
  WriteLine(u"</html>");
}

// ---- Table ----------------------------------------------------------------------------------

int32_t SpreadSheetHTMLWriter::ColumnWidth(int32_t column) {
  SpreadSheetTableColumn* item = TableView()->Columns().Items(column);
  // A column without a record of its own has the sheet's default width.
  return item ? item->Size() : TableView()->Columns().DefaultSize();
}

void SpreadSheetHTMLWriter::WriteRows() {
  // Without a view there is still a table element, empty and of width 0, so the page stays well
  // formed.
  if (!TableView()) {
    WriteLine(u"<table border=\"0\" cellspacing=\"0\" width=\"0\">");
    WriteTableFooter();
    return;
  }
  // Both steps come before any output. Pictures can widen the area, which the header's columns and
  // the row loop depend on, and hyperlinks can add cells, which the row walk has to find.
  PrepareContainers();
  PrepareHyperlinks();
  WriteTableHeader();
  // The base walk, then the rows past the last row record that pictures reach.
  const Area& area = TableViewArea();
  // output numbers the rows written, next is the first sheet row not yet dealt with. A hidden row
  // that is skipped moves next but not output.
  int32_t output = 0, next = area.Top;
  for (SpreadSheetTableRow* row =
           static_cast<SpreadSheetTableRow*>(TableView()->Rows().FindNearest(area.Top, true));
       row && row->Index() <= area.Bottom; row = row->Next()) {
    if (row->Index() < area.Top) continue;
    // Rows without a record are written with a null item, so the table keeps the sheet's spacing:
    // records at 0 and 3 bring two such rows between them.
    for (; next < row->Index(); ++next) WriteRow(output++, next, nullptr);
    if (!SkipHiddenCells || row->Visible()) WriteRow(output++, row->Index(), row);
    next = row->Index() + 1;
  }
  // An empty sheet gives a table without rows.
  if (TableView()->Rows().Last() || !floatContainers_.empty())
    for (; next <= area.Bottom; ++next) WriteRow(output++, next, nullptr);
  WriteTableFooter();
  // Written behind the table, as these pictures belong to no cell and are placed by page
  // coordinates.
  WriteFloatingContainers();
}

// The total width and the col elements come from the same list. The fixed table layout in the
// style sheet takes its column widths from them, so a skipped hidden column must be missing from
// both.
void SpreadSheetHTMLWriter::WriteTableHeader() {
  const Area& area = TableViewArea();
  std::vector<int32_t> widths;
  int64_t total = 0;
  for (int32_t c = area.Left; c <= area.Right; ++c) {
    if (SkipHiddenCells && !TableView()->Columns().IsItemVisible(c)) continue;
    widths.push_back(ColumnWidth(c));
    total += widths.back();
  }
  String tag = u"<table border=\"0\" cellspacing=\"0\" width=\"" + HtmlInt(total) +
               u"\" bgcolor=\"" + ColorText(DefaultBackgroundColor) + u"\"";
  // In this mode the style sheet's cell rule lacks the colours and the font, so the table carries
  // them and its cells inherit them.
  if (UseInlineStyles) {
    String style;
    HtmlProperty(style, u"background-color", ColorText(DefaultBackgroundColor));
    HtmlProperty(style, u"color", ColorText(DefaultFontColor));
    HtmlProperty(style, u"font-family", DefaultFontName);
    HtmlProperty(style, u"font-size", HtmlInt(DefaultFontSize) + u"pt");
    HtmlProperty(style, u"mso-font-charset", HtmlInt(DefaultFontCharset));
    tag += u" style=\"" + style + u"\"";
  }
  WriteLine(tag + u">");
  for (int32_t width : widths) WriteLine(u"<col width=\"" + HtmlInt(width) + u"\">");
}

void SpreadSheetHTMLWriter::WriteTableFooter() {
  WriteLine(u"</table>");
}

void SpreadSheetHTMLWriter::WriteRow(int32_t row, int32_t sourceRow, SpreadSheetTableRow* item) {
  // Must be set before the base call, during which WriteRowHeader and WriteCell use it as the
  // height of the row. A missing row has the default height.
  CurrentRowSize = item ? item->Size() : TableView()->Rows().DefaultSize();
  SpreadSheetCustomTextFormatWriter::WriteRow(row, sourceRow, item);
}

void SpreadSheetHTMLWriter::WriteRowHeader(int32_t, int32_t, SpreadSheetTableRow*) {
  WriteLine(u"<tr height=\"" + HtmlInt(CurrentRowSize) + u"\">");
}

void SpreadSheetHTMLWriter::WriteRowFooter(int32_t, int32_t, SpreadSheetTableRow*) {
  WriteString(u"</tr>");
}

bool SpreadSheetHTMLWriter::FindMergedArea(int32_t row, int32_t column, Area& area) {
  return TableView()->MergedCells().Contains(row, column, &area);
}

// A span has to count the columns really written: an area four columns wide with one hidden gives
// 3 when hidden cells are skipped. SpanRowCount does the same for rows.
int32_t SpreadSheetHTMLWriter::SpanColumnCount(const Area& area) {
  return SkipHiddenCells ? TableView()->Columns().GetVisibleCount(area.Left, area.Right)
                         : area.Right - area.Left + 1;
}

int32_t SpreadSheetHTMLWriter::SpanRowCount(const Area& area) {
  return SkipHiddenCells ? TableView()->Rows().GetVisibleCount(area.Top, area.Bottom)
                         : area.Bottom - area.Top + 1;
}

SpreadSheetPictureContainer* SpreadSheetHTMLWriter::InscribedContainer(int32_t row,
                                                                       int32_t column) const {
  const auto it = inscribedContainers_.find(HtmlCellKey(row, column));
  return it == inscribedContainers_.end() ? nullptr : it->second;
}

// Writes one td element in stages: the tag with style and spans, then for a cell with content a
// div that holds the text and, where there is one, the picture lying inside the cell.
void SpreadSheetHTMLWriter::WriteCell(int32_t, int32_t, SpreadSheetCell* cell, int32_t column,
                                      int32_t row) {
  Area merged;
  const bool isMerged = FindMergedArea(row, column, merged);
  // The top left cell of a merged area speaks for the whole area. The others are covered by its
  // spans, and an element of their own would push the rest of the row to the right.
  if (isMerged && (merged.Left != column || merged.Top != row)) return;
  SpreadSheetCellStyleHandle* style = GetFinalStyle(row, column);
  String tag = u"<td";
  String properties;
  // Either the properties go on the cell itself, or the cell names a class whose rule is added to
  // the head at the end.
  if (UseInlineStyles)
    WriteCellStyleProperties(style, properties);
  else
    tag += u" class=\"" + RegisterCellStyle(style) + u"\"";
  int32_t rowSpan = 1;
  if (isMerged) {
    const int32_t columns = SpanColumnCount(merged);
    rowSpan = SpanRowCount(merged);
    if (columns > 1) tag += u" colspan=\"" + HtmlInt(columns) + u"\"";
    if (rowSpan > 1) tag += u" rowspan=\"" + HtmlInt(rowSpan) + u"\"";
  }
  // Depends on the cell's value and not on its style, so it cannot be part of a class that cells
  // share and goes onto the cell in both modes.
  if (cell && style->AlignHorz() == SpreadSheetDataAlignHorz::ssahGeneral && cell->IsNumericValue())
    properties += u"text-align: right;";
  if (!properties.empty()) tag += u" style=\"" + properties + u"\"";
  WriteString(tag + u">");

  SpreadSheetPictureContainer* picture =
      WritingPictures() ? InscribedContainer(row, column) : nullptr;
  // An empty cell gets just its td element, unless a picture needs the div to hold it.
  if (cell && (!cell->IsEmptyValue() || picture)) {
    String div = u"<div class=\"cell\"";
    String divStyle;
    const SpreadSheetDataAlignHorz align = style->AlignHorz();
    const int32_t indent = style->AlignHorzIndent();
    if (indent > 0 && (align == SpreadSheetDataAlignHorz::ssahLeft ||
                       align == SpreadSheetDataAlignHorz::ssahDistributed))
      divStyle += u"padding-left: " + HtmlInt(indent) + u"px; ";
    if (indent > 0 && (align == SpreadSheetDataAlignHorz::ssahRight ||
                       align == SpreadSheetDataAlignHorz::ssahDistributed))
      divStyle += u"padding-right: " + HtmlInt(indent) + u"px; ";
    // The picture is positioned absolutely and adds no height of its own; without a minimum the
    // div, which hides its overflow, could cut it off.
    if (picture) divStyle += u"min-height: " + HtmlInt(CurrentRowSize) + u"px; ";
    // CurrentRowSize is the height of one row, so a cell spanning several rows gets no upper limit
    // from it.
    if (!CellAutoHeight && rowSpan <= 1)
      divStyle += u"max-height: " + HtmlInt(CurrentRowSize) + u"px; ";
    if (!divStyle.empty()) div += u" style=\"" + divStyle + u"\"";
    WriteString(div + u">");
    const bool wrap = HasState(style->States(), SpreadSheetCellState::csWordWrap);
    if (!wrap) WriteString(u"<nobr>");
    String text;
    const auto link = hyperlinkCells_.find(HtmlCellKey(row, column));
    // Runs with fonts of their own exist for shared strings alone; for other values the cast is
    // not tried and the display text is used.
    auto* rich = cell->DataType() == SpreadSheetCellDataType::cdtString
                     ? dynamic_cast<SpreadSheetFormattedSharedString*>(cell->GetAsSharedString())
                     : nullptr;
    // A hyperlink comes before text runs: such a cell shows the link's display text, and its runs
    // are not written.
    if (link != hyperlinkCells_.end()) {
      text = HyperlinkMarkup(link->second, nullptr);
    } else if (rich && rich->Runs().Count() > 0) {
      const String& value = rich->Value();
      const int32_t length = static_cast<int32_t>(value.size());
      // Positions count from 1 and the end is exclusive. In abcdef with one run starting at 3,
      // segment(1, 3) is ab and segment(3, 7) is cdef. Clamping keeps a start outside the text
      // from reading beyond it; the result is then empty.
      const auto segment = [&](int32_t start, int32_t end) {
        start = std::clamp(start, 1, length + 1);
        end = std::clamp(end, start, length + 1);
        return StringView(value).substr(static_cast<size_t>(start - 1),
                                        static_cast<size_t>(end - start));
      };
      const SpreadSheetFormattedSharedStringRuns& runs = rich->Runs();
      // The characters before the first run have no font of their own and take the cell's.
      text = EscapeText(segment(1, runs.GetItem(0)->StartIndex()));
      for (int32_t k = 0; k < runs.Count(); ++k) {
        const SpreadSheetFormattedSharedStringRun* run = runs.GetItem(k);
        // A run lasts until the next one starts, the last one until the end of the text.
        const int32_t end = k + 1 < runs.Count() ? runs.GetItem(k + 1)->StartIndex() : length + 1;
        const StringView part = segment(run->StartIndex(), end);
        if (part.empty()) continue;
        text += u"<span";
        // A run without a font still gets its span, with no style or class on it.
        if (SpreadSheetFontHandle* font = run->FontHandle()) {
          if (UseInlineStyles) {
            String fontStyle;
            WriteFontStyleProperties(*font, fontStyle);
            if (!fontStyle.empty()) text += u" style=\"" + fontStyle + u"\"";
          } else {
            text += u" class=\"" + RegisterFont(font) + u"\"";
          }
        }
        text += u">" + EscapeText(part) + u"</span>";
      }
    } else {
      text = EscapeText(cell->DisplayText());
    }
    WriteString(text);
    if (!wrap) WriteString(u"</nobr>");
    // Has to be inside the div, which is the positioned element: the offset from the anchor cell's
    // corner can then be used as the picture's position.
    if (picture) {
      const core::Point& offset = picture->AnchorPoint1().Offset();
      const core::Rect bounds = picture->Calculator().CalculateBounds();
      WritePicture(*picture, core::Rect{offset.X, offset.Y, offset.X + bounds.Width(),
                                        offset.Y + bounds.Height()});
    }
    WriteString(u"</div>");
  }
  WriteLine(u"</td>");
}

// ---- Styles -------------------------------------------------------------------------------

SpreadSheetCellStyleHandle* SpreadSheetHTMLWriter::GetFinalStyle(int32_t row, int32_t column) {
  const int64_t key = HtmlCellKey(row, column);
  if (const auto it = finalStyles_.find(key); it != finalStyles_.end()) return it->second;
  SpreadSheetTableView& sheet = *TableView();
  SpreadSheetCellStyles& styles = SpreadSheet()->CellStyles();
  const bool rules = sheet.ConditionalFormatting().RuleCount() > 0;
  cell_style_helper_detail::FakeCellStyleOwner owner(&sheet);
  SpreadSheetCellDisplayStyle display(&owner);
  // Used for the cell and for its neighbours alike, so that a border set by conditional formatting
  // next door counts too.
  const auto baseStyle = [&](int32_t r, int32_t c) -> SpreadSheetCellStyleHandle* {
    SpreadSheetCellStyleHandle* handle = sheet.GetCellStyleHandle(r, c);
    if (!handle) handle = styles.DefaultStyle();
    if (rules) {
      // One display style serves all calls and must not carry over what the rules did to the
      // previous cell.
      display.Reset();
      display.SetHandle(handle);
      if (sheet.ConditionalFormatting().CalculateStyle(display, r, c, sheet.GetCell(r, c)))
        handle = styles.AddStyle(display.Handle()->Clone());
    }
    return handle;
  };
  SpreadSheetCellStyleHandle* style = baseStyle(row, column);
  // Holds the style while the neighbours are examined, since looking at them may add styles to the
  // same collection. This is also the reference that the cache takes over below.
  style->AddRef();
  const auto filled = [](const SpreadSheetCellStyleHandle* h) {
    return HtmlIsRealColor(h->Brush()->BackgroundColor);
  };
  // Border handles are shared between styles, so the sides are worked out on a private copy.
  SpreadSheetBordersHandle* borders = style->Borders()->Clone();
  bool changed = false;
  // The two arrays are read together in the order left, top, right, bottom: index 0 is the same
  // row and one column to the left.
  static constexpr int kDRow[] = {0, -1, 0, 1};
  static constexpr int kDColumn[] = {-1, 0, 1, 0};
  for (int s = 0; s < kBorderCount; ++s) {
    const int32_t r = row + kDRow[s], c = column + kDColumn[s];
    // At the rim of the sheet there is no neighbour, and the cell's own border stays as it is.
    if (r < 0 || c < 0 || r > kMaxRowIndex || c > kMaxColumnIndex) continue;
    SpreadSheetCellStyleHandle* neighbour = baseStyle(r, c);
    // The compound assignment calls ResolveSharedBorder for each side even after one has changed;
    // a short-circuiting form would skip the remaining sides.
    changed |= ResolveSharedBorder(*borders, static_cast<Border>(s), *neighbour->Borders(),
                                   filled(style) || filled(neighbour));
  }
  if (changed) {
    SpreadSheetBordersHandle* interned = styles.Borders().AddBorders(borders);
    SpreadSheetCellStyleHandle* copy = style->Clone();
    copy->SetBorders(interned);
    SpreadSheetCellStyleHandle* result = styles.AddStyle(copy);
    // The new style is referenced before the old one is released, which also holds when both turn
    // out to be the same object.
    result->AddRef();
    style->Release();
    style = result;
  } else {
    // An unchanged copy was not handed to the border collection, so it is still owned here.
    delete borders;
  }
  // The entry that was added first goes first. Room is made before the new entry is added, so the
  // style about to be returned cannot be the one released.
  if (finalStyleOrder_.size() >= finalStyleCapacity_) {
    const auto oldest = finalStyles_.find(finalStyleOrder_.front());
    finalStyleOrder_.pop_front();
    if (oldest != finalStyles_.end()) {
      oldest->second->Release();
      finalStyles_.erase(oldest);
    }
  }
  // The two containers must change together. A key is added once, as a cached cell has returned at
  // the top.
  finalStyles_.emplace(key, style);
  finalStyleOrder_.push_back(key);
  return style;
}

// styleIndex_ is keyed by address. Were a handle freed, a new one could take its address and be
// given the class of the old style, so each registered style is held until the writer is
// destroyed.
void SpreadSheetHTMLWriter::HoldStyleKey(SpreadSheetCellStyleHandle* style) {
  style->AddRef();
  heldStyles_.push_back(style);
}

// Returns the class name for a style and writes its rule on first sight. The rule waits in
// styleRules_, whose size at that moment is also the number in the name.
String SpreadSheetHTMLWriter::RegisterCellStyle(SpreadSheetCellStyleHandle* style) {
  if (const auto it = styleIndex_.find(style); it != styleIndex_.end())
    return styleRules_[it->second].Name;
  String name = u"cs" + HtmlInt(static_cast<int64_t>(styleRules_.size()));
  String properties;
  WriteCellStyleProperties(style, properties);
  const std::string rule = core::U8(u"." + name + u"{ " + properties + u"}");
  HoldStyleKey(style);
  styleIndex_.emplace(style, styleRules_.size());
  // Must follow the emplace above, which takes the current size as the index of this very entry.
  styleRules_.push_back({name, std::vector<uint8_t>(rule.begin(), rule.end())});
  return name;
}

// Font rules share the list and its numbering with the cell styles: a cell style, a font and
// another cell style give cs0, f1 and cs2.
String SpreadSheetHTMLWriter::RegisterFont(SpreadSheetFontHandle* font) {
  if (const auto it = styleIndex_.find(font); it != styleIndex_.end())
    return styleRules_[it->second].Name;
  String name = u"f" + HtmlInt(static_cast<int64_t>(styleRules_.size()));
  String properties;
  WriteFontStyleProperties(*font, properties);
  const std::string rule = core::U8(u"." + name + u"{ " + properties + u"}");
  // Held for the same reason as the styles, because its address is a key in the index.
  font->AddRef();
  heldFonts_.push_back(font);
  styleIndex_.emplace(font, styleRules_.size());
  styleRules_.push_back({name, std::vector<uint8_t>(rule.begin(), rule.end())});
  return name;
}

// Serves both the class rules and the inline attribute. Properties equal to the page's defaults
// are left out, and these must therefore already stand in the style sheet or on the table.
void SpreadSheetHTMLWriter::WriteCellStyleProperties(SpreadSheetCellStyleHandle* style,
                                                     String& sink) {
  WriteFontStyleProperties(*style->Font(), sink);
  // A comparison by address: the same handle means the same borders. A different handle with some
  // equal sides is sorted out side by side in WriteBordersStyle.
  if (style->Borders() != DefaultBorders) WriteBordersStyle(*style->Borders(), sink);
  const SpreadSheetBrushHandle* brush = style->Brush();
  // Pattern fills give no background here, and a colour equal to the default one need not be
  // repeated.
  if (brush->Style == SpreadSheetCellFillStyle::sscfsSolid &&
      HtmlIsRealColor(brush->BackgroundColor) && brush->BackgroundColor != DefaultBackgroundColor)
    HtmlProperty(sink, u"background-color", ColorText(brush->BackgroundColor));
  const SpreadSheetDataAlignHorz align = style->AlignHorz();
  // General and left are what an ordinary table cell does by itself. WriteCell adds the right
  // alignment for numbers in the general case.
  if (align != SpreadSheetDataAlignHorz::ssahGeneral && align != SpreadSheetDataAlignHorz::ssahLeft)
    HtmlProperty(sink, u"text-align", HtmlTextAlign(align));
  const int32_t indent = style->AlignHorzIndent();
  if (indent > 0 && (align == SpreadSheetDataAlignHorz::ssahLeft ||
                     align == SpreadSheetDataAlignHorz::ssahDistributed))
    HtmlProperty(sink, u"padding-left", HtmlInt(indent) + u"px");
  if (indent > 0 && (align == SpreadSheetDataAlignHorz::ssahRight ||
                     align == SpreadSheetDataAlignHorz::ssahDistributed))
    HtmlProperty(sink, u"padding-right", HtmlInt(indent) + u"px");
  // In class mode bottom can be left out, because the style sheet's rule for table cells already
  // says it.
  if (UseInlineStyles || style->AlignVert() != SpreadSheetDataAlignVert::ssavBottom)
    HtmlProperty(sink, u"vertical-align", HtmlVerticalAlign(style->AlignVert()));
}

void SpreadSheetHTMLWriter::WriteFontStyleProperties(const SpreadSheetFontHandle& font,
                                                     String& sink) {
  int32_t size = font.Size;
  if (font.Script != SpreadSheetFontScript::fsNone) {
    HtmlProperty(sink, u"vertical-align",
                 font.Script == SpreadSheetFontScript::fsSuperscript ? u"super" : u"sub");
    // Half the size, halves rounded up: 11 gives 600 / 100 = 6 and 10 gives 550 / 100 = 5.
    size = (size * 50 + 50) / 100;
  }
  if (HtmlIsRealColor(font.Color) && font.Color != DefaultFontColor)
    HtmlProperty(sink, u"color", ColorText(font.Color));
  if (font.Name != DefaultFontName) HtmlProperty(sink, u"font-family", font.Name);
  // Compared after the halving, so a superscript in the default size still gets its smaller size
  // written.
  if (size != DefaultFontSize) HtmlProperty(sink, u"font-size", HtmlInt(size) + u"pt");
  if (font.Charset != DefaultFontCharset)
    HtmlProperty(sink, u"mso-font-charset", HtmlInt(font.Charset));
  if (HasStyle(font.Style, FontStyle::fsBold)) sink += u"font-weight: bold;";
  if (HasStyle(font.Style, FontStyle::fsItalic)) sink += u"font-style: italic;";
  if (HasStyle(font.Style, FontStyle::fsUnderline))
    sink += u"text-decoration: underline;";
  else if (HasStyle(font.Style, FontStyle::fsStrikeOut))
    sink += u"text-decoration: line-through;";
}

// Called with the default borders for the style sheet, and with a cell's own borders for its class
// or its inline style.
void SpreadSheetHTMLWriter::WriteBordersStyle(const SpreadSheetBordersHandle& borders,
                                              String& sink) {
  const bool isDefault = &borders == DefaultBorders;
  for (int s = 0; s < kBorderCount; ++s) {
    const auto k = static_cast<size_t>(s);
    // In class mode a side equal to the default comes from the style sheet's cell rule. Inline
    // styles write all four sides, and so does the default itself, which would otherwise match and
    // be skipped.
    if (!isDefault && !UseInlineStyles && DefaultBorders &&
        borders.IsEqual(*DefaultBorders, static_cast<Border>(s)))
      continue;
    const BS style = borders.BorderStyle[k];
    const HtmlBorderLook& look = kHtmlBorderLooks[static_cast<size_t>(style)];
    Color color = borders.BorderColor[k];
    // A side in the default style takes the grid line colour; a real line without a colour of its
    // own is black.
    if (color == clDefault) color = style == BS::sscbsDefault ? DefaultBorderColor : clBlack;
    sink += u" border-";
    sink += kHtmlSideNames[k];
    sink += u": ";
    // Written out rather than left away, so that a side without a line overrides the border from
    // the general cell rule.
    if (color == clNone || look.Width == 0 || style == BS::sscbsNone)
      sink += u"0px;";
    else
      sink += HtmlInt(look.Width) + u"px " + look.Style + u" " + ColorText(color) + u";";
  }
}

// ---- Text -----------------------------------------------------------------------------------

String SpreadSheetHTMLWriter::ColorText(Color color) {
  // Must come before the arithmetic, since the marker is no colour whose bytes could be printed.
  if (color == clNone) return u"transparent";
  if (color == clDefault) color = clBlack;
  char text[16];
  // Red is in the lowest byte, while CSS wants it first: 0x00C08040 becomes #4080C0.
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return core::U16(text);
}

// Makes a text fit for element content and for quoted attributes alike, which is why the double
// quote is replaced as well.
String SpreadSheetHTMLWriter::EscapeText(StringView text) {
  // Blanks at both ends become non-breaking ones, as a browser would drop or collapse them; blanks
  // inside the text stay as they are. A text of two blanks is used up by the first loop, so the
  // last one adds nothing and exactly two come out.
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  String out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < begin; ++i) out += u"&nbsp;";
  for (size_t i = begin; i < end; ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'\n':
        out += u"<br/>";
        break;
      case u'\r':
        out += u"<br/>";
        // CR LF is one line break, so the LF is passed over.
        if (i + 1 < end && text[i + 1] == u'\n') ++i;
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      default:
        out += c;
    }
  }
  for (size_t i = end; i < text.size(); ++i) out += u"&nbsp;";
  return out;
}

// innerText is finished markup, such as an image element, and goes in as it stands; without it the
// link's display text is escaped and used.
String SpreadSheetHTMLWriter::HyperlinkMarkup(SpreadSheetHyperlink* link, const String* innerText) {
  const String inner = innerText ? *innerText : EscapeText(link ? link->DisplayText() : String());
  // A reference leads to a place in the workbook, for which the page has no address, so the
  // content is returned without a link around it.
  if (!link || link->ValueType() == SpreadSheetHyperlinkValueType::hvtReference) return inner;
  // An assigned screen tip is used even when it is empty; without one the address and a hint make
  // the title.
  const String title =
      HasValue(link->AssignedValues(), SpreadSheetHyperlinkAssignedValue::havScreenTip)
          ? link->ScreenTip()
          : link->Value() + u" - Click once to follow.";
  return u"<a href=\"" + EscapeText(link->Value()) + u"\" target=\"_blank\" title=\"" +
         EscapeText(title) + u"\">" + inner + u"</a>";
}

// ---- Hyperlinks and pictures ------------------------------------------------------------

void SpreadSheetHTMLWriter::PrepareHyperlinks() {
  hyperlinkCells_.clear();
  for (SpreadSheetHyperlink* link = TableView()->Hyperlinks().First(); link; link = link->Next()) {
    if (!link->IsAreaCorrect() || link->ValueType() == SpreadSheetHyperlinkValueType::hvtReference)
      continue;
    const Area area = link->GetArea();
    // WriteCell looks for a link only where a cell exists, so the area's top left corner is given
    // one. This changes the sheet itself.
    TableView()->CreateCell(area.Top, area.Left);
    // emplace keeps an entry that is already there: of two links with the same corner the first is
    // written.
    hyperlinkCells_.emplace(HtmlCellKey(area.Top, area.Left), link);
  }
}

// Sorts the visible pictures into those that lie within one cell, written with that cell, and the
// rest, which float over the page. It must run before the table is begun, as it may enlarge the
// area.
void SpreadSheetHTMLWriter::PrepareContainers() {
  floatContainers_.clear();
  inscribedContainers_.clear();
  if (!WritingPictures()) return;
  SpreadSheetTableView& sheet = *TableView();
  SpreadSheetContainers& containers = sheet.Containers();
  int32_t right = TableViewArea().Right, bottom = TableViewArea().Bottom;
  for (int32_t i = 0; i < containers.Count(); ++i) {
    auto* picture = dynamic_cast<SpreadSheetPictureContainer*>(containers.Items(i));
    if (!picture || !picture->Visible()) continue;
    const SpreadSheetCell* first = picture->AnchorPoint1().Cell();
    const SpreadSheetCell* second = picture->AnchorPoint2().Cell();
    // Tells along one axis whether a picture stays in its first cell. From column 2 to column 3
    // with offset 0 it ends exactly on the edge and fits; with offset 5 it reaches into column 3
    // and does not.
    const auto fits = [](int32_t a, int32_t b, int32_t offset) {
      return b == a || (b == a + 1 && offset == 0);
    };
    // A picture lacking either anchor cell is treated as floating, with its position taken from
    // the calculated bounds.
    if (first && second &&
        fits(first->ColumnIndex(), second->ColumnIndex(), picture->AnchorPoint2().Offset().X) &&
        fits(first->RowIndex(), second->RowIndex(), picture->AnchorPoint2().Offset().Y)) {
      inscribedContainers_[HtmlCellKey(first->RowIndex(), first->ColumnIndex())] = picture;
      continue;
    }
    const core::Rect bounds = picture->Calculator().CalculateBounds();
    floatContainers_.emplace_back(picture, bounds);
    int32_t row = 0, column = 0;
    // The table has to reach as far as the cell under the picture's lower right corner, so that
    // there are columns and rows beneath it.
    if (sheet.CellAtAbsolutePoint(core::Point{bounds.Right, bounds.Bottom}, row, column)) {
      right = std::max(right, column);
      bottom = std::max(bottom, row);
    }
  }
  // After the loop, once the furthest column and row are known. Both start from the current area,
  // so it can grow but not shrink.
  ExtendTableViewArea(right, bottom);
}

// Draws the container into a bitmap and stores it as a PNG in the picture folder. The result is
// the address for the page, relative to the page's own folder.
String SpreadSheetHTMLWriter::SavePicture(SpreadSheetPictureContainer& container) {
  const core::Rect bounds = container.Calculator().CalculateBounds();
  // A picture without extent still gets one pixel, and the upper bound limits the memory for the
  // canvas: a width of 9000 is drawn as 8192.
  const int32_t width = std::clamp(bounds.Width(), 1, 8192);
  const int32_t height = std::clamp(bounds.Height(), 1, 8192);
  platform::graphics::ImageCanvas canvas(width, height);
  // The canvas starts out white, which shows wherever the container leaves it unpainted.
  canvas.Clear(0xFFFFFFFF);
  SpreadSheetContainerPainter::Draw(canvas, container, core::Point{bounds.Left, bounds.Top});
  const std::vector<uint8_t> png = platform::imaging::EncodePng(canvas.ToBitmap());
  // Files are numbered in the order of writing, 0.png, 1.png and so on.
  const String name = HtmlInt(graphicCount_++) + u".png";
  // Done here and not in Initialize, so a page without pictures leaves no folder behind.
  core::ForceDirectories(targetPathImages_);
  core::WriteFileAtomic(targetPathImages_ + name, std::span<const uint8_t>(png));
  // Cutting off the page's folder gives report.images/0.png for example, so page and pictures can
  // be moved together.
  String relative = targetPathImages_.substr(targetPath_.size()) + name;
  // Addresses in a page use forward slashes, whatever the platform's paths look like.
  std::replace(relative.begin(), relative.end(), u'\\', u'/');
  return relative;
}

// Uses just the left and top of the bounds. The tag names no size, so the image appears with the
// pixel size that SavePicture gave it.
void SpreadSheetHTMLWriter::WritePicture(SpreadSheetPictureContainer& container,
                                         const core::Rect& bounds) {
  if (!WritingPictures()) return;
  const String src = SavePicture(container);
  const String image = u"<img src=\"" + EscapeText(src) + u"\" style=\"position: absolute; left: " +
                       HtmlInt(bounds.Left) + u"px; top: " + HtmlInt(bounds.Top) + u"px\">";
  // The image element is handed over as inner markup, so it is not escaped and becomes the
  // clickable content of the link.
  WriteString(container.Hyperlink() ? HyperlinkMarkup(container.Hyperlink(), &image) : image);
}

void SpreadSheetHTMLWriter::WriteFloatingContainers() {
  SpreadSheetCustomFilerProgressHelper& progress = ProgressHelper();
  progress.BeginStage(static_cast<int64_t>(floatContainers_.size()));
  for (auto& [container, bounds] : floatContainers_) {
    // The 8 pixels are the body margin from WriteStyleSheet: the bounds count from the sheet's
    // corner, while a picture outside the table is placed from the page's. A change to that margin
    // has to be made here too.
    WritePicture(*container,
                 core::Rect{bounds.Left + 8, bounds.Top + 8, bounds.Right + 8, bounds.Bottom + 8});
    progress.NextStep();
  }
  progress.EndStage();
}

// ---- Formats ------------------------------------------------------------------------------

const SpreadSheetHTMLFormat& SpreadSheetHTMLFormat::Instance() {
  static const SpreadSheetHTMLFormat format;
  return format;
}

std::unique_ptr<SpreadSheetCustomWriter> SpreadSheetHTMLFormat::CreateWriter(
    CustomSpreadSheet* book, core::Stream& stream) const {
  return std::make_unique<SpreadSheetHTMLWriter>(book, stream);
}

const SpreadSheetHTMFormat& SpreadSheetHTMFormat::Instance() {
  static const SpreadSheetHTMFormat format;
  return format;
}

}  // namespace qv::sheet
