// The history, display option, indent choice, ruler, zoom, view and page colour commands.
#include "wordprocessor/commands/history_view_commands.h"

#include <algorithm>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/numbering_list_commands.h"
#include "wordprocessor/commands/paragraph_indent_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/server/document_server_options.h"

namespace qv::wp {

namespace {

// Runs the body inside one model update, closing it also on an exception.
template <typename F>
void InUpdate(DocumentModel& model, F&& body) {
  model.BeginUpdate();
  try {
    body();
  } catch (...) {
    // The batch is closed before the rethrow, so BeginUpdate and EndUpdate stay paired and the
    // caller still receives the original exception.
    model.EndUpdate();
    throw;
  }
  // Stands outside the try block: were it inside and threw, the handler would call EndUpdate a
  // second time for one BeginUpdate.
  model.EndUpdate();
}

}  // namespace

// History.

DocumentCapability HistoryCommandBase::UndoCapability() const {
  return DocumentModel()->DocumentCapabilities()->Undo();
}

void HistoryCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  // The subclass answers whether there is a step to run, so undo, redo and clear share this state
  // logic and differ only in what they ask of the history.
  ApplyCapabilityRestriction(state, UndoCapability(),
                             IsHistoryOperationAvailable(*DocumentModel()->History()));
}

void HistoryCommandBase::ExecuteCore() {
  InUpdate(*DocumentModel(), [&] {
    PerformHistoryOperation(*DocumentModel()->History());
    // Rows and cells the step took away or brought back: the cell structure starts anew at
    // the selection, so that no command reads a row that is no longer in its table.
    Selection& selection = *DocumentModel()->GetSelection();
    if (selection.SelectedCells()) selection.SetStartCell(selection.NormalizedStart());
    // Comes last, because the caret has to be brought into view where the history step and the
    // selection repair have left it.
    ActiveView()->EnsureCaretVisible(false);
  });
}

bool UndoCommand::IsHistoryOperationAvailable(const DocumentHistory& history) const {
  return history.CanUndo();
}

void UndoCommand::PerformHistoryOperation(DocumentHistory& history) {
  history.Undo();
}

bool RedoCommand::IsHistoryOperationAvailable(const DocumentHistory& history) const {
  return history.CanRedo();
}

void RedoCommand::PerformHistoryOperation(DocumentHistory& history) {
  history.Redo();
}

void ClearUndoCommand::PerformHistoryOperation(DocumentHistory& history) {
  // Still runs inside the base class's ExecuteCore, so the clearing is followed by the same cell
  // selection repair and caret step as an undo.
  history.SmartClear();
}

// Formatting marks.

void ToggleShowWhitespaceCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
  state.SetChecked(DocumentModel()->GetFormattingMarkVisibilityOptions().ShowHiddenText());
}

void ToggleShowWhitespaceCommand::ExecuteCore() {
  InUpdate(*DocumentModel(), [&] {
    auto& options = DocumentModel()->GetFormattingMarkVisibilityOptions();
    // The option is flipped before the selection is checked, so that the check runs against the
    // new setting.
    options.SetShowHiddenText(!options.ShowHiddenText());
    ValidateSelectionVisibility();
  });
}

void ToggleShowWhitespaceCommand::ValidateSelectionVisibility() {
  PieceTable& story = *ActivePieceTable();
  Selection& selection = *DocumentModel()->GetSelection();
  const VisibleTextFilterBase& filter = *story.NavigationVisibleTextFilter();
  auto visible = [&](int32_t logPosition) {
    // A selection end may lie past the last position of the story, so only the position looked up
    // is capped; when its run is visible the caller gets the uncapped value back unchanged.
    const DocumentModelPosition position = DocumentModelPosition::FromLogPosition(
        &story, std::min(logPosition, story.DocumentEndLogPosition()));
    if (filter.IsRunVisible(position.RunIndex)) return logPosition;
    // The visible position before the hidden text; after it when none lies before.
    const int32_t previous = filter.GetPrevVisibleLogPosition(position, true);
    // For an end at 20, a previous visible position of 14 is taken; a negative result, or one that
    // is not below 20, falls through to the forward search.
    return previous >= 0 && previous < logPosition ? previous
                                                   : filter.GetVisibleLogPosition(position);
  };
  // Both ends are worked out before either is written, so the second lookup cannot depend on a
  // half changed selection.
  const int32_t start = visible(selection.Start());
  const int32_t end = visible(selection.End());
  selection.SetStart(start);
  selection.SetEnd(end);
}

// Indent choice.

void ChangeIndentCommand::UpdateUIStateCore(ICommandUIState& state) {
  // One state covers both branches of ExecuteCore: whether the paragraphs are in a list is not
  // asked here, only the paragraph formatting capability and the protection.
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->ParagraphFormatting());
  ApplyProtectionToParagraphs(state);
}

int32_t ChangeIndentCommand::StartParagraphIndex() const {
  return ActivePieceTable()->FindParagraphIndex(DocumentModel()->GetSelection()->NormalizedStart());
}

int32_t ChangeIndentCommand::EndParagraphIndex() const {
  const Selection& selection = *DocumentModel()->GetSelection();
  PieceTable& story = *ActivePieceTable();
  int32_t end = selection.NormalizedEnd();
  // The selection end is exclusive, so it steps back onto the last selected character. With
  // paragraphs at 0 to 9 and 10 to 19, a selection from 0 to 10 gives 9 and counts the first
  // paragraph only. A caret has no character to step back onto and stays where it is.
  if (end > 0 && end != selection.NormalizedStart()) --end;
  return story.FindParagraphIndex(std::min(end, story.DocumentEndLogPosition()));
}

bool ChangeIndentCommand::AllSelectedParagraphsInList() const {
  const int32_t first = StartParagraphIndex();
  const int32_t last = EndParagraphIndex();
  // An inverted range holds no paragraph that could fail the test, so it counts as being in a
  // list.
  if (last < first) return true;
  PieceTable& story = *ActivePieceTable();
  for (int32_t i = first; i <= last; ++i)
    if (!static_cast<Paragraph*>(story.Paragraphs().GetItem(i))->IsInList()) return false;
  return true;
}

bool ChangeIndentCommand::IsStartParagraphFirstInList() const {
  const int32_t first = StartParagraphIndex();
  if (first == 0) return true;
  PieceTable& story = *ActivePieceTable();
  const int32_t list =
      static_cast<Paragraph*>(story.Paragraphs().GetItem(first))->GetNumberingListIndex();
  // Walks back from the paragraph before the start one and stops at the first match. If the start
  // is paragraph 5 in list 2, paragraph 4 in list 3 is passed over and paragraph 3 in list 2 ends
  // the search with false. A matching index alone is not enough: the paragraph must also report
  // that it is in a list.
  for (int32_t i = first - 1; i >= 0; --i) {
    const auto* paragraph = static_cast<Paragraph*>(story.Paragraphs().GetItem(i));
    if (paragraph->GetNumberingListIndex() == list && paragraph->IsInList()) return false;
  }
  return true;
}

bool ChangeIndentCommand::SelectionBeginFirstRowStartPos() const {
  const Selection& selection = *DocumentModel()->GetSelection();
  PieceTable& story = *ActivePieceTable();
  // Needs a caret: a range that begins at the paragraph's first position gives false.
  return selection.Length() == 0 &&
         selection.Start() ==
             static_cast<Paragraph*>(story.Paragraphs().GetItem(StartParagraphIndex()))
                 ->LogPosition();
}

void ChangeIndentCommand::ExecuteCore() {
  // Two questions pick the step. Selecting items 2 and 3 of a list changes their level, selecting
  // items 1 to 3 shifts the whole list, and one plain paragraph among them sends the entire
  // selection to the left indent.
  if (AllSelectedParagraphsInList())
    ChangeListIndent();
  else
    ChangeParagraphsLeftIndent();
}

void ChangeIndentCommand::ChangeListIndent() {
  if (IsStartParagraphFirstInList())
    ShiftWholeListIndent();
  else
    ChangeListItemsLevel();
}

void IncrementIndentCommand::ShiftWholeListIndent() {
  IncrementNumerationParagraphIndentCommand(RichTextControl()).Execute();
}

void DecrementIndentCommand::ShiftWholeListIndent() {
  DecrementNumerationParagraphIndentCommand command(RichTextControl());
  // Made only because ForceExecute takes a state; nothing reads it afterwards.
  DefaultCommandUIState state;
  command.ForceExecute(state);
}

void IncrementIndentCommand::ChangeListItemsLevel() {
  IncrementNumerationFromParagraphCommand(RichTextControl()).Execute();
}

void DecrementIndentCommand::ChangeListItemsLevel() {
  DecrementNumerationFromParagraphCommand command(RichTextControl());
  DefaultCommandUIState state;
  command.ForceExecute(state);
}

void IncrementIndentCommand::ChangeParagraphsLeftIndent() {
  IncrementParagraphLeftIndentCommand(RichTextControl()).Execute();
}

void DecrementIndentCommand::ChangeParagraphsLeftIndent() {
  DecrementParagraphLeftIndentCommand command(RichTextControl());
  DefaultCommandUIState state;
  command.ForceExecute(state);
}

void IncrementIndentByTheTabCommand::ChangeParagraphsLeftIndent() {
  // The command comes from a virtual factory, so a subclass can supply another one without
  // repeating this override. The list branches are inherited unchanged.
  CreateIncrementParagraphIndentCommand()->Execute();
}

std::unique_ptr<Command> IncrementIndentByTheTabCommand::CreateIncrementParagraphIndentCommand() {
  return std::make_unique<IncrementParagraphIndentCommand>(RichTextControl());
}

void DecrementIndentByTheTabCommand::ChangeParagraphsLeftIndent() {
  std::unique_ptr<Command> command = CreateDecrementParagraphIndentCommand();
  DefaultCommandUIState state;
  command->ForceExecute(state);
}

std::unique_ptr<Command> DecrementIndentByTheTabCommand::CreateDecrementParagraphIndentCommand() {
  return std::make_unique<DecrementParagraphIndentCommand>(RichTextControl());
}

// Rulers.

bool ToggleShowRulersCommandBase::IsRulerVisible(RichTextRulerVisibility visibility) const {
  // Visible holds whatever the view's default is, Auto follows that default, and other values
  // count as not shown.
  return visibility == RichTextRulerVisibility::Visible ||
         (visibility == RichTextRulerVisibility::Auto && GetShowRulerByDefault());
}

void ToggleShowRulersCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  state.SetVisible(true);
  // The default of the active view decides whether the toggle can be used. In a view whose default
  // is off it is disabled, yet the check mark below can still be set when the option is explicitly
  // Visible.
  state.SetEnabled(GetShowRulerByDefault());
  RulerOptions* options = GetRulerOptions();
  state.SetChecked(options && IsRulerVisible(options->Visibility()));
}

void ToggleShowRulersCommandBase::ExecuteCore() {
  RulerOptions* options = GetRulerOptions();
  if (!options) return;
  // With the default on, Auto counts as shown and becomes Hidden, and the next run turns Hidden
  // back into Auto. Visible is not written here, so an explicit Visible does not come back after
  // two runs.
  options->SetVisibility(IsRulerVisible(options->Visibility()) ? RichTextRulerVisibility::Hidden
                                                               : RichTextRulerVisibility::Auto);
}

bool ToggleShowHorizontalRulerCommand::GetShowRulerByDefault() const {
  return ActiveView()->ShowHorizontalRulerByDefault();
}

RulerOptions* ToggleShowHorizontalRulerCommand::GetRulerOptions() const {
  // Null when the control has no options; the base class then leaves the item unchecked and the
  // toggle does nothing.
  return Options() ? Options()->HorizontalRuler() : nullptr;
}

bool ToggleShowVerticalRulerCommand::GetShowRulerByDefault() const {
  return ActiveView()->ShowVerticalRulerByDefault();
}

RulerOptions* ToggleShowVerticalRulerCommand::GetRulerOptions() const {
  return Options() ? Options()->VerticalRuler() : nullptr;
}

// Zoom.

float ZoomCommandBase::ZoomFactor() const {
  return ActiveView()->ZoomFactor();
}

void ZoomCommandBase::SetZoomFactor(float value) {
  ActiveView()->SetZoomFactor(value);
}

// The control's behaviour options are the document model's.
float ZoomCommandBase::MinZoomFactor() const {
  return DocumentModel()->BehaviorOptions().MinZoomFactor();
}

float ZoomCommandBase::MaxZoomFactor() const {
  return DocumentModel()->BehaviorOptions().MaxZoomFactor();
}

void ZoomCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  ApplyAvailabilityRestriction(state, DocumentModel()->BehaviorOptions().Zooming(), true);
}

void ZoomCommandBase::ExecuteCore() {
  // The template of the zoom commands: read the factor, let the subclass compute, write the
  // result. ZoomCommand and ZoomPercentCommand ignore the argument and answer with the value they
  // stored.
  SetZoomFactor(CalculateNewZoomFactor(ZoomFactor()));
}

float ZoomInCommand::CalculateNewZoomFactor(float current) const {
  const float max = MaxZoomFactor();
  // With a maximum of 2.0, a factor of 1.95 and a step of 0.1 the result is 2.0. With the maximum
  // left at 5.0, a factor of 4.95 becomes 5.05, since no limit is applied here.
  if (max != RichTextBehaviorOptions::kMaxZoomFactor) return std::min(max, current + ActualDelta());
  return current + ActualDelta();
}

float ZoomOutCommand::CalculateNewZoomFactor(float current) const {
  // With a minimum of 0.1, a factor of 0.15 and a step of 0.1 the difference of 0.05 is raised to
  // 0.1. Unlike the maximum, the minimum has no value that switches it off.
  return std::max(current - ActualDelta(), MinZoomFactor());
}

std::shared_ptr<ICommandUIState> ZoomCommand::CreateDefaultCommandUIState() {
  return std::make_shared<DefaultValueBasedCommandUIState<float>>(ZoomFactor());
}

void ZoomCommand::UpdateUIStateCore(ICommandUIState& state) {
  ZoomCommandBase::UpdateUIStateCore(state);
  if (auto* value = AsValueBasedState<float>(state)) value->SetValue(ZoomFactor());
}

void ZoomCommand::ForceExecute(ICommandUIState& state) {
  // Has to precede the base call, which leads to ExecuteCore, where CalculateNewZoomFactor reads
  // this field.
  if (auto* value = AsValueBasedState<float>(state)) zoomFactor_ = value->Value();
  ZoomCommandBase::ForceExecute(state);
}

std::shared_ptr<ICommandUIState> ZoomPercentCommand::CreateDefaultCommandUIState() {
  return std::make_shared<DefaultValueBasedCommandUIState<float>>(ZoomFactor() * 100);
}

void ZoomPercentCommand::UpdateUIStateCore(ICommandUIState& state) {
  ZoomCommandBase::UpdateUIStateCore(state);
  // The state holds percent and the view a factor: 1.5 is shown as 150, and CalculateNewZoomFactor
  // multiplies by 0.01 on the way back.
  if (auto* value = AsValueBasedState<float>(state)) value->SetValue(ZoomFactor() * 100);
}

void ZoomPercentCommand::ForceExecute(ICommandUIState& state) {
  if (auto* value = AsValueBasedState<float>(state)) zoomPercent_ = value->Value();
  ZoomCommandBase::ForceExecute(state);
}

// Views.

void SwitchActiveViewCommand::UpdateUIStateCore(ICommandUIState& state) {
  // Each switch command compares its own fixed type with the active one, so the commands behave
  // like a radio group.
  state.SetChecked(ViewType() == InnerControl()->ActiveViewType());
  state.SetEnabled(true);
  state.SetVisible(true);
}

void SwitchActiveViewCommand::ExecuteCore() {
  InnerControl()->SetActiveViewType(ViewType());
}

// Page colour.

std::shared_ptr<ICommandUIState> ChangePageColorCommand::CreateDefaultCommandUIState() {
  return std::make_shared<DefaultValueBasedCommandUIState<AlphaColor>>();
}

void ChangePageColorCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  // A state that carries no colour still gets its enabled flag; only the value is left out.
  if (auto* value = AsValueBasedState<AlphaColor>(state))
    value->SetValue(DocumentModel()->GetDocumentSettings().PageBackColor());
}

void ChangePageColorCommand::ForceExecute(ICommandUIState& state) {
  auto* value = AsValueBasedState<AlphaColor>(state);
  if (!value) return;
  // ExecuteCore takes no arguments, so the colour travels through this field and must be set
  // before the base call.
  Color = value->Value();
  RichTextMenuItemSimpleCommand::ForceExecute(state);
}

void ChangePageColorCommand::ExecuteCore() {
  InUpdate(*DocumentModel(), [&] {
    DocumentSettings& settings = DocumentModel()->GetDocumentSettings();
    // Choosing a colour also switches the background display on; the shared update makes the two
    // settings one change.
    settings.SetDisplayBackgroundShape(true);
    settings.SetPageBackColor(Color);
  });
}

void RegisterHistoryViewCommands(CommandTable& table) {
  // Undo has no entry: the keyboard and the bars create it from its class.
  table.RegisterCommand<RedoCommand>();
  // A new command class needs its own line here to be found through the table. ChangeIndentCommand
  // itself and the Tab variants are not entered.
  table.RegisterCommand<ClearUndoCommand>();
  table.RegisterCommand<ToggleShowWhitespaceCommand>();
  table.RegisterCommand<IncrementIndentCommand>();
  table.RegisterCommand<DecrementIndentCommand>();
  table.RegisterCommand<ToggleShowHorizontalRulerCommand>();
  table.RegisterCommand<ToggleShowVerticalRulerCommand>();
  table.RegisterCommand<ZoomInCommand>();
  table.RegisterCommand<ZoomOutCommand>();
  table.RegisterCommand<ZoomCommand>();
  table.RegisterCommand<ZoomPercentCommand>();
  table.RegisterCommand<SwitchToSimpleViewCommand>();
  table.RegisterCommand<SwitchToDraftViewCommand>();
  table.RegisterCommand<SwitchToPrintLayoutViewCommand>();
  table.RegisterCommand<ChangePageColorCommand>();
}

}  // namespace qv::wp
