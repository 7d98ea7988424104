// The document formatter's states.
#include "wordprocessor/layout/formatter/document_formatter.h"

#include "wordprocessor/layout/formatter/paragraph_character_formatter.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/visible_text_filter.h"

namespace qv::wp {

using StateType = DocumentFormatterStateType;

DocumentFormatter::DocumentFormatter(PieceTable& pieceTable, RowsController& rowsController,
                                     GdiBoxMeasurer& measurer)
    : pieceTable_(pieceTable),
      rowsController_(rowsController),
      measurer_(measurer),
      paragraphFormatter_(pieceTable, &rowsController, measurer) {
  auto* model = dynamic_cast<DocumentModel*>(pieceTable_.DocumentModel());
  isHeaderFooter_ = !model || model->MainPieceTable() != &pieceTable_;
}

DocumentFormatter::~DocumentFormatter() = default;

void DocumentFormatter::ChangeState(StateType state) {
  state_ = state;
}

void DocumentFormatter::Restart(int32_t paragraphIndex) {
  paragraphIndex_ = paragraphIndex;
  ChangeState(StateType::BeginParagraphFormatting);
}

FormattingProcessResult DocumentFormatter::FormatNextRow() {
  while (!FormatStateStep()) {
  }
  FormattingProcessResult result;
  if (state_ == StateType::ContinueFromParagraph) {
    result.Process = FormattingProcess::ContinueFromParagraph;
    result.ParagraphIndex = nextParagraphIndex_;
  } else if (state_ == StateType::Final) {
    result.Process = FormattingProcess::Finish;
  }
  return result;
}

int32_t DocumentFormatter::FormatAll() {
  int32_t steps = 0;
  while (state_ != StateType::Final && !paragraphFormatter_.ForceFormattingComplete) {
    FormatNextRow();
    ++steps;
  }
  return steps;
}

bool DocumentFormatter::FormatStateStep() {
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
      paragraphIndex_ = nextParagraphIndex_;
      ChangeState(StateType::BeginParagraphFormatting);
      return false;
    case StateType::Final:
      return true;
  }
  return true;
}

bool DocumentFormatter::PrepareParagraphBoxes(SimpleParagraph& paragraph) {
  SimpleParagraphBoxCollection& boxes = paragraph.BoxCollection();
  if (boxes.IsValid() && !isHeaderFooter_) return boxes.Count() > 0;
  ParagraphCharacterFormatter::FormatParagraph(paragraph, measurer_, true);
  return boxes.Count() > 0;
}

bool DocumentFormatter::BeginParagraphFormatting() {
  SimpleParagraph& paragraph = *pieceTable_.Paragraphs().GetItem(paragraphIndex_);
  const VisibleTextFilterBase& filter = *pieceTable_.VisibleTextFilter();
  if (!PrepareParagraphBoxes(paragraph)) {
    ChangeState(StateType::EndHiddenParagraphFormatting);
    return false;
  }
  paragraphFormatter_.BeginParagraphFormatting(
      std::make_unique<ParagraphBoxIterator>(paragraph, pieceTable_, filter), true, false);
  ChangeState(StateType::ContinueParagraphFormatting);
  return false;
}

bool DocumentFormatter::ContinueParagraphFormatting() {
  const FormattingProcessResult result = paragraphFormatter_.FormatNextRow();
  switch (result.Process) {
    case FormattingProcess::ContinueFromParagraph:
      nextParagraphIndex_ = result.ParagraphIndex;
      ChangeState(StateType::ContinueFromParagraph);
      return true;
    case FormattingProcess::Continue:
      return true;
    case FormattingProcess::RestartFromTheStartOfRow:
      // Restarts come from floating objects, which the floating-objects issue places.
      Restart(result.RestartPosition.ParagraphIndex);
      return false;
    case FormattingProcess::Finish:
      ChangeState(StateType::EndParagraphFormatting);
      return false;
  }
  return true;
}

bool DocumentFormatter::EndParagraphFormatting() {
  paragraphFormatter_.EndParagraphFormatting();
  const int32_t count = pieceTable_.Paragraphs().Count();
  const VisibleTextFilterBase& filter = *pieceTable_.VisibleTextFilter();
  int32_t index = paragraphIndex_;
  while (index + 1 < count &&
         !filter.IsRunVisible(pieceTable_.Paragraphs().GetItem(index)->LastRunIndex()))
    ++index;
  paragraphIndex_ = index;
  if (index + 1 >= count) {
    ChangeState(StateType::Final);
  } else {
    ++paragraphIndex_;
    ChangeState(StateType::BeginParagraphFormatting);
  }
  return true;
}

bool DocumentFormatter::EndHiddenParagraphFormatting() {
  if (paragraphIndex_ + 1 < pieceTable_.Paragraphs().Count()) {
    ++paragraphIndex_;
    ChangeState(StateType::BeginParagraphFormatting);
  } else {
    ChangeState(StateType::Final);
  }
  return true;
}

}  // namespace qv::wp
