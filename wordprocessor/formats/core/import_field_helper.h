// Building a field in a story from the three events a reader meets (begin, separator,
// end), and the text clean-up writers apply before writing text.
#pragma once

#include "core/strings.h"

namespace qv::wp {

class Field;
class HyperlinkInfo;
class ImportFieldInfo;
class InputPosition;
class PieceTable;

// One per story being read; refers to the story without owning it.
class ImportFieldHelper {
 public:
  explicit ImportFieldHelper(PieceTable* pieceTable) : pieceTable_(pieceTable) {}

  // A code start mark at the position (which advances); its run index goes to the info.
  void ProcessFieldBegin(ImportFieldInfo& fieldInfo, InputPosition& position);
  // A code end mark at the position; its run index goes to the info.
  void ProcessFieldSeparator(ImportFieldInfo& fieldInfo, InputPosition& position);
  // The result end mark (and the code end mark first when no separator came, giving an
  // empty result); the field takes its intervals and flags and joins the story's fields.
  Field* ProcessFieldEnd(ImportFieldInfo& fieldInfo, InputPosition& position);
  // The HYPERLINK instruction of the info as plain text at the position (the code of the
  // field being read).
  void InsertHyperlinkInstruction(const HyperlinkInfo& hyperlinkInfo, InputPosition& position);

 private:
  PieceTable* pieceTable_;
};

// The text without its characters below U+0020 (tab and line breaks too).
core::String RemoveControlCharacters(core::StringView text);

}  // namespace qv::wp
