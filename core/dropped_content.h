// What a reader of an outside file skipped that holds the user's content (comments, charts,
// embedded objects and the like), kind by kind with a count, so that the window can say so
// on open and ask before a save would drop it. Formatting mapped approximately is no part
// of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/strings.h"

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

// One document's list, filled by its format's reader where it skips an element. Besides the
// counts: the parts left out whole (a chunk in a format the reader cannot read), by name, and
// whether the file's tracked changes were read as their accepted result (which is no loss by
// itself: the deleted text is counted as a kind).
class DroppedContent {
 public:
  void Add(DroppedContentKind kind, int32_t count = 1) {
    if (count <= 0) return;
    int32_t& slot = counts_[static_cast<size_t>(kind)];
    slot = count > INT32_MAX - slot ? INT32_MAX : slot + count;
  }
  int32_t Count(DroppedContentKind kind) const { return counts_[static_cast<size_t>(kind)]; }
  void AddPart(const String& name) { parts_.push_back(name); }
  const std::vector<String>& Parts() const { return parts_; }
  void SetTrackedChangesAccepted() { trackedChangesAccepted_ = true; }
  bool TrackedChangesAccepted() const { return trackedChangesAccepted_; }
  // Nothing of the user's content is missing (accepted changes alone leave it empty).
  bool Empty() const {
    for (int32_t c : counts_)
      if (c > 0) return false;
    return parts_.empty();
  }
  void Clear() {
    counts_ = {};
    parts_.clear();
    trackedChangesAccepted_ = false;
  }
  // Adds another list's content (a document read into this one).
  void Merge(const DroppedContent& other) {
    for (size_t kind = 0; kind < kDroppedContentKindCount; ++kind)
      Add(static_cast<DroppedContentKind>(kind), other.counts_[kind]);
    parts_.insert(parts_.end(), other.parts_.begin(), other.parts_.end());
    trackedChangesAccepted_ = trackedChangesAccepted_ || other.trackedChangesAccepted_;
  }
  bool operator==(const DroppedContent&) const = default;

 private:
  std::array<int32_t, kDroppedContentKindCount> counts_{};
  std::vector<String> parts_;
  bool trackedChangesAccepted_ = false;
};

}  // namespace qv::core
