// Regular-expression find over a story's visible text without copying the story out: the
// text is read through a buffered character iterator into a window of twice the longest
// match the search guarantees to find; a window without an acceptable match slides on by
// that length. Each end of the interval is widened by one visible character so that
// anchors, word boundaries and look-around see their context; the boundary rules keep that
// character, and matches cut off by a window's edge, out of the results.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/text/regex.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/story/search_context.h"

namespace qv::wp {

class BufferedDocumentCharacterIterator;
class PieceTable;

enum class RegexSearchInfo : uint8_t { StartExtended = 0, EndExtended = 1 };

// Where matching starts in the window and how many characters it may examine from there.
struct SearchConditions {
  explicit SearchConditions(core::StringView input)
      : StartIndex(0), Length(static_cast<int32_t>(input.size())), Input(input) {}
  SearchConditions(core::StringView input, int32_t startIndex, int32_t length)
      : StartIndex(startIndex), Length(length), Input(input) {}
  int32_t StartIndex;
  int32_t Length;
  core::StringView Input;
};

using BufferedRegexSearchResultCollection = std::vector<std::unique_ptr<BufferedRegexSearchResult>>;

class BufferedRegexSearchBase {
 public:
  // The guaranteed length when the caller gives none.
  static constexpr int32_t kDefaultMaxGuaranteedSearchResultLength = 128;

  BufferedRegexSearchBase(PieceTable* pieceTable, int32_t bufferShiftSize, int32_t bufferSize,
                          std::shared_ptr<const platform::text::Regex> regex);
  // A window of twice the guaranteed length, sliding by it.
  BufferedRegexSearchBase(PieceTable* pieceTable, int32_t maxGuaranteedSearchResultLength,
                          std::shared_ptr<const platform::text::Regex> regex);
  BufferedRegexSearchBase(PieceTable* pieceTable,
                          std::shared_ptr<const platform::text::Regex> regex)
      : BufferedRegexSearchBase(pieceTable, kDefaultMaxGuaranteedSearchResultLength,
                                std::move(regex)) {}
  virtual ~BufferedRegexSearchBase();
  BufferedRegexSearchBase(const BufferedRegexSearchBase&) = delete;
  BufferedRegexSearchBase& operator=(const BufferedRegexSearchBase&) = delete;

  PieceTable* GetPieceTable() const { return pieceTable_; }
  int32_t BufferShiftSize() const { return bufferShiftSize_; }
  int32_t BufferSize() const { return bufferSize_; }
  const core::String& Buffer() const { return buffer_; }
  const DocumentModelPosition& BufferStartPosition() const { return bufferStartPosition_; }
  const DocumentModelPosition& BufferInputPosition() const { return currentInputPosition_; }
  int32_t BufferOffset() const { return bufferOffset_; }

  // The first acceptable match in [start, end] in the search's direction (the caller owns
  // it), or null.
  std::unique_ptr<BufferedRegexSearchResult> Match(int32_t start, int32_t end);
  // Every acceptable match in direction order, at strictly rising positions.
  BufferedRegexSearchResultCollection Matches(int32_t start, int32_t end);
  void Initialize(int32_t start, int32_t end, const DocumentModelPosition& currentPosition);

 protected:
  void CalculateSearchInterval(int32_t start, int32_t end);
  virtual std::unique_ptr<BufferedDocumentCharacterIterator> CreateIterator(
      const DocumentModelPosition& position) const = 0;
  virtual bool CanReadInput() const = 0;
  virtual int32_t GetMatchEndIndex(const platform::text::RegexMatch& match) const = 0;
  virtual DocumentModelPosition GetInitialPosition() const = 0;
  bool FindAllInBuffer(BufferedRegexSearchResultCollection& results);
  virtual void ShiftSearchBuffer(int32_t delta);
  virtual platform::text::RegexMatch MatchCore(const SearchConditions& conditions) const = 0;
  bool TrySkipStartExtension(SearchConditions& conditions) const;
  bool TrySkipEndExtension(SearchConditions& conditions) const;
  virtual void AdvanceConditions(const platform::text::RegexMatch& match,
                                 SearchConditions& conditions) const = 0;
  virtual void FillBuffer(BufferedDocumentCharacterIterator& iterator) = 0;
  // The boundary rules: the first match of the window that may be reported now.
  virtual platform::text::RegexMatch MatchInBuffer(SearchConditions& conditions) const = 0;
  virtual int32_t GetAbsolutePosition(const platform::text::RegexMatch& match) const = 0;
  bool HasInfo(RegexSearchInfo info) const {
    return (searchInfo_ & (1u << static_cast<unsigned>(info))) != 0;
  }
  static int32_t MatchIndex(const platform::text::RegexMatch& match) {
    return match.GroupInterval(0).first;
  }
  static int32_t MatchLength(const platform::text::RegexMatch& match) {
    return match.GroupInterval(0).second;
  }
  int32_t WindowLength() const { return static_cast<int32_t>(buffer_.size()); }

  int32_t bufferSize_;
  int32_t bufferShiftSize_;
  core::String buffer_;
  int32_t bufferOffset_ = 0;
  uint32_t searchInfo_ = 0;
  std::shared_ptr<const platform::text::Regex> regex_;
  DocumentModelPosition bufferStartPosition_;
  DocumentModelPosition currentInputPosition_;
  int32_t endPosition_ = 0;
  int32_t startPosition_ = 0;
  PieceTable* pieceTable_;
};

class BufferedRegexSearchForward : public BufferedRegexSearchBase {
 public:
  using BufferedRegexSearchBase::BufferedRegexSearchBase;

 protected:
  std::unique_ptr<BufferedDocumentCharacterIterator> CreateIterator(
      const DocumentModelPosition& position) const override;
  bool CanReadInput() const override { return currentInputPosition_.LogPosition < endPosition_; }
  int32_t GetMatchEndIndex(const platform::text::RegexMatch& match) const override {
    return MatchIndex(match) + MatchLength(match);
  }
  DocumentModelPosition GetInitialPosition() const override;
  void ShiftSearchBuffer(int32_t delta) override;
  platform::text::RegexMatch MatchCore(const SearchConditions& conditions) const override;
  void AdvanceConditions(const platform::text::RegexMatch& match,
                         SearchConditions& conditions) const override;
  void FillBuffer(BufferedDocumentCharacterIterator& iterator) override;
  platform::text::RegexMatch MatchInBuffer(SearchConditions& conditions) const override;
  int32_t GetAbsolutePosition(const platform::text::RegexMatch& match) const override {
    return MatchIndex(match) + bufferOffset_;
  }
};

class BufferedRegexSearchBackward : public BufferedRegexSearchBase {
 public:
  using BufferedRegexSearchBase::BufferedRegexSearchBase;

 protected:
  std::unique_ptr<BufferedDocumentCharacterIterator> CreateIterator(
      const DocumentModelPosition& position) const override;
  bool CanReadInput() const override { return startPosition_ < currentInputPosition_.LogPosition; }
  int32_t GetMatchEndIndex(const platform::text::RegexMatch& match) const override {
    return WindowLength() - MatchIndex(match);
  }
  DocumentModelPosition GetInitialPosition() const override;
  platform::text::RegexMatch MatchCore(const SearchConditions& conditions) const override;
  void AdvanceConditions(const platform::text::RegexMatch& match,
                         SearchConditions& conditions) const override;
  void FillBuffer(BufferedDocumentCharacterIterator& iterator) override;
  platform::text::RegexMatch MatchInBuffer(SearchConditions& conditions) const override;
  int32_t GetAbsolutePosition(const platform::text::RegexMatch& match) const override {
    return WindowLength() + bufferOffset_ - MatchIndex(match);
  }
};

}  // namespace qv::wp
