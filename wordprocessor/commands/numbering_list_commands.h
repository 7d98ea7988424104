// The list commands: putting paragraphs into numbered, bulleted and multilevel lists (each
// paragraph's level taken from where its text starts in the layout), taking them out of
// their lists, moving them one list level down or up, the toggles of the three list
// buttons and the list chosen in the bullets-and-numbering dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/paragraph_indent_commands.h"

namespace qv::wp {

class AbstractNumberingList;
class AbstractNumberingListCollection;
class Column;
class CommandTable;
class DocumentLayoutPosition;
class Page;
class PageArea;
class Paragraph;
class Row;
enum class RichTextNumberingType : uint8_t;

// The paragraphs of one selection item, both ends included.
struct ParagraphInterval {
  int32_t Start = 0;
  int32_t End = 0;
  int CompareTo(const ParagraphInterval& other) const {
    return Start < other.Start ? -1 : Start > other.Start ? 1 : 0;
  }
};
// Sorted by start.
using ParagraphIntervalList = std::vector<ParagraphInterval>;

// Where a paragraph's first run is laid out: its page, page area, column and row, and the
// index of the run's first box in the row.
class ParagraphLayoutPosition {
 public:
  ParagraphLayoutPosition(RichTextView& view, Paragraph& paragraph);
  virtual ~ParagraphLayoutPosition();
  ParagraphLayoutPosition(const ParagraphLayoutPosition&) = delete;
  ParagraphLayoutPosition& operator=(const ParagraphLayoutPosition&) = delete;

  // Finds the nodes; false when the layout does not show the paragraph.
  bool Update();
  wp::Page* Page() const;
  wp::PageArea* PageArea() const;
  wp::Column* Column() const;
  wp::Row* Row() const;
  int32_t BoxIndex() const { return boxIndex_; }

 protected:
  virtual std::unique_ptr<DocumentLayoutPosition> CreateLayoutPosition() const;
  RichTextView& View() const { return view_; }
  wp::Paragraph& GetParagraph() const { return paragraph_; }

 private:
  RichTextView& view_;
  wp::Paragraph& paragraph_;
  std::unique_ptr<DocumentLayoutPosition> position_;
  int32_t boxIndex_ = -1;
};

// A header's or footer's paragraph: on the page the caret is on.
class HeaderFooterParagraphLayoutPosition : public ParagraphLayoutPosition {
 public:
  HeaderFooterParagraphLayoutPosition(RichTextView& view, Paragraph& paragraph, int32_t pageIndex)
      : ParagraphLayoutPosition(view, paragraph), pageIndex_(pageIndex) {}

 protected:
  std::unique_ptr<DocumentLayoutPosition> CreateLayoutPosition() const override;

 private:
  int32_t pageIndex_;
};

// A control whose document server keeps a template document gives the list commands its
// lists (a numbered, a bulleted and a multilevel one); for other controls the commands make
// such a document themselves.
class IRichTextTemplateDocumentProvider {
 public:
  virtual ~IRichTextTemplateDocumentProvider() = default;
  virtual wp::DocumentModel* DocumentModelTemplate() = 0;
};

// Over the paragraphs of every selection item; the selection stays as it is.
class NumberingListCommandBase : public InsertObjectCommandBase {
 public:
  using InsertObjectCommandBase::InsertObjectCommandBase;
  ~NumberingListCommandBase() override;
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ModifyModelCore() override;
  void ChangeSelection(Selection&) override {}
  // The intervals of the selection items, sorted by their first paragraph.
  ParagraphIntervalList CollectParagraphIntervals() const;
  // Each interval in turn by default.
  virtual void ModifyParagraphIntervals(const ParagraphIntervalList& intervals);
  virtual void ModifyParagraphRange(int32_t first, int32_t last) = 0;

 protected:
  // The first box from the index on that is not blank; the box at the index when all are.
  static int32_t FindFirstTextBoxIndex(const Row& row, int32_t boxIndex);
  // The row's left edge from its column's (less the cell's text left in a table cell),
  // in layout units.
  static int32_t GetRowTextLeft(const Row& row, const wp::Column& column);

  int32_t listIndex_ = -1;
  std::unordered_map<int32_t, int32_t> paragraphsLevelIndex_;
  std::unordered_map<int32_t, std::unique_ptr<ParagraphLayoutPosition>> paragraphLayoutPosition_;
  bool continueList_ = false;
};

class DeleteNumerationFromParagraphCommand : public NumberingListCommandBase {
 public:
  using NumberingListCommandBase::NumberingListCommandBase;
  QV_WP_COMMAND_CLASS(DeleteNumerationFromParagraphCommand, None,
                      u"sqeRichTextCommandDeleteNumerationFromParagraphMenuCaption",
                      u"sqeRichTextCommandDeleteNumerationFromParagraphDescription", {})
  void ModifyParagraphRange(int32_t first, int32_t last) override;
};

// One level deeper (up to level 8) or higher (down to level 0), the level's indents used.
class ChangeNumerationLevelCommandBase : public NumberingListCommandBase {
 public:
  using NumberingListCommandBase::NumberingListCommandBase;
  void ModifyParagraphRange(int32_t first, int32_t last) override;

 protected:
  virtual int32_t LevelStep() const = 0;
};

class IncrementNumerationFromParagraphCommand : public ChangeNumerationLevelCommandBase {
 public:
  using ChangeNumerationLevelCommandBase::ChangeNumerationLevelCommandBase;
  QV_WP_COMMAND_CLASS(IncrementNumerationFromParagraphCommand, IncrementNumerationFromParagraph,
                      u"sqeRichTextCommandIncrementNumerationFromParagraphMenuCaption",
                      u"sqeRichTextCommandIncrementNumerationFromParagraphDescription", {})

 protected:
  int32_t LevelStep() const override { return 1; }
};

class DecrementNumerationFromParagraphCommand : public ChangeNumerationLevelCommandBase {
 public:
  using ChangeNumerationLevelCommandBase::ChangeNumerationLevelCommandBase;
  QV_WP_COMMAND_CLASS(DecrementNumerationFromParagraphCommand, DecrementNumerationFromParagraph,
                      u"sqeRichTextCommandDecrementNumerationFromParagraphMenuCaption",
                      u"sqeRichTextCommandDecrementNumerationFromParagraphDescription", {})

 protected:
  int32_t LevelStep() const override { return -1; }
};

// Numbers the selected paragraphs with a copy of the control's template list of the
// command's kind, or continues such a list just before or after them; each paragraph's
// level follows where its text starts. Old numbering goes first, in the same undo step.
class InsertMultiLevelListCommand : public NumberingListCommandBase {
 public:
  // Made out of line, as the destructor: the template model is incomplete here.
  explicit InsertMultiLevelListCommand(IRichTextControl* control);
  ~InsertMultiLevelListCommand() override;
  QV_WP_COMMAND_CLASS(InsertMultiLevelListCommand, None,
                      u"sqeRichTextCommandInsertMultilevelListMenuCaption",
                      u"sqeRichTextCommandInsertMultilevelListDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  void BeforeUpdate() override;
  void ModifyParagraphIntervals(const ParagraphIntervalList& intervals) override;
  void ModifyParagraphRange(int32_t, int32_t) override {}

  int32_t TemplateListIndex() const { return templateListIndex_; }
  virtual RichTextNumberingType GetCommandListType() const;
  virtual bool ShouldApplyList(const ParagraphIntervalList& intervals);
  virtual void ChooseNumberingListIndex(const ParagraphIntervalList& intervals);
  // Every paragraph from the selection's start to its end is in a list whose level there has
  // the command's kind.
  virtual bool IsSelectionInList();
  virtual void CalculateLevels(const ParagraphIntervalList& intervals);
  // The first level whose number position is at the position or beyond it; else level 8.
  virtual int32_t GetLevelForPosition(int32_t position) const;
  virtual void ApplyListToParagraph(Paragraph& paragraph, int32_t listIndex, int32_t levelIndex);

 protected:
  // The template document's abstract lists: the control's, else one of the command's own.
  const AbstractNumberingListCollection& TemplateLists();
  AbstractNumberingList& TemplateList();
  // The levels by indentation: a paragraph whose first text is its mark gets none unless it
  // is alone or starts its interval with text.
  void CalculateLevelsByIndent(const ParagraphIntervalList& intervals);
  void TakeListsOff(const ParagraphIntervalList& intervals);
  void DeleteLeadingBlanks(const ParagraphIntervalList& intervals);

 private:
  int32_t templateListIndex_ = -1;
  int32_t caretPageIndex_ = 0;
  std::unique_ptr<wp::DocumentModel> ownTemplate_;
};

class InsertSimpleListCommand : public InsertMultiLevelListCommand {
 public:
  using InsertMultiLevelListCommand::InsertMultiLevelListCommand;
  QV_WP_COMMAND_CLASS(InsertSimpleListCommand, None,
                      u"sqeRichTextCommandInsertSimpleListMenuCaption",
                      u"sqeRichTextCommandInsertSimpleListDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  RichTextNumberingType GetCommandListType() const override;
  // Texts starting within one level's step of each other all take level 0 (a new list then
  // moves its levels to the first paragraph's indent); else levels by indentation.
  void CalculateLevels(const ParagraphIntervalList& intervals) override;
};

class InsertBulletListCommand : public InsertSimpleListCommand {
 public:
  using InsertSimpleListCommand::InsertSimpleListCommand;
  QV_WP_COMMAND_CLASS(InsertBulletListCommand, None,
                      u"sqeRichTextCommandInsertBulletListMenuCaption",
                      u"sqeRichTextCommandInsertBulletListDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  RichTextNumberingType GetCommandListType() const override;
};

enum class InsertListMode : uint8_t {
  KeepLevelIndex,
  CalculateLevelIndexByIndent,
  ChangeLevelIndex
};

// The list of the bullets-and-numbering dialog, always as a new list.
class InsertListFormCommand : public InsertMultiLevelListCommand {
 public:
  InsertListFormCommand(IRichTextControl* control, InsertListMode mode, int32_t levelIndex,
                        AbstractNumberingList* list)
      : InsertMultiLevelListCommand(control), list_(list), levelIndex_(levelIndex), mode_(mode) {}
  QV_WP_COMMAND_CLASS(InsertListFormCommand, None,
                      u"sqeRichTextCommandInsertMultilevelListMenuCaption",
                      u"sqeRichTextCommandInsertMultilevelListDescription", {})
  // Keeps each paragraph's level before the old numbering goes.
  void BeforeUpdate() override;
  bool ShouldApplyList(const ParagraphIntervalList&) override { return true; }
  void ChooseNumberingListIndex(const ParagraphIntervalList& intervals) override;
  void CalculateLevels(const ParagraphIntervalList& intervals) override;
  void ApplyListToParagraph(Paragraph& paragraph, int32_t listIndex, int32_t levelIndex) override;

 private:
  AbstractNumberingList* list_;
  int32_t levelIndex_;
  InsertListMode mode_;
  // The levels the paragraphs had before the command took them out of their lists.
  std::unordered_map<int32_t, int32_t> keptLevels_;
};

// A list button: checked while the selection is in such a list; executing it then takes the
// paragraphs out of their lists, else puts them in one.
class ToggleListCommandBase : public RichTextMenuItemSimpleCommand {
 public:
  explicit ToggleListCommandBase(IRichTextControl* control);
  ~ToggleListCommandBase() override;
  QV_WP_COMMAND_CLASS(ToggleListCommandBase, None, u"sqeRichTextCommandInsertSimpleListMenuCaption",
                      u"sqeRichTextCommandInsertSimpleListDescription", {})
  void UpdateUIState(ICommandUIState& state) override;
  void UpdateUIStateCore(ICommandUIState&) override {}
  void ForceExecute(ICommandUIState& state) override;
  void ExecuteCore() override {}
  virtual InsertMultiLevelListCommand& InsertCommand() = 0;

 private:
  std::unique_ptr<DeleteNumerationFromParagraphCommand> deleteNumerationCommand_;
};

#define QV_WP_TOGGLE_LIST_COMMAND(ClassName, InsertClass, IdValue, Caption, Image)              \
  class ClassName : public ToggleListCommandBase {                                              \
   public:                                                                                      \
    explicit ClassName(IRichTextControl* control)                                               \
        : ToggleListCommandBase(control),                                                       \
          insertNumerationCommand_(std::make_unique<InsertClass>(control)) {}                   \
    QV_WP_COMMAND_CLASS(ClassName, IdValue, u"sqeRichTextCommand" Caption "MenuCaption",        \
                        u"sqeRichTextCommand" Caption "Description", Image)                     \
    InsertMultiLevelListCommand& InsertCommand() override { return *insertNumerationCommand_; } \
                                                                                                \
   private:                                                                                     \
    std::unique_ptr<InsertClass> insertNumerationCommand_;                                      \
  };
QV_WP_TOGGLE_LIST_COMMAND(ToggleSimpleNumberingListCommand, InsertSimpleListCommand,
                          ToggleNumberingListItem, "InsertSimpleList", u"Format\\ListNumbers.png")
QV_WP_TOGGLE_LIST_COMMAND(ToggleMultiLevelListCommand, InsertMultiLevelListCommand,
                          ToggleMultilevelListItem, "InsertMultilevelList",
                          u"Format\\ListMultilevel.png")
QV_WP_TOGGLE_LIST_COMMAND(ToggleBulletedListCommand, InsertBulletListCommand,
                          ToggleBulletedListItem, "InsertBulletList", u"Format\\ListBullets.png")
#undef QV_WP_TOGGLE_LIST_COMMAND

// Moves a whole list: its level 0 number position goes to the next (previous) stop or
// default tab, every level's indent by the same amount.
class NumerationParagraphIndentCommandBase : public ChangeParagraphIndentCommandBase {
 public:
  using ChangeParagraphIndentCommandBase::ChangeParagraphIndentCommandBase;
  void ModifyItems(ICommandUIState& state) override;
  // Stops beyond the usual ones, added after the list is filled.
  virtual void AddExtraStops() {}
  virtual int32_t NewNumberPosition(int32_t position) const = 0;
  // Every level's left indent by the change; level 0 first, a hanging first line kept.
  virtual void ShiftListLevels(AbstractNumberingList& list, int32_t change);

 protected:
  // Never built: the list moves instead.
  std::unique_ptr<ParagraphPropertyModifierBase> CreateParagraphModifier() override;
};

class IncrementNumerationParagraphIndentCommand : public NumerationParagraphIndentCommandBase {
 public:
  using NumerationParagraphIndentCommandBase::NumerationParagraphIndentCommandBase;
  QV_WP_COMMAND_CLASS(IncrementNumerationParagraphIndentCommand, None,
                      u"sqeRichTextCommandIncrementParagraphLeftIndentMenuCaption",
                      u"sqeRichTextCommandIncrementParagraphLeftIndentDescription", {})
  // A hanging first line ends at a stop too.
  void AddExtraStops() override;
  int32_t NewNumberPosition(int32_t position) const override;
};

class DecrementNumerationParagraphIndentCommand : public NumerationParagraphIndentCommandBase {
 public:
  using NumerationParagraphIndentCommandBase::NumerationParagraphIndentCommandBase;
  QV_WP_COMMAND_CLASS(DecrementNumerationParagraphIndentCommand, None,
                      u"sqeRichTextCommandDecrementParagraphLeftIndentMenuCaption",
                      u"sqeRichTextCommandDecrementParagraphLeftIndentDescription", {})
  int32_t NewNumberPosition(int32_t position) const override;
};

// The level and list toggle commands of the table's formatting batch.
void RegisterNumberingListCommands(CommandTable& table);

}  // namespace qv::wp
