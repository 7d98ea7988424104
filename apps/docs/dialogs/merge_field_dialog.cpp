/*
 * Lists the data source's fields once, at construction, and inserts a chosen one by running the
 * mail merge command with its name. Insert makes all its checks before it executes the command, so
 * a refusal only sets the message.
 */
#include "apps/docs/dialogs/merge_field_dialog.h"

#include "wordprocessor/commands/field_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

MergeFieldDialog::MergeFieldDialog(wp::IRichTextControl& control) : control_(control) {
  wp::InnerRichTextControl* inner = control.InnerControl();
  if (!inner || !inner->DocumentModel()) return;
  // Null entries are skipped, so an index passed to Insert counts positions in fields_, not in the
  // data source.
  for (const auto& name : inner->DocumentModel()->GetDatabaseFieldNames())
    if (name) fields_.push_back({name->GetName(), name->GetDisplayName()});
}

bool MergeFieldDialog::Insert(int32_t index, core::String& message) {
  message.clear();
  // Also covers a control that had no inner control or model at construction, as the list is then
  // empty; the inner control is dereferenced only below.
  if (fields_.empty()) {
    message = kNoData;
    return false;
  }
  if (index < 0 || index >= static_cast<int32_t>(fields_.size())) {
    message = kNoChoice;
    return false;
  }
  wp::InnerRichTextControl& inner = *control_.InnerControl();
  std::unique_ptr<wp::RichTextCommand> command =
      inner.CreateCommand(wp::RichTextCommandId::InsertMailMergeField);
  if (!command) {
    message = kCannotInsert;
    return false;
  }
  std::shared_ptr<wp::ICommandUIState> state = command->CreateDefaultCommandUIState();
  // Refreshes the state before Enabled and Visible are read from it.
  command->UpdateUIState(*state);
  auto* value = wp::AsValueBasedState<core::String>(*state);
  // A name holding a double quote cannot be written into a field code.
  const core::String& name = fields_[static_cast<size_t>(index)].Name;
  if (!state->Enabled() || !state->Visible() || !value || name.empty() ||
      name.find(u'"') != core::String::npos) {
    message = kCannotInsert;
    return false;
  }
  value->SetValue(name);
  command->ForceExecute(*state);
  return true;
}

}  // namespace qv::apps::docs
