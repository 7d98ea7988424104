/*
 * Runs plain-text and regular-expression searches over a range of one story and turns their hits
 * into ranges, with replacement on top. NativeSubDocument checks the range and creates a search
 * object; each FindNext computes log-position bounds, asks a strategy or the buffered regex search
 * for one match and stores where the next search begins. Replace edits the story through
 * NativeSubDocument::Replace, whose returned length change moves that stored position behind the
 * new text. FindAll and ReplaceAll are loops over the same objects, so they follow the same resume
 * rules. A regex match and its groups share one NativeMatchData.
 */
#include "wordprocessor/api/native_search_results.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "platform/text/regex.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/search/buffered_character_iterator.h"
#include "wordprocessor/model/search/buffered_regex_search.h"
#include "wordprocessor/model/search/search_strategies.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/search_context.h"

namespace qv::wp {

namespace {

// Turns a stored number into a model position even if the story has since become shorter: beyond
// the end it gives the end of the last paragraph, below zero the start of the story.
DocumentModelPosition SearchStoryPosition(PieceTable* story, int32_t logPosition) {
  if (logPosition > story->DocumentEndLogPosition())
    return DocumentModelPosition::FromParagraphEnd(story, story->Paragraphs().Count() - 1);
  return DocumentModelPosition::FromLogPosition(story, std::max(logPosition, 0));
}

// The story's end position as a search bound: the final paragraph mark is never searched.
int32_t SearchStoryEnd(const NativeSubDocument* document) {
  return document->GetPieceTable()->DocumentEndLogPosition();
}

}  // namespace

// Plain text.

NativeSearchResultBase::NativeSearchResultBase(NativeSubDocument* document,
                                               const core::String& findText, SearchOptions options,
                                               std::shared_ptr<NativeDocumentRange> range)
    : document_(document), findText_(findText), options_(options), range_(std::move(range)) {}

// Defined here because the header only declares SearchStrategy, and the unique_ptr holding it
// needs the complete type to delete it.
NativeSearchResultBase::~NativeSearchResultBase() = default;

// Kept out of the constructor because CreateStrategy is pure virtual there: the derived override
// can be reached only once the derived object exists.
void NativeSearchResultBase::Start() {
  textSearch_ = CreateStrategy();
  Reset();
}

// Sets the widest possible bounds rather than the range's own; the next UpdateBounds narrows them
// to the range and the story. The strategy is kept.
void NativeSearchResultBase::Reset() {
  currentResult_.reset();
  startPosition_ = 0;
  endPosition_ = std::numeric_limits<int32_t>::max();
}

std::shared_ptr<NativeDocumentRange> NativeSearchResultBase::CreateRangeFromRunInfo(
    const RunInfo& runInfo) {
  return document_->CreateRange(runInfo.Start.LogPosition,
                                runInfo.End.LogPosition - runInfo.Start.LogPosition);
}

// UpdateBounds must run before the comparison, since after Reset the bounds are only placeholders.
// Equal bounds still go to the strategy; only crossed ones end the search here.
bool NativeSearchResultBase::FindNext() {
  UpdateBounds();
  if (endPosition_ < startPosition_) return false;
  std::unique_ptr<SearchResult> result =
      textSearch_->Match(findText_, options_, startPosition_, endPosition_);
  if (!result || !result->Success()) return false;
  // A reference into `result`, which therefore has to live until the bounds are updated below.
  const RunInfo& runInfo = *result->Value();
  currentResult_ = CreateRangeFromRunInfo(runInfo);
  UpdateBoundsAfterMatch(runInfo);
  return true;
}

// Does nothing before the first match, after Reset or for an empty match. Start and length are
// read before the edit because the story changes under the range. Example: a match of 3 at 10
// replaced by 5 characters gives a delta of 2, so 3 + 2 = 5 is passed on as the new length.
void NativeSearchResultBase::Replace(const core::String& replaceWith) {
  if (!currentResult_ || currentResult_->Length() == 0) return;
  const int32_t matchStart = currentResult_->NormalizedStart().LogPosition();
  const int32_t matchLength = currentResult_->Length();
  const int32_t delta = document_->Replace(*currentResult_, replaceWith);
  UpdateBoundsAfterReplace(matchStart, matchLength + delta);
}

std::shared_ptr<NativeSearchResultForward> NativeSearchResultForward::Create(
    NativeSubDocument* document, const core::String& findText, SearchOptions options,
    std::shared_ptr<NativeDocumentRange> range) {
  // Plain new, because make_shared cannot call the protected constructor. Start must follow before
  // the object is handed out, or FindNext would have no strategy.
  std::shared_ptr<NativeSearchResultForward> result(
      new NativeSearchResultForward(document, findText, options, std::move(range)));
  result->Start();
  return result;
}

std::unique_ptr<SearchStrategy> NativeSearchResultForward::CreateStrategy() {
  return std::make_unique<TextSearchByStringForwardStrategy>(document_->GetPieceTable());
}

// The start only moves up, which keeps the progress made by earlier matches. The end is computed
// afresh on each call, so it follows a story end moved by a replacement.
void NativeSearchResultForward::UpdateBounds() {
  startPosition_ = std::max(startPosition_, range_->NormalizedStart().LogPosition());
  endPosition_ = std::min(range_->NormalizedEnd().LogPosition(), SearchStoryEnd(document_));
}

// For a match at 10 the next search begins at 11, so "aa" in "aaaa" is found at 0, 1 and 2.
void NativeSearchResultForward::UpdateBoundsAfterMatch(const RunInfo& runInfo) {
  startPosition_ = runInfo.NormalizedStart().LogPosition + 1;
}

// Overrides the start that the match had set: with the match at 10 and 5 new positions, the search
// goes on at 15 instead of 11.
void NativeSearchResultForward::UpdateBoundsAfterReplace(int32_t matchStart,
                                                         int32_t replacementLength) {
  startPosition_ = matchStart + replacementLength;
}

std::shared_ptr<NativeSearchResultBackward> NativeSearchResultBackward::Create(
    NativeSubDocument* document, const core::String& findText, SearchOptions options,
    std::shared_ptr<NativeDocumentRange> range) {
  std::shared_ptr<NativeSearchResultBackward> result(
      new NativeSearchResultBackward(document, findText, options, std::move(range)));
  result->Start();
  return result;
}

std::unique_ptr<SearchStrategy> NativeSearchResultBackward::CreateStrategy() {
  return std::make_unique<TextSearchByStringBackwardStrategy>(document_->GetPieceTable());
}

// The mirror of the forward case: here the end carries the progress, so it enters the minimum with
// its old value, while the start is simply the range's.
void NativeSearchResultBackward::UpdateBounds() {
  startPosition_ = range_->NormalizedStart().LogPosition();
  endPosition_ =
      std::min({endPosition_, range_->NormalizedEnd().LogPosition(), SearchStoryEnd(document_)});
}

// After a match over 10 to 13 the next search is bounded by 12, so a match overlapping this one
// can still be found.
void NativeSearchResultBackward::UpdateBoundsAfterMatch(const RunInfo& runInfo) {
  endPosition_ = runInfo.NormalizedEnd().LogPosition - 1;
}

std::shared_ptr<IRichTextSearchResult> CreateNativeSearchResultForward(
    NativeSubDocument* document, const core::String& findText, SearchOptions options,
    std::shared_ptr<NativeDocumentRange> range) {
  return NativeSearchResultForward::Create(document, findText, options, std::move(range));
}

std::shared_ptr<IRichTextSearchResult> CreateNativeSearchResultBackward(
    NativeSubDocument* document, const core::String& findText, SearchOptions options,
    std::shared_ptr<NativeDocumentRange> range) {
  return NativeSearchResultBackward::Create(document, findText, options, std::move(range));
}

// Regular expressions.

struct NativeMatchData {
  // Not owned: the sub-document has to outlive every match and group that refers to it.
  NativeSubDocument* Document;
  // Owned here and shared through the enclosing struct, so a group stays usable after its match
  // object is gone.
  std::unique_ptr<BufferedRegexSearchResult> Match;

  // The log position `index` visible characters on from the window's start.
  int32_t LogPositionAt(int32_t index) const {
    return BufferedDocumentCharacterIterator::MovePositionForward(Match->Offset(), index)
        .LogPosition;
  }
};

// A negative index marks a group that took no part; it gets the match's own start and length 0.
// Example with a window starting at log position 100 and no hidden characters: a group at index 4
// of length 2 gets position 104 and length 2.
NativeGroup::NativeGroup(std::shared_ptr<const NativeMatchData> match, int32_t group)
    : match_(std::move(match)), group_(group) {
  const auto [index, length] = match_->Match->EngineMatch().GroupInterval(group_);
  position_ = match_->LogPositionAt(index >= 0 ? index : match_->Match->Index());
  length_ = index >= 0 ? length : 0;
}

// The position is a number fixed when the group was made, so later edits can leave it beyond the
// story's end; SearchStoryPosition brings it back inside.
std::shared_ptr<NativeDocumentPosition> NativeGroup::GetPosition() const {
  return std::make_shared<NativeDocumentPosition>(
      match_->Document, SearchStoryPosition(match_->Document->GetPieceTable(), position_));
}

core::String NativeGroup::GetValue() const {
  return match_->Match->EngineMatch().Group(group_);
}

// Creates the range on the first request from the numbers stored at the match, then returns the
// same object.
std::shared_ptr<NativeDocumentRange> NativeGroup::GetRange() {
  if (!range_) range_ = match_->Document->CreateRange(position_, length_);
  return range_;
}

// Scans down from the highest group and stops at the first that took part, so unmatched groups are
// dropped only at the tail. With groups 0 to 3 where only 2 matched, the count is 3 and group 1 is
// still listed. Group 0 makes the minimum 1.
int32_t NativeGroupCollection::Count() const {
  const platform::text::RegexMatch& match = match_->Match->EngineMatch();
  int32_t count = 1;
  for (int32_t group = match.GroupCount() - 1; group > 0; --group)
    if (match.GroupMatched(group)) {
      count = group + 1;
      break;
    }
  return count;
}

// The limit is Count, not the number of groups in the pattern, so a trailing group that took no
// part raises here. NativeMatch::CreateGroup has no such check.
std::shared_ptr<IRichTextRegexSearchGroup> NativeGroupCollection::GetItem(int32_t index) const {
  if (index < 0 || index >= Count())
    throw core::ArgumentOutOfRangeException(u"Index " + core::IntToStr(index) +
                                            u" is outside the list");
  return std::make_shared<NativeGroup>(match_, index);
}

// The order matters: the engine's match must be in the data before LogPositionAt reads it, and
// data_ must be set before the group collection copies the pointer. After that the data is
// reachable only as const.
NativeMatch::NativeMatch(NativeSubDocument* document,
                         std::unique_ptr<BufferedRegexSearchResult> match) {
  auto data = std::make_shared<NativeMatchData>();
  data->Document = document;
  data->Match = std::move(match);
  logPosition_ = data->LogPositionAt(data->Match->Index());
  data_ = data;
  groups_ = std::make_shared<NativeGroupCollection>(data_);
}

NativeMatch::~NativeMatch() = default;

int32_t NativeMatch::GetLength() const {
  return data_->Match->Length();
}

std::shared_ptr<NativeDocumentPosition> NativeMatch::GetPosition() const {
  return std::make_shared<NativeDocumentPosition>(
      data_->Document, SearchStoryPosition(data_->Document->GetPieceTable(), logPosition_));
}

core::String NativeMatch::GetValue() const {
  return data_->Match->EngineMatch().Group(0);
}

std::shared_ptr<NativeDocumentRange> NativeMatch::GetRange() {
  if (!range_) range_ = data_->Document->CreateRange(logPosition_, GetLength());
  return range_;
}

core::String NativeMatch::Result(const core::String& replacement) const {
  return data_->Match->Expand(replacement);
}

std::shared_ptr<IRichTextRegexSearchGroup> NativeMatch::CreateGroup(int32_t group) const {
  return std::make_shared<NativeGroup>(data_, group);
}

NativeRegexSearchResult::NativeRegexSearchResult(NativeSubDocument* document,
                                                 int32_t maxGuaranteedSearchResultLength,
                                                 std::shared_ptr<NativeDocumentRange> range,
                                                 std::shared_ptr<const platform::text::Regex> regex)
    : document_(document),
      regex_(std::move(regex)),
      range_(std::move(range)),
      maxGuaranteedSearchResultLength_(maxGuaranteedSearchResultLength) {}

std::shared_ptr<NativeDocumentRange> NativeRegexSearchResult::GetCurrentResult() const {
  return match_ ? match_->GetRange() : nullptr;
}

// -1 makes the next FindNext read the range's start again instead of a remembered one.
void NativeRegexSearchResult::Reset() {
  match_.reset();
  nextStart_ = -1;
}

// A match of 3 at 10 resumes at 13. For an empty match at 10, the search resumes at 11 if the next
// visible character is at 10, or at 13 if it is at 12.
int32_t NativeRegexSearchResult::ResumePosition(int32_t start, int32_t length,
                                                bool emptyMatch) const {
  int32_t position = start + length;
  if (emptyMatch)
    position = BufferedDocumentCharacterIterator::NextVisibleCharacter(document_->GetPieceTable(),
                                                                       position) +
               1;
  return position;
}

// Unlike the plain forward search this resumes behind the whole match, so matches do not overlap.
// An empty stretch ends the search at once, even for a pattern that could match nothing. On
// failure both the match and the resume position stay as they were.
bool NativeRegexSearchResult::FindNext() {
  const int32_t start = nextStart_ < 0 ? range_->NormalizedStart().LogPosition() : nextStart_;
  const int32_t end = std::min(range_->NormalizedEnd().LogPosition(), SearchStoryEnd(document_));
  if (end <= start) return false;
  BufferedRegexSearchForward search(document_->GetPieceTable(), maxGuaranteedSearchResultLength_,
                                    regex_);
  std::unique_ptr<BufferedRegexSearchResult> found = search.Match(start, end);
  if (!found) return false;
  match_ = std::make_shared<NativeMatch>(document_, std::move(found));
  nextStart_ = ResumePosition(match_->LogPosition(), match_->GetLength(), match_->GetLength() == 0);
  return true;
}

// The new length is the old one plus the delta, as in the plain search, but whether the match was
// empty is judged by its old length. Inserting 2 characters at an empty match at 10 leads to 12
// and then past the next visible character; otherwise the same spot would match and be filled
// again without end.
void NativeRegexSearchResult::Replace(const core::String& replaceWith) {
  if (!match_) return;
  const int32_t matchStart = match_->LogPosition();
  const int32_t matchLength = match_->GetLength();
  const int32_t delta = document_->Replace(*match_->GetRange(), match_->Result(replaceWith));
  nextStart_ = ResumePosition(matchStart, matchLength + delta, matchLength == 0);
}

// The sub-document's search operations.

int32_t NativeSubDocument::Replace(const NativeDocumentRange& range, const core::String& text) {
  CheckValid(this);
  CheckDocumentRange(range);
  const int32_t start = range.Start().LogPosition();
  int32_t length = range.End().LogPosition() - start;
  const int32_t oldEnd = pieceTable_->DocumentEndLogPosition();
  // A range may reach one position past the end position, over the final paragraph mark, which
  // must stay. With the end at 20, a range from 15 to 21 replaces 5 positions, not 6.
  if (range.End().LogPosition() == oldEnd + 1) --length;
  pieceTable_->ReplaceText(start, length, text);
  return pieceTable_->DocumentEndLogPosition() - oldEnd;
}

std::shared_ptr<IRichTextSearchResult> NativeSubDocument::StartSearch(
    const core::String& textToFind, SearchOptions options, RichTextSearchDirection direction,
    std::shared_ptr<NativeDocumentRange> range) {
  CheckValid(this);
  // A null range stands for the sub-document's whole Range; it is filled in before the check,
  // which dereferences it.
  if (!range) range = Range();
  CheckDocumentRange(*range);
  if (direction == RichTextSearchDirection::Backward)
    return CreateNativeSearchResultBackward(this, textToFind, options, std::move(range));
  return CreateNativeSearchResultForward(this, textToFind, options, std::move(range));
}

// Takes no direction, as regex searches run forwards only. The guaranteed result length is read
// from the options once, so changing the option later does not affect a search already started.
std::shared_ptr<IRichTextRegexSearchResult> NativeSubDocument::StartSearch(
    std::shared_ptr<const platform::text::Regex> regex,
    std::shared_ptr<NativeDocumentRange> range) {
  CheckValid(this);
  if (!range) range = Range();
  CheckDocumentRange(*range);
  return std::make_shared<NativeRegexSearchResult>(
      this, GetDocumentModel()->SearchOptions().RegExResultMaxGuaranteedLength(), std::move(range),
      std::move(regex));
}

namespace {

std::vector<std::shared_ptr<NativeDocumentRange>> CollectSearchMatches(
    IRichTextSearchResult& search) {
  std::vector<std::shared_ptr<NativeDocumentRange>> ranges;
  while (search.FindNext()) ranges.push_back(search.GetCurrentResult());
  return ranges;
}

// All replacements run inside one document update. The catch block closes it before passing the
// exception on, so BeginUpdate and EndUpdate stay paired. Search.Replace has to come before the
// next FindNext, because it moves the resume position behind the new text.
int32_t ReplaceSearchMatches(NativeSubDocument& document, IRichTextSearchResult& search,
                             const core::String& replaceWith) {
  int32_t count = 0;
  document.BeginUpdate();
  try {
    while (search.FindNext()) {
      search.Replace(replaceWith);
      ++count;
    }
  } catch (...) {
    document.EndUpdate();
    throw;
  }
  document.EndUpdate();
  return count;
}

}  // namespace

// Overlapping matches are all returned, in story order. The temporary search object lives until
// the full expression ends, so passing it by reference is enough.
std::vector<std::shared_ptr<NativeDocumentRange>> NativeSubDocument::FindAll(
    const core::String& textToFind, SearchOptions options,
    std::shared_ptr<NativeDocumentRange> range) {
  return CollectSearchMatches(
      *StartSearch(textToFind, options, RichTextSearchDirection::Forward, std::move(range)));
}

std::vector<std::shared_ptr<NativeDocumentRange>> NativeSubDocument::FindAll(
    std::shared_ptr<const platform::text::Regex> regex,
    std::shared_ptr<NativeDocumentRange> range) {
  return CollectSearchMatches(*StartSearch(std::move(regex), std::move(range)));
}

// Can count fewer matches than FindAll returns, since each replacement skips the overlaps:
// replacing "aa" by "b" in "aaaa" makes 2 replacements and leaves "bb", where FindAll gives 3
// ranges.
int32_t NativeSubDocument::ReplaceAll(const core::String& textToFind,
                                      const core::String& replaceWith, SearchOptions options,
                                      std::shared_ptr<NativeDocumentRange> range) {
  std::shared_ptr<IRichTextSearchResult> search =
      StartSearch(textToFind, options, RichTextSearchDirection::Forward, std::move(range));
  return ReplaceSearchMatches(*this, *search, replaceWith);
}

// The replacement is expanded separately for each match from its own groups, and empty matches are
// replaced and counted too.
int32_t NativeSubDocument::ReplaceAll(std::shared_ptr<const platform::text::Regex> regex,
                                      const core::String& replaceWith,
                                      std::shared_ptr<NativeDocumentRange> range) {
  std::shared_ptr<IRichTextRegexSearchResult> search =
      StartSearch(std::move(regex), std::move(range));
  return ReplaceSearchMatches(*this, *search, replaceWith);
}

}  // namespace qv::wp
