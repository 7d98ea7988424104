// The fonts of the image-to-PDF writer: the standard Type 1 families with built-in widths,
// installed TrueType families as a WinAnsi simple font with an Identity-H Type0 companion
// for the other characters, and at save their widths, ToUnicode maps and embedded (subset)
// programs.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/strings.h"
#include "pdf/writers/imagepdf/info.h"

namespace qv::platform::fonts {
class FontFace;
}

namespace qv::pdf {

class PdfDocument;
class PdfXref;

enum class PdfFontStyle : uint8_t {
  pfsBold = 1,
  pfsItalic = 2,
  pfsUnderline = 4,
  pfsStrikeOut = 8
};
using PdfFontStyles = uint8_t;  // PdfFontStyle bits

// The logical font a TrueType font is made from, as a drawing system describes one: a
// negative height is the em height, 700 is bold.
struct PdfLogFont {
  int32_t Height = -1000;
  int32_t Weight = 400;
  bool Italic = false, Underline = false, StrikeOut = false;
  uint8_t CharSet = 0;
  uint8_t PitchAndFamily = 0;  // low bit set: variable pitch
  std::string FaceName;        // UTF-8
  bool SameStyle(const PdfLogFont& o) const {
    return Weight == o.Weight && Italic == o.Italic && Underline == o.Underline &&
           StrikeOut == o.StrikeOut && CharSet == o.CharSet && FaceName == o.FaceName;
  }
};

// A font dictionary (indirect, written at the end) with its resource name.
class PdfFont : public PdfDictionaryWrapper {
 public:
  PdfFont(PdfXref& xref, std::string name);
  ~PdfFont() override = default;

  // Width in 1/1000 em of the byte at the 1-based position; 0 here.
  virtual int32_t GetAnsiCharWidth(std::string_view text, size_t pos) const;
  void AddUsedWinAnsiChar(uint8_t c) { winAnsiUsed_.set(c); }

  const std::string& Name() const { return name_; }
  const std::string& ShortCut() const { return shortCut_; }
  bool Unicode() const { return unicode_; }
  int32_t TrueTypeFontsIndex() const { return trueTypeFontsIndex_; }
  int32_t Ascent() const { return ascent_; }
  int32_t Descent() const { return descent_; }
  uint16_t DefaultWidth() const { return defaultWidth_; }
  const std::bitset<256>& WinAnsiUsed() const { return winAnsiUsed_; }

 protected:
  friend class PdfDocument;
  std::string name_, shortCut_;
  int32_t firstChar_ = 32, lastChar_ = 255;
  uint16_t defaultWidth_ = 0;
  int32_t ascent_ = 0, descent_ = 0;
  bool unicode_ = false;
  int32_t trueTypeFontsIndex_ = 0;
  std::bitset<256> winAnsiUsed_;
};

// A simple font whose widths for the codes 32 to 255 are known.
class PdfFontWinAnsi : public PdfFont {
 public:
  using PdfFont::PdfFont;
  int32_t GetAnsiCharWidth(std::string_view text, size_t pos) const override;

 protected:
  std::unique_ptr<std::array<uint16_t, 224>> winAnsiWidth_;
};

// One of the standard 14 fonts (Times, Helvetica and Courier families).
class PdfFontType1 : public PdfFontWinAnsi {
 public:
  // `standardIndex` picks the metrics of kPdfStandardFonts (-1: no width table, 600 for
  // every code).
  PdfFontType1(PdfXref& xref, std::string name, int32_t standardIndex);
};

// A character of a TrueType font: its glyph and width (1/1000 em); both 0 without a glyph.
struct PdfUsedWide {
  uint16_t Width = 0;
  uint16_t Glyph = 0;
};

// A glyph that text shaping produced for a character whose own glyph differs (a contextual
// form or a ligature): the character it stands for in the ToUnicode map.
struct PdfShapedGlyph {
  uint16_t Glyph = 0;
  uint16_t Width = 0;
  char16_t Char = 0;
};

// Reads a font's "cmap", "head", "hhea" and "hmtx" tables into a sorted character list
// with glyphs and widths. Any bytes are accepted: what does not read is left out.
class PdfTTF {
 public:
  struct Entry {
    char16_t Char = 0;
    uint16_t Glyph = 0;
    uint16_t Width = 0;
  };
  PdfTTF(std::span<const uint8_t> cmap, std::span<const uint8_t> head,
         std::span<const uint8_t> hhea, std::span<const uint8_t> hmtx, bool fixedWidth);

  const std::vector<Entry>& Entries() const { return entries_; }
  bool IsSymbol() const { return symbol_; }
  // The width of a glyph from "hmtx" (0 when none is known).
  uint16_t GlyphWidth(uint16_t glyph) const;

 private:
  std::vector<Entry> entries_;
  std::vector<uint8_t> hmtx_;
  uint16_t numberOfHMetrics_ = 0;
  int shift_ = -1;
  bool fixedWidth_ = false;
  bool symbol_ = false;
};

// A TrueType family in a style: the WinAnsi simple font, or (made with a WinAnsi font) its
// Identity-H Type0 companion holding every character the font maps.
class PdfFontTrueType : public PdfFontWinAnsi {
 public:
  // PdfInvalidValue "TPdfFontTrueType" when the family has no face to read.
  PdfFontTrueType(PdfDocument& doc, int32_t fontIndex, PdfFontStyles style,
                  const PdfLogFont& logFont, PdfFontTrueType* winAnsiFont);
  ~PdfFontTrueType() override;

  // The index of the character in the used list (added when new).
  int32_t FindOrAddUsedWideChar(char16_t c);
  int32_t GetWideCharWidth(char16_t c);
  // The glyph to write for a glyph that shaping gave for `source`: added to the used
  // glyphs when new.
  uint16_t FindUsedGlyph(uint16_t glyph, char16_t source);
  const PdfUsedWide& UsedWide(int32_t index) const {
    return WinAnsiFont()->usedWide_[size_t(index)];
  }

  bool WideCharUsed() const { return !usedWideChar_.empty(); }
  PdfFontStyles Style() const { return style_; }
  bool FixedWidth() const { return fixedWidth_; }
  bool IsSymbolFont() const { return isSymbolFont_; }
  const PdfLogFont& LogFont() const { return logFont_; }
  PdfFontTrueType* WinAnsiFont() const { return winAnsiFont_; }
  // The companion, made on first need.
  PdfFontTrueType* UnicodeFont();
  PdfFontTrueType* UnicodeFontIfMade() const { return unicodeFont_; }
  const std::shared_ptr<const platform::fonts::FontFace>& Face() const { return face_; }

  // Widths, ToUnicode map, descendant font and embedded program, from what was used.
  void CompleteFontForSave();

 private:
  void CompleteCompanion();
  void CompleteWinAnsi();
  void EmbedProgram();

  PdfDocument& doc_;
  PdfFontStyles style_;
  PdfLogFont logFont_;
  bool fixedWidth_ = false;
  bool isSymbolFont_ = false;
  PdfFontTrueType* winAnsiFont_ = nullptr;
  PdfFontTrueType* unicodeFont_ = nullptr;
  std::shared_ptr<const platform::fonts::FontFace> face_;
  Ref<PdfDictionary> fontDescriptor_;
  std::vector<char16_t> usedWideChar_;  // sorted
  std::vector<PdfUsedWide> usedWide_;   // parallel to it
  std::vector<PdfShapedGlyph> shapedGlyphs_;
  std::unique_ptr<PdfTTF> ttf_;  // the companion's character list
};

// The standard fonts: family names, the four BaseFont names by style (bold + 2 × italic),
// ascent and descent.
struct PdfStandardFontFamily {
  const char* Names[2];
  const char* BaseFonts[4];
  int32_t Ascent, Descent;
  bool HasWidths;
};
extern const PdfStandardFontFamily kPdfStandardFonts[3];

// The BaseFont name of a family: the name without bytes outside 33..126 when it is plain
// ASCII, else the face's PostScript name cleaned the same way with the CRC-32 of the
// cleaned name appended; then ",Bold", ",Italic" or ",BoldItalic".
std::string BuildBaseFontName(std::string_view family, std::span<const uint8_t> nameTable,
                              PdfFontStyles style);

}  // namespace qv::pdf
