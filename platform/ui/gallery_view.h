// The view of a backstage gallery: its groups as lists of items showing caption and
// description, each with a pin the user can click.
#pragma once

#include <functional>

#include "platform/ui/gallery.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

class PopupMenu;

// Draws a Gallery (not owned; it must outlive the view) and raises the gallery's item
// and pin events. Redraws whenever the gallery reports a change.
class GalleryView : public Widget {
 public:
  explicit GalleryView(Gallery& gallery);
  ~GalleryView() override;

  Gallery& Model() const { return gallery_; }
  // Points are in the coordinates of the view's scrolled content area.
  // The item at a point; false when there is none.
  bool ItemAtPos(int x, int y, size_t& group, size_t& item) const;
  Rect ItemRect(size_t group, size_t item) const;
  Rect PinRect(size_t group, size_t item) const;
  // The context menu shown after a right press (not owned).
  void SetPopupMenu(PopupMenu* menu) { popupMenu_ = menu; }

  // A mouse button pressed anywhere on the view, in its coordinates; raised before the
  // context menu shows.
  std::function<void(MouseButton button, int x, int y)> OnMouseDown;

  // What the user does with the mouse.
  void UserClickItem(size_t group, size_t item);
  // Turns the item's pin (when the user may) and raises the gallery's pin event.
  void UserClickPin(size_t group, size_t item);
  void UserMouseDown(MouseButton button, int x, int y);

 private:
  friend class GalleryListWidget;
  void Rebuild();

  Gallery& gallery_;
  core::Event<>::Token changedToken_ = 0;
  PopupMenu* popupMenu_ = nullptr;
};

}  // namespace qv::platform::ui
