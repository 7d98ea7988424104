// The file commands (New, Open, Save, Save As over the control's file calls, keeping the
// modified flag right) and the drag-and-drop commands that turn a drop into one undo step:
// the dragged selection copied or moved to the drop position, or dropped outside data
// inserted there and selected.
#pragma once

#include <memory>

#include "platform/ui/services/clipboard.h"
#include "wordprocessor/commands/multi_commands.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class CommandTable;
class CopyAndSaveContentCommand;
class DocumentModelPositionAnchor;
class PasteDataObjectCoreCommand;
class SimpleSetSelectionCommand;

// New: not on a read-only control; asks the closing check first.
class CreateEmptyDocumentCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(CreateEmptyDocumentCommand, FileNew,
                      u"sqeRichTextCommandNewEmptyDocumentMenuCaption",
                      u"sqeRichTextCommandNewEmptyDocumentDescription", u"Actions\\New.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

class LoadDocumentCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(LoadDocumentCommand, FileOpen, u"sqeRichTextCommandLoadDocumentMenuCaption",
                      u"sqeRichTextCommandLoadDocumentDescription", u"Actions\\Open.png")
  bool ShowsModalDialog() const override { return true; }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

// Enabled only while the document has unsaved changes.
class SaveDocumentCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(SaveDocumentCommand, FileSave, u"sqeRichTextCommandSaveDocumentMenuCaption",
                      u"sqeRichTextCommandSaveDocumentDescription", u"Save\\Save.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

class SaveDocumentAsCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(SaveDocumentAsCommand, FileSaveAs,
                      u"sqeRichTextCommandSaveDocumentAsMenuCaption",
                      u"sqeRichTextCommandSaveDocumentAsDescription", u"Save\\SaveAs.png")
  bool ShowsModalDialog() const override { return true; }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

// Copy (when moving, also delete) the dragged selection, collapse the selection at the
// target and paste the kept content there, all one undo step. The target record belongs to
// the caller; an anchor registered for the run keeps it where it was aimed while the source
// is deleted.
class DragMoveContentCommandBase : public TransactedMultiCommand {
 public:
  DragMoveContentCommandBase(IRichTextControl* control, DocumentModelPosition& target);
  ~DragMoveContentCommandBase() override;
  static core::String GetMenuCaption() { return u"An internal error occurred"; }
  static core::String GetDescription() { return GetMenuCaption(); }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  MultiCommandExecutionMode ExecutionMode() const override {
    return MultiCommandExecutionMode::ExecuteAllAvailable;
  }
  MultiCommandUpdateUIStateMode UpdateUIStateMode() const override {
    return MultiCommandUpdateUIStateMode::EnableIfAnyAvailable;
  }
  virtual bool IsCopy() const = 0;
  virtual std::unique_ptr<CopyAndSaveContentCommand> CreateCopyCommand();
  virtual std::unique_ptr<Command> CreatePasteCommand();
  void CreateCommands() override;
  void ForceExecuteCore(ICommandUIState& state) override;
  // Disabled for a drop inside the dragged selection or at either of its ends.
  void UpdateUIState(ICommandUIState& state) override;

 protected:
  // Builds the children and the anchor; called by the most derived constructor.
  void Setup();
  DocumentModelPosition& Target() const { return target_; }

 private:
  DocumentModelPosition& target_;
  CopyAndSaveContentCommand* copyCommand_ = nullptr;
  SimpleSetSelectionCommand* setSelectionCommand_ = nullptr;
  std::unique_ptr<DocumentModelPositionAnchor> anchor_;
};

class DragCopyContentCommand : public DragMoveContentCommandBase {
 public:
  DragCopyContentCommand(IRichTextControl* control, DocumentModelPosition& target)
      : DragMoveContentCommandBase(control, target) {
    Setup();
  }
  bool IsCopy() const override { return true; }

 protected:
  // For the external drop, which builds its children itself.
  struct NoSetup {};
  DragCopyContentCommand(IRichTextControl* control, DocumentModelPosition& target, NoSetup)
      : DragMoveContentCommandBase(control, target) {}
};

class DragMoveContentCommand : public DragMoveContentCommandBase {
 public:
  DragMoveContentCommand(IRichTextControl* control, DocumentModelPosition& target)
      : DragMoveContentCommandBase(control, target) {
    Setup();
  }
  bool IsCopy() const override { return false; }
};

// Outside data dropped at the target: pasted through the data-object chain and selected
// afterwards. A dropped document file is loaded as the whole document instead, outside any
// undo step, and the command ends there; a failed load is reported.
class DragCopyExternalContentCommand : public DragCopyContentCommand {
 public:
  DragCopyExternalContentCommand(IRichTextControl* control,
                                 platform::ui::ClipboardContent dataObject,
                                 DocumentModelPosition& target);
  std::unique_ptr<CopyAndSaveContentCommand> CreateCopyCommand() override { return nullptr; }
  std::unique_ptr<Command> CreatePasteCommand() override;
  void UpdateUIState(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState& state) override;

 private:
  platform::ui::ClipboardContent dataObject_;
};

// The file commands of the table's last batch (Save As; the others are made from their
// classes).
void RegisterFileCommands(CommandTable& table);

}  // namespace qv::wp
