// The outer loop of primary layout over one story: each FormatNextRow lays out one more row
// (or skips a paragraph that shows nothing, or ends the story), running the character
// formatter on a paragraph whose boxes are not cached and the paragraph box formatter on
// its rows. The pages issue completes it with its controller (restarts, frames, pages).
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/layout/formatter/paragraph_box_formatter.h"

namespace qv::wp {

class GdiBoxMeasurer;
class PieceTable;
class RowsController;

enum class DocumentFormatterStateType : uint8_t {
  BeginParagraphFormatting,
  BeginParagraphFormattingFromTheMiddleOfParagraphAndStartOfRow,
  ContinueParagraphFormatting,
  EndParagraphFormatting,
  EndHiddenParagraphFormatting,
  ContinueFromParagraph,
  Final
};

class DocumentFormatter {
 public:
  DocumentFormatter(PieceTable& pieceTable, RowsController& rowsController,
                    GdiBoxMeasurer& measurer);
  ~DocumentFormatter();
  DocumentFormatter(const DocumentFormatter&) = delete;
  DocumentFormatter& operator=(const DocumentFormatter&) = delete;

  ParagraphBoxFormatter& ParagraphFormatter() { return paragraphFormatter_; }
  DocumentFormatterStateType State() const { return state_; }
  int32_t ParagraphIndex() const { return paragraphIndex_; }

  // One step.
  FormattingProcessResult FormatNextRow();
  // Steps until the story is laid out (or a caller's height limit was reached); the number
  // of steps taken.
  int32_t FormatAll();
  // Formatting goes on at the paragraph.
  void Restart(int32_t paragraphIndex);

 private:
  // One call of the current state; true when the step is done.
  bool FormatStateStep();
  bool BeginParagraphFormatting();
  bool ContinueParagraphFormatting();
  bool EndParagraphFormatting();
  bool EndHiddenParagraphFormatting();
  void ChangeState(DocumentFormatterStateType state);
  // The first pass over the paragraph unless its boxes are cached; whether it shows anything.
  bool PrepareParagraphBoxes(SimpleParagraph& paragraph);

  PieceTable& pieceTable_;
  RowsController& rowsController_;
  GdiBoxMeasurer& measurer_;
  ParagraphBoxFormatter paragraphFormatter_;
  DocumentFormatterStateType state_ = DocumentFormatterStateType::BeginParagraphFormatting;
  int32_t paragraphIndex_ = 0;
  int32_t nextParagraphIndex_ = 0;
  bool isHeaderFooter_ = false;
};

}  // namespace qv::wp
