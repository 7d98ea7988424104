// The backstage gallery model: groups of items with a caption, a description and a pin
// state. Views (the Home page's lists, the hosts' recent-file panes) draw it and raise
// its events.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/event.h"
#include "core/strings.h"

namespace qv::platform::ui {

using core::String;

struct GalleryItem {
  String caption;
  String description;
  bool pinned = false;      // the pin state shown
  bool userCanPin = false;  // the user may change the pin state
};

struct GalleryGroup {
  String caption;
  std::vector<GalleryItem> items;
};

class Gallery {
 public:
  size_t GroupCount() const { return groups_.size(); }
  GalleryGroup& Group(size_t index) { return *groups_.at(index); }
  const GalleryGroup& Group(size_t index) const { return *groups_.at(index); }
  GalleryGroup& AddGroup(String caption = String());
  void DeleteGroup(size_t index);
  void Clear();

  // The item at (group, item), or null.
  GalleryItem* ItemAt(size_t group, size_t item);

  // Raised after any change of groups or items, so views redraw.
  core::Event<> Changed;
  void NotifyChanged() { Changed.Invoke(); }

  // Raised by views: an item clicked, its pin clicked, a mouse button pressed on it.
  std::function<void(size_t group, size_t item)> OnItemClick;
  std::function<void(size_t group, size_t item)> OnPinClick;
  std::function<void(size_t group, size_t item, int button)> OnItemMouseDown;

 private:
  std::vector<std::unique_ptr<GalleryGroup>> groups_;
};

}  // namespace qv::platform::ui
