// The vertical calculators: the target row one line up or down and the character under X.
#include "wordprocessor/commands/vertical_caret_movement.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/view/page_view_info_generator.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/positions/box_hit_test_calculator.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

using Level = DocumentLayoutDetailsLevel;

namespace {

// The row's index in the column's rows, which run downwards: a binary search by top edge.
int32_t RowIndexInColumn(const Column& column, const Row* row) {
  const RowCollection& rows = column.Rows();
  int32_t low = 0, high = rows.Count() - 1;
  const int32_t top = row->Bounds.Top;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    Row* candidate = rows.Items(middle);
    if (candidate == row) return middle;
    if (candidate->Bounds.Top < top)
      low = middle + 1;
    else if (candidate->Bounds.Top > top)
      high = middle - 1;
    else
      break;
  }
  // Rows of one top (side by side in cells): search around the meeting point.
  for (int32_t i = 0; i < rows.Count(); ++i)
    if (rows.Items(i) == row) return i;
  return -1;
}

// The outermost cell holding the cell (the cell itself outside nested tables).
TableCellViewInfo* OutermostCell(TableCellViewInfo* cell) {
  while (cell && cell->GetTableViewInfo()->ParentTableCellViewInfo())
    cell = cell->GetTableViewInfo()->ParentTableCellViewInfo();
  return cell;
}

// The cell holding the row one level below `outer`: the row's own cell or a parent of it.
TableCellViewInfo* CellBelow(TableCellViewInfo* rowCell, const TableCellViewInfo* outer) {
  TableCellViewInfo* cell = rowCell;
  while (cell) {
    TableCellViewInfo* parent = cell->GetTableViewInfo()->ParentTableCellViewInfo();
    if (parent == outer) return cell;
    cell = parent;
  }
  return nullptr;
}

}  // namespace

PieceTable* NextCaretPositionVerticalDirectionCalculator::ActivePieceTable() const {
  return static_cast<PieceTable*>(
      control_->InnerControl()->DocumentModel()->GetActivePieceTableCore());
}

DocumentModelPosition NextCaretPositionVerticalDirectionCalculator::InvalidPosition() const {
  return DocumentModelPosition::Null();
}

void NextCaretPositionVerticalDirectionCalculator::ClampCaretXToCell(const TableCellViewInfo* cell,
                                                                     int32_t& x) const {
  if (!cell) return;
  const core::Rect bounds = cell->GetTableViewInfo()->GetCellBounds(*cell);
  const int32_t textLeft = bounds.Left + (cell->TextLeft() - cell->Left());
  x = std::min(std::max(x, textLeft), textLeft + cell->TextWidth());
}

DocumentModelPosition NextCaretPositionVerticalDirectionCalculator::CalculateNextPosition(
    CaretPosition& caret) {
  // The remembered X: repeated vertical moves stay in the column where they began.
  int32_t x = caret.X();
  if (!caret.Update(Level::Row)) return InvalidPosition();
  const Target target = FindTargetRow(caret, x);
  if (!target.TargetRow || !target.TargetPage) return InvalidPosition();
  return GetTargetPosition(*target.TargetPage, *target.TargetRow, x);
}

NextCaretPositionVerticalDirectionCalculator::Target
NextCaretPositionVerticalDirectionCalculator::FindTargetRow(CaretPosition& caret, int32_t& x) {
  DocumentLayoutPosition& layout = caret.LayoutPosition();
  Column& column = *layout.Column;
  int32_t index = RowIndexInColumn(column, layout.Row);
  if (index < 0) return {};
  TableCellViewInfo* cell = layout.Row->GetCellViewInfo();
  // After a forward selection ending at a row's start in a cell, the visible end is the
  // row before.
  const Selection& selection = *control_->InnerControl()->DocumentModel()->GetSelection();
  if (cell && selection.Length() != 0 && selection.Start() < selection.End() &&
      layout.Row->GetFirstPosition(ActivePieceTable()).LogPosition == caret.LogPosition()) {
    TableCellViewInfo* visible = VisibleEndCell(*cell, column, index);
    // A visible end above the table: going down, the caret's own row is the one below it.
    if (!visible && Down()) {
      ClampCaretXToCell(cell, x);
      return {layout.Row, layout.Page};
    }
    cell = visible;
  }
  ClampCaretXToCell(cell, x);
  const int32_t count = column.Rows().Count();
  const bool atEdge = Down() ? index + 1 >= count : index == 0;
  if (atEdge || IsAtNestedCellsEdge(column, cell, index))
    return ObtainTargetRowOnNeighbourPage(*layout.Page, x);
  Row* row = TargetRowInColumn(index, x, cell, column);
  if (!row) return ObtainTargetRowOnNeighbourPage(*layout.Page, x);
  return {row, layout.Page};
}

namespace {

// The last cell of the row that does not continue a vertical merge (the last cell without
// one).
TableCellViewInfo* LastStartingCell(const TableRowViewInfoBase& row) {
  const TableCellViewInfoCollection& cells = row.Cells();
  for (int32_t i = cells.Count() - 1; i >= 0; --i)
    if (!cells[i]->Cell()->IsContinueVerticalMerging()) return cells[i];
  return cells.Last();
}

}  // namespace

TableCellViewInfo* NextCaretPositionVerticalDirectionCalculator::VisibleEndCell(
    TableCellViewInfo& cell, const Column& column, int32_t& index) const {
  index = std::max(0, index - 1);
  TableCellViewInfo* before = column.Rows().Items(index)->GetCellViewInfo();
  // Outside tables, or in another cell of the same table: that cell.
  if (!before || before->Cell()->GetTable() == cell.Cell()->GetTable()) return before;
  // A table nested in the caret's cell: the cell's own rows hold it.
  if (Selection::FirstCellIsParentCellForSecondCellsTable(cell.Cell(), before->Cell()))
    return &cell;
  const Selection& selection = *control_->InnerControl()->DocumentModel()->GetSelection();
  TableCellViewInfo* result = nullptr;
  if (selection.FirstAndSecondCellHaveCommonTableButSecondCellNotParentForFirstCell(
          cell.Cell(), before->Cell())) {
    if (TableRowViewInfoBase* row = before->GetTableRow()) result = LastStartingCell(*row);
  } else if (TableRowViewInfoBase* row = cell.GetTableRow()) {
    const int32_t position = row->Cells().IndexOf(&cell);
    if (position == 0 && row->Previous()) {
      result = LastStartingCell(*row->Previous());
    } else {
      for (int32_t i = position - 1; i >= 0 && !result; --i)
        if (!row->Cells()[i]->Cell()->IsContinueVerticalMerging()) result = row->Cells()[i];
    }
  }
  if (!result) return before;
  const int32_t last = result->GetLastRowIndex(column);
  if (last >= 0 && last < column.Rows().Count()) index = last;
  return result;
}

bool NextCaretPositionVerticalDirectionCalculator::IsCellAtTableEdge(
    const TableCellViewInfo& cell) const {
  if (!Down()) return cell.TopAnchorIndex() == 0;
  return cell.BottomAnchorIndex() + 1 == cell.GetTableViewInfo()->Anchors().Count();
}

bool NextCaretPositionVerticalDirectionCalculator::IsAtNestedCellsEdge(const Column& column,
                                                                       TableCellViewInfo* cell,
                                                                       int32_t index) const {
  if (!cell || column.Rows().Count() == 0 || !IsCellAtTableEdge(*cell)) return false;
  auto edgeIndex = [&](const TableCellViewInfo& c) {
    return Down() ? c.GetLastRowIndex(column) : c.GetFirstRowIndex(column);
  };
  if (edgeIndex(*cell) != index) return false;
  Row* edgeRow = Down() ? column.Rows().Last() : column.Rows().First();
  TableCellViewInfo* edgeCell = edgeRow->GetCellViewInfo();
  if (!edgeCell) return false;
  // Up through the cells holding the table: each at its table's edge, the row at its edge.
  const TableCellViewInfo* outer = cell;
  while (TableCellViewInfo* parent = outer->GetTableViewInfo()->ParentTableCellViewInfo()) {
    if (!IsCellAtTableEdge(*parent) || edgeIndex(*parent) != index) return false;
    outer = parent;
  }
  return OutermostCell(edgeCell)->GetTableViewInfo() == outer->GetTableViewInfo();
}

bool NextCaretPositionVerticalDirectionCalculator::MovesByCells() const {
  if (!Extending()) return false;
  const SelectedTableStructureBase* structure =
      control_->InnerControl()->DocumentModel()->GetSelection()->SelectedCells();
  return structure && (!structure->FirstSelectedCell() || !structure->SelectedOnlyOneCell());
}

void NextCaretPositionVerticalDirectionCalculator::OnLeavingCell(const TableCellViewInfo&) {}

TableCellViewInfo* NextCaretPositionVerticalDirectionCalculator::CellUnderX(
    const TableRowViewInfoBase& row, int32_t x) {
  const TableCellViewInfoCollection& cells = row.Cells();
  if (cells.Empty()) return nullptr;
  // Cells run left to right: the first whose right edge lies past X.
  int32_t low = 0, high = cells.Count() - 1;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    TableCellViewInfo* cell = cells[middle];
    if (cell->GetTableViewInfo()->GetCellBounds(*cell).Right <= x)
      low = middle + 1;
    else
      high = middle;
  }
  // Left of the first cell takes it; a gap (a merged cell shown in an earlier row) has none.
  TableCellViewInfo* cell = cells[low];
  if (low > 0 && x < cell->GetTableViewInfo()->GetCellBounds(*cell).Left) return nullptr;
  return cell;
}

Row* NextCaretPositionVerticalDirectionCalculator::RowToEnter(TableCellViewInfo& cell,
                                                              const Column& column) const {
  const int32_t index = Down() ? cell.GetFirstRowIndex(column) : cell.GetLastRowIndex(column);
  if (index < 0 || index >= column.Rows().Count()) return nullptr;
  return column.Rows().Items(index);
}

Row* NextCaretPositionVerticalDirectionCalculator::EnterTableAt(Row& row, int32_t x,
                                                                const Column& column) const {
  TableCellViewInfo* outer = OutermostCell(row.GetCellViewInfo());
  TableRowViewInfoBase* tableRow = outer ? outer->GetTableRow() : nullptr;
  TableCellViewInfo* cell = tableRow ? CellUnderX(*tableRow, x) : nullptr;
  if (!cell) return &row;
  // A cell continuing from the previous page may have no rows here: the next one that has.
  if (Row* entered = RowToEnter(*cell, column)) return entered;
  for (int32_t i = 0; i < tableRow->Cells().Count(); ++i)
    if (Row* entered = RowToEnter(*tableRow->Cells()[i], column)) return entered;
  return &row;
}

Row* NextCaretPositionVerticalDirectionCalculator::TargetRowInColumn(int32_t index, int32_t x,
                                                                     TableCellViewInfo* cell,
                                                                     Column& column) {
  if (cell) return TargetRowFromCell(index, x, *cell, column);
  Row* row = column.Rows().Items(Down() ? index + 1 : std::max(index - 1, 0));
  if (!row->GetCellViewInfo()) return row;
  return EnterTableAt(*row, x, column);
}

Row* NextCaretPositionVerticalDirectionCalculator::TargetRowFromCell(int32_t index, int32_t x,
                                                                     TableCellViewInfo& cell,
                                                                     Column& column) {
  const RowCollection& rows = column.Rows();
  const int32_t first = cell.GetFirstRowIndex(column);
  const int32_t last = cell.GetLastRowIndex(column);
  // The cell under X in the neighbouring table rows (past the rows a vertically merged cell
  // spans).
  TableCellViewInfo* neighbour = nullptr;
  for (TableRowViewInfoBase* tableRow = cell.GetTableRow(); tableRow;) {
    tableRow = Down() ? tableRow->Next() : tableRow->Previous();
    if (!tableRow) break;
    TableCellViewInfo* under = CellUnderX(*tableRow, x);
    if (under && under != &cell && under->Cell() != cell.Cell()) {
      neighbour = under;
      break;
    }
  }
  // A selection going cell by cell enters the neighbouring cell from any row of this one.
  if (neighbour && MovesByCells())
    if (Row* entered = RowToEnter(*neighbour, column)) return entered;
  // The next row of the cell itself or of a table nested in it; a merged cell's paragraph
  // range also spans rows of the cells beside it, which are passed.
  const int32_t step = Down() ? 1 : -1;
  for (int32_t j = index + step; j >= first && j <= last && j >= 0 && j < rows.Count(); j += step) {
    Row* next = rows.Items(j);
    TableCellViewInfo* nextCell = next->GetCellViewInfo();
    if (nextCell == &cell) return next;
    // Entering a table nested in the cell: the nested cell under X.
    if (TableCellViewInfo* nested = CellBelow(nextCell, &cell)) {
      if (TableRowViewInfoBase* tableRow = nested->GetTableRow())
        if (TableCellViewInfo* under = CellUnderX(*tableRow, x))
          if (Row* entered = RowToEnter(*under, column)) return entered;
      return next;
    }
  }
  if (neighbour)
    if (Row* entered = RowToEnter(*neighbour, column)) return entered;
  OnLeavingCell(cell);
  // Leaving the table at its edge: the row before or after the table's rows in the column,
  // which may lie in the parent cell or in another of its cells.
  TableViewInfo& table = *cell.GetTableViewInfo();
  int32_t tableFirst = first, tableLast = last;
  for (int32_t i = 0; i < table.Cells().Count(); ++i) {
    const int32_t f = table.Cells()[i]->GetFirstRowIndex(column);
    const int32_t l = table.Cells()[i]->GetLastRowIndex(column);
    if (f >= 0) tableFirst = std::min(tableFirst, f);
    tableLast = std::max(tableLast, l);
  }
  TableCellViewInfo* parent = table.ParentTableCellViewInfo();
  const int32_t beyond = Down() ? tableLast + 1 : tableFirst - 1;
  if (beyond < 0 || beyond >= rows.Count()) return nullptr;
  Row* row = rows.Items(beyond);
  TableCellViewInfo* rowCell = row->GetCellViewInfo();
  if (parent && rowCell != parent && !CellBelow(rowCell, parent))
    return TargetRowFromCell(
        Down() ? parent->GetLastRowIndex(column) : parent->GetFirstRowIndex(column), x, *parent,
        column);
  if (rowCell && !parent) return EnterTableAt(*row, x, column);
  return row;
}

NextCaretPositionVerticalDirectionCalculator::Target
NextCaretPositionVerticalDirectionCalculator::ObtainTargetRowOnNeighbourPage(const Page& page,
                                                                             int32_t x) {
  RichTextView& view = *control_->ActiveView();
  const PageCollection& pages = view.FormattingControllerPages();
  int32_t index = page.PageIndex;
  if (index < 0 || index >= pages.Count() || pages.Items(index) != &page) return {};
  Page* target = nullptr;
  if (PageViewInfoGenerator* generator = view.PageViewInfoGenerator()) {
    // The page row above or below, shown or not, and its page under the caret's X on the
    // screen; X becomes a logical X of that page.
    const int32_t rowIndex = generator->GetRowIndexOfPage(index);
    std::unique_ptr<PageViewInfoRow> own = generator->CreateRow(rowIndex);
    std::unique_ptr<PageViewInfoRow> neighbour = generator->CreateRow(rowIndex + (Down() ? 1 : -1));
    PageViewInfo* info = own ? own->FindPage(&page) : nullptr;
    if (!info || !neighbour) return {};
    const core::Point physical = generator->CreatePhysicalPoint(*info, {x, 0});
    PageViewInfo* entered = neighbour->GetPageAtPoint({physical.X, neighbour->Bounds.Top}, false);
    if (!entered) return {};
    x = generator->CreateLogicalPoint(*entered, physical).X;
    target = entered->Page();
  } else {
    index += Down() ? 1 : -1;
    if (index < 0 || index >= pages.Count()) return {};
    target = pages.Items(index);
  }
  Column* column = GetTargetColumn(*target, x);
  if (!column || column->Rows().Count() == 0) return {};
  Row* row = Down() ? column->Rows().First() : column->Rows().Last();
  if (row->GetCellViewInfo()) row = EnterTableAt(*row, x, *column);
  return {row, target};
}

Column* NextCaretPositionVerticalDirectionCalculator::GetTargetColumn(Page& page, int32_t x) const {
  PageArea* area = nullptr;
  CustomPieceTable* story = ActivePieceTable();
  if (page.Header() && page.Header()->PieceTable() == story)
    area = page.Header();
  else if (page.Footer() && page.Footer()->PieceTable() == story)
    area = page.Footer();
  else if (story->ContentType() && story->ContentType()->IsNote()) {
    // A note goes on over columns and pages: its part on that page (the last one going up).
    if (const FootNotePageAreaList* notes = page.InnerFootNotes())
      for (FootNotePageArea* note : *notes) {
        if (note->PieceTable() != story) continue;
        area = note;
        if (Down()) break;
      }
  } else if (page.Areas().Count() > 0) {
    area = Down() ? page.Areas().First() : page.Areas().Last();
  }
  if (!area || area->Columns().Count() == 0) return nullptr;
  // Columns run left to right: the one under X, else the nearest.
  const ColumnCollection& columns = area->Columns();
  for (int32_t i = 0; i < columns.Count(); ++i)
    if (x < columns.Items(i)->Bounds.Right) return columns.Items(i);
  return columns.Last();
}

DocumentModelPosition NextCaretPositionVerticalDirectionCalculator::GetTargetPosition(
    Page& page, Row& row, int32_t x) const {
  PieceTable* story = ActivePieceTable();
  RichTextView& view = *control_->ActiveView();
  RichTextHitTestRequest request;
  request.PieceTable = story;
  request.LogicalPoint = {x, (row.Bounds.Top + row.Bounds.Bottom) / 2};
  request.DetailsLevel = Level::Character;
  // The row's own boxes and characters: the nearest to X, whatever lies beside the row.
  RichTextHitTestResultCore result(&view.DocumentLayout(), story, -1);
  BoxHitTestCalculator calculator(request, result);
  calculator.SetHitPage(&page);
  calculator.SetHitRow(&row);
  calculator.CalcHitTest(row);
  // A row of another story (a header, a text box) is no target.
  if (result.GetPieceTable() != story || result.Row.Get() != &row ||
      !result.IsValid(Level::Character))
    return InvalidPosition();
  DocumentModelPosition position = result.Character->GetFirstPosition(story);
  const core::Rect& bounds = result.Character->Bounds;
  const int32_t rowLast = row.GetLastPosition(story).LogPosition;
  if (position.LogPosition < rowLast && bounds.Left <= x && x < bounds.Right &&
      x > (bounds.Left + bounds.Right) / 2)
    position = DocumentModelPosition::FromLogPosition(story, position.LogPosition + 1);
  return position;
}

DocumentModelPosition ExtendNextCaretPositionLineUpCalculator::InvalidPosition() const {
  return DocumentModelPosition::FromParagraphStart(ActivePieceTable(), 0);
}

DocumentModelPosition ExtendNextCaretPositionLineDownCalculator::InvalidPosition() const {
  PieceTable* story = ActivePieceTable();
  return DocumentModelPosition::FromParagraphEnd(story, story->Paragraphs().Count() - 1);
}

void ExtendNextCaretPositionLineDownCalculator::OnLeavingCell(const TableCellViewInfo& cell) {
  // A selection begun in the cell holding this table goes on from that cell alone.
  Selection& selection = *Control()->InnerControl()->DocumentModel()->GetSelection();
  SelectedTableStructureBase* structure = selection.SelectedCells();
  const TableCellViewInfo* parent = cell.GetTableViewInfo()->ParentTableCellViewInfo();
  if (!structure || !structure->FirstSelectedCell() || !parent ||
      parent->Cell() != structure->FirstSelectedCell())
    return;
  selection.SetSelectedCells(new SelectedCellsCollection(structure->FirstSelectedCell(),
                                                         structure->OriginalStartLogPosition()));
}

void ExtendNextCaretPositionLineDownCalculator::ClampCaretXToCell(const TableCellViewInfo* cell,
                                                                  int32_t& x) const {
  if (!cell) return;
  const core::Rect bounds = cell->GetTableViewInfo()->GetCellBounds(*cell);
  x = bounds.Left + bounds.Width() - 10;
}

}  // namespace qv::wp
