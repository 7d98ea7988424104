// The commands that put content at the caret: typed and overtyped text, paragraph marks,
// line, page and column breaks, section breaks, special characters, symbols in a font,
// inline pictures and tab stops. Each user-level command deletes the selection first and
// inserts next, the two steps one undo step.
#pragma once

#include <memory>

#include "core/strings.h"
#include "wordprocessor/commands/delete_commands.h"
#include "wordprocessor/commands/multi_commands.h"
#include "wordprocessor/commands/selection_based_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/formatting/tab_formatting.h"
#include "wordprocessor/model/sections/section_properties.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class InputPosition;
class OfficeImageReference;

// The inner commands: the insertion in a model batch, then the caret after the content.
class InsertObjectCommandBase : public RichTextSelectionCommand {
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
  void PerformModifyModel() override;
  virtual void ModifyModelCore() = 0;

 protected:
  // The typing position: the caret's (made when the keyboard typed), with an empty selection.
  InputPosition* TypingPosition();
  void RequestAutoCorrect();
};

class InsertTextCoreBaseCommand : public InsertObjectCommandBase {
 public:
  using InsertObjectCommandBase::InsertObjectCommandBase;
  void ModifyModelCore() override;
  virtual bool ShouldApplyAutoCorrect() const;
  virtual core::String GetInsertedText() const = 0;
  virtual void InsertTextCore();
  virtual bool ResetMergingAroundInsert() const { return false; }
  virtual void AfterInsertText(int32_t /*logPosition*/, int32_t /*length*/) {}
};

class InsertTextCoreCommand : public InsertTextCoreBaseCommand {
 public:
  explicit InsertTextCoreCommand(IRichTextControl* control, core::String text = {})
      : InsertTextCoreBaseCommand(control), text_(std::move(text)) {}
  QV_WP_COMMAND_CLASS(InsertTextCoreCommand, None, u"sqeRichTextCommandInsertTextMenuCaption",
                      u"sqeRichTextCommandInsertTextDescription", {})
  const core::String& Text() const { return text_; }
  void SetText(const core::String& value) { text_ = value; }
  core::String GetInsertedText() const override { return text_; }
  // Enabled only with text to insert.
  void UpdateUIStateCore(ICommandUIState& state) override;

 private:
  core::String text_;
};

// Typing over the characters after the caret: text and inline objects are replaced, never
// a paragraph mark, a field's mark or an anchor.
class OvertypeTextCoreCommand : public InsertTextCoreCommand {
 public:
  using InsertTextCoreCommand::InsertTextCoreCommand;
  QV_WP_COMMAND_CLASS(OvertypeTextCoreCommand, None, u"sqeRichTextCommandOvertypeTextMenuCaption",
                      u"sqeRichTextCommandOvertypeTextDescription", {})
  void AfterInsertText(int32_t logPosition, int32_t length) override;
  bool CanEditSelection() override;
  // How many of the `length` characters from the position may be overwritten.
  int32_t GetOverwriteLength(int32_t logPosition, int32_t length) const;
};

class InsertSpecialCharacterCommandBase : public InsertTextCoreBaseCommand {
 public:
  using InsertTextCoreBaseCommand::InsertTextCoreBaseCommand;
  virtual char16_t GetCharacter() const = 0;
  core::String GetInsertedText() const override { return core::String(1, GetCharacter()); }
};

// A command that inserts one fixed character, with the caption and description of its
// resource name (the key commands declare theirs with it too).
#define QV_WP_SPECIAL_CHARACTER_COMMAND(ClassName, Character, Caption)                \
  class ClassName : public InsertSpecialCharacterCommandBase {                        \
   public:                                                                            \
    using InsertSpecialCharacterCommandBase::InsertSpecialCharacterCommandBase;       \
    QV_WP_COMMAND_CLASS(ClassName, None, u"sqeRichTextCommand" Caption "MenuCaption", \
                        u"sqeRichTextCommand" Caption "Description", {})              \
    char16_t GetCharacter() const override { return Character; }                      \
  };
QV_WP_SPECIAL_CHARACTER_COMMAND(InsertLineBreakCoreCommand, u'\v', "InsertLineBreak")
QV_WP_SPECIAL_CHARACTER_COMMAND(InsertNonBreakingSpaceCoreCommand, u'\u00A0',
                                "InsertNonBreakingSpace")
QV_WP_SPECIAL_CHARACTER_COMMAND(InsertEnDashCoreCommand, u'\u2013', "InsertEnDash")
QV_WP_SPECIAL_CHARACTER_COMMAND(InsertEmDashCoreCommand, u'\u2014', "InsertEmDash")

// Page and column breaks: alone in their run, only in the main story outside tables.
class InsertBreakCoreCommandBase : public InsertSpecialCharacterCommandBase {
 public:
  using InsertSpecialCharacterCommandBase::InsertSpecialCharacterCommandBase;
  bool ResetMergingAroundInsert() const override { return true; }
  void UpdateUIStateCore(ICommandUIState& state) override;
};

class InsertPageBreakCoreCommand : public InsertBreakCoreCommandBase {
 public:
  using InsertBreakCoreCommandBase::InsertBreakCoreCommandBase;
  QV_WP_COMMAND_CLASS(InsertPageBreakCoreCommand, None,
                      u"sqeRichTextCommandInsertPageBreakMenuCaption",
                      u"sqeRichTextCommandInsertPageBreakDescription",
                      u"Pages\\InsertPageBreak.png")
  char16_t GetCharacter() const override { return u'\f'; }
};

class InsertColumnBreakCoreCommand : public InsertBreakCoreCommandBase {
 public:
  using InsertBreakCoreCommandBase::InsertBreakCoreCommandBase;
  QV_WP_COMMAND_CLASS(InsertColumnBreakCoreCommand, None,
                      u"sqeRichTextCommandInsertColumnBreakMenuCaption",
                      u"sqeRichTextCommandInsertColumnBreakDescription",
                      u"RichText\\InsertColumnBreak.png")
  char16_t GetCharacter() const override { return u'\x0E'; }
};

// Enter: the paragraph splits at the caret; an empty new paragraph takes the style's next
// style; at the start of a table that begins the story (or a nested table, or after
// another table) the new paragraph goes before the table. Typing goes on with the
// formatting in use before.
class InsertParagraphCoreCommand : public InsertObjectCommandBase {
 public:
  explicit InsertParagraphCoreCommand(IRichTextControl* control);
  ~InsertParagraphCoreCommand() override;
  QV_WP_COMMAND_CLASS(InsertParagraphCoreCommand, None,
                      u"sqeRichTextCommandInsertParagraphMenuCaption",
                      u"sqeRichTextCommandInsertParagraphDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ModifyModelCore() override;
  void BeforeUpdate() override;
  void AfterUpdate() override;

 private:
  std::unique_ptr<InputPosition> oldInputPosition_;
};

// Enter as the first step of a break: only in a paragraph that is not empty.
class InsertParagraphIntoNonEmptyParagraphCoreCommand : public InsertParagraphCoreCommand {
 public:
  using InsertParagraphCoreCommand::InsertParagraphCoreCommand;
  void UpdateUIStateCore(ICommandUIState& state) override;
};

// The table split a section break makes first: the selected rows from the top-left selected
// cell's on become a table of their own, the caret between the two tables.
class SplitTableCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(SplitTableCommand, SplitTable, u"sqeRichTextCommandSplitTableMenuCaption",
                      u"sqeRichTextCommandSplitTableDescription", u"RichText\\SplitTable.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  // The split inside the caller's model batch.
  void SplitAtSelectionStart();

 private:
  TableCell* TopLeftSelectedCell() const;
};

class InsertSectionBreakCoreCommand : public InsertParagraphCoreCommand {
 public:
  using InsertParagraphCoreCommand::InsertParagraphCoreCommand;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ModifyModelCore() override;
  virtual RichTextSectionStartType GetSectionStartType() const = 0;
};

#define QV_WP_SECTION_BREAK_CORE_COMMAND(ClassName, StartType, Name, Image)        \
  class ClassName : public InsertSectionBreakCoreCommand {                         \
   public:                                                                         \
    using InsertSectionBreakCoreCommand::InsertSectionBreakCoreCommand;            \
    QV_WP_COMMAND_CLASS(ClassName, None, u"sqeRichTextCommand" Name "MenuCaption", \
                        u"sqeRichTextCommand" Name "Description", Image)           \
    RichTextSectionStartType GetSectionStartType() const override {                \
      return RichTextSectionStartType::StartType;                                  \
    }                                                                              \
  };
QV_WP_SECTION_BREAK_CORE_COMMAND(InsertSectionBreakNextPageCoreCommand, NextPage,
                                 "InsertSectionBreakNextPage",
                                 u"RichText\\InsertSectionBreakNextPage.png")
QV_WP_SECTION_BREAK_CORE_COMMAND(InsertSectionBreakOddPageCoreCommand, OddPage,
                                 "InsertSectionBreakOddPage",
                                 u"RichText\\InsertSectionBreakOddPage.png")
QV_WP_SECTION_BREAK_CORE_COMMAND(InsertSectionBreakEvenPageCoreCommand, EvenPage,
                                 "InsertSectionBreakEvenPage",
                                 u"RichText\\InsertSectionBreakEvenPage.png")
QV_WP_SECTION_BREAK_CORE_COMMAND(InsertSectionBreakContinuousCoreCommand, Continuous,
                                 "InsertSectionBreakContinuous", {})
#undef QV_WP_SECTION_BREAK_CORE_COMMAND

// A symbol and the font it is shown in.
struct SymbolProperties {
  char16_t UnicodeChar = 0;
  core::String FontName;
};

class InsertSymbolCommandUIState : public DefaultCommandUIState {
 public:
  SymbolProperties Value;
};

class InsertSymbolCoreCommand : public InsertTextCoreBaseCommand {
 public:
  using InsertTextCoreBaseCommand::InsertTextCoreBaseCommand;
  QV_WP_COMMAND_CLASS(InsertSymbolCoreCommand, None, u"sqeRichTextCommandInsertSymbolMenuCaption",
                      u"sqeRichTextCommandInsertSymbolDescription", {})
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  // Runs only with a symbol state.
  void ForceExecute(ICommandUIState& state) override;
  bool ShouldApplyAutoCorrect() const override { return false; }
  core::String GetInsertedText() const override { return core::String(1, symbol_.UnicodeChar); }
  void AfterInsertText(int32_t logPosition, int32_t length) override;
  void AfterUpdate() override;

 private:
  SymbolProperties symbol_;
  int32_t endBefore_ = -1;
};

// What the picture dialog chose: the file, its stream and the importer of its format.
struct ImageImportSource {
  core::String FileName;
  std::unique_ptr<core::Stream> Stream;
  IPictureImporter* Importer = nullptr;
};

// An inline picture from a file, scaled down in whole percent to fit the caret's column
// (100 % in the simple view).
class InsertPictureCoreCommand : public InsertObjectCommandBase {
 public:
  explicit InsertPictureCoreCommand(IRichTextControl* control);
  ~InsertPictureCoreCommand() override;
  QV_WP_COMMAND_CLASS(InsertPictureCoreCommand, None, u"sqeRichTextCommandInsertPictureMenuCaption",
                      u"sqeRichTextCommandInsertPictureDescription", u"Content\\Image.png")
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  void SetImportSource(std::unique_ptr<ImageImportSource> source);
  // Reads the picture once; false when it cannot be read.
  bool LoadImage();
  void ModifyModelCore() override;
  // The percentage for both sides: the largest whole one that fits the column, 1 to 100.
  int32_t CalculateImageScale();
  // The same for a picture inserted by another command, at that command's caret.
  static int32_t CalculateImageScale(RichTextCaretBasedCommand& command,
                                     const OfficeImageReference& image);
  // The source's importer reads the picture into the model, named by the file; null when
  // the source is incomplete or the importer fails.
  static std::unique_ptr<OfficeImageReference> ReadImportedImage(wp::DocumentModel& model,
                                                                 ImageImportSource& source);

 private:
  std::unique_ptr<ImageImportSource> importSource_;
  std::unique_ptr<OfficeImageReference> image_;
};

// Adds one tab stop to every selected paragraph.
class InsertTabToParagraphCommand : public SelectionBasedPropertyChangeCommandBase {
 public:
  InsertTabToParagraphCommand(IRichTextControl* control, const TabInfo& tab)
      : SelectionBasedPropertyChangeCommandBase(control), tab_(tab) {}
  QV_WP_COMMAND_CLASS(InsertTabToParagraphCommand, None,
                      u"sqeRichTextCommandInsertTabToParagraphMenuCaption",
                      u"sqeRichTextCommandInsertTabToParagraphDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  DocumentModelPosition CalculateStartPosition(const SelectionItem& item,
                                               bool allowExpanding) override;
  DocumentModelPosition CalculateEndPosition(const SelectionItem& item,
                                             bool allowExpanding) override;
  DocumentModelChangeActions ModifyRange(const DocumentModelPosition& start,
                                         const DocumentModelPosition& end,
                                         ICommandUIState& state) override;

 private:
  TabInfo tab_;
};

// The menu group of the breaks: executing it does nothing.
class InsertBreakCommand : public RichTextCommand {
 public:
  using RichTextCommand::RichTextCommand;
  QV_WP_COMMAND_CLASS(InsertBreakCommand, InsertBreak, u"sqeRichTextCommandInsertBreakMenuCaption",
                      u"sqeRichTextCommandInsertBreakDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState&) override {}
};

// The outer commands: the selection's deletion, then the insertion, in one transaction. The
// texts and the UI state are the insertion's.
class TransactedInsertObjectCommand : public TransactedMultiCommand {
 public:
  using TransactedMultiCommand::TransactedMultiCommand;
  MultiCommandExecutionMode ExecutionMode() const override {
    return MultiCommandExecutionMode::ExecuteAllAvailable;
  }
  MultiCommandUpdateUIStateMode UpdateUIStateMode() const override {
    return MultiCommandUpdateUIStateMode::EnableIfAnyAvailable;
  }
  void CreateCommands() override;
  virtual std::unique_ptr<Command> CreateDeleteCommand();
  virtual std::unique_ptr<Command> CreateInsertCommand() = 0;
  virtual void AddInsertCommand();
  virtual Command* GetInsertCommand() const;
  virtual bool KeepLastParagraph() const { return true; }
  void UpdateUIState(ICommandUIState& state) override;
  core::String GetObjectDescription() const override;
  core::String GetObjectMenuCaption() const override;
};

template <typename Outer, typename Inner, RichTextCommandId IdValue>
class TransactedInsertCommand : public TransactedInsertObjectCommand {
 public:
  explicit TransactedInsertCommand(IRichTextControl* control)
      : TransactedInsertObjectCommand(control) {
    Initialize();
  }
  static RichTextCommandId Id() { return IdValue; }
  static core::String GetMenuCaption() { return Inner::GetMenuCaption(); }
  static core::String GetDescription() { return Inner::GetDescription(); }
  static core::String GetImageName() { return Inner::GetImageName(); }
  RichTextCommandId CommandId() const override { return Id(); }
  core::String ClassMenuCaption() const override { return GetMenuCaption(); }
  core::String ClassDescription() const override { return GetDescription(); }
  core::String ClassImageName() const override { return GetImageName(); }
  std::unique_ptr<Command> CreateInsertCommand() override {
    return std::make_unique<Inner>(RichTextControl());
  }
  Inner* InsertCommand() const { return static_cast<Inner*>(GetInsertCommand()); }
};

class InsertTextCommand : public TransactedInsertCommand<InsertTextCommand, InsertTextCoreCommand,
                                                         RichTextCommandId::InsertText> {
 public:
  using TransactedInsertCommand::TransactedInsertCommand;
  core::String Text() const { return InsertCommand()->Text(); }
  void SetText(const core::String& value) { InsertCommand()->SetText(value); }
};

class OvertypeTextCommand
    : public TransactedInsertCommand<OvertypeTextCommand, OvertypeTextCoreCommand,
                                     RichTextCommandId::OvertypeText> {
 public:
  using TransactedInsertCommand::TransactedInsertCommand;
  core::String Text() const { return InsertCommand()->Text(); }
  void SetText(const core::String& value) { InsertCommand()->SetText(value); }
};

#define QV_WP_TRANSACTED_INSERT_COMMAND(ClassName, Inner, IdValue)                                 \
  class ClassName : public TransactedInsertCommand<ClassName, Inner, RichTextCommandId::IdValue> { \
   public:                                                                                         \
    using TransactedInsertCommand::TransactedInsertCommand;                                        \
  };
QV_WP_TRANSACTED_INSERT_COMMAND(InsertParagraphCommand, InsertParagraphCoreCommand, InsertParagraph)
QV_WP_TRANSACTED_INSERT_COMMAND(InsertLineBreakCommand, InsertLineBreakCoreCommand, InsertLineBreak)
QV_WP_TRANSACTED_INSERT_COMMAND(InsertNonBreakingSpaceCommand, InsertNonBreakingSpaceCoreCommand,
                                InsertNonBreakingSpace)
QV_WP_TRANSACTED_INSERT_COMMAND(InsertEnDashCommand, InsertEnDashCoreCommand, InsertEnDash)
QV_WP_TRANSACTED_INSERT_COMMAND(InsertEmDashCommand, InsertEmDashCoreCommand, InsertEmDash)
QV_WP_TRANSACTED_INSERT_COMMAND(InsertSectionBreakNextPageCommand,
                                InsertSectionBreakNextPageCoreCommand, InsertSectionBreakNextPage)
QV_WP_TRANSACTED_INSERT_COMMAND(InsertSectionBreakOddPageCommand,
                                InsertSectionBreakOddPageCoreCommand, InsertSectionBreakOddPage)
QV_WP_TRANSACTED_INSERT_COMMAND(InsertSectionBreakEvenPageCommand,
                                InsertSectionBreakEvenPageCoreCommand, InsertSectionBreakEvenPage)
QV_WP_TRANSACTED_INSERT_COMMAND(InsertSectionBreakContinuousCommand,
                                InsertSectionBreakContinuousCoreCommand,
                                InsertSectionBreakContinuous)
QV_WP_TRANSACTED_INSERT_COMMAND(InsertSymbolCommand, InsertSymbolCoreCommand, None)
#undef QV_WP_TRANSACTED_INSERT_COMMAND

// Breaks inside a non-empty paragraph end it first: three children.
template <typename Outer, typename Inner, RichTextCommandId IdValue>
class InsertBreakCommandBase : public TransactedInsertCommand<Outer, Inner, IdValue> {
 public:
  // The children again, now that the override of AddInsertCommand is reached.
  explicit InsertBreakCommandBase(IRichTextControl* control)
      : TransactedInsertCommand<Outer, Inner, IdValue>(control) {
    this->Commands().clear();
    this->Initialize();
  }
  void AddInsertCommand() override {
    this->Commands().push_back(
        std::make_unique<InsertParagraphIntoNonEmptyParagraphCoreCommand>(this->RichTextControl()));
    TransactedInsertObjectCommand::AddInsertCommand();
  }
  Command* GetInsertCommand() const override {
    return this->Commands().size() > 2 ? this->Commands()[2].get() : nullptr;
  }
};

class InsertPageBreakCommand
    : public InsertBreakCommandBase<InsertPageBreakCommand, InsertPageBreakCoreCommand,
                                    RichTextCommandId::InsertPageBreak> {
 public:
  using InsertBreakCommandBase::InsertBreakCommandBase;
};

class InsertColumnBreakCommand
    : public InsertBreakCommandBase<InsertColumnBreakCommand, InsertColumnBreakCoreCommand,
                                    RichTextCommandId::InsertColumnBreak> {
 public:
  using InsertBreakCommandBase::InsertBreakCommandBase;
};

// Asks the control for a picture file; an unreadable one shows "The specified image is not
// valid." and inserts nothing.
class InsertPictureCommand
    : public TransactedInsertCommand<InsertPictureCommand, InsertPictureCoreCommand,
                                     RichTextCommandId::InsertPicture> {
 public:
  using TransactedInsertCommand::TransactedInsertCommand;
  bool ShowsModalDialog() const override { return true; }
  void UpdateUIState(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState& state) override;
};

// The insert commands of the table's batches.
void RegisterInsertCommands(CommandTable& table);

}  // namespace qv::wp
