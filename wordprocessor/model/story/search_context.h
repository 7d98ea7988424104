// The find-and-replace state of a document that outlives one command: the logical action
// under way, the selection as it was when the run began (two anchors that follow every
// edit), the run's counters and state, and the last regular-expression match. A user's
// selection change between two commands ends the run; the commands' own changes happen
// while the context is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "platform/text/regex.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/editing/search_state.h"
#include "wordprocessor/model/story/structure_changed_listener.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

class DocumentModel;
class DocumentModelPositionAnchor;
class PieceTable;

// One regular-expression match in a buffered stretch of text: the expression (pattern and
// options, and the compiled expression when the buffered search made the match), the
// match's groups as offset and length relative to the buffer, the engine's match over the
// buffer, where the buffer starts in the document, and the match's position counted from
// the search's start (-1 until a search over several matches fills it in).
class BufferedRegexSearchResult {
 public:
  struct Expression {
    core::String Pattern;
    uint32_t Options = 0;
  };
  // Offset and length of the whole match (group 0) and of each group; -1 offsets for
  // groups that did not take part.
  using Groups = std::vector<std::pair<int32_t, int32_t>>;

  BufferedRegexSearchResult(Expression regex, const DocumentModelPosition& offset, Groups match)
      : regex_(std::move(regex)), match_(std::move(match)), offset_(offset) {}
  BufferedRegexSearchResult(std::shared_ptr<const platform::text::Regex> compiled,
                            const DocumentModelPosition& offset,
                            platform::text::RegexMatch engineMatch);

  const Expression& Regex() const { return regex_; }
  const Groups& Match() const { return match_; }
  // Null for a match not made by the buffered search.
  const std::shared_ptr<const platform::text::Regex>& CompiledRegex() const { return compiled_; }
  const platform::text::RegexMatch& EngineMatch() const { return engineMatch_; }
  // Index and length of the whole match in the buffer.
  int32_t Index() const { return match_.empty() ? -1 : match_[0].first; }
  int32_t Length() const { return match_.empty() ? 0 : match_[0].second; }
  // The replacement with the match's groups in place of its references ("$n", "${name}",
  // "$$"); as it is for a match without the engine's.
  core::String Expand(core::StringView replacement) const;
  const DocumentModelPosition& Offset() const { return offset_; }
  int32_t AbsolutePosition() const { return absolutePosition_; }
  void SetAbsolutePosition(int32_t value) { absolutePosition_ = value; }

 private:
  Expression regex_;
  Groups match_;
  std::shared_ptr<const platform::text::Regex> compiled_;
  platform::text::RegexMatch engineMatch_;
  DocumentModelPosition offset_;
  int32_t absolutePosition_ = -1;
};

// Refers to the main story without owning it.
class SearchContext : public DocumentModelStructureChangedListenerBase {
 public:
  explicit SearchContext(PieceTable* pieceTable);
  ~SearchContext() override;
  SearchContext(const SearchContext&) = delete;
  SearchContext& operator=(const SearchContext&) = delete;

  PieceTable* GetPieceTable() const { return pieceTable_; }
  wp::DocumentModel* DocumentModel() const;
  virtual SearchContextInfo& GetSearchInfo() { return *searchInfo_; }
  const SearchContextInfo& SearchInfo() const { return *searchInfo_; }

  // One command: the outermost call takes the action and direction and starts a new run
  // when their logical action differs from the current one; calls nest.
  virtual void BeginSearch(SearchAction action, RichTextSearchDirection direction);
  // The outermost end clears a finished run, else waits for a user's selection change.
  virtual void EndSearch();
  virtual void StopSearching() { searchInfo_->SearchState = SearchState::FindFinish; }
  // Ends the run: the next BeginSearch starts a new one.
  virtual void Clear();
  // The caller's: the context's action, scope, direction and counters, the two strings,
  // and whether the whole document was searched.
  std::unique_ptr<SearchCompleteEventArgs> CreateEventArgs(const core::String& searchString,
                                                           const core::String& replaceString) const;

  SearchAction Action() const { return action_; }
  RichTextSearchDirection Direction() const { return direction_; }
  SearchLogicalAction LogicalAction() const { return logicalAction_; }
  bool IsExecuteLocked() const { return suspendCount_ > 0; }
  bool StartOfSearch() const { return searchInfo_->SearchState == SearchState::FindStart; }
  bool EndOfSearch() const { return searchInfo_->SearchState == SearchState::FindFinish; }
  int32_t MatchCount() const { return searchInfo_->MatchCount; }
  void SetMatchCount(int32_t value) { searchInfo_->MatchCount = value; }
  int32_t ReplaceCount() const { return searchInfo_->ReplaceCount; }
  void SetReplaceCount(int32_t value) { searchInfo_->ReplaceCount = value; }
  bool StartOfIntervalSearch() const { return searchInfo_->StartOfIntervalSearch; }
  void SetStartOfIntervalSearch(bool value) { searchInfo_->StartOfIntervalSearch = value; }
  wp::SearchState SearchState() const { return searchInfo_->SearchState; }
  void SetSearchState(wp::SearchState value) { searchInfo_->SearchState = value; }
  wp::SearchScope SearchScope() const { return searchInfo_->SearchScope; }
  void SetSearchScope(wp::SearchScope value) { searchInfo_->SearchScope = value; }
  int32_t StartAt() const { return searchInfo_->LastResult; }
  void SetStartAt(int32_t value) { searchInfo_->LastResult = value; }
  // The current positions of the run's selection; valid while the anchors exist.
  int32_t StartSelection() const;
  int32_t EndSelection() const;
  DocumentModelPositionAnchor* StartSelectionAnchor() const { return startSelectionAnchor_.get(); }
  DocumentModelPositionAnchor* EndSelectionAnchor() const { return endSelectionAnchor_.get(); }
  BufferedRegexSearchResult* MatchInfo() const { return matchInfo_.get(); }
  void SetMatchInfo(std::unique_ptr<BufferedRegexSearchResult> value);
  // The pattern compiled with the options, kept while the same pattern and options are
  // asked for, so that a run of searches compiles once. Raises
  // platform::text::RegexException for a pattern that does not compile.
  std::shared_ptr<const platform::text::Regex> GetRegex(
      const core::String& pattern, std::initializer_list<platform::text::RegexOption> options);

  // Every paragraph, run and field notification moves the two anchors.
  void OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                           int32_t paragraphIndex, int32_t runIndex, TableCell* cell,
                           bool isParagraphMerged, int32_t actualParagraphIndex,
                           int32_t historyNotificationId) override;
  void OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                          int32_t paragraphIndex, int32_t runIndex,
                          int32_t historyNotificationId) override;
  void OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex, int32_t paragraphIndex,
                         int32_t runIndex, int32_t historyNotificationId) override;
  void OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t newRunIndex,
                     int32_t length, int32_t historyNotificationId) override;
  void OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                    int32_t length, int32_t historyNotificationId) override;
  void OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                  int32_t splitOffset) override;
  void OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t joinedRunIndex,
                   int32_t splitOffset, int32_t tailRunLength) override;
  void OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                   int32_t deltaRunLength) override;
  void OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                     int32_t deltaRunLength) override;
  void OnFieldRemoved(CustomPieceTable* pieceTable, int32_t fieldIndex) override;
  void OnFieldInserted(CustomPieceTable* pieceTable, int32_t fieldIndex) override;

 private:
  void Reset();
  void Subscribe();
  void Unsubscribe();
  template <typename F>
  void ForEachAnchor(F notify);

  PieceTable* pieceTable_;
  std::unique_ptr<SearchContextInfo> searchInfo_;
  std::unique_ptr<BufferedRegexSearchResult> matchInfo_;
  struct CompiledRegex {
    core::String Pattern;
    uint32_t Options = 0;
    std::shared_ptr<const platform::text::Regex> Regex;
  };
  // The last expressions compiled, newest last (the two directions compile differently).
  std::vector<CompiledRegex> regexes_;
  DocumentModelPosition startPos_;
  DocumentModelPosition endPos_;
  std::unique_ptr<DocumentModelPositionAnchor> startSelectionAnchor_;
  std::unique_ptr<DocumentModelPositionAnchor> endSelectionAnchor_;
  SearchLogicalAction logicalAction_ = SearchLogicalAction::None;
  SearchAction action_ = SearchAction::Find;
  RichTextSearchDirection direction_ = RichTextSearchDirection::Forward;
  int32_t suspendCount_ = 0;
  bool subscribed_ = false;
  Event::Token selectionToken_ = 0;
};

}  // namespace qv::wp
