// Intervals of x positions free for text, and sets of disjoint ones that intervals are added
// to and cut out of (the row's span less the floating objects that cover it).
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::wp {

struct TextArea {
  int32_t Start = 0;
  int32_t End = 0;

  static TextArea Create(int32_t start, int32_t end) { return {start, end}; }
  static TextArea Empty() { return {}; }
  int32_t Width() const { return End - Start; }
  // Touching areas intersect.
  bool IntersectsWith(const TextArea& other) const {
    return !(other.End < Start || End < other.Start);
  }
  // Touching areas do not.
  bool IntersectsWithExcludingBounds(const TextArea& other) const {
    return Start < other.End && other.Start < End;
  }
  TextArea Union(const TextArea& other) const;
  bool Contains(const TextArea& other) const { return Start <= other.Start && End >= other.End; }
  // What is left of the area without the interval.
  std::vector<TextArea> Subtract(const TextArea& interval) const;
  core::String ToString() const;
  friend bool operator==(const TextArea&, const TextArea&) = default;
};

class TextAreaCollectionEx {
 public:
  int32_t Count() const { return static_cast<int32_t>(areas_.size()); }
  const TextArea& GetItem(int32_t index) const { return areas_[static_cast<size_t>(index)]; }
  const std::vector<TextArea>& Items() const { return areas_; }
  // Merges the interval with every area it meets (touching included).
  void Add(const TextArea& interval);
  // Cuts the interval out of the areas it overlaps; always true.
  bool Remove(const TextArea& interval);
  bool Contains(const TextArea& interval) const;
  // Orders the areas by start (the collection is not kept sorted).
  void Sort();

 private:
  std::vector<TextArea> areas_;
};

}  // namespace qv::wp
