// A drop-down list whose items carry a code beside their caption.
#pragma once

#include <functional>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

class ComboBox : public Widget {
 public:
  ComboBox();
  ~ComboBox() override;

  void Clear();
  // A sorted combo box keeps its items in the user's collation order of captions.
  void SetSorted(bool sorted);
  bool Sorted() const { return sorted_; }
  // Adds an item; returns its index (its place in the sorted order when sorted).
  int AddItem(StringView caption, StringView code);

  int Count() const;
  String ItemCaption(int index) const;
  String ItemCode(int index) const;
  // -1 when nothing is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The index of the first item whose code equals `code` exactly, or -1.
  int IndexOfCode(StringView code) const;
  // Opens the list below the box, as a click on its arrow does.
  void DropDown();

  // Raised when the user picks another item (not when the program sets ItemIndex).
  std::function<void()> OnChange;
  // Raised when the open list closes, whether an item was picked or not (before OnChange).
  std::function<void()> OnCloseUp;

 private:
  bool sorted_ = false;
  bool programmatic_ = false;
};

}  // namespace qv::platform::ui
