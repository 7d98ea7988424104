// The bidirectional text builder of text extraction: characters fed in drawing order come
// out per line in logical order by the Unicode algorithm (platform/text): each line a
// paragraph of the direction most of its letters have, its right-to-left runs reversed
// and its numbers kept in order. Also the class table the word and line builders test
// characters with.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::pdf {

enum class BiDiCharacterClass : uint8_t { bccUnknown, bccLTR, bccRTL, bccNumeric, bccOther };
enum class BiDiTextDirection : uint8_t { btdUnknown, btdLeftToRight, btdRightToLeft };

// The class of every UTF-16 code unit (Unicode 9.0), one shared table built on first use.
class BiDiCharacterClasses {
 public:
  static const BiDiCharacterClasses& Instance();
  BiDiCharacterClass GetCharacterClass(char16_t c) const {
    return static_cast<BiDiCharacterClass>(characterClasses_[c]);
  }
  const std::vector<uint8_t>& Table() const { return characterClasses_; }

 private:
  BiDiCharacterClasses();
  std::vector<uint8_t> characterClasses_;
};

class BiDiStringBuilder {
 public:
  BiDiStringBuilder();
  ~BiDiStringBuilder();

  // One recognised character (it may hold several code units, a ligature's letters, which
  // keep their order).
  void Append(core::StringView text);
  // Finishes the line and adds it with CR LF.
  void AppendLine();
  // Finishes the line, adds it without a line break and returns the whole result.
  const core::String& EndCurrentLineAndGetString();
  int32_t Length() const { return static_cast<int32_t>(resultBuilder_.size()); }
  bool EndsWithNewLine() const { return endsWithNewLine_; }
  bool Empty() const { return empty_; }
  const core::String& UnicodeReplacementCharacter() const { return unicodeReplacementCharacter_; }
  // The direction of the last finished line that held letters: a line without letters
  // (digits, punctuation) takes it as its own. Unknown before any.
  BiDiTextDirection LastDirection() const { return lastDirection_; }

 private:
  void FinishLine();

  core::String resultBuilder_;
  // The current line as seen, left to right.
  core::String line_;
  bool lineRightToLeft_ = false;
  bool lineLeftToRight_ = false;
  BiDiTextDirection lastDirection_ = BiDiTextDirection::btdUnknown;
  bool endsWithNewLine_ = false;
  bool empty_ = true;
  core::String unicodeReplacementCharacter_ = u"\uFFFD";
};

}  // namespace qv::pdf
