// The Font dialog's window over its logic: the font and size, the styles and effects, and a
// preview of the sample in the chosen formatting.
#pragma once

#include <vector>

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/font_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_controls.h"
#include "platform/ui/input_controls.h"

namespace qv::apps::docs {

class FontDialogForm : public DialogForm {
 public:
  // `sample`: the selection's text.
  FontDialogForm(FontDialog& dialog, const core::String& sample);

  platform::ui::FontNameBox& FontBox() const { return *font_; }
  platform::ui::ColorButton& ForeColorButton() const { return *foreColor_; }
  platform::ui::Edit& SizeEdit() const { return *size_; }
  platform::ui::CheckBox& BoldBox() const { return *bold_; }
  platform::ui::CheckBox& StrikeoutBox() const { return *strike_; }
  platform::ui::CheckBox& DoubleStrikeoutBox() const { return *doubleStrike_; }
  platform::ui::PaintBox& Preview() const { return *preview_; }
  // Reads the size box into the logic and draws the sample anew in the preview.
  void UpdatePreview();
  // The model's colour (0 automatic, none mixed) as the colour button shows it, and back.
  static int32_t ToButtonColor(std::optional<wp::AlphaColor> color);
  static wp::AlphaColor FromButtonColor(int32_t color);

 private:
  // The boxes sharing a field show its value after either is clicked.
  void ShowPairedEffects();

  FontDialog& dialog_;
  core::String sample_;
  platform::ui::FontNameBox* font_;
  platform::ui::ColorButton* foreColor_;
  platform::ui::Edit* size_;
  platform::ui::CheckBox* bold_;
  platform::ui::CheckBox* strike_;
  platform::ui::CheckBox* doubleStrike_;
  platform::ui::CheckBox* superscript_;
  platform::ui::CheckBox* subscript_;
  platform::ui::PaintBox* preview_;
};

}  // namespace qv::apps::docs
