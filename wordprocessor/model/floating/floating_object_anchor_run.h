// A floating object's place in the text: the one-character anchor run (character 8) that
// owns the floating object with its placement properties and shape. The anchor takes no
// room in a line and never joins its neighbours.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/story/runs.h"

namespace qv::wp {

// The anchor's character in the story's text buffer.
inline constexpr char16_t kFloatingObjectAnchorMark = u'\x08';

class FloatingObjectAnchorRun;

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
  // The source's property and shape values (the source may belong to another document).
  void CopyFrom(const FloatingObject& source);
  virtual void AfterRunInserted() {}
  virtual void BeforeRunRemoved() {}

  CustomPieceTable* GetPieceTable() const override;
  std::unique_ptr<IndexChangedHistoryItemCore> CreateFloatingObjectPropertiesChangedHistoryItem()
      override;
  void OnFloatingObjectChanged() override {}
  std::unique_ptr<IndexChangedHistoryItemCore> CreateShapeChangedHistoryItem() override;
  void OnShapeChanged() override {}
  void NotifyObtainAffectedRange(ObtainAffectedRangeEventArgs& args) override;

 private:
  FloatingObjectAnchorRun* anchorRun_;
  std::unique_ptr<FloatingObjectProperties> properties_;
  std::unique_ptr<wp::Shape> shape_;
};

class FloatingObjectAnchorRun : public TextRunBase {
 public:
  // Always one character long.
  FloatingObjectAnchorRun(ParagraphBase* paragraph, int32_t startIndex, int32_t = 1);
  ~FloatingObjectAnchorRun() override;

  FloatingObject& GetFloatingObject() const { return *floatingObject_; }
  FloatingObjectProperties& GetFloatingObjectProperties() const {
    return floatingObject_->Properties();
  }
  wp::Shape& GetShape() const { return floatingObject_->GetShape(); }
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

 private:
  std::unique_ptr<FloatingObject> floatingObject_;
  String name_;
  bool excludeFromLayout_ = false;
};

}  // namespace qv::wp
