// An embedded Type 1 program split into its clear-text part, its eexec part and its
// trailer of zeros (the "FontFile" stream of a font descriptor, or a ".pfb" file).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qv::pdf {

class PDFDictionary;

struct PDFType1FontFileData {
  // The program bytes, PFB segment headers removed; copies of the record share them.
  std::shared_ptr<const std::vector<uint8_t>> Data;
  int32_t PlainTextLength = 0;
  int32_t CipherTextLength = 0;
  int32_t NullSegmentLength = 0;
  bool Null = true;

  // The record of the descriptor's "FontFile" stream; a null record without one. Missing
  // lengths abort.
  static PDFType1FontFileData Parse(const PDFDictionary& fontDescriptor);
  // Splits the program, correcting the lengths from the data (see the implementation);
  // lengths below 0 or beyond the data, and PFB segments beyond it, abort.
  static PDFType1FontFileData Create(std::vector<uint8_t> data, int32_t length1, int32_t length2,
                                     int32_t length3);
  static bool IsPfbData(std::span<const uint8_t> data);

  bool IsNull() const { return Null; }
  void Reset();
  std::span<const uint8_t> Bytes() const {
    return Data ? std::span<const uint8_t>(*Data) : std::span<const uint8_t>();
  }
};

}  // namespace qv::pdf
