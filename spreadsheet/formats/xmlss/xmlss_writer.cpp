// The XML Spreadsheet 2003 writer.
#include "spreadsheet/formats/xmlss/xmlss_writer.h"

#include <algorithm>
#include <vector>

#include "platform/storage/xml_stream_writer.h"
#include "spreadsheet/formats/xmlss/xmlss_vocabulary.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/spreadsheet_number_format.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

using platform::storage::XmlStreamWriter;
using V = XMLSSVocabulary;

namespace {

constexpr const char* kSS = xmlss_ns::kSpreadsheet;

// A character XML cannot hold becomes "_x", its UTF-16 code in hexadecimal and "_".
String XmlssEncodeInvalidChars(StringView text) {
  // Tells whether the unit at i must be escaped. Tab, carriage return and line feed are the
  // control characters that pass. A surrogate passes only beside its partner, so D83D followed by
  // DE00 stays as it is, while a lone D83D is escaped.
  const auto invalid = [&](size_t i) {
    const char16_t c = text[i];
    if (c < 0x20) return c != u'\t' && c != u'\r' && c != u'\n';
    if (c == 0xFFFE || c == 0xFFFF) return true;
    if (c >= 0xD800 && c <= 0xDBFF)
      return !(i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF);
    if (c >= 0xDC00 && c <= 0xDFFF)
      return !(i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF);
    return false;
  };
  size_t i = 0;
  while (i < text.size() && !invalid(i)) ++i;
  // Text with nothing to escape returns here as a plain copy. Otherwise the loop below starts at
  // the first bad unit, with the good prefix already in the output.
  if (i == text.size()) return String(text);
  String out(text.substr(0, i));
  static const char16_t* kHex = u"0123456789ABCDEF";
  for (; i < text.size(); ++i) {
    if (!invalid(i)) {
      out += text[i];
      continue;
    }
    const char16_t c = text[i];
    out += u"_x";
    // Takes four hex digits from the highest down, so the width is fixed: 0x000B gives 0, 0, 0, B
    // and the text "_x000B_".
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    out += u'_';
  }
  return out;
}

// Escapes the value on the way, so callers pass raw text. XmlssAttrAscii does not escape and is
// meant for names and numbers built by the writer itself.
void XmlssAttr(XmlStreamWriter& w, std::string_view name, StringView value) {
  w.WriteAttribute("ss", name, kSS, XmlssEncodeInvalidChars(value));
}
void XmlssAttrAscii(XmlStreamWriter& w, std::string_view name, std::string_view value) {
  w.WriteAttributeAscii("ss", name, kSS, value);
}
void XmlssAttrInt(XmlStreamWriter& w, std::string_view name, int64_t value) {
  XmlssAttrAscii(w, name, std::to_string(value));
}

// The two special colours mean that nothing was chosen. Callers then leave the attribute out
// instead of turning such a value into colour text.
bool IsRealColor(Color color) {
  return color != clNone && color != clDefault;
}

// The output position (1-based, hidden ones not counted) of every column or row of a
// range; 0 for hidden ones.
std::vector<int32_t> XmlssVisiblePositions(SpreadSheetTableItems& items, int32_t first,
                                           int32_t last) {
  // Each position starts as 1, since a column or row without an item of its own counts as visible.
  // An empty range, where last is below first, gives an empty vector.
  std::vector<int32_t> positions(static_cast<size_t>(std::max(last - first + 1, 0)), 1);
  for (auto* item = static_cast<SpreadSheetTableItem*>(items.FindNearest(first, true));
       item && item->Index() <= last; item = static_cast<SpreadSheetTableItem*>(item->NextItem()))
    if (item->Index() >= first && item->Size() < 1)
      positions[static_cast<size_t>(item->Index() - first)] = 0;
  int32_t position = 0;
  // Turns the visible marks into running numbers. For columns 3 to 6 with column 4 hidden, the
  // marks 1, 0, 1, 1 become 1, 0, 2, 3.
  for (int32_t& p : positions) p = p ? ++position : 0;
  return positions;
}

// Counts the visible columns or rows between from and to, where first is the index that
// positions[0] stands for. Both ends are cut to the range covered by the vector, so a merged area
// reaching beyond the written area counts only with its part inside it.
int32_t XmlssVisibleCount(const std::vector<int32_t>& positions, int32_t first, int32_t from,
                          int32_t to) {
  int32_t count = 0;
  for (int32_t i = std::max(from, first); i <= to; ++i) {
    const size_t k = static_cast<size_t>(i - first);
    if (k >= positions.size()) break;
    if (positions[k] > 0) ++count;
  }
  return count;
}

// The relative R1C1 text of an offset: "R", "R[2]", "R[-1]".
String XmlssRelativePart(char16_t letter, int32_t offset) {
  String text(1, letter);
  if (offset != 0) text += u"[" + core::IntToStr(offset) + u"]";
  return text;
}

// Empty text is not blank: there is no white space to keep, so no mark is written for it.
bool XmlssIsBlank(StringView text) {
  if (text.empty()) return false;
  for (char16_t c : text)
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') return false;
  return true;
}

// Readers drop text of white space alone unless told to keep it: a cell of spaces, or a
// run of them between formatted words, is marked.
void XmlssPreserveBlank(XmlStreamWriter& w, bool blankPart) {
  if (blankPart) w.WriteAttributeAscii("xml:space", "preserve");
}

}  // namespace

SpreadSheetXMLSSWriter::SpreadSheetXMLSSWriter(CustomSpreadSheet* book, core::Stream& stream)
    : SpreadSheetCustomWriter(book, stream, 1) {}

SpreadSheetXMLSSWriter::~SpreadSheetXMLSSWriter() = default;

// Works in two passes over the sheets. The first collects the styles and gives them numbers, the
// second writes the cells that refer to those numbers. The output is a stream, so the style list
// has to be complete before the first worksheet is written.
void SpreadSheetXMLSSWriter::WriteData() {
  // Stays in effect while the texts of names and formulas are asked for below, and is finished
  // only after the last of them has been written and flushed.
  XMLSSFormulaEnvironment environment(SpreadSheet(), true);
  // No indentation: white space between the rich-text elements of a cell would become part
  // of its text.
  XmlStreamWriter::Settings settings;
  settings.Standalone = false;
  settings.IndentSize = 0;
  XmlStreamWriter w(Stream(), settings);
  w.StartElement("Workbook");
  // The spreadsheet namespace is bound twice: as the default one for the element names and as "ss"
  // for the attributes, because an attribute without a prefix belongs to no namespace.
  w.WriteNamespace("", kSS);
  w.WriteNamespace("o", xmlss_ns::kOffice);
  w.WriteNamespace("x", xmlss_ns::kExcel);
  w.WriteNamespace("ss", kSS);
  w.WriteNamespace("html", xmlss_ns::kHtml);
  // Must come before the Styles element and the worksheets: StyleID throws for a style that was
  // not collected here.
  PopulateStyles();
  w.StartElement("Styles");
  // The position in the list is the number in the ID, the same number that AddStyle stored in
  // styleIndex_.
  for (size_t i = 0; i < styles_.Count(); ++i) WriteStyle(w, *styles_.GetItem(i), i);
  w.EndElement();
  WriteNames(w, nullptr);
  WriteWorksheets(w);
  w.EndElement();
  w.Flush();
  environment.Finish();
}

// Styles are told apart by handle, not by content: a handle seen before is ignored and keeps its
// number. A null handle stands for the default style here and in StyleID, so the two agree.
void SpreadSheetXMLSSWriter::AddStyle(SpreadSheetCellStyleHandle* style) {
  if (!style) style = SpreadSheet()->CellStyles().DefaultStyle();
  if (styleIndex_.count(style)) return;
  // The count is read before the style is added, which makes it the position the style is about to
  // take: the first one gets 0 and the ID "s0".
  styleIndex_.emplace(style, styles_.Count());
  styles_.Add(style);
}

std::string SpreadSheetXMLSSWriter::StyleID(SpreadSheetCellStyleHandle* style) const {
  if (!style)
    style = const_cast<SpreadSheetXMLSSWriter*>(this)->SpreadSheet()->CellStyles().DefaultStyle();
  const auto it = styleIndex_.find(style);
  if (it == styleIndex_.end()) throw SpreadSheetError(u"Style was not registered");
  return "s" + std::to_string(it->second);
}

// Sheets that are not table views are passed over. WriteWorksheets picks the same sheets with the
// same Dimensions, and the two must stay in step, or a cell could ask for a style that was never
// listed.
void SpreadSheetXMLSSWriter::PopulateStyles() {
  CustomSpreadSheet* book = SpreadSheet();
  for (int32_t i = 0; i < book->SheetCount(); ++i)
    if (auto* sheet = dynamic_cast<SpreadSheetTableView*>(book->Sheets(i)))
      PopulateStyles(*sheet, sheet->Dimensions());
}

// Has to cover every style that WriteWorksheet may ask for in the same area. Hidden columns and
// rows are not left out here, so the list can hold styles that no written cell uses.
void SpreadSheetXMLSSWriter::PopulateStyles(SpreadSheetTableView& sheet, const Area& area) {
  for (SpreadSheetTableColumn* column =
           static_cast<SpreadSheetTableColumn*>(sheet.Columns().FindNearest(area.Left, true));
       column && column->Index() <= area.Right; column = column->Next())
    if (column->Index() >= area.Left && !column->HasDefaultStyle()) AddStyle(column->StyleHandle());
  // Rows are walked twice so that all row styles are numbered before the first cell style.
  for (SpreadSheetTableRow* row =
           static_cast<SpreadSheetTableRow*>(sheet.Rows().FindNearest(area.Top, true));
       row && row->Index() <= area.Bottom; row = row->Next()) {
    if (row->Index() < area.Top) continue;
    if (!row->HasDefaultStyle()) AddStyle(row->StyleHandle());
  }
  SpreadSheetMergedCellList& merged = sheet.MergedCells();
  for (SpreadSheetTableRow* row =
           static_cast<SpreadSheetTableRow*>(sheet.Rows().FindNearest(area.Top, true));
       row && row->Index() <= area.Bottom; row = row->Next()) {
    if (row->Index() < area.Top) continue;
    for (SpreadSheetCell* cell = row->FirstCell(); cell; cell = cell->Next()) {
      if (cell->ColumnIndex() < area.Left) continue;
      if (cell->ColumnIndex() > area.Right) break;
      Area mergedArea{cell->ColumnIndex(), row->Index(), cell->ColumnIndex(), row->Index()};
      if (SpreadSheetMergedCell* m = merged.FindCell(row->Index(), cell->ColumnIndex())) {
        mergedArea = m->GetArea();
        // A merged area is written through its top left cell alone, so its other cells add no
        // style. WriteWorksheet skips them by the same test.
        if (mergedArea.Left != cell->ColumnIndex() || mergedArea.Top != row->Index()) continue;
      }
      AddStyle(GetMergedStyle(sheet, *cell, mergedArea));
    }
  }
}

// Builds the one style that stands for a whole merged area. For an area B2:D4 everything comes
// from B2 except the right and bottom borders, which come from D4. A single cell returns its own
// style at once.
SpreadSheetCellStyleHandle* SpreadSheetXMLSSWriter::GetMergedStyle(SpreadSheetTableView& sheet,
                                                                   SpreadSheetCell& cell,
                                                                   const Area& mergedArea) {
  SpreadSheetCellStyles& styles = SpreadSheet()->CellStyles();
  SpreadSheetCellStyleHandle* own = cell.StyleHandle() ? cell.StyleHandle() : styles.DefaultStyle();
  if (mergedArea.Left == mergedArea.Right && mergedArea.Top == mergedArea.Bottom) return own;
  SpreadSheetCell* last = sheet.GetCell(mergedArea.Bottom, mergedArea.Right);
  // The last cell may not exist or may have no style; the borders of the default style then take
  // its place.
  SpreadSheetCellStyleHandle* lastStyle =
      last && last->StyleHandle() ? last->StyleHandle() : styles.DefaultStyle();
  // Works on a copy, because the borders handle belongs to a style that other cells may share.
  SpreadSheetBordersHandle* borders = own->Borders()->Clone();
  borders->Assign(*lastStyle->Borders(), Border::bRight);
  borders->Assign(*lastStyle->Borders(), Border::bBottom);
  SpreadSheetBordersHandle* interned = styles.Borders().AddBorders(borders);
  // The borders turned out to be the ones the style already has, so no new style is needed.
  if (interned == own->Borders()) return own;
  // This reference is held while the borders are handed to the cloned style, and is given back
  // once SetBorders has run.
  interned->AddRef();
  SpreadSheetCellStyleHandle* copy = own->Clone();
  copy->SetBorders(interned);
  interned->Release();
  // The method runs once while styles are collected and again while cells are written. The second
  // run has to get the same handle from this call as the first, since StyleID looks it up by
  // pointer.
  return styles.AddStyle(copy);
}

// Writes one entry of the style list. The index has to be the position of the style in styles_, as
// the cells refer to it by that number.
void SpreadSheetXMLSSWriter::WriteStyle(XmlStreamWriter& w, SpreadSheetCellStyleHandle& style,
                                        size_t index) {
  w.StartElement("Style");
  XmlssAttrAscii(w, "ID", "s" + std::to_string(index));

  w.StartElement("Alignment");
  XmlssAttrAscii(w, "Horizontal", V::AlignHorzName(style.AlignHorz()));
  if (style.AlignHorzIndent() != 0) XmlssAttrInt(w, "Indent", style.AlignHorzIndent());
  XmlssAttrAscii(w, "Vertical", V::AlignVertName(style.AlignVert()));
  XmlssAttrAscii(w, "ShrinkToFit",
                 HasState(style.States(), SpreadSheetCellState::csShrinkToFit) ? "1" : "0");
  XmlssAttrAscii(w, "WrapText",
                 HasState(style.States(), SpreadSheetCellState::csWordWrap) ? "1" : "0");
  w.EndElement();

  w.StartElement("Borders");
  if (const SpreadSheetBordersHandle* borders = style.Borders())
    for (int s = 0; s < kBorderCount; ++s) {
      const Color color = borders->BorderColor[static_cast<size_t>(s)];
      const SpreadSheetCellBorderStyle line = borders->BorderStyle[static_cast<size_t>(s)];
      const std::string_view name = V::BorderLineStyleName(line);
      const int32_t weight = V::BorderWeight(line);
      // A side with neither colour, line style nor weight is left out. If at least one of them is
      // set, the side is written with just the attributes it has, plus its position.
      if (!IsRealColor(color) && name.empty() && weight <= 0) continue;
      w.StartElement("Border");
      if (IsRealColor(color)) XmlssAttrAscii(w, "Color", V::ColorText(color));
      if (!name.empty()) XmlssAttrAscii(w, "LineStyle", name);
      if (weight > 0) XmlssAttrInt(w, "Weight", weight);
      XmlssAttrAscii(w, "Position", V::BorderPositionName(static_cast<Border>(s)));
      w.EndElement();
    }
  w.EndElement();

  if (const SpreadSheetFontHandle* font = style.Font()) {
    w.StartElement("Font");
    XmlssAttr(w, "FontName", font->Name);
    XmlssAttrInt(w, "Size", font->Size);
    XmlssAttrAscii(w, "Color", V::ColorText(font->Color));
    w.WriteAttributeAscii("x", "CharSet", xmlss_ns::kExcel, std::to_string(font->Charset));
    if (HasStyle(font->Style, FontStyle::fsBold)) XmlssAttrAscii(w, "Bold", "1");
    if (HasStyle(font->Style, FontStyle::fsItalic)) XmlssAttrAscii(w, "Italic", "1");
    if (HasStyle(font->Style, FontStyle::fsStrikeOut)) XmlssAttrAscii(w, "StrikeThrough", "1");
    if (HasStyle(font->Style, FontStyle::fsUnderline)) XmlssAttrAscii(w, "Underline", "Single");
    w.EndElement();
  }

  w.StartElement("Interior");
  if (const SpreadSheetBrushHandle* brush = style.Brush())
    if (IsRealColor(brush->BackgroundColor)) {
      XmlssAttrAscii(w, "Color", V::ColorText(brush->BackgroundColor));
      XmlssAttrAscii(w, "Pattern", V::FillPatternName(brush->Style));
      // A solid fill shows the background colour alone, so the second colour is written for the
      // other patterns.
      if (brush->Style != SpreadSheetCellFillStyle::sscfsSolid)
        XmlssAttrAscii(w, "PatternColor", V::ColorText(brush->ForegroundColor));
    }
  w.EndElement();

  if (const SpreadSheetFormatHandle* format = style.DataFormat()) {
    String code = format->FormatCode();
    // When the format's ID belongs to a predefined format, the code of that format replaces the
    // one held by the handle. If the code is empty in the end, no NumberFormat element is written.
    if (const SpreadSheetFormatHandle* builtIn =
            SpreadSheet()->CellStyles().Formats().PredefinedFormats().GetFormatHandleByID(
                format->FormatCodeID()))
      code = builtIn->FormatCode();
    if (!code.empty()) {
      w.StartElement("NumberFormat");
      XmlssAttr(w, "Format", code);
      w.EndElement();
    }
  }

  w.StartElement("Protection");
  XmlssAttrAscii(w, "Protected",
                 HasState(style.States(), SpreadSheetCellState::csLocked) ? "1" : "0");
  w.EndElement();
  w.EndElement();
}

// Called with null for the workbook's names and with a sheet for the names of that sheet. The
// scopes are compared by pointer.
void SpreadSheetXMLSSWriter::WriteNames(XmlStreamWriter& w, SpreadSheetCustomView* scope) {
  SpreadSheetDefinedNames& names = SpreadSheet()->DefinedNames();
  bool opened = false;
  for (int32_t i = 0; i < names.Count(); ++i) {
    SpreadSheetDefinedName* name = names.GetName(i);
    if (name->Scope() != scope) continue;
    // The Names element is opened by the first match, so a scope without names leaves no empty
    // element behind.
    if (!opened) {
      w.StartElement("Names");
      opened = true;
    }
    w.StartElement("NamedRange");
    XmlssAttr(w, "Name", name->Caption());
    XmlssAttr(w, "RefersTo", name->Reference());
    w.EndElement();
  }
  if (opened) w.EndElement();
}

void SpreadSheetXMLSSWriter::WriteWorksheets(XmlStreamWriter& w) {
  CustomSpreadSheet* book = SpreadSheet();
  for (int32_t i = 0; i < book->SheetCount(); ++i)
    if (auto* sheet = dynamic_cast<SpreadSheetTableView*>(book->Sheets(i)))
      WriteWorksheet(w, *sheet, sheet->Dimensions());
}

// Leaves out hidden columns and rows and numbers the remaining ones without gaps. Every index,
// count and merge size written below is therefore in output positions, while the model is still
// read by its own indexes.
void SpreadSheetXMLSSWriter::WriteWorksheet(XmlStreamWriter& w, SpreadSheetTableView& sheet,
                                            const Area& area) {
  w.StartElement("Worksheet");
  XmlssAttr(w, "Name", sheet.Caption());
  WriteNames(w, &sheet);
  const std::vector<int32_t> columnPositions =
      XmlssVisiblePositions(sheet.Columns(), area.Left, area.Right);
  const std::vector<int32_t> rowPositions =
      XmlssVisiblePositions(sheet.Rows(), area.Top, area.Bottom);
  w.StartElement("Table");
  // Counts visible columns only: with columns 3 to 6 and column 4 hidden, the value is 3.
  XmlssAttrInt(w, "ExpandedColumnCount",
               XmlssVisibleCount(columnPositions, area.Left, area.Left, area.Right));
  XmlssAttrInt(w, "ExpandedRowCount",
               XmlssVisibleCount(rowPositions, area.Top, area.Top, area.Bottom));
  XmlssAttrAscii(w, "DefaultColumnWidth", V::PointsText(sheet.Options().DefaultColumnWidth()));
  XmlssAttrAscii(w, "DefaultRowHeight", V::PointsText(sheet.Options().DefaultRowHeight()));

  for (SpreadSheetTableColumn* column =
           static_cast<SpreadSheetTableColumn*>(sheet.Columns().FindNearest(area.Left, true));
       column && column->Index() <= area.Right; column = column->Next()) {
    // The search may begin at an item before the area. It has to be skipped before the subtraction
    // below, as a negative offset would become a huge vector index.
    if (column->Index() < area.Left) continue;
    const int32_t position = columnPositions[static_cast<size_t>(column->Index() - area.Left)];
    if (position == 0) continue;
    w.StartElement("Column");
    XmlssAttrInt(w, "Index", position);
    XmlssAttrAscii(w, "AutoFitWidth", "0");
    if (!column->HasDefaultStyle()) XmlssAttrAscii(w, "StyleID", StyleID(column->StyleHandle()));
    if (!column->DefaultSize()) XmlssAttrAscii(w, "Width", V::PointsText(column->Size()));
    w.EndElement();
  }

  SpreadSheetCustomFilerProgressHelper& progress = ProgressHelper();
  progress.BeginStage(static_cast<int64_t>(area.Bottom) - area.Top);
  SpreadSheetMergedCellList& merged = sheet.MergedCells();
  for (SpreadSheetTableRow* row =
           static_cast<SpreadSheetTableRow*>(sheet.Rows().FindNearest(area.Top, true));
       row && row->Index() <= area.Bottom; row = row->Next()) {
    if (row->Index() < area.Top) continue;
    const int32_t position = rowPositions[static_cast<size_t>(row->Index() - area.Top)];
    // A hidden row is dropped with all its cells; the next visible row takes the following
    // position.
    if (position == 0) continue;
    w.StartElement("Row");
    if (!row->HasDefaultStyle()) XmlssAttrAscii(w, "StyleID", StyleID(row->StyleHandle()));
    XmlssAttrInt(w, "Index", position);
    if (!row->DefaultSize()) XmlssAttrAscii(w, "Height", V::PointsText(row->Size()));
    XmlssAttrAscii(w, "AutoFitHeight", row->IsCustomSize() ? "0" : "1");
    for (SpreadSheetCell* cell = row->FirstCell(); cell; cell = cell->Next()) {
      const int32_t c = cell->ColumnIndex();
      if (c < area.Left) continue;
      if (c > area.Right) break;
      const int32_t outputColumn = columnPositions[static_cast<size_t>(c - area.Left)];
      if (outputColumn == 0) continue;
      Area mergedArea{c, row->Index(), c, row->Index()};
      if (SpreadSheetMergedCell* m = merged.FindCell(row->Index(), c)) {
        mergedArea = m->GetArea();
        // Cells covered by a merge are skipped; their place is described by the merge sizes of the
        // top left cell.
        if (mergedArea.Left != c || mergedArea.Top != row->Index()) continue;
      }
      // The merge sizes count the cells beyond the first one, hence the minus one. A merge over
      // columns 3 to 5 with column 4 hidden has two visible columns and gives 1; a cell that is
      // not merged gives 0.
      const int32_t across =
          XmlssVisibleCount(columnPositions, area.Left, mergedArea.Left, mergedArea.Right) - 1;
      const int32_t down =
          XmlssVisibleCount(rowPositions, area.Top, mergedArea.Top, mergedArea.Bottom) - 1;
      WriteCell(w, sheet, *cell, outputColumn, across, down,
                GetMergedStyle(sheet, *cell, mergedArea));
    }
    w.EndElement();
    progress.NextStep();
  }
  progress.EndStage();
  w.EndElement();
  w.EndElement();
}

// Writes the attributes first and the value and comment after them, since a stream writer cannot
// go back to the start tag once content has followed. The style passed in must have been
// registered by PopulateStyles.
void SpreadSheetXMLSSWriter::WriteCell(XmlStreamWriter& w, SpreadSheetTableView& sheet,
                                       SpreadSheetCell& cell, int32_t outputColumn,
                                       int32_t mergeAcross, int32_t mergeDown,
                                       SpreadSheetCellStyleHandle* style) {
  const int32_t row = cell.RowIndex(), column = cell.ColumnIndex();
  w.StartElement("Cell");
  XmlssAttrAscii(w, "StyleID", StyleID(style));
  XmlssAttrInt(w, "Index", outputColumn);
  if (mergeAcross > 0) XmlssAttrInt(w, "MergeAcross", mergeAcross);
  if (mergeDown > 0) XmlssAttrInt(w, "MergeDown", mergeDown);
  if (cell.IsFormula()) {
    SpreadSheetFormula* formula = cell.GetAsFormula();
    Area arrayArea;
    const int32_t arrayCell = SpreadSheet()->FormulaController().FindArrayFormulaCell(
        &sheet, row, column, nullptr, arrayArea);
    // A cell inside another cell's array formula carries its value only.
    if (formula && arrayCell != 2 && CanWriteFormula(formula)) {
      if (formula->IsArrayFormula()) {
        const Area& a = formula->ArrayFormulaArea();
        // The range is relative to the cell that holds the formula. An array of 3 rows and 2
        // columns has the offsets 2 and 1 and gives "RC:R[2]C[1]"; an array of one cell stays
        // "RC".
        String range = u"RC";
        if (a.Right > a.Left || a.Bottom > a.Top)
          range += u":" + XmlssRelativePart(u'R', a.Bottom - a.Top) +
                   XmlssRelativePart(u'C', a.Right - a.Left);
        XmlssAttr(w, "ArrayRange", range);
      }
      XmlssAttr(w, "Formula", formula->AsText());
    }
  }
  if (SpreadSheetHyperlink* link = sheet.Hyperlinks().FindItem(row, column))
    if (link->ValueType() != SpreadSheetHyperlinkValueType::hvtReference) {
      XmlssAttr(w, "HRef", link->Value());
      w.WriteAttribute("x", "HRefScreenTip", xmlss_ns::kExcel,
                       XmlssEncodeInvalidChars(link->ScreenTip()));
    }
  // A cell without a value still keeps its element, with its style and any link or comment.
  if (!cell.IsEmptyValue()) WriteValue(w, cell);
  if (SpreadSheetCommentContainer* comment = sheet.Containers().FindCommentContainer(row, column)) {
    w.StartElement("Comment");
    XmlssAttr(w, "Author", comment->Author());
    XmlssAttrAscii(w, "ShowAlways", comment->Visible() ? "1" : "0");
    const String text = comment->TextBox().TextAsString();
    w.StartElement("ss", "Data", kSS);
    w.WriteNamespace("", xmlss_ns::kHtml);
    XmlssPreserveBlank(w, XmlssIsBlank(text));
    WriteRichText(w, text, comment->TextBox().Font().GetHandle());
    w.EndElement();
    w.EndElement();
  }
  w.EndElement();
}

// Settles the type first, then writes a string with formatted runs piece by piece, and anything
// else as one typed text. For a formula the type is that of its result, not of the cell.
void SpreadSheetXMLSSWriter::WriteValue(XmlStreamWriter& w, SpreadSheetCell& cell) {
  using D = SpreadSheetCellDataType;
  D type = cell.DataType();
  core::Variant result;
  if (type == D::cdtFormula) {
    SpreadSheetFormula* formula = cell.GetAsFormula();
    if (!formula) return;
    // On an error the result stays unset; the error branch below reads the code from the formula
    // itself.
    if (formula->ActualErrorCode() != SpreadSheetFormulaErrorCode::ecNone) {
      type = D::cdtError;
    } else {
      result = formula->ActualValue();
      type = DataTypeOfVariant(result);
      // A formula with a blank result writes no Data element, though WriteCell may already have
      // written its formula.
      if (type == D::cdtBlank) return;
    }
  }
  if (type == D::cdtString && !cell.IsFormula()) {
    SpreadSheetSharedString* s = cell.GetAsSharedString();
    auto* rich = dynamic_cast<SpreadSheetFormattedSharedString*>(s);
    // A formatted string without runs is written by the plain path below.
    if (rich && rich->Runs().Count() > 0) {
      const String& text = rich->Value();
      const int32_t length = static_cast<int32_t>(text.size());
      const SpreadSheetFormattedSharedStringRuns& runs = rich->Runs();
      // Cuts out the text from start up to but not including end, both counted from 1. In "Hello
      // world", of length 11, a run starting at 7 splits it into segment(1, 7), "Hello ", and
      // segment(7, 12), "world". The start is clamped first, because it is the lower bound for the
      // end; indexes out of order give an empty piece.
      const auto segment = [&](int32_t start, int32_t end) {
        start = std::clamp(start, 1, length + 1);
        end = std::clamp(end, start, length + 1);
        return StringView(text).substr(static_cast<size_t>(start - 1),
                                       static_cast<size_t>(end - start));
      };
      const int32_t first = runs.GetItem(0)->StartIndex();
      // The mark is an attribute of the whole Data element and has to be written before any text.
      // So all pieces are looked at in advance, and one blank piece is enough to set it.
      bool blankPart = XmlssIsBlank(segment(1, first));
      for (int32_t k = 0; k < runs.Count() && !blankPart; ++k)
        blankPart = XmlssIsBlank(
            segment(runs.GetItem(k)->StartIndex(),
                    k + 1 < runs.Count() ? runs.GetItem(k + 1)->StartIndex() : length + 1));
      w.StartElement("ss", "Data", kSS);
      XmlssAttrAscii(w, "Type", "String");
      w.WriteNamespace("", xmlss_ns::kHtml);
      XmlssPreserveBlank(w, blankPart);
      // Text ahead of the first run has no font of its own and is written without font elements.
      if (first > 1) w.WriteText(XmlssEncodeInvalidChars(segment(1, first)));
      for (int32_t k = 0; k < runs.Count(); ++k) {
        const SpreadSheetFormattedSharedStringRun* run = runs.GetItem(k);
        // A run lasts until the next one begins; the last run lasts to the end of the text.
        const int32_t end = k + 1 < runs.Count() ? runs.GetItem(k + 1)->StartIndex() : length + 1;
        WriteRichText(w, segment(run->StartIndex(), end), run->FontHandle());
      }
      w.EndElement();
      return;
    }
  }
  w.StartElement("Data");
  XmlssAttrAscii(w, "Type", V::DataTypeName(type));
  // Chooses the source for the branches below: the calculated result for a formula, the cell's own
  // value otherwise.
  const bool fromFormula = cell.IsFormula();
  switch (type) {
    case D::cdtBoolean:
      w.WriteTextAscii((fromFormula ? result.AsBoolean() : cell.GetAsBoolean()) ? "1" : "0");
      break;
    case D::cdtError:
      w.WriteText(ErrorCodeToText(fromFormula ? cell.GetAsFormula()->ActualErrorCode()
                                              : cell.GetAsError()));
      break;
    case D::cdtCurrency:
    case D::cdtFloat:
      w.WriteTextAscii(V::NumberText(fromFormula ? result.AsDouble() : cell.GetAsFloat()));
      break;
    case D::cdtDateTime:
      w.WriteTextAscii(V::DateTimeText(fromFormula ? result.AsDouble() : cell.GetAsDateTime()));
      break;
    case D::cdtInteger:
      w.WriteTextAscii(std::to_string(fromFormula ? result.AsInteger() : cell.GetAsInteger()));
      break;
    case D::cdtString: {
      const String text = fromFormula ? result.AsString() : cell.GetAsString();
      XmlssPreserveBlank(w, XmlssIsBlank(text));
      w.WriteText(XmlssEncodeInvalidChars(text));
      break;
    }
    // Other types keep the element with its type name but without text.
    default:
      break;
  }
  w.EndElement();
}

// Wraps the text in one element for each font style that is set, with the Font element innermost.
// Without a font the text is written bare.
void SpreadSheetXMLSSWriter::WriteRichText(XmlStreamWriter& w, StringView text,
                                           const SpreadSheetFontHandle* font) {
  if (!font) {
    w.WriteText(XmlssEncodeInvalidChars(text));
    return;
  }
  int opened = 0;
  static constexpr std::pair<FontStyle, const char*> kStyles[] = {{FontStyle::fsBold, "B"},
                                                                  {FontStyle::fsItalic, "I"},
                                                                  {FontStyle::fsUnderline, "U"},
                                                                  {FontStyle::fsStrikeOut, "S"}};
  for (const auto& [style, name] : kStyles)
    if (HasStyle(font->Style, style)) {
      w.StartElement(name);
      ++opened;
    }
  w.StartElement("Font");
  w.WriteAttribute("html", "Face", xmlss_ns::kHtml, font->Name);
  w.WriteAttributeAscii("html", "Size", xmlss_ns::kHtml, std::to_string(font->Size));
  w.WriteAttributeAscii("html", "Color", xmlss_ns::kHtml, V::ColorText(font->Color));
  if (font->Charset != 1)
    w.WriteAttributeAscii("x", "CharSet", xmlss_ns::kExcel, std::to_string(font->Charset));
  w.WriteText(XmlssEncodeInvalidChars(text));
  w.EndElement();
  // Ends as many elements as were opened for styles. Bold underlined text opens B, U and Font;
  // Font is closed above, and this loop runs twice, for U and then B.
  for (int i = 0; i < opened; ++i) w.EndElement();
}

}  // namespace qv::sheet
