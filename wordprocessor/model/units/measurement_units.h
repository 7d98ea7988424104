// The fixed ratios between the length units of the engine, its readers and writers and
// the page setup. The model stores lengths in twips (1440 per inch).
//
// Rounding is part of each routine's contract:
//  - integer ratios multiply in 64 bits, then divide truncating toward zero;
//  - lengths to device pixels add 0.99 before truncating, whatever the sign;
//  - pixels to lengths truncate and give 0 for a resolution of 0 (the size forms take
//    a resolution of 0 as 1440, which leaves the size unchanged);
//  - "Round" is to the nearest, ties to even.
// Float routines take and return single precision and compute in extended precision.
// Results that leave the 32-bit (or 64-bit) range saturate at its bounds.
#pragma once

#include <cstdint>

#include "core/geometry.h"

namespace qv::wp {

using core::Point;
using core::Rect;
using core::Size;

enum class MeasurementUnits : uint8_t { muDefault, muInches, muMillimeters };

// Conversions of computed values into integers, saturating at the range's bounds (NaN
// gives 0), shared by the converters.
int32_t SaturateToInt32(int64_t value);
int32_t TruncToInt32(long double value);
int64_t TruncToInt64(long double value);
// Rounds to the nearest integer, ties to even.
int32_t RoundToInt32(long double value);

// A×B div C; -1 when C is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
int32_t PixelsToPixels(int32_t value, float firstDpi, float secondDpi);

int32_t DocumentsToTwips(int32_t value);
Size DocumentsToTwips(Size value);
float DocumentsToTwipsF(float value);
float DocumentsToPixelsF(float value, float dpi);
float DocumentsToPointsF(float value);
float DocumentsToCentimetersF(float value);
float DocumentsToInchesF(float value);
float DocumentsToMillimetersF(float value);

int32_t TwipsToDocuments(int32_t value);
float TwipsToDocumentsF(float value);
int32_t TwipsToEmu(int32_t value);
int64_t TwipsToEmuL(int64_t value);
int64_t TwipsToEmuF(float value);
int32_t TwipsToPixels(int32_t value, float dpi);
float TwipsToPixelsF(float value, float dpi);
Size TwipsToHundredthsOfMillimeter(Size value);
int32_t TwipsToHundredthsOfInch(int32_t value);
Size TwipsToHundredthsOfInch(Size value);
float TwipsToPointsF(float value);
float TwipsToPointsFRound(float value);
float TwipsToCentimetersF(float value);
float TwipsToInchesF(float value);
float TwipsToMillimetersF(float value);

int32_t PixelsToTwips(int32_t value, float dpi);
Size PixelsToTwips(Size value, float dpiX, float dpiY);
float PixelsToTwipsF(float value, float dpi);
int32_t PixelsToDocuments(int32_t value, float dpi);
float PixelsToPointsF(float value, float dpi);
// value×254 div DPI; -1 when DPI is 0.
int32_t PixelsToLoMetric(int32_t value, int32_t dpi);
// Round(value÷DPI×2540) per component; 0 for a resolution of 0.
Size PixelsToHundredthsOfMillimeter(Size value, float dpiX, float dpiY);
int32_t LoMetricToPixels(int32_t value, int32_t dpi);
Point LoMetricToPixels(Point value, int32_t dpi);
Size LoMetricToPixels(Size value, int32_t dpi);

int32_t HundredthsOfMillimeterToTwips(int32_t value);
Size HundredthsOfMillimeterToTwips(Size value);
int32_t HundredthsOfInchToTwips(int32_t value);
Size HundredthsOfInchToTwips(Size value);

int32_t PointsToTwips(int32_t value);
float PointsToTwipsF(float value);
float PointsToDocumentsF(float value);
float PointsToInchesF(float value);
float PointsToCentimetersF(float value);
float PointsToMillimetersF(float value);
float PicasToTwipsF(float value);

int32_t EmuToTwips(int32_t value);
int64_t EmuToTwipsL(int64_t value);
float EmuToTwipsF(int32_t value);

float InchesToTwipsF(float value);
float InchesToDocumentsF(float value);
float InchesToPointsF(float value);
float InchesToMillimetersF(float value);
float InchesToCentimetersF(float value);
float CentimetersToInchesF(float value);
float CentimetersToTwipsF(float value);
float CentimetersToDocumentsF(float value);
float CentimetersToPointsF(float value);
float MillimetersToTwipsF(float value);
float MillimetersToDocumentsF(float value);
float MillimetersToInchesF(float value);
float MillimetersToPointsF(float value);

// Round(value×10).
int32_t ToTenths(float value);

// muMillimeters when the user's locale measures in metric units, else muInches.
MeasurementUnits GetDefaultMeasurementUnits();
// The argument, or the locale's default for muDefault.
MeasurementUnits GetActualMeasurementUnits(MeasurementUnits units);

// Moves margins and paper sizes between an inch-based system (hundredths of an inch)
// and a millimetre-based one (hundredths of a millimetre); LoMetric values are tenths
// of a millimetre. Stateless: used through the shared instances. The base converter
// returns every value unchanged.
class UnitsConverter {
 public:
  virtual ~UnitsConverter() = default;
  static const UnitsConverter& Instance();

  virtual int32_t FromInch(int32_t value) const { return value; }
  virtual float FromInch(float value) const { return value; }
  virtual float FromLoMetric(int32_t value) const { return static_cast<float>(value); }
  virtual int32_t FromMM(int32_t value) const { return value; }
  virtual float FromMM(float value) const { return value; }
  virtual int32_t ToInch(int32_t value) const { return value; }
  virtual float ToInch(float value) const { return value; }
  virtual int32_t ToLoMetric(int32_t value) const { return value; }
  virtual float ToLoMetric(float value) const { return value; }
  virtual int32_t ToMM(int32_t value) const { return value; }
  virtual float ToMM(float value) const { return value; }

  // Per coordinate through the integer operation (FromLoMetric rounds each result).
  Point FromInch(Point value) const;
  Rect FromInch(Rect value) const;
  Point FromLoMetric(Point value) const;
  Rect FromLoMetric(Rect value) const;
  Point FromMM(Point value) const;
  Rect FromMM(Rect value) const;
  Point ToInch(Point value) const;
  Rect ToInch(Rect value) const;
  Point ToLoMetric(Point value) const;
  Rect ToLoMetric(Rect value) const;
  Point ToMM(Point value) const;
  Rect ToMM(Rect value) const;
};

// The inch-based system: a millimetre value converted into it snaps to a multiple of 100.
class InchesUnits : public UnitsConverter {
 public:
  static const InchesUnits& Instance();
  using UnitsConverter::FromLoMetric;
  using UnitsConverter::FromMM;
  using UnitsConverter::ToLoMetric;
  using UnitsConverter::ToMM;

  float FromLoMetric(int32_t value) const override;
  int32_t FromMM(int32_t value) const override;
  float FromMM(float value) const override;
  int32_t ToLoMetric(int32_t value) const override;
  float ToLoMetric(float value) const override;
  int32_t ToMM(int32_t value) const override;
  float ToMM(float value) const override;
};

// The millimetre-based system: an inch value converted into it snaps to a multiple of 10.
class MillimetersUnits : public UnitsConverter {
 public:
  static const MillimetersUnits& Instance();
  using UnitsConverter::FromInch;
  using UnitsConverter::FromLoMetric;
  using UnitsConverter::ToInch;
  using UnitsConverter::ToLoMetric;

  int32_t FromInch(int32_t value) const override;
  float FromInch(float value) const override;
  float FromLoMetric(int32_t value) const override;
  int32_t ToInch(int32_t value) const override;
  float ToInch(float value) const override;
  int32_t ToLoMetric(int32_t value) const override;
  float ToLoMetric(float value) const override;
};

}  // namespace qv::wp
