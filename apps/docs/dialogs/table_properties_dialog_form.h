// The Table Properties dialog's window over its logic: the Table, Row, Column, Cell and
// Borders and Shading pages, one shown at a time below their buttons; the borders page
// previews the chosen lines and fill.
#pragma once

#include <vector>

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/table_properties_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

class TablePropertiesDialogForm : public DialogForm {
 public:
  enum class Page : uint8_t { Table, Row, Column, Cell, Borders };

  explicit TablePropertiesDialogForm(TablePropertiesDialog& dialog);

  void ShowPage(Page page);
  Page CurrentPage() const { return page_; }
  platform::ui::Button& PageButton(Page page) const { return *pageButtons_[Index(page)]; }

  // A preferred width's check box, box and measure (Inches, Percent).
  platform::ui::CheckBox& WidthBox(TablePropertiesDialog::Width width) const {
    return *widthBoxes_[static_cast<int>(width)];
  }
  platform::ui::Edit& WidthEdit(TablePropertiesDialog::Width width) const {
    return *widthEdits_[static_cast<int>(width)];
  }
  platform::ui::ComboBox& MeasureBox(TablePropertiesDialog::Width width) const {
    return *measures_[static_cast<int>(width)];
  }
  // A blank first item, then Left, Center, Right.
  platform::ui::ComboBox& AlignmentBox() const { return *alignment_; }
  platform::ui::Edit& IndentEdit() const { return *indent_; }
  platform::ui::CheckBox& HeightBox() const { return *heightBox_; }
  platform::ui::Edit& HeightEdit() const { return *height_; }
  // At least, Exactly.
  platform::ui::ComboBox& HeightRuleBox() const { return *heightRule_; }
  platform::ui::CheckBox& AllowBreakBox() const { return *allowBreak_; }
  platform::ui::CheckBox& HeaderBox() const { return *header_; }
  // A blank first item, then Top, Center, Bottom.
  platform::ui::ComboBox& CellAlignmentBox() const { return *cellAlignment_; }
  // None, Box, All.
  platform::ui::RadioGroup& SettingGroup() const { return *setting_; }
  platform::ui::ComboBox& StyleBox() const { return *style_; }
  platform::ui::ComboBox& LineWidthBox() const { return *lineWidth_; }
  platform::ui::ColorButton& LineColorButton() const { return *lineColor_; }
  // Cell, Table.
  platform::ui::ComboBox& ApplyToBox() const { return *applyTo_; }
  platform::ui::ColorButton& ShadingButton() const { return *shading_; }
  platform::ui::PaintBox& Preview() const { return *preview_; }

 private:
  static int Index(Page page) { return static_cast<int>(page); }
  // The controls added between the two calls belong to the page.
  void BeginPage(Page page);
  void EndPage();
  void AddWidthRow(TablePropertiesDialog::Width width, int y);
  void ReadBoxes();

  TablePropertiesDialog& dialog_;
  Page page_ = Page::Table;
  platform::ui::Button* pageButtons_[5] = {};
  std::vector<platform::ui::Widget*> pageControls_[5];
  size_t pageStart_ = 0;
  Page building_ = Page::Table;
  platform::ui::CheckBox* widthBoxes_[3] = {};
  platform::ui::Edit* widthEdits_[3] = {};
  platform::ui::ComboBox* measures_[3] = {};
  platform::ui::ComboBox* alignment_ = nullptr;
  platform::ui::Edit* indent_ = nullptr;
  platform::ui::CheckBox* heightBox_ = nullptr;
  platform::ui::Edit* height_ = nullptr;
  platform::ui::ComboBox* heightRule_ = nullptr;
  platform::ui::CheckBox* allowBreak_ = nullptr;
  platform::ui::CheckBox* header_ = nullptr;
  platform::ui::ComboBox* cellAlignment_ = nullptr;
  platform::ui::RadioGroup* setting_ = nullptr;
  platform::ui::ComboBox* style_ = nullptr;
  platform::ui::ComboBox* lineWidth_ = nullptr;
  platform::ui::ColorButton* lineColor_ = nullptr;
  platform::ui::ComboBox* applyTo_ = nullptr;
  platform::ui::ColorButton* shading_ = nullptr;
  platform::ui::PaintBox* preview_ = nullptr;
};

}  // namespace qv::apps::docs
