// The selection through tables: its structure of selected cells, the items made from a
// rectangle of cells, and extending a selection cell by cell.
#include <algorithm>

#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"

namespace qv::wp {

// Keeps the selected-cell structure and the selection's items in step while a selection runs
// through tables. SetStartCell records the cell a selection starts from, and
// UpdateTableSelectionEnd finds the cell under the new position and picks one of three outcomes:
// plain text inside one cell, whole rows of a table, or a rectangle of cells. A rectangle is
// computed first, then turned into one item per row, and then stored as the structure.
// UpdateTableSelectionStart moves the start to a row boundary when the other end lies in another
// table or outside. The update methods dereference the structure unchecked, so one must be set
// before they run.
void Selection::SetSelectedCells(SelectedTableStructureBase* value) {
  if (value == tableSelectionStructure_) return;
  // The new structure gains its reference before the old one loses its own, so a value kept alive
  // through the old structure survives the swap.
  AddReference(value);
  Release(tableSelectionStructure_);
  tableSelectionStructure_ = value;
}

wp::PieceTable* Selection::FullPieceTable() const {
  // Null when the story is not a full piece table; the cell methods then return early or report no
  // cell.
  return dynamic_cast<wp::PieceTable*>(SimpleSelection::PieceTable());
}

TableCell* Selection::GetCellOfPosition(int32_t logPosition) const {
  wp::PieceTable* pieceTable = FullPieceTable();
  if (!pieceTable) return nullptr;
  return pieceTable->GetTableCellsManager().GetCell(pieceTable->FindParagraphIndex(logPosition));
}

int32_t Selection::CellStartPosition(const TableCell& cell) const {
  return PieceTable()->Paragraphs().GetItem(cell.StartParagraphIndex())->LogPosition();
}

int32_t Selection::CellEndPosition(const TableCell& cell) const {
  // One past the last position, so a cell whose last paragraph ends at 19 gives 20, which is also
  // where a directly following cell starts.
  return PieceTable()->Paragraphs().GetItem(cell.EndParagraphIndex())->EndLogPosition() + 1;
}

std::vector<TableRow*> Selection::GetSelectedTableRows() const {
  if (!IsWholeSelectionInOneTable()) return {};
  // The static cast relies on the dynamic check that IsWholeSelectionInOneTable has just made.
  return static_cast<const SelectedCellsCollection*>(tableSelectionStructure_)
      ->GetSelectedTableRows();
}

bool Selection::IsWholeSelectionInOneTable() const {
  const auto* collection = dynamic_cast<const SelectedCellsCollection*>(tableSelectionStructure_);
  return collection && collection->IsNotEmpty();
}

bool Selection::AreItemsInsideSelectedCells() const {
  const auto* collection = dynamic_cast<const SelectedCellsCollection*>(tableSelectionStructure_);
  if (!collection) return true;
  for (int32_t i = 0; i < items_.Count(); ++i) {
    const SelectionItem& item = *items_.Items(i);
    bool inside = false;
    for (int32_t r = 0; r < collection->RowsCount() && !inside; ++r) {
      const SelectedCellsIntervalInRow& interval = *collection->GetItem(r);
      const TableCell* start = interval.StartCell();
      const TableCell* end = interval.EndCell();
      // A row without both cells, or from another story, ends the search with the item counted as
      // outside.
      if (!start || !end || start->PieceTable() != PieceTable()) break;
      // Both ends are exclusive. With cells over 10 to 20, an item from 12 to 20 is inside and one
      // from 12 to 21 is not.
      inside = CellStartPosition(*start) <= item.NormalizedStart() &&
               CellEndPosition(*end) - 1 >= item.NormalizedEnd() - 1;
    }
    if (!inside) return false;
  }
  return true;
}

void Selection::SetStartCell(int32_t logPosition) {
  wp::PieceTable* pieceTable = FullPieceTable();
  if (!pieceTable) return;
  // The unique_ptr gives the structure up because its lifetime is governed by references from here
  // on.
  SetSelectedCells(TableSelectionCalculator(pieceTable).CalculateStartCell(logPosition).release());
}

void Selection::ManuallySetTableSelectionStructureAndChangeSelection(TableCell* startCell,
                                                                     TableCell* endCell,
                                                                     bool columnSelected) {
  wp::PieceTable* pieceTable = FullPieceTable();
  if (!pieceTable) return;
  std::unique_ptr<SelectedCellsCollection> collection =
      TableSelectionCalculator(pieceTable)
          .CalculateSelectedCells(startCell, endCell, columnSelected);
  // The original start has to be copied while the old structure is still in place. It lets a later
  // return to a single cell resume from the exact position where the selection began.
  collection->SetOriginalStartLogPosition(tableSelectionStructure_->OriginalStartLogPosition());
  // The items are rebuilt before the structure is swapped: if this throws, the collection is freed
  // by its unique_ptr and the old structure stays.
  RebuildItemsFromSelectedCells(*collection);
  SetSelectedCells(collection.release());
}

void Selection::RebuildItemsFromSelectedCells(SelectedCellsCollection& collection) {
  // Rows left by the previous extension of this gesture go first; the active item stays and is
  // reused for the first row.
  ClearSelectionInTable();
  if (collection.RowsCount() == 0) return;
  const SelectedCellsIntervalInRow* first = collection.First();
  const SelectedCellsIntervalInRow* last = collection.Last();
  // A single cell has no direction of its own, so the current start and end decide it. Otherwise
  // the row order decides, and within one row the order of the cells.
  bool forward;
  if (collection.SelectedOnlyOneCell())
    forward = Start() <= End();
  else if (first->Row() != last->Row())
    forward = first->Row()->IndexInTable() < last->Row()->IndexInTable();
  else
    forward = first->EndCellIndex() >= first->StartCellIndex();
  // Start and end swap sides with the direction. For neighbouring cells at 10 to 20 and 20 to 30,
  // going from the first to the second gives start 10 and end 30; going back gives start 30 and
  // end 10. An interval lacking a cell still marks its item but leaves its positions alone.
  auto take = [&](SelectionItem& item, const SelectedCellsIntervalInRow& interval) {
    item.SetIsSelectionInTable(true);
    item.SetGeneration(selectionGeneration_);
    const TableCell* startCell = interval.StartCell();
    const TableCell* endCell = interval.EndCell();
    if (!startCell || !endCell) return;
    if (forward) {
      item.SetStart(CellStartPosition(*startCell));
      item.SetEnd(CellEndPosition(*endCell));
    } else {
      item.SetStart(CellEndPosition(*startCell));
      item.SetEnd(CellStartPosition(*endCell));
    }
  };
  // Groups the changes of all rows into one update. The catch block closes it as well, since an
  // unbalanced level would leave the selection locked.
  BeginUpdate();
  try {
    take(*ActiveSelection(), *first);
    // Rows are added in collection order, so the row where the selection ends becomes the active
    // item.
    for (int32_t r = 1; r < collection.RowsCount(); ++r) {
      AddSelection(CreateSelectionItem());
      take(*ActiveSelection(), *collection.GetItem(r));
    }
    // The count includes the reused active item, and items before these rows belong to earlier
    // selections.
    RemoveIntersectedSelectionItems(collection.RowsCount());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void Selection::RemoveIntersectedSelectionItems(int32_t count) {
  const int32_t firstNew = items_.Count() - count;
  if (firstNew <= 0) return;
  std::vector<int32_t> generations;
  for (int32_t j = firstNew; j < items_.Count(); ++j) {
    const int32_t newStart = items_.Items(j)->NormalizedStart();
    const int32_t newEnd = items_.Items(j)->NormalizedEnd();
    for (int32_t i = 0; i < firstNew; ++i) {
      const SelectionItem& old = *items_.Items(i);
      const int32_t start = old.NormalizedStart();
      const int32_t end = old.NormalizedEnd();
      // Items that merely touch do not meet: an old 10 to 20 survives a new 20 to 30. An empty old
      // item at 20 does not, because the new range covers it, edges included.
      const bool meets = (start < newEnd && newEnd < end) || (start < newStart && newStart < end) ||
                         (newStart <= start && newEnd >= end);
      if (meets &&
          std::find(generations.begin(), generations.end(), old.Generation()) == generations.end())
        generations.push_back(old.Generation());
    }
  }
  if (generations.empty()) return;
  // Going backwards keeps the lower indexes valid after each deletion. A generation goes as a
  // whole, even where just one of its rows was met.
  for (int32_t i = firstNew - 1; i >= 0; --i) {
    SelectionItem* old = items_.Items(i);
    if (std::find(generations.begin(), generations.end(), old->Generation()) == generations.end())
      continue;
    // Open update levels may still hold this item, so their entries are cleared before the item is
    // freed.
    std::replace(updatedItems_.begin(), updatedItems_.end(), old,
                 static_cast<SelectionItem*>(nullptr));
    items_.Delete(i);
  }
}

// Extending through tables.

bool Selection::FirstCellIsParentCellForSecondCellsTable(const TableCell* first,
                                                         const TableCell* second) {
  if (!first || !second) return false;
  // The walk starts at the cell around the second cell's table, so a cell does not count as its
  // own parent.
  for (const TableCell* parent = second->GetTable()->ParentCell(); parent;
       parent = parent->GetTable()->ParentCell())
    if (parent == first) return true;
  return false;
}

// Replaces the deeper cell, through the reference, with the cell enclosing it at the other's
// level. With levels 2 and 0, the first becomes the level 0 cell around its first paragraph.
// Callers check the results for null.
void Selection::NormalizeCellsNestingLevel(TableCell*& first, TableCell*& second) const {
  wp::PieceTable* pieceTable = FullPieceTable();
  if (!pieceTable || !first || !second) return;
  const TableCellsManager& cells = pieceTable->GetTableCellsManager();
  const int32_t firstLevel = first->GetTable()->NestedLevel();
  const int32_t secondLevel = second->GetTable()->NestedLevel();
  if (firstLevel > secondLevel)
    first = cells.GetCellByNestingLevel(first->StartParagraphIndex(), secondLevel);
  else if (secondLevel > firstLevel)
    second = cells.GetCellByNestingLevel(second->StartParagraphIndex(), firstLevel);
}

bool Selection::FirstAndSecondCellHaveCommonTableButSecondCellNotParentForFirstCell(
    TableCell* first, TableCell* second) const {
  if (!first || !second) return false;
  // The parameters are copies, so the caller's cells stay as they were. If both become the same
  // cell here, one of them enclosed the other and the answer is false.
  NormalizeCellsNestingLevel(first, second);
  if (!first || !second || first == second) return false;
  if (first->GetTable() == second->GetTable()) return true;
  TableCell* firstParent = first->GetTable()->ParentCell();
  TableCell* secondParent = second->GetTable()->ParentCell();
  // Both are at the same level now and climb in step until their tables match. Two separate tables
  // nested in one cell also succeed, because both parents are then that cell.
  while (firstParent && secondParent) {
    if (firstParent->GetTable() == secondParent->GetTable()) return true;
    firstParent = firstParent->GetTable()->ParentCell();
    secondParent = secondParent->GetTable()->ParentCell();
  }
  return false;
}

// The side facing away from the selection's end, so that the whole row is taken in: the row's
// start when selecting forward, its end otherwise. A collapsed selection counts as backward.
int32_t Selection::GetRowBoundaryPosition(const TableRow& row) const {
  if (Start() < End()) return CellStartPosition(*row.FirstCell());
  return CellEndPosition(*row.LastCell());
}

int32_t Selection::GetRowExtensionPosition(int32_t logPosition, TableCell* cell,
                                           int32_t nestingLevel) const {
  const TableRow* row = cell->Row();
  // Climbs from a nested table to the row at the requested level, so that a whole outer row is
  // taken.
  while (row->Table()->NestedLevel() > nestingLevel && row->Table()->ParentCell())
    row = row->Table()->ParentCell()->Row();
  const TableCell* firstCell = nullptr;
  const TableCell* lastCell = nullptr;
  for (int32_t i = 0; i < row->Cells().Count(); ++i) {
    const TableCell* candidate = row->Cells().Items(i);
    // Cells continuing a vertical merge are passed over, so the boundary falls on a cell that is
    // not a continuation.
    if (candidate->IsContinueVerticalMerging()) continue;
    if (!firstCell) firstCell = candidate;
    lastCell = candidate;
  }
  if (!firstCell) firstCell = lastCell = row->FirstCell();
  if (logPosition < Start()) return CellStartPosition(*firstCell);
  return CellEndPosition(*lastCell);
}

void Selection::UpdateTableSelectionStart(int32_t logPosition) {
  wp::PieceTable* pieceTable = FullPieceTable();
  TableCell* second = tableSelectionStructure_->FirstSelectedCell();
  if (!pieceTable || !second) return;
  const TableCellsManager& cells = pieceTable->GetTableCellsManager();
  TableCell* first = GetCellOfPosition(logPosition);
  if (!first || FirstCellIsParentCellForSecondCellsTable(first, second)) {
    // A position in an enclosing cell calls for the row of the table directly inside that cell,
    // one level deeper; a position outside tables calls for the outermost row.
    const int32_t level = first ? first->GetTable()->NestedLevel() + 1 : 0;
    if (TableCell* cell = cells.GetCellByNestingLevel(second->StartParagraphIndex(), level))
      SetStart(GetRowBoundaryPosition(*cell->Row()));
    return;
  }
  TableCell* firstOuter = cells.GetCellByNestingLevel(first->StartParagraphIndex(), 0);
  TableCell* secondOuter = cells.GetCellByNestingLevel(second->StartParagraphIndex(), 0);
  // Within the same outermost table the start stays put. The direction is read from the current
  // start and end, so the end must already be up to date.
  if (firstOuter && secondOuter && firstOuter->GetTable() != secondOuter->GetTable())
    SetStart(GetRowBoundaryPosition(*secondOuter->Row()));
}

int32_t Selection::CalculateTableSelectionStart(int32_t logPosition) const {
  int32_t result = First()->Start();
  const TableCell* cell = tableSelectionStructure_->FirstSelectedCell();
  if (!cell || !tableSelectionStructure_->SelectedOnlyOneCell()) return result;
  const int32_t original = tableSelectionStructure_->OriginalStartLogPosition();
  const int32_t cellEnd = CellEndPosition(*cell);
  // With one cell selected, the exact position where the selection began is preferred over the
  // item's start, which may have been moved to a cell edge.
  if (original >= CellStartPosition(*cell) && original < cellEnd) return original;
  // A start at the exclusive end already belongs to what follows. For a cell over 10 to 20, start
  // 20 and a move to 5 give 19, which is back inside the cell.
  if (logPosition < result && result == cellEnd) --result;
  return result;
}

TableCell* Selection::GetCellAtPosition(int32_t anchor, int32_t logPosition) const {
  wp::PieceTable* pieceTable = FullPieceTable();
  if (!pieceTable) return nullptr;
  const int32_t paragraphIndex = pieceTable->FindParagraphIndex(logPosition);
  const TableCellsManager& cells = pieceTable->GetTableCellsManager();
  if (TableCell* cell = cells.GetCell(paragraphIndex)) return cell;
  // Just past a table's last cell, moving forward: that cell.
  if (logPosition >= anchor && paragraphIndex > 0 &&
      pieceTable->Paragraphs().GetItem(paragraphIndex)->LogPosition() == logPosition)
    return cells.GetCell(paragraphIndex - 1);
  return nullptr;
}

TableCell* Selection::GetLastSelectedCell() const {
  const auto* collection = dynamic_cast<const SelectedCellsCollection*>(tableSelectionStructure_);
  // The end cell of the last row is where the previous extension stopped; without a collection,
  // the starting cell stands in for it.
  if (collection && collection->IsNotEmpty()) return collection->Last()->EndCell();
  return tableSelectionStructure_->FirstSelectedCell();
}

namespace selection_tables_impl {
// The cell of the row that covers the grid column; the row's last cell beyond its cells.
TableCell* CellAtGridColumn(const TableRow& row, int32_t column) {
  for (int32_t i = 0; i < row.Cells().Count(); ++i) {
    TableCell* cell = row.Cells().Items(i);
    // With cells ending at columns 1 and 3, column 2 gives the second cell and column 5 falls
    // through to the row's last cell.
    if (cell->GetEndColumnIndexConsiderRowGrid() >= column) return cell;
  }
  return row.LastCell();
}
}  // namespace selection_tables_impl

TableCell* Selection::AdjustEndCell(TableCell* cell, TableCell* lastSelectedCell, int32_t anchor,
                                    int32_t logPosition, bool considerCellStart) const {
  const bool forward = logPosition > anchor;
  const int32_t low = std::min(anchor, logPosition);
  const int32_t high = std::max(anchor, logPosition);
  const int32_t cellStart = CellStartPosition(*cell);
  const int32_t cellEnd = CellEndPosition(*cell);
  // Decides whether arriving exactly at a cell's start counts as entering it. Moving forward to 20
  // with a cell over 20 to 30 stays in the preceding cell unless considerCellStart is set.
  const bool beforeCell = considerCellStart ? high < cellStart : high <= cellStart;
  // The last selected cell is kept if the range spans it completely. For a cell over 20 to 30, an
  // anchor at 10 and a position of 25 do not, so the neighbour towards the anchor is tried.
  const bool partOfLastCell = cell == lastSelectedCell && !(low <= cellStart && high >= cellEnd);
  TableCell* adjusted = cell;
  if (beforeCell || partOfLastCell) {
    const TableCellsManager& cells = FullPieceTable()->GetTableCellsManager();
    const int32_t paragraphIndex =
        forward ? cell->StartParagraphIndex() - 1 : cell->EndParagraphIndex() + 1;
    TableCell* neighbour =
        paragraphIndex >= 0 && paragraphIndex < PieceTable()->Paragraphs().Count()
            ? cells.GetCell(paragraphIndex)
            : nullptr;
    // At the edge of the table there may be no neighbouring cell, and the found cell is kept.
    if (neighbour) adjusted = neighbour;
  }
  if (adjusted->Row() == lastSelectedCell->Row()) return adjusted;
  const int32_t adjustedColumn = adjusted->GetStartColumnIndexConsiderRowGrid();
  const int32_t lastColumn = lastSelectedCell->GetStartColumnIndexConsiderRowGrid();
  // Changing rows keeps the rectangle's width. Moving forward from a last cell in column 2 to a
  // cell in column 0 of another row picks that row's cell at column 2.
  return selection_tables_impl::CellAtGridColumn(
      *adjusted->Row(),
      forward ? std::max(adjustedColumn, lastColumn) : std::min(adjustedColumn, lastColumn));
}

TableCell* Selection::FindTableSelectionEndCell(int32_t anchor, int32_t logPosition,
                                                bool considerCellStart) const {
  TableCell* first = tableSelectionStructure_->FirstSelectedCell();
  if (logPosition == anchor) return first;
  TableCell* cell = GetCellAtPosition(anchor, logPosition);
  if (!cell) return nullptr;
  // Tested before the adjustment, which could otherwise push the end out of the starting cell when
  // that is also the last selected one.
  if (cell == first) return first;
  TableCell* last = GetLastSelectedCell();
  // A straight vertical move to a cell in the same column needs no adjustment.
  if (!last || (cell != last && cell->GetStartColumnIndexConsiderRowGrid() ==
                                    last->GetStartColumnIndexConsiderRowGrid()))
    return cell;
  return AdjustEndCell(cell, last, anchor, logPosition, considerCellStart);
}

// Gives up the rectangle but remembers the starting cell, so that the selection can become a cell
// selection again. Items are untouched, and a structure that is not a collection stays as it is.
void Selection::DowngradeTableSelectionStructure() {
  if (const auto* collection =
          dynamic_cast<const SelectedCellsCollection*>(tableSelectionStructure_))
    SetSelectedCells(new StartSelectedCellInTable(*collection));
}

void Selection::UpdateTableSelectionEnd(int32_t logPosition, bool considerCellStart) {
  wp::PieceTable* pieceTable = FullPieceTable();
  if (!pieceTable) return;
  const int32_t anchor = CalculateTableSelectionStart(logPosition);
  TableCell* endCell = FindTableSelectionEndCell(anchor, logPosition, considerCellStart);
  TableCell* first = tableSelectionStructure_->FirstSelectedCell();
  if (first && endCell == first) {
    const int32_t cellEnd = CellEndPosition(*first);
    const int32_t low = std::min(anchor, End());
    const int32_t high = std::max(anchor, End());
    // Compares with the active item's current end, not with logPosition. In a cell over 10 to 20
    // with anchor 12, an end at 18 is plain text in the cell; an end at 20 takes in the cell's end
    // and goes on to the cases below.
    if (!(cellEnd > low && cellEnd <= high)) {
      SetSelectedCells(
          new SelectedCellsCollection(first, tableSelectionStructure_->OriginalStartLogPosition()));
      SetStart(anchor);
      ClearSelectionInTable();
      return;
    }
  }
  // The end has left the table, or lies in the cell around it, so no rectangle exists and the end
  // stays where it is.
  if (!endCell || FirstCellIsParentCellForSecondCellsTable(endCell, first)) {
    DowngradeTableSelectionStructure();
    return;
  }
  const TableCellsManager& cells = pieceTable->GetTableCellsManager();
  bool enteredTable = false;
  const int32_t endRun = Interval().End.RunIndex;
  if (endRun > 0 && endRun < PieceTable()->Runs().Count()) {
    const int32_t before = pieceTable->Runs().Items(endRun - 1)->Paragraph()->Index();
    const int32_t at = pieceTable->Runs().Items(endRun)->Paragraph()->Index();
    // True when the end sits on the first run of a table right after text outside it and an item
    // has changed. The end is then left at the table's edge instead of jumping across a row.
    enteredTable = !cells.GetCell(before) && cells.GetCell(at) && GetChanged();
  }
  if (!tableSelectionStructure_->IsNotEmpty() ||
      FirstCellIsParentCellForSecondCellsTable(first, endCell)) {
    // Computed before the downgrade replaces the structure it reads. A selection begun outside
    // tables takes outermost rows; one begun in an enclosing cell takes rows of the table directly
    // inside that cell.
    const int32_t level =
        tableSelectionStructure_->IsNotEmpty() && first ? first->GetTable()->NestedLevel() + 1 : 0;
    DowngradeTableSelectionStructure();
    if (!enteredTable) SetEnd(GetRowExtensionPosition(logPosition, endCell, level));
    return;
  }
  if (!first || first->GetTable() != endCell->GetTable()) {
    if (!FirstAndSecondCellHaveCommonTableButSecondCellNotParentForFirstCell(first, endCell)) {
      DowngradeTableSelectionStructure();
      // Tables with no common outer table cannot share a rectangle, so the end is extended over
      // the whole outermost row.
      if (!enteredTable) SetEnd(GetRowExtensionPosition(logPosition, endCell, 0));
      return;
    }
    TableCell* from = first;
    TableCell* to = endCell;
    NormalizeCellsNestingLevel(from, to);
    // Climbs to the cells of the shared outer table that contain the two ends; the rectangle is
    // made from these, not from the nested cells.
    while (from && to && from->GetTable() != to->GetTable()) {
      from = from->GetTable()->ParentCell();
      to = to->GetTable()->ParentCell();
    }
    if (from && to) ManuallySetTableSelectionStructureAndChangeSelection(from, to);
    return;
  }
  ManuallySetTableSelectionStructureAndChangeSelection(first, endCell);
}

}  // namespace qv::wp
