// The document formatter's states.
#include "wordprocessor/layout/formatter/document_formatter.h"

#include <algorithm>

#include "wordprocessor/layout/floating/floating_objects_layout.h"
#include "wordprocessor/layout/formatter/box_formatter_states.h"
#include "wordprocessor/layout/formatter/document_formatting_controller.h"
#include "wordprocessor/layout/formatter/paragraph_character_formatter.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/model/formatting/frame_formatting.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

using StateType = DocumentFormatterStateType;

// ChangeState is used here instead of a plain assignment to state_ because it also steps
// ParagraphIndex on and works out isHeaderFooter_.
DocumentFormatter::DocumentFormatter(DocumentFormattingController& controller)
    : pieceTable_(controller.GetPieceTable()),
      controller_(&controller),
      measurer_(controller.Measurer()),
      paragraphFormatter_(pieceTable_, &controller.RowsController(), measurer_) {
  ChangeState(StateType::BeginParagraphFormatting);
}

// With no controller, a restart skips the page reset and reaching the end notifies nobody; the
// states otherwise run the same way.
DocumentFormatter::DocumentFormatter(PieceTable& pieceTable, RowsController& rowsController,
                                     GdiBoxMeasurer& measurer)
    : pieceTable_(pieceTable),
      controller_(nullptr),
      measurer_(measurer),
      paragraphFormatter_(pieceTable, &rowsController, measurer) {
  ChangeState(StateType::BeginParagraphFormatting);
}

DocumentFormatter::~DocumentFormatter() = default;

// Entering either begin state adds one to ParagraphIndex, so callers leave the index on the
// paragraph before the one to format. Code that has already moved the index assigns state_
// directly, otherwise a paragraph would be skipped.
void DocumentFormatter::ChangeState(StateType state) {
  state_ = state;
  if (state == StateType::BeginParagraphFormatting ||
      state == StateType::BeginParagraphFormattingFromTheMiddleOfParagraphAndStartOfRow) {
    auto* model = dynamic_cast<DocumentModel*>(pieceTable_.DocumentModel());
    // True for every piece table but the model's main part, and also when the model is not a
    // DocumentModel. PrepareParagraphBoxes then makes the boxes again instead of reusing valid
    // ones.
    isHeaderFooter_ = !model || model->MainPart() != &pieceTable_;
    ++ParagraphIndex;
  }
}

// The jump is only recorded here: FormatNextRow reports the index first, and the step that runs
// next carries it out.
void DocumentFormatter::ChangeStateContinueFromParagraph(int32_t paragraphIndex) {
  state_ = StateType::ContinueFromParagraph;
  nextParagraphIndex_ = paragraphIndex;
}

void DocumentFormatter::RestartFromTheStartOfRow(const DocumentModelPosition& position,
                                                 bool keepFloatingObjects, bool forceRestart) {
  if (controller_)
    controller_->ResetFromTheStartOfRowAtCurrentPage(position, keepFloatingObjects, forceRestart);
  Restart(position);
  ChangeState(StateType::BeginParagraphFormattingFromTheMiddleOfParagraphAndStartOfRow);
  const SimpleParagraph* paragraph = pieceTable_.Paragraphs().GetItem(position.ParagraphIndex);
  // A restart exactly at the paragraph's start counts as a fresh start of the paragraph. For a
  // paragraph at log position 100, restarting at 100 gives true and at 140 false.
  beginFromParagraphStart_ = position.LogPosition == paragraph->LogPosition();
  startModelPosition_ = position;
}

void DocumentFormatter::OnNewMeasurementAndDrawingStrategyChanged() {
  paragraphFormatter_.OnNewMeasurementAndDrawingStrategyChanged(
      controller_ ? controller_->Measurer() : measurer_);
}

// Runs steps until one returns Finish, which ends this call and not the document. Whether the
// document has ended is read from state_ afterwards; for states other than ContinueFromParagraph
// and Final the default result is returned.
FormattingProcessResult DocumentFormatter::FormatNextRow() {
  while (FormatStateStep() != StepResult::Finish) {
  }
  FormattingProcessResult result;
  if (state_ == StateType::ContinueFromParagraph) {
    result.Process = FormattingProcess::ContinueFromParagraph;
    result.ParagraphIndex = nextParagraphIndex_;
  } else if (state_ == StateType::Final) {
    if (controller_) controller_->NotifyDocumentFormattingComplete();
    result.Process = FormattingProcess::Finish;
  }
  return result;
}

// Returns the number of FormatNextRow calls, the one that reports the end included.
// ForceFormattingComplete is tested before each call, so the count is 0 when it is set beforehand.
int32_t DocumentFormatter::FormatAll() {
  int32_t steps = 0;
  while (!paragraphFormatter_.ForceFormattingComplete) {
    ++steps;
    if (FormatNextRow().Process == FormattingProcess::Finish) break;
  }
  return steps;
}

DocumentFormatter::StepResult DocumentFormatter::FormatStateStep() {
  switch (state_) {
    case StateType::BeginParagraphFormatting:
    case StateType::BeginParagraphFormattingFromTheMiddleOfParagraphAndStartOfRow:
      return BeginParagraphFormatting();
    case StateType::ContinueParagraphFormatting:
      return ContinueParagraphFormatting();
    case StateType::EndParagraphFormatting:
      return EndParagraphFormatting();
    case StateType::EndHiddenParagraphFormatting:
      return EndHiddenParagraphFormatting();
    case StateType::ContinueFromParagraph:
      // ChangeState adds the one taken off here: for target 7 the index becomes 6, then 7.
      ParagraphIndex = nextParagraphIndex_ - 1;
      ChangeState(StateType::BeginParagraphFormatting);
      return StepResult::Continue;
    case StateType::Final:
      return StepResult::Finish;
  }
  return StepResult::Finish;
}

// Returns whether the paragraph has boxes to lay out; false sends it to the hidden-paragraph
// state.
bool DocumentFormatter::PrepareParagraphBoxes(SimpleParagraph& paragraph) {
  // A restart inside a paragraph keeps the boxes as they are, since CreateIterator searches them
  // for the restart position.
  if (state_ == StateType::BeginParagraphFormattingFromTheMiddleOfParagraphAndStartOfRow)
    return true;
  SimpleParagraphBoxCollection& boxes = paragraph.BoxCollection();
  if (boxes.IsValid() && !isHeaderFooter_) {
    // Runs inserted or removed before the paragraph since its boxes were made move its
    // run indexes: the cached boxes follow before rows take them.
    boxes.SetParagraphStartRunIndex(paragraph.FirstRunIndex());
    return boxes.Count() > 0;
  }
  ParagraphCharacterFormatter::FormatParagraph(paragraph, measurer_, true);
  return boxes.Count() > 0;
}

// Reads state_ to tell a restart from a plain start, so it must be called before the state moves
// on. A plain start gets the iterator as constructed.
std::unique_ptr<ParagraphBoxIterator> DocumentFormatter::CreateIterator(
    SimpleParagraph& paragraph) const {
  const VisibleTextFilterBase& filter = *pieceTable_.VisibleTextFilter();
  auto iterator = std::make_unique<ParagraphBoxIterator>(paragraph, pieceTable_, filter);
  if (state_ != StateType::BeginParagraphFormattingFromTheMiddleOfParagraphAndStartOfRow)
    return iterator;
  int32_t run = startModelPosition_.RunIndex;
  // For example, log position 120 in a run that starts at 112 gives offset 8.
  int32_t offset = startModelPosition_.LogPosition - startModelPosition_.RunStartLogPosition;
  // The offset belonged to the hidden run, so it is dropped when the next visible run takes its
  // place.
  if (!filter.IsRunVisible(run)) {
    run = filter.GetNextVisibleRunIndex(run);
    offset = 0;
  }
  const SimpleParagraphBoxCollection& boxes = paragraph.BoxCollection();
  const FormatterPosition target = FormatterPosition::Create(run, offset, 0);
  // Finds the first box that does not end before the target, which relies on the boxes being in
  // order of their end positions. With boxes ending at offsets 4, 5 and 11 of the run and target
  // 5, mid 1 lowers high to 0, mid 0 raises low to 1, and box 1 is chosen.
  int32_t low = 0;
  int32_t high = boxes.Count() - 1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    if (boxes.GetItem(mid)->EndPos() < target)
      low = mid + 1;
    else
      high = mid - 1;
  }
  // When every box ends before the target, low equals the count and is pulled back to the last
  // box; with no boxes the index is 0.
  iterator->SetPosition(
      FormatterPosition::Create(run, offset, std::min(low, std::max(0, boxes.Count() - 1))));
  return iterator;
}

// Sends the paragraph one of four ways: hidden, the start of a frame, already inside a frame, or
// ordinary rows. A FrameParagraphIndex of -1 means that no frame's text is being laid out;
// otherwise both frame branches are passed by and the paragraph gets ordinary rows.
DocumentFormatter::StepResult DocumentFormatter::BeginParagraphFormatting() {
  SimpleParagraph& paragraph = *pieceTable_.Paragraphs().GetItem(ParagraphIndex);
  const bool fromTheStart =
      state_ != StateType::BeginParagraphFormattingFromTheMiddleOfParagraphAndStartOfRow ||
      beginFromParagraphStart_;
  if (!PrepareParagraphBoxes(paragraph)) {
    state_ = StateType::EndHiddenParagraphFormatting;
    return StepResult::Continue;
  }
  RowsController& rows = paragraphFormatter_.RowsController();
  ParagraphFramesLayout& frames = rows.GetParagraphFramesLayout();
  const int32_t last = pieceTable_.Paragraphs().Count() - 1;
  if (rows.FrameParagraphIndex == -1 && IsParagraphFrame(paragraph) &&
      !frames.ContainsParagraph(paragraph)) {
    // A frame starts here: its paragraphs are laid out inside it, the main text goes on
    // after the last of them.
    paragraphFormatter_.BeginParagraphFormatting(CreateIterator(paragraph), fromTheStart, true);
    const StateContinueFormatResult result = FormatParagraphFrameStep(paragraphFormatter_);
    if (rows.FrameParagraphIndex != -1) {
      // A frame begun at paragraph 4 that leaves FrameParagraphIndex at 6 moves ParagraphIndex to
      // 6 and sets the frame's last paragraph to 6, so the main text goes on at 7. The reset to -1
      // below lets later paragraphs be tested for frames again.
      ParagraphIndex = rows.FrameParagraphIndex;
      if (ParagraphFrameBox* frame = frames.Items().Last())
        frame->LastParagraphIndex = std::max(frame->ParagraphIndex(), ParagraphIndex);
      rows.FrameParagraphIndex = -1;
    }
    if (result == StateContinueFormatResult::RestartDueFloatingObject) {
      // The position is copied before the shared field is cleared, so the restart request is used
      // once. Returning Continue makes the restarted paragraph begin within the same FormatNextRow
      // call.
      const DocumentModelPosition restart = rows.RestartModelPosition;
      rows.RestartModelPosition = DocumentModelPosition::Null();
      RestartFromTheStartOfRow(restart, true, false);
      return StepResult::Continue;
    }
    NextParagraphOrFinal(last);
    return StepResult::Finish;
  }
  if (rows.FrameParagraphIndex == -1 && frames.ContainsParagraph(paragraph)) {
    // Laid out inside a frame already.
    NextParagraphOrFinal(last);
    // No row was made here, so the caller's loop goes straight on to the next paragraph.
    return StepResult::Continue;
  }
  paragraphFormatter_.BeginParagraphFormatting(CreateIterator(paragraph), fromTheStart, false);
  // Set only after CreateIterator has looked at the begin state; an earlier change would lose the
  // restart position.
  state_ = StateType::ContinueParagraphFormatting;
  return StepResult::Continue;
}

// The index is advanced here, so state_ is assigned directly: going through ChangeState would
// advance it a second time.
void DocumentFormatter::NextParagraphOrFinal(int32_t last) {
  if (ParagraphIndex < last) {
    ++ParagraphIndex;
    state_ = StateType::BeginParagraphFormatting;
  } else {
    state_ = StateType::Final;
  }
}

bool DocumentFormatter::IsParagraphFrame(const SimpleParagraph& paragraph) {
  const std::unique_ptr<MergedFrameProperties> properties =
      paragraph.GetActualFrameProperties(false);
  return properties && properties->IsParagraphFrame();
}

// Turns the paragraph formatter's result into a step. Continue leaves state_ alone, so the next
// FormatNextRow call comes back here for another row, while a restart or the paragraph's end is
// handled before control returns to the caller.
DocumentFormatter::StepResult DocumentFormatter::ContinueParagraphFormatting() {
  const FormattingProcessResult result = paragraphFormatter_.FormatNextRow();
  switch (result.Process) {
    case FormattingProcess::ContinueFromParagraph:
      ChangeStateContinueFromParagraph(result.ParagraphIndex);
      return StepResult::Finish;
    case FormattingProcess::Continue:
      return StepResult::Finish;
    case FormattingProcess::RestartFromTheStartOfRow:
      RestartFromTheStartOfRow(result.RestartPosition, true, result.ForceRestart);
      return StepResult::Continue;
    case FormattingProcess::Finish:
      state_ = StateType::EndParagraphFormatting;
      return StepResult::Continue;
  }
  return StepResult::Finish;
}

DocumentFormatter::StepResult DocumentFormatter::EndParagraphFormatting() {
  paragraphFormatter_.EndParagraphFormatting();
  const auto& paragraphs = pieceTable_.Paragraphs();
  const int32_t count = paragraphs.Count();
  const VisibleTextFilterBase& filter = *pieceTable_.VisibleTextFilter();
  // Paragraphs whose last run is hidden are joined to the one after them and stepped over. If the
  // marks of 2 and 3 are hidden and that of 4 is visible, the index goes from 2 to 4 and
  // formatting resumes at 5.
  int32_t index = ParagraphIndex;
  // The last paragraph ends the search (its mark shows in every story).
  while (index + 1 < count && !filter.IsRunVisible(paragraphs.GetItem(index)->LastRunIndex()))
    ++index;
  // Paragraphs in cells that continue a vertical merge are passed over as well, up to the first
  // paragraph outside such a cell.
  while (index + 1 < count) {
    const CustomTableCell* cell = paragraphs.GetItem(index + 1)->GetCellCore();
    if (!cell || !cell->IsContinueVerticalMerging()) break;
    ++index;
  }
  // Stored before any ChangeState below, which adds one to reach the next paragraph to format.
  ParagraphIndex = index;
  // While a frame's text is laid out, it ends with the last paragraph of the frame.
  if (paragraphFormatter_.RowsController().FrameParagraphIndex != -1 && index + 1 < count) {
    const std::unique_ptr<MergedFrameProperties> frame =
        paragraphs.GetItem(index)->GetActualFrameProperties(false);
    if (frame && frame->IsParagraphFrame()) {
      // The frame goes on only while the next paragraph's frame properties can merge with this
      // one's. Otherwise Final ends the run even though paragraphs remain, after leaving the
      // current table if the last paragraph was in a cell.
      const std::unique_ptr<MergedFrameProperties> next =
          paragraphs.GetItem(index + 1)->GetMergedFrameProperties();
      if (next && frame->CanMerge(*next)) {
        ChangeState(StateType::BeginParagraphFormatting);
      } else {
        if (paragraphs.GetItem(index)->IsInCell())
          paragraphFormatter_.RowsController().TablesController().LeaveCurrentTableCore();
        state_ = StateType::Final;
      }
      return StepResult::Finish;
    }
  }
  if (index + 1 >= count)
    state_ = StateType::Final;
  else
    ChangeState(StateType::BeginParagraphFormatting);
  return StepResult::Finish;
}

// Ends a paragraph that gave no boxes. An existing iterator is moved to the first run after the
// paragraph, unless the paragraph holds the last run; the step then returns Finish although no row
// was made.
DocumentFormatter::StepResult DocumentFormatter::EndHiddenParagraphFormatting() {
  const SimpleParagraph* paragraph = pieceTable_.Paragraphs().GetItem(ParagraphIndex);
  if (paragraphFormatter_.HasIterator() &&
      paragraph->LastRunIndex() + 1 < pieceTable_.Runs().Count())
    paragraphFormatter_.Iterator().SetPosition(
        FormatterPosition::Create(paragraph->LastRunIndex() + 1, 0, 0));
  if (ParagraphIndex + 1 < pieceTable_.Paragraphs().Count())
    ChangeState(StateType::BeginParagraphFormatting);
  else
    state_ = StateType::Final;
  return StepResult::Finish;
}

}  // namespace qv::wp
