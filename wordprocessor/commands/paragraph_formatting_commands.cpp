// The paragraph formatting commands over the story's paragraph formatting.
#include "wordprocessor/commands/paragraph_formatting_commands.h"

#include <algorithm>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

// Turns a selection into changes of paragraph properties and reports what the selected paragraphs
// already have. A concrete command supplies a modifier built from the UI state, and the shared
// ModifyRange hands it to the story with a start and a length. The toggles use the same kind of
// modifier to read values back and set the check mark. Style commands go another way, working on
// paragraph indices and setting the style on one paragraph after another. The two form commands
// fill their state with merged values first, and later apply whatever value that state holds.
template <typename T>
void ChangeParagraphFormattingCommandBase<T>::UpdateUIStateCore(ICommandUIState& state) {
  this->ApplyCapabilityRestriction(
      state, this->DocumentModel()->DocumentCapabilities()->ParagraphFormatting());
  this->ApplyProtectionToParagraphs(state);
}

// The modifier is built anew from the state on each call and dies with it. Derived commands that
// need a value in the state check for it in their own override and then call this one.
template <typename T>
DocumentModelChangeActions ChangeParagraphFormattingCommandBase<T>::ModifyRange(
    const DocumentModelPosition& start, const DocumentModelPosition& end, ICommandUIState& state) {
  const std::unique_ptr<ParagraphPropertyModifier<T>> modifier = CreateParagraphModifier(state);
  // The end is exclusive, so 12 to 20 gives length 8. A bare caret at 12 gives 0, which is raised
  // to 1 so that the range still covers a position in its paragraph.
  this->ActivePieceTable()->ApplyParagraphFormatting(
      start.LogPosition, std::max(1, end.LogPosition - start.LogPosition), *modifier);
  return {};
}

template <typename T>
void ToggleChangeParagraphFormattingCommandBase<T>::UpdateUIStateCore(ICommandUIState& state) {
  // The base decides about availability; the check mark is worked out afterwards regardless of
  // that result, so a command that is not available can still show as checked.
  ChangeParagraphFormattingCommandBase<T>::UpdateUIStateCore(state);
  state.SetChecked(IsSelectionChecked());
}

// Within an item the first paragraph's value is the reference: the others are compared with it,
// and it is tested once against the checked value at the end. With Center, Center, Right the third
// paragraph ends the search with false. Items need no comparison with each other, since each has
// to pass the same test.
template <typename T>
bool ToggleChangeParagraphFormattingCommandBase<T>::IsSelectionChecked() {
  PieceTable& story = *this->ActivePieceTable();
  for (SelectionItem* item : this->GetSelectionItems()) {
    const int32_t start = this->CalculateStartPosition(*item, false).LogPosition;
    const int32_t end = this->CalculateEndPosition(*item, false).LogPosition;
    // The modifier serves here as a reader of values and nothing is applied. It gets a state of
    // its own, so the one being updated by UpdateUIStateCore plays no part in the answer.
    const std::shared_ptr<ICommandUIState> fresh = this->CreateDefaultCommandUIState();
    const std::unique_ptr<ParagraphPropertyModifier<T>> modifier =
        this->CreateParagraphModifier(*fresh);
    const int32_t first = story.FindParagraphIndex(start);
    // The last position inside the range decides the last paragraph. With paragraphs starting at
    // 0, 10 and 20, a range from 5 to 20 ends at 5 + 15 - 1 = 19, so the paragraph at 20 is not
    // looked at. A caret at 10 gives 10 + 1 - 1 = 10. The minimum keeps a range that runs past the
    // story's end on a position the lookup can find.
    const int32_t last = story.FindParagraphIndex(
        std::min(start + std::max(1, end - start) - 1, story.DocumentEndLogPosition()));
    const T value = modifier->GetParagraphPropertyValue(
        *static_cast<Paragraph*>(story.Paragraphs().GetItem(first)));
    for (int32_t i = first + 1; i <= last; ++i)
      if (!modifier->IsValueEquals(value,
                                   modifier->GetParagraphPropertyValue(
                                       *static_cast<Paragraph*>(story.Paragraphs().GetItem(i)))))
        return false;
    if (!IsCheckedValue(value)) return false;
  }
  return true;
}

// The template members are defined in this source file, so other sources can link to them just for
// the value types instantiated here. A command with a new value type needs its line in this list,
// and a toggle needs one for both templates.
template class ChangeParagraphFormattingCommandBase<int32_t>;
template class ChangeParagraphFormattingCommandBase<RichTextParagraphAlignment>;
template class ChangeParagraphFormattingCommandBase<RichTextParagraphLineSpacing>;
template class ToggleChangeParagraphFormattingCommandBase<RichTextParagraphAlignment>;
template class ToggleChangeParagraphFormattingCommandBase<RichTextParagraphLineSpacing>;
template class ChangeParagraphFormattingCommandBase<std::unique_ptr<MergedParagraphProperties>>;
template class ChangeParagraphFormattingCommandBase<std::unique_ptr<TabFormattingInfo>>;

// The checked flag of the state picks the value. For the Center command, a selection of one
// centred and one right-aligned paragraph is unchecked, so both become centred; run again with a
// checked state, it applies Left.
std::unique_ptr<ParagraphPropertyModifier<RichTextParagraphAlignment>>
ToggleParagraphAlignmentCommandBase::CreateParagraphModifier(ICommandUIState& state) {
  return std::make_unique<ParagraphAlignmentModifier>(state.Checked() ? UncheckedAlignment()
                                                                      : Alignment());
}

std::unique_ptr<ParagraphPropertyModifier<RichTextParagraphLineSpacing>>
SetParagraphSpacingCommandBase::CreateParagraphModifier(ICommandUIState&) {
  return std::make_unique<ParagraphSpacingModifier>(Spacing());
}

std::unique_ptr<ParagraphPropertyModifier<int32_t>>
ChangeParagraphFirstLineIndentCommand::CreateParagraphModifier(ICommandUIState&) {
  return std::make_unique<ParagraphFirstLineIndentModifier>(
      NewIndent(), ParagraphFirstLineIndentModifier::kDefaultMaxIndent);
}

std::unique_ptr<ParagraphPropertyModifier<int32_t>>
ChangeParagraphLeftIndentCommand::CreateParagraphModifier(ICommandUIState&) {
  return std::make_unique<ParagraphLeftIndentModifier>(NewIndent());
}

std::unique_ptr<ParagraphPropertyModifier<int32_t>>
ChangeParagraphRightIndentCommand::CreateParagraphModifier(ICommandUIState&) {
  return std::make_unique<ParagraphRightIndentModifier>(NewIndent());
}

// Paragraph styles.

void ChangeParagraphStyleCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->ParagraphStyle());
  ApplyProtectionToParagraphs(state);
}

// The start moves back to the beginning of its paragraph, because a style covers the paragraph as
// a whole. It is first limited to the story's end so that the lookup gets a position inside the
// story. The flag for expanding is ignored.
DocumentModelPosition ChangeParagraphStyleCommandBase::CalculateStartPosition(
    const SelectionItem& item, bool) {
  PieceTable& story = *ActivePieceTable();
  const int32_t start = std::min(item.NormalizedStart(), story.DocumentEndLogPosition());
  return DocumentModelPosition::FromParagraphStart(&story, story.FindParagraphIndex(start));
}

DocumentModelPosition ChangeParagraphStyleCommandBase::CalculateEndPosition(
    const SelectionItem& item, bool) {
  PieceTable& story = *ActivePieceTable();
  const int32_t end = item.NormalizedEnd();
  const int32_t count = story.Paragraphs().Count();
  // The paragraph index past the range: a position at a paragraph's start ends there.
  DocumentModelPosition position = DocumentModelPosition::Create(&story);
  // A selection can reach past the last position, where there is no paragraph to look up. The
  // paragraph count then stands for the index past the end: with three paragraphs it is 3, and
  // ModifyRange stops at 2.
  if (end > story.DocumentEndLogPosition()) {
    position.ParagraphIndex = count;
    position.LogPosition = end;
    return position;
  }
  const int32_t index = story.FindParagraphIndex(end);
  const auto* paragraph = static_cast<Paragraph*>(story.Paragraphs().GetItem(index));
  // With paragraphs starting at 0, 10 and 20, an end at 20 gives index 2 and leaves paragraph 2
  // out, while an end at 21 gives 3 and takes it in. Only the index and the log position are
  // filled in, so code that reads other fields of this position must set them first.
  position.ParagraphIndex = paragraph->LogPosition() == end ? index : index + 1;
  position.LogPosition = end;
  return position;
}

DocumentModelChangeActions ChangeParagraphStyleCommandBase::ModifyRange(
    const DocumentModelPosition& start, const DocumentModelPosition& end, ICommandUIState&) {
  PieceTable& story = *ActivePieceTable();
  const int32_t first = start.ParagraphIndex;
  // Equal indices mean a caret at a paragraph's start, and that paragraph still gets the style. A
  // caret at 12 in the paragraph from 10 to 19 has start index 1 and end index 2, so the last is
  // again 1.
  const int32_t last = end.ParagraphIndex == first ? first : end.ParagraphIndex - 1;
  for (int32_t i = first; i <= last && i < story.Paragraphs().Count(); ++i)
    ApplyParagraphStyle(*static_cast<Paragraph*>(story.Paragraphs().GetItem(i)));
  return {};
}

// A paragraph's own properties win over those of its style, so they are dropped first; otherwise
// an alignment set directly would hide the new style's. The style index is asked for after the
// reset, so an override that inspects the paragraph sees it without them.
void ChangeParagraphStyleCommandBase::ApplyParagraphStyle(Paragraph& paragraph) {
  paragraph.GetParagraphProperties().ResetAllUse();
  paragraph.SetParagraphStyleIndex(GetParagraphStyleIndex(paragraph));
}

// These are the commands with an id of their own. The indent and form commands have the id None
// and are not entered here.
void RegisterParagraphFormattingCommands(CommandTable& table) {
  table.RegisterCommand<ToggleParagraphAlignmentLeftCommand>();
  table.RegisterCommand<ToggleParagraphAlignmentCenterCommand>();
  table.RegisterCommand<ToggleParagraphAlignmentRightCommand>();
  table.RegisterCommand<ToggleParagraphAlignmentJustifyCommand>();
  table.RegisterCommand<SetSingleParagraphSpacingCommand>();
  table.RegisterCommand<SetSesquialteralParagraphSpacingCommand>();
  table.RegisterCommand<SetDoubleParagraphSpacingCommand>();
}

// The paragraph and tabs forms' commands.

namespace {

// The range of the first selection item's paragraphs.
void FirstItemRange(SelectionBasedPropertyChangeCommandBase& command, int32_t& start,
                    int32_t& length) {
  const std::vector<SelectionItem*> items = command.GetSelectionItems();
  start = 0;
  length = 1;
  // Without any item the range stays at position 0 with length 1, so callers still have a valid
  // length to ask with.
  if (items.empty()) return;
  start = command.CalculateStartPosition(*items[0], false).LogPosition;
  length = std::max(1, command.CalculateEndPosition(*items[0], false).LogPosition - start);
}

}  // namespace

std::shared_ptr<ICommandUIState> ChangeParagraphPropertiesCommand::CreateDefaultCommandUIState() {
  auto state = std::make_shared<DefaultObjectValueBasedCommandUIState<MergedParagraphProperties>>();
  // SetValue takes a raw pointer, so ownership is released into the state and this method keeps no
  // claim on the object.
  state->SetValue(GetSelectionProperties().release());
  return state;
}

std::unique_ptr<MergedParagraphProperties>
ChangeParagraphPropertiesCommand::GetSelectionProperties() {
  int32_t start = 0;
  int32_t length = 1;
  FirstItemRange(*this, start, length);
  return ActivePieceTable()->ObtainMergedParagraphsProperties(start, length);
}

DocumentModelChangeActions ChangeParagraphPropertiesCommand::ModifyRange(
    const DocumentModelPosition& start, const DocumentModelPosition& end, ICommandUIState& state) {
  auto* value = AsValueBasedState<MergedParagraphProperties*>(state);
  // The modifier factory dereferences the state's value without a check of its own, so a state of
  // another type or with no value has to be turned away here, before the base calls it.
  if (!value || !value->Value()) return {};
  return ChangeParagraphFormattingCommandBase::ModifyRange(start, end, state);
}

std::unique_ptr<ParagraphPropertyModifier<std::unique_ptr<MergedParagraphProperties>>>
ChangeParagraphPropertiesCommand::CreateParagraphModifier(ICommandUIState& state) {
  return std::make_unique<ParagraphPropertiesModifier>(
      *AsValueBasedState<MergedParagraphProperties*>(state)->Value());
}

void ChangeParagraphTabsCommand::UpdateUIStateCore(ICommandUIState& state) {
  // The base version is not called, so tabs depend on their own capability option and not on the
  // one for paragraph formatting.
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->ParagraphTabs());
  ApplyProtectionToParagraphs(state);
}

std::shared_ptr<ICommandUIState> ChangeParagraphTabsCommand::CreateDefaultCommandUIState() {
  auto state = std::make_shared<ParagraphTabsUIState>();
  state->SetValue(GetSelectionTabs().release());
  // Starting from the document's current width means that a state handed back with the width
  // untouched sets the same width again.
  state->DefaultTabWidth = DocumentModel()->GetDocumentSettings().DefaultTabWidth();
  return state;
}

std::unique_ptr<TabFormattingInfo> ChangeParagraphTabsCommand::GetSelectionTabs() {
  int32_t start = 0;
  int32_t length = 1;
  FirstItemRange(*this, start, length);
  return ActivePieceTable()->ObtainMergedParagraphsTabFormattingInfo(start, length);
}

DocumentModelChangeActions ChangeParagraphTabsCommand::ModifyRange(
    const DocumentModelPosition& start, const DocumentModelPosition& end, ICommandUIState& state) {
  auto* tabs = AsValueBasedState<TabFormattingInfo*>(state);
  if (!tabs || !tabs->Value()) return {};
  return ChangeParagraphFormattingCommandBase::ModifyRange(start, end, state);
}

std::unique_ptr<ParagraphPropertyModifier<std::unique_ptr<TabFormattingInfo>>>
ChangeParagraphTabsCommand::CreateParagraphModifier(ICommandUIState& state) {
  // A width below 1 keeps the document's.
  auto* tabs = dynamic_cast<ParagraphTabsUIState*>(&state);
  // A state that holds tabs but is not a ParagraphTabsUIState passes the check in ModifyRange and
  // has no width; the cast then gives null and the document's width is used, as it is for a width
  // of 0.
  const int32_t width = tabs && tabs->DefaultTabWidth > 0
                            ? tabs->DefaultTabWidth
                            : DocumentModel()->GetDocumentSettings().DefaultTabWidth();
  return std::make_unique<TabFormattingInfoModifier>(
      *AsValueBasedState<TabFormattingInfo*>(state)->Value(), width);
}

}  // namespace qv::wp
