/*
 * Reads OpenDocument styles into lookup tables by name and applies the table and item styles to
 * the model. ReadElement turns XML into a tree of elements, the StringTo functions convert
 * attribute texts, and ReadStylesPart sends each style element to the reader for its kind. Names
 * are resolved while reading, so number formats and parent styles have to come before the styles
 * that use them, and page layouts before master pages; only the link from a table style to its
 * master page may be completed later. Cell styles, fonts, brushes and borders go through the
 * shared reader, and the set holds a reference to each cell style it stores. Number styles become
 * format code strings, their conditional maps becoming sections of the code.
 */
#include "spreadsheet/formats/ods/ods_styles.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "platform/storage/xml_reader.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/values/number_format_elements.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet::ods {

using core::String;
using core::StringView;
using platform::storage::XmlNodeType;
using platform::storage::XmlReader;

// ---- The element tree ------------------------------------------------------------------------

const String* Element::Find(std::string_view ns, std::string_view local) const {
  // The namespace is compared as a URI, not as a prefix. The pointer leads into this element and
  // lasts only as long as its attribute list is unchanged.
  for (const Attribute& a : Attributes)
    if (a.Local == local && a.Ns == ns) return &a.Value;
  return nullptr;
}

// An absent attribute and an empty one look alike here; callers that have to tell them apart use
// Find or Has.
String Element::Attr(std::string_view ns, std::string_view local) const {
  const String* value = Find(ns, local);
  return value ? *value : String();
}

// Looks at direct children only and returns the first match, so later elements of the same name
// need a loop over Children.
const Element* Element::Child(std::string_view ns, std::string_view local) const {
  for (const Element& child : Children)
    if (child.Is(ns, local)) return &child;
  return nullptr;
}

// Joins the text of all descendants in document order, so markup inside a text, such as a span,
// does not cut it short.
String Element::AllText() const {
  if (IsText()) return Text;
  String out;
  for (const Element& child : Children) out += child.AllText();
  return out;
}

namespace {

[[noreturn]] void ODSTreeMalformed(const XmlReader& xml) {
  String message = xml.ErrorMessage();
  // The reader has no message when the input simply stops while elements are still open.
  if (message.empty()) message = u"unexpected end of the document";
  throw SpreadSheetReaderError(
      core::Format(SpreadSheetText(u"sqeSpreadSheetXmlIsMalformed"), {message}));
}

// Copies the name and attributes out of the reader, since the tree outlives the reader's current
// position.
void ODSTreeStart(const XmlReader& xml, Element& element) {
  element.Ns = std::string(xml.NamespaceUriUtf8());
  element.Local = std::string(xml.LocalNameUtf8());
  xml.ForEachAttribute(
      [&](std::string_view local, std::string_view qualified, const String& value) {
        const size_t colon = qualified.find(':');
        // An attribute without a prefix belongs to no namespace, whatever the default namespace
        // is. The "xmlns" declaration itself is not stored.
        if (colon == std::string_view::npos) {
          if (qualified != "xmlns")
            element.Attributes.push_back({std::string(), std::string(local), value});
          return;
        }
        const std::string_view prefix = qualified.substr(0, colon);
        if (prefix == "xmlns") return;
        // The prefix is resolved to its URI at once, while its declaration is in scope, so lookups
        // work whichever prefix the document picked.
        element.Attributes.push_back(
            {core::U8(xml.LookupNamespace(core::U16(prefix))), std::string(local), value});
      });
}

}  // namespace

// The reader must stand on a start tag. On return it stands on the matching end tag, or still on
// the same tag when the element is empty, so the caller can go on with its next Read.
Element ReadElement(XmlReader& xml) {
  Element root;
  ODSTreeStart(xml, root);
  // An empty element has no end tag; entering the loop would swallow whatever follows it.
  if (xml.IsEmptyElement()) return root;
  // The open elements, innermost last; the reader bounds the depth.
  std::vector<Element*> open{&root};
  // Descendants' end tags are deeper than this, so only the root's own end tag matches and ends
  // the loop.
  const int32_t depth = xml.Depth();
  // A space between fields of a number style is content.
  xml.SetKeepBlankText(true);
  while (true) {
    if (!xml.Read()) ODSTreeMalformed(xml);
    const XmlNodeType type = xml.NodeType();
    if (type == XmlNodeType::EndElement) {
      if (xml.Depth() == depth) {
        // Blank text is kept only within this element; the reader is set back before the caller
        // goes on.
        xml.SetKeepBlankText(false);
        return root;
      }
      open.pop_back();
    } else if (type == XmlNodeType::Element) {
      // Growing Children may move the siblings, but all earlier siblings are closed by now, so no
      // pointer in the open list refers to one of them.
      Element& child = open.back()->Children.emplace_back();
      ODSTreeStart(xml, child);
      // An empty element gets no end event, so pushing it would put the later pop_back calls out
      // of step.
      if (!xml.IsEmptyElement()) open.push_back(&child);
    } else if (type == XmlNodeType::Text || type == XmlNodeType::CData ||
               type == XmlNodeType::SignificantWhitespace) {
      std::vector<Element>& children = open.back()->Children;
      // Neighbouring text, CDATA and blanks are merged into one text child, so a run split by the
      // reader is seen as a whole.
      if (!children.empty() && children.back().IsText())
        children.back().Text += xml.Value();
      else
        children.emplace_back().Text = xml.Value();
    }
  }
}

// ---- Values ---------------------------------------------------------------------------------

SpreadSheetDataAlignHorz StringToAlignHorz(StringView text) {
  using A = SpreadSheetDataAlignHorz;
  // Start and end are taken as left and right without regard to the writing direction. Any word
  // not listed, or none, gives the general alignment.
  if (text == u"start") return A::ssahLeft;
  if (text == u"center") return A::ssahCenter;
  if (text == u"end") return A::ssahRight;
  if (text == u"justify") return A::ssahJustify;
  return A::ssahGeneral;
}

SpreadSheetDataAlignVert StringToAlignVert(StringView text) {
  using A = SpreadSheetDataAlignVert;
  if (text == u"top") return A::ssavTop;
  if (text == u"middle") return A::ssavCenter;
  // Bottom is also the answer for a missing or unknown value.
  return A::ssavBottom;
}

namespace {

SpreadSheetCellBorderStyle ODSBorderKeyword(StringView text) {
  using B = SpreadSheetCellBorderStyle;
  if (text == u"dotted") return B::sscbsDotted;
  if (text == u"dashed") return B::sscbsDashed;
  if (text == u"solid") return B::sscbsThin;
  if (text == u"double") return B::sscbsDouble;
  if (text == u"none") return B::sscbsNone;
  // The other line styles of ODF and LibreOffice, which would otherwise lose the border.
  if (text == u"double-thin") return B::sscbsDouble;
  if (text == u"dash-dot" || text == u"dot-dash") return B::sscbsDashDot;
  if (text == u"dash-dot-dot" || text == u"dot-dot-dash") return B::sscbsDashDotDot;
  if (text == u"fine-dashed") return B::sscbsDashed;
  // The relief styles have no counterpart here, so a thin line at least keeps the border visible.
  if (text == u"groove" || text == u"ridge" || text == u"inset" || text == u"outset")
    return B::sscbsThin;
  // An unknown word gives the default style, which is kept distinct from "none", an explicit lack
  // of border.
  return B::sscbsDefault;
}

// The integer at the start of the text, 0 when there is none.
int64_t ODSLeadingInteger(StringView text) {
  // Stops at the first character that is not a digit: "12.7pt" gives 12 and "-5" gives 0, as a
  // sign is no digit.
  int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    // Capping at every step keeps the next value * 10 far within 64 bits, however many digits
    // follow.
    value = std::min<int64_t>(value * 10 + (c - u'0'), INT32_MAX);
  }
  return value;
}

// Only the two exact words count; an absent or odd value takes the fallback, so each caller
// chooses its own default.
bool ODSBoolean(StringView text, bool fallback) {
  if (text == u"true") return true;
  if (text == u"false") return false;
  return fallback;
}

}  // namespace

SpreadSheetCellBorderStyle StringToBorderStyle(StringView width, StringView style) {
  using B = SpreadSheetCellBorderStyle;
  // A border of one word, such as "none", arrives as the width and is itself the keyword.
  if (style.empty()) return ODSBorderKeyword(width);
  // The word "thick" wins over the line style: "thick dashed" is still thick.
  if (width == u"thick") return B::sscbsThick;
  if (width == u"medium") {
    // Of the medium lines, only dotted and dashed ones have a variant; "medium solid" and the rest
    // become plain medium.
    switch (ODSBorderKeyword(style)) {
      case B::sscbsDotted:
        return B::sscbsMediumDashDotDot;
      case B::sscbsDashed:
        return B::sscbsMediumDashed;
      default:
        return B::sscbsMedium;
    }
  }
  // Any other width, a measured one such as "0.74pt" included, is ignored, and the style alone
  // decides: solid gives a thin line.
  return ODSBorderKeyword(style);
}

Color StringToColor(StringView text) {
  // Missing or malformed text gives the default colour, while "transparent" gives clNone, so
  // callers can tell "not set" from "no colour".
  if (text.empty()) return clDefault;
  if (text == u"transparent") return clNone;
  if (text.size() != 7 || text[0] != u'#') return clDefault;
  uint32_t rgb = 0;
  for (size_t i = 1; i < 7; ++i) {
    const char16_t c = text[i];
    // Stays -1 unless one of the three ranges matches, so a single bad digit rejects the whole
    // colour.
    int d = -1;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    if (d < 0) return clDefault;
    rgb = (rgb << 4) | static_cast<uint32_t>(d);
  }
  // The model keeps colours as 0x00BBGGRR.
  return static_cast<Color>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// Converts a length to whole pixels. 0 stands for no usable size, whether the text is empty, not
// positive, out of range or makes the converter throw; callers test for it with > 0.
int32_t StringToSize(StringView text) {
  try {
    const double pixels = ValueUnitsHelper::ValueToPixelsF(text);
    // Sizes beyond any sheet's are no sizes.
    return std::isfinite(pixels) && pixels > 0 && pixels < 1e6 ? RoundHalfEven(pixels) : 0;
  } catch (const core::Exception&) {
    return 0;
  }
}

double StringToInches(StringView text) {
  try {
    const double value = ValueUnitsHelper::ValueToInchesF(text);
    // Unlike StringToSize this lets negative lengths through; only unreadable or non-finite values
    // become 0.
    return std::isfinite(value) ? value : 0;
  } catch (const core::Exception&) {
    return 0;
  }
}

int32_t StringToFontSize(StringView text) {
  const int64_t size = ODSLeadingInteger(text);
  // Fractions are dropped, so "10.5pt" gives 10. A text without a leading number gives 8, and
  // larger sizes stop at 409.
  return size == 0 ? 8 : static_cast<int32_t>(std::min<int64_t>(size, 409));
}

int32_t StringToPercents(StringView text) {
  // "85%" gives 85; a text that does not start with a digit gives 0, which TableStyle::ApplyTo
  // takes as no scale.
  return static_cast<int32_t>(ODSLeadingInteger(text));
}

bool IsBoldFontStyle(StringView text) {
  // Numeric weights of 700 and up are bold; for words the leading integer is 0, so only the two
  // listed ones pass.
  return text == u"bold" || text == u"bolder" || ODSLeadingInteger(text) > 699;
}

// ---- Table items and tables --------------------------------------------------------------

void TableItemStyle::ApplyTo(SpreadSheetTableItem& item) const {
  // A size together with AutoSize is a fitted size, which differs from a size fixed by hand.
  // AutoSize alone asks for the default size, and a style with neither leaves the item untouched.
  if (Size > 0 && AutoSize)
    item.SetFittedSize(Size);
  else if (Size > 0)
    item.SetSize(Size);
  else if (AutoSize)
    item.SetDefaultSize(true);
}

void TableStyle::ApplyTo(SpreadSheetTableView& sheet) const {
  // A table style without a known master page leaves the sheet's print options alone and sets only
  // its visibility.
  if (PageStyle) {
    SpreadSheetTableViewOptionsPrint& print = sheet.OptionsPrint();
    SpreadSheetTableViewOptionsPrintHeaderFooter& hf = print.HeaderFooter();
    hf.Reset();
    // The order has to match the indices that ReadMasterPage fills: 0 common footer, 1 common
    // header, 2 even footer, 3 even header.
    SpreadSheetTableViewOptionsPrintHeaderFooterText* texts[] = {
        &hf.CommonFooter(), &hf.CommonHeader(), &hf.EvenPagesFooter(), &hf.EvenPagesHeader()};
    for (size_t i = 0; i < 4; ++i) {
      const HeaderFooterText& source = PageStyle->Texts[i];
      // Texts that the master page lacks, or hides, stay as Reset left them.
      if (!source.Present) continue;
      texts[i]->SetLeftSection(source.Sections[0]);
      texts[i]->SetCenterSection(source.Sections[1]);
      texts[i]->SetRightSection(source.Sections[2]);
      texts[i]->SetAssigned(true);
    }
    // Null when the master page names a page layout that had not been read.
    if (const PageLayout* layout = PageStyle->Layout) {
      SpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
      // The layout keeps plain numbers, so the values that ReadPageLayout stores must stay in step
      // with this enumeration and with the orientation's below.
      printing.PageOrder =
          static_cast<SpreadSheetTableViewOptionsPrintPrintingPageOrder>(layout->PageOrder);
      printing.HorizontalCentered = layout->CenterHorz;
      printing.VerticalCentered = layout->CenterVert;
      // The three values above are assigned directly rather than through setters, so the change is
      // announced by hand after the last one.
      printing.Changed();
      SpreadSheetTableViewOptionsPrintPage& page = print.Page();
      page.SetFirstPageNumber(layout->FirstPageNumber);
      page.SetOrientation(
          static_cast<SpreadSheetTableViewOptionsPrintPageOrientation>(layout->Orientation));
      // Each group of margins has its own flag, so a margin that was never read does not overwrite
      // the sheet's with zero.
      if (layout->HasMargins || layout->HasHeaderMargin || layout->HasFooterMargin) {
        using M = SpreadSheetTableViewOptionsPrintPageMargins;
        M& margins = page.Margins();
        if (layout->HasMargins)
          for (M::Margin m : {M::Bottom, M::Left, M::Right, M::Top})
            margins.SetValue(m, layout->Margins[m]);
        if (layout->HasFooterMargin) margins.SetValue(M::Footer, layout->Margins[M::Footer]);
        if (layout->HasHeaderMargin) margins.SetValue(M::Header, layout->Margins[M::Header]);
        margins.SetAssigned(true);
      }
      // Both sides are needed for a custom paper size; StringToInches gives 0 for a missing one.
      if (layout->Width > 0 && layout->Height > 0) {
        page.Paper().SetCustomSize(layout->Width, layout->Height);
        page.Paper().SetAssigned(true);
      }
      // 0 means that the layout gave no scale, and the sheet keeps its own.
      if (layout->Scale > 0) page.SetScale(layout->Scale);
      print.Source().SetGridLines(layout->GridLines);
      print.Source().SetHeaders(layout->Headers);
      if (layout->CommentsAtEnd)
        print.Source().SetCellComments(
            SpreadSheetTableViewOptionsPrintSourceCellComments::psccAtEnd);
    }
  }
  sheet.SetVisible(Visible);
}

// ---- The style set -----------------------------------------------------------------------

StyleSet::~StyleSet() {
  // Gives back the one reference per entry that ReadStyle took when it stored the handle.
  for (auto& [name, style] : cellStyles_) style->Release();
}

// The handle is lent: the set may release it when a later style replaces the name or when the set
// is destroyed, so a caller that keeps it needs its own reference.
SpreadSheetCellStyleHandle* StyleSet::CellStyle(const String& name) const {
  const auto it = cellStyles_.find(name);
  return it == cellStyles_.end() ? nullptr : it->second;
}
const TableItemStyle* StyleSet::ColumnStyle(const String& name) const {
  const auto it = columnStyles_.find(name);
  return it == columnStyles_.end() ? nullptr : &it->second;
}
const TableItemStyle* StyleSet::RowStyle(const String& name) const {
  const auto it = rowStyles_.find(name);
  return it == rowStyles_.end() ? nullptr : &it->second;
}
// As with the column and row lookups, null means an unknown name, and the address points into the
// set's own map.
const TableStyle* StyleSet::FindTableStyle(const String& name) const {
  const auto it = tableStyles_.find(name);
  return it == tableStyles_.end() ? nullptr : &it->second;
}
bool StyleSet::ParagraphAlignment(const String& name, SpreadSheetDataAlignHorz& align) const {
  const auto it = paragraphStyles_.find(name);
  // On an unknown name align keeps its value, so the caller can preset a default.
  if (it == paragraphStyles_.end()) return false;
  align = it->second;
  return true;
}

const String* StyleSet::DataFormat(const String& name) const {
  const auto it = dataFormats_.find(name);
  return it == dataFormats_.end() ? nullptr : &it->second;
}

void StyleSet::ReadStylesPart(const Element& root) {
  // The common styles go first because the automatic ones name them as parents and, on equal
  // names, have to replace them.
  if (const Element* styles = root.Child(kOfficeNs, "styles")) ReadStyles(*styles);
  if (const Element* styles = root.Child(kOfficeNs, "automatic-styles")) ReadStyles(*styles);
  // Master pages last, so that their page layouts are known.
  if (const Element* master = root.Child(kOfficeNs, "master-styles"))
    for (const Element& page : master->Children)
      if (page.Is(kStyleNs, "master-page")) ReadMasterPage(page);
}

void StyleSet::ReadStyles(const Element& container) {
  // Runs in document order, and this matters: ReadStyle finds a parent or a data style only if it
  // was stored before. Elements of other kinds are passed over.
  for (const Element& child : container.Children) {
    if (child.Is(kStyleNs, "style"))
      ReadStyle(child);
    else if (child.Is(kStyleNs, "default-style"))
      ReadDefaultStyle(child);
    else if (child.Ns == kNumberNs)
      ReadNumberStyle(child);
    else if (child.Is(kStyleNs, "page-layout"))
      ReadPageLayout(child);
    else if (child.Is(kDrawNs, "gradient"))
      drawing_.ReadGradient(child);
    else if (child.Is(kDrawNs, "hatch"))
      drawing_.ReadHatch(child);
    else if (child.Is(kDrawNs, "fill-image") && ReadEntry)
      drawing_.ReadImage(child, ReadEntry);
    else if (child.Is(kDrawNs, "stroke-dash"))
      drawing_.ReadStrokeDash(child);
  }
}

namespace {

void ODSReadBorder(StringView text, SpreadSheetBordersHandle& borders, size_t side) {
  std::vector<StringView> tokens;
  size_t start = 0;
  // Splits at spaces and skips empty pieces, so repeated blanks do not shift the width, style and
  // colour.
  while (start <= text.size()) {
    const size_t space = text.find(u' ', start);
    const size_t end = space == StringView::npos ? text.size() : space;
    if (end > start) tokens.push_back(text.substr(start, end - start));
    if (space == StringView::npos) break;
    start = space + 1;
  }
  // An empty value changes nothing, and the side keeps the line it was given over.
  if (tokens.empty()) return;
  borders.BorderStyle[side] =
      StringToBorderStyle(tokens[0], tokens.size() > 1 ? tokens[1] : StringView());
  // With "0.74pt solid #FF0000" the side gets a thin red line whose colour is no longer automatic.
  // With "none" there is only one token, so the colour and its flag stay as inherited.
  if (tokens.size() > 2) {
    borders.BorderColor[side] = StringToColor(tokens[2]);
    borders.BorderIsAuto[side] = false;
  }
}

// The font of text properties, from the font they are given over.
SpreadSheetFontHandle* ODSTextFont(const Element& text, const SpreadSheetFontHandle& base) {
  // The result is a new handle that callers pass on to AddFont. The base is not modified, and what
  // the element leaves out keeps the base's value.
  SpreadSheetFontHandle* font = base.Clone();
  if (const String* v = text.Find(kFoNs, "color")) font->Color = StringToColor(*v);
  if (const String* v = text.Find(kFoNs, "font-size")) font->Size = StringToFontSize(*v);
  String family = text.Attr(kFoNs, "font-family");
  // The family is preferred, and the named font face is used only when the family is missing or
  // empty.
  if (family.empty()) family = text.Attr(kStyleNs, "font-name");
  // A family with spaces is written in quotes, as 'Liberation Sans'; the size check keeps a lone
  // quote from being treated as a pair.
  if (family.size() > 1 && family.front() == u'\'' && family.back() == u'\'')
    family = family.substr(1, family.size() - 2);
  if (!family.empty()) font->Name = family;
  if (const String* v = text.Find(kStyleNs, "font-pitch"))
    font->Pitch = *v == u"variable" ? FontPitch::fpVariable
                  : *v == u"fixed"  ? FontPitch::fpFixed
                                    : FontPitch::fpDefault;
  // Each attribute that is present sets or clears its flag, so "normal" removes an italic taken
  // over from the base font; an absent one leaves the flag alone.
  if (const String* v = text.Find(kFoNs, "font-style"))
    font->Style = WithStyle(font->Style, FontStyle::fsItalic, *v == u"italic");
  // Any line style but "none" becomes the one underline the model has, whatever its pattern.
  if (const String* v = text.Find(kStyleNs, "text-underline-style"))
    font->Style = WithStyle(font->Style, FontStyle::fsUnderline, *v != u"none");
  if (const String* v = text.Find(kStyleNs, "text-line-through-style"))
    font->Style = WithStyle(font->Style, FontStyle::fsStrikeOut, *v != u"none");
  if (const String* v = text.Find(kFoNs, "font-weight"))
    font->Style = WithStyle(font->Style, FontStyle::fsBold, IsBoldFontStyle(*v));
  return font;
}

}  // namespace

void StyleSet::ReadDefaultStyle(const Element& style) {
  // The cells' default font is the workbook's: every style is given over it.
  const Element* text = style.Child(kStyleNs, "text-properties");
  // Default styles of other families, and those without text properties, have nothing that is used
  // here.
  if (style.Attr(kStyleNs, "family") != u"table-cell" || !text) return;
  SpreadSheetCellStyles& styles = reader_.CellStyles();
  // The change is made on a clone, because the existing default handle may be in use elsewhere.
  SpreadSheetCellStyleHandle* handle = styles.DefaultStyle()->Clone();
  handle->SetFont(reader_.AddFont(ODSTextFont(*text, *styles.DefaultStyle()->Font())));
  reader_.SpreadSheet()->DefaultCellStyle().SetHandle(reader_.AddCellStyle(handle));
}

// Goes by the property elements present rather than by the family, so one style may enter several
// tables under the same name.
void StyleSet::ReadStyle(const Element& style) {
  const String name = style.Attr(kStyleNs, "name");
  if (const Element* p = style.Child(kStyleNs, "table-column-properties")) {
    TableItemStyle& item = columnStyles_[name];
    // A missing width gives 0, which TableItemStyle::ApplyTo takes as no size.
    item.Size = StringToSize(p->Attr(kStyleNs, "column-width"));
  }
  if (const Element* p = style.Child(kStyleNs, "table-row-properties")) {
    TableItemStyle& item = rowStyles_[name];
    // Without the attribute the row counts as sized by hand. With it and a height, ApplyTo sets a
    // fitted size.
    item.AutoSize = ODSBoolean(p->Attr(kStyleNs, "use-optimal-row-height"), false);
    item.Size = StringToSize(p->Attr(kStyleNs, "row-height"));
  }
  if (const Element* p = style.Child(kStyleNs, "table-properties")) {
    TableStyle& table = tableStyles_[name];
    table.Visible = ODSBoolean(p->Attr(kTableNs, "display"), true);
    const String master = style.Attr(kStyleNs, "master-page-name");
    const auto it = masterPages_.find(master);
    // Keeps the address of a map entry, so masterPages_ must be a container whose entries stay in
    // place when others are added.
    table.PageStyle = it == masterPages_.end() ? nullptr : &it->second;
    // The master page may still be to come; ReadMasterPage looks through these names and completes
    // the link.
    if (!table.PageStyle && !master.empty()) tableMasterNames_[name] = master;
  }

  if (const Element* p = style.Child(kStyleNs, "graphic-properties"))
    drawing_.ReadGraphic(name, *p);
  // Stored for any style with paragraph properties, cell styles included; without a text-align the
  // entry holds the general alignment.
  if (const Element* p = style.Child(kStyleNs, "paragraph-properties"))
    paragraphStyles_[name] = StringToAlignHorz(p->Attr(kFoNs, "text-align"));

  // The cell style: built only when the element gives it something.
  const Element* cell = style.Child(kStyleNs, "table-cell-properties");
  const Element* text = style.Child(kStyleNs, "text-properties");
  const Element* paragraph = style.Child(kStyleNs, "paragraph-properties");
  // Null when there is no parent, or when it has not been read so far; the style then starts from
  // the workbook's default.
  SpreadSheetCellStyleHandle* parent = CellStyle(style.Attr(kStyleNs, "parent-style-name"));
  const String* format = DataFormat(style.Attr(kStyleNs, "data-style-name"));
  SpreadSheetCellStyles& styles = reader_.CellStyles();
  if (!cell && !text && !paragraph && !parent && !format) {
    // A cell style that sets nothing ("Default") is the workbook's default style: a cell
    // naming it has a style of its own, not its column's.
    if (style.Attr(kStyleNs, "family") == u"table-cell") {
      SpreadSheetCellStyleHandle*& slot = cellStyles_[name];
      // The map owns one reference per entry, so the replaced handle's is given back and a new one
      // is taken for the default style.
      if (slot) slot->Release();
      slot = styles.DefaultStyle();
      slot->AddRef();
    }
    return;
  }

  // Properties start from the parent's, as a style inherits what it does not set.
  std::unique_ptr<SpreadSheetCellStyleHandle> handle(parent ? parent->Clone()
                                                            : styles.DefaultStyle()->Clone());
  // The general format is the built-in one.
  if (format)
    handle->SetDataFormat(*format == u"General" ? reader_.AddNumberFormat(u"", 0)
                                                : reader_.AddNumberFormat(*format, -1));
  if (cell) {
    if (const String* color = cell->Find(kFoNs, "background-color")) {
      // A transparent background is no fill: the default brush, so that such a style is
      // the default style when nothing else differs.
      SpreadSheetBrushHandle* brush = *color == u"transparent"
                                          ? styles.Brushes().DefaultBrush()->Clone()
                                          : handle->Brush()->Clone();
      // The brush may come from a parent with another fill, so a colour also has to force the
      // solid style to show.
      if (*color != u"transparent") {
        brush->BackgroundColor = StringToColor(*color);
        brush->Style = SpreadSheetCellFillStyle::sscfsSolid;
      }
      handle->SetBrush(reader_.AddBrush(brush));
    }
    // The position in this list is the side's index in the borders handle: 0 left, 1 top, 2 right,
    // 3 bottom.
    static constexpr std::string_view kSides[] = {"border-left", "border-top", "border-right",
                                                  "border-bottom"};
    const String* all = cell->Find(kFoNs, "border");
    bool anySide = all != nullptr;
    for (std::string_view side : kSides) anySide = anySide || cell->Has(kFoNs, side);
    // Without any border attribute the inherited borders are left as they are, and no new handle
    // is made.
    if (anySide) {
      std::unique_ptr<SpreadSheetBordersHandle> borders(handle->Borders()->Clone());
      if (all) {
        // The common value is parsed once into side 0 and copied to the other three.
        ODSReadBorder(*all, *borders, 0);
        for (size_t s = 1; s < 4; ++s) {
          borders->BorderStyle[s] = borders->BorderStyle[0];
          borders->BorderColor[s] = borders->BorderColor[0];
          borders->BorderIsAuto[s] = borders->BorderIsAuto[0];
        }
      }
      // Runs after the common border so that single sides win: border "0.74pt solid #000000" with
      // border-left "none" leaves lines on three sides.
      for (size_t s = 0; s < 4; ++s)
        if (const String* value = cell->Find(kFoNs, kSides[s])) ODSReadBorder(*value, *borders, s);
      handle->SetBorders(reader_.AddBorders(borders.release()));
    }
    if (const String* align = cell->Find(kStyleNs, "vertical-align"))
      handle->SetAlignVert(StringToAlignVert(*align));
    // Starts from the inherited states, so only the flags whose attributes are present change.
    SpreadSheetCellStates states = handle->States();
    using S = SpreadSheetCellState;
    if (const String* shrink = cell->Find(kStyleNs, "shrink-to-fit"))
      states = WithState(states, S::csShrinkToFit, *shrink == u"true");
    if (const String* wrap = cell->Find(kFoNs, "wrap-option"))
      states = WithState(states, S::csWordWrap, *wrap == u"wrap");
    // Cells are protected unless the style says otherwise.
    if (const String* protect = cell->Find(kStyleNs, "cell-protect")) {
      // Two flags come from one attribute: "protected" locks only, "formula-hidden" hides only,
      // "hidden-and-protected" does both, and any other value, such as "none", clears both.
      const bool hidden = *protect == u"hidden-and-protected" || *protect == u"formula-hidden" ||
                          *protect == u"protected formula-hidden";
      const bool locked = *protect == u"protected" || *protect == u"hidden-and-protected" ||
                          *protect == u"protected formula-hidden";
      states = WithState(states, S::csLocked, locked);
      states = WithState(states, S::csHidden, hidden);
    }
    handle->SetStates(states);
  }
  // The base is the font the handle already has, the parent's if there is one, so only the
  // attributes given differ from it.
  if (text) handle->SetFont(reader_.AddFont(ODSTextFont(*text, *handle->Font())));
  if (paragraph) {
    if (const String* v = paragraph->Find(kFoNs, "text-align"))
      handle->SetAlignHorz(StringToAlignHorz(*v));
    if (const String* v = paragraph->Find(kFoNs, "margin-left"))
      handle->SetAlignHorzIndent(std::clamp(StringToSize(*v), 0, kMaxAlignHorzIndent));
  }
  // Ownership of the clone passes to the reader here. Only the returned handle may be used from
  // now on, as it need not be the one passed in.
  SpreadSheetCellStyleHandle* interned = reader_.AddCellStyle(handle.release());
  // Taken before the old entry is released: if both are the same handle, its count cannot fall to
  // zero in between.
  interned->AddRef();
  // A later style of the same name (the content's automatic styles) replaces the earlier.
  SpreadSheetCellStyleHandle*& slot = cellStyles_[name];
  if (slot) slot->Release();
  slot = interned;
}

// ---- Number styles -----------------------------------------------------------------------

namespace {

// Literal text of a number style, quoted so that its letters are not read as format codes.
String ODSQuotedText(const String& text) {
  // A percent sign has to stay bare, as in quotes it would be plain text and the number would not
  // be scaled by 100.
  if (text.empty() || text == u"%") return text;
  bool plain = true;
  for (char16_t c : text)
    if (String(u" -/:()+$").find(c) == String::npos) plain = false;
  // Separators that need no quoting stay bare, which keeps codes such as "d/m" readable. " kg" on
  // the other hand becomes "\" kg\"".
  if (plain) return text;
  // A text that itself holds a quote cannot be put in quotes, so each character is escaped with a
  // backslash instead.
  if (text.find(u'"') == String::npos) return u"\"" + text + u"\"";
  String out;
  for (char16_t c : text) {
    out += u'\\';
    out += c;
  }
  return out;
}

// The integer places of a number: `digits` zeros, grouped as "#,##0" when asked, with the
// texts embedded at their places (counted in digits from the decimal point: "00-00-0000").
String ODSIntegerPart(const Element& e, int64_t digits, bool grouping) {
  // Pairs of position and text. Positions are capped at 30, which bounds the number of
  // placeholders written below.
  std::vector<std::pair<int64_t, String>> embedded;
  for (const Element& child : e.Children)
    if (child.Is(kNumberNs, "embedded-text"))
      embedded.emplace_back(
          std::min<int64_t>(ODSLeadingInteger(child.Attr(kNumberNs, "position")), 30),
          child.AllText());
  if (embedded.empty()) {
    String out;
    // One digit gives "#," + "##" + "0", thus "#,##0"; three or more digits need no filler.
    if (grouping) out = u"#," + String(static_cast<size_t>(std::max<int64_t>(3 - digits, 0)), u'#');
    return out + String(static_cast<size_t>(digits), u'0');
  }
  // A placeholder left of the first text, for the digits beyond those shown ("# ##0").
  int64_t places = digits;
  // A text at position 3 with one digit raises places to 4, so a "#" stands left of it: "# ##0".
  for (const auto& [position, text] : embedded) places = std::max(places, position + 1);
  String out;
  // Runs from the leftmost place down. With eight digits and "-" at 6 and 4 it writes two zeros,
  // the dash, two zeros, the dash and four zeros. The extra step to -1 writes a text at position
  // 0, right before the decimal point.
  for (int64_t i = places - 1; i >= -1; --i) {
    // The texts standing left of digit i (those at position i + 1), then the digit.
    for (const auto& [position, text] : embedded)
      if (position == i + 1) out += ODSQuotedText(text);
    // The rightmost places, as many as digits, always show; those added only to carry a text show
    // a digit only if there is one.
    if (i >= 0) out += i < digits ? u'0' : u'#';
  }
  return out;
}

// The decimals: the places always shown as "0", the others up to decimal-places as "#".
String ODSDecimalPart(const Element& e) {
  // The cap keeps the code short whatever count the document claims.
  const int64_t decimals =
      std::min<int64_t>(ODSLeadingInteger(e.Attr(kNumberNs, "decimal-places")), 30);
  const int64_t shown =
      e.Has(kNumberNs, "min-decimal-places")
          ? std::min<int64_t>(ODSLeadingInteger(e.Attr(kNumberNs, "min-decimal-places")), decimals)
          : decimals;
  if (decimals < 1) return String();
  // decimal-places 4 with min-decimal-places 2 gives ".00##". The minimum was limited to decimals,
  // so the second count cannot be negative.
  return u"." + String(static_cast<size_t>(shown), u'0') +
         String(static_cast<size_t>(decimals - shown), u'#');
}

String ODSNumberPart(const Element& e) {
  // Without a count of decimals the number shows as many as it needs: the general format
  // (LibreOffice's own default style is written so).
  if (!e.Has(kNumberNs, "decimal-places") && !e.Has(kNumberNs, "min-decimal-places"))
    return e.Attr(kNumberNs, "grouping") == u"true" ? u"#,##0" : u"General";
  const int64_t digits =
      std::min<int64_t>(ODSLeadingInteger(e.Attr(kNumberNs, "min-integer-digits")), 30);
  // Two decimals, one integer digit and grouping join to "#,##0.00".
  String out =
      ODSIntegerPart(e, digits, e.Attr(kNumberNs, "grouping") == u"true") + ODSDecimalPart(e);
  // A display factor of 1000 per trailing separator ("#,##0," shows thousands).
  for (double factor = 0; core::TryStrToFloat(e.Attr(kNumberNs, "display-factor"), factor) &&
                          factor >= 1000 && out.size() < 64;
       factor /= 1000)
    out += u',';
  return out;
}

// "0.00E+00"; an exponent interval of n places integer digits in multiples of n ("##0.0E+0").
String ODSScientificPart(const Element& e) {
  const int64_t digits =
      std::min<int64_t>(ODSLeadingInteger(e.Attr(kNumberNs, "min-integer-digits")), 30);
  const int64_t interval =
      std::min<int64_t>(ODSLeadingInteger(e.Attr(kNumberNs, "exponent-interval")), 30);
  // An interval of 3 with one digit gives "##0"; an interval no larger than the digits adds no
  // placeholder.
  String out = String(static_cast<size_t>(std::max<int64_t>(interval - digits, 0)), u'#') +
               String(static_cast<size_t>(digits), u'0');
  // With neither an interval nor digits there would be nothing before the decimals, so one zero is
  // written.
  if (out.empty()) out = u"0";
  out += ODSDecimalPart(e);
  // The sign is shown for positive exponents unless the attribute says "false".
  out += e.Attr(kNumberNs, "forced-exponent-sign") == u"false" ? u"E-" : u"E+";
  const int64_t exponent =
      std::clamp<int64_t>(ODSLeadingInteger(e.Attr(kNumberNs, "min-exponent-digits")), 1, 10);
  return out + String(static_cast<size_t>(exponent), u'0');
}

// "# ?/?", "# ?/8", "?/??": a whole part when min-integer-digits is given, the numerator's
// places, and the denominator's places or its fixed value.
String ODSFractionPart(const Element& e) {
  String out;
  // The mere presence of the attribute makes a whole part: 0 gives "# ?/?", while without it the
  // whole fraction is written as "?/?".
  if (e.Has(kNumberNs, "min-integer-digits")) {
    const int64_t digits =
        std::min<int64_t>(ODSLeadingInteger(e.Attr(kNumberNs, "min-integer-digits")), 30);
    out = digits == 0 ? String(u"#") : ODSIntegerPart(e, digits, false);
    if (e.Attr(kNumberNs, "grouping") == u"true" && digits == 0) out = u"#,##0";
    out += u' ';
  }
  const int64_t numerator =
      std::clamp<int64_t>(ODSLeadingInteger(e.Attr(kNumberNs, "min-numerator-digits")), 1, 10);
  out += String(static_cast<size_t>(numerator), u'?') + u"/";
  // A fixed denominator ends the code with its value, as in "# ?/8". Missing or out of range, it
  // falls through to placeholders.
  if (const int64_t fixed = ODSLeadingInteger(e.Attr(kNumberNs, "denominator-value"));
      fixed >= 1 && fixed <= 99999)
    return out + core::IntToStr(fixed);
  int64_t places =
      std::clamp<int64_t>(ODSLeadingInteger(e.Attr(kNumberNs, "min-denominator-digits")), 1, 7);
  if (const int64_t largest = ODSLeadingInteger(e.Attr(kNumberNs, "max-denominator-value"));
      largest >= 1)
    places = std::clamp<int64_t>(static_cast<int64_t>(core::IntToStr(largest).size()), 1, 7);
  return out + String(static_cast<size_t>(places), u'?');
}

}  // namespace

// Works in two steps: the style's own children give one code, then its map elements bring in the
// codes of other styles as sections for certain values. Those are looked up in known, so they have
// to be read before this style. The warn callback may be empty.
String StyleSet::NumberFormatCode(const Element& style, const std::map<String, String>& known,
                                  const std::function<void(StringView)>& warn) {
  String code;
  // A time style that does not truncate its first unit counts it on past a day ("[h]").
  bool elapsedPending = style.Attr(kNumberNs, "truncate-on-overflow") == u"false";
  // Brackets only the first time unit written: hours, minutes and seconds in the long style give
  // "[hh]:mm:ss". The flag is cleared on use, so the later units stay plain.
  const auto time = [&elapsedPending](const char16_t* letters) {
    if (!elapsedPending) return String(letters);
    elapsedPending = false;
    return u"[" + String(letters) + u"]";
  };
  bool textSection = false;
  for (const Element& e : style.Children) {
    // Blanks between the elements, which ReadElement keeps, are layout; literal text comes in its
    // own number element.
    if (e.IsText()) continue;
    const bool isLong = e.Attr(kNumberNs, "style") == u"long";
    if (e.Is(kNumberNs, "number")) {
      code += ODSNumberPart(e);
    } else if (e.Is(kNumberNs, "scientific-number")) {
      code += ODSScientificPart(e);
    } else if (e.Is(kNumberNs, "fraction")) {
      code += ODSFractionPart(e);
    } else if (e.Is(kNumberNs, "text-content")) {
      code += u'@';
      textSection = true;
    } else if (e.Is(kNumberNs, "text")) {
      code += ODSQuotedText(e.AllText());
    } else if (e.Is(kNumberNs, "fill-character")) {
      const String fill = e.AllText();
      // "*" repeats the one character after it, so only the first is taken.
      if (!fill.empty()) code += u"*" + fill.substr(0, 1);
    } else if (e.Is(kNumberNs, "currency-symbol")) {
      code += ODSQuotedText(e.AllText());
    } else if (e.Is(kNumberNs, "day")) {
      code += isLong ? u"dd" : u"d";
    } else if (e.Is(kNumberNs, "day-of-week")) {
      code += isLong ? u"dddd" : u"ddd";
    } else if (e.Is(kNumberNs, "month")) {
      if (e.Attr(kNumberNs, "textual") == u"true")
        code += isLong ? u"mmmm" : u"mmm";
      else
        code += isLong ? u"mm" : u"m";
    } else if (e.Is(kNumberNs, "year")) {
      code += isLong ? u"yyyy" : u"yy";
    } else if (e.Is(kNumberNs, "hours")) {
      code += time(isLong ? u"hh" : u"h");
    } else if (e.Is(kNumberNs, "minutes")) {
      code += time(isLong ? u"mm" : u"m");
    } else if (e.Is(kNumberNs, "seconds")) {
      code += time(isLong ? u"ss" : u"s");
      // Fractions of a second: as many zeros as decimals.
      const int64_t decimals =
          std::min<int64_t>(ODSLeadingInteger(e.Attr(kNumberNs, "decimal-places")), 9);
      // Two decimals give "ss.00". The point is written here because the format has no element for
      // it.
      if (decimals >= 1) code += u"." + String(static_cast<size_t>(decimals), u'0');
    } else if (e.Is(kNumberNs, "am-pm")) {
      code += u"AM/PM";
    } else if (e.Is(kStyleNs, "text-properties")) {
      // A colour can be written only as a palette number, one more than its index, so palette[2]
      // gives "[Color3]". A colour that the palette lacks is dropped.
      const Color color = StringToColor(e.Attr(kFoNs, "color"));
      const Color* palette = DefaultPalette();
      for (int i = 1; i < kDefaultPaletteSize; ++i)
        if (palette[i] == color) {
          code += u"[Color" + core::IntToStr(i + 1) + u"]";
          break;
        }
    }
  }
  // Without a code of its own the style has no default section, so its maps are not looked at.
  if (code.empty()) return code;
  // Conditions: the mapped styles' codes in their order, with their conditions.
  struct MappedCode {
    String Condition;  // without "value()" and spaces, as "<=-25"; empty for every number
    String Code;
  };
  std::vector<MappedCode> maps;
  for (const Element& e : style.Children) {
    if (!e.Is(kStyleNs, "map")) continue;
    const String applied = e.Attr(kStyleNs, "apply-style-name");
    const auto it = known.find(applied);
    String condition = e.Attr(kStyleNs, "condition");
    // Lower case and no blanks give each condition one spelling, as the section logic below
    // compares them as plain texts.
    for (char16_t& c : condition)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    condition.erase(std::remove(condition.begin(), condition.end(), u' '), condition.end());
    // The one form a number style's condition takes: value() with a comparison.
    double limit = 0;
    // Starts right behind "value()", which is seven characters long, and moves over the comparison
    // signs to the first character of the number.
    size_t digits = 7;
    while (digits < condition.size() && (condition[digits] == u'<' || condition[digits] == u'>' ||
                                         condition[digits] == u'=' || condition[digits] == u'!'))
      ++digits;
    // The prefix is tested first, so substr is not reached for a condition too short to hold it.
    // At least one comparison sign is required, and the rest has to be a number.
    const bool readable = condition.starts_with(u"value()") && digits > 7 &&
                          core::TryStrToFloat(StringView(condition).substr(digits), limit);
    if (it == known.end() || !readable) {
      // The style shows the other numbers as they are.
      if (warn)
        warn(it == known.end()
                 ? u"The \"" + applied + u"\" number style cannot be found"
                 : u"The \"" + e.Attr(kStyleNs, "condition") + u"\" condition cannot be read");
      // Skips just this map; the others still count.
      continue;
    }
    condition.erase(0, 7);
    // The signs change to those of format codes: "!=0" becomes "<>0" and "==0" becomes "=0".
    if (condition.starts_with(u"!=")) condition.replace(0, 2, u"<>");
    if (condition.starts_with(u"==")) condition.erase(0, 1);
    // Up to or from the largest number there is: every number ("m/d;@" is written so).
    const double largest = 1.7976931348623157e308 * 0.999999;
    // The limit is compared with a value slightly below the largest double, since a document
    // writes that number rounded. A condition that holds for all numbers is emptied, the mark for
    // "always".
    if (((condition.starts_with(u"<=") || condition.starts_with(u"<")) && limit >= largest) ||
        ((condition.starts_with(u">=") || condition.starts_with(u">")) && limit <= -largest))
      condition.clear();
    maps.push_back({std::move(condition), it->second});
  }
  // Without usable maps the style's own code is the whole format.
  if (maps.empty()) return code;
  // Finds the first map whose condition has exactly this text; an empty key finds the one that
  // covers all numbers.
  const auto m = [&](const char16_t* key) -> const String* {
    for (const MappedCode& map : maps)
      if (map.Condition == key) return &map.Code;
    return nullptr;
  };
  // A text style ("@") is the text section after the sections for numbers its maps give.
  if (const String* all = m(u"")) return textSection ? *all + u";" + code : *all;
  // Conditions on the sign alone fit the fixed order of sections, positive, negative, zero and
  // text, and need no brackets.
  const auto signOnly = std::all_of(maps.begin(), maps.end(), [](const MappedCode& map) {
    return map.Condition == u">=0" || map.Condition == u"<=0" || map.Condition == u">0" ||
           map.Condition == u"<0" || map.Condition == u"=0";
  });
  if (signOnly && textSection) {
    // With ">=0" alone the mapped code serves the numbers and the style's own code the texts, as
    // in "0.00;@".
    if (const String* ge = m(u">=0"); ge && maps.size() == 1) return *ge + u";" + code;
    const String *gt = m(u">0"), *ge = m(u">=0"), *lt = m(u"<0"), *le = m(u"<=0"), *eq = m(u"=0");
    // All four sections are written out, since the text section has to be the fourth. A sign
    // without an exact map uses the wider one, then the general format.
    const String positive = gt ? *gt : ge ? *ge : String(u"General");
    const String negative = lt ? *lt : le ? *le : String(u"-General");
    const String zero = eq ? *eq : ge ? *ge : le ? *le : String(u"General");
    return positive + u";" + negative + u";" + zero + u";" + code;
  }
  if (signOnly) {
    // The style's own code is for the values left over, here the negative ones: ">=0" mapped to
    // "0.00" over "-0.00" gives "0.00;-0.00".
    if (const String* ge = m(u">=0")) return *ge + u";" + code;
    // The mapped code stands twice because "<=0" covers both the negative and the zero section.
    if (const String* le = m(u"<=0")) return code + u";" + *le + u";" + *le;
    // With two of the three signs mapped, the style's own code fills the place of the third. A
    // single one of them falls through to the bracketed form below.
    const String *gt = m(u">0"), *lt = m(u"<0"), *eq = m(u"=0");
    if (gt && lt) return *gt + u";" + *lt + u";" + code;
    if (gt && eq) return *gt + u";" + code + u";" + *eq;
    if (lt && eq) return code + u";" + *lt + u";" + *eq;
  }
  // Other conditions: the first two mapped styles with their conditions, then the style
  // for every other number (or, a text style, for texts).
  String out;
  // Two bracketed conditions are the most a format code can hold, so any further maps are left
  // out.
  for (size_t i = 0; i < maps.size() && i < 2; ++i)
    out += u"[" + maps[i].Condition + u"]" + maps[i].Code + u";";
  return out + code;
}

void StyleSet::ReadNumberStyle(const Element& style) {
  String code = NumberFormatCode(style, dataFormats_, [this](StringView message) {
    reader_.DoError(message, SpreadSheetMessageType::ssmtWarning);
  });
  // An empty code is not stored, so cell styles naming it find no format and keep the inherited
  // one. A later style of the same name replaces the earlier.
  if (!code.empty()) dataFormats_[style.Attr(kStyleNs, "name")] = std::move(code);
}

// ---- Page setup --------------------------------------------------------------------------

namespace {

// Compares whole tokens, ignoring ASCII case: "Grid headers" contains "grid", but "gridlines" does
// not.
bool ODSContainsWord(StringView words, StringView word) {
  size_t start = 0;
  while (start <= words.size()) {
    const size_t space = words.find(u' ', start);
    const StringView token =
        words.substr(start, (space == StringView::npos ? words.size() : space) - start);
    if (token.size() == word.size() &&
        std::equal(token.begin(), token.end(), word.begin(), [](char16_t a, char16_t b) {
          const auto lower = [](char16_t c) {
            return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
          };
          return lower(a) == lower(b);
        }))
      return true;
    if (space == StringView::npos) break;
    start = space + 1;
  }
  return false;
}

bool ODSSameText(StringView a, StringView b) {
  // At equal length a word without blanks can match only if it is the entire text, so this is a
  // comparison that ignores case.
  return a.size() == b.size() && ODSContainsWord(a, b);
}

// A header or footer paragraph as section text: fields as their codes, "&" doubled.
void ODSHeaderText(const Element& e, String& out) {
  for (const Element& child : e.Children) {
    if (child.IsText()) {
      // A single "&" would start a field code, so "A&B" has to become "A&&B" to print as written.
      for (char16_t c : child.Text) {
        out += c;
        if (c == u'&') out += u'&';
      }
      continue;
    }
    // Each field puts out its code and skips its content, which is only the value last shown and
    // would otherwise be printed as well.
    if (child.Ns == kTextNs) {
      if (child.Local == "page-number") {
        out += u"&P";
        continue;
      }
      if (child.Local == "page-count") {
        out += u"&N";
        continue;
      }
      if (child.Local == "sheet-name") {
        out += u"&A";
        continue;
      }
      if (child.Local == "date") {
        out += u"&D";
        continue;
      }
      if (child.Local == "time") {
        out += u"&T";
        continue;
      }
      if (child.Local == "file-name") {
        out += u"&F";
        continue;
      }
      if (child.Local == "s") {
        // Stands for a run of blanks. A missing count reads as 0 and is raised to one, and 255
        // bounds the output.
        out.append(static_cast<size_t>(
                       std::clamp<int64_t>(ODSLeadingInteger(child.Attr(kTextNs, "c")), 1, 255)),
                   u' ');
        continue;
      }
    }
    // Spans and other wrappers are entered for the text inside them; the formatting they carry is
    // not kept.
    ODSHeaderText(child, out);
  }
}

void ODSReadHeaderFooter(const Element* e, HeaderFooterText& text) {
  // A missing or hidden header leaves Present unset, which makes TableStyle::ApplyTo skip it.
  if (!e || !ODSBoolean(e->Attr(kStyleNs, "display"), true)) return;
  text.Present = true;
  static constexpr std::string_view kRegions[] = {"region-left", "region-center", "region-right"};
  bool regions = false;
  for (std::string_view region : kRegions) regions = regions || e->Child(kStyleNs, region);
  // Region elements fill the left, centre and right sections, each from its first paragraph; other
  // content is then not looked at.
  if (regions) {
    for (size_t i = 0; i < 3; ++i)
      if (const Element* region = e->Child(kStyleNs, kRegions[i]))
        if (const Element* p = region->Child(kTextNs, "p")) ODSHeaderText(*p, text.Sections[i]);
    return;
  }
  // Without regions only the first child element counts, and a paragraph there goes to the centre
  // section.
  for (const Element& child : e->Children) {
    if (child.IsText()) continue;
    if (child.Is(kTextNs, "p")) ODSHeaderText(child, text.Sections[1]);
    break;
  }
}

}  // namespace

void StyleSet::ReadMasterPage(const Element& page) {
  const String name = page.Attr(kStyleNs, "name");
  MasterPage& master = masterPages_[name];
  // Resets the entry in place, so that a second definition starts clean while table styles that
  // already point to it stay valid.
  master = MasterPage();
  master.DisplayName = page.Attr(kStyleNs, "display-name");
  const Element* footerLeft = page.Child(kStyleNs, "footer-left");
  const Element* headerLeft = page.Child(kStyleNs, "header-left");
  // An even-pages text only when the left pages have their own.
  if (footerLeft && ODSBoolean(footerLeft->Attr(kStyleNs, "display"), true)) {
    ODSReadHeaderFooter(page.Child(kStyleNs, "footer"), master.Texts[2]);
    ODSReadHeaderFooter(footerLeft, master.Texts[0]);
  } else {
    ODSReadHeaderFooter(page.Child(kStyleNs, "footer"), master.Texts[0]);
  }
  if (headerLeft && ODSBoolean(headerLeft->Attr(kStyleNs, "display"), true)) {
    ODSReadHeaderFooter(headerLeft, master.Texts[1]);
    ODSReadHeaderFooter(page.Child(kStyleNs, "header"), master.Texts[3]);
  } else {
    ODSReadHeaderFooter(page.Child(kStyleNs, "header"), master.Texts[1]);
  }
  // Layouts are stored by ReadStyles before any master page is read; an unknown name leaves a null
  // pointer, and ApplyTo then skips the page setup.
  const auto layout = pageLayouts_.find(page.Attr(kStyleNs, "page-layout-name"));
  master.Layout = layout == pageLayouts_.end() ? nullptr : &layout->second;
  // Table styles read before their master page.
  for (const auto& [table, masterName] : tableMasterNames_)
    if (masterName == name)
      if (auto it = tableStyles_.find(table); it != tableStyles_.end())
        it->second.PageStyle = &master;
}

void StyleSet::ReadPageLayout(const Element& element) {
  PageLayout& layout = pageLayouts_[element.Attr(kStyleNs, "name")];
  // Overwritten rather than erased and added again, because master pages may already hold this
  // entry's address.
  layout = PageLayout();
  using M = SpreadSheetTableViewOptionsPrintPageMargins;
  // Takes the height from the style element itself or else from its properties child. When neither
  // has one, the flag and the value stay untouched.
  const auto minHeight = [](const Element* style, bool& has, double& value) {
    const Element* p = style ? style->Child(kStyleNs, "header-footer-properties") : nullptr;
    const String* height = style ? style->Find(kFoNs, "min-height") : nullptr;
    if (!height && p) height = p->Find(kFoNs, "min-height");
    if (!height) return;
    has = true;
    value = StringToInches(*height);
  };
  minHeight(element.Child(kStyleNs, "header-style"), layout.HasHeaderMargin,
            layout.Margins[M::Header]);
  minHeight(element.Child(kStyleNs, "footer-style"), layout.HasFooterMargin,
            layout.Margins[M::Footer]);
  // A margin the page layout leaves out is LibreOffice's page style default, 2 cm (fo:margin
  // gives all four sides, a side of its own wins).
  layout.HasMargins = true;
  const Element* p = element.Child(kStyleNs, "page-layout-properties");
  const String* all = p ? p->Find(kFoNs, "margin") : nullptr;
  // 2 cm are 2 / 2.54, about 0.787 inches, the unit in which all margins are kept.
  const double side = all ? StringToInches(*all) : 2 / 2.54;
  const std::pair<M::Margin, const char*> sides[] = {{M::Left, "margin-left"},
                                                     {M::Right, "margin-right"},
                                                     {M::Bottom, "margin-bottom"},
                                                     {M::Top, "margin-top"}};
  for (const auto& [margin, name] : sides) {
    const String* own = p ? p->Find(kFoNs, name) : nullptr;
    // With margin "1in" and margin-left "0.5in" the left side gets 0.5 and the other three get 1.
    layout.Margins[margin] = own ? StringToInches(*own) : side;
  }
  // Placed after the margins, so a layout without properties still gets the default ones.
  if (!p) return;
  // When the list is present, what it does not name is switched off; without the attribute the
  // defaults stay.
  if (const String* print = p->Find(kStyleNs, "print")) {
    layout.Headers =
        ODSContainsWord(*print, u"headers") ? DefaultBoolean::bTrue : DefaultBoolean::bFalse;
    layout.GridLines =
        ODSContainsWord(*print, u"grid") ? DefaultBoolean::bTrue : DefaultBoolean::bFalse;
    layout.CommentsAtEnd = ODSContainsWord(*print, u"annotations");
  }
  // A missing number, or a word instead of one, is stored as 0.
  layout.FirstPageNumber =
      static_cast<uint32_t>(ODSLeadingInteger(p->Attr(kStyleNs, "first-page-number")));
  layout.Width = StringToInches(p->Attr(kFoNs, "page-width"));
  layout.Height = StringToInches(p->Attr(kFoNs, "page-height"));
  if (const String* scale = p->Find(kStyleNs, "scale-to")) layout.Scale = StringToPercents(*scale);
  // These numbers are cast to the model's enumerations in TableStyle::ApplyTo; any word but
  // "landscape" counts as portrait.
  if (const String* v = p->Find(kStyleNs, "print-orientation"))
    layout.Orientation = ODSSameText(*v, u"landscape") ? 1 : 2;
  if (const String* v = p->Find(kStyleNs, "print-page-order"))
    layout.PageOrder = ODSSameText(*v, u"ltr") ? 2 : 1;
  // When the attribute is present both directions are set explicitly, so "horizontal" also
  // switches the vertical centring off.
  if (const String* v = p->Find(kStyleNs, "table-centering")) {
    const bool both = ODSSameText(*v, u"both");
    layout.CenterHorz =
        both || ODSSameText(*v, u"horizontal") ? DefaultBoolean::bTrue : DefaultBoolean::bFalse;
    layout.CenterVert =
        both || ODSSameText(*v, u"vertical") ? DefaultBoolean::bTrue : DefaultBoolean::bFalse;
  }
}

}  // namespace qv::sheet::ods
