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

class FloatingObjectAnchorInserter : public SingleCharacterInserter {
 public:
  using SingleCharacterInserter::SingleCharacterInserter;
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
