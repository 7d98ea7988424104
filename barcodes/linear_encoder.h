// The one-dimensional barcode encoder: the symbology table, the module alphabet and
// widths, the producer that turns Text into a module string (rewriting Text as the
// symbology's rules say), the symbol's width and the renderer of bars and texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "barcodes/barcode_text.h"
#include "core/exception.h"
#include "core/geometry.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::barcode {

// An encoding error: the report object shows its message in red instead of the symbol.
class BarcodeException : public core::Exception {
 public:
  using core::Exception::Exception;
};

// The 33 symbologies; the order is the stored value and the designer's creation flag.
enum class BarcodeType : uint8_t {
  bcCode_2_5_interleaved,
  bcCode_2_5_industrial,
  bcCode_2_5_matrix,
  bcCode_ITF_14,
  bcCode11,
  bcCode39,
  bcCode39Extended,
  bcCode128,
  bcCode128A,
  bcCode128B,
  bcCode128C,
  bcCode93,
  bcCode93Extended,
  bcCodeMSI,
  bcCodePostNet,
  bcCodeCodabar,
  bcCodeEAN8,
  bcCodeEAN13,
  bcCodeUPC_A,
  bcCodeUPC_E0,
  bcCodeUPC_E1,
  bcCodeUPC_Supp2,
  bcCodeUPC_Supp5,
  bcCodeEAN128,
  bcCodeEAN128A,
  bcCodeEAN128B,
  bcCodeEAN128C,
  bcCodeUSPSIntelligentMail,
  bcCodePlessey,
  bcGS1Code128,
  bcPharmacode,
  bcDeutsche_Post_Identcode,
  bcDeutsche_Post_Leitcode,
};
inline constexpr int kBarcodeTypeCount = 33;

enum class CheckSumMethod : uint8_t { csmNone, csmModulo10 };

// A symbology's table entry: its name and whether its text is numeric (trimmed and
// checked before the symbology's own rules).
struct BCData {
  std::string_view Name;
  bool Num;
};
const BCData& BarcodeTypeData(BarcodeType type);

// How the unrotated symbol (modules along, rows across) lies on the drawing.
struct DrawingLayout;

// Colours are platform colour values; kBarcodeColorNone paints nothing.
inline constexpr uint32_t kBarcodeColorNone = 0x1FFFFFFF;

// The encoder. Text and TextSup are 8-bit (code page 1252) strings. Owns its text
// settings pair.
class Barcode {
 public:
  Barcode() = default;
  Barcode(const Barcode&) = delete;
  Barcode& operator=(const Barcode&) = delete;

  bool AddChecksumWhenEmpty() const { return addChecksumWhenEmpty_; }
  void SetAddChecksumWhenEmpty(bool value) { addChecksumWhenEmpty_ = value; }
  const std::string& Text() const { return text_; }
  void SetText(std::string value) { text_ = std::move(value); }
  const std::string& TextSup() const { return textSup_; }
  void SetTextSup(std::string value) { textSup_ = std::move(value); }
  int32_t Modul() const { return modul_; }
  void SetModul(int32_t value) { modul_ = value; }
  double Ratio() const { return ratio_; }
  void SetRatio(double value) { ratio_ = value; }
  BarcodeType Typ() const { return typ_; }
  // Also sets Modul: 3 for USPS Intelligent Mail, 1 for the others.
  void SetTyp(BarcodeType value);
  bool Checksum() const { return checksum_; }
  void SetChecksum(bool value) { checksum_ = value; }
  barcode::CheckSumMethod GetCheckSumMethod() const { return checkSumMethod_; }
  void SetCheckSumMethod(barcode::CheckSumMethod value) { checkSumMethod_ = value; }
  double Angle() const { return angle_; }
  void SetAngle(double value) { angle_ = value; }
  int32_t Height() const { return height_; }
  void SetHeight(int32_t value) { height_ = value; }
  uint32_t Color() const { return color_; }
  void SetColor(uint32_t value) { color_ = value; }
  uint32_t ColorBar() const { return colorBar_; }
  void SetColorBar(uint32_t value) { colorBar_ = value; }
  barcode::BarcodeText& GetBarcodeText() { return barcodeText_; }
  const barcode::BarcodeText& GetBarcodeText() const { return barcodeText_; }

  // Copies everything but AddChecksumWhenEmpty.
  void Assign(const Barcode& source);

  // The symbol's length in modules: the module widths plus one margin module at each
  // end. Encodes the text (so it raises the encoding errors and rewrites Text).
  int32_t Width();
  // The module string of the current settings, made anew on every call.
  const std::string& MakeModules();
  // The four module widths of the last encoding.
  const std::array<int32_t, 4>& ModuleWidths() const { return modules_; }

  // Draws the symbol with its texts into `rect`: recorded at one module per unit and
  // played onto the rectangle, or (direct) straight onto the canvas at one module per
  // pixel from the rectangle's corner. The factors are the screen's pixels per inch over
  // 96, each at most 1. On an image canvas the bars skip the recording: they are drawn
  // as its playback would draw them, pixel for pixel.
  void DrawBarcode(platform::graphics::Canvas& canvas, const core::Rect& rect, bool direct,
                   double ppiFactorX, double ppiFactorY, bool showText);

  // The text as shown: the symbology's escapes removed.
  std::string DisplayText() const;

 private:
  void ComputeModuleWidths();
  // The human-readable texts on the drawing frame.
  void DrawTexts(platform::graphics::Canvas& canvas, const DrawingLayout& layout,
                 std::string_view modules, int32_t band, int32_t supBand, bool mainTop);

  bool addChecksumWhenEmpty_ = false;
  std::string text_;
  std::string textSup_;
  int32_t modul_ = 1;
  double ratio_ = 2.0;
  BarcodeType typ_ = BarcodeType::bcCodeEAN13;
  bool checksum_ = false;
  barcode::CheckSumMethod checkSumMethod_ = barcode::CheckSumMethod::csmModulo10;
  double angle_ = 0;
  int32_t height_ = 0;
  uint32_t color_ = 0xFFFFFF;
  uint32_t colorBar_ = 0;
  int32_t left_ = 0;
  int32_t top_ = 0;
  std::array<int32_t, 4> modules_{1, 2, 3, 4};
  std::string moduleString_;
  barcode::BarcodeText barcodeText_;
};

// The per-symbology rules (linear_symbologies.cpp, code128.cpp): each reads and may
// rewrite the text and appends the symbol's module characters to `out`.
namespace symbology {

struct EncodeSettings {
  bool Checksum;
  bool AddChecksumWhenEmpty;
  CheckSumMethod Method;
};

void Encode(BarcodeType type, std::string& text, const EncodeSettings& settings, std::string& out);
// The Code 128 family (code128.cpp); leaves the text as given.
void EncodeCode128(BarcodeType type, const std::string& text, const EncodeSettings& settings,
                   std::string& out);
// The symbol values of a Code 128 family text: start, data, check (no stop).
std::vector<int> Code128SymbolValues(BarcodeType type, const std::string& text,
                                     const EncodeSettings& settings);
// Width digits "1"-"4", bar first, as module characters.
void AppendWidths(std::string_view widths, std::string& out);
// The text without the Code 128 escapes ("&A;" and the others).
std::string RemoveCode128Escapes(std::string_view text);
// The modulo-10 check digit (weights 3 and 1 from the right) of the digits.
char Modulo10(std::string_view digits);

}  // namespace symbology

}  // namespace qv::barcode
