// The forms over fields: the table of contents to insert (or to put in place of the one
// around the caret) and the records a mail merge takes and where its result goes.
#pragma once

#include "core/strings.h"
#include "wordprocessor/commands/dialog_commands.h"

namespace qv::wp {

class CommandTable;
class Field;

// The table-of-contents form over the code of the table: a new table's code, or the code of
// the table of contents around the caret, which the accepted form then replaces. OK inserts
// the table as Insert Table of Contents does (one undo step, updated twice).
class ShowTOCFormCommand : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowTOCFormCommand, ShowTOCForm, u"sqeRichTextCommandShowTOCFormMenuCaption",
                      u"sqeRichTextCommandShowTOCFormDescription",
                      u"RichText\\InsertTableOfContents.png")
  // The code a new table starts with: headings of levels 1 to 3 and outline levels, as links.
  static constexpr char16_t kDefaultCode[] = u"TOC \\o \"1-3\" \\h \\z \\u";
  // Insert Table of Contents' state: only in the main body.
  void UpdateUIStateCore(ICommandUIState& state) override;
  // The table of contents around the caret (null when it is in none).
  Field* FindTableOfContentsAtCaret() const;

 protected:
  RichTextValueForm Form() const override;
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
  void OnFormAccepted() override;

 private:
  // The table the form was opened over, by its code's first run (-1: none).
  int32_t replacedFirstRun_ = -1;
};

// The merge form over which records are merged (all, or the current one) and where to (a new
// document or a file); OK hands the choice to the control's merge.
class ShowMergeDatabaseRecordsFormCommand : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowMergeDatabaseRecordsFormCommand, ShowMergeDatabaseRecordsForm,
                      u"sqeRichTextCommandShowMergeDatabaseRecordsFormMenuCaption",
                      u"sqeRichTextCommandShowMergeDatabaseRecordsFormDescription", {})
  // Enabled while the mail-merge data is ready.
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextValueForm Form() const override;
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  std::unique_ptr<RichTextCommand> CreateFormCommand() override { return nullptr; }
  void OnFormAccepted() override;
};

void RegisterFieldFormCommands(CommandTable& table);

}  // namespace qv::wp
