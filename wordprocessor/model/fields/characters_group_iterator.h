// Steps a position over one group of characters: a run of word characters, a run of
// blanks, or any other single character. Replacing a field's result walks the old and the
// new result in step with it to carry the old character formatting over.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class SimpleDocumentModel;
class SimplePieceTable;
class CharactersDocumentModelIterator;

// Refers to its story without owning it; caches the text of the run read last.
class CharactersGroupIterator {
 public:
  explicit CharactersGroupIterator(SimplePieceTable* pieceTable) : pieceTable_(pieceTable) {}
  CharactersGroupIterator(const CharactersGroupIterator&) = delete;
  CharactersGroupIterator& operator=(const CharactersGroupIterator&) = delete;

  SimplePieceTable* PieceTable() const { return pieceTable_; }
  SimpleDocumentModel* DocumentModel() const;

  // A letter or decimal digit, or one of ' + , -.
  static bool IsGroupWordChar(char16_t c);
  // Tab to carriage return (the paragraph mark among them), space, U+0085, no-break space,
  // and above U+00FF the space, line and paragraph separators.
  static bool IsGroupBlankChar(char16_t c);

  // A copy moved just past the group that starts at the position; unchanged at the
  // story's end (its last paragraph mark).
  DocumentModelPosition MoveNext(const DocumentModelPosition& position);
  // The character at the position, 0 outside its run.
  char16_t GetGroupCharacter(const DocumentModelPosition& position);

 private:
  using CharacterTest = bool (*)(char16_t);
  bool IsEnd(const DocumentModelPosition& position) const;
  void MoveNextCore(DocumentModelPosition& position);
  // False, the position left as it is, when the character there fails the test.
  bool MoveOverGroup(CharactersDocumentModelIterator& iterator, DocumentModelPosition& position,
                     CharacterTest test);

  int32_t cachedRunIndex_ = -1;
  core::String cachedRangeText_;
  SimplePieceTable* pieceTable_;
};

}  // namespace qv::wp
