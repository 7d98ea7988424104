// The field commands over the story's field operations and the field updater.
#include "wordprocessor/commands/field_commands.h"

#include <algorithm>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

// The run that holds the log position, the story's last position at most.
int32_t FieldCommandRunAt(const PieceTable& story, int32_t logPosition) {
  const int32_t position = std::clamp(logPosition, 0, story.DocumentEndLogPosition());
  return DocumentModelPosition::FromLogPosition(const_cast<PieceTable*>(&story), position).RunIndex;
}

// Only ASCII letters, digits and the underscore count as plain. An empty name passes too, since
// all_of is true over no characters.
bool IsPlainMergeFieldName(const core::String& name) {
  return std::all_of(name.begin(), name.end(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'_';
  });
}

}  // namespace

// The field base.

void FieldBasedRichTextMenuItemSimpleCommand::ForceExecute(ICommandUIState& state) {
  // Asked before the base runs, so without a field none of the base's work is started. The call
  // also stores the field for ExecuteCore.
  if (!GetField()) return;
  RichTextMenuItemSimpleCommand::ForceExecute(state);
}

// A field once known is kept, even if the caret moves afterwards, and one given beforehand is
// never replaced by a search. A null result is not remembered, so the next call searches again.
Field* FieldBasedRichTextMenuItemSimpleCommand::GetField() {
  if (!field_) field_ = FindFieldAtCaret();
  return field_;
}

Field* FieldBasedRichTextMenuItemSimpleCommand::FindFieldAtCaret() const {
  PieceTable& story = *ActivePieceTable();
  return story.FindFieldByRunIndex(
      FieldCommandRunAt(story, DocumentModel()->GetSelection()->End()));
}

void FieldBasedRichTextMenuItemSimpleCommand::UpdateUIStateCore(ICommandUIState& state) {
  // The state does not depend on a field at the caret; without one the command stays enabled and
  // ForceExecute simply returns.
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
}

// Insert Field.

void InsertFieldCoreCommand::InsertTextCore() {
  const core::String text = GetInsertedText();
  PieceTable& story = *ActivePieceTable();
  const bool forceVisible = ForceVisible();
  const int32_t position = DocumentModel()->GetSelection()->End();
  // The text goes in first, as CreateField then turns exactly that range into the field. Position
  // and visibility are read once beforehand, so both calls work with the same values even though
  // the insertion may move the selection.
  story.InsertText(position, text, forceVisible);
  insertedField_ = story.CreateField(position, static_cast<int32_t>(text.size()), forceVisible);
  if (insertedField_) UpdateInsertedField(*insertedField_);
}

// The new field is handed over directly, so the update does not search at the caret, which may lie
// elsewhere by now.
void InsertFieldCoreCommand::UpdateInsertedField(Field& field) {
  UpdateFieldCommand(RichTextControl(), &field).Execute();
}

void InsertHeaderFooterFieldCommandBase::UpdateUIState(ICommandUIState& state) {
  InsertFieldCommand::UpdateUIState(state);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->HeadersFooters(),
                             state.Enabled());
  // Each step may only narrow the state: this check is skipped when the state is already disabled,
  // because SetEnabled would otherwise switch it on again in a header shown in print layout.
  if (state.Enabled())
    state.SetEnabled(ActivePieceTable()->ContentType()->IsHeaderFooter() &&
                     ActiveViewType() == RichTextViewType::PrintLayout);
}

// Merge fields.

std::shared_ptr<ICommandUIState> InsertMergeFieldCommand::CreateDefaultCommandUIState() {
  return std::make_shared<DefaultValueBasedCommandUIState<core::String>>(fieldArgument_);
}

void InsertMergeFieldCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
  ApplyProtectionToSelection(state);
}

void InsertMergeFieldCommand::ForceExecute(ICommandUIState& state) {
  // The state's value replaces the field name only when it is not empty; a state of another kind,
  // or an empty value, leaves the name the command already holds.
  if (auto* value = AsValueBasedState<core::String>(state))
    if (!value->Value().empty()) fieldArgument_ = value->Value();
  RichTextMenuItemSimpleCommand::ForceExecute(state);
}

core::String InsertMergeFieldCommand::BuildFieldCode(const core::String& name) {
  // Quoted text reads literally to the next double quote, which therefore cannot be written.
  if (name.find(u'"') != core::String::npos) RaiseArgumentExceptionText(u"FieldArgument", name);
  // City_1 gives MERGEFIELD City_1, while First Name gives MERGEFIELD "First Name", whose quotes
  // hold the two words together as one argument.
  if (IsPlainMergeFieldName(name)) return u"MERGEFIELD " + name;
  return u"MERGEFIELD \"" + name + u"\"";
}

void InsertMergeFieldCommand::ExecuteCore() {
  // The code is built before the inner command exists, so a name that is refused raises its
  // exception while the document is still unchanged.
  const core::String code = BuildFieldCode(fieldArgument_);
  InsertFieldCommand command(RichTextControl());
  command.SetFieldCode(code);
  command.SetCommandSourceType(GetCommandSourceType());
  command.Execute();
}

// Create Field.

void CreateFieldCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
  ApplyProtectionToSelection(state);
}

void CreateFieldCommand::ExecuteCore() {
  wp::DocumentModel& model = *DocumentModel();
  PieceTable& story = *ActivePieceTable();
  Selection& selection = *model.GetSelection();
  const bool forceVisible = ForceVisible();
  // A selection that cuts a field makes none (the field would lose its structure).
  if (story.CutsAField(selection.NormalizedStart(),
                       selection.NormalizedStart() + selection.Length()))
    return;
  // The transaction is opened before the update and, being a local object, closes after EndUpdate
  // has run, also when an exception leaves the method. It groups the inserted spaces and the field
  // into one undo step.
  HistoryTransaction transaction(model.History());
  model.BeginUpdate();
  try {
    const int32_t start = selection.NormalizedStart();
    int32_t length = selection.Length();
    const bool empty = length == 0;
    // An empty selection has nothing to wrap, so two spaces are inserted as the field's content.
    // With the caret at 10 they fill 10 and 11, the field is made over length 2 and the caret ends
    // at 12; with text selected from 10 it ends at 11.
    if (empty) {
      story.InsertText(start, u"  ", forceVisible);
      selection.SetInterval(start, start + 2);
      length = 2;
    }
    story.CreateField(start, length, forceVisible);
    const int32_t caret = empty ? start + 2 : start + 1;
    selection.SetInterval(caret, caret);
  } catch (...) {
    // BeginUpdate must be matched on every way out, so EndUpdate is called here before rethrowing
    // and once more on the normal path below.
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

// Update and toggle one field.

void UpdateFieldCommand::ExecuteCore() {
  // The updater is taken from the field's own story, not the active one, so a field given to the
  // command is updated where it lives.
  if (Field* field = GetField())
    static_cast<PieceTable*>(field->PieceTable())
        ->GetFieldUpdater()
        .UpdateFieldAndNestedFields(*field);
}

void ToggleFieldCodesCommand::ExecuteCore() {
  if (Field* field = GetField())
    static_cast<PieceTable*>(field->PieceTable())->ToggleFieldCodesFromCommandOrApi(*field);
}

// Update Fields.

void UpdateFieldsCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
}

std::vector<Field*> UpdateFieldsCommand::GetFieldsToUpdate() const {
  PieceTable& story = *ActivePieceTable();
  const FieldCollectionBase& fields = story.Fields();
  if (fields.Count() == 0) return {};
  const Selection& selection = *DocumentModel()->GetSelection();
  const int32_t start = std::min(selection.NormalizedStart(), story.DocumentEndLogPosition());
  // At least one position is covered, so a bare caret still finds a run. With the document's end
  // position at 50 and the caret there, the bounds are 1 and 50 + 1 - 50 = 1, giving length 1.
  const int32_t length = std::clamp(selection.NormalizedEnd() - selection.NormalizedStart(), 1,
                                    story.DocumentEndLogPosition() + 1 - start);
  const std::unique_ptr<RunInfo> runs = story.FindRunInfo(start, std::max(length, 1));
  const int32_t startRun = runs->NormalizedStart().RunIndex;
  const int32_t endRun = runs->NormalizedEnd().RunIndex;
  const int32_t first = story.FindFieldIndexByRunIndexCore(startRun);
  if (first < 0 || first >= fields.Count()) return {};
  // The search may land on a nested field, so both ends of the range climb to the outermost field.
  Field* firstField = fields.GetItem(first)->GetTopLevelParent();
  // The field ending at the end run, else the last one ending before it.
  int32_t last = story.FindFieldIndexByRunIndexCore(endRun);
  if (last < 0)
    last = fields.Count() - 1;
  else if (fields.GetItem(last)->LastRunIndex() != endRun)
    --last;
  // Stepping back from field 0 leaves -1; the first field then stands for the last one too, and
  // the range is that single field.
  Field* lastField = last >= 0 ? fields.GetItem(last)->GetTopLevelParent() : firstField;
  const int32_t from = firstField->Index();
  // A selection between two fields (F2 before F1) takes none.
  const int32_t to = lastField->Index();
  std::vector<Field*> result;
  for (int32_t i = from; i <= to; ++i) {
    Field* field = fields.GetItem(i);
    // Nested fields in the range are left out; the result holds top-level fields only, in
    // collection order.
    if (!field->Parent()) result.push_back(field);
  }
  return result;
}

void UpdateFieldsCommand::ModifyItems(ICommandUIState&) {
  const std::vector<Field*> fields = GetFieldsToUpdate();
  if (!fields.empty())
    ActivePieceTable()->GetFieldUpdater().UpdateFields(fields, UpdateFieldOperationType::Normal);
}

// All field codes or results.

void ShowAllFieldCodesCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(ActivePieceTable()->CanContainCompositeContent());
  state.SetVisible(true);
  state.SetChecked(false);
}

void ShowAllFieldCodesCommand::ExecuteCore() {
  // Every story's toggles are one undo step.
  HistoryTransaction transaction(DocumentModel()->History());
  DocumentModel()->ToggleAllFieldCodes(true);
}

// Unlike the command for codes, this one stays enabled whatever the active story can contain.
void ShowAllFieldResultsCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
  state.SetChecked(false);
}

void ShowAllFieldResultsCommand::ExecuteCore() {
  HistoryTransaction transaction(DocumentModel()->History());
  DocumentModel()->ToggleAllFieldCodes(false);
}

// Mail merge.

void ShowInsertMergeFieldFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  // Both conditions are needed: a story that can be edited and mail merge data that is ready.
  // Protection is applied last, on the result.
  state.SetEnabled(IsEditable() && IsMailMergeDataReady(*DocumentModel()));
  state.SetVisible(true);
  ApplyProtectionToSelection(state);
}

void ShowInsertMergeFieldFormCommand::ExecuteCore() {
  RichTextControl()->ShowInsertMergeFieldForm();
}

void ToggleViewMergedDataCommand::UpdateUIStateCore(ICommandUIState& state) {
  // Only the data matters here; neither editing rights nor protection are asked, as the command
  // changes a view option and not the text.
  state.SetEnabled(IsMailMergeDataReady(*DocumentModel()));
  state.SetVisible(true);
  state.SetChecked(DocumentModel()->MailMergeOptions().ViewMergedData());
}

void ToggleViewMergedDataCommand::ExecuteCore() {
  RichTextMailMergeOptions& options = DocumentModel()->MailMergeOptions();
  // The new value is the opposite of the option at this moment, not of the state's check mark;
  // UpdateUIStateCore reads the same option, so the mark follows at its next update.
  options.SetViewMergedData(!options.ViewMergedData());
}

// InsertFieldCommand has no entry here; InsertMergeFieldCommand builds it itself and gives it the
// field code it needs.
void RegisterFieldCommands(CommandTable& table) {
  table.RegisterCommand<CreateFieldCommand>();
  table.RegisterCommand<UpdateFieldCommand>();
  table.RegisterCommand<ToggleFieldCodesCommand>();
  table.RegisterCommand<ShowInsertMergeFieldFormCommand>();
  table.RegisterCommand<ToggleViewMergedDataCommand>();
  table.RegisterCommand<ShowAllFieldCodesCommand>();
  table.RegisterCommand<ShowAllFieldResultsCommand>();
  table.RegisterCommand<InsertPageNumberFieldCommand>();
  table.RegisterCommand<InsertPageCountFieldCommand>();
  table.RegisterCommand<InsertMergeFieldCommand>();
  table.RegisterCommand<UpdateFieldsCommand>();
}

}  // namespace qv::wp
