// Walks the characters of the word under the box iterator and shows U+001F at every place
// the hyphenation service allows a break, so that each syllable is a box of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/layout/formatter/paragraph_box_iterator.h"

namespace qv::wp {

class IHyphenationService;

class SyllableBoxIterator : public ParagraphBoxIterator {
 public:
  static constexpr char16_t kHyphenMark = 0x1F;

  // Starts at the iterator's position and hyphenates the word there; the iterator is left
  // after the word.
  SyllableBoxIterator(ParagraphBoxIterator& iterator, IHyphenationService& service);

  char16_t CurrentChar() const override;
  bool IsEnd() const override;
  ParagraphIteratorResult Next() override;
  void SetPosition(FormatterPosition position) override;
  FormatterPosition EndPos() const { return endPos_; }
  bool HyphenAtCurrentPosition() const { return hyphenAtCurrentPosition_; }

  static bool IsWhiteSpace(char16_t c) { return c == u' ' || c == u'\t'; }
  static bool IsBreak(char16_t c) { return c == 11 || c == 12 || c == 14; }
  static bool IsEndOfWord(char16_t c) { return IsWhiteSpace(c) || IsBreak(c); }

 private:
  void HyphenateCurrentWord(ParagraphBoxIterator& iterator, IHyphenationService& service);
  void AdvanceHyphenPos();

  FormatterPosition endPos_;
  std::vector<FormatterPosition> hyphenPositions_;
  int32_t hyphenPosIndex_ = -1;
  FormatterPosition hyphenPos_ = FormatterPosition::Create(-1, -1, -1);
  bool hyphenAtCurrentPosition_ = false;
};

}  // namespace qv::wp
