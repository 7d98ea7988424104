// The thirteen notifications of a story's structural changes. The history items that
// change a story send them to its piece table, which forwards them to the document model;
// interval collections, anchors and run-index lists that follow a story implement them
// too. Each names the story first (a listener ignores other stories); the history
// notification id names the history item whose execution made the change, 0 for none.
#pragma once

#include <cstdint>

namespace qv::wp {

class CustomPieceTable;
class TableCell;

class IDocumentModelStructureChangedListener {
 public:
  virtual ~IDocumentModelStructureChangedListener() = default;
  virtual void OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                   int32_t paragraphIndex, int32_t runIndex, TableCell* cell,
                                   bool isParagraphMerged, int32_t actualParagraphIndex,
                                   int32_t historyNotificationId) = 0;
  virtual void OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                  int32_t paragraphIndex, int32_t runIndex,
                                  int32_t historyNotificationId) = 0;
  virtual void OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                 int32_t paragraphIndex, int32_t runIndex,
                                 int32_t historyNotificationId) = 0;
  virtual void OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                             int32_t newRunIndex, int32_t length,
                             int32_t historyNotificationId) = 0;
  virtual void OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                            int32_t length, int32_t historyNotificationId) = 0;
  virtual void OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                          int32_t splitOffset) = 0;
  virtual void OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                           int32_t joinedRunIndex, int32_t splitOffset, int32_t tailRunLength) = 0;
  virtual void OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                           int32_t deltaRunLength) = 0;
  virtual void OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                             int32_t deltaRunLength) = 0;
  virtual void OnFieldRemoved(CustomPieceTable* pieceTable, int32_t fieldIndex) = 0;
  virtual void OnFieldInserted(CustomPieceTable* pieceTable, int32_t fieldIndex) = 0;
  virtual void OnBeginMultipleRunSplit(CustomPieceTable* pieceTable) = 0;
  virtual void OnEndMultipleRunSplit(CustomPieceTable* pieceTable) = 0;
};

// A listener that reacts to a few of the notifications: the others do nothing.
class DocumentModelStructureChangedListenerBase : public IDocumentModelStructureChangedListener {
 public:
  void OnParagraphInserted(CustomPieceTable*, int32_t, int32_t, int32_t, TableCell*, bool, int32_t,
                           int32_t) override {}
  void OnParagraphRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnParagraphMerged(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunInserted(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunSplit(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnRunJoined(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) override {}
  void OnRunMerged(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnRunUnmerged(CustomPieceTable*, int32_t, int32_t, int32_t) override {}
  void OnFieldRemoved(CustomPieceTable*, int32_t) override {}
  void OnFieldInserted(CustomPieceTable*, int32_t) override {}
  void OnBeginMultipleRunSplit(CustomPieceTable*) override {}
  void OnEndMultipleRunSplit(CustomPieceTable*) override {}
};

}  // namespace qv::wp
