// The sliding regular-expression window over a story's visible text.
#include "wordprocessor/model/search/buffered_regex_search.h"

#include <algorithm>

#include "wordprocessor/model/search/buffered_character_iterator.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

using platform::text::RegexMatch;

// Searches an interval of a story with a regular expression through a window, buffer_, of at most
// bufferSize_ visible characters. Match and Matches first work out the interval, widened by a
// character of context on each side where the story goes on, then reset the state, and then
// repeat: fill the window, match in it, shift it. The derived classes supply the direction through
// the iterator, the filling and the choice of match. buffer_, bufferStartPosition_,
// currentInputPosition_ and bufferOffset_ describe one window and must change together.
BufferedRegexSearchBase::BufferedRegexSearchBase(PieceTable* pieceTable, int32_t bufferShiftSize,
                                                 int32_t bufferSize,
                                                 std::shared_ptr<const platform::text::Regex> regex)
    : bufferSize_(std::max(bufferSize, 1)),
      bufferShiftSize_(std::max(bufferShiftSize, 1)),
      regex_(std::move(regex)),
      bufferStartPosition_(DocumentModelPosition::Create(pieceTable)),
      currentInputPosition_(DocumentModelPosition::Create(pieceTable)),
      pieceTable_(pieceTable) {
  buffer_.reserve(static_cast<size_t>(bufferSize_));
}

// The window is twice the shift, so neighbouring windows share half their text. For a length of
// 100, a match on characters 150 to 229 is cut off by the first window, 0 to 199, but stands at 50
// to 129 after a shift of 100.
BufferedRegexSearchBase::BufferedRegexSearchBase(PieceTable* pieceTable,
                                                 int32_t maxGuaranteedSearchResultLength,
                                                 std::shared_ptr<const platform::text::Regex> regex)
    : BufferedRegexSearchBase(pieceTable, maxGuaranteedSearchResultLength,
                              2 * maxGuaranteedSearchResultLength, std::move(regex)) {}

BufferedRegexSearchBase::~BufferedRegexSearchBase() = default;

// Clears what an earlier search left, so one searcher can serve several calls. A zero
// bufferOffset_ marks the first window, which the matching below treats differently from later
// ones.
void BufferedRegexSearchBase::Initialize(int32_t /*start*/, int32_t /*end*/,
                                         const DocumentModelPosition& currentPosition) {
  bufferStartPosition_ = currentPosition;
  currentInputPosition_ = currentPosition;
  buffer_.clear();
  bufferOffset_ = 0;
}

void BufferedRegexSearchBase::CalculateSearchInterval(int32_t start, int32_t end) {
  searchInfo_ = 0;
  const int32_t storyEnd = pieceTable_->DocumentEndLogPosition();
  // One visible character on each side: the character before the interval, and the one
  // at or after its end.
  if (start > 0) {
    // The flags record which sides were widened, so that the context character can be kept out of
    // a match later. In a story without hidden text, 5 to 12 becomes 4 to 13 when it ends beyond
    // 12.
    startPosition_ = std::max(
        0, BufferedDocumentCharacterIterator::PreviousVisibleCharacter(pieceTable_, start));
    searchInfo_ |= 1u << static_cast<unsigned>(RegexSearchInfo::StartExtended);
  } else {
    startPosition_ = start;
  }
  if (end < storyEnd) {
    endPosition_ = std::min(
        storyEnd, BufferedDocumentCharacterIterator::NextVisibleCharacter(pieceTable_, end) + 1);
    searchInfo_ |= 1u << static_cast<unsigned>(RegexSearchInfo::EndExtended);
  } else {
    endPosition_ = end;
  }
}

bool BufferedRegexSearchBase::TrySkipStartExtension(SearchConditions& conditions) const {
  if (!HasInfo(RegexSearchInfo::StartExtended)) return false;
  // Both change together to keep the end of the searched part where it was; the context character
  // itself stays in Input.
  conditions.StartIndex += 1;
  conditions.Length -= 1;
  return true;
}

bool BufferedRegexSearchBase::TrySkipEndExtension(SearchConditions& conditions) const {
  if (!HasInfo(RegexSearchInfo::EndExtended)) return false;
  conditions.Length -= 1;
  return true;
}

// The base version fits the backward search: the window's end is the side already searched, so
// characters are dropped there and bufferStartPosition_ holds. The forward search overrides it.
void BufferedRegexSearchBase::ShiftSearchBuffer(int32_t delta) {
  delta = std::min(delta, WindowLength());
  bufferOffset_ += delta;
  buffer_.resize(buffer_.size() - static_cast<size_t>(delta));
}

std::unique_ptr<BufferedRegexSearchResult> BufferedRegexSearchBase::Match(int32_t start,
                                                                          int32_t end) {
  // The interval comes first, since GetInitialPosition reads the bounds it sets. The iterator is
  // then created at the position that Initialize stored.
  CalculateSearchInterval(start, end);
  Initialize(start, end, GetInitialPosition());
  const std::unique_ptr<BufferedDocumentCharacterIterator> iterator =
      CreateIterator(bufferStartPosition_);
  while (true) {
    FillBuffer(*iterator);
    // With nothing left to read, each shift still removes at least one character, so the window
    // ends up empty and the search stops without a result.
    if (buffer_.empty()) return nullptr;
    SearchConditions conditions(buffer_);
    RegexMatch match = MatchInBuffer(conditions);
    if (match.Success())
      return std::make_unique<BufferedRegexSearchResult>(regex_, bufferStartPosition_,
                                                         std::move(match));
    ShiftSearchBuffer(bufferShiftSize_);
  }
}

bool BufferedRegexSearchBase::FindAllInBuffer(BufferedRegexSearchResultCollection& results) {
  bool appended = false;
  SearchConditions conditions(buffer_);
  while (true) {
    RegexMatch match = MatchInBuffer(conditions);
    if (!match.Success()) return appended;
    const int32_t position = GetAbsolutePosition(match);
    // This has to come before the match is moved into a result below, as it reads the match.
    AdvanceConditions(match, conditions);
    // Windows overlap, so a match may turn up a second time. Only a position beyond the last
    // stored one is new; the others are passed over, though the search conditions have already
    // advanced.
    if (results.empty() || results.back()->AbsolutePosition() < position) {
      auto result = std::make_unique<BufferedRegexSearchResult>(regex_, bufferStartPosition_,
                                                                std::move(match));
      result->SetAbsolutePosition(position);
      results.push_back(std::move(result));
      appended = true;
    }
  }
}

BufferedRegexSearchResultCollection BufferedRegexSearchBase::Matches(int32_t start, int32_t end) {
  CalculateSearchInterval(start, end);
  Initialize(start, end, GetInitialPosition());
  const std::unique_ptr<BufferedDocumentCharacterIterator> iterator =
      CreateIterator(bufferStartPosition_);
  BufferedRegexSearchResultCollection results;
  while (true) {
    FillBuffer(*iterator);
    if (buffer_.empty()) break;
    const bool appended = FindAllInBuffer(results);
    // Filling stops short of the full size only when the text has run out, so this window was the
    // last.
    if (WindowLength() < bufferSize_) break;
    // The window moves at least past the end index of the last new match: with a shift size of 100
    // and an end index of 130 it moves by 130. Without new matches the plain shift applies.
    const int32_t matchEnd = appended ? GetMatchEndIndex(results.back()->EngineMatch()) : 0;
    ShiftSearchBuffer(std::max(bufferShiftSize_, matchEnd));
  }
  return results;
}

// Forward.

std::unique_ptr<BufferedDocumentCharacterIterator> BufferedRegexSearchForward::CreateIterator(
    const DocumentModelPosition& position) const {
  return std::make_unique<BufferedDocumentCharacterIteratorForward>(position);
}

DocumentModelPosition BufferedRegexSearchForward::GetInitialPosition() const {
  return DocumentModelPosition::FromLogPosition(pieceTable_, startPosition_);
}

void BufferedRegexSearchForward::FillBuffer(BufferedDocumentCharacterIterator& iterator) {
  const int32_t need = bufferSize_ - WindowLength();
  iterator.AppendBuffer(need);
  // A start inside hidden text reads on from the first visible character.
  currentInputPosition_ = iterator.GetCurrentPosition();
  // An empty window begins where reading now stands, which may be later than the requested start
  // if that was hidden.
  if (buffer_.empty()) bufferStartPosition_ = currentInputPosition_;
  const int32_t count = std::min(need, iterator.BufferLength());
  // Characters are taken a run at a time: within a visible run the input position moves
  // with the log position; at the run's end it goes on to the next visible character.
  int32_t taken = 0;
  while (taken < count && CanReadInput()) {
    DocumentModelPosition& at = currentInputPosition_;
    const int32_t inRun = pieceTable_->Runs().GetItem(at.RunIndex)->Length() - at.RunOffset();
    // A step ends at the window's need, the run's end or the interval's end, whichever is nearest.
    // The lower bound of 1 makes every pass take a character, so the loop cannot stall.
    const int32_t take =
        std::max(1, std::min({count - taken, inRun, endPosition_ - at.LogPosition}));
    for (int32_t i = 0; i < take; ++i) buffer_ += iterator.GetCharacters(taken + i);
    taken += take;
    if (take < inRun) {
      at.LogPosition += take;
    } else {
      // The position goes to the run's last character and one visible character on, which skips
      // hidden runs: after a run ending at 5 with 5-9 hidden it stands at 9.
      at.LogPosition += inRun - 1;
      at = BufferedDocumentCharacterIterator::MovePositionForward(at, 1);
    }
  }
  // The iterator is moved once, after the loop, because the offsets taken + i count from where it
  // stood before. Characters not taken stay in it for the next fill.
  if (taken > 0) iterator.ShiftBuffer(taken);
}

void BufferedRegexSearchForward::ShiftSearchBuffer(int32_t delta) {
  delta = std::min(delta, WindowLength());
  // Forward the searched text is at the front, so the window's start has to move on by as many
  // visible characters as are erased.
  buffer_.erase(0, static_cast<size_t>(delta));
  if (delta > 0)
    bufferStartPosition_ =
        BufferedDocumentCharacterIterator::MovePositionForward(bufferStartPosition_, delta);
  bufferOffset_ += delta;
}

RegexMatch BufferedRegexSearchForward::MatchCore(const SearchConditions& conditions) const {
  return regex_->Match(conditions.Input, conditions.StartIndex, conditions.Length);
}

void BufferedRegexSearchForward::AdvanceConditions(const RegexMatch& match,
                                                   SearchConditions& conditions) const {
  // An empty match counts as one character, or the same place would match again without end. With
  // StartIndex 0 and Length 20, a match of 3 at 5 leaves StartIndex 8 and Length 12; the searched
  // part still ends at 20.
  const int32_t length = std::max(MatchLength(match), 1);
  conditions.Length = conditions.Length + conditions.StartIndex - length - MatchIndex(match);
  conditions.StartIndex = MatchIndex(match) + length;
}

// Takes the first match that neither uses context nor might still grow, narrowing conditions and
// trying again when one is refused. The caller's conditions are changed, which lets
// FindAllInBuffer continue from there. An unsuccessful match tells the caller to shift the window
// or stop.
RegexMatch BufferedRegexSearchForward::MatchInBuffer(SearchConditions& conditions) const {
  const int32_t window = WindowLength();
  while (true) {
    if (conditions.Length <= 0) return {};
    RegexMatch match = MatchCore(conditions);
    if (!match.Success()) return {};
    const int32_t index = MatchIndex(match);
    if (index == 0) {
      // The window's first character is context left from the previous window, or the
      // character before the interval.
      if (bufferOffset_ > 0) {
        AdvanceConditions(match, conditions);
        continue;
      }
      // In the first window a match at index 0 has used the character before the interval, if
      // there is one, so the search is repeated from index 1.
      if (TrySkipStartExtension(conditions)) continue;
    }
    const int32_t end = index + MatchLength(match);
    if (end == window) {
      // More text may make the match longer; the character after the interval is context.
      if (CanReadInput()) return {};
      // The last window ends with the context character when the interval was widened. Searching
      // again with one character less can still give a shorter match that ends inside the
      // interval.
      if (TrySkipEndExtension(conditions)) continue;
    } else if (end > window) {
      return {};
    }
    return match;
  }
}

// Backward.

std::unique_ptr<BufferedDocumentCharacterIterator> BufferedRegexSearchBackward::CreateIterator(
    const DocumentModelPosition& position) const {
  return std::make_unique<BufferedDocumentCharacterIteratorBackward>(position);
}

DocumentModelPosition BufferedRegexSearchBackward::GetInitialPosition() const {
  return DocumentModelPosition::FromLogPosition(pieceTable_, endPosition_);
}

void BufferedRegexSearchBackward::FillBuffer(BufferedDocumentCharacterIterator& iterator) {
  // The window grows at its front here: new text precedes what is already in it.
  const int32_t need = bufferSize_ - WindowLength();
  iterator.AppendBuffer(need);
  const int32_t count = std::min(need, iterator.BufferLength());
  // Iterator characters 0, 1, ... are the characters before the reading position, nearest
  // first; they go into the window in document order.
  core::String taken(static_cast<size_t>(count), u'\0');
  // at is the number of slots still free, and slots are filled from the last down. With count 4,
  // iterator character 0 goes into slot 3 and character 3 into slot 0.
  int32_t at = count;
  // A run at a time, as forward: the characters of the input position's run before it,
  // then on to the previous visible character.
  while (at > 0 && CanReadInput()) {
    DocumentModelPosition& position = currentInputPosition_;
    // The quick path needs a filter that confirms the run is visible. At a run's start, in a
    // hidden run or in a story without a filter, one character is taken at a time and
    // MovePositionBackward finds the next place.
    const bool inVisibleRun = position.RunOffset() > 0 && pieceTable_->VisibleTextFilter() &&
                              pieceTable_->VisibleTextFilter()->IsRunVisible(position.RunIndex);
    if (!inVisibleRun) {
      taken[static_cast<size_t>(at - 1)] = iterator.GetCharacters(count - at);
      --at;
      position = BufferedDocumentCharacterIterator::MovePositionBackward(position, 1);
      continue;
    }
    const int32_t take =
        std::min({at, position.RunOffset(), position.LogPosition - startPosition_});
    for (int32_t i = 0; i < take; ++i) {
      taken[static_cast<size_t>(at - 1)] = iterator.GetCharacters(count - at);
      --at;
    }
    position.LogPosition -= take;
  }
  // The loop may stop early at the interval's start, leaving the first at slots unused. With count
  // 10 and at 3, only the 7 characters from slot 3 on go into the window.
  const int32_t read = count - at;
  if (read == 0) return;
  iterator.ShiftBuffer(read);
  bufferStartPosition_ =
      BufferedDocumentCharacterIterator::MovePositionBackward(bufferStartPosition_, read);
  buffer_.insert(0, taken, static_cast<size_t>(at), static_cast<size_t>(read));
}

RegexMatch BufferedRegexSearchBackward::MatchCore(const SearchConditions& conditions) const {
  // The match nearest the window's end: every later match is asked for in turn.
  const core::StringView subject =
      conditions.Input.substr(0, static_cast<size_t>(conditions.StartIndex + conditions.Length));
  RegexMatch last = regex_->Match(subject, conditions.StartIndex);
  if (!last.Success()) return last;
  while (true) {
    RegexMatch next = regex_->NextMatch(subject, last);
    if (!next.Success()) return last;
    last = std::move(next);
  }
}

void BufferedRegexSearchBackward::AdvanceConditions(const RegexMatch& match,
                                                    SearchConditions& conditions) const {
  // The part still to be searched is the text before the match; StartIndex stays. With StartIndex
  // 0 and Length 20, a match at 12 leaves Length 12.
  conditions.Length = MatchIndex(match) - conditions.StartIndex;
}

// The forward rules with the sides exchanged: text is still to come at the window's front, and its
// end holds what earlier windows or the interval's widening left. The match nearest the end is
// tried first, and a refused one narrows conditions before the next try.
RegexMatch BufferedRegexSearchBackward::MatchInBuffer(SearchConditions& conditions) const {
  const int32_t window = WindowLength();
  while (true) {
    if (conditions.Length <= 0) return {};
    RegexMatch match = MatchCore(conditions);
    if (!match.Success()) return {};
    const int32_t index = MatchIndex(match);
    if (index == 0) {
      // More text before may make the match longer; the character before the interval is
      // context.
      if (CanReadInput()) return {};
      if (TrySkipStartExtension(conditions)) continue;
    }
    if (index + MatchLength(match) == window) {
      // The window's last character is context left from the previous window, or the
      // character after the interval.
      if (bufferOffset_ > 0) {
        // Only the text before the refused match is searched further: in a window of 20, a match
        // from 15 to the end leaves the first 15 characters.
        AdvanceConditions(match, conditions);
        continue;
      }
      if (TrySkipEndExtension(conditions)) continue;
    }
    return match;
  }
}

}  // namespace qv::wp
