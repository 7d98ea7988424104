// The commands that remove content: Delete and Backspace (the character after or before the
// caret, or the selection), the word deletes, the selection deletes that typing, pasting and
// cutting start with, Backspace's indent and list rules, and the removal of one tab stop.
// Each run is one undo step; the caret stays where the deletion happened.
#pragma once

#include <memory>

#include "wordprocessor/commands/multi_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/model/formatting/tab_formatting.h"

namespace qv::wp {

class InputPosition;
class Paragraph;
class CommandTable;
class SelectionRangeCollection;
class Table;

class DeleteCommandBase : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  bool PreserveCaretX() const override { return false; }
  bool MoveFromSelectionStart() const override { return false; }
  bool ExtendsSelection() const override { return false; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition& position) override;
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
  // ModifyModel in a batch level of its own, then the view's formatting wait.
  void PerformModifyModel() override;

  virtual void DeleteRange(int32_t logPosition, int32_t length, bool documentLastParagraphSelected);
  // The story's deletion (backspace: the one that treats fields as Backspace does); the
  // selection collapses at the position.
  virtual void DeleteRangeCore(int32_t logPosition, int32_t length,
                               bool documentLastParagraphSelected, bool backspace);
  virtual void ModifyModel() = 0;
  virtual bool CanDeleteRanges(const SelectionRangeCollection&) { return true; }

 protected:
  // One selection item left; its start validated.
  void FinishDeletion();
};

// Each range, or the character after an empty one; deleting the whole story leaves one
// plain empty paragraph.
class DeleteCoreCommand : public DeleteCommandBase {
 public:
  using DeleteCommandBase::DeleteCommandBase;
  QV_WP_COMMAND_CLASS(DeleteCoreCommand, None, u"sqeRichTextCommandDeleteMenuCaption",
                      u"sqeRichTextCommandDeleteDescription", {})
  bool IsMoveEnabled(const DocumentModelPosition& position) override;
  void ModifyModel() override;
};

// Each range, or the character before an empty one; at a list item's start the paragraph
// leaves its list instead.
class DeleteBackCoreCommand : public DeleteCommandBase {
 public:
  using DeleteCommandBase::DeleteCommandBase;
  QV_WP_COMMAND_CLASS(DeleteBackCoreCommand, None, u"sqeRichTextCommandDeleteBackCoreMenuCaption",
                      u"sqeRichTextCommandDeleteBackCoreDescription", {})
  bool IsMoveEnabled(const DocumentModelPosition& position) override;
  void ModifyModel() override;
  virtual bool IsAtListParagraphStart(const DocumentModelPosition& position,
                                      const Paragraph& paragraph) const;
};

// From the selection's lower end to the end of its word, or past the spaces and the next
// word, or to the next word boundary.
class DeleteWordCoreCommand : public DeleteCommandBase {
 public:
  using DeleteCommandBase::DeleteCommandBase;
  QV_WP_COMMAND_CLASS(DeleteWordCoreCommand, None, u"sqeRichTextCommandDeleteWordCoreMenuCaption",
                      u"sqeRichTextCommandDeleteWordCoreDescription", {})
  void ModifyModel() override;
  // Where a deletion starting at the end of a word or inside one ends; Null otherwise.
  DocumentModelPosition TryCalculateSelectionEndAssumingSelectionStartAtTheEndOfWord(
      const DocumentModelPosition& start);
};

// From the start of the word before the selection's lower end to that end.
class DeleteWordBackCoreCommand : public DeleteCommandBase {
 public:
  using DeleteCommandBase::DeleteCommandBase;
  QV_WP_COMMAND_CLASS(DeleteWordBackCoreCommand, None,
                      u"sqeRichTextCommandDeleteWordBackMenuCaption",
                      u"sqeRichTextCommandDeleteWordBackDescription", {})
  void ModifyModel() override;
};

// A non-empty selection; a wholly selected table leaves the story's tables too. With
// RestoreInputPositionFormatting the caret then types with the first deleted character's
// formatting.
class DeleteNonEmptySelectionCommand : public DeleteCoreCommand {
 public:
  explicit DeleteNonEmptySelectionCommand(IRichTextControl* control);
  ~DeleteNonEmptySelectionCommand() override;
  bool RestoreInputPositionFormatting = false;

  void UpdateUIStateCore(ICommandUIState& state) override;
  void BeforeUpdate() override;
  void AfterUpdate() override;
  void DeleteRange(int32_t logPosition, int32_t length,
                   bool documentLastParagraphSelected) override;

 private:
  std::unique_ptr<InputPosition> initialInputPosition_;
  Table* selectedTable_ = nullptr;
  bool batchOpen_ = false;
};

// A selection of one picture is not deleted: the caret goes before it.
class DeleteNonEmptySelectionCommandKeepSingleImage : public DeleteNonEmptySelectionCommand {
 public:
  using DeleteNonEmptySelectionCommand::DeleteNonEmptySelectionCommand;
  void ExecuteCore() override;
};

// Keeps the paragraph mark that ends the selection (and so that paragraph's formatting).
class DeleteSelectionKeepLastParagraphCommand
    : public DeleteNonEmptySelectionCommandKeepSingleImage {
 public:
  using DeleteNonEmptySelectionCommandKeepSingleImage::
      DeleteNonEmptySelectionCommandKeepSingleImage;
  void DeleteRange(int32_t logPosition, int32_t length,
                   bool documentLastParagraphSelected) override;
};

// The keys: a field beside the caret is selected first, the next press deletes.
class DeleteMultiCommandBase : public MultiCommand {
 public:
  using MultiCommand::MultiCommand;
  MultiCommandExecutionMode ExecutionMode() const override {
    return MultiCommandExecutionMode::ExecuteFirstAvailable;
  }
  MultiCommandUpdateUIStateMode UpdateUIStateMode() const override {
    return MultiCommandUpdateUIStateMode::EnableIfAnyAvailable;
  }
};

class DeleteCommand : public DeleteMultiCommandBase {
 public:
  explicit DeleteCommand(IRichTextControl* control);
  QV_WP_COMMAND_CLASS(DeleteCommand, Delete, u"sqeRichTextCommandDeleteMenuCaption",
                      u"sqeRichTextCommandDeleteDescription", {})
  void CreateCommands() override;
};

class DeleteBackCommand : public DeleteMultiCommandBase {
 public:
  explicit DeleteBackCommand(IRichTextControl* control);
  QV_WP_COMMAND_CLASS(DeleteBackCommand, None, u"sqeRichTextCommandDeleteBackMenuCaption",
                      u"sqeRichTextCommandDeleteBackDescription", {})
  void CreateCommands() override;
};

class DeleteWordCommand : public DeleteMultiCommandBase {
 public:
  explicit DeleteWordCommand(IRichTextControl* control);
  QV_WP_COMMAND_CLASS(DeleteWordCommand, DeleteWord, u"sqeRichTextCommandDeleteWordMenuCaption",
                      u"sqeRichTextCommandDeleteWordDescription", {})
  void CreateCommands() override;
};

class DeleteWordBackCommand : public DeleteMultiCommandBase {
 public:
  explicit DeleteWordBackCommand(IRichTextControl* control);
  QV_WP_COMMAND_CLASS(DeleteWordBackCommand, DeleteWordBack,
                      u"sqeRichTextCommandDeleteWordBackMenuCaption",
                      u"sqeRichTextCommandDeleteWordBackDescription", {})
  void CreateCommands() override;
};

// Backspace: at an indented paragraph's start the indent decreases; at a cell boundary
// nothing happens; otherwise Delete Back.
class BackSpaceKeyCommand : public RichTextCaretBasedCommand {
 public:
  using RichTextCaretBasedCommand::RichTextCaretBasedCommand;
  QV_WP_COMMAND_CLASS(BackSpaceKeyCommand, BackSpaceKey,
                      u"sqeRichTextCommandBackSpaceKeyMenuCaption",
                      u"sqeRichTextCommandBackSpaceKeyDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;

 private:
  bool IsCaretAtCellBoundary() const;
};

// Takes one tab stop out of the selected paragraphs (the ruler drags it off); a stop of the
// paragraph style is cancelled by a deleted stop at its position.
class DeleteTabAtParagraphCommand : public RichTextCommand {
 public:
  DeleteTabAtParagraphCommand(IRichTextControl* control, const TabInfo& tab)
      : RichTextCommand(control), tab_(tab) {}
  QV_WP_COMMAND_CLASS(DeleteTabAtParagraphCommand, None,
                      u"sqeRichTextCommandInsertTabToParagraphMenuCaption",
                      u"sqeRichTextCommandInsertTabToParagraphDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState& state) override;

 private:
  TabInfo tab_;
};

// The delete commands of the table's first batch.
void RegisterDeleteCommands(CommandTable& table);

}  // namespace qv::wp
