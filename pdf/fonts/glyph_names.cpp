// Glyph names and the one-byte encodings of font files.
#include "pdf/fonts/glyph_names.h"

#include <string_view>

#include "pdf/fonts/font_tables_data.h"

namespace qv::pdf {

namespace {

// Resolves glyph names to Unicode values and one-byte codes to glyph names. The static tables of
// narrow strings are widened into hash maps when the shared instances are first asked for, and
// lookups only read them after that. A simple font's code goes through an encoding to a name, and
// the name through the converter to a character. The map from characters to standard string
// identifiers is built from the converter, so asking for it first creates that too.
core::String GlyphNamesAscii(const char* text) {
  core::String result;
  while (*text) result.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text++)));
  return result;
}

// Four hexadecimal characters; false when any is not one.
bool GlyphNamesParseHex4(core::StringView text, uint16_t& value) {
  // The length is not checked here; both callers pass exactly four characters, so the sum cannot
  // exceed 0xFFFF and the final cast loses nothing. For "00E9" it runs 0, 0, 14, 14 * 16 + 9 =
  // 233.
  uint32_t v = 0;
  for (char16_t c : text) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  // Written only after all the digits have passed, so a failed parse leaves the caller's value
  // alone.
  value = static_cast<uint16_t>(v);
  return true;
}

// Reads three characters unconditionally, so the caller must check the length first. The prefix
// matches in either case.
bool GlyphNamesIsUniPrefix(core::StringView name) {
  auto lower = [](char16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c + 32) : c; };
  return lower(name[0]) == 'u' && lower(name[1]) == 'n' && lower(name[2]) == 'i';
}

}  // namespace

FontFileUnicodeConverter::FontFileUnicodeConverter() {
  // Sizing the map up front avoids repeated rehashing while the whole glyph list is inserted.
  glyphCodes_.reserve(std::size(font_tables::kGlyphList));
  for (const auto& entry : font_tables::kGlyphList)
    glyphCodes_.emplace(GlyphNamesAscii(entry.Name), entry.Value);
}

bool FontFileUnicodeConverter::FindCode(core::StringView name, uint16_t& code) const {
  // The table is asked first, so a listed name wins over a reading of it as hexadecimal digits.
  const auto it = glyphCodes_.find(name);
  if (it != glyphCodes_.end()) {
    code = it->second;
    return true;
  }
  // A "uni" or "u" name that is not hexadecimal after the prefix (uniform) is not found.
  uint16_t value;
  // The size test must stay first because the prefix test indexes the name. "uni20AC" gives
  // 0x20AC, while a longer name such as "uni00410042" is not matched.
  if (name.size() == 7 && GlyphNamesIsUniPrefix(name) &&
      GlyphNamesParseHex4(name.substr(3), value)) {
    code = value;
    return true;
  }
  // Only four digits are taken, so "u20AC" resolves but a five-digit "u1F600" does not.
  if (name.size() == 5 && (name[0] == 'u' || name[0] == 'U') &&
      GlyphNamesParseHex4(name.substr(1), value)) {
    code = value;
    return true;
  }
  return false;
}

bool FontFileUnicodeConverter::FindCode(const FontFileCustomEncoding& encoding, int32_t code,
                                        uint16_t& result) const {
  return FindCode(encoding, glyphCodes_, result, code);
}

// Unlike the lookup by name, this one consults only the given dictionary and does not try the
// "uniXXXX" and "uXXXX" forms. The result is left unchanged on failure.
bool FontFileUnicodeConverter::FindCode(const FontFileCustomEncoding& encoding,
                                        const PDFWordDictionary& glyphCodes, uint16_t& result,
                                        int32_t code) {
  // Only the low byte of the code counts, so 0x141 is looked up as 0x41. A code the encoding lacks
  // is then looked up under ".notdef".
  const core::String* name = encoding.Find(static_cast<uint8_t>(code & 0xFF));
  const core::String notdef = u".notdef";
  const core::String& glyph = name ? *name : notdef;
  auto it = glyphCodes.find(glyph);
  // The shorter spelling is tried only when the dictionary lacks the longer one, so an entry under
  // the full name takes precedence.
  if (it == glyphCodes.end() && glyph == u"Zdotaccent")
    it = glyphCodes.find(core::StringView(u"Zdot"));
  if (it == glyphCodes.end()) return false;
  result = it->second;
  return true;
}

// The pointer refers into the dictionary and stays valid as long as the encoding and that entry
// do.
const core::String* FontFileCustomEncoding::Find(uint8_t code) const {
  const auto it = dictionary_.find(code);
  return it == dictionary_.end() ? nullptr : &it->second;
}

void FontFileCustomEncoding::Fill(const char* const (&names)[256]) {
  // Codes with an empty name get no entry, which is why Find answers null for them and not an
  // empty string.
  for (int code = 0; code < 256; ++code)
    if (*names[code]) dictionary_.emplace(static_cast<uint8_t>(code), GlyphNamesAscii(names[code]));
  // Rehashing to 0 lets the map settle on a bucket count that fits its final size, since nothing
  // is added afterwards.
  dictionary_.rehash(0);
}

FontFileStandardEncoding::FontFileStandardEncoding() {
  Fill(font_tables::kStandardEncoding);
}
FontFileMacRomanEncoding::FontFileMacRomanEncoding() {
  Fill(font_tables::kMacRomanEncoding);
}
FontFileWinAnsiEncoding::FontFileWinAnsiEncoding() {
  Fill(font_tables::kWinAnsiEncoding);
}
FontFileSymbolEncoding::FontFileSymbolEncoding() {
  Fill(font_tables::kSymbolEncoding);
}
FontFileZapfDingbatsEncoding::FontFileZapfDingbatsEncoding() {
  Fill(font_tables::kZapfDingbatsEncoding);
}

FontFileMacRomanReversedEncoding::FontFileMacRomanReversedEncoding() {
  // A name at two codes (space) takes the lower one.
  for (int code = 0; code < 256; ++code)
    if (const char* name = font_tables::kMacRomanEncoding[code]; *name)
      reversedDictionary_.emplace(GlyphNamesAscii(name), static_cast<uint16_t>(code));
}

// Function-local statics are initialised once, thread-safely, on first use.
const FontFileUnicodeConverter& qeFontFileUnicodeConverter() {
  static const FontFileUnicodeConverter instance;
  return instance;
}
const FontFileMacRomanEncoding& qeFontFileMacRomanEncoding() {
  static const FontFileMacRomanEncoding instance;
  return instance;
}
const FontFileSymbolEncoding& qeFontFileSymbolEncoding() {
  static const FontFileSymbolEncoding instance;
  return instance;
}
const FontFileStandardEncoding& qeFontFileStandardEncoding() {
  static const FontFileStandardEncoding instance;
  return instance;
}
const FontFileWinAnsiEncoding& qeFontFileWinAnsiEncoding() {
  static const FontFileWinAnsiEncoding instance;
  return instance;
}
const FontFileZapfDingbatsEncoding& qeFontFileZapfDingbatsEncoding() {
  static const FontFileZapfDingbatsEncoding instance;
  return instance;
}
const FontFileMacRomanReversedEncoding& qeFontFileMacRomanReversedEncoding() {
  static const FontFileMacRomanReversedEncoding instance;
  return instance;
}

const std::unordered_map<char16_t, uint8_t>& qeFontFileUnicodeToStandardSID() {
  static const std::unordered_map<char16_t, uint8_t> instance = [] {
    std::unordered_map<char16_t, uint8_t> map;
    const auto& converter = qeFontFileUnicodeConverter();
    // Identifier 0, ".notdef", stands for no character and is left out; the upper bound of 149
    // fits the uint8_t value. For example, identifier 1 is "space", so U+0020 maps to 1.
    for (int sid = 1; sid <= 149; ++sid) {
      const auto it =
          converter.GlyphCodes().find(GlyphNamesAscii(font_tables::kCFFStandardStrings[sid]));
      // Names missing from the glyph list are skipped. If two names share a character, emplace
      // keeps the lower identifier.
      if (it != converter.GlyphCodes().end())
        map.emplace(static_cast<char16_t>(it->second), static_cast<uint8_t>(sid));
    }
    return map;
  }();
  return instance;
}

bool PDFUnicodeConverter::TryGetGlyphCode(core::StringView name, uint16_t& code) {
  // Clearing the code first gives callers 0 on failure, as FindCode itself leaves it untouched.
  code = 0;
  return qeFontFileUnicodeConverter().FindCode(name, code);
}

// Callers must test the return value and not the text, because "cwm" succeeds with an empty
// string. On failure the text keeps its old content.
bool PDFUnicodeConverter::TryGetTeXGlyphText(core::StringView name, core::String& text) {
  struct TeXName {
    std::u16string_view Name;
    std::u16string_view Text;
  };
  static constexpr TeXName kTeXNames[] = {
      // Ligatures read as their letters, as text extraction gives them.
      {u"ff", u"ff"},
      {u"fi", u"fi"},
      {u"fl", u"fl"},
      {u"ffi", u"ffi"},
      {u"ffl", u"ffl"},
      {u"visiblespace", u"\u2423"},
      {u"angbracketleft", u"\u27E8"},
      {u"angbracketright", u"\u27E9"},
      {u"circlecopyrt", u"\u00A9"},
      {u"arrowbothv", u"\u2195"},
      {u"arrowdblbothv", u"\u21D5"},
      {u"negationslash", u"\u0338"},
      {u"lscript", u"\u2113"},
      {u"perthousandzero", u"\u2030"},
      {u"cwm", u""},
      {u"ringfitted", u"\u00E5"},
      {u"Ringfitted", u"\u00C5"},
      {u"dotlessjmath", u"\u0237"},
      {u"mapsto", u"\u21A6"},
      {u"owner", u"\u220B"},
      {u"follows", u"\u227B"},
      {u"precedes", u"\u227A"},
      {u"turnstileleft", u"\u22A2"},
      {u"unionsq", u"\u2294"},
      {u"intersectionsq", u"\u2293"},
  };
  // The comparison is exact and case-sensitive, which keeps "ringfitted" (U+00E5) apart from
  // "Ringfitted" (U+00C5).
  for (const TeXName& entry : kTeXNames)
    if (entry.Name == name) {
      text = core::String(entry.Text);
      return true;
    }
  return false;
}

}  // namespace qv::pdf
