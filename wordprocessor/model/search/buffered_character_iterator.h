// Reading a story's visible text for the searchers: an iterator walks the runs of one story
// from a position, forwards or backwards, and keeps the visible characters it has read in
// a buffer. Offsets count visible characters from the current position; hidden runs (as the
// story's visible-text filter decides) add no characters and are skipped unread. A
// paragraph mark reads U+000D; the story's final paragraph mark is never read forwards.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class SimplePieceTable;

class BufferedDocumentCharacterIterator {
 public:
  explicit BufferedDocumentCharacterIterator(const DocumentModelPosition& startPosition);
  virtual ~BufferedDocumentCharacterIterator() = default;
  BufferedDocumentCharacterIterator(const BufferedDocumentCharacterIterator&) = delete;
  BufferedDocumentCharacterIterator& operator=(const BufferedDocumentCharacterIterator&) = delete;

  const DocumentModelPosition& StartPosition() const { return startPosition_; }
  const DocumentModelPosition& EndPosition() const { return endPosition_; }
  SimplePieceTable* PieceTable() const;
  // Buffered characters not yet consumed.
  int32_t BufferLength() const { return static_cast<int32_t>(buffer_.size()) - offset_; }
  // Forward the position of the current character; backward the position reading goes on
  // before.
  virtual DocumentModelPosition GetCurrentPosition() const = 0;
  virtual void SetCurrentPosition(const DocumentModelPosition& value) = 0;

  // Reads on until at least `minLength` characters are buffered or the story is exhausted;
  // the consumed characters are dropped first.
  void AppendBuffer(int32_t minLength);
  // Consumes `delta` characters and moves the current position past them.
  void ShiftBuffer(int32_t delta);
  // The character at the visible offset from the current position (forward: after it,
  // index 0 the current one; backward: before it, index 0 the one just before). The caller
  // checks IsCharacterExist first.
  char16_t GetCharacters(int32_t index) const {
    return buffer_[static_cast<size_t>(GetBufferIndex(index))];
  }
  virtual bool IsCharacterExist(int32_t index) const = 0;
  // The position `offset` visible characters from the position, in the iterator's
  // direction; moving past the first or last run raises the internal error.
  virtual DocumentModelPosition GetPosition(const DocumentModelPosition& position,
                                            int32_t offset) const = 0;
  DocumentModelPosition GetPosition(int32_t offset) const {
    return GetPosition(GetCurrentPosition(), offset);
  }
  // The character at the offset against `ch`. A typed U+FFFC or U+0008 matches only in a
  // plain text run, never an inline picture or a floating-object anchor.
  bool Compare(int32_t offset, char16_t ch, bool ignoreCase) const;
  // Code-unit equality, or equality of the units lower-cased one by one.
  static bool Compare(char16_t ch1, char16_t ch2, bool ignoreCase);

  // The moves of visible characters, for positions of any story.
  static DocumentModelPosition MovePositionForward(const DocumentModelPosition& position,
                                                   int32_t count);
  static DocumentModelPosition MovePositionBackward(const DocumentModelPosition& position,
                                                    int32_t count);
  // The log position of the nearest visible character before the log position (-1 when
  // there is none), and of the nearest at or after it (the story's end when none).
  static int32_t PreviousVisibleCharacter(SimplePieceTable* story, int32_t logPosition);
  static int32_t NextVisibleCharacter(SimplePieceTable* story, int32_t logPosition);

 protected:
  virtual void PopulateBuffer(int32_t minLength) = 0;
  virtual void FlushBuffer() = 0;
  virtual int32_t GetBufferIndex(int32_t index) const = 0;
  // A position inside the run that holds the character at the offset.
  virtual DocumentModelPosition CharacterPosition(int32_t offset) const = 0;
  // A start inside a hidden run moves to the first buffered visible character.
  void CorrectStartPosition();
  bool IsRunVisible(int32_t runIndex) const;
  // The run's text: U+000D for a paragraph mark.
  core::String GetRunText(int32_t runIndex, int32_t from, int32_t length) const;
  // A move of `delta` characters that stays inside the position's run, known visible;
  // false when the move leaves it.
  virtual bool MoveInsideRun(DocumentModelPosition& position, int32_t delta) const = 0;

  int32_t offset_ = 0;
  core::String buffer_;
  DocumentModelPosition startPosition_;
  DocumentModelPosition endPosition_;
  // A run the current position stood in after a move, hence visible (-1: none yet): short
  // moves inside it need not ask the filter again.
  int32_t knownVisibleRun_ = -1;
};

class BufferedDocumentCharacterIteratorForward : public BufferedDocumentCharacterIterator {
 public:
  using BufferedDocumentCharacterIterator::BufferedDocumentCharacterIterator;
  DocumentModelPosition GetCurrentPosition() const override { return startPosition_; }
  void SetCurrentPosition(const DocumentModelPosition& value) override { startPosition_ = value; }
  bool IsCharacterExist(int32_t index) const override {
    return offset_ + index < static_cast<int32_t>(buffer_.size());
  }
  using BufferedDocumentCharacterIterator::GetPosition;
  DocumentModelPosition GetPosition(const DocumentModelPosition& position,
                                    int32_t offset) const override {
    return MovePositionForward(position, offset);
  }

 protected:
  void PopulateBuffer(int32_t minLength) override;
  void FlushBuffer() override;
  int32_t GetBufferIndex(int32_t index) const override { return offset_ + index; }
  DocumentModelPosition CharacterPosition(int32_t offset) const override {
    return GetPosition(offset);
  }
  bool MoveInsideRun(DocumentModelPosition& position, int32_t delta) const override;
};

class BufferedDocumentCharacterIteratorBackward : public BufferedDocumentCharacterIterator {
 public:
  using BufferedDocumentCharacterIterator::BufferedDocumentCharacterIterator;
  DocumentModelPosition GetCurrentPosition() const override { return endPosition_; }
  void SetCurrentPosition(const DocumentModelPosition& value) override { endPosition_ = value; }
  bool IsCharacterExist(int32_t index) const override { return GetBufferIndex(index) >= 0; }
  using BufferedDocumentCharacterIterator::GetPosition;
  DocumentModelPosition GetPosition(const DocumentModelPosition& position,
                                    int32_t offset) const override {
    return MovePositionBackward(position, offset);
  }

 protected:
  void PopulateBuffer(int32_t minLength) override;
  void FlushBuffer() override;
  int32_t GetBufferIndex(int32_t index) const override {
    return static_cast<int32_t>(buffer_.size()) - index - offset_ - 1;
  }
  // The character at index i ends i characters before the current position.
  DocumentModelPosition CharacterPosition(int32_t offset) const override {
    return GetPosition(offset + 1);
  }
  bool MoveInsideRun(DocumentModelPosition& position, int32_t delta) const override;
};

}  // namespace qv::wp
