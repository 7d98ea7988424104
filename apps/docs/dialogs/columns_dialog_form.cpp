/*
 * Shows a ColumnsDialog, held by reference, in boxes and a painted preview. Most handlers follow
 * one path: ReadBoxes passes the typed text to the logic, the logic is changed, and ShowValues
 * writes everything back and repaints. The table has a fixed set of boxes, and firstRow_ maps box
 * i to column firstRow_ + i. Both halves rely on that mapping, so firstRow_ may only move between
 * them.
 */
#include "apps/docs/dialogs/columns_dialog_form.h"

#include <algorithm>

#include "apps/docs/dialogs/page_setup_dialog.h"
#include "apps/docs/dialogs/page_setup_dialog_form.h"
#include "platform/graphics/canvas.h"

namespace qv::apps::docs {

namespace ui = platform::ui;
using Preset = ColumnsDialog::Preset;

ColumnsDialogForm::ColumnsDialogForm(ColumnsDialog& dialog)
    : DialogForm(u"Columns"), dialog_(dialog) {
  presets_ = &Add<ui::RadioGroup>(12, 8, 150, 170);
  presets_->SetCaption(u"Presets");
  std::vector<core::String> captions;
  for (int i = 0; i < ColumnsDialog::kPresetCount; ++i)
    captions.push_back(ColumnsDialog::PresetCaption(static_cast<Preset>(i)));
  presets_->SetItems(captions);
  presets_->OnClick = [this] {
    // ShowValues sets the index to -1 when the columns match no preset, and that is not a choice
    // to apply.
    if (presets_->ItemIndex() < 0) return;
    ReadBoxes();
    dialog_.ApplyPreset(static_cast<Preset>(presets_->ItemIndex()));
    ShowValues();
  };

  AddLabel(180, 8, 132, u"Number of columns:");
  count_ = &Add<ui::Edit>(316, 8, 64, 26);
  count_->OnReturn = [this] { Refresh(); };
  lineBetween_ = &Add<ui::CheckBox>(180, 44, 200, 24, u"Line &between");
  lineBetween_->OnClick = [this] { dialog_.SetLineBetween(lineBetween_->Checked()); };
  AddLabel(400, 8, 160, u"Preview");
  preview_ = &Add<ui::PaintBox>(400, 32, 160, 146);
  preview_->OnPaint = [this](platform::graphics::Canvas& canvas, int width, int height) {
    canvas.GetBrush().Color = 0xE0E0E0;
    canvas.FillRect({0, 0, width, height});
    // In the 160 by 146 box the page is 136 by 130, and its margin of 8 on each side leaves 120 by
    // 114 for the columns.
    const core::Rect page{12, 8, width - 12, height - 8};
    canvas.GetBrush().Color = 0xFFFFFF;
    canvas.FillRect(page);
    const std::vector<core::Rect> columns =
        dialog_.PreviewColumns(page.Width() - 16, page.Height() - 16);
    canvas.GetBrush().Color = 0xB0B0B0;
    for (const core::Rect& column : columns)
      for (int32_t y = column.Top; y + 3 <= column.Bottom; y += 6)
        canvas.FillRect({page.Left + 8 + column.Left, page.Top + 8 + y,
                         page.Left + 8 + column.Right, page.Top + 8 + y + 3});
    if (!dialog_.LineBetween().value_or(false)) return;
    canvas.GetPen().Color = 0x404040;
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
      // The line runs midway through the gap: columns at 0 to 45 and 55 to 100 put it at 50 from
      // the margin.
      const int32_t x = page.Left + 8 + (columns[i].Right + columns[i + 1].Left) / 2;
      canvas.Line(x, page.Top + 8, x, page.Bottom - 8);
    }
  };

  AddLabel(12, 190, 50, u"Col #:");
  AddLabel(70, 190, 100, u"Width:");
  AddLabel(190, 190, 100, u"Spacing:");
  // Four rows end at 336, just above the check box at 346. A fifth would start at 342 and overlap
  // it, so changing kVisibleRows means moving the controls below and the down button.
  for (int i = 0; i < kVisibleRows; ++i) {
    const int y = 214 + i * 32;
    numbers_[i] = &AddLabel(12, y, 50, u"");
    widths_[i] = &Add<ui::Edit>(70, y, 100, 26);
    widths_[i]->OnReturn = [this] { Refresh(); };
    spacings_[i] = &Add<ui::Edit>(190, y, 100, 26);
    spacings_[i]->OnReturn = [this] { Refresh(); };
  }
  up_ = &Add<ui::Button>(300, 214, 32, 28, u"\u25B2");
  up_->OnClick = [this] {
    // The boxes must be read before firstRow_ moves, or their text would go to the neighbouring
    // column.
    ReadBoxes();
    firstRow_ = std::max(0, firstRow_ - 1);
    ShowValues();
  };
  down_ = &Add<ui::Button>(300, 214 + 3 * 32, 32, 28, u"\u25BC");
  down_->OnClick = [this] {
    ReadBoxes();
    // Stops when the last column is in the last box: six columns allow a first row of at most 2,
    // and three allow only 0.
    firstRow_ = std::max(0, std::min(firstRow_ + 1, dialog_.Rows() - kVisibleRows));
    ShowValues();
  };
  equal_ = &Add<ui::CheckBox>(12, 346, 300, 24, u"&Equal column width");
  equal_->OnClick = [this] {
    ReadBoxes();
    dialog_.SetEqualWidth(equal_->Checked());
    ShowValues();
  };

  applyTo_ = &AddSectionApplyToBox(
      *this, 344, 350, 60, 152, dialog.ApplyTypes(), dialog.ApplyType(),
      [this](wp::SectionPropertiesApplyType type) { dialog_.SetApplyType(type); });

  OnOk = [this] {
    // Picks up text that was typed without pressing Return, so that it is checked too.
    ReadBoxes();
    return dialog_.Validate();
  };
  AddButtons();
  // Set here because ShowValues does not touch this box.
  lineBetween_->SetState(dialog.LineBetween());
  ShowValues();
}

void ColumnsDialogForm::ReadBoxes() {
  // The count goes first because it decides how many rows the loop below may read.
  if (count_->Text() != dialog_.CountText()) dialog_.SetCountText(count_->Text());
  for (int i = 0; i < kVisibleRows; ++i) {
    const int row = firstRow_ + i;
    if (row >= dialog_.Rows()) break;
    if (dialog_.WidthEditable(row) && widths_[i]->Text() != dialog_.WidthText(row))
      dialog_.SetWidthText(row, widths_[i]->Text());
    if (dialog_.SpacingEditable(row) && spacings_[i]->Text() != dialog_.SpacingText(row))
      dialog_.SetSpacingText(row, spacings_[i]->Text());
  }
}

void ColumnsDialogForm::ShowValues() {
  count_->SetText(dialog_.CountText());
  const std::optional<Preset> preset = dialog_.SelectedPreset();
  presets_->SetItemIndex(preset ? static_cast<int>(*preset) : -1);
  // The count may have dropped since the last scroll: from first row 2 of six columns, going to
  // three brings it back to 0.
  firstRow_ = std::max(0, std::min(firstRow_, dialog_.Rows() - kVisibleRows));
  for (int i = 0; i < kVisibleRows; ++i) {
    const int row = firstRow_ + i;
    const bool shown = row < dialog_.Rows();
    numbers_[i]->SetText(shown ? core::IntToStr(row + 1) + u":" : core::String());
    // WidthText and SpacingText throw for a row out of range, so unused boxes are blanked without
    // asking for it. The editable checks below accept such a row and return false.
    widths_[i]->SetText(shown ? dialog_.WidthText(row) : core::String());
    spacings_[i]->SetText(shown ? dialog_.SpacingText(row) : core::String());
    widths_[i]->SetEnabled(dialog_.WidthEditable(row));
    spacings_[i]->SetEnabled(dialog_.SpacingEditable(row));
  }
  up_->SetEnabled(firstRow_ > 0);
  down_->SetEnabled(firstRow_ + kVisibleRows < dialog_.Rows());
  equal_->SetState(dialog_.EqualWidth());
  // Equal widths mean nothing for one column, and an unknown count has no rows.
  equal_->SetEnabled(dialog_.Rows() > 1);
  preview_->Invalidate();
}

void ColumnsDialogForm::Refresh() {
  ReadBoxes();
  ShowValues();
}

}  // namespace qv::apps::docs
