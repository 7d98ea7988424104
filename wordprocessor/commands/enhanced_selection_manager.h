// What the mouse handlers and the selection commands decide about one hit or one selection
// in one story: whether the mouse is over a table row, column or cell selection zone, a
// floating object to select, the zone left of a text row or right of its end, and how a
// selection end near a paragraph mark takes the mark in.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"

namespace qv::wp {

class FloatingObjectBox;
class IRichTextControl;
class PieceTable;
class RichTextHitTestResultCore;
class Selection;
class TableRowViewInfoBase;
class VirtualTableColumn;
class WidthUnit;

// Lives for one question; refers to its story.
class EnhancedSelectionManager {
 public:
  explicit EnhancedSelectionManager(PieceTable* pieceTable);

  // The selection's start, one further when the paragraph of the selection's end has its
  // mark at the start and starts at or after the position.
  int32_t ExtendSelectionStartToParagraphMark(const Selection& selection,
                                              int32_t logPosition) const;
  // The position, one further when it is the mark of a paragraph (longer than the mark
  // alone) that starts inside the selection: the mark is selected with the paragraph.
  int32_t ExtendSelectionEndToParagraphMark(const Selection& selection, int32_t logPosition) const;
  // The row boundaries of a selection in a table: the start of the start row's first cell,
  // the position after the end row's last cell; the selection's own ends outside tables.
  int32_t GetTableRowSelectionStart(const Selection& selection) const;
  int32_t GetTableRowSelectionEnd(const Selection& selection) const;

  // Right of the end of the hit row.
  bool ShouldSelectToTheEndOfRow(const RichTextHitTestResultCore& hit) const;
  // In the zone left of the hit row's text.
  bool ShouldSelectEntireRow(const RichTextHitTestResultCore& hit) const;
  // Left of the hit table row's first cell.
  bool ShouldSelectEntireTableRow(const RichTextHitTestResultCore& hit) const;
  // In the hit cell's left margin.
  bool ShouldSelectEntireTableCell(const RichTextHitTestResultCore& hit) const;
  // Over the top border zone of the table's first row.
  bool ShouldSelectEntireTableColumn(const RichTextHitTestResultCore& hit) const;
  // On a floating object, outside the text area of a text box.
  bool ShouldSelectFloatingObject(const RichTextHitTestResultCore& hit) const;
  bool ShouldSelectFloatingObject(const FloatingObjectBox& box, core::Point logicalPoint) const;
  // The model has no comments.
  bool ShouldSelectComment(const RichTextHitTestResultCore&) const { return false; }
  bool ShouldSelectCommentMoreButton(const RichTextHitTestResultCore&) const { return false; }
  // The row whose bottom border the mouse is over: the band at the hit cell's top (the row
  // before it; none for the first row) or below the table's last row when the table does
  // not go on to the next page.
  TableRowViewInfoBase* CalculateTableRowToResize(const RichTextHitTestResultCore& hit) const;
  // Whether the row's height command could run.
  bool ShouldResizeTableRow(IRichTextControl* control, const RichTextHitTestResultCore& hit,
                            TableRowViewInfoBase* row) const;
  // The column border under the mouse (the hit cell's right border first, then its left),
  // followed through the rows as one draggable border; null when the mouse is over neither.
  std::unique_ptr<VirtualTableColumn> CalculateTableCellsToResizeHorizontally(
      const RichTextHitTestResultCore& hit) const;
  // Whether the border command could run over the column.
  bool ShouldResizeTableCellsHorizontally(IRichTextControl* control,
                                          const RichTextHitTestResultCore& hit,
                                          VirtualTableColumn* column) const;
  // The border's band reaching down to the bottom row, at least the minimum width wide and
  // ending at the border's right edge.
  core::Rect GetVerticalBorderHitBounds(const core::Rect& border, const TableRowViewInfoBase& top,
                                        const TableRowViewInfoBase& bottom) const;

  // A model-units width in layout units; other width types give their raw value.
  int32_t WidthToLayoutUnits(const WidthUnit& width) const;
  core::Size DragSize() const { return dragSize_; }
  int32_t MinDistance() const { return minDistance_; }
  int32_t MinBorderWidthToHitTest() const { return minBorderWidthToHitTest_; }

 private:
  bool IsSameStory(const RichTextHitTestResultCore& hit) const;

  PieceTable* pieceTable_;
  core::Size dragSize_;
  int32_t minDistance_;
  int32_t minBorderWidthToHitTest_;
};

}  // namespace qv::wp
