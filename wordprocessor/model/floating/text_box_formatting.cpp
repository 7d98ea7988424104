// Text box values, their formatting records and caches, and the undoable text box
// properties.
#include "wordprocessor/model/floating/text_box_formatting.h"

#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

// Keeps a text box's margins, fitting, wrapping and alignment as a shared cache item, with
// undoable properties on top. Each property setter hands a core setter to SetPropertyValue; the
// core setter changes a formatting and reports which document actions follow. The resets replace
// values and flags in one go through ReplaceFormatting, working on the pending formatting of a
// locked update if there is one. Once the index has changed, the owner is notified. The defaults
// built here feed item 0 of the formatting cache, which Reset later copies back.
std::unique_ptr<TextBoxInfo> TextBoxInfo::CreateDefault(
    const IDocumentModelUnitConverter& converter) {
  auto info = std::make_unique<TextBoxInfo>();
  info->SetWrapText(true);
  info->SetLeftMargin(converter.DocumentsToModelUnits(30));
  info->SetRightMargin(converter.DocumentsToModelUnits(30));
  info->SetTopMargin(converter.DocumentsToModelUnits(15));
  info->SetBottomMargin(converter.DocumentsToModelUnits(15));
  return info;
}

void TextBoxInfo::CopyFrom(const Cloneable& source) {
  if (const auto* s = dynamic_cast<const TextBoxInfo*>(&source)) *this = *s;
}

bool TextBoxInfo::Equals(const Cloneable& other) const {
  const auto* o = dynamic_cast<const TextBoxInfo*>(&other);
  if (!o) return false;
// Expands to one comparison per value in the list, so a new entry there is compared, hashed and
// given a setter without further edits here.
#define QV_WP_TEXT_BOX_INFO_EQUALS(Name, Type, Flag) \
  if (f##Name##_ != o->f##Name##_) return false;
  QV_WP_TEXT_BOX_VALUES(QV_WP_TEXT_BOX_INFO_EQUALS)
#undef QV_WP_TEXT_BOX_INFO_EQUALS
  return true;
}

size_t TextBoxInfo::GetHashCode() const {
  size_t hash = 0;
// Margins may be negative; going through uint32_t gives them the same 32-bit pattern whatever the
// width of size_t. Flags and the alignment enter as small integers.
#define QV_WP_TEXT_BOX_INFO_HASH(Name, Type, Flag) \
  hash = HashCombine(hash, static_cast<size_t>(static_cast<uint32_t>(f##Name##_)));
  QV_WP_TEXT_BOX_VALUES(QV_WP_TEXT_BOX_INFO_HASH)
#undef QV_WP_TEXT_BOX_INFO_HASH
  return hash;
}

bool TextBoxFormatting::Equals(const Cloneable& other) const {
  const auto* o = dynamic_cast<const TextBoxFormatting*>(&other);
  if (!o) return false;
  if (o->DocumentModel() != DocumentModel()) return EqualsForDifferentDocumentModel(*o);
  return Options() == o->Options() && Info()->Equals(*o->Info());
}

size_t TextBoxFormatting::GetHashCode() const {
  // The model is left out of the hash, so formattings that are equal across two documents also
  // hash alike. A formatting without an info still hashes, with 0 in its place.
  return HashCombine(Info() ? Info()->GetHashCode() : 0, Options().GetHashCode());
}

bool TextBoxFormatting::EqualsForDifferentDocumentModel(
    const IndexBasedObjectT<TextBoxInfo, TextBoxOptions>& other) const {
  // Infos of two models are compared by value, and a missing info on either side makes the result
  // false.
  return Options() == other.Options() && Info() && other.Info() && Info()->Equals(*other.Info());
}

bool TextBoxFormatting::IsChangeAllowed() const {
  const CustomDocumentModel* model = DocumentModel();
  return model && model->DocumentCapabilities() &&
         model->DocumentCapabilities()->FloatingObjectsAllowed();
}

// Returns early only if the value matches and its flag is set. SetWrapText(true) on the defaults
// changes no value, yet the options go from 0 to 32, bit 5. Bits follow the enum and not the order
// of the value list: Upright is listed before VerticalAlignment but has bit 7 against bit 6.
#define QV_WP_TEXT_BOX_FORMATTING_SETTER(Name, Type, Flag)                           \
  void TextBoxFormatting::Set##Name(Type value) {                                    \
    TextBoxOptions options = Options();                                              \
    if (Info()->Name() == value && options.GetValue(UseTextBoxOption::Flag)) return; \
    if (IsChangeAllowed()) MutableInfo()->Set##Name(value);                          \
    options.SetValue(UseTextBoxOption::Flag, true);                                  \
    SetOptions(options);                                                             \
  }
QV_WP_TEXT_BOX_VALUES(QV_WP_TEXT_BOX_FORMATTING_SETTER)
#undef QV_WP_TEXT_BOX_FORMATTING_SETTER

TextBoxFormattingCache::TextBoxFormattingCache(CustomDocumentModel* documentModel)
    : UniqueItemsCache(documentModel->GetUnitConverter(), documentModel),
      defaultInfo_(TextBoxInfo::CreateDefault(*documentModel->GetUnitConverter())) {}

void TextBoxFormattingCache::InitItems(const IDocumentModelUnitConverter*) {
  CustomDocumentModel* model = DocumentModel();
  // Appended here with the main story and the model, which CreateDefaultItem is not given; that
  // override returns null. It must come first, as Reset relies on index 0.
  Append(std::make_unique<TextBoxFormatting>(model->MainPart(), model, defaultInfo_.get(),
                                             TextBoxOptions()));
}

DocumentModelChangeActions GetTextBoxChangeActions(TextBoxChangeType changeType) {
  // The kind matters only in this test: every other kind, BatchUpdate included, yields the same
  // set of actions.
  if (changeType == TextBoxChangeType::None) return {};
  return DocumentModelChangeActions::FromBits(0x4001B);
}

TextBoxProperties::TextBoxProperties(ITextBoxPropertiesContainer* owner)
    : RichTextIndexBasedObject(owner ? owner->GetPieceTable() : nullptr), owner_(owner) {}

// The change type is looked up by the value's own name, so each entry in the value list needs an
// equally named TextBoxChangeType member or this does not compile.
#define QV_WP_TEXT_BOX_CORE_SETTER_DEF(Name, Type, Flag)                                       \
  DocumentModelChangeActions TextBoxProperties::Set##Name##Core(TextBoxFormatting& formatting, \
                                                                Type value) {                  \
    formatting.Set##Name(value);                                                               \
    return GetTextBoxChangeActions(TextBoxChangeType::Name);                                   \
  }
QV_WP_TEXT_BOX_VALUES(QV_WP_TEXT_BOX_CORE_SETTER_DEF)
#undef QV_WP_TEXT_BOX_CORE_SETTER_DEF

#define QV_WP_TEXT_BOX_PROPERTY_SETTER(Name, Type, Flag)                               \
  void TextBoxProperties::Set##Name(Type value) {                                      \
    if (Values().Name() == value && Flag()) return;                                    \
    SetPropertyValue([this](TextBoxFormatting& formatting,                             \
                            const Type& v) { return Set##Name##Core(formatting, v); }, \
                     value);                                                           \
  }
QV_WP_TEXT_BOX_VALUES(QV_WP_TEXT_BOX_PROPERTY_SETTER)
#undef QV_WP_TEXT_BOX_PROPERTY_SETTER

void TextBoxProperties::ReplaceFormatting(const TextBoxInfo& info, TextBoxOptions options) {
  std::unique_ptr<TextBoxFormatting> clone;
  // Inside a locked update the pending formatting is edited directly, so a reset joins the changes
  // already gathered there. Otherwise this is null and a clone is used, because the cached item
  // may be shared by other text boxes.
  TextBoxFormatting* edited = IsUpdateLocked() ? helper_->DeferredNotifications() : nullptr;
  if (!edited) {
    clone = CloneAs(InfoCore());
    edited = clone.get();
  }
  edited->CopyFrom(info, options);
  // Values and flags travel in a single replacement, so a reset is not recorded value by value.
  ReplaceInfo(*edited, BatchUpdateChangeActions());
}

void TextBoxProperties::Reset() {
  const TextBoxFormatting& item0 = GetCache(DocumentModel()).GetItem(0);
  ReplaceFormatting(*item0.Info(), item0.Options());
}

void TextBoxProperties::ResetAllUse() {
  // The current values are passed back unchanged; only the record of which were set is emptied.
  ReplaceFormatting(Values(), TextBoxOptions());
}

void TextBoxProperties::ResetUse(TextBoxOptions mask) {
  // With the left margin, wrapping and upright flags set, Val is 1 + 32 + 128 = 161; a mask of 32
  // leaves 129. The eight flags fill the byte, so a ninth would need a wider Val here and in the
  // cast.
  ReplaceFormatting(Values(),
                    TextBoxOptions(static_cast<uint8_t>(Info().Options().Val & ~mask.Val)));
}

bool TextBoxProperties::Equals(const TextBoxProperties& other) const {
  // Within one model the cache keeps items unique, so comparing indices is enough and no values
  // are read.
  if (DocumentModel() == other.DocumentModel()) return Index() == other.Index();
  return Info().Equals(other.Info());
}

std::unique_ptr<IndexChangedHistoryItemCore> TextBoxProperties::CreateIndexChangedHistoryItem() {
  return owner_->CreateTextBoxChangedHistoryItem();
}

UniqueItemsCache<TextBoxFormatting>& TextBoxProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  // The cache comes from the model passed in, and an index is valid only together with that model.
  return GetFullDocumentCache(documentModel).GetTextBoxFormattingCache();
}

void TextBoxProperties::OnIndexChanged() {
  RichTextIndexBasedObject::OnIndexChanged();
  if (owner_) owner_->OnTextBoxChanged();
}

}  // namespace qv::wp
