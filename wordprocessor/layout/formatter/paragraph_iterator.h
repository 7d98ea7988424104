// Walking the visible characters of one paragraph, run by run, as the paragraph formatters
// do: the iterator stands on a character and moves one character on, telling when it left
// a run or entered the paragraph's last visible run (its mark).
#pragma once

#include <cstdint>

#include "wordprocessor/model/base/layout_boxes.h"

namespace qv::wp {

class SimpleParagraph;
class SimplePieceTable;
class VisibleTextFilterBase;

class ParagraphIteratorBase {
 public:
  ParagraphIteratorBase(SimpleParagraph& paragraph, SimplePieceTable& pieceTable,
                        const VisibleTextFilterBase& visibleTextFilter);
  virtual ~ParagraphIteratorBase() = default;
  ParagraphIteratorBase(const ParagraphIteratorBase&) = delete;
  ParagraphIteratorBase& operator=(const ParagraphIteratorBase&) = delete;

  SimpleParagraph& Paragraph() const { return paragraph_; }
  SimplePieceTable& PieceTable() const { return pieceTable_; }
  const VisibleTextFilterBase& VisibleTextFilter() const { return filter_; }
  int32_t RunIndex() const { return position_.RunIndex; }
  int32_t Offset() const { return position_.Offset; }
  // The paragraph's last visible run (its mark's).
  int32_t EndRunIndex() const { return endRunIndex_; }
  virtual bool IsEnd() const { return position_.RunIndex >= endRunIndex_; }
  virtual char16_t CurrentChar() const;
  virtual FormatterPosition GetCurrentPosition() const { return position_; }
  // The character before the current one: the previous offset, or the last of the
  // previous visible run.
  virtual FormatterPosition GetPreviousPosition() const;
  virtual void SetPosition(FormatterPosition position);
  // One character on: Success within the run; at its end, on to the next visible run,
  // RunFinished unless that is the end run (or none is left), which is Finished.
  virtual ParagraphIteratorResult Next();

 protected:
  // Called once by derived constructors: the position to start from, moved to the first
  // visible run of the paragraph.
  void Start(FormatterPosition initial);
  void SetRunIndexCore(int32_t runIndex);

 private:
  SimpleParagraph& paragraph_;
  SimplePieceTable& pieceTable_;
  const VisibleTextFilterBase& filter_;
  int32_t maxOffset_ = 0;
  int32_t runStartIndex_ = 0;
  int32_t endRunIndex_ = 0;
  FormatterPosition position_;
};

// The character formatter's iterator: starts at run 0, offset 0, box 0, moved to the
// paragraph's first visible run.
class ParagraphCharacterIterator : public ParagraphIteratorBase {
 public:
  ParagraphCharacterIterator(SimpleParagraph& paragraph, SimplePieceTable& pieceTable,
                             const VisibleTextFilterBase& visibleTextFilter);
};

}  // namespace qv::wp
