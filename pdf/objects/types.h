// Small types and number routines of the PDF object layer: the not-set values, number
// ranges, the enumerations the typed dictionary access reads and writes, and the real
// number format of PDF output.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/strings.h"

namespace qv::pdf {

// Marks numbers that have not been set (object numbers of direct objects, optional
// integers and coordinates); writers leave such values out.
inline constexpr int32_t kNotSetValue = -2147483647;
// The highest object number a file may use; objects and entries above it are not read (a
// damaged file numbered near 2^31 would otherwise size every walk over the objects).
inline constexpr int32_t kMaxObjectNumber = 8388607;
// Marks a date-time (days since 30 December 1899) that has not been set.
inline constexpr double kNotSetDate = -700000;

// True unless the value lies within 1.0 of the not-set value.
bool IsDoubleValid(double value);
// The same test on the integer taken as a real: -2147483648 to -2147483646 are not set.
bool IsIntegerValid(int32_t value);

// A closed range of reals.
struct DoubleRange {
  double Min = 0;
  double Max = 0;
  bool operator==(const DoubleRange&) const = default;
};
// The range both of whose ends are not set.
inline constexpr DoubleRange NotSetRange{kNotSetValue, kNotSetValue};

// A real rounded to 6 decimal places, half to even.
double RoundValue(double value);
// A real as PDF output writes it: pattern "0.######" (at most 6 decimals, no trailing
// zeros, "." as separator, no grouping, "-" before a negative number). Values that
// round to zero give "0"; non-finite values, which PDF cannot express, give "0" too.
core::String FormatDouble(double value);
// The same into `buffer` (room for kFormatDoubleBufferSize bytes); returns the length.
inline constexpr size_t kFormatDoubleBufferSize = 352;
size_t FormatDouble(double value, char* buffer);

// Saturating conversions of reals to 32-bit integers (NaN gives 0).
int32_t ClampToInt32(double value);
// Rounded half to even, then clamped.
int32_t RoundToInt32(double value);
// Truncated toward zero, then clamped.
int32_t TruncToInt32(double value);

enum class PDFVersion : uint8_t { v1_0, v1_1, v1_2, v1_3, v1_4, v1_5, v1_6, v1_7 };

enum class PDFRenderingIntent : uint8_t {
  AbsoluteColorimetric,
  RelativeColorimetric,
  Saturation,
  Perceptual
};

// The signature flags of an interactive form, as a set.
enum class PDFSignatureFlags : uint8_t { None = 0, SignaturesExist = 1, AppendOnly = 2 };
constexpr PDFSignatureFlags operator|(PDFSignatureFlags a, PDFSignatureFlags b) {
  return static_cast<PDFSignatureFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasFlag(PDFSignatureFlags set, PDFSignatureFlags flag) {
  return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) != 0;
}

enum class PDFAnnotationLineEndingStyle : uint8_t {
  None,
  Square,
  Circle,
  Diamond,
  OpenArrow,
  ClosedArrow,
  Butt,
  ROpenArrow,
  RClosedArrow,
  Slash
};

// A page rotation in quarter turns, in the order of the rotation steps 0 to 3.
enum class PDFRotationAngle : uint8_t { Angle0, Plus90, Minus90, Angle180 };

// Line ends and joins of stroked paths, in the order of their PDF integers.
enum class PDFLineCapStyle : uint8_t { Butt, Round, ProjectingSquare };
enum class PDFLineJoinStyle : uint8_t { Miter, Round, Bevel };

enum class PDFBlendMode : uint8_t {
  Normal,
  Compatible,
  Multiply,
  Screen,
  Overlay,
  Darken,
  Lighten,
  ColorDodge,
  ColorBurn,
  HardLight,
  SoftLight,
  Difference,
  Exclusion,
  Hue,
  Saturation,
  Color,
  Luminosity
};

}  // namespace qv::pdf
