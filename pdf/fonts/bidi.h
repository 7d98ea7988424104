// The simplified bidirectional text builder of text extraction: characters fed in drawing
// order come out per line in logical order, right-to-left runs reversed with their
// brackets mirrored and numbers kept in order. Five classes, a left-to-right paragraph,
// no embedding levels (not the full Unicode algorithm).
#pragma once

#include <cstdint>
#include <memory>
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

// The bracket pairs, entered in both directions.
class BiDiBrackets {
 public:
  static const BiDiBrackets& Instance();
  // The paired bracket, or the character itself.
  char16_t TryGetMirroredBracket(char16_t c) const;
  int32_t Count() const { return static_cast<int32_t>(pairs_.size()); }

 private:
  BiDiBrackets();
  std::vector<std::pair<char16_t, char16_t>> pairs_;  // sorted by the first
};

// A run of one class. A right-to-left run stores each appended text reversed.
class BiDiSequence {
 public:
  explicit BiDiSequence(BiDiCharacterClass characterClass) : characterClass_(characterClass) {}
  std::unique_ptr<BiDiSequence> Clone() const { return std::make_unique<BiDiSequence>(*this); }
  BiDiCharacterClass CharacterClass() const { return characterClass_; }
  bool IsNotEmpty() const { return !characters_.empty(); }
  void AppendChar(core::StringView text);
  void AppendTo(core::String& builder) const { builder += characters_; }
  // Reversed, each bracket replaced by its pair.
  void AppendMirroredTo(core::String& builder) const;

 private:
  BiDiCharacterClass characterClass_;
  core::String characters_;
};

class BiDiDirectedSequenceCollection {
 public:
  explicit BiDiDirectedSequenceCollection(BiDiTextDirection direction) : direction_(direction) {}
  std::unique_ptr<BiDiDirectedSequenceCollection> Clone() const;
  BiDiTextDirection Direction() const { return direction_; }
  void SetDirection(BiDiTextDirection direction) { direction_ = direction; }
  void Add(std::unique_ptr<BiDiSequence> sequence) { sequences_.push_back(std::move(sequence)); }
  bool Empty() const { return sequences_.empty(); }
  void Clear() { sequences_.clear(); }
  void GetDirectedString(core::String& builder) const;
  core::String GetDirectedString() const {
    core::String text;
    GetDirectedString(text);
    return text;
  }

 private:
  BiDiTextDirection direction_;
  std::vector<std::unique_ptr<BiDiSequence>> sequences_;
};

class BiDiStringBuilder {
 public:
  BiDiStringBuilder();
  ~BiDiStringBuilder();

  // One recognised character (it may hold several code units, a ligature's letters).
  void Append(core::StringView text);
  // Finishes the line and adds it with CR LF.
  void AppendLine();
  // Finishes the line, adds it without a line break and returns the whole result.
  const core::String& EndCurrentLineAndGetString();
  int32_t Length() const { return static_cast<int32_t>(resultBuilder_.size()); }
  bool EndsWithNewLine() const { return endsWithNewLine_; }
  bool Empty() const { return empty_; }
  const core::String& UnicodeReplacementCharacter() const { return unicodeReplacementCharacter_; }

 private:
  void FinishSequence();
  void FinishLine();

  core::String resultBuilder_;
  std::vector<std::unique_ptr<BiDiDirectedSequenceCollection>> currentLine_;
  std::unique_ptr<BiDiDirectedSequenceCollection> currentDirectedSequence_;
  std::unique_ptr<BiDiSequence> currentBiDiSequence_;
  bool endsWithNewLine_ = false;
  bool empty_ = true;
  core::String unicodeReplacementCharacter_ = u"\uFFFD";
};

}  // namespace qv::pdf
