// The merge and split commands over the selection's cell structure, and the Split Cells
// forms with their first values.
#include "wordprocessor/commands/table_cell_merge_commands.h"

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/table_selection_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"

namespace qv::wp {

namespace {

// Works out from the table selection whether cells can be merged or split, changes the table
// through the active piece table, then places the selection or caret. Each command first sets its
// UI state; on a run, PerformModifyModel edits the cells and leaves a result in a field,
// selectedCells_ or newPosition_, for the selection step that follows. The form command seeds
// SplitTableCellsParameters from the selection and creates the split command that takes them.
// Selected cells are reached through one cast that yields null when the selection holds something
// other than a SelectedCellsCollection, so callers test for null before use.
SelectedCellsCollection* SelectedCellsOf(const Selection& selection) {
  return dynamic_cast<SelectedCellsCollection*>(selection.SelectedCells());
}

}  // namespace

DocumentLayoutDetailsLevel MergeTableElementCommandBase::CaretDetailsLevelBeforeMove() const {
  return DocumentLayoutDetailsLevel::None;
}

void MergeTableElementCommandBase::UpdateUIStateCore(ICommandUIState& state) {
  const Selection& selection = *DocumentModel()->GetSelection();
  SelectedCellsCollection* cells = SelectedCellsOf(selection);
  // NormalizedLength is the distance from the first to the last cell index, so one cell gives 0
  // and three cells give 2. A single row therefore needs a length above 0, while a selection of
  // two or more rows qualifies even at one cell wide. The null and empty tests come first because
  // the later calls dereference the collection.
  const bool several = cells && cells->IsNotEmpty() &&
                       (cells->NormalizedFirst()->NormalizedLength() > 0 || cells->RowsCount() > 1);
  state.SetEnabled(selection.IsWholeSelectionInOneTable() && several && cells->IsSquare() &&
                   selection.AreItemsInsideSelectedCells());
  state.SetVisible(true);
  // The restriction takes the enabled state computed above, so it must follow SetEnabled;
  // paragraph protection is applied last, on top of both.
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables(),
                             state.Enabled());
  ApplyProtectionToParagraphs(state);
}

void MergeTableElementCommandBase::PerformModifyModel() {
  SelectedCellsCollection* cells = SelectedCellsOf(*DocumentModel()->GetSelection());
  // Cleared before the early return, so that a run with nothing to merge makes
  // PerformChangeSelection clear the table selection instead of using cells kept from an earlier
  // run.
  selectedCells_ = nullptr;
  if (!cells || !cells->IsNotEmpty()) return;
  ActivePieceTable()->MergeCells(cells);
  // Read again from the selection, since the merge may have changed which collection it holds.
  selectedCells_ = SelectedCellsOf(*DocumentModel()->GetSelection());
}

bool MergeTableElementCommandBase::PerformChangeSelection() {
  Selection& selection = *DocumentModel()->GetSelection();
  wp::DocumentModel& model = *DocumentModel();
  // BeginUpdate is matched by EndUpdate on both paths: the handler closes the update before
  // rethrowing, so an exception can't leave the model locked in an open update.
  model.BeginUpdate();
  try {
    if (selectedCells_ && selectedCells_->NormalizedFirst()) {
      SelectTableCellCommand select(RichTextControl());
      select.Cell = selectedCells_->NormalizedFirst()->NormalizedStartCell();
      select.ChangeSelection(selection);
    } else {
      selection.ClearSelectionInTable();
    }
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
  return true;
}

void MergeTableElementMenuCommand::UpdateUIStateCore(ICommandUIState& state) {
  MergeTableElementCommandBase::UpdateUIStateCore(state);
  // Runs after the base has applied capability and protection limits, so the item also disappears
  // when one of those disables it.
  state.SetVisible(state.Enabled());
}

// Split.

DocumentLayoutDetailsLevel SplitTableCellsCommand::CaretDetailsLevelBeforeMove() const {
  return DocumentLayoutDetailsLevel::None;
}

std::shared_ptr<ICommandUIState> SplitTableCellsCommand::CreateDefaultCommandUIState() {
  return std::make_shared<CommandUIState>(CellsParameters);
}

void SplitTableCellsCommand::UpdateUIStateCore(ICommandUIState& state) {
  const Selection& selection = *DocumentModel()->GetSelection();
  state.SetEnabled(selection.IsWholeSelectionInOneTable() &&
                   selection.AreItemsInsideSelectedCells());
  state.SetVisible(true);
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->Tables(),
                             state.Enabled());
  ApplyProtectionToParagraphs(state);
}

// A state of another type ends the call with the document untouched. The parameters are copied
// before the base runs because PerformModifyModel reads them from CellsParameters.
void SplitTableCellsCommand::ForceExecute(ICommandUIState& state) {
  auto* parameters = dynamic_cast<CommandUIState*>(&state);
  if (!parameters) return;
  CellsParameters = parameters->Value();
  RichTextSelectionCommand::ForceExecute(state);
}

void SplitTableCellsCommand::PerformModifyModel() {
  const Selection& selection = *DocumentModel()->GetSelection();
  SelectedCellsCollection* cells = SelectedCellsOf(selection);
  // Set before the early return, so a run that splits nothing still gives CalculateNewLogPosition
  // a position from this selection, its end.
  newPosition_ = selection.End();
  if (!selection.IsWholeSelectionInOneTable() || !cells || !cells->IsNotEmpty()) return;
  PieceTable& story = *ActivePieceTable();
  // Taken before any edit, because the cell serves as the anchor for both splits and for the final
  // caret position.
  TableCell* topLeft = cells->NormalizedFirst()->NormalizedStartCell();
  // Counted before the horizontal split multiplies the cells. With two cells selected in the top
  // row and three columns asked for, the vertical split below is told to cover 2 * 3 = 6 cells;
  // after a merge there was one cell, so it covers just the 3 new ones.
  const int32_t topRowCells = cells->NormalizedFirst()->NormalizedLength() + 1;
  const int32_t columns = std::max(1, CellsParameters.ColumnsCount);
  const bool merge = CellsParameters.MergeCellsBeforeSplit;
  if (merge) {
    story.MergeCells(cells);
    story.SplitTableCellsHorizontally(topLeft, columns, ForceVisible(), nullptr);
  } else {
    // Right to left and bottom up, so that the cells still to split keep their indexes; a
    // merge continuation splits with the cell that starts it.
    struct SplitRow {
      TableRow* Row;
      int32_t Start;
      int32_t End;
    };
    // Rows and index ranges are copied out first, so the loop that splits doesn't depend on the
    // selection collection while the table changes under it.
    std::vector<SplitRow> rows;
    for (int32_t i = 0; i < cells->RowsCount(); ++i)
      rows.push_back({cells->GetItem(i)->Row(), cells->GetItem(i)->NormalizedStartCellIndex(),
                      cells->GetItem(i)->NormalizedEndCellIndex()});
    // For cells 1 and 2 split in three, cell 2 goes first and cell 1 is still at index 1; in the
    // opposite order the second cell would have moved to index 4.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
      for (int32_t c = row->End; c >= row->Start; --c) {
        TableCell* cell = row->Row->Cells().Items(c);
        if (cell->VerticalMerging() != MergingState::Continue)
          story.SplitTableCellsHorizontally(cell, columns, ForceVisible(), nullptr);
      }
  }
  if (CellsParameters.RowsCount != 1)
    story.SplitTableCellsVertically(topLeft, std::max(1, CellsParameters.RowsCount),
                                    merge ? columns : topRowCells * columns, ForceVisible());
  // Looked up after the splits, since they can shift paragraph indexes and log positions.
  const SimpleParagraph& last = *story.Paragraphs().GetItem(topLeft->EndParagraphIndex());
  newPosition_ = last.EndLogPosition();
}

void SplitTableCellsCommand::ChangeSelection(Selection& selection) {
  RichTextSelectionCommand::ChangeSelection(selection);
  // Follows the base call, because the start cell is derived from the selection start that call
  // has just set.
  selection.SetStartCell(selection.Start());
}

// The Split Cells forms.

void ShowSplitTableCellsFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  // Borrows the split command's own check, so the form is offered under the same conditions as the
  // split it leads to.
  SplitTableCellsCommand split(RichTextControl());
  split.UpdateUIStateCore(state);
}

std::shared_ptr<ICommandUIState> ShowSplitTableCellsFormCommand::CreateFormState() {
  auto state = std::make_shared<SplitTableCellsCommand::CommandUIState>();
  SplitTableCellsParameters parameters;
  if (SelectedCellsCollection* cells = SelectedCellsOf(*DocumentModel()->GetSelection());
      cells && cells->IsNotEmpty()) {
    const int32_t topCells = cells->NormalizedFirst()->NormalizedLength() + 1;
    // Three selected cells in the top row propose 6 columns, and a single cell proposes 2. With no
    // selected cells the defaults of the parameters stand: 1 row, 2 columns, no merge.
    parameters.ColumnsCount = 2 * topCells;
    parameters.RowsCount = cells->RowsCount();
    parameters.IsSelectedCellsSquare = cells->IsSquare();
    parameters.MergeCellsBeforeSplit =
        parameters.IsSelectedCellsSquare && (cells->RowsCount() > 1 || topCells > 1);
  }
  state->SetValue(parameters);
  return state;
}

std::unique_ptr<RichTextCommand> ShowSplitTableCellsFormCommand::CreateFormCommand() {
  return std::make_unique<SplitTableCellsCommand>(RichTextControl());
}

void ShowSplitTableCellsFormCommand::OnFormAccepted() {
  // One undo step for the form's whole change.
  AcceptFormAsOneStep();
}

void RegisterTableCellMergeCommands(CommandTable& table) {
  table.RegisterCommand<MergeTableCellsCommand>();
  table.RegisterCommand<MergeTableElementMenuCommand>();
}

void RegisterTableCellMergeFormCommands(CommandTable& table) {
  table.RegisterCommand<ShowSplitTableCellsFormCommand>();
  table.RegisterCommand<ShowSplitTableCellsFormMenuCommand>();
}

}  // namespace qv::wp
