// Model, layout and model-to-layout unit converters.
#include "wordprocessor/model/units/unit_converters.h"

#include <cmath>
#include <numbers>
#include <typeinfo>

#include "wordprocessor/model/units/measurement_units.h"

namespace qv::wp {

namespace {
using Ext = long double;

// Marks the one narrowing step of a formula, after all arithmetic has been done in the wider type.
float AsSingle(Ext value) {
  return static_cast<float>(value);
}

// Trunc(value ± 0.99), the sign taken from `sign`.
int32_t TruncAway(Ext value, Ext sign) {
  // Rounds away from zero once the fraction reaches 0.01: 2.5 becomes 3.49 and then 3, -2.5
  // becomes -3, while 2.005 stays 2. Callers pass their input as `sign`.
  return TruncToInt32(value + (sign >= 0 ? 0.99L : -0.99L));
}

// numerator ÷ divisor, 0 for a divisor of 0.
Ext SafeDiv(Ext numerator, Ext divisor) {
  // Keeps an unset resolution from producing infinity or NaN, which the integer conversions after
  // it could not represent.
  return divisor == 0 ? 0 : numerator / divisor;
}
}  // namespace

// The layout converter base.

std::unique_ptr<DocumentLayoutUnitConverter> DocumentLayoutUnitConverter::CreateConverter(
    DocumentLayoutUnit unit, float dpi) {
  // The caller owns the converter. Only the pixel converter uses `dpi`, and a unit outside the
  // listed ones also gets the pixel converter.
  switch (unit) {
    case DocumentLayoutUnit::Document:
      return std::make_unique<DocumentLayoutUnitDocumentConverter>();
    case DocumentLayoutUnit::Twip:
      return std::make_unique<DocumentLayoutUnitTwipsConverter>();
    default:
      return std::make_unique<DocumentLayoutUnitPixelsConverter>(dpi);
  }
}

// Each edge is converted by itself, so rectangles that share an edge still share it afterwards.
// The resulting width can differ by a unit from the width converted alone.
Rect DocumentLayoutUnitConverter::DocumentsToLayoutUnits(const Rect& v) const {
  return {DocumentsToLayoutUnits(v.Left), DocumentsToLayoutUnits(v.Top),
          DocumentsToLayoutUnits(v.Right), DocumentsToLayoutUnits(v.Bottom)};
}

Size DocumentLayoutUnitConverter::LayoutUnitsToHundredthsOfInch(Size v) const {
  return {LayoutUnitsToHundredthsOfInch(v.Width), LayoutUnitsToHundredthsOfInch(v.Height)};
}

// Horizontal measures use dpiX and vertical ones dpiY, here and in the overloads below.
Size DocumentLayoutUnitConverter::LayoutUnitsToPixels(Size v, float dpiX, float dpiY) const {
  return {LayoutUnitsToPixels(v.Width, dpiX), LayoutUnitsToPixels(v.Height, dpiY)};
}

Point DocumentLayoutUnitConverter::LayoutUnitsToPixels(Point v, float dpiX, float dpiY) const {
  return {LayoutUnitsToPixels(v.X, dpiX), LayoutUnitsToPixels(v.Y, dpiY)};
}

Rect DocumentLayoutUnitConverter::LayoutUnitsToPixels(const Rect& v, float dpiX, float dpiY) const {
  return {LayoutUnitsToPixels(v.Left, dpiX), LayoutUnitsToPixels(v.Top, dpiY),
          LayoutUnitsToPixels(v.Right, dpiX), LayoutUnitsToPixels(v.Bottom, dpiY)};
}

// Positions go through PixelsToLayoutUnits, while the Size and Rect overloads use
// PixelsToLayoutUnitsForSize. The two differ in how they treat a resolution of 0.
Point DocumentLayoutUnitConverter::PixelsToLayoutUnits(Point v, float dpiX, float dpiY) const {
  return {PixelsToLayoutUnits(v.X, dpiX), PixelsToLayoutUnits(v.Y, dpiY)};
}

Size DocumentLayoutUnitConverter::PixelsToLayoutUnits(Size v, float dpiX, float dpiY) const {
  return {PixelsToLayoutUnitsForSize(v.Width, dpiX), PixelsToLayoutUnitsForSize(v.Height, dpiY)};
}

// The edges use the size conversion, not the one for points, so a Point at a corner need not
// convert to exactly the same number as the Rect.
Rect DocumentLayoutUnitConverter::PixelsToLayoutUnits(const Rect& v, float dpiX, float dpiY) const {
  return {PixelsToLayoutUnitsForSize(v.Left, dpiX), PixelsToLayoutUnitsForSize(v.Top, dpiY),
          PixelsToLayoutUnitsForSize(v.Right, dpiX), PixelsToLayoutUnitsForSize(v.Bottom, dpiY)};
}

// Converters are equal when they have the same concrete class and the same resolution, as both
// decide the numbers they return.
bool DocumentLayoutUnitConverter::Equals(const DocumentLayoutUnitConverter* other) const {
  if (other == this) return true;
  // Must come before typeid, which throws when it is given a dereferenced null pointer.
  if (!other) return false;
  return typeid(*other) == typeid(*this) && other->Dpi() == Dpi();
}

// The document converter (1/300 inch).

float DocumentLayoutUnitDocumentConverter::InchesToFontUnitsF(float v) const {
  // Font units of this converter are documents, 1/300 inch, like its layout units. The twips and
  // pixel converters use points instead, so font sizes cannot be passed between converters
  // unconverted.
  return InchesToDocumentsF(v);
}
int32_t DocumentLayoutUnitDocumentConverter::LayoutUnitsToHundredthsOfInch(int32_t v) const {
  // 300 units per inch against 100, with integer division cutting toward zero: 299 gives 99 and -5
  // gives -1.
  return v / 3;
}
int32_t DocumentLayoutUnitDocumentConverter::LayoutUnitsToPixels(int32_t v, float dpi) const {
  // Rounded away from zero, so a small extent does not vanish: at 96 dpi 100 units give exactly 32
  // pixels, and 101 give 32.32 and therefore 33.
  return TruncAway(static_cast<Ext>(v) * dpi / 300, v);
}
float DocumentLayoutUnitDocumentConverter::LayoutUnitsToPixelsF(float v, float dpi) const {
  return DocumentsToPixelsF(v, dpi);
}
float DocumentLayoutUnitDocumentConverter::LayoutUnitsToPointsF(float v) const {
  return DocumentsToPointsF(v);
}
int64_t DocumentLayoutUnitDocumentConverter::LayoutUnitsToTwips(int64_t v) const {
  // 1440 twips over 300 documents is 24/5. The fraction is cut: 7 units are 33.6 twips and give
  // 33.
  return TruncToInt64(static_cast<Ext>(v) * 24 / 5);
}
int32_t DocumentLayoutUnitDocumentConverter::LayoutUnitsToTwips(int32_t v) const {
  // The rounding is that of DocumentsToTwips, not the truncation of the 64-bit overload, so the
  // two should be looked at together when either changes.
  return DocumentsToTwips(v);
}
float DocumentLayoutUnitDocumentConverter::MillimetersToFontUnitsF(float v) const {
  return MillimetersToDocumentsF(v);
}
int32_t DocumentLayoutUnitDocumentConverter::PixelsToLayoutUnits(int32_t v, float dpi) const {
  return PixelsToDocuments(v, dpi);
}
float DocumentLayoutUnitDocumentConverter::PixelsToLayoutUnitsF(float v, float dpi) const {
  // A dpi of 0 gives 0 here, whereas PixelsToLayoutUnitsForSize keeps the number.
  return AsSingle(SafeDiv(static_cast<Ext>(v) * 300, dpi));
}
int32_t DocumentLayoutUnitDocumentConverter::PointsToFontUnits(int32_t v) const {
  // 300 documents over 72 points is 25/6, so 10 points are 41.67 and give 41. The product is
  // formed in 64 bits because 25 times a large 32-bit value would overflow, and the result is then
  // brought into range.
  return SaturateToInt32(static_cast<int64_t>(v) * 25 / 6);
}
float DocumentLayoutUnitDocumentConverter::PointsToFontUnitsF(float v) const {
  return PointsToDocumentsF(v);
}
int32_t DocumentLayoutUnitDocumentConverter::PointsToLayoutUnits(int32_t v) const {
  // The same formula as PointsToFontUnits, which keeps font and layout sizes in step.
  return SaturateToInt32(static_cast<int64_t>(v) * 25 / 6);
}
float DocumentLayoutUnitDocumentConverter::PointsToLayoutUnitsF(float v) const {
  return PointsToDocumentsF(v);
}
int64_t DocumentLayoutUnitDocumentConverter::TwipsToLayoutUnits(int64_t v) const {
  // The inverse ratio, 5/24, cut as well: 100 twips are 20.83 units and give 20.
  return TruncToInt64(static_cast<Ext>(v) * 5 / 24);
}
int32_t DocumentLayoutUnitDocumentConverter::TwipsToLayoutUnits(int32_t v) const {
  return TwipsToDocuments(v);
}
int32_t DocumentLayoutUnitDocumentConverter::PixelsToLayoutUnitsForSize(int32_t v,
                                                                        float dpi) const {
  // A dpi of 0 is replaced by 300, which makes one pixel one unit, so a size survives when no
  // resolution is known. At 96 dpi 10 pixels are 31.25 units and give 31.
  return TruncToInt32(static_cast<Ext>(v) * 300 / (dpi == 0 ? 300 : dpi));
}

// The twips converter.

float DocumentLayoutUnitTwipsConverter::DocumentsToFontUnitsF(float v) const {
  // Font units are points here, although layout units are twips.
  return DocumentsToPointsF(v);
}
int32_t DocumentLayoutUnitTwipsConverter::DocumentsToLayoutUnits(int32_t v) const {
  return DocumentsToTwips(v);
}
RectF DocumentLayoutUnitTwipsConverter::DocumentsToLayoutUnits(const RectF& v) const {
  return {DocumentsToTwipsF(v.Left), DocumentsToTwipsF(v.Top), DocumentsToTwipsF(v.Right),
          DocumentsToTwipsF(v.Bottom)};
}
float DocumentLayoutUnitTwipsConverter::InchesToFontUnitsF(float v) const {
  return InchesToPointsF(v);
}
RectF DocumentLayoutUnitTwipsConverter::LayoutUnitsToDocuments(const RectF& v) const {
  return {TwipsToDocumentsF(v.Left), TwipsToDocumentsF(v.Top), TwipsToDocumentsF(v.Right),
          TwipsToDocumentsF(v.Bottom)};
}
Rect DocumentLayoutUnitTwipsConverter::LayoutUnitsToDocuments(const Rect& v) const {
  return {TwipsToDocuments(v.Left), TwipsToDocuments(v.Top), TwipsToDocuments(v.Right),
          TwipsToDocuments(v.Bottom)};
}
int32_t DocumentLayoutUnitTwipsConverter::LayoutUnitsToHundredthsOfInch(int32_t v) const {
  return TwipsToHundredthsOfInch(v);
}
int32_t DocumentLayoutUnitTwipsConverter::LayoutUnitsToPixels(int32_t v, float dpi) const {
  return TwipsToPixels(v, dpi);
}
float DocumentLayoutUnitTwipsConverter::LayoutUnitsToPixelsF(float v, float dpi) const {
  return TwipsToPixelsF(v, dpi);
}
float DocumentLayoutUnitTwipsConverter::LayoutUnitsToPointsF(float v) const {
  return TwipsToPointsF(v);
}
float DocumentLayoutUnitTwipsConverter::MillimetersToFontUnitsF(float v) const {
  return MillimetersToPointsF(v);
}
int32_t DocumentLayoutUnitTwipsConverter::PixelsToLayoutUnits(int32_t v, float dpi) const {
  return PixelsToTwips(v, dpi);
}
float DocumentLayoutUnitTwipsConverter::PixelsToLayoutUnitsF(float v, float dpi) const {
  return PixelsToTwipsF(v, dpi);
}
int32_t DocumentLayoutUnitTwipsConverter::PointsToLayoutUnits(int32_t v) const {
  return PointsToTwips(v);
}
float DocumentLayoutUnitTwipsConverter::PointsToLayoutUnitsF(float v) const {
  return PointsToTwipsF(v);
}
int32_t DocumentLayoutUnitTwipsConverter::SnapToPixels(int32_t v, float dpi) const {
  if (dpi == 0) return v;  // no pixel grid to snap to
  // Finds the nearest whole pixel, then returns to twips. At 96 dpi a pixel is 15 twips, so 100
  // twips are 6.67 pixels, snap to 7 and return as 105.
  const Ext pixels = std::nearbyint(static_cast<Ext>(v) * dpi / 1440);
  // The pixel position need not be a whole twip: at 100 dpi a pixel is 14.4 twips, so the result
  // is rounded once more.
  return RoundToInt32(pixels * 1440 / dpi);
}
int32_t DocumentLayoutUnitTwipsConverter::PixelsToLayoutUnitsForSize(int32_t v, float dpi) const {
  // A dpi of 0 is replaced by 1440, so one pixel counts as one twip and the size is kept.
  return TruncToInt32(static_cast<Ext>(v) * 1440 / (dpi == 0 ? 1440 : dpi));
}

// The pixel converter at its own resolution D. A D of 0 gives 0 where it divides.

float DocumentLayoutUnitPixelsConverter::FontSizeScale() const {
  // Points per layout pixel: 0.75 at 96 dpi.
  return AsSingle(72.0L / dpi_);
}
float DocumentLayoutUnitPixelsConverter::DocumentsToFontUnitsF(float v) const {
  return DocumentsToPointsF(v);
}
int32_t DocumentLayoutUnitPixelsConverter::DocumentsToLayoutUnits(int32_t v) const {
  // Rounds away from zero: at 96 dpi 10 documents are 3.2 pixels and give 4, and -10 give -4.
  return TruncAway(static_cast<Ext>(v) * dpi_ / 300, v);
}
RectF DocumentLayoutUnitPixelsConverter::DocumentsToLayoutUnits(const RectF& v) const {
  return {DocumentsToPixelsF(v.Left, dpi_), DocumentsToPixelsF(v.Top, dpi_),
          DocumentsToPixelsF(v.Right, dpi_), DocumentsToPixelsF(v.Bottom, dpi_)};
}
float DocumentLayoutUnitPixelsConverter::InchesToFontUnitsF(float v) const {
  return InchesToPointsF(v);
}
RectF DocumentLayoutUnitPixelsConverter::LayoutUnitsToDocuments(const RectF& v) const {
  // A resolution of 0 is taken as 300 here, so the values pass through unchanged instead of
  // becoming 0.
  const Ext d = dpi_ == 0 ? 300 : dpi_;
  auto c = [d](float x) { return AsSingle(static_cast<Ext>(x) * 300 / d); };
  return {c(v.Left), c(v.Top), c(v.Right), c(v.Bottom)};
}
Rect DocumentLayoutUnitPixelsConverter::LayoutUnitsToDocuments(const Rect& v) const {
  const Ext d = dpi_ == 0 ? 300 : dpi_;
  // Cut toward zero, unlike DocumentsToLayoutUnits, which rounds away. At 96 dpi 5 pixels are
  // 15.625 documents and give 15, and 15 documents are 4.8 pixels and return as 5.
  auto c = [d](int32_t x) { return TruncToInt32(static_cast<Ext>(x) * 300 / d); };
  return {c(v.Left), c(v.Top), c(v.Right), c(v.Bottom)};
}
int32_t DocumentLayoutUnitPixelsConverter::LayoutUnitsToHundredthsOfInch(int32_t v) const {
  return TruncToInt32(SafeDiv(static_cast<Ext>(v) * 100, dpi_));
}
int32_t DocumentLayoutUnitPixelsConverter::LayoutUnitsToPixels(int32_t v, float dpi) const {
  // Scales from the converter's own resolution to that of the target: 3 layout pixels at 96 dpi
  // are 4.5 pixels at 144 dpi and give 4.
  return TruncToInt32(SafeDiv(static_cast<Ext>(v) * dpi, dpi_));
}
float DocumentLayoutUnitPixelsConverter::LayoutUnitsToPixelsF(float v, float dpi) const {
  return AsSingle(SafeDiv(static_cast<Ext>(v) * dpi, dpi_));
}
float DocumentLayoutUnitPixelsConverter::LayoutUnitsToPointsF(float v) const {
  return PixelsToPointsF(v, dpi_);
}
int64_t DocumentLayoutUnitPixelsConverter::LayoutUnitsToTwips(int64_t v) const {
  // At 96 dpi one pixel is 15 twips, so 10 pixels give 150.
  return TruncToInt64(SafeDiv(static_cast<Ext>(v) * 1440, dpi_));
}
int32_t DocumentLayoutUnitPixelsConverter::LayoutUnitsToTwips(int32_t v) const {
  return PixelsToTwips(v, dpi_);
}
float DocumentLayoutUnitPixelsConverter::MillimetersToFontUnitsF(float v) const {
  return MillimetersToPointsF(v);
}
int32_t DocumentLayoutUnitPixelsConverter::PixelsToLayoutUnits(int32_t v, float dpi) const {
  // The divisor is now the caller's dpi, so that is the one tested for 0. Both directions cut, so
  // a round trip can lose a pixel: with 96 and 144 dpi, 3 becomes 4 and returns as 2.
  return TruncToInt32(SafeDiv(static_cast<Ext>(v) * dpi_, dpi));
}
float DocumentLayoutUnitPixelsConverter::PixelsToLayoutUnitsF(float v, float dpi) const {
  return AsSingle(SafeDiv(static_cast<Ext>(v) * dpi_, dpi));
}
int32_t DocumentLayoutUnitPixelsConverter::PointsToLayoutUnits(int32_t v) const {
  // At 96 dpi 10 points are 13.33 pixels and give 14; the float version below keeps the fraction.
  return TruncAway(static_cast<Ext>(v) * dpi_ / 72, v);
}
float DocumentLayoutUnitPixelsConverter::PointsToLayoutUnitsF(float v) const {
  return AsSingle(static_cast<Ext>(dpi_) * v / 72);
}
int64_t DocumentLayoutUnitPixelsConverter::TwipsToLayoutUnits(int64_t v) const {
  // The 0.99 is added whatever the sign, unlike in TruncAway. At 96 dpi 20 twips are 1.33 pixels
  // and give 2, while -20 become -0.34 and give 0.
  return TruncToInt64(static_cast<Ext>(v) * dpi_ / 1440 + 0.99L);
}
int32_t DocumentLayoutUnitPixelsConverter::TwipsToLayoutUnits(int32_t v) const {
  return TwipsToPixels(v, dpi_);
}
int32_t DocumentLayoutUnitPixelsConverter::PixelsToLayoutUnitsForSize(int32_t v, float dpi) const {
  // The same formula as PixelsToLayoutUnits, so points and sizes agree in this converter. A dpi of
  // 0 gives 0 and not the unchanged size that the document and twips converters return.
  return TruncToInt32(SafeDiv(static_cast<Ext>(v) * dpi_, dpi));
}

// Model-to-layout converters.

int32_t DocumentModelTwipsToLayoutDocumentsConverter::ToLayoutUnits(int32_t v) const {
  // The model side is twips and the layout side documents; neither depends on a resolution.
  return TwipsToDocuments(v);
}
float DocumentModelTwipsToLayoutDocumentsConverter::ToLayoutUnits(float v) const {
  return TwipsToDocumentsF(v);
}
int32_t DocumentModelTwipsToLayoutDocumentsConverter::ToModelUnits(int32_t v) const {
  return DocumentsToTwips(v);
}
float DocumentModelTwipsToLayoutDocumentsConverter::ToModelUnits(float v) const {
  return DocumentsToTwipsF(v);
}

int32_t DocumentModelTwipsToLayoutPixelsConverter::ToLayoutUnits(int32_t v) const {
  // The stored dpi_ serves both directions. Values laid out at one resolution must be converted
  // back by a converter of that same resolution.
  return TwipsToPixels(v, dpi_);
}
float DocumentModelTwipsToLayoutPixelsConverter::ToLayoutUnits(float v) const {
  return TwipsToPixelsF(v, dpi_);
}
int32_t DocumentModelTwipsToLayoutPixelsConverter::ToModelUnits(int32_t v) const {
  return PixelsToTwips(v, dpi_);
}
float DocumentModelTwipsToLayoutPixelsConverter::ToModelUnits(float v) const {
  return PixelsToTwipsF(v, dpi_);
}

// The model unit converter.

std::unique_ptr<DocumentModelUnitToLayoutUnitConverter>
DocumentModelUnitConverter::CreateConverterToLayoutUnits(DocumentLayoutUnit unit) const {
  // Supplies the screen resolution for callers that have none of their own; only a pixel layout is
  // affected by it.
  return CreateConverterToLayoutUnits(unit, GetScreenDpi());
}

int32_t DocumentModelUnitConverter::DegreeToModelUnits(float v) const {
  // Model angles count 60000 to the degree: 45.5 degrees are 2730000. A 32-bit value therefore
  // reaches to about 35791 degrees either way.
  return RoundToInt32(static_cast<Ext>(v) * 60000);
}
int32_t DocumentModelUnitConverter::ModelUnitsToDegree(int32_t v) const {
  // Drops the fraction toward zero: 119999 gives 1. Use ModelUnitsToDegreeF to keep it.
  return v / 60000;
}
float DocumentModelUnitConverter::ModelUnitsToDegreeF(int32_t v) const {
  return AsSingle(static_cast<Ext>(v) / 60000);
}
float DocumentModelUnitConverter::ModelUnitsToRadians(int32_t v) const {
  // First to degrees, then to radians: 10800000 is 180 degrees and gives pi.
  return AsSingle(static_cast<Ext>(v) / 60000 * std::numbers::pi_v<Ext> / 180);
}

// This and the three methods below build a temporary converter with the default precisions.
// Callers that need other precisions must use UIUnitConverter directly. The value is handed over
// as twips without a conversion.
UIUnit DocumentModelUnitConverter::ToUIUnit(int32_t value, RichTextDocumentUnit type,
                                            bool isValueInPercent) const {
  return UIUnitConverter(UnitPrecisions::CreateDefault()).ToUIUnit(value, type, isValueInPercent);
}
UIUnit DocumentModelUnitConverter::ToUIUnitF(float value, RichTextDocumentUnit type,
                                             bool isValueInPercent) const {
  return UIUnitConverter(UnitPrecisions::CreateDefault()).ToUIUnitF(value, type, isValueInPercent);
}
// The flag must match the way the value was made, since the converter relies on the argument and
// not on the flag stored in the value.
int32_t DocumentModelUnitConverter::ToTwipsUnit(const UIUnit& value, bool isValueInPercent) const {
  return UIUnitConverter(UnitPrecisions::CreateDefault()).ToTwipsUnit(value, isValueInPercent);
}
float DocumentModelUnitConverter::ToTwipsUnitF(const UIUnit& value, bool isValueInPercent) const {
  return UIUnitConverter(UnitPrecisions::CreateDefault()).ToTwipsUnitF(value, isValueInPercent);
}

std::unique_ptr<DocumentModelUnitToLayoutUnitConverter>
DocumentModelUnitTwipsConverter::CreateConverterToLayoutUnits(DocumentLayoutUnit unit,
                                                              float dpi) const {
  // Any unit other than Document and Pixel gets the twips converter, whereas
  // DocumentLayoutUnitConverter::CreateConverter falls back to pixels. A new layout unit needs a
  // case in both. The caller owns the result.
  switch (unit) {
    case DocumentLayoutUnit::Document:
      return std::make_unique<DocumentModelTwipsToLayoutDocumentsConverter>();
    case DocumentLayoutUnit::Pixel:
      return std::make_unique<DocumentModelTwipsToLayoutPixelsConverter>(dpi);
    default:
      return std::make_unique<DocumentModelTwipsToLayoutTwipsConverter>();
  }
}

// The model unit of this class is the twip, so most methods below hand over directly to the shared
// twips functions and take their rounding from them.
float DocumentModelUnitTwipsConverter::MillimetersToModelUnitsF(float v) const {
  return MillimetersToTwipsF(v);
}
int32_t DocumentModelUnitTwipsConverter::PointsToModelUnits(int32_t v) const {
  return PointsToTwips(v);
}
float DocumentModelUnitTwipsConverter::PointsToModelUnitsF(float v) const {
  return PointsToTwipsF(v);
}
int32_t DocumentModelUnitTwipsConverter::PixelsToModelUnits(int32_t v, float dpi) const {
  return PixelsToTwips(v, dpi);
}
Size DocumentModelUnitTwipsConverter::PixelsToModelUnits(Size v, float dpiX, float dpiY) const {
  return PixelsToTwips(v, dpiX, dpiY);
}
int32_t DocumentModelUnitTwipsConverter::EmuToModelUnits(int32_t v) const {
  return EmuToTwips(v);
}
int64_t DocumentModelUnitTwipsConverter::EmuToModelUnitsL(int64_t v) const {
  return EmuToTwipsL(v);
}
float DocumentModelUnitTwipsConverter::EmuToModelUnitsF(int32_t v) const {
  return EmuToTwipsF(v);
}
int32_t DocumentModelUnitTwipsConverter::ModelUnitsToEmu(int32_t v) const {
  return TwipsToEmu(v);
}
int64_t DocumentModelUnitTwipsConverter::ModelUnitsToEmuL(int64_t v) const {
  return TwipsToEmuL(v);
}
int32_t DocumentModelUnitTwipsConverter::ModelUnitsToEmuF(float v) const {
  // A twip is 635 EMU, 914400 over 1440. The fraction is cut: 2.5 twips are 1587.5 and give 1587.
  // A 32-bit result covers about 3.38 million twips; ModelUnitsToEmuL serves longer distances.
  return TruncToInt32(static_cast<Ext>(v) * 635);
}
int32_t DocumentModelUnitTwipsConverter::HundredthsOfInchToModelUnits(int32_t v) const {
  return HundredthsOfInchToTwips(v);
}
Size DocumentModelUnitTwipsConverter::HundredthsOfInchToModelUnits(Size v) const {
  return HundredthsOfInchToTwips(v);
}
int32_t DocumentModelUnitTwipsConverter::HundredthsOfMillimeterToModelUnits(int32_t v) const {
  return HundredthsOfMillimeterToTwips(v);
}
Size DocumentModelUnitTwipsConverter::HundredthsOfMillimeterToModelUnits(Size v) const {
  return HundredthsOfMillimeterToTwips(v);
}
int32_t DocumentModelUnitTwipsConverter::HundredthsOfMillimeterToModelUnitsRound(int32_t v) const {
  // An inch has 2540 hundredths of a millimeter. 100 of them are 56.69 twips and round to 57.
  return RoundToInt32(static_cast<Ext>(v) / 2540 * 1440);
}
float DocumentModelUnitTwipsConverter::CentimetersToModelUnitsF(float v) const {
  return CentimetersToTwipsF(v);
}
float DocumentModelUnitTwipsConverter::InchesToModelUnitsF(float v) const {
  return InchesToTwipsF(v);
}
float DocumentModelUnitTwipsConverter::PicasToModelUnitsF(float v) const {
  return PicasToTwipsF(v);
}
int32_t DocumentModelUnitTwipsConverter::DocumentsToModelUnits(int32_t v) const {
  return DocumentsToTwips(v);
}
Size DocumentModelUnitTwipsConverter::DocumentsToModelUnits(Size v) const {
  return DocumentsToTwips(v);
}
float DocumentModelUnitTwipsConverter::DocumentsToModelUnitsF(float v) const {
  return DocumentsToTwipsF(v);
}
int32_t DocumentModelUnitTwipsConverter::FDToModelUnits(int32_t v) const {
  // The factor is exactly 60000 / 65536, the inverse of ModelUnitsToFD: 65536 gives 60000, one
  // degree in the scale of DegreeToModelUnits.
  return TruncToInt32(static_cast<Ext>(v) * 0.91552734375L);
}
Size DocumentModelUnitTwipsConverter::ModelUnitsToHundredthsOfMillimeter(Size v) const {
  return TwipsToHundredthsOfMillimeter(v);
}
float DocumentModelUnitTwipsConverter::ModelUnitsToPointsF(float v) const {
  return TwipsToPointsF(v);
}
float DocumentModelUnitTwipsConverter::ModelUnitsToPointsFRound(float v) const {
  return TwipsToPointsFRound(v);
}
int32_t DocumentModelUnitTwipsConverter::ModelUnitsToPixels(int32_t v, float dpi) const {
  return TwipsToPixels(v, dpi);
}
float DocumentModelUnitTwipsConverter::ModelUnitsToPixelsF(float v, float dpi) const {
  return TwipsToPixelsF(v, dpi);
}
float DocumentModelUnitTwipsConverter::ModelUnitsToCentimetersF(float v) const {
  return TwipsToCentimetersF(v);
}
float DocumentModelUnitTwipsConverter::ModelUnitsToInchesF(float v) const {
  return TwipsToInchesF(v);
}
float DocumentModelUnitTwipsConverter::ModelUnitsToMillimetersF(float v) const {
  return TwipsToMillimetersF(v);
}
float DocumentModelUnitTwipsConverter::ModelUnitsToDocumentsF(float v) const {
  return TwipsToDocumentsF(v);
}
int32_t DocumentModelUnitTwipsConverter::ModelUnitsToHundredthsOfInch(int32_t v) const {
  return TwipsToHundredthsOfInch(v);
}
Size DocumentModelUnitTwipsConverter::ModelUnitsToHundredthsOfInch(Size v) const {
  return TwipsToHundredthsOfInch(v);
}
int32_t DocumentModelUnitTwipsConverter::ModelUnitsToFD(int32_t v) const {
  // Widened before multiplying, because v * 65536 overflows 32 bits from 32768 on. Both directions
  // cut, so a round trip can lose one: 100 becomes 91 in FDToModelUnits and returns as 99.
  return TruncToInt32(static_cast<Ext>(v) * 65536 / 60000);
}

}  // namespace qv::wp
