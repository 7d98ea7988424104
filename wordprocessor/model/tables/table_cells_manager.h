// Which table cell holds a paragraph of a story, at every nesting level: a tree whose root
// stands for the story, whose children are the cells of the top-level tables and whose
// deeper nodes are the cells of tables nested in them. Siblings cover disjoint paragraph
// ranges sorted by start, so a lookup is one binary search per level; paragraph insertions
// and removals grow, shrink and shift the cells' ranges. A cell keeps its paragraph indexes
// relative to its table's shift, and the manager keeps the story's tables in document order
// with a Fenwick tree of shift steps over them, so a paragraph inserted or removed moves
// every later table at once and rewrites only the cells of the tables holding it.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "wordprocessor/model/story/structure_changed_listener.h"

namespace qv::wp {

class PieceTable;
class Table;
class TableCell;
class TableRow;

// Not owning its cell; owns its children (and so its whole subtree).
class TableCellNode;

// One level of the walk of a paragraph insertion or removal: the children of `Node` from
// `First` on lie after the paragraph.
struct TableCellShiftLevel {
  TableCellNode* Node;
  int32_t First;
  int32_t Depth;
};

// The children of a cell node in paragraph order. They are kept in blocks, so that inserting
// or removing one among the many cells of a long table moves one block and the block starts,
// not every later sibling; a position is found by a binary search of the block starts.
class TableCellNodeList {
 public:
  using Item = std::unique_ptr<TableCellNode>;
  TableCellNodeList();
  TableCellNodeList(const TableCellNodeList&) = delete;
  TableCellNodeList& operator=(const TableCellNodeList&) = delete;
  ~TableCellNodeList();

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Item& operator[](size_t index) {
    if (blocks_.size() == 1) return blocks_.front()[index];
    const size_t b = BlockOf(index);
    return blocks_[b][index - starts_[b]];
  }
  const Item& operator[](size_t index) const {
    return const_cast<TableCellNodeList&>(*this)[index];
  }
  void insert(size_t index, Item item);
  void push_back(Item item) { insert(size_, std::move(item)); }
  // Takes the child out of the list.
  Item erase(size_t index);
  // Binary search: `compare` answers negative when a child lies before what is sought, 0 when
  // found, positive after; not found gives the one's complement of the insertion point. The
  // blocks are searched by their first child, then the one block.
  template <typename Compare>
  int32_t Search(Compare compare) const {
    size_t low = 0;
    size_t high = blocks_.size();
    while (low < high) {
      const size_t middle = low + (high - low) / 2;
      if (!blocks_[middle].empty() && compare(blocks_[middle].front()) > 0)
        high = middle;
      else
        low = middle + 1;
    }
    if (low == 0) return ~0;
    const std::vector<Item>& block = blocks_[low - 1];
    const auto base = static_cast<int32_t>(starts_[low - 1]);
    int32_t first = 0;
    int32_t last = static_cast<int32_t>(block.size()) - 1;
    while (first <= last) {
      const int32_t middle = first + (last - first) / 2;
      const int32_t result = compare(block[static_cast<size_t>(middle)]);
      if (result == 0) return base + middle;
      if (result < 0)
        first = middle + 1;
      else
        last = middle - 1;
    }
    return ~(base + first);
  }
  template <typename F>
  void ForEach(F&& f) const {
    for (const std::vector<Item>& block : blocks_)
      for (const Item& item : block) f(item);
  }

 private:
  // The block holding the position (the last block for the position after the end).
  size_t BlockOf(size_t index) const;
  void RenumberFrom(size_t block);

  std::vector<std::vector<Item>> blocks_;
  // The position of each block's first child.
  std::vector<size_t> starts_;
  size_t size_ = 0;
};

class TableCellNode {
 public:
  explicit TableCellNode(TableCell* cell = nullptr) : cell_(cell) {}
  TableCellNode(const TableCellNode&) = delete;
  TableCellNode& operator=(const TableCellNode&) = delete;
  virtual ~TableCellNode() = default;

  TableCell* Cell() const { return cell_; }
  virtual int32_t ChildCount() const { return static_cast<int32_t>(children_.size()); }
  virtual TableCellNode* Child(int32_t index) const {
    return children_[static_cast<size_t>(index)].get();
  }

  void Add(TableCell* cell);
  void Remove(TableCell* cell);
  TableCell* GetCellByParagraphIndex(int32_t paragraphIndex) const;
  TableCell* GetCellByNestingLevel(int32_t paragraphIndex, int32_t nestingLevel,
                                   TableCell* cellFromPreviousLevel) const;
  void GetCellsByParagraphIndexCore(int32_t paragraphIndex, int32_t nestedLevel,
                                    std::vector<TableCell*>& result) const;
  bool IsParagraphInCell(int32_t paragraphIndex) const;
  // Grows this node's cell and notes the children after the index (the manager moves them);
  // answers the child holding the index when `cellToInsert` is false (the path goes on
  // there).
  TableCellNode* OnParagraphInserted(int32_t index, bool cellToInsert, int32_t depth,
                                     std::vector<TableCellShiftLevel>& levels);
  void OnParagraphRemove(int32_t index, int32_t depth, std::vector<TableCellShiftLevel>& levels);
  // The tables of the cells the paragraph range touches drop their cached layout.
  void ResetCachedTableLayoutInfo(int32_t from, int32_t to);
  // The cells the paragraph range covers from nesting level `fromLevel` on: a new cell-less
  // node over references to tree nodes and cell-less group nodes, one per cell examined above
  // that level; null when this node has no children.
  std::unique_ptr<TableCellNode> GetSubTree(int32_t start, int32_t end, int32_t fromLevel);
  std::unique_ptr<TableCellNode> GetReference();
  // The node (with its children) among the children, ordered by start and then end.
  void InsertSorted(std::unique_ptr<TableCellNode> node);

 private:
  // The child holding the paragraph, or the one's complement of the insertion point.
  int32_t FindByParagraph(int32_t paragraphIndex) const;
  void RemoveAt(int32_t index);
  // This node's table and the tables of its whole subtree.
  void ResetAllCachedTableLayoutInfo();

  TableCell* cell_;
  TableCellNodeList children_;
};

// A node of a subtree handed to a caller: stands for a tree node, whose cell and children
// it shows; freeing it frees nothing of the tree.
class TableCellNodeReference : public TableCellNode {
 public:
  explicit TableCellNodeReference(TableCellNode* node) : TableCellNode(node->Cell()), node_(node) {}
  int32_t ChildCount() const override { return node_->ChildCount(); }
  TableCellNode* Child(int32_t index) const override { return node_->Child(index); }
  TableCellNode* Node() const { return node_; }

 private:
  TableCellNode* node_;
};

// The cells of one story, told of its paragraph changes as a structure listener. The cells
// and tables belong to the table model (the story's table collection).
class TableCellsManager : public DocumentModelStructureChangedListenerBase {
 public:
  explicit TableCellsManager(wp::PieceTable* pieceTable)
      : pieceTable_(pieceTable), root_(std::make_unique<TableCellNode>()) {}
  TableCellsManager(const TableCellsManager&) = delete;
  TableCellsManager& operator=(const TableCellsManager&) = delete;
  ~TableCellsManager() override;

  void Clear();
  const TableCellNode& Root() const { return *root_; }

  // Gives the cell its paragraph range and adds it to the tree.
  void InitializeTableCell(TableCell* cell, int32_t startParagraphIndex, int32_t endParagraphIndex);
  void AddCell(TableCell* cell);
  void RemoveTableCell(TableCell* cell);
  // A new table of `rowCount` rows of `cellCount` cells of one paragraph each, consecutive
  // from the first paragraph, in the cell holding that paragraph; added to the story's
  // tables, which own it.
  Table* CreateTableCore(int32_t firstParagraphIndex, int32_t rowCount, int32_t cellCount);
  // Every cell of the table into the tree as its ranges stand, then the table into the
  // story's tables at its Index (undo and redo of table creation and deletion).
  Table* InsertTable(std::unique_ptr<Table> table);
  // Every cell out of the tree, then the table out of the story's tables; the caller owns it.
  std::unique_ptr<Table> RemoveTable(Table* table);
  // The tables a changed paragraph range touches drop their cached layout (all tables for
  // the whole story).
  void ResetCachedTableLayoutInfo(int32_t from, int32_t to);
  // Appends to the row one cell of one paragraph for each of `count` paragraphs from
  // `paragraphIndex` (nothing below 1).
  void ConvertParagraphsIntoTableCells(TableRow* row, int32_t paragraphIndex, int32_t count);
  // Takes the row's cells out of the tree and out of the row, last first; the caller gets
  // them in that order.
  std::vector<std::unique_ptr<TableCell>> RevertParagraphsFromTableCells(TableRow* row);

  // Whether the paragraph lies in a cell of a top-level table.
  bool IsInCell(int32_t paragraphIndex) const { return root_->IsParagraphInCell(paragraphIndex); }
  // The innermost cell holding the paragraph; null outside tables.
  TableCell* GetCell(int32_t paragraphIndex) const {
    return root_->GetCellByParagraphIndex(paragraphIndex);
  }
  // The cell at that nesting level holding the paragraph, else the innermost one.
  TableCell* GetCellByNestingLevel(int32_t paragraphIndex, int32_t nestingLevel) const {
    return root_->GetCellByNestingLevel(paragraphIndex, nestingLevel, nullptr);
  }
  // Every cell holding the paragraph whose table is nested at least that deep, outer first.
  std::vector<TableCell*> GetCellsByParagraphIndex(int32_t paragraphIndex,
                                                   int32_t nestedLevel) const;

  // The cells the paragraph range covers from that nesting level on, as a new node the
  // caller owns (see TableCellNode::GetSubTree); null when the story has no tables.
  std::unique_ptr<TableCellNode> GetCellSubTree(int32_t startParagraphIndex,
                                                int32_t endParagraphIndex,
                                                int32_t fromNestedLevel) {
    return root_->GetSubTree(startParagraphIndex, endParagraphIndex, fromNestedLevel);
  }

  // The story's paragraph changes. `cell` is the cell the inserted paragraph belongs to
  // (null outside tables); a merged insertion counts as one at the previous paragraph.
  void OnParagraphInserted(int32_t paragraphIndex, TableCell* cell, bool paragraphMerged);
  void OnParagraphRemoved(int32_t paragraphIndex);
  void OnParagraphMerged(int32_t paragraphIndex) { OnParagraphRemoved(paragraphIndex - 1); }

  // The story's notifications; the run and field ones change no cell.
  void OnParagraphInserted(CustomPieceTable*, int32_t, int32_t paragraphIndex, int32_t,
                           TableCell* cell, bool isParagraphMerged, int32_t, int32_t) override {
    OnParagraphInserted(paragraphIndex, cell, isParagraphMerged);
  }
  void OnParagraphRemoved(CustomPieceTable*, int32_t, int32_t paragraphIndex, int32_t,
                          int32_t) override {
    OnParagraphRemoved(paragraphIndex);
  }
  void OnParagraphMerged(CustomPieceTable*, int32_t, int32_t paragraphIndex, int32_t,
                         int32_t) override {
    OnParagraphMerged(paragraphIndex);
  }

  // The shift of the table at that place of the document order.
  int32_t ShiftAt(int32_t slot) const { return shifted_ ? ShiftPrefix(slot + 1) : 0; }
  // The table leaves the order keeping its cells' indexes (a table freed or taken out).
  void ReleaseTable(Table* table);

 private:
  friend class TableRow;
  // The cell is in the tree, or out of it: a table with no cell left there leaves the order.
  void CountIn(TableCell* cell);
  static void CountOut(TableCell* cell);
  TableCellNode* NodeOf(TableCell* cell, int32_t index, int32_t& depth,
                        std::vector<TableCellShiftLevel>& levels);
  // The table of a cell put into the tree joins the order at its place.
  void TrackTable(Table* table, std::pair<int32_t, int32_t> key);
  static std::pair<int32_t, int32_t> OrderKey(const Table& table);
  // Moves the cells after a paragraph insertion (1) or removal (-1) as the walk noted them.
  void ApplyShift(const std::vector<TableCellShiftLevel>& levels, int32_t delta);
  int32_t ShiftPrefix(int32_t count) const;
  // Every shift into the tables' own parts; the tree is all zero afterwards.
  void FoldShifts();
  void ReleaseAll();

  wp::PieceTable* pieceTable_;
  std::unique_ptr<TableCellNode> root_;
  // The tables in document order (a table before the tables nested in it) and the Fenwick
  // tree of their shift steps (node 0 unused).
  std::vector<Table*> order_;
  std::vector<int32_t> shiftTree_ = std::vector<int32_t>(1, 0);
  bool shifted_ = false;
};

}  // namespace qv::wp
