// The cell tree of a story: adding and removing cells with their nesting, lookups by
// paragraph, and the range changes of paragraph insertions and removals.
#include "wordprocessor/model/tables/table_cells_manager.h"

#include <algorithm>
#include <utility>

#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

namespace table_cells_manager_impl {
// A cell without a table counts as level 0, the same as a cell of an outermost table, so
// comparisons of levels need no null check.
int32_t Level(const TableCell* cell) {
  const Table* table = cell->GetTable();
  return table ? table->NestedLevel() : 0;
}
// Binary search of the children: `compare` answers negative when the child lies before
// what is sought, 0 when found, positive after; not found gives the one's complement of
// the insertion point.
template <typename Compare>
int32_t Search(const TableCellNodeList& children, Compare compare) {
  return children.Search(
      [&](const std::unique_ptr<TableCellNode>& child) { return compare(*child->Cell()); });
}
// The tables below `node` take their parent cells' levels again, top down.
void UpdateLevels(const TableCellNode& node) {
  // The parent is set on the child's table before the walk goes deeper, because a nested table's
  // level builds on the level above it. Cells of one table repeat the call with the same parent.
  for (int32_t i = 0; i < node.ChildCount(); ++i) {
    const TableCellNode& child = *node.Child(i);
    if (Table* table = child.Cell()->GetTable()) table->SetParentCell(node.Cell());
    UpdateLevels(child);
  }
}
}  // namespace table_cells_manager_impl

// The children's blocks: a block is split in two when it reaches twice the target size.
namespace table_cells_manager_impl {
constexpr size_t kNodeBlockSize = 256;
}  // namespace table_cells_manager_impl

TableCellNodeList::TableCellNodeList() = default;
TableCellNodeList::~TableCellNodeList() = default;

// Finds the last block whose start is not past the index. With starts 0, 256, 300, index 256 gives
// block 1, and an index equal to the total size gives the last block, so appending works through
// the same lookup.
size_t TableCellNodeList::BlockOf(size_t index) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), index);
  return after == starts_.begin() ? 0 : static_cast<size_t>(after - starts_.begin()) - 1;
}

// Relies on the starts before `block` being right already, and on `starts_` having one entry for
// each block.
void TableCellNodeList::RenumberFrom(size_t block) {
  for (size_t b = block; b < blocks_.size(); ++b)
    starts_[b] = b == 0 ? 0 : starts_[b - 1] + blocks_[b - 1].size();
}

void TableCellNodeList::insert(size_t index, Item item) {
  using table_cells_manager_impl::kNodeBlockSize;
  // BlockOf answers 0 for an empty list, so block 0 must exist before it is used.
  if (blocks_.empty()) {
    blocks_.emplace_back();
    starts_.push_back(0);
  }
  size_t b = BlockOf(index);
  std::vector<Item>& block = blocks_[b];
  block.insert(block.begin() + static_cast<std::ptrdiff_t>(index - starts_[b]), std::move(item));
  ++size_;
  // At 512 items the block becomes two of 256: the second half is moved to a new block and resize
  // drops the emptied pointers left behind. Inserting into `blocks_` may invalidate the reference
  // `block`, so it must not be used after that.
  if (block.size() >= 2 * kNodeBlockSize) {
    std::vector<Item> tail(std::make_move_iterator(block.begin() + kNodeBlockSize),
                           std::make_move_iterator(block.end()));
    block.resize(kNodeBlockSize);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(tail));
    // The 0 is a placeholder that keeps the two vectors the same length; RenumberFrom below fills
    // in the real start.
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(b + 1), 0);
  }
  RenumberFrom(b + 1);
}

// Hands ownership of the removed item to the caller; dropping the result destroys the node and
// everything under it.
TableCellNodeList::Item TableCellNodeList::erase(size_t index) {
  const size_t b = BlockOf(index);
  std::vector<Item>& block = blocks_[b];
  const auto at = block.begin() + static_cast<std::ptrdiff_t>(index - starts_[b]);
  Item item = std::move(*at);
  block.erase(at);
  --size_;
  // An emptied block is removed unless it is the only one. An empty block among others would have
  // the same start as its successor, and the lookup by start depends on the starts differing.
  if (block.empty() && blocks_.size() > 1) {
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(b));
    RenumberFrom(b);
  } else {
    RenumberFrom(b + 1);
  }
  return item;
}

int32_t TableCellNode::FindByParagraph(int32_t paragraphIndex) const {
  return table_cells_manager_impl::Search(children_, [paragraphIndex](const TableCell& c) {
    return c.CompareWithParagraph(paragraphIndex);
  });
}

void TableCellNode::InsertSorted(std::unique_ptr<TableCellNode> node) {
  // Ordered by start, then by end: a sibling with the same start keeps its place beside
  // the new node, which goes in with its children.
  const auto key = [](const TableCellNode& n) {
    return std::pair{n.Cell()->StartParagraphIndex(), n.Cell()->EndParagraphIndex()};
  };
  const auto wanted = key(*node);
  size_t low = 0;
  size_t high = children_.size();
  // Finds the first child whose key is not less than the wanted one. For children (3,3) and (8,9)
  // and a new (5,7), the middle is 1, then 0, and the node goes in at 1. With equal keys the new
  // node lands in front.
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (key(*children_[middle]) < wanted)
      low = middle + 1;
    else
      high = middle;
  }
  children_.insert(low, std::move(node));
}

void TableCellNode::Add(TableCell* cell) {
  using table_cells_manager_impl::Level;
  if (children_.empty()) {
    children_.push_back(std::make_unique<TableCellNode>(cell));
    return;
  }
  const int32_t start = cell->StartParagraphIndex();
  const int32_t end = cell->EndParagraphIndex();
  // Answers 0 for a child that contains the new cell and 1 for one the new cell covers, which
  // drives the search to the leftmost covered child. For children 2..2, 3..3, 4..4, 8..8 and a new
  // 2..4, the result is ~0, and the first three are then gathered from position 0.
  const int32_t found = table_cells_manager_impl::Search(children_, [&](const TableCell& q) {
    if (q.StartParagraphIndex() <= start && end <= q.EndParagraphIndex()) return 0;
    if (start <= q.StartParagraphIndex() && q.EndParagraphIndex() <= end) return 1;
    return q.StartParagraphIndex() - start;
  });
  if (found >= 0) {
    TableCellNode& inner = *children_[static_cast<size_t>(found)];
    // The level decides between equal ranges: a child of a lower level is an outer cell, so the
    // new cell goes down into it. Otherwise the child is at least as deep and is hung under the
    // new cell below.
    if (Level(inner.Cell()) < Level(cell)) {
      inner.Add(cell);
      return;
    }
    // The new cell holds the one found (the same range): it goes between.
    std::unique_ptr<TableCellNode> held = children_.erase(static_cast<size_t>(found));
    auto node = std::make_unique<TableCellNode>(cell);
    if (Table* table = held->Cell()->GetTable()) table->SetParentCell(cell);
    table_cells_manager_impl::UpdateLevels(*held);
    node->children_.push_back(std::move(held));
    InsertSorted(std::move(node));
    return;
  }
  const int32_t at = ~found;
  if (at < ChildCount() && children_[static_cast<size_t>(at)]->Cell()->EndParagraphIndex() < end) {
    // The new cell covers the children from `at` on: they move under it.
    auto node = std::make_unique<TableCellNode>(cell);
    // `at` stays put because each erase brings the next child to that position. A child that ends
    // beyond the new cell stops the loop, as does one that ends with it without being more deeply
    // nested. push_back keeps the children in order.
    while (at < ChildCount()) {
      TableCell* child = children_[static_cast<size_t>(at)]->Cell();
      if (child->EndParagraphIndex() > end) break;
      if (child->EndParagraphIndex() == end && Level(child) <= Level(cell)) break;
      std::unique_ptr<TableCellNode> moved = children_.erase(static_cast<size_t>(at));
      if (Table* table = child->GetTable()) table->SetParentCell(cell);
      table_cells_manager_impl::UpdateLevels(*moved);
      node->children_.push_back(std::move(moved));
    }
    InsertSorted(std::move(node));
    return;
  }
  // No child contains the new cell and none is to be moved under it, so it becomes a sibling at
  // the insertion point. Its table's parent is not touched here, so the caller must have set it.
  children_.insert(static_cast<size_t>(at), std::make_unique<TableCellNode>(cell));
}

void TableCellNode::Remove(TableCell* cell) {
  using table_cells_manager_impl::Level;
  // Siblings do not overlap: the child holding the cell's first paragraph is the cell or
  // holds it. Ranges out of order fall back to the walk below.
  if (!children_.empty()) {
    const int32_t found = FindByParagraph(cell->StartParagraphIndex());
    if (found >= 0) {
      TableCellNode& child = *children_[static_cast<size_t>(found)];
      if (child.Cell() == cell) {
        RemoveAt(found);
        return;
      }
      // Going down needs both containment and a lower level; with equal ranges the level alone
      // tells an outer cell from a nested one.
      if (cell->EndParagraphIndex() <= child.Cell()->EndParagraphIndex() &&
          Level(child.Cell()) < Level(cell)) {
        child.Remove(cell);
        return;
      }
    }
  }
  // Compares by identity first and descends on the same test as above, without relying on the
  // children being in order. A cell that is not found leaves the tree unchanged.
  for (int32_t i = 0; i < ChildCount(); ++i) {
    TableCellNode& child = *children_[static_cast<size_t>(i)];
    if (child.Cell() == cell) {
      RemoveAt(i);
      return;
    }
    if (child.Cell()->StartParagraphIndex() <= cell->StartParagraphIndex() &&
        cell->EndParagraphIndex() <= child.Cell()->EndParagraphIndex() &&
        Level(child.Cell()) < Level(cell)) {
      child.Remove(cell);
      return;
    }
  }
}

void TableCellNode::RemoveAt(int32_t index) {
  std::unique_ptr<TableCellNode> removed = children_.erase(static_cast<size_t>(index));
  // Its children come up to this node: their tables now lie in this node's cell.
  while (!removed->children_.empty()) {
    // Each child is put back by its key, since its place among this node's children depends on its
    // range. At the root `cell_` is null, which makes the freed tables outermost ones.
    std::unique_ptr<TableCellNode> child = removed->children_.erase(0);
    if (Table* table = child->Cell()->GetTable()) table->SetParentCell(cell_);
    table_cells_manager_impl::UpdateLevels(*child);
    InsertSorted(std::move(child));
  }
}

TableCell* TableCellNode::GetCellByParagraphIndex(int32_t paragraphIndex) const {
  const int32_t found = children_.empty() ? -1 : FindByParagraph(paragraphIndex);
  // The recursion ends at the deepest cell holding the paragraph, because a node answers with its
  // own cell when no child matches. At the root that is null, meaning the paragraph is in no cell.
  if (found < 0) return cell_;
  return children_[static_cast<size_t>(found)]->GetCellByParagraphIndex(paragraphIndex);
}

TableCell* TableCellNode::GetCellByNestingLevel(int32_t paragraphIndex, int32_t nestingLevel,
                                                TableCell* cellFromPreviousLevel) const {
  const int32_t found = children_.empty() ? -1 : FindByParagraph(paragraphIndex);
  // When the nesting ends before the asked level, the last cell passed on the way is the answer:
  // with cells at levels 0 and 1 around the paragraph, asking for level 3 gives the cell at level
  // 1.
  if (found < 0) return cellFromPreviousLevel;
  const TableCellNode& child = *children_[static_cast<size_t>(found)];
  if (table_cells_manager_impl::Level(child.Cell()) == nestingLevel) return child.Cell();
  return child.GetCellByNestingLevel(paragraphIndex, nestingLevel, child.Cell());
}

void TableCellNode::GetCellsByParagraphIndexCore(int32_t paragraphIndex, int32_t nestedLevel,
                                                 std::vector<TableCell*>& result) const {
  const int32_t found = children_.empty() ? -1 : FindByParagraph(paragraphIndex);
  if (found < 0) return;
  const TableCellNode& child = *children_[static_cast<size_t>(found)];
  // The cell is added before the descent, so the result runs from the outermost cell to the
  // innermost, with those above the asked level left out.
  if (table_cells_manager_impl::Level(child.Cell()) >= nestedLevel) result.push_back(child.Cell());
  child.GetCellsByParagraphIndexCore(paragraphIndex, nestedLevel, result);
}

bool TableCellNode::IsParagraphInCell(int32_t paragraphIndex) const {
  return !children_.empty() && FindByParagraph(paragraphIndex) >= 0;
}

TableCellNode* TableCellNode::OnParagraphInserted(int32_t index, bool cellToInsert, int32_t depth,
                                                  std::vector<TableCellShiftLevel>& levels) {
  // This node's range grows at once, but the children after the paragraph are merely noted in
  // `levels`; ApplyShift moves them later, so lookups on the way still see the old indexes.
  if (cell_) cell_->SetEndParagraphIndex(cell_->EndParagraphIndex() + 1);
  if (children_.empty()) return nullptr;
  const int32_t found = FindByParagraph(index);
  // In the target cell (`cellToInsert`) a nested cell found at the index moves back as a whole, so
  // shifting starts with it. On the way down the found child contains the new paragraph and grows
  // instead, so shifting starts with the next one.
  const int32_t first = found < 0 ? ~found : (cellToInsert ? found : found + 1);
  levels.push_back({this, first, depth});
  return found >= 0 && !cellToInsert ? children_[static_cast<size_t>(found)].get() : nullptr;
}

void TableCellNode::OnParagraphRemove(int32_t index, int32_t depth,
                                      std::vector<TableCellShiftLevel>& levels) {
  if (cell_) cell_->SetEndParagraphIndex(cell_->EndParagraphIndex() - 1);
  if (children_.empty()) return;
  // The lookup must come before the recursion, which shortens the found child's range. The
  // recursion also records its level first, so on removal `levels` runs from the deepest to the
  // outermost.
  const int32_t found = FindByParagraph(index);
  int32_t first = ~found;
  if (found >= 0) {
    children_[static_cast<size_t>(found)]->OnParagraphRemove(index, depth + 1, levels);
    first = found + 1;
  }
  levels.push_back({this, first, depth});
}

void TableCellNode::ResetAllCachedTableLayoutInfo() {
  if (cell_ && cell_->GetTable()) cell_->GetTable()->ResetCachedLayoutInfo();
  children_.ForEach(
      [](const std::unique_ptr<TableCellNode>& child) { child->ResetAllCachedTableLayoutInfo(); });
}

void TableCellNode::ResetCachedTableLayoutInfo(int32_t from, int32_t to) {
  if (children_.empty()) return;
  const auto dropOwn = [](const TableCellNode& child) {
    if (Table* table = child.Cell()->GetTable()) table->ResetCachedLayoutInfo();
  };
  const int32_t first = FindByParagraph(from);
  int32_t inner = ~first;
  if (first >= 0) {
    // The recursion handles just the children of the node it is called on, so the child's own
    // table has to be reset separately.
    dropOwn(*children_[static_cast<size_t>(first)]);
    children_[static_cast<size_t>(first)]->ResetCachedTableLayoutInfo(from, to);
    inner = first + 1;
  }
  const int32_t last = FindByParagraph(to);
  int32_t end = ~last;
  // The child holding both ends was handled above.
  if (last >= 0 && last != first) {
    dropOwn(*children_[static_cast<size_t>(last)]);
    children_[static_cast<size_t>(last)]->ResetCachedTableLayoutInfo(from, to);
    end = last;
  } else if (last >= 0) {
    end = last;
  }
  // Children strictly between the two ends lie wholly in the range. With `from` in child 1 and
  // `to` in child 4, children 2 and 3 are reset with all they hold; when one child holds both ends
  // the loop is empty.
  for (int32_t k = inner; k < end; ++k)
    children_[static_cast<size_t>(k)]->ResetAllCachedTableLayoutInfo();
}

std::unique_ptr<TableCellNode> TableCellNode::GetReference() {
  return std::make_unique<TableCellNodeReference>(this);
}

// Builds a new tree of references and leaves this one as it is. Null means there are no children
// at all; an empty result node means none of them fit.
std::unique_ptr<TableCellNode> TableCellNode::GetSubTree(int32_t start, int32_t end,
                                                         int32_t fromLevel) {
  if (children_.empty()) return nullptr;
  auto result = std::make_unique<TableCellNode>();
  const auto beforeEnd = [end](const TableCell* q) {
    return q->StartParagraphIndex() <= end && q->EndParagraphIndex() <= end;
  };
  // The last child to look at: the one holding `end`, else the insertion point, at most the last.
  const int32_t endFound = FindByParagraph(end);
  const int32_t last = endFound >= 0 ? endFound : std::min(~endFound, ChildCount() - 1);
  const int32_t found = FindByParagraph(start);
  // No child holds the start, so collection begins at the insertion point, the first child after
  // it.
  if (found < 0) {
    for (int32_t k = ~found; k <= last; ++k)
      if (beforeEnd(children_[static_cast<size_t>(k)]->Cell()))
        result->children_.push_back(children_[static_cast<size_t>(k)]->GetReference());
    return result;
  }
  TableCellNode& first = *children_[static_cast<size_t>(found)];
  TableCell* cell = first.Cell();
  if (table_cells_manager_impl::Level(cell) < fromLevel) {
    // Above the asked level: each examined cell contributes its own subtree as a group.
    const int32_t to = endFound >= 0 ? endFound : found;
    for (int32_t k = found; k <= to; ++k)
      if (auto sub = children_[static_cast<size_t>(k)]->GetSubTree(start, end, fromLevel))
        result->children_.push_back(std::move(sub));
  } else if (cell->EndParagraphIndex() == end) {
    result->children_.push_back(first.GetReference());
  } else if (cell->StartParagraphIndex() < start || cell->EndParagraphIndex() > end) {
    return first.GetSubTree(start, end, fromLevel);
  } else {
    result->children_.push_back(first.GetReference());
    for (int32_t k = found + 1; k <= last; ++k)
      if (beforeEnd(children_[static_cast<size_t>(k)]->Cell()))
        result->children_.push_back(children_[static_cast<size_t>(k)]->GetReference());
  }
  return result;
}

void TableCellsManager::InitializeTableCell(TableCell* cell, int32_t startParagraphIndex,
                                            int32_t endParagraphIndex) {
  // The range must be set before AddCell, which finds the cell's place by comparing paragraph
  // indexes.
  cell->SetStartParagraphIndex(startParagraphIndex);
  cell->SetEndParagraphIndex(endParagraphIndex);
  AddCell(cell);
}

void TableCellsManager::AddCell(TableCell* cell) {
  root_->Add(cell);
  CountIn(cell);
}

void TableCellsManager::RemoveTableCell(TableCell* cell) {
  root_->Remove(cell);
  CountOut(cell);
}

void TableCellsManager::CountIn(TableCell* cell) {
  Table* table = cell->GetTable();
  // The flag makes a repeated call harmless: without it the indexes would be converted twice and
  // the table's count would be too high.
  if (!table || cell->inCellTree_) return;
  // The first of its table's cells in the tree places the table.
  if (table->shiftOwner_ != this)
    TrackTable(table, {cell->StartParagraphIndex(), table->NestedLevel()});
  // From its own indexes to indexes relative to its table's and row's shifts.
  cell->MoveStoredIndexes(-cell->ParagraphShift());
  // Set after the conversion. A cell at paragraph 12 under a shift of 3 now stores 9, and CountOut
  // adds the current shift back when the cell leaves.
  cell->inCellTree_ = true;
  ++table->cellsInTree_;
}

void TableCellsManager::CountOut(TableCell* cell) {
  Table* table = cell->GetTable();
  if (!table || !cell->inCellTree_) return;
  // The shift has to be read while the table still has its place; releasing the table comes last,
  // once none of its cells are in the tree.
  cell->MoveStoredIndexes(cell->ParagraphShift());
  cell->inCellTree_ = false;
  if (--table->cellsInTree_ > 0) return;
  table->cellsInTree_ = 0;
  if (table->shiftOwner_) table->shiftOwner_->ReleaseTable(table);
}

void TableCellsManager::ConvertParagraphsIntoTableCells(TableRow* row, int32_t paragraphIndex,
                                                        int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    TableCell* cell = row->Cells().AddInternal(std::make_unique<TableCell>(row));
    InitializeTableCell(cell, paragraphIndex + i, paragraphIndex + i);
  }
}

Table* TableCellsManager::CreateTableCore(int32_t firstParagraphIndex, int32_t rowCount,
                                          int32_t cellCount) {
  // Looked up before any new cell enters the tree; afterwards the paragraph would belong to the
  // new table's own first cell.
  TableCell* parent = GetCell(firstParagraphIndex);
  auto table = std::make_unique<Table>(pieceTable_, cellCount, rowCount, parent);
  int32_t paragraphIndex = firstParagraphIndex;
  table->ForEachCell([&](TableCell& cell) {
    // Each cell gets one paragraph, in the order of the visit: 2 rows of 3 cells from paragraph 10
    // take 10 to 15, so those paragraphs must already exist.
    InitializeTableCell(&cell, paragraphIndex, paragraphIndex);
    ++paragraphIndex;
  });
  return pieceTable_->Tables().Add(std::move(table));
}

Table* TableCellsManager::InsertTable(std::unique_ptr<Table> table) {
  table->ForEachCell([this](TableCell& cell) { AddCell(&cell); });
  return pieceTable_->Tables().Add(std::move(table));
}

std::unique_ptr<Table> TableCellsManager::RemoveTable(Table* table) {
  table->ForEachCell([this](TableCell& cell) {
    root_->Remove(&cell);
    CountOut(&cell);
  });
  // Usually the last CountOut has released the table already and this returns at once, because the
  // table no longer names this manager as its owner.
  ReleaseTable(table);
  return pieceTable_->Tables().Remove(table->Index());
}

void TableCellsManager::ResetCachedTableLayoutInfo(int32_t from, int32_t to) {
  // A range over the whole story resets the tables from the flat list, with no need to walk the
  // tree.
  if (from < 1 && to >= pieceTable_->Paragraphs().Count() - 1) {
    pieceTable_->Tables().ForEach([](Table& table) { table.ResetCachedLayoutInfo(); });
    return;
  }
  root_->ResetCachedTableLayoutInfo(from, to);
}

std::vector<std::unique_ptr<TableCell>> TableCellsManager::RevertParagraphsFromTableCells(
    TableRow* row) {
  std::vector<std::unique_ptr<TableCell>> cells;
  // Going from the end keeps the remaining indexes valid as cells are taken out. The result is
  // therefore in reverse, last cell first, and owns the cells.
  for (int32_t i = row->Cells().Count() - 1; i >= 0; --i) {
    root_->Remove(row->Cells().Items(i));
    CountOut(row->Cells().Items(i));
    cells.push_back(row->Cells().ExtractInternal(row->Cells().Items(i)));
  }
  return cells;
}

std::vector<TableCell*> TableCellsManager::GetCellsByParagraphIndex(int32_t paragraphIndex,
                                                                    int32_t nestedLevel) const {
  std::vector<TableCell*> result;
  root_->GetCellsByParagraphIndexCore(paragraphIndex, nestedLevel, result);
  return result;
}

TableCellNode* TableCellsManager::NodeOf(TableCell* cell, int32_t index, int32_t& depth,
                                         std::vector<TableCellShiftLevel>& levels) {
  if (!cell) return root_.get();
  const Table* table = cell->GetTable();
  // The recursion climbs to the outermost cell and works on the way back, so ranges grow and
  // levels are recorded from the root down. For a cell at level 1 the depths 0 and 1 are recorded
  // here, and the caller records the target at 2.
  TableCellNode* parent = NodeOf(table ? table->ParentCell() : nullptr, index, depth, levels);
  if (!parent) return nullptr;
  return parent->OnParagraphInserted(index, false, depth++, levels);
}

void TableCellsManager::OnParagraphInserted(int32_t paragraphIndex, TableCell* cell,
                                            bool paragraphMerged) {
  int32_t index = paragraphMerged ? paragraphIndex - 1 : paragraphIndex;
  // The index is held within the cell's old range, because the walk finds each node by it. Adding
  // a paragraph after the last one of a cell 4..6 gives 7, which would miss the cell; it becomes
  // 6.
  if (cell)
    index = std::max(cell->StartParagraphIndex(), std::min(index, cell->EndParagraphIndex()));
  std::vector<TableCellShiftLevel> levels;
  int32_t depth = 0;
  if (TableCellNode* node = NodeOf(cell, index, depth, levels))
    node->OnParagraphInserted(index, true, depth, levels);
  ApplyShift(levels, 1);
}

void TableCellsManager::OnParagraphRemoved(int32_t paragraphIndex) {
  std::vector<TableCellShiftLevel> levels;
  root_->OnParagraphRemove(paragraphIndex, 0, levels);
  ApplyShift(levels, -1);
}

// The order of tables and its shifts.

// A table's place in document order: the first paragraph of its first cell in the tree, then
// its nesting level (a table comes before one nested at its start).
std::pair<int32_t, int32_t> TableCellsManager::OrderKey(const Table& table) {
  for (int32_t r = 0; r < table.Rows().Count(); ++r) {
    const TableCellCollection& cells = table.Rows().Items(r)->Cells();
    for (int32_t c = 0; c < cells.Count(); ++c)
      if (cells.Items(c)->inCellTree_)
        return {cells.Items(c)->StartParagraphIndex(), table.NestedLevel()};
  }
  // A table with no cell in the tree sorts before the rest, as no paragraph index is below 0.
  return {-1, table.NestedLevel()};
}

TableCellsManager::~TableCellsManager() {
  ReleaseAll();
}

void TableCellsManager::Clear() {
  ReleaseAll();
  root_ = std::make_unique<TableCellNode>();
}

void TableCellsManager::ReleaseAll() {
  // The pending shifts are written into the tables first; once a table has lost its slot, its
  // share of the shift tree can no longer be found.
  FoldShifts();
  for (Table* table : order_) {
    table->shiftOwner_ = nullptr;
    table->shiftSlot_ = -1;
  }
  order_.clear();
  // Entry 0 of the shift tree is unused, so its size is the number of tables plus one.
  shiftTree_.assign(1, 0);
}

int32_t TableCellsManager::ShiftPrefix(int32_t count) const {
  int32_t sum = 0;
  // Dropping the lowest set bit moves to the previous range: a count of 6 adds node 6 (steps 5 and
  // 6) and node 4 (steps 1 to 4).
  for (int32_t k = count; k > 0; k &= k - 1) sum += shiftTree_[static_cast<size_t>(k)];
  return sum;
}

void TableCellsManager::FoldShifts() {
  if (!shifted_) return;
  const auto n = static_cast<int32_t>(shiftTree_.size()) - 1;
  // Undoes the tree in place, from the top down so that each node is still complete when it is
  // taken off its parent. What remains is one step per table; with two tables and a shift of 1
  // from the first, nodes 1, 1 become steps 1, 0.
  for (int32_t k = n; k > 0; --k) {
    const int32_t parent = k + (k & -k);
    if (parent <= n) shiftTree_[static_cast<size_t>(parent)] -= shiftTree_[static_cast<size_t>(k)];
  }
  int32_t shift = 0;
  for (int32_t k = 1; k <= n; ++k) {
    // The running sum turns steps back into each table's full shift, here 1 for both tables of
    // that example, and the tree is left at zero.
    shift += shiftTree_[static_cast<size_t>(k)];
    shiftTree_[static_cast<size_t>(k)] = 0;
    order_[static_cast<size_t>(k - 1)]->ownShift_ += shift;
  }
  shifted_ = false;
}

// The key is passed in because the cell that causes the call is not flagged as in the tree yet, so
// OrderKey could not find it.
void TableCellsManager::TrackTable(Table* table, std::pair<int32_t, int32_t> key) {
  if (!table || table->shiftOwner_ == this) return;
  if (table->shiftOwner_) table->shiftOwner_->ReleaseTable(table);
  auto at = order_.end();
  // A table that follows the last one is appended without a search, which also avoids folding the
  // shifts.
  if (!order_.empty() && !(OrderKey(*order_.back()) < key))
    at = std::lower_bound(
        order_.begin(), order_.end(), key,
        [](const Table* t, const std::pair<int32_t, int32_t>& k) { return OrderKey(*t) < k; });
  const auto slot = static_cast<int32_t>(at - order_.begin());
  // Inserting in the middle moves the later tables to other positions, while the tree's ranges are
  // tied to positions, so pending shifts are folded first.
  if (at != order_.end()) FoldShifts();
  order_.insert(order_.begin() + slot, table);
  // The new last node covers the steps (k - lowbit(k), k]; the new step is 0.
  const auto k = static_cast<int32_t>(shiftTree_.size());
  const int32_t before = shifted_ ? ShiftPrefix(k - 1) : 0;
  // For k = 4 the node covers steps 1 to 4 and gets the sum of the first three; for k = 3 it
  // covers just the new step and gets 0.
  shiftTree_.push_back(shifted_ ? before - ShiftPrefix(k - (k & -k)) : 0);
  // The table keeps its indexes: its own part takes away what its place adds.
  table->ownShift_ -= ShiftAt(slot);
  table->shiftOwner_ = this;
  for (auto i = static_cast<size_t>(slot); i < order_.size(); ++i)
    order_[i]->shiftSlot_ = static_cast<int32_t>(i);
}

void TableCellsManager::ReleaseTable(Table* table) {
  if (!table || table->shiftOwner_ != this) return;
  // Read first, while slot and tree still match; stored at the end as the table's own shift, it
  // keeps the table's indexes unchanged after release.
  const int32_t total = table->ParagraphShift();
  const int32_t slot = table->shiftSlot_;
  // Taking out the last table needs no fold, because no earlier node covers the last position and
  // dropping the final node is enough.
  if (slot + 1 < static_cast<int32_t>(order_.size())) FoldShifts();
  order_.erase(order_.begin() + slot);
  shiftTree_.pop_back();
  for (auto i = static_cast<size_t>(slot); i < order_.size(); ++i)
    order_[i]->shiftSlot_ = static_cast<int32_t>(i);
  if (order_.empty()) shifted_ = false;
  table->shiftOwner_ = nullptr;
  table->shiftSlot_ = -1;
  table->ownShift_ = total;
}

void TableCellsManager::ApplyShift(const std::vector<TableCellShiftLevel>& levels, int32_t delta) {
  using table_cells_manager_impl::Level;
  // The cells after the paragraph are those after it in the tree's pre-order. At each level
  // the later cells of the row the walk passes through move one by one and the later rows
  // of its table through the table's row shifts; a table whose first cell lies after the
  // paragraph moves whole, with every table after it, through the manager's tree.
  // Everything is worked out before anything moves.
  struct Run {
    TableCellNode* Node;
    int32_t From;
    int32_t To;
    Table* RowsOf;
    int32_t NextRow;
  };
  std::vector<Run> runs;
  int32_t wholeFrom = -1;
  int32_t deepest = -1;
  for (const TableCellShiftLevel& level : levels) {
    TableCellNode& node = *level.Node;
    if (level.First >= node.ChildCount()) continue;
    TableCell* cell = node.Child(level.First)->Cell();
    Table* table = cell->GetTable();
    // True when the cell at First is the first of its table among these children, so that the walk
    // did not pass through that table and it can move as one.
    const bool whole = level.First == 0 || node.Child(level.First - 1)->Cell()->GetTable() != table;
    if (!whole) {
      const TableRow* row = cell->Row();
      const int32_t slot = table ? table->Rows().IndexOf(row) : -1;
      int32_t to = level.First;
      if (slot >= 0) {
        while (to < node.ChildCount() && node.Child(to)->Cell()->Row() == row) ++to;
      } else {
        // A row out of its table's list: the table's later cells move one by one.
        while (to < node.ChildCount() && node.Child(to)->Cell()->GetTable() == table) ++to;
      }
      // With 3 rows of 2 cells and the paragraph in the first cell, First is 1: the second cell
      // moves by itself, and rows from 1 on move through the row shift.
      runs.push_back({&node, level.First, to, table, slot >= 0 ? slot + 1 : -1});
    }
    // The deepest level with something after the paragraph holds the next cell in document order.
    // Depth is compared because insertion lists the levels from the root and removal from the
    // deepest.
    if (level.Depth <= deepest) continue;
    deepest = level.Depth;
    // The first table after the paragraph: the cell's own when it is the table's first,
    // else the first one that starts after the cell.
    if (table && table->shiftOwner_ == this && whole) {
      wholeFrom = table->shiftSlot_;
    } else {
      // For a cell at paragraph 8 on level 0 the key is (8, 0). A table nested at its start has
      // (8, 1), which is greater, so it moves too, as it should when its holding cell moves.
      const std::pair<int32_t, int32_t> key{cell->StartParagraphIndex(), Level(cell)};
      const auto from = table && table->shiftOwner_ == this ? order_.begin() + table->shiftSlot_ + 1
                                                            : order_.begin();
      const auto at = std::upper_bound(
          from, order_.end(), key,
          [](const std::pair<int32_t, int32_t>& k, const Table* t) { return k < OrderKey(*t); });
      wholeFrom = static_cast<int32_t>(at - order_.begin());
    }
  }
  for (const Run& run : runs) {
    for (int32_t k = run.From; k < run.To; ++k)
      run.Node->Child(k)->Cell()->MoveStoredIndexes(delta);
    if (run.NextRow >= 0) run.RowsOf->Rows().AddRowShift(run.NextRow, delta);
  }
  const auto n = static_cast<int32_t>(order_.size());
  if (wholeFrom < 0 || wholeFrom >= n) return;
  // One update shifts every table from `wholeFrom` on. With 5 tables and `wholeFrom` 2, nodes 3
  // and 4 change, and the prefix sums for slots 2, 3 and 4 each include exactly one of them.
  for (int32_t k = wholeFrom + 1; k <= n; k += k & -k) shiftTree_[static_cast<size_t>(k)] += delta;
  shifted_ = true;
}

}  // namespace qv::wp
