// The fixed tables of glyph names, encodings and CFF strings (font_tables_data.cpp, written
// by tools/make_font_tables.py).
#pragma once

#include <cstdint>

namespace qv::pdf::font_tables {

struct GlyphListEntry {
  const char* Name;
  uint16_t Value;
};

extern const GlyphListEntry kGlyphList[4401];
// Code to glyph name; "" where the encoding has none.
extern const char* const kStandardEncoding[256];
extern const char* const kMacRomanEncoding[256];
extern const char* const kWinAnsiEncoding[256];
extern const char* const kSymbolEncoding[256];
extern const char* const kZapfDingbatsEncoding[256];
extern const char* const kExpertEncoding[256];
// SIDs 0 to 390.
extern const char* const kCFFStandardStrings[391];
// The SIDs of the predefined charsets after ".notdef".
extern const uint16_t kExpertCharset[165];
extern const uint16_t kExpertSubsetCharset[86];
// The standard Macintosh glyph order of the TrueType post table.
extern const char* const kMacintoshGlyphNames[258];

}  // namespace qv::pdf::font_tables
