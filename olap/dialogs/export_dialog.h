// The options dialog of the slice and cube exports: pages of check boxes, edits and
// combo boxes with their labels, OK and Cancel, built from the options a format names
// (olap/export/export_options.h). RegisterExportOptionsDialog makes it the exports' shower.
// It goes through a replaceable presenter, so tests answer it without a modal loop.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/widget.h"

namespace qv::olap {

class ExportOptionsDialog : public platform::ui::Form {
 public:
  explicit ExportOptionsDialog(core::StringView caption);
  ~ExportOptionsDialog() override;

  // A page of options; the first page is shown first. Buttons above the pages switch
  // between them when there is more than one.
  platform::ui::Container& AddPage(core::StringView caption);
  int32_t PageCount() const { return static_cast<int32_t>(pages_.size()); }
  core::String PageCaption(int32_t index) const;
  void ShowPage(int32_t index);
  int32_t ActivePage() const;

  // Controls placed one below the other on a page.
  platform::ui::CheckBox& AddCheckBox(platform::ui::Container& page, core::StringView caption,
                                      bool checked);
  platform::ui::Edit& AddEdit(platform::ui::Container& page, core::StringView label,
                              core::StringView text);
  platform::ui::ComboBox& AddComboBox(platform::ui::Container& page, core::StringView label,
                                      const std::vector<core::String>& items, int32_t index);
  platform::ui::Label& AddLabel(platform::ui::Container& page, core::StringView text);

  // The controls by their caption or label (null for none), as a user finds them.
  platform::ui::CheckBox* CheckBoxOf(core::StringView caption) const;
  platform::ui::Edit* EditOf(core::StringView label) const;
  platform::ui::ComboBox* ComboBoxOf(core::StringView label) const;

  // Lays the pages out; called before the dialog is shown.
  void Arrange();
  // Shows the dialog through the presenter, or modally; the modal result.
  int Execute();

  platform::ui::Button BtnOK, BtnCancel;

 private:
  struct Page {
    std::unique_ptr<platform::ui::Container> Panel;
    std::unique_ptr<platform::ui::Button> Tab;
    core::String Caption;
    int32_t Next = 10;  // where the next control goes
  };
  Page& PageOf(platform::ui::Container& panel);
  platform::ui::PageControl stack_;
  std::vector<Page> pages_;
  std::vector<std::unique_ptr<platform::ui::Widget>> controls_;
  std::vector<std::pair<core::String, platform::ui::Widget*>> labelled_;
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
  int32_t active_ = 0;
};

// Answers the options dialogs; empty restores the modal dialog. Returns the previous one.
using ExportOptionsPresenter = std::function<int(ExportOptionsDialog&)>;
ExportOptionsPresenter SetExportOptionsPresenter(ExportOptionsPresenter presenter);

class ExportOptions;
// Shows the options as this dialog (one page each, their controls in order) and, on OK,
// takes the controls' values back into them.
bool ShowExportOptionsDialog(ExportOptions& options);
// Makes ShowExportOptionsDialog the exports' options shower; the hosts that export call it
// once at start-up.
void RegisterExportOptionsDialog();

}  // namespace qv::olap
