// Floating-object values, their formatting records and caches, and the undoable
// properties of a floating object.
#include "wordprocessor/model/floating/floating_object_formatting.h"

#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/formatting/document_cache.h"

namespace qv::wp {

namespace floating_object_formatting_impl {
size_t HashOf(bool v) {
  return v ? 1 : 0;
}
size_t HashOf(int32_t v) {
  return static_cast<uint32_t>(v);
}
size_t HashOf(core::Size v) {
  return HashCombine(static_cast<uint32_t>(v.Width), static_cast<uint32_t>(v.Height));
}
size_t HashOf(core::Point v) {
  return HashCombine(static_cast<uint32_t>(v.X), static_cast<uint32_t>(v.Y));
}
size_t HashOf(DrawingObjectRelativeHorizontalSize v) {
  return HashCombine(static_cast<uint32_t>(v.Width), static_cast<size_t>(v.From));
}
size_t HashOf(DrawingObjectRelativeVerticalSize v) {
  return HashCombine(static_cast<uint32_t>(v.Height), static_cast<size_t>(v.From));
}
template <typename E>
requires std::is_enum_v<E> size_t HashOf(E v) {
  return static_cast<size_t>(v);
}

constexpr uint32_t kLayoutActions = 0x4001B;  // Redraw, the four layout resets, the ruler

bool WrapsAtSides(DrawingObjectTextWrapType type) {
  return type == DrawingObjectTextWrapType::Square || type == DrawingObjectTextWrapType::Through ||
         type == DrawingObjectTextWrapType::Tight;
}
}  // namespace floating_object_formatting_impl

// Info.

void FloatingObjectInfo::CopyFrom(const Cloneable& source) {
  if (const auto* s = dynamic_cast<const FloatingObjectInfo*>(&source)) *this = *s;
}

bool FloatingObjectInfo::Equals(const Cloneable& other) const {
  const auto* o = dynamic_cast<const FloatingObjectInfo*>(&other);
  if (!o) return false;
  if (o == this) return true;
#define QV_WP_FLOATING_INFO_EQUALS(Name, Type, Flag) \
  if (!(f##Name##_ == o->f##Name##_)) return false;
  QV_WP_FLOATING_OBJECT_VALUES(QV_WP_FLOATING_INFO_EQUALS)
#undef QV_WP_FLOATING_INFO_EQUALS
  return true;
}

size_t FloatingObjectInfo::GetHashCode() const {
  size_t hash = 0;
#define QV_WP_FLOATING_INFO_HASH(Name, Type, Flag) \
  hash = HashCombine(hash, floating_object_formatting_impl::HashOf(f##Name##_));
  QV_WP_FLOATING_OBJECT_VALUES(QV_WP_FLOATING_INFO_HASH)
#undef QV_WP_FLOATING_INFO_HASH
  return hash;
}

// Formatting.

bool FloatingObjectFormatting::Equals(const Cloneable& other) const {
  const auto* o = dynamic_cast<const FloatingObjectFormatting*>(&other);
  if (!o) return false;
  if (o->DocumentModel() != DocumentModel()) return EqualsForDifferentDocumentModel(*o);
  return Options() == o->Options() && Info()->Equals(*o->Info());
}

size_t FloatingObjectFormatting::GetHashCode() const {
  return HashCombine(Info() ? Info()->GetHashCode() : 0, Options().GetHashCode());
}

bool FloatingObjectFormatting::EqualsForDifferentDocumentModel(
    const IndexBasedObjectT<FloatingObjectInfo, FloatingObjectOptions>& other) const {
  return Options() == other.Options() && Info() && other.Info() && Info()->Equals(*other.Info());
}

bool FloatingObjectFormatting::IsChangeAllowed() const {
  const CustomDocumentModel* model = DocumentModel();
  return model && model->DocumentCapabilities() &&
         model->DocumentCapabilities()->FloatingObjectsAllowed();
}

// An equal value whose flag is set changes nothing; otherwise the value is written when
// floating objects are allowed and its flag is set either way.
#define QV_WP_FLOATING_FORMATTING_SETTER(Name, Type, Flag)                                  \
  void FloatingObjectFormatting::Set##Name(const Type& value) {                             \
    FloatingObjectOptions options = Options();                                              \
    if (Info()->Name() == value && options.GetValue(UseFloatingObjectOption::Flag)) return; \
    if (IsChangeAllowed()) MutableInfo()->Set##Name(value);                                 \
    options.SetValue(UseFloatingObjectOption::Flag, true);                                  \
    if (UseFloatingObjectOption::Flag == UseFloatingObjectOption::UseActualSize) {          \
      options.SetValue(UseFloatingObjectOption::UseRelativeWidth, false);                   \
      options.SetValue(UseFloatingObjectOption::UseRelativeHeight, false);                  \
    }                                                                                       \
    SetOptions(options);                                                                    \
  }
QV_WP_FLOATING_OBJECT_VALUES(QV_WP_FLOATING_FORMATTING_SETTER)
#undef QV_WP_FLOATING_FORMATTING_SETTER

FloatingObjectFormattingCache::FloatingObjectFormattingCache(CustomDocumentModel* documentModel)
    : UniqueItemsCache(documentModel->GetUnitConverter(), documentModel),
      defaultInfo_(std::make_unique<FloatingObjectInfo>()) {}

void FloatingObjectFormattingCache::InitItems(const IDocumentModelUnitConverter*) {
  CustomDocumentModel* model = DocumentModel();
  Append(std::make_unique<FloatingObjectFormatting>(model->MainPart(), model, defaultInfo_.get(),
                                                    FloatingObjectOptions()));
}

DocumentModelChangeActions GetFloatingObjectChangeActions(FloatingObjectChangeType changeType) {
  switch (changeType) {
    case FloatingObjectChangeType::None:
      return {};
    case FloatingObjectChangeType::Locked:
    case FloatingObjectChangeType::LockAspectRatio:
      return {DocumentModelChangeAction::RaiseContentChanged};
    default:
      return DocumentModelChangeActions::FromBits(floating_object_formatting_impl::kLayoutActions);
  }
}

// Properties.

FloatingObjectProperties::FloatingObjectProperties(IFloatingObjectPropertiesContainer* owner)
    : RichTextIndexBasedObject(owner ? owner->GetPieceTable() : nullptr), owner_(owner) {}

#define QV_WP_FLOATING_CORE_SETTER_DEF(Property, Value, Type, Flag)         \
  DocumentModelChangeActions FloatingObjectProperties::Set##Property##Core( \
      FloatingObjectFormatting& formatting, const Type& value) {            \
    formatting.Set##Value(value);                                           \
    return GetFloatingObjectChangeActions(FloatingObjectChangeType::Value); \
  }
QV_WP_FLOATING_OBJECT_PROPERTIES(QV_WP_FLOATING_CORE_SETTER_DEF)
#undef QV_WP_FLOATING_CORE_SETTER_DEF

// The z-order and the behind-text flag stop at an equal value whatever their flag; every
// other value only when its flag is set too.
#define QV_WP_FLOATING_PROPERTY_SETTER(Property, Value, Type, Flag)                             \
  void FloatingObjectProperties::Set##Property(Type value) {                                    \
    const bool flagMatters =                                                                    \
        UseFloatingObjectOption::Flag != UseFloatingObjectOption::UseZOrder &&                  \
        UseFloatingObjectOption::Flag != UseFloatingObjectOption::UseIsBehindDoc;               \
    if (Values().Value() == value && (!flagMatters || UseValue(UseFloatingObjectOption::Flag))) \
      return;                                                                                   \
    SetPropertyValue([this](FloatingObjectFormatting& formatting,                               \
                            const Type& v) { return Set##Property##Core(formatting, v); },      \
                     value);                                                                    \
  }
QV_WP_FLOATING_OBJECT_PROPERTIES(QV_WP_FLOATING_PROPERTY_SETTER)
#undef QV_WP_FLOATING_PROPERTY_SETTER

// One component of a pair: an equal component with the flag set changes nothing,
// otherwise the whole pair is written.
void FloatingObjectProperties::SetActualWidth(int32_t value) {
  if (ActualWidth() == value && UseActualSize()) return;
  core::Size size = ActualSize();
  size.Width = value;
  SetActualSize(size);
}

void FloatingObjectProperties::SetActualHeight(int32_t value) {
  if (ActualHeight() == value && UseActualSize()) return;
  core::Size size = ActualSize();
  size.Height = value;
  SetActualSize(size);
}

void FloatingObjectProperties::SetHorizontalOffset(int32_t value) {
  if (HorizontalOffset() == value && UseOffset()) return;
  core::Point offset = Offset();
  offset.X = value;
  SetOffset(offset);
}

void FloatingObjectProperties::SetVerticalOffset(int32_t value) {
  if (VerticalOffset() == value && UseOffset()) return;
  core::Point offset = Offset();
  offset.Y = value;
  SetOffset(offset);
}

void FloatingObjectProperties::SetPercentHorizontalOffset(int32_t value) {
  if (PercentHorizontalOffset() == value && UsePercentOffset()) return;
  core::Point offset = PercentOffset();
  offset.X = value;
  SetPercentOffset(offset);
}

void FloatingObjectProperties::SetPercentVerticalOffset(int32_t value) {
  if (PercentVerticalOffset() == value && UsePercentOffset()) return;
  core::Point offset = PercentOffset();
  offset.Y = value;
  SetPercentOffset(offset);
}

bool FloatingObjectProperties::CanPutTextAtLeft() const {
  return floating_object_formatting_impl::WrapsAtSides(TextWrapType()) &&
         TextWrapSide() != DrawingObjectTextWrapSide::Right;
}

bool FloatingObjectProperties::CanPutTextAtRight() const {
  return floating_object_formatting_impl::WrapsAtSides(TextWrapType()) &&
         TextWrapSide() != DrawingObjectTextWrapSide::Left;
}

bool FloatingObjectProperties::PutTextAtLargestSide() const {
  return floating_object_formatting_impl::WrapsAtSides(TextWrapType()) &&
         TextWrapSide() == DrawingObjectTextWrapSide::Largest;
}

void FloatingObjectProperties::Reset() {
  std::unique_ptr<FloatingObjectFormatting> clone;
  FloatingObjectFormatting* edited = IsUpdateLocked() ? helper_->DeferredNotifications() : nullptr;
  if (!edited) {
    clone = CloneAs(InfoCore());
    edited = clone.get();
  }
  const FloatingObjectFormatting& item0 = GetCache(DocumentModel()).GetItem(0);
  edited->CopyFrom(*item0.Info(), item0.Options());
  ReplaceInfo(*edited, BatchUpdateChangeActions());
}

void FloatingObjectProperties::ChangeIndexCore(int32_t newIndex,
                                               DocumentModelChangeActions changeActions) {
  if (disableHistory_) {
    SetIndexInitial(newIndex);
    return;
  }
  RichTextIndexBasedObject::ChangeIndexCore(newIndex, changeActions);
}

IObtainAffectedRangeListener* FloatingObjectProperties::GetObtainAffectedRangeListener() {
  return dynamic_cast<IObtainAffectedRangeListener*>(owner_);
}

std::unique_ptr<IndexChangedHistoryItemCore>
FloatingObjectProperties::CreateIndexChangedHistoryItem() {
  return owner_->CreateFloatingObjectPropertiesChangedHistoryItem();
}

UniqueItemsCache<FloatingObjectFormatting>& FloatingObjectProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetFullDocumentCache(documentModel).GetFloatingObjectFormattingCache();
}

void FloatingObjectProperties::OnIndexChanged() {
  RichTextIndexBasedObject::OnIndexChanged();
  if (owner_) owner_->OnFloatingObjectChanged();
}

}  // namespace qv::wp
