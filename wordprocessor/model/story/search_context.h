// The find-and-replace state of a document, so far the slot the document model fills and
// notifies: it hears every paragraph and run change of the document (the positions it keeps
// across a find-and-replace run come with the search commands).
#pragma once

#include "wordprocessor/model/story/structure_changed_listener.h"

namespace qv::wp {

class PieceTable;

// Refers to the main story without owning it.
class SearchContext : public DocumentModelStructureChangedListenerBase {
 public:
  explicit SearchContext(PieceTable* pieceTable) : pieceTable_(pieceTable) {}
  PieceTable* GetPieceTable() const { return pieceTable_; }

 private:
  PieceTable* pieceTable_;
};

}  // namespace qv::wp
