// The selection-based skeleton and the paragraph and section deletions.
#include "wordprocessor/model/editing/selection_based_operations.h"

#include <algorithm>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"

namespace qv::wp {

namespace {

// Null for a model that is not the full document model; both option getters below then answer
// true, so such a model merges content and uses the first paragraph's style.
const RichTextEditingOptions* EditingOptionsOf(SimpleDocumentModel* model) {
  const auto* full = dynamic_cast<const wp::DocumentModel*>(model);
  return full ? &full->EditingOptions() : nullptr;
}

// Tables live in the full story only.
wp::PieceTable* FullStory(SimplePieceTable* pieceTable) {
  // Null for another kind of story, which the callers read as a story without tables: no cells are
  // found, no rows deleted and no tables joined.
  return dynamic_cast<wp::PieceTable*>(pieceTable);
}

// A range from the start of a run through the last character of another.
RunInfo RunRange(SimplePieceTable* pieceTable, const DocumentModelPosition& start,
                 int32_t lastRunIndex) {
  RunInfo info(pieceTable);
  info.Start = start;
  info.End = DocumentModelPosition::FromRunStart(pieceTable, lastRunIndex);
  // The end is inclusive: a last run that begins at 40 and has 5 characters gives the end position
  // 44.
  info.End.LogPosition += pieceTable->Runs().GetItem(lastRunIndex)->GetLength() - 1;
  return info;
}

}  // namespace

bool DeleteParagraphOperation::MergeParagraphsContent() const {
  const RichTextEditingOptions* options = EditingOptionsOf(DocumentModel());
  return !options || options->MergeParagraphsContent();
}

bool DeleteParagraphOperation::MergeUseFirstParagraphStyle() const {
  const RichTextEditingOptions* options = EditingOptionsOf(DocumentModel());
  return !options || options->MergeUseFirstParagraphStyle();
}

SimpleDocumentModel* SelectionBasedOperation::DocumentModel() const {
  return pieceTable_->DocumentModel();
}

// Runs the operation inside one model update and one history transaction. The result is true when
// the range was handled over units or as a unit's mark, false when the length is below 1 or only
// part of a unit was handled.
bool SelectionBasedOperation::Execute(int32_t startLogPosition, int32_t length,
                                      bool documentLastParagraphSelected) {
  if (length < 1) return false;
  SimpleDocumentModel* model = DocumentModel();
  model->BeginUpdate();
  // Read before anything is edited: edits may set the flag, and only a flag that was clear at this
  // point is cleared again afterwards. A change already pending stays reported.
  const bool selectionChanged = model->Selection() && model->Selection()->GetChanged();
  // The operation may replace the selection (deleting the anchor of a text box being edited
  // moves editing to another story), so the selection is looked up again afterwards.
  const auto restoreSelectionChanged = [&] {
    if (SimpleSelection* selection = model->Selection(); selection && !selectionChanged)
      selection->SetChanged(false);
  };
  bool result = false;
  try {
    // The transaction lives inside the try block, so it has ended before the flag is restored and
    // the update closed, after an exception as well as on the normal path.
    HistoryTransaction transaction(model->History());
    PrepareOperation();
    std::unique_ptr<RunInfo> info = pieceTable_->ObtainAffectedRunInfo(startLogPosition, length);
    result = ExecuteCore(*info, documentLastParagraphSelected);
    FinishOperation();
  } catch (...) {
    restoreSelectionChanged();
    model->EndUpdate();
    throw;
  }
  restoreSelectionChanged();
  model->EndUpdate();
  return result;
}

// Opens no update or transaction of its own: DeleteSectionOperation calls it directly on a
// paragraph deletion while its own Execute holds both.
bool SelectionBasedOperation::ExecuteCore(RunInfo& info, bool documentLastParagraphSelected) {
  if (RangeIsPartOfOneUnit(info))
    return HandleRangeInOneUnit(info, true, documentLastParagraphSelected);
  HandleRangeOverUnits(info, documentLastParagraphSelected);
  return true;
}

bool SelectionBasedOperation::HandleRangeInOneUnit(RunInfo& info, bool allowMerge,
                                                   bool documentLastParagraphSelected) {
  const bool endsWithMark = RangeEndsWithUnitMark(info);
  if (endsWithMark)
    HandleUnitMarkRange(info, documentLastParagraphSelected);
  else
    HandlePartOfUnit(info, allowMerge, documentLastParagraphSelected);
  return endsWithMark;
}

// Works from the first unit to the last; the paragraph and section deletions below go the other
// way, so that the indexes of earlier units stay valid. The inner step's result tells whether a
// unit is left to handle.
void SelectionBasedOperation::HandleRangeOverUnits(RunInfo& info,
                                                   bool documentLastParagraphSelected) {
  const int32_t count = HandleFirstUnit(info, documentLastParagraphSelected);
  if (HandleInnerUnits(info, count, documentLastParagraphSelected))
    HandleLastUnit(info, documentLastParagraphSelected);
}

// Paragraphs.

SimpleParagraph* DeleteParagraphOperation::StartParagraph(const RunInfo& info) const {
  return PieceTable()->Paragraphs().GetItem(info.Start.ParagraphIndex);
}

void DeleteParagraphOperation::DeleteRuns(int32_t startRunIndex, int32_t count) {
  if (count > 0) DocumentModel()->UnsafeEditor().DeleteRuns(PieceTable(), startRunIndex, count);
}

TableCell* DeleteParagraphOperation::CellOf(int32_t paragraphIndex) const {
  wp::PieceTable* story = FullStory(PieceTable());
  return story ? story->GetTableCellsManager().GetCell(paragraphIndex) : nullptr;
}

TableCell* DeleteParagraphOperation::CellAtLevel(int32_t paragraphIndex,
                                                 int32_t nestingLevel) const {
  wp::PieceTable* story = FullStory(PieceTable());
  return story ? story->GetTableCellsManager().GetCellByNestingLevel(paragraphIndex, nestingLevel)
               : nullptr;
}

// A range that covers a whole paragraph is not a part of it. In a paragraph with runs 4 to 7, the
// range 5 to 7 is a part, while 4 to 7 goes to HandleRangeOverUnits, as does any range in a
// paragraph of one run.
bool DeleteParagraphOperation::RangeIsPartOfOneUnit(const RunInfo& info) const {
  if (info.Start.ParagraphIndex != info.End.ParagraphIndex) return false;
  const SimpleParagraph* paragraph = StartParagraph(info);
  return !(info.Start.RunIndex == paragraph->FirstRunIndex() &&
           info.End.RunIndex == paragraph->LastRunIndex());
}

bool DeleteParagraphOperation::RangeEndsWithUnitMark(const RunInfo& info) const {
  const int32_t last = StartParagraph(info)->LastRunIndex();
  return info.Start.RunIndex == last && info.End.RunIndex == last;
}

void DeleteParagraphOperation::HandleUnitMarkRange(RunInfo& info, bool) {
  // A cell's last mark and the story's last mark stay.
  if (EndsAtCellEnd(info)) return;
  SimpleParagraph* paragraph = StartParagraph(info);
  if (paragraph->IsLast()) return;
  const SimpleParagraphCollection& paragraphs = PieceTable()->Paragraphs();
  const int32_t index = paragraph->Index();
  const TableCell* nextCell = CellOf(index + 1);
  const TableCell* cell = CellOf(index);
  if (nextCell && (!cell || cell->GetTable() != nextCell->GetTable())) {
    // Merging into the table's first cell would carry an unclosed field into the table.
    int32_t balance = 0;
    // A field start adds one and a result end takes one away, so a field that opens here and
    // closes in a later paragraph leaves 1, and the mark then stays.
    const TextRunCollection& runs = PieceTable()->Runs();
    for (int32_t i = paragraph->FirstRunIndex(); i <= paragraph->LastRunIndex(); ++i) {
      const TextRunBase* run = runs.GetItem(i);
      if (dynamic_cast<const FieldCodeStartRun*>(run)) ++balance;
      if (dynamic_cast<const FieldResultEndRun*>(run)) --balance;
    }
    if (balance != 0) return;
  }
  TransferNumberingOnMerge(paragraph, MergeUseFirstParagraphStyle());
  DeleteRuns(info.End.RunIndex, 1);
  // Decided while the paragraphs on both sides still have their old indexes; JoinTablesAt runs
  // after the merge and works with the new ones.
  const bool join = ShouldJoinTablesAround(index, index);
  DocumentModel()->UnsafeEditor().MergeParagraphs(
      PieceTable(), paragraph, paragraphs.GetItem(index + 1), true, paragraph->GetCellCore());
  if (join) JoinTablesAt(index);
}

void DeleteParagraphOperation::HandlePartOfUnit(RunInfo& info, bool allowMerge, bool) {
  if (DeleteRunsInParagraph(info, allowMerge)) MergeWithNextParagraph(StartParagraph(info));
}

// Returns true when the paragraph's mark was deleted too, which obliges the caller to merge the
// paragraph with the next one. Without allowMerge the mark stays and the answer is false.
bool DeleteParagraphOperation::DeleteRunsInParagraph(const RunInfo& info, bool allowMerge) {
  const SimpleParagraph* paragraph = StartParagraph(info);
  const int32_t first = info.Start.RunIndex;
  const int32_t last = info.End.RunIndex;
  const bool atMark = last == paragraph->LastRunIndex();
  const bool endsAtMark = atMark && allowMerge;
  bool keepMark = false;
  // Once HandleRangeOverUnits has set the flag, a mark in front of a table may go; a mark that
  // ends a cell stays in either case.
  if (endsAtMark)
    keepMark =
        (IsMarkBeforeTable(info) && !isProcessContentCrossParentExecute_) || EndsAtCellEnd(info);
  // The story's last mark never goes.
  if (atMark && paragraph->IsLast()) keepMark = true;
  // For runs 5 to 8 with the mark at 8 this gives 4; when the mark stays, only the 3 runs before
  // it go.
  int32_t count = last - first + 1;
  if (atMark && (!allowMerge || keepMark)) --count;
  DeleteRuns(first, count);
  return endsAtMark && !keepMark;
}

// True when the next paragraph enters a table from outside, or lies in another table at a
// different nesting level. Neighbouring tables of equal level do not count, nor does a next
// paragraph outside tables.
bool DeleteParagraphOperation::IsMarkBeforeTable(const RunInfo& info) const {
  const SimpleParagraph* paragraph = StartParagraph(info);
  if (paragraph->IsLast()) return false;
  const TableCell* cell = CellOf(paragraph->Index());
  const TableCell* nextCell = CellOf(paragraph->Index() + 1);
  if (!nextCell) return false;
  if (!cell) return true;
  return cell->GetTable() != nextCell->GetTable() &&
         cell->GetTable()->NestedLevel() != nextCell->GetTable()->NestedLevel();
}

// Compares with the last run of the cell's last paragraph, so a mark between two paragraphs of one
// cell answers false, as does a paragraph outside tables.
bool DeleteParagraphOperation::EndsAtCellEnd(const RunInfo& info) const {
  const TableCell* cell = CellOf(info.End.ParagraphIndex);
  return cell && info.End.RunIndex ==
                     PieceTable()->Paragraphs().GetItem(cell->EndParagraphIndex())->LastRunIndex();
}

void DeleteParagraphOperation::MergeWithNextParagraph(SimpleParagraph* paragraph) {
  const bool useFirst = MergeUseFirstParagraphStyle();
  TransferNumberingOnMerge(paragraph, useFirst);
  const int32_t index = paragraph->Index();
  const bool join = ShouldJoinTablesAround(index, index);
  SimpleParagraph* next = PieceTable()->Paragraphs().GetItem(index + 1);
  DocumentModel()->UnsafeEditor().MergeParagraphs(PieceTable(), paragraph, next, useFirst,
                                                  paragraph->GetCellCore());
  if (join) JoinTablesAt(index);
}

// Settles the list of the merged paragraph, so it must run while both paragraphs exist. When the
// first style wins, the first paragraph stays as it is, listed or not, and a next one that alone
// is listed loses its numbering. Otherwise the next one's list and level move to the first: a
// paragraph in list 2 before one in list 5 at level 1 ends up in list 5 at level 1.
void DeleteParagraphOperation::TransferNumberingOnMerge(SimpleParagraph* paragraph,
                                                        bool useFirstParagraphStyle) {
  SimplePieceTable* pieceTable = PieceTable();
  SimpleParagraph* next = pieceTable->Paragraphs().GetItem(paragraph->Index() + 1);
  if (paragraph->IsInList() && next->IsInList() && useFirstParagraphStyle) return;
  if (paragraph->IsInList() && !useFirstParagraphStyle)
    pieceTable->RemoveNumberingFromParagraph(paragraph);
  if (!next->IsInList()) return;
  if (!useFirstParagraphStyle)
    pieceTable->AddParagraphToList(paragraph->Index(), next->GetNumberingListIndex(),
                                   next->GetListLevelIndex());
  pieceTable->RemoveNumberingFromParagraph(next);
}

// Goes from the last paragraph to the first, so that a deletion does not shift paragraphs still to
// be handled. Take a range from inside 3 to inside 6, without tables: HandleLastUnit trims the
// head of 6 and returns 2, HandleInnerUnits deletes 4 and 5, and HandleFirstUnit deletes the tail
// of 3 with its mark and merges 3 with what was 6.
void DeleteParagraphOperation::HandleRangeOverUnits(RunInfo& info, bool last) {
  if (StartParagraph(info)->IsLast()) return;
  isProcessContentCrossParentExecute_ = true;
  if (wp::PieceTable* story = FullStory(PieceTable())) story->DeleteSelectedTables(info, last);
  if (RangeTouchesTables(info)) {
    DeleteOverUnitsWithTables(info, last);
    return;
  }
  const int32_t count = HandleLastUnit(info, last);
  if (HandleInnerUnits(info, count, last)) HandleFirstUnit(info, last);
}

bool DeleteParagraphOperation::RangeTouchesTables(const RunInfo& info) const {
  // The plain order removes paragraphs without their cells, which would leave the cells empty
  // and give the paragraphs back outside them on undo.
  wp::PieceTable* story = FullStory(PieceTable());
  if (!story) return false;
  std::unique_ptr<TableCellNode> tree = story->GetTableCellsManager().GetCellSubTree(
      info.Start.ParagraphIndex, info.End.ParagraphIndex, 0);
  if (tree && tree->ChildCount() > 0) return true;
  return CellOf(info.Start.ParagraphIndex) || CellOf(info.End.ParagraphIndex);
}

// Returns how many paragraphs after the start paragraph are to be deleted whole. For a range from
// 3 to 6 that is 3 when it includes the mark of 6, else 2, once the covered head of 6 is deleted.
int32_t DeleteParagraphOperation::HandleLastUnit(RunInfo& info, bool) {
  const SimpleParagraph* end = PieceTable()->Paragraphs().GetItem(info.End.ParagraphIndex);
  const int32_t between = end->Index() - info.Start.ParagraphIndex;
  if (info.End.RunIndex == end->LastRunIndex()) return between;
  DeleteRuns(end->FirstRunIndex(), info.End.RunIndex - end->FirstRunIndex() + 1);
  return between - 1;
}

// When the range begins at its paragraph's first run, that paragraph goes as well, hence the count
// plus one, and false says that no first unit is left. A single whole paragraph arrives with a
// count of 0 and is deleted here.
bool DeleteParagraphOperation::HandleInnerUnits(RunInfo& info, int32_t count, bool) {
  const SimpleParagraph* start = StartParagraph(info);
  if (info.Start.RunIndex == start->FirstRunIndex()) {
    DeleteWholeParagraphs(start->Index(), count + 1);
    return false;
  }
  DeleteWholeParagraphs(start->Index() + 1, count);
  return true;
}

int32_t DeleteParagraphOperation::HandleFirstUnit(RunInfo& info, bool last) {
  const SimpleParagraph* start = StartParagraph(info);
  RunInfo first = RunRange(PieceTable(), info.Start, start->LastRunIndex());
  // With content merging switched off in the options, a tail of text and mark loses only its text,
  // and the paragraphs stay apart.
  HandleRangeInOneUnit(first, MergeParagraphsContent(), last);
  return 0;
}

// Rows go first: the paragraph step keeps a mark where a paragraph still ends a cell, so the table
// structure has to be settled before it.
void DeleteParagraphOperation::DeleteOverUnitsWithTables(RunInfo& info, bool last) {
  DeleteCoveredTableRows(info,
                         DeleteTablesOptions(last, isDeletedSomeSections_, BackspacePressed()));
  DeleteOverUnitsKeepingCellEnds(info, last);
}

void DeleteParagraphOperation::DeleteOverUnitsKeepingCellEnds(RunInfo& info, bool last) {
  const int32_t count = HandleLastUnit(info, last);
  const SimpleParagraph* start = StartParagraph(info);
  if (info.Start.RunIndex == start->FirstRunIndex()) {
    DeleteParagraphsKeepingCellEnds(start->Index(), count + 1);
    return;
  }
  DeleteParagraphsKeepingCellEnds(start->Index() + 1, count);
  HandleFirstUnit(info, last);
}

void DeleteParagraphOperation::DeleteWholeParagraphs(int32_t firstParagraphIndex, int32_t count) {
  if (count <= 0) return;
  DocumentModel()->UnsafeEditor().DeleteAllRunsInParagraphs(PieceTable(), firstParagraphIndex,
                                                            count);
  // Asked before the paragraphs go. Deleting 4 and 5 compares 3 with 6; afterwards the old 6 is
  // number 4, the index passed to JoinTablesAt.
  const bool join = ShouldJoinTablesAround(firstParagraphIndex, firstParagraphIndex + count - 1);
  DocumentModel()->UnsafeEditor().DeleteParagraphs(PieceTable(), firstParagraphIndex, nullptr,
                                                   count);
  if (join) JoinTablesAt(firstParagraphIndex);
}

void DeleteParagraphOperation::DeleteParagraphsKeepingCellEnds(int32_t firstParagraphIndex,
                                                               int32_t count) {
  if (count <= 0) return;
  const bool join = ShouldJoinTablesAround(firstParagraphIndex, firstParagraphIndex + count - 1);
  // Backwards, so that deleting a paragraph leaves the smaller indexes in place.
  for (int32_t i = firstParagraphIndex + count - 1; i >= firstParagraphIndex; --i) {
    const SimpleParagraph* paragraph = PieceTable()->Paragraphs().GetItem(i);
    TableCell* cell = CellOf(i);
    const int32_t first = paragraph->FirstRunIndex();
    const int32_t last = paragraph->LastRunIndex();
    if (cell && cell->EndParagraphIndex() == i && !allowedDeleteLastParagraphInTableCell_) {
      DeleteRuns(first, last - first);  // the text goes, the cell's mark stays
      continue;
    }
    DeleteRuns(first, last - first + 1);
    // The cell goes along so that undo can put the paragraph back inside it.
    DocumentModel()->UnsafeEditor().DeleteParagraphs(PieceTable(), i, cell, 1);
  }
  if (join) JoinTablesAt(firstParagraphIndex);
}

// Covered rows.

void DeleteParagraphOperation::DeleteCoveredTableRows(const RunInfo& info,
                                                      const DeleteTablesOptions& options) {
  wp::PieceTable* story = FullStory(PieceTable());
  if (!story) return;
  if (!ShouldDeleteCoveredRows(info, options) && !options.BackspacePressed) return;
  const std::vector<TableRow*> rows = CollectCoveredRows(info);
  if (rows.empty()) return;
  Table* table = rows.front()->Table();
  // Rows come collected from the bottom, so the reverse walk starts at the top. IndexInTable is
  // read anew for each row, because earlier deletions move the lower rows up.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const Table* owner = (*it)->Table();
    // A row of a table that went with an outer row is gone already.
    if (story->GetTableCore(owner->Index()) != owner) continue;
    story->DeleteEmptyTableRowCore(owner->Index(), (*it)->IndexInTable());
  }
  // The table may have gone with an outer row; it is touched only if the story still lists it
  // under its index.
  if (story->GetTableCore(table->Index()) != table) return;
  if (table->Rows().Count() > 0)
    table->NormalizeCellColumnSpans();
  else
    story->DeleteTableFromTableCollection(table);
}

// Decides whether the range takes rows or just their text. A row border is exact to the run: the
// first run of the row's first cell or the last run of its last cell. If one end is outside
// tables, the other must lie on such a border; with ends in different tables, one border is
// enough. With both in one table, rows stay unless the document's last paragraph is selected or
// sections were deleted, and then both ends must lie on borders.
bool DeleteParagraphOperation::ShouldDeleteCoveredRows(const RunInfo& info,
                                                       const DeleteTablesOptions& options) const {
  const DocumentModelPosition& start = info.NormalizedStart();
  const DocumentModelPosition& end = info.NormalizedEnd();
  const TableCell* startCell = CellOf(start.ParagraphIndex);
  const TableCell* endCell = CellOf(end.ParagraphIndex);
  if (!startCell && !endCell) return false;
  const bool both = startCell && endCell;
  if (both && startCell->GetTable() == endCell->GetTable() &&
      !options.DocumentLastParagraphSelected && !options.IsDeletedSomeSections)
    return false;
  const SimpleParagraphCollection& paragraphs = PieceTable()->Paragraphs();
  const bool startsRow =
      startCell && startCell->IsFirstCellInRow() &&
      start.RunIndex == paragraphs.GetItem(startCell->StartParagraphIndex())->FirstRunIndex();
  const bool endsRow =
      endCell && endCell->IsLastCellInRow() &&
      end.RunIndex == paragraphs.GetItem(endCell->EndParagraphIndex())->LastRunIndex();
  const bool other = both && startCell->GetTable() != endCell->GetTable();
  return ((!startCell || other) && endsRow) || ((other || !endCell) && startsRow) ||
         (both && startsRow && endsRow);
}

std::vector<TableRow*> DeleteParagraphOperation::CollectCoveredRows(const RunInfo& info) const {
  std::vector<TableRow*> rows;
  wp::PieceTable* story = FullStory(PieceTable());
  if (!story) return rows;
  std::unique_ptr<TableCellNode> tree = story->GetTableCellsManager().GetCellSubTree(
      info.NormalizedStart().ParagraphIndex, info.NormalizedEnd().ParagraphIndex, 0);
  if (tree) CollectCoveredRows(*tree, info, rows);
  return rows;
}

// Walks from the last cell to the first, entering a cell's nested tables before testing the cell's
// own row. The row is added at the last of its cells in the node, so nested rows of its other
// cells follow it in the list.
void DeleteParagraphOperation::CollectCoveredRows(const TableCellNode& node, const RunInfo& info,
                                                  std::vector<TableRow*>& rows) const {
  // The cells of one row are neighbours among their siblings: each row is looked at once.
  const TableRow* previous = nullptr;
  for (int32_t i = node.ChildCount() - 1; i >= 0; --i) {
    const TableCellNode* child = node.Child(i);
    CollectCoveredRows(*child, info, rows);
    const TableCell* cell = child->Cell();
    if (!cell || cell->Row() == previous) continue;
    previous = cell->Row();
    if (IsRowCovered(*cell->Row(), info)) rows.push_back(cell->Row());
  }
}

// Compares run indexes with both borders included: a row holding runs 12 to 20 is covered by 12 to
// 20 but not by 13 to 20. A row without cells is not covered.
bool DeleteParagraphOperation::IsRowCovered(const TableRow& row, const RunInfo& info) const {
  if (!row.FirstCell()) return false;
  const SimpleParagraphCollection& paragraphs = PieceTable()->Paragraphs();
  return paragraphs.GetItem(row.FirstCell()->StartParagraphIndex())->FirstRunIndex() >=
             info.NormalizedStart().RunIndex &&
         paragraphs.GetItem(row.LastCell()->EndParagraphIndex())->LastRunIndex() <=
             info.NormalizedEnd().RunIndex;
}

// Joining the tables a deletion brings together.

bool DeleteParagraphOperation::ShouldJoinTablesAround(int32_t firstParagraphIndex,
                                                      int32_t lastParagraphIndex) const {
  if (firstParagraphIndex <= 0 || lastParagraphIndex >= PieceTable()->Paragraphs().Count() - 1)
    return false;
  const TableCell* before = CellOf(firstParagraphIndex - 1);
  if (!before) return false;
  const Table* top = before->GetTable();
  const int32_t level = top->NestedLevel();
  // Looked up at the level of the table before, because the following paragraph may sit in a table
  // nested deeper inside the one to join.
  const TableCell* after = CellAtLevel(lastParagraphIndex + 1, level);
  if (!after) return false;
  const Table* bottom = after->GetTable();
  return bottom != top && bottom->NestedLevel() == level &&
         bottom->ParentCell() == top->ParentCell();
}

// Called after the deletion, when the paragraph at the index is the one that followed the gap.
// Finds both tables anew and does nothing when either side has no cell or both already belong to
// one table.
void DeleteParagraphOperation::JoinTablesAt(int32_t paragraphIndex) {
  wp::PieceTable* story = FullStory(PieceTable());
  const TableCell* before = paragraphIndex > 0 ? CellOf(paragraphIndex - 1) : nullptr;
  if (!story || !before) return;
  Table* top = before->GetTable();
  const TableCell* after = CellAtLevel(paragraphIndex, top->NestedLevel());
  if (!after || after->GetTable() == top) return;
  Table* bottom = after->GetTable();
  top->NormalizeCellColumnSpans();
  bottom->NormalizeCellColumnSpans();
  story->JoinTables(top, bottom);
}

// Sections.

// A main story without sections (an intermediate model's) has no section marks: its
// content is deleted as any other story's.
bool DeleteSectionOperation::IsMainStory() const {
  return PieceTable() == DocumentModel()->MainPieceTable() &&
         DocumentModel()->Sections()->Count() > 0;
}

int32_t DeleteSectionOperation::SectionOf(int32_t paragraphIndex) const {
  return DocumentModel()->LookupSectionIndexByParagraphIndex(paragraphIndex);
}

int32_t DeleteSectionOperation::SectionFirstRun(int32_t sectionIndex) const {
  const CustomSection* section = DocumentModel()->Sections()->Items(sectionIndex);
  return PieceTable()->Paragraphs().GetItem(section->FirstParagraphIndex())->FirstRunIndex();
}

int32_t DeleteSectionOperation::SectionLastRun(int32_t sectionIndex) const {
  const CustomSection* section = DocumentModel()->Sections()->Items(sectionIndex);
  return PieceTable()->Paragraphs().GetItem(section->LastParagraphIndex())->LastRunIndex();
}

bool DeleteSectionOperation::RangeIsPartOfOneUnit(const RunInfo& info) const {
  // Ranges in other stories count as part of one unit, and RangeEndsWithUnitMark denies them a
  // mark, so they go straight to the paragraph deletion.
  if (!IsMainStory()) return true;
  const int32_t section = SectionOf(info.Start.ParagraphIndex);
  if (section != SectionOf(info.End.ParagraphIndex)) return false;
  return !(info.Start.RunIndex == SectionFirstRun(section) &&
           info.End.RunIndex == SectionLastRun(section));
}

// Unlike for paragraphs, the range may start before the mark. The run's type is checked too,
// because a section can end in a run that is no section mark.
bool DeleteSectionOperation::RangeEndsWithUnitMark(const RunInfo& info) const {
  if (!IsMainStory()) return false;
  const int32_t last = SectionLastRun(SectionOf(info.Start.ParagraphIndex));
  return info.End.RunIndex == last &&
         dynamic_cast<const SectionRun*>(PieceTable()->Runs().GetItem(last)) != nullptr;
}

// The section entry goes first, while the start paragraph still tells its index; the text and the
// mark's run follow as an ordinary paragraph deletion.
void DeleteSectionOperation::HandleUnitMarkRange(RunInfo& info, bool last) {
  DocumentModel()->UnsafeEditor().DeleteSections(SectionOf(info.Start.ParagraphIndex), 1);
  HandlePartOfUnit(info, true, last);
}

void DeleteSectionOperation::HandlePartOfUnit(RunInfo& info, bool, bool last) {
  DeleteParagraphOperation paragraphs(PieceTable());
  // The paragraph operation is a new object, so it has to be told of sections deleted here;
  // ShouldDeleteCoveredRows depends on it.
  paragraphs.SetIsDeletedSomeSections(isDeletedSomeSections_);
  paragraphs.SetBackspacePressed(BackspacePressed());
  paragraphs.ExecuteCore(info, last);
}

void DeleteSectionOperation::HandleRangeOverUnits(RunInfo& info, bool last) {
  const int32_t count = HandleLastUnit(info, last);
  if (HandleInnerUnits(info, count, last)) HandleFirstUnit(info, last);
}

// For a range from section 1 to section 3 the result is 2 when it ends with section 3's last run,
// which leaves that section to the inner step; else the head of section 3 is deleted here and the
// result is 1.
int32_t DeleteSectionOperation::HandleLastUnit(RunInfo& info, bool last) {
  const int32_t endSection = SectionOf(info.End.ParagraphIndex);
  const int32_t startSection = SectionOf(info.Start.ParagraphIndex);
  if (info.End.RunIndex == SectionLastRun(endSection)) return endSection - startSection;
  // Set before the head is deleted, so that this deletion and the later one in the first section
  // both see it.
  isDeletedSomeSections_ = true;
  const int32_t firstParagraph =
      DocumentModel()->Sections()->Items(endSection)->FirstParagraphIndex();
  RunInfo head(PieceTable());
  head.Start = DocumentModelPosition::FromParagraphStart(PieceTable(), firstParagraph);
  head.End = info.End;
  HandlePartOfUnit(head, true, last);
  return endSection - startSection - 1;
}

bool DeleteSectionOperation::HandleInnerUnits(RunInfo& info, int32_t count, bool) {
  const int32_t section = SectionOf(info.Start.ParagraphIndex);
  if (info.Start.RunIndex == SectionFirstRun(section)) {
    DeleteWholeSections(section, count + 1);
    return false;
  }
  DeleteWholeSections(section + 1, count);
  return true;
}

int32_t DeleteSectionOperation::HandleFirstUnit(RunInfo& info, bool last) {
  const int32_t section = SectionOf(info.Start.ParagraphIndex);
  // The tail is measured while the section still exists; once its entry is deleted, the index no
  // longer stands for it.
  RunInfo tail = RunRange(PieceTable(), info.Start, SectionLastRun(section));
  DocumentModel()->UnsafeEditor().DeleteSections(section, 1);
  HandlePartOfUnit(tail, true, last);
  return 0;
}

void DeleteSectionOperation::DeleteWholeSections(int32_t firstSectionIndex, int32_t count) {
  if (count <= 0) return;
  // Content first: DeleteSectionsContent reads the paragraph bounds from the section entries,
  // which the next call removes.
  DeleteSectionsContent(firstSectionIndex, firstSectionIndex + count);
  DocumentModel()->UnsafeEditor().DeleteSections(firstSectionIndex, count);
}

// The upper bound is exclusive. Each section's bounds are read in its own turn, after the text
// before it has gone, so no position is carried over from one round to the next.
void DeleteSectionOperation::DeleteSectionsContent(int32_t from, int32_t to) {
  const SimpleParagraphCollection& paragraphs = PieceTable()->Paragraphs();
  for (int32_t i = from; i < to; ++i) {
    const CustomSection* section = DocumentModel()->Sections()->Items(i);
    const int32_t start = paragraphs.GetItem(section->FirstParagraphIndex())->LogPosition();
    const int32_t end = paragraphs.GetItem(section->LastParagraphIndex())->EndLogPosition();
    DeleteParagraphOperation content(PieceTable());
    // Both positions are inclusive, hence the plus one: 100 to 149 makes a length of 50. Execute
    // is used rather than ExecuteCore because the range is given in positions and must first be
    // turned into runs.
    content.Execute(start, end - start + 1, end + 1 == PieceTable()->DocumentEndLogPosition());
  }
}

}  // namespace qv::wp
