// What a reader of an outside file skipped that holds the user's content (comments, charts,
// embedded objects and the like), kind by kind with a count, so that the window can say so
// on open and ask before a save would drop it. Formatting mapped approximately is no part
// of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::core {

enum class DroppedContentKind : uint8_t {
  Comment,
  Chart,
  SmartArt,
  EmbeddedObject,
  PivotTable,
  ExternalLinkCache,
  MacroProject,
  // Text a tracked change deleted or moved away (the document keeps the changes' result).
  TrackedDeletion,
};
inline constexpr size_t kDroppedContentKindCount = 8;

// One document's list, filled by its format's reader where it skips an element.
class DroppedContent {
 public:
  void Add(DroppedContentKind kind, int32_t count = 1) {
    if (count <= 0) return;
    int32_t& slot = counts_[static_cast<size_t>(kind)];
    slot = count > INT32_MAX - slot ? INT32_MAX : slot + count;
  }
  int32_t Count(DroppedContentKind kind) const { return counts_[static_cast<size_t>(kind)]; }
  bool Empty() const {
    for (int32_t c : counts_)
      if (c > 0) return false;
    return true;
  }
  void Clear() { counts_ = {}; }
  bool operator==(const DroppedContent&) const = default;

 private:
  std::array<int32_t, kDroppedContentKindCount> counts_{};
};

}  // namespace qv::core
