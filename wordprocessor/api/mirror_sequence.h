// The ordered slots behind the document interface's mirrors of a story's lists (paragraphs,
// fields, bookmarks, hyperlinks, tables): one slot per model item, kept in step with the
// model's index-based insert and remove events in logarithmic time. A slot holds the
// interface object of its item once someone asked for it, and nothing before, so a story of
// 100,000 paragraphs costs 100,000 empty slots, not 100,000 objects.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::wp {

// core::ArgumentOutOfRangeException for an index outside 0 .. last.
inline void MirrorIndexCheck(int32_t index, int32_t last) {
  if (index < 0 || index > last)
    throw core::ArgumentOutOfRangeException(u"Index " + core::IntToStr(index) +
                                            u" is outside the list");
}

// A counted B-tree: leaves hold up to 64 slots, branches up to 32 children, and each node
// keeps the number of slots below it, so the slot at an index is found in a few steps from
// the root and an insert or removal touches one node per level (O(log n)). The leaf found
// last is remembered, so reading the slots in order costs no descent.
template <typename Item>
class MirrorSequence {
 public:
  int32_t Count() const { return root_ ? root_->count : 0; }

  Item& At(int32_t index) { return const_cast<Item&>(std::as_const(*this).At(index)); }
  const Item& At(int32_t index) const {
    if (!lastLeaf_ || index < lastLeafStart_ || index >= lastLeafStart_ + lastLeaf_->count) {
      const Node* node = root_.get();
      int32_t start = 0;
      while (!node->leaf) {
        size_t i = 0;
        while (index - start >= node->children[i]->count) start += node->children[i++]->count;
        node = node->children[i].get();
      }
      lastLeaf_ = node;
      lastLeafStart_ = start;
    }
    return lastLeaf_->items[static_cast<size_t>(index - lastLeafStart_)];
  }

  void Insert(int32_t index, Item item) {
    lastLeaf_ = nullptr;
    if (!root_) {
      root_ = std::make_unique<Node>();
      root_->leaf = true;
    }
    if (NodePtr sibling = InsertInto(*root_, index, std::move(item))) {
      auto root = std::make_unique<Node>();
      root->count = root_->count + sibling->count;
      root->children.push_back(std::move(root_));
      root->children.push_back(std::move(sibling));
      root_ = std::move(root);
    }
  }

  Item Erase(int32_t index) {
    lastLeaf_ = nullptr;
    Item item = EraseFrom(*root_, index);
    while (!root_->leaf && root_->children.size() == 1) {
      NodePtr child = std::move(root_->children.front());
      root_ = std::move(child);
    }
    if (root_->count == 0) root_.reset();
    return item;
  }

  // Replaces the content by `count` default slots, built bottom-up in one pass.
  void Fill(int32_t count) {
    Clear();
    if (count <= 0) return;
    std::vector<NodePtr> level;
    for (int32_t done = 0; done < count;) {
      auto leaf = std::make_unique<Node>();
      leaf->leaf = true;
      leaf->count = std::min<int32_t>(count - done, kFillLeaf);
      leaf->items.resize(static_cast<size_t>(leaf->count));
      done += leaf->count;
      level.push_back(std::move(leaf));
    }
    while (level.size() > 1) {
      std::vector<NodePtr> parents;
      for (size_t i = 0; i < level.size(); i += kFillBranch) {
        auto parent = std::make_unique<Node>();
        const size_t end = std::min(level.size(), i + kFillBranch);
        for (size_t j = i; j < end; ++j) {
          parent->count += level[j]->count;
          parent->children.push_back(std::move(level[j]));
        }
        parents.push_back(std::move(parent));
      }
      level = std::move(parents);
    }
    root_ = std::move(level.front());
  }

  void ForEach(const std::function<void(const Item&)>& visit) const {
    if (root_) Visit(*root_, visit);
  }

  void Clear() {
    lastLeaf_ = nullptr;
    root_.reset();
  }

  static void CheckIndex(int32_t index, int32_t last) { MirrorIndexCheck(index, last); }

 private:
  static constexpr size_t kLeafCapacity = 64;
  static constexpr size_t kBranchCapacity = 32;
  // Filled nodes keep room for inserts, so the first edits split nothing.
  static constexpr int32_t kFillLeaf = 48;
  static constexpr size_t kFillBranch = 24;

  struct Node;
  using NodePtr = std::unique_ptr<Node>;
  struct Node {
    bool leaf = false;
    int32_t count = 0;
    std::vector<Item> items;
    std::vector<NodePtr> children;
  };

  // The right half when the node outgrew its capacity, else null.
  static NodePtr InsertInto(Node& node, int32_t index, Item item) {
    ++node.count;
    if (node.leaf) {
      node.items.insert(node.items.begin() + index, std::move(item));
      if (node.items.size() <= kLeafCapacity) return nullptr;
      auto right = std::make_unique<Node>();
      right->leaf = true;
      const auto half = node.items.begin() + static_cast<std::ptrdiff_t>(node.items.size() / 2);
      right->items.assign(std::make_move_iterator(half), std::make_move_iterator(node.items.end()));
      node.items.erase(half, node.items.end());
      right->count = static_cast<int32_t>(right->items.size());
      node.count -= right->count;
      return right;
    }
    // An index at a child's end goes to that child, so the last child takes appends.
    size_t i = 0;
    while (i + 1 < node.children.size() && index > node.children[i]->count)
      index -= node.children[i++]->count;
    NodePtr sibling = InsertInto(*node.children[i], index, std::move(item));
    if (!sibling) return nullptr;
    node.children.insert(node.children.begin() + static_cast<std::ptrdiff_t>(i + 1),
                         std::move(sibling));
    if (node.children.size() <= kBranchCapacity) return nullptr;
    auto right = std::make_unique<Node>();
    const auto half = node.children.begin() + static_cast<std::ptrdiff_t>(node.children.size() / 2);
    right->children.assign(std::make_move_iterator(half),
                           std::make_move_iterator(node.children.end()));
    node.children.erase(half, node.children.end());
    for (const NodePtr& child : right->children) right->count += child->count;
    node.count -= right->count;
    return right;
  }

  // Nodes left empty go; others are not merged, so the height never grows on removals.
  static Item EraseFrom(Node& node, int32_t index) {
    --node.count;
    if (node.leaf) {
      Item item = std::move(node.items[static_cast<size_t>(index)]);
      node.items.erase(node.items.begin() + index);
      return item;
    }
    size_t i = 0;
    while (index >= node.children[i]->count) index -= node.children[i++]->count;
    Item item = EraseFrom(*node.children[i], index);
    if (node.children[i]->count == 0)
      node.children.erase(node.children.begin() + static_cast<std::ptrdiff_t>(i));
    return item;
  }

  static void Visit(const Node& node, const std::function<void(const Item&)>& visit) {
    if (node.leaf) {
      for (const Item& item : node.items) visit(item);
      return;
    }
    for (const NodePtr& child : node.children) Visit(*child, visit);
  }

  NodePtr root_;
  mutable const Node* lastLeaf_ = nullptr;
  mutable int32_t lastLeafStart_ = 0;
};

// A mirror of one model list: slot i stands for model item i, and its object is made by
// `make` (from the item's index) the first time it is read. Removing a slot hands its object
// back (null when none was made), so an event on an empty slot marks nothing.
template <typename T>
class ApiObjectMirror {
 public:
  using Maker = std::function<std::shared_ptr<T>(int32_t index)>;

  explicit ApiObjectMirror(Maker make) : make_(std::move(make)) {}

  int32_t Count() const { return slots_.Count(); }
  // The object of slot `index`, made now when the slot is empty; ArgumentOutOfRange outside.
  const std::shared_ptr<T>& Get(int32_t index) const {
    MirrorSequence<std::shared_ptr<T>>::CheckIndex(index, Count() - 1);
    std::shared_ptr<T>& slot = slots_.At(index);
    if (!slot) {
      slot = make_(index);
      ++made_;
    }
    return slot;
  }
  // An empty slot at `index` (appended when the index is not below the count).
  void InsertSlot(int32_t index) {
    slots_.Insert(index < 0 || index > Count() ? Count() : index, nullptr);
  }
  // The slot's object, null when none was made; nothing for an index outside.
  std::shared_ptr<T> RemoveSlot(int32_t index) {
    if (index < 0 || index >= Count()) return nullptr;
    return slots_.Erase(index);
  }
  // `count` empty slots; no object is made.
  void Fill(int32_t count) {
    slots_.Fill(count);
    made_ = 0;
  }
  // Every object made so far, in slot order.
  void ForEachMade(const std::function<void(const std::shared_ptr<T>&)>& visit) const {
    slots_.ForEach([&](const std::shared_ptr<T>& slot) {
      if (slot) visit(slot);
    });
  }
  void Clear() {
    slots_.Clear();
    made_ = 0;
  }
  // The number of objects made since the last Fill or Clear.
  int32_t MadeCount() const { return made_; }

 private:
  Maker make_;
  mutable MirrorSequence<std::shared_ptr<T>> slots_;
  mutable int32_t made_ = 0;
};

}  // namespace qv::wp
