// The OpenDocument spreadsheet export: styles.xml with the default paragraph style and
// the page, content.xml with the font faces, the cell styles made on demand and the table
// of the cube's records or of the slice's layout (spans and covered cells) and meta.xml,
// in the spreadsheet formats' OpenDocument package.
#include "olap/export/ods_export.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/date_time.h"
#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/formats.h"
#include "olap/cube/source_holder.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "platform/graphics/color.h"
#include "platform/text/case_mapping.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formats/package/ods_export_package.h"

namespace qv::olap {

namespace {

// Builds an OpenDocument package from a slice or a cube's records, in memory first and written out
// only at the end. Start opens the output and settles the decimal separator, Run assembles the
// parts into package_, and Finish either writes and commits those bytes or drops them. While the
// table text is being built, Cell writes the markup of each real cell and asks for a style number
// that came from cache_, which creates a style the first time a combination is needed. The table
// must therefore be complete before the cache's style text is placed ahead of it in content.xml.
constexpr const char* kOdfDeclaration = sheet::kOdfXmlDeclaration;

// The root declarations of styles.xml and content.xml, in their order.
constexpr const char* kOdfNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\""
    " xmlns:dr3d=\"urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0\""
    " xmlns:math=\"http://www.w3.org/1998/Math/MathML\""
    " xmlns:form=\"urn:oasis:names:tc:opendocument:xmlns:form:1.0\""
    " xmlns:script=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\""
    " xmlns:dom=\"http://www.w3.org/2001/xml-events\""
    " xmlns:xforms=\"http://www.w3.org/2002/xforms\""
    " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xmlns:msoxl=\"http://schemas.microsoft.com/office/excel/formula\"";

// An attribute value or element text escaped, in UTF-8.
std::string OdfEscaped(const String& text) {
  return ExportMarkupText(text);
}

std::string OdsInt(int64_t v) {
  return std::to_string(v);
}

// The colour arrives with red in the low byte, so the bytes are taken from low to high to give the
// web order. For example 0x00FF8000 has red 00, green 80 and blue FF and becomes "#0080ff". The
// conversion first turns a system colour into a plain one.
std::string OdsHexColor(int32_t color) {
  const uint32_t bgr = platform::graphics::ColorToRGB(static_cast<uint32_t>(color));
  // Holds "#", six hex digits and the terminating zero exactly.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", bgr & 0xFF, (bgr >> 8) & 0xFF,
                (bgr >> 16) & 0xFF);
  return buf;
}

// Both the font-face declarations and the cell styles take their names from here, so an unnamed
// font gets the same fallback in both places and the reference resolves.
String OdsFontName(const ThemeFont& font) {
  return font.Name.empty() ? String(u"Arial") : font.Name;
}

// A null format counts as not numeric, which lets callers pass nullptr for captions and headers.
bool OdsIsNumeric(const Format* format) {
  return format && format->GetTypeFormat().Kind() == FormatKind::fkNumeric;
}

// Placeholders for the positions hidden under a spanned cell. OpenDocument expects each one to be
// present, otherwise the cells after the span shift to the left. A count of zero or less gives
// nothing, so callers can pass "span - 1" without a check.
std::string OdsCovered(int32_t count) {
  if (count <= 0) return {};
  if (count == 1) return "<table:covered-table-cell/>";
  return "<table:covered-table-cell table:number-columns-repeated=\"" + OdsInt(count) + "\"/>";
}

// The level that stands for the measures has no field of its own, so its caption comes from the
// measures container. A level with neither gives an empty caption.
String OdsLevelCaption(const AxisLevelInfo& info, Slice& slice) {
  if (info.IsMeasure) return slice.MeasuresContainer().Caption();
  return info.RegionField ? info.RegionField->Caption() : String();
}

}  // namespace

// ---- the style cache

void ODFStyleCache::Clear() {
  // Numbering restarts at 1 together with the text. Numbers handed out before this call no longer
  // refer to anything, so markup that holds them must not be mixed with markup made afterwards.
  styles_by_index_.clear();
  styles_.clear();
  lastStyleIndex_ = 0;
}

// Returns the number n of the style "ce" + n, reusing an earlier one when index, alignment and
// format match. The style argument is not compared and is read only on a miss, so a caller must
// always pair one index with one theme style: 5 with DataCells and 11 with DataCellsTotals, for
// instance. A new pairing needs an unused index.
int32_t ODFStyleCache::GetStyleID(int32_t index, const CustomThemeStyle& style, Alignment alignment,
                                  const Format* format) {
  std::vector<Rec>& cached = styles_by_index_[index];
  // Two formats match when they are the same pointer, both null included, or when both exist and
  // compare equal. The null tests keep Equal from being called on or with a missing format.
  for (const Rec& rec : cached)
    if (rec.Align == alignment &&
        (rec.Fmt == format || (rec.Fmt && format && rec.Fmt->Equal(format))))
      return rec.Number;
  Rec rec;
  rec.Number = CreateStyle(style, alignment, format);
  rec.Align = alignment;
  // The pointer is kept, not a copy of the format, so the format has to stay alive until the cache
  // is cleared. ContentPart clears it before use and Finish clears it afterwards.
  rec.Fmt = format;
  cached.push_back(rec);
  return rec.Number;
}

// Appends the markup of one style to styles_ and returns its number. It does not touch the lookup
// table, so GetStyleID's reference into that table stays valid across the call.
int32_t ODFStyleCache::CreateStyle(const CustomThemeStyle& style, Alignment alignment,
                                   const Format* format) {
  // One number serves both names: style 7 is "ce7", and if its format is numeric its number format
  // is "N7". Text styles use up a number too, so the N names can have gaps.
  const int32_t n = ++lastStyleIndex_;
  const bool numeric = OdsIsNumeric(format);
  if (numeric) {
    // The digits after the format string's first ".": "%.2f" has 2 decimal places.
    const String& s = format->GetTypeFormat().FormatStr();
    std::string places;
    if (const size_t dot = s.find(u'.'); dot != String::npos)
      for (size_t i = dot + 1; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        places += static_cast<char>(s[i]);
    // A format string without a "." or without digits after it, such as "%g", shows no decimal
    // places.
    if (places.empty()) places = "0";
    styles_ += "<number:number-style style:name=\"N" + OdsInt(n) +
               "\"><number:number number:decimal-places=\"" + places +
               "\" number:min-integer-digits=\"1\"/></number:number-style>";
  }
  styles_ += "<style:style style:name=\"ce" + OdsInt(n) +
             "\" style:family=\"table-cell\" style:parent-style-name=\"Default\"";
  if (numeric) styles_ += " style:data-style-name=\"N" + OdsInt(n) + "\"";
  const ThemeFont& f = style.Font();
  // A font size of zero or below falls back to 10 points.
  styles_ += "><style:text-properties style:font-name=\"" + OdfEscaped(OdsFontName(f)) +
             "\" fo:font-size=\"" + OdsInt(f.Size > 0 ? f.Size : 10) + "pt\"";
  if (f.Underline)
    styles_ +=
        " style:text-underline-style=\"solid\" style:text-underline-width=\"auto\""
        " style:text-underline-color=\"font-color\"";
  if (f.Italic) styles_ += " fo:font-style=\"italic\"";
  if (f.Bold) styles_ += " fo:font-weight=\"bold\"";
  // An unset text colour becomes black, while an unset fill further down becomes "transparent".
  // The unset value must not reach OdsHexColor, which would treat it as a real colour.
  styles_ += " fo:color=\"" + OdsHexColor(style.TextColor() == kColorNone ? 0 : style.TextColor()) +
             "\"/><style:paragraph-properties fo:margin-left=\"0cm\" fo:margin-right=\"0cm\""
             " fo:text-align=\"";
  styles_ += alignment == Alignment::taRightJustify ? "end"
             : alignment == Alignment::taCenter     ? "center"
                                                    : "start";
  styles_ += "\"/><style:table-cell-properties fo:background-color=\"" +
             (style.FillColor() == kColorNone ? std::string("transparent")
                                              : OdsHexColor(style.FillColor())) +
             "\" style:repeat-content=\"false\" style:vertical-align=\"middle\""
             " fo:border=\"thin solid #000000\" fo:wrap-option=\"wrap\"/></style:style>";
  return n;
}

// ---- the filters

ODFExport::ODFExport(platform::components::Component* owner) : CustomExportFilter(owner) {
  Init();
}

ODFExport::ODFExport(NoRegister tag) : CustomExportFilter(tag) {
  Init();
}

ODFExport::~ODFExport() = default;

void ODFExport::Init() {}

ODSExport::ODSExport(platform::components::Component* owner) : ODFExport(owner) {
  InitODS();
}

ODSExport::ODSExport(NoRegister tag) : ODFExport(tag) {
  InitODS();
}

// ExportType becomes the tail of the package's MIME type in Run, here
// "application/vnd.oasis.opendocument.spreadsheet". It is more than a label, and changing it
// changes what kind of document the package claims to be.
void ODSExport::InitODS() {
  ExportType = u"spreadsheet";
  DefaultExt = u".ods";
  FilterDesc = u"Open Document Spreadsheet file (*.ods)|*.ods";
  ExportTitle = u"Open Document Spreadsheet";
}

// With a caller's stream there is nothing to ask, so the dialog is skipped. The creation time is
// then not set here either and keeps the value the caller gave it.
ModalResult ODFExport::ShowModal() {
  if (Stream) return ModalResult::mrOk;
  return ShowOpenAndRepeatOptions(ExportTitle, OpenAfterExport, RepeatValues,
                                  [this] { DocumentCreationTime = core::DateTimeNow(); });
}

// Turns cell text into paragraph content. OpenDocument readers collapse runs of white space and
// ignore it at the edges, so extra spaces are written as text:s elements with a count. Tabs become
// text:tab, and other characters below 32 are dropped.
std::string ODFExport::ProcessText(const String& text) {
  String t = text;
  // The closing line break goes first so that the end-of-text test below sees the real last
  // character. With "a \r\n" the space then ends the text and is written as an element; a leftover
  // carriage return would hide that.
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, u"\r\n") == 0) t.resize(t.size() - 2);
  std::erase(t, u'\n');
  std::string out;
  size_t i = 0;
  const size_t n = t.size();
  const auto spaces = [&out](size_t count) {
    if (count == 1)
      out += "<text:s/>";
    else if (count > 1)
      out += "<text:s text:c=\"" + OdsInt(static_cast<int64_t>(count)) + "\"/>";
  };
  while (i < n) {
    const char16_t c = t[i];
    if (c == u' ') {
      size_t run = 0;
      while (i + run < n && t[i + run] == u' ') ++run;
      // The first space after other text stays plain, unless it ends the text.
      if (i > 0 && !(run == 1 && i + 1 == n)) {
        out += ' ';
        spaces(run - 1);
      } else {
        spaces(run);
      }
      i += run;
      continue;
    }
    if (c == u'\t')
      out += "<text:tab/>";
    else if (c >= 32)
      out += OdfEscaped(String(1, c));
    ++i;
  }
  return out;
}

// Drops control characters, turns spaces into underscores and cuts the name to 31 UTF-16 units, so
// "Sales 2024" becomes "Sales_2024". ContentPart passes the result through ProcessText into an
// attribute, where an element would break the XML; with spaces and tabs already gone, ProcessText
// has no reason to produce one.
String ODFExport::TableName(const String& title) {
  String name;
  for (const char16_t c : title) {
    if (c < 32) continue;
    name += c == u' ' ? u'_' : c;
  }
  if (name.size() > 31) name.resize(31);
  return name;
}

bool ODFExport::Start() {
  if (!output_.Open(*this)) return false;
  // The same separator is used to write number texts and, in Cell, to read them back, so it has to
  // be settled before Run. A zero answer falls back to a point.
  decimalSeparator_ = platform::text::UserDecimalSeparator();
  if (decimalSeparator_ == 0) decimalSeparator_ = u'.';
  return true;
}

// Writes one real cell that covers cols by rows positions. It does not write the covered
// positions; the caller adds those with OdsCovered, in this row and in the rows below.
std::string ODFExport::Cell(const String& text, int32_t cols, int32_t rows, const Format* format,
                            int32_t style) const {
  std::string cell = "<table:table-cell table:style-name=\"ce" + OdsInt(style) + "\"";
  if (cols > 1 || rows > 1)
    cell += " table:number-columns-spanned=\"" + OdsInt(cols) + "\" table:number-rows-spanned=\"" +
            OdsInt(rows) + "\"";
  const std::string body = ProcessText(text);
  if (OdsIsNumeric(format)) {
    // The float value is rebuilt from the displayed text in the form XML needs. With a comma as
    // separator "-1,5" becomes "-1.5" and "1.234,5" becomes "1234.5", because characters other
    // than digits, minus, E and the separator are dropped. The paragraph still shows the text as
    // it was given.
    std::string value;
    for (const char16_t c : text) {
      if (c == u'-' || (c >= u'0' && c <= u'9') || c == u'E')
        value += static_cast<char>(c);
      else if (c == decimalSeparator_)
        value += '.';
    }
    // A cell without a number (no value) stays a text cell rather than a float of nothing.
    if (!value.empty())
      return cell + " office:value-type=\"float\" office:value=\"" + value + "\"><text:p>" + body +
             "</text:p></table:table-cell>";
  }
  cell += " office:value-type=\"string\">";
  // An empty text gives a cell with no paragraph, which keeps its style and its place in the row.
  if (!body.empty()) cell += "<text:p>" + body + "</text:p>";
  return cell + "</table:table-cell>";
}

std::string ODFExport::StylesPart() const {
  const String lang = platform::text::ToLower(Language);
  const String country = platform::text::ToUpper(Language);
  const std::string l = OdfEscaped(lang), c = OdfEscaped(country);
  // The master page "PageDef" defined here is named by the table style "ta1" in content.xml. The
  // two parts are linked by that name alone, so it has to change in both.
  return std::string(kOdfDeclaration) + "<office:document-styles" + kOdfNamespaces +
         "><office:styles><style:default-style style:family=\"paragraph\">"
         "<style:paragraph-properties style:text-autospace=\"ideograph-alpha\" "
         "style:punctuation-wrap=\"hanging\" style:line-break=\"strict\" "
         "style:writing-mode=\"page\"/><style:text-properties fo:color=\"#000000\" "
         "style:font-name=\"Times New Roman\" fo:font-size=\"12pt\" fo:language=\"" +
         l + "\" fo:country=\"" + c +
         "\" style:font-name-asian=\"Arial Unicode MS\" style:font-size-asian=\"12pt\" "
         "style:language-asian=\"" +
         l + "\" style:country-asian=\"" + c +
         "\" style:font-name-complex=\"Tahoma1\" style:font-size-complex=\"12pt\" "
         "style:language-complex=\"" +
         l + "\" style:country-complex=\"" + c +
         "\"/></style:default-style></office:styles><office:automatic-styles>"
         "<style:page-layout style:name=\"pm1\"><style:page-layout-properties "
         "style:print=\"objects charts drawings\" style:table-centering=\"none\" "
         "fo:margin-top=\"0.3in\" fo:margin-bottom=\"0.3in\" fo:margin-left=\"0.7in\" "
         "fo:margin-right=\"0.7in\"/></style:page-layout></office:automatic-styles>"
         "<office:master-styles><style:master-page style:name=\"PageDef\" "
         "style:page-layout-name=\"pm1\"><style:header/><style:header-left "
         "style:display=\"0\"/><style:footer/><style:footer-left style:display=\"0\"/>"
         "</style:master-page></office:master-styles></office:document-styles>";
}

std::string ODFExport::MetaPart() const {
  const core::DateTimeParts p = core::DecodeDateTime(DocumentCreationTime);
  char date[40];
  std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", p.Year, p.Month, p.Day, p.Hour,
                p.Minute, p.Second);
  return std::string(kOdfDeclaration) +
         "<office:document-meta office:version=\"1.1\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
         "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\"><office:meta>"
         "<meta:generator>QV Office OLAP export</meta:generator><meta:initial-creator>" +
         OdfEscaped(Creator) + "</meta:initial-creator><meta:creation-date>" + date +
         "</meta:creation-date></office:meta></office:document-meta>";
}

void ODFExport::ExportCube(std::string& table) {
  CubeDataColumns& columns = GetCubeColumns();
  // Visible columns without a field are left out once, here, and the column count, header row and
  // data rows all use this list, so they stay aligned.
  std::vector<const CommonField*> fields;
  for (int32_t i = 0; i < columns.VisibleCount(); ++i)
    if (const CubeDataColumn* c = columns.GetVisItem(i); c && c->Field) fields.push_back(c->Field);
  // A repeat count of zero is not valid, so with no fields the column element is omitted.
  if (!fields.empty())
    table += "<table:table-column table:style-name=\"co1\" table:number-columns-repeated=\"" +
             OdsInt(static_cast<int64_t>(fields.size())) + "\"/>";
  const int32_t header = cache_.GetStyleID(2, Styles().Style(SliceGridStyle::HeaderCells),
                                           Alignment::taCenter, nullptr);
  table += "<table:table-row table:style-name=\"ro1\">";
  for (const CommonField* f : fields) table += Cell(ExportColumnCaption(*f), 1, 1, nullptr, header);
  table += "</table:table-row>";
  const CustomThemeStyle& data = Styles().Style(SliceGridStyle::DataCells);
  const SourceHolder& holder = GetCube()->SourceHolder();
  const int32_t rows = GetCubeRowCount();
  for (int32_t r = 0; r < rows; ++r) {
    // The row position is mapped to a record number first; values are looked up by record, not by
    // position.
    const int32_t record = GetCubeRowIndex(r);
    table += "<table:table-row table:style-name=\"ro1\">";
    for (const CommonField* f : fields) {
      const core::Variant v = holder.GetUniqueValueAsVariant(record, f);
      double number = 0;
      const bool isNumber = ExportValueIsNumber(v, number);
      const Format* format = f->DisplayFormat();
      // Alignment follows the value rather than the field, so one column can use two styles when
      // it mixes numbers and texts.
      const int32_t style = cache_.GetStyleID(
          5, data, isNumber ? Alignment::taRightJustify : Alignment::taLeftJustify, format);
      table += Cell(isNumber ? ExportNumberText(number, decimalSeparator_)
                             : holder.GetUniqueValueCaption(record, f),
                    1, 1, format, style);
    }
    table += "</table:table-row>";
    DoProgress(r);
  }
}

void ODFExport::ExportSlice(std::string& table) {
  Slice& slice = *GetSlice();
  AxisContainer& x = slice.XAxisContainer();
  AxisContainer& y = slice.YAxisContainer();
  const int32_t xv = x.VisibleLevelCount();
  const int32_t yv = y.VisibleLevelCount();
  // One column per visible row-axis level plus one per data column: two levels and four data
  // columns give 6. The minimum of 1 keeps the repeat count valid for an empty slice.
  table += "<table:table-column table:style-name=\"co1\" table:number-columns-repeated=\"" +
           OdsInt(std::max(slice.ColCount() + yv, 1)) + "\"/>";
  // Each entry collects the cells of one sheet row, because a spanning header adds to several rows
  // at once. Row 0 holds the corner and the column-axis captions, rows 1 to xv the column headers,
  // and the data follows.
  std::vector<std::string> rows;
  const auto row = [&rows](int32_t index) -> std::string& {
    // Growing the vector can move the strings, so a reference returned earlier must not be used
    // after a later call with a higher index.
    if (static_cast<size_t>(index) >= rows.size()) rows.resize(static_cast<size_t>(index) + 1);
    return rows[static_cast<size_t>(index)];
  };
  const auto caption = [&](const AxisLevelInfo& info) {
    const int32_t style =
        info.IsMeasure ? cache_.GetStyleID(10, Styles().Style(SliceGridStyle::Measure),
                                           Alignment::taLeftJustify, nullptr)
                       : cache_.GetStyleID(8, Styles().Style(SliceGridStyle::ActiveDimension),
                                           Alignment::taLeftJustify, nullptr);
    return Cell(OdsLevelCaption(info, slice), 1, 1, nullptr, style);
  };
  const int32_t corner = cache_.GetStyleID(1, Styles().Style(SliceGridStyle::HeaderArea),
                                           Alignment::taCenter, nullptr);
  // Without row-axis levels there is no corner: the column headers start in the first
  // column, above the data.
  const bool xLevels = x.RealLevelCount() != 0;
  if (yv > 0) {
    // With three row levels and two column levels the corner spans 3 columns and 2 rows. Row 0
    // gets it with two covered cells, row 1 gets three covered cells, and row 2 is left free for
    // the three row-level captions.
    row(0) += Cell({}, yv, xLevels ? std::max(xv, 1) : 1, nullptr, corner) + OdsCovered(yv - 1);
    if (xLevels)
      for (int32_t r = 1; r < xv; ++r) row(r) += OdsCovered(yv);
  }
  if (xLevels)
    for (int32_t l = 0; l < y.RealLevelCount(); ++l)
      if (const AxisLevelInfo info = y.GetLevelInfo(l); info.IsVisible) row(xv) += caption(info);
  for (int32_t l = 0; l < x.RealLevelCount(); ++l)
    if (const AxisLevelInfo info = x.GetLevelInfo(l); info.IsVisible) row(0) += caption(info);
  const CustomThemeStyle& headerStyle = Styles().Style(SliceGridStyle::HeaderCells);
  if (xv > 0)
    x.TraverseAxis(0, xv - 1, 0, [&](AxisContainer&, SliceDrawHeader& rec) {
      const CellRect& r = rec.TreeRect;
      const int32_t s = std::max(r.SizeLevel, 1);
      const int32_t k = std::max(r.SizeCell, 1);
      const int32_t style = cache_.GetStyleID(2, headerStyle, rec.Alignment, nullptr);
      // Level 0 goes to row 1, below the captions. Cells are appended, so their place in the row
      // is the order in which the traversal visits the headers.
      std::string& target = row(r.Level + 1);
      if (RepeatValues)
        for (int32_t i = 0; i < k; ++i) target += Cell(rec.Text, 1, s, nullptr, style);
      else
        target += Cell(rec.Text, k, s, nullptr, style) + OdsCovered(k - 1);
      // Rows below a header that spans several levels get covered cells across its full width. At
      // level 0 with 2 levels and 3 cells, row 1 gets the header and two covered cells and row 2
      // gets three. This holds for repeated texts too, as each repeat still spans the levels.
      for (int32_t l = r.Level + 2; l <= r.Level + s; ++l) row(l) += OdsCovered(k);
      return false;
    });
  // The first data row comes after the caption row and the xv header rows, so two column levels
  // put it at index 3.
  const int32_t first = xv + 1;
  if (yv > 0)
    y.TraverseAxis(0, yv - 1, 0, [&](AxisContainer&, SliceDrawHeader& rec) {
      const CellRect& r = rec.TreeRect;
      const int32_t s = std::max(r.SizeLevel, 1);
      const int32_t k = std::max(r.SizeCell, 1);
      const int32_t style = cache_.GetStyleID(2, headerStyle, rec.Alignment, nullptr);
      // Row headers are inserted at the front, so the header visited last for a row ends up
      // leftmost. The order of the traversal therefore decides the column order, and appending
      // here would reverse it.
      if (RepeatValues) {
        for (int32_t i = 0; i < k; ++i)
          row(first + r.Cell + i)
              .insert(0, Cell(rec.Text, s, 1, nullptr, style) + OdsCovered(s - 1));
      } else {
        row(first + r.Cell).insert(0, Cell(rec.Text, s, k, nullptr, style) + OdsCovered(s - 1));
        // The remaining rows of a spanned header get covered cells at the front as well, as wide
        // as its levels, so that their data starts in the same column.
        for (int32_t i = 1; i < k; ++i) row(first + r.Cell + i).insert(0, OdsCovered(s));
      }
      return false;
    });
  const MeasuresContainer& measures = slice.MeasuresContainer();
  const int32_t sliceRows = slice.RowCount();
  const int32_t cols = slice.ColCount();
  for (int32_t r = 0; r < sliceRows; ++r) {
    // This reference stays valid through the inner loop because nothing there calls row().
    std::string& line = row(first + r);
    for (int32_t c = 0; c < cols; ++c) {
      const MeasureCell cell = slice.GetMeasureCell(c, r);
      // An index outside the measures gives no measure, and the cell is then treated as a plain
      // value without a format.
      const MeasureField* m = cell.MeasureIndex >= 0 && cell.MeasureIndex < measures.Count()
                                  ? measures.GetMeasure(cell.MeasureIndex)
                                  : nullptr;
      // The measure's format applies only when the cell shows the value itself. In other display
      // modes the format is null, so the prepared text is exported as a string cell.
      const bool plain = !m || m->GetDisplayAs() == DisplayAs::da_Value;
      const Format* format = plain && m ? m->DisplayFormat() : nullptr;
      const int32_t style = cache_.GetStyleID(
          cell.IsTotal || cell.IsGrandTotal ? 11 : 5,
          Styles().Style(cell.IsTotal || cell.IsGrandTotal ? SliceGridStyle::DataCellsTotals
                                                           : SliceGridStyle::DataCells),
          cell.Alignment, format);
      double number = 0;
      String text = cell.StrValue;
      if (plain) {
        // A missing value clears the text, which makes Cell write an empty string cell even under
        // a numeric format.
        if (cell.Value.IsNull() || cell.Value.IsEmpty())
          text.clear();
        else if (ExportValueIsNumber(cell.Value, number))
          text = ExportNumberText(number, decimalSeparator_);
      }
      line += Cell(text, 1, 1, format, style);
    }
    DoProgress(r);
  }
  for (const std::string& cells : rows)
    table += "<table:table-row table:style-name=\"ro1\">" + cells + "</table:table-row>";
}

std::string ODFExport::ContentPart() {
  cache_.Clear();
  // The set gives each font one declaration, in sorted order. It covers the whole theme, not just
  // the styles in use.
  std::set<String> fonts;
  for (int32_t n = 0; n < Styles().Count(); ++n)
    fonts.insert(OdsFontName(Styles().Style(n).Font()));
  std::string table = "<table:table table:name=\"" +
                      ProcessText(TableName(GetTitle(ExportTitle::rtWorksheet))) +
                      "\" table:style-name=\"ta1\">";
  // A slice takes precedence over a cube; with neither, the table is written without rows.
  if (GetSlice())
    ExportSlice(table);
  else if (GetCube())
    ExportCube(table);
  table += "</table:table>";
  std::string content = std::string(kOdfDeclaration) + "<office:document-content" + kOdfNamespaces +
                        "><office:scripts/><office:font-face-decls>";
  for (const String& font : fonts)
    content += "<style:font-face style:name=\"" + OdfEscaped(font) + "\" svg:font-family=\"&quot;" +
               OdfEscaped(font) + "&quot;\" style:font-pitch=\"variable\"/>";
  content +=
      "</office:font-face-decls><office:automatic-styles><style:style style:name=\"co1\" "
      "style:family=\"table-column\"><style:table-column-properties fo:break-before=\"auto\" "
      "style:column-width=\"2.6cm\"/></style:style><style:style style:name=\"ta1\" "
      "style:family=\"table\" style:master-page-name=\"PageDef\"><style:table-properties "
      "table:display=\"true\" style:writing-mode=\"lr-tb\"/></style:style>" +
      cache_.Styles() +
      "<style:style style:name=\"ro1\" style:family=\"table-row\"><style:table-row-properties "
      "fo:break-before=\"auto\" style:use-optimal-row-height=\"false\" "
      "style:row-height=\"15pt\"/></style:style></office:automatic-styles><office:body>"
      "<office:spreadsheet>";
  return content + table + "</office:spreadsheet></office:body></office:document-content>";
}

void ODFExport::Run() {
  const std::string mimetype = "application/vnd.oasis.opendocument." + core::U8(ExportType);
  const std::string styles = StylesPart();
  const std::string content = ContentPart();
  const std::string meta = MetaPart();
  package_ = sheet::OdfExportPackage(mimetype, styles, content, meta);
}

void ODFExport::Finish(bool completed) {
  // A cancelled run writes nothing and skips Commit, but the buffers are still released and the
  // output is still closed. The file is opened for the user only after a completed export.
  if (completed && !package_.empty()) {
    output_.Get().WriteBuffer(package_.data(), static_cast<int64_t>(package_.size()));
    output_.Commit();
  }
  package_.clear();
  cache_.Clear();
  output_.CloseAndOpen(completed && OpenAfterExport, FileName);
}

}  // namespace qv::olap
