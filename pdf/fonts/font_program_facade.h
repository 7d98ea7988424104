// Font program facades: what a PDF font's program gives the renderer and the text
// extraction (the prepared program bytes, the bounding box and vertical extent, and the
// mapping from the codes of shown strings to glyph indexes or Unicode values).
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/fonts/code_point_mapping.h"
#include "pdf/objects/geometry.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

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

 protected:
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

}  // namespace qv::pdf
