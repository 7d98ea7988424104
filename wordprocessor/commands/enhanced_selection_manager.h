// What the mouse handlers and the selection commands decide about a selection in one story:
// how a selection end near a paragraph mark takes the mark in.
#pragma once

#include <cstdint>

namespace qv::wp {

class PieceTable;
class Selection;

// Lives for one question; refers to its story.
class EnhancedSelectionManager {
 public:
  explicit EnhancedSelectionManager(PieceTable* pieceTable) : pieceTable_(pieceTable) {}

  // The selection's start, one further when the paragraph of the selection's end has its
  // mark at the start and starts at or after the position.
  int32_t ExtendSelectionStartToParagraphMark(const Selection& selection,
                                              int32_t logPosition) const;
  // The position, one further when it is the mark of a paragraph (longer than the mark
  // alone) that starts inside the selection: the mark is selected with the paragraph.
  int32_t ExtendSelectionEndToParagraphMark(const Selection& selection, int32_t logPosition) const;

 private:
  PieceTable* pieceTable_;
};

}  // namespace qv::wp
