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
#include "olap/export/export_options.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/graphics/color.h"
#include "platform/storage/zip_archive.h"
#include "platform/ui/services/shell_open.h"

namespace qv::olap {

namespace {

constexpr const char* kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kPackageRelNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kSheetMl = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// Ampersand, less-than, greater-than and the double quote as entities, in UTF-8.
std::string XlsxText(const String& text) {
  return ExportMarkupText(text);
}

// A shared string's text: control characters other than line feed and carriage return
// removed (they cannot stand in XML 1.0), the rest escaped.
std::string SharedText(const String& text) {
  String kept;
  kept.reserve(text.size());
  for (const char16_t c : text)
    if (c >= 32 || c == u'\n' || c == u'\r') kept += c;
  return XlsxText(kept);
}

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

uint32_t ResolvedRGB(int32_t color) {
  // 0x00BBGGRR with system colours resolved, as 0xRRGGBB.
  const uint32_t bgr = platform::graphics::ColorToRGB(static_cast<uint32_t>(color));
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

std::string Hex6(uint32_t rgb) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%06X", rgb & 0xFFFFFF);
  return buf;
}

// The level's caption: the measures' for the measures level, else its field's.
String LevelCaptionOf(const AxisLevelInfo& info, Slice& slice) {
  if (info.IsMeasure) return slice.MeasuresContainer().Caption();
  return info.RegionField ? info.RegionField->Caption() : String();
}

struct StyleRec {
  int32_t ID = 0;
  CustomThemeStyle Style;
  Alignment Align = Alignment::taLeftJustify;
  const Format* Fmt = nullptr;
};

}  // namespace

int32_t XLSXStrList::Add(const std::string& text) {
  const auto [it, added] = index_.try_emplace(text, Count());
  if (added) items_.push_back(text);
  return it->second;
}

void XLSXStrList::Clear() {
  items_.clear();
  index_.clear();
}

// The working state of one export.
struct XLSXExport::Work {
  XLSXStrList Fonts, Fills, Borders, CellStyleXfs, CellXfs, NumFmts, Strings;
  std::vector<uint32_t> Colors;  // 0xRRGGBB, at most 56
  int64_t StringsCount = 0;
  std::vector<std::string> Merges;
  std::map<int32_t, std::vector<StyleRec>> StylesMap;
  int32_t ColCount = 0, RowCount = 0;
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
  return ShowOptionsDialog(
      u"Microsoft Excel 2007",
      [this](ExportOptions& d, ExportOptionsPage& page) {
        d.AddCheckBox(page, u"Open after export", OpenAfterExport);
        d.AddCheckBox(page, u"Repeat axes values", RepeatValues).Enabled = GetSlice() != nullptr;
      },
      [this](const ExportOptions& d) {
        OpenAfterExport = d.Checked(u"Open after export");
        RepeatValues = d.Checked(u"Repeat axes values");
      });
}

std::string XLSXExport::CellRef(int32_t col, int32_t row) {
  std::string letters;
  for (int64_t n = static_cast<int64_t>(col) + 1; n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
  return letters + Decimal(static_cast<int64_t>(row) + 1);
}

void XLSXExport::GetMeasureCellStyle(const MeasureCell& cell, CustomThemeStyle& style) const {
  CustomExportFilter::GetMeasureCellStyle(cell, style);
  if (!GetSlice() || cell.MeasureIndex < 0) return;
  const MeasuresContainer& measures = GetSlice()->MeasuresContainer();
  if (cell.MeasureIndex >= measures.Count()) return;
  const CustomHighlights& highlights = measures.GetMeasure(cell.MeasureIndex)->Highlights();
  const HighlightApplyToEnum kind = cell.IsGrandTotal ? HighlightApplyToEnum::hatGrandTotal
                                    : cell.IsTotal    ? HighlightApplyToEnum::hatTotals
                                                      : HighlightApplyToEnum::hatCells;
  for (int32_t i = 0; i < highlights.Count(); ++i) {
    CustomHighlight* h = highlights.GetItem(i);
    if (!h || !h->ApplyTo().Has(kind) || h->CustomDrawn()) continue;
    auto* graphic = dynamic_cast<GraphicHighlight*>(h);
    if (graphic && h->AcceptCell(cell)) style.MergeWith(graphic->GetStyleFor(cell));
  }
}

int32_t XLSXExport::AddColor(int32_t color) {
  std::vector<uint32_t>& colors = work_->Colors;
  const uint32_t rgb = color == 0 || color == kColorNone ? 0xFFFFFFu : ResolvedRGB(color);
  for (size_t i = 0; i < colors.size(); ++i)
    if (colors[i] == rgb) return static_cast<int32_t>(i);
  if (colors.size() < 56) {
    colors.push_back(rgb);
    return static_cast<int32_t>(colors.size() - 1);
  }
  // The nearest by the bytes of the two colours' exclusive or; the first wins a tie.
  const auto distance = [rgb](uint32_t other) {
    const uint32_t x = rgb ^ other;
    return (x & 0xFF) + ((x >> 8) & 0xFF) + ((x >> 16) & 0xFF) + ((x >> 24) & 0xFF);
  };
  size_t best = 0;
  for (size_t i = 1; i < colors.size(); ++i)
    if (distance(colors[i]) < distance(colors[best])) best = i;
  return static_cast<int32_t>(best);
}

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
  if (const size_t dot = s.find(u'.'); dot != String::npos && s.size() >= 2 && dot < s.size() - 1) {
    const int32_t d = std::clamp(
        core::StrToIntDef(core::StringView(s).substr(dot + 1, s.size() - dot - 2), 0), 0, 30);
    if (d > 0) decimals = "." + std::string(static_cast<size_t>(d), '0');
  }
  std::string code;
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
  return 166 + work_->NumFmts.Add(code);
}

int32_t XLSXExport::StyleFor(int32_t index, const CustomThemeStyle& style, Alignment alignment,
                             const Format* format) {
  // Equal styles share a cell format; the whole style is compared (fonts too), so a
  // highlight that changes only the font keeps its font.
  std::vector<StyleRec>& cached = work_->StylesMap[index];
  for (const StyleRec& rec : cached)
    if (rec.Align == alignment && rec.Style == style &&
        (rec.Fmt == format || (rec.Fmt && format && rec.Fmt->Equal(format))))
      return rec.ID;
  const int32_t numFmt = NumFmtId(format);
  const ThemeFont& f = style.Font();
  std::string font = "<font>";
  if (f.Bold) font += "<b/>";
  if (f.Italic) font += "<i/>";
  if (f.Underline) font += "<u/>";
  if (f.StrikeOut) font += "<strike/>";
  const int32_t textColor = style.TextColor() == kColorNone ? 0 : style.TextColor();
  font += "<sz val=\"" + Decimal(f.Size > 0 ? f.Size : 10) + "\"/><color rgb=\"FF" +
          Hex6(ResolvedRGB(textColor)) + "\"/><name val=\"" +
          XlsxText(f.Name.empty() ? String(u"Arial") : f.Name) + "\"/><charset val=\"1\"/></font>";
  const int32_t fontId = work_->Fonts.Add(font);
  const int32_t borderId = work_->Borders.Add(
      "<border><left style=\"thin\"><color rgb=\"FF000000\"/></left><right style=\"thin\"><color "
      "rgb=\"FF000000\"/></right><top style=\"thin\"><color rgb=\"FF000000\"/></top><bottom "
      "style=\"thin\"><color rgb=\"FF000000\"/></bottom></border>");
  const bool none = style.FillColor() == kColorNone;
  const int32_t fillId =
      work_->Fills.Add(std::string("<fill><patternFill patternType=\"") +
                       (none ? "none" : "solid") + "\"><fgColor indexed=\"" +
                       Decimal(AddColor(style.FillColor())) + "\"/></patternFill></fill>");
  const int32_t id = work_->CellXfs.Add(
      "<xf numFmtId=\"" + Decimal(numFmt) + "\" fontId=\"" + Decimal(fontId) + "\" fillId=\"" +
      Decimal(fillId) + "\" borderId=\"" + Decimal(borderId) +
      "\" xfId=\"0\" applyNumberFormat=\"0\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" "
      "applyAlignment=\"1\" applyProtection=\"1\"><alignment horizontal=\"" +
      HorizontalName(alignment) +
      "\" vertical=\"center\" wrapText=\"1\" readingOrder=\"1\"/></xf>");
  StyleRec rec;
  rec.ID = id;
  rec.Style.Assign(style);
  rec.Align = alignment;
  rec.Fmt = format;
  cached.push_back(std::move(rec));
  return id;
}

bool XLSXExport::Start() {
  if (!output_.Open(*this)) return false;
  work_ = std::make_unique<Work>();
  return true;
}

void XLSXExport::AddDefaultStyles() {
  const std::string xf = "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"";
  const std::string alignment =
      "><alignment horizontal=\"left\" vertical=\"top\" wrapText=\"1\"/></xf>";
  work_->CellStyleXfs.Add(xf + alignment);
  work_->CellXfs.Add(xf + " xfId=\"0\"" + alignment);
  for (const int32_t color : {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF,
                              0x00FFFF})  // as 0x00BBGGRR
    AddColor(color);
  work_->Fills.Add("<fill><patternFill patternType=\"none\"/></fill>");
  work_->Fills.Add("<fill><patternFill patternType=\"gray125\"/></fill>");
  work_->Fonts.Add("<font><sz val=\"12\"/><color rgb=\"FF000000\"/><name val=\"Arial\"/></font>");
}

void XLSXExport::Run() {
  AddDefaultStyles();
  WriteSheet();
}

void XLSXExport::Write(const std::string& text) {
  work_->Sheet.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

std::string XLSXExport::StringCell(int32_t col, int32_t row, int32_t style, const String& text) {
  ++work_->StringsCount;
  return "<c r=\"" + CellRef(col, row) + "\" s=\"" + Decimal(style) + "\" t=\"s\"><v>" +
         Decimal(work_->Strings.Add(SharedText(text))) + "</v></c>";
}

namespace {

std::string NumberCell(int32_t col, int32_t row, int32_t style, double value) {
  return "<c r=\"" + XLSXExport::CellRef(col, row) + "\" s=\"" + Decimal(style) + "\"><v>" +
         core::U8(ExportNumberText(value, u'.')) + "</v></c>";
}

std::string EmptyCell(int32_t col, int32_t row, int32_t style) {
  return "<c r=\"" + XLSXExport::CellRef(col, row) + "\" s=\"" + Decimal(style) + "\"/>";
}

bool IsDateValue(const core::Variant& v) {
  return v.Type() == core::VariantType::Date;
}

}  // namespace

void XLSXExport::WriteSheet() {
  Work& w = *work_;
  w.Borders.Add("<border><left/><right/><top/><bottom/></border>");
  if (Slice* slice = GetSlice()) {
    AxisContainer& x = slice->XAxisContainer();
    AxisContainer& y = slice->YAxisContainer();
    w.ColCount = slice->ColCount() + y.VisibleLevelCount() + (y.VisibleLevelCount() == 0 ? 1 : 0);
    w.RowCount = slice->RowCount() + x.VisibleLevelCount() + (ExportColumnFieldsTitle ? 1 : 0) +
                 (x.VisibleLevelCount() == 0 ? 1 : 0);
  } else {
    w.ColCount = GetCube() ? GetCubeColumns().VisibleCount() : 0;
    w.RowCount = GetCubeRowCount();
  }
  Write(kXmlDeclaration);
  Write(std::string("<worksheet xmlns=\"") + kMainNamespace + "\" xmlns:r=\"" + kRelNamespace +
        "\"><dimension ref=\"" + CellRef(0, 0) + ":" + CellRef(w.ColCount, w.RowCount) +
        "\"/><sheetViews><sheetView showGridLines=\"1\" workbookViewId=\"0\"/></sheetViews>"
        "<sheetData>");
  if (GetSlice())
    ExportSlice();
  else if (GetCube())
    ExportCube();
  Write("</sheetData>");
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
  for (int32_t i = 0; i < columns.VisibleCount(); ++i)
    if (const CubeDataColumn* c = columns.GetVisItem(i); c && c->Field) fields.push_back(c->Field);
  const int32_t header =
      StyleFor(2, Styles().Style(SliceGridStyle::HeaderCells), Alignment::taCenter, nullptr);
  std::string row = "<row r=\"1\">";
  for (size_t i = 0; i < fields.size(); ++i)
    row += StringCell(static_cast<int32_t>(i), 0, header, ExportColumnCaption(*fields[i]));
  Write(row + "</row>");
  const CustomThemeStyle& data = Styles().Style(SliceGridStyle::DataCells);
  // Each column's left and right styles with the field's display format.
  std::vector<std::pair<int32_t, int32_t>> styles;
  for (const CommonField* f : fields) {
    const Format* format = f->DisplayFormat();
    styles.emplace_back(StyleFor(5, data, Alignment::taLeftJustify, format),
                        StyleFor(5, data, Alignment::taRightJustify, format));
  }
  const SourceHolder& holder = GetCube()->SourceHolder();
  const int32_t rows = GetCubeRowCount();
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t record = GetCubeRowIndex(r);
    const int32_t sheetRow = r + 1;
    row = "<row r=\"" + Decimal(static_cast<int64_t>(sheetRow) + 1) + "\">";
    for (size_t i = 0; i < fields.size(); ++i) {
      const CommonField& f = *fields[i];
      const auto col = static_cast<int32_t>(i);
      const core::Variant v = holder.GetUniqueValueAsVariant(record, &f);
      const DateType dateType = f.GetDateType();
      double number = 0;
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
    Write(row + "</row>");
    DoProgress(r);
  }
}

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
  const auto put = [&rows](int32_t row, int32_t col, std::string cell) {
    rows[row][col] = std::move(cell);
  };
  const auto caption = [&](const AxisLevelInfo& info, int32_t row, int32_t col) {
    put(row, col,
        StringCell(col, row, info.IsMeasure ? measuresCaption : fieldCaption,
                   LevelCaptionOf(info, slice)));
  };

  const int32_t cornerRows = std::max(xLevels - 1, 0) + t;
  const int32_t cornerCols = std::max(yLevels - 1, 0) + 1;
  for (int32_t r = 0; r < cornerRows; ++r)
    for (int32_t c = 0; c < cornerCols; ++c) put(r, c, EmptyCell(c, r, corner));
  for (int32_t l = 0; l < y.RealLevelCount(); ++l)
    if (const AxisLevelInfo info = y.GetLevelInfo(l); info.IsVisible) caption(info, cornerRows, l);
  if ((xLevels > 1 || yLevels > 1) && cornerRows > 0) merge(0, 0, cornerCols - 1, cornerRows - 1);
  if (t == 1)
    for (int32_t l = 0; l < x.RealLevelCount(); ++l)
      if (const AxisLevelInfo info = x.GetLevelInfo(l); info.IsVisible) caption(info, 0, wy + l);

  if (xLevels > 0)
    x.TraverseAxis(0, xLevels - 1, 0, [&](AxisContainer&, SliceDrawHeader& rec) {
      const CellRect& r = rec.TreeRect;
      const int32_t row = r.Level + t;
      const int32_t col = wy + r.Cell;
      const int32_t s = std::max(r.SizeLevel, 1);
      const int32_t c = std::max(r.SizeCell, 1);
      const int32_t style = header(rec.Alignment);
      for (int32_t i = 0; i < c; ++i) {
        const bool text = i == 0 || RepeatValues;
        put(row, col + i,
            text ? StringCell(col + i, row, style, rec.Text) : EmptyCell(col + i, row, style));
        for (int32_t below = 1; below < s; ++below)
          put(row + below, col + i, EmptyCell(col + i, row + below, style));
        if (RepeatValues && s > 1) merge(col + i, row, col + i, row + s - 1);
      }
      if (!RepeatValues && (s > 1 || c > 1)) merge(col, row, col + c - 1, row + s - 1);
      return false;
    });
  const int32_t first = hx + t;  // the first data row
  if (yLevels > 0)
    y.TraverseAxis(0, yLevels - 1, 0, [&](AxisContainer&, SliceDrawHeader& rec) {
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
  const auto rowStart = [](int32_t row) { return "<row r=\"" + Decimal(int64_t{row} + 1) + "\">"; };
  const auto collected = [&rows](int32_t row) {
    std::string cells;
    if (const auto it = rows.find(row); it != rows.end()) {
      for (const auto& [col, cell] : it->second) cells += cell;
      rows.erase(it);
    }
    return cells;
  };
  for (int32_t r = 0; r < first; ++r) Write(rowStart(r) + collected(r) + "</row>");

  const MeasuresContainer& measures = slice.MeasuresContainer();
  const int32_t sliceRows = slice.RowCount();
  const int32_t cols = slice.ColCount();
  CustomThemeStyle& draw = DrawStyle();
  for (int32_t r = 0; r < sliceRows; ++r) {
    const int32_t g = r + first;
    std::string row = rowStart(g) + collected(g);
    for (int32_t c = 0; c < cols; ++c) {
      const MeasureCell cell = slice.GetMeasureCell(c, r);
      const MeasureField* m = cell.MeasureIndex >= 0 && cell.MeasureIndex < measures.Count()
                                  ? measures.GetMeasure(cell.MeasureIndex)
                                  : nullptr;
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
        row += StringCell(col, g, StyleFor(index, draw, cell.Alignment, nullptr), cell.StrValue);
      } else {
        const int32_t style =
            StyleFor(index, draw, cell.Alignment, m ? m->DisplayFormat() : nullptr);
        const core::Variant& v = cell.Value;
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
    Write(row + "</row>");
    DoProgress(r);
  }
  // Rows of row headers past the slice's rows (none in a consistent slice).
  while (!rows.empty()) {
    const int32_t r = rows.begin()->first;
    Write(rowStart(r) + collected(r) + "</row>");
  }
}

std::string XLSXExport::StylesPart() const {
  const Work& w = *work_;
  std::string part = std::string(kXmlDeclaration) + "<styleSheet xmlns=\"" + kMainNamespace + "\">";
  const std::pair<const char*, const XLSXStrList*> sections[] = {{"numFmts", &w.NumFmts},
                                                                 {"fonts", &w.Fonts},
                                                                 {"fills", &w.Fills},
                                                                 {"borders", &w.Borders},
                                                                 {"cellStyleXfs", &w.CellStyleXfs},
                                                                 {"cellXfs", &w.CellXfs}};
  for (const auto& [name, list] : sections) {
    part += std::string("<") + name + " count=\"" + Decimal(list->Count()) + "\">";
    if (list == &w.NumFmts) {
      for (int32_t i = 0; i < list->Count(); ++i)
        part += "<numFmt numFmtId=\"" + Decimal(166 + i) + "\" formatCode=\"" +
                XlsxText(core::U16(list->Item(i))) + "\" />\r\n";
    } else {
      for (const std::string& entry : list->Items()) part += entry + "\r\n";
    }
    part += std::string("</") + name + ">";
  }
  part +=
      "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
      "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
      "defaultPivotStyle=\"PivotStyleLight16\"/><colors><indexedColors>";
  // Opaque ARGB, as the format reads a colour: the alpha byte written, never dropped.
  for (const uint32_t rgb : w.Colors) part += "<rgbColor rgb=\"FF" + Hex6(rgb) + "\"/>";
  return part + "</indexedColors></colors></styleSheet>";
}

std::string XLSXExport::SharedStringsPart() const {
  const Work& w = *work_;
  std::string part = std::string(kXmlDeclaration) + "<sst xmlns=\"" + kMainNamespace +
                     "\" count=\"" + Decimal(w.StringsCount) + "\" uniqueCount=\"" +
                     Decimal(w.Strings.Count()) + "\">";
  for (const std::string& s : w.Strings.Items())
    part += "<si><t xml:space=\"preserve\">" + s + "</t></si>";
  return part + "</sst>";
}

void XLSXExport::Finish(bool completed) {
  const bool ownFile = output_.OwnsFile();
  if (completed && work_) {
    const std::string declaration = kXmlDeclaration;
    const std::string contentTypes =
        declaration +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"emf\" ContentType=\"image/x-emf\"/>"
        "<Override PartName=\"/xl/styles.xml\" ContentType=\"" +
        kSheetMl + "styles+xml\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
        kSheetMl + "sheet.main+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" +
        kSheetMl +
        "sharedStrings+xml\"/><Override PartName=\"/docProps/core.xml\" "
        "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
        kSheetMl + "worksheet+xml\"/></Types>";
    const std::string rels =
        declaration + "<Relationships xmlns=\"" + kPackageRelNamespace +
        "\"><Relationship Id=\"rId4000_\" Type=\"" + kRelNamespace +
        "/officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId5000_\" Type=\"" +
        kPackageRelNamespace +
        "/metadata/core-properties\" Target=\"docProps/core.xml\"/></Relationships>";
    const std::string core =
        declaration +
        "<cp:coreProperties "
        "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
        "xmlns:dcmitype=\"http://purl.org/dc/dcmitype/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:creator>" +
        XlsxText(Creator) + "</dc:creator></cp:coreProperties>";
    const std::string workbook =
        declaration + "<workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" + kRelNamespace +
        "\"><fileVersion appName=\"xl\" lastEdited=\"4\" lowestEdited=\"4\" rupBuild=\"4505\"/>"
        "<workbookPr defaultThemeVersion=\"124226\"/><bookViews><workbookView xWindow=\"0\" "
        "yWindow=\"0\" windowWidth=\"15480\" windowHeight=\"8190\" tabRatio=\"400\" "
        "firstSheet=\"0\" activeTab=\"0\"/></bookViews><sheets>"
        "<sheet name=\"Page 1\" sheetId=\"1\" r:id=\"rId1\"/></sheets><calcPr "
        "calcId=\"124519\"/></workbook>";
    const std::string workbookRels =
        declaration + "<Relationships xmlns=\"" + kPackageRelNamespace +
        "\"><Relationship Id=\"rId1000_\" Type=\"" + kRelNamespace +
        "/styles\" Target=\"styles.xml\"/><Relationship Id=\"rId3000_\" Type=\"" + kRelNamespace +
        "/sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId1\" Type=\"" +
        kRelNamespace + "/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    const std::string styles = StylesPart();
    const std::string strings = SharedStringsPart();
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
    zip.AddDeflatedEntry(u"xl/worksheets/sheet1.xml", work_->Sheet.Deflated(), work_->Sheet.Crc32(),
                         work_->Sheet.UncompressedSize());
    zip.Close();
    output_.Commit();
  }
  work_.reset();
  output_.Close();
  if (completed && ownFile && OpenAfterExport) platform::ui::ShellOpen(FileName);
}

}  // namespace qv::olap
