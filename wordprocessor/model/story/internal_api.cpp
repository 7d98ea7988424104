// The internal text interface's registered positions and its structure events.
#include "wordprocessor/model/story/internal_api.h"

#include <algorithm>

#include "wordprocessor/model/story/document_intervals.h"

namespace qv::wp {

void InternalAPI::RegisterAnchor(DocumentModelPositionAnchor* anchor) {
  if (anchor && std::find(anchors_.begin(), anchors_.end(), anchor) == anchors_.end())
    anchors_.push_back(anchor);
}

void InternalAPI::UnregisterAnchor(DocumentModelPositionAnchor* anchor) {
  anchors_.erase(std::remove(anchors_.begin(), anchors_.end(), anchor), anchors_.end());
}

void InternalAPI::OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                      int32_t paragraphIndex, int32_t runIndex, TableCell* cell,
                                      bool isParagraphMerged, int32_t actualParagraphIndex,
                                      int32_t id) {
  for (auto* anchor : anchors_)
    anchor->OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex, runIndex, cell,
                                isParagraphMerged, actualParagraphIndex, id);
  if (!OnParagraphInsertedEvent.Empty()) {
    ParagraphEventArgs args(pieceTable, actualParagraphIndex, sectionIndex);
    OnParagraphInsertedEvent.Invoke(this, args);
  }
}

void InternalAPI::OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                     int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  for (auto* anchor : anchors_)
    anchor->OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
  if (!OnParagraphRemovedEvent.Empty()) {
    ParagraphEventArgs args(pieceTable, paragraphIndex, sectionIndex);
    OnParagraphRemovedEvent.Invoke(this, args);
  }
}

void InternalAPI::OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                    int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  for (auto* anchor : anchors_)
    anchor->OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
  if (!OnParagraphMergedEvent.Empty()) {
    ParagraphEventArgs args(pieceTable, paragraphIndex, sectionIndex);
    OnParagraphMergedEvent.Invoke(this, args);
  }
}

void InternalAPI::OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                int32_t newRunIndex, int32_t length, int32_t id) {
  for (auto* anchor : anchors_)
    anchor->OnRunInserted(pieceTable, paragraphIndex, newRunIndex, length, id);
}

void InternalAPI::OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                               int32_t runIndex, int32_t length, int32_t id) {
  for (auto* anchor : anchors_)
    anchor->OnRunRemoved(pieceTable, paragraphIndex, runIndex, length, id);
}

void InternalAPI::OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                             int32_t splitOffset) {
  for (auto* anchor : anchors_)
    anchor->OnRunSplit(pieceTable, paragraphIndex, runIndex, splitOffset);
}

void InternalAPI::OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                              int32_t joinedRunIndex, int32_t splitOffset, int32_t tailRunLength) {
  for (auto* anchor : anchors_)
    anchor->OnRunJoined(pieceTable, paragraphIndex, joinedRunIndex, splitOffset, tailRunLength);
}

void InternalAPI::OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                              int32_t runIndex, int32_t deltaRunLength) {
  for (auto* anchor : anchors_)
    anchor->OnRunMerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
}

void InternalAPI::OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                int32_t runIndex, int32_t deltaRunLength) {
  for (auto* anchor : anchors_)
    anchor->OnRunUnmerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
}

// Fields carry no position an anchor follows: only the events hear of them.
void InternalAPI::OnFieldRemoved(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  if (OnFieldRemovedEvent.Empty()) return;
  FieldEventArgs args(pieceTable, fieldIndex);
  OnFieldRemovedEvent.Invoke(this, args);
}

void InternalAPI::OnFieldInserted(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  if (OnFieldInsertedEvent.Empty()) return;
  FieldEventArgs args(pieceTable, fieldIndex);
  OnFieldInsertedEvent.Invoke(this, args);
}

}  // namespace qv::wp
