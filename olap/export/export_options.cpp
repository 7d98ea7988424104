// The exports' options as data, and the registered shower.
#include "olap/export/export_options.h"

namespace qv::olap {

namespace {
// Holds an export's options as plain data and passes them to whichever dialog function is
// registered. A format adds pages and options, ShowExportOptions lets the shower edit them in
// place, and the format then reads the values back by kind and caption. The shower is one
// process-wide function kept in a local static.
ExportOptionsShower& RegisteredExportOptionsShower() {
  static ExportOptionsShower shower;
  return shower;
}
}  // namespace

ExportOptionsPage& ExportOptions::AddPage(core::StringView caption) {
  // The deque keeps earlier pages and options in place when more are appended, so the returned
  // references stay usable while the dialog is being built.
  ExportOptionsPage& page = Pages.emplace_back();
  page.Caption = core::String(caption);
  return page;
}

ExportOption& ExportOptions::AddCheckBox(ExportOptionsPage& page, core::StringView caption,
                                         bool checked) {
  ExportOption& option = page.Options.emplace_back();
  option.Type = ExportOption::Kind::CheckBox;
  option.Caption = core::String(caption);
  option.Checked = checked;
  // Returned so that the caller can adjust it further, for example by clearing Enabled.
  return option;
}

ExportOption& ExportOptions::AddEdit(ExportOptionsPage& page, core::StringView label,
                                     core::StringView text) {
  ExportOption& option = page.Options.emplace_back();
  option.Type = ExportOption::Kind::Edit;
  option.Caption = core::String(label);
  option.Text = core::String(text);
  return option;
}

ExportOption& ExportOptions::AddComboBox(ExportOptionsPage& page, core::StringView label,
                                         std::vector<core::String> items, int32_t index) {
  ExportOption& option = page.Options.emplace_back();
  option.Type = ExportOption::Kind::ComboBox;
  option.Caption = core::String(label);
  option.Items = std::move(items);
  option.ItemIndex = index;
  return option;
}

ExportOption& ExportOptions::AddLabel(ExportOptionsPage& page, core::StringView text) {
  ExportOption& option = page.Options.emplace_back();
  option.Type = ExportOption::Kind::Label;
  option.Caption = core::String(text);
  return option;
}

const ExportOption* ExportOptions::Find(ExportOption::Kind kind, core::StringView caption) const {
  for (const ExportOptionsPage& page : Pages)
    for (const ExportOption& option : page.Options)
      if (option.Type == kind && option.Caption == caption) return &option;
  return nullptr;
}

bool ExportOptions::Checked(core::StringView caption) const {
  const ExportOption* option = Find(ExportOption::Kind::CheckBox, caption);
  return option && option->Checked;
}

core::String ExportOptions::Text(core::StringView label) const {
  const ExportOption* option = Find(ExportOption::Kind::Edit, label);
  return option ? option->Text : core::String();
}

int32_t ExportOptions::ItemIndex(core::StringView label) const {
  const ExportOption* option = Find(ExportOption::Kind::ComboBox, label);
  // The 0 for a missing combo box looks the same as its first item being chosen.
  return option ? option->ItemIndex : 0;
}

ExportOptionsShower SetExportOptionsShower(ExportOptionsShower shower) {
  ExportOptionsShower previous = std::move(RegisteredExportOptionsShower());
  RegisteredExportOptionsShower() = std::move(shower);
  return previous;
}

bool ShowExportOptions(ExportOptions& options) {
  const ExportOptionsShower& shower = RegisteredExportOptionsShower();
  // The test comes first because calling an empty std::function throws.
  return shower && shower(options);
}

}  // namespace qv::olap
