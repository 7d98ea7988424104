// The commands that show a platform dialog and then run the formatting the user chose: the
// style forms, and the font, paragraph, tabs, symbol and bullets-and-numbering forms over the
// value-carrying state of the command they run. The control's user-interface layer
// registers them after the engine's batches.
#pragma once

#include <functional>
#include <memory>

#include "wordprocessor/commands/command.h"
#include "wordprocessor/commands/numbering_list_commands.h"

namespace qv::wp {

class CommandTable;
enum class RichTextForm : uint8_t;

// Shows a form of the control; its capability decides whether the command is offered.
class ShowFormCommandBase : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  bool ShowsModalDialog() const override { return true; }
  void ExecuteCore() override;

 protected:
  void UpdateUIStateWithCapability(ICommandUIState& state, DocumentCapability capability);
  virtual RichTextForm Form() const = 0;
  // What the form's acceptance runs; nothing by default.
  virtual void OnFormAccepted() {}
};

class ShowEditStyleFormCommand : public ShowFormCommandBase {
 public:
  using ShowFormCommandBase::ShowFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowEditStyleFormCommand, ShowEditStyleForm,
                      u"sqeRichTextCommandShowEditStyleFormMenuCaption",
                      u"sqeRichTextCommandShowEditStyleFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextForm Form() const override;
};

// The table style form answers the same id; registered after the edit style form, it is
// the one the table creates.
class ShowTableStyleFormCommand : public ShowFormCommandBase {
 public:
  using ShowFormCommandBase::ShowFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowTableStyleFormCommand, ShowEditStyleForm,
                      u"sqeRichTextCommandShowEditStyleFormMenuCaption",
                      u"sqeRichTextCommandShowEditStyleFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextForm Form() const override;
};

// The forms that edit the values of the command they run.
enum class RichTextValueForm : uint8_t {
  Font,
  Paragraph,
  Tabs,
  Symbol,
  NumberingList,
  TableOfContents,
  MergeRecords,
  InsertTable,
  SplitTableCells,
  InsertTableCells,
  DeleteTableCells,
  TableProperties,
  PageSetup,
  Columns,
  LineNumbering,
};

// A control whose forms edit values shows them over the value-carrying state of the command
// the form runs: the form reads the state's values and, when the user accepts, leaves the
// chosen ones in it before calling `accepted`. A control that is no such host shows none.
class IRichTextValueFormHost {
 public:
  virtual ~IRichTextValueFormHost() = default;
  virtual void ShowValueForm(RichTextValueForm form, ICommandUIState& state,
                             const std::function<void()>& accepted) = 0;
};

// A form over a state: the state starts with the selection's values; accepting runs the
// family's command with it (when that command can run).
class ShowValueFormCommandBase : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  ~ShowValueFormCommandBase() override;
  bool ShowsModalDialog() const override { return true; }
  void ExecuteCore() override;
  // The state the form fills; null before the command runs.
  ICommandUIState* FormState() const { return formState_.get(); }

 protected:
  void UpdateUIStateWithCapability(ICommandUIState& state, DocumentCapability capability);
  virtual RichTextValueForm Form() const = 0;
  virtual std::shared_ptr<ICommandUIState> CreateFormState() = 0;
  virtual std::unique_ptr<RichTextCommand> CreateFormCommand() = 0;
  virtual void OnFormAccepted();
  // OnFormAccepted of this base inside one control update and one undo step.
  void AcceptFormAsOneStep();

 private:
  std::shared_ptr<ICommandUIState> formState_;
};

class ShowFontFormCommand : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowFontFormCommand, ShowFontForm,
                      u"sqeRichTextCommandShowFontFormMenuCaption",
                      u"sqeRichTextCommandShowFontFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextValueForm Form() const override;
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
};

class ShowParagraphFormCommand : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowParagraphFormCommand, ShowParagraphForm,
                      u"sqeRichTextCommandShowParagraphFormMenuCaption",
                      u"sqeRichTextCommandShowParagraphFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextValueForm Form() const override;
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
};

// Opened from the paragraph form; no id of its own.
class ShowTabsFormCommand : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowTabsFormCommand, None, u"sqeRichTextCommandShowTabsFormMenuCaption",
                      u"sqeRichTextCommandShowTabsFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextValueForm Form() const override;
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
};

class ShowSymbolFormCommand : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowSymbolFormCommand, ShowSymbolForm,
                      u"sqeRichTextCommandShowSymbolMenuCaption",
                      u"sqeRichTextCommandShowSymbolDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextValueForm Form() const override;
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
};

// What the bullets-and-numbering form hands back: the list and how the paragraphs take
// their levels. The list lives in a document of its own (owned here), so that the form edits
// it without touching the document's history; applying it copies it into the document.
class NumberingListFormUIState : public DefaultCommandUIState {
 public:
  NumberingListFormUIState();
  ~NumberingListFormUIState() override;
  std::unique_ptr<wp::DocumentModel> ListDocument;
  std::unique_ptr<AbstractNumberingList> List;
  InsertListMode Mode;
  int32_t LevelIndex = 0;
};

class ShowNumberingListFormCommand : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowNumberingListFormCommand, ShowNumberingListForm,
                      u"sqeRichTextCommandShowNumberingListMenuCaption",
                      u"sqeRichTextCommandShowNumberingListDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextValueForm Form() const override;
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
};

// The user-interface layer's registrations, after PopulateCommandTable.
void RegisterDialogCommands(CommandTable& table);

}  // namespace qv::wp
