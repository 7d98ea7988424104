// The formatting of inline pictures and inline custom objects: their cached values (scales,
// and for pictures the fill colour, sizing and resizing settings; for custom objects the
// object's saved state), the two caches, and the undoable property objects that the runs
// own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

enum class ResizingShadowDisplayMode : uint8_t { Content, WireFrame };

// The scales of an inline object, in percent of its original size.
class InlineObjectInfo : public Cloneable {
 public:
  float ScaleX() const { return scaleX_; }
  void SetScaleX(float value) { scaleX_ = value; }
  float ScaleY() const { return scaleY_; }
  void SetScaleY(float value) { scaleY_ = value; }

  void CopyFrom(const Cloneable& source) override;
  // Another inline object info with equal scales (exact comparison).
  bool Equals(const Cloneable& other) const override;

 private:
  float scaleX_ = 0;
  float scaleY_ = 0;
};

class InlinePictureInfo : public CloneableOf<InlinePictureInfo, InlineObjectInfo> {
 public:
  AlphaColor FillColor() const { return fillColor_; }
  void SetFillColor(AlphaColor value) { fillColor_ = value; }
  bool LockAspectRatio() const { return lockAspectRatio_; }
  void SetLockAspectRatio(bool value) { lockAspectRatio_ = value; }
  bool PseudoInline() const { return pseudoInline_; }
  void SetPseudoInline(bool value) { pseudoInline_ = value; }
  wp::ResizingShadowDisplayMode ResizingShadowDisplayMode() const { return resizingShadow_; }
  void SetResizingShadowDisplayMode(wp::ResizingShadowDisplayMode value) {
    resizingShadow_ = value;
  }
  ImageSizeMode Sizing() const { return sizing_; }
  void SetSizing(ImageSizeMode value) { sizing_ = value; }

  void CopyFrom(const Cloneable& source) override;
  bool Equals(const Cloneable& other) const override;
  // The scales rounded, the sizing, the shadow mode and the two flags packed into bits 0
  // to 30, the lowest bit of the fill colour at bit 31.
  size_t GetHashCode() const override;

 private:
  AlphaColor fillColor_ = 0;
  bool lockAspectRatio_ = true;
  bool pseudoInline_ = false;
  wp::ResizingShadowDisplayMode resizingShadow_ = wp::ResizingShadowDisplayMode::Content;
  ImageSizeMode sizing_ = ImageSizeMode::StretchImage;
};

// A custom object's scales and its saved state, an opaque byte array shared between
// copies.
class InlineCustomObjectInfo : public CloneableOf<InlineCustomObjectInfo, InlineObjectInfo> {
 public:
  using State = std::shared_ptr<const std::vector<uint8_t>>;

  const State& GetState() const { return state_; }
  void SetState(State value) { state_ = std::move(value); }
  void SetState(std::vector<uint8_t> bytes) {
    state_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  }

  // Copies the scales and refers to the source's state.
  void CopyFrom(const Cloneable& source) override;
  // Equal scales, and the same state or two non-empty states of the same bytes; an empty
  // state equals only an empty one.
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;

 private:
  State state_;
};

class InlinePictureInfoCache : public UniqueItemsCache<InlinePictureInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  // Scales of 100 and the other defaults.
  std::unique_ptr<InlinePictureInfo> CreateDefaultItem(const IDocumentModelUnitConverter*) override;
};

class InlineCustomObjectInfoCache : public UniqueItemsCache<InlineCustomObjectInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  // Scales of 100 and an empty state.
  std::unique_ptr<InlineCustomObjectInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter*) override;
};

// {Redraw, ResetPrimaryLayout, ResetSecondaryLayout, ResetSelectionLayout,
// ResetCaretInputPositionFormatting, ResetRuler}: what a change of an inline object's size
// or look asks of the layout.
DocumentModelChangeActions InlineObjectChangeActions();

// The scales shared by both kinds of property objects. Setting a scale outside a bracket
// looks the changed value up and records the change of index; inside a bracket it edits
// the editable copy. Scales are not gated by IsPropertyChangeAllowed.
template <typename T>
class InlineObjectProperties : public RichTextIndexBasedObject<T> {
 public:
  using RichTextIndexBasedObject<T>::RichTextIndexBasedObject;

  float ScaleX() const { return this->Info().ScaleX(); }
  void SetScaleX(float value) {
    SetScale(value, [](T& info, float v) { info.SetScaleX(v); });
  }
  float ScaleY() const { return this->Info().ScaleY(); }
  void SetScaleY(float value) {
    SetScale(value, [](T& info, float v) { info.SetScaleY(v); });
  }

 protected:
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return InlineObjectChangeActions();
  }

 private:
  template <typename Write>
  void SetScale(float value, Write write) {
    if (this->IsUpdateLocked()) {
      write(*this->helper_->DeferredNotifications(), value);
      return;
    }
    std::unique_ptr<T> clone = CloneAs(this->InfoCore());
    write(*clone, value);
    this->ReplaceInfo(*clone, InlineObjectChangeActions());
  }
};

// Implemented by the inline picture run that owns the properties.
class IInlinePicturePropertiesContainer {
 public:
  virtual ~IInlinePicturePropertiesContainer() = default;
  virtual CustomPieceTable* GetPropertiesPieceTable() = 0;
  // The history item of an index change of the owner's picture properties.
  virtual std::unique_ptr<IndexChangedHistoryItemCore> CreatePropertiesHistoryItem() = 0;
  // After the index changed.
  virtual void NotifyInlinePicturePropertiesChanged() = 0;
};

class InlinePictureProperties : public InlineObjectProperties<InlinePictureInfo> {
 public:
  // Starts at index 0, the cache's default. core::ArgumentNullException without an owner
  // or a story.
  explicit InlinePictureProperties(IInlinePicturePropertiesContainer* owner);

  IInlinePicturePropertiesContainer* Owner() const { return owner_; }

  AlphaColor FillColor() const { return Info().FillColor(); }
  void SetFillColor(AlphaColor value);
  ImageSizeMode Sizing() const { return Info().Sizing(); }
  void SetSizing(ImageSizeMode value);
  wp::ResizingShadowDisplayMode ResizingShadowDisplayMode() const {
    return Info().ResizingShadowDisplayMode();
  }
  void SetResizingShadowDisplayMode(wp::ResizingShadowDisplayMode value);
  bool LockAspectRatio() const { return Info().LockAspectRatio(); }
  void SetLockAspectRatio(bool value);
  bool PseudoInline() const { return Info().PseudoInline(); }
  void SetPseudoInline(bool value);

 protected:
  std::unique_ptr<IndexChangedHistoryItemCore> CreateIndexChangedHistoryItem() override;
  UniqueItemsCache<InlinePictureInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  void OnIndexChanged() override;

  // Write one field of the value being edited and answer the change actions it causes.
  virtual DocumentModelChangeActions SetFillColorCore(InlinePictureInfo& info, AlphaColor value);
  virtual DocumentModelChangeActions SetSizingCore(InlinePictureInfo& info, ImageSizeMode value);
  virtual DocumentModelChangeActions SetResizingShadowDisplayModeCore(
      InlinePictureInfo& info, wp::ResizingShadowDisplayMode value);
  virtual DocumentModelChangeActions SetLockAspectRatioCore(InlinePictureInfo& info, bool value);
  virtual DocumentModelChangeActions SetPseudoInlineCore(InlinePictureInfo& info, bool value);

 private:
  IInlinePicturePropertiesContainer* owner_;
};

// A custom object's properties. Its owner has no notification for index changes, so every
// index change outside an initialisation bracket applies the new index and its change
// actions and then raises core::NotImplementedException ("Not implemented").
class InlineCustomObjectProperties : public InlineObjectProperties<InlineCustomObjectInfo> {
 public:
  using InlineObjectProperties::InlineObjectProperties;

  const InlineCustomObjectInfo::State& GetState() const { return Info().GetState(); }

 protected:
  UniqueItemsCache<InlineCustomObjectInfo>& GetCache(
      CustomDocumentModel* documentModel) const override;
  void OnIndexChanged() override;
};

}  // namespace qv::wp
