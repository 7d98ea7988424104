// What an update batch of the full model collects for its end: the union of the change
// actions, the changed range of the main story (kept current by anchors while text moves),
// the other stories that changed, the runs to split by character set and whether the
// selection changed.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/structure_changed_listener.h"

namespace qv::wp {

class DocumentModel;
class DocumentModelPositionAnchor;

// The change actions a change of the type reports.
DocumentModelChangeActions GetChangeActions(DocumentModelChangeType changeType);

// Exists from the first BeginUpdate to the end of the last EndUpdate; refers to the model
// and the stories without owning them.
class DocumentModelDeferredChanges : public SimpleDocumentModelDeferredChanges,
                                     public DocumentModelStructureChangedListenerBase {
 public:
  explicit DocumentModelDeferredChanges(wp::DocumentModel* documentModel);
  ~DocumentModelDeferredChanges() override;

  DocumentModelChangeActions ChangeActions() const { return changeActions_; }
  void SetChangeActions(DocumentModelChangeActions value) { changeActions_ = value; }
  // The changed range of the main story; inverted (start at the story end, end at its
  // start) until a change with layout actions arrives.
  const DocumentModelPosition& ChangeStart() const { return changeStart_; }
  const DocumentModelPosition& ChangeEnd() const { return changeEnd_; }
  // Changed stories other than the main one, each once.
  const std::vector<CustomPieceTable*>& AdditionalChangedPieceTables() const {
    return additionalChangedPieceTables_;
  }
  bool EnsureCaretVisible() const { return ensureCaretVisible_; }
  void SetEnsureCaretVisible(bool value) { ensureCaretVisible_ = value; }
  bool SuppressClearOutdatedSelectionItems() const { return suppressClearOutdatedSelectionItems_; }
  void SetSuppressClearOutdatedSelectionItems(bool value) {
    suppressClearOutdatedSelectionItems_ = value;
  }

  // Adds the actions and widens the range (see the source for the rules).
  void ApplyChanges(CustomPieceTable* pieceTable, DocumentModelChangeActions actions,
                    int32_t startRunIndex, int32_t endRunIndex);
  void AddAdditionalChangedPieceTable(CustomPieceTable* pieceTable);
  // The actions move the range: a primary, all-primary or secondary layout reset.
  static bool ShouldUpdatePositions(DocumentModelChangeActions actions);
  void SetChangeParagraphStart(int32_t paragraphIndex);
  void SetChangeParagraphEnd(int32_t paragraphIndex);
  // The fewest paragraphs from a main-story paragraph a structure change of the batch named
  // to the story's end, that paragraph counted (INT32_MAX without such a change). Every
  // paragraph further back than that from the end is one the batch started with, unchanged,
  // in the same order: its index counted from the end stays, whatever moved before it.
  int32_t ParagraphsFromLastStructureChangeToEnd() const {
    return paragraphsFromLastStructureChangeToEnd_;
  }
  void RegisterSelectionChanged() { selectionChanged_ = true; }
  bool SelectionChanged() const;
  // Remembers the selection's length and clears the changed flag.
  void ResetSelectionState();

  // Paragraph and run changes shift the waiting split requests of the story, then (for the
  // main story) the two ends of the range; field and multiple-split notifications do nothing.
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

 private:
  bool IsMain(const CustomPieceTable* pieceTable) const;
  // The main story, or a story that reports its changes as ranges of the main story.
  bool ReportsMainStoryRange(const CustomPieceTable* pieceTable) const;
  void NoteMainStructureChange(const CustomPieceTable* pieceTable, int32_t paragraphIndex);

  std::vector<CustomPieceTable*> additionalChangedPieceTables_;
  // The same stories, for the membership test (a load changes thousands of note stories).
  std::unordered_set<const CustomPieceTable*> additionalChangedSet_;
  DocumentModelChangeActions changeActions_;
  DocumentModelPosition changeStart_;
  DocumentModelPosition changeEnd_;
  std::unique_ptr<DocumentModelPositionAnchor> startAnchor_;
  std::unique_ptr<DocumentModelPositionAnchor> endAnchor_;
  int32_t paragraphsFromLastStructureChangeToEnd_ = INT32_MAX;
  bool selectionChanged_ = false;
  bool suppressClearOutdatedSelectionItems_ = false;
  bool ensureCaretVisible_ = false;
};

}  // namespace qv::wp
