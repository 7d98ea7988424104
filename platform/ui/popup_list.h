// A list that drops down below a place of a widget, as an owner-drawn combo box opens it:
// rows of one height in a font and a background colour. Clicking a row chooses it and
// closes the list; a click elsewhere or Escape closes it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

class PopupList {
 public:
  PopupList();
  ~PopupList();
  PopupList(const PopupList&) = delete;
  PopupList& operator=(const PopupList&) = delete;

  void SetItems(const std::vector<String>& items);
  // The row shown chosen when the list opens (-1: none).
  void SetItemIndex(int index);
  int ItemIndex() const;
  void SetFont(const WidgetFont& font);
  // 0xRRGGBB.
  void SetColor(uint32_t rgb);
  // Each row's height in pixels.
  void SetRowHeight(int pixels);
  // Opens the list under `rect` (in `anchor`'s coordinates), as wide as the rectangle and
  // `rows` rows high plus `extra` pixels.
  void Popup(Widget& anchor, const Rect& rect, int rows, int extra);
  bool Visible() const;
  // The list's place on the screen while open.
  Rect ScreenBounds() const;
  void Close();
  // Chooses a row as the user's click does: OnChoose, then the list closes.
  void ChooseRow(int index);

  std::function<void(int index)> OnChoose;
  // The list closed, chosen or not.
  std::function<void()> OnClose;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qv::platform::ui
