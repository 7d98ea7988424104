// The states of the paragraph box formatter: the paragraph starts and the empty row, the
// row-filling states (spaces, words, dashes, inline objects, splits), tabs, breaks,
// hyphenation, the section break after a paragraph mark, floating-object anchors (as far as
// rows need them) and the end states.
#pragma once

#include <cstdint>

#include "wordprocessor/layout/formatter/paragraph_box_formatter.h"
#include "wordprocessor/layout/formatter/paragraph_character_formatter.h"

namespace qv::wp {

class BoxFormatterStateBase : public FormatterStateBase {
 public:
  explicit BoxFormatterStateBase(ParagraphBoxFormatter& formatter) : formatter_(formatter) {}

  ParagraphBoxFormatter& Formatter() const { return formatter_; }
  ParagraphIteratorBase& Iterator() const override { return formatter_.Iterator(); }
  RowsController& Rows() const { return formatter_.RowsController(); }
  virtual ParagraphBoxFormatterState Type() const = 0;
  virtual ParagraphBoxFormatterState StateAfterFloatingObject() const { return Type(); }
  BoxFormatterStateBase* PreviousState = nullptr;
  ParagraphBoxFormatterState StateAfterFinalizePage = ParagraphBoxFormatterState::RowEmpty;
  ParagraphBoxFormatterState StateAfterFinalizeColumn = ParagraphBoxFormatterState::RowEmpty;

  virtual bool CanReuseExistingBox() const { return false; }
  // One step: the first pass's box at the iterator taken whole when the state allows it,
  // else a box scanned from the characters; then fitted and added (or the row ended).
  virtual StateContinueFormatResult ContinueFormat();
  StateContinueFormatResult ScanBoxStep(BoxInfo& boxInfo, Box* box);
  bool AppendBox(BoxInfo&) override { return false; }
  virtual StateContinueFormatResult AppendBoxStep(BoxInfo& boxInfo);
  void MeasureBoxContent(BoxInfo& boxInfo) override { formatter_.MeasureTextOf(boxInfo); }
  bool IsBoxTooLong(const BoxInfo& boxInfo) const override;

  virtual AddBoxResult CanAddBox(BoxInfo& boxInfo) = 0;
  virtual AddBoxResult CanAddBoxWithoutHyphen(BoxInfo& boxInfo) { return CanAddBox(boxInfo); }
  virtual void AddSuccess(BoxInfo& boxInfo) = 0;
  virtual CompleteFormattingResult HorizontalOverfull(BoxInfo& boxInfo) = 0;
  virtual CompleteFormattingResult ColumnOverfull(CanFitCurrentRowToColumnResult canFit,
                                                  BoxInfo& boxInfo) = 0;
  virtual CompleteFormattingResult FinishParagraph();
  virtual CompleteFormattingResult FinishSection();
  virtual CompleteFormattingResult FinishLine(BoxInfo& boxInfo) {
    return formatter_.AddLineBreak(boxInfo);
  }
  virtual CompleteFormattingResult FinishPage(BoxInfo& boxInfo) {
    return formatter_.AddPageBreak(boxInfo, *this);
  }
  virtual CompleteFormattingResult FinishColumn(BoxInfo& boxInfo) {
    return formatter_.AddColumnBreak(boxInfo, *this);
  }
  // The paragraph or the section, by the character under the iterator.
  CompleteFormattingResult FinishParagraphOrSection();
  virtual void ApplyParagraphMarkSize(BoxInfo&) {}
  virtual void ApplyLineBreakMarkSize(BoxInfo&) {}
  virtual void ApplyPageBreakMarkSize(BoxInfo&) {}
  virtual void ApplyColumnBreakMarkSize(BoxInfo&) {}
  // The states that choose the next state after each box (spaces, words, splits, tabs).
  virtual bool SupportsChangeStateManually() const { return false; }
  virtual void ChangeStateManuallyIfNeeded(ParagraphIteratorResult) {}

 protected:
  void ChangeFormatterState(ParagraphBoxFormatterState state) { formatter_.ChangeState(state); }
  // What a scan that reached the paragraph's end does: the mark, or in the hyphenation
  // states the end of the word.
  virtual CompleteFormattingResult FinishScannedParagraph() { return FinishParagraphOrSection(); }
  // Whether a box taken from the first pass is measured again instead of keeping its size
  // (spaces, which justification widens in their rows).
  virtual bool MeasuresReusedBox() const { return false; }
  RunBase* CurrentRun() const;
  bool IsParagraphMarkRun() const;
  bool IsFloatingObjectAnchorRun() const;
  bool IsInlinePictureRun() const;

 private:
  ParagraphBoxFormatter& formatter_;
};

// The state of a member in the 52-state table: made once and selected by ChangeState.
std::unique_ptr<BoxFormatterStateBase> CreateBoxFormatterState(ParagraphBoxFormatterState state,
                                                               ParagraphBoxFormatter& formatter);
// The document formatter's step for a framed paragraph: a paragraph-frame state over the
// formatter's current state, run once.
StateContinueFormatResult FormatParagraphFrameStep(ParagraphBoxFormatter& formatter);
// The paragraph the continue-from-paragraph state holds.
int32_t ContinueFromParagraphIndex(const BoxFormatterStateBase& state);
void SetContinueFromParagraphIndex(BoxFormatterStateBase& state, int32_t paragraphIndex);

}  // namespace qv::wp
