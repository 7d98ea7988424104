// The Columns dialog's window over its logic: the presets, the number of columns, the line
// between, a table of the columns' widths and spacings (four rows at a time, scrolled by
// its arrows), equal widths, what it applies to, and a preview of the columns.
#pragma once

#include "apps/docs/dialogs/columns_dialog.h"
#include "apps/docs/dialogs/dialog_form.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

class ColumnsDialogForm : public DialogForm {
 public:
  static constexpr int kVisibleRows = 4;

  explicit ColumnsDialogForm(ColumnsDialog& dialog);

  platform::ui::RadioGroup& PresetGroup() const { return *presets_; }
  platform::ui::Edit& CountEdit() const { return *count_; }
  platform::ui::CheckBox& LineBetweenBox() const { return *lineBetween_; }
  platform::ui::CheckBox& EqualWidthBox() const { return *equal_; }
  // The boxes of the visible row (0 to kVisibleRows - 1).
  platform::ui::Edit& WidthEdit(int row) const { return *widths_[row]; }
  platform::ui::Edit& SpacingEdit(int row) const { return *spacings_[row]; }
  platform::ui::Button& ScrollDownButton() const { return *down_; }
  platform::ui::ComboBox& ApplyToBox() const { return *applyTo_; }
  platform::ui::PaintBox& Preview() const { return *preview_; }
  // The column the first visible row shows.
  int FirstRow() const { return firstRow_; }
  // Reads the boxes into the logic and shows the result.
  void Refresh();

 private:
  void ReadBoxes();
  void ShowValues();

  ColumnsDialog& dialog_;
  int firstRow_ = 0;
  platform::ui::RadioGroup* presets_;
  platform::ui::Edit* count_;
  platform::ui::CheckBox* lineBetween_;
  platform::ui::CheckBox* equal_;
  platform::ui::Label* numbers_[kVisibleRows] = {};
  platform::ui::Edit* widths_[kVisibleRows] = {};
  platform::ui::Edit* spacings_[kVisibleRows] = {};
  platform::ui::Button* up_;
  platform::ui::Button* down_;
  platform::ui::ComboBox* applyTo_;
  platform::ui::PaintBox* preview_;
};

}  // namespace qv::apps::docs
