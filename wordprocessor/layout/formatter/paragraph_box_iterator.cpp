// The box iterator.
#include "wordprocessor/layout/formatter/paragraph_box_iterator.h"

#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/story/simple_paragraphs.h"

namespace qv::wp {

// Starts at the paragraph's first character with box index 0. Virtual calls that Start makes from
// this constructor's body reach the overrides below; from the base constructor they would not.
ParagraphBoxIterator::ParagraphBoxIterator(SimpleParagraph& paragraph, SimplePieceTable& pieceTable,
                                           const VisibleTextFilterBase& visibleTextFilter)
    : ParagraphIteratorBase(paragraph, pieceTable, visibleTextFilter) {
  Start(FormatterPosition::Create(0, 0, 0));
}

const SimpleParagraphBoxCollection& ParagraphBoxIterator::Boxes() const {
  return Paragraph().BoxCollection();
}

Box* ParagraphBoxIterator::CurrentBox() const {
  const SimpleParagraphBoxCollection& boxes = Boxes();
  // A bad index, or a paragraph with no boxes, gives null instead of an out-of-range read.
  return boxIndex_ >= 0 && boxIndex_ < boxes.Count() ? boxes.GetItem(boxIndex_) : nullptr;
}

FormatterPosition ParagraphBoxIterator::GetCurrentPosition() const {
  FormatterPosition position = ParagraphIteratorBase::GetCurrentPosition();
  position.BoxIndex = boxIndex_;
  return position;
}

FormatterPosition ParagraphBoxIterator::GetPreviousPosition() const {
  FormatterPosition previous = ParagraphIteratorBase::GetPreviousPosition();
  previous.BoxIndex = boxIndex_;
  // A box ends at its run's end at the latest, so a step back into another run is also a step into
  // the previous box.
  if (previous.RunIndex != RunIndex()) {
    // Within one run the box's start decides: if box 4 starts at offset 5 and the iterator stands
    // there, the previous offset 4 lies before it and gets box index 3.
    previous.BoxIndex = boxIndex_ - 1;
  } else if (const Box* box = CurrentBox(); box && previous < box->StartPos()) {
    previous.BoxIndex = boxIndex_ - 1;
  }
  return previous;
}

void ParagraphBoxIterator::SetPosition(FormatterPosition position) {
  ParagraphIteratorBase::SetPosition(position);
  boxIndex_ = position.BoxIndex;
}

ParagraphIteratorResult ParagraphBoxIterator::Next() {
  const ParagraphIteratorResult result = ParagraphIteratorBase::Next();
  const SimpleParagraphBoxCollection& boxes = Boxes();
  const FormatterPosition position = ParagraphIteratorBase::GetCurrentPosition();
  // EndPos is the box's last character, not one past it. For a box over offsets 0 to 4, position 4
  // stays in it and position 5 moves on to the next.
  while (boxIndex_ + 1 < boxes.Count() && boxes.GetItem(boxIndex_)->EndPos() < position)
    ++boxIndex_;
  return result;
}

void ParagraphBoxIterator::NextBox() {
  const SimpleParagraphBoxCollection& boxes = Boxes();
  // On the last box the index stays, and the iterator goes back to that box's own start.
  if (boxIndex_ + 1 < boxes.Count()) ++boxIndex_;
  if (const Box* box = CurrentBox()) {
    FormatterPosition start = box->StartPos();
    // FormatNextBox stores box starts with box index 0, so the real index is written into this
    // copy.
    start.BoxIndex = boxIndex_;
    ParagraphIteratorBase::SetPosition(start);
  }
}

void ParagraphBoxIterator::SetNextPosition(FormatterPosition previous) {
  SetPosition(previous);
  // Calls the base step directly, so the box search in Next() does not run.
  ParagraphIteratorBase::Next();
  boxIndex_ = previous.BoxIndex;
}

}  // namespace qv::wp
