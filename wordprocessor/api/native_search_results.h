// Search results of the document interface: a client starts a search over a range of a
// story and calls FindNext until it answers false, reading the current match and replacing
// it if it likes. Plain text is searched forwards or backwards by the string strategies;
// regular expressions forwards only by the buffered regular-expression search, each match
// with its numbered groups as ranges of the story.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/api/api_lists.h"
#include "wordprocessor/model/editing/search_state.h"

namespace qv::platform::text {
class Regex;
}

namespace qv::wp {

class BufferedRegexSearchResult;
class NativeDocumentPosition;
class NativeDocumentRange;
class NativeSubDocument;
class RunInfo;
class SearchStrategy;

class IRichTextSearchResult {
 public:
  virtual ~IRichTextSearchResult() = default;
  // The last match, or null.
  virtual std::shared_ptr<NativeDocumentRange> GetCurrentResult() const = 0;
  // Forgets the match; the next FindNext begins again at the range's start (backward: end).
  virtual void Reset() = 0;
  // The next match in the search's direction; false (the current match kept) when there is
  // none. Never wraps round.
  virtual bool FindNext() = 0;
  virtual void Replace(const core::String& replaceWith) = 0;
};

class IRichTextRegexSearchGroup {
 public:
  virtual ~IRichTextRegexSearchGroup() = default;
  virtual int32_t GetLength() const = 0;
  virtual std::shared_ptr<NativeDocumentPosition> GetPosition() const = 0;
  virtual core::String GetValue() const = 0;
  virtual std::shared_ptr<NativeDocumentRange> GetRange() = 0;
};

// Group 0 (the whole match) and the groups up to the highest-numbered one that took part.
class IRichTextRegexSearchGroupCollection
    : public virtual IReadOnlyList<IRichTextRegexSearchGroup> {};

class IRichTextRegexSearchMatch : public IRichTextRegexSearchGroup {
 public:
  virtual std::shared_ptr<IRichTextRegexSearchGroupCollection> GetGroups() const = 0;
  // The replacement with "$n" and "${n}" filled in from this match's groups.
  virtual core::String Result(const core::String& replacement) const = 0;
};

class IRichTextRegexSearchResult : public IRichTextSearchResult {
 public:
  virtual std::shared_ptr<IRichTextRegexSearchMatch> GetMatch() const = 0;
};

// Plain text. Refers to its sub-document without owning it.
class NativeSearchResultBase : public IRichTextSearchResult {
 public:
  ~NativeSearchResultBase() override;
  NativeSearchResultBase(const NativeSearchResultBase&) = delete;
  NativeSearchResultBase& operator=(const NativeSearchResultBase&) = delete;

  std::shared_ptr<NativeDocumentRange> GetCurrentResult() const override { return currentResult_; }
  void Reset() override;
  // Raises "pattern" for an empty find text.
  bool FindNext() override;
  // Only after a match of at least one character.
  void Replace(const core::String& replaceWith) override;

 protected:
  NativeSearchResultBase(NativeSubDocument* document, const core::String& findText,
                         SearchOptions options, std::shared_ptr<NativeDocumentRange> range);
  // Creates the strategy and resets; the factories call it once the object is whole.
  void Start();

  virtual std::shared_ptr<NativeDocumentRange> CreateRangeFromRunInfo(const RunInfo& runInfo);
  virtual std::unique_ptr<SearchStrategy> CreateStrategy() = 0;
  virtual void UpdateBoundsAfterMatch(const RunInfo& runInfo) = 0;
  // The match at `matchStart` became `replacementLength` log positions long.
  virtual void UpdateBoundsAfterReplace(int32_t matchStart, int32_t replacementLength) = 0;
  virtual void UpdateBounds() = 0;

  std::shared_ptr<NativeDocumentRange> currentResult_;
  NativeSubDocument* document_;
  int32_t endPosition_ = 0;
  core::String findText_;
  SearchOptions options_;
  std::shared_ptr<NativeDocumentRange> range_;
  int32_t startPosition_ = 0;
  std::unique_ptr<SearchStrategy> textSearch_;
};

// Overlapping matches one after another: the next search begins one position after the
// match's start. After a replacement it begins behind the replacement, so it never matches
// text the replacement made.
class NativeSearchResultForward : public NativeSearchResultBase {
 public:
  static std::shared_ptr<NativeSearchResultForward> Create(
      NativeSubDocument* document, const core::String& findText, SearchOptions options,
      std::shared_ptr<NativeDocumentRange> range);

 protected:
  using NativeSearchResultBase::NativeSearchResultBase;
  std::unique_ptr<SearchStrategy> CreateStrategy() override;
  void UpdateBoundsAfterMatch(const RunInfo& runInfo) override;
  void UpdateBoundsAfterReplace(int32_t matchStart, int32_t replacementLength) override;
  void UpdateBounds() override;
};

// The next search ends one position before the match's end.
class NativeSearchResultBackward : public NativeSearchResultBase {
 public:
  static std::shared_ptr<NativeSearchResultBackward> Create(
      NativeSubDocument* document, const core::String& findText, SearchOptions options,
      std::shared_ptr<NativeDocumentRange> range);

 protected:
  using NativeSearchResultBase::NativeSearchResultBase;
  std::unique_ptr<SearchStrategy> CreateStrategy() override;
  void UpdateBoundsAfterMatch(const RunInfo& runInfo) override;
  void UpdateBoundsAfterReplace(int32_t, int32_t) override {}
  void UpdateBounds() override;
};

std::shared_ptr<IRichTextSearchResult> CreateNativeSearchResultForward(
    NativeSubDocument* document, const core::String& findText, SearchOptions options,
    std::shared_ptr<NativeDocumentRange> range);
std::shared_ptr<IRichTextSearchResult> CreateNativeSearchResultBackward(
    NativeSubDocument* document, const core::String& findText, SearchOptions options,
    std::shared_ptr<NativeDocumentRange> range);

// What a match and its groups share: the story, the engine's match over the search window
// and where the window starts.
struct NativeMatchData;

class NativeGroup : public IRichTextRegexSearchGroup {
 public:
  NativeGroup(std::shared_ptr<const NativeMatchData> match, int32_t group);
  int32_t GetLength() const override { return length_; }
  std::shared_ptr<NativeDocumentPosition> GetPosition() const override;
  core::String GetValue() const override;
  core::String ToString() const { return GetValue(); }
  std::shared_ptr<NativeDocumentRange> GetRange() override;
  // The log position of the group's first character (the match's start for a group that
  // took no part).
  int32_t Position() const { return position_; }

 private:
  std::shared_ptr<const NativeMatchData> match_;
  int32_t group_;
  int32_t position_;
  int32_t length_;
  std::shared_ptr<NativeDocumentRange> range_;
};

class NativeGroupCollection : public IRichTextRegexSearchGroupCollection {
 public:
  explicit NativeGroupCollection(std::shared_ptr<const NativeMatchData> match)
      : match_(std::move(match)) {}
  // A new group object per request.
  std::shared_ptr<IRichTextRegexSearchGroup> GetItem(int32_t index) const override;
  int32_t Count() const override;

 private:
  std::shared_ptr<const NativeMatchData> match_;
};

class NativeMatch : public IRichTextRegexSearchMatch {
 public:
  NativeMatch(NativeSubDocument* document, std::unique_ptr<BufferedRegexSearchResult> match);
  ~NativeMatch() override;
  int32_t GetLength() const override;
  std::shared_ptr<NativeDocumentPosition> GetPosition() const override;
  core::String GetValue() const override;
  // Made on the first request, then the same object.
  std::shared_ptr<NativeDocumentRange> GetRange() override;
  std::shared_ptr<IRichTextRegexSearchGroupCollection> GetGroups() const override {
    return groups_;
  }
  core::String Result(const core::String& replacement) const override;
  int32_t LogPosition() const { return logPosition_; }
  std::shared_ptr<IRichTextRegexSearchGroup> CreateGroup(int32_t group) const;

 private:
  std::shared_ptr<const NativeMatchData> data_;
  std::shared_ptr<NativeGroupCollection> groups_;
  int32_t logPosition_;
  std::shared_ptr<NativeDocumentRange> range_;
};

// Forwards only. An empty match moves the next search one visible position on, so a loop of
// FindNext always ends.
class NativeRegexSearchResult : public IRichTextRegexSearchResult {
 public:
  NativeRegexSearchResult(NativeSubDocument* document, int32_t maxGuaranteedSearchResultLength,
                          std::shared_ptr<NativeDocumentRange> range,
                          std::shared_ptr<const platform::text::Regex> regex);
  std::shared_ptr<NativeDocumentRange> GetCurrentResult() const override;
  void Reset() override;
  bool FindNext() override;
  // The match's range replaced by the match's Result of the replacement.
  void Replace(const core::String& replaceWith) override;
  std::shared_ptr<IRichTextRegexSearchMatch> GetMatch() const override { return match_; }

 private:
  // Past the match's `length` log positions at `start`, one visible position further when the
  // match was empty.
  int32_t ResumePosition(int32_t start, int32_t length, bool emptyMatch) const;

  NativeSubDocument* document_;
  std::shared_ptr<const platform::text::Regex> regex_;
  std::shared_ptr<NativeDocumentRange> range_;
  int32_t maxGuaranteedSearchResultLength_;
  std::shared_ptr<NativeMatch> match_;
  // Where the next search begins, -1 before the first match.
  int32_t nextStart_ = -1;
};

}  // namespace qv::wp
