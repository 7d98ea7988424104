// The Find and Replace window over its logic: modeless, with a Find and a Replace page,
// the texts with their last entries, the options and the direction, and Find Next,
// Replace, Replace All (under a progress window) and Close.
#pragma once

#include <memory>
#include <vector>

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/find_replace_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/progress_window.h"

namespace qv::apps::docs {

class FindReplaceDialogForm : public platform::ui::ModelessDialog {
 public:
  explicit FindReplaceDialogForm(FindReplaceDialog& dialog);
  ~FindReplaceDialogForm() override;

  // Ctrl+F and Ctrl+H: opens the logic over the selection and shows the page.
  void ShowPage(FindReplaceDialog::Page page, platform::ui::Form* owner = nullptr);

  platform::ui::Button& PageButton(FindReplaceDialog::Page page) const {
    return page == FindReplaceDialog::Page::Find ? *findPage_ : *replacePage_;
  }
  platform::ui::ComboEdit& SearchBox() const { return *search_; }
  platform::ui::ComboEdit& ReplaceBox() const { return *replace_; }
  platform::ui::CheckBox& MatchCaseBox() const { return *matchCase_; }
  platform::ui::CheckBox& RegexBox() const { return *regex_; }
  platform::ui::ComboBox& DirectionBox() const { return *direction_; }
  platform::ui::Button& FindNextButton() const { return *findNext_; }
  platform::ui::Button& ReplaceButton() const { return *replaceOne_; }
  platform::ui::Button& ReplaceAllButton() const { return *replaceAll_; }
  const std::vector<std::unique_ptr<platform::ui::Widget>>& Controls() const { return controls_; }
  // The progress window while Replace All runs, else null.
  platform::ui::ProgressWindow* Progress() const { return progress_; }
  // The steps of its bar: the percentage of the story searched.
  static constexpr int32_t kProgressSteps = 100;

  // Shows a refusal; a message box by default, replaced by tests.
  std::function<void(const core::String&)> ShowRefusal;

 private:
  template <typename T, typename... Args>
  T& Add(int x, int y, int width, int height, Args&&... args) {
    return AddPlacedControl<T>(*this, controls_, x, y, width, height, std::forward<Args>(args)...);
  }
  void SetPage(FindReplaceDialog::Page page);
  void Read();
  void Refresh();
  void Press(bool (FindReplaceDialog::*button)(core::String&), bool progress);

  FindReplaceDialog& dialog_;
  FindReplaceDialog::Page page_ = FindReplaceDialog::Page::Find;
  std::vector<std::unique_ptr<platform::ui::Widget>> controls_;
  platform::ui::Button* findPage_;
  platform::ui::Button* replacePage_;
  platform::ui::ComboEdit* search_;
  platform::ui::Label* replaceLabel_;
  platform::ui::ComboEdit* replace_;
  platform::ui::CheckBox* matchCase_;
  platform::ui::CheckBox* wholeWord_;
  platform::ui::CheckBox* regex_;
  platform::ui::CheckBox* inSelection_;
  platform::ui::ComboBox* direction_;
  platform::ui::Button* findNext_;
  platform::ui::Button* replaceOne_;
  platform::ui::Button* replaceAll_;
  platform::ui::ProgressWindow* progress_ = nullptr;
};

}  // namespace qv::apps::docs
