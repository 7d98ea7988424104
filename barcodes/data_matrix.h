// DataMatrix ECC 200 (ISO/IEC 16022): the text in one of six encodations (or the shortest),
// the smallest size that holds it, the standard's module placement and Reed-Solomon check
// codewords, handed to the merging variant of the two-dimensional base.
#pragma once

#include <cstdint>
#include <vector>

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

// One ECC 200 size: the symbol's rows and columns, a data region's rows and columns with its
// finder and clock patterns, the data codewords, and per interleaved block the data and
// check codewords.
struct DatamatrixSymbolAttributes {
  int32_t Rows;
  int32_t Columns;
  int32_t RegionRows;
  int32_t RegionColumns;
  int32_t DataCodewords;
  int32_t DataPerBlock;
  int32_t CheckPerBlock;
};

// The attributes of a fixed size (not AutoSize).
const DatamatrixSymbolAttributes& DatamatrixAttributes(DatamatrixSymbolSize size);

// The codewords of `bytes` in one encodation for a symbol of `capacity` data codewords,
// `position` codewords being used already (a leading FNC1); false when they do not fit.
// `endsInAscii` tells whether the encodation ended in ASCII.
bool EncodeDatamatrixCodewords(DatamatrixEncoding encoding, const std::vector<uint8_t>& bytes,
                               int32_t position, int32_t capacity, std::vector<uint8_t>& out,
                               bool& endsInAscii);

class BarcodeDataMatrix : public Barcode2DBaseWithUnion {
 public:
  // Encodes the default text.
  BarcodeDataMatrix();

  int32_t CodePage() const { return codePage_; }
  // Stores and encodes again, also when unchanged.
  void SetCodePage(int32_t value);
  // The module width and height.
  int32_t PixelSize() const { return pixelWidth_; }
  void SetPixelSize(int32_t value) { pixelWidth_ = pixelHeight_ = value; }
  DatamatrixSymbolSize SymbolSize() const { return symbolSize_; }
  void SetSymbolSize(DatamatrixSymbolSize value);
  DatamatrixEncoding Encoding() const { return encoding_; }
  void SetEncoding(DatamatrixEncoding value);
  bool GS1Rule() const { return gs1Rule_; }
  // Encodes again only when the value changes.
  void SetGS1Rule(bool value);

  void SetText(const core::String& value) override;
  // The base's fields, then the size, encodation and code page, without encoding again; the
  // GS1 switch stays as it is.
  void Assign(const Barcode2DBase& source) override;

  // The last symbol's data and check codewords, and its modules (column, then row).
  const std::vector<uint8_t>& Codewords() const { return codewords_; }
  const BooleanArray2D& Modules() const { return modules_; }

 private:
  void Encode();

  int32_t codePage_ = 437;
  DatamatrixSymbolSize symbolSize_ = DatamatrixSymbolSize::AutoSize;
  DatamatrixEncoding encoding_ = DatamatrixEncoding::Auto;
  bool gs1Rule_ = false;
  bool isLastEncodingAscii_ = true;
  std::vector<uint8_t> codewords_;
  BooleanArray2D modules_;
};

}  // namespace qv::barcode
