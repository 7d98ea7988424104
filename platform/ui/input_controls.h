// Input controls of settings pages and dialog pages: a check box (two or three states), a
// radio button exclusive among the radio buttons of its parent, a number spin box, a group
// of radio buttons and a folder box with a browse button.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/widget.h"

namespace qv::platform::ui {

class CheckBox : public Widget {
 public:
  explicit CheckBox(StringView caption = {});
  ~CheckBox() override;
  String Caption() const;
  void SetCaption(StringView caption);
  // False while the box shows its third, indeterminate state.
  bool Checked() const;
  void SetChecked(bool checked);  // raises nothing
  // The third state shows a value the selection does not share. The user's click takes
  // the box to checked, and from there it toggles between checked and unchecked only.
  bool Indeterminate() const;
  void SetIndeterminate();  // raises nothing
  // None while indeterminate; setting none shows the third state (raises nothing).
  std::optional<bool> State() const;
  void SetState(std::optional<bool> state);
  // The user's clicks cycle through unchecked, the third state and checked (off: the
  // box toggles, and leaves a third state set by the program for checked).
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool on);
  // The side of the box the caption stands on (Right by default; Center counts as Right).
  TextAlign CaptionSide() const { return captionSide_; }
  void SetCaptionSide(TextAlign side);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on) { wordWrap_ = on; }
  // Toggles the box as the user does.
  void Click();
  std::function<void()> OnClick;

 private:
  bool programmatic_ = false;
  bool allowGrayed_ = false;
  bool wordWrap_ = false;
  TextAlign captionSide_ = TextAlign::Right;
};

// A radio button: checking it, by the user or the program, unchecks the other radio
// buttons of the same parent.
class RadioButton : public Widget {
 public:
  explicit RadioButton(StringView caption = {});
  ~RadioButton() override;
  String Caption() const;
  void SetCaption(StringView caption);
  String CaptionText() const override { return Caption(); }
  void SetCaptionText(StringView text) override { SetCaption(text); }
  bool SetsCaptionFromName() const override { return true; }
  bool Checked() const;
  void SetChecked(bool checked);  // raises nothing
  TextAlign CaptionSide() const { return captionSide_; }
  void SetCaptionSide(TextAlign side);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on) { wordWrap_ = on; }
  // Checks the button as the user does.
  void Click();
  // Raised when the user checks the button.
  std::function<void()> OnClick;

 private:
  bool programmatic_ = false;
  bool wordWrap_ = false;
  TextAlign captionSide_ = TextAlign::Right;
};

class SpinEdit : public Widget {
 public:
  SpinEdit();
  ~SpinEdit() override;
  void SetRange(int min, int max);
  int Value() const;
  void SetValue(int value);  // raises nothing
  // Sets the value as the user does (raises OnChange when it changes).
  void UserSetValue(int value);
  std::function<void()> OnChange;

 private:
  bool programmatic_ = false;
};

// A framed group with a caption holding one radio button per item.
class RadioGroup : public Widget {
 public:
  RadioGroup();
  ~RadioGroup() override;
  String Caption() const;
  void SetCaption(StringView caption);
  void SetItems(const std::vector<String>& items);
  int Count() const;
  String Item(int index) const;
  // -1 when none is chosen.
  int ItemIndex() const;
  void SetItemIndex(int index);  // raises nothing
  // Chooses an item as the user does.
  void Click(int index);
  std::function<void()> OnClick;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool programmatic_ = false;
};

// A folder path in an edit box with a button that opens the folder dialog.
class DirectoryEdit : public Widget {
 public:
  DirectoryEdit();
  ~DirectoryEdit() override;
  String Directory() const;
  void SetDirectory(StringView folder);  // raises nothing
  void SetInitialDir(StringView folder) { initialDir_ = String(folder); }
  const String& InitialDir() const { return initialDir_; }
  // The button: shows the folder dialog and takes the chosen folder.
  void Browse();
  // Typing a folder as the user does (raises OnChange).
  void UserSetDirectory(StringView folder);
  std::function<void()> OnChange;

 private:
  String initialDir_;
  bool programmatic_ = false;
};

}  // namespace qv::platform::ui
