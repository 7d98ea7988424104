// The font program facades of PDF fonts.
#include "pdf/fonts/font_program_facade.h"

#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/pdf_font.h"

namespace qv::pdf {

PDFFontProgramFacade::PDFFontProgramFacade(const PDFRectangle& fontBBox,
                                           Ref<PDFCodePointMapping> mapping, double bottom,
                                           double top, PDFFontCharset charset)
    : fontBBox_(fontBBox),
      mapping_(std::move(mapping)),
      bottom_(bottom),
      top_(top),
      charset_(charset) {}

bool PDFFontProgramFacade::UpdateCodePoints(std::vector<int16_t>& codes,
                                            bool useEmbeddedFontEncoding) {
  return mapping_ && mapping_->UpdateCodePoints(codes, useEmbeddedFontEncoding);
}

std::vector<uint16_t> PDFFontProgramFacade::GetUnicodeMapping(
    const PDFSimpleFontEncoding* encoding) {
  std::vector<uint16_t> mapping(256);
  for (int32_t code = 0; code < 256; ++code) {
    uint16_t value = static_cast<uint16_t>(code);
    if (encoding && !PDFUnicodeConverter::TryGetGlyphCode(encoding->GetGlyphName(code), value))
      value = 32;
    mapping[static_cast<size_t>(code)] = value;
  }
  return mapping;
}

Ref<PDFFontProgramFacade> PDFNonEmbeddedFontProgramFacade::CreateForSimpleFont(
    const PDFSimpleFont& font) {
  const PDFSimpleFontEncoding* encoding = font.Encoding();
  // An empty encoding of a TrueType font means the font's own cmap: no Unicode values.
  if (dynamic_cast<const PDFTrueTypeFont*>(&font) && encoding && encoding->IsEmpty())
    encoding = nullptr;
  auto mapping =
      MakeRef<PDFSimpleFontCodePointMapping>(std::vector<uint16_t>{}, GetUnicodeMapping(encoding));
  return MakeRef<PDFNonEmbeddedFontProgramFacade>(PDFRectangle::Null(), mapping);
}

Ref<PDFFontProgramFacade> PDFNonEmbeddedFontProgramFacade::CreateForType0Font(
    const PDFType0Font& font) {
  auto mapping = MakeRef<PDFCompositeFontCodePointMapping>(font.CIDToGIDMap, nullptr);
  return MakeRef<PDFNonEmbeddedFontProgramFacade>(PDFRectangle::Null(), mapping);
}

}  // namespace qv::pdf
