// The native document's clipboard and active-story calls, which run the commands of the
// control that owns the document's server.
#include <algorithm>

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/commands/clipboard_commands.h"
#include "wordprocessor/commands/command.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/document_server.h"

namespace qv::wp {

// Runs copy, cut, paste and the change of active story as commands over the control that owns the
// document's server, each forced to execute with its own default state. The owner is looked up
// anew on every call; with no server, or an owner that is not a control, the selection calls and
// the story change do nothing. Copying a given range also works without a control, through a
// separate copy manager. Cutting a range is built from the range copy and a delete, held in one
// update.
IRichTextControl* NativeDocument::OwningControl() const {
  return Server() ? dynamic_cast<IRichTextControl*>(Server()->Owner()) : nullptr;
}

void NativeDocument::Copy() {
  CheckValid(this);
  if (IRichTextControl* control = OwningControl()) {
    CopySelectionCommand command(control);
    command.ForceExecute(*command.CreateDefaultCommandUIState());
  }
}

void NativeDocument::Copy(const NativeDocumentRange& range) {
  CheckValid(this);
  CheckDocumentRange(range);
  std::unique_ptr<SelectionRangeCollection> ranges = CreateSelectionRanges(range);
  // No ranges means nothing to copy: the call ends here, before either copy manager is made.
  if (!ranges || ranges->Count() == 0) return;
  if (IRichTextControl* control = OwningControl()) {
    CopySelectionManager(control).CopyDocumentRange(GetPieceTable(), *ranges);
    return;
  }
  // Without a control, the exports' host, with the clipboard's own copy settings.
  std::unique_ptr<CopySelectionManager> manager = CreateCopySelectionManager();
  // All three settings must be in place before the copy call below. The branch with a control
  // leaves its manager as constructed.
  manager->FixLastParagraph = false;
  manager->AllowCopyWholeFieldResult = false;
  manager->DefaultPropertiesCopyOptions = DefaultPropertiesCopyOptions::Never;
  manager->CopyDocumentRange(GetPieceTable(), *ranges);
}

void NativeDocument::Cut(const NativeDocumentRange& range) {
  CheckValid(this);
  CheckDocumentRange(range);
  BeginUpdate();
  try {
    // The copy must come first, since the delete takes the text away. If the copy throws, the
    // delete is skipped and the text stays in the document.
    Copy(range);
    Delete(range);
  } catch (...) {
    // Balances BeginUpdate on the failing path too, then passes the same exception on to the
    // caller.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void NativeDocument::Cut() {
  CheckValid(this);
  if (IRichTextControl* control = OwningControl()) {
    CutSelectionCommand command(control);
    command.ForceExecute(*command.CreateDefaultCommandUIState());
  }
}

void NativeDocument::Paste() {
  CheckValid(this);
  if (IRichTextControl* control = OwningControl()) {
    PasteSelectionCommand command(control);
    command.ForceExecute(*command.CreateDefaultCommandUIState());
  }
}

void NativeDocument::Paste(RichTextDocumentFormat format) {
  CheckValid(this);
  if (IRichTextControl* control = OwningControl()) {
    PasteSelectionCommand command(control);
    // Set before the command makes its state and runs.
    command.SetFormat(format);
    command.ForceExecute(*command.CreateDefaultCommandUIState());
  }
}

void NativeDocument::ChangeActiveDocument(const NativeSubDocument& document) {
  CheckValid(this);
  IRichTextControl* control = OwningControl();
  if (!control) return;
  PieceTable* story = document.GetPieceTable();
  // Nothing to switch when the story is already active, and a story without a content type cannot
  // be classified below.
  if (story == GetDocumentModel()->GetActivePieceTableCore() || !story->ContentType()) return;
  const ContentTypeBase& type = *story->ContentType();
  Section* section = nullptr;
  // A header or footer hands its section to the command. The document's own story, text boxes and
  // comments go on with a null section, and any other kind of story returns without a change.
  if (type.IsHeaderFooter())
    section = static_cast<const SectionHeaderFooterBase&>(type).GetSection();
  else if (!(story == GetPieceTable() || type.IsTextBox() || type.IsComment()))
    return;
  ChangeActivePieceTableCommand command(control, story, section, 0);
  command.ForceExecute(*command.CreateDefaultCommandUIState());
}

}  // namespace qv::wp
