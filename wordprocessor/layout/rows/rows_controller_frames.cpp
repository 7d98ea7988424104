// The rows controller's paragraph frames: a framed paragraph met in a row places its frame on
// the page with the frame's paragraphs laid out inside it, and restarts formatting where the
// frame now covers rows already laid out.
#include <algorithm>

#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/floating/floating_object_placement.h"
#include "wordprocessor/layout/floating/floating_objects_layout.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_paragraphs.h"

namespace qv::wp {

namespace {
// It stands in for no limit on height, so the frame's text is laid out in one column and the real
// height is read from the rows afterwards.
constexpr int32_t kUnboundedFrameHeight = 0x1FFFFFFF;

// Null when the box has no run, which callers take as having no frame to deal with.
SimpleParagraph* ParagraphOfRun(const BoxInfo& boxInfo, PieceTable& pieceTable) {
  RunBase* run = boxInfo.GetRun(&pieceTable);
  return run ? static_cast<SimpleParagraph*>(run->Paragraph()) : nullptr;
}

// A frame without merged properties counts as None, so it neither restarts formatting nor gets its
// position locked.
ParagraphFrameTextWrapType WrapTypeOf(const ParagraphFrameBox& frame) {
  const std::unique_ptr<MergedFrameProperties> properties = frame.GetFrameProperties();
  return properties ? properties->Info().TextWrapType() : ParagraphFrameTextWrapType::None;
}

// Every bounds keeps its top-left and width and takes the height.
void SetFrameHeight(ParagraphFrameBox& frame, int32_t height) {
  for (core::Rect* r : {&frame.Bounds, &frame.ShapeBounds, &frame.ContentBounds,
                        &frame.ExtendedBounds, &frame.ActualBounds})
    r->Bottom = r->Top + height;
  // The size bounds go through a getter and a setter, so a copy is changed and then written back.
  core::Rect size = frame.ActualSizeBounds();
  size.Bottom = size.Top + height;
  frame.SetActualSizeBounds(size);
}

// Every bounds moves left by the shift and takes the width.
void SetFrameLeftAndWidth(ParagraphFrameBox& frame, int32_t shift, int32_t width) {
  const auto apply = [&](core::Rect& r) {
    r.Left -= shift;
    // Right is taken from the Left already moved: with Left 100, shift 30 and width 60 the
    // rectangle becomes 70 to 130.
    r.Right = r.Left + width;
  };
  for (core::Rect* r : {&frame.Bounds, &frame.ShapeBounds, &frame.ContentBounds,
                        &frame.ExtendedBounds, &frame.ActualBounds})
    apply(*r);
  core::Rect size = frame.ActualSizeBounds();
  apply(size);
  frame.SetActualSizeBounds(size);
}
}  // namespace

void RowsController::ApplyParagraphFrameBoxBounds(ParagraphFrameBox& frameBox,
                                                  const ParagraphFrameBox& source) {
  // Two targets take a different member of the source: ExtendedBounds comes from ActualBounds and
  // Bounds from ShapeBounds. The source may be the frame itself, and then just these two can
  // change, because the members read here are assigned nothing but their own values.
  frameBox.ExtendedBounds = source.ActualBounds;
  frameBox.Bounds = source.ShapeBounds;
  frameBox.ShapeBounds = source.ShapeBounds;
  frameBox.ActualBounds = source.ActualBounds;
  frameBox.ContentBounds = source.ContentBounds;
  frameBox.SetActualSizeBounds(source.ActualSizeBounds());
}

// True lets the row go on; false means RestartModelPosition is set and formatting has to start
// again from there. A frame already in the layout is preferred to the one in the box, so the state
// kept on it from an earlier pass counts.
bool RowsController::ProcessParagraphFrame(const BoxInfo& boxInfo, bool pageIsEmpty) {
  SimpleParagraph* paragraph = ParagraphOfRun(boxInfo, pieceTable_);
  if (!paragraph) return true;
  ParagraphFrameBox* frame = GetParagraphFramesLayout().GetFloatingObject(*paragraph);
  if (frame) {
    // AddParagraphFrameToLayout sets this lock on a wrapping frame. Without this early return, the
    // pass after a restart would meet the same frame and work out a restart again.
    if (frame->LockPosition) return true;
    frame->WasRestart = false;
  } else {
    frame = dynamic_cast<ParagraphFrameBox*>(boxInfo.Box);
  }
  if (!frame) return true;
  CreateFloatingObjectSizeAndPositionController()->UpdateParagraphFrameBox(*frame);
  // Without rows in the column, or without wrapping, no restart position is worked out.
  if (pageIsEmpty || WrapTypeOf(*frame) == ParagraphFrameTextWrapType::None) return true;
  const DocumentModelPosition restart = CalculateRestartPositionDueParagraphFrame(*frame);
  if (restart.LogPosition == DocumentModelPosition::kNullLogPosition) return true;
  // A restart at the frame paragraph's own first run is just recorded: the frame is not added to
  // the layout here and formatting goes on.
  if (restart.RunIndex == paragraph->FirstRunIndex()) {
    LastRestartDueToFloatingObjectModelPosition = restart;
    return true;
  }
  // The order matters: the frame is formatted and put in the layout before the question whether a
  // restart is possible. If it is not, the frame stays in the layout and the row simply goes on.
  if (!AddParagraphFrameToLayout(*frame, boxInfo) || !CanRestartDueFloatingObject()) return true;
  frame->WasRestart = true;
  RestartModelPosition = restart;
  LastRestartDueToFloatingObjectModelPosition = restart;
  return false;
}

DocumentModelPosition RowsController::CalculateRestartPositionDueParagraphFrame(
    ParagraphFrameBox& frameBox) {
  const SimpleParagraph* paragraph = frameBox.GetParagraph();
  // Tells the shared floating object calculation whether this paragraph's frame is already in the
  // layout.
  const bool contained = paragraph && GetParagraphFramesLayout().ContainsParagraph(*paragraph);
  return CalculateRestartPositionDueFloatingObject(
      frameBox, frameBox.ActualBounds, contained,
      {CurrentHorizontalPosition(), currentRow_->Bounds.Top});
}

// False means nothing was changed, because there is no paragraph or its frame is already in the
// layout. Otherwise bounds come first, then the text, which may resize the frame, and then the
// entry in the layout.
bool RowsController::AddParagraphFrameToLayout(ParagraphFrameBox& frameBox,
                                               const BoxInfo& boxInfo) {
  SimpleParagraph* paragraph = ParagraphOfRun(boxInfo, pieceTable_);
  ParagraphFramesLayout& layout = GetParagraphFramesLayout();
  if (!paragraph || layout.ContainsParagraph(*paragraph)) return false;
  frameBox.SetStartPos(boxInfo.StartPos);
  const auto* source = dynamic_cast<const ParagraphFrameBox*>(boxInfo.Box);
  ApplyParagraphFrameBoxBounds(frameBox, source ? *source : frameBox);
  FormatParagraphFrameTextBox(frameBox);
  layout.AddParagraphFrameBox(&frameBox);
  // Recreated after the frame has joined the layout, so that the new controller is built with the
  // frame in place.
  RecreateHorizontalPositionController();
  if (WrapTypeOf(frameBox) != ParagraphFrameTextWrapType::None) frameBox.LockPosition = true;
  return true;
}

// Lays out the frame's paragraphs in a document layout of their own, then fits the frame to the
// result. A frame width of zero means the text is first laid out at the column's width and the
// frame then shrinks to its longest row.
void RowsController::FormatParagraphFrameTextBox(ParagraphFrameBox& frameBox) {
  const std::unique_ptr<MergedFrameProperties> properties = frameBox.GetFrameProperties();
  if (!properties) return;
  TextBoxContentType content(&pieceTable_);
  TextBoxFloatingObjectContentPrinter printer(content, measurer_, LastPage());
  printer.FrameParagraphIndex = frameBox.ParagraphIndex();
  const core::Rect contentBounds = frameBox.ContentBounds;
  const bool hasWidth = properties->Width() != 0;
  const int32_t columnWidth = currentColumn_ ? currentColumn_->ActualSizeBounds().Width() : 0;
  const int32_t width = hasWidth ? contentBounds.Width() : columnWidth;
  printer.SetColumnLocation({contentBounds.Left, contentBounds.Top});
  printer.SetColumnSize({width, kUnboundedFrameHeight});
  printer.Format(kUnboundedFrameHeight);
  FrameParagraphIndex = printer.FrameParagraphIndex;
  // The printer moves its paragraph index on while formatting; the maximum keeps the last
  // paragraph from falling before the frame's first.
  frameBox.LastParagraphIndex = std::max(frameBox.ParagraphIndex(), printer.FrameParagraphIndex);
  frameBox.SetDocumentLayout(printer.TakeDocumentLayout());
  DocumentLayout* layout = frameBox.DocumentLayout();
  if (!layout || layout->Pages.Empty() || layout->Pages.First()->Areas().Empty()) return;
  PageArea* area = layout->Pages.First()->Areas().First();
  Column* column = area->Columns().Empty() ? nullptr : area->Columns().First();
  if (!column || column->Rows().Empty()) return;
  const RowCollection& rows = column->Rows();
  const int32_t textHeight = rows.Last()->Bounds.Bottom - rows.First()->Bounds.Top;
  const ParagraphFrameHorizontalRule rule = properties->Info().HorizontalRule();
  // Auto takes the text's height whatever it is, while AtLeast just grows: a content height of 300
  // becomes 450 for text of 450 but stays 300 for text of 200. Any other rule keeps the height
  // given.
  if (rule == ParagraphFrameHorizontalRule::Auto ||
      (rule == ParagraphFrameHorizontalRule::AtLeast &&
       frameBox.ContentBounds.Height() < textHeight))
    SetFrameHeight(frameBox, textHeight);
  if (!hasWidth) {
    // The frame is as wide as its longest row, without trailing spaces and line breaks.
    const int32_t columnLeft = contentBounds.Left;
    // Starting at the column's left makes the used width zero when no row holds visible content.
    int32_t right = columnLeft;
    for (const Row* row : rows) {
      const auto& boxes = row->Boxes();
      for (int32_t i = boxes.Count() - 1; i >= 0; --i) {
        const auto* box = static_cast<const Box*>(boxes[i]);
        if (box->IsLineBreak() || !box->IsNotWhiteSpaceBox()) continue;
        right = std::max(right, box->Bounds.Right);
        break;
      }
    }
    const int32_t usedWidth = right - columnLeft;
    using Alignment = ParagraphFrameHorizontalPositionAlignment;
    int32_t shift = 0;
    // The left edge so far is the point to align to. With left 200 and a used width of 80, Center
    // gives 160 to 240, Right and Outside give 120 to 200, and the rest keep 200 to 280.
    switch (properties->HorizontalPositionAlignment()) {
      case Alignment::Center:
        shift = usedWidth / 2;
        break;
      case Alignment::Right:
      case Alignment::Outside:
        shift = usedWidth;
        break;
      default:
        break;
    }
    SetFrameLeftAndWidth(frameBox, shift, usedWidth);
    if (shift != 0)
      for (Row* row : rows) {
        // Rows and boxes carry their own positions, so each must move by the same shift or the
        // text would stand outside its frame.
        row->Bounds.Left -= shift;
        row->Bounds.Right -= shift;
        for (auto* item : row->Boxes()) {
          auto* box = static_cast<Box*>(item);
          box->Bounds.Left -= shift;
          box->Bounds.Right -= shift;
        }
      }
  }
  // The frame's page area and column stand where its text is.
  const core::Rect& bounds = frameBox.ContentBounds;
  // Read after the resizing above, so the final left, width and height are used.
  const core::Rect columnBounds{bounds.Left, bounds.Top, bounds.Right,
                                bounds.Top + frameBox.ActualSizeBounds().Height()};
  area->Bounds = columnBounds;
  column->Bounds = columnBounds;
}

CanFitCurrentRowToColumnResult RowsController::CanFitCurrentRowWithFrameToColumn(
    const BoxInfo& newBoxInfo) {
  // A run past the page's last one ends the column, but just when the column already has rows; an
  // empty column goes on to the checks below.
  if (newBoxInfo.StartPos.RunIndex > columnController_->PageLastRunIndex() &&
      CurrentColumnHasRows())
    return CanFitCurrentRowToColumnResult::PlainRowNotFitted;
  // Frame boxes bypass the height check: the answer depends on whether ProcessParagraphFrame asks
  // for a restart. A frame box whose paragraph has no merged frame properties is measured like any
  // other.
  if (dynamic_cast<ParagraphFrameBox*>(newBoxInfo.Box))
    if (const SimpleParagraph* paragraph = ParagraphOfRun(newBoxInfo, pieceTable_);
        paragraph && paragraph->HasMergedFrameProperties())
      return ProcessParagraphFrame(newBoxInfo, !CurrentColumnHasRows())
                 ? CanFitCurrentRowToColumnResult::RowFitted
                 : CanFitCurrentRowToColumnResult::RestartDueFloatingObject;
  return CanFitCurrentRowToColumnCore(CalcNewCurrentRowHeight(newBoxInfo));
}

}  // namespace qv::wp
