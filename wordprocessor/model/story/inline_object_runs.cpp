// Inline picture runs and their picture content.
#include "wordprocessor/model/story/inline_object_runs.h"

#include <algorithm>
#include <cmath>

#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/editing/copy_manager.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Inline objects.

void InlineObjectRun::Measure(BoxInfo& boxInfo, IObjectMeasurer&) {
  boxInfo.Size = GetOriginalSize();
}

ActualSizeF InlineObjectRun::GetActualSizeF() const {
  const core::Size original = GetOriginalSize();
  return {original.Width * GetScaleX() / 100.0f, original.Height * GetScaleY() / 100.0f};
}

core::Size InlineObjectRun::GetActualSize() const {
  const ActualSizeF size = GetActualSizeF();
  return {static_cast<int32_t>(std::lround(size.Width)),
          static_cast<int32_t>(std::lround(size.Height))};
}

float InlineObjectRun::ScaleFor(int32_t actual, int32_t original) {
  if (actual <= 0) return 100;
  return std::max(static_cast<float>(actual) * 100.0f / static_cast<float>(std::max(original, 1)),
                  1.0f);
}

void InlineObjectRun::SetActualSizeInternal(core::Size value) {
  CustomDocumentModel* model = DocumentModel();
  const core::Size original = GetOriginalSize();
  model->BeginUpdate();
  try {
    SetScaleX(ScaleFor(value.Width, original.Width));
    SetScaleY(ScaleFor(value.Height, original.Height));
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

void InlineObjectRun::SetActualSize(core::Size value) {
  SetActualSizeInternal(value);
}

// Picture content.

PictureFloatingObjectContent::PictureFloatingObjectContent(IPictureContainerRun* container,
                                                           const OfficeImageReference& image)
    : CustomObjectContent(container->GetRun()), container_(container) {
  SimpleDocumentModel* model = container->GetDocumentModel();
  image_ = image.Clone(model->GetImageCache());
  originalSize_ = image_->CalculateImageSizeInModelUnits(*model->GetUnitConverter());
  originalSize_.Width = std::max(originalSize_.Width, 1);
  originalSize_.Height = std::max(originalSize_.Height, 1);
  SubscribeImageEvents();
}

PictureFloatingObjectContent::~PictureFloatingObjectContent() {
  UnsubscribeImageEvents();
}

void PictureFloatingObjectContent::SetOriginalSize(core::Size value) {
  if (value.Width < 1 || value.Height < 1) RaiseArgumentExceptionSize(u"OriginalSize", value);
  originalSize_ = value;
}

std::unique_ptr<PictureFloatingObjectContent> PictureFloatingObjectContent::Clone(
    IPictureContainerRun* container) const {
  return std::make_unique<PictureFloatingObjectContent>(container, *image_);
}

void PictureFloatingObjectContent::SubscribeImageEvents() {
  if (subscribed_) return;
  subscribed_ = true;
  changingToken_ =
      image_->NativeImageChanging.Add([this](void*, EventArgs&) { OnNativeImageChanging(); });
  changedToken_ = image_->NativeImageChanged.Add(
      [this](void*, NativeImageChangedEventArgs& args) { OnNativeImageChanged(args); });
}

void PictureFloatingObjectContent::UnsubscribeImageEvents() {
  if (!subscribed_) return;
  subscribed_ = false;
  image_->NativeImageChanging.Remove(changingToken_);
  image_->NativeImageChanged.Remove(changedToken_);
}

void PictureFloatingObjectContent::OnNativeImageChanging() {
  SimpleDocumentModel* model = DocumentModel();
  if (!model->IsDestroying()) model->BeginUpdate();
}

void PictureFloatingObjectContent::OnNativeImageChanged(const NativeImageChangedEventArgs& args) {
  SimpleDocumentModel* model = DocumentModel();
  if (model->IsDestroying()) return;
  try {
    if (image_->GetImage()) {
      // A finished load is no edit of the user's: it leaves no undo step, and the undo
      // record stays as it was.
      DocumentHistory* history = model->History();
      history->DisableHistory();
      try {
        OnNativeImageChangedCore(args);
      } catch (...) {
        history->EnableHistory();
        throw;
      }
      history->EnableHistory();
    }
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

core::Size PictureFloatingObjectContent::CalculateActualSize(core::Size desired) const {
  const IDocumentModelUnitConverter& converter = *DocumentModel()->GetUnitConverter();
  if (desired.Width <= 0 && desired.Height <= 0) {
    core::Size size;
    if (isScreenDpiUsed_) {
      const core::Size pixels = image_->GetSizeInPixels();
      const SimpleDocumentModel* model = DocumentModel();
      size = {converter.PixelsToModelUnits(pixels.Width, model->ScreenDpiX()),
              converter.PixelsToModelUnits(pixels.Height, model->ScreenDpiY())};
    } else {
      size = image_->CalculateImageSizeInModelUnits(converter);
    }
    const float scaleX = container_->GetScaleX(), scaleY = container_->GetScaleY();
    if (scaleX > 0)
      size.Width = std::max(static_cast<int32_t>(std::lround(scaleX * size.Width / 100.0f)), 1);
    if (scaleY > 0)
      size.Height = std::max(static_cast<int32_t>(std::lround(scaleY * size.Height / 100.0f)), 1);
    return size;
  }
  core::Size size = converter.TwipsToModelUnits(desired);
  const core::Size original = image_->GetSizeInOriginalUnits();
  const double ratio =
      original.Height > 0 ? static_cast<double>(original.Width) / original.Height : 1.0;
  if (size.Width < 1) size.Width = static_cast<int32_t>(std::lround(size.Height * ratio));
  if (size.Height <= 0 && ratio > 0)
    size.Height = static_cast<int32_t>(std::lround(size.Width / ratio));
  return size;
}

void PictureFloatingObjectContent::OnNativeImageChangedCore(
    const NativeImageChangedEventArgs& args) {
  SimplePieceTable* pieceTable = RunPieceTable();
  const int32_t runIndex = pieceTable->CalculateRunIndex(Run(), -1);
  if (runIndex < 0) return;
  const IDocumentModelUnitConverter& converter = *DocumentModel()->GetUnitConverter();
  const core::Size natural = image_->CalculateImageSizeInModelUnits(converter);
  originalSize_ = {std::max(natural.Width, 1), std::max(natural.Height, 1)};
  const core::Size actual = CalculateActualSize(args.DesiredImageSizeInTwips());
  if (!(actual == container_->GetActualSize())) container_->SetActualSizeInternal(actual);
  if (image_->GetIsLoaded() && image_->GetShouldSetDesiredSizeAfterLoad())
    container_->SetActualSize(image_->GetDesiredSizeAfterLoad());
  pieceTable->ApplyChangesCore(container_->GetBatchUpdateChangeActions(), runIndex, runIndex);
}

// Inline picture runs.

InlinePictureRun::InlinePictureRun(ParagraphBase* paragraph, int32_t startIndex,
                                   const OfficeImageReference& image)
    : InlineObjectRunBase(paragraph, startIndex) {
  liveCount_.fetch_add(1, std::memory_order_relaxed);
  properties_ = std::make_unique<InlinePictureProperties>(this);
  imageContent_ = std::make_unique<PictureFloatingObjectContent>(this, image);
  rangeToken_ = properties_->OnObtainAffectedRange.Add(
      [this](void*, ObtainAffectedRangeEventArgs& args) { NotifyObtainAffectedRange(args); });
}

InlinePictureRun::~InlinePictureRun() {
  imageContent_.reset();
  properties_->OnObtainAffectedRange.Remove(rangeToken_);
  liveCount_.fetch_sub(1, std::memory_order_relaxed);
}

std::unique_ptr<IndexChangedHistoryItemCore> InlinePictureRun::CreatePropertiesHistoryItem() {
  return std::make_unique<RunInlinePicturePropertiesChangedHistoryItem>(PieceTable(),
                                                                        GetRunIndex());
}

DocumentModelChangeActions InlinePictureRun::GetBatchUpdateChangeActions() const {
  return InlineObjectChangeActions();
}

void InlinePictureRun::SetScaleX(float value) {
  InlineObjectRunBase::SetScaleX(value);
  if (!Image()->GetIsLoaded()) Image()->SetShouldSetDesiredSizeAfterLoad(false);
}

void InlinePictureRun::SetScaleY(float value) {
  InlineObjectRunBase::SetScaleY(value);
  if (!Image()->GetIsLoaded()) Image()->SetShouldSetDesiredSizeAfterLoad(false);
}

void InlinePictureRun::SetActualSize(core::Size value) {
  InlineObjectRun::SetActualSize(value);
  if (!Image()->GetIsLoaded()) {
    Image()->SetDesiredSizeAfterLoad(value);
    Image()->SetShouldSetDesiredSizeAfterLoad(true);
  }
}

void InlinePictureRun::SetLockAspectRatio(bool value) {
  if (value != properties_->LockAspectRatio()) properties_->SetLockAspectRatio(value);
}

void InlinePictureRun::SetSizing(ImageSizeMode value) {
  if (value != properties_->Sizing()) properties_->SetSizing(value);
}

void InlinePictureRun::SetResizingShadowDisplayMode(wp::ResizingShadowDisplayMode value) {
  if (value != properties_->ResizingShadowDisplayMode())
    properties_->SetResizingShadowDisplayMode(value);
}

void InlinePictureRun::Export(ISimpleDocumentModelExporter& exporter) {
  // A picture that does not arrive in time is written as its placeholder.
  Image()->EnsureLoadComplete(kPictureExportWaitMs);
  InlineObjectRun::Export(exporter);
}

BoxClass InlineObjectRun::GetBoxClassType() const {
  return &InlinePictureBox::Create;
}

BoxClass InlinePictureRun::GetBoxClassType() const {
  return &InlinePictureBox::Create;
}

void InlinePictureRun::Measure(BoxInfo& boxInfo, IObjectMeasurer& measurer) {
  boxInfo.Size = measurer.MeasureRectangularObject(*this);
}

InlinePictureRun* InlinePictureRun::InsertCopy(SimplePieceTable* pieceTable,
                                               int32_t logPosition) const {
  return pieceTable->InsertInlinePicture(logPosition, *Image(), 100, 100);
}

TextRunBase* InlinePictureRun::Copy(DocumentModelCopyManager& copyManager) {
  SimplePieceTable* target = copyManager.TargetPieceTable();
  SimpleDocumentModel* targetModel = copyManager.TargetModel();
  const int32_t logPosition = copyManager.TargetPosition().LogPosition;
  const CustomDocumentCapabilitiesOptions* capabilities = targetModel->DocumentCapabilities();
  if (!capabilities->InlinePicturesAllowed()) {
    target->InsertText(logPosition, u" ");
    return target->Runs().GetItem(copyManager.TargetPosition().RunIndex);
  }
  InsertCopy(target, logPosition);
  auto* copy =
      static_cast<InlinePictureRun*>(target->Runs().GetItem(copyManager.TargetPosition().RunIndex));
  copy->PictureProperties().CopyFrom(properties_->Info());
  if (capabilities->CharacterFormattingAllowed())
    copy->GetCharacterProperties().CopyFrom(MergedCharacterProperties(GetCharacterProperties()));
  if (capabilities->CharacterStyleAllowed())
    copy->SetCharacterStyleIndex(GetCharacterStyle()->Copy(targetModel));
  copy->SetOriginalSize(GetOriginalSize());
  return copy;
}

// Custom objects.

InlineCustomObjectRun::InlineCustomObjectRun(ParagraphBase* paragraph, int32_t startIndex,
                                             std::shared_ptr<IInlineCustomObject> customObject)
    : InlineObjectRunBase(paragraph, startIndex), customObject_(std::move(customObject)) {
  properties_ = std::make_unique<InlineCustomObjectProperties>(PieceTable());
  if (customObject_)
    originalSize_ = customObject_->GetOriginalSize(*DocumentModel()->GetUnitConverter());
  CreateCustomObjectContent();
  InsertCustomObjectCopy();
}

void InlineCustomObjectRun::CreateCustomObjectContent() {
  RaiseNotImplemented(u"");
}

void InlineCustomObjectRun::InsertCustomObjectCopy() {
  RaiseNotImplemented(u"");
}

TextRunBase* InlineCustomObjectRun::Copy(DocumentModelCopyManager&) {
  RaiseNotImplemented(u"");
}

bool InlinePictureRun::ShouldExportInlinePictureRunCharacterProperties(
    const CharacterFormattingInfo& info, CharacterFormattingOptions options) {
  using O = RichTextUsedCharacterFormattingOption;
  return (options.GetValue(O::UseHidden) && info.Hidden()) ||
         (options.GetValue(O::UseFontUnderlineType) &&
          info.FontUnderlineType() != RichTextUnderlineType::None) ||
         (options.GetValue(O::UseFontStrikeoutType) &&
          info.FontStrikeoutType() != RichTextStrikeoutType::None) ||
         (options.GetValue(O::UseBackColor) && info.BackColor() != 0 &&
          info.BackColor() != 0xFFFFFF);
}

}  // namespace qv::wp
