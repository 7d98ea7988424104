// The HTML export.
#include "olap/export/html_export.h"

#include <cmath>
#include <cstdio>

#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/export/export_options.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/graphics/color.h"
#include "platform/text/locale_format.h"

namespace qv::olap {

namespace {

// The text escaped for HTML, in UTF-8.
std::string HtmlText(const String& text) {
  return ExportMarkupText(text);
}

// Empty after trimming spaces and control characters.
bool BlankText(const String& text) {
  // Only codes up to 32 count as blank, so a no-break space (160) is text.
  for (char16_t c : text)
    if (c > 32) return false;
  return true;
}

const char* AlignmentName(Alignment a) {
  switch (a) {
    case Alignment::taRightJustify:
      return "right";
    case Alignment::taCenter:
      return "center";
    // Left is also the answer for a value outside the known alignments.
    default:
      return "left";
  }
}

std::string Number(int64_t v) {
  return std::to_string(v);
}

}  // namespace

HTMLExport::HTMLExport(platform::components::Component* owner) : CustomExportFilter(owner) {
  Init();
}

HTMLExport::HTMLExport(NoRegister tag) : CustomExportFilter(tag) {
  Init();
}

void HTMLExport::Init() {
  DefaultExt = u".html";
  FilterDesc = u"HTML file (*.html)|*.html";
}

std::string HTMLExport::ColorText(int32_t color) {
  // No colour becomes white here, which suits a background; a caller needing another default must
  // replace kColorNone first.
  const uint32_t rgb = color == kColorNone
                           ? 0xFFFFFFu
                           : platform::graphics::ColorToRGB(static_cast<uint32_t>(color));
  // Room for the hash sign, six digits and the terminator. Red is in the lowest byte, so 0xFF8000
  // is written as #0080ff.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF,
                (rgb >> 16) & 0xFF);
  return buf;
}

String HTMLExport::NumberText(double value) const {
  // The separator is the one Start stored, so this is for use during an export.
  return ExportNumberText(value, decimalSeparator_);
}

ModalResult HTMLExport::ShowModal() {
  return ShowOptionsDialog(
      u"Export to HTML",
      [this](ExportOptions& d, ExportOptionsPage& page) {
        // The enum value serves as the item index, so the order of the items must follow the enum:
        // the plain table at 0, the Excel form at 1.
        d.AddComboBox(page, u"HTML format:", {u"HTML table", u"Excel Worksheet HTML"},
                      static_cast<int32_t>(HTMLFormat));
        d.AddCheckBox(page, u"Open after export", OpenAfterExport);
        // Spans are only the slice's.
        d.AddCheckBox(page, u"Repeat axes values", RepeatValues).Enabled = GetSlice() != nullptr;
      },
      [this](const ExportOptions& d) {
        HTMLFormat = d.ItemIndex(u"HTML format:") == 1 ? olap::HTMLFormat::hfExcel
                                                       : olap::HTMLFormat::hfHTML;
        OpenAfterExport = d.Checked(u"Open after export");
        RepeatValues = d.Checked(u"Repeat axes values");
      });
}

bool HTMLExport::Start() {
  if (!output_.Open(*this)) return false;
  // Read once per export, so that one file does not mix separators. A zero character, meaning none
  // was found, falls back to the point.
  decimalSeparator_ = platform::text::UserDecimalSeparator();
  if (decimalSeparator_ == 0) decimalSeparator_ = u'.';
  return true;
}

void HTMLExport::Finish(bool completed) {
  // The commit must come before closing, because closing drops an uncommitted file. After a failed
  // Run it is skipped, and the file is not opened either.
  if (completed) output_.Commit();
  output_.CloseAndOpen(completed && OpenAfterExport, FileName);
}

void HTMLExport::WriteLine(const std::string& line) {
  core::Stream& out = output_.Get();
  out.WriteBuffer(line.data(), static_cast<int64_t>(line.size()));
  out.WriteBuffer("\r\n", 2);
}

void HTMLExport::Run() {
  WriteHead();
  // A slice takes precedence over the cube, which SetSlice sets along with it.
  if (GetSlice())
    PerformExportSlice();
  else if (GetCube())
    PerformExportCube();
  // These lines close what WriteHead opened, so the document is complete even when no rows were
  // written.
  WriteLine("</TABLE>");
  WriteLine("</BODY>");
  WriteLine("</HTML>");
}

void HTMLExport::WriteHead() {
  const bool excel = HTMLFormat == olap::HTMLFormat::hfExcel;
  if (excel)
    WriteLine(
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
        "xmlns=\"http://www.w3.org/TR/REC-html40\">");
  else
    WriteLine("<HTML>");
  WriteLine("<HEAD>");
  WriteLine("<TITLE>" + HtmlText(GetTitle(ExportTitle::rtReportHeader)) + "</TITLE>");
  WriteLine("<META content=\"text/html; charset=utf-8\" http-equiv=Content-Type>");
  if (excel) {
    // A conditional comment: browsers skip it as an ordinary comment, while Office from version 9
    // on reads the worksheet name and settings from it.
    WriteLine("<!--[if gte mso 9]><xml>");
    for (const char* line : {" <x:ExcelWorkbook>", " <x:ExcelWorksheets>", " <x:ExcelWorksheet>"})
      WriteLine(line);
    WriteLine(" <x:Name>" + HtmlText(GetTitle(ExportTitle::rtWorksheet)) + "</x:Name>");
    for (const char* line : {" <x:WorksheetOptions>", " <x:Selected/>", " </x:WorksheetOptions>",
                             " </x:ExcelWorksheet>", " </x:ExcelWorksheets>", " </x:ExcelWorkbook>",
                             "</xml><![endif]-->", ""})
      WriteLine(line);
  }
  WriteLine("<STYLE type=\"text/css\">");
  for (int32_t n = 0; n < Styles().Count(); ++n) {
    const CustomThemeStyle& s = Styles().Style(n);
    // The class number is the style's index in Styles(), and the cells refer to it by that number:
    // 2 for headers, 5 for data, 11 for totals. Reordering the styles changes the look of the
    // cells.
    WriteLine(".gs" + Number(n) + " {");
    WriteLine("  background: " + ColorText(s.FillColor()) + ";");
    // Black stands in for a missing text colour, because ColorText would make it white.
    WriteLine("  color: " + ColorText(s.TextColor() == kColorNone ? 0 : s.TextColor()) + ";");
    WriteLine("  vertical-align: top;");
    const ThemeFont& f = s.Font();
    const String name = f.Name.empty() ? String(u"Arial") : f.Name;
    const int32_t points = f.Size > 0 ? f.Size : 10;
    // CSS pixels are 1/96 inch and points 1/72 inch: 12 points give 16 pixels, and the default 10
    // points give 13.33, written as 13.
    const auto px = static_cast<int64_t>(std::nearbyint(points * 96.0 / 72.0));
    std::string font =
        " font-family: " + HtmlText(name) + ";\r\n font-size: " + Number(px) + "px;\r\n";
    if (f.Bold) font += " font-weight: bold;\r\n";
    font += f.Italic ? " font-style: italic;" : " font-style: normal;";
    // Both lines go into one declaration, since a second text-decoration would override the first.
    if (f.Underline || f.StrikeOut)
      font += f.Underline ? (f.StrikeOut ? "\r\n text-decoration: underline line-through;"
                                         : "\r\n text-decoration: underline;")
                          : "\r\n text-decoration: line-through;";
    WriteLine(font);
    // The text format stops Excel from converting captions, so a header "007" keeps its zeros.
    // Data cells (5) and totals (11) are among the exceptions, so that their numbers stay numbers.
    if (excel && n != 4 && n != 5 && n != 6 && n != 11) WriteLine("  mso-number-format:\"\\@\";");
    WriteLine("}");
  }
  WriteLine("</STYLE>");
  WriteLine("</HEAD>");
  WriteLine("<BODY class=\"olap0\">");
  WriteLine("<TABLE border=1 CELLPADDING=2 CELLSPACING=0><CAPTION>" +
            HtmlText(GetTitle(ExportTitle::rtDataHeader)) + "</CAPTION>");
}

std::string HTMLExport::HeaderCell(const String& text, int32_t colSpan, int32_t rowSpan,
                                   int32_t style, Alignment alignment) const {
  std::string cell = "  <TD";
  // A span of 1 is the HTML default and is left out, as is the class for style 0.
  if (colSpan > 1) cell += " COLSPAN=" + Number(colSpan);
  if (rowSpan > 1) cell += " ROWSPAN=" + Number(rowSpan);
  if (style > 0) cell += " class=\"gs" + Number(style) + "\"";
  cell += std::string(" align=") + AlignmentName(alignment) + ">";
  // The no-break space gives a blank cell content, so that it keeps its height and border.
  cell += BlankText(text) ? "&nbsp;" : HtmlText(text);
  return cell + "</TD>";
}

std::string HTMLExport::DataCell(const String& text, int32_t style, Alignment alignment) const {
  std::string cell = "  <TD";
  if (style > 0) cell += " class=\"gs" + Number(style) + "\"";
  cell += std::string(" NOWRAP align=") + AlignmentName(alignment) + ">";
  cell += BlankText(text) ? "&nbsp;" : HtmlText(text);
  return cell + "</TD>";
}

void HTMLExport::WriteRow(const std::string& cells) {
  // A row without cells still gets one blank cell. The cell strings passed in bring their own
  // leading line break.
  WriteLine("<TR>\r\n" + (cells.empty() ? std::string("  <TD>&nbsp;</TD>\r\n") : cells) +
            "\r\n</TR>");
}

void HTMLExport::PerformExportCube() {
  CubeDataColumns& columns = GetCubeColumns();
  std::string header;
  for (int32_t i = 0; i < columns.VisibleCount(); ++i)
    if (const CubeDataColumn* c = columns.GetVisItem(i))
      header += "\r\n" + HeaderCell(c->Field ? ExportColumnCaption(*c->Field) : String(), 1, 1, 2,
                                    Alignment::taCenter);
  WriteRow(header);
  const SourceHolder& holder = GetCube()->SourceHolder();
  const bool excel = HTMLFormat == olap::HTMLFormat::hfExcel;
  const int32_t rows = GetCubeRowCount();
  for (int32_t r = 0; r < rows; ++r) {
    // Translates the exported row to a cube record; a record grid supplies this mapping when it
    // shows its own selection or order.
    const int32_t record = GetCubeRowIndex(r);
    std::string line;
    for (int32_t i = 0; i < columns.VisibleCount(); ++i) {
      const CubeDataColumn* c = columns.GetVisItem(i);
      if (!c || !c->Field) continue;
      double number = 0;
      const core::Variant v = holder.GetUniqueValueAsVariant(record, c->Field);
      // The Excel form writes the raw number without thousands separators so that it can be
      // calculated with; the plain table keeps the caption as displayed.
      const String text = excel && ExportValueIsNumber(v, number)
                              ? NumberText(number)
                              : holder.GetUniqueValueCaption(record, c->Field);
      const DataType type = c->Field->GetDataType();
      const bool isText = type == DataType::oldt_String || type == DataType::oldt_WideString;
      line +=
          "\r\n" + DataCell(text, 5, isText ? Alignment::taLeftJustify : Alignment::taRightJustify);
    }
    WriteRow(line);
    DoProgress(r);
  }
}

void HTMLExport::PerformExportSlice() {
  Slice& slice = *GetSlice();
  AxisContainer& x = slice.XAxisContainer();
  AxisContainer& y = slice.YAxisContainer();
  // With no visible level on either axis there is nothing to lay out, and Run closes the empty
  // table.
  if (x.VisibleLevelCount() == 0 && y.VisibleLevelCount() == 0) return;
  const int32_t headerCount = x.VisibleLevelCount() + 1;
  lines_.assign(static_cast<size_t>(headerCount), std::string());
  const auto caption = [&slice, this](const AxisLevelInfo& info) {
    return info.IsMeasure
               ? HeaderCell(slice.MeasuresContainer().Caption(), 1, 1, 10, Alignment::taCenter)
               : HeaderCell(info.RegionField ? info.RegionField->Caption() : String(), 1, 1, 8,
                            Alignment::taCenter);
  };
  if (y.RealLevelCount() != 0) {
    if (headerCount > 1)
      lines_.front() +=
          "\r\n" + HeaderCell({}, y.VisibleLevelCount(), headerCount - 1, 1, Alignment::taCenter);
    for (int32_t l = 0; l < y.RealLevelCount(); ++l) {
      const AxisLevelInfo info = y.GetLevelInfo(l);
      if (info.IsVisible) lines_.back() += "\r\n" + caption(info);
    }
  }
  // The loop covers hidden levels too, so each is tested for visibility before its caption is
  // added.
  for (int32_t l = 0; l < x.RealLevelCount(); ++l) {
    const AxisLevelInfo info = x.GetLevelInfo(l);
    if (info.IsVisible) lines_.front() += "\r\n" + caption(info);
  }
  if (x.VisibleLevelCount() > 0)
    x.TraverseAxis(0, x.VisibleLevelCount() - 1, 0, [this](AxisContainer&, SliceDrawHeader& rec) {
      const CellRect& r = rec.TreeRect;
      if (!RepeatValues) {
        const size_t at = static_cast<size_t>(r.Level + 1);
        if (at < lines_.size())
          lines_[at] += "\r\n" + HeaderCell(rec.Text, r.SizeCell, r.SizeLevel, 2, rec.Alignment);
        return false;
      }
      const std::string cell = HeaderCell(rec.Text, 1, 1, 2, rec.Alignment);
      for (int32_t l = r.Level + 1; l <= r.Level + r.SizeLevel; ++l)
        if (l >= 0 && static_cast<size_t>(l) < lines_.size())
          for (int32_t c = 0; c < r.SizeCell; ++c) lines_[static_cast<size_t>(l)] += "\r\n" + cell;
      return false;
    });
  // The header must be written out here, as lines_ is reused for the row headers next.
  for (const std::string& line : lines_) WriteRow(line);

  lines_.assign(static_cast<size_t>(y.VisibleNodeCount()), std::string());
  if (y.VisibleLevelCount() == 0) return;
  y.TraverseAxis(0, y.VisibleLevelCount() - 1, 0, [this](AxisContainer&, SliceDrawHeader& rec) {
    const CellRect& r = rec.TreeRect;
    if (!RepeatValues) {
      if (r.Cell >= 0 && static_cast<size_t>(r.Cell) < lines_.size())
        lines_[static_cast<size_t>(r.Cell)].insert(
            0, "\r\n" + HeaderCell(rec.Text, r.SizeLevel, r.SizeCell, 2, rec.Alignment));
      return false;
    }
    // A header covering two levels, as a total may, needs two cells here to keep the data columns
    // aligned in every row it covers.
    std::string cells;
    for (int32_t l = 0; l < r.SizeLevel; ++l)
      cells += "\r\n" + HeaderCell(rec.Text, 1, 1, 2, rec.Alignment);
    for (int32_t row = r.Cell; row < r.Cell + r.SizeCell; ++row)
      if (row >= 0 && static_cast<size_t>(row) < lines_.size())
        lines_[static_cast<size_t>(row)].insert(0, cells);
    return false;
  });
  const MeasuresContainer& measures = slice.MeasuresContainer();
  const bool excel = HTMLFormat == olap::HTMLFormat::hfExcel;
  const int32_t rows = slice.RowCount();
  // Without column levels the rows consist of their headers alone.
  const int32_t cols = x.VisibleLevelCount() > 0 ? slice.ColCount() : 0;
  for (int32_t r = 0; r < rows; ++r) {
    std::string line =
        static_cast<size_t>(r) < lines_.size() ? lines_[static_cast<size_t>(r)] : std::string();
    for (int32_t c = 0; c < cols; ++c) {
      const MeasureCell cell = slice.GetMeasureCell(c, r);
      // An index outside the measures leaves no measure, and the cell is then treated as a plain
      // value.
      const MeasureField* m = cell.MeasureIndex >= 0 && cell.MeasureIndex < measures.Count()
                                  ? measures.GetMeasure(cell.MeasureIndex)
                                  : nullptr;
      double number = 0;
      String text = cell.StrValue;
      // Only a measure displayed as its value may be replaced by the raw number. In the other
      // display modes the text shows something derived from it, so StrValue is kept.
      if ((!m || m->GetDisplayAs() == DisplayAs::da_Value) && excel &&
          ExportValueIsNumber(cell.Value, number))
        text = NumberText(number);
      // Both classes are free of the text format in WriteHead, so Excel can read the numbers as
      // numbers.
      line += "\r\n" + DataCell(text, cell.IsTotal || cell.IsGrandTotal ? 11 : 5, cell.Alignment);
    }
    WriteRow(line);
    DoProgress(r);
  }
}

}  // namespace qv::olap
