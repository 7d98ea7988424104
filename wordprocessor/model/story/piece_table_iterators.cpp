// The piece-table iterators.
#include "wordprocessor/model/story/piece_table_iterators.h"

#include <algorithm>

#include "platform/text/character_classes.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/simple_paragraphs.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/story/visible_text_filter.h"

namespace qv::wp {

// The shared steps.

DocumentModelPosition PieceTableIterator::MoveForward(const DocumentModelPosition& position) {
  DocumentModelPosition result = position;
  if (!IsEndOfDocument(result)) MoveForwardCore(result);
  return result;
}

DocumentModelPosition PieceTableIterator::MoveBack(const DocumentModelPosition& position) {
  DocumentModelPosition result = position;
  if (!IsStartOfDocument(result)) MoveBackCore(result);
  return result;
}

bool PieceTableIterator::IsStartOfDocument(const DocumentModelPosition& position) const {
  return position.LogPosition == pieceTable_->DocumentStartLogPosition();
}

bool PieceTableIterator::IsEndOfDocument(const DocumentModelPosition& position) const {
  return position.LogPosition >= pieceTable_->DocumentEndLogPosition();
}

bool PieceTableIterator::IsNewElement(const DocumentModelPosition& position) {
  return MoveForward(MoveBack(position)) == position;
}

void PieceTableIterator::UpdateModelPosition(DocumentModelPosition& position) const {
  const TextRunCollection& runs = pieceTable_->Runs();
  const int32_t log = position.LogPosition;
  if (position.RunIndex >= 0 && position.RunIndex < runs.Count() &&
      log >= position.RunStartLogPosition &&
      log < position.RunStartLogPosition + runs.GetItem(position.RunIndex)->GetLength())
    return;
  const SimpleParagraphCollection& paragraphs = pieceTable_->Paragraphs();
  const int32_t oldParagraph = position.ParagraphIndex;
  int32_t p = std::clamp(oldParagraph, 0, paragraphs.Count() - 1);
  while (p > 0 && log < paragraphs.GetItem(p)->LogPosition()) --p;
  while (p < paragraphs.Count() - 1 && log > paragraphs.GetItem(p)->EndLogPosition()) ++p;
  const SimpleParagraph* paragraph = paragraphs.GetItem(p);
  // Walk the runs from the nearer known place: the old run when the paragraph is the same
  // (single steps), else the paragraph's first or last run.
  int32_t run, start;
  if (p == oldParagraph && position.RunIndex >= paragraph->FirstRunIndex() &&
      position.RunIndex <= paragraph->LastRunIndex()) {
    run = position.RunIndex;
    start = position.RunStartLogPosition;
  } else if (p < oldParagraph) {
    run = paragraph->LastRunIndex();
    start = paragraph->EndLogPosition() + 1 - runs.GetItem(run)->GetLength();
  } else {
    run = paragraph->FirstRunIndex();
    start = paragraph->LogPosition();
  }
  while (log < start && run > paragraph->FirstRunIndex()) {
    --run;
    start -= runs.GetItem(run)->GetLength();
  }
  while (log >= start + runs.GetItem(run)->GetLength() && run < paragraph->LastRunIndex()) {
    start += runs.GetItem(run)->GetLength();
    ++run;
  }
  position.ParagraphIndex = p;
  position.RunIndex = run;
  position.RunStartLogPosition = start;
}

// Characters.

void CharactersDocumentModelIterator::MoveBackCore(DocumentModelPosition& position) {
  StepBack(position);
  UpdateModelPosition(position);
}

void CharactersDocumentModelIterator::MoveForwardCore(DocumentModelPosition& position) {
  StepForward(position);
  UpdateModelPosition(position);
}

VisibleCharactersStopAtFieldsDocumentModelIterator::
    VisibleCharactersStopAtFieldsDocumentModelIterator(SimplePieceTable* pieceTable)
    : CharactersDocumentModelIterator(pieceTable), filter_(pieceTable->VisibleTextFilter()) {}

bool VisibleCharactersStopAtFieldsDocumentModelIterator::IsFieldBoundaryRun(
    const DocumentModelPosition& position) const {
  // The delimiter runs are exactly the field code marks and the result end mark; asking the
  // run is far cheaper than casting it down the class tree at every character.
  const TextRun* run = PieceTable()->Runs().GetItem(position.RunIndex)->AsTextRun();
  return run && run->IsFieldDelimiterRun();
}

void VisibleCharactersStopAtFieldsDocumentModelIterator::StepForward(
    DocumentModelPosition& position) {
  if (IsFieldBoundaryRun(position)) return;
  const int32_t checkedRun = position.RunIndex;
  while (true) {
    ++position.LogPosition;
    UpdateModelPosition(position);
    // Still in the run checked on entry: not a boundary.
    if (position.RunIndex != checkedRun && IsFieldBoundaryRun(position)) {
      --position.LogPosition;
      UpdateModelPosition(position);
      return;
    }
    if (IsEndOfDocument(position) || filter_->IsRunVisible(position.RunIndex)) return;
  }
}

void VisibleCharactersStopAtFieldsDocumentModelIterator::StepBack(DocumentModelPosition& position) {
  if (IsFieldBoundaryRun(position)) return;
  const int32_t checkedRun = position.RunIndex;
  while (true) {
    --position.LogPosition;
    UpdateModelPosition(position);
    // Still in the run checked on entry: not a boundary.
    if (position.RunIndex != checkedRun && IsFieldBoundaryRun(position)) {
      ++position.LogPosition;
      UpdateModelPosition(position);
      return;
    }
    if (IsStartOfDocument(position) || filter_->IsRunVisible(position.RunIndex)) return;
  }
}

// Paragraphs.

void ParagraphsDocumentModelIterator::MoveBackCore(DocumentModelPosition& position) {
  const SimpleParagraphCollection& paragraphs = PieceTable()->Paragraphs();
  int32_t index = std::min(position.ParagraphIndex, paragraphs.Count() - 1);
  if (index > 0 && position.LogPosition == paragraphs.GetItem(index)->LogPosition()) --index;
  const SimpleParagraph* paragraph = paragraphs.GetItem(index);
  position.ParagraphIndex = index;
  position.LogPosition = paragraph->LogPosition();
  position.RunStartLogPosition = position.LogPosition;
  position.RunIndex = paragraph->FirstRunIndex();
}

void ParagraphsDocumentModelIterator::MoveForwardCore(DocumentModelPosition& position) {
  const SimpleParagraphCollection& paragraphs = PieceTable()->Paragraphs();
  const int32_t last = paragraphs.Count() - 1;
  if (position.ParagraphIndex > last) return;
  ++position.ParagraphIndex;
  if (position.ParagraphIndex > last) {
    const SimpleParagraph* paragraph = paragraphs.GetItem(last);
    position.LogPosition = paragraph->EndLogPosition() + 1;
    position.RunIndex = paragraph->LastRunIndex() + 1;
  } else {
    const SimpleParagraph* paragraph = paragraphs.GetItem(position.ParagraphIndex);
    position.LogPosition = paragraph->LogPosition();
    position.RunIndex = paragraph->FirstRunIndex();
  }
  position.RunStartLogPosition = position.LogPosition;
}

// Words.

char16_t WordsDocumentModelIteratorBase::GetCharacter(const DocumentModelPosition& position) {
  if (position.RunIndex != cachedRunIndex_) {
    cachedRunText_ = PieceTable()->GetRunNonEmptyText(position.RunIndex);
    cachedRunIndex_ = position.RunIndex;
  }
  const int32_t length = static_cast<int32_t>(cachedRunText_.size());
  if (length == 0) return 0;
  int32_t offset = std::min(position.LogPosition, PieceTable()->DocumentEndLogPosition()) -
                   position.RunStartLogPosition;
  if (offset == length && offset > 0) --offset;
  return cachedRunText_[static_cast<size_t>(std::clamp(offset, 0, length - 1))];
}

void WordsDocumentModelIteratorBase::SkipForward(PieceTableIterator& iterator,
                                                 DocumentModelPosition& position,
                                                 CharacterTest predicate) {
  while (!IsEndOfDocument(position) && predicate(GetCharacter(position)))
    iterator.MoveForwardCore(position);
}

void WordsDocumentModelIteratorBase::SkipBackward(PieceTableIterator& iterator,
                                                  DocumentModelPosition& position,
                                                  CharacterTest predicate) {
  while (!IsStartOfDocument(position) && predicate(GetCharacter(position)))
    iterator.MoveBackCore(position);
}

bool WordsDocumentModelIterator::IsSpace(char16_t c) {
  return c == u' ' || c == u'\u00A0' || c == u'\u2002' || c == u'\u2003' || c == u'\u2005';
}

bool WordsDocumentModelIterator::IsSpecial(char16_t c) {
  return c == 9 || c == 11 || c == 12 || c == 13 || c == 14 || c == 29;
}

bool WordsDocumentModelIterator::IsWordsDelimiter(char16_t c) {
  if (c == 31 || (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
      (c >= 123 && c <= 126))
    return true;
  switch (c) {
    case u'\u00A9':
    case u'\u00AE':
    case u'\u2013':
    case u'\u2014':
    case u'\u2018':
    case u'\u201C':
    case u'\u201D':
    case u'\u2026':
    case u'\u2122':
      return true;
    default:
      return false;
  }
}

bool WordsDocumentModelIterator::IsNotNonWordsSymbols(char16_t c) {
  return !IsSpace(c) && !IsSpecial(c) && !IsWordsDelimiter(c);
}

bool WordsDocumentModelIterator::IsAtWord(const DocumentModelPosition& position) {
  return IsNotNonWordsSymbols(GetCharacter(position));
}

bool WordsDocumentModelIterator::IsInsideWord(const DocumentModelPosition& position) {
  return IsAtWord(position) && !IsNewElement(position);
}

void WordsDocumentModelIterator::MoveForwardCore(DocumentModelPosition& position) {
  CharactersDocumentModelIterator characters(PieceTable());
  const char16_t c = GetCharacter(position);
  if (IsSpecial(c)) {
    characters.MoveForwardCore(position);
    return;
  }
  SkipForward(characters, position, IsWordsDelimiter(c) ? IsWordsDelimiter : IsNotNonWordsSymbols);
  SkipForward(characters, position, IsSpace);
}

void WordsDocumentModelIterator::MoveBackCore(DocumentModelPosition& position) {
  CharactersDocumentModelIterator characters(PieceTable());
  characters.MoveBackCore(position);
  if (IsSpecial(GetCharacter(position))) return;
  SkipBackward(characters, position, IsSpace);
  const char16_t c = GetCharacter(position);
  if (IsSpecial(c)) {
    if (!IsStartOfDocument(position)) characters.MoveForwardCore(position);
    return;
  }
  const CharacterTest test = IsWordsDelimiter(c) ? IsWordsDelimiter : IsNotNonWordsSymbols;
  SkipBackward(characters, position, test);
  if (!(IsStartOfDocument(position) && test(GetCharacter(position))))
    characters.MoveForwardCore(position);
}

VisibleWordsIterator::VisibleWordsIterator(SimplePieceTable* pieceTable)
    : WordsDocumentModelIterator(pieceTable), filter_(pieceTable->VisibleTextFilter()) {}

bool VisibleWordsIterator::IsHidden(const DocumentModelPosition& position) const {
  return !filter_->IsRunVisible(position.RunIndex);
}

void VisibleWordsIterator::SkipForward(PieceTableIterator& iterator,
                                       DocumentModelPosition& position, CharacterTest predicate) {
  while (!IsEndOfDocument(position) && (predicate(GetCharacter(position)) || IsHidden(position)))
    iterator.MoveForwardCore(position);
}

void VisibleWordsIterator::SkipBackward(PieceTableIterator& iterator,
                                        DocumentModelPosition& position, CharacterTest predicate) {
  while (!IsStartOfDocument(position) && (predicate(GetCharacter(position)) || IsHidden(position)))
    iterator.MoveBackCore(position);
}

// Spell-check words.

bool SpellCheckerWordIterator::IsWordsSeparators(char16_t c) {
  if ((c >= 9 && c <= 14) || (c >= 91 && c <= 93)) return true;
  switch (c) {
    case 29:
    case 32:
    case 40:
    case 41:
    case 47:
    case 60:
    case 62:
    case 123:
    case 125:
    case u'\u00A0':
    case u'\u2002':
    case u'\u2003':
    case u'\u2005':
    case u'\uFFFC':
      return true;
    default:
      return false;
  }
}

bool SpellCheckerWordIterator::IsLetterOrDigit(char16_t c) {
  return platform::text::IsLetterOrDigit(c);
}

char16_t SpellCheckerWordIterator::GetCharacter(const DocumentModelPosition& position) {
  if (position.RunIndex != cachedRunIndex_) {
    cachedRunText_ = PieceTable()->GetRunNonEmptyText(position.RunIndex);
    cachedRunIndex_ = position.RunIndex;
  }
  const int32_t length = static_cast<int32_t>(cachedRunText_.size());
  if (length == 0) return 0;
  const int32_t offset = position.LogPosition - position.RunStartLogPosition;
  return cachedRunText_[static_cast<size_t>(std::clamp(offset, 0, length - 1))];
}

bool SpellCheckerWordIterator::IsRunHidden(int32_t runIndex) const {
  const VisibleTextFilterBase* filter = PieceTable()->VisibleTextFilter();
  return filter && !filter->IsRunVisible(runIndex);
}

bool SpellCheckerWordIterator::MoveToNextRun(DocumentModelPosition& position,
                                             int32_t runStartPosition) {
  if (position.RunIndex + 1 >= PieceTable()->Runs().Count()) return false;
  ++position.RunIndex;
  position.ParagraphIndex = PieceTable()->Runs().GetItem(position.RunIndex)->Paragraph()->Index();
  position.RunStartLogPosition = runStartPosition;
  position.LogPosition = runStartPosition;
  return true;
}

void SpellCheckerWordIterator::MoveToPrevRun(DocumentModelPosition& position,
                                             int32_t runEndPosition) {
  --position.RunIndex;
  const TextRunBase* run = PieceTable()->Runs().GetItem(position.RunIndex);
  position.ParagraphIndex = run->Paragraph()->Index();
  position.RunStartLogPosition = runEndPosition - run->GetLength() + 1;
  position.LogPosition = runEndPosition;
}

void SpellCheckerWordIterator::MoveToNextChar(DocumentModelPosition& position) {
  if (IsEndOfDocument(position)) return;
  const TextRunCollection& runs = PieceTable()->Runs();
  ++position.LogPosition;
  if (position.LogPosition - position.RunStartLogPosition <
      runs.GetItem(position.RunIndex)->GetLength())
    return;
  const int32_t last = runs.Count() - 1;
  while (MoveToNextRun(position, position.LogPosition)) {
    if (position.RunIndex == last || !IsRunHidden(position.RunIndex)) return;
    position.LogPosition += runs.GetItem(position.RunIndex)->GetLength();
  }
}

void SpellCheckerWordIterator::MoveToPrevChar(DocumentModelPosition& position) {
  if (position.LogPosition <= PieceTable()->DocumentStartLogPosition()) return;
  --position.LogPosition;
  if (position.LogPosition >= position.RunStartLogPosition) return;
  while (position.RunIndex > 0) {
    MoveToPrevRun(position, position.LogPosition);
    if (position.RunIndex == 0 || !IsRunHidden(position.RunIndex)) return;
    position.LogPosition = position.RunStartLogPosition - 1;
  }
}

void SpellCheckerWordIterator::SkipToVisibleForward(DocumentModelPosition& position) {
  // A hidden run is passed whole (a single step can stay inside it).
  while (IsRunHidden(position.RunIndex) && !IsEndOfDocument(position)) {
    const int32_t before = position.LogPosition;
    MoveToNextChar(position);
    if (position.LogPosition == before) return;
  }
}

void SpellCheckerWordIterator::SkipToVisibleBack(DocumentModelPosition& position) {
  while (IsRunHidden(position.RunIndex) && !IsStartOfDocument(position)) {
    const int32_t before = position.LogPosition;
    MoveToPrevChar(position);
    if (position.LogPosition == before) return;
  }
}

void SpellCheckerWordIterator::SkipForward(DocumentModelPosition& position,
                                           CharacterTest predicate) {
  while (!IsEndOfDocument(position) && predicate(GetCharacter(position))) MoveToNextChar(position);
}

void SpellCheckerWordIterator::SkipBackward(DocumentModelPosition& position,
                                            CharacterTest predicate) {
  while (!IsStartOfDocument(position) && predicate(GetCharacter(position)))
    MoveToPrevChar(position);
}

void SpellCheckerWordIterator::MoveToWordEndCore(DocumentModelPosition& position,
                                                 bool wordWithDots) {
  while (true) {
    SkipForward(position, IsLetterOrDigit);
    if (IsEndOfDocument(position)) return;
    const char16_t mark = GetCharacter(position);
    if (IsWordsSeparators(mark)) return;
    const bool dot = mark == u'.';
    DocumentModelPosition next = position;
    MoveToNextChar(next);
    if (next.LogPosition != position.LogPosition && IsLetterOrDigit(GetCharacter(next))) {
      position = next;
      wordWithDots = wordWithDots || dot;
      continue;
    }
    if (wordWithDots && dot && !IsEndOfDocument(next)) position = next;
    return;
  }
}

void SpellCheckerWordIterator::MoveToWordStartCore(DocumentModelPosition& position) {
  while (true) {
    SkipBackward(position, IsLetterOrDigit);
    if (IsWordsSeparators(GetCharacter(position))) {
      MoveToNextChar(position);
      return;
    }
    if (IsStartOfDocument(position)) return;
    DocumentModelPosition previous = position;
    MoveToPrevChar(previous);
    if (IsLetterOrDigit(GetCharacter(previous))) {
      position = previous;
      continue;
    }
    MoveToNextChar(position);
    return;
  }
}

DocumentModelPosition SpellCheckerWordIterator::MoveToWordEnd(
    const DocumentModelPosition& position) {
  DocumentModelPosition result = position;
  SkipToVisibleForward(result);
  if (!IsEndOfDocument(result)) MoveToWordEndCore(result, false);
  return result;
}

DocumentModelPosition SpellCheckerWordIterator::MoveToWordStart(
    const DocumentModelPosition& position, bool skipNotLetterOrDigitChar) {
  DocumentModelPosition result = position;
  SkipToVisibleBack(result);
  if (!IsLetterOrDigit(GetCharacter(result))) {
    if (!skipNotLetterOrDigitChar) return result;
    SkipBackward(result, IsNotLetterOrDigit);
  }
  MoveToWordStartCore(result);
  return result;
}

void SpellCheckerWordIterator::MoveForwardCore(DocumentModelPosition& position) {
  DocumentModelPosition copy = position;
  SkipToVisibleForward(copy);
  if (!IsLetterOrDigit(GetCharacter(copy))) SkipForward(copy, IsNotLetterOrDigit);
  if (IsEndOfDocument(copy)) return;
  position = copy;
  MoveToWordEndCore(position, false);
}

void SpellCheckerWordIterator::MoveBackCore(DocumentModelPosition& position) {
  SkipToVisibleBack(position);
  if (!IsLetterOrDigit(GetCharacter(position))) SkipBackward(position, IsNotLetterOrDigit);
  SkipBackward(position, IsNotWordsSeparators);
  SkipBackward(position, IsNotLetterOrDigit);
  if (IsStartOfDocument(position)) return;
  MoveToWordStartCore(position);
  MoveToWordEndCore(position, false);
}

void SpellCheckerWordIterator::MoveToNextWordEnd(DocumentModelPosition& position) {
  SkipToVisibleForward(position);
  if (IsEndOfDocument(position)) return;
  if (!IsLetterOrDigit(GetCharacter(position))) SkipForward(position, IsNotLetterOrDigit);
  SkipForward(position, IsNotWordsSeparators);
  SkipForward(position, IsNotLetterOrDigit);
  MoveToWordEndCore(position, false);
}

void SpellCheckerWordIterator::MoveToPrevWordStart(DocumentModelPosition& position) {
  SkipToVisibleBack(position);
  if (IsStartOfDocument(position)) return;
  if (!IsLetterOrDigit(GetCharacter(position))) SkipBackward(position, IsNotLetterOrDigit);
  SkipBackward(position, IsNotWordsSeparators);
  SkipBackward(position, IsNotLetterOrDigit);
  MoveToWordStartCore(position);
}

}  // namespace qv::wp
