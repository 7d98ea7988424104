// The paragraph iterator over the story's runs and text buffer.
#include "wordprocessor/layout/formatter/paragraph_iterator.h"

#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/units/chunked_string_builder.h"

namespace qv::wp {

// Reads a paragraph's text by pairing a run index and offset with two values cached from the
// current run: its start in the text buffer and its last offset. This constructor only binds
// references, so a derived constructor has to call Start before the iterator is used. Changes of
// run go through SetRunIndexCore, which refreshes the cache that CurrentChar and Next rely on. The
// filter picks the runs to step over, and the end run found in Start tells Next when to report
// Finished.
ParagraphIteratorBase::ParagraphIteratorBase(SimpleParagraph& paragraph,
                                             SimplePieceTable& pieceTable,
                                             const VisibleTextFilterBase& visibleTextFilter)
    : paragraph_(paragraph), pieceTable_(pieceTable), filter_(visibleTextFilter) {}

void ParagraphIteratorBase::Start(FormatterPosition initial) {
  endRunIndex_ = filter_.FindVisibleParagraphRunForward(paragraph_.LastRunIndex());
  // Stored before the run is set, because SetRunIndexCore replaces only the run index; the initial
  // offset and box index stay.
  position_ = initial;
  SetRunIndexCore(filter_.FindVisibleRunForward(paragraph_.FirstRunIndex()));
}

void ParagraphIteratorBase::SetRunIndexCore(int32_t runIndex) {
  position_.RunIndex = runIndex;
  // An index outside the run list is still stored, but the cached start and last offset keep their
  // earlier values.
  if (runIndex < 0 || runIndex >= pieceTable_.Runs().Count()) return;
  const RunBase* run = pieceTable_.Runs().Items(runIndex);
  runStartIndex_ = run->StartIndex();
  maxOffset_ = run->GetLength() - 1;
}

char16_t ParagraphIteratorBase::CurrentChar() const {
  return pieceTable_.TextBuffer().GetChar(runStartIndex_ + position_.Offset);
}

FormatterPosition ParagraphIteratorBase::GetPreviousPosition() const {
  if (position_.Offset > 0)
    return FormatterPosition::Create(position_.RunIndex, position_.Offset - 1, position_.BoxIndex);
  // With run 2 hidden and run 1 five characters long, stepping back from run 3, offset 0 gives run
  // 1, offset 4.
  const int32_t previous = filter_.GetPrevVisibleRunIndex(position_.RunIndex);
  const RunBase* run = pieceTable_.Runs().Items(previous);
  return FormatterPosition::Create(previous, run->GetLength() - 1, position_.BoxIndex);
}

void ParagraphIteratorBase::SetPosition(FormatterPosition position) {
  SetRunIndexCore(position.RunIndex);
  position_ = position;
}

ParagraphIteratorResult ParagraphIteratorBase::Next() {
  if (position_.Offset < maxOffset_) {
    ++position_.Offset;
    return ParagraphIteratorResult::Success;
  }
  const int32_t count = pieceTable_.Runs().Count();
  int32_t run = position_.RunIndex + 1;
  while (run < count && run < endRunIndex_ && !filter_.IsRunVisible(run)) ++run;
  // With no run left the position does not move: it stays on the last character.
  if (run >= count) return ParagraphIteratorResult::Finished;
  position_.Offset = 0;
  SetRunIndexCore(run);
  return run >= endRunIndex_ ? ParagraphIteratorResult::Finished
                             : ParagraphIteratorResult::RunFinished;
}

ParagraphCharacterIterator::ParagraphCharacterIterator(
    SimpleParagraph& paragraph, SimplePieceTable& pieceTable,
    const VisibleTextFilterBase& visibleTextFilter)
    : ParagraphIteratorBase(paragraph, pieceTable, visibleTextFilter) {
  Start(FormatterPosition::Create(0, 0, 0));
}

}  // namespace qv::wp
