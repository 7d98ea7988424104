// The parts of the PDF font classes the font programs use.
#include "pdf/fonts/pdf_font.h"

#include "pdf/fonts/glyph_names.h"

namespace qv::pdf {

core::String PDFSimpleFontEncoding::GetGlyphName(int32_t code) const {
  const auto it = differences_.find(code);
  if (it != differences_.end()) return it->second;
  if (baseEncoding_ && code >= 0 && code <= 255)
    if (const core::String* name = baseEncoding_->Find(static_cast<uint8_t>(code))) return *name;
  return u".notdef";
}

PDFStandardEncoding::PDFStandardEncoding() : PDFSimpleFontEncoding(&qeFontFileStandardEncoding()) {}

}  // namespace qv::pdf
