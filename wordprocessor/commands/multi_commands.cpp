// The multi-commands' walks over their children and the transaction around them.
#include "wordprocessor/commands/multi_commands.h"

#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

void MultiCommand::SetCommandSourceType(CommandSourceType value) {
  // An unchanged value stops here, so the children are not told again; a child added after the
  // last change keeps its own source type until the next one.
  if (value == GetCommandSourceType()) return;
  RichTextMenuItemSimpleCommand::SetCommandSourceType(value);
  // The base has to store the value first, because the children are handed what
  // GetCommandSourceType returns.
  UpdateCommandsSourceType();
}

void MultiCommand::UpdateCommandsSourceType() {
  for (auto& command : commands_) command->SetCommandSourceType(GetCommandSourceType());
}

void MultiCommand::ForceExecute(ICommandUIState& state) {
  ForceExecuteCore(state);
}

bool MultiCommand::ExecuteCommand(Command& command, ICommandUIState& state) {
  command.ForceExecute(state);
  return true;
}

void MultiCommand::ForceExecuteCore(ICommandUIState& state) {
  // Each child's state is asked for just before its turn, so what an earlier child did can decide
  // whether a later one runs. An ExecuteCommand override that returns false lets the
  // first-available mode go on to the next child.
  for (auto& command : commands_) {
    std::shared_ptr<ICommandUIState> childState = command->CreateDefaultCommandUIState();
    command->UpdateUIState(*childState);
    if (!childState->Enabled() || !childState->Visible()) continue;
    const bool executed = ExecuteCommand(*command, state);
    if (executed && ExecutionMode() == MultiCommandExecutionMode::ExecuteFirstAvailable) break;
  }
}

void MultiCommand::UpdateUIState(ICommandUIState& state) {
  const bool all = UpdateUIStateMode() == MultiCommandUpdateUIStateMode::EnableIfAllAvailable;
  auto copy = [&](const ICommandUIState& from) {
    state.SetEnabled(from.Enabled());
    state.SetVisible(from.Visible());
    state.SetChecked(from.Checked());
  };
  for (auto& command : commands_) {
    std::shared_ptr<ICommandUIState> childState = command->CreateDefaultCommandUIState();
    command->UpdateUIState(*childState);
    const bool available = childState->Enabled() && childState->Visible();
    if (available) {
      copy(*childState);
      if (!all) return;
    } else if (all) {
      copy(*childState);
      return;
    }
  }
  // Reached when no child settled the state. With every child available in the all mode this gives
  // enabled and unchecked, replacing the copies made on the way; with none available in the any
  // mode, or with no children, it gives disabled but visible.
  state.SetEnabled(!commands_.empty() && all);
  state.SetVisible(true);
  state.SetChecked(false);
}

void TransactedMultiCommand::ForceExecute(ICommandUIState& state) {
  IRichTextControl& control = *RichTextControl();
  wp::DocumentModel& model = *DocumentModel();
  control.BeginUpdate();
  try {
    // The transaction lives inside the outer try block, so it closes before EndUpdate on both the
    // normal and the throwing path.
    HistoryTransaction transaction(model.History());
    model.SuspendSyntaxHighlight();
    try {
      MultiCommand::ForceExecute(state);
    } catch (...) {
      model.ResumeSyntaxHighlight();
      throw;
    }
    model.ResumeSyntaxHighlight();
    // Highlighting is redone once for all the children's changes, and only when none of them
    // threw.
    model.ForceSyntaxHighlight();
    transaction.SetSuppressRaiseOperationComplete(true);
  } catch (...) {
    control.EndUpdate();
    throw;
  }
  control.EndUpdate();
}

CustomTransactedMultiCommand::CustomTransactedMultiCommand(
    IRichTextControl* control, MultiCommandUpdateUIStateMode updateUIStateMode,
    MultiCommandExecutionMode executionMode, CommandCollection commands)
    : TransactedMultiCommand(control),
      executionMode_(executionMode),
      updateUIStateMode_(updateUIStateMode) {
  for (auto& command : commands) Commands().push_back(std::move(command));
}

}  // namespace qv::wp
