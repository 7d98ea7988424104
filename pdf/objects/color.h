// Colours as they travel through the PDF engine: the components a colour space
// delivers (PDFColor) and the device colour the renderer paints with (PDFARGBColor),
// with the conversions from gray, RGB, CMYK and CIE XYZ and to the platform's colour
// value.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qv::pdf {

class PDFArray;
class PDFReferencedObject;

// The platform's colour value: 0x00BBGGRR, or a system colour (0xFF0000nn, nn the
// system colour's index).
using PlatformColor = uint32_t;
// No colour at all.
inline constexpr PlatformColor kColorNone = 0x1FFFFFFF;

// The colour as a colour space delivers it: its components in the space's order and,
// for a pattern colour, the pattern (a plain link, no reference taken).
class PDFColor {
 public:
  // No components, no pattern, not null.
  PDFColor() = default;
  explicit PDFColor(std::vector<double> components) : components_(std::move(components)) {}
  PDFColor(PDFReferencedObject* pattern, std::vector<double> components)
      : components_(std::move(components)), pattern_(pattern) {}
  // One component per element: numbers as reals, anything else the not-set value,
  // each clipped to [0, 1].
  static PDFColor FromArray(const PDFArray* array);
  // kColorNone gives the null colour; other colours (system colours resolved) give
  // red, green and blue over 255.
  static PDFColor FromPlatformColor(PlatformColor color);
  // One or three components, each sRGB-encoded.
  static PDFColor FromLinear(double value);
  static PDFColor FromLinear(double value1, double value2, double value3);
  static PDFColor Null();

  // sRGB components from CIE XYZ; a white point Z below 1 selects the D50 matrix.
  static std::vector<double> GetComponents(double x, double y, double z, double whitePointZ);
  static double ClipColorComponent(double value);
  // The sRGB encoding of a linear component, clipped to [0, 1].
  static double ColorComponentTransferFunction(double value);

  const std::vector<double>& Components() const { return components_; }
  PDFReferencedObject* Pattern() const { return pattern_; }
  void SetPattern(PDFReferencedObject* pattern) { pattern_ = pattern; }
  bool IsNull() const { return isNull_; }
  // kColorNone for the null colour; else the device colour, each channel × 255
  // rounded half to even.
  PlatformColor ToColor() const;

  bool operator==(const PDFColor&) const = default;

 private:
  std::vector<double> components_;
  PDFReferencedObject* pattern_ = nullptr;
  bool isNull_ = false;
};

// A device colour: red, green and blue in [0, 1].
struct PDFARGBColor {
  uint8_t Alpha = 1;
  double Blue = 0;
  double Green = 0;
  double Red = 0;
  bool IsNull = false;

  PDFARGBColor() = default;
  PDFARGBColor(uint8_t alpha, double red, double green, double blue)
      : Alpha(alpha), Blue(blue), Green(green), Red(red) {}
  // Gray (1 component), RGB (3) or CMYK (4); any other count gives black, the null
  // colour the null ARGB colour.
  explicit PDFARGBColor(const PDFColor& color);
  static PDFARGBColor CreateFromCMYK(double c, double m, double y, double k);
  static PDFARGBColor Null();
  PDFColor ToPDFColor() const;
  static PDFColor Convert(const PDFARGBColor& color) { return color.ToPDFColor(); }
};

// A platform colour as 0x00BBGGRR, system colours resolved to the default theme's.
PlatformColor ResolvePlatformColor(PlatformColor color);

}  // namespace qv::pdf
