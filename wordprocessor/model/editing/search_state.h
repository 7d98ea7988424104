// The records a find-and-replace run keeps between commands: the action and direction
// asked for, the logical action they form, the counters and state of one run, the
// parameters the find dialog and the search commands share, and the arguments of the
// search-complete event.
#pragma once

#include <cstdint>
#include <functional>

#include "core/strings.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

enum class SearchAction : uint8_t { Find, Replace, ReplaceAll };
enum class RichTextSearchDirection : uint8_t { Forward, Backward };
enum class SearchLogicalAction : uint8_t {
  None,
  FindReplaceForward,
  FindReplaceBackward,
  ReplaceAllForward,
  ReplaceAllBackward
};
enum class SearchState : uint8_t {
  FindStart,
  FindInSelection,
  FindAfterSelection,
  FindBeforeSelection,
  FindAfterCaret,
  FindBeforeCaret,
  FindFinish
};
enum class SearchScope : uint8_t { None, SelectedText, AboveSelectedText, BelowSelectedText };

enum class RichTextSearchOption : uint8_t { CaseSensitive, WholeWord };

// A set of search options: bit n is option n.
struct SearchOptions {
  uint8_t Bits = 0;
  constexpr bool Contains(RichTextSearchOption option) const { return (Bits & Bit(option)) != 0; }
  constexpr void Set(RichTextSearchOption option, bool on) {
    Bits =
        on ? static_cast<uint8_t>(Bits | Bit(option)) : static_cast<uint8_t>(Bits & ~Bit(option));
  }
  bool operator==(const SearchOptions&) const = default;

 private:
  static constexpr uint8_t Bit(RichTextSearchOption option) {
    return static_cast<uint8_t>(1u << static_cast<unsigned>(option));
  }
};

// What the find dialog and the search commands share between searches.
class SearchParameters {
 public:
  wp::SearchOptions SearchOptions() const { return searchOptions_; }
  void SetSearchOptions(wp::SearchOptions value) { searchOptions_ = value; }
  // Each reads or writes its own bit; the other stays as it is.
  bool CaseSensitive() const {
    return searchOptions_.Contains(RichTextSearchOption::CaseSensitive);
  }
  void SetCaseSensitive(bool value) {
    searchOptions_.Set(RichTextSearchOption::CaseSensitive, value);
  }
  bool FindWholeWord() const { return searchOptions_.Contains(RichTextSearchOption::WholeWord); }
  void SetFindWholeWord(bool value) { searchOptions_.Set(RichTextSearchOption::WholeWord, value); }
  bool FindInSelection() const { return findInSelection_; }
  void SetFindInSelection(bool value) { findInSelection_ = value; }
  bool UseRegularExpression() const { return useRegularExpression_; }
  void SetUseRegularExpression(bool value) { useRegularExpression_ = value; }
  const core::String& SearchString() const { return searchString_; }
  void SetSearchString(const core::String& value) { searchString_ = value; }
  const core::String& ReplaceString() const { return replaceString_; }
  void SetReplaceString(const core::String& value) { replaceString_ = value; }

 private:
  wp::SearchOptions searchOptions_;
  bool findInSelection_ = false;
  bool useRegularExpression_ = false;
  core::String searchString_;
  core::String replaceString_;
};

// One search run's counters and state; a fresh one starts a run.
struct SearchContextInfo {
  int32_t MatchCount = 0;
  int32_t ReplaceCount = 0;
  bool StartOfIntervalSearch = true;
  // Where the next search begins.
  int32_t LastResult = 0;
  wp::SearchState SearchState = SearchState::FindStart;
  wp::SearchScope SearchScope = SearchScope::None;
};

class SearchCompleteEventArgs : public CancelEventArgs {
 public:
  SearchCompleteEventArgs(SearchAction action, RichTextSearchDirection direction,
                          wp::SearchScope scope)
      : action_(action), direction_(direction), searchScope_(scope) {}

  SearchAction Action() const { return action_; }
  RichTextSearchDirection Direction() const { return direction_; }
  wp::SearchScope SearchScope() const { return searchScope_; }
  int32_t MatchCount() const { return matchCount_; }
  void SetMatchCount(int32_t value) { matchCount_ = value; }
  int32_t ReplaceCount() const { return replaceCount_; }
  void SetReplaceCount(int32_t value) { replaceCount_ = value; }
  const core::String& SearchString() const { return searchString_; }
  void SetSearchString(const core::String& value) { searchString_ = value; }
  const core::String& ReplaceString() const { return replaceString_; }
  void SetReplaceString(const core::String& value) { replaceString_ = value; }
  // The search went through the whole document.
  bool EntireDocument() const { return entireDocument_; }
  void SetEntireDocument(bool value) { entireDocument_ = value; }
  // The one value a handler writes.
  bool Continue() const { return continue_; }
  void SetContinue(bool value) { continue_ = value; }

 private:
  SearchAction action_;
  RichTextSearchDirection direction_;
  wp::SearchScope searchScope_;
  int32_t matchCount_ = 0;
  int32_t replaceCount_ = 0;
  core::String searchString_;
  core::String replaceString_;
  bool entireDocument_ = false;
  bool continue_ = false;
};

using SearchCompleteEvent = std::function<void(void* sender, SearchCompleteEventArgs& args)>;

}  // namespace qv::wp
