// Inline picture and inline custom object values, caches and property objects.
#include "wordprocessor/model/pictures/inline_object_properties.h"

#include <cstring>

#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/units/measurement_units.h"

namespace qv::wp {

// InlineObjectInfo

void InlineObjectInfo::CopyFrom(const Cloneable& source) {
  // A source of another type is ignored without an error. The derived CopyFrom methods run this
  // first and then make their own cast, so a picture info given a custom object info takes over
  // the two scales and nothing else.
  if (const auto* s = dynamic_cast<const InlineObjectInfo*>(&source)) {
    scaleX_ = s->scaleX_;
    scaleY_ = s->scaleY_;
  }
}

bool InlineObjectInfo::Equals(const Cloneable& other) const {
  const auto* o = dynamic_cast<const InlineObjectInfo*>(&other);
  // Scales are compared exactly, with no tolerance, so 100 and 100.4 are different.
  return o && scaleX_ == o->scaleX_ && scaleY_ == o->scaleY_;
}

// InlinePictureInfo

void InlinePictureInfo::CopyFrom(const Cloneable& source) {
  InlineObjectInfo::CopyFrom(source);
  if (const auto* s = dynamic_cast<const InlinePictureInfo*>(&source)) {
    fillColor_ = s->fillColor_;
    lockAspectRatio_ = s->lockAspectRatio_;
    pseudoInline_ = s->pseudoInline_;
    resizingShadow_ = s->resizingShadow_;
    sizing_ = s->sizing_;
  }
}

bool InlinePictureInfo::Equals(const Cloneable& other) const {
  // The cast to the picture type is needed because the base's Equals accepts any InlineObjectInfo
  // with the same scales.
  const auto* o = dynamic_cast<const InlinePictureInfo*>(&other);
  return o && InlineObjectInfo::Equals(other) && fillColor_ == o->fillColor_ &&
         lockAspectRatio_ == o->lockAspectRatio_ && pseudoInline_ == o->pseudoInline_ &&
         resizingShadow_ == o->resizingShadow_ && sizing_ == o->sizing_;
}

// Packs the values into bit ranges. Scales of 100 and 100 give 100 | 409600 = 409700 before the
// other fields are added. A large or negative scale spills into its neighbours' bits: scales 4096
// and 0 pack to the same bits as 0 and 1. That only causes collisions, which Equals tells apart;
// equal infos still hash alike.
size_t InlinePictureInfo::GetHashCode() const {
  // Rounding saturates, so huge or odd scales hash without overflow; equal scales
  // (0 and -0 included) round alike.
  const uint32_t x = static_cast<uint32_t>(RoundToInt32(ScaleX()));
  const uint32_t y = static_cast<uint32_t>(RoundToInt32(ScaleY()));
  return x | (y << 12) | (uint32_t(sizing_) << 24) | (uint32_t(resizingShadow_) << 28) |
         (uint32_t(lockAspectRatio_) << 29) | (uint32_t(pseudoInline_) << 30) | (fillColor_ << 31);
}

// InlineCustomObjectInfo

void InlineCustomObjectInfo::CopyFrom(const Cloneable& source) {
  InlineObjectInfo::CopyFrom(source);
  if (const auto* s = dynamic_cast<const InlineCustomObjectInfo*>(&source)) state_ = s->state_;
}

bool InlineCustomObjectInfo::Equals(const Cloneable& other) const {
  const auto* o = dynamic_cast<const InlineCustomObjectInfo*>(&other);
  if (!o || !InlineObjectInfo::Equals(other)) return false;
  // Settles identical states early, including the case where both are missing.
  if (state_ == o->state_) return true;
  // A missing state and an empty one count as the same. Handling them here also means that both
  // states exist when their contents are compared below.
  const bool empty = !state_ || state_->empty();
  const bool otherEmpty = !o->state_ || o->state_->empty();
  if (empty || otherEmpty) return empty && otherEmpty;
  return *state_ == *o->state_;
}

size_t InlineCustomObjectInfo::GetHashCode() const {
  size_t h = HashCombine(HashFloat(ScaleX()), HashFloat(ScaleY()));
  // Missing and empty states both add nothing, because Equals treats them as equal and equal infos
  // must have equal hashes.
  if (state_ && !state_->empty()) {
    h = HashCombine(h, state_->size());
    // The view reads the bytes in place, and its explicit length keeps zero bytes from ending the
    // data early.
    h = HashCombine(h, std::hash<std::string_view>()(std::string_view(
                           reinterpret_cast<const char*>(state_->data()), state_->size())));
  }
  return h;
}

// Caches

std::unique_ptr<InlinePictureInfo> InlinePictureInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter*) {
  // The converter is ignored, so the default item is the same whatever units the model uses.
  // Fields not set here keep the values the info is constructed with.
  auto info = std::make_unique<InlinePictureInfo>();
  info->SetScaleX(100);
  info->SetScaleY(100);
  return info;
}

std::unique_ptr<InlineCustomObjectInfo> InlineCustomObjectInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter*) {
  auto info = std::make_unique<InlineCustomObjectInfo>();
  info->SetScaleX(100);
  info->SetScaleY(100);
  return info;
}

// Shared by the picture setters whose change affects what is drawn or laid out: fill color and
// sizing.
DocumentModelChangeActions InlineObjectChangeActions() {
  using A = DocumentModelChangeAction;
  return {A::Redraw,
          A::ResetPrimaryLayout,
          A::ResetSecondaryLayout,
          A::ResetSelectionLayout,
          A::ResetCaretInputPositionFormatting,
          A::ResetRuler};
}

// InlinePictureProperties

namespace {

// The base is constructed before owner_, and its argument already needs the owner's piece table.
// The null check therefore sits in this helper, where it throws before the owner is dereferenced.
CustomPieceTable* PieceTableOf(IInlinePicturePropertiesContainer* owner) {
  if (!owner) throw core::ArgumentNullException(u"owner");
  return owner->GetPropertiesPieceTable();
}

}  // namespace

InlinePictureProperties::InlinePictureProperties(IInlinePicturePropertiesContainer* owner)
    : InlineObjectProperties(PieceTableOf(owner)), owner_(owner) {}

// Like the other setters here, passes SetPropertyValue a lambda that calls the matching Core
// method. The Core method writes to the info it is handed, not to this object, and returns the
// actions that the change calls for.
void InlinePictureProperties::SetFillColor(AlphaColor value) {
  SetPropertyValue(
      [this](InlinePictureInfo& info, AlphaColor v) { return SetFillColorCore(info, v); }, value);
}

void InlinePictureProperties::SetSizing(ImageSizeMode value) {
  SetPropertyValue(
      [this](InlinePictureInfo& info, ImageSizeMode v) { return SetSizingCore(info, v); }, value);
}

void InlinePictureProperties::SetResizingShadowDisplayMode(wp::ResizingShadowDisplayMode value) {
  SetPropertyValue(
      [this](InlinePictureInfo& info, wp::ResizingShadowDisplayMode v) {
        return SetResizingShadowDisplayModeCore(info, v);
      },
      value);
}

void InlinePictureProperties::SetLockAspectRatio(bool value) {
  SetPropertyValue(
      [this](InlinePictureInfo& info, bool v) { return SetLockAspectRatioCore(info, v); }, value);
}

void InlinePictureProperties::SetPseudoInline(bool value) {
  SetPropertyValue([this](InlinePictureInfo& info, bool v) { return SetPseudoInlineCore(info, v); },
                   value);
}

std::unique_ptr<IndexChangedHistoryItemCore>
InlinePictureProperties::CreateIndexChangedHistoryItem() {
  // The owner creates the history item, so each kind of container can supply its own.
  return owner_->CreatePropertiesHistoryItem();
}

// Looks in the cache of the model passed in, which need not be the one this object was built with.
UniqueItemsCache<InlinePictureInfo>& InlinePictureProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetDocumentCache(documentModel).GetInlinePictureInfoCache();
}

void InlinePictureProperties::OnIndexChanged() {
  // No null check is needed, as the constructor has already rejected a null owner.
  owner_->NotifyInlinePicturePropertiesChanged();
}

DocumentModelChangeActions InlinePictureProperties::SetFillColorCore(InlinePictureInfo& info,
                                                                     AlphaColor value) {
  info.SetFillColor(value);
  return InlineObjectChangeActions();
}

DocumentModelChangeActions InlinePictureProperties::SetSizingCore(InlinePictureInfo& info,
                                                                  ImageSizeMode value) {
  info.SetSizing(value);
  return InlineObjectChangeActions();
}

// Returns an empty set: the new value is stored, but no redraw or layout reset is requested. The
// aspect ratio lock and the pseudo-inline flag work the same way.
DocumentModelChangeActions InlinePictureProperties::SetResizingShadowDisplayModeCore(
    InlinePictureInfo& info, wp::ResizingShadowDisplayMode value) {
  info.SetResizingShadowDisplayMode(value);
  return {};
}

DocumentModelChangeActions InlinePictureProperties::SetLockAspectRatioCore(InlinePictureInfo& info,
                                                                           bool value) {
  info.SetLockAspectRatio(value);
  return {};
}

DocumentModelChangeActions InlinePictureProperties::SetPseudoInlineCore(InlinePictureInfo& info,
                                                                        bool value) {
  info.SetPseudoInline(value);
  return {};
}

// InlineCustomObjectProperties

UniqueItemsCache<InlineCustomObjectInfo>& InlineCustomObjectProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  // Custom objects have a cache apart from the pictures' one, since their info carries a state
  // instead of the picture fields.
  return GetDocumentCache(documentModel).GetInlineCustomObjectInfoCache();
}

void InlineCustomObjectProperties::OnIndexChanged() {
  InlineObjectProperties::OnIndexChanged();
  RaiseNotImplemented(u"");
}

}  // namespace qv::wp
