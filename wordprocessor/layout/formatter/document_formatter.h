// The outer loop of primary layout over one story: each FormatNextRow lays out one more row
// (or skips a paragraph that shows nothing, or ends the story), running the character
// formatter on a paragraph whose boxes are not cached and the paragraph box formatter on
// its rows, and restarting a paragraph from a row when the box formatter asks.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/layout/formatter/paragraph_box_formatter.h"

namespace qv::wp {

class DocumentFormattingController;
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
  explicit DocumentFormatter(DocumentFormattingController& controller);
  // A formatter without pages (text laid out in the rows controller's columns only).
  DocumentFormatter(PieceTable& pieceTable, RowsController& rowsController,
                    GdiBoxMeasurer& measurer);
  ~DocumentFormatter();
  DocumentFormatter(const DocumentFormatter&) = delete;
  DocumentFormatter& operator=(const DocumentFormatter&) = delete;

  ParagraphBoxFormatter& ParagraphFormatter() { return paragraphFormatter_; }
  DocumentFormattingController* Controller() const { return controller_; }
  DocumentFormatterStateType State() const { return state_; }
  // The paragraph being formatted; -1 before the first.
  int32_t ParagraphIndex = -1;

  // One step: one row, a paragraph that shows nothing, or the end.
  FormattingProcessResult FormatNextRow();
  // Steps until the story is laid out or a caller's height limit is reached; the steps taken.
  int32_t FormatAll();
  void ChangeState(DocumentFormatterStateType state);
  void ChangeStateContinueFromParagraph(int32_t paragraphIndex);
  // Formatting goes on at the position's paragraph (after ChangeState to a begin state).
  void Restart(const DocumentModelPosition& from) { ParagraphIndex = from.ParagraphIndex - 1; }
  void RestartFromTheStartOfRow(const DocumentModelPosition& position, bool keepFloatingObjects,
                                bool forceRestart);
  void OnNewMeasurementAndDrawingStrategyChanged();

 private:
  enum class StepResult : uint8_t { Continue, Finish };
  StepResult FormatStateStep();
  StepResult BeginParagraphFormatting();
  StepResult ContinueParagraphFormatting();
  StepResult EndParagraphFormatting();
  StepResult EndHiddenParagraphFormatting();
  // The next paragraph begins, or formatting ends after the last.
  void NextParagraphOrFinal(int32_t last);
  static bool IsParagraphFrame(const SimpleParagraph& paragraph);
  // The first pass over the paragraph unless its boxes are cached; whether it shows anything.
  bool PrepareParagraphBoxes(SimpleParagraph& paragraph);
  std::unique_ptr<ParagraphBoxIterator> CreateIterator(SimpleParagraph& paragraph) const;

  PieceTable& pieceTable_;
  DocumentFormattingController* controller_;
  GdiBoxMeasurer& measurer_;
  ParagraphBoxFormatter paragraphFormatter_;
  DocumentFormatterStateType state_ = DocumentFormatterStateType::BeginParagraphFormatting;
  int32_t nextParagraphIndex_ = 0;
  bool isHeaderFooter_ = false;
  DocumentModelPosition startModelPosition_ = DocumentModelPosition::Null();
  bool beginFromParagraphStart_ = true;
};

}  // namespace qv::wp
