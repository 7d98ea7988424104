// The document's find-and-replace run state.
#include "wordprocessor/model/story/search_context.h"

#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace search_context_impl {

// Carries a find or replace run across several commands. Each command sits between BeginSearch and
// EndSearch: the outermost begin continues the run or starts one with fresh counters and two
// anchors, and the outermost end drops a finished run or waits for a selection change that would
// end it. Structure notifications go straight to the anchors, so the run's bounds follow edits.
// Commands share a run when their logical action is the same: every action but ReplaceAll maps to
// one value per direction.
SearchLogicalAction LogicalActionOf(SearchAction action, RichTextSearchDirection direction) {
  const bool forward = direction == RichTextSearchDirection::Forward;
  if (action == SearchAction::ReplaceAll)
    return forward ? SearchLogicalAction::ReplaceAllForward
                   : SearchLogicalAction::ReplaceAllBackward;
  return forward ? SearchLogicalAction::FindReplaceForward
                 : SearchLogicalAction::FindReplaceBackward;
}

}  // namespace search_context_impl

SearchContext::SearchContext(PieceTable* pieceTable)
    : pieceTable_(pieceTable), searchInfo_(std::make_unique<SearchContextInfo>()) {}

// The handler registered by Subscribe captures this context, so it has to leave the model's event
// before the object goes.
SearchContext::~SearchContext() {
  Unsubscribe();
}

wp::DocumentModel* SearchContext::DocumentModel() const {
  return pieceTable_ ? pieceTable_->DocumentModel() : nullptr;
}

void SearchContext::BeginSearch(SearchAction action, RichTextSearchDirection direction) {
  if (!IsExecuteLocked()) {
    action_ = action;
    direction_ = direction;
    const SearchLogicalAction logical = search_context_impl::LogicalActionOf(action, direction);
    // An unchanged logical action keeps the counters, anchors and last match of the run. After
    // Clear the stored action is None, which LogicalActionOf does not return, so a new run is
    // certain to start.
    if (logical != logicalAction_) {
      Reset();
      const SimpleSelection* selection = DocumentModel() ? DocumentModel()->Selection() : nullptr;
      // A selection made backwards gives the same bounds, and with no selection both anchors start
      // at 0 of the main story.
      const int32_t start = selection ? selection->NormalizedStart() : 0;
      const int32_t end = selection ? selection->NormalizedEnd() : 0;
      // The anchors lie in the story searched: the selection's (a header, a text box).
      CustomPieceTable* story =
          selection && selection->PieceTable() ? selection->PieceTable() : pieceTable_;
      startPos_ = DocumentModelPosition::FromLogPosition(story, start);
      endPos_ = DocumentModelPosition::FromLogPosition(story, end);
      startSelectionAnchor_ = std::make_unique<DocumentModelPositionAnchor>(startPos_);
      endSelectionAnchor_ = std::make_unique<DocumentModelPositionAnchor>(endPos_);
      logicalAction_ = logical;
    }
    // Each outermost begin stops listening, even when the run continues, so selection changes the
    // command itself makes do not clear the run.
    Unsubscribe();
  }
  ++suspendCount_;
}

void SearchContext::EndSearch() {
  // The count drops on each call, but only the step from 1 to 0 goes further; from 2 to 1 an outer
  // command is still running.
  if (suspendCount_-- != 1) return;
  if (EndOfSearch())
    Clear();
  else
    Subscribe();
}

// Leaves the logical action and the compiled expressions alone: BeginSearch sets the action itself
// after this call, and Clear changes it to None.
void SearchContext::Reset() {
  searchInfo_ = std::make_unique<SearchContextInfo>();
  startSelectionAnchor_.reset();
  endSelectionAnchor_.reset();
  matchInfo_.reset();
}

void SearchContext::Clear() {
  Reset();
  logicalAction_ = SearchLogicalAction::None;
}

void SearchContext::Subscribe() {
  wp::DocumentModel* model = DocumentModel();
  if (subscribed_ || !model) return;
  selectionToken_ = model->OnInnerSelectionChanged.Add([this](void*, EventArgs&) {
    Clear();
    Unsubscribe();
  });
  subscribed_ = true;
}

void SearchContext::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (wp::DocumentModel* model = DocumentModel())
    model->OnInnerSelectionChanged.Remove(selectionToken_);
}

// Has to be called before the outermost EndSearch: a finished run is cleared there, and the counts
// and state read here would then come from a fresh SearchContextInfo.
std::unique_ptr<SearchCompleteEventArgs> SearchContext::CreateEventArgs(
    const core::String& searchString, const core::String& replaceString) const {
  auto args = std::make_unique<SearchCompleteEventArgs>(action_, direction_, SearchScope());
  args->SetMatchCount(MatchCount());
  args->SetReplaceCount(ReplaceCount());
  args->SetEntireDocument(EndOfSearch());
  args->SetSearchString(searchString);
  args->SetReplaceString(replaceString);
  return args;
}

// Read through the anchor, so the value moves with edits made during the run. Without an anchor it
// is 0, which looks the same as a real position 0.
int32_t SearchContext::StartSelection() const {
  return startSelectionAnchor_ ? startSelectionAnchor_->GetPosition().LogPosition : 0;
}

int32_t SearchContext::EndSelection() const {
  return endSelectionAnchor_ ? endSelectionAnchor_->GetPosition().LogPosition : 0;
}

// Takes ownership and destroys the previous match, so a pointer got earlier from MatchInfo dangles
// after a replacement. Null drops the stored match.
void SearchContext::SetMatchInfo(std::unique_ptr<BufferedRegexSearchResult> value) {
  if (value.get() != matchInfo_.get()) matchInfo_ = std::move(value);
}

std::shared_ptr<const platform::text::Regex> SearchContext::GetRegex(
    const core::String& pattern, std::initializer_list<platform::text::RegexOption> options) {
  // Bounds on the work one attempt may do on a pattern the user typed.
  constexpr platform::text::RegexLimits kLimits{10'000'000, 100'000};
  // The number of expressions kept. A lookup does not move an entry, so the oldest compiled goes
  // first even if it was just used: with A, B, C and D kept, asking for A and then E drops A.
  constexpr size_t kKept = 4;
  uint32_t bits = 0;
  // Combining the options into one mask makes their order and repeats irrelevant to the lookup.
  for (const platform::text::RegexOption option : options) bits |= static_cast<uint32_t>(option);
  for (const CompiledRegex& kept : regexes_)
    if (kept.Options == bits && kept.Pattern == pattern) return kept.Regex;
  // Compiled before anything is evicted, so a pattern that raises leaves the kept entries as they
  // were. Matches that share an evicted expression keep it alive through their own pointer.
  auto regex = std::make_shared<const platform::text::Regex>(pattern, options, kLimits);
  if (regexes_.size() == kKept) regexes_.erase(regexes_.begin());
  regexes_.push_back(CompiledRegex{pattern, bits, regex});
  return regex;
}

BufferedRegexSearchResult::BufferedRegexSearchResult(
    std::shared_ptr<const platform::text::Regex> compiled, const DocumentModelPosition& offset,
    platform::text::RegexMatch engineMatch)
    : compiled_(std::move(compiled)), engineMatch_(std::move(engineMatch)), offset_(offset) {
  regex_.Pattern = compiled_->Pattern();
  regex_.Options = compiled_->Options();
  for (int32_t i = 0; i < engineMatch_.GroupCount(); ++i)
    match_.push_back(engineMatch_.GroupInterval(i));
}

core::String BufferedRegexSearchResult::Expand(core::StringView replacement) const {
  if (!engineMatch_.Success()) return core::String(replacement);
  return engineMatch_.Expand(replacement);
}

// Before the first run and after Clear both anchors are null, and every notification below then
// does nothing.
template <typename F>
void SearchContext::ForEachAnchor(F notify) {
  if (startSelectionAnchor_) notify(*startSelectionAnchor_);
  if (endSelectionAnchor_) notify(*endSelectionAnchor_);
}

// The story is passed on without a filter, because the anchors may lie in a header or text box
// while pieceTable_ is the main story.
void SearchContext::OnParagraphInserted(CustomPieceTable* pieceTable, int32_t section,
                                        int32_t paragraph, int32_t run, TableCell* cell,
                                        bool merged, int32_t actual, int32_t id) {
  ForEachAnchor([&](DocumentModelPositionAnchor& a) {
    a.OnParagraphInserted(pieceTable, section, paragraph, run, cell, merged, actual, id);
  });
}

void SearchContext::OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t section,
                                       int32_t paragraph, int32_t run, int32_t id) {
  ForEachAnchor([&](DocumentModelPositionAnchor& a) {
    a.OnParagraphRemoved(pieceTable, section, paragraph, run, id);
  });
}

void SearchContext::OnParagraphMerged(CustomPieceTable* pieceTable, int32_t section,
                                      int32_t paragraph, int32_t run, int32_t id) {
  ForEachAnchor([&](DocumentModelPositionAnchor& a) {
    a.OnParagraphMerged(pieceTable, section, paragraph, run, id);
  });
}

void SearchContext::OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraph, int32_t run,
                                  int32_t length, int32_t id) {
  ForEachAnchor([&](DocumentModelPositionAnchor& a) {
    a.OnRunInserted(pieceTable, paragraph, run, length, id);
  });
}

void SearchContext::OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraph, int32_t run,
                                 int32_t length, int32_t id) {
  ForEachAnchor([&](DocumentModelPositionAnchor& a) {
    a.OnRunRemoved(pieceTable, paragraph, run, length, id);
  });
}

void SearchContext::OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraph, int32_t run,
                               int32_t offset) {
  ForEachAnchor(
      [&](DocumentModelPositionAnchor& a) { a.OnRunSplit(pieceTable, paragraph, run, offset); });
}

void SearchContext::OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraph, int32_t run,
                                int32_t offset, int32_t tail) {
  ForEachAnchor([&](DocumentModelPositionAnchor& a) {
    a.OnRunJoined(pieceTable, paragraph, run, offset, tail);
  });
}

void SearchContext::OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraph, int32_t run,
                                int32_t delta) {
  ForEachAnchor(
      [&](DocumentModelPositionAnchor& a) { a.OnRunMerged(pieceTable, paragraph, run, delta); });
}

void SearchContext::OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraph, int32_t run,
                                  int32_t delta) {
  ForEachAnchor(
      [&](DocumentModelPositionAnchor& a) { a.OnRunUnmerged(pieceTable, paragraph, run, delta); });
}

void SearchContext::OnFieldRemoved(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  ForEachAnchor([&](DocumentModelPositionAnchor& a) { a.OnFieldRemoved(pieceTable, fieldIndex); });
}

void SearchContext::OnFieldInserted(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  ForEachAnchor([&](DocumentModelPositionAnchor& a) { a.OnFieldInserted(pieceTable, fieldIndex); });
}

}  // namespace qv::wp
