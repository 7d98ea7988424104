// The character formatting commands: ranges formatted through the story, empty ranges
// through the caret's typing formatting, and the selection's common value read back.
#include "wordprocessor/commands/character_formatting_commands.h"

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

using Action = DocumentModelChangeAction;

void ChangeCharacterPropertiesCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->CharacterFormatting());
  ApplyProtectionToSelection(state);
}

// The common path of the formatting commands. A range with text is formatted in the story, while
// an empty one changes the caret's input position, so that the next typed text takes the
// formatting.
DocumentModelChangeActions ChangeCharacterPropertiesCommandBase::ApplyRunModifier(
    const DocumentModelPosition& start, const DocumentModelPosition& end,
    RunPropertyModifierBase& modifier) {
  PieceTable& story = *ActivePieceTable();
  const int32_t length = end.LogPosition - start.LogPosition;
  if (length > 0) {
    story.ApplyCharacterFormatting(start.LogPosition, length, modifier);
    // The text around the caret has changed, so the formatting remembered for typing is stale and
    // the returned action asks for it to be reset.
    return {Action::ResetCaretInputPositionFormatting};
  }
  // A caret on a paragraph mark formats the mark too, keeping the typing formatting that
  // the next step sets.
  const int32_t position = start.LogPosition;
  // The mark is the paragraph's last position: for a paragraph covering 10 to 19, a caret at 19
  // takes this branch and one at 18 does not.
  const auto* paragraph = story.Paragraphs().GetItem(story.FindParagraphIndex(position));
  if (paragraph && paragraph->EndLogPosition() == position) {
    DocumentModelDeferredChanges* deferred = DocumentModel()->DeferredChanges();
    // Notes whether the reset was already asked for before this call, because formatting the mark
    // may add the same request.
    const bool held =
        deferred && deferred->ChangeActions().Contains(Action::ResetCaretInputPositionFormatting);
    // A length of 1 covers the paragraph mark and nothing else.
    story.ApplyCharacterFormatting(position, 1, modifier);
    // The reset is taken out only when it was absent before. Left in, it would discard the typing
    // formatting set below; a request made earlier by other code is kept.
    if (deferred && !held) {
      DocumentModelChangeActions actions = deferred->ChangeActions();
      actions.Exclude(Action::ResetCaretInputPositionFormatting);
      deferred->SetChangeActions(actions);
    }
  }
  // Runs after the mark is formatted, and no action is returned, so this call does not itself ask
  // for the new typing formatting to be reset.
  ModifyCaretInputPosition(modifier);
  return {};
}

// The modifier is built from the state for each range and lives just for this call. For a toggle
// this means the checked flag in the state decides the direction, not the text in the range.
template <typename T>
DocumentModelChangeActions ChangeCharacterFormattingCommandBase<T>::ModifyRange(
    const DocumentModelPosition& start, const DocumentModelPosition& end, ICommandUIState& state) {
  const std::unique_ptr<RunPropertyModifier<T>> modifier = CreateRunModifier(state);
  return ApplyRunModifier(start, end, *modifier);
}

// The cast relies on the modifier being the one CreateRunModifier made for the same T, which is
// what ModifyRange passes through ApplyRunModifier. A derived class that applies another kind of
// modifier has to override this method too.
template <typename T>
void ChangeCharacterFormattingCommandBase<T>::ModifyCaretInputPosition(
    RunPropertyModifierBase& modifier) {
  CaretPosition* caret = ActiveView()->CaretPosition();
  if (!caret) return;
  static_cast<RunPropertyModifier<T>&>(modifier).ModifyInputPosition(caret->GetInputPosition());
}

// Returns true when the whole selection shares one value. The modifier comes from a default state,
// as it is used here for reading and comparing and not for applying. With no selection items the
// loop is skipped: the result is true and value stays as the caller set it.
template <typename T>
bool ChangeCharacterFormattingCommandBase<T>::GetSelectionPropertyValue(T& value) {
  const std::shared_ptr<ICommandUIState> state = this->CreateDefaultCommandUIState();
  const std::unique_ptr<RunPropertyModifier<T>> modifier = CreateRunModifier(*state);
  const std::vector<SelectionItem*> items = this->GetSelectionItems();
  const PieceTable& story = *this->ActivePieceTable();
  for (size_t i = 0; i < items.size(); ++i) {
    const int32_t start = this->CalculateStartPosition(*items[i], false).LogPosition;
    const int32_t end = this->CalculateEndPosition(*items[i], false).LogPosition;
    // A lone empty item has no text of its own, so the value is that of the caret's input
    // position, the formatting the next typed text would take. Empty items among several are not
    // treated this way.
    if (items.size() == 1 && end - start < 1) {
      CaretPosition* caret = this->ActiveView()->CaretPosition();
      if (caret) {
        value = modifier->GetInputPositionPropertyValue(caret->GetInputPosition());
        return true;
      }
    }
    T itemValue{};
    const bool same = modifier->ObtainRunsPropertyValue(story, start, itemValue, end - start);
    // Stored before the check for a mixed item, so a caller that ignores the result still receives
    // what was read from the first item.
    if (i == 0) value = itemValue;
    if (!same) return false;
    // Each later item is compared with the first. For items of 12, 12 and 14 the third returns
    // false and value stays 12.
    if (i > 0 && !modifier->IsValueEquals(itemValue, value)) return false;
  }
  return true;
}

// The base sets the enabled state from the capabilities and protection first; the checked flag is
// added afterwards and does not depend on it.
template <typename T>
void ToggleChangeCharacterFormattingCommandBase<T>::UpdateUIStateCore(ICommandUIState& state) {
  ChangeCharacterFormattingCommandBase<T>::UpdateUIStateCore(state);
  state.SetChecked(IsSelectionChecked());
}

// A mixed selection counts as unchecked. With one bold run and one plain run the button is up, so
// the next toggle makes both bold, and the one after that makes both plain.
template <typename T>
bool ToggleChangeCharacterFormattingCommandBase<T>::IsSelectionChecked() {
  T value{};
  return this->GetSelectionPropertyValue(value) && IsCheckedValue(value);
}

// The template members are defined in this source file, so other sources can link just to the
// types instantiated here. A command with a new value type needs its own line.
template class ChangeCharacterFormattingCommandBase<bool>;
template class ChangeCharacterFormattingCommandBase<String>;
template class ChangeCharacterFormattingCommandBase<float>;
template class ChangeCharacterFormattingCommandBase<int32_t>;
template class ChangeCharacterFormattingCommandBase<AlphaColor>;
template class ChangeCharacterFormattingCommandBase<RichTextUnderlineType>;
template class ChangeCharacterFormattingCommandBase<RichTextStrikeoutType>;
template class ChangeCharacterFormattingCommandBase<CharacterFormattingScript>;
// A toggle type also needs the matching line for its base above.
template class ToggleChangeCharacterFormattingCommandBase<bool>;
template class ToggleChangeCharacterFormattingCommandBase<RichTextUnderlineType>;
template class ToggleChangeCharacterFormattingCommandBase<RichTextStrikeoutType>;
template class ToggleChangeCharacterFormattingCommandBase<CharacterFormattingScript>;

// Toggles: a checked state switches off, an unchecked one on.

std::unique_ptr<RunPropertyModifier<bool>> ToggleFontBoldCommand::CreateRunModifier(
    ICommandUIState& state) {
  return std::make_unique<RunFontBoldModifier>(!state.Checked());
}

std::unique_ptr<RunPropertyModifier<bool>> ToggleFontItalicCommand::CreateRunModifier(
    ICommandUIState& state) {
  return std::make_unique<RunFontItalicModifier>(!state.Checked());
}

// The derived class names the type to switch on through GetToggleType; switching off goes to None
// for all of them. The strikeout commands below work the same way.
std::unique_ptr<RunPropertyModifier<RichTextUnderlineType>>
ToggleFontUnderlineCommandBase::CreateRunModifier(ICommandUIState& state) {
  return std::make_unique<RunFontUnderlineTypeModifier>(
      state.Checked() ? RichTextUnderlineType::None : GetToggleType());
}

std::unique_ptr<RunPropertyModifier<RichTextStrikeoutType>>
ToggleFontStrikeoutCommandBase::CreateRunModifier(ICommandUIState& state) {
  return std::make_unique<RunFontStrikeoutTypeModifier>(
      state.Checked() ? RichTextStrikeoutType::None : GetToggleType());
}

// Normal is the off state, so unchecking superscript or subscript returns the text to the base
// line.
std::unique_ptr<RunPropertyModifier<CharacterFormattingScript>>
ToggleFontScriptCommandBase::CreateRunModifier(ICommandUIState& state) {
  return std::make_unique<RunScriptModifier>(state.Checked() ? CharacterFormattingScript::Normal
                                                             : GetToggleScript());
}

// Value commands.

namespace {

// Used when a command is applied: without a value of type T there is nothing to apply, so a state
// of another kind is an internal error.
template <typename T>
T StateValue(ICommandUIState& state) {
  IValueBasedCommandUIState<T>* value = AsValueBasedState<T>(state);
  if (!value) RaiseInternalError();
  return value->Value();
}

// Used when the user interface is updated. Unlike StateValue it accepts a state that holds no T:
// the value is dropped, and the enabled and checked flags set by the base still count.
template <typename T>
void SetStateValue(ICommandUIState& state, T value) {
  if (IValueBasedCommandUIState<T>* target = AsValueBasedState<T>(state))
    target->SetValue(std::move(value));
}

}  // namespace

// The state must hold a String, since GetSelectionPropertyValue passes it to CreateRunModifier,
// which raises an error for a state of another kind. The size and color commands have the same
// need.
std::shared_ptr<ICommandUIState> ChangeFontNameCommand::CreateDefaultCommandUIState() {
  return std::make_shared<DefaultValueBasedCommandUIState<String>>(String());
}

void ChangeFontNameCommand::UpdateUIStateCore(ICommandUIState& state) {
  ChangeCharacterFormattingCommandBase::UpdateUIStateCore(state);
  String value;
  const bool same = GetSelectionPropertyValue(value);
  // For mixed fonts the first item's name is not shown, as it would look like the font of the
  // whole selection.
  SetStateValue(state, same ? value : String());
}

std::unique_ptr<RunPropertyModifier<String>> ChangeFontNameCommand::CreateRunModifier(
    ICommandUIState& state) {
  return std::make_unique<RunFontNamePropertyModifier>(StateValue<String>(state));
}

std::shared_ptr<ICommandUIState> ChangeFontSizeCommand::CreateDefaultCommandUIState() {
  return std::make_shared<DefaultValueBasedCommandUIState<float>>(0.0f);
}

void ChangeFontSizeCommand::UpdateUIStateCore(ICommandUIState& state) {
  ChangeCharacterFormattingCommandBase::UpdateUIStateCore(state);
  float value = 0;
  const bool same = GetSelectionPropertyValue(value);
  // -1 stands for a mixed size: a selection with 10 and 12 shows -1, one with 12 throughout shows
  // 12. CreateRunModifier below checks for the same number, so the two must change together.
  SetStateValue(state, same ? value : -1.0f);
}

std::unique_ptr<RunPropertyModifier<float>> ChangeFontSizeCommand::CreateRunModifier(
    ICommandUIState& state) {
  // A mixed size (-1) comes back as the smallest size.
  const float value = StateValue<float>(state);
  // The exact comparison works because -1.0f is stored as a constant and not computed.
  return std::make_unique<RunFontSizePropertyModifier>(value == -1.0f ? 0.0f : value);
}

std::shared_ptr<ICommandUIState> ChangeFontColorCommandBase::CreateDefaultCommandUIState() {
  return std::make_shared<DefaultValueBasedCommandUIState<AlphaColor>>();
}

void ChangeFontColorCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  ChangeCharacterFormattingCommandBase::UpdateUIStateCore(state);
  AlphaColor value{};
  // The result is ignored on purpose of display: a mixed selection shows what was read from its
  // first item, as there is no separate value for mixed colors.
  GetSelectionPropertyValue(value);
  SetStateValue(state, value);
}

std::unique_ptr<RunPropertyModifier<AlphaColor>> ChangeFontColorCommand::CreateRunModifier(
    ICommandUIState& state) {
  return std::make_unique<RunFontColorPropertyModifier>(StateValue<AlphaColor>(state));
}

std::unique_ptr<RunPropertyModifier<AlphaColor>> ChangeFontBackColorCommand::CreateRunModifier(
    ICommandUIState& state) {
  return std::make_unique<RunBackColorModifier>(StateValue<AlphaColor>(state));
}

// The inner command gets the same control, so it works on the same document and selection as this
// one.
ChangeFontBackColorByMouseCommand::ChangeFontBackColorByMouseCommand(IRichTextControl* control)
    : RichTextCommand(control),
      internalCommand_(std::make_unique<ChangeFontBackColorCommand>(control)) {}

// The same value type as the inner command's own state, so that the inner command can store the
// color in it when it updates the state.
std::shared_ptr<ICommandUIState> ChangeFontBackColorByMouseCommand::CreateDefaultCommandUIState() {
  return std::make_shared<DefaultValueBasedCommandUIState<AlphaColor>>();
}

void ChangeFontBackColorByMouseCommand::UpdateUIStateCore(ICommandUIState& state) {
  internalCommand_->UpdateUIStateCore(state);
}

// Font size steps.

const PredefinedFontSizeCollection& FontSizeStepCommandBase::PredefinedFontSizes() {
  // Built on the first call and then shared by the step commands. It lasts until the program ends,
  // so a modifier may keep a reference to it.
  static const PredefinedFontSizeCollection sizes;
  return sizes;
}

// The state is not read: the direction is fixed by the modifier's class and the steps come from
// the shared list of sizes.
std::unique_ptr<RunPropertyModifier<int32_t>> IncreaseFontSizeCommand::CreateRunModifier(
    ICommandUIState&) {
  return std::make_unique<RunIncreaseFontSizeModifier>(PredefinedFontSizes());
}

std::unique_ptr<RunPropertyModifier<int32_t>> DecreaseFontSizeCommand::CreateRunModifier(
    ICommandUIState&) {
  return std::make_unique<RunDecreaseFontSizeModifier>(PredefinedFontSizes());
}

// The increment and decrement commands pass no list of sizes, unlike the increase and decrease
// commands above.
std::unique_ptr<RunPropertyModifier<int32_t>> IncrementFontSizeCommand::CreateRunModifier(
    ICommandUIState&) {
  return std::make_unique<RunIncrementFontSizeModifier>();
}

std::unique_ptr<RunPropertyModifier<int32_t>> DecrementFontSizeCommand::CreateRunModifier(
    ICommandUIState&) {
  return std::make_unique<RunDecrementFontSizeModifier>();
}

// Case changes.

DocumentModelChangeActions ChangeCaseCommandBase::ModifyRange(const DocumentModelPosition& start,
                                                              const DocumentModelPosition& end,
                                                              ICommandUIState& state) {
  // A case modifier is handled through the untyped base, since a case change carries no value to
  // read from the state or to compare.
  const std::unique_ptr<RunPropertyModifierBase> modifier = CreateRunModifier(state);
  // With no modifier the range is left as it is and no change actions are reported.
  if (!modifier) return {};
  return ApplyRunModifier(start, end, *modifier);
}

// The case commands differ just in the history item class they name here; the modifier and the
// path through ModifyRange are shared.
std::unique_ptr<RunPropertyModifierBase> MakeTextUpperCaseCommand::CreateRunModifier(
    ICommandUIState&) {
  return std::make_unique<RunChangeCaseModifierBase>(
      ChangeCaseHistoryItemClass<TextRunMakeUpperCaseHistoryItem>());
}

std::unique_ptr<RunPropertyModifierBase> MakeTextLowerCaseCommand::CreateRunModifier(
    ICommandUIState&) {
  return std::make_unique<RunChangeCaseModifierBase>(
      ChangeCaseHistoryItemClass<TextRunMakeLowerCaseHistoryItem>());
}

std::unique_ptr<RunPropertyModifierBase> ToggleTextCaseCommand::CreateRunModifier(
    ICommandUIState&) {
  return std::make_unique<RunChangeCaseModifierBase>(
      ChangeCaseHistoryItemClass<TextRunToggleCaseHistoryItem>());
}

void RegisterCharacterFormattingCommands(CommandTable& table) {
  // Bold has no entry: the keyboard and the bars create it from its class.
  table.RegisterCommand<ToggleFontItalicCommand>();
  // The variants are registered by their concrete classes; their common bases, such as
  // ToggleFontUnderlineCommandBase, have no entry.
  table.RegisterCommand<ToggleFontUnderlineCommand>();
  table.RegisterCommand<ToggleFontDoubleUnderlineCommand>();
  table.RegisterCommand<ToggleFontStrikeoutCommand>();
  table.RegisterCommand<ToggleFontDoubleStrikeoutCommand>();
  table.RegisterCommand<ToggleFontSuperscriptCommand>();
  table.RegisterCommand<ToggleFontSubscriptCommand>();
  table.RegisterCommand<ChangeFontNameCommand>();
  table.RegisterCommand<ChangeFontSizeCommand>();
  table.RegisterCommand<ChangeFontColorCommand>();
  table.RegisterCommand<ChangeFontBackColorCommand>();
  table.RegisterCommand<IncreaseFontSizeCommand>();
  table.RegisterCommand<DecreaseFontSizeCommand>();
  table.RegisterCommand<IncrementFontSizeCommand>();
  table.RegisterCommand<DecrementFontSizeCommand>();
}

// Separate from the function above, which does not register these commands, so a table that needs
// both groups takes both calls.
void RegisterChangeCaseCommands(CommandTable& table) {
  table.RegisterCommand<MakeTextUpperCaseCommand>();
  table.RegisterCommand<MakeTextLowerCaseCommand>();
  table.RegisterCommand<ToggleTextCaseCommand>();
  table.RegisterCommand<ChangeTextCasePlaceholderCommand>();
}

// ChangeFontPropertiesCommand.

std::shared_ptr<ICommandUIState> ChangeFontPropertiesCommand::CreateDefaultCommandUIState() {
  auto state = std::make_shared<DefaultObjectValueBasedCommandUIState<MergedCharacterProperties>>();
  // release() ends the unique pointer's ownership, so the object outlives this method and the
  // state holds the raw pointer.
  state->SetValue(GetSelectionProperties().release());
  return state;
}

DocumentModelChangeActions ChangeFontPropertiesCommand::ModifyRange(
    const DocumentModelPosition& start, const DocumentModelPosition& end, ICommandUIState& state) {
  auto* value = AsValueBasedState<MergedCharacterProperties*>(state);
  // A state of another kind, or one with a null value, changes nothing. This is milder than
  // StateValue, which raises an error.
  if (!value || !value->Value()) return {};
  // The modifier lives on the stack, which is enough because ApplyRunModifier finishes its work
  // with it before returning.
  FontPropertiesModifier modifier(*value->Value());
  return ApplyRunModifier(start, end, modifier);
}

// The cast holds because ModifyRange above passes a FontPropertiesModifier. This override is
// needed as the modifier covers many properties at once and has no single value type.
void ChangeFontPropertiesCommand::ModifyCaretInputPosition(RunPropertyModifierBase& modifier) {
  if (CaretPosition* caret = ActiveView()->CaretPosition())
    static_cast<FontPropertiesModifier&>(modifier).ModifyInputPosition(caret->GetInputPosition());
}

// Reads the first selection item alone; further items do not affect the result. The modifier
// starts from empty properties because it is used just for reading.
std::unique_ptr<MergedCharacterProperties> ChangeFontPropertiesCommand::GetSelectionProperties() {
  const std::vector<SelectionItem*> items = GetSelectionItems();
  FontPropertiesModifier modifier{MergedCharacterProperties()};
  if (items.empty()) return std::make_unique<MergedCharacterProperties>();
  const int32_t start = CalculateStartPosition(*items[0], false).LogPosition;
  const int32_t end = CalculateEndPosition(*items[0], false).LogPosition;
  // An empty selection shows the caret's typing formatting, which may differ from that of the text
  // beside it.
  if (end - start < 1)
    if (CaretPosition* caret = ActiveView()->CaretPosition())
      return modifier.GetInputPositionPropertyValue(caret->GetInputPosition());
  // With an empty range and no caret the length is raised to 1, so there is a character to read:
  // start and end both at 7 read the one at 7.
  return modifier.ObtainMergedRunsPropertyValue(*ActivePieceTable(), start,
                                                std::max(1, end - start));
}

}  // namespace qv::wp
