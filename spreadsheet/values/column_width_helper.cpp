// Column widths in characters and pixels.
#include "spreadsheet/values/column_width_helper.h"

#include <algorithm>
#include <cmath>

#include "platform/fonts/font_metrics.h"

namespace qv::sheet {

namespace column_width_helper_detail {
// The system's multiply-divide: a * b / c rounded half away from zero, -1 for c == 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t p = static_cast<int64_t>(a) * b;
  // Adding half the divisor before dividing rounds the magnitude; both sides are doubled so that
  // half stays whole. For 3 * 1 / 2 this is (6 + 2) / 4 = 2, and the sign goes back on afterwards,
  // so -3 gives -2.
  int64_t q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(c));
  if ((p < 0) != (c < 0)) q = -q;
  return static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}
}  // namespace column_width_helper_detail

SpreadSheetExcelColumnWidthHelper::SpreadSheetExcelColumnWidthHelper() {
  font_.Name = u"Calibri";
  font_.SizeInPoints = 11;
}

SpreadSheetExcelColumnWidthHelper::SpreadSheetExcelColumnWidthHelper(
    const platform::fonts::FontDescription& font)
    : font_(font) {}

void SpreadSheetExcelColumnWidthHelper::SetFont(const platform::fonts::FontDescription& font) {
  font_ = font;
  // Zero marks a width as not yet measured. All three must be cleared with the font, or the
  // getters keep returning the old font's sizes.
  maxDigitWidth_ = 0;
  digitWidth_ = 0;
  twoSpaceWidth_ = 0;
}

int32_t SpreadSheetExcelColumnWidthHelper::MaxDigitWidth() const {
  if (maxDigitWidth_ == 0) {
    int32_t widest = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
      widest = std::max(widest, platform::fonts::TextWidth(font_, core::StringView(&d, 1)));
    maxDigitWidth_ = std::max(widest, 1);
  }
  return maxDigitWidth_;
}

double SpreadSheetExcelColumnWidthHelper::DigitWidth() const {
  if (digitWidth_ == 0) {
    // Measured in twips (1440 to the inch), the unit spreadsheet programs lay columns out
    // in, so that a width in characters spans what it spans there.
    constexpr int kTwipsPerInch = 1440;
    int32_t widest = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
      widest = std::max(widest,
                        platform::fonts::TextWidth(font_, core::StringView(&d, 1), kTwipsPerInch));
    // 15 twips make a pixel, so 105 twips give 7.0. The fallback is at least 1, which keeps the
    // divisions by this width defined.
    digitWidth_ = widest > 0 ? double(widest) * 96 / kTwipsPerInch : double(MaxDigitWidth());
  }
  return digitWidth_;
}

int32_t SpreadSheetExcelColumnWidthHelper::TwoSpaceWidth() const {
  if (twoSpaceWidth_ == 0) {
    platform::fonts::FontMetrics metrics;
    const int32_t height = platform::fonts::GetFontMetrics(font_, metrics) ? metrics.Height() : 0;
    twoSpaceWidth_ = std::max(height, 1);
  }
  return twoSpaceWidth_;
}

double SpreadSheetExcelColumnWidthHelper::CharsNumberToWidth(double chars) const {
  const double mdw = DigitWidth();
  // Adds 5 pixels of padding and cuts to 1/256 of a character. With 7-pixel digits, 10 characters
  // give 75 / 7, stored as 2742 / 256 = 10.7109375.
  return std::trunc((mdw * chars + 5) / mdw * 256) / 256;
}

int32_t SpreadSheetExcelColumnWidthHelper::WidthToPixels(double width) const {
  const double mdw = DigitWidth();
  // The 128 / mdw term makes up for that cut: (18 + 2742) / 256 * 7 = 75.47, so 75 pixels come
  // back.
  const double pixels = std::trunc((std::trunc(128 / mdw) + width * 256) / 256 * mdw);
  // Converting a double outside the int32_t range is undefined, hence the clamp first.
  return static_cast<int32_t>(std::clamp(pixels, -2147483648.0, 2147483647.0));
}

int32_t SpreadSheetExcelColumnWidthHelper::CharsNumberToPixels(double chars) const {
  return WidthToPixels(CharsNumberToWidth(chars));
}

double SpreadSheetExcelColumnWidthHelper::PixelsToWidth(int32_t pixels) const {
  // Takes off the padding that CharsNumberToWidth adds again.
  return CharsNumberToWidth((pixels - 5.0) / DigitWidth());
}

double SpreadSheetExcelColumnWidthHelper::WidthToCharsNumber(double width) const {
  // Rounds to two decimals. Widths under 5 pixels come out negative: 0 gives -0.7 with 7-pixel
  // digits.
  return std::trunc((WidthToPixels(width) - 5.0) / DigitWidth() * 100 + 0.5) / 100;
}

double SpreadSheetExcelColumnWidthHelper::PixelsToCharsNumber(int32_t pixels) const {
  // Drops the fraction: 80 pixels are 10.71 characters, returned as 10.
  return std::trunc(WidthToCharsNumber(PixelsToWidth(pixels)));
}

int32_t SpreadSheetExcelColumnWidthHelper::PixelsToSpacesNumber(int32_t pixels) const {
  // A space counts as half the font height. Rounding makes the round trip inexact: at height 18,
  // 75 pixels give 8 spaces, which give 72 pixels.
  return column_width_helper_detail::MulDiv(pixels, 2, TwoSpaceWidth());
}

int32_t SpreadSheetExcelColumnWidthHelper::SpacesNumberToPixels(int32_t spaces) const {
  return column_width_helper_detail::MulDiv(spaces, TwoSpaceWidth(), 2);
}

}  // namespace qv::sheet
