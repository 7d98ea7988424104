// The commands that select whole table elements: the rows, the grid columns or the one cell
// the selection touches; the grid-lines toggle and the table styles gallery placeholder;
// and the control side of the history items that select inserted rows and columns.
#pragma once

#include <cstdint>

#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/model/tables/table_selection_history_items.h"

namespace qv::wp {

class CommandTable;
class SelectedCellsCollection;
class TableCell;
class TableRow;
class TableRowCollection;

// Only the selection changes, inside one model update; never a scroll of its own.
class SelectTableElementsCommandBase : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  bool PreserveCaretX() const override { return false; }
  bool MoveFromSelectionStart() const override { return false; }
  bool ExtendsSelection() const override { return false; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition&) override { return true; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
};

// Every cell of the rows from StartRowIndex to EndRowIndex (either order: the selection
// keeps that direction).
class SelectTableRowCommand : public SelectTableElementsCommandBase {
 public:
  using SelectTableElementsCommandBase::SelectTableElementsCommandBase;
  QV_WP_COMMAND_CLASS(SelectTableRowCommand, SelectTableRow,
                      u"sqeRichTextCommandSelectTableRowMenuCaption",
                      u"sqeRichTextCommandSelectTableRowDescription", {})
  TableRowCollection* Rows = nullptr;
  int32_t StartRowIndex = 0;
  int32_t EndRowIndex = 0;
  // Read from the selection when the command runs; callers that set the rows clear it.
  bool CanCalculateExecutionParameters = true;
  void ChangeSelection(Selection& selection) override;
  // False when the selection is not inside one table.
  bool CalculateExecutionParameters(const Selection& selection);
  void SelectRows(Selection& selection);
};

// The grid columns from StartColumnIndex to EndColumnIndex in every row.
class SelectTableColumnsCommand : public SelectTableElementsCommandBase {
 public:
  using SelectTableElementsCommandBase::SelectTableElementsCommandBase;
  QV_WP_COMMAND_CLASS(SelectTableColumnsCommand, SelectTableColumns,
                      u"sqeRichTextCommandSelectTableColumnsMenuCaption",
                      u"sqeRichTextCommandSelectTableColumnsDescription", {})
  TableRowCollection* Rows = nullptr;
  int32_t StartColumnIndex = 0;
  int32_t EndColumnIndex = 0;
  bool CanCalculateExecutionParameters = true;
  void ScrollToCaret() override {}
  void ChangeSelection(Selection& selection) override;
  bool CalculateExecutionParameters(const Selection& selection);
  void SelectColumns(Selection& selection);
  // The first row from the top with a cell over the start column gives it; null for none.
  TableCell* FindStartCell() const;
  // From the last row up: the merge group's first cell over the end column, else a row's
  // first cell when the column lies before it.
  TableCell* FindEndCell() const;
};

// The one cell at the selection, its cell mark included.
class SelectTableCellCommand : public SelectTableElementsCommandBase {
 public:
  using SelectTableElementsCommandBase::SelectTableElementsCommandBase;
  QV_WP_COMMAND_CLASS(SelectTableCellCommand, SelectTableCell,
                      u"sqeRichTextCommandSelectTableCellMenuCaption",
                      u"sqeRichTextCommandSelectTableCellDescription", {})
  TableCell* Cell = nullptr;
  bool ShouldUpdateCaretTableAnchorVerticalPositionY = true;
  bool UpdateCaretCellAnchor() const override {
    return ShouldUpdateCaretTableAnchorVerticalPositionY;
  }
  void ChangeSelection(Selection& selection) override;
};

class ToggleShowTableGridLinesCommand : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  QV_WP_COMMAND_CLASS(ToggleShowTableGridLinesCommand, ToggleShowTableGridLines,
                      u"sqeRichTextCommandToggleShowTableGridLinesMenuCaption",
                      u"sqeRichTextCommandToggleShowTableGridLinesDescription",
                      u"RichText\\ViewTableGridlines.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ExecuteCore() override;
};

// The platform's table style gallery: executes nothing, its state stays as created.
class TableStylesGalleryCommand : public RichTextCommand {
 public:
  using RichTextCommand::RichTextCommand;
  QV_WP_COMMAND_CLASS(TableStylesGalleryCommand, None,
                      u"sqeRichTextCommandTableStylesGalleryCaption", u"",
                      u"Actions\\FormatAsTable.png")
  void UpdateUIStateCore(ICommandUIState&) override {}
  void ForceExecute(ICommandUIState&) override {}
};

// The history items' selection of inserted rows and columns, through the commands above.
class RichTextTableSelectionControl : public ITableSelectionControl {
 public:
  explicit RichTextTableSelectionControl(IRichTextControl* control) : control_(control) {}
  void SelectTableColumns(TableRowCollection& rows, int32_t startColumnIndex,
                          int32_t endColumnIndex) override;
  void SelectTableRows(TableRowCollection& rows, int32_t startRowIndex,
                       int32_t endRowIndex) override;

 private:
  IRichTextControl* control_;
};

// The table selection commands of the table's table batch.
void RegisterTableSelectionCommands(CommandTable& table);

}  // namespace qv::wp
