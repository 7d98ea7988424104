// Selection extension by mouse drags.
#include "wordprocessor/commands/selection_extension_commands.h"

#include "wordprocessor/commands/selection_validators.h"
#include "wordprocessor/commands/table_selection_commands.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/piece_table_iterators.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"

namespace qv::wp {

namespace {

DocumentModelPosition At(PieceTable& story, int32_t logPosition) {
  return DocumentModelPosition::FromLogPosition(&story, logPosition);
}

TableCell* CellAt(PieceTable& story, int32_t logPosition, int32_t nestingLevel) {
  const int32_t paragraph = At(story, logPosition).ParagraphIndex;
  return story.GetTableCellsManager().GetCellByNestingLevel(paragraph, nestingLevel);
}

int32_t CellStart(PieceTable& story, const TableCell& cell) {
  return story.Paragraphs().GetItem(cell.StartParagraphIndex())->LogPosition();
}

int32_t CellEnd(PieceTable& story, const TableCell& cell) {
  const SimpleParagraph& last = *story.Paragraphs().GetItem(cell.EndParagraphIndex());
  return last.LogPosition() + last.Length();
}

}  // namespace

void ExtendSelectionByRangesCommandBase::SetInitialBox(Box* box) {
  initialBox_ = box;
  initialLogPosition_ = box ? box->GetFirstPosition(ActivePieceTable()).LogPosition : 0;
}

// Words and paragraphs.

bool ExtendSelectionByRangesCommand::ChangeSelectionEndAtPoint(Selection& selection,
                                                               int32_t logPosition,
                                                               const RichTextHitTestResultCore&) {
  PieceTable& story = *ActivePieceTable();
  const std::unique_ptr<PieceTableIterator> iterator = CreateIterator();
  const DocumentModelPosition hit = At(story, logPosition);
  selection.SetEnd(logPosition >= InitialLogPosition() ? iterator->MoveForward(hit).LogPosition
                                                       : iterator->MoveBack(hit).LogPosition);
  selection.UpdateTableSelectionEnd(selection.End(), false);
  return false;
}

void ExtendSelectionByRangesCommand::ChangeSelectionStartAtPoint(Selection& selection,
                                                                 int32_t logPosition, int32_t,
                                                                 const RichTextHitTestResultCore&) {
  PieceTable& story = *ActivePieceTable();
  const std::unique_ptr<PieceTableIterator> iterator = CreateIterator();
  const DocumentModelPosition initial = At(story, InitialLogPosition());
  int32_t start;
  if (logPosition < InitialLogPosition())
    start = iterator->MoveForward(initial).LogPosition;
  else
    start = iterator->IsNewElement(initial) ? initial.LogPosition
                                            : iterator->MoveBack(initial).LogPosition;
  selection.SetStart(start);
  selection.UpdateTableSelectionStart(start);
}

std::unique_ptr<PieceTableIterator> ExtendSelectionByWordsCommand::CreateIterator() {
  return std::make_unique<WordsDocumentModelIterator>(ActivePieceTable());
}

std::unique_ptr<PieceTableIterator> ExtendSelectionByParagraphsCommand::CreateIterator() {
  return std::make_unique<ParagraphsDocumentModelIterator>(ActivePieceTable());
}

// Lines.

bool ExtendSelectionByLinesCommand::ChangeSelectionEndAtPoint(
    Selection& selection, int32_t logPosition, const RichTextHitTestResultCore& hit) {
  if (!hit.Row) return false;
  if (logPosition >= InitialLogPosition()) return SelectToTheEndOfRow(selection, *hit.Row, true);
  selection.SetEnd(hit.Row->GetFirstPosition(ActivePieceTable()).LogPosition);
  selection.UpdateTableSelectionEnd(selection.End(), false);
  return false;
}

void ExtendSelectionByLinesCommand::ChangeSelectionStartAtPoint(Selection& selection,
                                                                int32_t logPosition, int32_t,
                                                                const RichTextHitTestResultCore&) {
  int32_t start = InitialLogPosition();
  if (logPosition < InitialLogPosition() && InitialBox())
    start = InitialBox()->GetLastPosition(ActivePieceTable()).LogPosition + 1;
  selection.SetStart(start);
  selection.UpdateTableSelectionStart(start);
}

// Table rows.

TableRow* ExtendSelectionByTableRowsCommand::RowAt(int32_t logPosition) const {
  TableCell* cell = CellAt(*ActivePieceTable(), logPosition, nestingLevel_);
  return cell ? cell->Row() : nullptr;
}

bool ExtendSelectionByTableRowsCommand::ChangeSelectionEndAtPoint(
    Selection& selection, int32_t logPosition, const RichTextHitTestResultCore&) {
  TableRow* row = RowAt(logPosition);
  if (!row) {
    selection.SetEnd(logPosition);
    return false;
  }
  PieceTable& story = *ActivePieceTable();
  selection.SetEnd(logPosition < StartLogPosition ? CellStart(story, *row->Cells().First())
                                                  : CellEnd(story, *row->Cells().Last()));
  return true;
}

void ExtendSelectionByStartTableRowsCommand::ChangeSelectionAtPoint(
    Selection& selection, int32_t logPosition, const RichTextHitTestResultCore&) {
  TableRow* row = RowAt(logPosition);
  if (!row) return;
  wp::Table& table = *row->Table();
  if (StartRowIndex < 0 || StartRowIndex >= table.Rows().Count()) return;
  SelectTableRowCommand select(RichTextControl());
  select.CanCalculateExecutionParameters = false;
  select.Rows = &table.Rows();
  select.StartRowIndex = StartRowIndex;
  select.EndRowIndex = row->IndexInTable();
  select.ChangeSelection(selection);
  if (SelectedTableStructureBase* cells = selection.SelectedCells())
    cells->SetOriginalStartLogPosition(StartLogPosition);
}

// Table columns.

void ExtendSelectionByTableColumnsCommand::ChangeSelectionAtPoint(
    Selection& selection, int32_t logPosition, const RichTextHitTestResultCore&) {
  TableCell* cell = CellAt(*ActivePieceTable(), logPosition, nestedLevel_);
  if (!cell) return;
  int32_t end = cell->GetEndColumnIndexConsiderRowGrid();
  if (end < startColumnIndex_) std::swap(end, startColumnIndex_);
  SelectTableColumnsCommand select(RichTextControl());
  select.CanCalculateExecutionParameters = false;
  select.Rows = &cell->Row()->Table()->Rows();
  select.StartColumnIndex = startColumnIndex_;
  select.EndColumnIndex = end;
  select.ChangeSelection(selection);
  select.ValidateFieldSelection(selection, true);
}

// Table cells.

void ExtendSelectionByCellsCommand::ChangeSelectionAtPoint(Selection& selection,
                                                           int32_t logPosition,
                                                           const RichTextHitTestResultCore&) {
  if (!startCell_) return;
  PieceTable& story = *ActivePieceTable();
  TableCell* end = CellAt(story, logPosition, startCell_->Row()->Table()->NestedLevel());
  if (!end) return;
  const int32_t level = end->Row()->Table()->NestedLevel();
  if (level != startCell_->Row()->Table()->NestedLevel())
    if (TableCell* outer = story.GetTableCellsManager().GetCellByNestingLevel(
            startCell_->StartParagraphIndex(), level))
      startCell_ = outer;
  // Climb from both cells until they share a table.
  TableCell* start = startCell_;
  while (start && end) {
    if (start->Row()->Table() == end->Row()->Table()) {
      startCell_ = start;
      selection.ManuallySetTableSelectionStructureAndChangeSelection(start, end);
      break;
    }
    start = start->Row()->Table()->ParentCell();
    end = end->Row()->Table()->ParentCell();
  }
  FieldIsSelectValidator(&story).ValidateSelection(selection);
}

// One row.

void SelectLineCommand::ChangeSelectionAtPoint(Selection& selection, int32_t logPosition,
                                               const RichTextHitTestResultCore& hit) {
  selection.ClearMultiSelection();
  PlaceCaretToPhysicalPointCommand::ChangeSelectionAtPoint(selection, logPosition, hit);
  FieldIsSelectValidator(ActivePieceTable()).ValidateSelection(selection);
}

bool SelectLineCommand::ChangeSelectionEndAtPoint(Selection& selection, int32_t logPosition,
                                                  const RichTextHitTestResultCore& hit) {
  if (!hit.Row) {
    selection.SetEnd(logPosition);
    return false;
  }
  return SelectToTheEndOfRow(selection, *hit.Row, true);
}

void SelectLineCommand::ChangeSelectionStartAtPoint(Selection& selection, int32_t logPosition,
                                                    int32_t, const RichTextHitTestResultCore& hit) {
  selection.ClearMultiSelection(0);
  selection.SetStartCell(logPosition);
  selection.SetStart(hit.Row ? hit.Row->GetFirstPosition(ActivePieceTable()).LogPosition
                             : logPosition);
}

}  // namespace qv::wp
