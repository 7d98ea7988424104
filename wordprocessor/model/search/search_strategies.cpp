// The search strategies: one find request in one interval, whole words retried.
#include "wordprocessor/model/search/search_strategies.h"

#include "platform/text/character_classes.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/search/buffered_character_iterator.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/search_context.h"

namespace qv::wp {

namespace search_strategies_impl {

// The character of the run at the offset, hidden or not.
char16_t RunCharacter(const PieceTable& story, int32_t runIndex, int32_t offset) {
  // The run is fetched before the offset is checked, so the index must name an existing run. An
  // offset outside the run gives 0, including the -1 that GetCharacterBefore passes for an empty
  // run.
  const TextRunBase* run = story.Runs().GetItem(runIndex);
  if (offset < 0 || offset >= run->Length()) return 0;
  // A paragraph run answers with a carriage return without reading the text buffer, the same
  // character that PreparePattern keeps for a paragraph mark.
  if (run->IsParagraphRun()) return u'\r';
  return story.TextBuffer().GetChar(run->StartIndex() + offset);
}

}  // namespace search_strategies_impl

using namespace search_strategies_impl;

// With no earlier match the caller's start stands. After a rejected match the search resumes just
// past that match's start rather than at its end, so a match overlapping the rejected one can
// still be found: a match over 10 to 14 is followed by a search from 11.
int32_t SearchIntervalCalculatorForward::CalculateStartPosition(
    int32_t start, int32_t, const SearchResult* previous) const {
  if (!previous || !previous->Success()) return start;
  return previous->Value()->Start.MoveForward().LogPosition;
}

// Mirror of the forward rule: the upper bound shrinks while the start stays put. A rejected match
// over 10 to 14 leaves 13 as the next end, so later tries can still overlap it.
int32_t SearchIntervalCalculatorBackward::CalculateEndPosition(int32_t, int32_t end,
                                                               const SearchResult* previous) const {
  if (!previous || !previous->Success()) return end;
  return previous->Value()->End.MoveBackward().LogPosition;
}

template <typename Searcher>
std::unique_ptr<SearchResult> TextSearchStrategyBase<Searcher>::Match(const core::String& pattern,
                                                                      SearchOptions options,
                                                                      int32_t start, int32_t end) {
  // Testing the raw pattern is enough, because PreparePattern drops a line feed only when a
  // carriage return follows and is kept, so a non-empty pattern never becomes empty.
  if (pattern.empty()) throw RichTextException(u"pattern");
  // The searcher is built once and reused for each retry; only the interval changes between
  // passes.
  const std::unique_ptr<Searcher> search = CreateTextSearch(PreparePattern(pattern), options);
  const std::unique_ptr<SearchIntervalCalculator> calculator = CreateIntervalCalculator();
  const bool wholeWord = options.Contains(RichTextSearchOption::WholeWord);
  std::unique_ptr<SearchResult> result;
  while (true) {
    // Both bounds are worked out from the previous pass's result, so they must be read before
    // SearchCore replaces it. On the first pass the result is null and the caller's interval is
    // used unchanged.
    const int32_t from = calculator->CalculateStartPosition(start, end, result.get());
    const int32_t to = calculator->CalculateEndPosition(start, end, result.get());
    result = SearchCore(*search, from, to);
    // A failed search ends the loop as well, and the caller then gets a result without a value,
    // not null. The success test comes first because IsWholeWord needs the range.
    if (!result->Success() || !wholeWord || IsWholeWord(*result->Value())) return result;
  }
}

template <typename Searcher>
core::String TextSearchStrategyBase<Searcher>::PreparePattern(const core::String& pattern) const {
  core::String result;
  result.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    // Only the pair in this order collapses: "a\n\rb" becomes "a\rb", while a lone line feed or
    // "\r\n" passes through unchanged.
    if (pattern[i] == u'\n' && i + 1 < pattern.size() && pattern[i + 1] == u'\r') continue;
    result += pattern[i];
  }
  return result;
}

template <typename Searcher>
bool TextSearchStrategyBase<Searcher>::IsWholeWord(const RunInfo& runInfo) const {
  // Only the two neighbours are tested, not the match itself: "cat" is rejected in "cats" because
  // of the s, but accepted in "cat-" at the start of a story. The end is exclusive, so the
  // character at it is already outside the match.
  const char16_t before = GetCharacterBefore(runInfo.Start);
  const char16_t after = GetCharacterAfter(runInfo.End);
  return (before == 0 || !platform::text::IsLetterOrDigit(before)) &&
         (after == 0 || !platform::text::IsLetterOrDigit(after));
}

template <typename Searcher>
char16_t TextSearchStrategyBase<Searcher>::GetCharacterBefore(
    const DocumentModelPosition& position) const {
  if (position.LogPosition <= 0) return 0;
  const int32_t inRun = position.RunOffset();
  // At the first character of a run the neighbour is the last character of the run before; the
  // very first run has none.
  if (inRun == 0) {
    if (position.RunIndex == 0) return 0;
    const int32_t previous = position.RunIndex - 1;
    return RunCharacter(*pieceTable_, previous,
                        pieceTable_->Runs().GetItem(previous)->Length() - 1);
  }
  return RunCharacter(*pieceTable_, position.RunIndex, inRun - 1);
}

template <typename Searcher>
char16_t TextSearchStrategyBase<Searcher>::GetCharacterAfter(
    const DocumentModelPosition& position) const {
  // This is answered before any run is looked up, since a position at the story's end may have no
  // next run to step into.
  if (position.LogPosition >= pieceTable_->DocumentEndLogPosition()) return 0;
  const int32_t inRun = position.RunOffset();
  // A position at its run's end stands before the next run's first character.
  if (inRun >= pieceTable_->Runs().GetItem(position.RunIndex)->Length())
    return RunCharacter(*pieceTable_, position.RunIndex + 1, 0);
  // A position stands before its character, so the offset is used as it is: after "cat" at offsets
  // 0 to 2, the end is 3 and the character at 3 is read.
  return RunCharacter(*pieceTable_, position.RunIndex, inRun);
}

// The member bodies live in this source file, so each searcher type needs an explicit
// instantiation here for other translation units to link against it.
template class TextSearchStrategyBase<BMTextSearchBase>;
template class TextSearchStrategyBase<BufferedRegexSearchBase>;

// Plain text.

std::unique_ptr<SearchResult> TextSearchByStringStrategy::SearchCore(BMTextSearchBase& search,
                                                                     int32_t start, int32_t end) {
  // Failure is an empty result rather than null, because Match dereferences what it gets.
  auto result = std::make_unique<SearchResult>();
  const std::optional<DocumentModelPosition> found = search.Search(start, end);
  if (!found) return result;
  auto value = std::make_unique<RunInfo>(pieceTable_);
  value->Start = *found;
  // The end is reached by stepping through the iterator, not by adding the pattern length to the
  // log position, since the search counts visible characters and the range may span hidden ones.
  value->End =
      BufferedDocumentCharacterIterator::MovePositionForward(*found, search.PatternLength());
  result->SetValue(std::move(value));
  return result;
}

std::unique_ptr<BMTextSearchBase> TextSearchByStringForwardStrategy::CreateTextSearch(
    const core::String& pattern, SearchOptions options) {
  return std::make_unique<BMTextSearchForward>(
      pieceTable_, options.Contains(RichTextSearchOption::CaseSensitive), pattern);
}

// The searcher's direction has to agree with the interval calculator of the same strategy;
// otherwise a whole-word retry would narrow the wrong end.
std::unique_ptr<BMTextSearchBase> TextSearchByStringBackwardStrategy::CreateTextSearch(
    const core::String& pattern, SearchOptions options) {
  return std::make_unique<BMTextSearchBackward>(
      pieceTable_, options.Contains(RichTextSearchOption::CaseSensitive), pattern);
}

// Regular expressions.

std::unique_ptr<SearchResult> TextSearchByRegexStrategy::SearchCore(BufferedRegexSearchBase& search,
                                                                    int32_t start, int32_t end) {
  auto result = std::make_unique<RegexSearchResult>();
  std::unique_ptr<BufferedRegexSearchResult> found = search.Match(start, end);
  if (!found) return result;
  auto value = std::make_unique<RunInfo>(pieceTable_);
  // The match index counts characters from the match's own offset position, and the length counts
  // from the start just found. With index 5 and length 3, the range starts 5 characters past the
  // offset and ends 3 further on.
  value->Start =
      BufferedDocumentCharacterIterator::MovePositionForward(found->Offset(), found->Index());
  value->End =
      BufferedDocumentCharacterIterator::MovePositionForward(value->Start, found->Length());
  result->SetValue(std::move(value));
  // Ownership moves last, because the offset, index and length are read from the match above.
  result->SetMatchInfo(std::move(found));
  return result;
}

std::shared_ptr<const platform::text::Regex> TextSearchByRegexStrategy::Compile(
    const core::String& pattern, SearchOptions options, bool multiline) {
  using platform::text::RegexOption;
  const bool caseless = !options.Contains(RichTextSearchOption::CaseSensitive);
  // The search context may be null; the expression is then compiled afresh on each call.
  SearchContext* context = pieceTable_->DocumentModel()->SearchContext();
  const auto compile = [&](std::initializer_list<RegexOption> with) {
    return context ? context->GetRegex(pattern, with)
                   : std::make_shared<const platform::text::Regex>(pattern, with);
  };
  // Callers see only the search's own exception type for a bad pattern. It derives from
  // RichTextException, so a handler for that type catches this and the empty-pattern error alike.
  try {
    // An initializer list is fixed where it is written, so the four combinations of the two
    // options are spelled out.
    if (caseless && multiline) return compile({RegexOption::Caseless, RegexOption::Multiline});
    if (caseless) return compile({RegexOption::Caseless});
    if (multiline) return compile({RegexOption::Multiline});
    return compile({});
  } catch (const platform::text::RegexException& e) {
    throw IncorrectRegularExpressionException(e.Message());
  }
}

int32_t TextSearchByRegexStrategy::MaxGuaranteedSearchResultLength() const {
  const int32_t length =
      pieceTable_->DocumentModel()->SearchOptions().RegExResultMaxGuaranteedLength();
  // A zero or negative setting falls back to 128, which gives a window of 256 characters sliding
  // by 128.
  return length > 0 ? length : BufferedRegexSearchBase::kDefaultMaxGuaranteedSearchResultLength;
}

std::unique_ptr<BufferedRegexSearchBase> TextSearchByRegexForwardStrategy::CreateTextSearch(
    const core::String& pattern, SearchOptions options) {
  return std::make_unique<BufferedRegexSearchForward>(
      pieceTable_, MaxGuaranteedSearchResultLength(), Compile(pattern, options, IsMultiline()));
}

// IsMultiline is false here, so ^ and $ do not match at line breaks inside the text as they do in
// the forward search; the same pattern can give different matches in the two directions.
std::unique_ptr<BufferedRegexSearchBase> TextSearchByRegexBackwardStrategy::CreateTextSearch(
    const core::String& pattern, SearchOptions options) {
  return std::make_unique<BufferedRegexSearchBackward>(
      pieceTable_, MaxGuaranteedSearchResultLength(), Compile(pattern, options, IsMultiline()));
}

}  // namespace qv::wp
