// The command root's run protocol and the rich-text command's restriction rules.
#include "wordprocessor/commands/command.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

// Runs a command by letting it fill a fresh UI state and going on only when that state comes out
// visible and enabled, and supplies the rules that rich-text commands use to fill it. The
// capability and availability rules overwrite both flags, while the read-only and protection rules
// can only turn enabled off, so the overwriting ones have to come first. The rules reach the
// document, the selection and the view through the control at the time of the call. The rest
// collects the selected table cells and keeps the caret and the selection layout on the same
// preferred page.
core::String CommandText(core::StringView resourceName) {
  // An empty name gives an empty text without a resource lookup.
  if (resourceName.empty()) return {};
  return GetResString(resourceName);
}

// Command.

void Command::Execute() {
  // The state that UpdateUIState fills is the same object ForceExecute receives, so whatever the
  // update stored in it reaches the run.
  std::shared_ptr<ICommandUIState> state = CreateDefaultCommandUIState();
  UpdateUIState(*state);
  if (state->Visible() && state->Enabled()) ForceExecute(*state);
}

// Makes the same test as Execute on a state of its own and throws that state away, so asking runs
// nothing and the answer holds only for the moment of the call.
bool Command::CanExecute() {
  std::shared_ptr<ICommandUIState> state = CreateDefaultCommandUIState();
  UpdateUIState(*state);
  return state->Visible() && state->Enabled();
}

std::shared_ptr<ICommandUIState> Command::CreateDefaultCommandUIState() {
  return std::make_shared<DefaultCommandUIState>();
}

void Command::UpdateUIState(ICommandUIState& state) {
  UpdateUIStateCore(state);
  // Comes after the core update because it depends on the final enabled flag. It only hides: an
  // enabled command keeps the visibility the core gave it.
  if (HideDisabled() && !state.Enabled()) state.SetVisible(false);
}

// RichTextCommand: the context.

InnerRichTextControl* RichTextCommand::InnerControl() const {
  return RichTextControl()->InnerControl();
}

wp::DocumentModel* RichTextCommand::DocumentModel() const {
  return InnerControl()->DocumentModel();
}

PieceTable* RichTextCommand::ActivePieceTable() const {
  return static_cast<PieceTable*>(DocumentModel()->GetActivePieceTableCore());
}

RichTextView* RichTextCommand::ActiveView() const {
  return InnerControl()->ActiveView();
}

RichTextViewType RichTextCommand::ActiveViewType() const {
  return InnerControl()->ActiveViewType();
}

RichTextControlOptionsBase* RichTextCommand::Options() const {
  return InnerControl()->Options();
}

// RichTextCommand: the restriction rules.

void RichTextCommand::ApplyCapabilityRestriction(ICommandUIState& state,
                                                 DocumentCapability capability) {
  // Both flags are replaced whatever they held before, so an earlier restriction on the same state
  // is lost. Only Hidden takes the command out of view; one that is merely not allowed stays
  // visible but disabled.
  state.SetEnabled(IsEditable() && IsCapabilityAllowed(capability));
  state.SetVisible(capability != DocumentCapability::Hidden);
}

void RichTextCommand::ApplyCapabilityRestriction(ICommandUIState& state,
                                                 DocumentCapability capability,
                                                 bool additionalCondition) {
  ApplyCapabilityRestriction(state, capability);
  // The condition is joined to the result of the base rule, so it can disable the command but not
  // enable it, and it leaves visibility alone.
  state.SetEnabled(state.Enabled() && additionalCondition);
}

void RichTextCommand::ApplyAvailabilityRestriction(ICommandUIState& state,
                                                   DocumentCapability capability, bool condition) {
  // Unlike the capability rule this does not ask IsEditable, so a command can stay enabled while
  // the control is not editable.
  state.SetEnabled(condition && IsCapabilityAllowed(capability));
  state.SetVisible(capability != DocumentCapability::Hidden);
}

void RichTextCommand::ApplyReadOnlyRestriction(ICommandUIState& state) {
  if (RichTextControl()->ReadOnly()) state.SetEnabled(false);
}

void RichTextCommand::ApplyProtectionToSelection(ICommandUIState& state) {
  // Tested only while still enabled, so a selection that may be edited does not revive a command
  // that another rule disabled.
  if (state.Enabled()) state.SetEnabled(CanEditSelection());
}

bool RichTextCommand::CanEditSelection() {
  return ActivePieceTable()->CanEditSelection();
}

bool RichTextCommand::IsEditable() {
  return InnerControl()->IsEditable();
}

void RichTextCommand::ApplyProtectionToParagraphs(ICommandUIState& state) {
  // Without document protection the state stays as the earlier rules left it, and no paragraph is
  // looked up.
  if (!state.Enabled() || !DocumentModel()->IsDocumentProtectionEnabled()) return;
  PieceTable* pieceTable = ActivePieceTable();
  const Selection& selection = *DocumentModel()->GetSelection();
  auto& paragraphs = pieceTable->Paragraphs();
  const int32_t lastParagraph = paragraphs.Count() - 1;
  // Each selection item is widened to whole paragraphs before the check. With paragraphs at 0
  // (length 10), 10 (length 5) and more after them, a selection of 3 to 12 becomes 0 to 15, while
  // 3 to 10 becomes 0 to 10.
  std::vector<std::pair<int32_t, int32_t>> items;
  for (int32_t i = 0; i < selection.Items().Count(); ++i) {
    const SelectionItem& item = *selection.Items().Items(i);
    const int32_t startIndex = pieceTable->FindParagraphIndex(item.NormalizedStart());
    // For a bare caret both lookups give the same index, and the inequality test below then keeps
    // its paragraph even when the caret stands at the paragraph's start.
    int32_t endIndex = pieceTable->FindParagraphIndex(item.NormalizedEnd());
    // An end exactly at a later paragraph's start does not take that paragraph.
    if (endIndex != startIndex &&
        item.NormalizedEnd() == paragraphs.GetItem(endIndex)->LogPosition())
      --endIndex;
    const SimpleParagraph& endParagraph = *paragraphs.GetItem(endIndex);
    int32_t end = endParagraph.LogPosition() + endParagraph.Length();
    if (endIndex == lastParagraph) --end;  // the final paragraph mark is not counted
    items.emplace_back(paragraphs.GetItem(startIndex)->LogPosition(), end);
  }
  state.SetEnabled(pieceTable->CanEditSelectionItems(items));
}

void RichTextCommand::ApplyProtectionToSections(ICommandUIState& state) {
  if (!state.Enabled() || !DocumentModel()->IsDocumentProtectionEnabled()) return;
  wp::DocumentModel& model = *DocumentModel();
  const Selection& selection = *model.GetSelection();
  const int32_t startSection = model.FindSectionIndex(selection.NormalizedStart(), true);
  const int32_t endSection = model.FindSectionIndex(selection.NormalizedEnd(), true);
  auto* mainPieceTable = static_cast<PieceTable*>(model.MainPart());
  if (startSection >= 0 && endSection >= 0) {
    auto& paragraphs = mainPieceTable->Paragraphs();
    const int32_t first = model.Sections()->Items(startSection)->FirstParagraphIndex();
    const SimpleParagraph& last =
        *paragraphs.GetItem(model.Sections()->Items(endSection)->LastParagraphIndex());
    // The range runs from the first section's first paragraph to the end of the last section's
    // last paragraph. If the selection touches sections holding paragraphs 0 to 2 and 3 to 5,
    // paragraphs 0 to 5 must all be editable.
    state.SetEnabled(mainPieceTable->CanEditRange(paragraphs.GetItem(first)->LogPosition(),
                                                  last.LogPosition() + last.Length()));
    return;
  }
  // When either end has no section, the first selection item's own range is checked instead.
  const SelectionItem& first = *selection.First();
  state.SetEnabled(mainPieceTable->CanEditRange(first.NormalizedStart(), first.NormalizedEnd()));
}

void RichTextCommand::ApplyProtectionToTable(ICommandUIState& state, Table* table) {
  if (state.Enabled()) state.SetEnabled(CanEditTable(table));
}

bool RichTextCommand::CanEditTable(Table* table) {
  if (!DocumentModel()->IsDocumentProtectionEnabled()) return true;
  auto* pieceTable = static_cast<PieceTable*>(table->PieceTable());
  auto& paragraphs = pieceTable->Paragraphs();
  // The table is checked as one range, from the first cell of its first row to the last cell of
  // its last row, so it must have at least one row with a cell.
  const SimpleParagraph& first =
      *paragraphs.GetItem(table->FirstRow()->Cells().First()->StartParagraphIndex());
  const SimpleParagraph& last =
      *paragraphs.GetItem(table->LastRow()->Cells().Last()->EndParagraphIndex());
  return pieceTable->CanEditRange(first.LogPosition(), last.LogPosition() + last.Length());
}

// RichTextMenuItemSimpleCommand.

void RichTextMenuItemSimpleCommand::ForceExecute(ICommandUIState&) {
  ExecuteCore();
}

bool RichTextMenuItemSimpleCommand::ForceVisible() const {
  // An unknown command source answers false before the document's options are read.
  if (GetCommandSourceType() == CommandSourceType::Unknown) return false;
  return !DocumentModel()->GetFormattingMarkVisibilityOptions().ShowHiddenText();
}

// Callers must tell two results apart: an empty collection means a single selection without
// selected cells, while null means that one of several selection items does not begin and end in
// table cells.
std::unique_ptr<SelectedCellsCollection> RichTextMenuItemSimpleCommand::GetSelectedCells() const {
  const Selection& selection = *DocumentModel()->GetSelection();
  if (selection.Items().Count() < 2) {
    SelectedTableStructureBase* structure = selection.SelectedCells();
    if (!structure) return std::make_unique<SelectedCellsCollection>();
    auto result = std::make_unique<SelectedCellsCollection>();
    result->SetOriginalStartLogPosition(structure->OriginalStartLogPosition());
    // A cell collection is copied row by row with normalized indexes, so the caller gets a
    // collection of its own. Another kind of structure contributes just its first selected cell,
    // as an interval of one.
    if (auto* cells = dynamic_cast<SelectedCellsCollection*>(structure)) {
      for (int32_t i = 0; i < cells->RowsCount(); ++i) {
        const SelectedCellsIntervalInRow& row = *cells->GetItem(i);
        result->AddSelectedCells(row.Row(), row.NormalizedStartCellIndex(),
                                 row.NormalizedEndCellIndex());
      }
    } else if (TableCell* cell = structure->FirstSelectedCell()) {
      result->AddSelectedCells(cell->Row(), cell->IndexInRow(), cell->IndexInRow());
    }
    return result;
  }
  PieceTable* pieceTable = ActivePieceTable();
  auto cellAt = [&](int32_t logPosition) {
    // An empty item at position 0 makes the caller below ask for -1, which is raised to 0 here.
    // The result is null when the paragraph is in no cell.
    const int32_t index = pieceTable->FindParagraphIndex(std::max(logPosition, 0));
    return static_cast<TableCell*>(
        static_cast<Paragraph*>(pieceTable->Paragraphs().GetItem(index))->GetCellCore());
  };
  auto result = std::make_unique<SelectedCellsCollection>();
  for (int32_t i = 0; i < selection.Items().Count(); ++i) {
    const SelectionItem& item = *selection.Items().Items(i);
    TableCell* first = cellAt(item.NormalizedStart());
    // The end is exclusive, so the last selected position is one before it: an item from 5 to 9
    // looks up 8. Using the end itself could pick the following cell.
    TableCell* last = cellAt(item.NormalizedEnd() - 1);
    if (!first || !last) return nullptr;
    // Both indexes are stored against the first cell's row, which relies on an item staying within
    // one row.
    result->AddSelectedCells(first->Row(), first->IndexInRow(), last->IndexInRow());
  }
  return result;
}

// RichTextCaretBasedCommand.

CaretPosition* RichTextCaretBasedCommand::CaretPosition() const {
  return ActiveView()->CaretPosition();
}

void RichTextCaretBasedCommand::ApplyPreferredPageIndex(int32_t pageIndex) {
  // A negative index means no preference and leaves the caret and the selection layout as they
  // are.
  if (pageIndex < 0) return;
  wp::CaretPosition* caret = CaretPosition();
  caret->SetPreferredPageIndex(pageIndex);
  // Only a header or footer caret inside a locked or overlapped update registers these changes,
  // and it does so on the piece table of its own layout position.
  if (caret->IsHeaderFooterCaretPosition() && DocumentModel()->IsUpdateLockedOrOverlapped()) {
    caret->LayoutPosition().GetPieceTable()->ApplyChangesCore(
        {DocumentModelChangeAction::Redraw, DocumentModelChangeAction::ResetSelectionLayout,
         DocumentModelChangeAction::ResetCaretInputPositionFormatting,
         DocumentModelChangeAction::RaiseSelectionChanged, DocumentModelChangeAction::ResetRuler},
        -1, -1);
  }
  // The view may have no selection layout; when it has one, it gets the caret's page so that both
  // refer to the same page.
  if (wp::SelectionLayout* layout = ActiveView()->SelectionLayout())
    layout->SetPreferredPageIndex(pageIndex);
}

bool RichTextCaretBasedCommand::UpdateCaretPosition(DocumentLayoutDetailsLevel detailsLevel) {
  return CaretPosition()->Update(detailsLevel);
}

}  // namespace qv::wp
