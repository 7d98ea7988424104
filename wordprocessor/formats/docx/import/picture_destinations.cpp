// Picture destinations: DrawingML drawings (w:drawing) as inline pictures or floating
// objects; VML pictures and embedded objects are skipped whole.
#include "wordprocessor/formats/docx/import/picture_destinations.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/floating_object_import_info.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/docx/common/wordprocessingml_values.h"
#include "wordprocessor/formats/docx/import/openxml_importer.h"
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
    static const ElementHandlerTable table{{"pic", NewChild<PictureDestination>}};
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
