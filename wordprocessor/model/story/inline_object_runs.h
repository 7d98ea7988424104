// Inline objects: a picture (or a custom object) that sits in the text like one character
// (U+FFFC), laid out as one box of its natural size times its scales; and the picture
// content that ties a run to its image in the document's image cache and follows the
// image when it finishes loading.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/model/pictures/inline_object_properties.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {

class IDocumentModelUnitConverter;
class InlinePictureRun;
class PictureFloatingObjectContent;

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
  // The original size.
  void Measure(BoxInfo& boxInfo, IObjectMeasurer& measurer) override;
  // The class of the layout's box for the run (an inline picture box unless a kind says
  // otherwise).
  virtual BoxClass GetBoxClassType() const;

  // The natural size in model units.
  virtual core::Size GetOriginalSize() const = 0;
  virtual void SetOriginalSize(core::Size value) = 0;
  virtual float GetScaleX() const = 0;
  virtual float GetScaleY() const = 0;
  // Each writes the scale (undoably) only when it differs.
  virtual void SetScaleX(float value) = 0;
  virtual void SetScaleY(float value) = 0;
  // The original size times the scales.
  ActualSizeF GetActualSizeF() const;
  core::Size GetActualSize() const;
  // Inside one model update, the scales that give the size (each at least 1).
  virtual void SetActualSize(core::Size value);
  void SetActualSizeInternal(core::Size value);
  // 100 without an actual value; an original below 1 counts as 1; never below 1.
  static float ScaleFor(int32_t actual, int32_t original);
};

// An inline object with its own undoable properties of one kind (owned).
template <typename TProperties>
class InlineObjectRunBase : public InlineObjectRun {
 public:
  using InlineObjectRun::InlineObjectRun;

  TProperties& Properties() const { return *properties_; }
  float GetScaleX() const override { return properties_->ScaleX(); }
  float GetScaleY() const override { return properties_->ScaleY(); }
  void SetScaleX(float value) override {
    if (value != GetScaleX()) SetScaleXCore(value);
  }
  void SetScaleY(float value) override {
    if (value != GetScaleY()) SetScaleYCore(value);
  }

 protected:
  virtual void SetScaleXCore(float value) { properties_->SetScaleX(value); }
  virtual void SetScaleYCore(float value) { properties_->SetScaleY(value); }

  // Set once by the derived constructor.
  std::unique_ptr<TProperties> properties_;
};

// What a picture content knows of the run that holds it: an inline picture run, or the
// anchor run of a floating picture.
class IPictureContainerRun {
 public:
  virtual ~IPictureContainerRun() = default;
  virtual TextRunBase* GetRun() = 0;
  virtual core::Size GetActualSize() const = 0;
  virtual ActualSizeF GetActualSizeF() const = 0;
  virtual bool GetLockAspectRatio() const = 0;
  virtual float GetScaleX() const = 0;
  virtual float GetScaleY() const = 0;
  virtual SimpleDocumentModel* GetDocumentModel() const = 0;
  virtual PictureFloatingObjectContent& GetPictureContent() const = 0;
  virtual void SetActualSize(core::Size value) = 0;
  virtual void SetLockAspectRatio(bool value) = 0;
  virtual DocumentModelChangeActions GetBatchUpdateChangeActions() const = 0;
  // Without the remembering of a size for an image still loading.
  virtual void SetActualSizeInternal(core::Size value) = 0;
};

// The content of a run that is an object: refers to its run without owning it.
class CustomObjectContent {
 public:
  explicit CustomObjectContent(TextRunBase* run) : run_(run) {}
  CustomObjectContent(const CustomObjectContent&) = delete;
  CustomObjectContent& operator=(const CustomObjectContent&) = delete;
  virtual ~CustomObjectContent() = default;

  TextRunBase* Run() const { return run_; }
  SimpleParagraph* Paragraph() const { return run_->Paragraph(); }
  SimpleDocumentModel* DocumentModel() const { return run_->DocumentModel(); }
  SimplePieceTable* RunPieceTable() const { return run_->PieceTable(); }

  virtual core::Size GetOriginalSize() const = 0;
  virtual void SetOriginalSize(core::Size value) = 0;

 private:
  TextRunBase* run_;
};

// The picture of an inline picture run or a floating picture: a reference to the image in
// the document's image cache (owned) and the picture's natural size. Subscribed to the
// image's load notifications while its run is in the story.
class PictureFloatingObjectContent : public CustomObjectContent {
 public:
  PictureFloatingObjectContent(IPictureContainerRun* container, const OfficeImageReference& image);
  ~PictureFloatingObjectContent() override;

  IPictureContainerRun* PictureContainerRun() const { return container_; }
  OfficeImageReference* Image() const { return image_.get(); }
  core::Size GetOriginalSize() const override { return originalSize_; }
  // The argument error for "OriginalSize", shown as "(cx: %d, cy: %d)", below 1 by 1.
  void SetOriginalSize(core::Size value) override;
  bool IsScreenDpiUsed() const { return isScreenDpiUsed_; }
  void EnsureActualSize(bool useScreenDpi) { isScreenDpiUsed_ = useScreenDpi; }
  bool InvalidActualSize() const { return false; }
  // A content for another run with the same image.
  std::unique_ptr<PictureFloatingObjectContent> Clone(IPictureContainerRun* container) const;

  // Undo takes a run out and puts it back: a picture in the undo history ignores loads.
  void AfterRunInserted() { SubscribeImageEvents(); }
  void BeforeRunRemoved() { UnsubscribeImageEvents(); }
  bool IsSubscribed() const { return subscribed_; }
  // The size the run takes once the image has loaded, for a desired size in twips (none:
  // 0 by 0).
  core::Size CalculateActualSize(core::Size desiredSizeInTwips) const;

 private:
  void SubscribeImageEvents();
  void UnsubscribeImageEvents();
  void OnNativeImageChanging();
  void OnNativeImageChanged(const NativeImageChangedEventArgs& args);
  void OnNativeImageChangedCore(const NativeImageChangedEventArgs& args);

  IPictureContainerRun* container_;
  std::unique_ptr<OfficeImageReference> image_;
  core::Size originalSize_{1, 1};
  bool isScreenDpiUsed_ = false;
  bool subscribed_ = false;
  uint64_t changingToken_ = 0;
  uint64_t changedToken_ = 0;
};

// The longest an export waits for a picture still loading; after it the placeholder is
// written.
inline constexpr int32_t kPictureExportWaitMs = 30'000;

class InlinePictureRun : public InlineObjectRunBase<InlinePictureProperties>,
                         public IInlinePicturePropertiesContainer,
                         public IRectangularObject,
                         public IPictureContainerRun {
 public:
  InlinePictureRun(ParagraphBase* paragraph, int32_t startIndex, const OfficeImageReference& image);
  ~InlinePictureRun() override;
  // How many picture runs the program holds (in stories, undo steps and copies alike): with
  // none, a search for pictures need not walk a story's runs.
  static int64_t LiveCount() { return liveCount_.load(std::memory_order_relaxed); }

  String ClassName() const override { return u"TqeInlinePictureRun"; }
  InlinePictureProperties& PictureProperties() const { return *properties_; }
  PictureFloatingObjectContent& ImageContent() const { return *imageContent_; }
  OfficeImageReference* Image() const { return imageContent_->Image(); }

  core::Size GetOriginalSize() const override { return imageContent_->GetOriginalSize(); }
  void SetOriginalSize(core::Size value) override { imageContent_->SetOriginalSize(value); }
  float GetScaleX() const override { return InlineObjectRunBase::GetScaleX(); }
  float GetScaleY() const override { return InlineObjectRunBase::GetScaleY(); }
  // While the image loads an explicit scale cancels a remembered size.
  void SetScaleX(float value) override;
  void SetScaleY(float value) override;
  // While the image loads the size is remembered and applied once it has loaded.
  void SetActualSize(core::Size value) override;
  void SetActualSizeInternal(core::Size value) override {
    InlineObjectRun::SetActualSizeInternal(value);
  }
  bool LockAspectRatio() const { return properties_->LockAspectRatio(); }
  void SetLockAspectRatio(bool value) override;
  ImageSizeMode Sizing() const { return properties_->Sizing(); }
  void SetSizing(ImageSizeMode value);
  wp::ResizingShadowDisplayMode ResizingShadowDisplayMode() const {
    return properties_->ResizingShadowDisplayMode();
  }
  void SetResizingShadowDisplayMode(wp::ResizingShadowDisplayMode value);
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;

  void AfterRunInserted() override { imageContent_->AfterRunInserted(); }
  void BeforeRunRemoved() override { imageContent_->BeforeRunRemoved(); }
  // A picture at the target position, or a space where the target allows no pictures.
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;
  // Waits (kPictureExportWaitMs at most) for the image to load first.
  void Export(ISimpleDocumentModelExporter& exporter) override;
  void Measure(BoxInfo& boxInfo, IObjectMeasurer& measurer) override;
  core::Size MeasureRun(IObjectMeasurer& measurer) {
    return measurer.MeasureRectangularObject(*this);
  }
  // The class of the layout's box for the run: a picture's box.
  BoxClass GetBoxClassType() const override;
  IRectangularObject* GetRectangularObject() override { return this; }
  core::Size GetActualSize() const override { return InlineObjectRun::GetActualSize(); }
  ActualSizeF GetActualSizeF() const override { return InlineObjectRun::GetActualSizeF(); }

  // Inserts a picture of this run's image at the position, scale 100 by 100.
  InlinePictureRun* InsertCopy(SimplePieceTable* pieceTable, int32_t logPosition) const;

  // The picture container.
  TextRunBase* GetRun() override { return this; }
  bool GetLockAspectRatio() const override { return LockAspectRatio(); }
  SimpleDocumentModel* GetDocumentModel() const override { return DocumentModel(); }
  PictureFloatingObjectContent& GetPictureContent() const override { return *imageContent_; }

  // The picture properties' container.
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
  static inline std::atomic<int64_t> liveCount_{0};
  std::unique_ptr<PictureFloatingObjectContent> imageContent_;
  uint64_t rangeToken_ = 0;
};

// An object of the embedding application: its natural size for a unit converter and a copy
// of itself. Shared by the runs and commands that refer to it.
class IInlineCustomObject {
 public:
  virtual ~IInlineCustomObject() = default;
  virtual core::Size GetOriginalSize(const IDocumentModelUnitConverter& converter) const = 0;
  virtual std::shared_ptr<IInlineCustomObject> Clone() const = 0;
};

// Custom objects are not supported: constructing the run ends with the not-implemented
// error, as its two picture operations (content and copy insertion) have no custom-object
// form. The size arithmetic of the base applies to it.
class InlineCustomObjectRun : public InlineObjectRunBase<InlineCustomObjectProperties> {
 public:
  InlineCustomObjectRun(ParagraphBase* paragraph, int32_t startIndex,
                        std::shared_ptr<IInlineCustomObject> customObject);

  String ClassName() const override { return u"TqeInlineCustomObjectRun"; }
  const std::shared_ptr<IInlineCustomObject>& CustomObject() const { return customObject_; }
  core::Size GetOriginalSize() const override { return originalSize_; }
  void SetOriginalSize(core::Size value) override { originalSize_ = value; }
  // The not-implemented error: custom objects cannot be inserted.
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;

 private:
  // The not-implemented error.
  [[noreturn]] void CreateCustomObjectContent();
  [[noreturn]] void InsertCustomObjectCopy();

  core::Size originalSize_{1, 1};
  std::shared_ptr<IInlineCustomObject> customObject_;
};

}  // namespace qv::wp
