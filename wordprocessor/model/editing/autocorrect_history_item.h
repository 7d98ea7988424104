// The undo step of an autocorrect replacement's rule: the replaced text itself comes back
// through the deletion and insertion steps recorded with it.
#pragma once

#include <memory>

#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

class ISpellChecker;
class ISpellCheckerAutoCorrectCustomRule;

// Redo records the program's spell checker; undo lets the rule take back its own state, but
// only while that spell checker is still the program's (another checker's rule state is no
// longer the rule's to change).
class RichTextAutoCorrectHistoryItem : public RichTextHistoryItem {
 public:
  RichTextAutoCorrectHistoryItem(CustomPieceTable* pieceTable,
                                 std::shared_ptr<ISpellCheckerAutoCorrectCustomRule> rule);
  ~RichTextAutoCorrectHistoryItem() override;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  std::shared_ptr<ISpellCheckerAutoCorrectCustomRule> rule_;
  ISpellChecker* spellChecker_ = nullptr;
};

}  // namespace qv::wp
