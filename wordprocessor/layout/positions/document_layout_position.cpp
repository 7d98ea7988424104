// Layout positions: the nodes showing a log position, searched level by level.
#include "wordprocessor/layout/positions/document_layout_position.h"

#include "wordprocessor/layout/tables/table_view_infos.h"

namespace qv::wp {

namespace {

// Compares the log position with a node showing the positions from its first to its last:
// positive when the position lies before it, 0 inside, negative after.
int CompareWithNode(int32_t logPosition, const Box& node, CustomPieceTable* pieceTable) {
  if (logPosition < node.GetFirstPosition(pieceTable).LogPosition) return 1;
  return logPosition > node.GetLastPosition(pieceTable).LogPosition ? -1 : 0;
}

// The node showing the position; a position before every node goes to the first one, one
// after every node to none (-1).
template <typename List>
int32_t FindNodeIndex(const List& nodes, int32_t logPosition, CustomPieceTable* pieceTable) {
  bool found = false;
  const int32_t index = BinarySearchItems(
      nodes, [&](const Box& node) { return CompareWithNode(logPosition, node, pieceTable); },
      &found);
  if (found) return index;
  if (index == 0) return nodes.Count() == 0 ? -1 : 0;
  return index < nodes.Count() ? index : -1;
}

}  // namespace

bool DocumentLayoutPosition::Update(const PageCollection& pages, DocumentLayoutDetailsLevel level) {
  if (IsValid(level)) return true;
  detailsLevel_ = UpdateCore(pages, level);
  return IsValid(level);
}

int32_t DocumentLayoutPosition::GetPageIndex(const PageCollection& pages) const {
  return FindNodeIndex(pages, logPosition_, pieceTable_);
}

wp::PageArea* DocumentLayoutPosition::LookupPageArea(const wp::Page& page) const {
  BoxListOf<wp::PageArea> areas(false);
  for (wp::PageArea* area : page.Areas())
    if (area->PieceTable() == pieceTable_) areas.Add(area);
  const int32_t index = FindNodeIndex(areas, logPosition_, pieceTable_);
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
    const int32_t index = FindNodeIndex(PageArea->Columns(), logPosition_, pieceTable_);
    if (index < 0) return Level::PageArea;
    Column = PageArea->Columns().Items(index);
  }
  if (level == Level::Column) return Level::Column;
  if (!IsValid(Level::TableCell)) TableCell = nullptr;
  if (level <= Level::TableCell) return Level::TableCell;
  if (!IsValid(Level::Row)) {
    bool found = false;
    const RowCollection& rows = Column->Rows();
    const int32_t index = BinarySearchItems(
        rows, [&](const wp::Box& row) { return CompareWithNode(logPosition_, row, pieceTable_); },
        &found);
    if (!found) return Level::Column;
    Row = rows.Items(index);
    TableCell = Row->GetCellViewInfo();
  }
  return Level::Row;
}

}  // namespace qv::wp
