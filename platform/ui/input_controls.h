// Input controls of settings pages: a check box, a number spin box, a group of radio
// buttons and a folder box with a browse button.
#pragma once

#include <functional>
#include <optional>
#include <vector>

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
  // Toggles the box as the user does.
  void Click();
  std::function<void()> OnClick;

 private:
  bool programmatic_ = false;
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
