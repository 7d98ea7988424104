// Paragraph and paragraph property destinations.
#include "wordprocessor/formats/docx/import/paragraph_destinations.h"

#include <algorithm>
#include <cmath>

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/import/document_destinations.h"
#include "wordprocessor/formats/docx/import/field_destinations.h"
#include "wordprocessor/formats/docx/import/numbering_destinations.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/formats/docx/import/picture_destinations.h"
#include "wordprocessor/formats/docx/import/run_destinations.h"
#include "wordprocessor/formats/docx/import/section_destinations.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/safe_document_model_editor.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace paragraph_destinations {

// Stands for an integer attribute that was not given. The readers below test for it and leave the
// property alone, so that a value of 0 in the file can be told from no value at all.
constexpr int32_t kUnset = DestinationAndXmlBasedImporter::kUnsetInteger;

// The cast is unchecked: these destinations may be used only with importers derived from
// WordProcessingMLBaseImporter.
WordProcessingMLBaseImporter& WordOf(RichTextDestinationAndXmlBasedImporter& importer) {
  return static_cast<WordProcessingMLBaseImporter&>(importer);
}

// Valid only inside a table handler of a paragraph properties element, while that element is still
// on top of the stack. Once the child destination is pushed, the same cast would reach the wrong
// object, so the result is taken before and passed to the child.
ParagraphPropertiesBaseDestination& PropertiesOnTop(
    RichTextDestinationAndXmlBasedImporter& importer) {
  return *static_cast<ParagraphPropertiesBaseDestination*>(importer.PeekDestination());
}

int32_t Twips(RichTextDestinationAndXmlBasedImporter& importer, int32_t value) {
  return importer.GetUnitConverter()->TwipsToModelUnits(value);
}

// A leaf of pPr that reads its element when it opens.
using ParagraphPropertyReader = void (*)(WordProcessingMLBaseImporter&, XmlReader&,
                                         ParagraphFormattingBase&);

// The reader function is a template argument, so one small class serves the simple pPr children
// and a new property needs just a function and a table entry. The formatting is borrowed from the
// enclosing properties destination and must outlive this object.
template <ParagraphPropertyReader Read>
class ParagraphPropertyDestination : public LeafElementDestination {
 public:
  ParagraphPropertyDestination(RichTextDestinationAndXmlBasedImporter* importer,
                               ParagraphFormattingBase* properties)
      : LeafElementDestination(importer), properties_(properties) {}
  void ProcessElementOpen(XmlReader& reader) override {
    Read(WordOf(*Importer()), reader, *properties_);
  }

 private:
  ParagraphFormattingBase* properties_;
};

// Has the signature a handler table expects, so an instance such as
// NewPropertyDestination<ReadSpacing> can stand in the table directly.
template <ParagraphPropertyReader Read>
Destination* NewPropertyDestination(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new ParagraphPropertyDestination<Read>(&importer,
                                                &PropertiesOnTop(importer).ParagraphProperties());
}

void ReadSpacing(WordProcessingMLBaseImporter& i, XmlReader& r, ParagraphFormattingBase& p) {
  const int32_t after = i.GetWpSTIntegerValue(r, u"after");
  if (after != kUnset) p.SetSpacingAfter(Twips(i, after));
  const int32_t before = i.GetWpSTIntegerValue(r, u"before");
  if (before != kUnset) p.SetSpacingBefore(Twips(i, before));
  // Unlike the two distances, the automatic flags are written even when absent, as false.
  p.SetBeforeAutoSpacing(i.GetWpSTOnOffValue(r, u"beforeAutospacing", false));
  p.SetAfterAutoSpacing(i.GetWpSTOnOffValue(r, u"afterAutospacing", false));
  const int32_t line = i.GetWpSTIntegerValue(r, u"line");
  if (line == kUnset) return;
  using L = RichTextParagraphLineSpacing;
  // Zero or a negative height cannot be used as a distance or a factor, so it falls back to single
  // spacing before the rule is looked at.
  if (line <= 0) {
    p.SetLineSpacingType(L::Single);
    return;
  }
  std::string_view rule;
  i.ReadAttributeUtf8(r, u"lineRule", rule);
  // The rule has to be tested before the round numbers below: 240 with "exact" is a fixed height
  // of 12 points, not single spacing. An absent rule leaves the view empty and falls through to
  // the multiples.
  if (rule == "atLeast" || rule == "at-least") {
    p.SetLineSpacingType(L::AtLeast);
    p.SetLineSpacing(static_cast<float>(Twips(i, line)));
  } else if (rule == "exact") {
    p.SetLineSpacingType(L::Exactly);
    p.SetLineSpacing(static_cast<float>(Twips(i, line)));
  } else if (line == 240) {
    p.SetLineSpacingType(L::Single);
  } else if (line == 360) {
    p.SetLineSpacingType(L::Sesquialteral);
  } else if (line == 480) {
    p.SetLineSpacingType(L::Double);
  } else {
    p.SetLineSpacingType(L::Multiple);
    p.SetLineSpacing(static_cast<float>(line) / 240.0f);
  }
}

// Absent attributes leave the indents as they are. The first line has a type and a magnitude:
// "firstLine" 360 is Indented by 360 twips, -360 is Hanging by 360, and 0 is None.
void ReadIndents(WordProcessingMLBaseImporter& i, XmlReader& r, ParagraphFormattingBase& p) {
  const int32_t left = i.GetWpSTIntegerValue(r, u"left");
  if (left != kUnset) p.SetLeftIndent(Twips(i, left));
  const int32_t right = i.GetWpSTIntegerValue(r, u"right");
  if (right != kUnset) p.SetRightIndent(Twips(i, right));
  using F = RichTextParagraphFirstLineIndent;
  const int32_t firstLine = i.GetWpSTIntegerValue(r, u"firstLine");
  if (firstLine != kUnset) {
    p.SetFirstLineIndentType(firstLine >= 1 ? F::Indented : firstLine < 0 ? F::Hanging : F::None);
    // The magnitude, kept within 32 bits for the smallest value.
    p.SetFirstLineIndent(Twips(i, firstLine == INT32_MIN + 1 ? INT32_MAX : std::abs(firstLine)));
  }
  // Read after "firstLine" on purpose of precedence: when both attributes are present, the hanging
  // indent overwrites type and magnitude.
  const int32_t hanging = i.GetWpSTIntegerValue(r, u"hanging");
  if (hanging != kUnset) {
    p.SetFirstLineIndentType(F::Hanging);
    p.SetFirstLineIndent(Twips(i, hanging));
  }
}

// A missing or empty value keeps the current alignment, while a value the table does not know
// becomes Left.
void ReadAlignment(WordProcessingMLBaseImporter& i, XmlReader& r, ParagraphFormattingBase& p) {
  std::string_view value;
  if (!i.ReadAttributeUtf8(r, u"val", value) || value.empty()) return;
  p.SetAlignment(
      ParagraphAlignmentTable().GetKeyByStringDef(value, RichTextParagraphAlignment::Left));
}

// The setter is a template argument, so the on/off properties share this reader. No default is
// passed here, in contrast to the spacing flags, so an element without "val" gets the default of
// GetWpSTOnOffValue.
template <void (ParagraphFormattingBase::*Set)(bool)>
void ReadOnOff(WordProcessingMLBaseImporter& i, XmlReader& r, ParagraphFormattingBase& p) {
  (p.*Set)(i.GetWpSTOnOffValue(r, u"val"));
}

// The file counts heading levels from 0 and the model from 1, with 0 for body text: 0 becomes 1, 8
// becomes 9. The value 9, which is also the default, and anything out of range become 0.
void ReadOutlineLevel(WordProcessingMLBaseImporter& i, XmlReader& r, ParagraphFormattingBase& p) {
  const int32_t level = i.GetWpSTIntegerValue(r, u"val", 9);
  p.SetOutlineLevel(level >= 0 && level <= 8 ? level + 1 : 0);
}

void ReadBackground(WordProcessingMLBaseImporter& i, XmlReader& r, ParagraphFormattingBase& p) {
  const ShadingPattern pattern = i.GetShadingPatternDef(r, u"val", ShadingPattern::Clear);
  const uint32_t fill = i.GetWpSTColorValue(r, u"fill", 0x00FFFFFFu);
  const uint32_t color = i.GetWpSTColorValue(r, u"color", 0x00FFFFFFu);
  // Pattern, fill and pattern colour are merged into one colour, as the paragraph holds a single
  // background. A result of 0 stands for no colour and leaves the background unset.
  const uint32_t background = GetActualShadingColor(fill, color, pattern);
  if (background != 0) p.SetBackColor(background);
}

// w:tabs and w:tab.
class TabDestination : public LeafElementDestination {
 public:
  TabDestination(RichTextDestinationAndXmlBasedImporter* importer, TabFormattingInfo* tabs)
      : LeafElementDestination(importer), tabs_(tabs) {}
  void ProcessElementOpen(XmlReader& reader) override {
    WordProcessingMLBaseImporter& importer = WordOf(*Importer());
    const int32_t position = importer.GetWpSTIntegerValue(reader, u"pos");
    // A tab stop is defined by where it stands, so one without a position is dropped.
    if (position == kUnset) return;
    TabInfo tab;
    tab.Leader = TabLeaderTable().GetKeyByStringDef(importer.ReadAttribute(reader, u"leader"),
                                                    RichTextTabLeaderType::None);
    const core::String value = importer.ReadAttribute(reader, u"val");
    tab.Alignment = TabAlignmentTable().GetKeyByStringDef(value, RichTextTabAlignmentType::Left);
    // A "clear" stop is still added, marked as deleted, because it has to cancel a stop at the
    // same position that the paragraph would otherwise inherit. Dropping it here would bring the
    // inherited stop back.
    tab.Deleted = value == u"clear";
    tab.Position = Twips(importer, position);
    tab.IsDefault = false;
    tabs_->Add(tab);
  }

 private:
  TabFormattingInfo* tabs_;
};

class TabsDestination : public ElementDestination {
 public:
  TabsDestination(RichTextDestinationAndXmlBasedImporter* importer, TabFormattingInfo* tabs)
      : ElementDestination(importer), tabs_(tabs) {}
  // Lets the captureless handler in the static table pass the list on to each tab destination.
  TabFormattingInfo* Tabs() const { return tabs_; }
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{
        {"tab", [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
           return new TabDestination(
               &importer, static_cast<TabsDestination*>(importer.PeekDestination())->Tabs());
         }}};
    return table;
  }

 private:
  TabFormattingInfo* tabs_;
};

// w:framePr: into the position's frame formatting.
class FramePropertiesDestination : public LeafElementDestination {
 public:
  // A framePr starts from the default frame, so attributes it leaves out do not keep values from
  // an earlier one.
  explicit FramePropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer)
      : LeafElementDestination(importer) {
    ResetFrame(*importer);
  }
  // Copies the default values together with fresh options. ApplyParagraphProperties judges by the
  // options whether a paragraph has a frame, so resetting the values alone would not be enough.
  static void ResetFrame(RichTextDestinationAndXmlBasedImporter& importer) {
    importer.Position().ParagraphFrameFormatting().CopyFrom(
        importer.DocumentModel()->Cache().GetParagraphFrameFormattingInfoCache().DefaultItem(),
        ParagraphFrameFormattingOptions());
  }
  void ProcessElementOpen(XmlReader& reader) override;
};

void FramePropertiesDestination::ProcessElementOpen(XmlReader& reader) {
  WordProcessingMLBaseImporter& importer = WordOf(*Importer());
  ImportInputPosition& position = importer.Position();
  ParagraphFrameFormattingBase& frame = position.ParagraphFrameFormatting();
  // Marks the position as having frame data. It is called for each attribute that is present and
  // understood, so an empty framePr or one with unknown words does not set the mark.
  auto stored = [&] { position.SetRecordedParagraphFrame(true); };
  // Reports whether the attribute was there, which the height below relies on; the other calls
  // ignore the result.
  auto integer = [&](core::StringView name, void (ParagraphFrameFormattingBase::*set)(int32_t)) {
    const int32_t value = importer.GetWpSTIntegerValue(reader, name);
    if (value == kUnset) return false;
    (frame.*set)(value);
    stored();
    return true;
  };
  auto text = [&](core::StringView name) { return importer.ReadAttribute(reader, name); };
  {
    // A drop cap: the frame stands beside as many lines of the text after it.
    const core::String dropCap = text(u"dropCap");
    // The comma joins the setter and stored() into one statement, so both depend on the condition.
    // With a semicolon in its place, stored() would run every time.
    if (dropCap == u"none") frame.SetDropCap(DropCapLocation::None), stored();
    if (dropCap == u"drop") frame.SetDropCap(DropCapLocation::Drop), stored();
    if (dropCap == u"margin") frame.SetDropCap(DropCapLocation::Margin), stored();
  }
  integer(u"lines", &ParagraphFrameFormattingBase::SetDropCapVerticalHeightInLines);
  integer(u"w", &ParagraphFrameFormattingBase::SetWidth);
  // A height without a rule counts as a minimum. The rule attribute is read afterwards and
  // replaces this: "h" 400 alone gives AtLeast, "h" 400 with "hRule" "exact" gives Exact. Swapping
  // the two steps would lose the explicit rule.
  if (integer(u"h", &ParagraphFrameFormattingBase::SetHeight)) {
    frame.SetHorizontalRule(ParagraphFrameHorizontalRule::AtLeast);
  }
  {
    const core::String rule = text(u"hRule");
    using R = ParagraphFrameHorizontalRule;
    if (rule == u"auto") frame.SetHorizontalRule(R::Auto), stored();
    if (rule == u"atLeast") frame.SetHorizontalRule(R::AtLeast), stored();
    if (rule == u"exact") frame.SetHorizontalRule(R::Exact), stored();
  }
  integer(u"vSpace", &ParagraphFrameFormattingBase::SetVerticalPadding);
  integer(u"hSpace", &ParagraphFrameFormattingBase::SetHorizontalPadding);
  {
    using W = ParagraphFrameTextWrapType;
    const core::String wrap = text(u"wrap");
    static const std::pair<const char16_t*, W> kWraps[] = {
        {u"auto", W::Auto},           {u"around", W::Around},   {u"none", W::None},
        {u"notBeside", W::NotBeside}, {u"through", W::Through}, {u"tight", W::Tight}};
    // The names are distinct, so at most one matches and no break is needed. An unknown word
    // leaves the wrap type of the reset frame.
    for (const auto& [name, value] : kWraps)
      if (wrap == name) frame.SetTextWrapType(value), stored();
  }
  {
    using V = ParagraphFrameVerticalPositionType;
    const core::String anchor = text(u"vAnchor");
    if (anchor == u"margin") frame.SetVerticalPositionType(V::Margin), stored();
    if (anchor == u"page") frame.SetVerticalPositionType(V::Page), stored();
    // "text" means different things on the two axes: vertically the frame is placed from the
    // paragraph, horizontally, below, from the column.
    if (anchor == u"text") frame.SetVerticalPositionType(V::Paragraph), stored();
  }
  {
    using H = ParagraphFrameHorizontalPositionType;
    const core::String anchor = text(u"hAnchor");
    if (anchor == u"margin") frame.SetHorizontalPositionType(H::Margin), stored();
    if (anchor == u"page") frame.SetHorizontalPositionType(H::Page), stored();
    if (anchor == u"text") frame.SetHorizontalPositionType(H::Column), stored();
  }
  integer(u"x", &ParagraphFrameFormattingBase::SetX);
  {
    using A = ParagraphFrameHorizontalPositionAlignment;
    // Offset and alignment are both recorded when both are given; nothing is decided here about
    // which of them counts.
    const core::String align = text(u"xAlign");
    static const std::pair<const char16_t*, A> kAligns[] = {{u"center", A::Center},
                                                            {u"inside", A::Inside},
                                                            {u"left", A::Left},
                                                            {u"outside", A::Outside},
                                                            {u"right", A::Right}};
    for (const auto& [name, value] : kAligns)
      if (align == name) frame.SetHorizontalPositionAlignment(value), stored();
  }
  integer(u"y", &ParagraphFrameFormattingBase::SetY);
  {
    using A = ParagraphFrameVerticalPositionAlignment;
    const core::String align = text(u"yAlign");
    static const std::pair<const char16_t*, A> kAligns[] = {
        {u"bottom", A::Bottom}, {u"center", A::Center},   {u"inline", A::Inline},
        {u"inside", A::Inside}, {u"outside", A::Outside}, {u"top", A::Top}};
    for (const auto& [name, value] : kAligns)
      if (align == name) frame.SetVerticalPositionAlignment(value), stored();
  }
}

// w:pBdr.
class ParagraphBordersDestination : public ElementDestination {
 public:
  // All four edges are set to an empty border first, so a pBdr replaces the borders as a whole.
  // With just "top" inside, the left, bottom and right edges end up empty instead of keeping what
  // was there.
  ParagraphBordersDestination(RichTextDestinationAndXmlBasedImporter* importer,
                              ParagraphFormattingBase* holder)
      : ElementDestination(importer), holder_(holder) {
    const BorderInfo empty;
    holder->SetTopBorder(empty);
    holder->SetLeftBorder(empty);
    holder->SetBottomBorder(empty);
    holder->SetRightBorder(empty);
  }
  ParagraphFormattingBase* Holder() const { return holder_; }
  const ElementHandlerTable& HandlerTable() const override;

 private:
  ParagraphFormattingBase* holder_;
};

// The edge is chosen at compile time by the setter. The lambda can therefore do without captures,
// and ParagraphBorderDestination parses the four edges the same way without knowing which one it
// fills.
template <void (ParagraphFormattingBase::*Set)(const BorderInfo&)>
Destination* NewBorder(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  auto* borders = static_cast<ParagraphBordersDestination*>(importer.PeekDestination());
  return new ParagraphBorderDestination(
      &importer, borders->Holder(),
      [](ParagraphFormattingBase& holder, const BorderInfo& border) { (holder.*Set)(border); });
}

const ElementHandlerTable& ParagraphBordersDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"top", NewBorder<&ParagraphFormattingBase::SetTopBorder>},
      {"left", NewBorder<&ParagraphFormattingBase::SetLeftBorder>},
      {"bottom", NewBorder<&ParagraphFormattingBase::SetBottomBorder>},
      {"right", NewBorder<&ParagraphFormattingBase::SetRightBorder>},
  };
  return table;
}

// The paragraph mark's rPr and rStyle.
class ParagraphMarkRunStyleReferenceDestination : public RunStyleReferenceBaseDestination {
 public:
  using RunStyleReferenceBaseDestination::RunStyleReferenceBaseDestination;

 protected:
  // The base class finds the style; this override sends it to the paragraph mark, so the style of
  // the runs in the position is untouched until the paragraph closes.
  void ApplyStyleIndex(int32_t styleIndex) override {
    Importer()->Position().SetParagraphMarkCharacterStyleIndex(styleIndex);
  }
};

class ParagraphMarkRunPropertiesDestination : public RunPropertiesBaseDestination {
 public:
  explicit ParagraphMarkRunPropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer)
      : RunPropertiesBaseDestination(importer,
                                     &importer->Position().ParagraphMarkCharacterFormatting()) {}
  const ElementHandlerTable& HandlerTable() const override {
    // Takes over the common run properties and adds "rStyle", which must lead to the mark's own
    // style destination.
    static const ElementHandlerTable table(
        BaseTable(), {{"rStyle", NewDestination<ParagraphMarkRunStyleReferenceDestination>}});
    return table;
  }
};

// The mark's formatting is cleared before its rPr is read, so what it holds afterwards comes from
// this element alone. It takes effect when the paragraph closes.
Destination* NewMarkRunProperties(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  importer.DocumentModel()->ResetCharacterFormatting(
      importer.Position().ParagraphMarkCharacterFormatting());
  return new ParagraphMarkRunPropertiesDestination(&importer);
}

// pStyle.
class ParagraphStyleReferenceDestination : public LeafElementDestination {
 public:
  using LeafElementDestination::LeafElementDestination;
  void ProcessElementOpen(XmlReader& reader) override {
    const core::String id = Importer()->ReadAttribute(reader, u"val");
    if (id.empty()) return;
    const int32_t index = WordOf(*Importer()).LookupParagraphStyleIndex(id);
    // An id that names no known style gives a negative index; the paragraph then keeps style 0,
    // set when its properties were opened.
    if (index >= 0) Importer()->Position().SetParagraphStyleIndex(index);
  }
};

// numPr with ilvl and numId.
class ParagraphNumberingReferenceDestination : public ElementDestination {
 public:
  // The owner is handed in because, once numPr is on the stack, the properties destination is no
  // longer on top and cannot be peeked by the children.
  ParagraphNumberingReferenceDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                         ParagraphPropertiesBaseDestination* owner)
      : ElementDestination(importer), owner_(owner) {}
  ParagraphPropertiesBaseDestination& Owner() const { return *owner_; }
  const ElementHandlerTable& HandlerTable() const override;

 private:
  ParagraphPropertiesBaseDestination* owner_;
};

class ParagraphNumberingReferenceLeafDestination : public LeafElementDestination {
 public:
  // The parent is looked up in the constructor, which runs before this object is pushed; in
  // ProcessElementOpen the top of the stack would no longer be numPr.
  ParagraphNumberingReferenceLeafDestination(RichTextDestinationAndXmlBasedImporter* importer,
                                             bool levelElement)
      : LeafElementDestination(importer),
        parent_(static_cast<ParagraphNumberingReferenceDestination*>(importer->PeekDestination())),
        levelElement_(levelElement) {}
  void ProcessElementOpen(XmlReader& reader) override {
    WordProcessingMLBaseImporter& importer = WordOf(*Importer());
    if (levelElement_) {
      const int32_t level = importer.GetWpSTIntegerValue(reader, u"val", -1);
      // Levels run from 0 to 8. A missing value arrives as -1 and becomes 0, and a level of 12
      // becomes 8.
      parent_->Owner().SetListLevelIndex(std::clamp(level, 0, 8));
    } else {
      const int32_t id = importer.GetWpSTIntegerValue(reader, u"val");
      // In the file, id 0 switches numbering off. It is kept as -2 so that ApplyNumbering can tell
      // "no numbering, even if the style has it" from an absent element: 0 becomes -2, 5 stays 5.
      if (id != kUnset) parent_->Owner().SetNumberingId(id == 0 ? -2 : id);
    }
  }

 private:
  ParagraphNumberingReferenceDestination* parent_;
  bool levelElement_;
};

const ElementHandlerTable& ParagraphNumberingReferenceDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"ilvl",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new ParagraphNumberingReferenceLeafDestination(&importer, true);
       }},
      {"numId",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new ParagraphNumberingReferenceLeafDestination(&importer, false);
       }},
  };
  return table;
}

// Runs are made by the importer's own factory method, so the kind of run destination is the
// importer's choice.
Destination* NewRun(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return WordOf(importer).CreateRunDestination();
}

Destination* NewBookmarkStart(RichTextDestinationAndXmlBasedImporter& importer, XmlReader& r) {
  return WordOf(importer).CreateBookmarkStartElementDestination(r);
}

Destination* NewBookmarkEnd(RichTextDestinationAndXmlBasedImporter& importer, XmlReader& r) {
  return WordOf(importer).CreateBookmarkEndElementDestination(r);
}

}  // namespace paragraph_destinations

namespace pard = paragraph_destinations;

// w:p.

ParagraphDestination::ParagraphDestination(RichTextDestinationAndXmlBasedImporter* importer)
    : ElementDestination(importer) {
  // The position is shared by all paragraphs, so style, formatting, mark and tabs of the one
  // before must be cleared here. This also covers paragraphs with no pPr. The frame is not among
  // them, since ApplyParagraphProperties resets it after use.
  ImportInputPosition& position = importer->Position();
  wp::DocumentModel* model = importer->DocumentModel();
  model->ResetParagraphFormatting(position.ParagraphFormatting());
  position.SetParagraphStyleIndex(0);
  model->ResetCharacterFormatting(position.ParagraphMarkCharacterFormatting());
  position.SetParagraphMarkCharacterStyleIndex(0);
  position.ParagraphTabs().Clear();
}

const ElementHandlerTable& ParagraphDestination::HandlerTable() const {
  static const ElementHandlerTable table{
      {"pPr",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         // The base constructor takes the position's formatting by pointer; it is cleared here,
         // while the constructor of the properties destination clears style, mark and tabs.
         importer.DocumentModel()->ResetParagraphFormatting(
             importer.Position().ParagraphFormatting());
         return static_cast<ParagraphDestination*>(importer.PeekDestination())
             ->CreateParagraphPropertiesDestination();
       }},
      {"r", pard::NewRun},
      {"pict", CreateInlinePictureDestination},
      {"fldSimple", CreateFieldSimpleDestination},
      {"hyperlink", CreateHyperlinkDestination},
      {"fldChar", CreateFieldCharDestination},
      {"instrText", CreateInstructionTextDestination},
      {"bookmarkStart", pard::NewBookmarkStart},
      {"bookmarkEnd", pard::NewBookmarkEnd},
      {"permStart", NewDestination<RangePermissionStartElementDestination>},
      {"permEnd", NewDestination<RangePermissionEndElementDestination>},
      {"commentRangeStart", NewDestination<EmptyDestination>},
      {"commentRangeEnd", NewDestination<EmptyDestination>},
      {"smartTag", NewDestination<SmartTagDestination>},
      {"sdt", NewDestination<StructuredDocumentDestination>},
      {"customXml", NewDestination<CustomXmlDestination>},
      {"drawing", CreateDrawingDestination},
      {"ins", NewInsertedRevisionDestination},
      {"moveTo", NewInsertedRevisionDestination},
      {"del", NewDeletedRevisionDestination},
      {"moveFrom", NewDeletedRevisionDestination},
  };
  return table;
}

// Decides which branch of an alternate content block may be read. The comparison ignores ASCII
// case, and any namespace but the one for word processing shapes is refused.
bool ParagraphDestination::IsChoiceNamespaceSupported(core::StringView namespaceUri) {
  return core::AsciiEqualsIgnoreCase(namespaceUri, OpenXmlNamespaces::WordProcessingShape2010());
}

// Passes this paragraph along so that a sectPr inside the properties can set ShouldInsertSection
// on it.
Destination* ParagraphDestination::CreateParagraphPropertiesDestination() {
  return new ParagraphPropertiesDestination(Importer(), this);
}

bool ParagraphDestination::IsParagraphForbidden() const {
  return !DocumentModel()->DocumentCapabilities()->ParagraphsAllowed();
}

// Runs when the text of the paragraph is already in the document, so what is left is to end it.
// One of three things happens: a section break, a space where the document allows no paragraphs,
// or a paragraph with its numbering.
void ParagraphDestination::ProcessElementClose(XmlReader&) {
  ImportInputPosition& position = Importer()->Position();
  // The mark is a run of its own and takes its look from the position. The mark's formatting and
  // style must therefore be in place there before the insertion, or it would look like the last
  // run of text.
  position.CharacterFormatting().CopyFrom(*position.ParagraphMarkCharacterFormatting().Info(),
                                          position.ParagraphMarkCharacterFormatting().Options());
  position.SetCharacterStyleIndex(position.ParagraphMarkCharacterStyleIndex());
  if (ShouldInsertSection) {
    InsertSection();
  } else if (IsParagraphForbidden()) {
    // The space keeps the texts of neighbouring paragraphs apart: "one" and "two" become "one two
    // " and not "onetwo".
    PieceTable()->InsertTextCore(position, u" ", false);
  } else {
    Paragraph* paragraph = InsertParagraph();
    if (DocumentModel()->IsNumberingAllowed()) ApplyNumbering(*paragraph);
  }
  // Runs of the next paragraph must not start with the character style of this mark.
  position.SetCharacterStyleIndex(0);
}

// The paragraph's mark is the run its insertion has just created.
void ParagraphDestination::ApplyParagraphMarkFormatting(int32_t paragraphIndex) {
  wp::PieceTable* pieceTable = PieceTable();
  SimpleParagraph* paragraph = pieceTable->Paragraphs().GetItem(paragraphIndex);
  pieceTable->Runs()
      .GetItem(paragraph->LastRunIndex())
      ->ApplyFormattingToNewRun(Importer()->Position(), false);
}

// The index is taken before the insertion, because the position moves on to the next paragraph
// while the one just ended stays at the old index. Mark, properties and the returned pointer all
// use the saved index.
Paragraph* ParagraphDestination::InsertParagraph() {
  ImportInputPosition& position = Importer()->Position();
  const int32_t paragraphIndex = position.ParagraphIndex();
  PieceTable()->InsertParagraphCore(position);
  ApplyParagraphMarkFormatting(paragraphIndex);
  ApplyParagraphProperties(paragraphIndex);
  return static_cast<Paragraph*>(PieceTable()->Paragraphs().GetItem(paragraphIndex));
}

// The counterpart of InsertParagraph for a paragraph that ends a section. The break takes one
// character and ends one paragraph, and the position is advanced by hand: from paragraph 4 at 120
// to paragraph 5 at 121.
void ParagraphDestination::InsertSection() {
  wp::DocumentModel* model = DocumentModel();
  ImportInputPosition& position = Importer()->Position();
  const int32_t paragraphIndex = position.ParagraphIndex();
  const int32_t logPosition = position.LogPosition();
  {
    // The block makes the insertion and the formatting that follows one history transaction, and
    // closes it before the new section is set up.
    HistoryTransaction transaction(model->History());
    SafeDocumentModelEditor(model).InsertSectionCore(paragraphIndex, logPosition, false);
    position.SetLogPosition(logPosition + 1);
    position.SetParagraphIndex(paragraphIndex + 1);
    ApplyParagraphMarkFormatting(paragraphIndex);
    ApplyParagraphProperties(paragraphIndex);
  }
  // The last section in the list is the one after the break. It is reset so that it starts with no
  // settings carried over, and made current so that the text and the sectPr read next belong to
  // it.
  auto* section = static_cast<Section*>(model->Sections()->Items(model->Sections()->Count() - 1));
  section->Reset();
  Importer()->SetCurrentSection(section);
}

void ParagraphDestination::ApplyParagraphProperties(int32_t paragraphIndex) {
  RichTextDestinationAndXmlBasedImporter& importer = *Importer();
  ImportInputPosition& position = importer.Position();
  auto* paragraph = static_cast<Paragraph*>(PieceTable()->Paragraphs().GetItem(paragraphIndex));
  // The style is set just when it differs, which spares the usual paragraph without a pStyle a
  // needless change.
  if (position.ParagraphStyleIndex() != paragraph->ParagraphStyleIndex())
    paragraph->SetParagraphStyleIndex(position.ParagraphStyleIndex());
  // The paragraph is new: a formatting equal to the one given last takes its index directly.
  ParagraphProperties& properties = paragraph->GetParagraphProperties();
  const ParagraphFormattingBase& formatting = position.ParagraphFormatting();
  // Neighbouring paragraphs often have the same formatting, so the last one and its index are
  // remembered. On a match the index is enough and the full copy is skipped.
  const ParagraphFormattingBase* last = importer.LastParagraphFormatting();
  if (last && last->Equals(formatting)) {
    if (properties.Index() != importer.LastParagraphPropertiesIndex()) {
      properties.SetIndexInitial(importer.LastParagraphPropertiesIndex());
      // Setting the index directly leaves formatting the paragraph may have cached, so the cache
      // has to be dropped here.
      paragraph->ResetCachedIndices(ResetFormattingCacheType::Paragraph);
    }
  } else {
    properties.CopyFrom(formatting);
    // The index is read after CopyFrom, as that call decides it; formatting and index must be
    // stored as a pair for the shortcut above to hold.
    importer.SetLastParagraphFormatting(formatting, properties.Index());
  }
  ParagraphFrameFormattingBase& frame = position.ParagraphFrameFormatting();
  // Options of zero mean that no frame attribute was set. Frame properties are created just for
  // paragraphs that need them, have none yet, and belong to a document that allows frames.
  if (frame.Options().Value != 0 && !paragraph->HasFrameProperties() &&
      DocumentModel()->DocumentCapabilities()->ParagraphFramesAllowed()) {
    paragraph->CreateFrameProperties();
    paragraph->GetFrameProperties()->CopyFrom(frame);
  }
  // Stands outside the condition so that the frame is dropped even when it was not applied;
  // otherwise it would pass to the next paragraph.
  pard::FramePropertiesDestination::ResetFrame(importer);
  // The tabs are written when either side has some: an empty list in the position must still
  // replace tabs the paragraph already holds, while two empty lists need no work.
  if (position.ParagraphTabs().Count() > 0 || paragraph->Tabs().GetTabs()->Count() > 0)
    paragraph->SetOwnTabs(position.ParagraphTabs());
}

// Three cases: no numId leaves the numbering to the style, a known id puts the paragraph into its
// list, and -2 takes it out of the list its style would give. Any other id without a list is
// ignored.
void ParagraphDestination::ApplyNumbering(Paragraph& paragraph) {
  // The level may still be negative when numPr had no "ilvl"; the first level is then meant.
  ListLevelIndex = std::max(ListLevelIndex, 0);
  if (NumberingId == pard::kUnset) return;
  WordProcessingMLBaseImporter& importer = pard::WordOf(*Importer());
  // Where lists may have a single level, deeper items are kept but moved to level 0.
  if (!DocumentModel()->IsMultilevelNumberingAllowed()) ListLevelIndex = 0;
  if (const OpenXmlNumberingListInfo* info = importer.ListInfos().FindById(NumberingId)) {
    PieceTable()->AddNumberingListToParagraph(paragraph, info->ListIndex, ListLevelIndex);
    return;
  }
  if (NumberingId != -2) return;
  // Switching numbering off matters just when the style brings a list. Without one there is
  // nothing to cancel, and the indents below must stay.
  ParagraphStyle* style = paragraph.GetParagraphStyle();
  if (!style || style->GetNumberingListIndex() < 0) return;
  PieceTable()->AddNumberingListToParagraph(paragraph, -2, ListLevelIndex);
  const ParagraphProperties& own = paragraph.GetParagraphProperties();
  // The style's indents were made for its numbers, so they go along with them, unless the
  // paragraph has set its own. With a style indent of 720, a paragraph with numId 0 gets a left
  // indent of 0, but one that says "left" 360 itself keeps 360.
  if (!own.UseFirstLineIndentType())
    paragraph.SetFirstLineIndentType(RichTextParagraphFirstLineIndent::None);
  if (!own.UseFirstLineIndent()) paragraph.SetFirstLineIndent(0);
  if (!own.UseLeftIndent()) paragraph.SetLeftIndent(0);
}

const ElementHandlerTable& SmartTagDestination::HandlerTable() const {
  // Smart tags may nest, hence the entry for the element itself. Their runs and revisions use the
  // same handlers as those directly in a paragraph, so the text lands in the same place.
  static const ElementHandlerTable table{{"smartTag", NewDestination<SmartTagDestination>},
                                         {"r", pard::NewRun},
                                         {"ins", NewInsertedRevisionDestination},
                                         {"moveTo", NewInsertedRevisionDestination},
                                         {"del", NewDeletedRevisionDestination},
                                         {"moveFrom", NewDeletedRevisionDestination}};
  return table;
}

// Paragraph properties.

const ElementHandlerTable& ParagraphPropertiesBaseDestination::BaseTable() {
  using P = ParagraphFormattingBase;
  // Shared by the destinations derived from this class, which add their own entries. The handlers
  // find their target through PropertiesOnTop, so the table may serve only such destinations.
  // "suppressLineNumbers" is listed in two spellings, both leading to the same property.
  static const ElementHandlerTable table{
      {"rPr", pard::NewMarkRunProperties},
      {"spacing", pard::NewPropertyDestination<pard::ReadSpacing>},
      {"ind", pard::NewPropertyDestination<pard::ReadIndents>},
      {"suppressAutoHyphens",
       pard::NewPropertyDestination<pard::ReadOnOff<&P::SetSuppressHyphenation>>},
      {"suppressLineNumbers",
       pard::NewPropertyDestination<pard::ReadOnOff<&P::SetSuppressLineNumbers>>},
      {"supressLineNumbers",
       pard::NewPropertyDestination<pard::ReadOnOff<&P::SetSuppressLineNumbers>>},
      {"contextualSpacing",
       pard::NewPropertyDestination<pard::ReadOnOff<&P::SetContextualSpacing>>},
      {"pageBreakBefore", pard::NewPropertyDestination<pard::ReadOnOff<&P::SetPageBreakBefore>>},
      {"keepNext", pard::NewPropertyDestination<pard::ReadOnOff<&P::SetKeepWithNext>>},
      {"keepLines", pard::NewPropertyDestination<pard::ReadOnOff<&P::SetKeepLinesTogether>>},
      {"widowControl", pard::NewPropertyDestination<pard::ReadOnOff<&P::SetWidowOrphanControl>>},
      {"jc", pard::NewPropertyDestination<pard::ReadAlignment>},
      {"tabs",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new pard::TabsDestination(&importer, &pard::PropertiesOnTop(importer).Tabs());
       }},
      {"outlineLvl", pard::NewPropertyDestination<pard::ReadOutlineLevel>},
      {"shd", pard::NewPropertyDestination<pard::ReadBackground>},
      {"framePr", NewDestination<pard::FramePropertiesDestination>},
      {"pBdr",
       [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
         return new pard::ParagraphBordersDestination(
             &importer, &pard::PropertiesOnTop(importer).ParagraphProperties());
       }},
  };
  return table;
}

// The base gets the position's own formatting and tabs, so the children write straight into what
// ApplyParagraphProperties later reads, with no copying back when pPr closes.
ParagraphPropertiesDestination::ParagraphPropertiesDestination(
    RichTextDestinationAndXmlBasedImporter* importer, ParagraphDestination* paragraphDestination)
    : ParagraphPropertiesBaseDestination(importer, &importer->Position().ParagraphFormatting(),
                                         &importer->Position().ParagraphTabs()),
      paragraphDestination_(paragraphDestination) {
  ImportInputPosition& position = importer->Position();
  importer->DocumentModel()->ResetCharacterFormatting(position.ParagraphMarkCharacterFormatting());
  position.SetParagraphMarkCharacterStyleIndex(0);
  position.SetParagraphStyleIndex(0);
  position.ParagraphTabs().Clear();
}

const ElementHandlerTable& ParagraphPropertiesDestination::HandlerTable() const {
  static const ElementHandlerTable table(
      BaseTable(),
      {
          {"pStyle", NewDestination<pard::ParagraphStyleReferenceDestination>},
          {"sectPr",
           [](RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) -> Destination* {
             auto* properties =
                 static_cast<ParagraphPropertiesDestination*>(importer.PeekDestination());
             // The paragraph is only flagged here; the break comes when it closes. Until then the
             // current section is still the one ending with this paragraph, which is the one its
             // sectPr describes. Inside a table, or where sections are not allowed, no break is
             // made, but the element still gets its destination.
             if (importer.DocumentModel()->DocumentCapabilities()->SectionsAllowed() &&
                 !pard::WordOf(importer).InsideTable())
               properties->Paragraph().ShouldInsertSection = true;
             return properties->CreateSectionDestination();
           }},
          {"numPr", CreateParagraphNumberingReferenceDestination},
      });
  return table;
}

Destination* ParagraphPropertiesDestination::CreateSectionDestination() {
  return new SectionDestination(Importer());
}

// May be used only in tables of destinations derived from ParagraphPropertiesBaseDestination,
// since the level and the id are stored on the one on top of the stack.
Destination* CreateParagraphNumberingReferenceDestination(
    RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new pard::ParagraphNumberingReferenceDestination(&importer,
                                                          &pard::PropertiesOnTop(importer));
}

// Borders.

void ParagraphBorderDestination::ProcessElementOpen(XmlReader& reader) {
  // Builds a complete border from the defaults and hands it over in one call, so attributes that
  // are absent take default values rather than those of an earlier border.
  WordProcessingMLBaseImporter& importer = pard::WordOf(*Importer());
  BorderInfo border;
  const BorderLineStyle style = BorderLineStyleTable().GetKeyByOpenXmlStringDef(
      importer.ReadAttribute(reader, u"val"), BorderLineStyle::None);
  const uint32_t color = importer.GetWpSTColorValue(reader, u"color");
  const bool frame = importer.GetWpSTOnOffValue(reader, u"frame", false);
  const bool shadow = importer.GetWpSTOnOffValue(reader, u"shadow", false);
  bool changed = false;
  // One of the four is enough to store them all: a border of style None with a colour is still
  // recorded.
  if (style != BorderLineStyle::None || color != 0 || frame || shadow) {
    border.SetStyle(style);
    border.SetColor(color);
    border.SetFrame(frame);
    border.SetShadow(shadow);
    changed = true;
  }
  const int32_t space = importer.GetWpSTIntegerValue(reader, u"space");
  if (space != pard::kUnset) {
    // The spacing is given in whole points, unlike the width below.
    border.SetOffset(importer.GetUnitConverter()->PointsToModelUnits(space));
    changed = true;
  }
  const int32_t size = importer.GetWpSTIntegerValue(reader, u"sz");
  if (size != pard::kUnset) {
    // The width is given in eighths of a point: "sz" 4 is 0.5 points and 12 is 1.5. The conversion
    // is done in floating point and rounded at the end, as whole points would turn the common 4
    // into 0.
    const float width =
        importer.GetUnitConverter()->PointsToModelUnitsF(static_cast<float>(size) * 0.125f);
    border.SetWidth(static_cast<int32_t>(std::nearbyint(width)));
    changed = true;
  }
  // An element with nothing usable does not call the setter, so the edge keeps the empty border
  // pBdr gave it.
  if (changed) setter_(*holder_, border);
}

}  // namespace qv::wp
