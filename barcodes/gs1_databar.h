// GS1 DataBar Expanded and Expanded Stacked (ISO/IEC 24724): bracketed application
// identifiers checked, compressed into the symbol's bit string and drawn as bars that follow
// the object's height, in one row or in stacked rows with their separator patterns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "barcodes/barcode_2d.h"

namespace qv::barcode {

// One encoding: the single-row element widths (starting with a space), and the stacked
// symbol's module rows (1 = dark) with their heights (1 for separator rows, 0 for data rows
// that share the rest of the height).
struct DatabarSymbol {
  std::vector<int32_t> Elements;
  int32_t Rows = 0;
  int32_t Width = 0;
  int32_t DataChars = 0;
  std::vector<int32_t> RowHeight;
  std::vector<std::vector<uint8_t>> Symbol;
};

// The bit string of a bracketed GS1 text ('0' and '1'), padded; raises BarcodeException
// with the checks' messages.
std::string DatabarExpandedBits(const std::string& text);
// The symbol: one row, or stacked with `columns` segment pairs per row.
DatabarSymbol EncodeDatabarExpanded(const std::string& text, bool stacked, int32_t columns);

class GS1Databar : public Barcode2DBaseWithUnion {
 public:
  GS1Databar();
  ~GS1Databar() override;
  bool IsScaled() const override { return true; }
  void Assign(const Barcode2DBase& source) override;
  // The last encoding; none after an error.
  const DatabarSymbol* Base() const { return base_.get(); }

 protected:
  // Encodes again when asked, then adds the bars of one row or of the stacked rows.
  void Update(const core::String& text, bool reencode, bool stacked, int32_t columns);

  std::unique_ptr<DatabarSymbol> base_;
};

class GS1DatabarE : public GS1Databar {
 public:
  GS1DatabarE();
  void UpdateFigures(const core::String& text, bool reencode) override;
};

class GS1DatabarES : public GS1Databar {
 public:
  GS1DatabarES();
  void UpdateFigures(const core::String& text, bool reencode) override;
  // Segment pairs per row; values below 1 count as 1.
  int32_t Columns() const { return columns_; }
  void SetColumns(int32_t value);

 private:
  int32_t columns_ = 2;
};

}  // namespace qv::barcode
