// One find request (pattern, options, interval of log positions) turned into one result:
// the range of the first match in the search's direction that satisfies the whole-word
// option. A strategy picks the searcher (Boyer-Moore or the buffered regular expression),
// the direction's interval calculator and retries a match inside a longer word one
// position on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/strings.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/editing/search_state.h"
#include "wordprocessor/model/search/bm_text_search.h"
#include "wordprocessor/model/search/buffered_regex_search.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

class PieceTable;

// A search pattern that does not compile; the message says why.
class IncorrectRegularExpressionException : public RichTextException {
 public:
  using RichTextException::RichTextException;
};

// The range found, or none.
class SearchResult {
 public:
  virtual ~SearchResult() = default;
  RunInfo* Value() const { return value_.get(); }
  bool Success() const { return value_ != nullptr; }
  void SetValue(std::unique_ptr<RunInfo> value) { value_ = std::move(value); }
  // Gives the range to the caller.
  std::unique_ptr<RunInfo> TakeValue() { return std::move(value_); }
  virtual void Clear() { value_.reset(); }

 private:
  std::unique_ptr<RunInfo> value_;
};

// With the regular-expression match that made the range.
class RegexSearchResult : public SearchResult {
 public:
  BufferedRegexSearchResult* MatchInfo() const { return matchInfo_.get(); }
  void SetMatchInfo(std::unique_ptr<BufferedRegexSearchResult> value) {
    matchInfo_ = std::move(value);
  }
  std::unique_ptr<BufferedRegexSearchResult> TakeMatchInfo() { return std::move(matchInfo_); }
  void Clear() override {
    SearchResult::Clear();
    matchInfo_.reset();
  }

 private:
  std::unique_ptr<BufferedRegexSearchResult> matchInfo_;
};

// Where the next try of a whole-word search looks, after a rejected match.
class SearchIntervalCalculator {
 public:
  virtual ~SearchIntervalCalculator() = default;
  virtual int32_t CalculateStartPosition(int32_t start, int32_t end,
                                         const SearchResult* previous) const = 0;
  virtual int32_t CalculateEndPosition(int32_t start, int32_t end,
                                       const SearchResult* previous) const = 0;
};

// One position on from the previous match's start.
class SearchIntervalCalculatorForward : public SearchIntervalCalculator {
 public:
  int32_t CalculateStartPosition(int32_t start, int32_t end,
                                 const SearchResult* previous) const override;
  int32_t CalculateEndPosition(int32_t, int32_t end, const SearchResult*) const override {
    return end;
  }
};

// One position back from the previous match's end.
class SearchIntervalCalculatorBackward : public SearchIntervalCalculator {
 public:
  int32_t CalculateStartPosition(int32_t start, int32_t, const SearchResult*) const override {
    return start;
  }
  int32_t CalculateEndPosition(int32_t start, int32_t end,
                               const SearchResult* previous) const override;
};

class SearchStrategy {
 public:
  virtual ~SearchStrategy() = default;
  // The first match in [start, end] (the caller owns the result). Raises
  // RichTextException("pattern") for an empty pattern and
  // IncorrectRegularExpressionException for an expression that does not compile.
  virtual std::unique_ptr<SearchResult> Match(const core::String& pattern, SearchOptions options,
                                              int32_t start, int32_t end) = 0;
};

template <typename Searcher>
class TextSearchStrategyBase : public SearchStrategy {
 public:
  explicit TextSearchStrategyBase(PieceTable* pieceTable) : pieceTable_(pieceTable) {}
  PieceTable* GetPieceTable() const { return pieceTable_; }
  std::unique_ptr<SearchResult> Match(const core::String& pattern, SearchOptions options,
                                      int32_t start, int32_t end) override;

  // A line feed followed by a carriage return becomes one carriage return (the paragraph
  // mark).
  virtual core::String PreparePattern(const core::String& pattern) const;
  // Letters or decimal digits on neither side (a missing side counts as a boundary).
  virtual bool IsWholeWord(const RunInfo& runInfo) const;
  // The story's characters next to a position, hidden ones too; 0 past either end.
  virtual char16_t GetCharacterBefore(const DocumentModelPosition& position) const;
  virtual char16_t GetCharacterAfter(const DocumentModelPosition& position) const;

 protected:
  virtual std::unique_ptr<SearchResult> SearchCore(Searcher& search, int32_t start,
                                                   int32_t end) = 0;
  virtual std::unique_ptr<SearchIntervalCalculator> CreateIntervalCalculator() const = 0;
  virtual std::unique_ptr<Searcher> CreateTextSearch(const core::String& pattern,
                                                     SearchOptions options) = 0;

  PieceTable* pieceTable_;
};

class TextSearchByStringStrategy : public TextSearchStrategyBase<BMTextSearchBase> {
 public:
  using TextSearchStrategyBase::TextSearchStrategyBase;

 protected:
  std::unique_ptr<SearchResult> SearchCore(BMTextSearchBase& search, int32_t start,
                                           int32_t end) override;
};

class TextSearchByStringForwardStrategy : public TextSearchByStringStrategy {
 public:
  using TextSearchByStringStrategy::TextSearchByStringStrategy;

 protected:
  std::unique_ptr<SearchIntervalCalculator> CreateIntervalCalculator() const override {
    return std::make_unique<SearchIntervalCalculatorForward>();
  }
  std::unique_ptr<BMTextSearchBase> CreateTextSearch(const core::String& pattern,
                                                     SearchOptions options) override;
};

class TextSearchByStringBackwardStrategy : public TextSearchByStringStrategy {
 public:
  using TextSearchByStringStrategy::TextSearchByStringStrategy;

 protected:
  std::unique_ptr<SearchIntervalCalculator> CreateIntervalCalculator() const override {
    return std::make_unique<SearchIntervalCalculatorBackward>();
  }
  std::unique_ptr<BMTextSearchBase> CreateTextSearch(const core::String& pattern,
                                                     SearchOptions options) override;
};

class TextSearchByRegexStrategy : public TextSearchStrategyBase<BufferedRegexSearchBase> {
 public:
  using TextSearchStrategyBase::TextSearchStrategyBase;
  // Compiles the pattern as a search of this strategy would (the search context keeps it),
  // so that a bad pattern is reported even where no text is searched.
  void CheckPattern(const core::String& pattern, SearchOptions options) {
    Compile(PreparePattern(pattern), options, IsMultiline());
  }

 protected:
  virtual bool IsMultiline() const = 0;
  std::unique_ptr<SearchResult> SearchCore(BufferedRegexSearchBase& search, int32_t start,
                                           int32_t end) override;
  // The expression compiled with the options; kept by the document's search context.
  std::shared_ptr<const platform::text::Regex> Compile(const core::String& pattern,
                                                       SearchOptions options, bool multiline);
  // The document's guaranteed match length.
  int32_t MaxGuaranteedSearchResultLength() const;
};

// Forward expressions are multi-line.
class TextSearchByRegexForwardStrategy : public TextSearchByRegexStrategy {
 public:
  using TextSearchByRegexStrategy::TextSearchByRegexStrategy;

 protected:
  bool IsMultiline() const override { return true; }
  std::unique_ptr<SearchIntervalCalculator> CreateIntervalCalculator() const override {
    return std::make_unique<SearchIntervalCalculatorForward>();
  }
  std::unique_ptr<BufferedRegexSearchBase> CreateTextSearch(const core::String& pattern,
                                                            SearchOptions options) override;
};

class TextSearchByRegexBackwardStrategy : public TextSearchByRegexStrategy {
 public:
  using TextSearchByRegexStrategy::TextSearchByRegexStrategy;

 protected:
  bool IsMultiline() const override { return false; }
  std::unique_ptr<SearchIntervalCalculator> CreateIntervalCalculator() const override {
    return std::make_unique<SearchIntervalCalculatorBackward>();
  }
  std::unique_ptr<BufferedRegexSearchBase> CreateTextSearch(const core::String& pattern,
                                                            SearchOptions options) override;
};

}  // namespace qv::wp
