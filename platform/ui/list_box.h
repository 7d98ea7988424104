// A list of text items of which the user selects one.
#pragma once

#include <functional>

#include "platform/ui/widget.h"

namespace qv::platform::ui {

class ListBox : public Widget {
 public:
  ListBox();
  ~ListBox() override;

  void Clear();
  int AddItem(StringView text);  // returns the item's index
  int Count() const;
  String Item(int index) const;
  // -1 when nothing is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // A double click on an item, as the user does it.
  void DoubleClickItem(int index);
  std::function<void()> OnDblClick;
};

}  // namespace qv::platform::ui
