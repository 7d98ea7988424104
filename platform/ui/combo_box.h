// A drop-down list whose items carry a code beside their caption; in the editable styles
// the user may also type a text of their own.
#pragma once

#include <functional>

#include "platform/ui/controls.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

// DropDown: an edit with a list to open; Simple: an edit over a list always shown;
// DropDownList: a choice from the list only. The owner-drawn styles behave as DropDownList.
enum class ComboStyle { DropDown, Simple, DropDownList, OwnerDrawFixed, OwnerDrawVariable };

class ComboBox : public Widget {
 public:
  ComboBox();
  ~ComboBox() override;

  void Clear();
  // A sorted combo box keeps its items in the user's collation order of captions.
  void SetSorted(bool sorted);
  bool Sorted() const { return sorted_; }
  // Adds an item; returns its index (its place in the sorted order when sorted).
  int AddItem(StringView caption, StringView code = {});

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

  // DropDownList by default.
  ComboStyle Style() const { return style_; }
  void SetStyle(ComboStyle style);
  // The text shown: the chosen item's caption, or what the user typed in an editable
  // style. Setting a text selects the item of that caption, or none (an editable box
  // shows the text itself).
  String Text() const;
  void SetText(StringView text);
  String CaptionText() const override { return Text(); }
  void SetCaptionText(StringView text) override { SetText(text); }
  // The letter case typed text is turned into (editable styles).
  EditCharCase CharCase() const { return charCase_; }
  void SetCharCase(EditCharCase charCase);
  // Types a text as the user does in an editable style (raises OnChange).
  void UserSetText(StringView text);

  // Raised when the user picks another item or edits the text (not when the program sets
  // ItemIndex or Text).
  std::function<void()> OnChange;
  // Raised when the open list closes, whether an item was picked or not (before OnChange).
  std::function<void()> OnCloseUp;

 private:
  void ApplyCharCase();
  bool sorted_ = false;
  bool programmatic_ = false;
  ComboStyle style_ = ComboStyle::DropDownList;
  EditCharCase charCase_ = EditCharCase::Normal;
};

}  // namespace qv::platform::ui
