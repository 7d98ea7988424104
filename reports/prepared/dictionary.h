// The dictionary of a prepared report: short aliases of the objects copied into source
// pages, kept sorted without regard to case, and their source names in insertion order.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/strings.h"

namespace qv::report {

using core::String;
using core::StringView;

class Component;

// Maps aliases ("m1", "b12") to source objects. Names are held in an order-statistics
// tree, so lookups, inserts and the count of names between two keys stay logarithmic.
// The dictionary does not own the objects.
class Dictionary {
 public:
  Dictionary();
  Dictionary(const Dictionary&) = delete;
  Dictionary& operator=(const Dictionary&) = delete;
  ~Dictionary();

  // A free alias `base` + number. With more than three names held, base + "0" and
  // base + "A" join the names and bound the numbered ones, so the search starts near
  // the highest number instead of probing from 1.
  String CreateUniqueName(StringView base);
  // Creates the alias, appends the source name with the object, and returns the alias.
  String AddUnique(StringView base, const String& sourceName, Component* object);
  // The source object or source name of an alias (null or empty when unknown). The
  // "0"/"A" bounds answer the first source entry.
  Component* GetObject(StringView alias) const;
  String GetSourceName(StringView alias) const;
  bool Contains(StringView alias) const { return FindNode(alias) >= 0; }
  void Clear();
  // An alias read from a file with its source name and object (null when the source
  // page lacks it); an alias already held keeps its entry.
  void AddAlias(const String& alias, const String& sourceName, Component* object);
  // Every alias, the bounds included, in sorted order, with its source name.
  void ForEachAlias(
      const std::function<void(const String& alias, const String& sourceName)>& visit) const;

  // Names held, the bounds included.
  int32_t NamesCount() const { return SizeOf(root_); }
  int32_t SourceCount() const { return static_cast<int32_t>(sources_.size()); }
  const std::pair<String, Component*>& Source(int32_t index) const {
    return sources_[static_cast<size_t>(index)];
  }

 private:
  struct Node {
    String Key;
    int32_t Value = 0;
    int32_t Left = -1, Right = -1;
    int32_t Size = 1;
    uint32_t Priority = 0;
  };
  int32_t SizeOf(int32_t node) const {
    return node < 0 ? 0 : nodes_[static_cast<size_t>(node)].Size;
  }
  void Update(int32_t node);
  // Splits a tree into the keys before `key` and the rest.
  void Split(int32_t node, StringView key, int32_t& left, int32_t& right);
  int32_t Merge(int32_t left, int32_t right);
  int32_t FindNode(StringView key) const;
  // The number of names before `key`.
  int32_t Rank(StringView key) const;
  // False when the name is already held (duplicates are ignored).
  bool Insert(String key, int32_t value);

  std::vector<Node> nodes_;
  int32_t root_ = -1;
  uint32_t seed_ = 0x9E3779B9u;
  std::vector<std::pair<String, Component*>> sources_;
};

}  // namespace qv::report
