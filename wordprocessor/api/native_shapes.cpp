// Shapes over anchor runs, their fill, line and text box, and the collection's walks and
// insertions.
#include "wordprocessor/api/native_shapes.h"

#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "platform/graphics/graphic.h"
#include "wordprocessor/api/mirror_sequence.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/model/base/document_model.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

constexpr char16_t kShapeInTextBox[] = u"Shape can't be inserted into TextBox.Document.";

const DocumentModelUnitConverter& Converter(const NativeSubDocument* document) {
  return *document->GetDocumentModel()->GetUnitConverter();
}

}  // namespace

// The text box's story.

std::shared_ptr<IRichTextShape> NativeTextBoxSubDocument::InsertPicture(
    const NativeDocumentPosition&, const platform::graphics::Graphic*) {
  RaiseInvalidOperation(kShapeInTextBox);
}

std::shared_ptr<IRichTextShape> NativeTextBoxSubDocument::InsertTextBox(
    const NativeDocumentPosition&) {
  RaiseInvalidOperation(kShapeInTextBox);
}

// Fill and line.

uint32_t NativeShapeFill::GetColor() const {
  return shape_->GetShapeFormatting().FillColor();
}

void NativeShapeFill::SetColor(uint32_t value) {
  shape_->GetShapeFormatting().SetFillColor(value);
}

uint32_t NativeShapeLine::GetColor() const {
  return shape_->GetShapeFormatting().OutlineColor();
}

float NativeShapeLine::GetThickness() const {
  return Converter(shape_->Document())
      .ModelUnitsToPointsF(static_cast<float>(shape_->GetShapeFormatting().OutlineWidth()));
}

void NativeShapeLine::SetColor(uint32_t value) {
  shape_->GetShapeFormatting().SetOutlineColor(value);
}

void NativeShapeLine::SetThickness(float value) {
  const float units = Converter(shape_->Document()).PointsToModelUnitsF(value);
  shape_->GetShapeFormatting().SetOutlineWidth(static_cast<int32_t>(std::nearbyint(units)));
}

// The text box.

NativeTextBox::NativeTextBox(NativeShape* shape, TextBoxFloatingObjectContent* content)
    : shape_(shape), content_(content) {
  NativeSubDocument* owner = shape->Document();
  PieceTable* story = content->TextBox()->GetPieceTable();
  document_ = owner->Server() ? std::make_shared<NativeTextBoxSubDocument>(story, owner->Server())
                              : std::make_shared<NativeTextBoxSubDocument>(story, owner->Unit());
  document_->SetMainDocument(owner->MainDocument());
}

NativeTextBox::~NativeTextBox() {
  if (document_ && document_->IsValid()) document_->Finalize();
}

TextBoxProperties& NativeTextBox::Properties() const {
  // The anchor check first: the content goes with its run.
  shape_->AnchorRun();
  return content_->GetTextBoxProperties();
}

RichTextTextBoxSizeRule NativeTextBox::GetHeightRule() const {
  return Properties().ResizeShapeToFitText() ? RichTextTextBoxSizeRule::Auto
                                             : RichTextTextBoxSizeRule::Exact;
}

void NativeTextBox::SetHeightRule(RichTextTextBoxSizeRule value) {
  Properties().SetResizeShapeToFitText(value == RichTextTextBoxSizeRule::Auto);
}

#define QV_WP_TEXT_BOX_MARGIN(Api, Model)                                                    \
  float NativeTextBox::GetMargin##Api() const {                                              \
    return shape_->Document()->ModelUnitsToUnitsF(static_cast<float>(Properties().Model())); \
  }                                                                                          \
  void NativeTextBox::SetMargin##Api(float value) {                                          \
    Properties().Set##Model(shape_->Document()->UnitsToModelUnits(value));                   \
  }
QV_WP_TEXT_BOX_MARGIN(Bottom, BottomMargin)
QV_WP_TEXT_BOX_MARGIN(Left, LeftMargin)
QV_WP_TEXT_BOX_MARGIN(Right, RightMargin)
QV_WP_TEXT_BOX_MARGIN(Top, TopMargin)
#undef QV_WP_TEXT_BOX_MARGIN

// The shape.

std::shared_ptr<NativeShape> NativeShape::TryCreate(NativeSubDocument* document, int32_t runIndex) {
  if (!document->GetPieceTable()->Runs().GetItem(runIndex)->AsFloatingObjectAnchorRun())
    return nullptr;
  return std::make_shared<NativeShape>(document, runIndex);
}

NativeShape::NativeShape(NativeSubDocument* document, int32_t runIndex) : document_(document) {
  CustomPieceTable* story = document->GetPieceTable();
  const DocumentModelPosition start = DocumentModelPosition::FromRunStart(story, runIndex);
  range_ = std::make_shared<NativeDocumentRange>(
      document, start, DocumentModelPosition::FromLogPosition(story, start.LogPosition + 1));
}

NativeShape::~NativeShape() = default;

FloatingObjectAnchorRun& NativeShape::AnchorRun() const {
  NativeSubDocument::CheckValid(document_);
  const DocumentModelPosition& start = range_->Start().Position();
  const TextRunCollection& runs = document_->GetPieceTable()->Runs();
  if (start.RunIndex < 0 || start.RunIndex >= runs.Count()) RaiseInternalError();
  FloatingObjectAnchorRun* run = runs.GetItem(start.RunIndex)->AsFloatingObjectAnchorRun();
  if (!run) RaiseInternalError();
  return *run;
}

FloatingObjectProperties& NativeShape::Properties() const {
  return AnchorRun().GetFloatingObjectProperties();
}

wp::Shape& NativeShape::GetShapeFormatting() const {
  return AnchorRun().GetShape();
}

IRichTextShapeFill* NativeShape::GetFill() {
  if (!fill_) fill_ = std::make_unique<NativeShapeFill>(this);
  return fill_.get();
}

IRichTextShapeLine* NativeShape::GetLine() {
  if (!line_) line_ = std::make_unique<NativeShapeLine>(this);
  return line_.get();
}

IRichTextTextBox* NativeShape::GetTextBox() {
  auto* content = dynamic_cast<TextBoxFloatingObjectContent*>(AnchorRun().GetContent());
  if (!content) return nullptr;
  if (!textBox_) textBox_ = std::make_unique<NativeTextBox>(this, content);
  return textBox_.get();
}

#define QV_WP_SHAPE_PLAIN(Api, Type, Model) \
  Type NativeShape::Get##Api() const {      \
    return Properties().Model();            \
  }                                         \
  void NativeShape::Set##Api(Type value) {  \
    Properties().Set##Model(value);         \
  }
QV_WP_SHAPE_PLAIN(HorizontalAlignment, RichTextShapeHorizontalAlignment,
                  HorizontalPositionAlignment)
QV_WP_SHAPE_PLAIN(VerticalAlignment, RichTextShapeVerticalAlignment, VerticalPositionAlignment)
QV_WP_SHAPE_PLAIN(RelativeHorizontalPosition, RichTextShapeRelativeHorizontalPosition,
                  HorizontalPositionType)
QV_WP_SHAPE_PLAIN(RelativeVerticalPosition, RichTextShapeRelativeVerticalPosition,
                  VerticalPositionType)
QV_WP_SHAPE_PLAIN(ZOrder, int32_t, ZOrder)
QV_WP_SHAPE_PLAIN(LockAspectRatio, bool, LockAspectRatio)
#undef QV_WP_SHAPE_PLAIN

#define QV_WP_SHAPE_MARGIN(Api, Model)                                              \
  float NativeShape::GetMargin##Api() const {                                       \
    return document_->ModelUnitsToUnitsF(static_cast<float>(Properties().Model())); \
  }                                                                                 \
  void NativeShape::SetMargin##Api(float value) {                                   \
    Properties().Set##Model(document_->UnitsToModelUnits(value));                   \
  }
QV_WP_SHAPE_MARGIN(Bottom, BottomDistance)
QV_WP_SHAPE_MARGIN(Left, LeftDistance)
QV_WP_SHAPE_MARGIN(Right, RightDistance)
QV_WP_SHAPE_MARGIN(Top, TopDistance)
#undef QV_WP_SHAPE_MARGIN

core::String NativeShape::GetName() const {
  return AnchorRun().Name();
}

void NativeShape::SetName(const core::String& value) {
  AnchorRun().SetName(value);
}

core::PointF NativeShape::GetOffset() const {
  const core::Point offset = Properties().Offset();
  return {document_->ModelUnitsToUnits(offset.X), document_->ModelUnitsToUnits(offset.Y)};
}

void NativeShape::SetOffset(core::PointF value) {
  // 0 marks an unset offset in the stored files: a zero coordinate is kept as 1.
  auto coordinate = [this](float v) {
    const int32_t units = document_->UnitsToModelUnits(v);
    return units == 0 ? 1 : units;
  };
  Properties().SetOffset(core::Point{coordinate(value.X), coordinate(value.Y)});
}

core::SizeF NativeShape::GetSize() const {
  const core::Size size = Properties().ActualSize();
  return {document_->ModelUnitsToUnitsF(static_cast<float>(size.Width)),
          document_->ModelUnitsToUnitsF(static_cast<float>(size.Height))};
}

void NativeShape::SetSize(core::SizeF value) {
  Properties().SetActualSize(core::Size{std::max(1, document_->UnitsToModelUnits(value.Width)),
                                        std::max(1, document_->UnitsToModelUnits(value.Height))});
}

core::SizeF NativeShape::GetOriginalSize() const {
  const core::Size size = AnchorRun().GetOriginalSize();
  return {document_->ModelUnitsToUnits(size.Width), document_->ModelUnitsToUnits(size.Height)};
}

float NativeShape::GetScaleX() const {
  return AnchorRun().GetScaleX() / 100.0f;
}

float NativeShape::GetScaleY() const {
  return AnchorRun().GetScaleY() / 100.0f;
}

void NativeShape::SetScaleX(float value) {
  AnchorRun().SetScaleX(value * 100.0f);
}

void NativeShape::SetScaleY(float value) {
  AnchorRun().SetScaleY(value * 100.0f);
}

float NativeShape::GetRotationAngle() const {
  return Converter(document_).ModelUnitsToDegreeF(GetShapeFormatting().Rotation());
}

void NativeShape::SetRotationAngle(float value) {
  GetShapeFormatting().SetRotation(Converter(document_).DegreeToModelUnits(value));
}

OfficeImage* NativeShape::GetPicture() const {
  PictureFloatingObjectContent* picture = AnchorRun().PictureContent();
  if (!picture || !picture->Image()) return nullptr;
  OfficeImageReference* image = picture->Image();
  return image->GetIsLoaded() ? image : nullptr;
}

core::String NativeShape::GetPictureUri() const {
  PictureFloatingObjectContent* picture = AnchorRun().PictureContent();
  return picture && picture->Image() ? picture->Image()->GetUri() : core::String();
}

void NativeShape::SetPictureUri(const core::String& value) {
  PictureFloatingObjectContent* picture = AnchorRun().PictureContent();
  if (picture && picture->Image()) picture->Image()->SetUri(value);
}

RichTextTextWrappingType NativeShape::GetTextWrapping() const {
  const FloatingObjectProperties& properties = Properties();
  switch (properties.TextWrapType()) {
    case DrawingObjectTextWrapType::Square:
      return RichTextTextWrappingType::Square;
    case DrawingObjectTextWrapType::Tight:
      return RichTextTextWrappingType::Tight;
    case DrawingObjectTextWrapType::Through:
      return RichTextTextWrappingType::Through;
    case DrawingObjectTextWrapType::TopAndBottom:
      return RichTextTextWrappingType::TopAndBottom;
    case DrawingObjectTextWrapType::None:
      return properties.IsBehindDoc() ? RichTextTextWrappingType::BehindText
                                      : RichTextTextWrappingType::InFrontOfText;
    default:
      return RichTextTextWrappingType::InFrontOfText;
  }
}

void NativeShape::SetTextWrapping(RichTextTextWrappingType value) {
  FloatingObjectProperties& properties = Properties();
  DrawingObjectTextWrapType wrap = DrawingObjectTextWrapType::None;
  switch (value) {
    case RichTextTextWrappingType::Square:
      wrap = DrawingObjectTextWrapType::Square;
      break;
    case RichTextTextWrappingType::Tight:
      wrap = DrawingObjectTextWrapType::Tight;
      break;
    case RichTextTextWrappingType::Through:
      wrap = DrawingObjectTextWrapType::Through;
      break;
    case RichTextTextWrappingType::TopAndBottom:
      wrap = DrawingObjectTextWrapType::TopAndBottom;
      break;
    default:
      break;
  }
  InModelBatch(document_->GetDocumentModel(), [&] {
    properties.SetTextWrapType(wrap);
    properties.SetIsBehindDoc(value == RichTextTextWrappingType::BehindText);
  });
}

// The collection.

NativeShapeCollection::NativeShapeCollection(NativeSubDocument* document,
                                             std::shared_ptr<NativeDocumentRange> range)
    : document_(document),
      range_(std::move(range)),
      indexes_(std::make_shared<AnchorRunIndexes>()) {}

NativeShapeCollection::~NativeShapeCollection() = default;

const std::vector<int32_t>& NativeShapeCollection::AnchorRuns() const {
  NativeSubDocument::CheckValid(document_);
  PieceTable* story = document_->GetPieceTable();
  auto* api = dynamic_cast<InternalAPI*>(document_->GetInternalAPI());
  const uint64_t version = api ? api->RunsStamp() : 0;
  AnchorRunIndexes& indexes = *indexes_;
  if (api && indexes.built && indexes.version == version) return indexes.runs;
  indexes.runs.clear();
  const TextRunCollection& runs = story->Runs();
  for (int32_t i = 0; i < runs.Count(); ++i)
    if (runs.GetItem(i)->AsFloatingObjectAnchorRun()) indexes.runs.push_back(i);
  indexes.built = true;
  indexes.version = version;
  return indexes.runs;
}

std::pair<size_t, size_t> NativeShapeCollection::BelongingRuns() const {
  const std::vector<int32_t>& anchors = AnchorRuns();
  if (!range_) return {0, anchors.size()};
  // An anchor is one run of one character: it starts inside the range exactly when its
  // run lies from the start's run up to the end's, and its log position is inside.
  const NativeDocumentPosition& start = range_->NormalizedStart();
  const NativeDocumentPosition& end = range_->NormalizedEnd();
  CustomPieceTable* story = document_->GetPieceTable();
  const int32_t fromLog = start.LogPosition();
  const int32_t toLog = end.LogPosition();
  auto first = std::lower_bound(anchors.begin(), anchors.end(), start.Position().RunIndex);
  auto last = std::upper_bound(first, anchors.end(), end.Position().RunIndex);
  while (first != last && DocumentModelPosition::FromRunStart(story, *first).LogPosition < fromLog)
    ++first;
  while (last != first &&
         DocumentModelPosition::FromRunStart(story, *(last - 1)).LogPosition >= toLog)
    --last;
  return {static_cast<size_t>(first - anchors.begin()),
          static_cast<size_t>(last - anchors.begin())};
}

std::shared_ptr<IRichTextShape> NativeShapeCollection::GetItem(int32_t index) const {
  const auto [from, to] = BelongingRuns();
  if (index < 0 || static_cast<size_t>(index) >= to - from) return nullptr;
  return std::make_shared<NativeShape>(document_,
                                       indexes_->runs[from + static_cast<size_t>(index)]);
}

std::shared_ptr<IRichTextShape> NativeShapeCollection::GetItem(const core::String& name) const {
  const TextRunCollection& runs = document_->GetPieceTable()->Runs();
  const auto [from, to] = BelongingRuns();
  for (size_t i = from; i < to; ++i) {
    const int32_t run = indexes_->runs[i];
    if (runs.GetItem(run)->AsFloatingObjectAnchorRun()->Name() == name)
      return std::make_shared<NativeShape>(document_, run);
  }
  return nullptr;
}

int32_t NativeShapeCollection::Count() const {
  const auto [from, to] = BelongingRuns();
  return static_cast<int32_t>(to - from);
}

std::shared_ptr<IRichTextReadOnlyShapeCollection> NativeShapeCollection::Get(
    std::shared_ptr<NativeDocumentRange> range) const {
  NativeSubDocument::CheckValid(document_);
  if (range) document_->CheckDocumentRange(*range);
  auto result = std::make_shared<NativeShapeCollection>(document_, std::move(range));
  result->indexes_ = indexes_;
  return result;
}

FloatingObjectAnchorRun* NativeShapeCollection::InsertAnchor(const NativeDocumentPosition& position,
                                                             int32_t& runIndex) {
  PieceTable* story = document_->GetPieceTable();
  const int32_t at = document_->NormalizeLogPosition(position.LogPosition());
  FloatingObjectAnchorRun* run = story->InsertFloatingObjectAnchor(at);
  if (!run) RaiseInternalError();
  runIndex = story->GetLastInsertedFloatingObjectAnchorRunInfo().RunIndex();
  return run;
}

std::shared_ptr<IRichTextShape> NativeShapeCollection::InsertTextBox(
    const NativeDocumentPosition& position) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  wp::DocumentModel* model = document_->GetDocumentModel();
  int32_t runIndex = -1;
  InModelBatch(model, [&] {
    FloatingObjectAnchorRun* run = InsertAnchor(position, runIndex);
    run->SetContent(
        std::make_unique<TextBoxFloatingObjectContent>(run, TextBoxContentType::Create(model)));
    // 4320 by 2880 twips: 3 by 2 inches.
    run->GetFloatingObjectProperties().SetActualSize(
        model->GetUnitConverter()->TwipsToModelUnits(core::Size{4320, 2880}));
  });
  return std::make_shared<NativeShape>(document_, runIndex);
}

std::shared_ptr<IRichTextShape> NativeShapeCollection::InsertPicture(
    const NativeDocumentPosition& position, const platform::graphics::Graphic* image) {
  if (!image) return nullptr;
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  wp::DocumentModel* model = document_->GetDocumentModel();
  core::MemoryStream bytes;
  image->SaveToStream(bytes);
  bytes.Seek(0, core::SeekOrigin::Begin);
  int32_t runIndex = -1;
  InModelBatch(model, [&] {
    // The cache keeps one picture for equal bytes; the reference points to it.
    std::unique_ptr<OfficeImageReference> reference = model->CreateImage(bytes);
    FloatingObjectAnchorRun* run = InsertAnchor(position, runIndex);
    auto content = std::make_unique<PictureFloatingObjectContent>(run, *reference);
    const core::Size size =
        model->GetUnitConverter()->TwipsToModelUnits(reference->GetSizeInTwips());
    content->SetOriginalSize(core::Size{std::max(1, size.Width), std::max(1, size.Height)});
    run->SetContent(std::move(content));
    run->GetFloatingObjectProperties().SetActualSize(size);
  });
  return std::make_shared<NativeShape>(document_, runIndex);
}

}  // namespace qv::wp
