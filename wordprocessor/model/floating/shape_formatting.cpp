// Shape values, their formatting records and caches, and the undoable shape.
#include "wordprocessor/model/floating/shape_formatting.h"

#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/formatting/document_cache.h"

namespace qv::wp {

// Keeps a floating shape's fill, outline and rotation as a shared cache item and lets an owner
// change them undoably. A property write passes a core setter to SetPropertyValue; that setter
// edits a formatting, which stores the value and marks its flag, and returns the actions the
// document must apply. The resets instead swap values and flags together through
// ReplaceFormatting. Equality and hash code cover values and flags alike, which lets equal
// formattings meet in one cache item. Item 0 must stay the default, because Reset reads it.
void ShapeInfo::CopyFrom(const Cloneable& source) {
  if (const auto* s = dynamic_cast<const ShapeInfo*>(&source)) *this = *s;
}

bool ShapeInfo::Equals(const Cloneable& other) const {
  const auto* o = dynamic_cast<const ShapeInfo*>(&other);
  if (!o) return false;
#define QV_WP_SHAPE_INFO_EQUALS(Name, Type, Flag) \
  if (f##Name##_ != o->f##Name##_) return false;
  QV_WP_SHAPE_VALUES(QV_WP_SHAPE_INFO_EQUALS)
#undef QV_WP_SHAPE_INFO_EQUALS
  return true;
}

size_t ShapeInfo::GetHashCode() const {
  size_t hash = 0;
// The cast through uint32_t keeps a negative value from being sign-extended: a rotation of -1
// enters the hash as 4294967295. The list is the one Equals walks, so a value added there reaches
// both.
#define QV_WP_SHAPE_INFO_HASH(Name, Type, Flag) \
  hash = HashCombine(hash, static_cast<size_t>(static_cast<uint32_t>(f##Name##_)));
  QV_WP_SHAPE_VALUES(QV_WP_SHAPE_INFO_HASH)
#undef QV_WP_SHAPE_INFO_HASH
  return hash;
}

bool ShapeFormatting::Equals(const Cloneable& other) const {
  const auto* o = dynamic_cast<const ShapeFormatting*>(&other);
  if (!o) return false;
  // The path for different models tolerates a missing info; the comparison below needs one on both
  // sides.
  if (o->DocumentModel() != DocumentModel()) return EqualsForDifferentDocumentModel(*o);
  return Options() == o->Options() && Info()->Equals(*o->Info());
}

size_t ShapeFormatting::GetHashCode() const {
  return HashCombine(Info() ? Info()->GetHashCode() : 0, Options().GetHashCode());
}

bool ShapeFormatting::EqualsForDifferentDocumentModel(
    const IndexBasedObjectT<ShapeInfo, ShapeOptions>& other) const {
  return Options() == other.Options() && Info() && other.Info() && Info()->Equals(*other.Info());
}

bool ShapeFormatting::CanSetPropertyValue() const {
  const CustomDocumentModel* model = DocumentModel();
  return model && model->DocumentCapabilities() &&
         model->DocumentCapabilities()->FloatingObjectsAllowed();
}

// Writing the value already held still goes on while its flag is clear, so a default can be set
// explicitly. SetRotation(0) on item 0's values keeps 0 but turns the options from 0 into 8, bit
// 3. The options are edited as a local copy and take effect only through SetOptions.
#define QV_WP_SHAPE_FORMATTING_SETTER(Name, Type, Flag)                             \
  void ShapeFormatting::Set##Name(Type value) {                                     \
    ShapeOptions options = Options();                                               \
    if (Info()->Name() == value && options.GetValue(UsedShapeOption::Flag)) return; \
    if (CanSetPropertyValue()) MutableInfo()->Set##Name(value);                     \
    options.SetValue(UsedShapeOption::Flag, true);                                  \
    SetOptions(options);                                                            \
  }
QV_WP_SHAPE_VALUES(QV_WP_SHAPE_FORMATTING_SETTER)
#undef QV_WP_SHAPE_FORMATTING_SETTER

ShapeFormattingCache::ShapeFormattingCache(CustomDocumentModel* documentModel)
    : UniqueItemsCache(documentModel->GetUnitConverter(), documentModel),
      defaultInfo_(std::make_unique<ShapeInfo>()) {}

void ShapeFormattingCache::InitItems(const IDocumentModelUnitConverter*) {
  CustomDocumentModel* model = DocumentModel();
  // This has to be the first item appended, since Shape::Reset fetches its defaults by index 0.
  Append(std::make_unique<ShapeFormatting>(model->MainPart(), model, defaultInfo_.get(),
                                           ShapeOptions()));
}

DocumentModelChangeActions GetShapeChangeActions() {
  using A = DocumentModelChangeAction;
  return DocumentModelChangeActions{A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout,
                                    A::ResetSelectionLayout, A::ResetRuler};
}

// A null owner becomes a null story here instead of being dereferenced, so the base constructor
// meets both cases as one.
Shape::Shape(IShapeContainer* owner)
    : RichTextIndexBasedObject(owner ? owner->GetPieceTable() : nullptr), owner_(owner) {}

#define QV_WP_SHAPE_CORE_SETTER_DEF(Name, Type, Flag)                                          \
  DocumentModelChangeActions Shape::Set##Name##Core(ShapeFormatting& formatting, Type value) { \
    formatting.Set##Name(value);                                                               \
    return GetShapeChangeActions();                                                            \
  }
QV_WP_SHAPE_VALUES(QV_WP_SHAPE_CORE_SETTER_DEF)
#undef QV_WP_SHAPE_CORE_SETTER_DEF

#define QV_WP_SHAPE_PROPERTY_SETTER(Name, Type, Flag)                                  \
  void Shape::Set##Name(Type value) {                                                  \
    if (Values().Name() == value && Get##Flag()) return;                               \
    SetPropertyValue([this](ShapeFormatting& formatting,                               \
                            const Type& v) { return Set##Name##Core(formatting, v); }, \
                     value);                                                           \
  }
QV_WP_SHAPE_VALUES(QV_WP_SHAPE_PROPERTY_SETTER)
#undef QV_WP_SHAPE_PROPERTY_SETTER

void Shape::ReplaceFormatting(const ShapeInfo& info, ShapeOptions options) {
  // Declared outside the branch so that the clone is still alive when ReplaceInfo reads it.
  std::unique_ptr<ShapeFormatting> clone;
  ShapeFormatting* edited = IsUpdateLocked() ? helper_->DeferredNotifications() : nullptr;
  if (!edited) {
    // Cache items are shared by index, so the current one is cloned; editing it in place would
    // alter other shapes with the same index.
    clone = CloneAs(InfoCore());
    edited = clone.get();
  }
  edited->CopyFrom(info, options);
  ReplaceInfo(*edited, BatchUpdateChangeActions());
}

void Shape::Reset() {
  const ShapeFormatting& item0 = GetCache(DocumentModel()).GetItem(0);
  ReplaceFormatting(*item0.Info(), item0.Options());
}

void Shape::ResetAllUse() {
  ReplaceFormatting(Values(), ShapeOptions());
}

void Shape::ResetUse(ShapeOptions mask) {
  // With fill colour, outline colour and rotation set, Val is 1 + 2 + 8 = 11; a mask of 2 leaves
  // 9. The complement is computed as an int, hence the cast back to a byte.
  ReplaceFormatting(Values(), ShapeOptions(static_cast<uint8_t>(Info().Options().Val & ~mask.Val)));
}

bool Shape::Equals(const Shape& other) const {
  // An index has meaning only within one model's cache, so shapes of two models are compared by
  // content.
  if (DocumentModel() == other.DocumentModel()) return Index() == other.Index();
  return Info().Equals(other.Info());
}

std::unique_ptr<IndexChangedHistoryItemCore> Shape::CreateIndexChangedHistoryItem() {
  return owner_->CreateShapeChangedHistoryItem();
}

UniqueItemsCache<ShapeFormatting>& Shape::GetCache(CustomDocumentModel* documentModel) const {
  return GetFullDocumentCache(documentModel).GetShapeFormattingCache();
}

void Shape::OnIndexChanged() {
  // The base handles the new index first, so the owner is told after that work is done.
  RichTextIndexBasedObject::OnIndexChanged();
  if (owner_) owner_->OnShapeChanged();
}

}  // namespace qv::wp
