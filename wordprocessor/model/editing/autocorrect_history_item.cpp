// The autocorrect rule's undo step.
#include "wordprocessor/model/editing/autocorrect_history_item.h"

#include <utility>

#include "wordprocessor/model/editing/autocorrect_service.h"

namespace qv::wp {

// Ties the undo step to the spell checker registered at the latest redo, by comparing pointers.
RichTextAutoCorrectHistoryItem::RichTextAutoCorrectHistoryItem(
    CustomPieceTable* pieceTable, std::shared_ptr<ISpellCheckerAutoCorrectCustomRule> rule)
    : RichTextHistoryItem(pieceTable), rule_(std::move(rule)) {}

RichTextAutoCorrectHistoryItem::~RichTextAutoCorrectHistoryItem() = default;

void RichTextAutoCorrectHistoryItem::RedoCore() {
  spellChecker_ = GetGlobalSpellChecker();
}

void RichTextAutoCorrectHistoryItem::UndoCore() {
  // Without a rule nothing happens. Two null pointers compare equal, so a redo without a checker
  // still allows undo.
  if (rule_ && spellChecker_ == GetGlobalSpellChecker()) rule_->Undo();
}

}  // namespace qv::wp
