// Whether a range of a story may be edited: always while the document is not protected;
// under protection only inside a range permission granted to the current user.
#pragma once

#include <cstdint>
#include <functional>

namespace qv::wp {

class PieceTable;
class RangePermission;
class RangePermissionCollection;

class RangeEditableChecker {
 public:
  using PermissionCheck = std::function<bool(const RangePermission&, int32_t, int32_t)>;

  explicit RangeEditableChecker(PieceTable* pieceTable) : pieceTable_(pieceTable) {}

  bool CanEditRange(int32_t start, int32_t end) const;
  // Some permission of the collection holds the whole range and is granted.
  bool CheckPermissionsForDocument(const RangePermissionCollection& permissions, int32_t start,
                                   int32_t end) const;
  // The permissions in collection order; true at the first that passes the check.
  bool CheckPermissionsCore(const RangePermissionCollection& permissions, int32_t start,
                            int32_t end, const PermissionCheck& check) const;
  // The permission holds the range (its end clamped to the story's end) and is granted.
  bool CheckInsidePermission(const RangePermission& permission, int32_t start,
                             int32_t end) const;
  // The looser test: the permission touches the range and is granted.
  bool CheckIntersectsWithPermission(const RangePermission& permission, int32_t start,
                                     int32_t end) const;

 private:
  PieceTable* pieceTable_;
};

}  // namespace qv::wp
