// The converter between column widths in characters (as spreadsheet files store them)
// and pixels at 96 DPI, from the default font's widest digit and its height.
#pragma once

#include <cstdint>

#include "platform/fonts/font_description.h"

namespace qv::sheet {

class SpreadSheetExcelColumnWidthHelper {
 public:
  // Calibri 11 unless told otherwise.
  SpreadSheetExcelColumnWidthHelper();
  explicit SpreadSheetExcelColumnWidthHelper(const platform::fonts::FontDescription& font);

  const platform::fonts::FontDescription& Font() const { return font_; }
  // Copies the font; the measured widths are measured again.
  void SetFont(const platform::fonts::FontDescription& font);

  // The widest of the digits 0-9 (at least 1).
  int32_t MaxDigitWidth() const;
  // The widest digit's advance at the font's size to the twip, in pixels: the unit of the
  // widths in characters, which spreadsheet programs lay out without rounding it to pixels.
  double DigitWidth() const;
  // The font's ascent plus descent (at least 1).
  int32_t TwoSpaceWidth() const;

  double CharsNumberToWidth(double chars) const;
  int32_t WidthToPixels(double width) const;
  int32_t CharsNumberToPixels(double chars) const;
  double PixelsToWidth(int32_t pixels) const;
  double WidthToCharsNumber(double width) const;
  double PixelsToCharsNumber(int32_t pixels) const;
  int32_t PixelsToSpacesNumber(int32_t pixels) const;
  int32_t SpacesNumberToPixels(int32_t spaces) const;

 private:
  platform::fonts::FontDescription font_;
  mutable int32_t maxDigitWidth_ = 0;
  mutable double digitWidth_ = 0;
  mutable int32_t twoSpaceWidth_ = 0;
};

}  // namespace qv::sheet
