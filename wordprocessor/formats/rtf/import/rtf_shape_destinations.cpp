/*
 * Reads RTF shape groups and inserts each shape as a floating picture or text box, or as an
 * ordinary picture if it cannot float. The destinations for the shape, its instance and its
 * properties share one RtfShapeState, so that whatever is read at any depth ends up in a single
 * property set and import record. Keywords such as \shpleft write to the import record at once,
 * while name and value pairs are stored and applied when the shape's group closes. ApplyProperties
 * must run before InsertObject, and ShouldIgnore then keeps an enclosing group with the same state
 * from inserting the shape again.
 */
#include "wordprocessor/formats/rtf/import/rtf_shape_destinations.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/formats/rtf/import/rtf_picture_destination.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// ---- Properties ----

bool RtfShapeProperties::HasIntegerProperty(const core::String& name) const {
  // The stored type counts as well as the name: an entry held as text or as an image is reported
  // as absent here.
  auto it = items_.find(name);
  return it != items_.end() && std::holds_alternative<int32_t>(it->second);
}

bool RtfShapeProperties::HasStringProperty(const core::String& name) const {
  auto it = items_.find(name);
  return it != items_.end() && std::holds_alternative<core::String>(it->second);
}

// A missing entry and a stored 0 both give 0, so a caller to whom the difference matters must ask
// HasIntegerProperty first.
int32_t RtfShapeProperties::GetIntegerPropertyValue(const core::String& name) const {
  auto it = items_.find(name);
  return it != items_.end() && std::holds_alternative<int32_t>(it->second)
             ? std::get<int32_t>(it->second)
             : 0;
}

// The stored number has red in its lowest byte and blue in its third, while AlphaColor has alpha
// on top and then red, green, blue. So 255 becomes 0xFFFF0000, opaque red, and 16711680 (0xFF0000)
// becomes 0xFF0000FF, opaque blue. A missing property gives opaque black.
AlphaColor RtfShapeProperties::GetColorPropertyValue(const core::String& name) const {
  const auto value = static_cast<uint32_t>(GetIntegerPropertyValue(name));
  const uint32_t red = value & 0xFF;
  const uint32_t green = (value >> 8) & 0xFF;
  const uint32_t blue = (value >> 16) & 0xFF;
  return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

const core::String& RtfShapeProperties::GetStringPropertyValue(const core::String& name) const {
  // The result is a reference, so the fallback must outlive the call: hence the static string.
  static const core::String kEmpty;
  auto it = items_.find(name);
  return it != items_.end() && std::holds_alternative<core::String>(it->second)
             ? std::get<core::String>(it->second)
             : kEmpty;
}

// Returns a shared pointer, so the caller keeps the image alive even after the property is
// overwritten, which InsertObject depends on.
std::shared_ptr<RtfImageInfo> RtfShapeProperties::GetImageProperty(const core::String& name) const {
  auto it = items_.find(name);
  if (it == items_.end() || !std::holds_alternative<std::shared_ptr<RtfImageInfo>>(it->second))
    return nullptr;
  return std::get<std::shared_ptr<RtfImageInfo>>(it->second);
}

// The import record is tied to the story that is current when the shape begins. It is made before
// \shptxt moves the input into the text box, so the object belongs to the surrounding text.
RtfShapeState::RtfShapeState(RtfImporter& importer)
    : ImportInfo(std::make_unique<RtfFloatingObjectImportInfo>(importer.PieceTable())) {}

RtfShapeState::~RtfShapeState() = default;

namespace {

// The cast is unchecked. It holds because the handlers that call this are registered in the shape
// tables only, so the current destination is a shape destination when they run. Call it before
// SetDestination, since afterwards the current destination is another one.
ShapeInstanceDestination& ShapeOf(RtfImporter& importer) {
  return *static_cast<ShapeInstanceDestination*>(importer.Destination());
}

RtfFloatingObjectImportInfo& ImportInfoOf(RtfImporter& importer) {
  return *ShapeOf(importer).State().ImportInfo;
}

// Turns the shape into a text box and moves the input into the box's own story.
void ShapeTextKeywordHandler(RtfImporter& importer, int32_t, bool) {
  RtfShapeState& state = ShapeOf(importer).State();
  // Stored as a property, not set on the record, so ApplyProperties picks it up. A shapeType value
  // read later in the group replaces it, and one read earlier is replaced.
  state.Properties.Set(u"shapeType", int32_t{FloatingObjectImportInfo::kTextBoxShapeType});
  state.ImportInfo->SetIsFloatingObject(true);
  // The text box story is made for the first \shptxt of the shape.
  if (!state.TextBoxContent) {
    state.TextBoxContent = TextBoxContentType::Create(importer.DocumentModel());
    state.ImportInfo->TextBoxContent = state.TextBoxContent;
  }
  // The box's text starts in the character formatting in force where the shape stands, as
  // any group's text does (its \pard resets the paragraph only).
  const CharacterFormattingBase& outer = importer.Position().CharacterFormatting();
  // Copies are taken because outer refers into the current position. They are written back after
  // SetDestination, so the box starts with the outer values whatever the change of destination
  // does to the formatting.
  CharacterFormattingInfo info;
  info.CopyFrom(*outer.Info());
  const CharacterFormattingOptions options = outer.Options();
  const int32_t style = importer.Position().CharacterStyleIndex();
  importer.SetDestination(
      std::make_unique<ShapeTextDestination>(&importer, state.TextBoxContent->GetPieceTable()));
  importer.Position().CharacterFormatting().CopyFrom(info, options);
  importer.Position().SetCharacterStyleIndex(style);
}

template <int32_t RtfFloatingObjectImportInfo::*Field>
void ShapeEdgeKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  // An edge without a number is ignored entirely: it neither moves the edge nor marks the shape as
  // floating.
  if (!hasParameter) return;
  RtfFloatingObjectImportInfo& info = ImportInfoOf(importer);
  // The edge is kept in twips as read; ApplyProperties converts it once all four edges can be
  // known.
  info.*Field = value;
  info.SetIsFloatingObject(true);
}

void ShapeZOrderKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  ImportInfoOf(importer).FloatingObjectProperties().SetZOrder(hasParameter ? value : 0);
}

template <RichTextShapeRelativeHorizontalPosition Type>
void ShapeHorizontalAnchorKeywordHandler(RtfImporter& importer, int32_t, bool) {
  ImportInfoOf(importer).FloatingObjectProperties().SetHorizontalPositionType(Type);
}

template <RichTextShapeRelativeVerticalPosition Type>
void ShapeVerticalAnchorKeywordHandler(RtfImporter& importer, int32_t, bool) {
  ImportInfoOf(importer).FloatingObjectProperties().SetVerticalPositionType(Type);
}

// Only 1, 2, 4 and 5 change the wrapping. Another number, 3 included, leaves the type that is
// already set, which matters to \shpfblwtxt below.
void ShapeWrapKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (!hasParameter) return;
  FloatingObjectProperties& p = ImportInfoOf(importer).FloatingObjectProperties();
  using W = DrawingObjectTextWrapType;
  switch (value) {
    case 1:
      p.SetTextWrapType(W::TopAndBottom);
      break;
    case 2:
      p.SetTextWrapType(W::Square);
      break;
    case 4:
      p.SetTextWrapType(W::Tight);
      break;
    case 5:
      p.SetTextWrapType(W::Through);
      break;
    default:
      break;
  }
}

void ShapeBelowTextKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  FloatingObjectProperties& p = ImportInfoOf(importer).FloatingObjectProperties();
  // Takes effect only while the wrap type is None, so it depends on what was read before it: in
  // \shpwr2\shpfblwtxt1 the second keyword does nothing. The fBehindDocument property is applied
  // later without this condition.
  if (hasParameter && p.TextWrapType() == DrawingObjectTextWrapType::None)
    p.SetIsBehindDoc(value != 0);
}

void ShapeWrapSideKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (!hasParameter) return;
  using S = DrawingObjectTextWrapSide;
  // 0 and unknown numbers fall back to wrapping on both sides.
  const S side = value == 1 ? S::Left : value == 2 ? S::Right : value == 3 ? S::Largest : S::Both;
  ImportInfoOf(importer).FloatingObjectProperties().SetTextWrapSide(side);
}

void ShapeLockAnchorKeywordHandler(RtfImporter& importer, int32_t, bool) {
  ImportInfoOf(importer).FloatingObjectProperties().SetLocked(true);
}

// The property group receives the same state object, so the pairs it reads arrive in this shape's
// property set.
void ShapePropertyKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(
      std::make_unique<ShapePropertyDestination>(&importer, ShapeOf(importer).SharedState()));
}

// The instance continues the shape that \shp opened instead of starting a new one. A state of its
// own would lose the settings read outside the instance and lead to a second insertion.
void ShapeInstanceKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(
      std::make_unique<ShapeInstanceDestination>(&importer, ShapeOf(importer).SharedState()));
}

// Shape destinations do not use the body's keyword table, so the handler for binary data is
// borrowed from it by name. Nothing happens if that table has no such entry.
void ShapeBinKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  if (const KeywordHandler bin = DefaultKeywordTable().Find("bin"))
    bin(importer, value, hasParameter);
}

void AddShapeInstanceKeywords(KeywordTranslatorTable& t) {
  using H = RichTextShapeRelativeHorizontalPosition;
  using V = RichTextShapeRelativeVerticalPosition;
  using I = RtfFloatingObjectImportInfo;
  t.Add("bin", ShapeBinKeywordHandler);
  t.Add("shptxt", ShapeTextKeywordHandler);
  t.Add("shpleft", ShapeEdgeKeywordHandler<&I::Left>);
  t.Add("shpright", ShapeEdgeKeywordHandler<&I::Right>);
  t.Add("shptop", ShapeEdgeKeywordHandler<&I::Top>);
  t.Add("shpbottom", ShapeEdgeKeywordHandler<&I::Bottom>);
  t.Add("shpz", ShapeZOrderKeywordHandler);
  t.Add("shpbxpage", ShapeHorizontalAnchorKeywordHandler<H::Page>);
  t.Add("shpbxmargin", ShapeHorizontalAnchorKeywordHandler<H::Margin>);
  t.Add("shpbxcolumn", ShapeHorizontalAnchorKeywordHandler<H::Column>);
  t.Add("shpbypage", ShapeVerticalAnchorKeywordHandler<V::Page>);
  t.Add("shpbymargin", ShapeVerticalAnchorKeywordHandler<V::Margin>);
  t.Add("shpbypara", ShapeVerticalAnchorKeywordHandler<V::Paragraph>);
  t.Add("shpwr", ShapeWrapKeywordHandler);
  t.Add("shpfblwtxt", ShapeBelowTextKeywordHandler);
  t.Add("shpwrk", ShapeWrapSideKeywordHandler);
  t.Add("shplockanchor", ShapeLockAnchorKeywordHandler);
  t.Add("sp", ShapePropertyKeywordHandler);
}

// The properties whose values are integers, compared without regard to case.
bool IsIntegerPropertyName(const core::String& name) {
  // Names are in lower case here because the lookup lowers its input. An integer property that
  // ApplyProperties reads must be listed, or its value is stored as text and HasIntegerProperty
  // reports it absent. Keep the array size equal to the number of names: a spare element would be
  // an empty string and match an empty name.
  static constexpr std::array<std::string_view, 34> kNames = {"posh",
                                                              "posrelh",
                                                              "posv",
                                                              "posrelv",
                                                              "flayoutincell",
                                                              "fallowoverlap",
                                                              "fbehinddocument",
                                                              "fpseudoinline",
                                                              "fhidden",
                                                              "dxwrapdistleft",
                                                              "dxwrapdistright",
                                                              "dywrapdisttop",
                                                              "dywrapdistbottom",
                                                              "dxtextleft",
                                                              "dxtextright",
                                                              "dytexttop",
                                                              "dytextbottom",
                                                              "ffitshapetotext",
                                                              "frotatetext",
                                                              "wraptext",
                                                              "flockaspectratio",
                                                              "fillcolor",
                                                              "fline",
                                                              "ffilled",
                                                              "linewidth",
                                                              "linecolor",
                                                              "rotation",
                                                              "pcthoriz",
                                                              "pctvert",
                                                              "sizerelh",
                                                              "sizerelv",
                                                              "pcthorizpos",
                                                              "pctvertpos",
                                                              "shapetype"};
  std::string lower;
  lower.reserve(name.size());
  for (char16_t c : name) {
    // The listed names are plain ASCII, so a name with another character cannot match, and the
    // narrowing cast below loses nothing.
    if (c > 127) return false;
    lower += static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
  }
  return std::find(kNames.begin(), kNames.end(), lower) != kNames.end();
}

void ShapePropertyNameKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<ShapePropertyNameDestination>(&importer));
}

// The name must have been read before the value, as the value's destination is chosen by it.
// Without a name the group gets no value destination and no property is stored.
void ShapePropertyValueKeywordHandler(RtfImporter& importer, int32_t, bool) {
  const core::String& name =
      static_cast<ShapePropertyDestination*>(importer.Destination())->PropertyName();
  if (name.empty()) return;
  // The picture property needs a destination that accepts \pict; other values are read as
  // characters. This comparison, unlike the one for integer names, is case-sensitive.
  if (name == u"pib")
    importer.SetDestination(std::make_unique<ShapePropertyPibDestination>(&importer));
  else
    importer.SetDestination(
        std::make_unique<ShapePropertyValueDestination>(&importer, IsIntegerPropertyName(name)));
}

void PibPictureKeywordHandler(RtfImporter& importer, int32_t value, bool hasParameter) {
  OpenPictureDestinationKeywordHandler(importer, value, hasParameter);
}

}  // namespace

// ---- The shape instance ----

ShapeInstanceDestination::ShapeInstanceDestination(RtfImporter* importer)
    : ShapeInstanceDestination(importer, std::make_shared<RtfShapeState>(*importer)) {}

// Joins an existing shape: used by clones and by \shpinst, where the state must be the one already
// being filled.
ShapeInstanceDestination::ShapeInstanceDestination(RtfImporter* importer,
                                                   std::shared_ptr<RtfShapeState> state)
    : RichTextRtfDestinationBase(importer), state_(std::move(state)) {}

// Nested groups work on the same state, so settings inside inner braces count for the whole shape.
std::unique_ptr<RichTextRtfDestinationBase> ShapeInstanceDestination::CreateClone() {
  return std::make_unique<ShapeInstanceDestination>(importer_, state_);
}

const KeywordTranslatorTable& ShapeInstanceDestination::InstanceKeywordTable() {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    AddShapeInstanceKeywords(t);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable* ShapeInstanceDestination::GetKeywordTable() const {
  return &InstanceKeywordTable();
}

// Returns false for a keyword the table lacks, which tells the caller that it was not handled. The
// lookup goes through the virtual GetKeywordTable, so \shpinst is found as well when this runs for
// a shape destination.
bool ShapeInstanceDestination::HandleKeyword(std::string_view keyword, int32_t parameterValue,
                                             bool hasParameter) {
  // Its own keywords only: the body's do not apply inside a shape.
  const KeywordHandler handler = GetKeywordTable()->Find(keyword);
  if (!handler) return false;
  handler(*importer_, parameterValue, hasParameter);
  return true;
}

// The comparison of stories leaves out a nested destination that writes to the story this shape
// stands in: that story is still being filled and must not be finalised.
void ShapeInstanceDestination::NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) {
  // The text box's story is complete when its group closes.
  if (auto* text = dynamic_cast<DestinationPieceTable*>(nestedDestination))
    if (text->PieceTable() != PieceTable()) text->FinalizePieceTableCreation();
}

void ShapeInstanceDestination::BeforePopRtfState() {
  // The state may be shared by several closing groups, and the flag is set once an object has been
  // inserted. A group that inserted nothing leaves it clear, so an enclosing one tries again.
  if (state_->ImportInfo->ShouldIgnore) return;
  ApplyProperties();
  InsertObject();
}

// Moves the collected properties into the import record. It may run more than once for a shape, so
// it sets values from the source data and does not add to earlier results. Properties override
// what the \shp keywords set for the same field.
void ShapeInstanceDestination::ApplyProperties() {
  const RtfShapeProperties& sp = state_->Properties;
  RtfFloatingObjectImportInfo& info = *state_->ImportInfo;
  FloatingObjectProperties& p = info.FloatingObjectProperties();
  Shape& shape = info.Shape();
  TextBoxProperties& box = info.TextBoxProperties();
  const DocumentModelUnitConverter& units = *importer_->DocumentModel()->GetUnitConverter();
  // Separates a property that is present with value 0 from one that is missing; most settings
  // below are left untouched in the second case.
  const auto has = [&sp](const char16_t* name) { return sp.HasIntegerProperty(name); };
  const auto value = [&sp](const char16_t* name) { return sp.GetIntegerPropertyValue(name); };
  const auto flag = [&sp](const char16_t* name) { return sp.GetBoolPropertyValue(name); };
  const auto emu = [&units](int32_t v) { return units.EmuToModelUnits(v); };

  if (has(u"shapeType")) info.ShapeType = static_cast<int16_t>(value(u"shapeType"));
  // The cast needs an ordinal the alignment enumeration has, so numbers outside 0 to 5 are
  // dropped.
  if (has(u"posh") && value(u"posh") >= 0 && value(u"posh") <= 5)
    p.SetHorizontalPositionAlignment(static_cast<RichTextShapeHorizontalAlignment>(value(u"posh")));
  if (has(u"posrelh")) {
    using H = RichTextShapeRelativeHorizontalPosition;
    // The position in the array is the number in the file: 0 is the margin, 1 the page, 2 the
    // column. The order must therefore not change, and the range test below must follow the
    // array's length.
    static constexpr H kTypes[] = {H::Margin,       H::Page,         H::Column,
                                   H::Character,    H::LeftMargin,   H::RightMargin,
                                   H::InsideMargin, H::OutsideMargin};
    const int32_t v = value(u"posrelh");
    if (v >= 0 && v < 8) p.SetHorizontalPositionType(kTypes[v]);
  }
  // The model holds these percentages in units a hundred times finer: 500 is stored as 50000.
  if (has(u"pctHorizPos")) p.SetPercentHorizontalOffset(value(u"pctHorizPos") * 100);
  if (has(u"pctVertPos")) p.SetPercentVerticalOffset(value(u"pctVertPos") * 100);
  if (has(u"posv") && value(u"posv") >= 0 && value(u"posv") <= 5)
    p.SetVerticalPositionAlignment(static_cast<RichTextShapeVerticalAlignment>(value(u"posv")));
  if (has(u"posrelv")) {
    using V = RichTextShapeRelativeVerticalPosition;
    // Matches the horizontal table in layout, but 2 is the paragraph and 3 the line.
    static constexpr V kTypes[] = {V::Margin,       V::Page,         V::Paragraph,
                                   V::Line,         V::TopMargin,    V::BottomMargin,
                                   V::InsideMargin, V::OutsideMargin};
    const int32_t v = value(u"posrelv");
    if (v >= 0 && v < 8) p.SetVerticalPositionType(kTypes[v]);
  }
  // A shape that names no anchor is placed as RTF's defaults place it: across from the
  // column, down from the paragraph.
  if (!p.UseHorizontalPositionType())
    p.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Column);
  if (!p.UseVerticalPositionType())
    p.SetVerticalPositionType(RichTextShapeRelativeVerticalPosition::Paragraph);
  if (has(u"fLayoutInCell")) p.SetLayoutInTableCell(flag(u"fLayoutInCell"));
  if (has(u"fAllowOverlap")) p.SetAllowOverlap(flag(u"fAllowOverlap"));
  if (has(u"fBehindDocument")) p.SetIsBehindDoc(flag(u"fBehindDocument"));
  if (has(u"fPseudoInline")) p.SetPseudoInline(flag(u"fPseudoInline"));
  if (has(u"fHidden")) p.SetHidden(flag(u"fHidden"));
  // The left and right distances are set even when the file gives none: 114305 EMU, about an
  // eighth of an inch. The top and bottom ones are set only when given.
  p.SetLeftDistance(emu(has(u"dxWrapDistLeft") ? value(u"dxWrapDistLeft") : 114305));
  p.SetRightDistance(emu(has(u"dxWrapDistRight") ? value(u"dxWrapDistRight") : 114305));
  if (has(u"dyWrapDistTop")) p.SetTopDistance(emu(value(u"dyWrapDistTop")));
  if (has(u"dyWrapDistBottom")) p.SetBottomDistance(emu(value(u"dyWrapDistBottom")));
  if (has(u"fLockAspectRatio")) p.SetLockAspectRatio(flag(u"fLockAspectRatio"));
  // A missing rotation reads as 0, so the test for a turned box below works without a separate
  // case.
  const int32_t rotation = value(u"rotation");
  if (has(u"rotation")) shape.SetRotation(units.FDToModelUnits(rotation));

  // The rectangle; a quarter turn either way stores the turned box around the same centre.
  int32_t left = units.TwipsToModelUnits(info.Left);
  int32_t top = units.TwipsToModelUnits(info.Top);
  // An empty or reversed rectangle still gets a size of at least 1 in each direction.
  const int32_t width = std::max(1, units.TwipsToModelUnits(info.Right - info.Left));
  const int32_t height = std::max(1, units.TwipsToModelUnits(info.Bottom - info.Top));
  constexpr int64_t kFullTurn = 360LL * 65536;
  // Brings the angle, in 65536ths of a degree, into the range from 0 up to a full turn. The
  // remainder of a negative number is negative in C++, so a turn is added and the remainder taken
  // again: -90 degrees becomes 270.
  const int64_t turn = ((static_cast<int64_t>(rotation) % kFullTurn) + kFullTurn) % kFullTurn;
  // The ranges are half open: 45 degrees counts as turned and 135 does not.
  const bool swap = (turn >= 45LL * 65536 && turn < 135LL * 65536) ||
                    (turn >= 225LL * 65536 && turn < 315LL * 65536);
  if (swap) {
    // Moves the corner so that the centre stays put. With left 100, top 100, width 400 and height
    // 200, left becomes 200 and top 0, and the size is stored as 200 by 400: the centre is (300,
    // 200) before and after.
    left -= (height - width) / 2;
    top -= (width - height) / 2;
    p.SetActualSize({height, width});
  } else {
    p.SetActualSize({width, height});
  }
  p.SetOffset({left, top});

  if (has(u"dxTextLeft")) box.SetLeftMargin(emu(value(u"dxTextLeft")));
  if (has(u"dxTextRight")) box.SetRightMargin(emu(value(u"dxTextRight")));
  if (has(u"dyTextTop")) box.SetTopMargin(emu(value(u"dyTextTop")));
  if (has(u"dyTextBottom")) box.SetBottomMargin(emu(value(u"dyTextBottom")));
  if (has(u"fFitShapeToText")) box.SetResizeShapeToFitText(flag(u"fFitShapeToText"));
  // 2 is the one value that turns wrapping in the box off.
  if (has(u"WrapText")) box.SetWrapText(value(u"WrapText") != 2);
  // A relative width without sizerelh refers to the page, but a sizerelh outside 0 to 5 falls back
  // to the margin. The percentage is scaled by 100 like the offsets above, and the height follows
  // the same rules.
  if (has(u"pctHoriz")) {
    auto from = DrawingObjectRelativeFromHorizontal::Page;
    if (has(u"sizerelh")) {
      const int32_t v = value(u"sizerelh");
      from = v >= 0 && v <= 5 ? static_cast<DrawingObjectRelativeFromHorizontal>(v)
                              : DrawingObjectRelativeFromHorizontal::Margin;
    }
    p.SetRelativeHorizontalSize({value(u"pctHoriz") * 100, from});
  }
  if (has(u"pctVert")) {
    auto from = DrawingObjectRelativeFromVertical::Page;
    if (has(u"sizerelv")) {
      const int32_t v = value(u"sizerelv");
      from = v >= 0 && v <= 5 ? static_cast<DrawingObjectRelativeFromVertical>(v)
                              : DrawingObjectRelativeFromVertical::Margin;
    }
    p.SetRelativeVerticalSize({value(u"pctVert") * 100, from});
  }
  // Uses the shape type applied at the top, so it must stay after that step. Picture frames get no
  // default outline.
  const bool picture = info.ShapeType == FloatingObjectImportInfo::kPictureFrameShapeType;
  // A missing fLine counts as on. Other shapes then default to a black line of 9525 EMU, three
  // quarters of a point; with fLine off, even a given width or colour is ignored.
  if (!has(u"fLine") || flag(u"fLine")) {
    if (has(u"lineWidth"))
      shape.SetOutlineWidth(emu(value(u"lineWidth")));
    else if (!picture)
      shape.SetOutlineWidth(emu(9525));
    if (has(u"lineColor"))
      shape.SetOutlineColor(sp.GetColorPropertyValue(u"lineColor"));
    else if (!picture)
      shape.SetOutlineColor(0xFF000000u);
  }
  // A missing fFilled counts as on too, but there is no default colour: without fillColor the fill
  // is left alone.
  if ((!has(u"fFilled") || flag(u"fFilled")) && has(u"fillColor"))
    shape.SetFillColor(sp.GetColorPropertyValue(u"fillColor"));
  if (const core::String& name = sp.GetStringPropertyValue(u"wzName"); !name.empty())
    info.Name = name;
}

// Inserts a picture if one was read, otherwise a text box. A shape with neither leaves the
// document unchanged.
void ShapeInstanceDestination::InsertObject() {
  RtfFloatingObjectImportInfo& info = *state_->ImportInfo;
  RtfInputPosition& position = importer_->Position();
  if (std::shared_ptr<RtfImageInfo> image = state_->Properties.GetImageProperty(u"pib")) {
    // The record only borrows the image; the local shared pointer keeps it alive during insertion.
    // The pointer is cleared again below so that it cannot dangle.
    info.Image = image->Image.get();
    // A picture with no decoded image, or one the record declines to insert as floating, goes
    // through the ordinary picture path instead.
    if (!image->Image || !info.InsertFloatingObject(position))
      DestinationPieceTable::InsertImage(*importer_, image.get());
    info.Image = nullptr;
    // Replacing the image with an integer makes GetImageProperty return null from now on and drops
    // the property set's hold on the picture.
    state_->Properties.Set(u"pib", int32_t{0});
  } else if (info.ShapeType == FloatingObjectImportInfo::kTextBoxShapeType &&
             state_->TextBoxContent) {
    info.InsertFloatingObject(position);
  } else {
    // Leaves before ShouldIgnore is set, so the enclosing shape group can still insert the object
    // once more has been read.
    return;
  }
  DestinationPieceTable::ResetParagraphPropertiesKeywordHandler(*importer_, 0, false);
  // A shape that is not floating takes up room in the text, so a paragraph end follows it.
  if (!info.IsFloatingObject()) importer_->InsertParagraph();
  // Set last, when the insertion is done: enclosing groups with the same state then skip theirs.
  info.ShouldIgnore = true;
}

// Overrides the instance's clone so that nested groups keep this class, and with it the table that
// knows \shpinst.
std::unique_ptr<RichTextRtfDestinationBase> ShapeDestination::CreateClone() {
  return std::make_unique<ShapeDestination>(importer_, SharedState());
}

const KeywordTranslatorTable* ShapeDestination::GetKeywordTable() const {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    AddShapeInstanceKeywords(t);
    t.Add("shpinst", ShapeInstanceKeywordHandler);
    return t;
  }();
  return &table;
}

// Each \shp starts with a state of its own, so a shape inside another one's text box does not mix
// with it.
void OpenShapeKeywordHandler(RtfImporter& importer, int32_t, bool) {
  importer.SetDestination(std::make_unique<ShapeDestination>(&importer));
}

// ---- Properties ----

ShapePropertyDestination::ShapePropertyDestination(RtfImporter* importer,
                                                   std::shared_ptr<RtfShapeState> state)
    : RichTextRtfDestinationBase(importer), state_(std::move(state)) {}

std::unique_ptr<RichTextRtfDestinationBase> ShapePropertyDestination::CreateClone() {
  auto clone = std::make_unique<ShapePropertyDestination>(importer_, state_);
  // The group of \sv works on a clone, and its handler asks that clone for the name. Without this
  // copy the name would be empty there and the value would be dropped.
  clone->propertyName_ = propertyName_;
  return clone;
}

const KeywordTranslatorTable* ShapePropertyDestination::GetKeywordTable() const {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("bin", ShapeBinKeywordHandler);
    t.Add("sn", ShapePropertyNameKeywordHandler);
    t.Add("sv", ShapePropertyValueKeywordHandler);
    return t;
  }();
  return &table;
}

// Knows \bin, \sn and \sv; other keywords are reported as not handled.
bool ShapePropertyDestination::HandleKeyword(std::string_view keyword, int32_t parameterValue,
                                             bool hasParameter) {
  const KeywordHandler handler = GetKeywordTable()->Find(keyword);
  if (!handler) return false;
  handler(*importer_, parameterValue, hasParameter);
  return true;
}

// Collects the results of the two inner groups: the name is remembered, and the value is stored
// under it. The name must come first, since a value without one is discarded.
void ShapePropertyDestination::NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) {
  if (auto* name = dynamic_cast<ShapePropertyNameDestination*>(nestedDestination)) {
    // An empty name does not erase one that was read before.
    if (core::String value = name->GetValue(); !value.empty()) propertyName_ = std::move(value);
    return;
  }
  if (propertyName_.empty()) return;
  // The type stored here decides which getter will find the property: image, integer or text.
  if (auto* pib = dynamic_cast<ShapePropertyPibDestination*>(nestedDestination))
    state_->Properties.Set(propertyName_, pib->ImageInfo());
  else if (auto* v = dynamic_cast<ShapePropertyValueDestination*>(nestedDestination))
    state_->Properties.Set(propertyName_, v->IsInteger() ? RtfShapePropertyValue(v->IntegerValue())
                                                         : RtfShapePropertyValue(v->Text()));
}

std::unique_ptr<StringValueDestination> ShapePropertyNameDestination::CreateEmptyClone() {
  return std::make_unique<ShapePropertyNameDestination>(importer_);
}

// The text sits behind a shared pointer so that clones can add to the same string.
ShapePropertyValueDestination::ShapePropertyValueDestination(RtfImporter* importer, bool integer)
    : RichTextRtfDestinationBase(importer),
      integer_(integer),
      text_(std::make_shared<core::String>()) {}

std::unique_ptr<RichTextRtfDestinationBase> ShapePropertyValueDestination::CreateClone() {
  auto clone = std::make_unique<ShapePropertyValueDestination>(importer_, integer_);
  // Replaces the clone's own empty string, so characters read in nested braces still become part
  // of this value.
  clone->text_ = text_;
  return clone;
}

const KeywordTranslatorTable* ShapePropertyValueDestination::GetKeywordTable() const {
  return &StringValueDestination::KeywordTable();
}

// Accepts the escaped backslash and braces and the hex escape, whose handler is taken from the
// string destination's table.
const ControlCharTranslatorTable* ShapePropertyValueDestination::GetControlCharTable() const {
  static const ControlCharTranslatorTable table = [] {
    ControlCharTranslatorTable t;
    t.Add(u'\\', EscapedCharHandler);
    t.Add(u'{', EscapedCharHandler);
    t.Add(u'}', EscapedCharHandler);
    if (const ControlCharHandler hex = StringValueDestination::ControlCharTable().Find(u'\''))
      t.Add(u'\'', hex);
    return t;
  }();
  return &table;
}

// Converts the whole text or nothing: " 42 " gives 42, while "12x", "+5", an empty text and a
// number too large for 32 bits give 0.
int32_t ShapePropertyValueDestination::IntegerValue() const {
  std::string digits;
  for (char16_t c : *text_) {
    if (c > 127) return 0;
    digits += static_cast<char>(c);
  }
  // from_chars does not skip blanks, so they are cut off at both ends first; a text of blanks
  // alone ends here with 0.
  const size_t first = digits.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return 0;
  const size_t last = digits.find_last_not_of(" \t\r\n");
  int32_t value = 0;
  const char* begin = digits.data() + first;
  const char* end = digits.data() + last + 1;
  const auto [ptr, error] = std::from_chars(begin, end, value);
  // Both tests are needed: from_chars stops at the first character that does not fit and reports
  // no error for the digits before it.
  return error == std::errc() && ptr == end ? value : 0;
}

// A shared box around the image pointer: the image arrives only after clones may exist, and
// through the box a picture found by one is seen by all that share it.
ShapePropertyPibDestination::ShapePropertyPibDestination(RtfImporter* importer)
    : RichTextRtfDestinationBase(importer),
      image_(std::make_shared<std::shared_ptr<RtfImageInfo>>()) {}

std::unique_ptr<RichTextRtfDestinationBase> ShapePropertyPibDestination::CreateClone() {
  auto clone = std::make_unique<ShapePropertyPibDestination>(importer_);
  clone->image_ = image_;
  return clone;
}

// Within this value only \pict is known, so the picture must come in a nested group whose end is
// reported to NestedGroupFinished.
const KeywordTranslatorTable* ShapePropertyPibDestination::GetKeywordTable() const {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("pict", PibPictureKeywordHandler);
    return t;
  }();
  return &table;
}

bool ShapePropertyPibDestination::HandleKeyword(std::string_view keyword, int32_t parameterValue,
                                                bool hasParameter) {
  const KeywordHandler handler = GetKeywordTable()->Find(keyword);
  if (!handler) return false;
  handler(*importer_, parameterValue, hasParameter);
  return true;
}

// Takes the result when the picture group closes. If there are several, the last one replaces the
// others.
void ShapePropertyPibDestination::NestedGroupFinished(
    RichTextRtfDestinationBase* nestedDestination) {
  if (auto* picture = dynamic_cast<PictureDestination*>(nestedDestination))
    *image_ = std::shared_ptr<RtfImageInfo>(picture->GetImageInfo());
}

// Nested groups in the box go on writing to the box's story, not to the one around the shape.
std::unique_ptr<RichTextRtfDestinationBase> ShapeTextDestination::CreateClone() {
  return std::make_unique<ShapeTextDestination>(importer_, PieceTable());
}

}  // namespace qv::wp
