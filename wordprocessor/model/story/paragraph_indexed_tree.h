// The paragraphs of a story in a balanced tree of nodes of at most 16 children. A
// paragraph's index, first and last run index and log position are stored relative to
// its leaf, and every node's values relative to its parent, so the absolute value is the
// sum along the path to the root: a shift of every paragraph after an edit touches one
// node per level and the items of the leaves at the range's edges.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class CustomParagraph;
class IndexedTreeNodeLeafLevel;
class IndexedTreeNodeMiddleLevel;

// A node of the tree. Its three offsets are relative to its parent; FirstRelativeIndex is
// the number of paragraphs in its earlier siblings. After normalisation the first child
// (or item) of every node has the offsets 0, so a node's offsets are those of its first
// paragraph and they rise from left to right.
class IndexedTreeNodeBase {
 public:
  explicit IndexedTreeNodeBase(int32_t maxChildrenCount) : maxChildrenCount_(maxChildrenCount) {}
  IndexedTreeNodeBase(const IndexedTreeNodeBase&) = delete;
  IndexedTreeNodeBase& operator=(const IndexedTreeNodeBase&) = delete;
  virtual ~IndexedTreeNodeBase() = default;

  int32_t MaxChildrenCount() const { return maxChildrenCount_; }
  int32_t FirstRelativeIndex() const { return firstRelativeIndex_; }
  IndexedTreeNodeMiddleLevel* Parent() const { return parent_; }
  int32_t RelativeFirstRunIndex() const { return relativeFirstRunIndex_; }
  int32_t RelativeLastRunIndex() const { return relativeLastRunIndex_; }
  int32_t RelativeLogPosition() const { return relativeLogPosition_; }

  // The new right sibling when the node split (its offsets relative to this node's
  // parent), else null.
  virtual std::unique_ptr<IndexedTreeNodeBase> Insert(int32_t relativeIndex,
                                                      std::unique_ptr<CustomParagraph> item) = 0;
  // Takes the paragraph out into `removed` (its parent cleared); true when the node is
  // now empty.
  virtual bool RemoveAt(int32_t relativeIndex, std::unique_ptr<CustomParagraph>& removed) = 0;
  virtual CustomParagraph* FindItemByIndex(int32_t relativeIndex) const = 0;
  virtual CustomParagraph* First() const = 0;
  virtual CustomParagraph* Last() const = 0;
  virtual int32_t GetChildrenCount() const = 0;
  virtual bool IsLeaf() const = 0;
  virtual void RecalcParagraphsPositionsCore(int32_t relativeFrom, int32_t relativeTo,
                                             int32_t totalDescendantCount, int32_t deltaLength,
                                             int32_t deltaRunIndex) = 0;
  // Normalises the subtree bottom-up from each node's first child.
  virtual void OnEndMultipleRunSplit() = 0;
  // "+FirstRelativeIndex,RelativeFirstRunIndex,RelativeLogPosition:(children)".
  virtual core::String ToString() const = 0;

  // Moves Delta from the children into this node (no absolute value changes), then
  // normalises this node against its parent, and so on upwards.
  void ShiftRelativeFirstRunIndex(int32_t delta);
  void ShiftRelativeLogPosition(int32_t delta);

 protected:
  friend class IndexedTreeNodeMiddleLevel;
  friend class IndexedTree;
  friend class CustomParagraph;

  virtual void ShiftChildrenFirstRunIndex(int32_t delta) = 0;
  virtual void ShiftChildrenLogPosition(int32_t delta) = 0;
  // A negative offset, or a positive one of a first child, goes into the parent.
  void NormalizeFirstRunIndex();
  void NormalizeLogPosition();
  bool IsFirstChild() const;
  core::String OffsetsToString() const;

  int32_t maxChildrenCount_;
  // Set by the leaf, so a parent can tell its children's kind without a call.
  bool isLeaf_ = false;
  int32_t firstRelativeIndex_ = 0;
  IndexedTreeNodeMiddleLevel* parent_ = nullptr;
  int32_t relativeLastRunIndex_ = 0;
  int32_t relativeLogPosition_ = 0;
  int32_t relativeFirstRunIndex_ = 0;
};

// An inner node: owns its child nodes.
class IndexedTreeNodeMiddleLevel final : public IndexedTreeNodeBase {
 public:
  using IndexedTreeNodeBase::IndexedTreeNodeBase;

  std::unique_ptr<IndexedTreeNodeBase> Insert(int32_t relativeIndex,
                                              std::unique_ptr<CustomParagraph> item) override;
  bool RemoveAt(int32_t relativeIndex, std::unique_ptr<CustomParagraph>& removed) override;
  CustomParagraph* FindItemByIndex(int32_t relativeIndex) const override;
  CustomParagraph* First() const override;
  CustomParagraph* Last() const override;
  int32_t GetChildrenCount() const override { return static_cast<int32_t>(children_.size()); }
  bool IsLeaf() const override { return false; }
  IndexedTreeNodeBase* Child(int32_t index) const {
    return children_[static_cast<size_t>(index)].get();
  }
  // The last child whose first index is at most the relative index.
  const IndexedTreeNodeBase* ChildContaining(int32_t relativeIndex) const;
  void RecalcParagraphsPositionsCore(int32_t relativeFrom, int32_t relativeTo,
                                     int32_t totalDescendantCount, int32_t deltaLength,
                                     int32_t deltaRunIndex) override;
  void OnEndMultipleRunSplit() override;
  core::String ToString() const override;

  // Appends the child and becomes its parent.
  void AddChild(std::unique_ptr<IndexedTreeNodeBase> child);

 protected:
  void ShiftChildrenFirstRunIndex(int32_t delta) override;
  void ShiftChildrenLogPosition(int32_t delta) override;

 private:
  // Moves the children from the middle on into a new node: the right sibling.
  std::unique_ptr<IndexedTreeNodeMiddleLevel> SplitNode();
  void InsertChild(int32_t position, std::unique_ptr<IndexedTreeNodeBase> child);

  std::vector<std::unique_ptr<IndexedTreeNodeBase>> children_;
};

// A leaf: owns its paragraphs.
class IndexedTreeNodeLeafLevel final : public IndexedTreeNodeBase {
 public:
  explicit IndexedTreeNodeLeafLevel(int32_t maxChildrenCount)
      : IndexedTreeNodeBase(maxChildrenCount) {
    isLeaf_ = true;
  }

  std::unique_ptr<IndexedTreeNodeBase> Insert(int32_t relativeIndex,
                                              std::unique_ptr<CustomParagraph> item) override;
  bool RemoveAt(int32_t relativeIndex, std::unique_ptr<CustomParagraph>& removed) override;
  CustomParagraph* FindItemByIndex(int32_t relativeIndex) const override;
  CustomParagraph* First() const override;
  CustomParagraph* Last() const override;
  int32_t GetChildrenCount() const override { return static_cast<int32_t>(items_.size()); }
  bool IsLeaf() const override { return true; }
  CustomParagraph* Item(int32_t index) const { return items_[static_cast<size_t>(index)].get(); }
  void RecalcParagraphsPositionsCore(int32_t relativeFrom, int32_t relativeTo,
                                     int32_t totalDescendantCount, int32_t deltaLength,
                                     int32_t deltaRunIndex) override;
  void OnEndMultipleRunSplit() override;
  core::String ToString() const override;

  // A negative value, or a positive one of the first item, moves into the leaf.
  void EnsureValidRelativeFirstRunIndex(const CustomParagraph* item, int32_t value);
  void EnsureValidRelativeLogPosition(const CustomParagraph* item, int32_t value);
  // Puts the item at the index and renumbers the later items.
  void InsertWithShiftIndex(int32_t targetIndex, std::unique_ptr<CustomParagraph> item);

 protected:
  void ShiftChildrenFirstRunIndex(int32_t delta) override;
  void ShiftChildrenLogPosition(int32_t delta) override;

 private:
  std::unique_ptr<IndexedTreeNodeLeafLevel> SplitNode();

  std::vector<std::unique_ptr<CustomParagraph>> items_;
};

// A paragraph as an item of the tree. While it is in a tree its run range and log
// position are relative to its leaf; while detached (after removal) the same fields hold
// its absolute values, which AfterUndoRemove restores when it is put back.
class CustomParagraph : public ParagraphBase {
 public:
  explicit CustomParagraph(CustomPieceTable* pieceTable) : ParagraphBase(pieceTable) {}

  CustomDocumentModel* GetDocumentModel() const;
  IndexedTreeNodeLeafLevel* Parent() const { return parent_; }

  // The internal error without a parent.
  int32_t FirstRunIndex() const override;
  int32_t LastRunIndex() const override;
  // -1 without a parent.
  int32_t LogPosition() const override;
  int32_t EndLogPosition() const override { return LogPosition() + Length() - 1; }
  // -1 without a parent.
  int32_t Index() const override;

  int32_t RelativeIndex() const { return relativeIndex_; }
  int32_t RelativeFirstRunIndex() const { return relativeFirstRunIndex_; }
  int32_t RelativeLastRunIndex() const { return relativeLastRunIndex_; }
  int32_t RelativeLogPosition() const { return relativeLogPosition_; }

  // Absolute values stored relative to the parent chain. The first run index and the
  // log position are normalised into the leaf; the internal error without a parent.
  void SetRelativeFirstRunIndex(int32_t value);
  // The argument error for "runIndex" for a negative value.
  void SetRelativeLastRunIndex(int32_t value);
  void SetRelativeLastRunIndexWithoutCheck(int32_t runIndex);
  // Moves the last run index by `delta`: the same as setting LastRunIndex() + delta, without
  // summing the parent chain twice. The internal error without a parent.
  void ShiftRelativeLastRunIndex(int32_t delta);
  // The argument error for "logPosition" for a negative value.
  void SetRelativeLogPosition(int32_t value);

  void ShiftRelativeIndex(int32_t delta) { relativeIndex_ += delta; }
  void ShiftRelativePosition(int32_t deltaLength, int32_t deltaFirstRunIndex,
                             int32_t deltaLastRunIndex);
  void ShiftLogPosition(int32_t deltaLength);

  // Called once the paragraph is out of the tree: keeps its absolute values.
  void AfterRemove(int32_t firstRunIndex, int32_t lastRunIndex, int32_t logPosition);
  // Called once the paragraph is back in a tree: stores the kept values relative to it.
  void AfterUndoRemove();

 private:
  friend class IndexedTreeNodeLeafLevel;

  int32_t relativeIndex_ = 0;
  int32_t relativeFirstRunIndex_ = 0;
  int32_t relativeLastRunIndex_ = 0;
  int32_t relativeLogPosition_ = 0;
  IndexedTreeNodeLeafLevel* parent_ = nullptr;
};

// The tree: the root (a leaf up to 16 paragraphs, a middle node above), the capacity of a
// node and the paragraph count. Owns the paragraphs in it; a removed paragraph goes to the
// caller (usually the undo history).
class IndexedTree : public ParagraphBaseCollection {
 public:
  explicit IndexedTree(int32_t maxChildrenCount);
  IndexedTree(const IndexedTree&) = delete;
  IndexedTree& operator=(const IndexedTree&) = delete;
  ~IndexedTree() override;

  int32_t MaxChildrenCount() const { return maxChildrenCount_; }
  IndexedTreeNodeBase* Root() const { return root_.get(); }
  int32_t Count() const override { return count_; }
  ParagraphBase* GetItemBase(int32_t index) const override { return FindItemByIndex(index); }
  CustomParagraph* GetItem(int32_t index) const { return FindItemByIndex(index); }
  // The argument error for "Index" outside 0 to Count - 1.
  CustomParagraph* FindItemByIndex(int32_t index) const;
  CustomParagraph* First() const { return root_->First(); }
  CustomParagraph* Last() const { return root_->Last(); }
  ParagraphBase* GetFirstCore() const override { return First(); }
  ParagraphBase* GetLastCore() const override { return Last(); }
  // -1 when the paragraph is not in this tree.
  int32_t IndexOf(const CustomParagraph* item) const;

  // The argument error for "Index" outside 0 to Count.
  void Insert(int32_t index, std::unique_ptr<CustomParagraph> item) {
    InsertCore(index, std::move(item));
  }
  void Add(std::unique_ptr<CustomParagraph> item) { InsertCore(count_, std::move(item)); }
  void AddRange(std::vector<std::unique_ptr<CustomParagraph>> items);
  // The argument error for "Index" outside 0 to Count - 1.
  std::unique_ptr<CustomParagraph> RemoveAt(int32_t index);
  // Frees every paragraph and starts again with an empty leaf.
  void Clear() override;

  // In index order.
  void ForEach(const std::function<void(CustomParagraph*)>& action) const;
  // Not owning; empty for a count below 1.
  std::vector<CustomParagraph*> GetRange(int32_t index, int32_t count) const;
  core::String ToString() const { return root_->ToString(); }

 protected:
  virtual void InsertCore(int32_t index, std::unique_ptr<CustomParagraph> item);
  std::unique_ptr<IndexedTreeNodeLeafLevel> CreateLeafLevel() const;
  std::unique_ptr<IndexedTreeNodeMiddleLevel> CreateMiddleLevel() const;

 private:
  void ForgetFoundLeaf() const { foundLeaf_.store(nullptr, std::memory_order_relaxed); }

  int32_t maxChildrenCount_;
  std::unique_ptr<IndexedTreeNodeBase> root_;
  int32_t count_ = 0;
  // The leaf of the last lookup, forgotten whenever paragraphs come or go: lookups in a row
  // mostly stay in one leaf. The layout's worker and the user-interface thread look up at
  // once, so the leaf is one atomic pointer and its first index is read from the leaf
  // itself, never from a second field another thread may just be rewriting.
  mutable std::atomic<const IndexedTreeNodeLeafLevel*> foundLeaf_{nullptr};
};

class ParagraphIndexedTree : public IndexedTree {
 public:
  using IndexedTree::IndexedTree;

  // The paragraph containing the position; -1 for a negative one, -Count - 1 for one
  // after the story's end (-1 on an empty tree).
  int32_t SearchByLogPosition(int32_t logPosition) const override;
  // Adds the deltas to the run range and the log position of the paragraphs From..To.
  void RecalcParagraphsPositionsCore(int32_t from, int32_t to, int32_t deltaRunIndex,
                                     int32_t deltaLength);
};

// The paragraph collection of a story: normalises the whole tree at the end of a
// multiple run split, during which positions were updated without normalising.
class CustomParagraphCollection : public ParagraphIndexedTree {
 public:
  using ParagraphIndexedTree::ParagraphIndexedTree;

  void OnBeginMultipleRunSplit() {}
  void OnEndMultipleRunSplit() { Root()->OnEndMultipleRunSplit(); }
};

}  // namespace qv::wp
