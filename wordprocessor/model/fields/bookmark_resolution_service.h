// Finds bookmarks by name for fields whose own story is not the one they refer to: a table
// of contents builds its entries in a model of their own, whose PAGEREF fields must find the
// bookmarks of the document the contents describe.
#pragma once

#include "core/strings.h"

namespace qv::wp {

class Bookmark;
class PieceTable;

class IBookmarkResolutionService {
 public:
  virtual ~IBookmarkResolutionService() = default;
  // Null when there is no bookmark of the name.
  virtual Bookmark* FindBookmarkByName(const core::String& name) = 0;
};

// Looks in one story's bookmarks (the story is not owned).
class BookmarkResolutionService : public IBookmarkResolutionService {
 public:
  explicit BookmarkResolutionService(PieceTable* pieceTable) : pieceTable_(pieceTable) {}
  Bookmark* FindBookmarkByName(const core::String& name) override;

 private:
  PieceTable* pieceTable_;
};

}  // namespace qv::wp
