// Picture destinations: DrawingML drawings (w:drawing) and VML shapes (w:pict, w:object) as
// inline pictures or floating objects, with their shape properties, colours and text boxes.
#include "wordprocessor/formats/docx/import/picture_destinations.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/floating_object_import_info.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/import/css/inline_picture_css_parser.h"
#include "wordprocessor/formats/docx/import/document_destinations.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/typed_values.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace picture_destinations {

constexpr core::StringView kRelationshipsNamespace =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr core::StringView kWordDrawing2010Namespace =
    u"http://schemas.microsoft.com/office/word/2010/wordprocessingDrawing";
constexpr int32_t kUnsetLength = INT32_MIN;

// EMU to millimetres to model units, rounded to the nearest (ties to even).
int32_t AnchorEmuToModelUnits(const DocumentModelUnitConverter& units, int32_t emu) {
  return static_cast<int32_t>(
      std::nearbyint(units.MillimetersToModelUnitsF(static_cast<float>(emu / 36000.0))));
}

template <typename D>
D& OnTop(RichTextDestinationAndXmlBasedImporter& importer) {
  return *static_cast<D*>(importer.PeekDestination());
}

core::String AttributeNoNamespace(XmlReader& reader, core::StringView name) {
  return reader.GetAttribute(name);
}

bool EqualsIgnoringCase(core::StringView a, core::StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

// The import record of one drawing, owned by the w:drawing destination.
class DrawingState {
 public:
  explicit DrawingState(wp::PieceTable* pieceTable)
      : Info(std::make_unique<FloatingObjectImportInfo>(pieceTable)) {}
  std::unique_ptr<FloatingObjectImportInfo> Info;
  // An external picture the record refers to.
  std::unique_ptr<OfficeImageReference> OwnedImage;
  // VML: the record floats when its element closes, whatever its children said.
  bool FloatsAtClose = false;
};

// An element whose children write into the drawing's record.
class DrawingPartDestination : public ElementDestination {
 public:
  DrawingPartDestination(RichTextDestinationAndXmlBasedImporter* importer, DrawingState* state)
      : ElementDestination(importer), state_(state) {}
  DrawingState& State() const { return *state_; }
  // Alternate content hands its branches back to the enclosing destination, which is then
  // opened and closed again for them: only its own element counts.
  static bool IsBranch(XmlReader& reader) {
    const std::string_view name = reader.LocalNameUtf8();
    return name == "Choice" || name == "Fallback";
  }
  FloatingObjectImportInfo& Info() const { return *state_->Info; }
  FloatingObjectProperties& Properties() const { return state_->Info->FloatingObjectProperties(); }
  int32_t Integer(XmlReader& reader, core::StringView name, int32_t defaultValue) {
    return Importer()->GetIntegerValue(reader, name, defaultValue);
  }
  int32_t TextInteger(core::StringView text, int32_t defaultValue) {
    using S = NumberStyles::Style;
    return Importer()->ParseIntegerText(
        text, defaultValue,
        {S::AllowLeadingWhite, S::AllowTrailingWhite, S::AllowLeadingSign, S::AllowTrailingSign,
         S::AllowDecimalPoint, S::AllowThousands});
  }

 private:
  DrawingState* state_;
};

class DrawingLeafDestination : public DrawingPartDestination {
 public:
  using DrawingPartDestination::DrawingPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table;
    return table;
  }
};

// wp:extent: both sizes, 0 for a missing one.
class ExtentDestination : public DrawingLeafDestination {
 public:
  using DrawingLeafDestination::DrawingLeafDestination;
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    const DocumentModelUnitConverter& units = *UnitConverter();
    Info().Width = AnchorEmuToModelUnits(units, Integer(reader, u"cx", 0));
    Info().Height = AnchorEmuToModelUnits(units, Integer(reader, u"cy", 0));
  }
};

// a:blip: the embedded picture, else the linked one; the last that resolves wins.
class BlipDestination : public DrawingLeafDestination {
 public:
  using DrawingLeafDestination::DrawingLeafDestination;
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    auto* importer = dynamic_cast<OpenXmlImporter*>(Importer());
    if (!importer) return;
    const core::String embed = reader.GetAttribute(u"embed", kRelationshipsNamespace);
    if (!embed.empty()) {
      if (OfficeImageReference* image =
              importer->LookupImageByRelationId(embed, importer->DocumentRootFolder()))
        Info().Image = image;
      return;
    }
    const core::String link = reader.GetAttribute(u"link", kRelationshipsNamespace);
    if (link.empty()) return;
    if (auto image =
            importer->LookupExternalImageByRelationId(link, importer->DocumentRootFolder())) {
      State().OwnedImage = std::move(image);
      Info().Image = State().OwnedImage.get();
    }
  }
};

template <typename Child>
Destination* NewChild(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  auto& parent = OnTop<DrawingPartDestination>(importer);
  return new Child(&importer, &parent.State());
}

// Shapes: fills, outlines and colours through an accessor of the shape's fill or outline.
struct ColorAccessor {
  wp::Shape* Shape;
  bool Outline;
  AlphaColor Get() const { return Outline ? Shape->OutlineColor() : Shape->FillColor(); }
  void Set(AlphaColor color) const {
    if (Outline)
      Shape->SetOutlineColor(color);
    else
      Shape->SetFillColor(color);
  }
};

class ColorPartDestination : public ElementDestination {
 public:
  ColorPartDestination(RichTextDestinationAndXmlBasedImporter* importer, ColorAccessor accessor)
      : ElementDestination(importer), accessor_(accessor) {}
  const ColorAccessor& Accessor() const { return accessor_; }
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table;
    return table;
  }
  WordProcessingMLBaseImporter* Word() const {
    return dynamic_cast<WordProcessingMLBaseImporter*>(Importer());
  }

 private:
  ColorAccessor accessor_;
};

template <typename Child>
Destination* NewColorChild(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new Child(&importer, OnTop<ColorPartDestination>(importer).Accessor());
}

// a:alpha in a:srgbClr: thousandths of a percent to the colour's alpha, halves to even.
class AlphaColorDestination : public ColorPartDestination {
 public:
  using ColorPartDestination::ColorPartDestination;
  void ProcessElementOpen(XmlReader& reader) override {
    const int32_t value = Importer()->GetIntegerValue(reader, u"val", 100000);
    const double alpha = std::nearbyint(static_cast<double>(value) * 255 / 100000);
    const auto byte = static_cast<uint32_t>(std::clamp(alpha, 0.0, 255.0));
    Accessor().Set((Accessor().Get() & 0x00FFFFFF) | (byte << 24));
  }
};

class SRgbColorDestination : public ColorPartDestination {
 public:
  using ColorPartDestination::ColorPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"alpha", NewColorChild<AlphaColorDestination>}};
    return table;
  }
  void ProcessElementOpen(XmlReader& reader) override {
    if (!Word()) return;
    if (const AlphaColor color = Word()->GetColorValue(reader, u"val")) Accessor().Set(color);
  }
};

class PresetColorDestination : public ColorPartDestination {
 public:
  using ColorPartDestination::ColorPartDestination;
  void ProcessElementOpen(XmlReader& reader) override {
    if (!Word()) return;
    if (const AlphaColor color = Word()->GetPresetColorValue(reader, u"val")) Accessor().Set(color);
  }
};

// The fixed scheme: the document's theme is not consulted.
AlphaColor SchemeColor(core::StringView name) {
  struct Row {
    core::StringView Name;
    uint8_t R, G, B;
  };
  static constexpr Row kRows[] = {
      {u"accent1", 79, 129, 189},  {u"accent2", 192, 80, 77},  {u"accent3", 155, 187, 89},
      {u"accent4", 128, 100, 162}, {u"accent5", 75, 172, 198}, {u"accent6", 247, 150, 70},
      {u"bg1", 255, 255, 255},     {u"bg2", 255, 255, 255},    {u"dk1", 0, 0, 0},
      {u"dk2", 31, 73, 125},       {u"folHlink", 128, 0, 128}, {u"hlink", 0, 0, 255},
      {u"lt1", 255, 255, 255},     {u"lt2", 238, 236, 225},    {u"phClr", 0, 0, 0},
      {u"tx1", 0, 0, 0},           {u"tx2", 0, 0, 0}};
  for (const Row& row : kRows)
    if (row.Name == name) return 0xFF000000u | (row.R << 16) | (row.G << 8) | row.B;
  return 0;
}

class SchemeColorDestination : public ColorPartDestination {
 public:
  using ColorPartDestination::ColorPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{
        {"alphaOff", NewTransform<0>}, {"alphaMod", NewTransform<1>}, {"alpha", NewTransform<2>}};
    return table;
  }
  void ProcessElementOpen(XmlReader& reader) override {
    const core::String name = reader.GetAttribute(u"val");
    if (!name.empty()) base_ = SchemeColor(name);
  }
  void ProcessElementClose(XmlReader&) override {
    if (base_ == 0 || base_ == 0x00FFFFFF) return;
    const double modulation = alphaModulation_ ? *alphaModulation_ / 100 : 1;
    double factor = std::min((alpha_ ? *alpha_ : 100) * modulation, 100.0);
    if (alphaOffset_) factor += *alphaOffset_;
    factor = std::clamp(factor, 0.0, 100.0) / 100;
    const auto alpha = static_cast<uint32_t>((base_ >> 24) * factor);
    Accessor().Set((base_ & 0x00FFFFFF) | (alpha << 24));
  }

 private:
  // Reads val as an integer (ignored when it is none) into the transform.
  class TransformDestination : public LeafElementDestination {
   public:
    TransformDestination(RichTextDestinationAndXmlBasedImporter* importer,
                         SchemeColorDestination* color, int kind)
        : LeafElementDestination(importer), color_(color), kind_(kind) {}
    void ProcessElementOpen(XmlReader& reader) override {
      int32_t value = 0;
      if (!DestinationAndXmlBasedImporter::TryParseIntegerValue(
              reader.GetAttribute(u"val"), DestinationAndXmlBasedImporter::DefaultIntegerStyles(),
              value))
        return;
      const double percent = value / 1000.0;
      if (kind_ == 0) color_->alphaOffset_ = percent;
      if (kind_ == 1) color_->alphaModulation_ = std::fabs(percent);
      if (kind_ == 2) color_->alpha_ = std::min(100.0, std::fabs(percent));
    }

   private:
    SchemeColorDestination* color_;
    int kind_;
  };
  template <int Kind>
  static Destination* NewTransform(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
    return new TransformDestination(&importer, &OnTop<SchemeColorDestination>(importer), Kind);
  }

  AlphaColor base_ = 0;
  std::optional<double> alphaOffset_;
  std::optional<double> alphaModulation_;
  std::optional<double> alpha_;
};

class SolidFillDestination : public ColorPartDestination {
 public:
  using ColorPartDestination::ColorPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"srgbClr", NewColorChild<SRgbColorDestination>},
                                           {"schemeClr", NewColorChild<SchemeColorDestination>},
                                           {"prstClr", NewColorChild<PresetColorDestination>}};
    return table;
  }
};

class NoFillDestination : public ColorPartDestination {
 public:
  using ColorPartDestination::ColorPartDestination;
  void ProcessElementOpen(XmlReader&) override { Accessor().Set(0); }
};

class OutlineDestination : public ColorPartDestination {
 public:
  using ColorPartDestination::ColorPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"solidFill", NewColorChild<SolidFillDestination>},
                                           {"noFill", NewColorChild<NoFillDestination>}};
    return table;
  }
  void ProcessElementOpen(XmlReader& reader) override {
    if (reader.HasAttribute(u"w"))
      Accessor().Shape->SetOutlineWidth(
          UnitConverter()->EmuToModelUnits(Importer()->GetIntegerValue(reader, u"w", 0)));
  }
};

class GraphicFrameDestination : public LeafElementDestination {
 public:
  GraphicFrameDestination(RichTextDestinationAndXmlBasedImporter* importer, wp::Shape* shape)
      : LeafElementDestination(importer), shape_(shape) {}
  void ProcessElementOpen(XmlReader& reader) override {
    if (reader.HasAttribute(u"rot"))
      shape_->SetRotation(
          UnitConverter()->AdjAngleToModelUnits(Importer()->GetIntegerValue(reader, u"rot", 0)));
  }

 private:
  wp::Shape* shape_;
};

// wps:spPr and pic:spPr.
class ShapePropertiesDestination : public ElementDestination {
 public:
  ShapePropertiesDestination(RichTextDestinationAndXmlBasedImporter* importer, wp::Shape* shape)
      : ElementDestination(importer), shape_(shape) {}
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"solidFill", Fill<SolidFillDestination, false>},
                                           {"noFill", Fill<NoFillDestination, false>},
                                           {"ln", Fill<OutlineDestination, true>},
                                           {"xfrm", Frame}};
    return table;
  }

 private:
  template <typename Child, bool Outline>
  static Destination* Fill(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
    return new Child(&importer,
                     ColorAccessor{OnTop<ShapePropertiesDestination>(importer).shape_, Outline});
  }
  static Destination* Frame(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
    return new GraphicFrameDestination(&importer,
                                       OnTop<ShapePropertiesDestination>(importer).shape_);
  }
  wp::Shape* shape_;
};

Destination* NewShapeProperties(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new ShapePropertiesDestination(&importer,
                                        &OnTop<DrawingPartDestination>(importer).Info().Shape());
}

// wps:bodyPr.
class TextBoxPropertiesDestination : public DrawingPartDestination {
 public:
  using DrawingPartDestination::DrawingPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"noAutofit", AutoFit<false>},
                                           {"spAutoFit", AutoFit<true>}};
    return table;
  }
  void ProcessElementOpen(XmlReader& reader) override {
    TextBoxProperties& box = Info().TextBoxProperties();
    const DocumentModelUnitConverter& units = *UnitConverter();
    auto inset = [&](core::StringView name, void (TextBoxProperties::*set)(int32_t)) {
      if (reader.HasAttribute(name)) (box.*set)(units.EmuToModelUnits(Integer(reader, name, 0)));
    };
    inset(u"lIns", &TextBoxProperties::SetLeftMargin);
    inset(u"rIns", &TextBoxProperties::SetRightMargin);
    inset(u"tIns", &TextBoxProperties::SetTopMargin);
    inset(u"bIns", &TextBoxProperties::SetBottomMargin);
    const core::String wrap = reader.GetAttribute(u"wrap");
    if (wrap == u"square") box.SetWrapText(true);
    if (wrap == u"none") box.SetWrapText(false);
    if (Integer(reader, u"upright", 0) == 1) box.SetUpright(true);
    const core::String anchor = reader.GetAttribute(u"anchor");
    VerticalAlignment alignment;
    if (!anchor.empty() && (TextAnchorTable().TryGetKeyByOpenXmlString(anchor, alignment) ||
                            TextAnchorTable().TryGetKeyByWordMLString(anchor, alignment)))
      box.SetVerticalAlignment(alignment);
  }

 private:
  template <bool Fit>
  static Destination* AutoFit(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
    OnTop<TextBoxPropertiesDestination>(importer)
        .Info()
        .TextBoxProperties()
        .SetResizeShapeToFitText(Fit);
    return nullptr;
  }
};

// w:txbxContent: paragraphs and tables into the text-box story.
class TextBoxContentDestination : public BodyDestinationBase {
 public:
  using BodyDestinationBase::BodyDestinationBase;
  const ElementHandlerTable& HandlerTable() const override { return ContentTable(); }
};

// wps:txbx: a new text-box story on the importer's story stack while it is read.
class TextBoxDestination : public DrawingPartDestination {
 public:
  TextBoxDestination(RichTextDestinationAndXmlBasedImporter* importer, DrawingState* state)
      : DrawingPartDestination(importer, state) {
    Info().ShapeType = FloatingObjectImportInfo::kTextBoxShapeType;
    box_ = TextBoxContentType::Create(importer->DocumentModel());
    importer->PushCurrentPieceTable(box_->GetPieceTable());
  }
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"txbxContent", Content}};
    return table;
  }
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    TextBoxProperties& box = Info().TextBoxProperties();
    const core::String style = reader.GetAttribute(u"style");
    if (!style.empty()) box.SetResizeShapeToFitText(style.back() == u't');
    const core::String inset = reader.GetAttribute(u"inset");
    if (!inset.empty()) SetMargins(box, inset);
  }
  void ProcessElementClose(XmlReader& reader) override {
    if (IsBranch(reader) || !box_) return;
    Importer()->FinishPieceTable();
    Importer()->PopCurrentPieceTable();
    Info().TextBoxContent = box_;
    box_ = nullptr;
  }

 private:
  static Destination* Content(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
    return new TextBoxContentDestination(&importer);
  }
  // "left,top,right,bottom", each a number with an optional unit; a missing, malformed or
  // negative side takes its default (0.1 inch at the sides, 0.05 inch above and below).
  void SetMargins(TextBoxProperties& box, core::StringView inset) {
    const IDocumentModelUnitConverter& units = *UnitConverter();
    int32_t margins[4] = {-1, -1, -1, -1};
    size_t start = 0;
    for (int side = 0; side < 4 && start <= inset.size(); ++side) {
      size_t end = inset.find(u',', start);
      if (end == core::StringView::npos) end = inset.size();
      const ValueInfo value =
          StringValueParser::Parse(core::Trim(inset.substr(start, end - start)));
      if (value.IsValidNumber()) {
        const float modelUnits = ValueInfoToModelUnitsF(units, value);
        if (std::isfinite(modelUnits))
          margins[side] = static_cast<int32_t>(
              std::clamp(std::trunc(static_cast<double>(modelUnits)), -1.0, double{INT32_MAX}));
      }
      start = end + 1;
    }
    const int32_t defaults[4] = {144, 72, 144, 72};
    for (int side = 0; side < 4; ++side)
      if (margins[side] < 0) margins[side] = units.TwipsToModelUnits(defaults[side]);
    box.SetLeftMargin(margins[0]);
    box.SetTopMargin(margins[1]);
    box.SetRightMargin(margins[2]);
    box.SetBottomMargin(margins[3]);
  }
  TextBoxContentType* box_ = nullptr;
};

// A text box opens a story of its own only when the drawing can insert it: an inline drawing
// or a document without floating objects reads nothing of it, so no story is left unused.
Destination* NewTextBox(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  DrawingState& state = OnTop<DrawingPartDestination>(importer).State();
  state.Info->ShapeType = FloatingObjectImportInfo::kTextBoxShapeType;
  const auto* capabilities = importer.DocumentModel()->DocumentCapabilities();
  const bool floats = state.FloatsAtClose ? !capabilities || capabilities->FloatingObjectsAllowed()
                                          : state.Info->IsFloatingObject();
  if (!floats) return nullptr;
  return new TextBoxDestination(&importer, &state);
}

// wps:wsp: a shape, inserted only as the text box of an anchored drawing.
class WordProcessingShapeDestination : public DrawingPartDestination {
 public:
  using DrawingPartDestination::DrawingPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"txbx", NewTextBox},
                                           {"bodyPr", NewChild<TextBoxPropertiesDestination>},
                                           {"spPr", NewShapeProperties}};
    return table;
  }
};

class BlipFillDestination : public DrawingPartDestination {
 public:
  using DrawingPartDestination::DrawingPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"blip", NewChild<BlipDestination>}};
    return table;
  }
};

// pic:pic; an alternate content's branches directly inside are read as its own children.
class PictureDestination : public DrawingPartDestination {
 public:
  using DrawingPartDestination::DrawingPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{
        {"blipFill", NewChild<BlipFillDestination>}, {"Choice", Self}, {"Fallback", Self}};
    return table;
  }

 private:
  static Destination* Self(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
    return importer.PeekDestination();
  }
};

class GraphicDataDestination : public DrawingPartDestination {
 public:
  using DrawingPartDestination::DrawingPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    // Charts and SmartArt diagrams are not read: they are counted as dropped.
    static const ElementHandlerTable table{
        {"pic", NewChild<PictureDestination>},
        {"wsp", NewChild<WordProcessingShapeDestination>},
        {"chart", NewDroppedDestination<core::DroppedContentKind::Chart>},
        {"relIds", NewDroppedDestination<core::DroppedContentKind::SmartArt>}};
    return table;
  }
};

class GraphicDestination : public DrawingPartDestination {
 public:
  using DrawingPartDestination::DrawingPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"graphicData", NewChild<GraphicDataDestination>}};
    return table;
  }
};

class InlineDestination : public DrawingPartDestination {
 public:
  using DrawingPartDestination::DrawingPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"extent", NewChild<ExtentDestination>},
                                           {"graphic", NewChild<GraphicDestination>}};
    return table;
  }
};

class AnchorDestination;

// wp:positionH and wp:positionV: applied when they close, unless the simple position rules.
class PositionDestination : public DrawingPartDestination {
 public:
  PositionDestination(RichTextDestinationAndXmlBasedImporter* importer, DrawingState* state,
                      bool horizontal, bool useSimplePosition)
      : DrawingPartDestination(importer, state),
        horizontal_(horizontal),
        useSimplePosition_(useSimplePosition) {}
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    const core::String from = AttributeNoNamespace(reader, u"relativeFrom");
    if (horizontal_)
      horizontalType_ = ShapeRelativeHorizontalPositionTable().GetKeyByStringDef(
          from, RichTextShapeRelativeHorizontalPosition::Page);
    else
      verticalType_ = ShapeRelativeVerticalPositionTable().GetKeyByStringDef(
          from, RichTextShapeRelativeVerticalPosition::Page);
  }
  void ProcessElementClose(XmlReader& reader) override;

  bool Horizontal() const { return horizontal_; }
  int32_t Offset = kUnsetLength;
  int32_t PercentOffset = kUnsetLength;
  RichTextShapeHorizontalAlignment HorizontalAlignment = RichTextShapeHorizontalAlignment::None;
  RichTextShapeVerticalAlignment VerticalAlignment = RichTextShapeVerticalAlignment::None;

 private:
  bool horizontal_;
  bool useSimplePosition_;
  RichTextShapeRelativeHorizontalPosition horizontalType_ =
      RichTextShapeRelativeHorizontalPosition::Page;
  RichTextShapeRelativeVerticalPosition verticalType_ = RichTextShapeRelativeVerticalPosition::Page;
};

void PositionDestination::ProcessElementClose(XmlReader& reader) {
  if (useSimplePosition_ || IsBranch(reader)) return;
  FloatingObjectProperties& p = Properties();
  const DocumentModelUnitConverter& units = *UnitConverter();
  if (Offset != kUnsetLength) {
    core::Point offset = p.Offset();
    (horizontal_ ? offset.X : offset.Y) = AnchorEmuToModelUnits(units, Offset);
    p.SetOffset(offset);
  }
  if (PercentOffset != kUnsetLength) {
    core::Point percent = p.PercentOffset();
    (horizontal_ ? percent.X : percent.Y) = PercentOffset;
    p.SetPercentOffset(percent);
  }
  if (horizontal_) {
    if (HorizontalAlignment != p.HorizontalPositionAlignment())
      p.SetHorizontalPositionAlignment(HorizontalAlignment);
    if (horizontalType_ != p.HorizontalPositionType()) p.SetHorizontalPositionType(horizontalType_);
  } else {
    if (VerticalAlignment != p.VerticalPositionAlignment())
      p.SetVerticalPositionAlignment(VerticalAlignment);
    if (verticalType_ != p.VerticalPositionType()) p.SetVerticalPositionType(verticalType_);
  }
}

// The text of wp:posOffset, wp14:pctPos?Offset and wp:align, for the position on top.
class PositionValueDestination : public DrawingLeafDestination {
 public:
  enum class Kind : uint8_t { Offset, PercentOffset, Alignment };
  PositionValueDestination(RichTextDestinationAndXmlBasedImporter* importer,
                           PositionDestination* position, Kind kind)
      : DrawingLeafDestination(importer, &position->State()), position_(position), kind_(kind) {}
  bool ProcessText(XmlReader& reader) override {
    const core::String text = reader.Value();
    switch (kind_) {
      case Kind::Offset:
        position_->Offset = TextInteger(text, 0);
        break;
      case Kind::PercentOffset:
        if (!text.empty()) position_->PercentOffset = TextInteger(text, 0);
        break;
      case Kind::Alignment:
        if (text.empty()) break;
        if (position_->Horizontal())
          position_->HorizontalAlignment = ShapeHorizontalAlignmentTable().GetKeyByStringDef(
              text, RichTextShapeHorizontalAlignment::Left);
        else
          position_->VerticalAlignment = ShapeVerticalAlignmentTable().GetKeyByStringDef(
              text, RichTextShapeVerticalAlignment::Top);
        break;
    }
    return true;
  }

 private:
  PositionDestination* position_;
  Kind kind_;
};

template <PositionValueDestination::Kind K>
Destination* NewPositionValue(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new PositionValueDestination(&importer, &OnTop<PositionDestination>(importer), K);
}

const ElementHandlerTable& PositionDestination::HandlerTable() const {
  using K = PositionValueDestination::Kind;
  static const ElementHandlerTable table{{"posOffset", NewPositionValue<K::Offset>},
                                         {"pctPosHOffset", NewPositionValue<K::PercentOffset>},
                                         {"pctPosVOffset", NewPositionValue<K::PercentOffset>},
                                         {"align", NewPositionValue<K::Alignment>}};
  return table;
}

// wp14:sizeRelH and wp14:sizeRelV: 100 % unless their value says otherwise.
class RelativeSizeDestination : public DrawingPartDestination {
 public:
  RelativeSizeDestination(RichTextDestinationAndXmlBasedImporter* importer, DrawingState* state,
                          bool horizontal)
      : DrawingPartDestination(importer, state), horizontal_(horizontal) {}
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    const core::String from = AttributeNoNamespace(reader, u"relativeFrom");
    horizontalFrom_ = DrawingRelativeFromHorizontalTable().GetKeyByStringDef(
        from, DrawingObjectRelativeFromHorizontal::Page);
    verticalFrom_ = DrawingRelativeFromVerticalTable().GetKeyByStringDef(
        from, DrawingObjectRelativeFromVertical::Page);
  }
  void ProcessElementClose(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    if (horizontal_)
      Properties().SetRelativeHorizontalSize(
          DrawingObjectRelativeHorizontalSize::Create(horizontalFrom_, Value));
    else
      Properties().SetRelativeVerticalSize(
          DrawingObjectRelativeVerticalSize::Create(verticalFrom_, Value));
  }
  int32_t Value = 100000;

 private:
  bool horizontal_;
  DrawingObjectRelativeFromHorizontal horizontalFrom_ = DrawingObjectRelativeFromHorizontal::Page;
  DrawingObjectRelativeFromVertical verticalFrom_ = DrawingObjectRelativeFromVertical::Page;
};

class RelativeSizeValueDestination : public DrawingLeafDestination {
 public:
  RelativeSizeValueDestination(RichTextDestinationAndXmlBasedImporter* importer,
                               RelativeSizeDestination* size)
      : DrawingLeafDestination(importer, &size->State()), size_(size) {}
  bool ProcessText(XmlReader& reader) override {
    const core::String text = reader.Value();
    if (!text.empty()) size_->Value = TextInteger(text, 100000);
    return true;
  }

 private:
  RelativeSizeDestination* size_;
};

Destination* NewRelativeSizeValue(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new RelativeSizeValueDestination(&importer, &OnTop<RelativeSizeDestination>(importer));
}

const ElementHandlerTable& RelativeSizeDestination::HandlerTable() const {
  static const ElementHandlerTable table{{"pctWidth", NewRelativeSizeValue},
                                         {"pctHeight", NewRelativeSizeValue}};
  return table;
}

// The wrap elements: the side first (when given), then the type.
class WrapDestination : public DrawingLeafDestination {
 public:
  WrapDestination(RichTextDestinationAndXmlBasedImporter* importer, DrawingState* state,
                  DrawingObjectTextWrapType type)
      : DrawingLeafDestination(importer, state), type_(type) {}
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    using W = DrawingObjectTextWrapType;
    if ((type_ == W::Square || type_ == W::Through || type_ == W::Tight) &&
        reader.HasAttribute(u"wrapText"))
      Properties().SetTextWrapSide(TextWrapSideTable().GetKeyByStringDef(
          reader.GetAttribute(u"wrapText"), DrawingObjectTextWrapSide::Both));
    Properties().SetTextWrapType(type_);
  }

 private:
  DrawingObjectTextWrapType type_;
};

template <DrawingObjectTextWrapType T>
Destination* NewWrap(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new WrapDestination(&importer, &OnTop<DrawingPartDestination>(importer).State(), T);
}

class DocumentPropertiesDestination : public DrawingLeafDestination {
 public:
  using DrawingLeafDestination::DrawingLeafDestination;
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    const core::String name = reader.GetAttribute(u"name");
    if (!name.empty()) Info().Name = name;
  }
};

class GraphicFrameLocksDestination : public DrawingLeafDestination {
 public:
  using DrawingLeafDestination::DrawingLeafDestination;
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    if (reader.HasAttribute(u"noChangeAspect"))
      Properties().SetLockAspectRatio(
          Importer()->ConvertToBool(reader.GetAttribute(u"noChangeAspect")));
  }
};

class GraphicFramePropertiesDestination : public DrawingPartDestination {
 public:
  using DrawingPartDestination::DrawingPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{
        {"graphicFrameLocks", NewChild<GraphicFrameLocksDestination>}};
    return table;
  }
};

// wp:anchor: its attributes when it opens; a wp14 Choice inside it is read.
class AnchorDestination : public DrawingPartDestination {
 public:
  using DrawingPartDestination::DrawingPartDestination;
  const ElementHandlerTable& HandlerTable() const override;
  bool IsChoiceNamespaceSupported(core::StringView namespaceUri) override {
    return EqualsIgnoringCase(namespaceUri, kWordDrawing2010Namespace);
  }
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    FloatingObjectProperties& p = Properties();
    const DocumentModelUnitConverter& units = *UnitConverter();
    auto distance = [&](core::StringView name, void (FloatingObjectProperties::*set)(int32_t)) {
      if (reader.HasAttribute(name))
        (p.*set)(AnchorEmuToModelUnits(units, Integer(reader, name, 0)));
    };
    distance(u"distT", &FloatingObjectProperties::SetTopDistance);
    distance(u"distB", &FloatingObjectProperties::SetBottomDistance);
    distance(u"distL", &FloatingObjectProperties::SetLeftDistance);
    distance(u"distR", &FloatingObjectProperties::SetRightDistance);
    if (reader.HasAttribute(u"relativeHeight")) p.SetZOrder(Integer(reader, u"relativeHeight", 0));
    UseSimplePosition = Importer()->GetOnOffValue(reader, u"simplePos", false);
    if (Importer()->GetOnOffValue(reader, u"allowOverlap", false)) p.SetAllowOverlap(true);
    if (Importer()->GetOnOffValue(reader, u"behindDoc", false)) p.SetIsBehindDoc(true);
    if (Importer()->GetOnOffValue(reader, u"hidden", false)) p.SetHidden(true);
    if (Importer()->GetOnOffValue(reader, u"layoutInCell", false)) p.SetLayoutInTableCell(true);
    if (Importer()->GetOnOffValue(reader, u"locked", false)) p.SetLocked(true);
  }
  bool UseSimplePosition = false;
};

class SimplePositionDestination : public DrawingLeafDestination {
 public:
  SimplePositionDestination(RichTextDestinationAndXmlBasedImporter* importer,
                            AnchorDestination* anchor)
      : DrawingLeafDestination(importer, &anchor->State()), anchor_(anchor) {}
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    if (!anchor_->UseSimplePosition || !reader.HasAttribute(u"x") || !reader.HasAttribute(u"y"))
      return;
    const DocumentModelUnitConverter& units = *UnitConverter();
    FloatingObjectProperties& p = Properties();
    p.SetOffset({AnchorEmuToModelUnits(units, Integer(reader, u"x", 0)),
                 AnchorEmuToModelUnits(units, Integer(reader, u"y", 0))});
    p.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Page);
    p.SetVerticalPositionType(RichTextShapeRelativeVerticalPosition::Page);
    p.SetHorizontalPositionAlignment(RichTextShapeHorizontalAlignment::Left);
    p.SetVerticalPositionAlignment(RichTextShapeVerticalAlignment::Top);
  }

 private:
  AnchorDestination* anchor_;
};

Destination* NewSimplePosition(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new SimplePositionDestination(&importer, &OnTop<AnchorDestination>(importer));
}

template <bool Horizontal>
Destination* NewPosition(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  auto& anchor = OnTop<AnchorDestination>(importer);
  return new PositionDestination(&importer, &anchor.State(), Horizontal, anchor.UseSimplePosition);
}

template <bool Horizontal>
Destination* NewRelativeSize(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new RelativeSizeDestination(&importer, &OnTop<AnchorDestination>(importer).State(),
                                     Horizontal);
}

const ElementHandlerTable& AnchorDestination::HandlerTable() const {
  using W = DrawingObjectTextWrapType;
  static const ElementHandlerTable table{
      {"extent", NewChild<ExtentDestination>},
      {"graphic", NewChild<GraphicDestination>},
      {"simplePos", NewSimplePosition},
      {"positionH", NewPosition<true>},
      {"positionV", NewPosition<false>},
      {"wrapNone", NewWrap<W::None>},
      {"wrapSquare", NewWrap<W::Square>},
      {"wrapThrough", NewWrap<W::Through>},
      {"wrapTight", NewWrap<W::Tight>},
      {"wrapTopAndBottom", NewWrap<W::TopAndBottom>},
      {"cNvGraphicFramePr", NewChild<GraphicFramePropertiesDestination>},
      {"docPr", NewChild<DocumentPropertiesDestination>},
      {"sizeRelH", NewRelativeSize<true>},
      {"sizeRelV", NewRelativeSize<false>}};
  return table;
}

// w:drawing: owns the record and inserts what it gathered when it closes.
class DrawingDestination : public DrawingPartDestination {
 public:
  explicit DrawingDestination(RichTextDestinationAndXmlBasedImporter* importer)
      : DrawingPartDestination(importer, &state_), state_(importer->PieceTable()) {}
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"inline", OnInline}, {"anchor", OnAnchor}};
    return table;
  }
  void ProcessElementClose(XmlReader& reader) override;

 private:
  static Destination* OnInline(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
    auto& drawing = OnTop<DrawingDestination>(importer);
    drawing.Info().SetIsFloatingObject(false);
    return new InlineDestination(&importer, &drawing.State());
  }
  static Destination* OnAnchor(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
    auto& drawing = OnTop<DrawingDestination>(importer);
    drawing.Info().SetIsFloatingObject(true);
    return new AnchorDestination(&importer, &drawing.State());
  }
  void InsertInlinePicture(OfficeImageReference& image);

  DrawingState state_;
};

void DrawingDestination::ProcessElementClose(XmlReader& reader) {
  if (IsBranch(reader)) return;
  FloatingObjectImportInfo& info = Info();
  if (info.IsFloatingObject()) {
    if (info.Width != kUnsetLength && info.Height != kUnsetLength) {
      int32_t width = std::max(1, info.Width);
      int32_t height = std::max(1, info.Height);
      if (info.Image) {
        const core::Size natural = UnitConverter()->TwipsToModelUnits(info.Image->GetSizeInTwips());
        width = info.Width > 0 ? info.Width : std::max(1, natural.Width);
        height = info.Height > 0 ? info.Height : std::max(1, natural.Height);
      }
      Properties().SetActualSize({width, height});
    }
    info.InsertFloatingObject(Importer()->Position());
    return;
  }
  if (info.Image) InsertInlinePicture(*info.Image);
}

bool InlinePicturesAllowed(RichTextDestinationAndXmlBasedImporter& importer) {
  const auto* capabilities = importer.DocumentModel()->DocumentCapabilities();
  return !capabilities || capabilities->InlinePicturesAllowed();
}

// The picture as an inline run at the input position, with the fill of its shape.
void AppendInlinePicture(RichTextDestinationAndXmlBasedImporter& importer,
                         OfficeImageReference& image, float scaleX, float scaleY,
                         const Shape& shape) {
  ImportInputPosition& position = importer.Position();
  InlinePictureRun* run = importer.PieceTable()->InsertInlineImageCore(
      position.ParagraphIndex(), position.LogPosition(), image, scaleX, scaleY,
      shape.GetUseFillColor() ? shape.FillColor() : 0, false, false);
  run->ApplyFormatting(position, false);
  position.SetLogPosition(position.LogPosition() + 1);
}

// The picture scaled from the extent (100 % for a missing one), with the shape's fill.
void DrawingDestination::InsertInlinePicture(OfficeImageReference& image) {
  if (!InlinePicturesAllowed(*Importer())) {
    PieceTable()->InsertTextCore(Importer()->Position(), u" ", false);
    return;
  }
  const core::Size natural = image.CalculateImageSizeInModelUnits(*UnitConverter());
  auto scale = [](int32_t extent, int32_t size) {
    const float value = extent > 0 ? extent * 100.0f / static_cast<float>(std::max(1, size)) : 100;
    return std::max(1.0f, value);
  };
  AppendInlinePicture(*Importer(), image, scale(Info().Width, natural.Width),
                      scale(Info().Height, natural.Height), Info().Shape());
}

// VML: w:pict and w:object hold a v:shape (other VML elements are skipped) with its picture,
// wrapping, locks, text box and a CSS style that places it.

constexpr core::StringView kOfficeVmlNamespace = u"urn:schemas-microsoft-com:office:office";
constexpr float kNoOutlineWidth = -3.40282347E+38f;

// w:pict and w:object: own the record; insert a text box, a floating or an inline picture.
class InlineObjectDestination : public DrawingPartDestination {
 public:
  explicit InlineObjectDestination(RichTextDestinationAndXmlBasedImporter* importer)
      : DrawingPartDestination(importer, &state_), state_(importer->PieceTable()) {
    state_.FloatsAtClose = true;
  }
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementClose(XmlReader& reader) override;
  // The style of the last v:shape read.
  core::String Style;

 private:
  void ApplyStyle(const InlinePictureCssParser& parser);
  DrawingState state_;
};

// v:shape: its colours, stroke and fill flags are applied to the record's shape at close.
class VmlShapeDestination : public DrawingPartDestination {
 public:
  VmlShapeDestination(RichTextDestinationAndXmlBasedImporter* importer,
                      InlineObjectDestination* object)
      : DrawingPartDestination(importer, &object->State()), object_(object) {}
  const ElementHandlerTable& HandlerTable() const override;
  void ProcessElementOpen(XmlReader& reader) override;
  void ProcessElementClose(XmlReader& reader) override;
  const core::String& Style() const { return object_->Style; }

 private:
  InlineObjectDestination* object_;
  bool isStroked_ = true;
  bool isFilled_ = true;
  AlphaColor outlineColor_ = 0;
  AlphaColor fillColor_ = 0;
  float outlineWidth_ = kNoOutlineWidth;
};

void VmlShapeDestination::ProcessElementOpen(XmlReader& reader) {
  if (IsBranch(reader)) return;
  object_->Style = reader.GetAttribute(u"style");
  FloatingObjectProperties& p = Properties();
  if (reader.HasAttribute(u"side"))
    p.SetTextWrapSide(TextWrapSideTable().GetKeyByStringDef(reader.GetAttribute(u"side"),
                                                            DrawingObjectTextWrapSide::Both));
  p.SetLayoutInTableCell(!reader.HasAttribute(u"allowincell", kOfficeVmlNamespace) ||
                         reader.GetAttribute(u"allowincell", kOfficeVmlNamespace) == u"t");
  if (reader.HasAttribute(u"allowoverlap", kOfficeVmlNamespace))
    p.SetAllowOverlap(reader.GetAttribute(u"allowoverlap", kOfficeVmlNamespace) == u"t");
  auto flag = [&](core::StringView name) {
    const core::String text = reader.GetAttribute(name);
    return text != u"f" && text != u"false";
  };
  isStroked_ = flag(u"stroked");
  isFilled_ = flag(u"filled");
  if (auto* word = dynamic_cast<WordProcessingMLBaseImporter*>(Importer())) {
    outlineColor_ = word->GetMSWordColorValue(reader, u"strokecolor");
    fillColor_ = word->GetMSWordColorValue(reader, u"fillcolor");
  }
  if (fillColor_ == 0) fillColor_ = 0xFFFFFFFF;
  outlineWidth_ = Importer()->GetFloatValueInPoints(reader, u"strokeweight", kNoOutlineWidth);
  const core::String id = reader.GetAttribute(u"id");
  if (!id.empty() && Info().Name.empty()) Info().Name = id;
}

void VmlShapeDestination::ProcessElementClose(XmlReader& reader) {
  if (IsBranch(reader)) return;
  Shape& shape = Info().Shape();
  auto width = [&](float points) {
    return static_cast<int32_t>(std::clamp(
        std::nearbyint(static_cast<double>(UnitConverter()->PointsToModelUnitsF(points))),
        double{INT32_MIN}, double{INT32_MAX}));
  };
  if (Info().ShapeType == FloatingObjectImportInfo::kTextBoxShapeType) {
    if (isStroked_) shape.SetOutlineColor(outlineColor_ == 0 ? 0xFF000000 : outlineColor_);
    if (isFilled_ && fillColor_ != 0) shape.SetFillColor(fillColor_);
    shape.SetOutlineWidth(width(outlineWidth_ == kNoOutlineWidth ? 0.75f : outlineWidth_));
    return;
  }
  if (isStroked_ && outlineColor_ != 0) shape.SetOutlineColor(outlineColor_);
  if (isFilled_ && fillColor_ != 0) shape.SetFillColor(fillColor_);
  if (outlineWidth_ != kNoOutlineWidth) shape.SetOutlineWidth(width(outlineWidth_));
}

// The extension of a package path: from the last "." of its last segment, else empty.
core::StringView PathExtension(core::StringView path) {
  const size_t slash = path.find_last_of(u"/\\");
  const size_t dot = path.rfind(u'.');
  if (dot == core::StringView::npos || (slash != core::StringView::npos && dot < slash) ||
      dot + 1 == path.size())
    return {};
  return path.substr(dot);
}

// v:imagedata: the picture of the relation; a ".wmf" metafile only with the size the shape's
// style gives it.
class VmlImageDataDestination : public DrawingLeafDestination {
 public:
  VmlImageDataDestination(RichTextDestinationAndXmlBasedImporter* importer,
                          VmlShapeDestination* shape)
      : DrawingLeafDestination(importer, &shape->State()), style_(shape->Style()) {}
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    auto* importer = dynamic_cast<OpenXmlImporter*>(Importer());
    const core::String id = reader.GetAttribute(u"id", kRelationshipsNamespace);
    if (!importer || id.empty() || !InlinePicturesAllowed(*importer)) return;
    const core::String& root = importer->DocumentRootFolder();
    const core::String target =
        importer->LookupRelationTargetById(importer->DocumentRelations(), id, u"", root);
    OfficeImageReference* image = nullptr;
    if (PathExtension(target) != u".wmf") {
      image = importer->LookupImageByRelationId(id, root);
    } else if (!style_.empty()) {
      InlinePictureCssParser parser(*UnitConverter(), {100, 100});
      parser.ParseAttribute(style_);
      image = importer->LookupMetafileByRelationId(id, root, parser.Size.Height, parser.Size.Width);
    }
    if (image) Info().Image = image;
  }

 private:
  core::String style_;
};

// w10:wrap: its type and side when they are known.
class VmlWrapDestination : public DrawingLeafDestination {
 public:
  using DrawingLeafDestination::DrawingLeafDestination;
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    DrawingObjectTextWrapType type;
    if (TextWrapTypeTable().TryGetKeyByWordMLString(reader.GetAttribute(u"type"), type))
      Properties().SetTextWrapType(type);
    DrawingObjectTextWrapSide side;
    if (TextWrapSideTable().TryGetKeyByWordMLString(reader.GetAttribute(u"side"), side))
      Properties().SetTextWrapSide(side);
  }
};

class VmlShapeLockDestination : public DrawingLeafDestination {
 public:
  using DrawingLeafDestination::DrawingLeafDestination;
  void ProcessElementOpen(XmlReader& reader) override {
    if (IsBranch(reader)) return;
    if (reader.HasAttribute(u"aspectratio"))
      Properties().SetLockAspectRatio(reader.GetAttribute(u"aspectratio") == u"t");
  }
};

class VmlAnchorLockDestination : public DrawingLeafDestination {
 public:
  using DrawingLeafDestination::DrawingLeafDestination;
  void ProcessElementOpen(XmlReader& reader) override {
    if (!IsBranch(reader)) Properties().SetLocked(true);
  }
};

Destination* NewImageData(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new VmlImageDataDestination(&importer, &OnTop<VmlShapeDestination>(importer));
}

const ElementHandlerTable& VmlShapeDestination::HandlerTable() const {
  static const ElementHandlerTable table{{"imagedata", NewImageData},
                                         {"wrap", NewChild<VmlWrapDestination>},
                                         {"lock", NewChild<VmlShapeLockDestination>},
                                         {"textbox", NewTextBox},
                                         {"anchorlock", NewChild<VmlAnchorLockDestination>}};
  return table;
}

Destination* NewVmlShape(RichTextDestinationAndXmlBasedImporter& importer, XmlReader&) {
  return new VmlShapeDestination(&importer, &OnTop<InlineObjectDestination>(importer));
}

const ElementHandlerTable& InlineObjectDestination::HandlerTable() const {
  // An OLE object's data is not kept, only the picture its shape shows.
  static const ElementHandlerTable table{
      {"shape", NewVmlShape},
      {"OLEObject", NewDroppedDestination<core::DroppedContentKind::EmbeddedObject>}};
  return table;
}

void InlineObjectDestination::ApplyStyle(const InlinePictureCssParser& parser) {
  FloatingObjectProperties& p = Properties();
  p.SetZOrder(parser.ZOrder);
  p.SetActualSize(parser.Size);
  p.SetTopDistance(parser.TopDistance);
  p.SetBottomDistance(parser.BottomDistance);
  p.SetLeftDistance(parser.LeftDistance);
  p.SetRightDistance(parser.RightDistance);
  p.SetOffset(parser.Offset);
  if (parser.HorizontalPositionAlignment != RichTextShapeHorizontalAlignment::None)
    p.SetHorizontalPositionAlignment(parser.HorizontalPositionAlignment);
  if (parser.VerticalPositionAlignment != RichTextShapeVerticalAlignment::None)
    p.SetVerticalPositionAlignment(parser.VerticalPositionAlignment);
  if (parser.UseRelativeWidth)
    p.SetRelativeHorizontalSize(
        DrawingObjectRelativeHorizontalSize::Create(parser.FromWidth, parser.WidthPercent));
  if (parser.UseRelativeHeight)
    p.SetRelativeVerticalSize(
        DrawingObjectRelativeVerticalSize::Create(parser.FromHeight, parser.HeightPercent));
  p.SetHorizontalPositionType(VmlHorizontalPositionTypeTable().GetKeyByOpenXmlStringDef(
      parser.HorizontalPositionType, RichTextShapeRelativeHorizontalPosition::Column));
  p.SetVerticalPositionType(VmlVerticalPositionTypeTable().GetKeyByOpenXmlStringDef(
      parser.VerticalPositionType, RichTextShapeRelativeVerticalPosition::Paragraph));
  TextBoxProperties& box = Info().TextBoxProperties();
  if (parser.TextBoxVerticalAlignment != VerticalAlignment::Top)
    box.SetVerticalAlignment(parser.TextBoxVerticalAlignment);
  if (parser.UseWrapText) box.SetWrapText(parser.WrapText);
  if (parser.UseRotation) Info().Shape().SetRotation(parser.Rotation);
}

void InlineObjectDestination::ProcessElementClose(XmlReader& reader) {
  if (IsBranch(reader)) return;
  FloatingObjectImportInfo& info = Info();
  const DocumentModelUnitConverter& units = *UnitConverter();
  if (info.ShapeType == FloatingObjectImportInfo::kTextBoxShapeType && info.TextBoxContent) {
    info.SetIsFloatingObject(true);
    InlinePictureCssParser parser(units, {0, 0});
    parser.ParseAttribute(Style);
    ApplyStyle(parser);
    info.InsertFloatingObject(Importer()->Position());
    return;
  }
  if (!info.Image) return;
  if (!InlinePicturesAllowed(*Importer())) {
    PieceTable()->InsertTextCore(Importer()->Position(), u" ", false);
    return;
  }
  const core::Size natural = info.Image->CalculateImageSizeInModelUnits(units);
  InlinePictureCssParser parser(units, natural);
  parser.ParseAttribute(Style);
  if (Style.find(u"position:absolute") == core::String::npos) {
    // Percent scales in whole numbers, at least 1; 100 for an empty style.
    auto scale = [&](int32_t size, int32_t naturalSize) {
      if (Style.empty()) return 100.0f;
      const int64_t percent = int64_t{100} * size / std::max(1, naturalSize);
      return static_cast<float>(std::clamp<int64_t>(percent, 1, INT32_MAX));
    };
    AppendInlinePicture(*Importer(), *info.Image, scale(parser.Size.Width, natural.Width),
                        scale(parser.Size.Height, natural.Height), info.Shape());
    return;
  }
  info.SetIsFloatingObject(true);
  ApplyStyle(parser);
  info.InsertFloatingObject(Importer()->Position());
}

}  // namespace picture_destinations

Destination* CreateDrawingDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                      XmlReader&) {
  return new picture_destinations::DrawingDestination(&importer);
}

Destination* CreateInlinePictureDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                            XmlReader&) {
  return new picture_destinations::InlineObjectDestination(&importer);
}

Destination* CreateInlineObjectDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                           XmlReader&) {
  return new picture_destinations::InlineObjectDestination(&importer);
}

}  // namespace qv::wp
