#include "apps/docs/rich_text_control_dialogs.h"

#include <memory>
#include <type_traits>

#include "apps/docs/dialogs/bookmark_dialog_form.h"
#include "apps/docs/dialogs/font_dialog_form.h"
#include "apps/docs/dialogs/numbering_dialog_form.h"
#include "apps/docs/dialogs/paragraph_dialog_form.h"
#include "apps/docs/dialogs/tabs_dialog_form.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/paragraph_formatting_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::apps::docs {

namespace {

// The paragraph window over the dialog (it reads the units from the dialog when its
// constructor takes no units).
template <typename Form>
std::unique_ptr<Form> MakeParagraphWindow(ParagraphDialog& dialog, float unitsPerInch) {
  if constexpr (std::is_constructible_v<Form, ParagraphDialog&, float>)
    return std::make_unique<Form>(dialog, unitsPerInch);
  else
    return std::make_unique<Form>(dialog);
}

template <typename T>
T* StateValue(wp::ICommandUIState& state) {
  auto* valued = wp::AsValueBasedState<T*>(state);
  return valued ? valued->Value() : nullptr;
}

}  // namespace

RichTextControlDialogs::RichTextControlDialogs(wp::DocumentModel& model) : model_(model) {
  RunModal = [](DialogForm& form) { return form.ShowModal() == platform::ui::ModalResult::OK; };
}

bool RichTextControlDialogs::ShowValueForm(wp::RichTextValueForm form, wp::ICommandUIState& state) {
  Opened.push_back(form);
  const float unitsPerInch = model_.GetUnitConverter()->InchesToModelUnitsF(1);
  core::String message;
  switch (form) {
    case wp::RichTextValueForm::Font: {
      wp::MergedCharacterProperties* value = StateValue<wp::MergedCharacterProperties>(state);
      if (!value) return false;
      FontDialog dialog(*value);
      FontDialogForm window(dialog, core::String());
      if (!RunModal(window) || !dialog.Changed()) return false;
      return dialog.Accept(*value, message);
    }
    case wp::RichTextValueForm::Paragraph: {
      wp::MergedParagraphProperties* value = StateValue<wp::MergedParagraphProperties>(state);
      if (!value) return false;
      ParagraphDialog dialog(*value, unitsPerInch);
      const std::unique_ptr<ParagraphDialogForm> window =
          MakeParagraphWindow<ParagraphDialogForm>(dialog, unitsPerInch);
      if (!RunModal(*window) || !dialog.Changed()) return false;
      return dialog.Accept(*value, message);
    }
    case wp::RichTextValueForm::Tabs: {
      auto* tabs = dynamic_cast<wp::ParagraphTabsUIState*>(&state);
      if (!tabs || !tabs->Value()) return false;
      TabsDialog dialog(*tabs->Value(), tabs->DefaultTabWidth, unitsPerInch);
      TabsDialogForm window(dialog);
      if (!RunModal(window) || !dialog.Changed()) return false;
      return dialog.Accept(*tabs->Value(), tabs->DefaultTabWidth, message);
    }
    case wp::RichTextValueForm::NumberingList: {
      auto* list = dynamic_cast<wp::NumberingListFormUIState*>(&state);
      if (!list) return false;
      NumberingDialog dialog(*list);
      NumberingDialogForm window(dialog);
      if (!RunModal(window) || !dialog.Changed()) return false;
      return dialog.Accept(*list, model_, message);
    }
    default:
      return false;
  }
}

bool RichTextControlDialogs::ShowForm(wp::RichTextForm form, wp::IRichTextControl& control) {
  if (form != wp::RichTextForm::Bookmark) return false;
  BookmarkDialog dialog(control);
  BookmarkDialogForm window(dialog, [&control](const core::String& question) {
    return control.ShowConfirmation(question);
  });
  return RunModal(window);
}

}  // namespace qv::apps::docs
