// The font program facade of a PDF font; so far the Unicode mapping of a simple font's
// encoding, which the programs' simple-font mappings carry.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::pdf {

class PDFSimpleFontEncoding;

class PDFFontProgramFacade {
 public:
  // 256 values: the Unicode value of each code's glyph name (32 for a name without one);
  // without an encoding, the code itself.
  static std::vector<uint16_t> GetUnicodeMapping(const PDFSimpleFontEncoding* encoding);
};

}  // namespace qv::pdf
