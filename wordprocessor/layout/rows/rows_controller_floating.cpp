// The rows controller's floating objects: an anchor met in a row places its object on the
// page, lays out a text box's text (grown to fit when asked), and restarts formatting where
// the object now covers rows already laid out.
#include <algorithm>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/floating/floating_object_placement.h"
#include "wordprocessor/layout/floating/floating_objects_layout.h"
#include "wordprocessor/layout/pages/page_area_controller.h"
#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/layout/positions/box_hit_test_calculator.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/shape_formatting.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/floating/text_box_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

namespace {
// About a quarter of INT32_MAX, so a column this tall takes text of practically any length, and a
// top coordinate can still be added without overflow in ordinary cases.
constexpr int32_t kUnboundedHeight = 0x1FFFFFFF;

// Compares the offset inside the run rather than the absolute position: run 4 starting at 118 with
// position 120 matches any position two characters into run 4.
bool SameRunAndOffset(const DocumentModelPosition& a, const DocumentModelPosition& b) {
  return a.RunIndex == b.RunIndex &&
         a.LogPosition - a.RunStartLogPosition == b.LogPosition - b.RunStartLogPosition;
}
}  // namespace

// Null covers both a missing page controller and one without pages yet; FindLaidOutRowAt then
// falls back to the rows of the current column.
Page* RowsController::LastPage() const {
  return pageController_ && !pageController_->Pages().Empty() ? pageController_->Pages().Last()
                                                              : nullptr;
}

bool RowsController::LastPageIsEmpty() const {
  if (Page* page = LastPage()) return page->IsEmpty();
  return !CurrentColumnHasRows();
}

std::unique_ptr<FloatingObjectSizeAndPositionController>
RowsController::CreateFloatingObjectSizeAndPositionController() {
  return std::make_unique<FloatingObjectSizeAndPositionController>(*this);
}

// Applied once, when the box is created. RefreshFloatingObjectBox does not repeat it, so a reused
// box keeps the wrap settings it started with.
void RowsController::ApplyFloatingObjectBoxProperties(FloatingObjectBox& box,
                                                      const FloatingObjectProperties& properties) {
  box.CanPutTextAtLeft = properties.CanPutTextAtLeft();
  box.CanPutTextAtRight = properties.CanPutTextAtRight();
  box.PutTextAtLargestSide = properties.PutTextAtLargestSide();
  box.SetPieceTable(properties.PieceTable());
}

// The names do not line up: the box's ExtendedBounds come from the anchor's ActualBounds, and its
// Bounds from ShapeBounds. The anchor box must already be positioned, because its rectangles are
// copied as they are.
void RowsController::ApplyFloatingObjectBoxBounds(FloatingObjectBox& box,
                                                  const FloatingObjectAnchorBox& anchorBox) {
  box.ExtendedBounds = anchorBox.ActualBounds;
  box.Bounds = anchorBox.ShapeBounds;
  box.ContentBounds = anchorBox.ContentBounds;
  box.SetActualSizeBounds(anchorBox.ActualSizeBounds());
}

// An object with no text wrapping leaves the cell's bottom alone, as does a box without a run. The
// extended bounds are passed on, not the bare shape.
void RowsController::UpdateCurrentTableCellBottom(const FloatingObjectBox& box) {
  if (box.GetFloatingObjectRun() &&
      box.GetFloatingObjectRun()->GetFloatingObjectProperties().TextWrapType() !=
          DrawingObjectTextWrapType::None)
    tablesController_->UpdateCurrentCellBottom(box.ExtendedBounds.Bottom);
}

FloatingObjectBox* RowsController::CreateFloatingObjectBox(FloatingObjectAnchorBox& anchorBox,
                                                           FloatingObjectAnchorRun& run) {
  auto* box = new FloatingObjectBox();
  box->SetStartPos(anchorBox.StartPos());
  box->AnchorRun = &run;
  ApplyFloatingObjectBoxProperties(*box, run.GetFloatingObjectProperties());
  anchorBox.SetFloatingObjectRun(&run);
  // Bounds go in before the text is formatted, since the text column takes its place and width
  // from the box's content bounds.
  ApplyFloatingObjectBoxBounds(*box, anchorBox);
  if (auto* textBox = dynamic_cast<TextBoxFloatingObjectContent*>(run.GetContent()))
    FormatFloatingObjectTextBox(*box, *textBox, anchorBox);
  return box;
}

void RowsController::RefreshFloatingObjectBox(FloatingObjectBox& box,
                                              FloatingObjectAnchorBox& anchorBox) {
  // Equal bounds skip a costly text layout. A box that merely moved is still formatted again,
  // because its text is laid out at page coordinates and not relative to the box.
  if (box.ExtendedBounds == anchorBox.ActualBounds) return;
  ApplyFloatingObjectBoxBounds(box, anchorBox);
  FloatingObjectAnchorRun* run = box.GetFloatingObjectRun();
  if (auto* textBox =
          run ? dynamic_cast<TextBoxFloatingObjectContent*>(run->GetContent()) : nullptr)
    FormatFloatingObjectTextBox(box, *textBox, anchorBox);
}

// Returns true only when the object is newly added. ProcessFloatingObjectAnchor relies on this: an
// object already in the layout must not cause another restart.
bool RowsController::AddFloatingObjectToLayout(FloatingObjectAnchorBox& anchorBox,
                                               const BoxInfo& boxInfo) {
  auto* run = dynamic_cast<FloatingObjectAnchorRun*>(boxInfo.GetRun(&pieceTable_));
  if (!run || run->ExcludeFromLayout()) return false;
  const bool wrapped =
      run->GetFloatingObjectProperties().TextWrapType() != DrawingObjectTextWrapType::None;
  FloatingObjectsLayout& layout = GetFloatingObjectsLayout();
  if (FloatingObjectBox* existing = layout.GetFloatingObject(run)) {
    // The lock makes ProcessFloatingObjectAnchor skip this anchor when it is met again, so a
    // wrapped object settles instead of restarting the same rows over and over.
    if (wrapped) existing->LockPosition = true;
    RefreshFloatingObjectBox(*existing, anchorBox);
    return false;
  }
  // ProcessFloatingObjectAnchor may already have made the box while looking for a restart
  // position; reusing it avoids a second box for the same anchor.
  FloatingObjectBox* box = anchorBox.GetFloatingObjectBox();
  if (box) {
    RefreshFloatingObjectBox(*box, anchorBox);
  } else {
    box = CreateFloatingObjectBox(anchorBox, *run);
    anchorBox.SetFloatingObjectBox(box);
  }
  layout.Add(run, box);
  UpdateCurrentTableCellBottom(*box);
  // Comes after the object is in the layout, so that the new controller starts from a layout that
  // includes it.
  RecreateHorizontalPositionController();
  if (wrapped) box->LockPosition = true;
  return true;
}

// Picks the column for a text box. Fitting to the text wins over upright text, and firstPass
// matters only when neither applies: the first pass gets unlimited height so that all text is laid
// out, the second the real height.
core::Size RowsController::TextBoxColumnSize(const FloatingObjectBox& box,
                                             const TextBoxFloatingObjectContent& content,
                                             bool firstPass) const {
  const core::Rect bounds = box.GetTextBoxContentBounds();
  const TextBoxProperties& properties = content.GetTextBoxProperties();
  if (properties.ResizeShapeToFitText()) return {bounds.Width(), kUnboundedHeight};
  if (properties.Upright()) {
    float degrees = 0;
    if (FloatingObjectAnchorRun* run = box.GetFloatingObjectRun())
      degrees = pieceTable_.DocumentModel()->GetUnitConverter()->ModelUnitsToDegreeF(
          run->GetShape().Rotation());
    // fmod keeps the sign of its input, so a rotation of -90 stays -90 and becomes 270 on the next
    // line, while 725 becomes 5.
    degrees = std::fmod(degrees, 360.0F);
    if (degrees < 0) degrees += 360;
    // Upright text of a box turned on its side runs along the box's height.
    if (degrees < 45 || (degrees >= 135 && degrees < 225) || degrees >= 315)
      return {bounds.Width(), bounds.Height()};
    // Reached from 45 up to but excluding 135 degrees, and from 225 up to but excluding 315. The
    // box's height becomes the line width, so the text has no height limit in this direction.
    return {bounds.Height(), kUnboundedHeight};
  }
  return firstPass ? core::Size{bounds.Width(), kUnboundedHeight}
                   : core::Size{bounds.Width(), bounds.Height()};
}

void RowsController::FormatFloatingObjectTextBox(FloatingObjectBox& box,
                                                 TextBoxFloatingObjectContent& content,
                                                 FloatingObjectAnchorBox& anchorBox) {
  // Without text content the box keeps its bounds and gets no document layout.
  if (!content.TextBox()) return;
  TextBoxFloatingObjectContentPrinter printer(*content.TextBox(), measurer_, LastPage());
  // Taken before any resize, because the growth is measured against this old height and the text
  // starts at this old corner.
  const core::Rect contentBounds = box.GetTextBoxContentBounds();
  const core::Point location{contentBounds.Left, contentBounds.Top};
  const core::Size firstPass = TextBoxColumnSize(box, content, true);
  printer.SetColumnLocation(location);
  printer.SetColumnSize(firstPass);
  // Added in 64 bits and clamped, because a large top plus the unbounded height could pass the
  // 32-bit range.
  const int64_t limit = static_cast<int64_t>(location.Y) + firstPass.Height;
  const int32_t bottom = printer.Format(static_cast<int32_t>(std::min<int64_t>(limit, INT32_MAX)));
  // Format gives a bottom coordinate, not a height: with the top at 1000 and a bottom of 1450 the
  // text is 450 high.
  const int32_t textHeight = bottom - location.Y;
  // The layout must belong to the box before the resize below, which shifts the laid-out page when
  // the object's alignment moves it.
  box.SetDocumentLayout(printer.TakeDocumentLayout());
  if (content.GetTextBoxProperties().ResizeShapeToFitText())
    ResizeFloatingObjectBoxToFitText(box, content, textHeight, contentBounds, anchorBox);
  auto* layout = static_cast<DocumentLayout*>(box.DocumentLayout());
  if (!layout || layout->Pages.Empty() || layout->Pages.First()->Areas().Empty()) return;
  // The area and its column stand where the text was laid out: at the content's top-left.
  PageArea* area = layout->Pages.First()->Areas().First();
  // Asked again after the resize, so the width is that of the final box.
  const core::Size secondPass = TextBoxColumnSize(box, content, false);
  // The area follows the text and the column follows the box: 450 of text at 1000 in a fixed box
  // 300 high gives an area of 1000 to 1450 and a column of 1000 to 1300.
  area->Bounds = {location.X, location.Y, location.X + secondPass.Width, location.Y + textHeight};
  if (area->Columns().Empty()) return;
  area->Columns().First()->Bounds = {
      location.X, location.Y, location.X + secondPass.Width,
      static_cast<int32_t>(
          std::min<int64_t>(static_cast<int64_t>(location.Y) + secondPass.Height, INT32_MAX))};
}

// Works in both directions: 450 of text in 300 of content grows the box by 150, and 200 of text
// shrinks it by 100.
void RowsController::ResizeFloatingObjectBoxToFitText(FloatingObjectBox& box,
                                                      TextBoxFloatingObjectContent& content,
                                                      int32_t textHeight,
                                                      const core::Rect& contentBounds,
                                                      FloatingObjectAnchorBox& anchorBox) {
  const int32_t delta = textHeight - contentBounds.Height();
  if (delta == 0) return;
  box.IncreaseHeight(delta);
  // Both boxes change by the same amount, because RefreshFloatingObjectBox later compares their
  // bounds to decide whether to format again.
  anchorBox.IncreaseHeight(delta);
  FloatingObjectAnchorRun* run = box.GetFloatingObjectRun();
  if (!run) return;
  FloatingObjectProperties& properties = run->GetFloatingObjectProperties();
  const core::Size size = properties.ActualSize();
  // The delta is in layout units while the stored size is in model units, hence the conversion
  // before adding.
  const int32_t height = size.Height + Converter().ToModelUnits(delta);
  if (height != content.GetOriginalSize().Height) {
    // The fitted height is the object's own, not a user's edit: no undo step and no change
    // notice inside the pass.
    const bool disabled = properties.DisableHistory();
    properties.SetDisableHistory(true);
    properties.SetActualSize({size.Width, height});
    // Puts back the earlier setting instead of plain false, so history that a caller had already
    // turned off stays off.
    properties.SetDisableHistory(disabled);
  }
  using Alignment = RichTextShapeVerticalAlignment;
  const Alignment alignment = properties.VerticalPositionAlignment();
  // Only these alignments tie the top to the height: 100 more height lifts a centred object by 50
  // and a bottom-aligned one by 100. Otherwise the grown bounds already stand.
  if (alignment != Alignment::Center && alignment != Alignment::Bottom) return;
  // Read before the anchor's new bounds are copied into the box at the end; the difference between
  // the two tops is how far the text must move.
  const int32_t oldTop = box.ContentBounds.Top;
  CreateFloatingObjectSizeAndPositionController()->UpdateFloatingObjectBox(anchorBox);
  // Shifts the finished text layout along with the object instead of formatting it a second time.
  if (box.DocumentLayout())
    box.DocumentLayout()->MoveFirstPageVertically(anchorBox.ContentBounds.Top - oldTop);
  ApplyFloatingObjectBoxBounds(box, anchorBox);
}

// Decides what an anchor does to rows already laid out. NoEffect means it cannot disturb them,
// Stays means formatting goes on from here, and Restart means the caller must resume at
// RestartModelPosition.
FloatingObjectAnchorCheck RowsController::ProcessFloatingObjectAnchor(
    FloatingObjectAnchorBox& anchorBox, const BoxInfo& boxInfo, bool pageIsEmpty) {
  auto* run = dynamic_cast<FloatingObjectAnchorRun*>(boxInfo.GetRun(&pieceTable_));
  if (!run) return FloatingObjectAnchorCheck::NoEffect;
  FloatingObjectsLayout& layout = GetFloatingObjectsLayout();
  if (FloatingObjectBox* existing = layout.GetFloatingObject(run)) {
    // A locked object was placed with wrapping earlier, so meeting its anchor again after a
    // restart ends here and the formatting moves forward.
    if (existing->LockPosition) return FloatingObjectAnchorCheck::NoEffect;
    existing->WasRestart = false;
  }
  anchorBox.SetFloatingObjectRun(run);
  // Must precede the box's creation, which copies these bounds. An excluded run also gets its
  // anchor positioned before the method returns.
  CreateFloatingObjectSizeAndPositionController()->UpdateFloatingObjectBox(anchorBox);
  if (run->ExcludeFromLayout()) return FloatingObjectAnchorCheck::NoEffect;
  if (!anchorBox.GetFloatingObjectBox()) {
    Counted<FloatingObjectBox> box(CreateFloatingObjectBox(anchorBox, *run));
    anchorBox.SetFloatingObjectBox(box.Get());
  }
  if (run->GetFloatingObjectProperties().TextWrapType() == DrawingObjectTextWrapType::None)
    return FloatingObjectAnchorCheck::NoEffect;
  const DocumentModelPosition restart = CalculateRestartPositionDueFloatingObject(anchorBox);
  if (pageIsEmpty || restart.LogPosition == DocumentModelPosition::kNullLogPosition)
    return FloatingObjectAnchorCheck::Stays;
  // Recorded for each candidate position, even when the checks below decide against a restart.
  LastRestartDueToFloatingObjectModelPosition = restart;
  // Restarting at the anchor itself would redo nothing that comes before it, so formatting simply
  // continues.
  if (SameRunAndOffset(restart, anchorBox.GetFirstPosition(&pieceTable_)))
    return FloatingObjectAnchorCheck::Stays;
  // The object joins the layout first, so that the repeated rows flow around it. If a restart is
  // then not allowed, the object still remains in the layout.
  if (!AddFloatingObjectToLayout(anchorBox, boxInfo) || !CanRestartDueFloatingObject())
    return FloatingObjectAnchorCheck::Stays;
  anchorBox.GetFloatingObjectBox()->WasRestart = true;
  RestartModelPosition = restart;
  return FloatingObjectAnchorCheck::Restart;
}

// Supplies the current writing point, the next horizontal position and the top of the current row,
// against which the object's corner is judged.
DocumentModelPosition RowsController::CalculateRestartPositionDueFloatingObject(
    FloatingObjectAnchorBox& anchorBox) {
  FloatingObjectAnchorRun* run = anchorBox.GetFloatingObjectRun(&pieceTable_);
  const bool contained = run && GetFloatingObjectsLayout().ContainsRun(run);
  return CalculateRestartPositionDueFloatingObject(
      anchorBox, anchorBox.ActualBounds, contained,
      {CurrentHorizontalPosition(), currentRow_->Bounds.Top});
}

// Returns null when the hit test does not get down to a row, or when there is no column with rows;
// the caller then restarts nothing.
Row* RowsController::FindLaidOutRowAt(core::Point point) const {
  if (Page* page = LastPage()) {
    RichTextHitTestRequest request;
    request.PieceTable = &pieceTable_;
    request.LogicalPoint = point;
    request.DetailsLevel = DocumentLayoutDetailsLevel::Row;
    request.Accuracy = 192;
    request.IgnoreInvalidAreas = true;
    RichTextHitTestResultCore result(&pageController_->GetDocumentLayout(), &pieceTable_, -1);
    const std::unique_ptr<BoxHitTestCalculator> calculator =
        pageController_->CreateHitTestCalculator(request, result);
    calculator->SetHitPage(page);
    calculator->CalcHitTest(*page);
    return result.IsValid(DocumentLayoutDetailsLevel::Row) ? result.Row : nullptr;
  }
  // Without pages: the row of the current column at the point's height, else the nearest.
  Column* column = currentColumn_ ? currentColumn_->TopLevelColumn() : nullptr;
  if (!column || column->Rows().Empty()) return nullptr;
  const RowCollection& rows = column->Rows();
  // Rows are taken in order. With rows at 0 to 20 and 20 to 40, a height of 20 selects the second,
  // since a bottom equal to the point does not count.
  for (Row* row : rows)
    if (row->Bounds.Bottom > point.Y) return row;
  return rows.Last();
}

DocumentModelPosition RowsController::CalculateRestartPositionDueFloatingObject(
    const Box& box, const core::Rect& bounds, bool contained, core::Point point) {
  // The object lies after everything laid out.
  if (bounds.Left >= point.X && bounds.Top >= point.Y) return DocumentModelPosition::Null();
  // With nothing on the page there is no row to hit, so the restart goes back to the start of the
  // paragraph or of the current row. An object already in the layout needs neither.
  if (LastPageIsEmpty()) {
    if (contained) return DocumentModelPosition::Null();
    // True when the last finished row belongs to another paragraph, meaning that the current row
    // opens this one.
    const bool firstRowOfParagraph =
        !CurrentColumnHasRows() || currentColumn_->Rows().Last()->Paragraph() != paragraph_;
    if (firstRowOfParagraph && paragraph_)
      return DocumentModelPosition::FromParagraphStart(&pieceTable_, paragraph_->Index());
    // In an empty row the box's own position is returned, which ProcessFloatingObjectAnchor
    // recognises as the anchor and answers with Stays.
    return currentRow_->Boxes().Empty()
               ? box.GetFirstPosition(&pieceTable_)
               : currentRow_->Boxes().First()->GetFirstPosition(&pieceTable_);
  }
  // An object that begins left of the text is probed at the paragraph's left edge: with the object
  // at 100 and the paragraph at 300, the search uses 300.
  Row* row = FindLaidOutRowAt({std::max(bounds.Left, paragraphLeft_), bounds.Top});
  if (!row) return DocumentModelPosition::Null();
  const RowCollection* rows = currentColumn_ ? &currentColumn_->TopLevelColumn()->Rows() : nullptr;
  // The search can return a row that does not reach the object. If the column's last row ends at
  // 500 and the object starts at 520, no finished row is affected.
  if (rows && !rows->Empty() && rows->Last() == row && row->Bounds.Bottom < bounds.Top &&
      !RectanglesMeet(row->Bounds, bounds))
    return DocumentModelPosition::Null();
  // A row inside another table is not a restart point; formatting resumes after that table. For a
  // row of the current table the position is null and the row's own start is used.
  if (const TableCellViewInfo* cell = row->GetCellViewInfo(); cell && cell->Cell())
    if (const DocumentModelPosition after = PositionAfterOtherTable(*cell->Cell()->GetTable());
        after.LogPosition != DocumentModelPosition::kNullLogPosition)
      return after;
  return row->GetFirstPosition(&pieceTable_);
}

// Returns null only when the given table is the one being laid out.
DocumentModelPosition RowsController::PositionAfterOtherTable(const Table& table) const {
  const TableCell* currentCell =
      tablesController_->IsInsideTable() ? tablesController_->GetCurrentCell() : nullptr;
  const Table* current = currentCell ? currentCell->GetTable() : nullptr;
  // From the row's table up to the one laid out in the current table (or the outermost).
  const Table* outer = &table;
  // If T1 holds T2 and T2 holds T3, a row in T3 stops at T2 while T1 is current, and climbs to T1
  // when no table is current.
  while (outer != current && outer->ParentCell() && outer->ParentCell()->GetTable() != current)
    outer = outer->ParentCell()->GetTable();
  if (outer == current) return DocumentModelPosition::Null();
  // The first paragraph after it that shows a run.
  const SimpleParagraphCollection& paragraphs = pieceTable_.Paragraphs();
  const int32_t last = paragraphs.Count() - 1;
  // Clamped for a table that ends the story, where no paragraph follows.
  int32_t index = std::min(outer->EndParagraphIndex() + 1, last);
  const VisibleTextFilterBase& filter = *pieceTable_.VisibleTextFilter();
  // The last paragraph is accepted without a visibility check, so the search always ends on a
  // valid index.
  for (; index < last; ++index) {
    const SimpleParagraph* paragraph = paragraphs.GetItem(index);
    bool visible = false;
    for (int32_t run = paragraph->FirstRunIndex(); run <= paragraph->LastRunIndex() && !visible;
         ++run)
      visible = filter.IsRunVisible(run);
    if (visible) break;
  }
  return DocumentModelPosition::FromParagraphStart(&pieceTable_, index);
}

}  // namespace qv::wp
