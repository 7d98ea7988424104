/*
 * Turns each form request of the editor's commands into a dialog object, a window over it and a
 * modal run, and answers whether the command should go on. The dialog object holds the values
 * being edited and the window shows them; after OK the result goes back into the command's UI
 * state, to a callback or straight to the model or control. A false answer means the form was
 * cancelled, was asked with a state of another type or, for many forms, was closed by OK without a
 * change. The modal windows run through the one RunModal function, while the Find and Replace
 * window and the picture dialog are kept between calls and run by their own methods.
 */
#include "apps/docs/rich_text_control_dialogs.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "apps/docs/dialogs/bookmark_dialog_form.h"
#include "apps/docs/dialogs/columns_dialog_form.h"
#include "apps/docs/dialogs/edit_style_dialog_form.h"
#include "apps/docs/dialogs/find_replace_dialog_form.h"
#include "apps/docs/dialogs/font_dialog_form.h"
#include "apps/docs/dialogs/hyperlink_dialog_form.h"
#include "apps/docs/dialogs/insert_table_dialog_form.h"
#include "apps/docs/dialogs/layout_options_dialog_form.h"
#include "apps/docs/dialogs/line_numbering_dialog_form.h"
#include "apps/docs/dialogs/merge_field_dialog_form.h"
#include "apps/docs/dialogs/merge_records_dialog_form.h"
#include "apps/docs/dialogs/numbering_dialog_form.h"
#include "apps/docs/dialogs/page_setup_dialog_form.h"
#include "apps/docs/dialogs/paragraph_dialog_form.h"
#include "apps/docs/dialogs/password_dialog_form.h"
#include "apps/docs/dialogs/picture_dialog.h"
#include "apps/docs/dialogs/range_permissions_dialog_form.h"
#include "apps/docs/dialogs/split_cells_dialog_form.h"
#include "apps/docs/dialogs/symbol_dialog_form.h"
#include "apps/docs/dialogs/table_cells_dialog_form.h"
#include "apps/docs/dialogs/table_of_contents_dialog_form.h"
#include "apps/docs/dialogs/table_properties_dialog_form.h"
#include "apps/docs/dialogs/tabs_dialog_form.h"
#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/document_form_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/paragraph_formatting_commands.h"
#include "wordprocessor/commands/section_form_commands.h"
#include "wordprocessor/commands/table_cell_merge_commands.h"
#include "wordprocessor/commands/table_properties_form_commands.h"
#include "wordprocessor/commands/table_structure_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::apps::docs {

namespace {

// The Table of Contents dialog over the state's TOC code; OK leaves the new code in it.
bool RunTableOfContentsDialog(const std::function<bool(DialogForm&)>& runModal,
                              wp::ICommandUIState& state) {
  auto* code = wp::AsValueBasedState<core::String>(state);
  if (!code) return false;
  TableOfContentsDialog dialog(code->Value());
  core::String result;
  TableOfContentsDialogForm window(dialog, result);
  // An empty code after OK counts as a cancel, so the state keeps the code it came with.
  if (!runModal(window) || result.empty()) return false;
  code->SetValue(result);
  return true;
}

// The Merge Records dialog over the state's parameters and the data's record count.
bool RunMergeRecordsDialog(const std::function<bool(DialogForm&)>& runModal,
                           wp::ICommandUIState& state, wp::DocumentModel& model) {
  auto* value = wp::AsValueBasedState<wp::MergeRecordsParameters>(state);
  if (!value) return false;
  // The record count is read once, when the dialog opens.
  MergeRecordsDialog dialog(value->Value(), model.MailMergeDataController().RecordCount());
  // The window writes into this copy, which starts from the state's parameters; a cancel drops it
  // and the state stays as it was.
  wp::MergeRecordsParameters result = value->Value();
  MergeRecordsDialogForm window(dialog, result);
  if (!runModal(window)) return false;
  value->SetValue(result);
  return true;
}

// The paragraph window over the dialog (it reads the units from the dialog when its
// constructor takes no units).
template <typename Form>
std::unique_ptr<Form> MakeParagraphWindow(ParagraphDialog& dialog, float unitsPerInch) {
  // The choice is made at compile time. The branch not taken is discarded, since both depend on
  // Form, so a form that has only the one-argument constructor still compiles.
  if constexpr (std::is_constructible_v<Form, ParagraphDialog&, float>)
    return std::make_unique<Form>(dialog, unitsPerInch);
  else
    return std::make_unique<Form>(dialog);
}

// For states that carry a pointer to their value. The pointer is handed out as it is, so what a
// dialog accepts into it is changed in place and needs no SetValue, unlike in EditStateCopy. Null
// comes back both for a state of another type and for one whose pointer is null, so callers test
// it before building a dialog.
template <typename T>
T* StateValue(wp::ICommandUIState& state) {
  auto* valued = wp::AsValueBasedState<T*>(state);
  return valued ? valued->Value() : nullptr;
}

// A form over a plain value of the state: the window edits a copy, which goes back into the
// state only when the window closed by OK.
template <typename T, typename Open>
bool EditStateCopy(wp::ICommandUIState& state, Open&& open) {
  auto* valued = wp::AsValueBasedState<T>(state);
  if (!valued) return false;
  T value = valued->Value();
  // `open` must return true only when the copy is to be kept; a false from it, for a cancel or a
  // refused value, skips SetValue.
  if (!open(value)) return false;
  valued->SetValue(value);
  return true;
}

// The text of the range in the active story; empty for an empty range. A range past the
// last paragraph's mark (everything selected) ends at the mark.
core::String RangeText(wp::DocumentModel& model, const wp::RunInfo& range) {
  // The log positions of the range are counted in the selection's story, so the text is read from
  // that story and not from the main one.
  auto* story = static_cast<wp::PieceTable*>(model.GetSelection()->PieceTable());
  if (!story) return {};
  const int32_t start = range.NormalizedStart().LogPosition;
  // With the document end at 10, a range of 4 to 11 is cut to 4 to 10, and a range of 10 to 11
  // becomes 10 to 10 and gives empty text by the test below.
  const int32_t end = std::min(range.NormalizedEnd().LogPosition, story->DocumentEndLogPosition());
  if (end <= start) return {};
  return story->GetPlainText(wp::DocumentModelPosition::FromLogPosition(story, start),
                             wp::DocumentModelPosition::FromLogPosition(story, end));
}

// The Table Properties window: OK with a change leaves only the changed values in the state.
bool ShowTablePropertiesWindow(wp::ICommandUIState& state, float unitsPerInch,
                               const std::function<bool(DialogForm&)>& runModal) {
  return EditStateCopy<wp::TablePropertiesFormParameters>(
      state, [&](wp::TablePropertiesFormParameters& parameters) {
        TablePropertiesDialog dialog(parameters, unitsPerInch);
        TablePropertiesDialogForm window(dialog);
        core::String message;
        // Changed is asked only after an OK. An OK without a change ends like a cancel, so the
        // command does not write the table's old values back.
        if (!runModal(window) || !dialog.Changed()) return false;
        // Accept writes into the copy. When it returns false, EditStateCopy drops the copy, so a
        // partly filled one does not reach the state.
        return dialog.Accept(parameters, message);
      });
}

// Page Setup, Columns and Line Numbers: OK with a change leaves the dialog's result in the
// state for the section command.
bool ShowSectionValueForm(wp::RichTextValueForm form, wp::ICommandUIState& state,
                          float unitsPerInch, const std::function<bool(DialogForm&)>& runModal) {
  core::String message;
  switch (form) {
    case wp::RichTextValueForm::PageSetup: {
      // The concrete state type is needed, not just its value, because the page to open first
      // (InitialPage) is a member beside the value.
      auto* setup = dynamic_cast<wp::PageSetupFormUIState*>(&state);
      if (!setup || !setup->Value()) return false;
      // The dialog is declared before its window because the window works on it and must be
      // destroyed first. The other forms here keep the same order.
      PageSetupDialog dialog(*setup->Value(), unitsPerInch);
      PageSetupDialogForm window(dialog, setup->InitialPage);
      if (!runModal(window) || !dialog.Changed()) return false;
      return dialog.Accept(*setup->Value(), message);
    }
    case wp::RichTextValueForm::Columns: {
      auto* columns = dynamic_cast<wp::ColumnsFormUIState*>(&state);
      if (!columns || !columns->Value()) return false;
      // LineBetween is kept in the state beside the columns value, so the dialog takes both here
      // and Accept is given both below.
      ColumnsDialog dialog(*columns->Value(), columns->LineBetween, unitsPerInch);
      ColumnsDialogForm window(dialog);
      if (!runModal(window) || !dialog.Changed()) return false;
      return dialog.Accept(*columns->Value(), columns->LineBetween, message);
    }
    case wp::RichTextValueForm::LineNumbering: {
      // This state has nothing beside its value, so the generic pointer lookup is enough.
      wp::LineNumberingInfo* numbering = StateValue<wp::LineNumberingInfo>(state);
      if (!numbering) return false;
      LineNumberingDialog dialog(*numbering, unitsPerInch);
      LineNumberingDialogForm window(dialog);
      if (!runModal(window) || !dialog.Changed()) return false;
      return dialog.Accept(*numbering, message);
    }
    default:
      return false;
  }
}

// The Layout Options window over the selected floating object; its OK sets the object.
bool RunLayoutOptionsDialog(const std::function<bool(DialogForm&)>& runModal,
                            wp::IRichTextControl& control, float unitsPerInch) {
  LayoutOptionsDialog dialog(control, unitsPerInch);
  // With no floating object to work on, the answer is false and no window appears.
  if (!dialog.HasObject()) return false;
  LayoutOptionsDialogForm window(dialog);
  return runModal(window);
}

// The Edit Style window over the selection's style (its table's with `tableStyle`); its OK
// sets the style, and its Font and Paragraph windows run as the dialogs' other windows do.
bool RunEditStyleDialog(const std::function<bool(DialogForm&)>& runModal,
                        wp::IRichTextControl& control, bool tableStyle, float unitsPerInch) {
  EditStyleDialog dialog(control, tableStyle, unitsPerInch);
  EditStyleDialogForm window(dialog);
  // Set before the window runs, since its Font and Paragraph windows open while it is still modal;
  // they then go through the same function as this one.
  window.RunModal = runModal;
  return runModal(window);
}

}  // namespace

RichTextControlDialogs::RichTextControlDialogs(wp::DocumentModel& model) : model_(model) {
  // Only an OK result counts as accepted; any other way of closing the window reads as a cancel.
  // Code that puts another function here decides the outcome of each modal form without its
  // ShowModal being called.
  RunModal = [](DialogForm& form) { return form.ShowModal() == platform::ui::ModalResult::OK; };
}

// Defined here, where the dialog types are complete, as owning pointers need them to be when they
// delete their objects.
RichTextControlDialogs::~RichTextControlDialogs() = default;

bool RichTextControlDialogs::ShowInsertMergeFieldForm(wp::IRichTextControl& control) {
  MergeFieldDialog dialog(control);
  MergeFieldDialogForm window(dialog);
  // The modal result is not used: fields are inserted from the window itself, so closing it by
  // Cancel after two insertions still answers true, and OK with none answers false.
  RunModal(window);
  return window.Inserted() > 0;
}

bool RichTextControlDialogs::ShowValueForm(wp::RichTextValueForm form, wp::ICommandUIState& state) {
  // Recorded before the state is examined, so the list also holds forms that were cancelled, had
  // an unsuitable state or have no window.
  Opened.push_back(form);
  // The factor between inches and the model's units, which the dialogs that edit lengths take to
  // convert what they show and read.
  const float unitsPerInch = model_.GetUnitConverter()->InchesToModelUnitsF(1);
  core::String message;
  switch (form) {
    case wp::RichTextValueForm::TableOfContents:
      return RunTableOfContentsDialog(RunModal, state);
    case wp::RichTextValueForm::MergeRecords:
      return RunMergeRecordsDialog(RunModal, state, model_);
    case wp::RichTextValueForm::Font: {
      wp::MergedCharacterProperties* value = StateValue<wp::MergedCharacterProperties>(state);
      if (!value) return false;
      FontDialog dialog(*value);
      FontDialogForm window(dialog, core::String());
      // The merged properties belong to the state and are edited in place by Accept, so nothing is
      // written to them before both tests pass. An unchanged OK answers false, and the command
      // does not reapply formatting to the selection.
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
      // The default tab width sits beside the tab list in the state, and both go through the
      // dialog and Accept together.
      TabsDialog dialog(*tabs->Value(), tabs->DefaultTabWidth, unitsPerInch);
      TabsDialogForm window(dialog);
      if (!RunModal(window) || !dialog.Changed()) return false;
      return dialog.Accept(*tabs->Value(), tabs->DefaultTabWidth, message);
    }
    case wp::RichTextValueForm::NumberingList: {
      auto* list = dynamic_cast<wp::NumberingListFormUIState*>(&state);
      if (!list) return false;
      // The dialog works on the whole state and not on one value in it; Accept also takes the
      // model.
      NumberingDialog dialog(*list);
      NumberingDialogForm window(dialog);
      if (!RunModal(window) || !dialog.Changed()) return false;
      return dialog.Accept(*list, model_, message);
    }
    case wp::RichTextValueForm::Symbol: {
      auto* symbol = dynamic_cast<wp::InsertSymbolCommandUIState*>(&state);
      if (!symbol) return false;
      SymbolDialog dialog(symbol->Value);
      wp::SymbolProperties chosen = symbol->Value;
      SymbolDialogForm window(dialog, chosen);
      // There is no test for a change: OK on the symbol that was already chosen must still insert
      // it.
      if (!RunModal(window)) return false;
      symbol->Value = chosen;
      return true;
    }
    // The table forms insert, split or delete on OK even when nothing was changed.
    case wp::RichTextValueForm::InsertTable:
      // The window writes the size into the copy itself, so no Accept step follows and the modal
      // result alone decides.
      return EditStateCopy<wp::CreateTableParameters>(state, [&](wp::CreateTableParameters& size) {
        InsertTableDialog dialog(size);
        InsertTableDialogForm window(dialog, size);
        return RunModal(window);
      });
    case wp::RichTextValueForm::InsertTableCells:
    case wp::RichTextValueForm::DeleteTableCells:
      return EditStateCopy<wp::TableCellOperation>(state, [&](wp::TableCellOperation& operation) {
        // Both cell forms share this window and differ only in Kind: InsertTableCells gives
        // Insert, and DeleteTableCells, the one other form that reaches this point, gives Delete.
        TableCellsDialog dialog(form == wp::RichTextValueForm::InsertTableCells
                                    ? TableCellsDialog::Kind::Insert
                                    : TableCellsDialog::Kind::Delete,
                                operation);
        TableCellsDialogForm window(dialog);
        if (!RunModal(window)) return false;
        dialog.Accept(operation);
        // After OK the answer is true whether or not the choice differs from the one the window
        // opened with.
        return true;
      });
    case wp::RichTextValueForm::SplitTableCells:
      return EditStateCopy<wp::SplitTableCellsParameters>(
          state, [&](wp::SplitTableCellsParameters& parameters) {
            SplitCellsDialog dialog(parameters);
            SplitCellsDialogForm window(dialog, parameters);
            return RunModal(window);
          });
    case wp::RichTextValueForm::TableProperties:
      return ShowTablePropertiesWindow(state, unitsPerInch, RunModal);
    // These three share a helper whose switch must have a case for each form listed here; a form
    // added only here would reach its default and answer false.
    case wp::RichTextValueForm::PageSetup:
    case wp::RichTextValueForm::Columns:
    case wp::RichTextValueForm::LineNumbering:
      return ShowSectionValueForm(form, state, unitsPerInch, RunModal);
    // A form without a window answers as if the user had cancelled.
    default:
      return false;
  }
}

// These forms carry no UI state: their dialogs take the control and act through it, and the result
// only says how the window closed. Unlike ShowValueForm, this does not add to Opened.
bool RichTextControlDialogs::ShowForm(wp::RichTextForm form, wp::IRichTextControl& control) {
  const float unitsPerInch = model_.GetUnitConverter()->InchesToModelUnitsF(1);
  if (form == wp::RichTextForm::FloatingObjectLayout)
    return RunLayoutOptionsDialog(RunModal, control, unitsPerInch);
  // The two style forms differ only in the flag: TableStyle passes true and edits the table's
  // style, EditStyle passes false.
  if (form == wp::RichTextForm::EditStyle || form == wp::RichTextForm::TableStyle)
    return RunEditStyleDialog(RunModal, control, form == wp::RichTextForm::TableStyle,
                              unitsPerInch);
  if (form != wp::RichTextForm::Bookmark) return false;
  BookmarkDialog dialog(control);
  // Questions go through the control, so they follow its own rule for showing message boxes. The
  // lambda holds the control by reference, which is enough because the window ends with this call.
  BookmarkDialogForm window(dialog, [&control](const core::String& question) {
    return control.ShowConfirmation(question);
  });
  return RunModal(window);
}

void RichTextControlDialogs::ShowHyperlinkForm(const wp::HyperlinkInfo& info,
                                               const wp::RunInfo& range, const core::String& title,
                                               const HyperlinkCallback& callback,
                                               wp::IRichTextControl& control) {
  wp::DocumentModel& model = *control.InnerControl()->DocumentModel();
  std::vector<core::String> names;
  for (wp::Bookmark* bookmark : model.GetBookmarks(true)) names.push_back(bookmark->Name());
  // Sorted by name, so the order of the list does not depend on the order in which the model
  // returns the bookmarks.
  std::sort(names.begin(), names.end());
  HyperlinkDialog dialog(info, RangeText(model, range), std::move(names));
  wp::HyperlinkInfo chosen;
  // The window starts from a full copy of the link, so parts the user leaves alone keep their
  // values and `info` itself is not changed.
  chosen.CopyFrom(info);
  wp::TextToDisplaySource source = wp::TextToDisplaySource::ExistingText;
  core::String text;
  HyperlinkDialogForm window(dialog, title, chosen, source, text);
  // Without a callback the window is still shown, but its result goes nowhere.
  if (!RunModal(window) || !callback) return;
  // Runs once the modal loop has ended. The range is passed on as it came in, not cut at the last
  // mark as it was for the display text.
  callback(chosen, source, text, range);
}

// Made on first use and then kept, so Find Again works with the same object as the Find window.
// The control of the first call is the one it is built over; a control passed later has no effect
// on it.
FindReplaceDialog& RichTextControlDialogs::FindReplaceLogic(wp::IRichTextControl& control) {
  if (!find_) find_ = std::make_unique<FindReplaceDialog>(control);
  return *find_;
}

void RichTextControlDialogs::ShowDocumentForm(wp::RichTextDocumentForm form,
                                              wp::IRichTextControl& control) {
  using Form = wp::RichTextDocumentForm;
  switch (form) {
    case Form::Find:
    case Form::Replace: {
      FindReplaceDialog& logic = FindReplaceLogic(control);
      // One window serves both forms: Replace asked for after Find turns the existing window to
      // its Replace page. It is built over the kept logic object, which must therefore live as
      // long as the window does.
      if (!findWindow_) findWindow_ = std::make_unique<FindReplaceDialogForm>(logic);
      findWindow_->ShowPage(
          form == Form::Find ? FindReplaceDialog::Page::Find : FindReplaceDialog::Page::Replace,
          Owner);
      return;
    }
    case Form::ProtectDocument: {
      // This dialog and the three after it are given the model and apply their own result to it,
      // so the modal result is not used and the caller learns nothing of a cancel. The password
      // forms differ only in the dialog object; the window class is the same.
      ProtectDocumentDialog dialog(model_);
      PasswordDialogForm window(dialog);
      RunModal(window);
      return;
    }
    case Form::UnprotectDocument: {
      UnprotectDocumentDialog dialog(model_);
      PasswordDialogForm window(dialog);
      RunModal(window);
      return;
    }
    case Form::EncryptDocument: {
      EncryptDocumentDialog dialog(model_);
      PasswordDialogForm window(dialog);
      RunModal(window);
      return;
    }
    case Form::RangeEditingPermissions: {
      RangePermissionsDialog dialog(model_);
      RangePermissionsDialogForm window(dialog);
      RunModal(window);
      return;
    }
  }
}

void RichTextControlDialogs::FindAgain(bool backward, wp::IRichTextControl& control) {
  core::String message;
  // A false answer opens the Find page, so the user can enter or change the search. This works
  // before any Find window was shown, because the logic object is made on demand.
  if (!FindReplaceLogic(control).FindAgain(backward, message))
    ShowDocumentForm(wp::RichTextDocumentForm::Find, control);
}

bool RichTextControlDialogs::ShowImageImportForm(wp::ImageImportSource& source,
                                                 wp::IRichTextControl& control) {
  // Kept between calls, so later imports use the same dialog object.
  if (!picture_) picture_ = std::make_unique<PictureDialog>(model_);
  core::String message;
  if (picture_->Show(source, message)) return true;
  // Three outcomes: a chosen picture answers true, a failure shows its message and answers false,
  // and a false with an empty message, as for a cancel, stays silent.
  if (!message.empty()) control.ShowError(message);
  return false;
}

}  // namespace qv::apps::docs
