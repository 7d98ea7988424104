// The sorted name index of a component tree: names (without regard to case) to the
// components that bear them, with the rank of a name in sorted order.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::report {

class Component;

// Names sorted by their ASCII upper-case form, each at most once (a second addition is
// ignored). An entry may stand for no component (a probe name). Kept in chunks, so
// insertions and removals cost about the square root of the count and lookups a
// logarithm, however many names the tree holds.
class NameIndex {
 public:
  NameIndex();
  ~NameIndex();
  NameIndex(const NameIndex&) = delete;
  NameIndex& operator=(const NameIndex&) = delete;

  int32_t Count() const { return count_; }
  bool Contains(core::StringView name) const;
  // True when the name is present; `component` receives its component (maybe null).
  bool Find(core::StringView name, Component*& component) const;
  // Adds the name unless present; answers whether it was added.
  bool Add(core::StringView name, Component* component);
  // Sets the component of a present name.
  void SetComponent(core::StringView name, Component* component);
  void Remove(core::StringView name);
  // The position of a present name in sorted order; -1 when absent.
  int32_t IndexOf(core::StringView name) const;
  void Clear();

 private:
  struct Entry {
    core::String Key;
    Component* Object;
  };
  struct Position {
    size_t Chunk;
    size_t Offset;
    bool Found;
  };
  Position Locate(core::StringView key) const;

  std::vector<std::vector<Entry>> chunks_;
  int32_t count_ = 0;
};

}  // namespace qv::report
