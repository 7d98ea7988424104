// The text search over one story that the find and replace commands drive. A search works
// in passes: the selection (when searching in it) or the text after the caret, then the
// rest of the story on the other side, then it stops. Each pass is a search state with its
// own interval; the document's search context keeps, between calls, the state under way,
// where the next search starts and whether it begins a new interval. A provider is made
// for one call: it builds the state the context names, runs one search through a strategy
// and writes the outcome back into the context.
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/editing/search_state.h"
#include "wordprocessor/model/search/search_strategies.h"

namespace qv::wp {

class PieceTable;
class SearchContext;
class TextSearchProvider;

class TextSearchStateBase {
 public:
  explicit TextSearchStateBase(TextSearchProvider* searchProvider)
      : searchProvider_(searchProvider) {}
  virtual ~TextSearchStateBase() = default;
  TextSearchStateBase(const TextSearchStateBase&) = delete;
  TextSearchStateBase& operator=(const TextSearchStateBase&) = delete;

  virtual SearchScope GetSearchScope() const = 0;
  virtual SearchState GetType() const = 0;
  virtual bool GetShouldSearch() const = 0;
  // A new interval, or a position inside the state's range.
  virtual bool CanSearch(int32_t position) const;
  virtual std::unique_ptr<SearchResult> FindInInterval(int32_t position);
  virtual bool IsPositionInRange(int32_t position) const = 0;
  // The next match from the position; an unsuccessful result when the state does not
  // search or the position left its range.
  virtual std::unique_ptr<SearchResult> FindNext(int32_t startPosition);
  virtual SearchState GetNextStateType() const = 0;
  // The interval searched: the whole one at a new interval, else from (forward) or up to
  // (backward) the position.
  virtual int32_t IntervalStart(int32_t position) const = 0;
  virtual int32_t IntervalEnd(int32_t position) const = 0;

 protected:
  const TextSearchProvider& Provider() const { return *searchProvider_; }
  // The story's start and end, the selection's start and end, the overlap and whether the
  // search begins a new interval (the provider's figures).
  int32_t D0() const;
  int32_t DE() const;
  int32_t SS() const;
  int32_t SE() const;
  int32_t K() const;
  bool IsNew() const;
  TextSearchProvider* searchProvider_;
};

class TextSearchProvider {
 public:
  // Over the story with the parameters and context given; the caller frees the provider.
  static std::unique_ptr<TextSearchProvider> CreateForwardProvider(PieceTable* pieceTable,
                                                                   const SearchParameters& params,
                                                                   SearchContext& context);
  static std::unique_ptr<TextSearchProvider> CreateBackwardProvider(PieceTable* pieceTable,
                                                                    const SearchParameters& params,
                                                                    SearchContext& context);
  virtual ~TextSearchProvider();
  TextSearchProvider(const TextSearchProvider&) = delete;
  TextSearchProvider& operator=(const TextSearchProvider&) = delete;

  PieceTable* GetPieceTable() const { return pieceTable_; }
  TextSearchStateBase* State() const { return state_.get(); }
  const SearchParameters& Parameters() const { return parameters_; }
  SearchContext& Context() const { return context_; }

  // The next match (the caller frees it), or null when the current state holds no further
  // one, which moves the context to the next state; null at once when the context is
  // finished. Raises IncorrectRegularExpressionException for a bad pattern and
  // RichTextException("pattern") for an empty one.
  std::unique_ptr<RunInfo> FindNextPosition();
  // Replaces the state by the direction's state of the type; a type outside the states
  // raises the internal error.
  virtual void SetState(SearchState type) = 0;
  // SetState, and the context takes the type.
  void ChangeState(SearchState type);
  // One search of the parameters' pattern and options in [start, end].
  std::unique_ptr<SearchResult> FindCore(int32_t start, int32_t end);

  // The figures the states' intervals are made of: the story's start and end (its final
  // paragraph mark), the context's selection, the overlap that lets a plain match straddle
  // the caret or a selection edge (the pattern's length less one) and whether the next
  // search begins a new interval.
  int32_t StoryStart() const { return 0; }
  int32_t StoryEnd() const;
  int32_t SelectionStart() const;
  int32_t SelectionEnd() const;
  int32_t Overlap() const;
  bool IsNewInterval() const;

 protected:
  TextSearchProvider(PieceTable* pieceTable, SearchContext& context,
                     const SearchParameters& parameters);
  virtual std::unique_ptr<SearchStrategy> CreateSearchStrategy();
  // Where the search after the match begins.
  virtual int32_t CalculateNextStartPosition(const RunInfo& runInfo) = 0;
  virtual std::unique_ptr<SearchStrategy> CreateStringSearchStrategy() = 0;
  virtual std::unique_ptr<SearchStrategy> CreateRegexSearchStrategy() = 0;
  // The length of the text that replaces the match (at least one for an empty match).
  int32_t ReplacementLength(const RunInfo& runInfo) const;
  // One visible position on or back, the story's ends kept.
  int32_t NextVisiblePosition(int32_t position) const;
  int32_t PreviousVisiblePosition(int32_t position) const;
  void Replace(std::unique_ptr<TextSearchStateBase> state);

 private:
  PieceTable* pieceTable_;
  std::unique_ptr<TextSearchStateBase> state_;
  // The state replaced last, kept while its own call may still run.
  std::unique_ptr<TextSearchStateBase> replacedState_;
  const SearchParameters& parameters_;
  SearchContext& context_;
};

class TextSearchForwardProvider : public TextSearchProvider {
 public:
  TextSearchForwardProvider(PieceTable* pieceTable, SearchContext& context,
                            const SearchParameters& parameters);
  void SetState(SearchState type) override;

 protected:
  int32_t CalculateNextStartPosition(const RunInfo& runInfo) override;
  std::unique_ptr<SearchStrategy> CreateStringSearchStrategy() override;
  std::unique_ptr<SearchStrategy> CreateRegexSearchStrategy() override;
};

class TextSearchBackwardProvider : public TextSearchProvider {
 public:
  TextSearchBackwardProvider(PieceTable* pieceTable, SearchContext& context,
                             const SearchParameters& parameters);
  void SetState(SearchState type) override;

 protected:
  int32_t CalculateNextStartPosition(const RunInfo& runInfo) override;
  std::unique_ptr<SearchStrategy> CreateStringSearchStrategy() override;
  std::unique_ptr<SearchStrategy> CreateRegexSearchStrategy() override;
};

// The first call: hands over to the selection or the text after the caret. Its scope,
// interval and next state are never asked for (the internal error).
class FindStartState : public TextSearchStateBase {
 public:
  using TextSearchStateBase::TextSearchStateBase;
  SearchScope GetSearchScope() const override;
  SearchState GetType() const override { return SearchState::FindStart; }
  bool GetShouldSearch() const override { return true; }
  bool IsPositionInRange(int32_t) const override { return true; }
  std::unique_ptr<SearchResult> FindNext(int32_t startPosition) override;
  SearchState GetNextStateType() const override;
  int32_t IntervalStart(int32_t) const override;
  int32_t IntervalEnd(int32_t) const override;
};

// Never searches; then the search begins again.
class FindFinishState : public TextSearchStateBase {
 public:
  using TextSearchStateBase::TextSearchStateBase;
  SearchScope GetSearchScope() const override;
  SearchState GetType() const override { return SearchState::FindFinish; }
  bool GetShouldSearch() const override { return false; }
  bool IsPositionInRange(int32_t) const override { return false; }
  SearchState GetNextStateType() const override { return SearchState::FindStart; }
  int32_t IntervalStart(int32_t) const override;
  int32_t IntervalEnd(int32_t) const override;
};

// The passes forward: P is the position the search continues from.
class FindInSelectionForwardState : public TextSearchStateBase {
 public:
  using TextSearchStateBase::TextSearchStateBase;
  SearchScope GetSearchScope() const override { return SearchScope::SelectedText; }
  SearchState GetType() const override { return SearchState::FindInSelection; }
  bool GetShouldSearch() const override;
  bool IsPositionInRange(int32_t position) const override;
  SearchState GetNextStateType() const override { return SearchState::FindAfterSelection; }
  int32_t IntervalStart(int32_t position) const override;
  int32_t IntervalEnd(int32_t position) const override;
};

class FindAfterSelectionForwardState : public TextSearchStateBase {
 public:
  using TextSearchStateBase::TextSearchStateBase;
  SearchScope GetSearchScope() const override { return SearchScope::BelowSelectedText; }
  SearchState GetType() const override { return SearchState::FindAfterSelection; }
  bool GetShouldSearch() const override;
  bool IsPositionInRange(int32_t position) const override;
  SearchState GetNextStateType() const override;
  int32_t IntervalStart(int32_t position) const override;
  int32_t IntervalEnd(int32_t position) const override;
};

class FindBeforeSelectionForwardState : public TextSearchStateBase {
 public:
  using TextSearchStateBase::TextSearchStateBase;
  SearchScope GetSearchScope() const override { return SearchScope::AboveSelectedText; }
  SearchState GetType() const override { return SearchState::FindBeforeSelection; }
  bool GetShouldSearch() const override;
  bool IsPositionInRange(int32_t position) const override;
  SearchState GetNextStateType() const override { return SearchState::FindFinish; }
  int32_t IntervalStart(int32_t position) const override;
  int32_t IntervalEnd(int32_t position) const override;
};

class FindAfterCaretForwardState : public TextSearchStateBase {
 public:
  using TextSearchStateBase::TextSearchStateBase;
  SearchScope GetSearchScope() const override { return SearchScope::BelowSelectedText; }
  SearchState GetType() const override { return SearchState::FindAfterCaret; }
  bool GetShouldSearch() const override;
  bool IsPositionInRange(int32_t position) const override;
  SearchState GetNextStateType() const override;
  int32_t IntervalStart(int32_t position) const override;
  int32_t IntervalEnd(int32_t position) const override;
};

class FindBeforeCaretForwardState : public TextSearchStateBase {
 public:
  using TextSearchStateBase::TextSearchStateBase;
  SearchScope GetSearchScope() const override { return SearchScope::AboveSelectedText; }
  SearchState GetType() const override { return SearchState::FindBeforeCaret; }
  bool GetShouldSearch() const override;
  bool IsPositionInRange(int32_t position) const override;
  SearchState GetNextStateType() const override { return SearchState::FindFinish; }
  int32_t IntervalStart(int32_t position) const override;
  int32_t IntervalEnd(int32_t position) const override;
};

// The passes backward.
class FindInSelectionBackwardState : public TextSearchStateBase {
 public:
  using TextSearchStateBase::TextSearchStateBase;
  SearchScope GetSearchScope() const override { return SearchScope::SelectedText; }
  SearchState GetType() const override { return SearchState::FindInSelection; }
  bool GetShouldSearch() const override;
  bool IsPositionInRange(int32_t position) const override;
  SearchState GetNextStateType() const override { return SearchState::FindAfterSelection; }
  int32_t IntervalStart(int32_t position) const override;
  int32_t IntervalEnd(int32_t position) const override;
};

class FindAfterSelectionBackwardState : public TextSearchStateBase {
 public:
  using TextSearchStateBase::TextSearchStateBase;
  SearchScope GetSearchScope() const override { return SearchScope::AboveSelectedText; }
  SearchState GetType() const override { return SearchState::FindAfterSelection; }
  bool GetShouldSearch() const override;
  bool IsPositionInRange(int32_t position) const override;
  SearchState GetNextStateType() const override;
  int32_t IntervalStart(int32_t position) const override;
  int32_t IntervalEnd(int32_t position) const override;
};

class FindBeforeSelectionBackwardState : public TextSearchStateBase {
 public:
  using TextSearchStateBase::TextSearchStateBase;
  SearchScope GetSearchScope() const override { return SearchScope::BelowSelectedText; }
  SearchState GetType() const override { return SearchState::FindBeforeSelection; }
  bool GetShouldSearch() const override;
  bool IsPositionInRange(int32_t position) const override;
  SearchState GetNextStateType() const override { return SearchState::FindFinish; }
  int32_t IntervalStart(int32_t position) const override;
  int32_t IntervalEnd(int32_t position) const override;
};

class FindAfterCaretBackwardState : public TextSearchStateBase {
 public:
  using TextSearchStateBase::TextSearchStateBase;
  SearchScope GetSearchScope() const override { return SearchScope::AboveSelectedText; }
  SearchState GetType() const override { return SearchState::FindAfterCaret; }
  bool GetShouldSearch() const override;
  bool IsPositionInRange(int32_t position) const override;
  SearchState GetNextStateType() const override;
  int32_t IntervalStart(int32_t position) const override;
  int32_t IntervalEnd(int32_t position) const override;
};

class FindBeforeCaretBackwardState : public TextSearchStateBase {
 public:
  using TextSearchStateBase::TextSearchStateBase;
  SearchScope GetSearchScope() const override { return SearchScope::BelowSelectedText; }
  SearchState GetType() const override { return SearchState::FindBeforeCaret; }
  bool GetShouldSearch() const override;
  bool IsPositionInRange(int32_t position) const override;
  SearchState GetNextStateType() const override { return SearchState::FindFinish; }
  int32_t IntervalStart(int32_t position) const override;
  int32_t IntervalEnd(int32_t position) const override;
};

}  // namespace qv::wp
