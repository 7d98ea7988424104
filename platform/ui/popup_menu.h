// A context menu of commands: captions, enabled state and a handler each.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

class ImageList;

class PopupMenu {
 public:
  PopupMenu();
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // Adds a command; returns its index.
  int AddItem(StringView caption, std::function<void()> onClick);
  void AddSeparator();
  // Removes every command, separator and submenu (the submenus stay alive).
  void Clear();
  // Adds `sub` (not owned) as a submenu under `caption`; it takes no command index.
  void AddSubMenu(StringView caption, PopupMenu& sub);
  int Count() const;
  String ItemCaption(int index) const;
  void SetItemCaption(int index, StringView caption);
  bool ItemEnabled(int index) const;
  void SetItemEnabled(int index, bool enabled);
  // A checked item shows a check mark.
  bool ItemChecked(int index) const;
  void SetItemChecked(int index, bool checked);
  void SetItemImage(int index, const ImageList* images, int imageIndex);
  // The small picture of a freedesktop icon name (none where no theme has it).
  void SetItemIconName(int index, StringView iconName);

  // Runs a command as the user does from the menu: nothing while it is disabled.
  void ClickItem(int index);
  // Shows the menu at a point of the screen, or at the mouse, without waiting.
  void Popup(int screenX, int screenY);
  void PopupAtCursor();
  // Shows the menu under `anchor` (a tool button), inside the anchor's window: from its left
  // edge, or ending at its right edge where the window has no room on the right; above it
  // where there is none below.
  void PopupBelow(const Widget& anchor);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv::platform::ui
