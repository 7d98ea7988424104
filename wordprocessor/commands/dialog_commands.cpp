// The dialog commands: each asks the control for its form.
#include "wordprocessor/commands/dialog_commands.h"

#include "wordprocessor/commands/character_formatting_commands.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/field_form_commands.h"
#include "wordprocessor/commands/floating_object_form_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/paragraph_formatting_commands.h"
#include "wordprocessor/commands/section_form_commands.h"
#include "wordprocessor/commands/table_cell_merge_commands.h"
#include "wordprocessor/commands/table_properties_form_commands.h"
#include "wordprocessor/commands/table_structure_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

void ShowFormCommandBase::ExecuteCore() {
  RichTextControl()->ShowForm(Form(), [this] { OnFormAccepted(); });
}

void ShowFormCommandBase::UpdateUIStateWithCapability(ICommandUIState& state,
                                                      DocumentCapability capability) {
  ApplyCapabilityRestriction(state, capability);
  ApplyReadOnlyRestriction(state);
}

void ShowEditStyleFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  UpdateUIStateWithCapability(state, DocumentModel()->DocumentCapabilities()->ParagraphStyle());
}

RichTextForm ShowEditStyleFormCommand::Form() const {
  return RichTextForm::EditStyle;
}

void ShowTableStyleFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  UpdateUIStateWithCapability(state, DocumentModel()->DocumentCapabilities()->TableStyle());
}

RichTextForm ShowTableStyleFormCommand::Form() const {
  return RichTextForm::TableStyle;
}

// Forms over a value state.

ShowValueFormCommandBase::~ShowValueFormCommandBase() = default;

void ShowValueFormCommandBase::ExecuteCore() {
  formState_ = CreateFormState();
  auto accepted = [this] { OnFormAccepted(); };
  if (auto* host = dynamic_cast<IRichTextValueFormHost*>(RichTextControl()))
    host->ShowValueForm(Form(), *formState_, accepted);
}

void ShowValueFormCommandBase::UpdateUIStateWithCapability(ICommandUIState& state,
                                                           DocumentCapability capability) {
  ApplyCapabilityRestriction(state, capability);
  ApplyReadOnlyRestriction(state);
}

void ShowValueFormCommandBase::OnFormAccepted() {
  if (!formState_) return;
  std::unique_ptr<RichTextCommand> command = CreateFormCommand();
  DefaultCommandUIState check;
  command->UpdateUIState(check);
  if (check.Enabled() && check.Visible()) command->ForceExecute(*formState_);
}

void ShowValueFormCommandBase::AcceptFormAsOneStep() {
  IRichTextControl& control = *RichTextControl();
  control.BeginUpdate();
  try {
    HistoryTransaction transaction(DocumentModel()->History());
    ShowValueFormCommandBase::OnFormAccepted();
  } catch (...) {
    control.EndUpdate();
    throw;
  }
  control.EndUpdate();
}

void ShowFontFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  UpdateUIStateWithCapability(state,
                              DocumentModel()->DocumentCapabilities()->CharacterFormatting());
}

RichTextValueForm ShowFontFormCommand::Form() const {
  return RichTextValueForm::Font;
}

std::shared_ptr<ICommandUIState> ShowFontFormCommand::CreateFormState() {
  auto state = std::make_shared<DefaultObjectValueBasedCommandUIState<MergedCharacterProperties>>();
  state->SetValue(
      ChangeFontPropertiesCommand(RichTextControl()).GetSelectionProperties().release());
  return state;
}

std::unique_ptr<RichTextCommand> ShowFontFormCommand::CreateFormCommand() {
  return std::make_unique<ChangeFontPropertiesCommand>(RichTextControl());
}

void ShowParagraphFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  UpdateUIStateWithCapability(state,
                              DocumentModel()->DocumentCapabilities()->ParagraphFormatting());
}

RichTextValueForm ShowParagraphFormCommand::Form() const {
  return RichTextValueForm::Paragraph;
}

std::shared_ptr<ICommandUIState> ShowParagraphFormCommand::CreateFormState() {
  auto state = std::make_shared<DefaultObjectValueBasedCommandUIState<MergedParagraphProperties>>();
  state->SetValue(
      ChangeParagraphPropertiesCommand(RichTextControl()).GetSelectionProperties().release());
  return state;
}

std::unique_ptr<RichTextCommand> ShowParagraphFormCommand::CreateFormCommand() {
  return std::make_unique<ChangeParagraphPropertiesCommand>(RichTextControl());
}

void ShowTabsFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  UpdateUIStateWithCapability(state, DocumentModel()->DocumentCapabilities()->ParagraphTabs());
}

RichTextValueForm ShowTabsFormCommand::Form() const {
  return RichTextValueForm::Tabs;
}

std::shared_ptr<ICommandUIState> ShowTabsFormCommand::CreateFormState() {
  auto state = std::make_shared<ParagraphTabsUIState>();
  state->SetValue(ChangeParagraphTabsCommand(RichTextControl()).GetSelectionTabs().release());
  state->DefaultTabWidth = DocumentModel()->GetDocumentSettings().DefaultTabWidth();
  return state;
}

std::unique_ptr<RichTextCommand> ShowTabsFormCommand::CreateFormCommand() {
  return std::make_unique<ChangeParagraphTabsCommand>(RichTextControl());
}

void ShowSymbolFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
  ApplyProtectionToSelection(state);
}

RichTextValueForm ShowSymbolFormCommand::Form() const {
  return RichTextValueForm::Symbol;
}

std::shared_ptr<ICommandUIState> ShowSymbolFormCommand::CreateFormState() {
  auto state = std::make_shared<InsertSymbolCommandUIState>();
  // The form opens on the selection's font.
  String fontName;
  if (ChangeFontNameCommand(RichTextControl()).GetSelectionPropertyValue(fontName))
    state->Value.FontName = fontName;
  return state;
}

std::unique_ptr<RichTextCommand> ShowSymbolFormCommand::CreateFormCommand() {
  return std::make_unique<InsertSymbolCommand>(RichTextControl());
}

NumberingListFormUIState::NumberingListFormUIState() : Mode(InsertListMode::KeepLevelIndex) {}

NumberingListFormUIState::~NumberingListFormUIState() = default;

void ShowNumberingListFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  const NumberingOptions& numbering = DocumentModel()->DocumentCapabilities()->Numbering();
  state.SetEnabled(IsEditable() && (numbering.SimpleAllowed() || numbering.BulletedAllowed() ||
                                    numbering.MultiLevelAllowed()));
  state.SetVisible(true);
  ApplyReadOnlyRestriction(state);
  ApplyProtectionToParagraphs(state);
}

RichTextValueForm ShowNumberingListFormCommand::Form() const {
  return RichTextValueForm::NumberingList;
}

std::shared_ptr<ICommandUIState> ShowNumberingListFormCommand::CreateFormState() {
  // The form opens on a copy of the start paragraph's list and level.
  auto state = std::make_shared<NumberingListFormUIState>();
  const PieceTable& story = *ActivePieceTable();
  const auto& paragraph = *static_cast<const Paragraph*>(story.Paragraphs().GetItem(
      story.FindParagraphIndex(DocumentModel()->GetSelection()->NormalizedStart())));
  if (paragraph.IsInList()) {
    if (AbstractNumberingList* list = paragraph.GetAbstractNumberingList()) {
      state->ListDocument = wp::DocumentModel::CreateNew();
      state->List = std::make_unique<AbstractNumberingList>(state->ListDocument.get());
      state->List->CopyFrom(*list);
    }
    state->LevelIndex = paragraph.GetListLevelIndex();
  }
  return state;
}

std::unique_ptr<RichTextCommand> ShowNumberingListFormCommand::CreateFormCommand() {
  auto& state = static_cast<NumberingListFormUIState&>(*FormState());
  return std::make_unique<InsertListFormCommand>(RichTextControl(), state.Mode, state.LevelIndex,
                                                 state.List.get());
}

void RegisterDialogCommands(CommandTable& table) {
  RegisterFieldFormCommands(table);
  table.RegisterCommand<ShowEditStyleFormCommand>();
  table.RegisterCommand<ShowTableStyleFormCommand>();
  table.RegisterCommand<ShowFontFormCommand>();
  table.RegisterCommand<ShowParagraphFormCommand>();
  table.RegisterCommand<ShowSymbolFormCommand>();
  table.RegisterCommand<ShowNumberingListFormCommand>();
  RegisterTableCellMergeFormCommands(table);
  RegisterTableCellsFormCommands(table);
  RegisterTablePropertiesFormCommands(table);
  RegisterSectionFormCommands(table);
  RegisterFloatingObjectFormCommands(table);
}

}  // namespace qv::wp
