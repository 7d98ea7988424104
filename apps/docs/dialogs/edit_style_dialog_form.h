// The Edit Style window over its logic: the style's name, kind, base style and the style of
// the next paragraph, a preview of its text between grey neighbours, and the Font and
// Paragraph windows for its formatting.
#pragma once

#include <functional>

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/edit_style_dialog.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_controls.h"

namespace qv::apps::docs {

class EditStyleDialogForm : public DialogForm {
 public:
  explicit EditStyleDialogForm(EditStyleDialog& dialog);

  platform::ui::Edit& NameEdit() const { return *name_; }
  platform::ui::ComboBox& BaseStyleBox() const { return *base_; }
  platform::ui::ComboBox& NextStyleBox() const { return *next_; }
  platform::ui::PaintBox& Preview() const { return *preview_; }
  platform::ui::Button& FontButton() const { return *fontButton_; }
  platform::ui::Button& ParagraphButton() const { return *paragraphButton_; }

  // Shows the Font or Paragraph window modally and says whether it closed by OK; tests
  // replace it to work that window as the user does.
  std::function<bool(DialogForm&)> RunModal;

  static constexpr char16_t kNoStyle[] = u"(no style)";

 private:
  void EditFont();
  void EditParagraph();

  EditStyleDialog& dialog_;
  platform::ui::Edit* name_;
  platform::ui::ComboBox* base_;
  platform::ui::ComboBox* next_;
  platform::ui::PaintBox* preview_;
  platform::ui::Button* fontButton_;
  platform::ui::Button* paragraphButton_;
};

}  // namespace qv::apps::docs
