// The PDF fonts of the report export: one composite font (Type0 over Identity-H with a
// CIDFontType2 descendant whose CIDs are glyph indices) per report font and style, the
// document's font register, the per-name feature table (simulated styles, single-character
// widths, vertical shift, EUDC scale, reduce-only), the font name, the objects written at
// the end of the document, the font program (own subset or table reduction) and the
// encoders of glyph runs for the text operators.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/fonts/font.h"
#include "reports/export/common/export_fonts.h"

namespace qv::core {
class Stream;
}

namespace qv::report {

class PDFObjectsHelper;

// A set of 16-bit values kept ascending without duplicates.
class SortedWordArray {
 public:
  void Add(uint16_t value);
  const std::vector<uint16_t>& Values() const { return values_; }
  int32_t Count() const { return static_cast<int32_t>(values_.size()); }

 private:
  std::vector<uint16_t> values_;
};

struct FontFeatures {
  platform::fonts::FontStyles FontStyles;  // styles simulated rather than taken from the font
  bool IsSingleCharacterWidth = false;
  bool IsRTLAlignment = false;
  bool IsVerticalShift = false;
  double VerticalShift = 0;
  double EUDCXScale = 1;
  bool IsReduceOnly = false;
};

// The features of a font name (case-insensitive); defaults for a name without an entry.
const FontFeatures& FeaturesOf(const core::String& name);
bool IsBoldSimulated(const platform::fonts::Font& font);
bool IsItalicSimulated(const platform::fonts::Font& font);
// The font's styles without the simulated ones.
platform::fonts::FontStyles SimulatedStyles(const platform::fonts::Font& font);
bool IsSingleCharWidthFont(const core::String& name);
bool IsReduceOnlyFont(const core::String& name);
double EUDCXScaleOf(const core::String& name);
bool VerticalShiftOf(const core::String& name, double& value);

class PDFFont : public ExportFont {
 public:
  explicit PDFFont(const platform::fonts::Font& font);

  // With Partial on, every UTF-16 unit of the text goes into UsedChars.
  void RegisterText(core::StringView text) override;
  // Reserves the object number of the Type0 dictionary.
  void Save(int32_t n);
  // The PDF name: the family (or the PostScript name for a name beyond ASCII), its
  // delimiters escaped as #XX, ",Bold" / ",Italic" / ",BoldItalic" for styles the font
  // carries itself, bytes above 127 as #XX.
  std::string GetFontName();
  bool IsTrueType();
  // The own subset replaces FontData; the widths of the used glyphs become the subset's.
  void PackTTFFont();
  // The reduced program for a reduce-only font or an Arabic locale; false when it is not
  // shorter or another reduction was asked for (no system subsetter here).
  bool IsCreatePartial(const std::string& localeName);
  // A form field's size and colour from the font.
  void Update(const platform::fonts::Font& font);

  uint32_t Color = 0;
  long double Size = 0;
  bool Partial = false;
  bool Saved = false;
  // Embedded whatever the export's option: a family that stands in for characters the
  // report's font lacks, which a reader cannot be expected to have.
  bool ForceEmbedded = false;
  SortedWordArray UsedChars;
  std::vector<uint8_t> FontDataPartial;
  int32_t Reference = 0;
  std::string FName;  // "/F" and the register index
};

// The document's fonts; an index gives the resource name "/F<index>".
class PDFGlobalFonts {
 public:
  int32_t AddFont(const platform::fonts::Font& font);
  PDFFont& Get(int32_t index) const { return *fonts_.at(static_cast<size_t>(index)); }
  int32_t Count() const { return static_cast<int32_t>(fonts_.size()); }
  // The first font of that exact name (case-sensitive) and style set, else -1.
  int32_t IndexOfFont(const core::String& name, platform::fonts::FontStyles style) const;
  int32_t IndexByReference(int32_t n) const;
  void Clear() { fonts_.clear(); }

 private:
  std::vector<std::unique_ptr<PDFFont>> fonts_;
};

// The register's font for a report font's name and unsimulated style, added when missing
// (with partial embedding for an embedded TrueType font); nothing reserved or listed.
PDFFont& FindObjFont(PDFObjectsHelper& poh, PDFGlobalFonts& fonts,
                     const platform::fonts::Font& font, bool partialEmbedding);
// The page font of a report font: registered once per name and unsimulated style, its
// number reserved, listed among the page's fonts.
PDFFont& GetObjFont(PDFObjectsHelper& poh, PDFGlobalFonts& fonts, const platform::fonts::Font& font,
                    bool partialEmbedding);
// The font of an interactive form field: the first field font of that name and style, else
// the register's font of exactly that name and style (added when missing), its number
// reserved, appended to the field fonts.
PDFFont& GetAcroFont(PDFObjectsHelper& poh, PDFGlobalFonts& fonts,
                     const platform::fonts::Font& font, bool partialEmbedding);
// "2 Tr", the stroke width (size / 35) and the stroke colour, joined with LF.
std::string BoldSimulation(PDFObjectsHelper& poh, const platform::fonts::Font& font);
inline std::string ItalicSimulation() {
  return "1 0 0.25 1 ";
}

// "<" four upper-case hex digits per glyph ">".
std::string HexGlyphString(std::span<const uint16_t> glyphs);
// The glyphs with the integer adjustment after each but the last (fractions carried).
std::string HexGlyphsWithAdjustments(std::span<const uint16_t> glyphs,
                                     std::span<const double> adjustments);
// The per-space adjustment after every space glyph (code 3), the fraction carried by
// truncation.
std::string SpacedGlyphsTJ(std::span<const uint16_t> glyphs, double perSpace);

// The program with only the ten tables a viewer needs (head, cvt, fpgm, prep, hhea, maxp,
// hmtx, cmap, loca, glyf); an unchanged copy below 13 bytes or with 7 or fewer of them.
std::vector<uint8_t> ReduceFontTables(std::span<const uint8_t> source);

struct PDFFontWriteOptions {
  bool Embedded = false;
  bool PartialEmbedding = false;
  bool Compressed = true;
  std::string LocaleName;  // the user's locale, e.g. "en-US"
};
// The font's objects at the end of the document: the program (when embedded), the
// descriptor, the ToUnicode map, the CIDSystemInfo, the descendant font and the Type0
// dictionary under the reserved number.
void WritePDFFontObjects(PDFFont& font, PDFObjectsHelper& poh, core::Stream& out,
                         const PDFFontWriteOptions& options);

}  // namespace qv::report
