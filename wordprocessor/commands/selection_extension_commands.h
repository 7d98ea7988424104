// The commands that extend the selection while the mouse is dragged after a double or triple
// click or a click in a selection zone: by characters, words, paragraphs, rows, table rows,
// table columns and table cells, and the one that selects a single row. The control sets
// the point and runs the command again at each mouse move; the start fields persist.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/commands/caret_placement_commands.h"

namespace qv::wp {

class Box;
class PieceTableIterator;
class TableCell;
class TableRow;

class ExtendSelectionByRangesCommandBase : public PlaceCaretToPhysicalPointCommand {
 public:
  using PlaceCaretToPhysicalPointCommand::PlaceCaretToPhysicalPointCommand;
  bool ExtendsSelection() const override { return true; }
  bool StrictHitIntoPageBounds() const override { return false; }
  // The box where the drag started; its first position becomes the initial position.
  Box* InitialBox() const { return initialBox_; }
  void SetInitialBox(Box* box);
  int32_t InitialLogPosition() const { return initialLogPosition_; }

 private:
  Box* initialBox_ = nullptr;
  int32_t initialLogPosition_ = 0;
};

class ExtendSelectionByCharactersCommand : public ExtendSelectionByRangesCommandBase {
 public:
  using ExtendSelectionByRangesCommandBase::ExtendSelectionByRangesCommandBase;
};

// By whole units of an iterator: the unit under the mouse and the one where the drag began.
class ExtendSelectionByRangesCommand : public ExtendSelectionByRangesCommandBase {
 public:
  using ExtendSelectionByRangesCommandBase::ExtendSelectionByRangesCommandBase;
  bool ChangeSelectionEndAtPoint(Selection& selection, int32_t logPosition,
                                 const RichTextHitTestResultCore& hit) override;
  void ChangeSelectionStartAtPoint(Selection& selection, int32_t logPosition, int32_t itemCount,
                                   const RichTextHitTestResultCore& hit) override;

 protected:
  virtual std::unique_ptr<PieceTableIterator> CreateIterator() = 0;
};

class ExtendSelectionByWordsCommand : public ExtendSelectionByRangesCommand {
 public:
  using ExtendSelectionByRangesCommand::ExtendSelectionByRangesCommand;

 protected:
  std::unique_ptr<PieceTableIterator> CreateIterator() override;
};

class ExtendSelectionByParagraphsCommand : public ExtendSelectionByRangesCommand {
 public:
  using ExtendSelectionByRangesCommand::ExtendSelectionByRangesCommand;

 protected:
  std::unique_ptr<PieceTableIterator> CreateIterator() override;
};

// By whole text rows (lines).
class ExtendSelectionByLinesCommand : public ExtendSelectionByRangesCommandBase {
 public:
  using ExtendSelectionByRangesCommandBase::ExtendSelectionByRangesCommandBase;
  bool ChangeSelectionEndAtPoint(Selection& selection, int32_t logPosition,
                                 const RichTextHitTestResultCore& hit) override;
  void ChangeSelectionStartAtPoint(Selection& selection, int32_t logPosition, int32_t itemCount,
                                   const RichTextHitTestResultCore& hit) override;
};

// By whole rows of the table at one nesting level.
class ExtendSelectionByTableRowsCommand : public ExtendSelectionByRangesCommandBase {
 public:
  ExtendSelectionByTableRowsCommand(IRichTextControl* control, int32_t nestingLevel)
      : ExtendSelectionByRangesCommandBase(control), nestingLevel_(nestingLevel) {}
  int32_t StartLogPosition = 0;
  int32_t EndLogPosition = 0;
  bool ChangeSelectionEndAtPoint(Selection& selection, int32_t logPosition,
                                 const RichTextHitTestResultCore& hit) override;

 protected:
  // The row of the position's cell at the nesting level; null outside tables.
  TableRow* RowAt(int32_t logPosition) const;
  int32_t nestingLevel_;
};

// Selects the rows from StartRowIndex to the row under the mouse, in that row's table.
class ExtendSelectionByStartTableRowsCommand : public ExtendSelectionByTableRowsCommand {
 public:
  using ExtendSelectionByTableRowsCommand::ExtendSelectionByTableRowsCommand;
  int32_t StartRowIndex = -1;
  void ChangeSelectionAtPoint(Selection& selection, int32_t logPosition,
                              const RichTextHitTestResultCore& hit) override;
};

// Selects the grid columns from the start column to the one under the mouse; a drag left of
// the start column makes the leftmost column reached the start from then on.
class ExtendSelectionByTableColumnsCommand : public ExtendSelectionByRangesCommandBase {
 public:
  ExtendSelectionByTableColumnsCommand(IRichTextControl* control, int32_t nestedLevel,
                                       int32_t startColumnIndex)
      : ExtendSelectionByRangesCommandBase(control),
        nestedLevel_(nestedLevel),
        startColumnIndex_(startColumnIndex) {}
  int32_t StartColumnIndex() const { return startColumnIndex_; }
  void ChangeSelectionAtPoint(Selection& selection, int32_t logPosition,
                              const RichTextHitTestResultCore& hit) override;

 private:
  int32_t nestedLevel_;
  int32_t startColumnIndex_;
};

// Selects the block of cells from the start cell to the cell under the mouse, in the
// innermost table holding both.
class ExtendSelectionByCellsCommand : public ExtendSelectionByRangesCommandBase {
 public:
  ExtendSelectionByCellsCommand(IRichTextControl* control, TableCell* startCell)
      : ExtendSelectionByRangesCommandBase(control), startCell_(startCell) {}
  TableCell* StartCell() const { return startCell_; }
  void ChangeSelectionAtPoint(Selection& selection, int32_t logPosition,
                              const RichTextHitTestResultCore& hit) override;

 private:
  TableCell* startCell_;
};

// Selects the text row under the mouse alone.
class SelectLineCommand : public PlaceCaretToPhysicalPointCommand {
 public:
  using PlaceCaretToPhysicalPointCommand::PlaceCaretToPhysicalPointCommand;
  bool StrictHitIntoPageBounds() const override { return false; }
  void ChangeSelectionAtPoint(Selection& selection, int32_t logPosition,
                              const RichTextHitTestResultCore& hit) override;
  bool ChangeSelectionEndAtPoint(Selection& selection, int32_t logPosition,
                                 const RichTextHitTestResultCore& hit) override;
  void ChangeSelectionStartAtPoint(Selection& selection, int32_t logPosition, int32_t itemCount,
                                   const RichTextHitTestResultCore& hit) override;
};

}  // namespace qv::wp
