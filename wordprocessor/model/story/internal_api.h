// The document's internal text interface, so far its structural side: the positions the
// programmatic document interface registers follow every paragraph and run change of the
// document, and a new content (set-content mode) forgets them. The text and format
// properties come with the document interface.
#pragma once

#include <vector>

#include "wordprocessor/model/story/structure_changed_listener.h"

namespace qv::wp {

class DocumentModel;
class DocumentModelPositionAnchor;

class CustomInternalAPI : public IDocumentModelStructureChangedListener {
 public:
  // Forgets every registered anchor.
  virtual void OnBeginSetContent() = 0;
  virtual void RegisterAnchor(DocumentModelPositionAnchor* anchor) = 0;
  virtual void UnregisterAnchor(DocumentModelPositionAnchor* anchor) = 0;
};

// Refers to the model and the anchors without owning them.
class InternalAPI : public CustomInternalAPI {
 public:
  explicit InternalAPI(DocumentModel* documentModel) : documentModel_(documentModel) {}

  DocumentModel* GetDocumentModel() const { return documentModel_; }
  const std::vector<DocumentModelPositionAnchor*>& Anchors() const { return anchors_; }

  void OnBeginSetContent() override { anchors_.clear(); }
  void RegisterAnchor(DocumentModelPositionAnchor* anchor) override;
  void UnregisterAnchor(DocumentModelPositionAnchor* anchor) override;

  // Each goes to every registered anchor.
  void OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                           int32_t paragraphIndex, int32_t runIndex, TableCell* cell,
                           bool isParagraphMerged, int32_t actualParagraphIndex,
                           int32_t historyNotificationId) override;
  void OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                          int32_t paragraphIndex, int32_t runIndex,
                          int32_t historyNotificationId) override;
  void OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex, int32_t paragraphIndex,
                         int32_t runIndex, int32_t historyNotificationId) override;
  void OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t newRunIndex,
                     int32_t length, int32_t historyNotificationId) override;
  void OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                    int32_t length, int32_t historyNotificationId) override;
  void OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                  int32_t splitOffset) override;
  void OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t joinedRunIndex,
                   int32_t splitOffset, int32_t tailRunLength) override;
  void OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                   int32_t deltaRunLength) override;
  void OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                     int32_t deltaRunLength) override;
  void OnFieldRemoved(CustomPieceTable*, int32_t) override {}
  void OnFieldInserted(CustomPieceTable*, int32_t) override {}
  void OnBeginMultipleRunSplit(CustomPieceTable*) override {}
  void OnEndMultipleRunSplit(CustomPieceTable*) override {}

 private:
  DocumentModel* documentModel_;
  std::vector<DocumentModelPositionAnchor*> anchors_;
};

}  // namespace qv::wp
