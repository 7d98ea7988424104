// The XLSX export: the package's fixed parts, the style sections built per distinct cell
// style, the shared strings, and sheet 1 from the cube's records or the slice's layout.
#include "olap/export/xlsx_export.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/formats.h"
#include "olap/cube/source_holder.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/graphics/color.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/package/xlsx_export_parts.h"
#include "spreadsheet/formats/package/xlsx_sheet_data.h"

namespace qv::olap {

namespace {

// Ampersand, less-than, greater-than and the double quote as entities, in UTF-8.
std::string XlsxText(const String& text) {
  return ExportMarkupText(text);
}

// A shared string's text: control characters other than line feed and carriage return
// removed (they cannot stand in XML 1.0), the rest escaped.
std::string SharedText(const String& text) {
  String kept;
  kept.reserve(text.size());
  // Filtering comes before escaping and before the text is looked up among the shared strings, so
  // two texts that differ only in a dropped character end up as one shared string.
  for (const char16_t c : text)
    if (c >= 32 || c == u'\n' || c == u'\r') kept += c;
  return XlsxText(kept);
}

// Any alignment other than right or centre gives left, so the attribute value is never empty.
const char* HorizontalName(Alignment a) {
  switch (a) {
    case Alignment::taRightJustify:
      return "right";
    case Alignment::taCenter:
      return "center";
    default:
      return "left";
  }
}

std::string Decimal(int64_t v) {
  return std::to_string(v);
}

// 0x00BBGGRR with system colours resolved.
uint32_t ResolvedBGR(int32_t color) {
  return platform::graphics::ColorToRGB(static_cast<uint32_t>(color));
}

// RRGGBB of a colour.
std::string Hex6(int32_t color) {
  // The low byte of the resolved colour is red, so the bytes are printed lowest first: 0x000000FF
  // gives FF0000. The buffer has to hold six digits and the terminating zero.
  const uint32_t bgr = ResolvedBGR(color);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return buf;
}

// The level's caption: the measures' for the measures level, else its field's.
String LevelCaptionOf(const AxisLevelInfo& info, Slice& slice) {
  // The measures level is tested first because its caption comes from the slice's measures
  // container. A level without a field gives an empty caption.
  if (info.IsMeasure) return slice.MeasuresContainer().Caption();
  return info.RegionField ? info.RegionField->Caption() : String();
}

}  // namespace

// The working state of one export.
struct XLSXExport::Work {
  // One cell format already made. Style is a full copy, while Fmt is only a pointer, so the format
  // object must stay alive while cells are still being styled.
  struct StyleRec {
    int32_t ID = 0;
    CustomThemeStyle Style;
    Alignment Align = Alignment::taLeftJustify;
    const Format* Fmt = nullptr;
  };
  sheet::XlsxExportStyles StyleSheet;
  // The codes of the number formats defined, by position.
  XLSXStrList NumFmtCodes;
  // The distinct shared strings, already escaped. A cell stores the position in this list, so the
  // order must not change once a cell has been written.
  XLSXStrList Strings;
  // Counts the cells that refer to a shared string, not the distinct strings: five cells with the
  // same text add 5 here and one entry to Strings.
  int64_t StringsCount = 0;
  // Finished mergeCell elements, gathered while the cells are made and held back because they
  // follow the sheet data in the XML.
  std::vector<std::string> Merges;
  // Cached cell formats, grouped by the index passed to StyleFor.
  std::map<int32_t, std::vector<StyleRec>> StylesMap;
  int32_t ColCount = 0, RowCount = 0;
  // Receives the sheet's XML and compresses it as it is written, so the text can only be appended
  // and nothing earlier can be patched.
  platform::storage::ZipDeflatingStream Sheet;
};

XLSXExport::XLSXExport(platform::components::Component* owner) : CustomExportFilter(owner) {
  Init();
}

XLSXExport::XLSXExport(NoRegister tag) : CustomExportFilter(tag) {
  Init();
}

XLSXExport::~XLSXExport() = default;

void XLSXExport::Init() {
  DefaultExt = u".xlsx";
  FilterDesc = u"Microsoft Excel 2007 file (*.xlsx)|*.xlsx";
}

ModalResult XLSXExport::ShowModal() {
  return ShowOpenAndRepeatOptions(u"Microsoft Excel 2007", OpenAfterExport, RepeatValues);
}

std::string XLSXExport::CellRef(int32_t col, int32_t row) {
  std::string ref;
  // The row is widened before 1 is added, so the largest 32-bit row cannot overflow. Rows are
  // 0-based in this class and 1-based in the sheet: row 4 is written as 5.
  sheet::XlsxAppendCellRef(ref, col, int64_t{row} + 1);
  return ref;
}

// The base style is filled in first, then the styles of the measure's matching highlights are
// merged onto it in list order. With no slice, or a measure index outside the container, the base
// style stands alone.
void XLSXExport::GetMeasureCellStyle(const MeasureCell& cell, CustomThemeStyle& style) const {
  CustomExportFilter::GetMeasureCellStyle(cell, style);
  if (!GetSlice() || cell.MeasureIndex < 0) return;
  const MeasuresContainer& measures = GetSlice()->MeasuresContainer();
  if (cell.MeasureIndex >= measures.Count()) return;
  const CustomHighlights& highlights = measures.GetMeasure(cell.MeasureIndex)->Highlights();
  // The grand total is tested before the total, so a cell with both flags set takes the highlights
  // meant for grand totals.
  const HighlightApplyToEnum kind = cell.IsGrandTotal ? HighlightApplyToEnum::hatGrandTotal
                                    : cell.IsTotal    ? HighlightApplyToEnum::hatTotals
                                                      : HighlightApplyToEnum::hatCells;
  for (int32_t i = 0; i < highlights.Count(); ++i) {
    CustomHighlight* h = highlights.GetItem(i);
    if (!h || !h->ApplyTo().Has(kind) || h->CustomDrawn()) continue;
    // Only graphic highlights can supply a style to merge; for other kinds the cast gives null and
    // they are passed over.
    auto* graphic = dynamic_cast<GraphicHighlight*>(h);
    if (graphic && h->AcceptCell(cell)) style.MergeWith(graphic->GetStyleFor(cell));
  }
}

int32_t XLSXExport::AddColor(int32_t color) {
  // The comparison uses the raw value, before system colours are resolved, so a system colour that
  // resolves to black stays black while a plain 0 becomes white. Text colours do not pass through
  // here and keep their black.
  return work_->StyleSheet.AddColor(color == 0 || color == kColorNone ? 0xFFFFFFu
                                                                      : ResolvedBGR(color));
}

// Maps a display format to a number format id. Text, dates and the general case use ids built into
// the file format and need no definition; numeric formats are turned into a code that is
// registered on first use.
int32_t XLSXExport::NumFmtId(const Format* format) {
  if (!format) return 0;
  const TypeFormat& type = format->GetTypeFormat();
  switch (type.Kind()) {
    case FormatKind::fkText:
      return 49;
    case FormatKind::fkDateTime:
      return 14;
    case FormatKind::fkNumeric:
      break;
    default:
      return 0;
  }
  const String& s = type.FormatStr();
  std::string decimals;
  // Reads the digits between the dot and the final letter: "%.2f" gives "2" and so ".00", while
  // "%.f" gives no digits and no decimals. The dot must not be the last character, or the length
  // s.size() - dot - 2 would wrap below zero. Precision is capped at 30.
  if (const size_t dot = s.find(u'.'); dot != String::npos && s.size() >= 2 && dot < s.size() - 1) {
    const int32_t d = std::clamp(
        core::StrToIntDef(core::StringView(s).substr(dot + 1, s.size() - dot - 2), 0), 0, 30);
    if (d > 0) decimals = "." + std::string(static_cast<size_t>(d), '0');
  }
  std::string code;
  // Without a percent sign the string is treated as a digit mask. One with an exponent letter is
  // kept whole, another is reduced to its digit, grouping, point and space characters, and one
  // with no digit placeholder, the empty string included, gets a fixed two-decimal code.
  if (s.find(u'%') == String::npos) {
    if (s.find_first_of(u"Ee") != String::npos) {
      code = core::U8(s);
    } else if (s.find_first_of(u"#0") != String::npos) {
      for (const char16_t c : s)
        if (c == u' ' || c == u'#' || c == u',' || c == u'.' || c == u'0')
          code += static_cast<char>(c);
    } else {
      code = "#,##0.00";
    }
  } else {
    // A percent sign was found, so the string is not empty and back() is valid. The last letter
    // picks the pattern: "%.2n" gives "#,##0.00" and "%.0f" gives "0", while "m" has two decimals
    // whatever the precision.
    switch (s.back()) {
      case u'f':
        code = "0" + decimals;
        break;
      case u'm':
        code = "#,##0.00";
        break;
      case u'n':
        code = "#,##0" + decimals;
        break;
      default:  // "g" (general) and the rest
        break;
    }
  }
  if (code.empty()) return 0;
  // A code already present keeps its id.
  XLSXStrList& codes = work_->NumFmtCodes;
  // The count must be read before Add: an index equal to the old count means the code was appended
  // and still needs its definition. The second distinct code gets the first custom id plus 1, and
  // a repeat of it gets that id again without a second definition.
  const int32_t count = codes.Count();
  const int32_t index = codes.Add(code);
  if (index == count)
    work_->StyleSheet.NumFmts.Add("<numFmt numFmtId=\"" +
                                  Decimal(sheet::kXlsxFirstCustomNumFmt + index) +
                                  "\" formatCode=\"" + XlsxText(core::U16(code)) + "\" />");
  return sheet::kXlsxFirstCustomNumFmt + index;
}

int32_t XLSXExport::StyleFor(int32_t index, const CustomThemeStyle& style, Alignment alignment,
                             const Format* format) {
  // Equal styles share a cell format; the whole style is compared (fonts too), so a
  // highlight that changes only the font keeps its font.
  std::vector<Work::StyleRec>& cached = work_->StylesMap[index];
  // Formats match when they are the same object, both null, or two objects that compare equal. A
  // null format never matches a real one.
  for (const Work::StyleRec& rec : cached)
    if (rec.Align == alignment && rec.Style == style &&
        (rec.Fmt == format || (rec.Fmt && format && rec.Fmt->Equal(format))))
      return rec.ID;
  // The number format, font, border and fill are all registered before the xf element is built,
  // because that element refers to them by id.
  const int32_t numFmt = NumFmtId(format);
  const ThemeFont& f = style.Font();
  std::string font = "<font>";
  if (f.Bold) font += "<b/>";
  if (f.Italic) font += "<i/>";
  if (f.Underline) font += "<u/>";
  if (f.StrikeOut) font += "<strike/>";
  // An unset text colour becomes black. It is written as a direct RGB value, so it does not depend
  // on the palette that AddColor fills.
  const int32_t textColor = style.TextColor() == kColorNone ? 0 : style.TextColor();
  font += "<sz val=\"" + Decimal(f.Size > 0 ? f.Size : 10) + "\"/><color rgb=\"FF" +
          Hex6(textColor) + "\"/><name val=\"" +
          XlsxText(f.Name.empty() ? String(u"Arial") : f.Name) + "\"/><charset val=\"1\"/></font>";
  const int32_t fontId = work_->StyleSheet.Fonts.Add(font);
  const int32_t borderId = work_->StyleSheet.Borders.Add(
      "<border><left style=\"thin\"><color rgb=\"FF000000\"/></left><right style=\"thin\"><color "
      "rgb=\"FF000000\"/></right><top style=\"thin\"><color rgb=\"FF000000\"/></top><bottom "
      "style=\"thin\"><color rgb=\"FF000000\"/></bottom></border>");
  // A style without a fill colour gets the pattern "none". The colour index is still written, and
  // AddColor supplies white for it.
  const bool none = style.FillColor() == kColorNone;
  const int32_t fillId = work_->StyleSheet.Fills.Add(
      std::string("<fill><patternFill patternType=\"") + (none ? "none" : "solid") +
      "\"><fgColor indexed=\"" + Decimal(AddColor(style.FillColor())) +
      "\"/></patternFill></fill>");
  const int32_t id = work_->StyleSheet.CellXfs.Add(
      "<xf numFmtId=\"" + Decimal(numFmt) + "\" fontId=\"" + Decimal(fontId) + "\" fillId=\"" +
      Decimal(fillId) + "\" borderId=\"" + Decimal(borderId) +
      "\" xfId=\"0\" applyNumberFormat=\"0\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" "
      "applyAlignment=\"1\" applyProtection=\"1\"><alignment horizontal=\"" +
      HorizontalName(alignment) +
      "\" vertical=\"center\" wrapText=\"1\" readingOrder=\"1\"/></xf>");
  Work::StyleRec rec;
  rec.ID = id;
  // The style is copied because ExportSlice passes one style object that it refills for the next
  // cell; a reference kept here would change with it and break later matches.
  rec.Style.Assign(style);
  rec.Align = alignment;
  rec.Fmt = format;
  cached.push_back(std::move(rec));
  return id;
}

bool XLSXExport::Start() {
  if (!output_.Open(*this)) return false;
  // Made only once the output is open. Run and the writing methods use this state without testing
  // it, so they need a Start that returned true.
  work_ = std::make_unique<Work>();
  return true;
}

void XLSXExport::AddDefaultStyles() {
  work_->StyleSheet.AddDefaults();
  // Black is taken as white here, so the palette starts with white.
  for (const uint32_t color : sheet::kXlsxDefaultPalette) AddColor(static_cast<int32_t>(color));
}

void XLSXExport::Run() {
  // The default styles and palette go in before the first cell asks for a style or colour, since
  // both are numbered by position.
  AddDefaultStyles();
  WriteSheet();
}

void XLSXExport::Write(const std::string& text) {
  work_->Sheet.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

// Cells and rows through the package's sheet data writer; rows count from 0 here.
std::string XLSXExport::StringCell(int32_t col, int32_t row, int32_t style, const String& text) {
  // Counted on each call, even when the text is already in the list, because the shared strings
  // part states both totals.
  ++work_->StringsCount;
  std::string cell;
  sheet::XlsxSheetDataWriter(cell).SharedStringCell(col, int64_t{row} + 1, style,
                                                    work_->Strings.Add(SharedText(text)));
  return cell;
}

namespace {

std::string NumberCell(int32_t col, int32_t row, int32_t style, double value) {
  std::string cell;
  // The decimal separator is passed as a point, which the sheet's XML requires whatever the
  // regional settings are.
  sheet::XlsxSheetDataWriter(cell).NumberCell(col, int64_t{row} + 1, style,
                                              core::U8(ExportNumberText(value, u'.')));
  return cell;
}

std::string EmptyCell(int32_t col, int32_t row, int32_t style) {
  std::string cell;
  sheet::XlsxSheetDataWriter(cell).EmptyCell(col, int64_t{row} + 1, style);
  return cell;
}

// The start of a row, its end written after its cells even when it has none.
std::string RowStart(int32_t row) {
  std::string start;
  sheet::XlsxSheetDataWriter writer(start);
  writer.StartRow(int64_t{row} + 1);
  writer.OpenRow();
  return start;
}

std::string RowEnd() {
  std::string end;
  sheet::XlsxSheetDataWriter(end).EndRow();
  return end;
}

bool IsDateValue(const core::Variant& v) {
  return v.Type() == core::VariantType::Date;
}

}  // namespace

void XLSXExport::WriteSheet() {
  Work& w = *work_;
  w.StyleSheet.Borders.Add("<border><left/><right/><top/><bottom/></border>");
  if (Slice* slice = GetSlice()) {
    AxisContainer& x = slice->XAxisContainer();
    AxisContainer& y = slice->YAxisContainer();
    // An axis with no visible level still takes one column here, or one row below, matching the
    // space ExportSlice reserves: 4 slice columns with 2 row levels give 6, and with none give 5.
    w.ColCount = slice->ColCount() + y.VisibleLevelCount() + (y.VisibleLevelCount() == 0 ? 1 : 0);
    w.RowCount = slice->RowCount() + x.VisibleLevelCount() + (ExportColumnFieldsTitle ? 1 : 0) +
                 (x.VisibleLevelCount() == 0 ? 1 : 0);
  } else {
    w.ColCount = GetCube() ? GetCubeColumns().VisibleCount() : 0;
    w.RowCount = GetCubeRowCount();
  }
  // The range has to be worked out before any cell is made, because this start tag is compressed
  // at once and cannot be revised.
  Write(sheet::XlsxWorksheetStart(CellRef(0, 0) + ":" + CellRef(w.ColCount, w.RowCount)) +
        "<sheetData>");
  if (GetSlice())
    ExportSlice();
  else if (GetCube())
    ExportCube();
  Write("</sheetData>");
  // The element is written only when there is something to merge, as the schema wants at least one
  // mergeCell inside it.
  if (!w.Merges.empty()) {
    Write("<mergeCells>");
    for (const std::string& merge : w.Merges) Write(merge + "\r\n");
    Write("</mergeCells>");
  }
  Write("</worksheet>");
}

void XLSXExport::ExportCube() {
  CubeDataColumns& columns = GetCubeColumns();
  std::vector<const CommonField*> fields;
  // A visible column without a field is left out and those after it move left, so the sheet column
  // is the position in this list and not the one in the cube's columns.
  for (int32_t i = 0; i < columns.VisibleCount(); ++i)
    if (const CubeDataColumn* c = columns.GetVisItem(i); c && c->Field) fields.push_back(c->Field);
  const int32_t header =
      StyleFor(2, Styles().Style(SliceGridStyle::HeaderCells), Alignment::taCenter, nullptr);
  std::string row = RowStart(0);
  for (size_t i = 0; i < fields.size(); ++i)
    row += StringCell(static_cast<int32_t>(i), 0, header, ExportColumnCaption(*fields[i]));
  Write(row + RowEnd());
  const CustomThemeStyle& data = Styles().Style(SliceGridStyle::DataCells);
  // Each column's left and right styles with the field's display format.
  std::vector<std::pair<int32_t, int32_t>> styles;
  // The styles are looked up once per column instead of once per cell. Text uses the left-aligned
  // one, numbers and dates the right-aligned one.
  for (const CommonField* f : fields) {
    const Format* format = f->DisplayFormat();
    styles.emplace_back(StyleFor(5, data, Alignment::taLeftJustify, format),
                        StyleFor(5, data, Alignment::taRightJustify, format));
  }
  const SourceHolder& holder = GetCube()->SourceHolder();
  const int32_t rows = GetCubeRowCount();
  for (int32_t r = 0; r < rows; ++r) {
    // The position in the export is translated to the record it shows; the sheet row is one
    // further down because row 0 holds the captions.
    const int32_t record = GetCubeRowIndex(r);
    const int32_t sheetRow = r + 1;
    row = RowStart(sheetRow);
    for (size_t i = 0; i < fields.size(); ++i) {
      const CommonField& f = *fields[i];
      const auto col = static_cast<int32_t>(i);
      const core::Variant v = holder.GetUniqueValueAsVariant(record, &f);
      const DateType dateType = f.GetDateType();
      double number = 0;
      // Month and day-of-week fields are exported by caption whatever type their value has, so
      // this test must come before the date and number tests.
      if (v.IsNull() || v.IsEmpty() || dateType == DateType::odt_Month ||
          dateType == DateType::odt_DayOfWeek)
        row += StringCell(col, sheetRow, styles[i].first, holder.GetUniqueValueCaption(record, &f));
      else if (IsDateValue(v))
        row += NumberCell(col, sheetRow, styles[i].second, v.AsDate());
      else if (ExportValueIsNumber(v, number))
        row += NumberCell(col, sheetRow, styles[i].second, number);
      else
        row += StringCell(col, sheetRow, styles[i].first, holder.GetUniqueValueCaption(record, &f));
    }
    Write(row + RowEnd());
    DoProgress(r);
  }
}

// The headers come from the axes block by block, not by sheet row, while the sheet must be written
// top to bottom. Header cells are therefore first gathered by row and column, then joined with the
// measure cells as the rows are written. With 2 column levels, 1 row level and the title row, hx
// is 2, wy is 1 and t is 1, so data starts at 0-based row 3, column 1.
void XLSXExport::ExportSlice() {
  Work& w = *work_;
  Slice& slice = *GetSlice();
  AxisContainer& x = slice.XAxisContainer();
  AxisContainer& y = slice.YAxisContainer();
  const int32_t xLevels = x.VisibleLevelCount();
  const int32_t yLevels = y.VisibleLevelCount();
  const int32_t hx = std::max(xLevels, 1);
  const int32_t wy = std::max(yLevels, 1);
  const int32_t t = ExportColumnFieldsTitle ? 1 : 0;
  const int32_t corner =
      StyleFor(1, Styles().Style(SliceGridStyle::HeaderArea), Alignment::taCenter, nullptr);
  const int32_t fieldCaption = StyleFor(8, Styles().Style(SliceGridStyle::ActiveDimension),
                                        Alignment::taLeftJustify, nullptr);
  const int32_t measuresCaption =
      StyleFor(10, Styles().Style(SliceGridStyle::Measure), Alignment::taLeftJustify, nullptr);
  const CustomThemeStyle& headerStyle = Styles().Style(SliceGridStyle::HeaderCells);
  const auto header = [&](Alignment a) { return StyleFor(2, headerStyle, a, nullptr); };
  const auto merge = [&w](int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    w.Merges.push_back("<mergeCell ref=\"" + CellRef(c1, r1) + ":" + CellRef(c2, r2) + "\"/>");
  };
  // The cells of the header rows and of the row headers, by row and column.
  std::map<int32_t, std::map<int32_t, std::string>> rows;
  // A later cell at the same place replaces the earlier one. The ordered maps give the cells back
  // in ascending column order, as the sheet data needs.
  const auto put = [&rows](int32_t row, int32_t col, std::string cell) {
    rows[row][col] = std::move(cell);
  };
  const auto caption = [&](const AxisLevelInfo& info, int32_t row, int32_t col) {
    put(row, col,
        StringCell(col, row, info.IsMeasure ? measuresCaption : fieldCaption,
                   LevelCaptionOf(info, slice)));
  };

  // This is one less than the number of header rows, so the row field captions land in the last
  // header row, directly above the row headers. With 2 column levels and the title row it is 2,
  // and the captions go in row 2.
  const int32_t cornerRows = std::max(xLevels - 1, 0) + t;
  const int32_t cornerCols = std::max(yLevels - 1, 0) + 1;
  for (int32_t r = 0; r < cornerRows; ++r)
    for (int32_t c = 0; c < cornerCols; ++c) put(r, c, EmptyCell(c, r, corner));
  for (int32_t l = 0; l < y.RealLevelCount(); ++l)
    if (const AxisLevelInfo info = y.GetLevelInfo(l); info.IsVisible) caption(info, cornerRows, l);
  // With one column level or none and no title row there are no corner rows, and the merge would
  // end at row -1.
  if ((xLevels > 1 || yLevels > 1) && cornerRows > 0) merge(0, 0, cornerCols - 1, cornerRows - 1);
  if (t == 1)
    for (int32_t l = 0; l < x.RealLevelCount(); ++l)
      if (const AxisLevelInfo info = x.GetLevelInfo(l); info.IsVisible) caption(info, 0, wy + l);

  if (xLevels > 0)
    x.TraverseAxis(0, xLevels - 1, 0, [&](AxisContainer&, SliceDrawHeader& rec) {
      // For column headers, Level and SizeLevel run down the rows while Cell and SizeCell run
      // across. Level 0, Cell 2, SizeCell 3 with wy 1 and t 1 covers row 1, columns 3 to 5, which
      // is D2:F2.
      const CellRect& r = rec.TreeRect;
      const int32_t row = r.Level + t;
      const int32_t col = wy + r.Cell;
      // A size of 0 still counts as one cell, so the header's text is always placed.
      const int32_t s = std::max(r.SizeLevel, 1);
      const int32_t c = std::max(r.SizeCell, 1);
      const int32_t style = header(rec.Alignment);
      for (int32_t i = 0; i < c; ++i) {
        const bool text = i == 0 || RepeatValues;
        put(row, col + i,
            text ? StringCell(col + i, row, style, rec.Text) : EmptyCell(col + i, row, style));
        // The covered cells are written empty but styled, so that borders and fill extend over the
        // whole merged block.
        for (int32_t below = 1; below < s; ++below)
          put(row + below, col + i, EmptyCell(col + i, row + below, style));
        // With repeated values the columns each hold the text and must stay separate, so only the
        // levels within a column are merged. Otherwise the block becomes one merged cell, with its
        // text in the first.
        if (RepeatValues && s > 1) merge(col + i, row, col + i, row + s - 1);
      }
      if (!RepeatValues && (s > 1 || c > 1)) merge(col, row, col + c - 1, row + s - 1);
      return false;
    });
  const int32_t first = hx + t;  // the first data row
  if (yLevels > 0)
    y.TraverseAxis(0, yLevels - 1, 0, [&](AxisContainer&, SliceDrawHeader& rec) {
      // Row headers mirror the column headers: Level gives the column and Cell the row. With first
      // at 3, Cell 2 and SizeCell 2 at level 0 cover rows 5 and 6, which is A6:A7.
      const CellRect& r = rec.TreeRect;
      const int32_t col = r.Level;
      const int32_t s = std::max(r.SizeLevel, 1);
      const int32_t c = std::max(r.SizeCell, 1);
      const int32_t style = header(rec.Alignment);
      for (int32_t i = 0; i < c; ++i) {
        const int32_t row = first + r.Cell + i;
        const bool text = i == 0 || RepeatValues;
        put(row, col, text ? StringCell(col, row, style, rec.Text) : EmptyCell(col, row, style));
        for (int32_t right = 1; right < s; ++right)
          put(row, col + right, EmptyCell(col + right, row, style));
        if (RepeatValues && s > 1) merge(col, row, col + s - 1, row);
      }
      if (!RepeatValues && (s > 1 || c > 1))
        merge(col, first + r.Cell, col + s - 1, first + r.Cell + c - 1);
      return false;
    });
  // Joins a row's gathered cells and removes the row from the map, so a row is written once and
  // whatever remains at the end is known to be unwritten. A row with no cells gives an empty
  // string.
  const auto collected = [&rows](int32_t row) {
    std::string cells;
    if (const auto it = rows.find(row); it != rows.end()) {
      for (const auto& [col, cell] : it->second) cells += cell;
      rows.erase(it);
    }
    return cells;
  };
  for (int32_t r = 0; r < first; ++r) Write(RowStart(r) + collected(r) + RowEnd());

  const MeasuresContainer& measures = slice.MeasuresContainer();
  const int32_t sliceRows = slice.RowCount();
  const int32_t cols = slice.ColCount();
  CustomThemeStyle& draw = DrawStyle();
  for (int32_t r = 0; r < sliceRows; ++r) {
    const int32_t g = r + first;
    // The row headers occupy the columns before wy, so they must come ahead of the measure cells
    // to keep the columns ascending.
    std::string row = RowStart(g) + collected(g);
    for (int32_t c = 0; c < cols; ++c) {
      const MeasureCell cell = slice.GetMeasureCell(c, r);
      // A cell whose measure index is out of range gets no measure and is exported as a plain
      // value without a number format.
      const MeasureField* m = cell.MeasureIndex >= 0 && cell.MeasureIndex < measures.Count()
                                  ? measures.GetMeasure(cell.MeasureIndex)
                                  : nullptr;
      // Refills the shared draw style for this cell, so it has to run before any StyleFor call
      // that reads it.
      GetMeasureCellStyle(cell, draw);
      const int32_t index = cell.IsTotal || cell.IsGrandTotal ? 11 : 5;
      const int32_t col = c + wy;
      const DisplayAs as = m ? m->GetDisplayAs() : DisplayAs::da_Value;
      double number = 0;
      if (as == DisplayAs::da_RowRank || as == DisplayAs::da_ColRank) {
        // A rank's text is its number; a cell without one stays empty.
        const int32_t style = StyleFor(index, draw, cell.Alignment, nullptr);
        if (core::TryStrToFloat(core::Trim(cell.StrValue), number))
          row += NumberCell(col, g, style, number);
        else if (core::Trim(cell.StrValue).empty())
          row += EmptyCell(col, g, style);
        else
          row += StringCell(col, g, style, cell.StrValue);
      } else if (as != DisplayAs::da_Value) {
        // Other display modes export the displayed text, because the cell's Value is not what the
        // grid shows for them; no number format applies.
        row += StringCell(col, g, StyleFor(index, draw, cell.Alignment, nullptr), cell.StrValue);
      } else {
        const int32_t style =
            StyleFor(index, draw, cell.Alignment, m ? m->DisplayFormat() : nullptr);
        const core::Variant& v = cell.Value;
        // A missing value becomes an empty styled cell rather than 0, and a date is stored as a
        // number that relies on the measure's format to look like a date.
        if (v.IsNull() || v.IsEmpty())
          row += EmptyCell(col, g, style);
        else if (IsDateValue(v))
          row += NumberCell(col, g, style, v.AsDate());
        else if (ExportValueIsNumber(v, number))
          row += NumberCell(col, g, style, number);
        else
          row += StringCell(col, g, style, cell.StrValue);
      }
    }
    Write(row + RowEnd());
    DoProgress(r);
  }
  // Rows of row headers past the slice's rows (none in a consistent slice).
  while (!rows.empty()) {
    // The key is copied because collected erases the entry it comes from.
    const int32_t r = rows.begin()->first;
    Write(RowStart(r) + collected(r) + RowEnd());
  }
}

std::string XLSXExport::StylesPart() const {
  return work_->StyleSheet.Part();
}

std::string XLSXExport::SharedStringsPart() const {
  const Work& w = *work_;
  // Takes the number of references first and the number of distinct strings second; the items
  // follow in list order, since the cells refer to them by position.
  std::string part = sheet::XlsxSharedStringsStart(w.StringsCount, w.Strings.Count());
  for (const std::string& s : w.Strings.Items())
    part += sheet::kXlsxPlainItemStart + s + sheet::kXlsxPlainItemEnd;
  return part + sheet::kXlsxSharedStringsEnd;
}

void XLSXExport::Finish(bool completed) {
  // The package is built only for a completed export with working state. In the other cases
  // nothing is committed, but the state is still dropped and the output closed below.
  if (completed && work_) {
    const std::string contentTypes =
        sheet::XlsxContentTypesStart(true) + sheet::XlsxWorkbookOverrides() +
        sheet::XlsxOverride("/xl/worksheets/sheet1.xml", sheet::kXlsxWorksheetContentType) +
        sheet::kXlsxContentTypesEnd;
    const std::string rels = sheet::XlsxRootRelationships();
    const std::string core =
        std::string(sheet::kXlsxXmlDeclaration) +
        "<cp:coreProperties "
        "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
        "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:creator>" +
        XlsxText(Creator) + "</dc:creator></cp:coreProperties>";
    const std::string workbook = sheet::XlsxWorkbookStart() +
                                 "<sheet name=\"Page 1\" sheetId=\"1\" r:id=\"rId1\"/>" +
                                 sheet::kXlsxWorkbookEnd;
    // The id rId1 must match the one in the workbook's sheet element, as it is what ties that
    // sheet to its part.
    const std::string workbookRels =
        sheet::XlsxWorkbookRelationshipsStart() +
        sheet::XlsxRelationship("rId1", sheet::kXlsxWorksheetRelationship,
                                "worksheets/sheet1.xml") +
        sheet::kXlsxRelationshipsEnd;
    const std::string styles = StylesPart();
    const std::string strings = SharedStringsPart();
    // The compressed stream must be ended before its data, checksum and length are read for the
    // archive entry.
    work_->Sheet.Finish();
    platform::storage::ZipArchiveWriter zip(output_.Get());
    const auto add = [&zip](const char16_t* name, const std::string& text) {
      zip.AddEntry(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    };
    add(u"[Content_Types].xml", contentTypes);
    add(u"_rels/.rels", rels);
    add(u"docProps/core.xml", core);
    add(u"xl/workbook.xml", workbook);
    add(u"xl/_rels/workbook.xml.rels", workbookRels);
    add(u"xl/styles.xml", styles);
    add(u"xl/sharedStrings.xml", strings);
    // The sheet is already compressed, so it goes in as it is, together with the checksum and
    // uncompressed size gathered during writing.
    zip.AddDeflatedEntry(u"xl/worksheets/sheet1.xml", work_->Sheet.Deflated(), work_->Sheet.Crc32(),
                         work_->Sheet.UncompressedSize());
    // The archive is closed before the commit, so that its directory is part of the output being
    // committed.
    zip.Close();
    output_.Commit();
  }
  // Frees the tables and the compressed sheet; another export needs a new Start before Run.
  work_.reset();
  output_.CloseAndOpen(completed && OpenAfterExport, FileName);
}

}  // namespace qv::olap
