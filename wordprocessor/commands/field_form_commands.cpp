// The table-of-contents and merge-records forms.
#include "wordprocessor/commands/field_form_commands.h"

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/table_of_contents_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/sections/column_presets.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

// Table of contents.

void ShowTOCFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  // A throwaway insert command is asked for its state and both flags are copied, so the form is
  // offered on the same terms as the insertion it leads to.
  InsertTableOfContentsCommand insert(RichTextControl());
  DefaultCommandUIState inserting;
  insert.UpdateUIState(inserting);
  state.SetEnabled(inserting.Enabled());
  state.SetVisible(inserting.Visible());
}

Field* ShowTOCFormCommand::FindTableOfContentsAtCaret() const {
  PieceTable& story = *ActivePieceTable();
  // In any other story the form opens on the default code and replaces nothing.
  if (!story.IsMain()) return nullptr;
  // The caret may stand in a link or a page reference of the table's entries.
  UpdateTableOfContentsCommand lookup(RichTextControl());
  // Climbs from the field found at the caret through its parents, so the nearest enclosing table
  // of contents wins. From a page reference inside a link inside the table, that is two steps up.
  for (Field* field = lookup.GetField(); field; field = field->Parent())
    if (story.IsTocField(*field)) return field;
  return nullptr;
}

RichTextValueForm ShowTOCFormCommand::Form() const {
  return RichTextValueForm::TableOfContents;
}

std::shared_ptr<ICommandUIState> ShowTOCFormCommand::CreateFormState() {
  // Cleared first, so that an index left from an earlier opening cannot get a table replaced when
  // the caret is now in none.
  replacedFirstRun_ = -1;
  core::String code = kDefaultCode;
  if (Field* field = FindTableOfContentsAtCaret()) {
    // The code's text lies between its start and end marks.
    const core::String text = field->Code().GetText(*ActivePieceTable());
    // For "{ TOC \h }", with braces standing for the marks, the size is 10 and substr(1, 8) gives
    // " TOC \h ", trimmed to "TOC \h". The size test keeps the unsigned subtraction from wrapping
    // on a text shorter than two.
    code = core::Trim(text.size() >= 2 ? text.substr(1, text.size() - 2) : core::String());
    replacedFirstRun_ = field->FirstRunIndex();
  }
  return std::make_shared<DefaultValueBasedCommandUIState<core::String>>(code);
}

std::unique_ptr<RichTextCommand> ShowTOCFormCommand::CreateFormCommand() {
  auto command = std::make_unique<InsertTableOfContentsCommand>(RichTextControl());
  // FormState() is dereferenced here, so it must not be null; OnFormAccepted checks that first. A
  // state of another value type gives an empty code, which OnFormAccepted refuses.
  auto* value = AsValueBasedState<core::String>(*FormState());
  command->InsertCommand()->SetFieldCode(value ? core::Trim(value->Value()) : core::String());
  return command;
}

void ShowTOCFormCommand::OnFormAccepted() {
  if (!FormState()) return;
  std::unique_ptr<RichTextCommand> command = CreateFormCommand();
  // A blank code ends here, before the selection is touched, so an existing table stays as it was.
  if (static_cast<InsertTableOfContentsCommand&>(*command).InsertCommand()->FieldCode().empty())
    return;
  IRichTextControl& control = *RichTextControl();
  wp::DocumentModel& model = *DocumentModel();
  PieceTable& story = *ActivePieceTable();
  control.BeginUpdate();
  try {
    // The transaction is scoped to the try block, so it closes before EndUpdate, whether the block
    // finishes or throws.
    HistoryTransaction transaction(model.History());
    // The table the form was opened over goes with the selection the insertion deletes.
    Field* replaced = nullptr;
    // The table is looked up again by its run index instead of through a kept field pointer. If no
    // table of contents starts at that run any more, the insertion goes to the current selection.
    if (replacedFirstRun_ >= 0 && story.IsMain())
      for (int32_t i = 0; i < story.Fields().Count() && !replaced; ++i)
        if (story.Fields().GetItem(i)->FirstRunIndex() == replacedFirstRun_ &&
            story.IsTocField(*story.Fields().GetItem(i)))
          replaced = story.Fields().GetItem(i);
    if (replaced) {
      // The end is exclusive: with the first run at 10 and a last run of length 1 at 40, the
      // selection is 10 to 41 and takes in the whole field.
      const int32_t start = story.GetRunLogPosition(replaced->FirstRunIndex());
      const int32_t end = story.GetRunLogPosition(replaced->LastRunIndex()) +
                          story.Runs().GetItem(replaced->LastRunIndex())->Length();
      model.GetSelection()->SetInterval(start, end);
    }
    // Asked only after the selection is set, so the answer is for the range about to be replaced.
    DefaultCommandUIState check;
    command->UpdateUIState(check);
    if (check.Enabled() && check.Visible()) command->Execute();
  } catch (...) {
    control.EndUpdate();
    throw;
  }
  control.EndUpdate();
}

// Merge records.

void ShowMergeDatabaseRecordsFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsMailMergeDataReady(*DocumentModel()));
  state.SetVisible(true);
}

RichTextValueForm ShowMergeDatabaseRecordsFormCommand::Form() const {
  return RichTextValueForm::MergeRecords;
}

std::shared_ptr<ICommandUIState> ShowMergeDatabaseRecordsFormCommand::CreateFormState() {
  MergeRecordsParameters parameters;
  // The form starts from the controller's current choice of records; the other parameters keep
  // their defaults.
  parameters.MergeRecords = DocumentModel()->MailMergeDataController().MergeRecords();
  return std::make_shared<DefaultValueBasedCommandUIState<MergeRecordsParameters>>(parameters);
}

void ShowMergeDatabaseRecordsFormCommand::OnFormAccepted() {
  // Readiness is asked again because the data source may have changed since the command was
  // enabled.
  if (!FormState() || !IsMailMergeDataReady(*DocumentModel())) return;
  if (auto* value = AsValueBasedState<MergeRecordsParameters>(*FormState()))
    RichTextControl()->MergeRecords(value->Value());
}

void RegisterFieldFormCommands(CommandTable& table) {
  table.RegisterCommand<ShowTOCFormCommand>();
  table.RegisterCommand<ShowMergeDatabaseRecordsFormCommand>();
}

}  // namespace qv::wp
