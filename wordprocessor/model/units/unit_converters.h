// The converters between the model's unit (twips) and the rest of the engine: the
// model unit converter for every unit readers, writers, dialogs and the document API
// meet; the layout unit converters of the layout engine and the painters; and the
// small model-to-layout converters of the formatter. All arithmetic is that of
// measurement_units.h. Converters are immutable after construction, so the layout and
// UI threads may share one.
#pragma once

#include <cstdint>
#include <memory>

#include "core/geometry.h"
#include "wordprocessor/model/units/dpi_support.h"
#include "wordprocessor/model/units/ui_units.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

using core::Point;
using core::Rect;
using core::Size;

// An inch is 300 Document units, 1440 Twip units, or as many Pixel units as the resolution given
// to CreateConverter. An integer layout value carries no unit of its own, so it must go back
// through a converter of the unit that made it: 300 is one inch as Document but only 0.21 inch as
// Twip.
enum class DocumentLayoutUnit : uint8_t {
  Document,  // 1/300 inch
  Twip,
  // The one unit without a fixed length: 1/96 inch at 96 dpi, 1/120 inch at 120 dpi. This is why
  // the pixel converters store a resolution.
  Pixel,
};

// Drawing units with the numbers of the GDI+ unit enumeration.
enum class GraphicsUnit : uint8_t {
  // The values must stay equal to those of GDI+, so a new or moved entry must not shift them.
  World = 0,
  Display = 1,
  Pixel = 2,
  Point = 3,
  Inch = 4,
  Document = 5,
  Millimeter = 6,
};

// Layout converters. "±0.99" below: 0.99 is added for a value >= 0 and subtracted for
// a negative one before truncating. Size, point and rectangle forms apply the scalar
// rule per coordinate, X and left/right with the X resolution, Y and top/bottom with
// the Y resolution. A converter is created with the screen resolution.
class DocumentLayoutUnitConverter : public DpiSupport {
 public:
  // CreateConverter hands the object out as a pointer to this base, so deletion goes through it
  // and needs the virtual destructor to reach the derived class.
  virtual ~DocumentLayoutUnitConverter() = default;

  // A new converter for the unit, owned by the caller; any unit other than Document and
  // Twip gives a pixel converter at `dpi`.
  static std::unique_ptr<DocumentLayoutUnitConverter> CreateConverter(DocumentLayoutUnit unit,
                                                                      float dpi);

  // Layout units per inch, not the screen resolution, which is ScreenDpi(). The document and twips
  // converters return constants, so in Equals this value can only tell two pixel converters apart,
  // such as one at 96 and one at 120.
  virtual float Dpi() const = 0;
  virtual float FontSizeScale() const = 0;
  // The document and pixel converters keep this default. The twips converter returns 20, the
  // reciprocal of its FontSizeScale() of 0.05.
  virtual float FontSizeScaleForPrinting() const { return 1.0f; }
  // Names the unit in which the font unit methods give their results. With Point a 12 point font
  // stays 12, with Document it becomes 12 × 300 ÷ 72 = 50, so a font size means nothing without
  // this value beside it.
  virtual GraphicsUnit FontUnit() const = 0;
  // Belongs together with GraphicsPageUnit(): their product is the length of one layout unit. For
  // twips that is 0.05 × 1/72 inch = 1/1440 inch, so a surface set up with both can take layout
  // coordinates as they are.
  virtual float GraphicsPageScale() const = 0;
  virtual GraphicsUnit GraphicsPageUnit() const = 0;

  virtual float DocumentsToFontUnitsF(float value) const = 0;
  virtual int32_t DocumentsToLayoutUnits(int32_t value) const = 0;
  virtual RectF DocumentsToLayoutUnits(const RectF& value) const = 0;
  // Has a shared body that the twips and pixel converters inherit; the document converter
  // overrides it to return the rectangle unchanged.
  virtual Rect DocumentsToLayoutUnits(const Rect& value) const;
  virtual float InchesToFontUnitsF(float value) const = 0;
  virtual RectF LayoutUnitsToDocuments(const RectF& value) const = 0;
  virtual Rect LayoutUnitsToDocuments(const Rect& value) const = 0;
  virtual int32_t LayoutUnitsToHundredthsOfInch(int32_t value) const = 0;
  virtual Size LayoutUnitsToHundredthsOfInch(Size value) const;
  // The dpi is that of the target device, not Dpi(). The same 300 Document units are 96 pixels at
  // 96 dpi and 600 pixels on a 600 dpi printer.
  virtual int32_t LayoutUnitsToPixels(int32_t value, float dpi) const = 0;
  virtual Size LayoutUnitsToPixels(Size value, float dpiX, float dpiY) const;
  virtual Point LayoutUnitsToPixels(Point value, float dpiX, float dpiY) const;
  virtual Rect LayoutUnitsToPixels(const Rect& value, float dpiX, float dpiY) const;
  virtual float LayoutUnitsToPixelsF(float value, float dpi) const = 0;
  virtual float LayoutUnitsToPointsF(float value) const = 0;
  // The 64-bit form is for positions whose twips do not fit 32 bits: at 4.8 twips each, more than
  // 447392426 Document units exceed 2147483647 twips. The argument type selects the overload, so a
  // 32-bit argument also gets a 32-bit result.
  virtual int64_t LayoutUnitsToTwips(int64_t value) const = 0;
  virtual int32_t LayoutUnitsToTwips(int32_t value) const = 0;
  virtual float MillimetersToFontUnitsF(float value) const = 0;
  virtual int32_t PixelsToLayoutUnits(int32_t value, float dpi) const = 0;
  virtual Point PixelsToLayoutUnits(Point value, float dpiX, float dpiY) const;
  virtual Size PixelsToLayoutUnits(Size value, float dpiX, float dpiY) const;
  virtual Rect PixelsToLayoutUnits(const Rect& value, float dpiX, float dpiY) const;
  virtual float PixelsToLayoutUnitsF(float value, float dpi) const = 0;
  // An integer cannot hold every size when the font unit is not the point: 10 points are 41.67
  // Document units. PointsToFontUnitsF keeps the fraction.
  virtual int32_t PointsToFontUnits(int32_t value) const = 0;
  virtual float PointsToFontUnitsF(float value) const = 0;
  virtual int32_t PointsToLayoutUnits(int32_t value) const = 0;
  virtual float PointsToLayoutUnitsF(float value) const = 0;
  virtual int32_t SnapToPixels(int32_t value, float dpi) const = 0;
  virtual int64_t TwipsToLayoutUnits(int64_t value) const = 0;
  virtual int32_t TwipsToLayoutUnits(int32_t value) const = 0;

  // At the converter's screen resolution.
  int32_t LayoutUnitsToPixels(int32_t value) const {
    // The second argument selects the virtual scalar form. ScreenDpi() is independent of Dpi(), so
    // the result is in screen pixels whatever the layout unit is.
    return LayoutUnitsToPixels(value, ScreenDpi());
  }
  Size LayoutUnitsToPixels(Size value) const {
    return LayoutUnitsToPixels(value, ScreenDpiX(), ScreenDpiY());
  }
  int32_t PixelsToLayoutUnits(int32_t value) const {
    return PixelsToLayoutUnits(value, ScreenDpi());
  }
  // Forms without a resolution exist here for integers and rectangles, and in the other direction
  // for integers and sizes. For points the caller has to pass both resolutions.
  Rect PixelsToLayoutUnits(const Rect& value) const {
    return PixelsToLayoutUnits(value, ScreenDpiX(), ScreenDpiY());
  }

  // The same object, or both of exactly the same class with equal Dpi().
  bool Equals(const DocumentLayoutUnitConverter* other) const;

 protected:
  // Uses the default constructor of DpiSupport, so the dpi given to a pixel converter does not
  // become its screen resolution.
  DocumentLayoutUnitConverter() = default;
  // The scalar rule of the size and rectangle forms of PixelsToLayoutUnits, which treat
  // a resolution of 0 differently from the scalar form.
  virtual int32_t PixelsToLayoutUnitsForSize(int32_t value, float dpi) const = 0;
};

// The layout unit is the documents unit, so conversions between the two return their argument. An
// override hides the base overloads of the same name; without the using declarations a call on
// this class such as LayoutUnitsToPixels(size) would not compile.
class DocumentLayoutUnitDocumentConverter final : public DocumentLayoutUnitConverter {
 public:
  using DocumentLayoutUnitConverter::DocumentsToLayoutUnits;
  using DocumentLayoutUnitConverter::LayoutUnitsToHundredthsOfInch;
  using DocumentLayoutUnitConverter::LayoutUnitsToPixels;
  using DocumentLayoutUnitConverter::PixelsToLayoutUnits;

  float Dpi() const override { return 300; }
  float FontSizeScale() const override { return 1; }
  GraphicsUnit FontUnit() const override { return GraphicsUnit::Document; }
  float GraphicsPageScale() const override { return 1; }
  GraphicsUnit GraphicsPageUnit() const override { return GraphicsUnit::Document; }
  // No conversion, because FontUnit() is Document as well. Points, inches and millimeters do have
  // to be converted: 72 points are 300 font units.
  float DocumentsToFontUnitsF(float value) const override { return value; }
  int32_t DocumentsToLayoutUnits(int32_t value) const override { return value; }
  RectF DocumentsToLayoutUnits(const RectF& value) const override { return value; }
  Rect DocumentsToLayoutUnits(const Rect& value) const override { return value; }
  float InchesToFontUnitsF(float value) const override;
  RectF LayoutUnitsToDocuments(const RectF& value) const override { return value; }
  Rect LayoutUnitsToDocuments(const Rect& value) const override { return value; }
  int32_t LayoutUnitsToHundredthsOfInch(int32_t value) const override;
  int32_t LayoutUnitsToPixels(int32_t value, float dpi) const override;
  float LayoutUnitsToPixelsF(float value, float dpi) const override;
  float LayoutUnitsToPointsF(float value) const override;
  // One unit is 4.8 twips, so only multiples of 5 convert without a remainder: 10 units are
  // exactly 48 twips, while 1 unit lies between 4 and 5.
  int64_t LayoutUnitsToTwips(int64_t value) const override;
  int32_t LayoutUnitsToTwips(int32_t value) const override;
  float MillimetersToFontUnitsF(float value) const override;
  int32_t PixelsToLayoutUnits(int32_t value, float dpi) const override;
  float PixelsToLayoutUnitsF(float value, float dpi) const override;
  int32_t PointsToFontUnits(int32_t value) const override;
  float PointsToFontUnitsF(float value) const override;
  int32_t PointsToLayoutUnits(int32_t value) const override;
  float PointsToLayoutUnitsF(float value) const override;
  // Leaves the value alone at any resolution. At 96 dpi a pixel is 3.125 units, so a caller must
  // not assume that the result lies on a pixel boundary.
  int32_t SnapToPixels(int32_t value, float /*dpi*/) const override { return value; }
  int64_t TwipsToLayoutUnits(int64_t value) const override;
  int32_t TwipsToLayoutUnits(int32_t value) const override;

 protected:
  int32_t PixelsToLayoutUnitsForSize(int32_t value, float dpi) const override;
};

// The layout unit is also the model unit of DocumentModelUnitTwipsConverter, so twips pass through
// without loss. The Rect form of DocumentsToLayoutUnits is not overridden here and stays callable
// on this class through the using declaration.
class DocumentLayoutUnitTwipsConverter final : public DocumentLayoutUnitConverter {
 public:
  using DocumentLayoutUnitConverter::DocumentsToLayoutUnits;
  using DocumentLayoutUnitConverter::LayoutUnitsToHundredthsOfInch;
  using DocumentLayoutUnitConverter::LayoutUnitsToPixels;
  using DocumentLayoutUnitConverter::PixelsToLayoutUnits;

  float Dpi() const override { return 1440; }
  // One twentieth, as a point is 20 twips: a 12 point font is 240 layout units high, and 240 ×
  // 0.05 gives 12 in FontUnit() again.
  float FontSizeScale() const override { return 0.05f; }
  float FontSizeScaleForPrinting() const override { return 20; }
  GraphicsUnit FontUnit() const override { return GraphicsUnit::Point; }
  float GraphicsPageScale() const override { return 0.05f; }
  GraphicsUnit GraphicsPageUnit() const override { return GraphicsUnit::Point; }
  // The result is in points, not in layout units: 50 documents units are 50 × 72 ÷ 300 = 12.
  float DocumentsToFontUnitsF(float value) const override;
  int32_t DocumentsToLayoutUnits(int32_t value) const override;
  RectF DocumentsToLayoutUnits(const RectF& value) const override;
  float InchesToFontUnitsF(float value) const override;
  RectF LayoutUnitsToDocuments(const RectF& value) const override;
  Rect LayoutUnitsToDocuments(const Rect& value) const override;
  int32_t LayoutUnitsToHundredthsOfInch(int32_t value) const override;
  int32_t LayoutUnitsToPixels(int32_t value, float dpi) const override;
  float LayoutUnitsToPixelsF(float value, float dpi) const override;
  float LayoutUnitsToPointsF(float value) const override;
  int64_t LayoutUnitsToTwips(int64_t value) const override { return value; }
  int32_t LayoutUnitsToTwips(int32_t value) const override { return value; }
  float MillimetersToFontUnitsF(float value) const override;
  int32_t PixelsToLayoutUnits(int32_t value, float dpi) const override;
  float PixelsToLayoutUnitsF(float value, float dpi) const override;
  // Unchanged because FontUnit() is Point. The layout length is another number, 240 for 12 points,
  // and comes from PointsToLayoutUnits; the two must not be mixed.
  int32_t PointsToFontUnits(int32_t value) const override { return value; }
  float PointsToFontUnitsF(float value) const override { return value; }
  int32_t PointsToLayoutUnits(int32_t value) const override;
  float PointsToLayoutUnitsF(float value) const override;
  // The resolution matters here because one pixel covers several layout units, 15 at 96 dpi and 12
  // at 120 dpi.
  int32_t SnapToPixels(int32_t value, float dpi) const override;
  int64_t TwipsToLayoutUnits(int64_t value) const override { return value; }
  int32_t TwipsToLayoutUnits(int32_t value) const override { return value; }

 protected:
  int32_t PixelsToLayoutUnitsForSize(int32_t value, float dpi) const override;
};

// One layout unit is one pixel at the constructor's resolution, which need not be the screen's.
// Another resolution takes a new converter, and layout values made with the old one no longer have
// the same physical length.
class DocumentLayoutUnitPixelsConverter final : public DocumentLayoutUnitConverter {
 public:
  using DocumentLayoutUnitConverter::DocumentsToLayoutUnits;
  using DocumentLayoutUnitConverter::LayoutUnitsToHundredthsOfInch;
  using DocumentLayoutUnitConverter::LayoutUnitsToPixels;
  using DocumentLayoutUnitConverter::PixelsToLayoutUnits;

  explicit DocumentLayoutUnitPixelsConverter(float dpi) : dpi_(dpi) {}

  float Dpi() const override { return dpi_; }
  float FontSizeScale() const override;
  GraphicsUnit FontUnit() const override { return GraphicsUnit::Point; }
  float GraphicsPageScale() const override { return 1; }
  GraphicsUnit GraphicsPageUnit() const override { return GraphicsUnit::Pixel; }
  float DocumentsToFontUnitsF(float value) const override;
  int32_t DocumentsToLayoutUnits(int32_t value) const override;
  RectF DocumentsToLayoutUnits(const RectF& value) const override;
  float InchesToFontUnitsF(float value) const override;
  RectF LayoutUnitsToDocuments(const RectF& value) const override;
  Rect LayoutUnitsToDocuments(const Rect& value) const override;
  int32_t LayoutUnitsToHundredthsOfInch(int32_t value) const override;
  int32_t LayoutUnitsToPixels(int32_t value, float dpi) const override;
  float LayoutUnitsToPixelsF(float value, float dpi) const override;
  float LayoutUnitsToPointsF(float value) const override;
  // Depends on the stored resolution: 10 units are 150 twips at 96 dpi but 120 twips at 120 dpi.
  int64_t LayoutUnitsToTwips(int64_t value) const override;
  int32_t LayoutUnitsToTwips(int32_t value) const override;
  float MillimetersToFontUnitsF(float value) const override;
  int32_t PixelsToLayoutUnits(int32_t value, float dpi) const override;
  float PixelsToLayoutUnitsF(float value, float dpi) const override;
  int32_t PointsToFontUnits(int32_t value) const override { return value; }
  float PointsToFontUnitsF(float value) const override { return value; }
  int32_t PointsToLayoutUnits(int32_t value) const override;
  float PointsToLayoutUnitsF(float value) const override;
  // An integer layout value is already a whole number of pixels, so nothing is left to snap.
  int32_t SnapToPixels(int32_t value, float /*dpi*/) const override { return value; }
  int64_t TwipsToLayoutUnits(int64_t value) const override;
  int32_t TwipsToLayoutUnits(int32_t value) const override;

 protected:
  int32_t PixelsToLayoutUnitsForSize(int32_t value, float dpi) const override;

 private:
  // Written only by the constructor. Sharing between threads and a stable result of Equals both
  // rest on that.
  float dpi_;
};

// Model units (twips) to the layout unit and back, for the formatter.
class DocumentModelUnitToLayoutUnitConverter {
 public:
  virtual ~DocumentModelUnitToLayoutUnitConverter() = default;
  // The argument type picks the integer or the float form. A double converts equally well to both
  // and does not compile, so callers cast it first.
  virtual int32_t ToLayoutUnits(int32_t value) const = 0;
  virtual float ToLayoutUnits(float value) const = 0;
  virtual int32_t ToModelUnits(int32_t value) const = 0;
  virtual float ToModelUnits(float value) const = 0;
};

// Exact in both directions for integers too, unlike the conversion to documents units, where
// neighbouring model values merge.
class DocumentModelTwipsToLayoutTwipsConverter final
    : public DocumentModelUnitToLayoutUnitConverter {
 public:
  int32_t ToLayoutUnits(int32_t value) const override { return value; }
  float ToLayoutUnits(float value) const override { return value; }
  int32_t ToModelUnits(int32_t value) const override { return value; }
  float ToModelUnits(float value) const override { return value; }
};

// For a model kept in documents units laid out in documents units: values unchanged.
class DocumentModelDocumentsToLayoutDocumentsConverter final
    : public DocumentModelUnitToLayoutUnitConverter {
 public:
  int32_t ToLayoutUnits(int32_t value) const override { return value; }
  float ToLayoutUnits(float value) const override { return value; }
  int32_t ToModelUnits(int32_t value) const override { return value; }
  float ToModelUnits(float value) const override { return value; }
};

// A layout unit is 4.8 model units. 1440 twips give 300, so the twips from 0 to 1440 share about
// 300 integer results, and a trip to layout units and back cannot restore each value. The float
// forms keep the fraction.
class DocumentModelTwipsToLayoutDocumentsConverter final
    : public DocumentModelUnitToLayoutUnitConverter {
 public:
  int32_t ToLayoutUnits(int32_t value) const override;
  float ToLayoutUnits(float value) const override;
  int32_t ToModelUnits(int32_t value) const override;
  float ToModelUnits(float value) const override;
};

// Must be built with the same resolution as the pixel layout converter it works beside: 1440 twips
// are 96 units at 96 dpi but 120 at 120 dpi, and mixing the two would place the same text
// differently.
class DocumentModelTwipsToLayoutPixelsConverter final
    : public DocumentModelUnitToLayoutUnitConverter {
 public:
  explicit DocumentModelTwipsToLayoutPixelsConverter(float dpi) : dpi_(dpi) {}
  int32_t ToLayoutUnits(int32_t value) const override;
  float ToLayoutUnits(float value) const override;
  // Reaches only the twips that match whole pixels: at 96 dpi 10 pixels are 150 and 11 are 165, so
  // a model value of 157 does not come back.
  int32_t ToModelUnits(int32_t value) const override;
  float ToModelUnits(float value) const override;

 private:
  float dpi_;
};

// The model unit converter's operations that the rest of the engine calls through an
// interface (dispatch only; the converter's lifetime stays with its owner).
class IDocumentModelUnitConverter {
 public:
  virtual ~IDocumentModelUnitConverter() = default;
  // The interface leaves the model unit open. Code that holds it must convert even twips, since it
  // is DocumentModelUnitTwipsConverter that makes this an identity.
  virtual int32_t TwipsToModelUnits(int32_t value) const = 0;
  virtual Size TwipsToModelUnits(Size value) const = 0;
  // The F forms return the fraction that an integer would lose: 1 millimeter is 56.69 twips.
  virtual float MillimetersToModelUnitsF(float value) const = 0;
  virtual int32_t PointsToModelUnits(int32_t value) const = 0;
  virtual float PointsToModelUnitsF(float value) const = 0;
  // The model unit has a fixed length and a pixel has not, so a resolution is required: 96 pixels
  // are one inch at 96 dpi and half an inch at 192.
  virtual int32_t PixelsToModelUnits(int32_t value, float dpi) const = 0;
  virtual Size PixelsToModelUnits(Size value, float dpiX, float dpiY) const = 0;
  virtual int32_t HundredthsOfInchToModelUnits(int32_t value) const = 0;
  virtual Size HundredthsOfInchToModelUnits(Size value) const = 0;
  virtual int32_t HundredthsOfMillimeterToModelUnits(int32_t value) const = 0;
  virtual Size HundredthsOfMillimeterToModelUnits(Size value) const = 0;
  // The fraction counts at this scale: 100, which is 1 millimeter, is 56.69 twips and rounds to
  // 57.
  virtual int32_t HundredthsOfMillimeterToModelUnitsRound(int32_t value) const = 0;
  virtual float CentimetersToModelUnitsF(float value) const = 0;
  virtual float InchesToModelUnitsF(float value) const = 0;
  virtual float PicasToModelUnitsF(float value) const = 0;
  virtual int32_t DocumentsToModelUnits(int32_t value) const = 0;
  virtual Size DocumentsToModelUnits(Size value) const = 0;
  virtual float DocumentsToModelUnitsF(float value) const = 0;
  // The int32_t result limits the angle to about 35791 degrees either way; a full turn is
  // 21600000.
  virtual int32_t DegreeToModelUnits(float value) const = 0;
  virtual int32_t FDToModelUnits(int32_t value) const = 0;
  virtual int32_t ModelUnitsToTwips(int32_t value) const = 0;
  virtual float ModelUnitsToTwipsF(float value) const = 0;
  virtual Size ModelUnitsToTwips(Size value) const = 0;
  virtual Size ModelUnitsToHundredthsOfMillimeter(Size value) const = 0;
  virtual float ModelUnitsToPointsF(float value) const = 0;
  virtual float ModelUnitsToPointsFRound(float value) const = 0;
  virtual int32_t ModelUnitsToPixels(int32_t value, float dpi) const = 0;
  virtual float ModelUnitsToPixelsF(float value, float dpi) const = 0;
  virtual float ModelUnitsToCentimetersF(float value) const = 0;
  virtual float ModelUnitsToInchesF(float value) const = 0;
  virtual float ModelUnitsToMillimetersF(float value) const = 0;
  virtual float ModelUnitsToDocumentsF(float value) const = 0;
  // A hundredth of an inch is 14.4 twips, so 72 twips are exactly 5, while 20 twips are 1.39 and
  // lose their fraction.
  virtual int32_t ModelUnitsToHundredthsOfInch(int32_t value) const = 0;
  virtual Size ModelUnitsToHundredthsOfInch(Size value) const = 0;
  virtual int32_t ModelUnitsToDegree(int32_t value) const = 0;
  // An FD angle fits 32 bits only below 32768 degrees, a little less than what a model angle can
  // hold.
  virtual int32_t ModelUnitsToFD(int32_t value) const = 0;
};

// Model units to every other unit. Model angles are 60000 per degree; an FD angle is a
// fixed-point value in 1/65536 degree.
class DocumentModelUnitConverter : public DpiSupport, public IDocumentModelUnitConverter {
 public:
  using DpiSupport::DpiSupport;

  // A converter to the layout unit, owned by the caller.
  virtual std::unique_ptr<DocumentModelUnitToLayoutUnitConverter> CreateConverterToLayoutUnits(
      DocumentLayoutUnit unit, float dpi) const = 0;
  // The same at the screen resolution.
  std::unique_ptr<DocumentModelUnitToLayoutUnitConverter> CreateConverterToLayoutUnits(
      DocumentLayoutUnit unit) const;

  // EMU conversions are declared on this class and not on the interface, so code that holds only
  // IDocumentModelUnitConverter cannot reach them.
  virtual int32_t EmuToModelUnits(int32_t value) const = 0;
  virtual int64_t EmuToModelUnitsL(int64_t value) const = 0;
  virtual float EmuToModelUnitsF(int32_t value) const = 0;
  virtual int32_t ModelUnitsToEmu(int32_t value) const = 0;
  // At 914400 EMU per inch a twip is 635 EMU, so above 3381864 twips, about 2348 inches, the
  // result no longer fits 32 bits and this form is needed.
  virtual int64_t ModelUnitsToEmuL(int64_t value) const = 0;
  // Here F marks a float argument; the result is a 32-bit integer. In EmuToModelUnitsF it is the
  // other way round.
  virtual int32_t ModelUnitsToEmuF(float value) const = 0;

  using IDocumentModelUnitConverter::PixelsToModelUnits;
  // At the converter's screen resolution.
  int32_t PixelsToModelUnits(int32_t value) const { return PixelsToModelUnits(value, ScreenDpi()); }
  // Declaring these short forms hides the inherited ones that take a resolution, so the call below
  // depends on the using declaration above.
  Size PixelsToModelUnits(Size value) const {
    return PixelsToModelUnits(value, ScreenDpiX(), ScreenDpiY());
  }

  // Adjustment angles share the model's 60000 per degree, so both directions are exact.
  int32_t AdjAngleToModelUnits(int32_t value) const { return value; }
  int32_t ModelUnitsToAdjAngle(int32_t value) const { return value; }
  // Round(value × 60000).
  int32_t DegreeToModelUnits(float value) const final;
  // Trunc(value ÷ 60000).
  int32_t ModelUnitsToDegree(int32_t value) const final;
  // Keeps what ModelUnitsToDegree drops: 90000 is 1.5 here and 1 there.
  float ModelUnitsToDegreeF(int32_t value) const;
  // A half turn, 10800000 model units, is π.
  float ModelUnitsToRadians(int32_t value) const;

  // Measurement values with the default precisions.
  UIUnit ToUIUnit(int32_t value, RichTextDocumentUnit type, bool isValueInPercent = false) const;
  UIUnit ToUIUnitF(float value, RichTextDocumentUnit type, bool isValueInPercent = false) const;
  // Forwards to UIUnitConverter so that callers of this class round by the same rule as the
  // measurement values.
  static int32_t ToInt(double value) { return UIUnitConverter::ToInt(value); }
  int32_t ToTwipsUnit(const UIUnit& value, bool isValueInPercent = false) const;
  float ToTwipsUnitF(const UIUnit& value, bool isValueInPercent = false) const;
};

// The model unit is the twip.
class DocumentModelUnitTwipsConverter : public DocumentModelUnitConverter {
 public:
  using DocumentModelUnitConverter::CreateConverterToLayoutUnits;
  using DocumentModelUnitConverter::DocumentModelUnitConverter;
  using DocumentModelUnitConverter::PixelsToModelUnits;

  // The resolution bears on pixel layout only; twips and documents units have the same length at
  // any dpi.
  std::unique_ptr<DocumentModelUnitToLayoutUnitConverter> CreateConverterToLayoutUnits(
      DocumentLayoutUnit unit, float dpi) const override;
  int32_t TwipsToModelUnits(int32_t value) const override { return value; }
  Size TwipsToModelUnits(Size value) const override { return value; }
  float MillimetersToModelUnitsF(float value) const override;
  int32_t PointsToModelUnits(int32_t value) const override;
  // 20 twips per point, so 10.5 points are 210.
  float PointsToModelUnitsF(float value) const override;
  int32_t PixelsToModelUnits(int32_t value, float dpi) const override;
  Size PixelsToModelUnits(Size value, float dpiX, float dpiY) const override;
  int32_t EmuToModelUnits(int32_t value) const override;
  int64_t EmuToModelUnitsL(int64_t value) const override;
  float EmuToModelUnitsF(int32_t value) const override;
  int32_t ModelUnitsToEmu(int32_t value) const override;
  int64_t ModelUnitsToEmuL(int64_t value) const override;
  int32_t ModelUnitsToEmuF(float value) const override;
  int32_t HundredthsOfInchToModelUnits(int32_t value) const override;
  Size HundredthsOfInchToModelUnits(Size value) const override;
  int32_t HundredthsOfMillimeterToModelUnits(int32_t value) const override;
  Size HundredthsOfMillimeterToModelUnits(Size value) const override;
  int32_t HundredthsOfMillimeterToModelUnitsRound(int32_t value) const override;
  float CentimetersToModelUnitsF(float value) const override;
  float InchesToModelUnitsF(float value) const override;
  // A pica is 12 points, hence 240 twips.
  float PicasToModelUnitsF(float value) const override;
  int32_t DocumentsToModelUnits(int32_t value) const override;
  Size DocumentsToModelUnits(Size value) const override;
  float DocumentsToModelUnitsF(float value) const override;
  // 65536 FD units correspond to 60000 model units: 45 degrees is 2949120 on the FD side and
  // 2700000 in the model.
  int32_t FDToModelUnits(int32_t value) const override;
  int32_t ModelUnitsToTwips(int32_t value) const override { return value; }
  float ModelUnitsToTwipsF(float value) const override { return value; }
  Size ModelUnitsToTwips(Size value) const override { return value; }
  // 1440 twips, one inch, are 2540 hundredths of a millimeter.
  Size ModelUnitsToHundredthsOfMillimeter(Size value) const override;
  float ModelUnitsToPointsF(float value) const override;
  float ModelUnitsToPointsFRound(float value) const override;
  int32_t ModelUnitsToPixels(int32_t value, float dpi) const override;
  float ModelUnitsToPixelsF(float value, float dpi) const override;
  float ModelUnitsToCentimetersF(float value) const override;
  float ModelUnitsToInchesF(float value) const override;
  float ModelUnitsToMillimetersF(float value) const override;
  float ModelUnitsToDocumentsF(float value) const override;
  int32_t ModelUnitsToHundredthsOfInch(int32_t value) const override;
  Size ModelUnitsToHundredthsOfInch(Size value) const override;
  int32_t ModelUnitsToFD(int32_t value) const override;
};

// A value of one unit to model units (ToUnits) and back (FromUnits), through the model
// unit converter's float operations; the converter is not owned.
class UnitConverter {
 public:
  // Keeps the bare pointer. It must not be null, as the derived classes call through it without a
  // test, and the converter must outlive this object.
  explicit UnitConverter(const IDocumentModelUnitConverter* unitConverter)
      : unitConverter_(unitConverter) {}
  virtual ~UnitConverter() = default;
  const IDocumentModelUnitConverter* Converter() const { return unitConverter_; }
  // ToUnits and FromUnits have to undo each other up to float rounding, so a derived class must
  // change both together.
  virtual float ToUnits(float value) const = 0;
  virtual float FromUnits(float value) const = 0;

 private:
  const IDocumentModelUnitConverter* unitConverter_;
};

// 2.54 centimeters and 1440 twips stand for each other.
class CentimetersToModelUnitsConverter final : public UnitConverter {
 public:
  using UnitConverter::UnitConverter;
  float ToUnits(float value) const override { return Converter()->CentimetersToModelUnitsF(value); }
  float FromUnits(float value) const override {
    return Converter()->ModelUnitsToCentimetersF(value);
  }
};

// One documents unit is 4.8 twips, so 300 become 1440.
class DocumentsToModelUnitsConverter final : public UnitConverter {
 public:
  using UnitConverter::UnitConverter;
  float ToUnits(float value) const override { return Converter()->DocumentsToModelUnitsF(value); }
  float FromUnits(float value) const override { return Converter()->ModelUnitsToDocumentsF(value); }
};

// Half an inch is 720 twips.
class InchesToModelUnitsConverter final : public UnitConverter {
 public:
  using UnitConverter::UnitConverter;
  float ToUnits(float value) const override { return Converter()->InchesToModelUnitsF(value); }
  float FromUnits(float value) const override { return Converter()->ModelUnitsToInchesF(value); }
};

// 25.4 millimeters are 1440 twips.
class MillimetersToModelUnitsConverter final : public UnitConverter {
 public:
  using UnitConverter::UnitConverter;
  float ToUnits(float value) const override { return Converter()->MillimetersToModelUnitsF(value); }
  float FromUnits(float value) const override {
    return Converter()->ModelUnitsToMillimetersF(value);
  }
};

// FromUnits uses the plain form and not ModelUnitsToPointsFRound: 25 twips give 1.25 points.
class PointsToModelUnitsConverter final : public UnitConverter {
 public:
  using UnitConverter::UnitConverter;
  float ToUnits(float value) const override { return Converter()->PointsToModelUnitsF(value); }
  float FromUnits(float value) const override { return Converter()->ModelUnitsToPointsF(value); }
};

}  // namespace qv::wp
