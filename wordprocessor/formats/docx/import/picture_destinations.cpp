// Picture destinations: DrawingML drawings (w:drawing) as inline pictures or floating
// objects, with their shape properties, colours and text boxes; VML pictures and embedded
// objects are skipped whole.
#include "wordprocessor/formats/docx/import/picture_destinations.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/floating_object_import_info.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/import/document_destinations.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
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
  TextBoxContentType* box_ = nullptr;
};

// wps:wsp: a shape, inserted only as the text box of an anchored drawing.
class WordProcessingShapeDestination : public DrawingPartDestination {
 public:
  using DrawingPartDestination::DrawingPartDestination;
  const ElementHandlerTable& HandlerTable() const override {
    static const ElementHandlerTable table{{"txbx", NewChild<TextBoxDestination>},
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
    static const ElementHandlerTable table{{"pic", NewChild<PictureDestination>},
                                           {"wsp", NewChild<WordProcessingShapeDestination>}};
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

// The picture scaled from the extent (100 % for a missing one), with the shape's fill.
void DrawingDestination::InsertInlinePicture(OfficeImageReference& image) {
  ImportInputPosition& position = Importer()->Position();
  wp::PieceTable* story = PieceTable();
  const auto* capabilities = DocumentModel()->DocumentCapabilities();
  if (capabilities && !capabilities->InlinePicturesAllowed()) {
    story->InsertTextCore(position, u" ", false);
    return;
  }
  const core::Size natural = image.CalculateImageSizeInModelUnits(*UnitConverter());
  auto scale = [](int32_t extent, int32_t size) {
    const float value = extent > 0 ? extent * 100.0f / static_cast<float>(std::max(1, size)) : 100;
    return std::max(1.0f, value);
  };
  const Shape& shape = Info().Shape();
  InlinePictureRun* run = story->InsertInlineImageCore(
      position.ParagraphIndex(), position.LogPosition(), image, scale(Info().Width, natural.Width),
      scale(Info().Height, natural.Height), shape.GetUseFillColor() ? shape.FillColor() : 0, false,
      false);
  run->ApplyFormatting(position, false);
  position.SetLogPosition(position.LogPosition() + 1);
}

}  // namespace picture_destinations

Destination* CreateDrawingDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                      XmlReader&) {
  return new picture_destinations::DrawingDestination(&importer);
}

Destination* CreateInlinePictureDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                            XmlReader&) {
  return new EmptyDestination(&importer);
}

Destination* CreateInlineObjectDestination(RichTextDestinationAndXmlBasedImporter& importer,
                                           XmlReader&) {
  return new EmptyDestination(&importer);
}

}  // namespace qv::wp
