// The QR Code encoder (ISO/IEC 18004, Model 2, versions 1 to 40): mode choice and
// filtering, ECI segments from in-text tokens and a code page, the smallest version,
// Reed-Solomon blocks, the matrix and the mask with the lowest penalty; and the generator
// that holds the settings and the last matrix.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "barcodes/barcode_2d.h"
#include "barcodes/reed_solomon.h"
#include "core/strings.h"

namespace qv::barcode {

enum class QRCodeEncoding : uint8_t {
  qrAuto,
  qrNumeric,
  qrAlphanumeric,
  qrISO88591,
  qrUTF8NoBOM,
  qrUTF8BOM,
  qrShift_JIS
};
enum class QRErrorLevels : uint8_t { ecL, ecM, ecQ, ecH };
// Segment modes; the value is the 4-bit mode indicator.
enum class Mode : uint8_t {
  qmTerminator = 0x0,
  qmNumeric = 0x1,
  qmAlphanumeric = 0x2,
  qmStructuredAppend = 0x3,
  qmByte = 0x4,
  qmFNC1FirstPosition = 0x5,
  qmECI = 0x7,
  qmKanji = 0x8,
  qmFNC1SecondPosition = 0x9,
  qmHanzi = 0xD
};

// The in-text token of KOI8-R (code page 20866), which has no ECI assignment: text after
// it goes into byte segments in that code page without an ECI designator.
inline constexpr char16_t kKOI8RToken[] = u"&ECIKR;";
// The ECI number standing for those segments (ECIOfCodePage gives it for 20866).
inline constexpr int32_t kNoECIDesignator = -1;

// The width of the character count field of a mode at a version.
int32_t CharacterCountBits(Mode mode, int32_t version);
// The ECI number of a Windows code page (3 for pages not in the table) and back (0, the
// default ANSI page, for numbers not in the table); KOI8-R has kNoECIDesignator.
int32_t ECIOfCodePage(int32_t codePage);
int32_t CodePageOfECI(int32_t eci);

// Whether code page 932 bytes go to Kanji mode: an even, non-zero count and every pair in
// 0x8140-0x9FFC or 0xE040-0xEBBF.
bool FitsKanjiMode(std::span<const uint8_t> sjis);

// The level's ordinal (L 0, M 1, Q 2, H 3) and its two format bits.
struct ErrorCorrectionLevel {
  int32_t Ordinal = 0;
  int32_t Bits = 1;
  static ErrorCorrectionLevel Of(QRErrorLevels level);
};

// One group of blocks: how many, with how many data codewords each.
struct ECB {
  int32_t Count = 0;
  int32_t DataCodewords = 0;
};
struct ECBlocks {
  int32_t ECCodewordsPerBlock = 0;
  ECB Groups[2];
  int32_t NumBlocks() const { return Groups[0].Count + Groups[1].Count; }
  int32_t TotalECCodewords() const { return ECCodewordsPerBlock * NumBlocks(); }
};
// A version's alignment-pattern centres (up to seven, -1 for none) and its blocks.
struct Version {
  int32_t Number = 0;
  int32_t AlignmentCenters[7] = {-1, -1, -1, -1, -1, -1, -1};
  ECBlocks Blocks[4];  // L, M, Q, H
  int32_t TotalCodewords = 0;
  int32_t Dimension() const { return 17 + 4 * Number; }
  // Versions 1 to 40.
  static const Version& Get(int32_t number);
};

// Cells by row, then column: 0 light, 1 dark, -1 empty.
class ByteMatrix {
 public:
  ByteMatrix(int32_t width, int32_t height)
      : width_(width), height_(height), cells_(static_cast<size_t>(width) * height, 0) {}
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int8_t Get(int32_t x, int32_t y) const { return cells_[static_cast<size_t>(y) * width_ + x]; }
  void Set(int32_t x, int32_t y, int8_t value) {
    cells_[static_cast<size_t>(y) * width_ + x] = value;
  }
  void Clear(int8_t value) { std::fill(cells_.begin(), cells_.end(), value); }

 private:
  int32_t width_;
  int32_t height_;
  std::vector<int8_t> cells_;
};

// The result of one encoding.
struct QRCode {
  Mode CodeMode = Mode::qmTerminator;
  ErrorCorrectionLevel ECLevel;
  int32_t VersionNumber = -1;
  int32_t MatrixWidth = -1;
  int32_t MaskPattern = -1;
  int32_t NumTotalBytes = -1;
  int32_t NumDataBytes = -1;
  int32_t NumECBytes = -1;
  int32_t NumRSBlocks = -1;
  // The header and data bits before the terminator.
  BitArray DataBits;
  std::vector<ByteMatrix> Matrix;  // one matrix once set
};

// Encodes `text` (throws core::Exception "The text is too big." when no version holds
// it). `encoding` may change by the automatic choice; `codePage` drives ECI mode; `gs1`
// starts the symbol with FNC1 in first position and turns the "&1;" separators of the GS1
// conversion into GS.
QRCode EncodeQRCode(const core::String& text, QRErrorLevels level, QRCodeEncoding& encoding,
                    int32_t codePage, bool gs1 = false);

// The mask penalty of a finished matrix (ISO/IEC 18004 weights).
int32_t MaskPenalty(const ByteMatrix& matrix);

// Holds the settings and the last result; every setter that changes a setting encodes
// again (and may throw, the previous matrix then staying).
class QRCodeGenerator {
 public:
  QRCodeGenerator() = default;

  const core::String& Data() const { return data_; }
  void SetData(const core::String& value);
  QRCodeEncoding Encoding() const { return encoding_; }
  void SetEncoding(QRCodeEncoding value);
  QRErrorLevels ErrorLevels() const { return errorLevels_; }
  // Encodes again even for the current value.
  void SetErrorLevels(QRErrorLevels value);
  int32_t QuietZone() const { return quietZone_; }
  // Values outside 0..100 are ignored.
  void SetQuietZone(int32_t value);
  int32_t CodePage() const { return codePage_; }
  void SetCodePage(int32_t value);
  bool GS1Rule() const { return gs1Rule_; }
  void SetGS1Rule(bool value);

  // The matrix size plus both quiet zones.
  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }
  // The module matrix without quiet zone, by column then row.
  const BooleanArray2D& Elements() const { return elements_; }
  const QRCode& Code() const { return code_; }
  // Row and column counted with the quiet zone.
  bool GetIsBlack(int32_t row, int32_t column) const;

 private:
  void Update();

  core::String data_;
  QRCodeEncoding encoding_ = QRCodeEncoding::qrAuto;
  QRErrorLevels errorLevels_ = QRErrorLevels::ecL;
  int32_t quietZone_ = 4;
  int32_t codePage_ = 0;
  bool gs1Rule_ = false;
  int32_t rows_ = 0;
  int32_t columns_ = 0;
  BooleanArray2D elements_;
  QRCode code_;
};

}  // namespace qv::barcode
