// Code-point mappings: how a PDF font turns the codes of a shown string into the glyph
// indexes of its program (or into Unicode values for a substitute font).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/objects/object_table.h"
#include "pdf/objects/referenced_object.h"

namespace qv::pdf {

// Converts an array of codes in place; true when the codes became glyph indexes of the
// embedded program.
class PDFCodePointMapping : public PDFReferencedObject {
 public:
  virtual bool UpdateCodePoints(std::vector<int16_t>& codes, bool useEmbeddedFontEncoding) = 0;
};

// Simple fonts (codes 0 to 255): code to glyph index and code to Unicode value.
class PDFSimpleFontCodePointMapping : public PDFCodePointMapping {
 public:
  PDFSimpleFontCodePointMapping(std::vector<uint16_t> glyphIndicesMapping,
                                std::vector<uint16_t> unicodeMapping)
      : glyphIndicesMapping_(std::move(glyphIndicesMapping)),
        unicodeMapping_(std::move(unicodeMapping)) {}
  // Through the glyph indexes when there are some and the flag asks for them (true),
  // else through the Unicode values (false). A code outside an array stays as it is.
  bool UpdateCodePoints(std::vector<int16_t>& codes, bool useEmbeddedFontEncoding) override;
  const std::vector<uint16_t>& GlyphIndicesMapping() const { return glyphIndicesMapping_; }
  const std::vector<uint16_t>& UnicodeMapping() const { return unicodeMapping_; }

 private:
  std::vector<uint16_t> glyphIndicesMapping_;
  std::vector<uint16_t> unicodeMapping_;
};

// Type 0 fonts: CID to glyph index, then through the dictionary (owned) when there is one.
class PDFCompositeFontCodePointMapping : public PDFCodePointMapping {
 public:
  PDFCompositeFontCodePointMapping(std::vector<uint16_t> cidToGidMap,
                                   std::unique_ptr<PDFSmallIntegerDictionary> mapping)
      : cidToGidMap_(std::move(cidToGidMap)), mapping_(std::move(mapping)) {}
  bool UpdateCodePoints(std::vector<int16_t>& codes, bool useEmbeddedFontEncoding) override;
  const std::vector<uint16_t>& CidToGidMap() const { return cidToGidMap_; }
  const PDFSmallIntegerDictionary* Mapping() const { return mapping_.get(); }

 private:
  std::vector<uint16_t> cidToGidMap_;
  std::unique_ptr<PDFSmallIntegerDictionary> mapping_;
};

}  // namespace qv::pdf
