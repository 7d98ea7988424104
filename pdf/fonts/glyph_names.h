// Glyph names and the one-byte encodings of font files: the glyph-name to Unicode table
// with its lookup rules, the five standard encodings, the reversed Macintosh Roman
// encoding and the table from Unicode characters to the CFF standard string identifiers.
// Every table is built once, on first use under a lock, and only read afterwards.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/strings.h"
#include "pdf/objects/object_table.h"

namespace qv::pdf {

// Glyph name to Unicode value: the Adobe Glyph List entries of one code point and the ITC
// Zapf Dingbats names, with the "uniXXXX" and "uXXXX" forms.
class FontFileUnicodeConverter {
 public:
  FontFileUnicodeConverter();
  const PDFWordDictionary& GlyphCodes() const { return glyphCodes_; }

  // The table's value, else the value of a "uni" name of 7 characters or a "u" name of 5
  // whose last four characters are hexadecimal; false (code untouched) otherwise.
  bool FindCode(core::StringView name, uint16_t& code) const;
  bool FindCode(const class FontFileCustomEncoding& encoding, int32_t code, uint16_t& result) const;
  static bool FindCode(const FontFileCustomEncoding& encoding, const PDFWordDictionary& glyphCodes,
                       uint16_t& result, int32_t code);

 private:
  PDFWordDictionary glyphCodes_;
};

// The base of the font-file encodings: one-byte code to glyph name.
class FontFileCustomEncoding {
 public:
  FontFileCustomEncoding() = default;
  virtual ~FontFileCustomEncoding() = default;
  FontFileCustomEncoding(const FontFileCustomEncoding&) = delete;
  FontFileCustomEncoding& operator=(const FontFileCustomEncoding&) = delete;

  virtual core::String GetName() const { return {}; }
  const PDFByteStringDictionary& Dictionary() const { return dictionary_; }
  // The code's glyph name, or null.
  const core::String* Find(uint8_t code) const;

 protected:
  void Fill(const char* const (&names)[256]);
  PDFByteStringDictionary dictionary_;
};

class FontFileStandardEncoding : public FontFileCustomEncoding {
 public:
  FontFileStandardEncoding();
  core::String GetName() const override { return u"StandardEncoding"; }
};

class FontFileMacRomanEncoding : public FontFileCustomEncoding {
 public:
  FontFileMacRomanEncoding();
  core::String GetName() const override { return u"MacRomanEncoding"; }
};

class FontFileWinAnsiEncoding : public FontFileCustomEncoding {
 public:
  FontFileWinAnsiEncoding();
  core::String GetName() const override { return u"WinAnsiEncoding"; }
};

class FontFileSymbolEncoding : public FontFileCustomEncoding {
 public:
  FontFileSymbolEncoding();
  core::String GetName() const override { return u"Symbol"; }
};

class FontFileZapfDingbatsEncoding : public FontFileCustomEncoding {
 public:
  FontFileZapfDingbatsEncoding();
  core::String GetName() const override { return u"ZapfDingbats"; }
};

// Glyph name to Macintosh Roman code; its own code-to-name dictionary is empty.
class FontFileMacRomanReversedEncoding : public FontFileCustomEncoding {
 public:
  FontFileMacRomanReversedEncoding();
  const PDFWordDictionary& ReversedDictionary() const { return reversedDictionary_; }

 private:
  PDFWordDictionary reversedDictionary_;
};

// The shared instances.
const FontFileUnicodeConverter& qeFontFileUnicodeConverter();
const FontFileMacRomanEncoding& qeFontFileMacRomanEncoding();
const FontFileSymbolEncoding& qeFontFileSymbolEncoding();
const FontFileStandardEncoding& qeFontFileStandardEncoding();
const FontFileWinAnsiEncoding& qeFontFileWinAnsiEncoding();
const FontFileZapfDingbatsEncoding& qeFontFileZapfDingbatsEncoding();
const FontFileMacRomanReversedEncoding& qeFontFileMacRomanReversedEncoding();
// Unicode character to CFF standard string identifier (1 to 149).
const std::unordered_map<char16_t, uint8_t>& qeFontFileUnicodeToStandardSID();

// What the PDF font layer asks of glyph names: the Unicode value of a name of the table or
// of the "uniXXXX", "uXXXX" and "UXXXX" forms; false (code 0) otherwise; never raises.
class PDFUnicodeConverter {
 public:
  static bool TryGetGlyphCode(core::StringView name, uint16_t& code);
  // The text of a ligature's name ("ff", "fi", "fl", "ffi", "ffl": its letters) or of a
  // name of the TeX fonts that the glyph list lacks ("visiblespace", "angbracketleft",
  // "cwm" (empty), ...); false otherwise.
  static bool TryGetTeXGlyphText(core::StringView name, core::String& text);
  // The Unicode value of a code of a simple font: its glyph name in the encoding through
  // the glyph list and the uniXXXX/uXXXX forms ("Zdotaccent" and "zdotaccent" as "Zdot"
  // and "zdot"), else the code itself.
  static uint16_t GetGlyphCode(const class PDFSimpleFontEncoding& encoding, int32_t code);
};

}  // namespace qv::pdf
