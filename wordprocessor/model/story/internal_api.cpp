// The internal text interface's registered positions and its structure events.
#include "wordprocessor/model/story/internal_api.h"

#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/position_anchor_order.h"

namespace qv::wp {

// Relays the document's structure changes to registered position anchors and to event subscribers.
// Anchors are grouped by story in anchors_, so a change reaches just the group of the story it
// happened in. Each paragraph or run callback first advances runsStamp_, then lets the story's
// anchors adjust, and for paragraphs raises an event last. Field callbacks go straight to their
// events. Setting new content drops all groups at once, after which anchors must be registered
// again to be followed.
std::vector<DocumentModelPositionAnchor*> InternalAPI::Anchors() const {
  std::vector<DocumentModelPositionAnchor*> result;
  for (const auto& [pieceTable, order] : anchors_)
    order->ForEach([&](DocumentModelPositionAnchor* anchor) { result.push_back(anchor); });
  return result;
}

void InternalAPI::OnBeginSetContent() {
  // The stamp moves even with no anchors registered, because run indexes cached for the old
  // content must stop matching.
  ++runsStamp_;
  anchors_.clear();
}

// The group is chosen by the anchor's story at this moment and created on first use; null is
// ignored.
void InternalAPI::RegisterAnchor(DocumentModelPositionAnchor* anchor) {
  if (!anchor) return;
  auto& order = anchors_[anchor->Position().PieceTable];
  if (!order) order = std::make_unique<PositionAnchorOrder>();
  order->Add(anchor);
}

// Looks the group up by the anchor's current story, so that must still be the one it was
// registered under. An anchor already forgotten by OnBeginSetContent finds no group and the call
// does nothing, but its position is still read, so it must be alive.
void InternalAPI::UnregisterAnchor(DocumentModelPositionAnchor* anchor) {
  if (!anchor) return;
  const auto it = anchors_.find(anchor->Position().PieceTable);
  if (it == anchors_.end()) return;
  it->second->Remove(anchor);
  // Dropping an empty group keeps AnchorsOf returning null for stories without anchors, so their
  // changes skip the anchor work.
  if (it->second->Empty()) anchors_.erase(it);
}

// The pointer serves as a lookup key and is not dereferenced here.
PositionAnchorOrder* InternalAPI::AnchorsOf(const CustomPieceTable* pieceTable) const {
  if (anchors_.empty()) return nullptr;
  const auto it = anchors_.find(pieceTable);
  return it == anchors_.end() ? nullptr : it->second.get();
}

void InternalAPI::OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                      int32_t paragraphIndex, int32_t runIndex, TableCell* cell,
                                      bool isParagraphMerged, int32_t actualParagraphIndex,
                                      int32_t id) {
  ++runsStamp_;
  // Anchors move before the event is raised, so a handler that reads them sees positions that
  // already include the new paragraph.
  if (auto* anchors = AnchorsOf(pieceTable))
    anchors->OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex, runIndex, cell,
                                 isParagraphMerged, actualParagraphIndex, id);
  if (!OnParagraphInsertedEvent.Empty()) {
    // The arguments take the paragraph index before the section index, the reverse of this
    // callback's order; both are int32_t, so a swap would compile unnoticed.
    ParagraphEventArgs args(pieceTable, actualParagraphIndex, sectionIndex);
    OnParagraphInsertedEvent.Invoke(this, args);
  }
}

void InternalAPI::OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                     int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  ++runsStamp_;
  if (auto* anchors = AnchorsOf(pieceTable))
    anchors->OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
  if (!OnParagraphRemovedEvent.Empty()) {
    ParagraphEventArgs args(pieceTable, paragraphIndex, sectionIndex);
    // The arguments live on the stack for this call, so a handler must not keep their address.
    OnParagraphRemovedEvent.Invoke(this, args);
  }
}

void InternalAPI::OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                    int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  ++runsStamp_;
  if (auto* anchors = AnchorsOf(pieceTable))
    anchors->OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
  if (!OnParagraphMergedEvent.Empty()) {
    ParagraphEventArgs args(pieceTable, paragraphIndex, sectionIndex);
    OnParagraphMergedEvent.Invoke(this, args);
  }
}

void InternalAPI::OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                int32_t newRunIndex, int32_t length, int32_t id) {
  ++runsStamp_;
  if (auto* anchors = AnchorsOf(pieceTable))
    anchors->OnRunInserted(pieceTable, paragraphIndex, newRunIndex, length, id);
}

void InternalAPI::OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                               int32_t runIndex, int32_t length, int32_t id) {
  ++runsStamp_;
  if (auto* anchors = AnchorsOf(pieceTable))
    anchors->OnRunRemoved(pieceTable, paragraphIndex, runIndex, length, id);
}

void InternalAPI::OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                             int32_t splitOffset) {
  // A cache of run indexes made at stamp 7 finds 8 after one split and knows to rebuild.
  ++runsStamp_;
  if (auto* anchors = AnchorsOf(pieceTable))
    anchors->OnRunSplit(pieceTable, paragraphIndex, runIndex, splitOffset);
}

void InternalAPI::OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                              int32_t joinedRunIndex, int32_t splitOffset, int32_t tailRunLength) {
  ++runsStamp_;
  if (auto* anchors = AnchorsOf(pieceTable))
    anchors->OnRunJoined(pieceTable, paragraphIndex, joinedRunIndex, splitOffset, tailRunLength);
}

void InternalAPI::OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                              int32_t runIndex, int32_t deltaRunLength) {
  ++runsStamp_;
  if (auto* anchors = AnchorsOf(pieceTable))
    anchors->OnRunMerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
}

void InternalAPI::OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                int32_t runIndex, int32_t deltaRunLength) {
  ++runsStamp_;
  if (auto* anchors = AnchorsOf(pieceTable))
    anchors->OnRunUnmerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
}

// Fields carry no position an anchor follows: only the events hear of them.
void InternalAPI::OnFieldRemoved(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  if (OnFieldRemovedEvent.Empty()) return;
  FieldEventArgs args(pieceTable, fieldIndex);
  OnFieldRemovedEvent.Invoke(this, args);
}

// Leaves runsStamp_ as it is, so cached run indexes stay valid across a field notification.
void InternalAPI::OnFieldInserted(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  if (OnFieldInsertedEvent.Empty()) return;
  FieldEventArgs args(pieceTable, fieldIndex);
  OnFieldInsertedEvent.Invoke(this, args);
}

}  // namespace qv::wp
