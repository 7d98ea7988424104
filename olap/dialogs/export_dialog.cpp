// The exports' options dialog: pages laid out in code, one control below the other.
#include "olap/dialogs/export_dialog.h"

#include <algorithm>

#include "olap/export/export_options.h"

namespace qv::olap {

namespace ui = platform::ui;
using core::String;
using core::StringView;

namespace {

// Builds a modal dialog from a list of option pages and writes the user's entries back when it is
// confirmed. Each added page gets a panel in a stack and a button that shows it, and each control
// goes at its page's running offset, which then moves down by the row height. Controls are also
// recorded under their captions so that they can be looked up by text. Pages must be added before
// their controls, and running the dialog comes last; an installed presenter then takes the place
// of the modal loop.
constexpr int kPageTop = 44;     // below the page buttons
constexpr int kPageWidth = 360;  // the pages' size
constexpr int kPageHeight = 220;
constexpr int kLabelWidth = 130;

// Returned by reference so that the setter below can replace it. As a function-local static it is
// constructed on first use, which makes it usable even from another static's initialisation.
ExportOptionsPresenter& OptionsPresenter() {
  static ExportOptionsPresenter presenter;
  return presenter;
}

}  // namespace

ExportOptionsDialog::ExportOptionsDialog(StringView caption) : BtnOK(u"OK"), BtnCancel(u"Cancel") {
  SetCaption(caption);
  SetDialogBorder();
  ui::PlaceControl(stack_, *this, 10, kPageTop, kPageWidth, kPageHeight);
  // Cancel ends at 290 + 80 = 370, flush with the right edge of the stack (10 + 360); OK ends 10
  // to its left.
  ui::PlaceControl(BtnOK, *this, kPageWidth - 160, kPageTop + kPageHeight + 12, 80, 26);
  ui::PlaceControl(BtnCancel, *this, kPageWidth - 70, kPageTop + kPageHeight + 12, 80, 26);
  SetDefaultButton(&BtnOK);
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
}

ExportOptionsDialog::~ExportOptionsDialog() = default;

ui::Container& ExportOptionsDialog::AddPage(StringView caption) {
  Page page;
  page.Caption = String(caption);
  page.Panel = std::make_unique<ui::Container>();
  stack_.AddPage(*page.Panel);
  page.Tab = std::make_unique<ui::Button>(caption);
  page.Tab->SetCheckable(true);
  page.Tab->SetFlat(true);
  // Taken before the page is appended, so it equals the page's final position. The click handler
  // captures this number because the local Page is moved away below.
  const auto index = static_cast<int32_t>(pages_.size());
  page.Tab->OnClick = [this, index] { ShowPage(index); };
  ui::PlaceControl(*page.Tab, *this, 10 + index * 110, 10, 104, 26);
  pages_.push_back(std::move(page));
  // The panel lives on the heap, so this reference outlasts the move of its Page and later
  // additions.
  ui::Container& panel = *pages_.back().Panel;
  // Has to follow the append: ShowPage ignores an index that is not yet below PageCount.
  if (index == 0) ShowPage(0);
  return panel;
}

String ExportOptionsDialog::PageCaption(int32_t index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)].Caption : String();
}

void ExportOptionsDialog::ShowPage(int32_t index) {
  if (index < 0 || index >= PageCount()) return;
  active_ = index;
  stack_.SetActivePageIndex(index);
  // Every button is set, not just the new one, so exactly the shown page's button ends up checked.
  for (int32_t i = 0; i < PageCount(); ++i)
    pages_[static_cast<size_t>(i)].Tab->SetChecked(i == index);
}

int32_t ExportOptionsDialog::ActivePage() const {
  return active_;
}

// Finds the page by the panel's address. A panel that belongs to no page falls back to the first
// page, so at least one page must exist before a control is added.
ExportOptionsDialog::Page& ExportOptionsDialog::PageOf(ui::Container& panel) {
  for (Page& page : pages_)
    if (page.Panel.get() == &panel) return page;
  return pages_.front();
}

ui::CheckBox& ExportOptionsDialog::AddCheckBox(ui::Container& panel, StringView caption,
                                               bool checked) {
  Page& page = PageOf(panel);
  auto box = std::make_unique<ui::CheckBox>(caption);
  box->SetChecked(checked);
  ui::PlaceControl(*box, panel, 10, page.Next, kPageWidth - 20);
  page.Next += 28;
  // The reference is taken before the pointer is moved into controls_, which owns the box from
  // then on; labelled_ keeps only a plain pointer to it.
  ui::CheckBox& result = *box;
  labelled_.emplace_back(String(caption), box.get());
  controls_.push_back(std::move(box));
  return result;
}

ui::Edit& ExportOptionsDialog::AddEdit(ui::Container& panel, StringView label, StringView text) {
  Page& page = PageOf(panel);
  ui::AddCaption(labels_, panel, label, 10, page.Next + 4, kLabelWidth);
  auto edit = std::make_unique<ui::Edit>();
  edit->SetText(text);
  // The field starts at 20 + 130 = 150 and is 360 - 130 - 40 = 190 wide, so it ends at 340, 20
  // short of the page width. The caption sits 4 lower to line up with the field's text.
  ui::PlaceControl(*edit, panel, 20 + kLabelWidth, page.Next, kPageWidth - kLabelWidth - 40);
  page.Next += 32;
  ui::Edit& result = *edit;
  labelled_.emplace_back(String(label), edit.get());
  controls_.push_back(std::move(edit));
  return result;
}

ui::ComboBox& ExportOptionsDialog::AddComboBox(ui::Container& panel, StringView label,
                                               const std::vector<String>& items, int32_t index) {
  Page& page = PageOf(panel);
  ui::AddCaption(labels_, panel, label, 10, page.Next + 4, kLabelWidth);
  auto combo = std::make_unique<ui::ComboBox>();
  for (const String& item : items) combo->AddItem(item, item);
  // An index out of range is pulled to the nearest item: with three items, 7 selects item 2 and -1
  // selects item 0.
  combo->SetItemIndex(std::clamp(index, 0, static_cast<int32_t>(items.size()) - 1));
  ui::PlaceControl(*combo, panel, 20 + kLabelWidth, page.Next, kPageWidth - kLabelWidth - 40);
  page.Next += 32;
  ui::ComboBox& result = *combo;
  labelled_.emplace_back(String(label), combo.get());
  controls_.push_back(std::move(combo));
  return result;
}

// Takes the full row instead of the caption column, and is not entered in labelled_, so the
// lookups by caption cannot find it.
ui::Label& ExportOptionsDialog::AddLabel(ui::Container& panel, StringView text) {
  Page& page = PageOf(panel);
  ui::Label& label = ui::AddCaption(labels_, panel, text, 10, page.Next + 4, kPageWidth - 20);
  page.Next += 28;
  return label;
}

// The first check box added under this caption wins, whatever its page. A control of another kind
// with the same caption fails the cast and the search goes on, so an edit and a check box may
// share a text.
ui::CheckBox* ExportOptionsDialog::CheckBoxOf(StringView caption) const {
  for (const auto& [text, widget] : labelled_)
    if (text == caption)
      if (auto* box = dynamic_cast<ui::CheckBox*>(widget)) return box;
  return nullptr;
}

ui::Edit* ExportOptionsDialog::EditOf(StringView label) const {
  for (const auto& [text, widget] : labelled_)
    if (text == label)
      if (auto* edit = dynamic_cast<ui::Edit*>(widget)) return edit;
  return nullptr;
}

ui::ComboBox* ExportOptionsDialog::ComboBoxOf(StringView label) const {
  for (const auto& [text, widget] : labelled_)
    if (text == label)
      if (auto* combo = dynamic_cast<ui::ComboBox*>(widget)) return combo;
  return nullptr;
}

// Depends on the final number of pages, which is why Execute calls it rather than AddPage.
void ExportOptionsDialog::Arrange() {
  // One page needs no buttons to reach it.
  for (Page& page : pages_) page.Tab->SetVisible(pages_.size() > 1);
  SizeToContent();
}

int ExportOptionsDialog::Execute() {
  Arrange();
  // The presenter receives the arranged dialog and its return value stands for the modal result,
  // so it must return the OK value for the entries to be taken over.
  if (const ExportOptionsPresenter& presenter = OptionsPresenter()) return presenter(*this);
  return ShowModal();
}

// Hands back the presenter that was installed, so a caller can put it back afterwards. An empty
// one restores the modal loop.
ExportOptionsPresenter SetExportOptionsPresenter(ExportOptionsPresenter presenter) {
  ExportOptionsPresenter previous = std::move(OptionsPresenter());
  OptionsPresenter() = std::move(presenter);
  return previous;
}

// Returns true only on OK; any other result leaves the options as they were. The list below points
// into the vectors of `options`, so these must not grow or shrink while the dialog runs.
bool ShowExportOptionsDialog(ExportOptions& options) {
  ExportOptionsDialog dialog(options.Caption);
  // The controls, in the options' order, beside the option each stands for.
  std::vector<std::pair<ExportOption*, ui::Widget*>> shown;
  for (ExportOptionsPage& page : options.Pages) {
    ui::Container& panel = dialog.AddPage(page.Caption);
    for (ExportOption& option : page.Options) {
      ui::Widget* control = nullptr;
      switch (option.Type) {
        case ExportOption::Kind::CheckBox:
          control = &dialog.AddCheckBox(panel, option.Caption, option.Checked);
          break;
        case ExportOption::Kind::Edit:
          control = &dialog.AddEdit(panel, option.Caption, option.Text);
          break;
        case ExportOption::Kind::ComboBox:
          control = &dialog.AddComboBox(panel, option.Caption, option.Items, option.ItemIndex);
          break;
        case ExportOption::Kind::Label:
          control = &dialog.AddLabel(panel, option.Caption);
          break;
      }
      // A disabled option is still listed, and its control's state is copied back like the others.
      if (!option.Enabled) control->SetEnabled(false);
      shown.emplace_back(&option, control);
    }
  }
  if (dialog.Execute() != ui::ModalResult::OK) return false;
  // The static casts rely on the first switch having created each control from the same Type, so a
  // new kind needs a case in both switches and Type must not change in between.
  for (const auto& [option, control] : shown) {
    switch (option->Type) {
      case ExportOption::Kind::CheckBox:
        option->Checked = static_cast<ui::CheckBox*>(control)->Checked();
        break;
      case ExportOption::Kind::Edit:
        option->Text = static_cast<ui::Edit*>(control)->Text();
        break;
      case ExportOption::Kind::ComboBox:
        option->ItemIndex = static_cast<ui::ComboBox*>(control)->ItemIndex();
        break;
      case ExportOption::Kind::Label:
        break;
    }
  }
  return true;
}

// Installs the function above as the one that shows export options; until this has run, that hook
// does not lead to this dialog.
void RegisterExportOptionsDialog() {
  SetExportOptionsShower(&ShowExportOptionsDialog);
}

}  // namespace qv::olap
