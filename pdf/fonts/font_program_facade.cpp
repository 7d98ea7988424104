// The font program facade of a PDF font.
#include "pdf/fonts/font_program_facade.h"

#include "pdf/fonts/glyph_names.h"
#include "pdf/fonts/pdf_font.h"

namespace qv::pdf {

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

}  // namespace qv::pdf
