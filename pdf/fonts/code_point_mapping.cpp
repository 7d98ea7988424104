// Code-point mappings of simple and composite fonts.
#include "pdf/fonts/code_point_mapping.h"

namespace qv::pdf {

namespace {

// Only codes from 0 to the table's last index are replaced; a negative code fails the first test
// and stays.
void CodePointMappingReplace(std::vector<int16_t>& codes, const std::vector<uint16_t>& table) {
  for (int16_t& code : codes)
    if (code >= 0 && static_cast<size_t>(code) < table.size())
      code = static_cast<int16_t>(table[static_cast<size_t>(code)]);
}

}  // namespace

bool PDFSimpleFontCodePointMapping::UpdateCodePoints(std::vector<int16_t>& codes,
                                                     bool useEmbeddedFontEncoding) {
  if (!glyphIndicesMapping_.empty() && useEmbeddedFontEncoding) {
    CodePointMappingReplace(codes, glyphIndicesMapping_);
    return true;
  }
  if (!unicodeMapping_.empty()) CodePointMappingReplace(codes, unicodeMapping_);
  return false;
}

// The dictionary is keyed by what the CID map gave, or by the code itself when that map is empty.
// A miss in either step gives glyph 0, whereas a simple font leaves the code unchanged.
bool PDFCompositeFontCodePointMapping::UpdateCodePoints(std::vector<int16_t>& codes, bool) {
  if (!cidToGidMap_.empty())
    for (int16_t& code : codes) {
      // Codes above 32767 arrive as negative numbers, so -32768 must be read as index 32768.
      const auto index = static_cast<uint16_t>(code);
      code = static_cast<int16_t>(index < cidToGidMap_.size() ? cidToGidMap_[index] : 0);
    }
  if (mapping_)
    for (int16_t& code : codes) {
      const auto it = mapping_->find(code);
      code = it == mapping_->end() ? 0 : it->second;
    }
  return true;
}

}  // namespace qv::pdf
