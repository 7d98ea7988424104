// Lists of text items: one the user selects one of, and one whose items carry a check box
// each (with an optional third state).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

class ListBox : public Widget {
 public:
  ListBox();
  ~ListBox() override;

  void Clear();
  int AddItem(StringView text);  // returns the item's index
  // Replaces the items (the selection goes).
  void SetItems(const std::vector<String>& items);
  std::vector<String> Items() const;
  int Count() const;
  String Item(int index) const;
  // -1 when nothing is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The height of one row in pixels at the present font.
  int ItemHeight() const;
  // A sorted list keeps its items in the user's collation order.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool on);

  // A double click on an item, as the user does it.
  void DoubleClickItem(int index);
  std::function<void()> OnDblClick;

 protected:
  explicit ListBox(void* nativeList);

 private:
  void Init();
  bool sorted_ = false;
};

// A list whose items each have a check box; the user's clicks on a box toggle it, or with
// AllowGrayed cycle through unchecked, the third state and checked.
class CheckListBox : public ListBox {
 public:
  CheckListBox();
  ~CheckListBox() override;

  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool on) { allowGrayed_ = on; }
  // False out of range and in the third state.
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);  // raises nothing
  // None for the third state.
  std::optional<bool> State(int index) const;
  void SetState(int index, std::optional<bool> state);  // raises nothing
  // Clicks item's box as the user does.
  void ClickCheck(int index);
  // Raised when the user changed a box.
  std::function<void(int index)> OnClickCheck;

 private:
  bool allowGrayed_ = false;
  bool programmatic_ = false;
};

}  // namespace qv::platform::ui
