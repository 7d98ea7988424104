// The Symbol dialog's logic, without Qt: a font, a Unicode block whose characters are shown
// to pick from, a character typed by its code, and the symbols used last; OK hands back the
// character and its font for the insert command.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/commands/insert_commands.h"

namespace qv::apps::docs {

using core::String;

struct UnicodeBlock {
  const char16_t* Name;
  char16_t First;
  char16_t Last;
};

class SymbolDialog {
 public:
  static constexpr size_t kRecentLength = 16;

  // Opens over the command's value: its font (empty: the selection's fonts differ).
  explicit SymbolDialog(const wp::SymbolProperties& shown);

  // The blocks of the Basic Multilingual Plane offered, in code order.
  static const std::vector<UnicodeBlock>& Blocks();
  // The symbols inserted last through the dialog (in this session), the newest first.
  static const std::vector<wp::SymbolProperties>& Recent();
  static void ClearRecent();

  const String& FontName() const { return fontName_; }
  void SetFontName(const String& name);
  int BlockIndex() const { return block_; }
  void SetBlockIndex(int index);
  // The characters of the block, control characters left out.
  std::vector<char16_t> BlockCharacters() const;

  // The character picked (0: none); picking one shows its block.
  char16_t Character() const { return character_; }
  void Pick(char16_t character);
  // The code of the picked character as four hex digits ("00A9"); empty for none.
  String CodeText() const;
  // A character typed by its hex code; false with the message for a code that names no
  // character that can be inserted.
  bool SetCodeText(const String& text, String& message);
  // A recent symbol picked: its character and its font.
  void PickRecent(size_t index);

  // OK: false with the message when no character is picked; otherwise fills `value` and
  // puts the symbol first among the recent ones.
  bool Accept(wp::SymbolProperties& value, String& message);

 private:
  String fontName_;
  int block_ = 0;
  char16_t character_ = 0;
};

inline constexpr const char16_t* kPickSymbol = u"Select a symbol to insert.";
inline constexpr const char16_t* kBadCharacterCode = u"The character code is not valid.";

}  // namespace qv::apps::docs
