// Font program facades: what a PDF font's program gives the renderer and the text
// extraction (the prepared program bytes, the bounding box and vertical extent, and the
// mapping from the codes of shown strings to glyph indexes or Unicode values).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pdf/fonts/code_point_mapping.h"
#include "pdf/fonts/font_file_cmap.h"
#include "pdf/fonts/type1_file_data.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class FontFile;
class PDFCustomFont;
class PDFCustomFontDescriptor;
class PDFSimpleFont;
class PDFSimpleFontEncoding;
class PDFType0Font;

// The character collection a facade's program covers.
enum class PDFFontCharset : uint8_t { fcBasic, fcGB1, fcCNS1, fcJapan1, fcKorea1 };

// The base of the facades. Made once per font (which holds it) and read only afterwards:
// its bytes and mapping never change after creation.
class PDFFontProgramFacade : public PDFCodePointMapping {
 public:
  PDFFontProgramFacade(const PDFRectangle& fontBBox, Ref<PDFCodePointMapping> mapping,
                       double bottom = kNotSetValue, double top = kNotSetValue,
                       PDFFontCharset charset = PDFFontCharset::fcBasic);
  // The vertical extent in thousandths of the em; kNotSetValue when not known.
  double Bottom() const { return bottom_; }
  double Top() const { return top_; }
  // The null rectangle when not known.
  const PDFRectangle& FontBBox() const { return fontBBox_; }
  PDFFontCharset Charset() const { return charset_; }
  PDFCodePointMapping* Mapping() const { return mapping_.get(); }
  // The mapping's answer; false, codes unchanged, without a mapping.
  bool UpdateCodePoints(std::vector<int16_t>& codes, bool useEmbeddedFontEncoding) override;

  // 256 values: the Unicode value of each code's glyph name (32 for a name without one);
  // without an encoding, the code itself.
  static std::vector<uint16_t> GetUnicodeMapping(const PDFSimpleFontEncoding* encoding);
  // The glyph names of codes 0 to 255 in the encoding built into the program (".notdef"
  // or absent where it has none); empty when the program carries none.
  const std::vector<core::String>& BuiltInGlyphNames() const { return builtInGlyphNames_; }
  // The advance the program gives the glyph of a simple font's code, in thousandths of the
  // em; negative when it gives none. Read for fonts without "Widths" only.
  double ProgramWidth(int32_t code) const {
    return code >= 0 && static_cast<size_t>(code) < programWidths_.size()
               ? programWidths_[static_cast<size_t>(code)]
               : -1;
  }
  // Set while the facade is made.
  void SetProgramWidths(std::vector<double> widths) { programWidths_ = std::move(widths); }

 protected:
  std::vector<core::String> builtInGlyphNames_;
  std::vector<double> programWidths_;
  PDFRectangle fontBBox_;
  Ref<PDFCodePointMapping> mapping_;
  double bottom_;
  double top_;
  PDFFontCharset charset_;
};

// A font that embeds no program: drawn with a substitute system font, so codes become
// Unicode values (simple fonts) or go through the CID-to-GID map (Type 0 fonts).
class PDFNonEmbeddedFontProgramFacade : public PDFFontProgramFacade {
 public:
  using PDFFontProgramFacade::PDFFontProgramFacade;
  // The encoding's Unicode values; a TrueType font without an encoding uses none.
  static Ref<PDFFontProgramFacade> CreateForSimpleFont(const PDFSimpleFont& font);
  static Ref<PDFFontProgramFacade> CreateForType0Font(const PDFType0Font& font);
};

// An embedded TrueType program, prepared for registration: a cmap that maps every code
// to glyph 0 (glyphs are addressed by index through the mapping), names carrying the
// font's unique name, and metrics tables validated.
class PDFTrueTypeFontProgramFacade : public PDFFontProgramFacade {
 public:
  PDFTrueTypeFontProgramFacade(const PDFRectangle& fontBBox, std::vector<uint8_t> fontFileData,
                               Ref<PDFCodePointMapping> mapping, double bottom, double top);
  const std::vector<uint8_t>& FontFileData() const { return fontFileData_; }
  // The mapping from the program as given, then the prepared program. Errors of the
  // font-file reader propagate.
  static Ref<PDFFontProgramFacade> CreateForSimpleFont(const PDFSimpleFont& font,
                                                       std::span<const uint8_t> data);
  static Ref<PDFFontProgramFacade> CreateForType0Font(const PDFType0Font& font,
                                                      std::span<const uint8_t> data);

 private:
  std::vector<uint8_t> fontFileData_;
};

// A classic Type 1 program, its clear-text header rebuilt from the parsed program.
class PDFType1FontProgramFacade : public PDFFontProgramFacade {
 public:
  PDFType1FontProgramFacade(const PDFRectangle& fontBBox, Ref<PDFCodePointMapping> mapping)
      : PDFFontProgramFacade(fontBBox, std::move(mapping)) {}
  const PDFType1FontFileData& FontFile() const { return fontFile_; }
  // Without a program the parser finds, the record as given, a null box and no mapping.
  static Ref<PDFFontProgramFacade> CreateForSimpleFont(const PDFSimpleFont& font,
                                                       const PDFType1FontFileData& data);
  static Ref<PDFFontProgramFacade> CreateForType0Font(const PDFType0Font& font,
                                                      const PDFType1FontFileData& data);

 private:
  static Ref<PDFFontProgramFacade> Create(const PDFCustomFont& font,
                                          const PDFType1FontFileData& data,
                                          const PDFSimpleFont* simple, const PDFType0Font* type0);
  PDFType1FontFileData fontFile_;
};

// A bare CFF program (rewritten when it must be), with its charset from string identifier
// (or CID) to glyph index.
class PDFCFFFontProgramFacade : public PDFFontProgramFacade {
 public:
  PDFCFFFontProgramFacade(const PDFRectangle& fontBBox, Ref<PDFCodePointMapping> mapping)
      : PDFFontProgramFacade(fontBBox, std::move(mapping)) {}
  const PDFSmallIntegerDictionary& Charset() const { return charset_; }
  const std::vector<uint8_t>& FontFileData() const { return fontFileData_; }
  const std::vector<uint8_t>& OriginalFontData() const { return originalFontData_; }
  // The charset's entries plus ".notdef".
  int32_t GlyphCount() const { return static_cast<int32_t>(charset_.size()) + 1; }
  // The units of the em the Top DICT's FontMatrix gives the outlines (1000 by default).
  int32_t UnitsPerEm() const { return unitsPerEm_; }
  // Null without bytes. Errors of the CFF parser propagate.
  static Ref<PDFFontProgramFacade> CreateForSimpleFont(const PDFSimpleFont& font,
                                                       std::span<const uint8_t> data);
  static Ref<PDFFontProgramFacade> CreateForType0Font(const PDFType0Font& font,
                                                      std::span<const uint8_t> data);

 private:
  static Ref<PDFFontProgramFacade> Create(std::span<const uint8_t> data,
                                          const PDFSimpleFont* simple, const PDFType0Font* type0);
  PDFSmallIntegerDictionary charset_;
  std::vector<uint8_t> fontFileData_;
  std::vector<uint8_t> originalFontData_;
  int32_t unitsPerEm_ = 1000;
};

// What GetFontFileInfo gives: the prepared bytes, the glyphs of codes 0 to 255 for a
// TrueType font in the standard encoding, glyph name to index, and the cmap's glyph ranges.
struct FontFileInfo {
  std::vector<uint8_t> Data;
  std::vector<uint16_t> Encoding;
  std::optional<PDFWordDictionary> GlyphMapping;
  std::vector<FontFileCMapGlyphRange> GlyphRanges;
};

// The steps that prepare embedded programs for the system font engine.
class FontFileHelper {
 public:
  // Data that starts 00 01 00 00, or "OTTO".
  static bool IsTrueType(std::span<const uint8_t> data);
  static bool IsOpenType(std::span<const uint8_t> data);
  // The "CFF " table of an OpenType program; empty for anything else.
  static std::vector<uint8_t> GetCFFData(std::span<const uint8_t> data);
  // Bytes that are empty or start with a CFF major version 1 as they are; otherwise the
  // "CFF " table of the file, or the bytes as they are when it has none.
  static std::vector<uint8_t> GetValidCFFData(std::span<const uint8_t> data);
  // The mapping of codes 0 to 255 of a simple TrueType font through the program's cmap
  // subtables and post glyph names.
  static Ref<PDFCodePointMapping> GetSimpleMapping(FontFile& file,
                                                   const PDFSimpleFontEncoding* encoding,
                                                   bool symbolic);
  // Raises WinAscent and WinDescent to cover hhea and the descriptor's box.
  static void ValidateOS2Table(FontFile& file, const PDFCustomFontDescriptor* descriptor);
  static FontFileInfo GetFontFileInfo(const PDFCustomFont& font, std::span<const uint8_t> data);
  // An OpenType program around the facade's CFF program, its other tables made from the
  // font and its descriptor, named by the font's unique name (opentype_builder.cpp).
  static std::unique_ptr<FontFile> CreateOpenTypeFile(const PDFCFFFontProgramFacade& facade,
                                                      const PDFCustomFont& font);
};

}  // namespace qv::pdf
