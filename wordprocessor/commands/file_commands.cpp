// New, Open, Save and Save As; dragged content copied or moved, outside data dropped.
#include "wordprocessor/commands/file_commands.h"

#include "wordprocessor/commands/clipboard_commands.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/delete_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

// The file commands.

void CreateEmptyDocumentCommand::UpdateUIStateCore(ICommandUIState& state) {
  ApplyCapabilityRestriction(state, DocumentModel()->BehaviorOptions().CreateNew());
}

void CreateEmptyDocumentCommand::ExecuteCore() {
  // Asked before anything is changed, so a refusal leaves the document and its modified flag as
  // they were.
  if (!InnerControl()->CanCloseExistingDocument()) return;
  wp::DocumentModel& model = *DocumentModel();
  model.BeginUpdate();
  try {
    // The flag is cleared before the new document is made, and both steps share one update, which
    // is closed even when creation throws.
    model.InternalAPI()->SetModified(false);
    model.InternalAPI()->CreateNewDocument();
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

void LoadDocumentCommand::UpdateUIStateCore(ICommandUIState& state) {
  ApplyAvailabilityRestriction(state, DocumentModel()->BehaviorOptions().Open(), true);
}

void LoadDocumentCommand::ExecuteCore() {
  // The load is reached only when the closing check agrees.
  if (InnerControl()->CanCloseExistingDocument()) InnerControl()->LoadDocument();
}

void SaveDocumentCommand::UpdateUIStateCore(ICommandUIState& state) {
  // The modified flag is the extra condition here, where Open and Save As pass true.
  ApplyAvailabilityRestriction(state, DocumentModel()->BehaviorOptions().Save(),
                               InnerControl()->Modified());
}

void SaveDocumentCommand::ExecuteCore() {
  // Only a save that reports success clears the flag, so after a save that returns false the
  // document still counts as changed and the command stays available.
  if (InnerControl()->SaveDocument()) InnerControl()->SetModified(false);
}

void SaveDocumentAsCommand::UpdateUIStateCore(ICommandUIState& state) {
  ApplyAvailabilityRestriction(state, DocumentModel()->BehaviorOptions().SaveAs(), true);
}

void SaveDocumentAsCommand::ExecuteCore() {
  if (InnerControl()->SaveDocumentAs()) InnerControl()->SetModified(false);
}

// Drag and drop.

DragMoveContentCommandBase::DragMoveContentCommandBase(IRichTextControl* control,
                                                       DocumentModelPosition& target)
    : TransactedMultiCommand(control), target_(target) {}

// Defined here because the header only forward-declares the anchor's type, and the unique_ptr
// needs the complete type to delete it.
DragMoveContentCommandBase::~DragMoveContentCommandBase() = default;

// Building the children calls virtual methods such as IsCopy and CreatePasteCommand, which would
// not reach a derived class's overrides from the base constructor. The anchor is only created
// here; ForceExecuteCore registers it.
void DragMoveContentCommandBase::Setup() {
  Initialize();
  anchor_ = std::make_unique<DocumentModelPositionAnchor>(target_);
}

std::unique_ptr<CopyAndSaveContentCommand> DragMoveContentCommandBase::CreateCopyCommand() {
  return std::make_unique<CopyAndSaveContentCommand>(RichTextControl());
}

std::unique_ptr<Command> DragMoveContentCommandBase::CreatePasteCommand() {
  // Uses the copy command as the source of the kept content, so CreateCommands must have set
  // copyCommand_ before it calls this.
  return std::make_unique<PasteSavedContentCommand>(RichTextControl(), copyCommand_);
}

// The order matters: the content is copied before the deletion removes it, and the selection is
// placed at the target before the paste. The raw pointers kept here refer to children owned by
// Commands().
void DragMoveContentCommandBase::CreateCommands() {
  if (std::unique_ptr<CopyAndSaveContentCommand> copy = CreateCopyCommand()) {
    copyCommand_ = copy.get();
    Commands().push_back(std::move(copy));
  }
  if (!IsCopy())
    Commands().push_back(std::make_unique<DeleteNonEmptySelectionCommand>(RichTextControl()));
  auto setSelection = std::make_unique<SimpleSetSelectionCommand>(RichTextControl());
  // The target's address is handed over, not its value, because a move shifts it: when 5 to 10 is
  // dragged to 20, the deletion takes out 5 positions and the target becomes 15.
  setSelection->Position = &target_;
  setSelectionCommand_ = setSelection.get();
  Commands().push_back(std::move(setSelection));
  Commands().push_back(CreatePasteCommand());
}

void DragMoveContentCommandBase::ForceExecuteCore(ICommandUIState& state) {
  CustomInternalAPI& api = *DocumentModel()->InternalAPI();
  // Registered just for the run and taken out on both paths, since this command owns the anchor
  // and may be destroyed afterwards.
  api.RegisterAnchor(anchor_.get());
  try {
    TransactedMultiCommand::ForceExecuteCore(state);
  } catch (...) {
    api.UnregisterAnchor(anchor_.get());
    throw;
  }
  api.UnregisterAnchor(anchor_.get());
}

void DragMoveContentCommandBase::UpdateUIState(ICommandUIState& state) {
  const Selection& selection = *DocumentModel()->GetSelection();
  // With 10 to 15 selected, a target of 12 gives offset 2 and one of 15 gives 5, both disabled; 9
  // gives -1 and 16 gives 6, and both go on to the usual check.
  const int32_t offset = target_.LogPosition - selection.NormalizedStart();
  if (selection.Length() != 0 && offset >= 0 && offset <= selection.Length()) {
    state.SetEnabled(false);
    state.SetVisible(true);
    return;
  }
  TransactedMultiCommand::UpdateUIState(state);
}

DragCopyExternalContentCommand::DragCopyExternalContentCommand(
    IRichTextControl* control, platform::ui::ClipboardContent dataObject,
    DocumentModelPosition& target)
    : DragCopyContentCommand(control, target, NoSetup{}), dataObject_(std::move(dataObject)) {
  // Runs after dataObject_ is set, because CreatePasteCommand reads it. The NoSetup base
  // constructor keeps the children from being built earlier with the base's paste.
  Setup();
}

std::unique_ptr<Command> DragCopyExternalContentCommand::CreatePasteCommand() {
  return std::make_unique<PasteDataObjectCoreCommand>(RichTextControl(), dataObject_);
}

void DragCopyExternalContentCommand::UpdateUIState(ICommandUIState& state) {
  // Goes past the base's range check: the data comes from outside, so the current selection is not
  // what is being dragged and a drop inside it is allowed.
  TransactedMultiCommand::UpdateUIState(state);
}

void DragCopyExternalContentCommand::ForceExecute(ICommandUIState& state) {
  // A dropped document replaces the document: loaded outside the undo step, and nothing of
  // the old document's positions is used afterwards.
  PasteLoadDocumentFromFileCommand load(RichTextControl());
  // The source has to be set before CanExecute, which decides between loading a document and
  // pasting.
  load.SetPasteSource(std::make_shared<platform::ui::DataObjectPasteSource>(dataObject_));
  if (load.CanExecute()) {
    load.ForceExecute(state);
    return;
  }
  // Saved by value before the run, because the anchored target can move with the paste. If 4
  // characters dropped at 20 leave the target at 24, the selection set below is 20 to 24.
  const int32_t start = Target().LogPosition;
  TransactedMultiCommand::ForceExecute(state);
  Selection& selection = *DocumentModel()->GetSelection();
  wp::DocumentModel& model = *DocumentModel();
  // Both ends change within one update, which is closed on failure too.
  model.BeginUpdate();
  try {
    selection.SetStart(start);
    selection.SetEnd(Target().LogPosition);
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

void RegisterFileCommands(CommandTable& table) {
  table.RegisterCommand<SaveDocumentAsCommand>();
}

}  // namespace qv::wp
