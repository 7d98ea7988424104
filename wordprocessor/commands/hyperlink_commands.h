// The hyperlink and bookmark commands: the hyperlink form (the word at the caret selected,
// then the insert or the edit dialog and what its answer does), a hyperlink created over a
// range or inserted with new text, removed, followed to an address or a bookmark, the
// control's hyperlink-click handling, and creating, selecting and deleting bookmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/commands/field_commands.h"
#include "wordprocessor/commands/multi_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/model/fields/hyperlink_info.h"

namespace qv::wp {

class Bookmark;
class CommandTable;
class Field;
class RunInfo;
enum class TextToDisplaySource : uint8_t;

// The hyperlink fields from the run of the selection's start to the run of its last
// selected character, in field order.
std::vector<Field*> GetSelectionHyperlinkFields(const IRichTextControl* control);
// The selection may carry a hyperlink as far as tables go: within one cell, from a cell to
// after its table, or from a nested table's cell into the cell around it.
bool HyperlinkSelectionPassesTableTest(const IRichTextControl* control);

// A command over one hyperlink field: the field given or the innermost one at the caret (when
// it is a hyperlink), else the one hyperlink field of the selection.
class HyperlinkFieldCommandBase : public FieldBasedRichTextMenuItemSimpleCommand {
 public:
  using FieldBasedRichTextMenuItemSimpleCommand::FieldBasedRichTextMenuItemSimpleCommand;
  void ForceExecute(ICommandUIState& state) override;
  // Readable documents too: the Hyperlinks capability neither disabled nor hidden.
  void UpdateUIStateCore(ICommandUIState& state) override;
  // The hyperlink to act on; null when there is none or more than one.
  Field* HyperlinkField();
  // RichTextException "'text' is not a valid value for 'field'" when a given field is no
  // hyperlink.
  void CheckField(Field& field) const;

 protected:
  // Exactly one hyperlink that is not both hidden by its parent and nested, a single
  // selection, and the table test passed.
  bool IsHyperlinkSelectionAcceptable();

 private:
  bool looked_ = false;
  Field* hyperlink_ = nullptr;
};

class ModifyHyperlinkCommandBase : public HyperlinkFieldCommandBase {
 public:
  using HyperlinkFieldCommandBase::HyperlinkFieldCommandBase;
  // Editable control, the Hyperlinks capability and an editable selection.
  void UpdateUIStateCore(ICommandUIState& state) override;
};

// Opens the link's address through the desktop (http, https and mailto at once; a file or a
// path after the user agreed; any other scheme refused, saying so; a failure reported), or
// goes to its bookmark in whatever story holds it; the link is then visited.
class FollowHyperlinkCommand : public HyperlinkFieldCommandBase {
 public:
  using HyperlinkFieldCommandBase::HyperlinkFieldCommandBase;
  QV_WP_COMMAND_CLASS(FollowHyperlinkCommand, None, u"sqeRichTextCommandOpenHyperlinkMenuCaption",
                      u"sqeRichTextCommandOpenHyperlinkDescription", {})
  void ExecuteCore() override;
  // The address to open for the info: its URL, a relative one resolved against the folder of
  // the document's file.
  static core::String GetTargetAddress(const HyperlinkInfo& info,
                                       const core::String& documentFileName);

 private:
  void OpenAddress(const core::String& address);
  void GoToBookmark(const core::String& anchor);
};

// The control's click handling without the modifier check.
class OpenHyperlinkCommand : public HyperlinkFieldCommandBase {
 public:
  using HyperlinkFieldCommandBase::HyperlinkFieldCommandBase;
  QV_WP_COMMAND_CLASS(OpenHyperlinkCommand, OpenHyperlink,
                      u"sqeRichTextCommandOpenHyperlinkMenuCaption",
                      u"sqeRichTextCommandOpenHyperlinkDescription", {})
  void ExecuteCore() override;
};

// The code and marks go; the text stays, formatted as the field's code start.
class RemoveHyperlinkFieldCommand : public ModifyHyperlinkCommandBase {
 public:
  using ModifyHyperlinkCommandBase::ModifyHyperlinkCommandBase;
  QV_WP_COMMAND_CLASS(RemoveHyperlinkFieldCommand, RemoveHyperlink,
                      u"sqeRichTextCommandRemoveHyperlinkMenuCaption",
                      u"sqeRichTextCommandRemoveHyperlinkDescription",
                      u"SpreadSheet\\DeleteHyperlink.png")
  void ExecuteCore() override;
};

// A click on a hyperlink field, as the view reports it: the control's API object of the
// field (nothing without one), the host's OnHyperlinkClick event (a handler may take the
// click), with `checkModifierKeys` the pressed keys against the Hyperlinks options' (Ctrl by
// default), then the link is followed. True when it was followed.
bool HandleHyperlinkClick(IRichTextControl* control, Field& field, bool checkModifierKeys,
                          uint16_t modifierKeys);

// An existing range becomes a hyperlink; a range from a table cell to beyond it splits the
// table before the start cell's row first.
class CreateHyperlinkCommand : public RichTextMenuItemSimpleCommand {
 public:
  CreateHyperlinkCommand(IRichTextControl* control, const HyperlinkInfo& info, int32_t logPosition,
                         int32_t length);
  explicit CreateHyperlinkCommand(IRichTextControl* control)
      : CreateHyperlinkCommand(control, HyperlinkInfo(), 0, 0) {}
  QV_WP_COMMAND_CLASS(CreateHyperlinkCommand, None, u"sqeRichTextCommandCreateHyperlinkMenuCaption",
                      u"sqeRichTextCommandCreateHyperlinkDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  const HyperlinkInfo& GetHyperlinkInfo() const { return info_; }
  void SetHyperlinkInfo(const HyperlinkInfo& info) { info_.CopyFrom(info); }
  void SetRange(int32_t logPosition, int32_t length) {
    logPosition_ = logPosition;
    length_ = length;
  }

 private:
  HyperlinkInfo info_;
  int32_t logPosition_;
  int32_t length_;
};

// The selection replaced by the text, which becomes the hyperlink: one undo step.
class InsertHyperlinkCommand : public TransactedMultiCommand {
 public:
  explicit InsertHyperlinkCommand(IRichTextControl* control);
  QV_WP_COMMAND_CLASS(InsertHyperlinkCommand, None, u"sqeRichTextCommandInsertHyperlinkMenuCaption",
                      u"sqeRichTextCommandInsertHyperlinkDescription", {})
  MultiCommandExecutionMode ExecutionMode() const override {
    return MultiCommandExecutionMode::ExecuteAllAvailable;
  }
  MultiCommandUpdateUIStateMode UpdateUIStateMode() const override {
    return MultiCommandUpdateUIStateMode::EnableIfAllAvailable;
  }
  void CreateCommands() override;
  void ForceExecuteCore(ICommandUIState& state) override;
  core::String Text() const;
  void SetText(const core::String& value);
  const HyperlinkInfo& GetHyperlinkInfo() const;
  void SetHyperlinkInfo(const HyperlinkInfo& info);

 private:
  InsertTextCommand* TextCommand() const;
  CreateHyperlinkCommand* CreateCommand() const;
};

// An empty selection outside every hyperlink grows to the word at the caret.
class SelectTextForHyperlinkCommand : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  QV_WP_COMMAND_CLASS(SelectTextForHyperlinkCommand, None, {}, {}, {})
  bool PreserveCaretX() const override { return false; }
  bool MoveFromSelectionStart() const override { return false; }
  bool ExtendsSelection() const override { return true; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition&) override { return true; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
  void ChangeSelection(Selection& selection) override;
};

// Shows the insert dialog for the selection or the edit dialog for its first hyperlink, and
// applies the dialog's answer.
class ShowHyperlinkFormCoreCommand : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  QV_WP_COMMAND_CLASS(ShowHyperlinkFormCoreCommand, None, {}, {}, {})
  bool ShowsModalDialog() const override { return true; }
  bool PreserveCaretX() const override { return false; }
  bool MoveFromSelectionStart() const override { return false; }
  bool ExtendsSelection() const override { return false; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition&) override { return true; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  void ChangeSelection(Selection& selection) override;
  // The dialog's answer.
  void ApplyHyperlinkForm(const HyperlinkInfo& info, TextToDisplaySource source,
                          const core::String& text, const RunInfo& range);

 private:
  Field* hyperlinkField_ = nullptr;
  bool shouldChangeSelection_ = false;
};

class ShowHyperlinkFormCommand : public MultiCommand {
 public:
  explicit ShowHyperlinkFormCommand(IRichTextControl* control) : MultiCommand(control) {
    Initialize();
  }
  QV_WP_COMMAND_CLASS(ShowHyperlinkFormCommand, ShowHyperlinkForm,
                      u"sqeRichTextCommandShowHyperlinkFormMenuCaption",
                      u"sqeRichTextCommandShowHyperlinkFormDescription", u"RichText\\Hyperlink.png")
  bool ShowsModalDialog() const override { return true; }
  MultiCommandExecutionMode ExecutionMode() const override {
    return MultiCommandExecutionMode::ExecuteAllAvailable;
  }
  MultiCommandUpdateUIStateMode UpdateUIStateMode() const override {
    return MultiCommandUpdateUIStateMode::EnableIfAllAvailable;
  }
  void CreateCommands() override;
};

class EditHyperlinkCommand : public ShowHyperlinkFormCommand {
 public:
  using ShowHyperlinkFormCommand::ShowHyperlinkFormCommand;
  QV_WP_COMMAND_CLASS(EditHyperlinkCommand, EditHyperlink,
                      u"sqeRichTextCommandEditHyperlinkMenuCaption",
                      u"sqeRichTextCommandEditHyperlinkDescription", u"RichText\\Hyperlink.png")
};

class CreateHyperlinkContextMenuItemCommand : public ShowHyperlinkFormCommand {
 public:
  using ShowHyperlinkFormCommand::ShowHyperlinkFormCommand;
  QV_WP_COMMAND_CLASS(CreateHyperlinkContextMenuItemCommand, CreateHyperlink,
                      u"sqeRichTextCommandHyperlinkMenuCaption",
                      u"sqeRichTextCommandHyperlinkDescription", u"RichText\\Hyperlink.png")
};

// Bookmarks.

// The commands available for an editable control under the Bookmarks capability and an
// editable selection.
class BookmarkCommandBase : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  void UpdateUIStateCore(ICommandUIState& state) override;
};

// A bookmark of the name over the selection, from its first item's start to its last
// item's end.
class CreateBookmarkCommand : public BookmarkCommandBase {
 public:
  CreateBookmarkCommand(IRichTextControl* control, core::String name)
      : BookmarkCommandBase(control), bookmarkName_(std::move(name)) {}
  QV_WP_COMMAND_CLASS(CreateBookmarkCommand, None, u"sqeRichTextCommandCreateBookmarkMenuCaption",
                      u"sqeRichTextCommandCreateBookmarkDescription", {})
  void ExecuteCore() override;

 private:
  core::String bookmarkName_;
};

class CreateBookmarkCoreCommand : public BookmarkCommandBase {
 public:
  CreateBookmarkCoreCommand(IRichTextControl* control, core::String name, int32_t position,
                            int32_t length)
      : BookmarkCommandBase(control),
        bookmarkName_(std::move(name)),
        position_(position),
        length_(length) {}
  static core::String GetMenuCaption() { return u"InternalError"; }
  static core::String GetDescription() { return u"InternalError"; }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  void ExecuteCore() override;

 private:
  core::String bookmarkName_;
  int32_t position_;
  int32_t length_;
};

// Selects the bookmark's range and scrolls the caret into view.
class SelectBookmarkCommand : public RichTextSelectionCommand {
 public:
  SelectBookmarkCommand(IRichTextControl* control, Bookmark* bookmark)
      : RichTextSelectionCommand(control), bookmark_(bookmark) {}
  QV_WP_COMMAND_CLASS(SelectBookmarkCommand, None, u"sqeRichTextCommandSelectBookmarkMenuCaption",
                      u"sqeRichTextCommandSelectBookmarkDescription", {})
  bool PreserveCaretX() const override { return false; }
  bool MoveFromSelectionStart() const override { return false; }
  bool ExtendsSelection() const override { return true; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition&) override { return true; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ChangeSelection(Selection& selection) override;
  // The caret at 0.3 of the view's height.
  std::unique_ptr<RichTextCaretBasedCommand> CreateEnsureCaretVisibleVerticallyCommand() override;

 private:
  Bookmark* bookmark_;
};

// RichTextException "'name' is not a valid value for 'Bookmark'" for a bookmark no longer in
// its story.
class DeleteBookmarkCommand : public BookmarkCommandBase {
 public:
  DeleteBookmarkCommand(IRichTextControl* control, Bookmark* bookmark)
      : BookmarkCommandBase(control), bookmark_(bookmark) {}
  QV_WP_COMMAND_CLASS(DeleteBookmarkCommand, None, u"sqeRichTextCommandDeleteBookmarkMenuCaption",
                      u"sqeRichTextCommandDeleteBookmarkDescription", {})
  void ExecuteCore() override;

 private:
  Bookmark* bookmark_;
};

// Shows the control's bookmark dialog.
class ShowBookmarkFormCommand : public BookmarkCommandBase {
 public:
  using BookmarkCommandBase::BookmarkCommandBase;
  QV_WP_COMMAND_CLASS(ShowBookmarkFormCommand, ShowBookmarkForm,
                      u"sqeRichTextCommandBookmarkMenuCaption",
                      u"sqeRichTextCommandBookmarkDescription", u"Actions\\Bookmark.png")
  bool ShowsModalDialog() const override { return true; }
  void ExecuteCore() override;
};

class CreateBookmarkContextMenuItemCommand : public ShowBookmarkFormCommand {
 public:
  using ShowBookmarkFormCommand::ShowBookmarkFormCommand;
  QV_WP_COMMAND_CLASS(CreateBookmarkContextMenuItemCommand, CreateBookmark,
                      u"sqeRichTextCommandBookmarkMenuCaption",
                      u"sqeRichTextCommandBookmarkDescription", u"Actions\\Bookmark.png")
};

// What the bookmark dialog does when the user adds one: the name trimmed and checked; a
// bookmark of exactly that name anywhere in the document is replaced only when `replace`
// agrees (it is asked "Bookmark with the same name already exists. Replace?"). False when
// nothing was created.
bool AddBookmarkFromForm(IRichTextControl* control, const core::String& name,
                         const std::function<bool(const core::String& question)>& replace);

void RegisterHyperlinkCommands(CommandTable& table);

}  // namespace qv::wp
