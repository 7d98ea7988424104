// DrawingML colours, fills, lines and the theme.
#include "spreadsheet/formats/xlsx/xlsx_drawingml.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graphics/color.h"
#include "platform/graphics/color_names.h"
#include "platform/storage/xml_stream_writer.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/xlsx/xlsx_helper.h"
#include "spreadsheet/formats/xlsx/xlsx_package.h"

namespace qv::sheet {

namespace {

using platform::graphics::GPBrush;
using platform::graphics::GPBrushGradientMode;
using platform::graphics::GPBrushStyle;
using platform::graphics::GPPen;

// The DrawingML elements are known by their conventional prefix.
bool IsA(XlsxPartWalker& walker) {
  // Compares just the prefix text, not the namespace bound to it. The answer concerns the element
  // the walker stands on at that moment, so callers ask it inside the ForEachChild callback,
  // before they descend any further.
  return walker.Prefix() == u"a";
}

// Halves move away from zero: 127.5 becomes 128 and -2.5 becomes -3. RoundHalfEven, also used
// below, would turn 2.5 into 2, so the two are not interchangeable. The result has to fit in 32
// bits.
int32_t RoundHalfAway(double v) {
  return static_cast<int32_t>(std::lround(v));
}

// An 8 by 8 two-colour tile, one byte per row from the top. Bit 7 is the leftmost pixel, and a
// clear bit marks a foreground pixel.
struct PatternPreset {
  const char16_t* Name;
  uint8_t Rows[8];
};

// Names must be stored in upper case, because XlsxPatternRows raises the requested name to upper
// case and then looks for an exact match.
constexpr PatternPreset kPatterns[] = {
    {u"DASHDNDIAG", {0x77, 0xBB, 0xDD, 0xEE, 0xFF, 0xFF, 0xFF, 0xFF}},
    {u"DASHHORZ", {0x0F, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF}},
    {u"DASHUPDIAG", {0xEE, 0xDD, 0xBB, 0x77, 0xFF, 0xFF, 0xFF, 0xFF}},
    {u"DASHVERT", {0x7F, 0x7F, 0x7F, 0x7F, 0xF7, 0xF7, 0xF7, 0xF7}},
    {u"DIAGBRICK", {0xFE, 0xFD, 0xFB, 0xF7, 0xE7, 0xDB, 0xBD, 0x7E}},
    {u"DIVOT", {0xEF, 0xF7, 0xEF, 0xFF, 0x7F, 0xFE, 0x7F, 0xFF}},
    {u"DKDNDIAG", {0x33, 0x99, 0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66}},
    {u"DKHORZ", {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF}},
    {u"DKUPDIAG", {0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99, 0x33, 0x66}},
    {u"DKVERT", {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}},
    {u"DOTDMND", {0x7F, 0xFF, 0xDD, 0xFF, 0xF7, 0xFF, 0xDD, 0xFF}},
    {u"DOTGRID", {0x55, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF}},
    {u"HORZBRICK", {0x00, 0x7F, 0x7F, 0x7F, 0x00, 0xF7, 0xF7, 0xF7}},
    {u"LGCHECK", {0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0}},
    {u"LGCONFETTI", {0x4E, 0xCF, 0xFC, 0xE4, 0x27, 0x3F, 0xF3, 0x72}},
    {u"LGGRID", {0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}},
    {u"LTDNDIAG", {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE}},
    {u"LTHORZ", {0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF}},
    {u"LTUPDIAG", {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77}},
    {u"LTVERT", {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}},
    {u"NARHORZ", {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}},
    {u"NARVERT", {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}},
    {u"OPENDMND", {0x7D, 0xBB, 0xD7, 0xEF, 0xD7, 0xBB, 0x7D, 0xFE}},
    {u"PCT05", {0x7F, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF}},
    {u"PCT10", {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF}},
    {u"PCT20", {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}},
    {u"PCT25", {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}},
    {u"PCT30", {0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55, 0xEE}},
    {u"PCT40", {0x55, 0xAA, 0x55, 0xAE, 0x55, 0xAA, 0x55, 0xEA}},
    {u"PCT50", {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
    {u"PCT60", {0x11, 0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA}},
    {u"PCT70", {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
    {u"PCT75", {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
    {u"PCT80", {0x10, 0x00, 0x01, 0x00, 0x10, 0x00, 0x01, 0x00}},
    {u"PCT90", {0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x80}},
    {u"PLAID", {0x55, 0xAA, 0x55, 0xAA, 0x0F, 0x0F, 0x0F, 0x0F}},
    {u"SHINGLE", {0xFC, 0x7B, 0xB7, 0xCF, 0xF3, 0xFD, 0xFE, 0xFE}},
    {u"SMCHECK", {0x66, 0x99, 0x99, 0x66, 0x66, 0x99, 0x99, 0x66}},
    {u"SMCONFETTI", {0x7F, 0xF7, 0xBF, 0xFD, 0xEF, 0xFE, 0xDF, 0xFB}},
    {u"SMGRID", {0x00, 0x77, 0x77, 0x77, 0x00, 0x77, 0x77, 0x77}},
    {u"SOLIDDMND", {0xEF, 0xC7, 0x83, 0x01, 0x83, 0xC7, 0xEF, 0xFF}},
    {u"SPHERE", {0x88, 0x76, 0x70, 0x70, 0x88, 0x67, 0x07, 0x07}},
    {u"TRELLIS", {0x00, 0x99, 0x00, 0x66, 0x00, 0x99, 0x00, 0x66}},
    {u"WAVE", {0xE7, 0xDA, 0x3F, 0xFF, 0xE7, 0xDA, 0x3F, 0xFF}},
    {u"WDDNDIAG", {0x3E, 0x1F, 0x8F, 0xC7, 0xE3, 0xF1, 0xF8, 0x7C}},
    {u"WDUPDIAG", {0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F, 0x1F, 0x3E}},
    {u"WEAVE", {0x77, 0xAB, 0xDD, 0xBA, 0x77, 0xEB, 0xDD, 0xAE}},
    {u"ZIGZAG", {0x7E, 0xBD, 0xDB, 0xE7, 0x7E, 0xBD, 0xDB, 0xE7}},
};

// The order here defines the index into theme.Colors: lt1 is 0, dk1 is 1, accent1 is 4 and
// folHlink is 11. Light comes before dark in both pairs, so reordering the list would change what
// a numeric theme colour refers to.
const std::array<const char16_t*, 12> kThemeColorNames = {
    u"lt1",     u"dk1",     u"lt2",     u"dk2",     u"accent1", u"accent2",
    u"accent3", u"accent4", u"accent5", u"accent6", u"hlink",   u"folHlink"};

}  // namespace

// The theme keeps ownership of the new brush. Each brush is a separate allocation, so the returned
// pointer stays valid while more brushes are added, and ends with Clear.
GPBrush* XLSXReaderThemeData::AddBrush() {
  Brushes.push_back(std::make_unique<GPBrush>());
  return Brushes.back().get();
}

// Ownership and pointer lifetime are the same as for AddBrush.
GPPen* XLSXReaderThemeData::AddPen() {
  Pens.push_back(std::make_unique<GPPen>());
  return Pens.back().get();
}

// The index is zero-based and follows the order of the AddBrush calls. A negative or too large
// index sets `brush` to null and returns false, so callers may pass an index from a document
// unchecked. The theme still owns the result.
bool XLSXReaderThemeData::TryGetBrush(int32_t index, GPBrush*& brush) const {
  brush = index >= 0 && index < static_cast<int32_t>(Brushes.size())
              ? Brushes[static_cast<size_t>(index)].get()
              : nullptr;
  return brush != nullptr;
}

bool XLSXReaderThemeData::TryGetPen(int32_t index, GPPen*& pen) const {
  pen = index >= 0 && index < static_cast<int32_t>(Pens.size())
            ? Pens[static_cast<size_t>(index)].get()
            : nullptr;
  return pen != nullptr;
}

// Frees the brushes and pens too, so pointers obtained from AddBrush, AddPen or the TryGet methods
// must not be used afterwards.
void XLSXReaderThemeData::Clear() {
  Colors.clear();
  ColorMap.clear();
  Brushes.clear();
  Pens.clear();
}

// Swaps the byte order: Color holds red in its lowest byte, while the result is ARGB with blue
// lowest. Red, 0x0000FF, with alpha 255 gives 0xFFFF0000. The two special colours are tested first
// because they are not RGB values, and they ignore `alpha`.
uint32_t XlsxColorToAlphaColor(Color color, uint8_t alpha) {
  if (color == clNone) return 0;
  if (color == clDefault) return 0x00FFFFFF;  // the reserved default alpha colour
  const Color rgb = platform::graphics::ColorToRGB(color);
  return (uint32_t{alpha} << 24) | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Reverses the byte swap and drops the alpha: 0x80FF0000 gives 0x0000FF. The two reserved values
// must be compared as whole numbers before the alpha is lost, since opaque black and opaque white
// differ from them in that byte alone.
Color XlsxAlphaColorToColor(uint32_t argb) {
  if (argb == 0) return clNone;
  if (argb == 0x00FFFFFF) return clDefault;
  return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

// The walker must stand on the parent of the colour element, such as solidFill, gs or fgClr.
// Modifiers are gathered first and applied after the walk, so their order in the document has no
// effect. If there are several colour children, the last one supplies the base. The result is 0
// when no usable colour is found.
uint32_t XlsxReadAdvancedColor(XlsxPartWalker& walker, const XLSXReaderThemeData& theme) {
  Color base = clDefault;
  int32_t alpha = 255;
  bool hasLumMod = false, hasLumOff = false, hasShade = false;
  double lumMod = 0, lumOff = 0, shade = 0;
  bool found = false;
  walker.ForEachChild([&](std::string_view name) {
    if (!IsA(walker)) return;
    const bool srgb = name == "srgbClr", scheme = name == "schemeClr", sys = name == "sysClr";
    if (!srgb && !scheme && !sys) return;
    found = true;
    if (srgb) base = XLSXUtils::DecodeColor(walker.Attr("val"));
    if (scheme) {
      auto it = theme.ColorMap.find(walker.Attr("val"));
      // A scheme name the theme does not know becomes clNone and so ends as 0. The theme's
      // ColorMap therefore has to be filled before colours that refer to it are read.
      base = it == theme.ColorMap.end() ? clNone : it->second;
    }
    if (sys) base = XLSXUtils::DecodeColor(walker.Attr("lastClr"));
    // A system colour is taken as its stored lastClr value, and its child modifiers, alpha
    // included, are not read.
    if (sys) return;
    walker.ForEachChild([&](std::string_view modifier) {
      if (!IsA(walker)) return;
      const int32_t v = walker.AttrInt("val", 0);
      // The value is in thousandths of a percent: 50000 gives 127.5, which rounds to 128. The
      // clamp keeps out-of-range input from wrapping when the result is cast to a byte.
      if (modifier == "alpha") alpha = std::clamp(RoundHalfAway(v * 255.0 / 100000), 0, 255);
      if (modifier == "lumMod") hasLumMod = true, lumMod = XLSXUtils::DecodePercents(v);
      if (modifier == "lumOff") hasLumOff = true, lumOff = XLSXUtils::DecodePercents(v);
      if (modifier == "shade") hasShade = true, shade = XLSXUtils::DecodePercents(v);
    });
  });
  // The special colours have no channels to modify, so they leave here before the HSL step, and
  // any alpha read with them is dropped.
  if (!found || base == clNone || base == clDefault) return 0;
  Color rgb = platform::graphics::ColorToRGB(base);
  if (hasLumMod || hasLumOff) {
    double h, s, l;
    SpreadSheetColorHelper::ToHsl(rgb, h, s, l);
    // The multiplier goes before the offset. With a lightness of 0.4, lumMod 60 and lumOff 40, the
    // result is 0.4 * 0.6 + 0.4 = 0.64. Intermediate values may pass 1, so the clamp waits until
    // both steps are done.
    if (hasLumMod) l = l * lumMod / 100;
    if (hasLumOff) l = l + lumOff / 100;
    rgb = SpreadSheetColorHelper::FromHsl(h, s, std::clamp(l, 0.0, 1.0));
  }
  if (hasShade) {
    const int32_t p = static_cast<int32_t>(shade);
    const auto mix = [p](uint32_t c) {
      return static_cast<uint32_t>(
          std::min(255, RoundHalfAway(c * p / 100.0) + RoundHalfAway(128 * (100 - p) / 100.0)));
    };
    rgb = mix(rgb & 0xFF) | (mix((rgb >> 8) & 0xFF) << 8) | (mix((rgb >> 16) & 0xFF) << 16);
  }
  return XlsxColorToAlphaColor(rgb, static_cast<uint8_t>(alpha));
}

// The match ignores ASCII case, so "ltHorz" finds "LTHORZ". When the name is unknown the function
// returns false and leaves `rows` unwritten, so the caller must not read it.
bool XlsxPatternRows(StringView preset, uint8_t rows[8]) {
  String upper(preset);
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  for (const PatternPreset& p : kPatterns)
    if (upper == p.Name) {
      std::copy(p.Rows, p.Rows + 8, rows);
      return true;
    }
  return false;
}

// Returns whether `name` is a fill element, not whether the fill could be built: an unknown
// pattern or a missing picture still returns true with a clear brush. XlsxReadLine relies on this
// to tell fills from its other children. On false the brush is untouched.
bool XlsxReadFill(XlsxPartWalker& walker, std::string_view name, const XLSXReaderThemeData& theme,
                  GPBrush& brush, const XlsxImageLoader& loadImage, const XlsxWarning& warn) {
  if (!IsA(walker)) return false;
  if (name == "noFill") {
    brush.Style = GPBrushStyle::gpbsClear;
    return true;
  }
  if (name == "solidFill") {
    brush.Style = GPBrushStyle::gpbsSolid;
    brush.Color = XlsxReadAdvancedColor(walker, theme);
    return true;
  }
  if (name == "gradFill") {
    brush.Style = GPBrushStyle::gpbsGradient;
    // The direction is noted during the walk and applied after it, so it does not matter whether
    // lin comes before or after gsLst.
    bool reverse = false;
    walker.ForEachChild([&](std::string_view child) {
      if (!IsA(walker)) return;
      if (child == "gsLst") {
        brush.GradientPoints.clear();
        walker.ForEachChild([&](std::string_view stop) {
          if (!IsA(walker) || stop != "gs") return;
          // Positions are in thousandths of a percent: 50000 becomes 50 and then 0.5. The clamp
          // keeps offsets within 0 to 1.
          const double pos = std::clamp(walker.AttrInt("pos", 0) / 1000.0, 0.0, 100.0) / 100.0;
          const uint32_t color = XlsxReadAdvancedColor(walker, theme);
          brush.GradientPoints.push_back({static_cast<float>(pos), color});
        });
      } else if (child == "lin") {
        const int32_t degrees = XLSXUtils::DecodePositiveFixedAngle(walker.AttrInt("ang", 0));
        // Snaps the angle to the nearest eighth of a turn, as the brush knows four directions. 90
        // degrees gives 2, vertical; 225 gives 5, the forward diagonal run backwards. From 338
        // degrees up the result is 8, which falls to the default and is not reversed, just like 0.
        const int32_t k = RoundHalfEven(degrees / 45.0);
        switch (k) {
          case 1:
          case 5:
            brush.GradientMode = GPBrushGradientMode::gpbgmForwardDiagonal;
            break;
          case 2:
          case 6:
            brush.GradientMode = GPBrushGradientMode::gpbgmVertical;
            break;
          case 3:
          case 7:
            brush.GradientMode = GPBrushGradientMode::gpbgmBackwardDiagonal;
            break;
          default:
            brush.GradientMode = GPBrushGradientMode::gpbgmHorizontal;
            break;
        }
        reverse = k >= 4 && k <= 7;
      }
    });
    if (reverse) std::reverse(brush.GradientPoints.begin(), brush.GradientPoints.end());
    return true;
  }
  if (name == "pattFill") {
    const String preset = walker.Attr("prst");
    // A colour that is absent stays 0, which is fully transparent.
    uint32_t fore = 0, back = 0;
    walker.ForEachChild([&](std::string_view child) {
      if (!IsA(walker)) return;
      if (child == "fgClr") fore = XlsxReadAdvancedColor(walker, theme);
      if (child == "bgClr") back = XlsxReadAdvancedColor(walker, theme);
    });
    uint8_t rows[8];
    // Without rows there is nothing to paint, so an unknown preset becomes a clear fill and gives
    // no warning.
    if (!XlsxPatternRows(preset, rows)) {
      brush.Style = GPBrushStyle::gpbsClear;
      return true;
    }
    std::vector<uint32_t> pixels(64);
    // Expands the bits into one entry per pixel, row by row. Column 0 takes bit 7 and column 7
    // takes bit 0, so the shift must run downwards or the pattern would be mirrored.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) pixels[static_cast<size_t>(y * 8 + x)] = (rows[y] >> (7 - x)) & 1;
    // A 0 bit takes the foreground colour.
    SetTwoColorTexture(brush, 8, 8, back, fore, pixels);
    return true;
  }
  if (name == "blipFill") {
    // Clear is the starting state, and the style changes to texture only once a picture has been
    // obtained. A missing blip, an empty loader or a failed load therefore leaves a clear brush
    // rather than a texture style with no image.
    brush.Style = GPBrushStyle::gpbsClear;
    walker.ForEachChild([&](std::string_view child) {
      if (!IsA(walker) || child != "blip") return;
      const String id = walker.AttrNs(
          "embed", u"http://schemas.openxmlformats.org/officeDocument/2006/relationships");
      std::shared_ptr<const platform::graphics::Image> image = loadImage ? loadImage(id) : nullptr;
      if (!image) {
        if (warn) warn(u"Picture \"" + walker.PartName() + u":" + id + u"\" cannot be found");
        return;
      }
      brush.Style = GPBrushStyle::gpbsTexture;
      brush.Texture = std::move(image);
    });
    return true;
  }
  return false;
}

// Changes just what the element specifies: a pen keeps its earlier width, brush or dash style
// where the matching attribute or child is absent.
void XlsxReadLine(XlsxPartWalker& walker, const XLSXReaderThemeData& theme, GPPen& pen,
                  const XlsxImageLoader& loadImage, const XlsxWarning& warn) {
  if (walker.HasAttr("w")) {
    // The fallback of -1 marks text that does not parse, so malformed and negative widths are both
    // skipped. Widths are in EMU, and 9525 EMU make 1/96 inch: 19050 gives 2.
    const int32_t w = XlsxParseInt(walker.Attr("w"), -1);
    if (w >= 0) pen.Width = static_cast<float>(w / 9525.0);
  }
  walker.ForEachChild([&](std::string_view child) {
    if (XlsxReadFill(walker, child, theme, pen.Brush, loadImage, warn)) return;
    if (IsA(walker) && child == "prstDash")
      pen.Style = SpreadSheetXLSXHelper::StringToPenStyle(walker.Attr("val"));
  });
}

// Colours have to be in ColorMap before the format scheme is read, because its fills and lines
// resolve scheme names through that map. Elements are handled in document order, so this depends
// on clrScheme coming before fmtScheme.
void XlsxReadTheme(XlsxPartWalker& walker, XLSXReaderThemeData& theme, const XlsxWarning& warn) {
  walker.ForEachChild([&](std::string_view elements) {
    if (!IsA(walker) || elements != "themeElements") return;
    walker.ForEachChild([&](std::string_view part) {
      if (!IsA(walker)) return;
      if (part == "clrScheme") {
        walker.ForEachChild([&](std::string_view colorName) {
          // The name is copied before the nested walk because it is needed after it, as the map
          // key.
          const String name = core::U16(std::string(colorName));
          Color color = clDefault;
          walker.ForEachChild([&](std::string_view kind) {
            if (!IsA(walker)) return;
            if (kind == "srgbClr") {
              const String v = walker.Attr("val");
              // Text that cannot be decoded leaves clNone, whereas an unresolved system colour
              // further down keeps clDefault.
              color = XLSXUtils::DecodeColor(v);
              if (color == clNone && warn) warn(u"The \"" + v + u"\" color value is not supported");
            } else if (kind == "sysClr") {
              const String v = walker.Attr("val");
              uint32_t system = 0;
              // Here the system colour is looked up by name with "cl" put in front, so "window" is
              // sought as "clwindow". XlsxReadAdvancedColor uses lastClr instead.
              if (platform::graphics::IdentToColor(u"cl" + v, system))
                color = static_cast<Color>(platform::graphics::ColorToRGB(system));
              else if (warn)
                warn(u"The \"" + v + u"\" color value is not supported");
            }
          });
          theme.ColorMap[name] = color;
        });
        theme.Colors.clear();
        for (const char16_t* n : kThemeColorNames) {
          auto it = theme.ColorMap.find(n);
          // A colour the scheme lacks is entered as clDefault, so theme.Colors gets all twelve
          // entries and its indexes do not shift.
          if (it == theme.ColorMap.end()) it = theme.ColorMap.emplace(n, clDefault).first;
          theme.Colors.push_back(it->second);
        }
        // These aliases are set after the loop above, which guarantees that their sources exist.
        // They live in the map alone and have no index in theme.Colors.
        theme.ColorMap[u"tx1"] = theme.ColorMap[u"dk1"];
        theme.ColorMap[u"tx2"] = theme.ColorMap[u"dk2"];
        theme.ColorMap[u"bg1"] = theme.ColorMap[u"lt1"];
        theme.ColorMap[u"bg2"] = theme.ColorMap[u"lt2"];
        // The placeholder colour in theme fills and lines is resolved once, at load time, to
        // accent1.
        theme.ColorMap[u"phClr"] = theme.ColorMap[u"accent1"];
      } else if (part == "fmtScheme") {
        walker.ForEachChild([&](std::string_view list) {
          if (!IsA(walker)) return;
          if (list == "fillStyleLst") {
            walker.ForEachChild([&](std::string_view fill) {
              if (fill != "solidFill" && fill != "blipFill" && fill != "gradFill" &&
                  fill != "pattFill" && fill != "noFill")
                return;
              // The brush is added before its fill is read, so a fill that ends up clear still
              // takes its place in the list and later indexes stay right. No image loader is
              // passed, so a picture fill in the theme stays clear.
              XlsxReadFill(walker, fill, theme, *theme.AddBrush(), nullptr, warn);
            });
          } else if (list == "lnStyleLst") {
            walker.ForEachChild([&](std::string_view) {
              XlsxReadLine(walker, theme, *theme.AddPen(), nullptr, warn);
            });
          }
        });
      }
    });
  });
}

// ---- Writing --------------------------------------------------------------------------------

void XlsxWriteColor(platform::storage::XmlStreamWriter& w, uint32_t argb) {
  char hex[8];
  static const char kHex[] = "0123456789ABCDEF";
  // Takes the six colour digits from the highest down: 0xFF336699 gives "336699". The buffer has
  // no terminator, hence the explicit length below.
  for (int i = 0; i < 6; ++i) hex[i] = kHex[(argb >> (20 - 4 * i)) & 15];
  w.StartElement("a:srgbClr");
  w.WriteAttributeAscii("val", std::string_view(hex, 6));
  const uint32_t alpha = argb >> 24;
  // Full opacity is left implicit. An alpha of 128 is written as 50196, which
  // XlsxReadAdvancedColor rounds back to 128.
  if (alpha != 255) {
    w.StartElement("a:alpha");
    w.WriteAttributeInt("val", RoundHalfAway(alpha * 100000.0 / 255));
    w.EndElement();
  }
  w.EndElement();
}

// Emits one complete fill element. There is no pattFill branch, so a pattern that was read is not
// written back as a preset. `imageId` may be empty, in which case a texture is written without a
// picture reference.
void XlsxWriteFill(platform::storage::XmlStreamWriter& w, const GPBrush& brush,
                   const std::function<String(const platform::graphics::Image&)>& imageId) {
  if (brush.IsEmpty() || brush.Style == GPBrushStyle::gpbsClear) {
    w.StartElement("a:noFill");
    w.EndElement();
    return;
  }
  switch (brush.Style) {
    case GPBrushStyle::gpbsSolid:
      w.StartElement("a:solidFill");
      XlsxWriteColor(w, brush.Color);
      w.EndElement();
      return;
    case GPBrushStyle::gpbsGradient: {
      w.StartElement("a:gradFill");
      if (!brush.GradientPoints.empty()) {
        w.StartElement("a:gsLst");
        const auto stop = [&](int64_t pos, uint32_t color) {
          w.StartElement("a:gs");
          w.WriteAttributeInt("pos", pos);
          XlsxWriteColor(w, color);
          w.EndElement();
        };
        // Ends the brush does not define are closed with fully transparent stops, so the list
        // covers 0 to 100000. Points starting at 0.25 get an extra stop at 0.
        if (brush.GradientPoints.front().Offset != 0) stop(0, 0);
        for (const auto& p : brush.GradientPoints)
          stop(static_cast<int64_t>(p.Offset * 1000) * 100, p.Color);
        if (brush.GradientPoints.back().Offset != 1) stop(100000, 0);
        w.EndElement();
      }
      // Uses the angles from which XlsxReadFill derives the same modes; horizontal keeps 0.
      int32_t degrees = 0;
      switch (brush.GradientMode) {
        case GPBrushGradientMode::gpbgmVertical:
          degrees = 90;
          break;
        case GPBrushGradientMode::gpbgmForwardDiagonal:
          degrees = 45;
          break;
        case GPBrushGradientMode::gpbgmBackwardDiagonal:
          degrees = 135;
          break;
        default:
          break;
      }
      w.StartElement("a:lin");
      w.WriteAttributeInt("ang", XLSXUtils::EncodePositiveFixedAngle(degrees));
      w.WriteAttributeAscii("scaled", "1");
      w.EndElement();
      w.EndElement();
      return;
    }
    case GPBrushStyle::gpbsTexture: {
      w.StartElement("a:blipFill");
      w.WriteAttributeAscii("rotWithShape", "1");
      w.StartElement("a:blip");
      if (brush.Texture && !brush.Texture->Empty() && imageId) {
        // The r prefix is declared on the blip itself, ahead of the attribute that uses it, so the
        // fill does not depend on an outer element declaring it.
        w.WriteNamespace("r",
                         "http://schemas.openxmlformats.org/officeDocument/2006/relationships");
        w.WriteAttribute("r:embed", imageId(*brush.Texture));
      }
      w.EndElement();
      w.StartElement("a:srcRect");
      w.EndElement();
      w.StartElement("a:tile");
      w.WriteAttributeAscii("tx", "0");
      w.WriteAttributeAscii("ty", "0");
      w.WriteAttributeAscii("sx", "100000");
      w.WriteAttributeAscii("sy", "100000");
      w.WriteAttributeAscii("flip", "none");
      w.WriteAttributeAscii("algn", "tl");
      w.EndElement();
      w.EndElement();
      return;
    }
    case GPBrushStyle::gpbsClear:
      return;
  }
}

void XlsxWriteLine(platform::storage::XmlStreamWriter& w, const GPPen& pen,
                   const std::function<String(const platform::graphics::Image&)>& imageId) {
  w.StartElement("a:ln");
  // The inverse of the width conversion in XlsxReadLine: 2 gives 19050. Attributes have to be
  // written before the fill, since a child element closes the start tag.
  w.WriteAttributeInt("w", RoundHalfEven(pen.Width * 9525.0));
  XlsxWriteFill(w, pen.Brush, imageId);
  // A solid line is expressed by leaving the dash element out. When present, it follows the fill,
  // as the schema orders them.
  if (pen.Style != platform::graphics::GPPenStyle::gppsSolid) {
    w.StartElement("a:prstDash");
    w.WriteAttributeAscii("val", SpreadSheetXLSXHelper::PenStyleToString(pen.Style));
    w.EndElement();
  }
  w.EndElement();
}

}  // namespace qv::sheet
