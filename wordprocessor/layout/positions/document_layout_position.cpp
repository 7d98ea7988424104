// Layout positions: the nodes showing a log position, searched level by level.
#include "wordprocessor/layout/positions/document_layout_position.h"

#include <utility>

#include "wordprocessor/layout/positions/character_level_exporter.h"

#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

void HoldNode(ReferencedObject* node) {
  if (node) node->IncrementReference();
}
void DropNode(ReferencedObject* node) {
  if (node && node->DecrementReference() == 0) delete node;
}
// A table row keeps its view info too.
void HoldNode(TableRowViewInfoBase* row) {
  if (!row) return;
  row->IncrementReference();
  HoldNode(row->GetTableViewInfo());
}
void DropNode(TableRowViewInfoBase* row) {
  if (!row) return;
  TableViewInfo* table = row->GetTableViewInfo();
  DropNode(static_cast<ReferencedObject*>(row));
  DropNode(table);
}

}  // namespace

template <typename T>
PositionNode<T>::PositionNode(T* node) : node_(node) {
  HoldNode(node_);
}

template <typename T>
PositionNode<T>& PositionNode<T>::operator=(T* node) {
  // The new node first: it may be held only through the old one.
  HoldNode(node);
  T* old = std::exchange(node_, node);
  DropNode(old);
  return *this;
}

template <typename T>
PositionNode<T>::~PositionNode() {
  DropNode(node_);
}

template class PositionNode<PageArea>;
template class PositionNode<Column>;
template class PositionNode<TableRowViewInfoBase>;
template class PositionNode<TableCellViewInfo>;
template class PositionNode<Row>;
template class PositionNode<Box>;
template class PositionNode<FloatingObjectBox>;

namespace {

// Compares the log position with a node showing the positions from its first to its last:
// positive when the position lies before it, 0 inside, negative after.
int CompareWithNode(int32_t logPosition, const Box& node, CustomPieceTable* pieceTable) {
  if (logPosition < node.GetFirstPosition(pieceTable).LogPosition) return 1;
  return logPosition > node.GetLastPosition(pieceTable).LogPosition ? -1 : 0;
}

// Whether a node carries on a table from the node before it: a column beginning inside a
// table that started in the previous column, a page area or page by its first column.
bool IsContinuation(const Column& column) {
  return column.IsIntersectedWithPrevColumn();
}
bool IsContinuation(const PageArea& area) {
  return !area.Columns().Empty() && IsContinuation(*area.Columns().First());
}
bool IsContinuation(const Page& page) {
  return !page.Areas().Empty() && IsContinuation(*page.Areas().First());
}

int Compare(const ExactPageComparable& key, const Page& page) {
  return key.ExactPageAndLogPositionCompare(page);
}
int Compare(const ExactPageComparable& key, const PageArea& area) {
  return key.ExactPageAreaAndLogPositionCompare(area);
}
int Compare(const ExactPageComparable& key, const Column& column) {
  return key.ExactColumnAndLogPositionCompare(column);
}

// The node showing the position. A position before every node goes to the first one; one
// between two nodes to the later, searched again by first positions from the start of the
// run of continuations before it (a table split over columns shows positions in the later
// part that the earlier one's bounds do not hold); one after every node to the last when
// `useLast` holds, else to none (-1).
template <typename T>
int32_t FindBoxIndex(const BoxListOf<T>& nodes, int32_t logPosition, CustomPieceTable* pieceTable,
                     bool useLast) {
  const ExactPageComparable key(pieceTable, logPosition);
  bool found = false;
  const int32_t n = BinarySearchItems(
      nodes, [&](const T& node) { return Compare(key, node); }, &found);
  if (found) return n;
  if (n - 1 < 0) return nodes.Count() == 0 ? -1 : 0;
  int32_t start = n - 1;
  while (start > 0 && IsContinuation(*nodes.Items(start))) --start;
  int32_t low = start;
  int32_t high = n - 1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const int32_t first = nodes.Items(mid)->GetFirstPosition(pieceTable).LogPosition;
    if (first == logPosition) return mid;
    if (first > logPosition)
      high = mid - 1;
    else
      low = mid + 1;
  }
  if (low < nodes.Count()) return low;
  return useLast ? nodes.Count() - 1 : -1;
}

}  // namespace

void DocumentLayoutPosition::CopyFrom(const DocumentLayoutPosition& source, Level level) {
  detailsLevel_ = level;
  logPosition_ = source.logPosition_;
  FloatingObjectBoxPage = source.FloatingObjectBoxPage;
  if (level >= Level::Page) Page = source.Page;
  if (level >= Level::PageArea) PageArea = source.PageArea;
  if (level >= Level::Column) Column = source.Column;
  if (level >= Level::TableRow) TableRow = source.TableRow;
  if (level >= Level::TableCell) TableCell = source.TableCell;
  if (level >= Level::Row) Row = source.Row;
  if (level >= Level::Box) Box = source.Box;
  if (level >= Level::Character) Character = source.Character;
}

namespace {

// The log positions a cell's paragraphs cover, both ends included.
int CompareWithCell(int32_t logPosition, const TableCell& cell, CustomPieceTable* pieceTable) {
  const ParagraphBaseCollection& paragraphs = pieceTable->Paragraphs();
  if (logPosition < paragraphs.GetItemBase(cell.StartParagraphIndex())->LogPosition()) return 1;
  return logPosition > paragraphs.GetItemBase(cell.EndParagraphIndex())->EndLogPosition() ? -1 : 0;
}

TableCellViewInfo* SearchCells(const TableViewInfo& table, int32_t logPosition,
                               CustomPieceTable* pieceTable) {
  const TableCellViewInfoCollection& cells = table.Cells();
  int32_t low = 0;
  int32_t high = cells.Count() - 1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const int compare = CompareWithCell(logPosition, *cells[mid]->Cell(), pieceTable);
    if (compare == 0) return cells[mid];
    if (compare < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return nullptr;
}

}  // namespace

TableCellViewInfo* DocumentLayoutPosition::BinarySearchTableCell(
    const TableViewInfoCollection& tables) const {
  const TableViewInfo* table = nullptr;
  // Nested tables come after the tables holding them: the last one that holds the
  // position is the innermost.
  for (int32_t i = tables.Count() - 1; i >= 0 && !table; --i) {
    const TableViewInfo& candidate = *tables[i];
    if (candidate.Cells().Empty()) continue;
    // Not before the first cell and not after the last.
    if (CompareWithCell(logPosition_, *candidate.Cells().First()->Cell(), pieceTable_) <= 0 &&
        CompareWithCell(logPosition_, *candidate.Cells().Last()->Cell(), pieceTable_) >= 0)
      table = &candidate;
  }
  if (!table) return nullptr;
  if (TableCellViewInfo* cell = SearchCells(*table, logPosition_, pieceTable_)) return cell;
  // A cell continuing a vertical merge is shown by the group's first cell.
  const ParagraphBaseCollection& paragraphs = pieceTable_->Paragraphs();
  const int32_t index = paragraphs.SearchByLogPosition(logPosition_);
  if (index < 0 || index >= paragraphs.Count()) RaiseInternalError();
  const auto* paragraph = dynamic_cast<const SimpleParagraph*>(paragraphs.GetItemBase(index));
  auto* cell = paragraph ? dynamic_cast<wp::TableCell*>(paragraph->GetCellCore()) : nullptr;
  if (!cell) RaiseInternalError();
  const wp::TableCell* first = cell->GetTable()->GetFirstCellInVerticalMergingGroup(cell);
  if (!first) return nullptr;
  return SearchCells(*table, paragraphs.GetItemBase(first->StartParagraphIndex())->LogPosition(),
                     pieceTable_);
}

bool DocumentLayoutPosition::Update(const PageCollection& pages, DocumentLayoutDetailsLevel level,
                                    bool useLastAvailablePosition) {
  SetUseLastAvailablePosition(useLastAvailablePosition);
  if (IsValid(level)) return true;
  detailsLevel_ = UpdateCore(pages, level);
  return IsValid(level);
}

int32_t DocumentLayoutPosition::GetPageIndex(const PageCollection& pages) const {
  return FindPageIndex(pages, pieceTable_, logPosition_, GetUseLastAvailablePosition());
}

int32_t DocumentLayoutPosition::FindPageIndex(const PageCollection& pages,
                                              CustomPieceTable* pieceTable, int32_t logPosition,
                                              bool useLastAvailablePosition) {
  return FindBoxIndex(pages, logPosition, pieceTable, useLastAvailablePosition);
}

wp::PageArea* DocumentLayoutPosition::LookupPageArea(const wp::Page& page) const {
  if (page.Header() && page.Header()->PieceTable() == pieceTable_) return page.Header();
  if (page.Footer() && page.Footer()->PieceTable() == pieceTable_) return page.Footer();
  BoxListOf<wp::PageArea> areas(false);
  for (wp::PageArea* area : page.Areas())
    if (area->PieceTable() == pieceTable_) areas.Add(area);
  const int32_t index =
      FindBoxIndex(areas, logPosition_, pieceTable_, GetUseLastAvailablePosition());
  return index < 0 ? nullptr : areas.Items(index);
}

DocumentLayoutPosition::Level DocumentLayoutPosition::UpdateCore(const PageCollection& pages,
                                                                 Level level) {
  if (level < Level::Page) return Level::None;
  if (!IsValid(Level::Page)) {
    const int32_t index = GetPageIndex(pages);
    if (index < 0) return Level::None;
    Page = pages.Items(index);
  }
  if (level == Level::Page) return Level::Page;
  if (!IsValid(Level::PageArea)) {
    PageArea = LookupPageArea(*Page);
    if (!PageArea) return Level::Page;
  }
  if (level == Level::PageArea) return Level::PageArea;
  if (!IsValid(Level::Column)) {
    const int32_t index = FindBoxIndex<wp::Column>(PageArea->Columns(), logPosition_, pieceTable_,
                                                   GetUseLastAvailablePosition());
    if (index < 0) return Level::PageArea;
    Column = PageArea->Columns().Items(index);
  }
  if (level == Level::Column) return Level::Column;
  if (!IsValid(Level::TableCell)) {
    const TableViewInfoCollection* tables = Column->InnerTables();
    TableCell = tables && !tables->Empty() ? BinarySearchTableCell(*tables) : nullptr;
  }
  if (level <= Level::TableCell) return Level::TableCell;
  if (!IsValid(Level::Row)) {
    // In a cell, its rows in the column; past the end of a merged group's first cell, its
    // last row.
    BoxListOf<wp::Row> cellRows(false);
    if (TableCell)
      for (wp::Row* row : TableCell->GetRows(*Column)) cellRows.Add(row);
    const BoxListOf<wp::Row>& rows = TableCell ? cellRows : Column->Rows();
    // Only a row showing the position is taken (a position no row shows is not laid out
    // yet), or the last one for a position past the rows when the position takes it.
    bool found = false;
    int32_t index = BinarySearchItems(
        rows, [&](const wp::Box& row) { return CompareWithNode(logPosition_, row, pieceTable_); },
        &found);
    if (!found) {
      if (index < rows.Count() || rows.Count() == 0 || !TakesLast()) return Level::Column;
      index = rows.Count() - 1;
    }
    Row = rows.Items(index);
  }
  if (level == Level::Row) return Level::Row;
  return UpdateBox(*Row, level);
}

bool DocumentLayoutPosition::TakesLast() const {
  return GetUseLastAvailablePosition() ||
         (TableCell && TableCell->Cell()->VerticalMerging() == MergingState::Restart);
}

DocumentLayoutPosition::Level DocumentLayoutPosition::UpdateBox(const wp::Row& row, Level level) {
  if (!IsValid(Level::Box)) {
    const BoxCollection& boxes = row.Boxes();
    int32_t index = boxes.BinarySearchBoxIndex(pieceTable_, logPosition_);
    if (index >= boxes.Count()) {
      if (boxes.Count() == 0 || !GetUseLastAvailablePosition()) return Level::Row;
      index = boxes.Count() - 1;
    }
    Box = boxes.Items(index);
  }
  if (level == Level::Box) return Level::Box;
  return UpdateCharacter(level);
}

DocumentLayoutPosition::Level DocumentLayoutPosition::UpdateCharacter(Level) {
  if (IsValid(Level::Character)) return Level::Character;
  CharacterLevelExporter exporter(pieceTable_, documentLayout_->Measurer());
  const std::unique_ptr<DetailRow> detailRow = documentLayout_->CreateDetailRowForBox(
      *Row, *Box, [&](DetailRow& detail) { exporter.ExportBox(*Box, detail); },
      SuppressSuspendFormatting);
  const CharacterBoxCollection& characters = detailRow->Characters();
  int32_t index = characters.BinarySearchBoxIndex(pieceTable_, logPosition_);
  if (index >= characters.Count()) {
    if (characters.Count() == 0 || !TakesLast()) return Level::Box;
    index = characters.Count() - 1;
  }
  Character = characters.Items(index);
  return Level::Character;
}

}  // namespace qv::wp
