// The step-wise text search of a story for the find and replace commands.
#include "wordprocessor/model/search/text_search_provider.h"

#include <algorithm>

#include "platform/text/case_mapping.h"
#include "platform/text/character_classes.h"
#include "platform/text/regex.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/search_context.h"

namespace qv::wp {

namespace text_search_provider_impl {

// Texts are read in windows that start this small and double while they hold no match, so
// that finding the next of many close matches reads little and a long gap costs linear
// time.
constexpr int32_t kWindow = 256;
constexpr int32_t kMaxWindow = 1 << 20;
// How much of the paragraph before the start a regular expression sees (for "^" and
// look-behinds).
constexpr int32_t kContext = 256;
// Bounds on the work one regular-expression attempt may do on a pattern the user typed.
constexpr platform::text::RegexLimits kRegexLimits{10'000'000, 100'000};

SearchScope ScopeOf(SearchState state) {
  switch (state) {
    case SearchState::FindInSelection:
      return SearchScope::SelectedText;
    case SearchState::FindAfterSelection:
    case SearchState::FindAfterCaret:
      return SearchScope::BelowSelectedText;
    case SearchState::FindBeforeSelection:
    case SearchState::FindBeforeCaret:
      return SearchScope::AboveSelectedText;
    default:
      return SearchScope::None;
  }
}

bool IsWordCharacter(char16_t c) {
  return c == u'_' || platform::text::IsLetterOrDigit(c);
}

void FoldInPlace(core::String& text) {
  for (char16_t& c : text) c = platform::text::ToLowerChar(c);
}

// The start of the paragraph that holds the position.
int32_t ParagraphStart(PieceTable* pieceTable, int32_t logPosition) {
  const DocumentModelPosition position =
      DocumentModelPosition::FromLogPosition(pieceTable, logPosition);
  return pieceTable->Paragraphs().GetItem(position.ParagraphIndex)->LogPosition();
}

std::unique_ptr<platform::text::Regex> Compile(const SearchParameters& params) {
  using platform::text::Regex;
  try {
    if (params.CaseSensitive())
      return std::unique_ptr<Regex>(new Regex(params.SearchString(), {}, kRegexLimits));
    return std::unique_ptr<Regex>(
        new Regex(params.SearchString(), {platform::text::RegexOption::Caseless}, kRegexLimits));
  } catch (const platform::text::RegexException& e) {
    throw IncorrectRegularExpressionException(e.Message());
  }
}

}  // namespace text_search_provider_impl

using namespace text_search_provider_impl;

std::unique_ptr<TextSearchProvider> TextSearchProvider::CreateForwardProvider(
    PieceTable* pieceTable, const SearchParameters& params, SearchContext& context) {
  return std::unique_ptr<TextSearchProvider>(
      new TextSearchProvider(pieceTable, params, context, true));
}

std::unique_ptr<TextSearchProvider> TextSearchProvider::CreateBackwardProvider(
    PieceTable* pieceTable, const SearchParameters& params, SearchContext& context) {
  return std::unique_ptr<TextSearchProvider>(
      new TextSearchProvider(pieceTable, params, context, false));
}

TextSearchProvider::TextSearchProvider(PieceTable* pieceTable, const SearchParameters& params,
                                       SearchContext& context, bool forward)
    : pieceTable_(pieceTable), params_(params), context_(context), forward_(forward) {}

TextSearchProvider::Interval TextSearchProvider::IntervalOf(SearchState state) const {
  const int32_t storyEnd = pieceTable_->DocumentEndLogPosition();
  const int32_t start = std::clamp(context_.StartSelection(), 0, storyEnd);
  const int32_t end = std::clamp(context_.EndSelection(), start, storyEnd);
  switch (state) {
    case SearchState::FindInSelection:
      return {start, end};
    case SearchState::FindAfterSelection:
      return {end, storyEnd};
    case SearchState::FindBeforeSelection:
      return {0, start};
    case SearchState::FindAfterCaret:
      return {forward_ ? end : start, storyEnd};
    case SearchState::FindBeforeCaret:
      return {0, forward_ ? end : start};
    default:
      return {0, 0};
  }
}

SearchState TextSearchProvider::FirstState() const {
  if (params_.FindInSelection() && context_.StartSelection() != context_.EndSelection())
    return SearchState::FindInSelection;
  return forward_ ? SearchState::FindAfterCaret : SearchState::FindBeforeCaret;
}

SearchState TextSearchProvider::NextState(SearchState state) const {
  switch (state) {
    case SearchState::FindInSelection:
      return forward_ ? SearchState::FindAfterSelection : SearchState::FindBeforeSelection;
    case SearchState::FindAfterSelection:
      return forward_ ? SearchState::FindBeforeSelection : SearchState::FindFinish;
    case SearchState::FindBeforeSelection:
      return forward_ ? SearchState::FindFinish : SearchState::FindAfterSelection;
    case SearchState::FindAfterCaret:
      return forward_ ? SearchState::FindBeforeCaret : SearchState::FindFinish;
    case SearchState::FindBeforeCaret:
      return forward_ ? SearchState::FindFinish : SearchState::FindAfterCaret;
    default:
      return SearchState::FindFinish;
  }
}

void TextSearchProvider::EnterState(SearchState state) {
  // A step over no text would only ask the user a question with nothing to search.
  while (state != SearchState::FindFinish) {
    const Interval interval = IntervalOf(state);
    if (interval.Start < interval.End) break;
    state = NextState(state);
  }
  context_.SetSearchState(state);
  context_.SetStartOfIntervalSearch(true);
}

std::unique_ptr<RunInfo> TextSearchProvider::FindNextPosition() {
  if (context_.SearchState() == SearchState::FindFinish) return nullptr;
  if (context_.SearchState() == SearchState::FindStart) {
    context_.SetSearchScope(ScopeOf(FirstState()));
    EnterState(FirstState());
    if (context_.SearchState() == SearchState::FindFinish) return nullptr;
  }
  const SearchState state = context_.SearchState();
  const Interval interval = IntervalOf(state);
  if (context_.StartOfIntervalSearch())
    context_.SetStartAt(forward_ ? interval.Start : interval.End);
  const int32_t from = forward_ ? std::max(context_.StartAt(), interval.Start) : interval.Start;
  const int32_t to = forward_ ? interval.End : std::min(context_.StartAt(), interval.End);
  context_.SetSearchScope(ScopeOf(state));
  int32_t start = 0;
  int32_t end = 0;
  const bool regex = params_.UseRegularExpression();
  const bool found =
      from <= to && (regex ? FindRegex(from, to, start, end) : FindPlain(from, to, start, end));
  if (!found) {
    EnterState(NextState(state));
    return nullptr;
  }
  context_.SetStartOfIntervalSearch(false);
  // A plain search goes on one character past the match's start (overlapping matches are
  // found), a regular expression after the match (one character on for an empty one).
  if (forward_)
    context_.SetStartAt(regex && end > start ? end : start + 1);
  else
    context_.SetStartAt(regex && end > start ? start : end - 1);
  context_.SetMatchCount(context_.MatchCount() + 1);
  if (!regex) context_.SetMatchInfo(nullptr);
  auto result = std::make_unique<RunInfo>(pieceTable_);
  result->Start = DocumentModelPosition::FromLogPosition(pieceTable_, start);
  result->End = DocumentModelPosition::FromLogPosition(pieceTable_, end);
  return result;
}

core::String TextSearchProvider::Text(int32_t from, int32_t to) const {
  from = std::max(from, 0);
  if (to <= from) return {};
  return pieceTable_->GetFilteredPlainText(
      DocumentModelPosition::FromLogPosition(pieceTable_, from),
      DocumentModelPosition::FromLogPosition(pieceTable_, to), [](int32_t) { return true; });
}

bool TextSearchProvider::IsWholeWord(int32_t start, int32_t end) const {
  if (!params_.FindWholeWord()) return true;
  const core::String before = Text(start - 1, start);
  const core::String after = Text(end, std::min(end + 1, pieceTable_->DocumentEndLogPosition()));
  return (before.empty() || !IsWordCharacter(before[0])) &&
         (after.empty() || !IsWordCharacter(after[0]));
}

bool TextSearchProvider::FindPlain(int32_t from, int32_t to, int32_t& start, int32_t& end) const {
  core::String pattern = params_.SearchString();
  const int32_t length = static_cast<int32_t>(pattern.size());
  if (length == 0 || to - from < length) return false;
  const bool fold = !params_.CaseSensitive();
  if (fold) FoldInPlace(pattern);
  int32_t window = std::max(kWindow, 4 * length);
  if (forward_) {
    int32_t windowStart = from;
    while (true) {
      const int32_t windowEnd = std::min(to, windowStart + window);
      core::String text = Text(windowStart, windowEnd);
      if (fold) FoldInPlace(text);
      for (size_t at = text.find(pattern); at != core::String::npos;
           at = text.find(pattern, at + 1)) {
        start = windowStart + static_cast<int32_t>(at);
        end = start + length;
        if (IsWholeWord(start, end)) return true;
      }
      if (windowEnd == to) return false;
      windowStart = windowEnd - length + 1;
      window = std::min(window * 2, kMaxWindow);
    }
  }
  int32_t windowEnd = to;
  while (true) {
    const int32_t windowStart = std::max(from, windowEnd - window);
    core::String text = Text(windowStart, windowEnd);
    if (fold) FoldInPlace(text);
    for (size_t at = text.rfind(pattern); at != core::String::npos;
         at = at == 0 ? core::String::npos : text.rfind(pattern, at - 1)) {
      start = windowStart + static_cast<int32_t>(at);
      end = start + length;
      if (IsWholeWord(start, end)) return true;
    }
    if (windowStart == from) return false;
    windowEnd = windowStart + length - 1;
    window = std::min(window * 2, kMaxWindow);
  }
}

bool TextSearchProvider::FindRegex(int32_t from, int32_t to, int32_t& start, int32_t& end) {
  const std::unique_ptr<platform::text::Regex> regex = Compile(params_);
  const auto accept = [&](const platform::text::RegexMatch& match, int32_t base) {
    const auto [offset, length] = match.GroupInterval(0);
    start = base + offset;
    end = start + length;
    BufferedRegexSearchResult::Groups groups;
    for (int32_t i = 0; i < match.GroupCount(); ++i) groups.push_back(match.GroupInterval(i));
    auto info = std::make_unique<BufferedRegexSearchResult>(
        BufferedRegexSearchResult::Expression{regex->Pattern(), params_.CaseSensitive() ? 0u : 2u},
        DocumentModelPosition::FromLogPosition(pieceTable_, base), std::move(groups));
    info->SetAbsolutePosition(start);
    context_.SetMatchInfo(std::move(info));
  };
  int32_t window = kWindow;
  if (forward_) {
    const int32_t base = std::max(ParagraphStart(pieceTable_, from), from - kContext);
    while (true) {
      // A match that ends at the window's end (also "$" there) is tried again in a larger
      // window.
      const int32_t windowEnd = std::min(to, from + window);
      const core::String text = Text(base, windowEnd);
      const platform::text::RegexMatch match = regex->Match(text, from - base);
      if (match.Success()) {
        const auto [offset, length] = match.GroupInterval(0);
        if (base + offset + length < windowEnd || windowEnd == to) {
          accept(match, base);
          return true;
        }
      } else if (windowEnd == to) {
        return false;
      }
      window *= 2;
    }
  }
  while (true) {
    const int32_t windowStart = std::max(from, to - window);
    const int32_t base = std::max(ParagraphStart(pieceTable_, windowStart), windowStart - kContext);
    const core::String text = Text(base, to);
    // The match that starts last, trying every start.
    platform::text::RegexMatch last;
    for (int32_t at = windowStart - base; at <= static_cast<int32_t>(text.size());) {
      platform::text::RegexMatch match = regex->Match(text, at);
      if (!match.Success()) break;
      at = match.GroupInterval(0).first + 1;
      last = std::move(match);
    }
    if (last.Success()) {
      accept(last, base);
      return true;
    }
    if (windowStart == from) return false;
    window *= 2;
  }
}

}  // namespace qv::wp
