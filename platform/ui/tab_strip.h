// A browser-like strip of tabs in a window's title bar: tabs with a caption, a picture
// and a close button, an add button after the last tab, and tabs the user drags to
// reorder. When the tabs do not fit, two arrows scroll the run of tabs shown and a list
// button offers every tab by its caption.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/popup_menu.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

class ImageList;
class TabStrip;

class TabStripTab {
 public:
  const String& Caption() const { return caption_; }
  void SetCaption(StringView caption);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  // A reference the owner keeps with the tab; the strip never uses it.
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }
  bool HideCloseButton() const { return hideCloseButton_; }
  void SetHideCloseButton(bool hide);
  int Index() const;

 private:
  friend class TabStrip;
  explicit TabStripTab(TabStrip* strip) : strip_(strip) {}
  TabStrip* strip_;
  String caption_;
  int imageIndex_ = -1;
  void* data_ = nullptr;
  bool hideCloseButton_ = false;
};

// Owns its tabs; a tab lives until Delete. Events are raised for the user's actions
// (the User* methods, which the view calls and tests may call too) and for every change
// of the active tab.
class TabStrip : public Widget {
 public:
  TabStrip();
  ~TabStrip() override;

  int Count() const { return static_cast<int>(tabs_.size()); }
  TabStripTab& Tab(int index) { return *tabs_.at(static_cast<size_t>(index)); }
  int IndexOf(const TabStripTab* tab) const;
  TabStripTab& Add();
  // Removes a tab; when it was the active one, the tab now at its place (or the last)
  // becomes active.
  void Delete(int index);
  void Move(int from, int to);

  // -1 = none. Setting a valid other index raises OnActiveTabChanged.
  int ActiveTabIndex() const { return active_; }
  void SetActiveTabIndex(int index);

  // Pictures of the tabs (not owned).
  void SetImages(const ImageList* images);
  const ImageList* Images() const { return images_; }

  std::function<void(int index)> OnActiveTabChanged;
  std::function<void()> OnButtonAddClick;
  // `close` starts true; false keeps the tab. The strip removes the tab afterwards.
  std::function<void(int index, bool& close)> OnButtonCloseTabClick;
  // `allow` starts true; false refuses the drag.
  std::function<void(int index, bool& allow)> OnStartTabDrag;
  // The dragged tab has been dropped at `index`.
  std::function<void(int index)> OnEndTabDrag;

  // What the user does with the mouse.
  void UserClickTab(int index);
  void UserClickClose(int index);
  void UserClickAdd();
  // Presses on tab `from` (activating it), drags it to `to` and drops it.
  void UserDragTab(int from, int to);
  // The arrows (and the mouse wheel): the run of tabs shown moves by `by` tabs; the active
  // tab stays what it is.
  void UserScrollTabs(int by);
  // The list button: fills ListMenu with every tab, the active one checked, and shows it
  // under the button (an item activates its tab).
  void UserClickList();
  PopupMenu& ListMenu() { return listMenu_; }

  // Where the view draws each part, in the strip's coordinates. Tabs that do not fit beside
  // the buttons at their least width are not shown (an empty rectangle): the first tab and
  // a run of the others are, the run holding the active tab until the user scrolls it, and
  // the add button stays in view.
  Rect TabRect(int index) const;
  Rect CloseButtonRect(int index) const;
  Rect AddButtonRect() const;
  // True while some tabs are not shown; the arrows and the list button are there only then
  // (empty rectangles otherwise).
  bool Overflowing() const;
  Rect ScrollLeftRect() const;
  Rect ScrollRightRect() const;
  Rect ListButtonRect() const;
  // Whether the arrow can move the run further that way.
  bool CanScroll(int by) const;

 private:
  friend class TabStripTab;
  friend class TabStripWidget;
  void Repaint();
  bool BeginDrag(int index);
  void EndDrag(int index);

  std::vector<std::unique_ptr<TabStripTab>> tabs_;
  int active_ = -1;
  struct Layout {
    int width = 0;  // of a tab
    int run = 0;    // tabs shown after the first; 0 while all of them fit
  };
  Layout ComputeLayout() const;
  // The first tab of the run, clamped to the tabs there are.
  int FirstShown(const Layout& layout) const;
  // The right edge of the last tab shown.
  int TabsRight() const;

  // The first of the run of tabs after the first shown while not all of them fit.
  mutable int firstShown_ = 1;
  // The run follows the active tab, until the user scrolls it.
  bool followActive_ = true;
  const ImageList* images_ = nullptr;
  PopupMenu listMenu_;
};

}  // namespace qv::platform::ui
