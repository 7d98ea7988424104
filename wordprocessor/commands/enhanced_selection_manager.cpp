// The selection manager's decisions over hits and selections.
#include "wordprocessor/commands/enhanced_selection_manager.h"

#include <algorithm>

#include "platform/display/screen.h"
#include "wordprocessor/commands/table_element_accessors.h"
#include "wordprocessor/commands/table_width_commands.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/floating/floating_object_boxes.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"

namespace qv::wp {

namespace {

// The paragraph of the selection's normalised end, kept inside the story.
const SimpleParagraph& EndParagraphOf(PieceTable& pieceTable, const Selection& selection) {
  auto& paragraphs = pieceTable.Paragraphs();
  // The upper bound covers an end that lies past the last paragraph; the lower bound on the next
  // line turns a negative index into the first paragraph.
  const int32_t index =
      std::min(pieceTable.FindParagraphIndex(selection.NormalizedEnd()), paragraphs.Count() - 1);
  return *paragraphs.GetItem(std::max(index, 0));
}

}  // namespace

// Paragraph and start are compared through the mark's position. A paragraph at 10 with length 5
// has its mark at 14, so a start of 14 becomes 15 when logPosition is 10 or less. A paragraph of
// length 1 is only its mark and leaves the start alone. Start is the raw value, which in a
// selection made backward is the upper edge, and so can lie in the paragraph of the normalised
// end.
int32_t EnhancedSelectionManager::ExtendSelectionStartToParagraphMark(const Selection& selection,
                                                                      int32_t logPosition) const {
  const SimpleParagraph& paragraph = EndParagraphOf(*pieceTable_, selection);
  const int32_t start = selection.Start();
  if (paragraph.LogPosition() >= logPosition &&
      paragraph.LogPosition() + paragraph.Length() == start + 1 && paragraph.Length() > 1)
    return start + 1;
  return start;
}

int32_t EnhancedSelectionManager::ExtendSelectionEndToParagraphMark(const Selection& selection,
                                                                    int32_t logPosition) const {
  const SimpleParagraph& paragraph = EndParagraphOf(*pieceTable_, selection);
  // Any position other than the mark of the end paragraph is returned unchanged.
  if (logPosition != paragraph.LogPosition() + paragraph.Length() - 1) return logPosition;
  // The paragraph must start inside the selection. For a paragraph at 10 with length 5, a
  // selection from 10 turns 14 into 15, while one from 12 leaves 14. The position also stays when
  // the selection already ends past the document's end position.
  if (paragraph.LogPosition() >= selection.NormalizedStart() && paragraph.Length() > 1)
    return pieceTable_->DocumentEndLogPosition() >= selection.NormalizedEnd() ? logPosition + 1
                                                                              : logPosition;
  return logPosition;
}

// The story must be non-null and belong to a document model, since its unit converter is read at
// once. The two minimum sizes are turned into layout units here so that the hit tests can compare
// them directly with layout bounds; the pixel size also needs the screen's DPI for that.
EnhancedSelectionManager::EnhancedSelectionManager(PieceTable* pieceTable)
    : pieceTable_(pieceTable),
      dragSize_{platform::display::GetDragSize().Width, platform::display::GetDragSize().Height} {
  auto* model = static_cast<DocumentModel*>(pieceTable->DocumentModel());
  minDistance_ = model->LayoutUnitConverter()->TwipsToLayoutUnits(int32_t{14});
  minBorderWidthToHitTest_ =
      model->LayoutUnitConverter()->PixelsToLayoutUnits(4, platform::display::ScreenDpi());
}

// The way goes from the paragraph of the normalised start to its cell, then to the row's first
// cell and that cell's first paragraph. Outside a table the raw Start is returned, not the
// normalised one, so together with the raw End from the next method a backward selection keeps its
// direction.
int32_t EnhancedSelectionManager::GetTableRowSelectionStart(const Selection& selection) const {
  const int32_t index = pieceTable_->FindParagraphIndex(selection.NormalizedStart());
  auto* cell = static_cast<TableCell*>(
      static_cast<Paragraph*>(pieceTable_->Paragraphs().GetItem(index))->GetCellCore());
  if (!cell) return selection.Start();
  return pieceTable_->Paragraphs()
      .GetItem(cell->Row()->Cells().First()->StartParagraphIndex())
      ->LogPosition();
}

int32_t EnhancedSelectionManager::GetTableRowSelectionEnd(const Selection& selection) const {
  const int32_t index = pieceTable_->FindParagraphIndex(selection.NormalizedVirtualEnd());
  auto* cell = static_cast<TableCell*>(
      static_cast<Paragraph*>(pieceTable_->Paragraphs().GetItem(index))->GetCellCore());
  if (!cell) return selection.End();
  const SimpleParagraph& last =
      *pieceTable_->Paragraphs().GetItem(cell->Row()->Cells().Last()->EndParagraphIndex());
  // This end is exclusive: a last paragraph at 40 with length 6 gives 46, which takes in its mark
  // at 45.
  return last.LogPosition() + last.Length();
}

// Stories are compared by address. Most of the tests below ask this first, so a hit in another
// story is refused before its boxes are looked at.
bool EnhancedSelectionManager::IsSameStory(const RichTextHitTestResultCore& hit) const {
  return hit.GetPieceTable() == pieceTable_;
}

bool EnhancedSelectionManager::ShouldSelectToTheEndOfRow(
    const RichTextHitTestResultCore& hit) const {
  // The character is checked for null before its bounds are read. The comparison is strict: with a
  // right edge at 500, X 500 is still on the character and 501 is past it.
  return IsSameStory(hit) && (hit.Accuracy & 32u) == 0 && hit.Character &&
         hit.Character->Bounds.Right < hit.LogicalPoint.X;
}

// The counterpart at the row's left edge, also strict: with the edge at 200, X 199 selects the row
// and X 200 does not.
bool EnhancedSelectionManager::ShouldSelectEntireRow(const RichTextHitTestResultCore& hit) const {
  return IsSameStory(hit) && (hit.Accuracy & 32u) == 0 && hit.Row &&
         hit.LogicalPoint.X < hit.Row->Bounds.Left;
}

bool EnhancedSelectionManager::ShouldSelectEntireTableRow(
    const RichTextHitTestResultCore& hit) const {
  // A hit that carries a floating object is refused here even if it lies left of the row, so the
  // object is not passed over in favour of the row beneath.
  if (!IsSameStory(hit) || (hit.Accuracy & 64u) == 0 || !hit.TableRow || hit.FloatingObjectBox)
    return false;
  // The edge comes from the row's first cell, whichever cell was hit; a row without cells selects
  // nothing.
  const TableCellViewInfo* first = hit.TableRow->Cells().First();
  return first && hit.LogicalPoint.X < first->GetTableViewInfo()->GetCellBounds(*first).Left;
}

bool EnhancedSelectionManager::ShouldSelectEntireTableCell(
    const RichTextHitTestResultCore& hit) const {
  if (!IsSameStory(hit) || (hit.Accuracy & 128u) == 0 || !hit.TableCell) return false;
  const int32_t left = hit.TableCell->GetTableViewInfo()->GetCellBounds(*hit.TableCell).Left;
  const int32_t margin = WidthToLayoutUnits(hit.TableCell->Cell()->GetActualLeftMargin());
  // Both ends count. With the cell's left edge at 100 and a margin of 15, X from 100 to 115
  // selects the cell; with a margin of 0 only X 100 does.
  return hit.LogicalPoint.X >= left && hit.LogicalPoint.X <= left + margin;
}

bool EnhancedSelectionManager::ShouldSelectEntireTableColumn(
    const RichTextHitTestResultCore& hit) const {
  if (!IsSameStory(hit) || (hit.Accuracy & 128u) == 0 || !hit.TableCell) return false;
  const TableCellViewInfo& cell = *hit.TableCell;
  // Only a cell of the table's first row can start a column selection; the index is the row's
  // place in the table, not in the part laid out on this page.
  if (cell.Cell()->Row()->IndexInTable() != 0) return false;
  const TableViewInfo& table = *cell.GetTableViewInfo();
  const TableCellVerticalAnchor* top = table.Anchors().GetItem(cell.TopAnchorIndex());
  const TableCellVerticalAnchor* bottom = table.Anchors().GetItem(cell.BottomAnchorIndex());
  if (!top || !bottom) return false;
  const int32_t y = top->VerticalPosition();
  // The zone never reaches below the cell itself. With the top anchor at 200, the bottom one at
  // 206, a text indent of 4 and a drag height of 4, the band is min(8, 6) = 6, so Y from 200 to
  // 206 counts.
  const int32_t band =
      std::min(top->BottomTextIndent() + dragSize_.Height, bottom->VerticalPosition() - y);
  return hit.LogicalPoint.Y >= y && hit.LogicalPoint.Y <= y + band;
}

// Unlike the other tests this one does not compare stories; it needs a hit valid down to the page
// and a floating object in it, and leaves the rest to the overload.
bool EnhancedSelectionManager::ShouldSelectFloatingObject(
    const RichTextHitTestResultCore& hit) const {
  return hit.IsValid(DocumentLayoutDetailsLevel::Page) && hit.FloatingObjectBox &&
         ShouldSelectFloatingObject(*hit.FloatingObjectBox, hit.LogicalPoint);
}

bool EnhancedSelectionManager::ShouldSelectFloatingObject(const FloatingObjectBox& box,
                                                          core::Point logicalPoint) const {
  FloatingObjectAnchorRun* run = box.GetFloatingObjectRun();
  // Without an anchor run or a layout, or with content that is not a text box, there is no text
  // area to spare, so any point on the box selects the object.
  if (!run || !box.DocumentLayout()) return true;
  auto* content = dynamic_cast<TextBoxFloatingObjectContent*>(run->GetContent());
  if (!content) return true;
  auto* model = static_cast<DocumentModel*>(pieceTable_->DocumentModel());
  const DocumentModelUnitToLayoutUnitConverter& toLayout = *model->ToDocumentLayoutUnitConverter();
  const int32_t minimum =
      model->LayoutUnitConverter()->PixelsToLayoutUnits(5, platform::display::ScreenDpi());
  const TextBoxProperties& properties = content->GetTextBoxProperties();
  // Each inset is at least five pixels in layout units, so that even a text box with zero margins
  // keeps a frame by which it can be selected.
  auto inset = [&](int32_t modelValue) {
    return std::max(toLayout.ToLayoutUnits(modelValue), minimum);
  };
  // The hit point is transformed first, because the area it is compared with is built from the
  // box's untransformed content bounds.
  const core::Point point = TransformPointBackward(box, logicalPoint);
  core::Rect area = box.ContentBounds;
  area.Left += inset(properties.LeftMargin());
  area.Top += inset(properties.TopMargin());
  // Left and Top must already be inset, as they anchor the minimum size of the text area, 50 by
  // 10. With Left at 100, Right at 140 and a right inset of 20, Right becomes max(150, 120) = 150,
  // so the margins cannot squeeze the area to nothing.
  area.Right = std::max(area.Left + 50, area.Right - inset(properties.RightMargin()));
  area.Bottom = std::max(area.Top + 10, area.Bottom - inset(properties.BottomMargin()));
  return point.X < area.Left || point.X >= area.Right || point.Y < area.Top ||
         point.Y >= area.Bottom;
}

namespace {

// Half-open on both axes: bounds from 10 to 20 hold 10 but not 20. Two adjoining rectangles
// therefore never both hold a point, and an empty one holds none.
bool Inside(const core::Rect& bounds, core::Point point) {
  return point.X >= bounds.Left && point.X < bounds.Right && point.Y >= bounds.Top &&
         point.Y < bounds.Bottom;
}

}  // namespace

// The hit is tested against up to two bands as wide as the hit cell: one at its top anchor and, if
// that misses, one at the table's last anchor. Null means there is no row to resize at this point.
TableRowViewInfoBase* EnhancedSelectionManager::CalculateTableRowToResize(
    const RichTextHitTestResultCore& hit) const {
  if (!IsSameStory(hit) || (hit.Accuracy & 128u) == 0 || !hit.TableCell) return nullptr;
  const TableCellViewInfo& cell = *hit.TableCell;
  TableViewInfo& table = *cell.GetTableViewInfo();
  const TableCellVerticalAnchor* top = table.Anchors().GetItem(cell.TopAnchorIndex());
  if (!top) return nullptr;
  core::Rect band = table.GetCellBounds(cell);
  // The minimum keeps a thin border reachable: with an indent of 1 and a minimum of 4, an anchor
  // at 300 gives a band from 300 up to, but not including, 304.
  const int32_t height = std::max(top->BottomTextIndent(), minBorderWidthToHitTest_);
  band.Top = top->VerticalPosition();
  band.Bottom = band.Top + height;
  TableRowViewInfoBase* row = cell.GetTableRow();
  if (!row) return nullptr;
  if (Inside(band, hit.LogicalPoint)) {
    // The border above a row is the bottom border of the row before it.
    const int32_t index = table.Rows().IndexOf(row);
    return index > 0 ? table.Rows()[index - 1] : nullptr;
  }
  // The lower band is tried only from the table's last row, and only in the last part of a table
  // split over pages; elsewhere the border below belongs to a row reached through its own top
  // band.
  if (!cell.Cell()->Row()->IsLastRowInTable() || table.NextTableViewInfo()) return nullptr;
  const TableCellVerticalAnchor* last = table.Anchors().Last();
  if (!last) return nullptr;
  // Only the vertical place changes; the left and right edges of the hit cell and the height
  // worked out above are kept.
  band.Top = last->VerticalPosition();
  band.Bottom = band.Top + height;
  return Inside(band, hit.LogicalPoint) ? row : nullptr;
}

bool EnhancedSelectionManager::ShouldResizeTableRow(IRichTextControl* control,
                                                    const RichTextHitTestResultCore& hit,
                                                    TableRowViewInfoBase* row) const {
  if (!row || !IsSameStory(hit)) return false;
  // The command is built only to be asked whether it could run. It is never executed here, so the
  // height of 100 does not reach the row.
  return ChangeTableRowHeightCommand(control, 100, row->Row()).CanExecute();
}

core::Rect EnhancedSelectionManager::GetVerticalBorderHitBounds(
    const core::Rect& border, const TableRowViewInfoBase& top,
    const TableRowViewInfoBase& bottom) const {
  core::Rect result = border;
  // The rows are compared by address. When both are the same row, the border's own bottom is kept;
  // for a cell spanning several rows the band is drawn down to the last one's bottom anchor.
  if (&top != &bottom)
    if (const TableCellVerticalAnchor* anchor = bottom.BottomAnchor())
      result.Bottom = anchor->VerticalPosition();
  // The band grows to the left only. A border from 299 to 300 with a minimum of 4 is hit from 296
  // up to 300.
  if (border.Width() < minBorderWidthToHitTest_)
    result.Left = border.Right - minBorderWidthToHitTest_;
  return result;
}

std::unique_ptr<VirtualTableColumn>
EnhancedSelectionManager::CalculateTableCellsToResizeHorizontally(
    const RichTextHitTestResultCore& hit) const {
  if (!IsSameStory(hit) || (hit.Accuracy & 128u) == 0 || !hit.TableCell) return nullptr;
  TableCellViewInfo& view = *hit.TableCell;
  TableViewInfo& table = *view.GetTableViewInfo();
  TableCell& cell = *view.Cell();
  const int32_t rowCount = table.Rows().Count();
  if (rowCount == 0) return nullptr;
  // The view's start row counts from the top of the table, so the first row of this table part is
  // subtracted; the result is kept within the rows laid out here, as a cell can begin in an
  // earlier part.
  const int32_t firstIndex =
      std::min(std::max(view.StartRowIndex() - table.TopRowIndex(), 0), rowCount - 1);
  TableRowViewInfoBase& first = *table.Rows()[firstIndex];
  // The anchors lie between rows, so a cell from anchor 2 to anchor 5 covers three rows and its
  // last row is the first one plus 2.
  const int32_t lastIndex = std::min(
      firstIndex + std::max(view.BottomAnchorIndex() - view.TopAnchorIndex() - 1, 0), rowCount - 1);
  TableRowViewInfoBase& last = *table.Rows()[lastIndex];
  const int32_t layoutStart = TableCellVerticalBorderCalculator::GetStartColumnIndex(cell, true);
  const int32_t modelStart = cell.GetStartColumnIndexConsiderRowGrid();

  std::unique_ptr<TableElementAccessorBase> element;
  // Two column indices are carried side by side: the layout one finds the border's bounds in the
  // row, and the model one is handed on with it at the end. Start plus span gives the cell's right
  // border in each.
  int32_t layoutIndex = layoutStart + cell.LayoutProperties().ColumnSpan;
  int32_t modelIndex = modelStart + cell.ColumnSpan();
  if (Inside(GetVerticalBorderHitBounds(first.GetVerticalBorderBounds(layoutIndex), first, last),
             hit.LogicalPoint)) {
    element = std::make_unique<TableCellAccessor>(&cell);
  } else {
    // The right border was missed, so both indices return to the cell's start and its left border
    // is tried.
    layoutIndex = layoutStart;
    modelIndex = modelStart;
    if (!Inside(GetVerticalBorderHitBounds(first.GetVerticalBorderBounds(layoutIndex), first, last),
                hit.LogicalPoint))
      return nullptr;
    // A border is moved through the element on its left. For the left border that is the previous
    // cell in the row, or the space before the row when the view is the first cell or is not found
    // in that row (index -1).
    const int32_t index = first.Cells().IndexOf(&view);
    if (index <= 0)
      element = std::make_unique<TableRowBeforeAccessor>(cell.Row());
    else
      element = std::make_unique<TableCellAccessor>(first.Cells()[index - 1]->Cell());
  }
  // Selected cells are passed on only from a selection in this story; for any other selection, or
  // one that is not of cells, the pointer stays null.
  const SelectedCellsCollection* selected = nullptr;
  auto* model = static_cast<DocumentModel*>(pieceTable_->DocumentModel());
  if (const Selection* selection = model->GetSelection();
      selection && selection->PieceTable() == pieceTable_)
    selected = dynamic_cast<const SelectedCellsCollection*>(selection->SelectedCells());
  // The wp:: qualifier is needed: inside this method the plain name finds the member function,
  // which hides the free one.
  return wp::CalculateTableCellsToResizeHorizontally(table, *cell.Row(), modelIndex, layoutIndex,
                                                     std::move(element), selected, minDistance_);
}

bool EnhancedSelectionManager::ShouldResizeTableCellsHorizontally(
    IRichTextControl* control, const RichTextHitTestResultCore& hit,
    VirtualTableColumn* column) const {
  // A null or empty column is refused before the command is built over it; as with rows, the value
  // 100 serves only the CanExecute question.
  if (!column || column->Elements().empty() || !IsSameStory(hit)) return false;
  return ChangeTableVirtualColumnRightCommand(control, 100, column).CanExecute();
}

int32_t EnhancedSelectionManager::WidthToLayoutUnits(const WidthUnit& width) const {
  if (width.Type() != WidthUnitType::ModelUnits) return width.Value();
  auto* model = static_cast<DocumentModel*>(pieceTable_->DocumentModel());
  return model->ToDocumentLayoutUnitConverter()->ToLayoutUnits(width.Value());
}

}  // namespace qv::wp
