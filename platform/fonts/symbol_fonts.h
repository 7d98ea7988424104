// The symbol fonts' own character tables: a Symbol or Wingdings font draws its glyphs at the
// private-use codes U+F020 to U+F0FF (Word files store symbol bullets and inserted symbols
// that way); the Unicode character each of those glyphs stands for, so that text leaving the
// suite (plain text, the clipboard's text) reads the same without the font.
#pragma once

#include "core/strings.h"

namespace qv::platform::fonts {

// Whether the face is one of the symbol fonts of the tables (Symbol, Wingdings), letter case
// ignored.
bool IsMappedSymbolFont(core::StringView faceName);
// The Unicode character the font's glyph at the private-use code stands for; the code
// itself for another font, another character or a glyph the table does not know.
char16_t SymbolFontCharToUnicode(core::StringView faceName, char16_t c);
// Every character of the text through SymbolFontCharToUnicode, in place.
void SymbolFontTextToUnicode(core::StringView faceName, core::String& text);
// A list's bullet text, in place: through the font's table, or, when its font is none of
// the tables' (a file that lost the bullet's font), the private-use codes of Word's bullet
// library read as the bullets they are (Symbol's round one, Wingdings' square, check mark,
// arrow, diamond and box).
void SymbolBulletTextToUnicode(core::StringView faceName, core::String& text);

}  // namespace qv::platform::fonts
