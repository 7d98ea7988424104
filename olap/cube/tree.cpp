// The engine's tree.
#include "olap/cube/tree.h"

namespace qv::olap {

// Builds, searches, walks and frees a tree of linked nodes that hangs under one hidden root.
// AddChild and InsertNode create the nodes and keep the parent, sibling and first and last child
// links in step; FindByData and Traverse follow those links with a loop instead of recursion.
// Nodes made without a place wait on a separate chain. Clear frees both sets but keeps the root,
// so the tree can be filled again.
Tree::Tree() : root_(new TreeNode()) {}

Tree::~Tree() {
  Clear();
  delete root_;
}

TreeNode* Tree::AddChild(TreeNode* parent) {
  if (!parent) parent = root_;
  auto* node = new TreeNode();
  node->Parent = parent;
  node->PrevSibling = parent->LastChild;
  if (parent->LastChild)
    parent->LastChild->NextSibling = node;
  else
    parent->FirstChild = node;
  parent->LastChild = node;
  return node;
}

TreeNode* Tree::InsertNode(TreeNode* node, bool before) {
  auto* created = new TreeNode();
  if (!node) {
    // Kept on a private chain (through NextSibling) so Clear frees it.
    created->Parent = root_;
    created->NextSibling = unlinked_;
    unlinked_ = created;
    return created;
  }
  TreeNode* parent = node->Parent;
  created->Parent = parent;
  if (before) {
    created->PrevSibling = node->PrevSibling;
    created->NextSibling = node;
    if (node->PrevSibling)
      node->PrevSibling->NextSibling = created;
    else if (parent)
      parent->FirstChild = created;
    node->PrevSibling = created;
  } else {
    created->NextSibling = node->NextSibling;
    created->PrevSibling = node;
    if (node->NextSibling)
      node->NextSibling->PrevSibling = created;
    else if (parent)
      parent->LastChild = created;
    node->NextSibling = created;
  }
  return created;
}

TreeNode* Tree::FindByData(const void* data) const {
  TreeNode* node = root_->FirstChild;
  while (node) {
    if (node->Data == data) return node;
    if (node->FirstChild) {
      node = node->FirstChild;
      continue;
    }
    while (node && !node->NextSibling) {
      node = node->Parent;
      // The root has no siblings, so reaching it means every branch has been searched; climbing on
      // would leave the tree.
      if (node == root_) return nullptr;
    }
    if (node) node = node->NextSibling;
  }
  return nullptr;
}

void Tree::Traverse(TreeNode* node, const NodeHandler& handler, void* data) {
  int level = 0;
  while (node) {
    handler(*this, node, node->Data, data);
    if (node->FirstChild) {
      node = node->FirstChild;
      ++level;
      continue;
    }
    while (node && !node->NextSibling) {
      // Level 0 is the level of the starting node, so the walk ends here instead of climbing to
      // its parent's siblings.
      if (level == 0) return;
      node = node->Parent;
      --level;
    }
    if (node) node = node->NextSibling;
  }
}

void Tree::FreeChildren(TreeNode* node) {
  // Iterative post-order: descend to a leaf, free it, go on with its sibling or parent.
  TreeNode* current = node->FirstChild;
  while (current) {
    if (current->FirstChild) {
      current = current->FirstChild;
      continue;
    }
    TreeNode* parent = current->Parent;
    TreeNode* next = current->NextSibling;
    // The parent gives up the child before it is freed; once its last child is gone FirstChild is
    // null, and the parent is then freed as a leaf.
    parent->FirstChild = next;
    delete current;
    if (next) {
      current = next;
    } else {
      parent->LastChild = nullptr;
      current = parent == node ? nullptr : parent;
    }
  }
}

void Tree::Clear() {
  FreeChildren(root_);
  while (unlinked_) {
    TreeNode* next = unlinked_->NextSibling;
    delete unlinked_;
    unlinked_ = next;
  }
}

}  // namespace qv::olap
