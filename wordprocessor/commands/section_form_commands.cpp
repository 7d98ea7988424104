// The section forms: the merged values of the selected sections, the sections an apply type
// covers, and the writing back of the dialog's result.
#include "wordprocessor/commands/section_form_commands.h"

#include <algorithm>

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/model/editing/section_property_modifiers.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

namespace {

// Writes or reads whether a line is drawn between a section's columns.
class SectionColumnsLineBetweenModifier : public SectionPropertyModifier<bool> {
 public:
  using SectionPropertyModifier::ModifySection;
  using SectionPropertyModifier::SectionPropertyModifier;
  // A section that already has the wanted value is skipped, so its setter runs only for a real
  // change.
  void ModifySection(Section& section, int32_t) override {
    if (section.Columns().DrawVerticalSeparator() != NewValue())
      section.Columns().SetDrawVerticalSeparator(NewValue());
  }
  // Does not look at NewValue, so a modifier made only for reading can be constructed with either
  // bool.
  bool GetSectionPropertyValue(const Section& section) const override {
    return section.Columns().DrawVerticalSeparator();
  }
};

// Compares pointers, so the section must be the model's own object, not an equal copy. A section
// that is not found gives -1, and callers treat a negative index as no section.
int32_t SectionFormIndexOf(DocumentModel& model, const Section* section) {
  for (int32_t i = 0; i < model.Sections()->Count(); ++i)
    if (model.Sections()->Items(i) == section) return i;
  return -1;
}

// The main story's range of the sections from `first` to `last`.
SectionFormRange SectionFormRangeOf(DocumentModel& model, int32_t first, int32_t last) {
  // Section paragraph indexes refer to the main story, so the resulting positions do too, whatever
  // story is active. Both indexes must be valid: they are used without a check, and callers
  // establish them first.
  const auto& story = *static_cast<PieceTable*>(model.MainPart());
  const auto& from = *static_cast<Section*>(model.Sections()->Items(first));
  const auto& to = *static_cast<Section*>(model.Sections()->Items(last));
  const int32_t start = story.Paragraphs().GetItem(from.FirstParagraphIndex())->LogPosition();
  const int32_t end = story.Paragraphs().GetItem(to.LastParagraphIndex())->EndLogPosition();
  // The end position is counted as part of the range, hence the added 1: a start of 100 and an end
  // of 149 give length 50.
  return {start, std::max(1, end - start + 1)};
}

// The first and last section of the selection: in a header, footer or text box the active
// section alone.
bool SectionFormSelectedIndexes(DocumentModel& model, int32_t& first, int32_t& last) {
  // Leaves first and last untouched on this path, so callers must not use them after a false
  // result.
  if (model.Sections()->Count() == 0) return false;
  // Selection positions in another story do not index the main story's sections, so the section is
  // taken from the model's active one instead.
  if (model.GetActivePieceTableCore() != model.MainPart()) {
    first = last = SectionFormIndexOf(model, model.GetActiveSectionBySelectionEnd());
    return first >= 0;
  }
  const Selection& selection = *model.GetSelection();
  first = model.FindSectionIndex(selection.NormalizedStart());
  // The selection's end is exclusive, so the last selected position is one before it. With a
  // section starting at 20, a selection from 10 to 20 looks up 19 and does not pull that section
  // in. For a caret, the maximum keeps the lookup at the caret itself.
  last =
      model.FindSectionIndex(std::max(selection.NormalizedStart(), selection.NormalizedEnd() - 1));
  // Since first is not negative here, the second test also rejects a negative last.
  return first >= 0 && last >= first;
}

// The range whose sections the form opens with.
SectionFormRange SectionFormSelectedRange(DocumentModel& model) {
  int32_t first = 0;
  int32_t last = 0;
  // When no section can be determined, the form reads from the start of the main story.
  if (!SectionFormSelectedIndexes(model, first, last)) return {0, 1};
  if (model.GetActivePieceTableCore() == model.MainPart()) {
    const Selection& selection = *model.GetSelection();
    // The selection is used as it is, not widened to whole sections. The floor of 1 lets a caret
    // still touch the section it stands in.
    return {selection.NormalizedStart(),
            std::max(1, selection.NormalizedEnd() - selection.NormalizedStart())};
  }
  // Reached from a header, footer or text box, where first equals last: the active section's whole
  // main story range stands in for the selection.
  return SectionFormRangeOf(model, first, last);
}

// Returns null both for a state of another value type and for one without a value, so callers need
// a single test. The object still belongs to the state.
template <typename T>
T* SectionFormValue(ICommandUIState& state) {
  auto* valued = AsValueBasedState<T*>(state);
  return valued ? valued->Value() : nullptr;
}

}  // namespace

// With four sections, a selection starting in index 1 and ending inside index 2, the whole
// document gives 0 to 3, the current section 2 to 2, and this point forward 1 to 3.
// SelectedSections gives nullopt, which tells the caller to use the selection itself. Nullopt also
// covers the case where no section is found.
std::optional<SectionFormRange> SectionRangeOfApplyType(DocumentModel& model,
                                                        SectionPropertiesApplyType applyType) {
  const int32_t count = model.Sections()->Count();
  if (count == 0) return std::nullopt;
  int32_t first = 0;
  int32_t last = 0;
  switch (applyType) {
    case SectionPropertiesApplyType::WholeDocument:
      return SectionFormRangeOf(model, 0, count - 1);
    case SectionPropertiesApplyType::CurrentSection: {
      const int32_t index = SectionFormIndexOf(model, model.GetActiveSectionBySelectionEnd());
      if (index < 0) return std::nullopt;
      return SectionFormRangeOf(model, index, index);
    }
    case SectionPropertiesApplyType::ThisPointForward:
      if (!SectionFormSelectedIndexes(model, first, last)) return std::nullopt;
      return SectionFormRangeOf(model, first, count - 1);
    // Has no range of its own and shares the final return. The switch has no default label, so a
    // compiler that warns about unhandled enumerators can point out a new apply type.
    case SectionPropertiesApplyType::SelectedSections:
      break;
  }
  return std::nullopt;
}

// Returns the choices to offer and writes the one to preselect into the reference. In a document
// of three sections, a selection within one offers the whole document and the current section; a
// selection over two offers the whole document and the selected sections.
SectionPropertiesApplyTypes AvailableSectionApplyTypes(DocumentModel& model,
                                                       SectionPropertiesApplyType& preferred) {
  using Type = SectionPropertiesApplyType;
  int32_t first = 0;
  int32_t last = 0;
  // With a single section the choices would coincide, so only the whole document remains. The
  // lookup must succeed before first and last are compared below.
  if (model.Sections()->Count() < 2 || !SectionFormSelectedIndexes(model, first, last)) {
    preferred = Type::WholeDocument;
    return {Type::WholeDocument};
  }
  preferred = first == last ? Type::CurrentSection : Type::SelectedSections;
  return {Type::WholeDocument, preferred};
}

// Page setup.

void ChangeSectionPageSetupFormCommand::ModifyItems(ICommandUIState& state) {
  const PageSetupInfo* value = SectionFormValue<PageSetupInfo>(state);
  const std::optional<SectionFormRange> range =
      value ? SectionRangeOfApplyType(*DocumentModel(), value->ApplyType) : std::nullopt;
  // Covers a state without a value, SelectedSections and an unresolved section alike: the
  // inherited command then works from the selection.
  if (!range) {
    ChangeSectionPageSetupCommand::ModifyItems(state);
    return;
  }
  const auto modifier = CreateSectionModifier(state);
  // Goes through the document model rather than the active piece table, because the range holds
  // main story positions even while a header is being edited.
  DocumentModel()->ApplySectionFormatting(range->Start, range->Length, modifier.get());
}

void ShowPageSetupFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  // A temporary command on the same control supplies the state, so the button follows the rules of
  // the command that changes the page setup. The read-only restriction is added on top.
  ChangeSectionPageSetupCommand(RichTextControl()).UpdateUIStateCore(state);
  ApplyReadOnlyRestriction(state);
}

RichTextValueForm ShowPageSetupFormCommand::Form() const {
  return RichTextValueForm::PageSetup;
}

std::shared_ptr<ICommandUIState> ShowPageSetupFormCommand::CreateFormState() {
  auto state = std::make_shared<PageSetupFormUIState>();
  state->InitialPage = InitialPage();
  wp::DocumentModel& model = *DocumentModel();
  const SectionFormRange range = SectionFormSelectedRange(model);
  std::unique_ptr<PageSetupInfo> value =
      SectionPageSetupModifier(PageSetupInfo())
          .ObtainMergedSectionsPropertyValue(model, range.Start, range.Length);
  // One call fills two fields: the returned set becomes the available types, and ApplyType
  // receives the preselected one by reference.
  value->AvailableApplyTypes = AvailableSectionApplyTypes(model, value->ApplyType);
  // Release passes ownership to the state and leaves the local pointer null, so the value has to
  // be complete by now.
  state->SetValue(value.release());
  return state;
}

// This command overrides ModifyItems so that the ApplyType in the value decides which sections are
// written.
std::unique_ptr<RichTextCommand> ShowPageSetupFormCommand::CreateFormCommand() {
  return std::make_unique<ChangeSectionPageSetupFormCommand>(RichTextControl());
}

// Columns.

std::shared_ptr<ICommandUIState> ChangeSectionColumnsFormCommand::CreateDefaultCommandUIState() {
  // This state type has room for LineBetween beside the columns value, which ModifyItems looks for
  // with its cast.
  return std::make_shared<ColumnsFormUIState>();
}

void ChangeSectionColumnsFormCommand::ModifyItems(ICommandUIState& state) {
  const ColumnsInfoUI* value = SectionFormValue<ColumnsInfoUI>(state);
  // Null when the state is of another type; the line between the columns is then left alone while
  // the columns can still be applied.
  const auto* form = dynamic_cast<ColumnsFormUIState*>(&state);
  const std::optional<SectionFormRange> range =
      value ? SectionRangeOfApplyType(*DocumentModel(), value->ApplyType) : std::nullopt;
  // Takes the common modifier base because the columns modifier and the line modifier have
  // different value types. Both therefore land on the same sections.
  auto apply = [&](SectionPropertyModifierBase& modifier) {
    if (range) {
      DocumentModel()->ApplySectionFormatting(range->Start, range->Length, &modifier);
      return;
    }
    // Without a range, each selection item is formatted in the active story, with positions
    // calculated in that story.
    for (SelectionItem* item : GetSelectionItems()) {
      const int32_t start = CalculateStartPosition(*item, true).LogPosition;
      const int32_t end = CalculateEndPosition(*item, true).LogPosition;
      ActivePieceTable()->ApplySectionFormatting(start, std::max(1, end - start), &modifier);
    }
  };
  // A value without columns (only the line changed) leaves the columns as they are.
  if (value && (value->ColumnCount || value->EqualColumnWidth || !value->Columns.empty()))
    apply(*CreateSectionModifier(state));
  // An empty LineBetween keeps each section's own setting, whereas false is a real value and
  // removes the line.
  if (form && form->LineBetween) {
    SectionColumnsLineBetweenModifier lineBetween(*form->LineBetween);
    apply(lineBetween);
  }
}

void ShowColumnsSetupFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  ChangeSectionColumnsCommand(RichTextControl()).UpdateUIStateCore(state);
  ApplyReadOnlyRestriction(state);
}

RichTextValueForm ShowColumnsSetupFormCommand::Form() const {
  return RichTextValueForm::Columns;
}

std::shared_ptr<ICommandUIState> ShowColumnsSetupFormCommand::CreateFormState() {
  auto state = std::make_shared<ColumnsFormUIState>();
  wp::DocumentModel& model = *DocumentModel();
  const SectionFormRange range = SectionFormSelectedRange(model);
  std::unique_ptr<ColumnsInfoUI> value =
      SectionColumnsSetupModifier(ColumnsInfoUI())
          .ObtainMergedSectionsPropertyValue(model, range.Start, range.Length);
  value->AvailableApplyType = AvailableSectionApplyTypes(model, value->ApplyType);
  state->SetValue(value.release());
  // The bool is only there to construct the modifier. An empty result is stored as it is, so if
  // the form leaves it empty, ModifyItems does not touch the line.
  state->LineBetween = SectionColumnsLineBetweenModifier(false).ObtainSectionsPropertyValue(
      model, range.Start, range.Length);
  return state;
}

std::unique_ptr<RichTextCommand> ShowColumnsSetupFormCommand::CreateFormCommand() {
  return std::make_unique<ChangeSectionColumnsFormCommand>(RichTextControl());
}

// Line numbering: the selected sections' value is the last one's, and OK writes the whole
// value over them.

void ShowLineNumberingFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  ChangeSectionLineNumberingInfoCommand(RichTextControl()).UpdateUIStateCore(state);
  ApplyReadOnlyRestriction(state);
}

RichTextValueForm ShowLineNumberingFormCommand::Form() const {
  return RichTextValueForm::LineNumbering;
}

std::shared_ptr<ICommandUIState> ShowLineNumberingFormCommand::CreateFormState() {
  auto state = std::make_shared<DefaultObjectValueBasedCommandUIState<LineNumberingInfo>>();
  wp::DocumentModel& model = *DocumentModel();
  const SectionFormRange range = SectionFormSelectedRange(model);
  // The merged value goes straight to the state. Unlike the other two forms, no apply type is set,
  // so the result goes to the selection.
  state->SetValue(SectionLineNumberingModifier(LineNumberingInfo())
                      .ObtainMergedSectionsPropertyValue(model, range.Start, range.Length)
                      .release());
  return state;
}

std::unique_ptr<RichTextCommand> ShowLineNumberingFormCommand::CreateFormCommand() {
  // The dialog command is used directly, without a form variant, because there is no apply range
  // to resolve. Its ModifyRange works out the changed fields for each range.
  return std::make_unique<ChangeSectionLineNumberingInfoCommand>(RichTextControl());
}

// Only the commands that open a form are registered; those that write the result come from
// CreateFormCommand.
void RegisterSectionFormCommands(CommandTable& table) {
  table.RegisterCommand<ShowPageSetupFormCommand>();
  table.RegisterCommand<ShowPageMarginsSetupFormCommand>();
  table.RegisterCommand<ShowPagePaperSetupFormCommand>();
  table.RegisterCommand<ShowColumnsSetupFormCommand>();
  table.RegisterCommand<ShowLineNumberingFormCommand>();
}

}  // namespace qv::wp
