// Iterators that move a position through a story by one unit: a character, a visible
// character that never crosses a field boundary, a paragraph, a word, or a word as the
// spell checker sees it ("don't" and "e-mail" are one word, "U.S." ends after its last
// full stop). Each holds only its story (and, for words, the text of the run read last);
// positions are passed in and out.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class SimplePieceTable;
class VisibleTextFilterBase;

// Refers to its story without owning it.
class PieceTableIterator {
 public:
  explicit PieceTableIterator(SimplePieceTable* pieceTable) : pieceTable_(pieceTable) {}
  PieceTableIterator(const PieceTableIterator&) = delete;
  PieceTableIterator& operator=(const PieceTableIterator&) = delete;
  virtual ~PieceTableIterator() = default;

  SimplePieceTable* PieceTable() const { return pieceTable_; }

  // A copy moved by one unit; unchanged at the story's end (start).
  DocumentModelPosition MoveForward(const DocumentModelPosition& position);
  DocumentModelPosition MoveBack(const DocumentModelPosition& position);
  bool IsStartOfDocument(const DocumentModelPosition& position) const;
  bool IsEndOfDocument(const DocumentModelPosition& position) const;
  // Moving back and forward again returns here: the position starts a unit.
  bool IsNewElement(const DocumentModelPosition& position);

  // Each changes the position in place.
  virtual void MoveBackCore(DocumentModelPosition& position) = 0;
  virtual void MoveForwardCore(DocumentModelPosition& position) = 0;

  // Paragraph, run and run start brought up to the log position, walking from where the
  // position was.
  void UpdateModelPosition(DocumentModelPosition& position) const;

 private:
  SimplePieceTable* pieceTable_;
};

class CharactersDocumentModelIterator : public PieceTableIterator {
 public:
  using PieceTableIterator::PieceTableIterator;
  void MoveBackCore(DocumentModelPosition& position) override;
  void MoveForwardCore(DocumentModelPosition& position) override;

 protected:
  virtual void StepForward(DocumentModelPosition& position) { ++position.LogPosition; }
  virtual void StepBack(DocumentModelPosition& position) { --position.LogPosition; }
};

// Steps over hidden characters and stops in front of a field's boundary marks; a position
// on a mark does not move.
class VisibleCharactersStopAtFieldsDocumentModelIterator : public CharactersDocumentModelIterator {
 public:
  explicit VisibleCharactersStopAtFieldsDocumentModelIterator(SimplePieceTable* pieceTable);
  VisibleTextFilterBase* Filter() const { return filter_; }

 protected:
  void StepForward(DocumentModelPosition& position) override;
  void StepBack(DocumentModelPosition& position) override;
  // A field code start or end mark, or a field result end mark.
  virtual bool IsFieldBoundaryRun(const DocumentModelPosition& position) const;

 private:
  VisibleTextFilterBase* filter_;
};

class ParagraphsDocumentModelIterator : public PieceTableIterator {
 public:
  using PieceTableIterator::PieceTableIterator;
  // To the start of the paragraph, or of the previous one from a paragraph start.
  void MoveBackCore(DocumentModelPosition& position) override;
  // To the next paragraph's start; from the last one, just past its end.
  void MoveForwardCore(DocumentModelPosition& position) override;
};

// Reads characters through a cache of one run's text.
class WordsDocumentModelIteratorBase : public PieceTableIterator {
 public:
  using PieceTableIterator::PieceTableIterator;
  // At a run's end, the run's last character.
  char16_t GetCharacter(const DocumentModelPosition& position);

 protected:
  using CharacterTest = bool (*)(char16_t);
  virtual void SkipForward(PieceTableIterator& iterator, DocumentModelPosition& position,
                           CharacterTest predicate);
  virtual void SkipBackward(PieceTableIterator& iterator, DocumentModelPosition& position,
                            CharacterTest predicate);

 private:
  int32_t cachedRunIndex_ = -1;
  core::String cachedRunText_;
};

// Words, runs of delimiters and single special characters (tab, line and page breaks,
// paragraph and section marks) are the units; spaces after a unit belong to it.
class WordsDocumentModelIterator : public WordsDocumentModelIteratorBase {
 public:
  using WordsDocumentModelIteratorBase::WordsDocumentModelIteratorBase;

  static bool IsSpace(char16_t c);
  static bool IsSpecial(char16_t c);
  static bool IsWordsDelimiter(char16_t c);
  // Neither a space, nor special, nor a word delimiter.
  static bool IsNotNonWordsSymbols(char16_t c);
  bool IsAtWord(const DocumentModelPosition& position);
  bool IsInsideWord(const DocumentModelPosition& position);

  void MoveForwardCore(DocumentModelPosition& position) override;
  void MoveBackCore(DocumentModelPosition& position) override;
};

// Also passes hidden characters while skipping.
class VisibleWordsIterator : public WordsDocumentModelIterator {
 public:
  explicit VisibleWordsIterator(SimplePieceTable* pieceTable);

 protected:
  void SkipForward(PieceTableIterator& iterator, DocumentModelPosition& position,
                   CharacterTest predicate) override;
  void SkipBackward(PieceTableIterator& iterator, DocumentModelPosition& position,
                    CharacterTest predicate) override;

 private:
  bool IsHidden(const DocumentModelPosition& position) const;
  VisibleTextFilterBase* filter_;
};

// Words as the spell checker sees them: letters and digits, joined across one inner mark
// (apostrophe, hyphen, full stop) between letters; hidden runs are passed whole.
class SpellCheckerWordIterator : public PieceTableIterator {
 public:
  using PieceTableIterator::PieceTableIterator;

  static bool IsWordsSeparators(char16_t c);
  static bool IsNotWordsSeparators(char16_t c) { return !IsWordsSeparators(c); }
  static bool IsLetterOrDigit(char16_t c);
  static bool IsNotLetterOrDigit(char16_t c) { return !IsLetterOrDigit(c); }

  // Forward: after the next word; back: at the end of the previous word.
  void MoveForwardCore(DocumentModelPosition& position) override;
  void MoveBackCore(DocumentModelPosition& position) override;
  DocumentModelPosition MoveToWordEnd(const DocumentModelPosition& position);
  virtual DocumentModelPosition MoveToWordStart(const DocumentModelPosition& position,
                                                bool skipNotLetterOrDigitChar);
  void MoveToNextWordEnd(DocumentModelPosition& position);
  void MoveToPrevWordStart(DocumentModelPosition& position);

  void MoveToNextChar(DocumentModelPosition& position);
  void MoveToPrevChar(DocumentModelPosition& position);

 private:
  using CharacterTest = bool (*)(char16_t);
  char16_t GetCharacter(const DocumentModelPosition& position);
  bool IsRunHidden(int32_t runIndex) const;
  // False after the last run.
  bool MoveToNextRun(DocumentModelPosition& position, int32_t runStartPosition);
  void MoveToPrevRun(DocumentModelPosition& position, int32_t runEndPosition);
  void SkipToVisibleForward(DocumentModelPosition& position);
  void SkipToVisibleBack(DocumentModelPosition& position);
  void SkipForward(DocumentModelPosition& position, CharacterTest predicate);
  void SkipBackward(DocumentModelPosition& position, CharacterTest predicate);
  void MoveToWordEndCore(DocumentModelPosition& position, bool wordWithDots);
  void MoveToWordStartCore(DocumentModelPosition& position);

  int32_t cachedRunIndex_ = -1;
  core::String cachedRunText_;
};

}  // namespace qv::wp
