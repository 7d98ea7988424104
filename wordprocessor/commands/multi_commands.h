// Commands made of other commands: the first available child or all available ones run,
// and the UI state follows any or all children; the transacted forms make all children's
// changes one undo step.
#pragma once

#include <memory>
#include <vector>

#include "wordprocessor/commands/command.h"

namespace qv::wp {

enum class MultiCommandExecutionMode : uint8_t { ExecuteFirstAvailable, ExecuteAllAvailable };
enum class MultiCommandUpdateUIStateMode : uint8_t { EnableIfAnyAvailable, EnableIfAllAvailable };

// Owns its children, in the order they run.
using CommandCollection = std::vector<std::unique_ptr<Command>>;

class MultiCommand : public RichTextMenuItemSimpleCommand {
 public:
  // Derived classes fill the children in CreateCommands; call Initialize from the most
  // derived constructor (a constructor cannot reach an override).
  explicit MultiCommand(IRichTextControl* control) : RichTextMenuItemSimpleCommand(control) {}

  CommandCollection& Commands() { return commands_; }
  const CommandCollection& Commands() const { return commands_; }

  // A changed source type passes to every child.
  void SetCommandSourceType(CommandSourceType value) override;
  void UpdateUIStateCore(ICommandUIState&) override {}
  void ForceExecute(ICommandUIState& state) override;
  // Any or all children, as the mode says; HideDisabled is not consulted.
  void UpdateUIState(ICommandUIState& state) override;
  void ExecuteCore() override {}

  virtual void CreateCommands() {}
  // Runs the child with the multi-command's own state.
  virtual bool ExecuteCommand(Command& command, ICommandUIState& state);
  virtual void ForceExecuteCore(ICommandUIState& state);
  virtual MultiCommandExecutionMode ExecutionMode() const = 0;
  virtual MultiCommandUpdateUIStateMode UpdateUIStateMode() const = 0;
  virtual void UpdateCommandsSourceType();

 protected:
  // Creates the children.
  void Initialize() { CreateCommands(); }

 private:
  CommandCollection commands_;
};

// All children run inside one history transaction, with syntax highlighting suspended.
class TransactedMultiCommand : public MultiCommand {
 public:
  using MultiCommand::MultiCommand;
  void ForceExecute(ICommandUIState& state) override;
};

// A transacted multi-command over a ready list, which it takes over.
class CustomTransactedMultiCommand : public TransactedMultiCommand {
 public:
  CustomTransactedMultiCommand(IRichTextControl* control,
                               MultiCommandUpdateUIStateMode updateUIStateMode,
                               MultiCommandExecutionMode executionMode, CommandCollection commands);

  // Built by code only, never shown.
  static core::String GetMenuCaption() { return u"InternalError"; }
  static core::String GetDescription() { return u"InternalError"; }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  MultiCommandExecutionMode ExecutionMode() const override { return executionMode_; }
  MultiCommandUpdateUIStateMode UpdateUIStateMode() const override { return updateUIStateMode_; }

 private:
  MultiCommandExecutionMode executionMode_;
  MultiCommandUpdateUIStateMode updateUIStateMode_;
};

}  // namespace qv::wp
