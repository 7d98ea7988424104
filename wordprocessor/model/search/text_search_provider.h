// The text search over one story that the find and replace commands drive: a provider
// takes the search sequence kept in the document's search context (the step under way and
// where it resumes), finds the next plain or regular-expression match of the step's
// interval, and moves the sequence to the next step when the interval holds no more.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/editing/search_state.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

class PieceTable;
class SearchContext;

// A search pattern that does not compile; the message says why.
class IncorrectRegularExpressionException : public RichTextException {
 public:
  using RichTextException::RichTextException;
};

class TextSearchProvider {
 public:
  // Over the story with the parameters and sequence given; the caller frees the provider.
  static std::unique_ptr<TextSearchProvider> CreateForwardProvider(PieceTable* pieceTable,
                                                                   const SearchParameters& params,
                                                                   SearchContext& context);
  static std::unique_ptr<TextSearchProvider> CreateBackwardProvider(PieceTable* pieceTable,
                                                                    const SearchParameters& params,
                                                                    SearchContext& context);
  virtual ~TextSearchProvider() = default;

  // The next match of the sequence (the caller frees it), or null when the current step's
  // interval holds no further one, which moves the sequence to its next step. Null at once
  // when the sequence is finished. Raises IncorrectRegularExpressionException for a bad
  // pattern.
  std::unique_ptr<RunInfo> FindNextPosition();

 protected:
  TextSearchProvider(PieceTable* pieceTable, const SearchParameters& params, SearchContext& context,
                     bool forward);

 private:
  struct Interval {
    int32_t Start = 0;
    int32_t End = 0;
  };
  // The interval of the state, from the sequence's selection anchors and the story's end.
  Interval IntervalOf(SearchState state) const;
  SearchState FirstState() const;
  SearchState NextState(SearchState state) const;
  // Moves the sequence on to its next state with a non-empty interval (or the finish).
  void EnterState(SearchState state);
  // The first (forward) or last (backward) match inside [from, to); false when none.
  bool FindPlain(int32_t from, int32_t to, int32_t& start, int32_t& end) const;
  bool FindRegex(int32_t from, int32_t to, int32_t& start, int32_t& end);
  core::String Text(int32_t from, int32_t to) const;
  bool IsWholeWord(int32_t start, int32_t end) const;

  PieceTable* pieceTable_;
  const SearchParameters& params_;
  SearchContext& context_;
  bool forward_;
};

}  // namespace qv::wp
