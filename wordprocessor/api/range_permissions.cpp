/*
 * Copies a story's range permissions out into detached records and, when the records come back,
 * rebuilds the story's permissions from them. BeginUpdateRangePermissions makes one record per
 * model permission, with a range, a user name and a group; edits to the names then touch only the
 * record's own info. EndUpdateRangePermissions replaces instead of merging: inside one model batch
 * it deletes what the story holds and applies the records in order. A permission absent from the
 * returned collection is therefore gone from the story.
 */
#include "wordprocessor/api/range_permissions.h"

#include <utility>

#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_search_results.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

NativeRangePermission::NativeRangePermission(std::shared_ptr<NativeDocumentRange> range)
    : range_(std::move(range)), info_(std::make_unique<RangePermissionInfo>()) {}

NativeRangePermission::~NativeRangePermission() = default;

core::String NativeRangePermission::Group() const {
  return info_->Group;
}
core::String NativeRangePermission::UserName() const {
  return info_->UserName;
}
void NativeRangePermission::SetGroup(const core::String& value) {
  info_->Group = value;
}
void NativeRangePermission::SetUserName(const core::String& value) {
  info_->UserName = value;
}

std::shared_ptr<IRichTextRangePermission> NativeRangePermissionCollection::CreateRangePermission(
    std::shared_ptr<NativeDocumentRange> range) {
  return std::make_shared<NativeRangePermission>(std::move(range));
}

// The sub-document's side of the batch.

std::shared_ptr<IRichTextRangePermissionCollection>
NativeSubDocument::BeginUpdateRangePermissions() {
  CheckValid(this);
  auto collection = std::make_shared<NativeRangePermissionCollection>();
  const RangePermissionCollection& permissions = pieceTable_->RangePermissions();
  for (int32_t i = 0; i < permissions.Count(); ++i) {
    const RangePermission* permission = permissions.GetItem(i);
    const int32_t start = permission->Start();
    // An end at or before the start gives an empty range at the start, so the length passed on is
    // not negative: start 10 and end 7 make a range at 10 of length 0.
    const int32_t end = permission->End() - start >= 1 ? permission->End() : start;
    std::shared_ptr<IRichTextRangePermission> item =
        collection->CreateRangePermission(CreateRange(start, end - start));
    item->SetUserName(permission->UserName());
    item->SetGroup(permission->Group());
    collection->Add(std::move(item));
  }
  return collection;
}

void NativeSubDocument::EndUpdateRangePermissions(
    const std::shared_ptr<IRichTextRangePermissionCollection>& permissions) {
  CheckValid(this);
  GetDocumentModel()->BeginUpdate();
  try {
    RangePermissionCollection& existing = pieceTable_->RangePermissions();
    // Runs from the last index down, so a deletion leaves the indexes still to visit unchanged.
    for (int32_t i = existing.Count() - 1; i >= 0; --i)
      pieceTable_->DeleteRangePermission(existing.GetItem(i));
    // Null counts as an empty collection: the old permissions are deleted and none is applied.
    const int32_t count = permissions ? permissions->Count() : 0;
    for (int32_t i = 0; i < count; ++i) {
      const std::shared_ptr<IRichTextRangePermission> permission = permissions->GetItem(i);
      if (!permission) continue;
      RangePermissionInfo info;
      info.UserName = permission->UserName();
      info.Group = permission->Group();
      // A record with neither user nor group is dropped; its old counterpart is already deleted by
      // now.
      if (info.UserName.empty() && info.Group.empty()) continue;
      const std::shared_ptr<NativeDocumentRange> range = permission->Range();
      const int32_t start = NormalizeLogPosition(range->NormalizedStart().LogPosition());
      const int32_t end = NormalizeLogPosition(range->NormalizedEnd().LogPosition());
      pieceTable_->ApplyDocumentPermission(start, end, info);
    }
  } catch (...) {
    GetDocumentModel()->EndUpdate();
    throw;
  }
  GetDocumentModel()->EndUpdate();
}

}  // namespace qv::wp
