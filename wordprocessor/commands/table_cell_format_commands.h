// The commands that format the selected table cells: the ten border toggles (the current
// border put on, or taken off, a part of the selected block with the neighbouring and the
// table's own borders), the nine content alignments (a vertical alignment of the cells and a
// paragraph alignment of their text) and their drop-down placeholder, over the cells gathered
// row by row with marks telling where each lies in the selected block. After each change the
// table's inside borders follow its cells.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "wordprocessor/commands/paragraph_formatting_commands.h"
#include "wordprocessor/commands/selection_commands.h"
#include "wordprocessor/model/formatting/borders.h"

namespace qv::wp {

class CommandTable;
class SelectedCellsCollection;
class SelectedCellsIntervalInRow;
class SelectionItem;
class Table;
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
  // Before the rows are walked, and before and after each row's cells.
  virtual void GatherBeforeRows(const SelectedCellsCollection&) {}
  virtual void GatherRowStart(const SelectedCellsIntervalInRow&) {}
  virtual void GatherRowEnd(const SelectedCellsIntervalInRow&) {}
  virtual void GatherCell(TableCell& cell, const TableCellPositionMarks& marks);
  // The table's inside borders take the table style's when some cell outside the first row
  // has a top (left) border of its own, else none; one walk over the table.
  void SyncTableInsideBorders();
  virtual void ChangeCells(ICommandUIState& state) = 0;
  // Called before gathering anew.
  virtual void ClearGathered();

  std::vector<TableCell*> cells_;
  std::unordered_set<const TableCell*> gathered_;
  bool isSelectedCellsSquare_ = false;
  ICommandUIState* executeState_ = nullptr;
};

// Writes one border's style, width and colour as one update; a refused value leaves the
// border as it was.
void WriteTableCellsBorder(BorderBase& border, const BorderInfo& info);

// The borders in effect on one cell's sides, each resolved when first asked for.
class TableCellActualBorders {
 public:
  explicit TableCellActualBorders(const TableCell& cell) : cell_(cell) {}
  const BorderInfo& TopBorder();
  const BorderInfo& BottomBorder();
  const BorderInfo& LeftBorder();
  const BorderInfo& RightBorder();

 private:
  const TableCell& cell_;
  std::optional<BorderInfo> top_, bottom_, left_, right_;
};

// The sides a border command reaches, as bits.
enum TableCellBorderSide : uint8_t {
  kTableCellBorderTop = 1,
  kTableCellBorderBottom = 2,
  kTableCellBorderLeft = 4,
  kTableCellBorderRight = 8,
  kTableCellBorderAll = 15,
};

// Checked when every gathered side already shows the current border; executing then takes
// the borders off, else puts the current border on.
class ToggleTableCellsBordersCommandBase : public ChangeTableCellsCommandBase {
 public:
  using ChangeTableCellsCommandBase::ChangeTableCellsCommandBase;
  ~ToggleTableCellsBordersCommandBase() override;
  void UpdateUIStateCore(ICommandUIState& state) override;

  // The border to put on; null: the document's current table border.
  const BorderInfo* NewBorder() const { return newBorder_.get(); }
  void SetNewBorder(const BorderInfo* value);
  const BorderInfo& CurrentBorder() const;
  // The border objects the command changes.
  const std::vector<BorderBase*>& Borders() const { return borders_; }

 protected:
  // Which sides of a cell with these marks change.
  virtual uint8_t CellSides(const TableCellPositionMarks& marks) const = 0;
  // Which neighbours' borders (above, below, left, right) change with them.
  virtual uint8_t NeighbourSides() const = 0;
  // Which of the table's own borders change when the whole table is selected.
  virtual uint8_t TableSides() const = 0;
  virtual bool IsChecked() const;

  void GatherBeforeRows(const SelectedCellsCollection& cells) override;
  void GatherRowStart(const SelectedCellsIntervalInRow& row) override;
  void GatherRowEnd(const SelectedCellsIntervalInRow& row) override;
  void GatherCell(TableCell& cell, const TableCellPositionMarks& marks) override;
  void ChangeCells(ICommandUIState& state) override;
  void ClearGathered() override;

 private:
  void AddBorder(BorderBase& border);
  void GatherBordersAbove(const SelectedCellsIntervalInRow& row);
  void GatherBordersBelow(const SelectedCellsIntervalInRow& row);

  std::unique_ptr<BorderInfo> newBorder_;
  std::vector<BorderBase*> borders_;
  std::unordered_set<const BorderBase*> bordersSet_;
  // The gathered cells' sides whose borders in effect decide Checked; resolved only while
  // they all match.
  std::vector<std::pair<const TableCell*, uint8_t>> actualSides_;
  const Table* table_ = nullptr;
  bool sharesBorders_ = false;
};

#define QV_WP_CELL_BORDER_COMMAND(ClassName, IdValue, CaptionKey, Image)                    \
  class ClassName : public ToggleTableCellsBordersCommandBase {                             \
   public:                                                                                  \
    using ToggleTableCellsBordersCommandBase::ToggleTableCellsBordersCommandBase;           \
    QV_WP_COMMAND_CLASS(ClassName, IdValue, u"sqeRichTextCommand" CaptionKey "MenuCaption", \
                        u"sqeRichTextCommand" CaptionKey "Description", Image)              \
                                                                                            \
   protected:                                                                               \
    uint8_t CellSides(const TableCellPositionMarks& marks) const override;                  \
    uint8_t NeighbourSides() const override;                                                \
    uint8_t TableSides() const override;                                                    \
  };
QV_WP_CELL_BORDER_COMMAND(ToggleTableCellsAllBordersCommand, ToggleTableCellsAllBorders,
                          "ToggleTableCellsAllBorders", u"RichText\\BordersAll.png")
QV_WP_CELL_BORDER_COMMAND(ToggleTableCellsOutsideBorderCommand, ToggleTableCellsOutsideBorder,
                          "ToggleTableCellsOutsideBorder", u"RichText\\BordersOutside.png")
QV_WP_CELL_BORDER_COMMAND(ToggleTableCellsInsideBorderCommand, ToggleTableCellsInsideBorder,
                          "ToggleTableCellsInsideBorder", u"RichText\\BordersInside.png")
QV_WP_CELL_BORDER_COMMAND(ToggleTableCellsLeftBorderCommand, ToggleTableCellsLeftBorder,
                          "ToggleTableCellsLeftBorder", u"RichText\\BorderLeft.png")
QV_WP_CELL_BORDER_COMMAND(ToggleTableCellsRightBorderCommand, ToggleTableCellsRightBorder,
                          "ToggleTableCellsRightBorder", u"RichText\\BorderRight.png")
QV_WP_CELL_BORDER_COMMAND(ToggleTableCellsTopBorderCommand, ToggleTableCellsTopBorder,
                          "ToggleTableCellsTopBorder", u"RichText\\BorderTop.png")
QV_WP_CELL_BORDER_COMMAND(ToggleTableCellsBottomBorderCommand, ToggleTableCellsBottomBorder,
                          "ToggleTableCellsBottomBorder", u"RichText\\BorderBottom.png")
QV_WP_CELL_BORDER_COMMAND(ToggleTableCellsInsideHorizontalBorderCommand,
                          ToggleTableCellsInsideHorizontalBorder,
                          "ToggleTableCellsInsideHorizontalBorder",
                          u"RichText\\BorderInsideHorizontal.png")
QV_WP_CELL_BORDER_COMMAND(ToggleTableCellsInsideVerticalBorderCommand,
                          ToggleTableCellsInsideVerticalBorder,
                          "ToggleTableCellsInsideVerticalBorder",
                          u"RichText\\BorderInsideVertical.png")
#undef QV_WP_CELL_BORDER_COMMAND

// All Borders' sides, always taken off.
class ResetTableCellsBordersCommand : public ToggleTableCellsAllBordersCommand {
 public:
  using ToggleTableCellsAllBordersCommand::ToggleTableCellsAllBordersCommand;
  QV_WP_COMMAND_CLASS(ResetTableCellsBordersCommand, ResetTableCellsAllBorders,
                      u"sqeRichTextCommandResetTableCellsBordersMenuCaption",
                      u"sqeRichTextCommandResetTableCellsBordersDescription",
                      u"RichText\\BorderNone.png")

 protected:
  bool IsChecked() const override { return true; }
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

// The cell border and alignment commands of the table batch.
void RegisterTableCellFormatCommands(CommandTable& table);

}  // namespace qv::wp
