// The per-story edit check under document protection.
#include "wordprocessor/model/story/range_editable_checker.h"

#include <algorithm>

#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Decides whether a range may be edited by walking the story's range permissions. A missing model
// or switched-off protection allows the edit at once. Otherwise the collection loop runs a check
// on each permission until one passes, so the range must fit inside a single granted permission;
// two adjacent ones do not add up.
bool RangeEditableChecker::CanEditRange(int32_t start, int32_t end) const {
  wp::DocumentModel* model = pieceTable_->DocumentModel();
  if (!model || !model->IsDocumentProtectionEnabled()) return true;
  return CheckPermissionsForDocument(pieceTable_->RangePermissions(), start, end);
}

bool RangeEditableChecker::CheckPermissionsForDocument(
    const RangePermissionCollection& permissions, int32_t start, int32_t end) const {
  return CheckPermissionsCore(permissions, start, end,
                              [this](const RangePermission& p, int32_t s, int32_t e) {
                                return CheckInsidePermission(p, s, e);
                              });
}

bool RangeEditableChecker::CheckPermissionsCore(const RangePermissionCollection& permissions,
                                                int32_t start, int32_t end,
                                                const PermissionCheck& check) const {
  for (int32_t i = 0; i < permissions.Count(); ++i)
    if (check(*permissions.GetItem(i), start, end)) return true;
  // Reached for an empty collection too, so a protected story without permissions refuses edits.
  return false;
}

bool RangeEditableChecker::CheckInsidePermission(const RangePermission& permission,
                                                 int32_t start, int32_t end) const {
  // A range may run past the story: with the end at 120 and the story ending at 100, the
  // permission has to contain only up to 100. The start is not clamped.
  const int32_t clampedEnd = std::min(end, pieceTable_->DocumentEndLogPosition());
  return permission.Contains(start, clampedEnd) && pieceTable_->IsPermissionGranted(permission);
}

bool RangeEditableChecker::CheckIntersectsWithPermission(const RangePermission& permission,
                                                         int32_t start, int32_t end) const {
  return permission.IntersectsWith(start, end) && pieceTable_->IsPermissionGranted(permission);
}

}  // namespace qv::wp
