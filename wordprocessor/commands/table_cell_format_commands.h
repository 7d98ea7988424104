// The commands that format the selected table cells: the nine content alignments (a vertical
// alignment of the cells and a paragraph alignment of their text) and their drop-down
// placeholder, over the cells gathered row by row with marks telling where each lies in the
// selected block.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "wordprocessor/commands/paragraph_formatting_commands.h"
#include "wordprocessor/commands/selection_commands.h"

namespace qv::wp {

class CommandTable;
class SelectedCellsCollection;
class SelectionItem;
class TableCell;
enum class VerticalAlignment : uint8_t;

// Where a gathered cell lies in the selected block.
struct TableCellPositionMarks {
  bool Top = false;
  bool Bottom = false;
  bool Left = false;
  bool Right = false;
};

// One model update per run; the selection only redrawn.
class ChangeTableCellsCommandBase : public RichTextSelectionCommand {
 public:
  using RichTextSelectionCommand::RichTextSelectionCommand;
  ~ChangeTableCellsCommandBase() override;
  bool PreserveCaretX() const override { return false; }
  bool MoveFromSelectionStart() const override { return false; }
  bool ExtendsSelection() const override { return false; }
  DocumentLayoutDetailsLevel CaretDetailsLevelBeforeMove() const override;
  bool IsMoveEnabled(const DocumentModelPosition&) override { return false; }
  int32_t CalculateNewLogPosition(const DocumentModelPosition& position) override {
    return position.LogPosition;
  }
  bool PerformChangeSelection() override { return true; }
  void PerformModifyModel() override;
  void ForceExecute(ICommandUIState& state) override;
  // Within one table: the tables capability and the paragraphs' protection; else disabled.
  void UpdateUIStateCore(ICommandUIState& state) override;

  const std::vector<TableCell*>& Cells() const { return cells_; }
  // Each selected cell once, top row first; in a block, with the cells its merge continues.
  void GatherCells();

 protected:
  virtual void GatherCell(TableCell& cell, const TableCellPositionMarks& marks);
  virtual void ChangeCells(ICommandUIState& state) = 0;
  // Called before gathering anew.
  virtual void ClearGathered();

  std::vector<TableCell*> cells_;
  std::unordered_set<const TableCell*> gathered_;
  bool isSelectedCellsSquare_ = false;
  ICommandUIState* executeState_ = nullptr;
};

class ToggleTableCellsContentAlignmentCommandBase;

// The paragraph side of a cell alignment, over the gathered cells' text.
class ToggleTableCellsParagraphAlignmentCommand
    : public ToggleChangeParagraphFormattingCommandBase<RichTextParagraphAlignment> {
 public:
  ToggleTableCellsParagraphAlignmentCommand(IRichTextControl* control,
                                            ToggleTableCellsContentAlignmentCommandBase& owner)
      : ToggleChangeParagraphFormattingCommandBase(control), owner_(owner) {}
  QV_WP_COMMAND_CLASS(ToggleTableCellsParagraphAlignmentCommand, None,
                      u"sqeRichTextCommandInternalErrorMenuCaption",
                      u"sqeRichTextCommandInternalErrorDescription", {})
  std::vector<SelectionItem*> GetSelectionItems() override;

 protected:
  bool IsCheckedValue(const RichTextParagraphAlignment& value) const override;
  std::unique_ptr<ParagraphPropertyModifier<RichTextParagraphAlignment>> CreateParagraphModifier(
      ICommandUIState& state) override;

 private:
  ToggleTableCellsContentAlignmentCommandBase& owner_;
};

// Checked when the cells share the vertical alignment and their text the paragraph one.
class ToggleTableCellsContentAlignmentCommandBase : public ChangeTableCellsCommandBase {
 public:
  using ChangeTableCellsCommandBase::ChangeTableCellsCommandBase;
  ~ToggleTableCellsContentAlignmentCommandBase() override;
  void UpdateUIStateCore(ICommandUIState& state) override;
  virtual RichTextParagraphAlignment ParagraphAlignment() const = 0;
  virtual wp::VerticalAlignment CellVerticalAlignment() const = 0;
  // One item per gathered cell, over its paragraphs.
  std::vector<SelectionItem*> CellsContentIntervals() const;

 protected:
  void GatherCell(TableCell& cell, const TableCellPositionMarks& marks) override;
  void ChangeCells(ICommandUIState& state) override;
  void ClearGathered() override;

 private:
  std::vector<std::unique_ptr<SelectionItem>> contentIntervals_;
};

#define QV_WP_CELL_ALIGNMENT_COMMAND(Name, Vertical, Paragraph, Image)                             \
  class ToggleTableCells##Name##AlignmentCommand                                                   \
      : public ToggleTableCellsContentAlignmentCommandBase {                                       \
   public:                                                                                         \
    using ToggleTableCellsContentAlignmentCommandBase::                                            \
        ToggleTableCellsContentAlignmentCommandBase;                                               \
    QV_WP_COMMAND_CLASS(ToggleTableCells##Name##AlignmentCommand,                                  \
                        ToggleTableCells##Name##Alignment,                                         \
                        u"sqeRichTextCommandToggleTableCells" #Name "AlignmentMenuCaption",        \
                        u"sqeRichTextCommandToggleTableCells" #Name "AlignmentDescription", Image) \
    RichTextParagraphAlignment ParagraphAlignment() const override {                               \
      return RichTextParagraphAlignment::Paragraph;                                                \
    }                                                                                              \
    wp::VerticalAlignment CellVerticalAlignment() const override;                                  \
  };
QV_WP_CELL_ALIGNMENT_COMMAND(TopLeft, Top, Left, u"RichText\\AlignTopLeft.png")
QV_WP_CELL_ALIGNMENT_COMMAND(TopCenter, Top, Center, u"RichText\\AlignTopCenter.png")
QV_WP_CELL_ALIGNMENT_COMMAND(TopRight, Top, Right, u"RichText\\AlignTopRight.png")
QV_WP_CELL_ALIGNMENT_COMMAND(MiddleLeft, Center, Left, u"RichText\\AlignMiddleLeft.png")
QV_WP_CELL_ALIGNMENT_COMMAND(MiddleCenter, Center, Center, u"RichText\\AlignMiddleCenter.png")
QV_WP_CELL_ALIGNMENT_COMMAND(MiddleRight, Center, Right, u"RichText\\AlignMiddleRight.png")
QV_WP_CELL_ALIGNMENT_COMMAND(BottomLeft, Bottom, Left, u"RichText\\AlignBottomLeft.png")
QV_WP_CELL_ALIGNMENT_COMMAND(BottomCenter, Bottom, Center, u"RichText\\AlignBottomCenter.png")
QV_WP_CELL_ALIGNMENT_COMMAND(BottomRight, Bottom, Right, u"RichText\\AlignBottomRight.png")
#undef QV_WP_CELL_ALIGNMENT_COMMAND

// The drop-down holding the nine: changes nothing, shown while it is enabled.
class ChangeTableCellsContentAlignmentPlaceholderCommand : public ChangeTableCellsCommandBase {
 public:
  using ChangeTableCellsCommandBase::ChangeTableCellsCommandBase;
  QV_WP_COMMAND_CLASS(ChangeTableCellsContentAlignmentPlaceholderCommand,
                      ChangeTableCellsContentAlignmentPlaceholder,
                      u"sqeRichTextCommandChangeTableCellsContentAlignmentMenuCaption",
                      u"sqeRichTextCommandChangeTableCellsContentAlignmentDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;
  void ForceExecute(ICommandUIState&) override {}

 protected:
  void ChangeCells(ICommandUIState&) override {}
};

// The cell alignment commands of the table batch.
void RegisterTableCellFormatCommands(CommandTable& table);

}  // namespace qv::wp
