// List level values, their cache and the undoable list level properties.
#include "wordprocessor/model/numbering/list_level_info.h"

#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Assigning a fresh object first clears whatever a reused one held, so only the four values below
// differ from the member defaults. With the format string set here, FormatDisplayString turns a
// first argument of "3" into "3.".
void ListLevelInfo::InitializeAsDefault() {
  *this = ListLevelInfo();
  start_ = 1;
  separator_ = u'\t';
  displayFormatString_ = u"%0:s.";
  relativeRestartLevel_ = 0;
}

// A source of another type is ignored without an error and leaves this object unchanged.
void ListLevelInfo::CopyFrom(const Cloneable& source) {
  if (const auto* s = dynamic_cast<const ListLevelInfo*>(&source)) *this = *s;
}

// An object of another type compares unequal. A new field must be added here, or two levels that
// differ only in it would count as the same value.
bool ListLevelInfo::Equals(const Cloneable& other) const {
  const auto* o = dynamic_cast<const ListLevelInfo*>(&other);
  return o && start_ == o->start_ && format_ == o->format_ && alignment_ == o->alignment_ &&
         convertToDecimal_ == o->convertToDecimal_ && separator_ == o->separator_ &&
         suppressRestart_ == o->suppressRestart_ &&
         suppressBulletResize_ == o->suppressBulletResize_ &&
         displayFormatString_ == o->displayFormatString_ &&
         relativeRestartLevel_ == o->relativeRestartLevel_ && templateCode_ == o->templateCode_ &&
         originalLeftIndent_ == o->originalLeftIndent_ && legacy_ == o->legacy_ &&
         legacySpace_ == o->legacySpace_ && legacyIndent_ == o->legacyIndent_ &&
         HasTemplateCode() == o->HasTemplateCode();
}

// Combines only fields that Equals also compares, so equal levels hash alike. Hashing a field that
// Equals ignores would break that.
size_t ListLevelInfo::GetHashCode() const {
  size_t h = std::hash<String>()(displayFormatString_);
  h = HashCombine(h, static_cast<uint32_t>(start_));
  // The small fields are packed into one word: format from bit 0, alignment from bit 8, the 16-bit
  // separator from bit 16 and the four flags at bits 32 to 35. A tab separator (9) contributes 9
  // << 16, which is 589824. The shifts rely on a 64-bit size_t.
  h = HashCombine(h, static_cast<size_t>(format_) | (static_cast<size_t>(alignment_) << 8) |
                         (static_cast<size_t>(separator_) << 16) |
                         (static_cast<size_t>(convertToDecimal_) << 32) |
                         (static_cast<size_t>(suppressRestart_) << 33) |
                         (static_cast<size_t>(suppressBulletResize_) << 34) |
                         (static_cast<size_t>(legacy_) << 35));
  // The cast to unsigned keeps a negative number from being sign-extended into the upper half: -1
  // enters as 4294967295.
  h = HashCombine(h, static_cast<uint32_t>(relativeRestartLevel_));
  h = HashCombine(h, static_cast<uint32_t>(templateCode_));
  h = HashCombine(h, static_cast<uint32_t>(originalLeftIndent_));
  h = HashCombine(h, static_cast<uint32_t>(legacySpace_));
  return HashCombine(h, static_cast<uint32_t>(legacyIndent_));
}

// The unit converter goes unused, since none of the values that InitializeAsDefault sets is a
// length.
std::unique_ptr<ListLevelInfo> ListLevelInfoCache::CreateDefaultItem(
    const IDocumentModelUnitConverter*) {
  auto info = std::make_unique<ListLevelInfo>();
  info->InitializeAsDefault();
  return info;
}

// Requested by SetValue for properties whose change must rebuild both layouts and repaint.
DocumentModelChangeActions ListLevelChangeActions() {
  using A = DocumentModelChangeAction;
  return {A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout};
}

ListLevelProperties::ListLevelProperties(CustomDocumentModel* documentModel)
    : RichTextIndexBasedObject(documentModel->MainPart()) {}

// A null source gives null. The clone is built on the source's document model because the copied
// index refers to an item in that model's cache; with another model it would point into a
// different cache.
std::unique_ptr<ListLevelProperties> ListLevelProperties::Clone(const ListLevelProperties* source) {
  if (!source) return nullptr;
  auto clone = std::make_unique<ListLevelProperties>(source->DocumentModel());
  // A new object has no earlier state to restore, so the index is taken without history.
  clone->SetIndexInitial(source->Index());
  return clone;
}

// The cache belongs to the document model, so the properties objects of one model resolve their
// indices in the same place.
UniqueItemsCache<ListLevelInfo>& ListLevelProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  return GetFullDocumentCache(documentModel).GetListLevelInfoCache();
}

// Common path of the setters: get and set are pointers to ListLevelInfo members, and the change
// itself runs inside SetPropertyValue.
template <typename V, typename Get, typename Set>
void ListLevelProperties::SetValue(const V& value, Get get, Set set, bool withActions) {
  // An unchanged value stops here, so setting Start to 1 on a default level causes neither a
  // property change nor a layout reset.
  if ((Info().*get)() == value) return;
  SetPropertyValue(
      [&](ListLevelInfo& info, const V& v) {
        (info.*set)(v);
        // An empty action set still stores the value but asks for no redraw or layout reset.
        return withActions ? ListLevelChangeActions() : DocumentModelChangeActions();
      },
      value);
}

void ListLevelProperties::SetStart(int32_t value) {
  // Zero is a valid start; a negative value is rejected before the stored info is touched.
  if (value < 0) RaiseArgumentException(u"Start", value);
  SetValue(value, &ListLevelInfo::Start, &ListLevelInfo::SetStart, true);
}

void ListLevelProperties::SetFormat(RichTextNumberingFormat value) {
  SetValue(value, &ListLevelInfo::Format, &ListLevelInfo::SetFormat, true);
}

void ListLevelProperties::SetAlignment(ListNumberAlignment value) {
  SetValue(value, &ListLevelInfo::Alignment, &ListLevelInfo::SetAlignment, true);
}

void ListLevelProperties::SetConvertPreviousLevelNumberingToDecimal(bool value) {
  SetValue(value, &ListLevelInfo::ConvertPreviousLevelNumberingToDecimal,
           &ListLevelInfo::SetConvertPreviousLevelNumberingToDecimal, true);
}

void ListLevelProperties::SetSeparator(char16_t value) {
  SetValue(value, &ListLevelInfo::Separator, &ListLevelInfo::SetSeparator, true);
}

void ListLevelProperties::SetSuppressRestart(bool value) {
  SetValue(value, &ListLevelInfo::SuppressRestart, &ListLevelInfo::SetSuppressRestart, true);
}

void ListLevelProperties::SetSuppressBulletResize(bool value) {
  SetValue(value, &ListLevelInfo::SuppressBulletResize, &ListLevelInfo::SetSuppressBulletResize,
           true);
}

// The pattern is stored without being parsed. One such as "%0:d" is accepted here and raises an
// exception only when FormatDisplayString processes it.
void ListLevelProperties::SetDisplayFormatString(const String& value) {
  SetValue(value, &ListLevelInfo::DisplayFormatString, &ListLevelInfo::SetDisplayFormatString,
           true);
}

void ListLevelProperties::SetRelativeRestartLevel(int32_t value) {
  // The exception reports the argument as "RestartLevel", not by the name of this property.
  if (value < 0) RaiseArgumentException(u"RestartLevel", value);
  SetValue(value, &ListLevelInfo::RelativeRestartLevel, &ListLevelInfo::SetRelativeRestartLevel,
           true);
}

// Passes false, so a new template code is stored without resetting the layouts.
void ListLevelProperties::SetTemplateCode(int32_t value) {
  SetValue(value, &ListLevelInfo::TemplateCode, &ListLevelInfo::SetTemplateCode, false);
}

void ListLevelProperties::SetLegacy(bool value) {
  SetValue(value, &ListLevelInfo::Legacy, &ListLevelInfo::SetLegacy, true);
}

// Unlike the start and the restart level, this value has no range check, so negative indents are
// stored as given.
void ListLevelProperties::SetLegacyIndent(int32_t value) {
  SetValue(value, &ListLevelInfo::LegacyIndent, &ListLevelInfo::SetLegacyIndent, true);
}

void ListLevelProperties::SetLegacySpace(int32_t value) {
  SetValue(value, &ListLevelInfo::LegacySpace, &ListLevelInfo::SetLegacySpace, true);
}

// Stored like the other properties, but without change actions, so setting it alone does not
// trigger a new layout.
void ListLevelProperties::InternalSetOriginalLeftIndent(int32_t value) {
  SetValue(value, &ListLevelInfo::OriginalLeftIndent, &ListLevelInfo::SetOriginalLeftIndent, false);
}

}  // namespace qv::wp
