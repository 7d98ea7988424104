// The Symbol and Wingdings tables, indexed by the glyph's byte (0x20 to 0xFF); 0 where the
// glyph has no Unicode character of its own.
#include "platform/fonts/symbol_fonts.h"

#include <array>
#include <cstdint>
#include <utility>

namespace qv::platform::fonts {

namespace {

using SymbolTable = std::array<char16_t, 224>;

// Symbol: Latin punctuation and digits where it has them, Greek letters, mathematical
// signs, arrows and the pieces of large brackets.
constexpr SymbolTable kSymbolTable = {
    // 0x20
    u' ', u'!', u'\u2200', u'#', u'\u2203', u'%', u'&', u'\u220B', u'(', u')', u'\u2217', u'+',
    u',', u'\u2212', u'.', u'/',
    // 0x30
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    // 0x40
    u'\u2245', u'\u0391', u'\u0392', u'\u03A7', u'\u0394', u'\u0395', u'\u03A6', u'\u0393',
    u'\u0397', u'\u0399', u'\u03D1', u'\u039A', u'\u039B', u'\u039C', u'\u039D', u'\u039F',
    // 0x50
    u'\u03A0', u'\u0398', u'\u03A1', u'\u03A3', u'\u03A4', u'\u03A5', u'\u03C2', u'\u03A9',
    u'\u039E', u'\u03A8', u'\u0396', u'[', u'\u2234', u']', u'\u22A5', u'_',
    // 0x60
    u'\u203E', u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6', u'\u03B3',
    u'\u03B7', u'\u03B9', u'\u03D5', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD', u'\u03BF',
    // 0x70
    u'\u03C0', u'\u03B8', u'\u03C1', u'\u03C3', u'\u03C4', u'\u03C5', u'\u03D6', u'\u03C9',
    u'\u03BE', u'\u03C8', u'\u03B6', u'{', u'|', u'}', u'\u223C', 0,
    // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0x90
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    u'\u20AC', u'\u03D2', u'\u2032', u'\u2264', u'\u2044', u'\u221E', u'\u0192', u'\u2663',
    u'\u2666', u'\u2665', u'\u2660', u'\u2194', u'\u2190', u'\u2191', u'\u2192', u'\u2193',
    // 0xB0
    u'\u00B0', u'\u00B1', u'\u2033', u'\u2265', u'\u00D7', u'\u221D', u'\u2202', u'\u2022',
    u'\u00F7', u'\u2260', u'\u2261', u'\u2248', u'\u2026', u'\u23D0', u'\u23AF', u'\u21B5',
    // 0xC0
    u'\u2135', u'\u2111', u'\u211C', u'\u2118', u'\u2297', u'\u2295', u'\u2205', u'\u2229',
    u'\u222A', u'\u2283', u'\u2287', u'\u2284', u'\u2282', u'\u2286', u'\u2208', u'\u2209',
    // 0xD0
    u'\u2220', u'\u2207', u'\u00AE', u'\u00A9', u'\u2122', u'\u220F', u'\u221A', u'\u22C5',
    u'\u00AC', u'\u2227', u'\u2228', u'\u21D4', u'\u21D0', u'\u21D1', u'\u21D2', u'\u21D3',
    // 0xE0
    u'\u25CA', u'\u2329', u'\u00AE', u'\u00A9', u'\u2122', u'\u2211', u'\u239B', u'\u239C',
    u'\u239D', u'\u23A1', u'\u23A2', u'\u23A3', u'\u23A7', u'\u23A8', u'\u23A9', u'\u23AA',
    // 0xF0
    0, u'\u232A', u'\u222B', u'\u2320', u'\u23AE', u'\u2321', u'\u239E', u'\u239F', u'\u23A0',
    u'\u23A4', u'\u23A5', u'\u23A6', u'\u23AB', u'\u23AC', u'\u23AD', 0};

// Wingdings: the glyphs Word's bullets, check boxes and common symbols use.
constexpr std::pair<uint8_t, char16_t> kWingdingsGlyphs[] = {
    {0x20, u' '},      {0x21, u'\u270F'}, {0x22, u'\u2702'}, {0x23, u'\u2701'}, {0x28, u'\u260E'},
    {0x29, u'\u2706'}, {0x2A, u'\u2709'}, {0x36, u'\u231B'}, {0x37, u'\u2328'}, {0x3E, u'\u2707'},
    {0x3F, u'\u270D'}, {0x41, u'\u270C'}, {0x45, u'\u261C'}, {0x46, u'\u261E'}, {0x47, u'\u261D'},
    {0x48, u'\u261F'}, {0x4A, u'\u263A'}, {0x4C, u'\u2639'}, {0x4E, u'\u2620'}, {0x4F, u'\u2690'},
    {0x51, u'\u2708'}, {0x52, u'\u263C'}, {0x54, u'\u2744'}, {0x56, u'\u271E'}, {0x58, u'\u2720'},
    {0x59, u'\u2721'}, {0x5A, u'\u262A'}, {0x5B, u'\u262F'}, {0x5C, u'\u0950'}, {0x5D, u'\u2638'},
    {0x5E, u'\u2648'}, {0x5F, u'\u2649'}, {0x60, u'\u264A'}, {0x61, u'\u264B'}, {0x62, u'\u264C'},
    {0x63, u'\u264D'}, {0x64, u'\u264E'}, {0x65, u'\u264F'}, {0x66, u'\u2650'}, {0x67, u'\u2651'},
    {0x68, u'\u2652'}, {0x69, u'\u2653'}, {0x6C, u'\u25CF'}, {0x6D, u'\u274D'}, {0x6E, u'\u25A0'},
    {0x6F, u'\u2610'}, {0x71, u'\u2751'}, {0x72, u'\u2752'}, {0x73, u'\u2B27'}, {0x74, u'\u29EB'},
    {0x75, u'\u25C6'}, {0x76, u'\u2756'}, {0x77, u'\u2B25'}, {0x78, u'\u2327'}, {0x7A, u'\u2318'},
    {0x7B, u'\u2740'}, {0x7C, u'\u273F'}, {0x7D, u'\u275D'}, {0x7E, u'\u275E'}, {0x9E, u'\u00B7'},
    {0x9F, u'\u2022'}, {0xA0, u'\u25AA'}, {0xA1, u'\u25CB'}, {0xA4, u'\u25C9'}, {0xA5, u'\u25CE'},
    {0xA7, u'\u25AA'}, {0xA8, u'\u25FB'}, {0xAA, u'\u2726'}, {0xAB, u'\u2605'}, {0xAC, u'\u2736'},
    {0xAE, u'\u2739'}, {0xB1, u'\u2316'}, {0xD5, u'\u232B'}, {0xD6, u'\u2326'}, {0xD8, u'\u27A2'},
    {0xDF, u'\u2190'}, {0xE0, u'\u2192'}, {0xE1, u'\u2191'}, {0xE2, u'\u2193'}, {0xE8, u'\u2794'},
    {0xEF, u'\u21E6'}, {0xF0, u'\u21E8'}, {0xF1, u'\u21E7'}, {0xF2, u'\u21E9'}, {0xFB, u'\u2717'},
    {0xFC, u'\u2713'}, {0xFD, u'\u2612'}, {0xFE, u'\u2611'},
};

// Spreads the sparse list over a full table while compiling, so both fonts are looked up the same
// way. Byte 0xFC lands at index 0xDC (220), the place U+F0FC is read from later.
constexpr SymbolTable MakeWingdingsTable() {
  // The braces zero every entry, and 0 is what the lookups take as "no character"; bytes absent
  // from the list, such as 0x24, rely on it.
  SymbolTable table{};
  // A listed byte must be 0x20 or more: a smaller one would index outside the array, which stops
  // the compilation since the table is built as a constant. Of two pairs with the same byte, the
  // later would win.
  for (const auto& [byte, c] : kWingdingsGlyphs) table[byte - 0x20] = c;
  return table;
}
constexpr SymbolTable kWingdingsTable = MakeWingdingsTable();

// The one place that ties a face name to a table; null means the font has none, and the callers
// then leave the text alone or, for bullets, turn to their own list. The whole name has to match,
// so "Wingdings 2" gets no table.
const SymbolTable* TableOf(core::StringView faceName) {
  if (core::AsciiEqualsIgnoreCase(faceName, u"Symbol")) return &kSymbolTable;
  if (core::AsciiEqualsIgnoreCase(faceName, u"Wingdings")) return &kWingdingsTable;
  return nullptr;
}

}  // namespace

bool IsMappedSymbolFont(core::StringView faceName) {
  return TableOf(faceName) != nullptr;
}

char16_t SymbolFontCharToUnicode(core::StringView faceName, char16_t c) {
  // This range has exactly the 224 codes of a table, so the index below needs no other check.
  // Ordinary characters return here before the name is compared.
  if (c < 0xF020 || c > 0xF0FF) return c;
  const SymbolTable* table = TableOf(faceName);
  if (!table) return c;
  // For Symbol, U+F061 gives index 0x41, which holds U+03B1, the Greek alpha.
  const char16_t mapped = (*table)[c - 0xF020];
  // A 0 must not reach the text as a null character, so a code such as Symbol's U+F080 comes back
  // as it was.
  return mapped ? mapped : c;
}

// Looks the table up once for the whole text instead of once per character. Each unit is replaced
// by one unit, so the length and any positions into the text stay valid. The tables' characters
// all lie outside the private-use range, so a second pass changes nothing.
void SymbolFontTextToUnicode(core::StringView faceName, core::String& text) {
  const SymbolTable* table = TableOf(faceName);
  if (!table) return;
  for (char16_t& c : text)
    if (c >= 0xF020 && c <= 0xF0FF && (*table)[c - 0xF020]) c = (*table)[c - 0xF020];
}

void SymbolBulletTextToUnicode(core::StringView faceName, core::String& text) {
  // A known font uses its own table alone, since one code differs between fonts: U+F0A7 is a club
  // (U+2663) in Symbol but a small square (U+25AA) in Wingdings. A code its table lacks stays as
  // it is and is not tried against the list below.
  if (TableOf(faceName)) {
    SymbolFontTextToUnicode(faceName, text);
    return;
  }
  // Without a known font each code can have only one reading: U+F0B7 is read as in Symbol, the
  // other five as in Wingdings. The values agree with the two tables and should change together
  // with them.
  static constexpr std::pair<char16_t, char16_t> kBulletLibrary[] = {
      {0xF0B7, u'\u2022'}, {0xF0A7, u'\u25AA'}, {0xF0FC, u'\u2713'},
      {0xF0D8, u'\u27A2'}, {0xF076, u'\u2756'}, {0xF06F, u'\u2610'}};
  // The inner loop runs on after a match, which is harmless while no bullet in the list is also
  // one of its codes.
  for (char16_t& c : text)
    for (const auto& [code, bullet] : kBulletLibrary)
      if (c == code) c = bullet;
}

}  // namespace qv::platform::fonts
