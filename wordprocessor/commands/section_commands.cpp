// Orientation, paper kind, line numbering and column count commands and the dialog bases.
#include "wordprocessor/commands/section_commands.h"

#include <algorithm>

#include "core/exception.h"
#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/model/editing/section_property_modifiers.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

// Applies section properties to the sections a selection covers and reads them back for the UI.
// ModifyRange asks the concrete command for a modifier through CreateSectionModifier, and
// ApplySectionModifier hands it to the active piece table. The toggle base reads the current value
// through the same kind of modifier, so one override serves both execution and the checked state.
// The column count commands stand apart: they write to the section at the selection's end directly
// and report the change themselves. The dialog commands take their input from a value-based UI
// state, which CreateSectionModifier unpacks.
template <typename T>
void ChangeSectionFormattingCommandBase<T>::UpdateUIStateCore(ICommandUIState& state) {
  this->ApplyCapabilityRestriction(state,
                                   this->DocumentModel()->DocumentCapabilities()->Sections());
  this->ApplyProtectionToSections(state);
}

template <typename T>
DocumentModelChangeActions ChangeSectionFormattingCommandBase<T>::ModifyRange(
    const DocumentModelPosition& start, const DocumentModelPosition& end, ICommandUIState& state) {
  // The modifier is built anew from the state for this range and lives until the call returns, so
  // nothing carries over from one range to the next.
  const std::unique_ptr<SectionPropertyModifier<T>> modifier = CreateSectionModifier(state);
  ApplySectionModifier(start.LogPosition, end.LogPosition, *modifier);
  return {};
}

template <typename T>
void ChangeSectionFormattingCommandBase<T>::ApplySectionModifier(
    int32_t start, int32_t end, SectionPropertyModifier<T>& modifier) {
  // A caret has equal start and end, hence length 0. The floor of 1 makes it cover one position,
  // so the section around it is still formatted: 12 to 12 gives length 1, 12 to 20 gives 8.
  this->ActivePieceTable()->ApplySectionFormatting(start, std::max(1, end - start), &modifier);
}

template <typename T>
void ToggleChangeSectionFormattingCommandBase<T>::UpdateUIStateCore(ICommandUIState& state) {
  // The qualified name calls the base version directly. An unqualified call would dispatch back to
  // this override and recurse without end.
  ChangeSectionFormattingCommandBase<T>::UpdateUIStateCore(state);
  if (this->ActivePieceTable() == this->DocumentModel()->MainPart())
    state.SetChecked(IsSelectionChecked());
}

// Starts from true and lets any selection item veto it. For the portrait command, one item in a
// portrait section and one in a landscape section read false and true; the second fails
// IsCheckedValue, so the result is false.
template <typename T>
bool ToggleChangeSectionFormattingCommandBase<T>::IsSelectionChecked() {
  bool checked = true;
  for (SelectionItem* item : this->GetSelectionItems()) {
    const int32_t start = this->CalculateStartPosition(*item, false).LogPosition;
    const int32_t end = this->CalculateEndPosition(*item, false).LogPosition;
    // CreateSectionModifier needs a state, so it gets a new default one rather than the state
    // being updated. The modifier serves only to read the property here.
    const std::shared_ptr<ICommandUIState> fresh = this->CreateDefaultCommandUIState();
    const std::unique_ptr<SectionPropertyModifier<T>> modifier =
        this->CreateSectionModifier(*fresh);
    const std::optional<T> value = modifier->ObtainSectionsPropertyValue(
        *this->DocumentModel(), start, std::max(1, end - start));
    // An empty optional means there is no single value to compare, which counts as unchecked. Once
    // cleared, the flag is not set again by later items.
    if (!value || !IsCheckedValue(*value)) checked = false;
  }
  return checked;
}

// The template bodies live in this source file, so each value type a command uses must be
// instantiated here. A command with a new type would compile against the header but fail to link
// without its own line.
template class ChangeSectionFormattingCommandBase<bool>;
template class ChangeSectionFormattingCommandBase<RichTextPaperKind>;
template class ChangeSectionFormattingCommandBase<RichTextLineNumberingRestart>;
template class ChangeSectionFormattingCommandBase<std::unique_ptr<PageSetupInfo>>;
template class ChangeSectionFormattingCommandBase<std::unique_ptr<ColumnsInfoUI>>;
template class ChangeSectionFormattingCommandBase<std::unique_ptr<LineNumberingInfo>>;
// The toggle base is instantiated just for the value types that are compared with a command's
// fixed value. The dialog types derive from the plain base and have no checked state of this kind.
template class ToggleChangeSectionFormattingCommandBase<bool>;
template class ToggleChangeSectionFormattingCommandBase<RichTextPaperKind>;
template class ToggleChangeSectionFormattingCommandBase<RichTextLineNumberingRestart>;

// Orientation.

std::unique_ptr<SectionPropertyModifier<bool>>
SetPortraitPageOrientationCommand::CreateSectionModifier(ICommandUIState&) {
  // The property is "landscape", so portrait is written as false. IsCheckedValue negates the value
  // it reads to match; the two must be changed together.
  return std::make_unique<SectionPageOrientationLandscapeModifier>(false);
}

std::unique_ptr<SectionPropertyModifier<bool>>
SetLandscapePageOrientationCommand::CreateSectionModifier(ICommandUIState&) {
  return std::make_unique<SectionPageOrientationLandscapeModifier>(true);
}

// Paper kind.

namespace {

// Reads a section's paper kind; changes nothing (paper sizes go through the page setup).
class SectionPaperKindModifier : public SectionPropertyModifier<RichTextPaperKind> {
 public:
  using SectionPropertyModifier::ModifySection;
  using SectionPropertyModifier::SectionPropertyModifier;
  void ModifySection(Section&, int32_t) override {}
  RichTextPaperKind GetSectionPropertyValue(const Section& section) const override;
};

}  // namespace

// The toggle base passes the value read through here to IsCheckedValue, which compares it with the
// command's PaperKind.
RichTextPaperKind SectionPaperKindModifier::GetSectionPropertyValue(const Section& section) const {
  return section.Page().PaperKind();
}

std::shared_ptr<ICommandUIState> ChangeSectionPaperKindCommand::CreateDefaultCommandUIState() {
  return std::make_shared<DefaultValueBasedCommandUIState<RichTextPaperKind>>(PaperKind);
}

// Throws before any range is visited, so a caller gets an exception instead of a run that silently
// leaves the paper as it was.
void ChangeSectionPaperKindCommand::ForceExecute(ICommandUIState&) {
  throw core::NotImplementedException(u"Not implemented");
}

std::unique_ptr<SectionPropertyModifier<RichTextPaperKind>>
ChangeSectionPaperKindCommand::CreateSectionModifier(ICommandUIState&) {
  // Read for the state only: the modifier changes nothing.
  return std::make_unique<SectionPaperKindModifier>(PaperKind);
}

// The list is built on the first call and then shared. The returned reference stays valid until
// static objects are destroyed at program exit.
const std::vector<RichTextPaperKind>& ChangeSectionPaperKindCommand::DefaultPaperKindList() {
  static const std::vector<RichTextPaperKind> list{
      RichTextPaperKind::Letter, RichTextPaperKind::Legal, RichTextPaperKind::Folio,
      RichTextPaperKind::A4,     RichTextPaperKind::B5,    RichTextPaperKind::Executive,
      RichTextPaperKind::A5,     RichTextPaperKind::A6};
  return list;
}

const std::vector<RichTextPaperKind>& ChangeSectionPaperKindCommand::FullPaperKindList() {
  static const std::vector<RichTextPaperKind> list = [] {
    std::vector<RichTextPaperKind> kinds;
    const auto last = static_cast<int32_t>(RichTextPaperKind::PrcEnvelopeNumber10Rotated);
    // Walks the numeric values of the enum from 1 up to and including PrcEnvelopeNumber10Rotated.
    // A kind numbered above that bound is not listed unless the bound moves, and an unwanted
    // number inside the run needs its own exclusion, as the two reserved ones have.
    for (int32_t kind = 1; kind <= last; ++kind) {
      const auto value = static_cast<RichTextPaperKind>(kind);
      if (value != RichTextPaperKind::Reserved_48 && value != RichTextPaperKind::Reserved_49)
        kinds.push_back(value);
    }
    return kinds;
  }();
  return list;
}

// Line numbering.

std::unique_ptr<SectionPropertyModifier<RichTextLineNumberingRestart>>
SetPredefinedSectionLineNumberingCommand::CreateSectionModifier(ICommandUIState&) {
  // The same PredefinedValue is compared in IsCheckedValue, so a preset writes and recognises one
  // value. The off preset takes this path too, passing kSectionLineNumberingOff.
  return std::make_unique<SectionLineNumberingStepAndRestartModifier>(PredefinedValue());
}

void ChangeSectionLineNumberingCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(IsEditable());
  state.SetVisible(true);
  // Enabled must already hold the editability here, because its current value is passed on as an
  // argument.
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Sections(),
                             state.Enabled());
  ApplyProtectionToSections(state);
  // Comes last and can only disable, so it holds whatever the steps before it decided.
  if (!ActivePieceTable()->CanContainCompositeContent()) state.SetEnabled(false);
}

// Column counts.

void SetSectionColumnCountCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  // There may be no active section. Both expressions below therefore test the pointer before they
  // use it.
  Section* section = DocumentModel()->GetActiveSectionBySelectionEnd();
  state.SetEnabled(IsEditable() && section && DocumentModel()->CanEditSection(*section));
  // Requires equal widths as well as the count: three equal columns check the three column
  // command, three unequal ones check none. The test for a positive count keeps the placeholder,
  // whose count is -1, unchecked.
  state.SetChecked(section && ColumnCount() > 0 && section->Columns().EqualWidthColumns() &&
                   section->Columns().ColumnCount() == ColumnCount());
  state.SetVisible(true);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Sections(),
                             state.Enabled());
  // Repeated after the capability step so that a missing section ends up disabled and unchecked
  // whatever that step left. It also means UpdateUIStateForSection gets a non-null section.
  if (!section) {
    state.SetEnabled(false);
    state.SetChecked(false);
    return;
  }
  UpdateUIStateForSection(state, section);
}

// Replaces the walk over selection items: the target is one section however many items are
// selected, which is why ModifyRange is an empty stub.
void SetSectionColumnCountCommandBase::ModifyItems(ICommandUIState&) {
  Section* section = DocumentModel()->GetActiveSectionBySelectionEnd();
  if (!section || section->Columns().ColumnCount() == ColumnCount()) return;
  section->Columns().SetColumnCount(ColumnCount());
  section->Columns().SetEqualWidthColumns(true);
  // A section's paragraph indexes count in the main story. They are looked up there even when a
  // header or footer is active, since the active story has a different paragraph list.
  auto& story = *static_cast<PieceTable*>(DocumentModel()->MainPart());
  const int32_t firstRun =
      story.Paragraphs().GetItem(section->FirstParagraphIndex())->FirstRunIndex();
  const int32_t lastRun = story.Paragraphs().GetItem(section->LastParagraphIndex())->LastRunIndex();
  // The column setters above do not go through ApplySectionFormatting, so the change is reported
  // here, from the first run of the section's first paragraph to the last run of its last.
  story.ApplyChanges(DocumentModelChangeType::ModifySection, firstRun, lastRun);
}

void SetSectionColumnsPlaceholderCommand::UpdateUIStateCore(ICommandUIState& state) {
  SetSectionColumnCountCommandBase::UpdateUIStateCore(state);
  // Follows the base update, which sets the enabled flag afresh and would overwrite an earlier
  // result.
  if (!ActivePieceTable()->CanContainCompositeContent()) state.SetEnabled(false);
}

// The dialog bases.

std::shared_ptr<ICommandUIState> ChangeSectionPageSetupCommand::CreateDefaultCommandUIState() {
  // The value type has to match the one CreateSectionModifier asks for, PageSetupInfo. With a
  // mismatch the dialog's result would not be found there.
  return std::make_shared<DefaultObjectValueBasedCommandUIState<PageSetupInfo>>();
}

std::unique_ptr<SectionPropertyModifier<std::unique_ptr<PageSetupInfo>>>
ChangeSectionPageSetupCommand::CreateSectionModifier(ICommandUIState& state) {
  auto* value = AsValueBasedState<PageSetupInfo*>(state);
  const PageSetupInfo none;
  // Two cases fall back to the default-constructed info: a state that is not value-based for this
  // type, and one that holds no value.
  return std::make_unique<SectionPageSetupModifier>(value && value->Value() ? *value->Value()
                                                                            : none);
}

std::shared_ptr<ICommandUIState> ChangeSectionColumnsCommand::CreateDefaultCommandUIState() {
  return std::make_shared<DefaultObjectValueBasedCommandUIState<ColumnsInfoUI>>();
}

std::unique_ptr<SectionPropertyModifier<std::unique_ptr<ColumnsInfoUI>>>
ChangeSectionColumnsCommand::CreateSectionModifier(ICommandUIState& state) {
  auto* value = AsValueBasedState<ColumnsInfoUI*>(state);
  const ColumnsInfoUI none;
  // As for the page setup, a default ColumnsInfoUI stands in when the state brings no value.
  return std::make_unique<SectionColumnsSetupModifier>(value && value->Value() ? *value->Value()
                                                                               : none);
}

std::shared_ptr<ICommandUIState>
ChangeSectionLineNumberingInfoCommand::CreateDefaultCommandUIState() {
  return std::make_shared<DefaultObjectValueBasedCommandUIState<LineNumberingInfo>>();
}

DocumentModelChangeActions ChangeSectionLineNumberingInfoCommand::ModifyRange(
    const DocumentModelPosition& start, const DocumentModelPosition& end, ICommandUIState& state) {
  auto* value = AsValueBasedState<LineNumberingInfo*>(state);
  // With no value there is nothing to compare with the shown one, so the base path runs and
  // CreateSectionModifier supplies a default info.
  if (!value || !value->Value())
    return ChangeSectionFormattingCommandBase::ModifyRange(start, end, state);
  const int32_t length = std::max(1, end.LogPosition - start.LogPosition);
  // Must be read before the modifier is applied, since it is the baseline for deciding which
  // fields changed. The length has the same floor of 1 as the write, so both cover the same
  // positions. The blank info only serves to construct a modifier for reading.
  const std::unique_ptr<LineNumberingInfo> shown =
      SectionLineNumberingModifier(LineNumberingInfo())
          .ObtainMergedSectionsPropertyValue(*DocumentModel(), start.LogPosition, length);
  SectionLineNumberingModifier modifier(*value->Value(), *shown);
  ApplySectionModifier(start.LogPosition, end.LogPosition, modifier);
  return {};
}

std::unique_ptr<SectionPropertyModifier<std::unique_ptr<LineNumberingInfo>>>
ChangeSectionLineNumberingInfoCommand::CreateSectionModifier(ICommandUIState& state) {
  auto* value = AsValueBasedState<LineNumberingInfo*>(state);
  const LineNumberingInfo none;
  // Built without a baseline, unlike the modifier in ModifyRange, which comes here only when the
  // state has no value.
  return std::make_unique<SectionLineNumberingModifier>(value && value->Value() ? *value->Value()
                                                                                : none);
}

// The page setup, columns and line numbering dialog commands are left out: their command id is
// None, and they are created directly where a form needs them.
void RegisterSectionCommands(CommandTable& table) {
  table.RegisterCommand<ChangeSectionLineNumberingCommand>();
  table.RegisterCommand<SetSectionLineNumberingNoneCommand>();
  table.RegisterCommand<SetSectionLineNumberingContinuousCommand>();
  table.RegisterCommand<SetSectionLineNumberingRestartNewPageCommand>();
  table.RegisterCommand<SetSectionLineNumberingRestartNewSectionCommand>();
  table.RegisterCommand<SetSectionOneColumnCommand>();
  table.RegisterCommand<SetSectionTwoColumnsCommand>();
  table.RegisterCommand<SetSectionThreeColumnsCommand>();
  table.RegisterCommand<SetSectionColumnsPlaceholderCommand>();
  table.RegisterCommand<SetPortraitPageOrientationCommand>();
  table.RegisterCommand<SetLandscapePageOrientationCommand>();
  table.RegisterCommand<ChangeSectionPaperKindCommand>();
}

}  // namespace qv::wp
