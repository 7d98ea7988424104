// Unit ratios and the page-setup unit systems.
#include "wordprocessor/model/units/measurement_units.h"

#include <cmath>
#include <limits>

#include "platform/display/screen.h"
#include "platform/text/locale_format.h"
#include "wordprocessor/model/units/dpi_support.h"

namespace qv::wp {

namespace {
using Ext = long double;

constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

// 2.54 and 25.4 where they follow another factor are the single-precision constants.
constexpr Ext kInchCmSingle = static_cast<Ext>(2.54f);
constexpr Ext kInchMmSingle = static_cast<Ext>(25.4f);
constexpr Ext kInchCm = 2.54L;
constexpr Ext kInchMm = 25.4L;

float F(Ext value) {
  return static_cast<float>(value);
}

// Integer ratio: value×mul div divisor with the product in 64 bits.
int32_t Ratio(int32_t value, int64_t mul, int64_t divisor) {
  return SaturateToInt32(static_cast<int64_t>(value) * mul / divisor);
}

int64_t SaturatingMul64(int64_t value, int64_t factor) {
  constexpr int64_t max = std::numeric_limits<int64_t>::max();
  constexpr int64_t min = std::numeric_limits<int64_t>::min();
  if (value > 0 && value > max / factor) return max;
  if (value < 0 && value < min / factor) return min;
  return value * factor;
}

// Twips to device pixels: any positive fraction becomes a whole pixel.
int32_t PixelsUp(Ext value) {
  return TruncToInt32(value + 0.99L);
}
}  // namespace

int32_t SaturateToInt32(int64_t value) {
  if (value > kMax32) return static_cast<int32_t>(kMax32);
  if (value < kMin32) return static_cast<int32_t>(kMin32);
  return static_cast<int32_t>(value);
}

int32_t TruncToInt32(long double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<Ext>(kMax32)) return static_cast<int32_t>(kMax32);
  if (value <= static_cast<Ext>(kMin32)) return static_cast<int32_t>(kMin32);
  return static_cast<int32_t>(value);
}

int64_t TruncToInt64(long double value) {
  constexpr int64_t max = std::numeric_limits<int64_t>::max();
  constexpr int64_t min = std::numeric_limits<int64_t>::min();
  if (std::isnan(value)) return 0;
  if (value >= static_cast<Ext>(max)) return max;
  if (value <= static_cast<Ext>(min)) return min;
  return static_cast<int64_t>(value);
}

int32_t RoundToInt32(long double value) {
  // nearbyint uses the default rounding mode: to nearest, ties to even.
  return TruncToInt32(std::nearbyint(value));
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  return SaturateToInt32(static_cast<int64_t>(a) * b / c);
}

int32_t PixelsToPixels(int32_t value, float firstDpi, float secondDpi) {
  return TruncToInt32(static_cast<Ext>(value) * firstDpi / secondDpi);
}

int32_t DocumentsToTwips(int32_t value) {
  return Ratio(value, 24, 5);
}
Size DocumentsToTwips(Size value) {
  return {DocumentsToTwips(value.Width), DocumentsToTwips(value.Height)};
}
float DocumentsToTwipsF(float value) {
  return F(static_cast<Ext>(value) * 24 / 5);
}
float DocumentsToPixelsF(float value, float dpi) {
  return F(static_cast<Ext>(value) * dpi / 300);
}
float DocumentsToPointsF(float value) {
  return F(static_cast<Ext>(value) * 6 / 25);
}
float DocumentsToCentimetersF(float value) {
  return F(static_cast<Ext>(value) * 127 / 15000);
}
float DocumentsToInchesF(float value) {
  return F(static_cast<Ext>(value) / 300);
}
float DocumentsToMillimetersF(float value) {
  return F(static_cast<Ext>(value) * 127 / 1500);
}

int32_t TwipsToDocuments(int32_t value) {
  return Ratio(value, 5, 24);
}
float TwipsToDocumentsF(float value) {
  return F(static_cast<Ext>(value) * 5 / 24);
}
int32_t TwipsToEmu(int32_t value) {
  return SaturateToInt32(static_cast<int64_t>(value) * 635);
}
int64_t TwipsToEmuL(int64_t value) {
  return SaturatingMul64(value, 635);
}
int64_t TwipsToEmuF(float value) {
  return TruncToInt64(static_cast<Ext>(value) * 635);
}
int32_t TwipsToPixels(int32_t value, float dpi) {
  return PixelsUp(static_cast<Ext>(value) * dpi / 1440);
}
float TwipsToPixelsF(float value, float dpi) {
  return F(static_cast<Ext>(value) * dpi / 1440);
}
Size TwipsToHundredthsOfMillimeter(Size value) {
  return {Ratio(value.Width, 127, 72), Ratio(value.Height, 127, 72)};
}
int32_t TwipsToHundredthsOfInch(int32_t value) {
  return Ratio(value, 5, 72);
}
Size TwipsToHundredthsOfInch(Size value) {
  return {TwipsToHundredthsOfInch(value.Width), TwipsToHundredthsOfInch(value.Height)};
}
float TwipsToPointsF(float value) {
  return F(static_cast<Ext>(value) / 20);
}
float TwipsToPointsFRound(float value) {
  return F(std::nearbyint(static_cast<Ext>(value) / 20));
}
float TwipsToCentimetersF(float value) {
  return F(static_cast<Ext>(value) * kInchCmSingle / 1440);
}
float TwipsToInchesF(float value) {
  return F(static_cast<Ext>(value) / 1440);
}
float TwipsToMillimetersF(float value) {
  return F(static_cast<Ext>(value) * kInchMmSingle / 1440);
}

int32_t PixelsToTwips(int32_t value, float dpi) {
  if (dpi == 0) return 0;
  return TruncToInt32(static_cast<Ext>(value) * 1440 / dpi);
}
Size PixelsToTwips(Size value, float dpiX, float dpiY) {
  const Ext x = dpiX == 0 ? 1440 : dpiX;
  const Ext y = dpiY == 0 ? 1440 : dpiY;
  return {TruncToInt32(static_cast<Ext>(value.Width) * 1440 / x),
          TruncToInt32(static_cast<Ext>(value.Height) * 1440 / y)};
}
float PixelsToTwipsF(float value, float dpi) {
  if (dpi == 0) return 0;
  return F(static_cast<Ext>(value) * 1440 / dpi);
}
int32_t PixelsToDocuments(int32_t value, float dpi) {
  if (dpi == 0) return 0;
  return TruncToInt32(static_cast<Ext>(value) * 300 / dpi);
}
float PixelsToPointsF(float value, float dpi) {
  if (dpi == 0) return 0;
  return F(static_cast<Ext>(value) * 72 / dpi);
}
int32_t PixelsToLoMetric(int32_t value, int32_t dpi) {
  if (dpi == 0) return -1;
  return Ratio(value, 254, dpi);
}
Size PixelsToHundredthsOfMillimeter(Size value, float dpiX, float dpiY) {
  auto convert = [](int32_t v, float dpi) {
    return dpi == 0 ? 0 : RoundToInt32(static_cast<Ext>(v) / dpi * 2540);
  };
  return {convert(value.Width, dpiX), convert(value.Height, dpiY)};
}
int32_t LoMetricToPixels(int32_t value, int32_t dpi) {
  return Ratio(value, dpi, 254);
}
Point LoMetricToPixels(Point value, int32_t dpi) {
  return {LoMetricToPixels(value.X, dpi), LoMetricToPixels(value.Y, dpi)};
}
Size LoMetricToPixels(Size value, int32_t dpi) {
  return {LoMetricToPixels(value.Width, dpi), LoMetricToPixels(value.Height, dpi)};
}

int32_t HundredthsOfMillimeterToTwips(int32_t value) {
  return Ratio(value, 72, 127);
}
Size HundredthsOfMillimeterToTwips(Size value) {
  return {HundredthsOfMillimeterToTwips(value.Width), HundredthsOfMillimeterToTwips(value.Height)};
}
int32_t HundredthsOfInchToTwips(int32_t value) {
  return Ratio(value, 72, 5);
}
Size HundredthsOfInchToTwips(Size value) {
  return {HundredthsOfInchToTwips(value.Width), HundredthsOfInchToTwips(value.Height)};
}

int32_t PointsToTwips(int32_t value) {
  return SaturateToInt32(static_cast<int64_t>(value) * 20);
}
float PointsToTwipsF(float value) {
  return F(static_cast<Ext>(value) * 20);
}
float PointsToDocumentsF(float value) {
  return F(static_cast<Ext>(value) * 25 / 6);
}
float PointsToInchesF(float value) {
  return F(static_cast<Ext>(value) / 72);
}
float PointsToCentimetersF(float value) {
  return F(static_cast<Ext>(value) * kInchCmSingle / 72);
}
float PointsToMillimetersF(float value) {
  return F(static_cast<Ext>(value) * kInchMmSingle / 72);
}
float PicasToTwipsF(float value) {
  return F(static_cast<Ext>(value) * 240);
}

int32_t EmuToTwips(int32_t value) {
  return value / 635;
}
int64_t EmuToTwipsL(int64_t value) {
  return value / 635;
}
float EmuToTwipsF(int32_t value) {
  return F(static_cast<Ext>(value) / 635);
}

float InchesToTwipsF(float value) {
  return F(static_cast<Ext>(value) * 1440);
}
float InchesToDocumentsF(float value) {
  return F(static_cast<Ext>(value) * 300);
}
float InchesToPointsF(float value) {
  return F(static_cast<Ext>(value) * 72);
}
float InchesToMillimetersF(float value) {
  return F(static_cast<Ext>(value) * kInchMm);
}
float InchesToCentimetersF(float value) {
  return F(static_cast<Ext>(value) * kInchCm);
}
float CentimetersToInchesF(float value) {
  return F(static_cast<Ext>(value) / kInchCm);
}
float CentimetersToTwipsF(float value) {
  return F(static_cast<Ext>(value) * 1440 / kInchCmSingle);
}
float CentimetersToDocumentsF(float value) {
  return F(static_cast<Ext>(value) * 15000 / 127);
}
float CentimetersToPointsF(float value) {
  return F(static_cast<Ext>(value) * 72 / kInchCmSingle);
}
float MillimetersToTwipsF(float value) {
  return F(static_cast<Ext>(value) * 1440 / kInchMmSingle);
}
float MillimetersToDocumentsF(float value) {
  return F(static_cast<Ext>(value) * 1500 / 127);
}
float MillimetersToInchesF(float value) {
  return F(static_cast<Ext>(value) / kInchMm);
}
float MillimetersToPointsF(float value) {
  return F(static_cast<Ext>(value) * 72 / kInchMmSingle);
}

int32_t ToTenths(float value) {
  return RoundToInt32(static_cast<Ext>(value) * 10);
}

MeasurementUnits GetDefaultMeasurementUnits() {
  return platform::text::LocaleUsesMetricSystem() ? MeasurementUnits::muMillimeters
                                                  : MeasurementUnits::muInches;
}

MeasurementUnits GetActualMeasurementUnits(MeasurementUnits units) {
  return units == MeasurementUnits::muDefault ? GetDefaultMeasurementUnits() : units;
}

// Page-setup unit systems.

const UnitsConverter& UnitsConverter::Instance() {
  static const UnitsConverter instance;
  return instance;
}

Point UnitsConverter::FromInch(Point v) const {
  return {FromInch(v.X), FromInch(v.Y)};
}
Rect UnitsConverter::FromInch(Rect v) const {
  return {FromInch(v.Left), FromInch(v.Top), FromInch(v.Right), FromInch(v.Bottom)};
}
Point UnitsConverter::FromLoMetric(Point v) const {
  return {RoundToInt32(FromLoMetric(v.X)), RoundToInt32(FromLoMetric(v.Y))};
}
Rect UnitsConverter::FromLoMetric(Rect v) const {
  return {RoundToInt32(FromLoMetric(v.Left)), RoundToInt32(FromLoMetric(v.Top)),
          RoundToInt32(FromLoMetric(v.Right)), RoundToInt32(FromLoMetric(v.Bottom))};
}
Point UnitsConverter::FromMM(Point v) const {
  return {FromMM(v.X), FromMM(v.Y)};
}
Rect UnitsConverter::FromMM(Rect v) const {
  return {FromMM(v.Left), FromMM(v.Top), FromMM(v.Right), FromMM(v.Bottom)};
}
Point UnitsConverter::ToInch(Point v) const {
  return {ToInch(v.X), ToInch(v.Y)};
}
Rect UnitsConverter::ToInch(Rect v) const {
  return {ToInch(v.Left), ToInch(v.Top), ToInch(v.Right), ToInch(v.Bottom)};
}
Point UnitsConverter::ToLoMetric(Point v) const {
  return {ToLoMetric(v.X), ToLoMetric(v.Y)};
}
Rect UnitsConverter::ToLoMetric(Rect v) const {
  return {ToLoMetric(v.Left), ToLoMetric(v.Top), ToLoMetric(v.Right), ToLoMetric(v.Bottom)};
}
Point UnitsConverter::ToMM(Point v) const {
  return {ToMM(v.X), ToMM(v.Y)};
}
Rect UnitsConverter::ToMM(Rect v) const {
  return {ToMM(v.Left), ToMM(v.Top), ToMM(v.Right), ToMM(v.Bottom)};
}

namespace {
// Round((v×mul div div) ÷ step) × step: hundredths moved between systems, snapped.
int32_t Snapped(int32_t value, int64_t mul, int64_t divisor, int32_t step) {
  const int64_t q = static_cast<int64_t>(value) * mul / divisor;
  return SaturateToInt32(static_cast<int64_t>(std::nearbyint(static_cast<Ext>(q) / step)) * step);
}
}  // namespace

const InchesUnits& InchesUnits::Instance() {
  static const InchesUnits instance;
  return instance;
}
float InchesUnits::FromLoMetric(int32_t value) const {
  return F(static_cast<Ext>(value) / 254);
}
int32_t InchesUnits::FromMM(int32_t value) const {
  return Snapped(value, 10, 254, 100);
}
float InchesUnits::FromMM(float value) const {
  return F(static_cast<Ext>(value) / kInchMm);
}
int32_t InchesUnits::ToLoMetric(int32_t value) const {
  return RoundToInt32(static_cast<Ext>(static_cast<float>(value)) * 254);
}
float InchesUnits::ToLoMetric(float value) const {
  return F(std::nearbyint(static_cast<Ext>(value) * 254));
}
int32_t InchesUnits::ToMM(int32_t value) const {
  return Snapped(value, 254, 10, 10);
}
float InchesUnits::ToMM(float value) const {
  return F(static_cast<Ext>(value) * kInchMm);
}

const MillimetersUnits& MillimetersUnits::Instance() {
  static const MillimetersUnits instance;
  return instance;
}
int32_t MillimetersUnits::FromInch(int32_t value) const {
  return Snapped(value, 254, 10, 10);
}
float MillimetersUnits::FromInch(float value) const {
  return F(static_cast<Ext>(value) * kInchMm);
}
float MillimetersUnits::FromLoMetric(int32_t value) const {
  return F(std::nearbyint(static_cast<Ext>(value) / 10));
}
int32_t MillimetersUnits::ToInch(int32_t value) const {
  return Snapped(value, 10, 254, 100);
}
float MillimetersUnits::ToInch(float value) const {
  return F(static_cast<Ext>(value) / kInchMm);
}
int32_t MillimetersUnits::ToLoMetric(int32_t value) const {
  return SaturateToInt32(static_cast<int64_t>(value) * 10);
}
float MillimetersUnits::ToLoMetric(float value) const {
  return F(std::nearbyint(std::nearbyint(static_cast<Ext>(value)) * 10));
}

// The screen resolution.

DpiSupport::DpiSupport() : DpiSupport(GetScreenDpiX(), GetScreenDpiY(), GetScreenDpi()) {}

DpiSupport::DpiSupport(float screenDpiX, float screenDpiY)
    : DpiSupport(screenDpiX, screenDpiY, screenDpiX) {}

DpiSupport::DpiSupport(float screenDpiX, float screenDpiY, float screenDpi)
    : screenDpiX_(screenDpiX), screenDpiY_(screenDpiY), screenDpi_(screenDpi) {}

float DpiSupport::GetScreenDpiX() {
  return platform::display::ScreenDpi();
}
float DpiSupport::GetScreenDpiY() {
  return platform::display::ScreenDpi();
}
float DpiSupport::GetScreenDpi() {
  return platform::display::ScreenDpi();
}

}  // namespace qv::wp
