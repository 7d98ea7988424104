// The laid-out document as its readers walk it: pages holding page areas, areas holding
// columns, columns holding rows of boxes, with the first and last model position each node
// shows; and the layout position that finds, level by level, the nodes showing a model
// position. Everything is in layout units. The formatter fills the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class TableCell;

namespace document_layout_impl {
// The model position of a formatter position of the story.
inline DocumentModelPosition ToModelPosition(CustomPieceTable* pieceTable,
                                             FormatterPosition position) {
  DocumentModelPosition result = DocumentModelPosition::FromRunStart(pieceTable, position.RunIndex);
  result.LogPosition += position.Offset;
  return result;
}

// Binary search over nodes in position order: 0 when the node shows the log position,
// positive when the position lies before it, negative after. The index found, or -1 with
// `insertion` where the position would go.
template <typename List, typename Compare>
int32_t BinarySearchNodes(const List& nodes, Compare compare, int32_t& insertion) {
  int32_t low = 0;
  int32_t high = static_cast<int32_t>(nodes.size()) - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int result = compare(*nodes[static_cast<size_t>(middle)]);
    if (result == 0) return middle;
    if (result < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  insertion = low;
  return -1;
}

// Compares a log position with a node showing the positions from `first` to `last`.
inline int CompareWithRange(int32_t logPosition, int32_t first, int32_t last) {
  if (logPosition < first) return 1;
  return logPosition > last ? -1 : 0;
}
}  // namespace document_layout_impl

// The place of one table cell on a page.
class TableCellViewInfo {
 public:
  TableCell* Cell = nullptr;
  core::Rect Bounds;
  int32_t Left() const { return Bounds.Left; }
  int32_t Width() const { return Bounds.Width(); }
};

// A laid-out row; a row inside a table cell knows the cell's view info (not owned).
class Row : public SimpleRow {
 public:
  core::Rect Bounds;
  TableCellViewInfo* CellViewInfo = nullptr;

  bool IsTableCellRow() const { return CellViewInfo != nullptr; }
  // The first and the last character of the row (only rows with boxes are asked).
  DocumentModelPosition GetFirstPosition(CustomPieceTable* pieceTable) const {
    return document_layout_impl::ToModelPosition(pieceTable, GetFirstFormatterPosition());
  }
  DocumentModelPosition GetLastPosition(CustomPieceTable* pieceTable) const {
    return document_layout_impl::ToModelPosition(pieceTable, GetLastFormatterPosition());
  }
};

class Column {
 public:
  core::Rect Bounds;
  std::vector<std::unique_ptr<Row>> Rows;

  bool IsEmpty() const { return Rows.empty(); }
  // From the first or last row; the largest position when the column has no row.
  DocumentModelPosition GetFirstPosition(CustomPieceTable* pieceTable) const {
    return IsEmpty() ? DocumentModelPosition::MaxValue()
                     : Rows.front()->GetFirstPosition(pieceTable);
  }
  DocumentModelPosition GetLastPosition(CustomPieceTable* pieceTable) const {
    return IsEmpty() ? DocumentModelPosition::MaxValue() : Rows.back()->GetLastPosition(pieceTable);
  }
};

// A stretch of one story on a page (the main text of a section).
class PageArea {
 public:
  explicit PageArea(CustomPieceTable* pieceTable) : pieceTable_(pieceTable) {}
  CustomPieceTable* PieceTable() const { return pieceTable_; }
  core::Rect Bounds;
  std::vector<std::unique_ptr<Column>> Columns;

  bool IsEmpty() const { return Columns.empty() || Columns.front()->IsEmpty(); }
  DocumentModelPosition GetFirstPosition(CustomPieceTable* pieceTable) const {
    return Columns.empty() ? DocumentModelPosition::MaxValue()
                           : Columns.front()->GetFirstPosition(pieceTable);
  }
  DocumentModelPosition GetLastPosition(CustomPieceTable* pieceTable) const {
    return Columns.empty() ? DocumentModelPosition::MaxValue()
                           : Columns.back()->GetLastPosition(pieceTable);
  }

 private:
  CustomPieceTable* pieceTable_;
};

class Page {
 public:
  // A header's or footer's page shows the number of the page it belongs to.
  explicit Page(Page* pageNumberSource = nullptr) : pageNumberSource_(pageNumberSource) {}

  // The page whose number this page shows: the given one, else the page itself.
  Page* PageNumberSource() { return pageNumberSource_ ? pageNumberSource_ : this; }

  core::Rect Bounds;
  // The area inside the page margins.
  core::Rect ClientBounds;
  // The index in the document layout's pages; -1 until placed.
  int32_t PageIndex = -1;
  // The number the page shows; -1 until set.
  int32_t PageOrdinal = -1;
  std::vector<std::unique_ptr<PageArea>> Areas;

  bool IsEmpty() const { return Areas.empty() || Areas.front()->IsEmpty(); }
  // The first or last area showing the story, or null.
  PageArea* GetActiveFirstArea(const CustomPieceTable* pieceTable) const {
    for (const auto& area : Areas)
      if (area->PieceTable() == pieceTable) return area.get();
    return nullptr;
  }
  PageArea* GetActiveLastArea(const CustomPieceTable* pieceTable) const {
    for (auto it = Areas.rbegin(); it != Areas.rend(); ++it)
      if ((*it)->PieceTable() == pieceTable) return it->get();
    return nullptr;
  }
  // The first position of the story on the page; the largest position when the page is
  // empty or does not show the story.
  DocumentModelPosition GetFirstPosition(CustomPieceTable* pieceTable) const {
    PageArea* area = IsEmpty() ? nullptr : GetActiveFirstArea(pieceTable);
    return area ? area->GetFirstPosition(pieceTable) : DocumentModelPosition::MaxValue();
  }
  // The last position of the story on the page: the largest position when the page is
  // empty, the null position when the story has no area on it.
  DocumentModelPosition GetLastPosition(CustomPieceTable* pieceTable) const {
    if (IsEmpty()) return DocumentModelPosition::MaxValue();
    PageArea* area = GetActiveLastArea(pieceTable);
    return area ? area->GetLastPosition(pieceTable) : DocumentModelPosition::Null();
  }

 private:
  Page* pageNumberSource_;
};

class DocumentLayout;

// Where a model position is shown: the page, page area, column, table cell and row, found
// down to the level asked. A position does not follow later layout changes; Invalidate
// makes the next Update search again.
class DocumentLayoutPosition {
 public:
  DocumentLayoutPosition(DocumentLayout* documentLayout, CustomPieceTable* pieceTable,
                         int32_t logPosition)
      : documentLayout_(documentLayout), pieceTable_(pieceTable), logPosition_(logPosition) {}
  virtual ~DocumentLayoutPosition() = default;

  DocumentLayout* GetDocumentLayout() const { return documentLayout_; }
  CustomPieceTable* GetPieceTable() const { return pieceTable_; }
  int32_t LogPosition() const { return logPosition_; }
  void SetLogPosition(int32_t value) { logPosition_ = value; }
  DocumentLayoutDetailsLevel GetDetailsLevel() const { return detailsLevel_; }
  bool IsValid(DocumentLayoutDetailsLevel level) const { return detailsLevel_ >= level; }
  void Invalidate() { detailsLevel_ = DocumentLayoutDetailsLevel::None; }
  // Hit testing builds positions by hand: raises the level to `level` when it is lower.
  DocumentLayoutPosition& IncreaseDetailsLevel(DocumentLayoutDetailsLevel level) {
    if (detailsLevel_ < level) detailsLevel_ = level;
    return *this;
  }

  wp::Page* Page = nullptr;
  wp::PageArea* PageArea = nullptr;
  wp::Column* Column = nullptr;
  TableCellViewInfo* TableCell = nullptr;
  wp::Row* Row = nullptr;
  wp::Box* Box = nullptr;

  // True when the position is, or now becomes, valid down to the level; the levels already
  // valid keep their nodes.
  bool Update(const std::vector<std::unique_ptr<wp::Page>>& pages,
              DocumentLayoutDetailsLevel level) {
    if (IsValid(level)) return true;
    detailsLevel_ = UpdateCore(pages, level);
    return IsValid(level);
  }

 protected:
  using Level = DocumentLayoutDetailsLevel;

  virtual Level UpdateCore(const std::vector<std::unique_ptr<wp::Page>>& pages, Level level) {
    if (level < Level::Page) return Level::None;
    if (!IsValid(Level::Page)) {
      const int32_t index = GetPageIndex(pages);
      if (index < 0) return Level::None;
      Page = pages[static_cast<size_t>(index)].get();
    }
    if (level == Level::Page) return Level::Page;
    if (!IsValid(Level::PageArea)) {
      PageArea = LookupPageArea(*Page);
      if (!PageArea) return Level::Page;
    }
    if (level == Level::PageArea) return Level::PageArea;
    if (!IsValid(Level::Column)) {
      const int32_t index = GetNodeIndex(PageArea->Columns);
      if (index < 0) return Level::PageArea;
      Column = PageArea->Columns[static_cast<size_t>(index)].get();
    }
    if (level == Level::Column) return Level::Column;
    if (!IsValid(Level::TableCell)) TableCell = nullptr;
    if (level <= Level::TableCell) return Level::TableCell;
    if (!IsValid(Level::Row)) {
      int32_t insertion = 0;
      int32_t index = document_layout_impl::BinarySearchNodes(
          Column->Rows, [this](const wp::Row& row) { return CompareWith(row); }, insertion);
      if (index < 0) return Level::Column;
      Row = Column->Rows[static_cast<size_t>(index)].get();
    }
    return Level::Row;
  }

  // The page showing the position: a position before every page goes to the first one,
  // one past every page to none.
  virtual int32_t GetPageIndex(const std::vector<std::unique_ptr<wp::Page>>& pages) const {
    return GetNodeIndex(pages);
  }
  virtual wp::PageArea* LookupPageArea(const wp::Page& page) const {
    std::vector<wp::PageArea*> areas;
    for (const auto& area : page.Areas)
      if (area->PieceTable() == pieceTable_) areas.push_back(area.get());
    const int32_t index = GetNodeIndex(areas);
    return index < 0 ? nullptr : areas[static_cast<size_t>(index)];
  }

 private:
  template <typename Node>
  int CompareWith(const Node& node) const {
    return document_layout_impl::CompareWithRange(logPosition_,
                                                  node.GetFirstPosition(pieceTable_).LogPosition,
                                                  node.GetLastPosition(pieceTable_).LogPosition);
  }
  template <typename List>
  int32_t GetNodeIndex(const List& nodes) const {
    int32_t insertion = 0;
    const int32_t index = document_layout_impl::BinarySearchNodes(
        nodes, [&](const auto& node) { return CompareWith(node); }, insertion);
    if (index >= 0) return index;
    if (insertion == 0) return nodes.empty() ? -1 : 0;
    return insertion < static_cast<int32_t>(nodes.size()) ? insertion : -1;
  }

  DocumentLayout* documentLayout_;
  CustomPieceTable* pieceTable_;
  int32_t logPosition_;
  DocumentLayoutDetailsLevel detailsLevel_ = DocumentLayoutDetailsLevel::None;
};

// The pages of a laid-out document, in order (owned).
class DocumentLayout {
 public:
  std::vector<std::unique_ptr<wp::Page>> Pages;

  // A new position of the story's log position (the caller owns it); the preferred page
  // index (-1 for none) concerns stories shown on several pages.
  std::unique_ptr<DocumentLayoutPosition> CreateLayoutPosition(CustomPieceTable* pieceTable,
                                                               int32_t logPosition,
                                                               int32_t /*preferredPageIndex*/) {
    return std::make_unique<DocumentLayoutPosition>(this, pieceTable, logPosition);
  }
};

}  // namespace qv::wp
