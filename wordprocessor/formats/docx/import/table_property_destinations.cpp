// Table, row and cell property destinations.
#include "wordprocessor/formats/docx/import/table_property_destinations.h"

#include <algorithm>
#include <cmath>

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_borders.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_floating_position.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace table_property_destinations {

// Reads the property elements of tables, rows and cells into the model's property objects. A
// properties destination opens a batch on its target, its handler table maps child elements to
// small destinations that write into that same target, and its close ends the batch. Many of the
// children are leaves made from one template that takes the reader function as an argument and
// does its work when the element opens. Handlers find the target through the destination on top of
// the importer's stack. Some readers leave the stored value alone when an attribute is missing,
// others store a default, so check which before changing one.
constexpr int32_t kUnset = DestinationAndXmlBasedImporter::kUnsetInteger;

// The cast is unchecked, so these destinations may only be used with an importer that derives from
// WordProcessingMLBaseImporter.
WordProcessingMLBaseImporter& WordOf(RichTextDestinationAndXmlBasedImporter& importer) {
  return static_cast<WordProcessingMLBaseImporter&>(importer);
}

int32_t Twips(RichTextDestinationAndXmlBasedImporter& importer, int32_t value) {
  return importer.GetUnitConverter()->TwipsToModelUnits(value);
}

// Both 0 and 0x00FFFFFF count as having no colour. ReadCellShading relies on this to decide
// whether a cell already has a background.
bool IsEmptyColor(uint32_t color) {
  return color == 0 || color == 0x00FFFFFFu;
}

// The reader value tables: exact text, the caller's default otherwise.
template <typename E>
E Lookup(std::initializer_list<std::pair<const char16_t*, E>> rows, core::StringView text,
         E defaultValue) {
  // The comparison is case-sensitive and the first match wins. A missing attribute arrives as
  // empty text, matches no row in the tables used here, and so gets the same default as an unknown
  // word.
  for (const auto& [name, value] : rows)
    if (text == name) return value;
  return defaultValue;
}

// A missing or unknown type gives Auto, which ReadWidthUnit stores with the number unconverted.
WidthUnitType WidthType(core::StringView text) {
  using W = WidthUnitType;
  return Lookup<W>({{u"auto", W::Auto},
                    {u"pct", W::FiftiethsOfPercent},
                    {u"nil", W::Nil},
                    {u"dxa", W::ModelUnits}},
                   text, W::Auto);
}

RichTextTableRowAlignment RowAlignment(core::StringView text) {
  using A = RichTextTableRowAlignment;
  return Lookup<A>({{u"both", A::Both},
                    {u"center", A::Center},
                    {u"distribute", A::Distribute},
                    {u"left", A::Left},
                    {u"numTab", A::NumTab},
                    {u"right", A::Right}},
                   text, A::Left);
}

// A leaf that reads its element when it opens, over a target of type T.
template <typename T, void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, T&)>
class PropertyLeafDestination : public LeafElementDestination {
 public:
  // The target is not owned. It is part of a model object and has to stay alive until the element
  // has been opened.
  PropertyLeafDestination(RichTextDestinationAndXmlBasedImporter* importer, T* target)
      : LeafElementDestination(importer), target_(target) {}
  // Read is a template argument, so each pair of target type and reader function becomes a class
  // of its own and no function pointer is stored.
  void ProcessElementOpen(XmlReader& reader) override {
    Read(WordOf(*Importer()), reader, *target_);
  }

 private:
  T* target_;
};

// The holder of the properties being read: the table, row or cell properties destination
// on top of the stack.
template <typename Holder>
Holder& HolderOnTop(RichTextDestinationAndXmlBasedImporter& importer) {
  // The cast is unchecked: a handler may ask only for the class whose table it stands in, or for a
  // base of it. The shared core tables ask for the core class, which also fits when a derived
  // destination is on top.
  return *static_cast<Holder*>(importer.PeekDestination());
}

// Width units.

template <bool NonNegative>
void ReadWidthUnit(WordProcessingMLBaseImporter& i, XmlReader& r, WidthUnit& unit) {
  // Nothing is written until both attributes have been read, so an unusable number cannot leave a
  // unit with type ModelUnits and no matching value.
  const WidthUnitType type = WidthType(i.ReadAttribute(r, u"type"));
  const int32_t value = i.GetWpSTIntegerValue(r, u"w");
  // Falls back to Auto and leaves the old number in place. Negative numbers are refused only where
  // the handler asks for it, as for w:tblW and w:tcW; an indent such as -108 twips is accepted.
  if (value == kUnset || (NonNegative && value < 0)) {
    unit.SetType(WidthUnitType::Auto);
    return;
  }
  unit.SetType(type);
  // Only "dxa" values are lengths in twips and need converting. A "pct" value stays as read, in
  // fiftieths of a percent: 2500 stands for 50 percent.
  unit.SetValue(type == WidthUnitType::ModelUnits ? Twips(i, value) : value);
}

template <typename Holder, WidthUnit& (*Target)(Holder&), bool NonNegative = false>
Destination* NewWidth(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  // Target picks the unit out of the holder now, while the holder is still on top of the stack;
  // the leaf keeps just the resulting address.
  return new PropertyLeafDestination<WidthUnit, ReadWidthUnit<NonNegative>>(
      &importer, &Target(HolderOnTop<Holder>(importer)));
}

void ReadHeightUnit(WordProcessingMLBaseImporter& i, XmlReader& r, HeightUnit& unit) {
  using H = HeightUnitType;
  // The rule is stored even when the height cannot be read, and a missing or unknown hRule means a
  // minimum height. A row with just val="400" is therefore at least 400 twips high.
  unit.SetType(Lookup<H>({{u"auto", H::Auto}, {u"exact", H::Exact}, {u"atLeast", H::Minimum}},
                         i.ReadAttribute(r, u"hRule"), H::Minimum));
  const int32_t value = i.GetWpSTIntegerValue(r, u"val");
  if (value != kUnset) unit.SetValue(Twips(i, value));
}

// Cell margins: top, left, bottom, right, each a width unit.
class CellMarginsDestination : public ElementDestination {
 public:
  CellMarginsDestination(RichTextDestinationAndXmlBasedImporter* importer, CellMargins* margins)
      : ElementDestination(importer), margins_(margins) {}
  CellMargins& Margins() const { return *margins_; }
  const ElementHandlerTable& HandlerTable() const override;

 private:
  CellMargins* margins_;
};

template <MarginUnitBase& (CellMargins::*Side)() const>
WidthUnit& MarginOf(CellMarginsDestination& margins) {
  // The side is a template argument, so this one function serves all four margins and can itself
  // be passed to NewWidth as its target.
  return (margins.Margins().*Side)();
}

const ElementHandlerTable& CellMarginsDestination::HandlerTable() const {
  // Serves both w:tblCellMar and w:tcMar, as the two hold the same four elements. Negative margins
  // are not refused here, because NewWidth is used with its default.
  static const ElementHandlerTable table{
      {"top", NewWidth<CellMarginsDestination, MarginOf<&CellMargins::Top>>},
      {"left", NewWidth<CellMarginsDestination, MarginOf<&CellMargins::Left>>},
      {"bottom", NewWidth<CellMarginsDestination, MarginOf<&CellMargins::Bottom>>},
      {"right", NewWidth<CellMarginsDestination, MarginOf<&CellMargins::Right>>},
  };
  return table;
}

// Borders.

// The style of a border element; Nil stands for None. A text no row has gives `unknown`.
bool ReadBorderStyle(WordProcessingMLBaseImporter& i, XmlReader& r, BorderLineStyle& style) {
  const core::String text = i.ReadAttribute(r, u"val");
  // On false, style is left untouched and the caller must not store it.
  if (text.empty()) return false;
  const BorderLineStyle read =
      BorderLineStyleTable().GetKeyByOpenXmlStringDef(text, BorderLineStyle::Disabled);
  // Disabled doubles as the mark for "not found", so the text is compared as well to tell a real
  // "disabled" from an unknown word.
  if (read == BorderLineStyle::Disabled && text != u"disabled") return false;
  style = read == BorderLineStyle::Nil ? BorderLineStyle::None : read;
  return true;
}

// Sizes come in eighths of a point: 4 is 0.5 points and 12 is 1.5 points. The conversion runs in
// floating point and rounds once at the end, so fractions of a point are not lost early.
int32_t BorderWidth(WordProcessingMLBaseImporter& i, int32_t size) {
  return static_cast<int32_t>(
      std::nearbyint(i.GetUnitConverter()->PointsToModelUnitsF(static_cast<float>(size) * 0.125f)));
}

// A table border: only the attributes present are stored.
void ReadTableBorder(WordProcessingMLBaseImporter& i, XmlReader& r, BorderBase& border) {
  BorderLineStyle style = BorderLineStyle::None;
  // A missing or unknown style leaves the border's style as it was, unlike in ReadCellBorder,
  // where it counts as None.
  if (ReadBorderStyle(i, r, style)) border.SetStyle(style);
  if (const std::optional<uint32_t> color = i.GetWpSTColorOrNullValue(r, u"color"))
    border.SetColor(*color);
  if (const std::optional<bool> frame = i.GetWpSTOnOffNullValue(r, u"frame"))
    border.SetFrame(*frame);
  if (const std::optional<bool> shadow = i.GetWpSTOnOffNullValue(r, u"shadow"))
    border.SetShadow(*shadow);
  const int32_t space = i.GetWpSTIntegerValue(r, u"space");
  // The offset is in whole points, while the width below is in eighths of a point, so the two need
  // different conversions.
  if (space != kUnset) border.SetOffset(i.GetUnitConverter()->PointsToModelUnits(space));
  const int32_t size = i.GetWpSTIntegerValue(r, u"sz");
  if (size != kUnset) border.SetWidth(BorderWidth(i, size));
}

// A cell border: all six values, or nothing when all are defaults (so it is inherited). "nil"
// is not the default "none": it stores an explicit empty border.
void ReadCellBorder(WordProcessingMLBaseImporter& i, XmlReader& r, BorderBase& border) {
  const core::String text = i.ReadAttribute(r, u"val");
  BorderLineStyle style = BorderLineStyle::None;
  bool nil = false;
  if (!text.empty()) {
    const BorderLineStyle read =
        BorderLineStyleTable().GetKeyByOpenXmlStringDef(text, BorderLineStyle::None);
    // Nil has to be noted before it is folded into None. Without the flag, val="nil" on its own
    // would look like a border full of defaults and be dropped below, and the inherited border
    // would show again.
    nil = read == BorderLineStyle::Nil;
    style = nil ? BorderLineStyle::None : read;
  }
  const uint32_t color = i.GetWpSTColorValue(r, u"color");
  const bool frame = i.GetWpSTOnOffValue(r, u"frame", false);
  const bool shadow = i.GetWpSTOnOffValue(r, u"shadow", false);
  // Missing and negative numbers both become 0, so they count as defaults in the test below.
  const int32_t space = std::max(0, i.GetWpSTIntegerValue(r, u"space", 0));
  const int32_t size = std::max(0, i.GetWpSTIntegerValue(r, u"sz", 0));
  // A "none" border with colour 0 and no other values returns here and the border stays unset. The
  // same element with sz="4" passes the test, and then all six values are stored, the defaults
  // among them.
  if (!nil && style == BorderLineStyle::None && color == 0 && !frame && !shadow && space == 0 &&
      size == 0)
    return;
  border.SetStyle(style);
  border.SetColor(color);
  border.SetFrame(frame);
  border.SetShadow(shadow);
  border.SetOffset(i.GetUnitConverter()->PointsToModelUnits(space));
  border.SetWidth(BorderWidth(i, size));
}

class BordersDestination : public ElementDestination {
 public:
  BordersDestination(RichTextDestinationAndXmlBasedImporter* importer, BordersBase* borders)
      : ElementDestination(importer), borders_(borders) {}
  BordersBase& Borders() const { return *borders_; }

 private:
  BordersBase* borders_;
};

template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, BorderBase&),
          BorderBase& (*Side)(BordersBase&)>
Destination* NewBorder(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  // The reader and the side are both fixed at compile time, so a table row names the two and needs
  // no lambda of its own.
  return new PropertyLeafDestination<BorderBase, Read>(
      &importer, &Side(HolderOnTop<BordersDestination>(importer).Borders()));
}

// These small functions give each side a name that can be passed to NewBorder as a template
// argument.
BorderBase& TopOf(BordersBase& b) {
  return b.TopBorder();
}
BorderBase& LeftOf(BordersBase& b) {
  return b.LeftBorder();
}
BorderBase& BottomOf(BordersBase& b) {
  return b.BottomBorder();
}
BorderBase& RightOf(BordersBase& b) {
  return b.RightBorder();
}
BorderBase& InsideHorizontalOf(BordersBase& b) {
  return b.InsideHorizontalBorder();
}
BorderBase& InsideVerticalOf(BordersBase& b) {
  return b.InsideVerticalBorder();
}
// The downcast holds only for the borders of a cell. The two diagonal elements therefore appear
// just in the table of TableCellBordersDestination, which is created with a cell's borders.
BorderBase& TopLeftDiagonalOf(BordersBase& b) {
  return static_cast<TableCellBorders&>(b).TopLeftDiagonalBorder();
}
BorderBase& TopRightDiagonalOf(BordersBase& b) {
  return static_cast<TableCellBorders&>(b).TopRightDiagonalBorder();
}

class TableBordersDestination : public BordersDestination {
 public:
  using BordersDestination::BordersDestination;
  const ElementHandlerTable& HandlerTable() const override {
    // Table borders store the attributes that are present one by one, so a partly filled element
    // changes only those parts.
    static const ElementHandlerTable table{
        {"top", NewBorder<ReadTableBorder, TopOf>},
        {"left", NewBorder<ReadTableBorder, LeftOf>},
        {"bottom", NewBorder<ReadTableBorder, BottomOf>},
        {"right", NewBorder<ReadTableBorder, RightOf>},
        {"insideH", NewBorder<ReadTableBorder, InsideHorizontalOf>},
        {"insideV", NewBorder<ReadTableBorder, InsideVerticalOf>},
    };
    return table;
  }
};

class TableCellBordersDestination : public BordersDestination {
 public:
  using BordersDestination::BordersDestination;
  const ElementHandlerTable& HandlerTable() const override {
    // Uses the reader that stores all or nothing, and adds the two diagonals that table borders do
    // not have.
    static const ElementHandlerTable table{
        {"top", NewBorder<ReadCellBorder, TopOf>},
        {"left", NewBorder<ReadCellBorder, LeftOf>},
        {"bottom", NewBorder<ReadCellBorder, BottomOf>},
        {"right", NewBorder<ReadCellBorder, RightOf>},
        {"insideH", NewBorder<ReadCellBorder, InsideHorizontalOf>},
        {"insideV", NewBorder<ReadCellBorder, InsideVerticalOf>},
        {"tl2br", NewBorder<ReadCellBorder, TopLeftDiagonalOf>},
        {"tr2bl", NewBorder<ReadCellBorder, TopRightDiagonalOf>},
    };
    return table;
  }
};

// Floating position.

void ReadFloatingPosition(WordProcessingMLBaseImporter& i, XmlReader& r,
                          TableFloatingPosition& position) {
  // Pairs each attribute with its setter, so the four distances share one loop. A missing
  // attribute skips its setter and the earlier distance remains.
  const std::pair<const char16_t*, void (TableFloatingPosition::*)(int32_t)> kDistances[] = {
      {u"bottomFromText", &TableFloatingPosition::SetBottomFromText},
      {u"leftFromText", &TableFloatingPosition::SetLeftFromText},
      {u"rightFromText", &TableFloatingPosition::SetRightFromText},
      {u"topFromText", &TableFloatingPosition::SetTopFromText}};
  for (const auto& [name, set] : kDistances) {
    const int32_t value = i.GetWpSTIntegerValue(r, name);
    if (value != kUnset) (position.*set)(Twips(i, value));
  }
  const int32_t x = i.GetWpSTIntegerValue(r, u"tblpX");
  if (x != kUnset) {
    position.SetTableHorizontalPosition(Twips(i, x));
    // An offset of 0 is stored but does not by itself make text wrap around the table; any other
    // offset does. Nothing in this function switches wrapping off again.
    if (x != 0) position.SetTextWrapping(TextWrapping::Around);
  }
  const int32_t y = i.GetWpSTIntegerValue(r, u"tblpY");
  if (y != kUnset) {
    position.SetTableVerticalPosition(Twips(i, y));
    if (y != 0) position.SetTextWrapping(TextWrapping::Around);
  }
  using H = HorizontalAnchorTypes;
  const core::String horizontal = i.ReadAttribute(r, u"horzAnchor");
  const H horizontalAnchor =
      horizontal.empty() ? H::Column
      : horizontal == u"column"
          ? H::Page
          : Lookup<H>({{u"text", H::Column}, {u"margin", H::Margin}, {u"page", H::Page}},
                      horizontal, H::Column);
  // Unlike the offsets, the anchor is written even when the attribute is missing, which replaces
  // an earlier value with Column.
  position.SetHorizontalAnchor(horizontalAnchor);
  // An anchor other than the default is enough to make text flow around the table, even with both
  // offsets at 0: horzAnchor="margin" does it.
  if (horizontalAnchor != H::Column) position.SetTextWrapping(TextWrapping::Around);
  using V = VerticalAnchorTypes;
  const core::String vertical = i.ReadAttribute(r, u"vertAnchor");
  // The words "paragraph" and "text" both mean the paragraph anchor. A missing or unknown word
  // gives Margin, the one value that leaves wrapping alone below.
  const V verticalAnchor =
      vertical.empty() ? V::Margin
      : vertical == u"paragraph"
          ? V::Paragraph
          : Lookup<V>({{u"text", V::Paragraph}, {u"margin", V::Margin}, {u"page", V::Page}},
                      vertical, V::Margin);
  position.SetVerticalAnchor(verticalAnchor);
  if (verticalAnchor != V::Margin) position.SetTextWrapping(TextWrapping::Around);
  using HA = HorizontalAlignMode;
  // Written on each read, so a missing or unknown tblpXSpec resets the alignment to None. The
  // vertical alignment below works the same way.
  position.SetHorizontalAlign(Lookup<HA>({{u"center", HA::Center},
                                          {u"inside", HA::Inside},
                                          {u"left", HA::Left},
                                          {u"outside", HA::Outside},
                                          {u"right", HA::Right}},
                                         i.ReadAttribute(r, u"tblpXSpec"), HA::None));
  using VA = VerticalAlignMode;
  position.SetVerticalAlign(Lookup<VA>({{u"bottom", VA::Bottom},
                                        {u"center", VA::Center},
                                        {u"inline", VA::Inline},
                                        {u"inside", VA::Inside},
                                        {u"outside", VA::Outside},
                                        {u"top", VA::Top}},
                                       i.ReadAttribute(r, u"tblpYSpec"), VA::None));
}

// Shading: the colour the pattern shows, 0 storing nothing.
uint32_t ShadingColor(WordProcessingMLBaseImporter& i, XmlReader& r) {
  // A missing or unreadable pattern counts as Clear. Fill and pattern colour are then merged into
  // the single colour the model keeps, and callers treat 0 as nothing to store.
  const ShadingPattern pattern = i.GetShadingPatternDef(r, u"val", ShadingPattern::Clear);
  return GetActualShadingColor(i.GetWpSTColorValue(r, u"fill"), i.GetWpSTColorValue(r, u"color"),
                               pattern);
}

// Table elements.

using TP = TablePropertiesDestinationCore;

template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, TableProperties&)>
Destination* NewTableLeaf(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  // Asks for the core class, so the same leaf serves a table's own properties and the exceptions
  // of a row.
  return new PropertyLeafDestination<TableProperties, Read>(
      &importer, &HolderOnTop<TP>(importer).Properties());
}

WidthUnit& TablePreferredWidth(TP& d) {
  return d.Properties().PreferredWidth();
}
WidthUnit& TableIndentOf(TP& d) {
  return d.Properties().TableIndent();
}
WidthUnit& TableCellSpacingOf(TP& d) {
  return d.Properties().CellSpacing();
}

void ReadTableLook(WordProcessingMLBaseImporter& i, XmlReader& r, TableProperties& p) {
  using S = NumberStyles::Style;
  // The value is read as hexadecimal, with or without spaces around it: "04A0" is 1184, not a
  // decimal number with a stray letter.
  const int32_t value = i.GetWpSTIntegerValue(
      r, u"val", kUnset, {S::AllowLeadingWhite, S::AllowTrailingWhite, S::AllowHexSpecifier});
  if (value == kUnset) return;
  // Drops the low five bits and keeps the next eight: 0x04A0 shifted right by 5 is 0x25. The cast
  // to unsigned comes first so that a value with the top bit set does not shift in ones.
  p.SetTableLook(static_cast<RichTextTableLookTypes>((static_cast<uint32_t>(value) >> 5) & 0xFF));
}

void ReadTableLayout(WordProcessingMLBaseImporter& i, XmlReader& r, TableProperties& p) {
  using L = RichTextTableLayoutType;
  // A missing or unknown type stores Autofit. Fixed matters beyond this property: it is what makes
  // TableDestination fill in cell widths from the grid at its close.
  p.SetTableLayout(Lookup<L>({{u"autofit", L::Autofit}, {u"fixed", L::Fixed}},
                             i.ReadAttribute(r, u"type"), L::Autofit));
}

void ReadTableOverlap(WordProcessingMLBaseImporter& i, XmlReader& r, TableProperties& p) {
  // Any value except exactly "never" allows overlap, and so does a missing one.
  p.SetIsTableOverlap(i.ReadAttribute(r, u"val") != u"never");
}

void ReadColBandSize(WordProcessingMLBaseImporter& i, XmlReader& r, TableProperties& p) {
  const int32_t value = i.GetWpSTIntegerValue(r, u"val");
  // An unreadable size leaves the band size as it was, so a value set elsewhere is not replaced by
  // the marker for "unset".
  if (value != kUnset) p.SetTableStyleColBandSize(value);
}

void ReadRowBandSize(WordProcessingMLBaseImporter& i, XmlReader& r, TableProperties& p) {
  const int32_t value = i.GetWpSTIntegerValue(r, u"val");
  if (value != kUnset) p.SetTableStyleRowBandSize(value);
}

void ReadTableShading(WordProcessingMLBaseImporter& i, XmlReader& r, TableProperties& p) {
  const uint32_t color = ShadingColor(i, r);
  // A result of 0 is not stored and the background stays as it was. A later w:shd with a colour
  // replaces an earlier one here, while ReadCellShading keeps the first.
  if (color != 0) p.SetBackgroundColor(color);
}

void ReadTableAlignment(WordProcessingMLBaseImporter& i, XmlReader& r, TableProperties& p) {
  p.SetTableAlignment(RowAlignment(i.ReadAttribute(r, u"val")));
}

void ReadAvoidDoubleBorders(WordProcessingMLBaseImporter& i, XmlReader& r, TableProperties& p) {
  // A missing val reads as false here, because the default is passed explicitly.
  p.SetAvoidDoubleBorders(i.GetWpSTOnOffValue(r, u"val", false));
}

// Row elements.

using RP = TableRowPropertiesDestination;

template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, TableRowProperties&)>
Destination* NewRowLeaf(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  // Row counterpart of NewTableLeaf; the destination on top must be a
  // TableRowPropertiesDestination.
  return new PropertyLeafDestination<TableRowProperties, Read>(
      &importer, &HolderOnTop<RP>(importer).Properties());
}

WidthUnit& RowCellSpacingOf(RP& d) {
  return d.Properties().CellSpacing();
}
WidthUnit& RowWidthAfterOf(RP& d) {
  return d.Properties().WidthAfter();
}
WidthUnit& RowWidthBeforeOf(RP& d) {
  return d.Properties().WidthBefore();
}

void ReadCantSplit(WordProcessingMLBaseImporter& i, XmlReader& r, TableRowProperties& p) {
  p.SetCantSplit(i.GetWpSTOnOffValue(r, u"val"));
}

// A grid count within 0 and the bound.
int32_t GridCount(int32_t value) {
  // Keeps a row from claiming an enormous number of grid columns: -2 becomes 0, and anything past
  // kMaxTableGridColumns becomes that bound. The absent marker has to be sorted out before the
  // call, or it would be clamped into a real count.
  return std::clamp(value, 0, kMaxTableGridColumns);
}

void ReadGridAfter(WordProcessingMLBaseImporter& i, XmlReader& r, TableRowProperties& p) {
  const int32_t value = i.GetWpSTIntegerValue(r, u"val");
  if (value != kUnset) p.SetGridAfter(GridCount(value));
}

void ReadGridBefore(WordProcessingMLBaseImporter& i, XmlReader& r, TableRowProperties& p) {
  const int32_t value = i.GetWpSTIntegerValue(r, u"val");
  if (value != kUnset) p.SetGridBefore(GridCount(value));
}

void ReadRowHidden(WordProcessingMLBaseImporter& i, XmlReader& r, TableRowProperties& p) {
  p.SetHideCellMark(i.GetWpSTOnOffValue(r, u"val"));
}

void ReadRowAlignment(WordProcessingMLBaseImporter& i, XmlReader& r, TableRowProperties& p) {
  p.SetTableRowAlignment(RowAlignment(i.ReadAttribute(r, u"val")));
}

void ReadRowHeader(WordProcessingMLBaseImporter& i, XmlReader& r, TableRowProperties& p) {
  p.SetHeader(i.GetWpSTOnOffValue(r, u"val"));
}

void ReadRowHeight(WordProcessingMLBaseImporter& i, XmlReader& r, TableRowProperties& p) {
  ReadHeightUnit(i, r, p.Height());
}

// Cell elements.

using CP = TableCellPropertiesDestinationCore;

template <void (*Read)(WordProcessingMLBaseImporter&, XmlReader&, TableCellProperties&)>
Destination* NewCellLeaf(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  // Works for the core class as well as for TableCellPropertiesDestination, which derives from it,
  // so cell leaves do not depend on a cell being there.
  return new PropertyLeafDestination<TableCellProperties, Read>(
      &importer, &HolderOnTop<CP>(importer).Properties());
}

WidthUnit& CellPreferredWidth(CP& d) {
  return d.Properties().PreferredWidth();
}

void ReadVerticalMerge(WordProcessingMLBaseImporter& i, XmlReader& r, TableCellProperties& p) {
  using M = MergingState;
  // An element without val means Continue, so a bare w:vMerge joins the cell to the one above. The
  // cell that starts a merge has to say "restart".
  p.SetVerticalMerging(
      Lookup<M>({{u"none", M::None}, {u"restart", M::Restart}, {u"continue", M::Continue}},
                i.ReadAttribute(r, u"val"), M::Continue));
}

void ReadGridSpan(WordProcessingMLBaseImporter& i, XmlReader& r, TableCellProperties& p) {
  // An unusable span leaves the stored one alone. TableDestination reads the span back at its
  // close to work out how many grid columns the cell's width covers.
  const int32_t value = i.GetWpSTIntegerValue(r, u"val");
  // A span below 1 is no span; one past the bound would make every row that wide.
  if (value != kUnset && value >= 1) p.SetColumnSpan(std::min(value, kMaxTableGridColumns));
}

void ReadCellShading(WordProcessingMLBaseImporter& i, XmlReader& r, TableCellProperties& p) {
  // The first real colour wins: once the cell has a background, later shading is ignored. This
  // test must come before the write, as it looks at what the properties already hold.
  if (!IsEmptyColor(p.BackgroundColor())) return;
  const uint32_t color = ShadingColor(i, r);
  if (color != 0) p.SetBackgroundColor(color);
}

void ReadFitText(WordProcessingMLBaseImporter& i, XmlReader& r, TableCellProperties& p) {
  p.SetFitText(i.GetWpSTOnOffValue(r, u"val"));
}

void ReadNoWrap(WordProcessingMLBaseImporter& i, XmlReader& r, TableCellProperties& p) {
  p.SetNoWrap(i.GetWpSTOnOffValue(r, u"val"));
}

void ReadHideMark(WordProcessingMLBaseImporter& i, XmlReader& r, TableCellProperties& p) {
  p.SetHideCellMark(i.GetWpSTOnOffValue(r, u"val"));
}

void ReadCellTextDirection(WordProcessingMLBaseImporter& i, XmlReader& r, TableCellProperties& p) {
  using D = TextDirection;
  // A missing or unknown direction is stored as the ordinary left-to-right, top-to-bottom one, so
  // the element overwrites an earlier direction even without a usable val.
  p.SetTextDirection(Lookup<D>({{u"btLr", D::BottomToTopLeftToRight},
                                {u"lrTb", D::LeftToRightTopToBottom},
                                {u"lrTbV", D::LeftToRightTopToBottomRotated},
                                {u"tbLrV", D::TopToBottomLeftToRightRotated},
                                {u"tbRl", D::TopToBottomRightToLeft},
                                {u"tbRlV", D::TopToBottomRightToLeftRotated}},
                               i.ReadAttribute(r, u"val"), D::LeftToRightTopToBottom));
}

void ReadCellVerticalAlignment(WordProcessingMLBaseImporter& i, XmlReader& r,
                               TableCellProperties& p) {
  using V = VerticalAlignment;
  p.SetVerticalAlignment(Lookup<V>(
      {{u"both", V::Both}, {u"bottom", V::Bottom}, {u"center", V::Center}, {u"top", V::Top}},
      i.ReadAttribute(r, u"val"), V::Top));
}

void ReadCellConditionalFormatting(WordProcessingMLBaseImporter& i, XmlReader& r,
                                   TableCellProperties& p) {
  const core::String text = i.ReadAttribute(r, u"val");
  // An empty or missing val stores nothing. Passed on, it would parse as 0 and be written as an
  // explicit "no conditions".
  if (text.empty()) return;
  // The mask keeps the low 13 bits: "100000000000" gives bit 11 and survives, while a 1 in the
  // fourteenth place from the right is parsed and then dropped. Text with other characters makes
  // the parser throw, and the error leaves through this reader.
  p.SetCellConditionalFormatting(static_cast<RichTextConditionalTableStyleFormattingTypes>(
      ParseConditionalFormattingBits(text) & 0x1FFF));
}

}  // namespace table_property_destinations

namespace tpd = table_property_destinations;

// Reads a string of binary digits with the highest bit first. For "0101" the 1 at index 1 sets bit
// 2 and the 1 at index 3 sets bit 0, which gives 5. Empty text gives 0.
uint32_t ParseConditionalFormattingBits(core::StringView text) {
  uint32_t bits = 0;
  const size_t length = text.size();
  for (size_t i = 0; i < length; ++i) {
    const char16_t c = text[i];
    // There is no trimming, so a space or sign anywhere in the text throws too.
    if (c != u'0' && c != u'1')
      throw core::Exception(u"Additional non-parsable characters are at the end of the string");
    if (c == u'1') {
      const size_t bit = length - 1 - i;
      // Checked only for a 1, so any number of leading zeros is accepted. It also keeps the shift
      // below 32, beyond which its result would be undefined.
      if (bit >= 32)
        throw core::Exception(u"Value was either too large or too small for a integer");
      bits |= 1u << bit;
    }
  }
  return bits;
}

// Tables.

const ElementHandlerTable& TablePropertiesDestinationCore::CoreTable() {
  // Holds what a table's own properties and a row's w:tblPrEx have in common. Handlers in it must
  // ask for the core class only, since there is no Table behind a row's exceptions.
  static const ElementHandlerTable table{
      {"tblW", tpd::NewWidth<TablePropertiesDestinationCore, tpd::TablePreferredWidth, true>},
      {"tblInd", tpd::NewWidth<TablePropertiesDestinationCore, tpd::TableIndentOf>},
      {"tblLook", tpd::NewTableLeaf<tpd::ReadTableLook>},
      {"tblBorders",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new tpd::TableBordersDestination(
             &importer, &tpd::HolderOnTop<tpd::TP>(importer).Properties().Borders());
       }},
      {"tblCellMar",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new tpd::CellMarginsDestination(
             &importer, &tpd::HolderOnTop<tpd::TP>(importer).Properties().CellMargins());
       }},
      {"tblCellSpacing", tpd::NewWidth<TablePropertiesDestinationCore, tpd::TableCellSpacingOf>},
      {"tblLayout", tpd::NewTableLeaf<tpd::ReadTableLayout>},
      {"tblOverlap", tpd::NewTableLeaf<tpd::ReadTableOverlap>},
      {"tblpPr",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new tpd::PropertyLeafDestination<TableFloatingPosition, tpd::ReadFloatingPosition>(
             &importer, &tpd::HolderOnTop<tpd::TP>(importer).Properties().FloatingPosition());
       }},
      {"tblStyleColBandSize", tpd::NewTableLeaf<tpd::ReadColBandSize>},
      {"tblStyleRowBandSize", tpd::NewTableLeaf<tpd::ReadRowBandSize>},
      {"shd", tpd::NewTableLeaf<tpd::ReadTableShading>},
      {"jc", tpd::NewTableLeaf<tpd::ReadTableAlignment>},
      {"adb", tpd::NewTableLeaf<tpd::ReadAvoidDoubleBorders>},
  };
  return table;
}

void TablePropertiesDestinationCore::ProcessElementOpen(XmlReader&) {
  // The children write between this call and the matching one in ProcessElementClose. Both test
  // updateBatch_, so it must not change while the element is open, or an update would be ended as
  // an initialisation.
  if (updateBatch_)
    properties_->BeginUpdate();
  else
    properties_->BeginInit();
}

void TablePropertiesDestinationCore::ProcessElementClose(XmlReader&) {
  // Runs after all child elements have been read, so the properties leave the batch with the
  // complete set of values.
  if (updateBatch_)
    properties_->EndUpdate();
  else
    properties_->EndInit();
}

// The base works on the table's properties alone. The table itself is kept as well because the
// style index is set on the table and not on its properties.
TablePropertiesDestination::TablePropertiesDestination(
    RichTextDestinationAndXmlBasedImporter* importer, Table* table)
    : TablePropertiesDestinationCore(importer, &table->GetTableProperties()), table_(table) {}

namespace table_property_destinations {

class TableStyleDestination : public LeafElementDestination {
 public:
  TableStyleDestination(RichTextDestinationAndXmlBasedImporter* importer, Table* table)
      : LeafElementDestination(importer), table_(table) {}
  void ProcessElementOpen(XmlReader& reader) override {
    const int32_t index =
        WordOf(*Importer()).LookupTableStyleIndex(Importer()->ReadAttribute(reader, u"val"));
    // A negative index means the id matched no style, and the table then keeps the style index it
    // has.
    if (index >= 0) table_->SetTableStyleIndexCore(index);
  }

 private:
  Table* table_;
};

class TableCellStyleDestination : public LeafElementDestination {
 public:
  TableCellStyleDestination(RichTextDestinationAndXmlBasedImporter* importer, TableCell* cell)
      : LeafElementDestination(importer), cell_(cell) {}
  void ProcessElementOpen(XmlReader& reader) override {
    const int32_t index =
        WordOf(*Importer()).LookupTableCellStyleIndex(Importer()->ReadAttribute(reader, u"val"));
    // As for tables, an unknown id leaves the cell's present style index in place.
    if (index >= 0) cell_->SetTableCellStyleIndexCore(index);
  }

 private:
  TableCell* cell_;
};

}  // namespace table_property_destinations

const ElementHandlerTable& TablePropertiesDestination::HandlerTable() const {
  // Starts from the core rows and adds w:tblStyle. Asking for the derived class is valid here
  // because this table is returned only by TablePropertiesDestination.
  static const ElementHandlerTable table(
      CoreTable(),
      {{"tblStyle",
        [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
          auto& holder = tpd::HolderOnTop<TablePropertiesDestination>(importer);
          return new tpd::TableStyleDestination(&importer, &holder.GetTable());
        }}});
  return table;
}

// Rows.

const ElementHandlerTable& TableRowPropertiesDestination::HandlerTable() const {
  // w:cnfStyle goes to EmptyDestination, while the cell table parses it. The three width elements
  // use NewWidth with its default, so negative numbers are not refused.
  static const ElementHandlerTable table{
      {"cantSplit", tpd::NewRowLeaf<tpd::ReadCantSplit>},
      {"gridAfter", tpd::NewRowLeaf<tpd::ReadGridAfter>},
      {"gridBefore", tpd::NewRowLeaf<tpd::ReadGridBefore>},
      {"hidden", tpd::NewRowLeaf<tpd::ReadRowHidden>},
      {"jc", tpd::NewRowLeaf<tpd::ReadRowAlignment>},
      {"tblCellSpacing", tpd::NewWidth<TableRowPropertiesDestination, tpd::RowCellSpacingOf>},
      {"tblHeader", tpd::NewRowLeaf<tpd::ReadRowHeader>},
      {"trHeight", tpd::NewRowLeaf<tpd::ReadRowHeight>},
      {"wAfter", tpd::NewWidth<TableRowPropertiesDestination, tpd::RowWidthAfterOf>},
      {"wBefore", tpd::NewWidth<TableRowPropertiesDestination, tpd::RowWidthBeforeOf>},
      {"cnfStyle", NewDestination<EmptyDestination>},
  };
  return table;
}

void TableRowPropertiesDestination::ProcessElementOpen(XmlReader&) {
  // Follows the same pairing as the table properties: the branch taken here has to be the one
  // taken at the close.
  if (updateBatch_)
    properties_->BeginUpdate();
  else
    properties_->BeginInit();
}

void TableRowPropertiesDestination::ProcessElementClose(XmlReader&) {
  // Ends the batch that the open began, once the row's leaves have written their values.
  if (updateBatch_)
    properties_->EndUpdate();
  else
    properties_->EndInit();
}

// Cells.

const ElementHandlerTable& TableCellPropertiesDestinationCore::CoreTable() {
  // Kept apart from the w:tblCStyle handler so that it needs cell properties only, not a cell. The
  // element names overlap with the table's, as with "shd", but lead to readers with different
  // rules.
  static const ElementHandlerTable table{
      {"tcW", tpd::NewWidth<TableCellPropertiesDestinationCore, tpd::CellPreferredWidth, true>},
      {"tcBorders",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new tpd::TableCellBordersDestination(
             &importer, &tpd::HolderOnTop<tpd::CP>(importer).Properties().Borders());
       }},
      {"vMerge", tpd::NewCellLeaf<tpd::ReadVerticalMerge>},
      {"gridSpan", tpd::NewCellLeaf<tpd::ReadGridSpan>},
      {"shd", tpd::NewCellLeaf<tpd::ReadCellShading>},
      {"tcMar",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new tpd::CellMarginsDestination(
             &importer, &tpd::HolderOnTop<tpd::CP>(importer).Properties().CellMargins());
       }},
      {"tcFitText", tpd::NewCellLeaf<tpd::ReadFitText>},
      {"noWrap", tpd::NewCellLeaf<tpd::ReadNoWrap>},
      {"hideMark", tpd::NewCellLeaf<tpd::ReadHideMark>},
      {"textDirection", tpd::NewCellLeaf<tpd::ReadCellTextDirection>},
      {"vAlign", tpd::NewCellLeaf<tpd::ReadCellVerticalAlignment>},
      {"cnfStyle", tpd::NewCellLeaf<tpd::ReadCellConditionalFormatting>},
  };
  return table;
}

void TableCellPropertiesDestinationCore::ProcessElementOpen(XmlReader&) {
  // Opens the batch that covers all the cell's property elements, including the nested borders and
  // margins, which write into the same object.
  if (updateBatch_)
    properties_->BeginUpdate();
  else
    properties_->BeginInit();
}

void TableCellPropertiesDestinationCore::ProcessElementClose(XmlReader&) {
  // Has to mirror the branch of the open, as both pairs work on the same properties object.
  if (updateBatch_)
    properties_->EndUpdate();
  else
    properties_->EndInit();
}

// The cell is kept next to its properties because w:tblCStyle sets an index on the cell itself.
TableCellPropertiesDestination::TableCellPropertiesDestination(
    RichTextDestinationAndXmlBasedImporter* importer, TableCell* cell)
    : TableCellPropertiesDestinationCore(importer, &cell->Properties()), cell_(cell) {}

const ElementHandlerTable& TableCellPropertiesDestination::HandlerTable() const {
  // Extends the core rows with the one element that needs the cell, in the same way as the table
  // properties do.
  static const ElementHandlerTable table(
      CoreTable(),
      {{"tblCStyle",
        [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
          auto& holder = tpd::HolderOnTop<TableCellPropertiesDestination>(importer);
          return new tpd::TableCellStyleDestination(&importer, &holder.Cell());
        }}});
  return table;
}

}  // namespace qv::wp
