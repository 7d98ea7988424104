// Inserting a floating-object anchor: the undo step that makes the anchor run, the inserter
// the story's core insertion uses, and the command that inserts one at a log position.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/editing/commands.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/editing/inserters.h"

namespace qv::wp {

class FloatingObjectAnchorRun;

// The first execution makes the run (in the paragraph of the run at RunIndex); redo puts it
// into the runs, undo takes it out again (the item owns it then). No formatting is
// inherited.
class FloatingObjectAnchorRunInsertedHistoryItem : public TextRunInsertedBaseHistoryItem {
 public:
  using TextRunInsertedBaseHistoryItem::TextRunInsertedBaseHistoryItem;
  ~FloatingObjectAnchorRunInsertedHistoryItem() override;

  FloatingObjectAnchorRun* NewRun() const { return newRun_; }
  void Execute() override;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  FloatingObjectAnchorRun* newRun_ = nullptr;
  std::unique_ptr<FloatingObjectAnchorRun> ownedRun_;
  int32_t notificationId_ = 0;
};

// The anchor run at RunIndex of paragraph ParagraphIndex moves to just before the run
// NewRunIndex (counted before the move) in paragraph NewParagraphIndex; undo moves it back.
// The same run object moves (its floating object goes with it); its character stays where
// it is in the text buffer.
class FloatingObjectAnchorRunMovedHistoryItem : public TextRunInsertedBaseHistoryItem {
 public:
  using TextRunInsertedBaseHistoryItem::TextRunInsertedBaseHistoryItem;

  int32_t NewRunIndex = -1;
  int32_t NewParagraphIndex = -1;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  // Where the run stands after the move.
  int32_t MovedRunIndex() const { return NewRunIndex >= RunIndex ? NewRunIndex - 1 : NewRunIndex; }
  void Move(int32_t fromRunIndex, int32_t fromParagraphIndex, int32_t removedId, int32_t toRunIndex,
            int32_t toParagraphIndex, int32_t insertedId);

  int32_t notificationId1_ = 0;
  int32_t notificationId2_ = 0;
};

// Character 8 in the buffer becomes an anchor run; never merges.
class FloatingObjectAnchorInserter : public PieceTableObjectInserter {
 public:
  explicit FloatingObjectAnchorInserter(wp::PieceTable* pieceTable);
  bool CanMerge(int32_t) override { return false; }
  // The internal error: never reached.
  void Merge(int32_t logPosition, int32_t paragraphIndex) override;
  void PerformInsert(SimpleParagraph* paragraph, int32_t runIndex, bool forceVisible,
                     int32_t logPosition) override;
};

// The result is the new anchor run.
class PieceTableInsertFloatingObjectAnchorAtLogPositionCommand
    : public PieceTableInsertObjectAtLogPositionCommand {
 public:
  using PieceTableInsertObjectAtLogPositionCommand::PieceTableInsertObjectAtLogPositionCommand;

 protected:
  DocumentModelChangeType GetDocumentChangeType() const override {
    return DocumentModelChangeType::InsertFloatingObjectAnchor;
  }
  void ExecuteCore() override;
};

}  // namespace qv::wp
