// Where a model position is shown: the page, page area, column, table cell, row, box and
// character, found level by level down to the level asked, each level by binary search. A position
// does not follow later layout changes; Invalidate makes the next Update search again.
#pragma once

#include <cstdint>
#include <vector>

#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {

// A node a position keeps: a reference on it while the position points at it, so that a
// node the formatter drops meanwhile lives until the position lets it go. A table row
// also keeps its table view info. It reads as a plain pointer.
template <typename T>
class PositionNode {
 public:
  PositionNode() = default;
  PositionNode(T* node);  // NOLINT: positions are assigned plain pointers
  PositionNode(const PositionNode& other) : PositionNode(other.node_) {}
  PositionNode& operator=(const PositionNode& other) { return *this = other.node_; }
  PositionNode& operator=(T* node);
  ~PositionNode();
  T* Get() const { return node_; }
  operator T*() const { return node_; }  // NOLINT
  T* operator->() const { return node_; }

 private:
  T* node_ = nullptr;
};

class DocumentLayoutPosition {
 public:
  DocumentLayoutPosition(DocumentLayout* documentLayout, CustomPieceTable* pieceTable,
                         int32_t logPosition)
      : documentLayout_(documentLayout), pieceTable_(pieceTable), logPosition_(logPosition) {}
  virtual ~DocumentLayoutPosition() = default;

  DocumentLayout* GetDocumentLayout() const { return documentLayout_; }
  CustomPieceTable* GetPieceTable() const { return pieceTable_; }
  // Hit testing of any story gives the story of the area hit.
  void SetPieceTable(CustomPieceTable* value) { pieceTable_ = value; }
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

  // The page is not counted: pages live as long as their layout.
  wp::Page* Page = nullptr;
  // The page of a floating object the view hit; the search does not use it.
  wp::Page* FloatingObjectBoxPage = nullptr;
  PositionNode<wp::PageArea> PageArea;
  PositionNode<wp::Column> Column;
  // The table row is set by hit testing only; the search goes from the column to the cell.
  PositionNode<TableRowViewInfoBase> TableRow;
  PositionNode<TableCellViewInfo> TableCell;
  PositionNode<wp::Row> Row;
  PositionNode<wp::Box> Box;
  // Built with a detail row of the box, which is freed after the search: the position keeps
  // the character.
  Counted<CharacterBox> Character;
  // Detail rows are built without the layout's events (that bracket background formatting).
  bool SuppressSuspendFormatting = false;

  // True when the position is, or now becomes, valid down to the level; the levels already
  // valid keep their nodes.
  bool Update(const PageCollection& pages, DocumentLayoutDetailsLevel level) {
    return Update(pages, level, false);
  }
  // The same, a position past the last row, box or character taking the last one when the
  // flag holds and the position honours it.
  bool Update(const PageCollection& pages, DocumentLayoutDetailsLevel level,
              bool useLastAvailablePosition);
  // Plain positions never take the last available node.
  virtual bool GetUseLastAvailablePosition() const { return false; }
  virtual void SetUseLastAvailablePosition(bool) {}
  // The level and the nodes of the levels down to it (a cell from TableCell on, the
  // character at Character).
  void CopyFrom(const DocumentLayoutPosition& source, DocumentLayoutDetailsLevel level);
  // The cell of the column's tables showing the position: the innermost table holding it,
  // and in a vertically merged cell the group's first cell; null outside tables.
  TableCellViewInfo* BinarySearchTableCell(const TableViewInfoCollection& tables) const;

 protected:
  using Level = DocumentLayoutDetailsLevel;
  virtual Level UpdateCore(const PageCollection& pages, Level level);
  // The page showing the position: a position before every page goes to the first one,
  // one past every page to none.
  virtual int32_t GetPageIndex(const PageCollection& pages) const;
  virtual wp::PageArea* LookupPageArea(const wp::Page& page) const;
  // The page showing the story's log position, by the pages' first and last positions.
  static int32_t FindPageIndex(const PageCollection& pages, CustomPieceTable* pieceTable,
                               int32_t logPosition, bool useLastAvailablePosition);

 private:
  Level UpdateBox(const wp::Row& row, Level level);
  Level UpdateCharacter(Level level);
  // A search past the end of a cell continuing a vertical merge takes the last node.
  bool TakesLast() const;

  DocumentLayout* documentLayout_;
  CustomPieceTable* pieceTable_;
  int32_t logPosition_;
  DocumentLayoutDetailsLevel detailsLevel_ = DocumentLayoutDetailsLevel::None;
};

}  // namespace qv::wp
