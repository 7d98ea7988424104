// The syllable iterator.
#include "wordprocessor/layout/hyphenation/syllable_box_iterator.h"

#include "wordprocessor/model/base/hyphenation_service.h"

namespace qv::wp {

// Turns one word into a character sequence with hyphen marks inserted at its breaks. The
// constructor takes over the box iterator's position, then HyphenateCurrentWord reads the word
// through that iterator and converts the service's character numbers into formatter positions.
// After that, Next compares each new position with the next pending break and, on a match, makes
// CurrentChar show the mark first. The end of the word, not of the paragraph, ends the walk.
SyllableBoxIterator::SyllableBoxIterator(ParagraphBoxIterator& iterator,
                                         IHyphenationService& service)
    : ParagraphBoxIterator(iterator.Paragraph(), iterator.PieceTable(),
                           iterator.VisibleTextFilter()) {
  ParagraphBoxIterator::SetPosition(iterator.GetCurrentPosition());
  HyphenateCurrentWord(iterator, service);
}

void SyllableBoxIterator::HyphenateCurrentWord(ParagraphBoxIterator& iterator,
                                               IHyphenationService& service) {
  core::String word;
  while (!iterator.IsEnd() && !IsEndOfWord(iterator.CurrentChar())) {
    word.push_back(iterator.CurrentChar());
    // Finished means that the end run was entered or no run is left, so nothing more belongs to
    // the word.
    if (iterator.Next() == ParagraphIteratorResult::Finished) break;
  }
  // Set before the second walk below, because IsEnd compares against it.
  endPos_ = iterator.GetCurrentPosition();
  const std::vector<int32_t> positions = service.Hyphenate(word);
  if (positions.empty()) return;
  const FormatterPosition start = GetCurrentPosition();
  size_t next = 0;
  // Breaks are counted from 1, so the first character of the word is number 1; a break of 3
  // records the position of the third character.
  int32_t count = 1;
  while (next < positions.size() && !IsEnd() &&
         !IsWhiteSpace(ParagraphBoxIterator::CurrentChar())) {
    if (count == positions[next]) {
      hyphenPositions_.push_back(GetCurrentPosition());
      ++next;
    }
    // The base class's step is used so that the positions being collected do not make marks appear
    // during this walk.
    if (ParagraphBoxIterator::Next() == ParagraphIteratorResult::Finished) break;
    ++count;
  }
  if (!hyphenPositions_.empty()) {
    hyphenPosIndex_ = 0;
    hyphenPos_ = hyphenPositions_[0];
  }
  // The walk moved this iterator through the word; it has to stand at the first character again
  // for the caller.
  ParagraphBoxIterator::SetPosition(start);
}

char16_t SyllableBoxIterator::CurrentChar() const {
  return hyphenAtCurrentPosition_ ? kHyphenMark : ParagraphBoxIterator::CurrentChar();
}

// Compares run and offset only; the box index plays no part.
bool SyllableBoxIterator::IsEnd() const {
  const FormatterPosition p = GetCurrentPosition();
  return p.RunIndex > endPos_.RunIndex ||
         (p.RunIndex == endPos_.RunIndex && p.Offset >= endPos_.Offset);
}

void SyllableBoxIterator::AdvanceHyphenPos() {
  if (hyphenPosIndex_ >= 0 && hyphenPosIndex_ + 1 < static_cast<int32_t>(hyphenPositions_.size())) {
    hyphenPos_ = hyphenPositions_[static_cast<size_t>(++hyphenPosIndex_)];
  } else {
    // A run index of -1 tells Next that no break is pending.
    hyphenPosIndex_ = -1;
    hyphenPos_ = FormatterPosition::Create(-1, -1, -1);
  }
}

ParagraphIteratorResult SyllableBoxIterator::Next() {
  // Leaving a mark does not move the position, it only uncovers the character there. With a break
  // before "b", "table" reads t, a, U+001F, b, l, e.
  if (hyphenAtCurrentPosition_) {
    hyphenAtCurrentPosition_ = false;
    AdvanceHyphenPos();
    return ParagraphIteratorResult::Success;
  }
  const ParagraphIteratorResult result = ParagraphBoxIterator::Next();
  if (result == ParagraphIteratorResult::Finished) return result;
  if (hyphenPos_.RunIndex >= 0 && GetCurrentPosition() == hyphenPos_)
    hyphenAtCurrentPosition_ = true;
  // Reaching the end of the word is Finished even if the base class could go on within the run.
  return IsEnd() ? ParagraphIteratorResult::Finished : result;
}

void SyllableBoxIterator::SetPosition(FormatterPosition position) {
  ParagraphBoxIterator::SetPosition(position);
  hyphenAtCurrentPosition_ = false;
  for (size_t i = 0; i < hyphenPositions_.size(); ++i)
    if (position < hyphenPositions_[i]) {
      hyphenPosIndex_ = static_cast<int32_t>(i);
      hyphenPos_ = hyphenPositions_[i];
      return;
    }
}

}  // namespace qv::wp
