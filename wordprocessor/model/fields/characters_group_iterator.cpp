/*
 * Divides a story into groups of characters and moves a position from one group to the next.
 * MoveNext copies the position, and MoveNextCore tries the word test, then the blank test, and
 * otherwise steps over one character. Both tests read through GetGroupCharacter, which keeps the
 * text of one run, so the story's runs must not change while an iterator is in use.
 */
#include "wordprocessor/model/fields/characters_group_iterator.h"

#include "platform/text/character_classes.h"
#include "wordprocessor/model/story/piece_table_iterators.h"
#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp {

SimpleDocumentModel* CharactersGroupIterator::DocumentModel() const {
  return pieceTable_->DocumentModel();
}

bool CharactersGroupIterator::IsGroupWordChar(char16_t c) {
  // With these signs counted in, "it's 1,5." splits into "it's", a blank, "1,5" and ".".
  return platform::text::IsLetterOrDigit(c) || c == u'\'' || c == u'+' || c == u',' ||
         c == u'-';
}

bool CharactersGroupIterator::IsGroupBlankChar(char16_t c) {
  return platform::text::IsSpaceChar(c);
}

bool CharactersGroupIterator::IsEnd(const DocumentModelPosition& position) const {
  return position.LogPosition >= pieceTable_->DocumentEndLogPosition();
}

DocumentModelPosition CharactersGroupIterator::MoveNext(const DocumentModelPosition& position) {
  DocumentModelPosition result = position;
  if (!IsEnd(result)) MoveNextCore(result);
  return result;
}

void CharactersGroupIterator::MoveNextCore(DocumentModelPosition& position) {
  CharactersDocumentModelIterator characters(pieceTable_);
  if (MoveOverGroup(characters, position, IsGroupWordChar)) return;
  if (MoveOverGroup(characters, position, IsGroupBlankChar)) return;
  characters.MoveForwardCore(position);
}

bool CharactersGroupIterator::MoveOverGroup(CharactersDocumentModelIterator& iterator,
                                            DocumentModelPosition& position,
                                            CharacterTest test) {
  // A true answer means at least one character was passed, so the caller needs no further step.
  if (!test(GetGroupCharacter(position))) return false;
  while (!IsEnd(position) && test(GetGroupCharacter(position))) iterator.MoveForwardCore(position);
  return true;
}

char16_t CharactersGroupIterator::GetGroupCharacter(const DocumentModelPosition& position) {
  if (position.RunIndex != cachedRunIndex_) {
    cachedRangeText_ = pieceTable_->GetRunNonEmptyText(position.RunIndex);
    cachedRunIndex_ = position.RunIndex;
  }
  const int32_t offset = position.LogPosition - position.RunStartLogPosition;
  // The 0 returned here is neither a word character nor a blank, so such a position advances by a
  // single step.
  if (offset < 0 || offset >= static_cast<int32_t>(cachedRangeText_.size())) return 0;
  return cachedRangeText_[static_cast<size_t>(offset)];
}

}  // namespace qv::wp
