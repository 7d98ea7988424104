// Merge Cells joins a rectangle of selected cells into its top-left cell and selects it;
// Split Cells divides the selected cells, or the one cell merging them makes, into a grid
// of new cells and leaves the caret at the end of the top-left cell's text. The Split Cells
// forms offer the counts.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/commands/dialog_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"

namespace qv::wp {

class CommandTable;
class SelectedCellsCollection;

class MergeTableElementCommandBase : public RichTextSelectionCommand {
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
  // A rectangle of more than one cell holding every selection item.
  void UpdateUIStateCore(ICommandUIState& state) override;
  void PerformModifyModel() override;
  // The merged cell selected.
  bool PerformChangeSelection() override;

 private:
  SelectedCellsCollection* selectedCells_ = nullptr;
};

class MergeTableCellsCommand : public MergeTableElementCommandBase {
 public:
  using MergeTableElementCommandBase::MergeTableElementCommandBase;
  QV_WP_COMMAND_CLASS(MergeTableCellsCommand, MergeTableCells,
                      u"sqeRichTextCommandMergeTableCellsMenuCaption",
                      u"sqeRichTextCommandMergeTableCellsDescription", u"Alignment\\MergeCells.png")
};

// Shown only while it can run.
class MergeTableElementMenuCommand : public MergeTableElementCommandBase {
 public:
  using MergeTableElementCommandBase::MergeTableElementCommandBase;
  QV_WP_COMMAND_CLASS(MergeTableElementMenuCommand, MergeTableElement,
                      u"sqeRichTextCommandMergeTableCellsMenuCaption",
                      u"sqeRichTextCommandMergeTableCellsDescription", u"Alignment\\MergeCells.png")
  void UpdateUIStateCore(ICommandUIState& state) override;
};

struct SplitTableCellsParameters {
  bool IsSelectedCellsSquare = false;
  // The rows each split cell becomes, and the cells side by side.
  int32_t RowsCount = 1;
  int32_t ColumnsCount = 2;
  bool MergeCellsBeforeSplit = false;
  int32_t RowCountAfterMerge = 1;
};

class SplitTableCellsCommand : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  using CommandUIState = DefaultValueBasedCommandUIState<SplitTableCellsParameters>;
  QV_WP_COMMAND_CLASS(SplitTableCellsCommand, None, u"sqeRichTextCommandSplitTableCellsMenuCaption",
                      u"sqeRichTextCommandSplitTableCellsDescription",
                      u"RichText\\SplitTableCells.png")
  SplitTableCellsParameters CellsParameters;
  bool PreserveCaretX() const override { return false; }
  bool MoveFromSelectionStart() const override { return false; }
  bool ExtendsSelection() const override { return false; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition&) override { return true; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition&) override { return newPosition_; }
  std::shared_ptr<ICommandUIState> CreateDefaultCommandUIState() override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  // Runs only with split parameters.
  void ForceExecute(ICommandUIState& state) override;
  void PerformModifyModel() override;
  void ChangeSelection(Selection& selection) override;

 private:
  int32_t newPosition_ = 0;
};

// The Split Cells form: twice the top row's selected cells side by side, the selected rows,
// merging first for a block of more than one cell; its choice runs Split Cells once.
class ShowSplitTableCellsFormCommand : public ShowValueFormCommandBase {
 public:
  using ShowValueFormCommandBase::ShowValueFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowSplitTableCellsFormCommand, ShowSplitTableCellsForm,
                      u"sqeRichTextCommandSplitTableCellsMenuCaption",
                      u"sqeRichTextCommandSplitTableCellsDescription",
                      u"RichText\\SplitTableCells.png")
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextValueForm Form() const override { return RichTextValueForm::SplitTableCells; }
  std::shared_ptr<ICommandUIState> CreateFormState() override;
  std::unique_ptr<RichTextCommand> CreateFormCommand() override;
  void OnFormAccepted() override;
};

class ShowSplitTableCellsFormMenuCommand : public ShowSplitTableCellsFormCommand {
 public:
  using ShowSplitTableCellsFormCommand::ShowSplitTableCellsFormCommand;
  QV_WP_COMMAND_CLASS(ShowSplitTableCellsFormMenuCommand, ShowSplitTableCellsFormMenuItem,
                      u"sqeRichTextCommandSplitTableCellsMenuItemMenuCaption",
                      u"sqeRichTextCommandSplitTableCellsDescription", {})
};

// The merge commands of the table batch, the split forms after it.
void RegisterTableCellMergeCommands(CommandTable& table);
void RegisterTableCellMergeFormCommands(CommandTable& table);

}  // namespace qv::wp
