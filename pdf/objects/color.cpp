// Colour records and their conversions.
#include "pdf/objects/color.h"

#include <algorithm>
#include <cmath>

#include "core/css_colors.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/types.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

namespace {

// The system colours by index, named as CSS names them (the indexes of the Windows
// colour constants, which the CSS2 system colours mirror).
constexpr const char16_t* kSystemColorNames[] = {u"Scrollbar",
                                                 u"Background",
                                                 u"ActiveCaption",
                                                 u"InactiveCaption",
                                                 u"Menu",
                                                 u"Window",
                                                 u"WindowFrame",
                                                 u"MenuText",
                                                 u"WindowText",
                                                 u"CaptionText",
                                                 u"ActiveBorder",
                                                 u"InactiveBorder",
                                                 u"AppWorkspace",
                                                 u"Highlight",
                                                 u"HighlightText",
                                                 u"ButtonFace",
                                                 u"ButtonShadow",
                                                 u"GrayText",
                                                 u"ButtonText",
                                                 u"InactiveCaptionText",
                                                 u"ButtonHighlight",
                                                 u"ThreeDDarkShadow",
                                                 u"ThreeDLightShadow",
                                                 u"InfoText",
                                                 u"InfoBackground"};

// The corners of the CMYK cube in device RGB, indexed by the inks present: bit 3 cyan,
// bit 2 magenta, bit 1 yellow, bit 0 black.
constexpr double kCmykCorners[16][3] = {
    {1, 1, 1},                 // none
    {0.1373, 0.1216, 0.1255},  // k
    {1, 0.9490, 0},            // y
    {0.1098, 0.1020, 0},       // y k
    {0.9255, 0, 0.5490},       // m
    {0.1412, 0, 0},            // m k
    {0.9294, 0.1098, 0.1412},  // m y
    {0.1333, 0, 0},            // m y k
    {0, 0.6784, 0.9373},       // c
    {0, 0.0588, 0.1412},       // c k
    {0, 0.6510, 0.3137},       // c y
    {0, 0.0745, 0},            // c y k
    {0.1804, 0.1922, 0.5725},  // c m
    {0, 0, 0.0078},            // c m k
    {0.2118, 0.2119, 0.2235},  // c m y
    {0, 0, 0},                 // c m y k
};

}  // namespace

// A high byte of 0xFF marks a system colour whose index is in the low byte: 0xFF000005 is entry 5,
// "Window". Other values keep their low 24 bits, with red in the lowest byte. The CSS lookup
// delivers red and blue the other way round, so they are swapped: 0xFFF0A010 comes out as
// 0x0010A0F0. An index beyond the table or a name not found gives 0, black.
PlatformColor ResolvePlatformColor(PlatformColor color) {
  if ((color & 0xFF000000u) != 0xFF000000u) return color & 0x00FFFFFFu;
  const uint32_t index = color & 0xFF;
  uint32_t argb = 0;
  if (index < std::size(kSystemColorNames) && core::LookupCssColor(kSystemColorNames[index], argb))
    return (argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16;
  return 0;
}

// --- PDFColor --------------------------------------------------------------------------

PDFColor PDFColor::FromArray(const PDFArray* array) {
  // The number of components is kept, as PDFARGBColor later tells gray, RGB and CMYK apart by it.
  // A null array gives a colour with no components, which converts to black.
  std::vector<double> components;
  if (array) {
    components.reserve(static_cast<size_t>(array->Count()));
    for (const Ref<PDFBase>& element : *array)
      components.push_back(ClipColorComponent(PDFUtils::ConvertToDouble(element.get())));
  }
  return PDFColor(std::move(components));
}

PDFColor PDFColor::FromPlatformColor(PlatformColor color) {
  // Has to be tested before resolving, which reduces any value to 24 bits and would make "no
  // colour" an ordinary one.
  if (color == kColorNone) return Null();
  const PlatformColor rgb = ResolvePlatformColor(color);
  // Red is the lowest byte: 0x000080FF gives red 1, green 128 / 255, about 0.502, and blue 0.
  return PDFColor({(rgb & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0, (rgb >> 16 & 0xFF) / 255.0});
}

PDFColor PDFColor::FromLinear(double value) {
  return PDFColor({ColorComponentTransferFunction(value)});
}

PDFColor PDFColor::FromLinear(double value1, double value2, double value3) {
  return PDFColor({ColorComponentTransferFunction(value1), ColorComponentTransferFunction(value2),
                   ColorComponentTransferFunction(value3)});
}

// Absence of colour is a flag of its own, distinct from black and from a colour without
// components.
PDFColor PDFColor::Null() {
  PDFColor color;
  color.isNull_ = true;
  return color;
}

double PDFColor::ClipColorComponent(double value) {
  // NaN needs its own test, since std::clamp compares with < and would return it unchanged.
  if (std::isnan(value)) return 0;
  return std::clamp(value, 0.0, 1.0);
}

// The sRGB encoding curve: linear 0.5 becomes about 0.735, while 0.001, on the straight section
// near black, becomes 0.01292. The final clip catches rounding at the top of the range.
double PDFColor::ColorComponentTransferFunction(double value) {
  value = ClipColorComponent(value);
  value = value > 0.0031308 ? 1.055 * std::pow(value, 1 / 2.4) - 0.055 : 12.92 * value;
  return ClipColorComponent(value);
}

// Turns CIE XYZ into sRGB components. The Z of the white point selects the matrix: about 0.825 for
// D50 takes the first, about 1.089 for D65 the second. Values outside the sRGB range are clipped
// by the transfer function.
std::vector<double> PDFColor::GetComponents(double x, double y, double z, double whitePointZ) {
  double r, g, b;
  if (whitePointZ < 1) {
    r = 3.1339 * x - 1.617 * y - 0.4906 * z;
    g = -0.9785 * x + 1.916 * y + 0.0333 * z;
    b = 0.072 * x - 0.229 * y + 1.4057 * z;
  } else {
    r = 3.2406 * x - 1.5372 * y - 0.4986 * z;
    g = -0.9689 * x + 1.8758 * y + 0.0415 * z;
    b = 0.0557 * x - 0.204 * y + 1.057 * z;
  }
  return {ColorComponentTransferFunction(r), ColorComponentTransferFunction(g),
          ColorComponentTransferFunction(b)};
}

// Goes through PDFARGBColor, so gray and CMYK colours are converted to RGB on the way. Red 1,
// green 0.2 and blue 0 become 255, 51 and 0, packed as 0x000033FF.
PlatformColor PDFColor::ToColor() const {
  if (isNull_) return kColorNone;
  const PDFARGBColor argb(*this);
  auto channel = [](double v) {
    return static_cast<PlatformColor>(std::clamp(RoundToInt32(v * 255), 0, 255));
  };
  return channel(argb.Red) | channel(argb.Green) << 8 | channel(argb.Blue) << 16;
}

// --- PDFARGBColor ----------------------------------------------------------------------

PDFARGBColor::PDFARGBColor(const PDFColor& color) {
  if (color.IsNull()) {
    *this = Null();
    return;
  }
  const std::vector<double>& c = color.Components();
  // The component count alone decides how the values are read, as PDFColor names no colour space.
  switch (c.size()) {
    case 1:
      Red = Green = Blue = c[0];
      break;
    case 3:
      Red = c[0];
      Green = c[1];
      Blue = c[2];
      break;
    case 4:
      *this = CreateFromCMYK(c[0], c[1], c[2], c[3]);
      break;
    default:
      break;  // black
  }
}

// Interpolates between the sixteen corner colours. Each corner's weight is the product of the ink
// amount where that ink is present and one minus it where absent, so the weights add up to 1. With
// cyan at 0.5 and no other ink, "none" and "c" weigh 0.5 each: red 0.5, green 0.8392, blue about
// 0.9687. Clipping the inks first keeps the weights from going negative.
PDFARGBColor PDFARGBColor::CreateFromCMYK(double c, double m, double y, double k) {
  const double inks[4] = {PDFColor::ClipColorComponent(c), PDFColor::ClipColorComponent(m),
                          PDFColor::ClipColorComponent(y), PDFColor::ClipColorComponent(k)};
  double rgb[3] = {0, 0, 0};
  for (int corner = 0; corner < 16; ++corner) {
    double weight = 1;
    for (int ink = 0; ink < 4; ++ink) {
      // Ink 0, cyan, is read from bit 3 and ink 3, black, from bit 0; this must agree with the row
      // order of kCmykCorners.
      const bool present = (corner >> (3 - ink) & 1) != 0;
      weight *= present ? inks[ink] : 1 - inks[ink];
    }
    for (int channel = 0; channel < 3; ++channel)
      rgb[channel] += weight * kCmykCorners[corner][channel];
  }
  return PDFARGBColor(1, PDFColor::ClipColorComponent(rgb[0]), PDFColor::ClipColorComponent(rgb[1]),
                      PDFColor::ClipColorComponent(rgb[2]));
}

PDFARGBColor PDFARGBColor::Null() {
  PDFARGBColor color;
  color.IsNull = true;
  return color;
}

// Carries over the three channels and nothing else, so the result is always a three-component
// colour.
PDFColor PDFARGBColor::ToPDFColor() const {
  return PDFColor({Red, Green, Blue});
}

}  // namespace qv::pdf
