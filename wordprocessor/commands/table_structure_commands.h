// The commands that change a table's structure: one row above the first or below the last
// selected row, one column left of the cell at the selection's start or right of the cell
// at its end (each selects what it added, again when it is redone); deleting the selected
// rows, grid columns or the whole table.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/insert_commands.h"

namespace qv::wp {

class CommandTable;
class Table;
class TableCell;
class TableRow;

// The inner commands: the model step adds the row or column and selects it through a
// history item, so that a redo selects it again.
class InsertTableRowCoreCommandBase : public InsertObjectCommandBase {
 public:
  using InsertObjectCommandBase::InsertObjectCommandBase;
  TableRow* Row = nullptr;
  void ModifyModelCore() override;
  void SelectNewRow(TableRow& row);
  // The new row.
  virtual TableRow* InsertRow() = 0;
};

class InsertTableRowBelowCoreCommand : public InsertTableRowCoreCommandBase {
 public:
  using InsertTableRowCoreCommandBase::InsertTableRowCoreCommandBase;
  QV_WP_COMMAND_CLASS(InsertTableRowBelowCoreCommand, None,
                      u"sqeRichTextCommandInsertTableRowBelowMenuCaption",
                      u"sqeRichTextCommandInsertTableRowBelowDescription",
                      u"RichText\\InsertTableRowsBelow.png")
  TableRow* InsertRow() override;
  // Run by itself (the Tab key in the last cell): the caret goes to the new row's start.
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
};

class InsertTableRowAboveCoreCommand : public InsertTableRowCoreCommandBase {
 public:
  using InsertTableRowCoreCommandBase::InsertTableRowCoreCommandBase;
  QV_WP_COMMAND_CLASS(InsertTableRowAboveCoreCommand, None,
                      u"sqeRichTextCommandInsertTableRowAboveMenuCaption",
                      u"sqeRichTextCommandInsertTableRowAboveDescription",
                      u"RichText\\InsertTableRowsAbove.png")
  TableRow* InsertRow() override;
};

class InsertTableColumnCoreCommandBase : public InsertObjectCommandBase {
 public:
  using InsertObjectCommandBase::InsertObjectCommandBase;
  TableCell* PatternCell = nullptr;
  void ModifyModelCore() override;
  // The new column's cell in the pattern's row.
  virtual TableCell* InsertColumn() = 0;
  void SelectNewColumn(TableCell& cell);
};

class InsertTableColumnToTheLeftCoreCommand : public InsertTableColumnCoreCommandBase {
 public:
  using InsertTableColumnCoreCommandBase::InsertTableColumnCoreCommandBase;
  QV_WP_COMMAND_CLASS(InsertTableColumnToTheLeftCoreCommand, None,
                      u"sqeRichTextCommandInsertTableColumnToTheLeftMenuCaption",
                      u"sqeRichTextCommandInsertTableColumnToTheLeftDescription",
                      u"RichText\\InsertTableColumnsToTheLeft.png")
  TableCell* InsertColumn() override;
};

class InsertTableColumnToTheRightCoreCommand : public InsertTableColumnCoreCommandBase {
 public:
  using InsertTableColumnCoreCommandBase::InsertTableColumnCoreCommandBase;
  QV_WP_COMMAND_CLASS(InsertTableColumnToTheRightCoreCommand, None,
                      u"sqeRichTextCommandInsertTableColumnToTheRightMenuCaption",
                      u"sqeRichTextCommandInsertTableColumnToTheRightDescription",
                      u"RichText\\InsertTableColumnsToTheRight.png")
  TableCell* InsertColumn() override;
};

// Insert Table: the form's size, 2 rows of 5 columns to start with.
struct CreateTableParameters {
  int32_t RowCount = 2;
  int32_t ColumnCount = 5;
};

// A table at the position, the column width given; the table style "Table Simple 1" when the
// document has it; joined to a table of its level just before it.
class InsertTableInnerCommand : public RichTextMenuItemSimpleCommand {
 public:
  InsertTableInnerCommand(IRichTextControl* control, int32_t startPosition, int32_t rowCount,
                          int32_t columnCount, int32_t columnWidth)
      : RichTextMenuItemSimpleCommand(control),
        startPosition_(startPosition),
        rowCount_(rowCount),
        columnCount_(columnCount),
        columnWidth_(columnWidth) {}
  QV_WP_COMMAND_CLASS(InsertTableInnerCommand, InsertTableInner,
                      u"sqeRichTextCommandInsertTableMenuCaption",
                      u"sqeRichTextCommandInsertTableDescription", u"Grid\\Grid.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
  // Where the new table's first cell begins; -1 before a table was inserted.
  int32_t FirstCellLogPosition() const { return firstCellLogPosition_; }

 private:
  int32_t startPosition_;
  int32_t rowCount_;
  int32_t columnCount_;
  int32_t columnWidth_;
  int32_t firstCellLogPosition_ = -1;
};

// The table at the selection's end, as wide as the caret's cell text or column.
class InsertTableCoreCommand : public InsertObjectCommandBase {
 public:
  using InsertObjectCommandBase::InsertObjectCommandBase;
  QV_WP_COMMAND_CLASS(InsertTableCoreCommand, None, u"sqeRichTextCommandInsertTableMenuCaption",
                      u"sqeRichTextCommandInsertTableDescription", u"Grid\\Grid.png")
  int32_t RowCount = 0;
  int32_t ColumnCount = 0;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ModifyModelCore() override;
  // The caret goes into the new table's first cell, where the user types next.
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return firstCellLogPosition_ >= 0 ? firstCellLogPosition_ : position.LogPosition;
  }
  // Model units; 0 when the caret is not laid out.
  int32_t CalculateColumnWidth();
  bool MatchHorizontalTableIndentsToTextEdge() const;

 private:
  int32_t firstCellLogPosition_ = -1;
};

// Shows the Insert Table form; its accepted size deletes the selection and inserts the
// table, one undo step.
class InsertTableCommand
    : public TransactedInsertCommand<InsertTableCommand, InsertTableCoreCommand,
                                     RichTextCommandId::InsertTable> {
 public:
  using TransactedInsertCommand::TransactedInsertCommand;
  bool ShowsModalDialog() const override { return true; }
  void UpdateUIState(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState& state) override;
  // Without the form.
  virtual void InsertTable(int32_t rowCount, int32_t columnCount);

 private:
  void InsertTableWithState(ICommandUIState& state);
};

// Enabled while the whole selection lies in one table (the tables capability, protection).
class InsertTableElementCommandBase : public RichTextCaretBasedCommand {
 public:
  using RichTextCaretBasedCommand::RichTextCaretBasedCommand;
  void UpdateUIStateCore(ICommandUIState& state) override;
};

class InsertTableRowCommandBase : public InsertTableElementCommandBase {
 public:
  using InsertTableElementCommandBase::InsertTableElementCommandBase;
  void ExecuteCore() override;
  // The paragraph whose cell's row is the pattern; -1 for none.
  virtual int32_t TargetParagraphIndex() const = 0;
  TableRow* TargetRow() const;

 protected:
  virtual InsertTableRowCoreCommandBase& CoreCommand() = 0;
};

#define QV_WP_INSERT_TABLE_ELEMENT_COMMAND(ClassName, Base, Core, IdValue, Caption, Image) \
  class ClassName : public Base {                                                          \
   public:                                                                                 \
    explicit ClassName(IRichTextControl* control)                                          \
        : Base(control), core_(std::make_unique<Core>(control)) {}                         \
    QV_WP_COMMAND_CLASS(ClassName, IdValue, u"sqeRichTextCommand" Caption "MenuCaption",   \
                        u"sqeRichTextCommand" Caption "Description", Image)                \
    int32_t TargetParagraphIndex() const override;                                         \
                                                                                           \
   protected:                                                                              \
    Core& CoreCommand() override { return *core_; }                                        \
                                                                                           \
   private:                                                                                \
    std::unique_ptr<Core> core_;                                                           \
  };
QV_WP_INSERT_TABLE_ELEMENT_COMMAND(InsertTableRowBelowCommand, InsertTableRowCommandBase,
                                   InsertTableRowBelowCoreCommand, InsertTableRowBelow,
                                   "InsertTableRowBelow", u"RichText\\InsertTableRowsBelow.png")
QV_WP_INSERT_TABLE_ELEMENT_COMMAND(InsertTableRowAboveCommand, InsertTableRowCommandBase,
                                   InsertTableRowAboveCoreCommand, InsertTableRowAbove,
                                   "InsertTableRowAbove", u"RichText\\InsertTableRowsAbove.png")

class InsertTableColumnCommandBase : public InsertTableElementCommandBase {
 public:
  using InsertTableElementCommandBase::InsertTableElementCommandBase;
  void ExecuteCore() override;
  // The cell the new column goes beside; null for none.
  virtual TableCell* PatternCell() const = 0;

 protected:
  virtual InsertTableColumnCoreCommandBase& CoreCommand() = 0;
};

#define QV_WP_INSERT_TABLE_COLUMN_COMMAND(ClassName, Core, IdValue, Caption, Image)        \
  class ClassName : public InsertTableColumnCommandBase {                                  \
   public:                                                                                 \
    explicit ClassName(IRichTextControl* control)                                          \
        : InsertTableColumnCommandBase(control), core_(std::make_unique<Core>(control)) {} \
    QV_WP_COMMAND_CLASS(ClassName, IdValue, u"sqeRichTextCommand" Caption "MenuCaption",   \
                        u"sqeRichTextCommand" Caption "Description", Image)                \
    TableCell* PatternCell() const override;                                               \
                                                                                           \
   protected:                                                                              \
    Core& CoreCommand() override { return *core_; }                                        \
                                                                                           \
   private:                                                                                \
    std::unique_ptr<Core> core_;                                                           \
  };
QV_WP_INSERT_TABLE_COLUMN_COMMAND(InsertTableColumnToTheLeftCommand,
                                  InsertTableColumnToTheLeftCoreCommand, InsertTableColumnToTheLeft,
                                  "InsertTableColumnToTheLeft",
                                  u"RichText\\InsertTableColumnsToTheLeft.png")
QV_WP_INSERT_TABLE_COLUMN_COMMAND(InsertTableColumnToTheRightCommand,
                                  InsertTableColumnToTheRightCoreCommand,
                                  InsertTableColumnToTheRight, "InsertTableColumnToTheRight",
                                  u"RichText\\InsertTableColumnsToTheRight.png")
#undef QV_WP_INSERT_TABLE_COLUMN_COMMAND
#undef QV_WP_INSERT_TABLE_ELEMENT_COMMAND

// The delete commands: the model step in the command's update, then the selection
// collapses (at its end, or where the command says) and the selected-cells structure is
// made anew from there, so that it names no row that went.
class TableStructureSelectionCommandBase : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  bool PreserveCaretX() const override { return false; }
  bool MoveFromSelectionStart() const override { return false; }
  bool ExtendsSelection() const override { return false; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition&) override { return true; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override;
  void ChangeSelection(Selection& selection) override;

 protected:
  // The tables capability step, then the selected paragraphs' protection.
  void ApplyTableRestrictions(ICommandUIState& state);
  // Where the caret goes; -1 keeps the selection's end.
  int32_t caretPosition_ = -1;
};

// Enabled while some but not every row of one table is selected.
class DeleteTableRowsCommand : public TableStructureSelectionCommandBase {
 public:
  using TableStructureSelectionCommandBase::TableStructureSelectionCommandBase;
  QV_WP_COMMAND_CLASS(DeleteTableRowsCommand, DeleteTableRows,
                      u"sqeRichTextCommandDeleteTableRowsMenuCaption",
                      u"sqeRichTextCommandDeleteTableRowsDescription",
                      u"RichText\\DeleteTableRows.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void PerformModifyModel() override;
};

// Offered only for whole rows.
class DeleteTableRowsMenuCommand : public DeleteTableRowsCommand {
 public:
  using DeleteTableRowsCommand::DeleteTableRowsCommand;
  QV_WP_COMMAND_CLASS(DeleteTableRowsMenuCommand, DeleteTableRowsMenuItem,
                      u"sqeRichTextCommandDeleteTableRowsMenuCaption",
                      u"sqeRichTextCommandDeleteTableRowsDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
};

// The selected grid columns; the caret goes to the first row's cell in the leftmost one.
class DeleteTableColumnsCommand : public TableStructureSelectionCommandBase {
 public:
  using TableStructureSelectionCommandBase::TableStructureSelectionCommandBase;
  QV_WP_COMMAND_CLASS(DeleteTableColumnsCommand, DeleteTableColumns,
                      u"sqeRichTextCommandDeleteTableColumnsMenuCaption",
                      u"sqeRichTextCommandDeleteTableColumnsDescription",
                      u"RichText\\DeleteTableColumns.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void PerformModifyModel() override;
};

// Offered only for whole columns.
class DeleteTableColumnsMenuCommand : public DeleteTableColumnsCommand {
 public:
  using DeleteTableColumnsCommand::DeleteTableColumnsCommand;
  QV_WP_COMMAND_CLASS(DeleteTableColumnsMenuCommand, DeleteTableColumnsMenuItem,
                      u"sqeRichTextCommandDeleteTableColumnsMenuCaption",
                      u"sqeRichTextCommandDeleteTableColumnsDescription",
                      u"RichText\\DeleteTableColumns.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
};

// The table of the first selected cell, or the one given.
class DeleteTableCoreCommand : public TableStructureSelectionCommandBase {
 public:
  using TableStructureSelectionCommandBase::TableStructureSelectionCommandBase;
  QV_WP_COMMAND_CLASS(DeleteTableCoreCommand, None, u"sqeRichTextCommandDeleteTableMenuCaption",
                      u"sqeRichTextCommandDeleteTableDescription", u"RichText\\DeleteTable.png")
  Table* DeletedTable = nullptr;
  void PerformModifyModel() override;
};

class DeleteTableCommand : public DeleteTableCoreCommand {
 public:
  using DeleteTableCoreCommand::DeleteTableCoreCommand;
  QV_WP_COMMAND_CLASS(DeleteTableCommand, DeleteTable, u"sqeRichTextCommandDeleteTableMenuCaption",
                      u"sqeRichTextCommandDeleteTableDescription", u"RichText\\DeleteTable.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void PerformModifyModel() override;
};

// Cells inserted or deleted with their neighbours shifted; run by the cells dispatchers.
class InsertTableCellsWithShiftToTheHorizontallyCommand
    : public TableStructureSelectionCommandBase {
 public:
  using TableStructureSelectionCommandBase::TableStructureSelectionCommandBase;
  QV_WP_COMMAND_CLASS(InsertTableCellsWithShiftToTheHorizontallyCommand, None,
                      u"sqeRichTextCommandInsertTableCellsMenuCaption",
                      u"sqeRichTextCommandInsertTableCellsDescription", {})
  void PerformModifyModel() override;
};

// As many rows as the shortest vertical merge among a row's selected cells.
class InsertTableCellsWithShiftToTheVerticallyCommand : public TableStructureSelectionCommandBase {
 public:
  using TableStructureSelectionCommandBase::TableStructureSelectionCommandBase;
  QV_WP_COMMAND_CLASS(InsertTableCellsWithShiftToTheVerticallyCommand, None,
                      u"sqeRichTextCommandInsertTableCellsMenuCaption",
                      u"sqeRichTextCommandInsertTableCellsDescription", {})
  void PerformModifyModel() override;
};

// A whole table deletes the table, a whole row the row.
class DeleteTableCellsWithShiftToTheHorizontallyCommand
    : public TableStructureSelectionCommandBase {
 public:
  using TableStructureSelectionCommandBase::TableStructureSelectionCommandBase;
  QV_WP_COMMAND_CLASS(DeleteTableCellsWithShiftToTheHorizontallyCommand, None,
                      u"sqeRichTextCommandDeleteTableCellsMenuCaption",
                      u"sqeRichTextCommandDeleteTableCellsDescription", {})
  void PerformModifyModel() override;
};

class DeleteTableCellsWithShiftToTheVerticallyCommand : public TableStructureSelectionCommandBase {
 public:
  using TableStructureSelectionCommandBase::TableStructureSelectionCommandBase;
  QV_WP_COMMAND_CLASS(DeleteTableCellsWithShiftToTheVerticallyCommand, None,
                      u"sqeRichTextCommandDeleteTableCellsMenuCaption",
                      u"sqeRichTextCommandDeleteTableCellsDescription", {})
  void PerformModifyModel() override;
};

enum class TableCellOperation : uint8_t {
  ShiftToTheHorizontally,
  ShiftToTheVertically,
  RowOperation,
  ColumnOperation
};

struct TableCellsParameters {
  TableCellOperation CellOperation = TableCellOperation::ShiftToTheHorizontally;
};

// The Insert and Delete Cells forms' choice: the command of the operation, run only when
// its own state is enabled (so a protected table stays as it is).
class InsertDeleteTableCellsDispatcherCommandBase : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  TableCellsParameters CellsParameters;
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState& state) override;
  void ExecuteCore() override;

 protected:
  virtual std::unique_ptr<RichTextCommand> CreateShiftToTheHorizontallyCommand() = 0;
  virtual std::unique_ptr<RichTextCommand> CreateShiftToTheVerticallyCommand() = 0;
  virtual std::unique_ptr<RichTextCommand> CreateRowOperationCommand() = 0;
  virtual std::unique_ptr<RichTextCommand> CreateColumnOperationCommand() = 0;
};

class InsertTableCellsDispatcherCommand : public InsertDeleteTableCellsDispatcherCommandBase {
 public:
  using InsertDeleteTableCellsDispatcherCommandBase::InsertDeleteTableCellsDispatcherCommandBase;
  QV_WP_COMMAND_CLASS(InsertTableCellsDispatcherCommand, None,
                      u"sqeRichTextCommandInsertTableCellsMenuCaption",
                      u"sqeRichTextCommandInsertTableCellsDescription", {})

 protected:
  std::unique_ptr<RichTextCommand> CreateShiftToTheHorizontallyCommand() override;
  std::unique_ptr<RichTextCommand> CreateShiftToTheVerticallyCommand() override;
  std::unique_ptr<RichTextCommand> CreateRowOperationCommand() override;
  std::unique_ptr<RichTextCommand> CreateColumnOperationCommand() override;
};

// "Delete entire row" with every row selected deletes the table.
class DeleteTableCellsDispatcherCommand : public InsertDeleteTableCellsDispatcherCommandBase {
 public:
  using InsertDeleteTableCellsDispatcherCommandBase::InsertDeleteTableCellsDispatcherCommandBase;
  QV_WP_COMMAND_CLASS(DeleteTableCellsDispatcherCommand, None,
                      u"sqeRichTextCommandDeleteTableCellsMenuCaption",
                      u"sqeRichTextCommandDeleteTableCellsDescription", {})

 protected:
  std::unique_ptr<RichTextCommand> CreateShiftToTheHorizontallyCommand() override;
  std::unique_ptr<RichTextCommand> CreateShiftToTheVerticallyCommand() override;
  std::unique_ptr<RichTextCommand> CreateRowOperationCommand() override;
  std::unique_ptr<RichTextCommand> CreateColumnOperationCommand() override;
};

// The Insert and Delete Cells forms: the operation chosen (shift right, or left, to start
// with) runs the dispatcher in one undo step.
class ShowTableCellsFormCommandBase : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  void OnFormAccepted() override;
};

class ShowInsertTableCellsFormCommand : public ShowTableCellsFormCommandBase {
 public:
  using ShowTableCellsFormCommandBase::ShowTableCellsFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowInsertTableCellsFormCommand, ShowInsertTableCellsForm,
                      u"sqeRichTextCommandInsertTableCellsMenuCaption",
                      u"sqeRichTextCommandInsertTableCellsDescription", {})

 protected:
  RichTextValueForm Form() const override { return RichTextValueForm::InsertTableCells; }
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
};

class ShowDeleteTableCellsFormCommand : public ShowTableCellsFormCommandBase {
 public:
  using ShowTableCellsFormCommandBase::ShowTableCellsFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowDeleteTableCellsFormCommand, ShowDeleteTableCellsForm,
                      u"sqeRichTextCommandDeleteTableCellsMenuCaption",
                      u"sqeRichTextCommandDeleteTableCellsDescription", {})

 protected:
  RichTextValueForm Form() const override { return RichTextValueForm::DeleteTableCells; }
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
};

class ShowDeleteTableCellsFormMenuCommand : public ShowDeleteTableCellsFormCommand {
 public:
  using ShowDeleteTableCellsFormCommand::ShowDeleteTableCellsFormCommand;
  QV_WP_COMMAND_CLASS(ShowDeleteTableCellsFormMenuCommand, ShowDeleteTableCellsFormMenuItem,
                      u"sqeRichTextCommandDeleteTableCellsMenuItem",
                      u"sqeRichTextCommandDeleteTableCellsDescription", {})
};

// The cells forms, registered with the dialog commands.
void RegisterTableCellsFormCommands(CommandTable& table);

// The row and column insert and the delete commands of the table's table batch.
void RegisterTableStructureCommands(CommandTable& table);

}  // namespace qv::wp
