// The engine's general-purpose tree of linked nodes under a hidden root.
#pragma once

#include <cstdint>
#include <functional>

namespace qv::olap {

struct TreeNode {
  TreeNode* Parent = nullptr;
  TreeNode* FirstChild = nullptr;
  TreeNode* LastChild = nullptr;
  TreeNode* NextSibling = nullptr;
  TreeNode* PrevSibling = nullptr;
  void* Data = nullptr;
  int32_t Tag = 0;
};

class Tree;
// (sender, node, node data, caller's data)
using NodeHandler = std::function<void(Tree& sender, TreeNode* node, void* nodeData, void* data)>;

// Owns its nodes; the root is never handed out.
class Tree {
 public:
  Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  ~Tree();

  TreeNode* First() const { return root_->FirstChild; }
  // A new last child of `parent` (of the root when null).
  TreeNode* AddChild(TreeNode* parent);
  // A new node directly before or after `node` under its parent. With a null `node` the
  // new node has the root as parent but is linked nowhere (the tree still frees it).
  TreeNode* InsertNode(TreeNode* node, bool before);
  // Depth-first, each node before its children and those before its next sibling.
  TreeNode* FindByData(const void* data) const;
  // Pre-order from `node`: it, its descendants, its following siblings and theirs, never
  // above its level. Iterative.
  void Traverse(TreeNode* node, const NodeHandler& handler, void* data);
  void Clear();

 private:
  static void FreeChildren(TreeNode* node);
  TreeNode* root_;
  TreeNode* unlinked_ = nullptr;  // nodes InsertNode made without a place, chained by Data
};

}  // namespace qv::olap
