// The commands behind single keys: Enter (open the hyperlink under the caret, else break the
// paragraph), Insert (overtype), the typographic symbols and the tab character, and Tab and
// Shift+Tab (walk the table cells, append a row at the table's end, change the indent at a
// row start, else insert a tab).
#pragma once

#include <memory>

#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/multi_commands.h"

namespace qv::wp {

class Field;
class TableCell;

// Enabled while the caret stands inside the result of a hyperlink field shown as a result.
class OpenHyperlinkAtCaretPositionCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(OpenHyperlinkAtCaretPositionCommand, None,
                      u"sqeRichTextCommandOpenHyperlinkAtCaretPositionMenuCaption",
                      u"sqeRichTextCommandOpenHyperlinkAtCaretPositionDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  // Found on first use and kept: null unless the caret's character lies in a hyperlink's
  // result (not in front of the field, not in a field nested in it, not in code view).
  Field* HyperlinkField();

 private:
  Field* FindHyperlinkField();
  Field* hyperlinkField_ = nullptr;
  bool searched_ = false;
};

class EnterKeyCommand : public MultiCommand {
 public:
  explicit EnterKeyCommand(IRichTextControl* control) : MultiCommand(control) { Initialize(); }
  QV_WP_COMMAND_CLASS(EnterKeyCommand, EnterKey, u"sqeRichTextCommandEnterKeyMenuCaption",
                      u"sqeRichTextCommandEnterKeyDescription", {})
  void CreateCommands() override;
  MultiCommandExecutionMode ExecutionMode() const override {
    return MultiCommandExecutionMode::ExecuteFirstAvailable;
  }
  MultiCommandUpdateUIStateMode UpdateUIStateMode() const override {
    return MultiCommandUpdateUIStateMode::EnableIfAnyAvailable;
  }
};

// Works on read-only controls; disabled where overtype is not allowed.
class ToggleOvertypeCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(ToggleOvertypeCommand, ToggleOvertype,
                      u"sqeRichTextCommandToggleOvertypeMenuCaption",
                      u"sqeRichTextCommandToggleOvertypeDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

QV_WP_SPECIAL_CHARACTER_COMMAND(InsertCopyrightSymbolCoreCommand, u'\u00A9',
                                "InsertCopyrightSymbol")
QV_WP_SPECIAL_CHARACTER_COMMAND(InsertRegisteredTrademarkSymbolCoreCommand, u'\u00AE',
                                "InsertRegisteredTrademarkSymbol")
QV_WP_SPECIAL_CHARACTER_COMMAND(InsertTrademarkSymbolCoreCommand, u'\u2122',
                                "InsertTrademarkSymbol")
QV_WP_SPECIAL_CHARACTER_COMMAND(InsertEllipsisCoreCommand, u'\u2026', "InsertEllipsis")

// Inserts the tab marker option's text (a tab character by default).
class InsertTabCoreCommand : public InsertSpecialCharacterCommandBase {
 public:
  using InsertSpecialCharacterCommandBase::InsertSpecialCharacterCommandBase;
  QV_WP_COMMAND_CLASS(InsertTabCoreCommand, None, u"sqeRichTextCommandInsertTabMenuCaption",
                      u"sqeRichTextCommandInsertTabDescription", {})
  char16_t GetCharacter() const override { return u'\t'; }
  core::String GetInsertedText() const override;
  void UpdateUIStateCore(ICommandUIState& state) override;
};

#define QV_WP_SYMBOL_COMMAND(ClassName, Inner, IdValue)                                            \
  class ClassName : public TransactedInsertCommand<ClassName, Inner, RichTextCommandId::IdValue> { \
   public:                                                                                         \
    using TransactedInsertCommand::TransactedInsertCommand;                                        \
  };
QV_WP_SYMBOL_COMMAND(InsertCopyrightSymbolCommand, InsertCopyrightSymbolCoreCommand,
                     InsertCopyrightSymbol)
QV_WP_SYMBOL_COMMAND(InsertRegisteredTrademarkSymbolCommand,
                     InsertRegisteredTrademarkSymbolCoreCommand, InsertRegisteredTrademarkSymbol)
QV_WP_SYMBOL_COMMAND(InsertTrademarkSymbolCommand, InsertTrademarkSymbolCoreCommand,
                     InsertTrademarkSymbol)
QV_WP_SYMBOL_COMMAND(InsertEllipsisCommand, InsertEllipsisCoreCommand, InsertEllipsis)
QV_WP_SYMBOL_COMMAND(InsertTabCommand, InsertTabCoreCommand, InsertTab)
#undef QV_WP_SYMBOL_COMMAND

class TabKeyCommand : public RichTextCaretBasedCommand {
 public:
  using RichTextCaretBasedCommand::RichTextCaretBasedCommand;
  QV_WP_COMMAND_CLASS(TabKeyCommand, TabKey, u"sqeRichTextCommandTabKeyMenuCaption",
                      u"sqeRichTextCommandTabKeyDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;

  virtual void SelectCell(TableCell* cell, bool updateCaretAnchor);
  virtual void AppendTableRow(Table* table);
  virtual void ChangeParagraphIndent();
  virtual std::unique_ptr<Command> CreateIncrementIndentCommand();
  virtual std::unique_ptr<Command> CreateInsertTabCommand();
  virtual TableCell* GetNeighbourCell(TableCell* cell);
  virtual bool IsEdgeCellInRow(TableCell* cell);
  virtual void ShiftCaretTableAnchor();
  virtual void ProcessTableCell(TableCell* cell);
  virtual bool IsTableEndCell(TableCell* cell);

  // The edge cell of a row that starts a vertical merge resolves to its cell in the anchor row.
  TableCell* ResolveStartCell(TableCell* cell);
  // The cell of the caret's anchor row at the cell's start grid column.
  TableCell* CellInAnchorRow(TableCell* cell);
  bool ShouldChangeIndent();
  bool IsSingleParagraphWithTabStops();
  // The selection's start is the first position of its layout row.
  bool IsSelectionStartFromBeginRow();

 protected:
  // The table-walk steps both directions share.
  void ProcessTableCellCore(TableCell* cell);
};

class ShiftTabKeyCommand : public TabKeyCommand {
 public:
  using TabKeyCommand::TabKeyCommand;
  QV_WP_COMMAND_CLASS(ShiftTabKeyCommand, ShiftTabKey, u"sqeRichTextCommandTabKeyMenuCaption",
                      u"sqeRichTextCommandTabKeyDescription", {})
  void ChangeParagraphIndent() override;
  virtual std::unique_ptr<Command> CreateDecrementIndentCommand();
  TableCell* GetNeighbourCell(TableCell* cell) override;
  bool IsEdgeCellInRow(TableCell* cell) override;
  void ShiftCaretTableAnchor() override;
  void ProcessTableCell(TableCell* cell) override;
  bool IsTableEndCell(TableCell*) override { return false; }
};

// The symbol inserts of the table's insert batch.
void RegisterKeyboardCommands(CommandTable& table);

}  // namespace qv::wp
