// The search passes of the find and replace commands and the provider that runs them.
#include "wordprocessor/model/search/text_search_provider.h"

#include <algorithm>

#include "wordprocessor/model/search/buffered_character_iterator.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/search_context.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// The states' common behaviour.

int32_t TextSearchStateBase::D0() const {
  // The accessors in this group ask the provider afresh on each call, so an interval reflects the
  // context's selection at the moment of the search.
  return Provider().StoryStart();
}
int32_t TextSearchStateBase::DE() const {
  return Provider().StoryEnd();
}
int32_t TextSearchStateBase::SS() const {
  return Provider().SelectionStart();
}
int32_t TextSearchStateBase::SE() const {
  return Provider().SelectionEnd();
}
int32_t TextSearchStateBase::K() const {
  return Provider().Overlap();
}
// When this is true the states ignore the position handed to them and take the edge of their whole
// interval instead.
bool TextSearchStateBase::IsNew() const {
  return Provider().IsNewInterval();
}

// At a new interval the stored position still belongs to the pass before, so testing it against
// this state's range could wrongly skip the pass.
bool TextSearchStateBase::CanSearch(int32_t position) const {
  return Provider().IsNewInterval() || IsPositionInRange(position);
}

// Both ends come from the virtual interval methods, so a pass differs from the others by its
// bounds and not by how it searches.
std::unique_ptr<SearchResult> TextSearchStateBase::FindInInterval(int32_t position) {
  return searchProvider_->FindCore(IntervalStart(position), IntervalEnd(position));
}

// An empty pass and a position outside the range both end in a result without success, which
// FindNextPosition takes as the signal to move the context on to the next state.
std::unique_ptr<SearchResult> TextSearchStateBase::FindNext(int32_t startPosition) {
  if (GetShouldSearch() && CanSearch(startPosition)) return FindInInterval(startPosition);
  return std::make_unique<SearchResult>();
}

// Not reached through FindNextPosition: FindNext below swaps this state out before the scope is
// asked for.
SearchScope FindStartState::GetSearchScope() const {
  RaiseInternalError();
}

// ChangeState replaces the provider's current state, which is this very object, so the provider
// pointer is copied to a local first. The same start position is then passed on to the new state,
// and one call both leaves the start state and searches.
std::unique_ptr<SearchResult> FindStartState::FindNext(int32_t startPosition) {
  TextSearchProvider* provider = searchProvider_;
  provider->ChangeState(provider->Parameters().FindInSelection() ? SearchState::FindInSelection
                                                                 : SearchState::FindAfterCaret);
  return provider->State()->FindNext(startPosition);
}

SearchState FindStartState::GetNextStateType() const {
  RaiseInternalError();
}

int32_t FindStartState::IntervalStart(int32_t) const {
  RaiseInternalError();
}

int32_t FindStartState::IntervalEnd(int32_t) const {
  RaiseInternalError();
}

// FindNextPosition returns before it asks for a scope when the context is finished, so the raise
// marks a wrong order of calls.
SearchScope FindFinishState::GetSearchScope() const {
  RaiseInternalError();
}

int32_t FindFinishState::IntervalStart(int32_t) const {
  RaiseInternalError();
}

int32_t FindFinishState::IntervalEnd(int32_t) const {
  RaiseInternalError();
}

// The passes; p is the position the search continues from.

bool FindInSelectionForwardState::GetShouldSearch() const {
  // An empty selection holds nothing to search, and the pass goes straight on to the text after
  // it.
  return SS() < SE();
}
bool FindInSelectionForwardState::IsPositionInRange(int32_t p) const {
  return p < SE();
}
int32_t FindInSelectionForwardState::IntervalStart(int32_t p) const {
  return IsNew() ? SS() : p;
}
// No overlap is added here, so a match that runs past the selection's end is left to the next
// pass.
int32_t FindInSelectionForwardState::IntervalEnd(int32_t) const {
  return SE();
}

bool FindAfterSelectionForwardState::GetShouldSearch() const {
  return SE() < DE();
}
bool FindAfterSelectionForwardState::IsPositionInRange(int32_t p) const {
  return p <= DE();
}
// With the selection at the story's start there is no text before it, so the search finishes
// instead of running an empty pass.
SearchState FindAfterSelectionForwardState::GetNextStateType() const {
  return SS() == D0() ? SearchState::FindFinish : SearchState::FindBeforeSelection;
}
int32_t FindAfterSelectionForwardState::IntervalStart(int32_t p) const {
  // Stepping back by the overlap finds a match across the selection's end. With a pattern of 4
  // characters the overlap is 3; for a selection ending at 10 the pass starts at 7, so a match
  // over 7 to 11 is found, while one over 6 to 10, wholly before the edge, is not found again.
  return IsNew() ? std::max(D0(), SE() - K()) : p;
}
int32_t FindAfterSelectionForwardState::IntervalEnd(int32_t) const {
  return DE();
}

bool FindBeforeSelectionForwardState::GetShouldSearch() const {
  return D0() < SS();
}
// The range stops at the selection's start although the interval reaches further: a match that
// begins at or after that start is not this pass's business.
bool FindBeforeSelectionForwardState::IsPositionInRange(int32_t p) const {
  return p < SS();
}
int32_t FindBeforeSelectionForwardState::IntervalStart(int32_t p) const {
  return IsNew() ? D0() : p;
}
int32_t FindBeforeSelectionForwardState::IntervalEnd(int32_t) const {
  // The end moves past the selection's start by the overlap. For a start of 20 and a pattern of 4
  // characters it is 23: a match over 19 to 23 fits, one that begins at 20 would need 24. The cap
  // keeps the interval within the story.
  return std::min(SS() + K(), DE());
}

// The forward caret passes take the selection's end as the caret, so selected text counts as lying
// before it.
bool FindAfterCaretForwardState::GetShouldSearch() const {
  return SE() < DE();
}
bool FindAfterCaretForwardState::IsPositionInRange(int32_t p) const {
  return p < DE();
}
SearchState FindAfterCaretForwardState::GetNextStateType() const {
  // With the caret at the story's start the first pass has covered the whole story, and no second
  // one is needed.
  return SE() == D0() ? SearchState::FindFinish : SearchState::FindBeforeCaret;
}
int32_t FindAfterCaretForwardState::IntervalStart(int32_t p) const {
  return IsNew() ? SE() : p;
}
int32_t FindAfterCaretForwardState::IntervalEnd(int32_t) const {
  return DE();
}

bool FindBeforeCaretForwardState::GetShouldSearch() const {
  return D0() < SE();
}
bool FindBeforeCaretForwardState::IsPositionInRange(int32_t p) const {
  return p < SE();
}
int32_t FindBeforeCaretForwardState::IntervalStart(int32_t p) const {
  return IsNew() ? D0() : p;
}
int32_t FindBeforeCaretForwardState::IntervalEnd(int32_t) const {
  // The interval runs past the caret by the overlap, since the first pass began exactly at the
  // caret and could not see a match lying across it.
  return std::min(SE() + K(), DE());
}

bool FindInSelectionBackwardState::GetShouldSearch() const {
  return SS() < SE();
}
bool FindInSelectionBackwardState::IsPositionInRange(int32_t p) const {
  return SS() < p;
}
// Backward the roles are swapped: the start of the interval stays fixed and the position becomes
// its moving end.
int32_t FindInSelectionBackwardState::IntervalStart(int32_t) const {
  return SS();
}
int32_t FindInSelectionBackwardState::IntervalEnd(int32_t p) const {
  return IsNew() ? SE() : p;
}

// Before and after follow the order of the search and not of the text: going backward, what comes
// after the selection is the text above it.
bool FindAfterSelectionBackwardState::GetShouldSearch() const {
  return D0() < SS();
}
bool FindAfterSelectionBackwardState::IsPositionInRange(int32_t p) const {
  return p >= D0();
}
SearchState FindAfterSelectionBackwardState::GetNextStateType() const {
  // A selection that reaches the story's end leaves no text for the pass below it.
  return SE() == DE() ? SearchState::FindFinish : SearchState::FindBeforeSelection;
}
int32_t FindAfterSelectionBackwardState::IntervalStart(int32_t) const {
  return D0();
}
int32_t FindAfterSelectionBackwardState::IntervalEnd(int32_t p) const {
  // A new pass begins past the selection's start by the overlap, so a match across that edge is
  // seen from above; later searches end at the stored position.
  return IsNew() ? std::min(SS() + K(), DE()) : p;
}

bool FindBeforeSelectionBackwardState::GetShouldSearch() const {
  return SE() < DE();
}
// The range ends at the selection's end, while the interval below still starts before it by the
// overlap, so that a match across the edge can complete.
bool FindBeforeSelectionBackwardState::IsPositionInRange(int32_t p) const {
  return p >= SE();
}
int32_t FindBeforeSelectionBackwardState::IntervalStart(int32_t) const {
  return std::max(D0(), SE() - K());
}
int32_t FindBeforeSelectionBackwardState::IntervalEnd(int32_t p) const {
  return IsNew() ? DE() : p;
}

// Backward the caret is the selection's start, so selected text falls to the second pass.
bool FindAfterCaretBackwardState::GetShouldSearch() const {
  return D0() < SS();
}
bool FindAfterCaretBackwardState::IsPositionInRange(int32_t p) const {
  return p >= D0();
}
SearchState FindAfterCaretBackwardState::GetNextStateType() const {
  return SS() == DE() ? SearchState::FindFinish : SearchState::FindBeforeCaret;
}
int32_t FindAfterCaretBackwardState::IntervalStart(int32_t) const {
  return D0();
}
int32_t FindAfterCaretBackwardState::IntervalEnd(int32_t p) const {
  return IsNew() ? SS() : p;
}

bool FindBeforeCaretBackwardState::GetShouldSearch() const {
  return SS() < DE();
}
bool FindBeforeCaretBackwardState::IsPositionInRange(int32_t p) const {
  return p >= SS();
}
int32_t FindBeforeCaretBackwardState::IntervalStart(int32_t) const {
  // For a caret at 2 and an overlap of 3 the difference is -1, and the maximum brings the start
  // back to the story's start.
  return std::max(SS() - K(), D0());
}
int32_t FindBeforeCaretBackwardState::IntervalEnd(int32_t p) const {
  return IsNew() ? DE() : p;
}

// The provider.

std::unique_ptr<TextSearchProvider> TextSearchProvider::CreateForwardProvider(
    PieceTable* pieceTable, const SearchParameters& params, SearchContext& context) {
  return std::make_unique<TextSearchForwardProvider>(pieceTable, context, params);
}

std::unique_ptr<TextSearchProvider> TextSearchProvider::CreateBackwardProvider(
    PieceTable* pieceTable, const SearchParameters& params, SearchContext& context) {
  return std::make_unique<TextSearchBackwardProvider>(pieceTable, context, params);
}

// The parameters and the context are held by reference and the piece table by plain pointer, so
// they must outlive the provider.
TextSearchProvider::TextSearchProvider(PieceTable* pieceTable, SearchContext& context,
                                       const SearchParameters& parameters)
    : pieceTable_(pieceTable), parameters_(parameters), context_(context) {}

TextSearchProvider::~TextSearchProvider() = default;

// The outgoing state is parked rather than destroyed, because FindStartState::FindNext is still
// running inside it when it asks for the change. The state parked before that one is freed here.
void TextSearchProvider::Replace(std::unique_ptr<TextSearchStateBase> state) {
  replacedState_ = std::move(state_);
  state_ = std::move(state);
}

// The provider and the context change together here, unlike at the end of a pass, where
// FindNextPosition writes the next type to the context alone.
void TextSearchProvider::ChangeState(SearchState type) {
  SetState(type);
  context_.SetSearchState(type);
}

int32_t TextSearchProvider::StoryEnd() const {
  return pieceTable_->DocumentEndLogPosition();
}

// The context's position may lie outside the story, so it is brought in: 120 in a story that ends
// at 100 becomes 100.
int32_t TextSearchProvider::SelectionStart() const {
  return std::clamp(context_.StartSelection(), 0, StoryEnd());
}

int32_t TextSearchProvider::SelectionEnd() const {
  // The lower bound is the clamped start, so the end cannot precede it: a start of 9 with an end
  // of 4 gives an empty selection at 9.
  return std::clamp(context_.EndSelection(), SelectionStart(), StoryEnd());
}

// The length of a regular expression says nothing about the length of its matches, so no overlap
// can be derived and the passes meet exactly at the edge. An empty plain pattern would give -1,
// which the maximum raises to 0.
int32_t TextSearchProvider::Overlap() const {
  if (parameters_.UseRegularExpression()) return 0;
  return std::max(0, static_cast<int32_t>(parameters_.SearchString().size()) - 1);
}

bool TextSearchProvider::IsNewInterval() const {
  return context_.StartOfIntervalSearch();
}

std::unique_ptr<SearchStrategy> TextSearchProvider::CreateSearchStrategy() {
  return parameters_.UseRegularExpression() ? CreateRegexSearchStrategy()
                                            : CreateStringSearchStrategy();
}

std::unique_ptr<SearchResult> TextSearchProvider::FindCore(int32_t start, int32_t end) {
  const std::unique_ptr<SearchStrategy> strategy = CreateSearchStrategy();
  return strategy->Match(parameters_.SearchString(), parameters_.SearchOptions(), start, end);
}

std::unique_ptr<RunInfo> TextSearchProvider::FindNextPosition() {
  if (context_.SearchState() == SearchState::FindFinish) return nullptr;
  // A bad expression is reported at once, also by a pass over no text.
  if (parameters_.UseRegularExpression() && !parameters_.SearchString().empty()) {
    // The cast is unchecked: an override of CreateRegexSearchStrategy has to return a strategy
    // derived from TextSearchByRegexStrategy.
    const std::unique_ptr<SearchStrategy> strategy = CreateRegexSearchStrategy();
    static_cast<TextSearchByRegexStrategy&>(*strategy).CheckPattern(parameters_.SearchString(),
                                                                    parameters_.SearchOptions());
  }
  // This call may replace state_ when the search is at its start, so the lines below speak to the
  // pass that really ran.
  const std::unique_ptr<SearchResult> result = state_->FindNext(context_.StartAt());
  std::unique_ptr<RunInfo> found;
  if (result->Success()) {
    context_.SetStartOfIntervalSearch(false);
    // The match goes into the context first: the next start after a replacement counts
    // this match's expansion of the replacement.
    auto* regex = dynamic_cast<RegexSearchResult*>(result.get());
    // A plain match clears the match info, so groups of an earlier expression match cannot leak
    // into a replacement.
    context_.SetMatchInfo(regex ? regex->TakeMatchInfo() : nullptr);
    found = result->TakeValue();
    context_.SetStartAt(CalculateNextStartPosition(*found));
    context_.SetMatchCount(context_.MatchCount() + 1);
  } else {
    // The old start position stays in the context but loses its meaning, as the next pass takes
    // its own edge.
    context_.SetStartOfIntervalSearch(true);
    // The provider keeps its current state, so the scope set below is that of the pass just ended.
    // The next pass needs a provider built anew from the context.
    context_.SetSearchState(state_->GetNextStateType());
  }
  context_.SetSearchScope(state_->GetSearchScope());
  return found;
}

int32_t TextSearchProvider::ReplacementLength(const RunInfo& runInfo) const {
  int32_t length = static_cast<int32_t>(parameters_.ReplaceString().size());
  // The replacement may refer to groups of the match, so the length counted is that of the
  // expanded text and not of the template.
  if (parameters_.UseRegularExpression() && context_.MatchInfo())
    length = static_cast<int32_t>(context_.MatchInfo()->Expand(parameters_.ReplaceString()).size());
  // An empty match replaced by nothing would leave the search on the same spot for good; counting
  // 1 moves it from 5 to 6.
  if (length == 0 && runInfo.Start.LogPosition == runInfo.End.LogPosition) length = 1;
  return length;
}

int32_t TextSearchProvider::NextVisiblePosition(int32_t position) const {
  const int32_t next = position + 1;
  // A position past the story's end is returned as it is. With an end of 100, 101 fails the
  // forward range checks, and that ends the pass.
  if (next > StoryEnd()) return next;
  return BufferedDocumentCharacterIterator::NextVisibleCharacter(pieceTable_, next);
}

// The nearest visible character before the position, so that a search ending there leaves
// out the match's last visible character even when hidden text follows it.
int32_t TextSearchProvider::PreviousVisiblePosition(int32_t position) const {
  if (position - 1 < StoryStart()) return position;
  const int32_t previous =
      BufferedDocumentCharacterIterator::PreviousVisibleCharacter(pieceTable_, position);
  // A negative answer means that no visible character precedes the position.
  return previous < 0 ? StoryStart() : previous;
}

// Forward.

TextSearchForwardProvider::TextSearchForwardProvider(PieceTable* pieceTable, SearchContext& context,
                                                     const SearchParameters& parameters)
    : TextSearchProvider(pieceTable, context, parameters) {
  // The state is set here and not in the base constructor, where SetState is still pure virtual.
  SetState(context.SearchState());
}

void TextSearchForwardProvider::SetState(SearchState type) {
  switch (type) {
    case SearchState::FindStart:
      return Replace(std::make_unique<FindStartState>(this));
    case SearchState::FindInSelection:
      return Replace(std::make_unique<FindInSelectionForwardState>(this));
    case SearchState::FindAfterSelection:
      return Replace(std::make_unique<FindAfterSelectionForwardState>(this));
    case SearchState::FindBeforeSelection:
      return Replace(std::make_unique<FindBeforeSelectionForwardState>(this));
    case SearchState::FindAfterCaret:
      return Replace(std::make_unique<FindAfterCaretForwardState>(this));
    case SearchState::FindBeforeCaret:
      return Replace(std::make_unique<FindBeforeCaretForwardState>(this));
    case SearchState::FindFinish:
      return Replace(std::make_unique<FindFinishState>(this));
  }
  RaiseInternalError();
}

int32_t TextSearchForwardProvider::CalculateNextStartPosition(const RunInfo& runInfo) {
  const int32_t start = runInfo.Start.LogPosition;
  const int32_t end = runInfo.End.LogPosition;
  // The search resumes behind the inserted text, so a replacement is not searched again: replacing
  // a match at 5 with two characters continues at 7.
  if (Context().Action() != SearchAction::Find) return start + ReplacementLength(runInfo);
  // Expression matches do not overlap: after 3 to 6 the search goes on at 6. An empty match at 6
  // has to step on, or it would be found again.
  if (Parameters().UseRegularExpression()) return start < end ? end : NextVisiblePosition(end);
  // Plain matches may overlap, so the search moves one visible character from the match's start:
  // in "aaa" the pattern "aa" is found at 0 and then at 1.
  return NextVisiblePosition(start);
}

std::unique_ptr<SearchStrategy> TextSearchForwardProvider::CreateStringSearchStrategy() {
  return std::make_unique<TextSearchByStringForwardStrategy>(GetPieceTable());
}

std::unique_ptr<SearchStrategy> TextSearchForwardProvider::CreateRegexSearchStrategy() {
  return std::make_unique<TextSearchByRegexForwardStrategy>(GetPieceTable());
}

// Backward.

TextSearchBackwardProvider::TextSearchBackwardProvider(PieceTable* pieceTable,
                                                       SearchContext& context,
                                                       const SearchParameters& parameters)
    : TextSearchProvider(pieceTable, context, parameters) {
  SetState(context.SearchState());
}

void TextSearchBackwardProvider::SetState(SearchState type) {
  switch (type) {
    case SearchState::FindStart:
      return Replace(std::make_unique<FindStartState>(this));
    case SearchState::FindInSelection:
      return Replace(std::make_unique<FindInSelectionBackwardState>(this));
    case SearchState::FindAfterSelection:
      return Replace(std::make_unique<FindAfterSelectionBackwardState>(this));
    case SearchState::FindBeforeSelection:
      return Replace(std::make_unique<FindBeforeSelectionBackwardState>(this));
    case SearchState::FindAfterCaret:
      return Replace(std::make_unique<FindAfterCaretBackwardState>(this));
    case SearchState::FindBeforeCaret:
      return Replace(std::make_unique<FindBeforeCaretBackwardState>(this));
    case SearchState::FindFinish:
      return Replace(std::make_unique<FindFinishState>(this));
  }
  RaiseInternalError();
}

int32_t TextSearchBackwardProvider::CalculateNextStartPosition(const RunInfo& runInfo) {
  const int32_t start = runInfo.Start.LogPosition;
  const int32_t end = runInfo.End.LogPosition;
  if (Context().Action() != SearchAction::Find) return PreviousVisiblePosition(start);
  // A match over 5 to 8 makes 5 the new end of the interval; an empty match has to step back to
  // avoid being found again.
  if (Parameters().UseRegularExpression())
    return start < end ? start : PreviousVisiblePosition(start);
  // Leaving out the last visible character lets overlapping matches be found: after 5 to 8 the
  // interval ends at 7, and a match over 4 to 7 still fits.
  return PreviousVisiblePosition(end);
}

std::unique_ptr<SearchStrategy> TextSearchBackwardProvider::CreateStringSearchStrategy() {
  return std::make_unique<TextSearchByStringBackwardStrategy>(GetPieceTable());
}

std::unique_ptr<SearchStrategy> TextSearchBackwardProvider::CreateRegexSearchStrategy() {
  return std::make_unique<TextSearchByRegexBackwardStrategy>(GetPieceTable());
}

}  // namespace qv::wp
