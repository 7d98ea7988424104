// Aztec Code (ISO/IEC 24778): the shortest sequence of character modes for a text, the
// smallest compact or full-range symbol with the requested share of check words, bit
// stuffing, the mode message, bull's-eye and reference grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "barcodes/barcode_2d.h"
#include "barcodes/reed_solomon.h"

namespace qv::barcode {

// The shortest mode sequence of ISO/IEC 24778 for an 8-bit text, as the bits it writes.
BitArray EncodeAztecHighLevel(const std::string& text);

// One encoded symbol: its size in modules and its modules (column, then row).
struct AztecSymbol {
  int32_t MatrixSize = 0;
  bool Compact = false;
  int32_t Layers = 0;
  int32_t DataWords = 0;
  BooleanArray2D Elements;
};

// Encodes an 8-bit text with at least `minECCPercent` percent of check words. `layers` 0
// picks the size; a negative value asks for that many compact layers, a positive one for
// full-range layers. Raises BarcodeException when the text does not fit.
AztecSymbol EncodeAztec(const std::string& text, int32_t minECCPercent, int32_t layers = 0);

// The generator: the text, the share of check words and the last symbol.
class AztecEncoder {
 public:
  const core::String& Data() const { return data_; }
  // Stores and encodes when the value differs; on an error the previous symbol stays.
  void SetData(const core::String& value);
  int32_t MinECCPercent() const { return minECCPercent_; }
  void SetMinECCPercent(int32_t value);
  int32_t MatrixSize() const { return symbol_.MatrixSize; }
  const BooleanArray2D& Elements() const { return symbol_.Elements; }
  const AztecSymbol& Symbol() const { return symbol_; }
  bool GetIsBlack(int32_t row, int32_t column) const { return symbol_.Elements.Get(row, column); }

 private:
  void Update();

  core::String data_;
  int32_t minECCPercent_ = 0;
  AztecSymbol symbol_;
};

class BarcodeAztec : public Barcode2DBaseWithUnion {
 public:
  BarcodeAztec();
  int32_t MinECCPercent() const { return generator_.MinECCPercent(); }
  void SetMinECCPercent(int32_t value);
  int32_t PixelSize() const { return pixelWidth_; }
  void SetPixelSize(int32_t value) { pixelWidth_ = pixelHeight_ = value; }
  const AztecEncoder& Generator() const { return generator_; }

  void SetText(const core::String& value) override;
  void Assign(const Barcode2DBase& source) override;

 private:
  void Refresh();

  AztecEncoder generator_;
};

}  // namespace qv::barcode
