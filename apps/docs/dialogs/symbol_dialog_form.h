// The Symbol window over its logic: the font, the Unicode block, the block's characters in
// a grid drawn in the font, the character code, the symbols used last, and OK and Cancel.
#pragma once

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/symbol_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_controls.h"

namespace qv::apps::docs {

class SymbolDialogForm : public DialogForm {
 public:
  static constexpr int kColumns = 16;
  static constexpr int kRows = 8;
  static constexpr int kCell = 26;

  SymbolDialogForm(SymbolDialog& dialog, wp::SymbolProperties& value);

  platform::ui::FontNameBox& FontBox() const { return *font_; }
  platform::ui::ComboBox& BlockBox() const { return *block_; }
  platform::ui::PaintBox& Grid() const { return *grid_; }
  platform::ui::PaintBox& RecentRow() const { return *recent_; }
  platform::ui::Edit& CodeEdit() const { return *code_; }

 private:
  void Refresh();
  void PaintCells(platform::graphics::Canvas& canvas, const std::vector<char16_t>& characters,
                  int width);

  SymbolDialog& dialog_;
  platform::ui::FontNameBox* font_;
  platform::ui::ComboBox* block_;
  platform::ui::PaintBox* grid_;
  platform::ui::PaintBox* recent_;
  platform::ui::Edit* code_;
  int firstRow_ = 0;
};

}  // namespace qv::apps::docs
