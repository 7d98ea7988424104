// The commands that work over every item of the selection, and the template of those that
// change a property over all selection ranges as one model update.
#pragma once

#include <vector>

#include "wordprocessor/commands/command.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class SelectionItem;

class SelectionBasedCommandBase : public RichTextCommand {
 public:
  using RichTextCommand::RichTextCommand;
  // The item's own start and end; an empty item may widen to the word it lies in.
  virtual DocumentModelPosition CalculateStartPosition(const SelectionItem& item,
                                                       bool allowExpanding);
  virtual DocumentModelPosition CalculateEndPosition(const SelectionItem& item,
                                                     bool allowExpanding);
};

// One run: a control update around one model update, then the caret is kept visible. The
// families supply ModifyRange.
class SelectionBasedPropertyChangeCommandBase : public SelectionBasedCommandBase {
 public:
  using SelectionBasedCommandBase::SelectionBasedCommandBase;
  void ForceExecute(ICommandUIState& state) override;
  // Every range the command would change may be edited.
  bool CanEditSelection() override;

  virtual DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                                 const DocumentModelPosition& end,
                                                 ICommandUIState& state) = 0;
  // The items to walk: the selection's, in order.
  virtual std::vector<SelectionItem*> GetSelectionItems();
  virtual void ModifyModel(ICommandUIState& state);
  virtual void ModifyItems(ICommandUIState& state);
};

}  // namespace qv::wp
