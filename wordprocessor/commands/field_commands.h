// The field commands: the base of those that act on one field, Insert Field (a code between
// two spaces, then updated), Create Field, Update Field and Update Fields, the code view
// toggles, merge fields and the merged-data view, and Page Number and Page Count for
// headers and footers.
#pragma once

#include "core/strings.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/selection_based_commands.h"

namespace qv::wp {

class CommandTable;
class DocumentModel;
class Field;

// A mail-merge data source is attached and usable.
bool IsMailMergeDataReady(const DocumentModel& model);

// A command over one field: the one it was given, else the innermost field around the
// caret's run, found on the first run and kept. Without a field nothing happens.
class FieldBasedRichTextMenuItemSimpleCommand : public RichTextMenuItemSimpleCommand {
 public:
  explicit FieldBasedRichTextMenuItemSimpleCommand(IRichTextControl* control,
                                                   Field* field = nullptr)
      : RichTextMenuItemSimpleCommand(control), field_(field) {}
  void ForceExecute(ICommandUIState& state) override;
  // The field to act on, looked up when none was given; null when the caret is in none.
  Field* GetField();
  // Enabled when the control is editable; always visible.
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  // The innermost field of the active story around the run at the caret.
  Field* FindFieldAtCaret() const;

 private:
  Field* field_;
};

// Inserts " code " at the selection's end, makes those characters a field's code and
// updates the field. No autocorrect runs on the inserted text.
class InsertFieldCoreCommand : public InsertTextCoreBaseCommand {
 public:
  explicit InsertFieldCoreCommand(IRichTextControl* control, core::String fieldCode = {})
      : InsertTextCoreBaseCommand(control), fieldCode_(std::move(fieldCode)) {}
  QV_WP_COMMAND_CLASS(InsertFieldCoreCommand, None, u"sqeRichTextCommandInsertFieldMenuCaption",
                      u"sqeRichTextCommandInsertFieldDescription", {})
  const core::String& FieldCode() const { return fieldCode_; }
  void SetFieldCode(const core::String& value) { fieldCode_ = value; }
  bool ShouldApplyAutoCorrect() const override { return false; }
  core::String GetInsertedText() const override { return u" " + fieldCode_ + u" "; }
  void InsertTextCore() override;
  // The field the last run created; null before.
  Field* InsertedField() const { return insertedField_; }

 protected:
  // The new field's update: Update Field over it.
  virtual void UpdateInsertedField(Field& field);

 private:
  core::String fieldCode_;
  Field* insertedField_ = nullptr;
};

// The selection's deletion, then the field's insertion, as one undo step.
class InsertFieldCommand
    : public TransactedInsertCommand<InsertFieldCommand, InsertFieldCoreCommand,
                                     RichTextCommandId::None> {
 public:
  using TransactedInsertCommand::TransactedInsertCommand;
  core::String FieldCode() const { return InsertCommand()->FieldCode(); }
  void SetFieldCode(const core::String& value) { InsertCommand()->SetFieldCode(value); }
};

// Page Number and Page Count: enabled only in a header or footer in the print layout.
class InsertHeaderFooterFieldCommandBase : public InsertFieldCommand {
 public:
  InsertHeaderFooterFieldCommandBase(IRichTextControl* control, const core::String& code)
      : InsertFieldCommand(control) {
    SetFieldCode(code);
  }
  void UpdateUIState(ICommandUIState& state) override;
  core::String GetObjectDescription() const override { return ClassDescription(); }
  core::String GetObjectMenuCaption() const override { return ClassMenuCaption(); }
};

class InsertPageNumberFieldCommand : public InsertHeaderFooterFieldCommandBase {
 public:
  explicit InsertPageNumberFieldCommand(IRichTextControl* control)
      : InsertHeaderFooterFieldCommandBase(control, u"PAGE") {}
  QV_WP_COMMAND_CLASS(InsertPageNumberFieldCommand, InsertPageNumberField,
                      u"sqeRichTextCommandInsertPageNumberFieldMenuCaption",
                      u"sqeRichTextCommandInsertPageNumberFieldDescription",
                      u"RichText\\InsertPageNumber.png")
};

class InsertPageCountFieldCommand : public InsertHeaderFooterFieldCommandBase {
 public:
  explicit InsertPageCountFieldCommand(IRichTextControl* control)
      : InsertHeaderFooterFieldCommandBase(control, u"NUMPAGES") {}
  QV_WP_COMMAND_CLASS(InsertPageCountFieldCommand, InsertPageCountField,
                      u"sqeRichTextCommandInsertPageCountFieldMenuCaption",
                      u"sqeRichTextCommandInsertPageCountFieldDescription",
                      u"RichText\\InsertPageCount.png")
};

// A MERGEFIELD for a data column's name. A name of anything but letters, digits and
// underscores is quoted, so that a space, a backslash or switch-like text stays part of the
// name; a name holding a double quote cannot be written and is refused.
class InsertMergeFieldCommand : public RichTextMenuItemSimpleCommand {
 public:
  explicit InsertMergeFieldCommand(IRichTextControl* control, core::String fieldArgument = {})
      : RichTextMenuItemSimpleCommand(control), fieldArgument_(std::move(fieldArgument)) {}
  QV_WP_COMMAND_CLASS(InsertMergeFieldCommand, InsertMailMergeField,
                      u"sqeRichTextCommandInsertMergeFieldMenuCaption",
                      u"sqeRichTextCommandInsertMergeFieldDescription", {})
  const core::String& FieldArgument() const { return fieldArgument_; }
  void SetFieldArgument(const core::String& value) { fieldArgument_ = value; }
  // A string state whose value is the name.
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  // A non-empty name in the state replaces the command's.
  void ForceExecute(ICommandUIState& state) override;
  void ExecuteCore() override;
  // The code for the name; RichTextException for a name holding a double quote.
  static core::String BuildFieldCode(const core::String& name);

 private:
  core::String fieldArgument_;
};

// Wraps the selection, or two new spaces, into a field whose code it becomes.
class CreateFieldCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(CreateFieldCommand, CreateField, u"sqeRichTextCommandCreateFieldMenuCaption",
                      u"sqeRichTextCommandCreateFieldDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

// Recalculates the field and the fields nested in it.
class UpdateFieldCommand : public FieldBasedRichTextMenuItemSimpleCommand {
 public:
  using FieldBasedRichTextMenuItemSimpleCommand::FieldBasedRichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(UpdateFieldCommand, UpdateField, u"sqeRichTextCommandUpdateFieldMenuCaption",
                      u"sqeRichTextCommandUpdateFieldDescription", u"RichText\\UpdateField.png")
  void ExecuteCore() override;
};

// Switches the field between its code and its result, as one undo step.
class ToggleFieldCodesCommand : public FieldBasedRichTextMenuItemSimpleCommand {
 public:
  using FieldBasedRichTextMenuItemSimpleCommand::FieldBasedRichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(ToggleFieldCodesCommand, ToggleFieldCodes,
                      u"sqeRichTextCommandToggleFieldCodesMenuCaption",
                      u"sqeRichTextCommandToggleFieldCodesDescription",
                      u"RichText\\ToggleFieldCodes.png")
  void ExecuteCore() override;
};

// Recalculates the top-level fields from the one around (or after) the selection's start to
// the one around (or before) its end.
class UpdateFieldsCommand : public SelectionBasedPropertyChangeCommandBase {
 public:
  using SelectionBasedPropertyChangeCommandBase::SelectionBasedPropertyChangeCommandBase;
  QV_WP_COMMAND_CLASS(UpdateFieldsCommand, UpdateFields,
                      u"sqeRichTextCommandUpdateFieldsMenuCaption",
                      u"sqeRichTextCommandUpdateFieldsDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ModifyItems(ICommandUIState& state) override;
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition&, const DocumentModelPosition&,
                                         ICommandUIState&) override {
    return {};
  }
  // The top-level fields the selection covers, in field order.
  std::vector<Field*> GetFieldsToUpdate() const;
};

// Every field of every story to its code view, or to its result view.
class ShowAllFieldCodesCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(ShowAllFieldCodesCommand, ShowAllFieldCodes,
                      u"sqeRichTextCommandShowAllFieldCodesMenuCaption",
                      u"sqeRichTextCommandShowAllFieldCodesDescription",
                      u"RichText\\ShowAllFieldCodes.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

class ShowAllFieldResultsCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(ShowAllFieldResultsCommand, ShowAllFieldResults,
                      u"sqeRichTextCommandShowAllFieldResultsMenuCaption",
                      u"sqeRichTextCommandShowAllFieldResultsDescription",
                      u"RichText\\ShowAllFieldResults.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

// Shows the control's merge-field dialog, which runs Insert Merge Field with the name chosen.
class ShowInsertMergeFieldFormCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(ShowInsertMergeFieldFormCommand, ShowInsertMergeFieldForm,
                      u"sqeRichTextCommandShowInsertMergeFieldFormMenuCaption",
                      u"sqeRichTextCommandShowInsertMergeFieldFormDescription",
                      u"RichText\\InsertDataField.png")
  bool ShowsModalDialog() const override { return true; }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

// Merge fields show the current record's data, or their names; a control option, not undone.
class ToggleViewMergedDataCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(ToggleViewMergedDataCommand, ToggleViewMergedData,
                      u"sqeRichTextCommandToggleViewMergedDataMenuCaption",
                      u"sqeRichTextCommandToggleViewMergedDataDescription",
                      u"RichText\\ViewMergedData.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

void RegisterFieldCommands(CommandTable& table);

}  // namespace qv::wp
