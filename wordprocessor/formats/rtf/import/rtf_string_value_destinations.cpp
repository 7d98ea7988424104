// String values, bookmarks, range permissions and the user table.
#include "wordprocessor/formats/rtf/import/rtf_string_value_destinations.h"

#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/formats/rtf/common/rtf_range_permission_groups.h"
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_keyword_tables.h"
#include "wordprocessor/model/formatting/document_protection.h"

namespace qv::wp {

StringValueDestination::StringValueDestination(RtfImporter* importer)
    : RichTextRtfDestinationBase(importer), text_(std::make_shared<core::String>()) {}

std::unique_ptr<RichTextRtfDestinationBase> StringValueDestination::CreateClone() {
  // CreateEmptyClone supplies the concrete kind, so a nested group ends with the same processing
  // as its parent.
  std::unique_ptr<StringValueDestination> clone = CreateEmptyClone();
  clone->text_ = text_;
  clone->size_ = size_;
  return clone;
}

// Appending in place is right only while the buffer ends at size_. If a parent has read "ab" and
// its clone adds "c", the shared buffer is "abc"; a "d" for the parent then finds 3 != 2, so the
// parent copies "ab" and goes on alone with "abd", leaving the clone's text intact.
void StringValueDestination::HandleChar(char16_t character) {
  // Another destination appended to the shared text since: this one takes its own prefix.
  if (text_->size() != size_) text_ = std::make_shared<core::String>(text_->substr(0, size_));
  text_->push_back(character);
  ++size_;
}

core::String StringValueDestination::GetValue() const {
  const core::StringView text = Text();
  const size_t semicolon = text.find(u';');
  return core::String(semicolon == core::StringView::npos ? text : text.substr(0, semicolon));
}

// The cut at the semicolon comes first, so blanks before it are trimmed too: " ab ;x" gives "ab".
// Text of blanks alone gives an empty string.
core::String StringValueDestination::GetTrimmedValue() const {
  const core::String value = GetValue();
  size_t first = 0;
  size_t last = value.size();
  while (first < last && value[first] <= u' ') ++first;
  while (last > first && value[last - 1] <= u' ') --last;
  return value.substr(first, last - first);
}

namespace {

// Looks up the default handler for \' at each call and does nothing if there is none.
void HexEscapeControlCharHandler(RtfImporter& importer, char16_t& character) {
  if (const ControlCharHandler hex = DefaultControlCharTable().Find(u'\''))
    hex(importer, character);
}

}  // namespace

const ControlCharTranslatorTable& StringValueDestination::ControlCharTable() {
  static const ControlCharTranslatorTable table = [] {
    ControlCharTranslatorTable t;
    t.Add(u'\'', HexEscapeControlCharHandler);
    t.Add(u'\\', EscapedCharHandler);
    return t;
  }();
  return table;
}

const KeywordTranslatorTable& StringValueDestination::KeywordTable() {
  static const KeywordTranslatorTable table = [] {
    KeywordTranslatorTable t;
    t.Add("u", UnicodeCharKeywordHandler);
    return t;
  }();
  return table;
}

const ControlCharTranslatorTable* StringValueDestination::GetControlCharTable() const {
  return &ControlCharTable();
}

const KeywordTranslatorTable* StringValueDestination::GetKeywordTable() const {
  return &KeywordTable();
}

// ---- Bookmarks ----

void BookmarkDestinationBase::AfterPopRtfState() {
  const core::String name = GetTrimmedValue();
  if (name.empty()) return;
  ImportNamedObjectDictionary<ImportBookmarkInfo>& bookmarks = importer_->Bookmarks();
  // Start and end destinations share this entry by name, so whichever is read first creates it and
  // the other fills in its own side.
  ImportBookmarkInfo* info = bookmarks.TryGetValue(name);
  if (!info) {
    auto created = std::make_unique<ImportBookmarkInfo>();
    created->Name = name;
    info = created.get();
    // The move hands over ownership but leaves the object where it is, so info stays usable.
    bookmarks.Add(name, std::move(created));
  }
  ProcessBookmark(*info);
}

std::unique_ptr<StringValueDestination> BookmarkStartDestination::CreateEmptyClone() {
  return std::make_unique<BookmarkStartDestination>(importer_);
}

void BookmarkStartDestination::ProcessBookmark(ImportBookmarkInfo& info) {
  info.Start = importer_->Position().LogPosition();
}

std::unique_ptr<StringValueDestination> BookmarkEndDestination::CreateEmptyClone() {
  return std::make_unique<BookmarkEndDestination>(importer_);
}

void BookmarkEndDestination::ProcessBookmark(ImportBookmarkInfo& info) {
  info.End = importer_->Position().LogPosition();
}

// ---- Range permissions ----

namespace {

// Accepts both letter cases: "1F" gives 1 * 16 + 15 = 31. A pair yields 0 to 255, which leaves -1
// free to mean a character that is not a digit.
int32_t HexPairValue(core::StringView pair) {
  int32_t value = 0;
  for (const char16_t c : pair) {
    int32_t digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

// "0a01" gives low 10 and high 1, so 256 + 10 = 266. Valid results lie in 0 to 65535 and cannot
// collide with INT32_MIN, which also answers an id shorter than four characters.
int32_t RangePermissionDestinationBase::GetUserOrGroupId(core::StringView id) {
  if (id.size() < 4) return INT32_MIN;
  const int32_t low = HexPairValue(id.substr(0, 2));
  const int32_t high = HexPairValue(id.substr(2, 2));
  if (low < 0 || high < 0) return INT32_MIN;
  return (high << 8) + low;
}

core::String RangePermissionDestinationBase::GetUserName(core::StringView id) {
  return importer_->GetUserNameById(GetUserOrGroupId(id));
}

core::String RangePermissionDestinationBase::GetGroupName(core::StringView id) {
  return RangePermissionGroupNames::GetGroupName(GetUserOrGroupId(id));
}

void RangePermissionDestinationBase::AfterPopRtfState() {
  const core::String id = GetTrimmedValue();
  if (id.size() != 16) return;
  ImportNamedObjectDictionary<ImportRangePermissionInfo>& permissions =
      importer_->RangePermissions();
  ImportRangePermissionInfo* info = permissions.TryGetValue(id);
  if (!info) {
    auto created = std::make_unique<ImportRangePermissionInfo>();
    // The names are resolved once, when the id is first met; the matching start or end reuses the
    // entry.
    created->PermissionInfo().UserName = GetUserName(id);
    created->PermissionInfo().Group = GetGroupName(id);
    info = created.get();
    permissions.Add(id, std::move(created));
  }
  ProcessRangePermission(*info);
}

std::unique_ptr<StringValueDestination> RangePermissionStartDestination::CreateEmptyClone() {
  return std::make_unique<RangePermissionStartDestination>(importer_);
}

void RangePermissionStartDestination::ProcessRangePermission(ImportRangePermissionInfo& info) {
  info.Start = importer_->Position().LogPosition();
}

std::unique_ptr<StringValueDestination> RangePermissionEndDestination::CreateEmptyClone() {
  return std::make_unique<RangePermissionEndDestination>(importer_);
}

void RangePermissionEndDestination::ProcessRangePermission(ImportRangePermissionInfo& info) {
  info.End = importer_->Position().LogPosition();
}

// ---- The user table ----

std::unique_ptr<StringValueDestination> UserTableDestination::CreateEmptyClone() {
  return std::make_unique<UserTableDestination>(importer_);
}

void UserTableDestination::NestedGroupFinished(RichTextRtfDestinationBase* nestedDestination) {
  StringValueDestination::NestedGroupFinished(nestedDestination);
  // The position in this list is what numbers the users, so an empty name is still added to keep
  // later ones in step.
  if (auto* nested = dynamic_cast<UserTableDestination*>(nestedDestination))
    importer_->DocumentProperties().UserNames().push_back(nested->GetTrimmedValue());
}

}  // namespace qv::wp
