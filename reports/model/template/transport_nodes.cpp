// The transport node tree.
#include "reports/model/template/transport_nodes.h"

#include <algorithm>

#include "core/stream.h"
#include "platform/text/case_mapping.h"

namespace qv::report {

TransportNode::~TransportNode() {
  Clear();
}

TransportNode* TransportNode::GetRoot() {
  TransportNode* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

bool TransportNode::EventsAssigned() {
  TransportNode* root = GetRoot();
  // Both events must be set before a setter reports anything, since a rename raises a removal and
  // an addition as a pair. Add asks for OnAddItem alone.
  return root->OnAddItem && root->OnRemoveItem;
}

void TransportNode::AddFiles(int32_t count) {
  // The loop starts at this node and goes up to the root, so a negative count takes files off the
  // same chain.
  for (TransportNode* n = this; n; n = n->parent_) n->filesCount_ += count;
}

TransportNode* TransportNode::Add(const String& name, core::Stream* object) {
  auto child = std::make_unique<TransportNode>();
  child->name_ = name;
  child->objectData_ = object;
  child->parent_ = this;
  TransportNode* added = child.get();
  // Names that differ only in case may stand side by side. upper_bound puts the newcomer behind
  // its equals: with "a", "B" and "c" in place, a new "b" lands at index 2.
  auto at = std::upper_bound(children_.begin(), children_.end(), name,
                             [](const String& key, const auto& entry) {
                               return platform::text::CompareText(key, entry.first) < 0;
                             });
  children_.emplace(at, name, std::move(child));
  if (object) AddFiles(1);
  TransportNode* root = GetRoot();
  if (root->OnAddItem) root->OnAddItem(name, false, object);
  return added;
}

TransportNode* TransportNode::Find(StringView name, bool searchChildren) const {
  // lower_bound stops at the first entry that is not less than the name, so of several equal names
  // the one added first is returned.
  auto at = std::lower_bound(children_.begin(), children_.end(), name,
                             [](const auto& entry, StringView key) {
                               return platform::text::CompareText(entry.first, key) < 0;
                             });
  if (at != children_.end() && platform::text::CompareText(at->first, name) == 0)
    return at->second.get();
  if (searchChildren)
    for (const auto& [key, child] : children_)
      if (TransportNode* found = child->Find(name, true)) return found;
  return nullptr;
}

TransportNode* TransportNode::Find(const core::Stream* object, bool searchChildren) const {
  for (const auto& [key, child] : children_) {
    // Each child is compared before its own subtree is entered. The search by name differs: it
    // finishes this level before it goes down.
    if (child->objectData_ == object) return child.get();
    if (searchChildren)
      if (TransportNode* found = child->Find(object, true)) return found;
  }
  return nullptr;
}

std::unique_ptr<TransportNode> TransportNode::RemoveNode(TransportNode* child) {
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const auto& entry) { return entry.second.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<TransportNode> taken = std::move(it->second);
  children_.erase(it);
  // The files come off this node and its ancestors, while the removed node keeps its own count.
  AddFiles(-taken->filesCount_);
  taken->parent_ = nullptr;
  return taken;
}

void TransportNode::Clear() {
  for (auto& [key, child] : children_) {
    child->parent_ = nullptr;
    // Each child is cleared here and once more by its destructor when children_.clear() runs. The
    // second pass finds no children and a null object.
    child->Clear();
  }
  children_.clear();
  FreeObject();
  name_.clear();
}

void TransportNode::FreeObject() {
  if (OwnObject) delete objectData_;
  // The pointer becomes null whether or not the stream was deleted, so a later Clear cannot delete
  // it twice.
  objectData_ = nullptr;
}

void TransportNode::SetObjectData(core::Stream* object) {
  if (object == objectData_) return;
  if (EventsAssigned()) {
    TransportNode* root = GetRoot();
    if (!object) {
      root->OnRemoveItem(name_, true, nullptr);
    } else if (objectData_) {
      root->OnAddItem(name_, false, object);
    } else {
      root->OnAddItem(name_, true, object);
      AddFiles(1);
    }
  }
  objectData_ = object;
}

void TransportNode::SetName(const String& name) {
  if (name == name_) return;
  if (EventsAssigned()) {
    TransportNode* root = GetRoot();
    // The removal goes out under the old name before the addition under the new one, and both run
    // while name_ still holds the old name.
    root->OnRemoveItem(name_, false, nullptr);
    root->OnAddItem(name, false, objectData_);
  }
  name_ = name;
}

void TransportNode::SetOriginalName(const String& name) {
  if (originalName_.empty() && !name.empty()) AddFiles(1);
  originalName_ = name;
}

}  // namespace qv::report
