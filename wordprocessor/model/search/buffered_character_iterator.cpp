// The buffered readers of a story's visible text.
#include "wordprocessor/model/search/buffered_character_iterator.h"

#include <algorithm>
#include <vector>

#include "platform/text/case_mapping.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace buffered_character_iterator_impl {

// Turns the runs of a story into a buffer of visible characters and moves positions by counts of
// such characters. A caller first asks AppendBuffer for enough text, then looks at it by offset,
// then consumes some with ShiftBuffer, which moves offset_ and the current position together.
// Forward, startPosition_ is the current position and endPosition_ marks how far text was read;
// backward the two swap roles. Either way the unconsumed characters are the visible ones between
// the two positions, and the position moves rely on the run index and run start of a position
// agreeing.
constexpr char16_t kObjectMark = u'\uFFFC';
constexpr char16_t kFloatingObjectMark = u'\x08';

// The cast is unchecked, so the position must belong to a SimplePieceTable.
SimplePieceTable* StoryOf(const DocumentModelPosition& position) {
  return static_cast<SimplePieceTable*>(position.PieceTable);
}

// A story without a filter shows all its runs.
bool RunVisible(const SimplePieceTable& story, int32_t runIndex) {
  const VisibleTextFilterBase* filter = story.VisibleTextFilter();
  return !filter || filter->IsRunVisible(runIndex);
}

int32_t RunLength(const SimplePieceTable& story, int32_t runIndex) {
  return story.Runs().GetItem(runIndex)->Length();
}

// The position at the start of the run, `logPosition` characters into the story.
DocumentModelPosition AtRun(SimplePieceTable* story, int32_t runIndex, int32_t runStart,
                            int32_t logPosition) {
  DocumentModelPosition result = DocumentModelPosition::Create(story);
  result.LogPosition = logPosition;
  result.RunStartLogPosition = runStart;
  result.RunIndex = runIndex;
  result.ParagraphIndex = story->Runs().GetItem(runIndex)->Paragraph()->Index();
  return result;
}

}  // namespace buffered_character_iterator_impl

using namespace buffered_character_iterator_impl;

BufferedDocumentCharacterIterator::BufferedDocumentCharacterIterator(
    const DocumentModelPosition& startPosition)
    : startPosition_(startPosition), endPosition_(startPosition) {}

SimplePieceTable* BufferedDocumentCharacterIterator::PieceTable() const {
  return StoryOf(startPosition_);
}

bool BufferedDocumentCharacterIterator::IsRunVisible(int32_t runIndex) const {
  return RunVisible(*PieceTable(), runIndex);
}

core::String BufferedDocumentCharacterIterator::GetRunText(int32_t runIndex, int32_t from,
                                                           int32_t length) const {
  const TextRunBase* run = PieceTable()->Runs().GetItem(runIndex);
  // A paragraph run's text is made up here and the story's text buffer is not consulted for it.
  if (run->IsParagraphRun()) return core::String(static_cast<size_t>(length), u'\r');
  return PieceTable()->TextBuffer().ToString(run->StartIndex() + from, length);
}

// Consumed characters stay in front of or behind the rest until more text is needed. Flushing
// before the read sets offset_ to 0, which lets PopulateBuffer compare the plain buffer size with
// minLength.
void BufferedDocumentCharacterIterator::AppendBuffer(int32_t minLength) {
  if (BufferLength() >= minLength) return;
  if (!buffer_.empty()) FlushBuffer();
  PopulateBuffer(minLength);
  CorrectStartPosition();
}

void BufferedDocumentCharacterIterator::ShiftBuffer(int32_t delta) {
  offset_ += delta;
  DocumentModelPosition position = GetCurrentPosition();
  // The short way is open only in a run already known to be visible. MoveInsideRun leaves the
  // position untouched when it returns false, so the full move below still starts from the old
  // place.
  if (position.RunIndex != knownVisibleRun_ || !MoveInsideRun(position, delta)) {
    position = GetPosition(position, delta);
    // Every move ends in a visible run.
    knownVisibleRun_ = position.RunIndex;
  }
  SetCurrentPosition(position);
}

// Works for both directions because the buffered characters end at endPosition_: counting that
// many visible characters back from it gives the first of them.
void BufferedDocumentCharacterIterator::CorrectStartPosition() {
  if (IsRunVisible(startPosition_.RunIndex)) return;
  const int32_t buffered = BufferLength();
  // Nothing read: the start stays with the reading position.
  startPosition_ = buffered == 0 ? endPosition_ : MovePositionBackward(endPosition_, buffered);
}

bool BufferedDocumentCharacterIterator::Compare(char16_t ch1, char16_t ch2, bool ignoreCase) {
  if (ch1 == ch2) return true;
  return ignoreCase && platform::text::ToLowerChar(ch1) == platform::text::ToLowerChar(ch2);
}

bool BufferedDocumentCharacterIterator::Compare(int32_t offset, char16_t ch,
                                                bool ignoreCase) const {
  const char16_t text = GetCharacters(offset);
  if (!Compare(text, ch, ignoreCase)) return false;
  // Equality is settled first, so the walk over the runs to find the character's run is made only
  // for these two marks.
  if (text != buffered_character_iterator_impl::kObjectMark &&
      text != buffered_character_iterator_impl::kFloatingObjectMark)
    return true;
  return PieceTable()->Runs().GetItem(CharacterPosition(offset).RunIndex)->AsTextRun() != nullptr;
}

DocumentModelPosition BufferedDocumentCharacterIterator::MovePositionForward(
    const DocumentModelPosition& position, int32_t count) {
  SimplePieceTable* story = StoryOf(position);
  const int32_t runCount = story->Runs().Count();
  const int32_t run = position.RunIndex;
  const int32_t length = RunLength(*story, run);
  const int32_t inRun = position.RunOffset();
  const bool visible = RunVisible(*story, run);
  // The comparison is strict: a move that ends exactly at the run's end belongs to the next
  // visible run, which the loop below looks for.
  if (visible && count < length - inRun) {
    DocumentModelPosition result = position;
    result.LogPosition += count;
    return result;
  }
  // counted is the number of visible characters passed and end the log position reached, hidden
  // runs included. With runs 0-5 visible, 5-9 hidden and 9-12 visible, a move of 2 from 3 passes 2
  // characters and lands on 9; a move of 3 lands on 10.
  int32_t counted = visible ? length - inRun : 0;
  int32_t end = position.RunStartLogPosition + length;
  for (int32_t j = run + 1; j < runCount; ++j) {
    const int32_t runLength = RunLength(*story, j);
    if (RunVisible(*story, j)) {
      if (count < counted + runLength) return AtRun(story, j, end, count + end - counted);
      counted += runLength;
    }
    end += runLength;
  }
  RaiseInternalError();
}

DocumentModelPosition BufferedDocumentCharacterIterator::MovePositionBackward(
    const DocumentModelPosition& position, int32_t count) {
  SimplePieceTable* story = StoryOf(position);
  const int32_t run = position.RunIndex;
  const int32_t inRun = position.RunOffset();
  const bool visible = RunVisible(*story, run);
  // Unlike the forward move, landing exactly on the run's start is allowed, since that is where
  // the character moved over begins.
  if (visible && inRun >= count) {
    DocumentModelPosition result = position;
    result.LogPosition -= count;
    return result;
  }
  // The mirror of the forward walk. With runs 0-5 visible, 5-9 hidden and 9-12 visible, a move of
  // 2 back from 10 counts one character down to 9, skips the hidden run and lands on 4.
  int32_t counted = visible ? inRun : 0;
  int32_t end = position.RunStartLogPosition;
  for (int32_t j = run - 1; j >= 0; --j) {
    const int32_t runLength = RunLength(*story, j);
    if (RunVisible(*story, j)) {
      if (counted + runLength >= count) {
        DocumentModelPosition result = AtRun(story, j, end - runLength, end + counted - count);
        return result;
      }
      counted += runLength;
    }
    end -= runLength;
  }
  RaiseInternalError();
}

int32_t BufferedDocumentCharacterIterator::PreviousVisibleCharacter(SimplePieceTable* story,
                                                                    int32_t logPosition) {
  // At the story's start nothing can precede the position. Elsewhere the character just before it
  // is tried first, and only if that is hidden are whole runs walked back: with 5-9 hidden, 8
  // gives 4.
  if (logPosition <= 0) return -1;
  const DocumentModelPosition at = DocumentModelPosition::FromLogPosition(story, logPosition - 1);
  if (RunVisible(*story, at.RunIndex)) return logPosition - 1;
  int32_t start = at.RunStartLogPosition;
  for (int32_t run = at.RunIndex - 1; run >= 0; --run) {
    const int32_t length = RunLength(*story, run);
    start -= length;
    // An empty run holds no character to return, so it is passed over even when visible.
    if (length > 0 && RunVisible(*story, run)) return start + length - 1;
  }
  return -1;
}

int32_t BufferedDocumentCharacterIterator::NextVisibleCharacter(SimplePieceTable* story,
                                                                int32_t logPosition) {
  const int32_t storyEnd = story->DocumentEndLogPosition();
  if (logPosition >= storyEnd) return storyEnd;
  const DocumentModelPosition at = DocumentModelPosition::FromLogPosition(story, logPosition);
  if (RunVisible(*story, at.RunIndex)) return logPosition;
  // The rest of the hidden run is skipped in one step: with 5-9 hidden, 6 goes on at 9.
  int32_t start = at.RunStartLogPosition + RunLength(*story, at.RunIndex);
  const int32_t runCount = story->Runs().Count();
  for (int32_t run = at.RunIndex + 1; run < runCount; ++run) {
    const int32_t length = RunLength(*story, run);
    if (length > 0 && RunVisible(*story, run)) return std::min(start, storyEnd);
    start += length;
  }
  return storyEnd;
}

// Forward.

void BufferedDocumentCharacterIteratorForward::PopulateBuffer(int32_t minLength) {
  // Runs are read to their end, so the buffer may grow beyond minLength. A hidden run adds nothing
  // but still moves endPosition_ on. After the first run, reading always resumes at a run's start.
  SimplePieceTable* story = PieceTable();
  const int32_t runCount = story->Runs().Count();
  // The story's last run, its final paragraph mark, is never read.
  while (static_cast<int32_t>(buffer_.size()) < minLength && endPosition_.RunIndex < runCount - 1) {
    const int32_t run = endPosition_.RunIndex;
    const int32_t length = RunLength(*story, run);
    if (IsRunVisible(run)) {
      const int32_t from = endPosition_.RunOffset();
      if (from < length) buffer_ += GetRunText(run, from, length - from);
    }
    const int32_t next = endPosition_.RunStartLogPosition + length;
    endPosition_ = AtRun(story, run + 1, next, next);
  }
}

bool BufferedDocumentCharacterIteratorForward::MoveInsideRun(DocumentModelPosition& position,
                                                             int32_t delta) const {
  // Reaching the run's end counts as leaving it, because the current character would then be in a
  // later run.
  if (delta >= RunLength(*PieceTable(), position.RunIndex) - position.RunOffset()) return false;
  position.LogPosition += delta;
  return true;
}

void BufferedDocumentCharacterIteratorForward::FlushBuffer() {
  buffer_.erase(0, static_cast<size_t>(offset_));
  offset_ = 0;
}

// Backward.

void BufferedDocumentCharacterIteratorBackward::PopulateBuffer(int32_t minLength) {
  // startPosition_ is where the earlier reads stopped. If it lies inside a run, only the part of
  // that run before it is taken; after that whole runs are read towards the story's start.
  SimplePieceTable* story = PieceTable();
  int32_t logPosition = startPosition_.LogPosition;
  int32_t run = startPosition_.RunIndex;
  const int32_t inRun = startPosition_.RunOffset();
  core::String read;
  if (inRun > 0) {
    if (IsRunVisible(run)) read = GetRunText(run, 0, inRun);
    logPosition = startPosition_.RunStartLogPosition;
  }
  // Runs are gathered nearest first and put in front of the buffer once.
  std::vector<core::String> parts;
  int32_t total = static_cast<int32_t>(buffer_.size() + read.size());
  while (total < minLength && run >= 1) {
    --run;
    const int32_t length = RunLength(*story, run);
    if (IsRunVisible(run)) {
      parts.push_back(GetRunText(run, 0, length));
      total += length;
    }
    logPosition -= length;
  }
  // parts is walked in reverse to restore document order: "de" read before "abc" comes out as
  // "abcde", followed by the partial run.
  core::String front;
  front.reserve(static_cast<size_t>(total));
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) front += *it;
  front += read;
  // Backward indexes count from the buffer's end, so text put in front does not change the index
  // of a character already there.
  buffer_.insert(0, front);
  startPosition_ = AtRun(story, run, logPosition, logPosition);
}

bool BufferedDocumentCharacterIteratorBackward::MoveInsideRun(DocumentModelPosition& position,
                                                              int32_t delta) const {
  // Landing on the run's start stays inside the run, as a backward position stands after the
  // characters still to be read.
  if (delta > position.RunOffset()) return false;
  position.LogPosition -= delta;
  return true;
}

void BufferedDocumentCharacterIteratorBackward::FlushBuffer() {
  // Backward the consumed characters are the last ones in the buffer, so they are cut from its
  // end.
  buffer_.resize(buffer_.size() - static_cast<size_t>(offset_));
  offset_ = 0;
}

}  // namespace qv::wp
