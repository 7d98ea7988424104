// A floating object's place in the text: the one-character anchor run (character 8) that
// owns the floating object with its placement properties, shape and content (a picture, a
// text box or the shared empty content). The anchor takes no room in a line and never
// joins its neighbours.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {

// The anchor's character in the story's text buffer.
inline constexpr char16_t kFloatingObjectAnchorMark = u'\x08';

class DocumentModelCopyManager;
class FloatingObjectAnchorRun;
class TextBoxContentType;
enum class FormattingCopyOptions : uint8_t;

// The content of a floating object that is no picture. The object owns its content, except
// the shared empty content, which lives as long as the program.
class FloatingObjectContent : public CustomObjectContent {
 public:
  using CustomObjectContent::CustomObjectContent;

  // A content of the same kind for another anchor run (possibly of another document).
  virtual std::unique_ptr<FloatingObjectContent> Clone(FloatingObjectAnchorRun* run,
                                                       DocumentModelCopyManager& copyManager) = 0;
  // Frees the content unless it is the shared empty content.
  virtual void Dispose();

  // The one empty content every new floating object starts with.
  static FloatingObjectContent* SharedEmpty();
};

// No content: 0 by 0.
class EmptyFloatingObjectContent : public FloatingObjectContent {
 public:
  explicit EmptyFloatingObjectContent(TextRunBase* run) : FloatingObjectContent(run) {}
  core::Size GetOriginalSize() const override { return {0, 0}; }
  void SetOriginalSize(core::Size) override {}
  // A separate empty content, freed like any other.
  std::unique_ptr<FloatingObjectContent> Clone(FloatingObjectAnchorRun* run,
                                               DocumentModelCopyManager& copyManager) override;
};

// A text box: its story (owned by the document's content types) and its properties (owned).
class TextBoxFloatingObjectContent : public FloatingObjectContent,
                                     public ITextBoxPropertiesContainer {
 public:
  TextBoxFloatingObjectContent(FloatingObjectAnchorRun* anchor, TextBoxContentType* textBox);
  ~TextBoxFloatingObjectContent() override;

  TextBoxContentType* TextBox() const { return textBox_; }
  TextBoxProperties& GetTextBoxProperties() const { return *textBoxProperties_; }
  // 1000 by 1000 whatever the actual size; setting it does nothing.
  core::Size GetOriginalSize() const override { return {1000, 1000}; }
  void SetOriginalSize(core::Size) override {}
  // A new story in the run's document holding a copy of this box's story, with a copy of
  // the box's properties.
  std::unique_ptr<FloatingObjectContent> Clone(FloatingObjectAnchorRun* run,
                                               DocumentModelCopyManager& copyManager) override;
  // The box's story is referenced exactly while it has an anchor run.
  void SetAnchorRun(FloatingObjectAnchorRun* run);
  static RichTextInsertOptions GetInsertOptions(FormattingCopyOptions formattingCopyOptions);

  // The properties record their changes in the anchor's story, not the box's own.
  CustomPieceTable* GetPieceTable() const override;
  std::unique_ptr<IndexChangedHistoryItemCore> CreateTextBoxChangedHistoryItem() override;
  void OnTextBoxChanged() override {}

 private:
  TextBoxContentType* textBox_;
  std::unique_ptr<TextBoxProperties> textBoxProperties_;
};

// Owned by its anchor run. Its properties and shape record their changes in the anchor's
// story and report the anchor run as the range they affect.
class FloatingObject : public IFloatingObjectPropertiesContainer,
                       public IShapeContainer,
                       public IObtainAffectedRangeListener {
 public:
  explicit FloatingObject(FloatingObjectAnchorRun* anchorRun);
  ~FloatingObject() override;

  FloatingObjectAnchorRun* AnchorRun() const { return anchorRun_; }
  FloatingObjectProperties& Properties() const { return *properties_; }
  wp::Shape& GetShape() const { return *shape_; }
  // A picture content, a text box content or the shared empty content.
  CustomObjectContent* GetContent() const { return content_; }
  // The old content is detached and freed; a text box content is attached to the anchor and
  // its story listed among the anchor story's text boxes.
  void SetContent(std::unique_ptr<CustomObjectContent> content);
  // The source's property and shape values and a copy of its content (the source may belong
  // to another document); the fields of a copied text box are updated.
  virtual void CopyFrom(const FloatingObject& source, DocumentModelCopyManager& copyManager);
  // The anchor entered a story: a text box becomes referenced.
  virtual void AfterRunInserted();
  // The anchor leaves its story: editing inside the text box moves to the anchor's story
  // with the caret at the anchor; the text box becomes unreferenced.
  virtual void BeforeRunRemoved();

  CustomPieceTable* GetPieceTable() const override;
  std::unique_ptr<IndexChangedHistoryItemCore> CreateFloatingObjectPropertiesChangedHistoryItem()
      override;
  void OnFloatingObjectChanged() override {}
  std::unique_ptr<IndexChangedHistoryItemCore> CreateShapeChangedHistoryItem() override;
  void OnShapeChanged() override {}
  void NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override;

 private:
  void ReplaceContent(CustomObjectContent* content);

  FloatingObjectAnchorRun* anchorRun_;
  std::unique_ptr<FloatingObjectProperties> properties_;
  std::unique_ptr<wp::Shape> shape_;
  CustomObjectContent* content_;
};

class FloatingObjectAnchorRun : public TextRunBase,
                                public IRectangularScalableObject,
                                public IPictureContainerRun {
 public:
  // Always one character long.
  FloatingObjectAnchorRun(ParagraphBase* paragraph, int32_t startIndex, int32_t = 1);
  ~FloatingObjectAnchorRun() override;
  FloatingObjectAnchorRun* AsFloatingObjectAnchorRun() override { return this; }

  FloatingObject& GetFloatingObject() const { return *floatingObject_; }
  FloatingObjectProperties& GetFloatingObjectProperties() const {
    return floatingObject_->Properties();
  }
  wp::Shape& GetShape() const { return floatingObject_->GetShape(); }
  CustomObjectContent* GetContent() const { return floatingObject_->GetContent(); }
  void SetContent(std::unique_ptr<CustomObjectContent> content) {
    floatingObject_->SetContent(std::move(content));
  }
  // Null when the content is no picture.
  PictureFloatingObjectContent* PictureContent() const;
  const String& Name() const { return name_; }
  void SetName(const String& value) { name_ = value; }
  bool ExcludeFromLayout() const { return excludeFromLayout_; }
  void SetExcludeFromLayout(bool value) { excludeFromLayout_ = value; }

  String ClassName() const override { return u"TqeFloatingObjectAnchorRun"; }
  bool IsValidLength(int32_t length) const override { return length == 1; }
  bool CanJoinWith(const TextRunBase*) const override { return false; }
  bool CanPlaceCaretBefore() const override { return true; }
  void AfterRunInserted() override { floatingObject_->AfterRunInserted(); }
  void BeforeRunRemoved() override { floatingObject_->BeforeRunRemoved(); }
  // A new anchor in the target story with this object's values; a space where the target
  // allows no floating objects.
  TextRunBase* Copy(DocumentModelCopyManager& copyManager) override;
  // 0 by 0: the anchor takes no room.
  void Measure(BoxInfo& boxInfo, IObjectMeasurer& measurer) override;
  bool TryAdjustEndPositionToFit(BoxInfo&, int32_t, IObjectMeasurer&) override { return false; }
  IRectangularObject* GetRectangularObject() override { return this; }

  // Sizes: the actual size is the properties', the original size the content's.
  core::Size GetActualSize() const override { return GetFloatingObjectProperties().ActualSize(); }
  ActualSizeF GetActualSizeF() const override;
  void SetActualSize(core::Size value) override;
  void SetActualSizeInternal(core::Size value) override { SetActualSize(value); }
  core::Size GetOriginalSize() const override;
  bool GetLockAspectRatio() const override {
    return GetFloatingObjectProperties().LockAspectRatio();
  }
  void SetLockAspectRatio(bool value) override;
  // 100 unless the content is a picture with a valid actual size; then the actual size in
  // percent of the original one (an original below 1 counts as 1).
  float GetScaleX() const override;
  float GetScaleY() const override;
  // The actual size becomes the original one (at least 1) times |value| / 100, rounded to
  // the nearest (ties to even); nothing when that is the current size.
  void SetScaleX(float value) override;
  void SetScaleY(float value) override;
  // What a size change of the object asks for.
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
  // The selection covers the anchor character (one update of the selection).
  void Select();

  // The picture container.
  TextRunBase* GetRun() override { return this; }
  SimpleDocumentModel* GetDocumentModel() const override { return DocumentModel(); }
  // The internal error when the content is no picture.
  PictureFloatingObjectContent& GetPictureContent() const override;

 private:
  std::unique_ptr<FloatingObject> floatingObject_;
  String name_;
  bool excludeFromLayout_ = false;
};

}  // namespace qv::wp
