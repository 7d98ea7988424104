// DataMatrix (ISO/IEC 16022): the symbology's settings. Its encoder comes later; the
// symbology keeps its text and settings and draws no modules yet.
#pragma once

#include <cstdint>

#include "barcodes/barcode_2d.h"

namespace qv::barcode {

enum class DatamatrixEncoding : uint8_t { Auto, Ascii, C40, Txt, Base256, X12, Edifact };
enum class DatamatrixSymbolSize : uint8_t {
  AutoSize,
  Size10x10,
  Size12x12,
  Size8x18,
  Size14x14,
  Size8x32,
  Size16x16,
  Size12x26,
  Size18x18,
  Size20x20,
  Size12x36,
  Size22x22,
  Size16x36,
  Size24x24,
  Size26x26,
  Size16x48,
  Size32x32,
  Size36x36,
  Size40x40,
  Size44x44,
  Size48x48,
  Size52x52,
  Size64x64,
  Size72x72,
  Size80x80,
  Size88x88,
  Size96x96,
  Size104x104,
  Size120x120,
  Size132x132,
  Size144x144
};

class BarcodeDataMatrix : public Barcode2DBaseWithUnion {
 public:
  BarcodeDataMatrix() { pixelWidth_ = pixelHeight_ = 4; }
  int32_t CodePage() const { return codePage_; }
  void SetCodePage(int32_t value) { codePage_ = value; }
  // The module width and height.
  int32_t PixelSize() const { return pixelWidth_; }
  void SetPixelSize(int32_t value) { pixelWidth_ = pixelHeight_ = value; }
  DatamatrixSymbolSize SymbolSize() const { return symbolSize_; }
  void SetSymbolSize(DatamatrixSymbolSize value) { symbolSize_ = value; }
  DatamatrixEncoding Encoding() const { return encoding_; }
  void SetEncoding(DatamatrixEncoding value) { encoding_ = value; }
  bool GS1Rule() const { return gs1Rule_; }
  void SetGS1Rule(bool value) { gs1Rule_ = value; }

 private:
  int32_t codePage_ = 437;
  DatamatrixSymbolSize symbolSize_ = DatamatrixSymbolSize::AutoSize;
  DatamatrixEncoding encoding_ = DatamatrixEncoding::Auto;
  bool gs1Rule_ = false;
};

}  // namespace qv::barcode
