// Inline objects: a picture that sits in the text like one character (U+FFFC), laid out
// as one box of its natural size times its scales, and the picture content that ties the
// run to its image in the document's image cache and follows the image when it finishes
// loading.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/model/pictures/inline_object_properties.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {

class InlinePictureRun;

// The width and height of a size as floating-point values.
struct ActualSizeF {
  float Width = 0;
  float Height = 0;
};

// One box of the text: never joins a neighbour, never cut to fit a line, no plain text.
class InlineObjectRun : public TextRunBase {
 public:
  InlineObjectRun(ParagraphBase* paragraph, int32_t startIndex)
      : TextRunBase(paragraph, startIndex, 1) {}

  bool CanJoinWith(const TextRunBase*) const override { return false; }
  bool CanPlaceCaretBefore() const override { return true; }
  bool TryAdjustEndPositionToFit(BoxInfo&, int32_t, IObjectMeasurer&) override { return false; }
  String GetPlainText(const ChunkedStringBuilder&) const override { return {}; }
  String GetPlainText(const ChunkedStringBuilder&, int32_t, int32_t) const override { return {}; }
  void Measure(BoxInfo& boxInfo, IObjectMeasurer& measurer) override;

  // The natural size in model units; the argument error for "OriginalSize" below 1 by 1.
  virtual core::Size GetOriginalSize() const = 0;
  virtual void SetOriginalSize(core::Size value) = 0;
  virtual float GetScaleX() const = 0;
  virtual float GetScaleY() const = 0;
  virtual void SetScaleX(float value) = 0;
  virtual void SetScaleY(float value) = 0;
  // The original size times the scales.
  ActualSizeF GetActualSizeF() const;
  core::Size GetActualSize() const;
  // Inside one model update, the scales that give the size (each at least 1).
  virtual void SetActualSize(core::Size value);
  void SetActualSizeInternal(core::Size value);
  // 100 without an actual value; never below 1.
  static float ScaleFor(int32_t actual, int32_t original);
};

// The picture of an inline picture run or a floating picture: a reference to the image in
// the document's image cache (owned) and the picture's natural size. Subscribed to the
// image's load notifications while its run is in the story.
class PictureFloatingObjectContent {
 public:
  PictureFloatingObjectContent(InlinePictureRun* run, const OfficeImageReference& image);
  ~PictureFloatingObjectContent();
  PictureFloatingObjectContent(const PictureFloatingObjectContent&) = delete;
  PictureFloatingObjectContent& operator=(const PictureFloatingObjectContent&) = delete;

  InlinePictureRun* Run() const { return run_; }
  OfficeImageReference* Image() const { return image_.get(); }
  core::Size GetOriginalSize() const { return originalSize_; }
  // The argument error for "OriginalSize", shown as "(cx: %d, cy: %d)", below 1 by 1.
  void SetOriginalSize(core::Size value);
  bool IsScreenDpiUsed() const { return isScreenDpiUsed_; }
  void EnsureActualSize(bool useScreenDpi) { isScreenDpiUsed_ = useScreenDpi; }
  bool InvalidActualSize() const { return false; }
  // A content for another run with the same image.
  std::unique_ptr<PictureFloatingObjectContent> Clone(InlinePictureRun* run) const;

  void AfterRunInserted() { SubscribeImageEvents(); }
  void BeforeRunRemoved() { UnsubscribeImageEvents(); }
  // The size the run takes once the image has loaded, for a desired size in twips (none:
  // 0 by 0).
  core::Size CalculateActualSize(core::Size desiredSizeInTwips) const;

 private:
  void SubscribeImageEvents();
  void UnsubscribeImageEvents();
  void OnNativeImageChanging();
  void OnNativeImageChanged(const NativeImageChangedEventArgs& args);
  void OnNativeImageChangedCore(const NativeImageChangedEventArgs& args);

  InlinePictureRun* run_;
  std::unique_ptr<OfficeImageReference> image_;
  core::Size originalSize_{1, 1};
  bool isScreenDpiUsed_ = false;
  bool subscribed_ = false;
  uint64_t changingToken_ = 0;
  uint64_t changedToken_ = 0;
};

class InlinePictureRun : public InlineObjectRun,
                         public IInlinePicturePropertiesContainer,
                         public IRectangularObject {
 public:
  InlinePictureRun(ParagraphBase* paragraph, int32_t startIndex, const OfficeImageReference& image);
  ~InlinePictureRun() override;

  String ClassName() const override { return u"TqeInlinePictureRun"; }
  InlinePictureProperties& PictureProperties() const { return *properties_; }
  PictureFloatingObjectContent& ImageContent() const { return *imageContent_; }
  OfficeImageReference* Image() const { return imageContent_->Image(); }

  core::Size GetOriginalSize() const override { return imageContent_->GetOriginalSize(); }
  void SetOriginalSize(core::Size value) override { imageContent_->SetOriginalSize(value); }
  float GetScaleX() const override { return properties_->ScaleX(); }
  float GetScaleY() const override { return properties_->ScaleY(); }
  // While the image loads an explicit scale cancels a remembered size.
  void SetScaleX(float value) override;
  void SetScaleY(float value) override;
  // While the image loads the size is remembered and applied once it has loaded.
  void SetActualSize(core::Size value) override;
  bool LockAspectRatio() const { return properties_->LockAspectRatio(); }
  void SetLockAspectRatio(bool value);
  ImageSizeMode Sizing() const { return properties_->Sizing(); }
  void SetSizing(ImageSizeMode value);
  wp::ResizingShadowDisplayMode ResizingShadowDisplayMode() const {
    return properties_->ResizingShadowDisplayMode();
  }
  void SetResizingShadowDisplayMode(wp::ResizingShadowDisplayMode value);
  DocumentModelChangeActions GetBatchUpdateChangeActions() const;

  void AfterRunInserted() override { imageContent_->AfterRunInserted(); }
  void BeforeRunRemoved() override { imageContent_->BeforeRunRemoved(); }
  // A picture at the target position, or a space where the target allows no pictures.
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;
  // Waits (bounded) for the image to load first.
  void Export(ISimpleDocumentModelExporter& exporter) override;
  void Measure(BoxInfo& boxInfo, IObjectMeasurer& measurer) override;
  IRectangularObject* GetRectangularObject() override { return this; }
  core::Size GetActualSize() const override { return InlineObjectRun::GetActualSize(); }

  // Inserts a picture of this run's image at the position, scale 100 by 100.
  InlinePictureRun* InsertCopy(SimplePieceTable* pieceTable, int32_t logPosition) const;

  CustomPieceTable* GetPropertiesPieceTable() override {
    return TextRunBase::GetPropertiesPieceTable();
  }
  std::unique_ptr<IndexChangedHistoryItemCore> CreatePropertiesHistoryItem() override;
  void NotifyInlinePicturePropertiesChanged() override {}

  // True when the exporters write the run's character properties: hidden, underlined,
  // struck out or highlighted.
  static bool ShouldExportInlinePictureRunCharacterProperties(const CharacterFormattingInfo& info,
                                                              CharacterFormattingOptions options);

 private:
  std::unique_ptr<InlinePictureProperties> properties_;
  std::unique_ptr<PictureFloatingObjectContent> imageContent_;
  uint64_t rangeToken_ = 0;
};

}  // namespace qv::wp
