// A scrolling column: children stack from the top in their order, each as high as its
// SetHeight and as wide as the column; a vertical scroll bar appears when they do not fit.
#pragma once

#include <functional>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

class ScrollBox : public Widget {
 public:
  ScrollBox();
  ~ScrollBox() override;

  // Puts `child` (not owned) below every child already there. A child that is destroyed
  // leaves the column.
  void Add(Widget& child);
  // Moves a child to `index` in the order of the column.
  void Move(Widget& child, int index);
  int IndexOf(const Widget& child) const;
  int ChildCount() const;

  // Scrolls so that `child` is in view (its top when it does not fit).
  void ScrollInView(const Widget& child);
  int VertPosition() const;
  void SetVertPosition(int position);
  // The largest position, and the step of one scroll-bar arrow click.
  int VertRange() const;
  int VertIncrement() const { return 8; }
  // The height of the area the children are shown in.
  int ClientHeight() const;
  // Background colour as 0xRRGGBB.
  void SetColor(uint32_t rgb);

  // The column's size changed.
  std::function<void()> OnResize;
  // A wheel turned over the column (delta > 0 away from the user); true when handled.
  std::function<bool(int delta)> OnMouseWheel;
  // As the user turns the wheel; false when no handler took it.
  bool MouseWheel(int delta);
};

}  // namespace qv::platform::ui
