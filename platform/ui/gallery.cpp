// The backstage gallery model.
#include "platform/ui/gallery.h"

namespace qv::platform::ui {

// Edits the list of groups and raises Changed after each edit; a deletion with an index out of
// range raises nothing.
GalleryGroup& Gallery::AddGroup(String caption) {
  // Groups live on the heap, so references handed out earlier survive growth of the vector.
  groups_.push_back(std::make_unique<GalleryGroup>());
  groups_.back()->caption = std::move(caption);
  NotifyChanged();
  return *groups_.back();
}

void Gallery::DeleteGroup(size_t index) {
  if (index >= groups_.size()) return;
  groups_.erase(groups_.begin() + static_cast<std::ptrdiff_t>(index));
  NotifyChanged();
}

void Gallery::Clear() {
  groups_.clear();
  NotifyChanged();
}

GalleryItem* Gallery::ItemAt(size_t group, size_t item) {
  if (group >= groups_.size() || item >= groups_[group]->items.size()) return nullptr;
  return &groups_[group]->items[item];
}

}  // namespace qv::platform::ui
