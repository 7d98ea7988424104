// The tree of named nodes an I/O transport keeps: inner nodes stand for folders, leaves
// carry the streams handed out for files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/variant.h"

namespace qv::core {
class Stream;
}

namespace qv::report {

using core::String;
using core::StringView;

enum class FilterAccess : uint8_t { faRead, faWrite };

// Children are owned and kept sorted by name without regard to case. The file count of
// a node counts the files at and below it as objects and original names arrive.
class TransportNode {
 public:
  using ChangingEvent =
      std::function<void(const String& name, bool useRemoveList, core::Stream* object)>;

  TransportNode() = default;
  ~TransportNode();
  TransportNode(const TransportNode&) = delete;
  TransportNode& operator=(const TransportNode&) = delete;

  // A child of that name holding the object; counts a file when the object is set.
  TransportNode* Add(const String& name, core::Stream* object = nullptr);
  // The child of that name (case ignored); with searchChildren, else the first match
  // in the children's subtrees in sorted order.
  TransportNode* Find(StringView name, bool searchChildren = false) const;
  TransportNode* Find(const core::Stream* object, bool searchChildren = false) const;
  TransportNode* GetNode(int32_t index) const { return children_[index].second.get(); }
  int32_t Count() const { return static_cast<int32_t>(children_.size()); }
  TransportNode* Parent() const { return parent_; }
  TransportNode* GetRoot();
  // Takes a direct child out (not freed; the caller owns it) and its files off the counts.
  std::unique_ptr<TransportNode> RemoveNode(TransportNode* child);
  // Frees the children and, when owned, the object; empties the name.
  void Clear();

  core::Stream* ObjectData() const { return objectData_; }
  // The root's events hear of the change; a first object counts a file.
  void SetObjectData(core::Stream* object);
  const String& Name() const { return name_; }
  void SetName(const String& name);
  const String& OriginalName() const { return originalName_; }
  // A first non-empty original name counts a file.
  void SetOriginalName(const String& name);
  // Frees the stream (when owned) and forgets it, without events.
  void FreeObject();

  core::Variant Data;
  bool OwnObject = true;
  report::FilterAccess FilterAccess = FilterAccess::faWrite;
  int32_t FilesCount() const { return filesCount_; }
  // Used on the root only.
  ChangingEvent OnAddItem, OnRemoveItem;

 private:
  void AddFiles(int32_t count);
  bool EventsAssigned();

  TransportNode* parent_ = nullptr;
  std::vector<std::pair<String, std::unique_ptr<TransportNode>>> children_;
  core::Stream* objectData_ = nullptr;
  String name_;
  String originalName_;
  int32_t filesCount_ = 0;
};

}  // namespace qv::report
