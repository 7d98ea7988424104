/*
 * Turns the drawing and conditional format elements of a spreadsheet document into model objects.
 * DrawingStyles first collects named gradients, hatches, images and dashes; ReadGraphic then
 * resolves those names into pointers, so the definitions have to be read before the graphic styles
 * that use them. ReadDrawing creates a container in the sheet, picks its kind from the element's
 * children, anchors it and applies the GraphicStyle through ApplyToBrush and ApplyToPen.
 * ReadConditionalFormat works apart from the drawings: it creates each rule on the first target
 * area and widens the new rules to the whole area list at the end. Small parsers at the top handle
 * numbers, angles and cell addresses for both halves and mostly answer bad text with a fallback or
 * false.
 */
#include "spreadsheet/formats/ods/ods_drawings.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/stream.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/conditionalformatting/icon_sets.h"
#include "spreadsheet/conditionalformatting/scale_rules.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/ods/ods_formula.h"
#include "spreadsheet/formats/ods/ods_styles.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/areas_and_vectors.h"
#include "spreadsheet/values/spreadsheet_errors.h"

namespace qv::sheet::ods {

using core::String;
using core::StringView;
using platform::graphics::GPBrush;
using platform::graphics::GPBrushGradientMode;
using platform::graphics::GPBrushStyle;
using platform::graphics::GPPen;
using platform::graphics::GPPenStyle;

namespace {

// A model colour (0x00BBGGRR) as an opaque ARGB colour.
uint32_t ODSArgb(Color color) {
  // Swaps the red and blue bytes and forces alpha to 0xFF: 0x00C07020 becomes 0xFF2070C0. Whatever
  // the model colour carries in its top byte is dropped.
  return 0xFF000000u | ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// The whole text has to be consumed by strtod, so "12", "-1.5" and "1e3" parse while "", "12cm"
// and "inf" give the fallback.
double ODSNumber(StringView text, double fallback) {
  const std::string s = core::U8(String(text));
  char* end = nullptr;
  const double value = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(value) ? value : fallback;
}

// Parses as a double and cuts the fraction, so "2.9" gives 2. NaN marks unreadable text, which
// lets the caller's fallback be used; the same happens from 2e9 upwards in size. A result that was
// parsed therefore fits in 32 bits, which the casts in this code rely on.
int64_t ODSInteger(StringView text, int64_t fallback) {
  const double value = ODSNumber(text, std::nan(""));
  return std::isfinite(value) && std::fabs(value) < 2e9 ? static_cast<int64_t>(value) : fallback;
}

// An angle ("450" in tenths of a degree, or "45deg", "0.78rad") in degrees.
double ODSAngle(const String& text) {
  // The length test keeps at least one character in front of the unit. "450" and "45deg" both give
  // 45, "0.78rad" gives about 44.7, and an unreadable number gives 0.
  if (text.size() > 3 && text.ends_with(u"deg"))
    return ODSNumber(text.substr(0, text.size() - 3), 0);
  if (text.size() > 3 && text.ends_with(u"rad"))
    return ODSNumber(text.substr(0, text.size() - 3), 0) * 180 / std::numbers::pi;
  return ODSNumber(text, 0) / 10;
}

// A colour scaled by an intensity percentage below 100.
uint32_t ODSIntensity(Color color, const String* intensity) {
  // Each channel is scaled by integer division while alpha stays opaque: 0xFF at 50 percent
  // becomes 255 * 50 / 100 = 127. A missing intensity counts as full strength.
  uint32_t argb = ODSArgb(color);
  if (!intensity) return argb;
  const int32_t p = StringToPercents(*intensity);
  if (p >= 100) return argb;
  uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) out |= (((argb >> shift) & 0xFF) * uint32_t(p) / 100) << shift;
  return out;
}

// "A1" or "$A$1": a row and column inside the sheet.
bool ODSParseCellAddress(StringView text, int32_t& row, int32_t& column) {
  // Reads at most four letters and eight digits, which keeps the sums far from overflow, and then
  // requires the end of the text. The outputs are written only on success, so callers keep their
  // initial values when parsing fails.
  size_t p = 0;
  if (p < text.size() && text[p] == u'$') ++p;
  int64_t c = 0;
  const size_t letters = p;
  while (p < text.size() && p - letters < 4) {
    char16_t ch = text[p];
    if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - u'a' + u'A');
    if (ch < u'A' || ch > u'Z') break;
    // Column letters are base 26 with digits 1 to 26 and no zero: "AB" is 1 * 26 + 2 = 28, which
    // becomes column index 27 after the final subtraction.
    c = c * 26 + (ch - u'A' + 1);
    ++p;
  }
  if (p == letters) return false;
  if (p < text.size() && text[p] == u'$') ++p;
  int64_t r = 0;
  const size_t digits = p;
  while (p < text.size() && text[p] >= u'0' && text[p] <= u'9' && p - digits < 8)
    r = r * 10 + (text[p++] - u'0');
  // Text left over after the digits, as in "A1x", fails here. Rows are counted from 1 in the text,
  // so row 0 is refused and the largest accepted number is one above the highest index.
  if (p == digits || p != text.size() || r < 1 || r > int64_t{kMaxRowIndex} + 1 ||
      c > int64_t{kMaxColumnIndex} + 1)
    return false;
  row = static_cast<int32_t>(r - 1);
  column = static_cast<int32_t>(c - 1);
  return true;
}

// "A1:B5" or "A1" (sheet names already taken off).
bool ODSParseAreaText(StringView text, Area& area) {
  // Without a colon the position is npos, and substr(0, npos) hands the whole text to the first
  // address.
  const size_t colon = text.find(u':');
  int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
  if (!ODSParseCellAddress(text.substr(0, colon), r1, c1)) return false;
  if (colon == StringView::npos) {
    r2 = r1;
    c2 = c1;
  } else if (!ODSParseCellAddress(text.substr(colon + 1), r2, c2)) {
    return false;
  }
  // Area takes left, top, right, bottom. Sorting the corners makes "B5:A1" the same area as
  // "A1:B5".
  area = Area{std::min(c1, c2), std::min(r1, r2), std::max(c1, c2), std::max(r1, r2)};
  return true;
}

}  // namespace

// Sorts an angle in degrees into one of four directions by rounding to the nearest multiple of 45.
// Opposite directions share a mode because a line has no front or back: -90 is folded to 270,
// octant 6, which is vertical just like 90.
GPBrushGradientMode AngleClass(double degrees) {
  // Infinity and NaN have to leave early, since fmod would yield NaN and the rounding to an
  // integer would have no meaning.
  if (!std::isfinite(degrees)) return GPBrushGradientMode::gpbgmHorizontal;
  degrees = std::fmod(degrees, 360);
  if (degrees < 0) degrees += 360;
  // The octant can reach 8 for angles just below 360. It falls into the default case together with
  // 0 and 4, so 350 degrees is horizontal.
  const int32_t octant = RoundHalfEven(degrees / 45);
  switch (octant) {
    case 1:
    case 5:
      return GPBrushGradientMode::gpbgmForwardDiagonal;
    case 2:
    case 6:
      return GPBrushGradientMode::gpbgmVertical;
    case 3:
    case 7:
      return GPBrushGradientMode::gpbgmBackwardDiagonal;
    default:
      return GPBrushGradientMode::gpbgmHorizontal;
  }
}

// Draws a hatch as a small square tile that a texture brush can repeat: '#' becomes the line
// colour and the rest keeps the fill colour. Each tile has as many columns as rows, because the
// row count is used for both dimensions. A new image is built on each call; only the patterns are
// shared.
std::shared_ptr<const platform::graphics::Image> HatchBitmap(BrushPattern pattern,
                                                             uint32_t lineColor,
                                                             uint32_t fillColor) {
  static const std::vector<std::string> kCell = {"..#", "..#", "###"};
  static const std::vector<std::string> kDiagonal = {".#..", "#.#.", "...#", "#.#."};
  static const std::vector<std::string> kSingle0 = {"...", "...", "###"};
  static const std::vector<std::string> kSingle45 = {"...#...#", "..#...#.", ".#...#..",
                                                     "#...#...", "...#...#", "..#...#.",
                                                     ".#...#..", "#...#..."};
  static const std::vector<std::string> kSingle90 = {"..#", "..#", "..#"};
  static const std::vector<std::string> kSingle135 = {"#...#...", ".#...#..", "..#...#.",
                                                      "...#...#", "#...#...", ".#...#..",
                                                      "..#...#.", "...#...#"};
  static const std::vector<std::string> kTriple = {"####", "#...", "#..#", "#.#."};
  // A single diagonal in a 26 by 26 tile, filled from the bottom left (row 25, column 0) to the
  // top right (row 0, column 25). It is built once, on first use.
  static const std::vector<std::string> kSingle45Wide = [] {
    std::vector<std::string> rows(26, std::string(26, '.'));
    for (int i = 0; i < 26; ++i) rows[static_cast<size_t>(25 - i)][static_cast<size_t>(i)] = '#';
    return rows;
  }();
  // Starting with a valid tile keeps the pointer usable even for a pattern value that no case
  // handles.
  const std::vector<std::string>* rows = &kSingle0;
  switch (pattern) {
    case BrushPattern::Cell:
      rows = &kCell;
      break;
    case BrushPattern::Diagonal:
      rows = &kDiagonal;
      break;
    case BrushPattern::Single0:
      rows = &kSingle0;
      break;
    case BrushPattern::Single45:
      rows = &kSingle45;
      break;
    case BrushPattern::Single45Wide:
      rows = &kSingle45Wide;
      break;
    case BrushPattern::Single90:
      rows = &kSingle90;
      break;
    case BrushPattern::Single135:
      rows = &kSingle135;
      break;
    case BrushPattern::Triple:
      rows = &kTriple;
      break;
  }
  const auto size = static_cast<int32_t>(rows->size());
  platform::imaging::Bitmap bitmap(size, size, fillColor);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x)
      if ((*rows)[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#')
        bitmap.SetPixel(x, y, lineColor);
  auto image = std::make_shared<platform::graphics::Image>();
  image->SetBitmap(std::move(bitmap));
  return image;
}

// ---- Drawing styles -------------------------------------------------------------------------

void DrawingStyles::ReadGradient(const Element& e) {
  // A repeated name reuses its entry, and the assignments below overwrite its colours and mode.
  GradientStyle& g = gradients_[e.Attr(kDrawNs, "name")];
  g.Color1 = ODSIntensity(StringToColor(e.Attr(kDrawNs, "start-color")),
                          e.Find(kDrawNs, "start-intensity"));
  g.Color2 =
      ODSIntensity(StringToColor(e.Attr(kDrawNs, "end-color")), e.Find(kDrawNs, "end-intensity"));
  // The file's angle is turned back by 90 degrees before it is classed: "900" is 90, then 0, so
  // horizontal, while "0" or a missing angle becomes -90 and so vertical.
  g.Mode = AngleClass(ODSAngle(e.Attr(kDrawNs, "angle")) - 90);
}

void DrawingStyles::ReadHatch(const Element& e) {
  // The style attribute decides first: triple has one tile, double has an upright and a slanted
  // one, and anything else counts as a single line whose direction comes from the rotation.
  HatchStyle& h = hatches_[e.Attr(kDrawNs, "name")];
  h.LineColor = StringToColor(e.Attr(kDrawNs, "color"));
  const String style = e.Attr(kDrawNs, "style");
  const String rotation = e.Attr(kDrawNs, "rotation");
  if (style == u"triple") {
    h.Pattern = BrushPattern::Triple;
  } else if (style == u"double") {
    // The rotation is taken in tenths of a degree here, so multiples of 900 give the upright grid
    // and "450" the slanted one. A missing rotation reads as 0 and gives the upright grid.
    h.Pattern = ODSInteger(rotation, 0) % 900 == 0 ? BrushPattern::Cell : BrushPattern::Diagonal;
  } else {
    // Unlike the gradient angle, the rotation is classed without the 90 degree shift: "450" leads
    // to Single45 and "1350" to Single135.
    switch (AngleClass(ODSAngle(rotation))) {
      case GPBrushGradientMode::gpbgmHorizontal:
        h.Pattern = BrushPattern::Single0;
        break;
      case GPBrushGradientMode::gpbgmVertical:
        h.Pattern = BrushPattern::Single90;
        break;
      case GPBrushGradientMode::gpbgmBackwardDiagonal:
        h.Pattern = BrushPattern::Single135;
        break;
      case GPBrushGradientMode::gpbgmForwardDiagonal:
        // Only this direction has two tiles, so it is the only one where the distance between
        // lines matters: below 11 selects the 8 pixel tile, from 11 on the 26 pixel one.
        h.Pattern = StringToSize(e.Attr(kDrawNs, "distance")) < 11 ? BrushPattern::Single45
                                                                   : BrushPattern::Single45Wide;
        break;
    }
  }
}

void DrawingStyles::ReadImage(const Element& e,
                              const std::function<std::vector<uint8_t>(const String&)>& readEntry) {
  // Keeps the raw bytes only. Decoding waits until ApplyToBrush, so a broken image does not
  // disturb the reading of styles.
  images_[e.Attr(kDrawNs, "name")].Data = readEntry(e.Attr(kXlinkNs, "href"));
}

void DrawingStyles::ReadStrokeDash(const Element& e) {
  // Reduces a free dash description, two groups of dots with a count and a length each, to one of
  // four pen styles. Negative or unreadable counts become 0.
  int64_t d1 = std::max<int64_t>(ODSInteger(e.Attr(kDrawNs, "dots1"), 0), 0);
  int64_t d2 = std::max<int64_t>(ODSInteger(e.Attr(kDrawNs, "dots2"), 0), 0);
  int32_t l1 = StringToSize(e.Attr(kDrawNs, "dots1-length"));
  int32_t l2 = StringToSize(e.Attr(kDrawNs, "dots2-length"));
  // A group that has dots but no length still has to count as present, so its length is raised to
  // 1; the tests below recognise a group by its length.
  if (d1 > 0) l1 = std::max(l1, 1);
  if (d2 > 0) l2 = std::max(l2, 1);
  // Makes the first group the longer one and moves the counts along with the lengths. Two dots of
  // length 2 with one dot of length 8 become l1 = 8, l2 = 2, d2 = 2, which ends as a dash followed
  // by two dots.
  if (l2 > 0 && l1 < l2) {
    std::swap(l1, l2);
    std::swap(d1, d2);
  }
  GPPenStyle& style = dashes_[e.Attr(kDrawNs, "name")].Style;
  // A short second group means dots between dashes, and its count chooses one or two. Otherwise
  // the longer length alone decides: below 5 is dotted, from 5 on dashed. Two long groups, say 10
  // and 6, therefore give plain dashes.
  if (l2 != 0 && l2 < 5)
    style = d2 < 2 ? GPPenStyle::gppsDashDot : GPPenStyle::gppsDashDotDot;
  else
    style = l1 < 5 ? GPPenStyle::gppsDot : GPPenStyle::gppsDash;
}

// Fills the graphic style of this name from its properties. References to gradients, images,
// hatches and dashes are looked up at once and kept as pointers into this object's maps, so the
// style may be used only while those entries live.
void DrawingStyles::ReadGraphic(const String& name, const Element& p) {
  GraphicStyle& g = graphics_[name];
  // A name read before starts again from the defaults, so no setting of the earlier definition
  // survives in fields that are skipped below, such as the stroke fields when the stroke is
  // "none".
  g = GraphicStyle();
  const String fill = p.Attr(kDrawNs, "fill");
  // Anything not listed, including a missing attribute, is treated as a solid fill.
  g.Fill = fill == u"gradient" ? FillMode::Gradient
           : fill == u"bitmap" ? FillMode::Texture
           : fill == u"none"   ? FillMode::Clear
           : fill == u"hatch"  ? FillMode::Hatch
                               : FillMode::Solid;
  // An unknown name gives null instead of an error, and ApplyToBrush and ApplyToPen then leave the
  // matching brush or pen setting alone.
  const auto find = [](const auto& map, const String& key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
  };
  switch (g.Fill) {
    case FillMode::Solid:
      g.FillColor = StringToColor(p.Attr(kDrawNs, "fill-color"));
      break;
    case FillMode::Gradient:
      g.FillGradient = find(gradients_, p.Attr(kDrawNs, "fill-gradient-name"));
      break;
    case FillMode::Texture:
      g.FillTexture = find(images_, p.Attr(kDrawNs, "fill-image-name"));
      break;
    case FillMode::Hatch:
      g.FillHatch = find(hatches_, p.Attr(kDrawNs, "fill-hatch-name"));
      // The background colour counts only when the hatch is declared solid. clNone records that
      // there is none, and ApplyToBrush paints white behind the lines in that case.
      g.FillColor = p.Attr(kDrawNs, "fill-hatch-solid") == u"true"
                        ? StringToColor(p.Attr(kDrawNs, "fill-color"))
                        : clNone;
      break;
    case FillMode::Clear:
      break;
  }
  const String stroke = p.Attr(kDrawNs, "stroke");
  // A missing stroke attribute still draws a line; only "none" turns it off.
  if (stroke != u"none") {
    g.Stroke = true;
    // Widths that convert to 0 are raised to 1, so a very thin line stays visible.
    g.StrokeWidth = static_cast<float>(std::max(1, StringToSize(p.Attr(kSvgNs, "stroke-width"))));
    const String* color = p.Find(kSvgNs, "stroke-color");
    const String* opacity = p.Find(kSvgNs, "stroke-opacity");
    // The percentage is clamped before it is scaled to a byte: 50 percent gives 50 * 255 / 100 =
    // 127, and no opacity attribute means 255.
    const uint32_t alpha =
        static_cast<uint32_t>(std::clamp(opacity ? StringToPercents(*opacity) : 100, 0, 100)) *
        255 / 100;
    // The opaque alpha from ODSArgb is masked off and replaced by the computed one. Without a
    // stroke colour a fixed opaque colour is used, and the opacity does not enter into it.
    g.StrokeColor =
        color ? (ODSArgb(StringToColor(*color)) & 0xFFFFFF) | (alpha << 24) : 0xFF41719Cu;
    if (stroke == u"dash") g.StrokeStyle = find(dashes_, p.Attr(kDrawNs, "stroke-dash"));
  }
  // The value can name several protections at once, as in "position size", hence the search for
  // words instead of a comparison.
  const String protect = p.Attr(kStyleNs, "protect");
  g.ProtectSize = protect.find(u"size") != String::npos;
  g.ProtectPosition = protect.find(u"position") != String::npos;
  g.AutoSize = p.Attr(kDrawNs, "auto-grow-height") == u"true";
  // Both alignments are stored as bytes and cast back to their enums in ReadDrawing. Missing or
  // unknown values mean left and top.
  const String horz = p.Attr(kDrawNs, "textarea-horizontal-align");
  g.TextAreaHorzAlign = static_cast<uint8_t>(horz == u"center"  ? Alignment::taCenter
                                             : horz == u"right" ? Alignment::taRightJustify
                                                                : Alignment::taLeftJustify);
  const String vert = p.Attr(kDrawNs, "textarea-vertical-align");
  g.TextAreaVertAlign =
      static_cast<uint8_t>(vert == u"bottom"   ? VerticalAlignment::taAlignBottom
                           : vert == u"middle" ? VerticalAlignment::taVerticalCenter
                                               : VerticalAlignment::taAlignTop);
  // The order is left, top, right, bottom; ReadDrawing passes the rectangle on as the content
  // offsets of a text box.
  g.Padding = core::Rect{
      StringToSize(p.Attr(kFoNs, "padding-left")), StringToSize(p.Attr(kFoNs, "padding-top")),
      StringToSize(p.Attr(kFoNs, "padding-right")), StringToSize(p.Attr(kFoNs, "padding-bottom"))};
  g.WordWrap = p.Attr(kFoNs, "wrap-option") == u"wrap";
}

// Returns null for an unknown name. The pointer refers to the entry held by this object, so the
// caller must not keep it longer than the styles.
const GraphicStyle* DrawingStyles::Graphic(const String& name) const {
  const auto it = graphics_.find(name);
  return it == graphics_.end() ? nullptr : &it->second;
}
const HatchStyle* DrawingStyles::Hatch(const String& name) const {
  const auto it = hatches_.find(name);
  return it == hatches_.end() ? nullptr : &it->second;
}
const StrokeDashStyle* DrawingStyles::StrokeDash(const String& name) const {
  const auto it = dashes_.find(name);
  return it == dashes_.end() ? nullptr : &it->second;
}

// Writes the fill into an existing brush. When a gradient, texture or hatch name was not resolved,
// the case is left before anything is assigned, so the brush keeps what it had.
void GraphicStyle::ApplyToBrush(GPBrush& brush) const {
  switch (Fill) {
    case FillMode::Solid:
      // clDefault keeps the brush's own colour, though the brush still becomes solid.
      if (FillColor != clDefault) brush.Color = ODSArgb(FillColor);
      brush.Style = GPBrushStyle::gpbsSolid;
      break;
    case FillMode::Gradient:
      if (!FillGradient) break;
      brush.GradientPoints = {{0, FillGradient->Color1}, {1, FillGradient->Color2}};
      brush.GradientMode = FillGradient->Mode;
      brush.Style = GPBrushStyle::gpbsGradient;
      break;
    case FillMode::Texture: {
      if (!FillTexture) break;
      // Decodes into a new image and assigns it only after success, so a failure changes neither
      // the texture nor the style of the brush. The bytes are decoded again on each call.
      auto image = std::make_shared<platform::graphics::Image>();
      try {
        image->LoadFromBytes(FillTexture->Data);
      } catch (const core::Exception&) {
        break;  // an image that does not decode leaves the brush
      }
      brush.Texture = std::move(image);
      brush.Style = GPBrushStyle::gpbsTexture;
      break;
    }
    case FillMode::Hatch:
      if (!FillHatch) break;
      // A hatch has no brush style of its own; it is drawn as a texture from a generated tile.
      // With no background colour the gaps are filled with opaque white.
      brush.Texture = HatchBitmap(FillHatch->Pattern, ODSArgb(FillHatch->LineColor),
                                  FillColor == clNone ? 0xFFFFFFFFu : ODSArgb(FillColor));
      brush.Style = GPBrushStyle::gpbsTexture;
      break;
    case FillMode::Clear:
      break;
  }
}

// Colour and width are written even when there is no stroke; the line is hidden by the clear brush
// style. The dash style is changed only if a dash definition was found.
void GraphicStyle::ApplyToPen(GPPen& pen) const {
  if (StrokeStyle) pen.Style = StrokeStyle->Style;
  pen.Brush.Color = StrokeColor;
  pen.Brush.Style = Stroke ? GPBrushStyle::gpbsSolid : GPBrushStyle::gpbsClear;
  pen.Width = StrokeWidth;
}

// ---- Containers ------------------------------------------------------------------------------

namespace {

// Guesses the shape from words inside its name, ignoring the case of ASCII letters. "rounded" is
// tested first, so "Rounded Oval 3" becomes a rounded rectangle, and a name without a known word
// gives a plain rectangle.
SpreadSheetShapeType ODSShapeType(const String& name) {
  String lower = name;
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  if (lower.find(u"rounded") != String::npos) return SpreadSheetShapeType::stRoundRect;
  if (lower.find(u"ellipse") != String::npos || lower.find(u"oval") != String::npos)
    return SpreadSheetShapeType::stEllipse;
  return SpreadSheetShapeType::stRect;
}

// "rotate (0.5) translate (1cm 2cm)": the angle in degrees (clockwise) and the translation.
void ODSParseTransform(const String& text, double& angle, core::Point& translation) {
  // Both outputs are reset first, so a part that is absent or malformed means no rotation or no
  // shift. The two parts are searched for independently and may come in either order.
  angle = 0;
  translation = {};
  if (const size_t r = text.find(u"rotate ("); r != String::npos) {
    // Skips the eight characters of the search text. The file gives radians with the opposite
    // sign, so 0.5 becomes 0.5 * -180 / pi, about -28.6 degrees.
    const size_t start = r + 8;
    const size_t end = text.find(u')', start);
    if (end != String::npos)
      angle = ODSNumber(text.substr(start, end - start), 0) * -180 / std::numbers::pi;
  }
  if (const size_t t = text.find(u"translate ("); t != String::npos) {
    const size_t start = t + 11;
    const size_t space = text.find(u' ', start);
    const size_t end = text.find(u')', start);
    // The translation needs two lengths with a space between them before the closing bracket; with
    // a single value both coordinates stay 0.
    if (space != String::npos && end != String::npos && space < end) {
      translation.X = StringToSize(text.substr(start, space - start));
      translation.Y = StringToSize(text.substr(space + 1, end - space - 1));
    }
  }
}

// Text with its runs: the paragraphs of an element, spans in the fonts of their styles.
struct ODSRichText {
  String Text;
  // Start position, counted from 1, and font of each run. A null font stands for text without a
  // font of its own; ReadDrawing replaces it by the default style's font.
  std::vector<std::pair<int32_t, SpreadSheetFontHandle*>> Runs;
};

// Walks the children in document order and appends their text, handing the current font down
// through nested elements. The text and runs gather in one shared result, so run positions count
// from the start of the whole text, not of the paragraph.
void ODSCollectInline(const Element& e, const StyleSet& styles, SpreadSheetFontHandle* font,
                      ODSRichText& out) {
  for (const Element& child : e.Children) {
    // Checked before each child, so a single long text can still pass the limit; ODSParagraphs
    // cuts the result to the exact length.
    if (out.Text.size() >= 32767) return;
    if (child.IsText()) {
      // A run starts only where the font changes, and before the first run the font counts as
      // null. Plain "ab", then "cd" in font F, then plain "ef" give the runs (3, F) and (5, null).
      SpreadSheetFontHandle* last = out.Runs.empty() ? nullptr : out.Runs.back().second;
      if (font != last) out.Runs.emplace_back(static_cast<int32_t>(out.Text.size()) + 1, font);
      out.Text += child.Text;
      continue;
    }
    if (child.Is(kTextNs, "s")) {
      // One element stands for several spaces. A missing count means 1, and the clamp to 1 to 255
      // stops a huge number in the file from inflating the text.
      const int64_t c = std::clamp<int64_t>(ODSInteger(child.Attr(kTextNs, "c"), 1), 1, 255);
      out.Text.append(static_cast<size_t>(c), u' ');
    } else if (child.Is(kTextNs, "tab")) {
      out.Text += u'\t';
    } else if (child.Is(kTextNs, "line-break")) {
      out.Text += u"\r\n";
    } else if (child.Is(kTextNs, "span")) {
      SpreadSheetFontHandle* spanFont = font;
      // A span whose style is unknown keeps the font of the text around it.
      if (SpreadSheetCellStyleHandle* style = styles.CellStyle(child.Attr(kTextNs, "style-name")))
        spanFont = style->Font();
      ODSCollectInline(child, styles, spanFont, out);
    } else {
      // Other inline elements, such as links, have no formatting of their own here but their text
      // is still kept.
      ODSCollectInline(child, styles, font, out);
    }
  }
}

// Joins the direct paragraph children with line breaks. Each paragraph starts again without a
// font, so a span's font does not leak into the next one.
ODSRichText ODSParagraphs(const Element& parent, const StyleSet& styles) {
  ODSRichText out;
  bool first = true;
  for (const Element& p : parent.Children) {
    if (!p.Is(kTextNs, "p")) continue;
    // The flag is used instead of a test for empty text, so an empty first paragraph still leaves
    // its blank line.
    if (!first) out.Text += u"\r\n";
    first = false;
    ODSCollectInline(p, styles, nullptr, out);
  }
  if (out.Text.size() > 32767) out.Text.resize(32767);
  return out;
}

// Finds the element whose direct children are the paragraphs: the element itself, as for shapes
// and comments, or the text box inside a frame. Null means no text. A non-null result is known to
// have a paragraph child, which ReadDrawing relies on.
const Element* ODSTextParent(const Element& e) {
  if (e.Child(kTextNs, "p")) return &e;
  if (const Element* box = e.Child(kDrawNs, "text-box"))
    if (box->Child(kTextNs, "p")) return box;
  return nullptr;
}

// A frame's embedded object is not read, only its replacement picture: a chart (an object
// that follows cell ranges) or another object is counted as dropped.
void ODSCountFrameObjects(DrawingContext& context, const Element& frame) {
  CustomSpreadSheet* book = context.Reader.SpreadSheet();
  if (!book) return;
  // The two kinds are tested in turn, so one frame adds at most one entry to the dropped content.
  if (frame.Child(kDrawNs, "object-ole")) {
    book->DroppedContent.Add(core::DroppedContentKind::EmbeddedObject);
  } else if (const Element* object = frame.Child(kDrawNs, "object")) {
    book->DroppedContent.Add(object->Has(kDrawNs, "notify-on-update-of-ranges")
                                 ? core::DroppedContentKind::Chart
                                 : core::DroppedContentKind::EmbeddedObject);
  }
}

}  // namespace

// Creates the container for one drawing element in the sheet and returns it. Null means that
// nothing was created: the element is of another kind, or a comment has no cell or its cell
// refuses it. A null anchor gives a drawing with an absolute position.
SpreadSheetContainer* ReadDrawing(DrawingContext& context, const Element& e,
                                  SpreadSheetCell* anchor, int32_t& zIndex) {
  // Set before the first return so the caller finds a defined value on each path; -1 means that
  // the element states no order.
  zIndex = -1;
  if (e.Is(kDrawNs, "frame")) ODSCountFrameObjects(context, e);
  SpreadSheetContainerClass kind = nullptr;
  const bool isComment = e.Is(kOfficeNs, "annotation");
  // A frame holding both text and an image becomes a picture, since the image test overrides the
  // text. A custom shape becomes a text box as soon as it has a paragraph. Comments leave the kind
  // null because they are created through their own call below.
  if (e.Is(kDrawNs, "frame"))
    kind = ODSTextParent(e) && !e.Child(kDrawNs, "image")
               ? &SpreadSheetTextBoxContainer::CreateInstance
               : &SpreadSheetPictureContainer::CreateInstance;
  else if (e.Is(kDrawNs, "custom-shape"))
    kind = e.Child(kTextNs, "p") ? &SpreadSheetTextBoxContainer::CreateInstance
                                 : &SpreadSheetShapeContainer::CreateInstance;
  else if (!isComment)
    return nullptr;
  SpreadSheetTableView& sheet = context.Sheet;
  SpreadSheetContainer* container = nullptr;
  if (isComment) {
    // A comment needs its cell; a second comment on one cell is dropped.
    if (!anchor) return nullptr;
    try {
      container = sheet.Containers().AddCommentContainer(anchor);
    } catch (const SpreadSheetError&) {
      return nullptr;
    }
  } else {
    container = sheet.Containers().Add(kind);
  }
  container->BeginUpdate();
  // Ends the update from a destructor, so the BeginUpdate above is balanced even when a later step
  // throws.
  struct EndUpdateOnExit {
    SpreadSheetContainer* Container;
    ~EndUpdateOnExit() { Container->EndUpdate(); }
  } endUpdate{container};

  if (e.Has(kDrawNs, "name")) {
    try {
      container->SetName(e.Attr(kDrawNs, "name"));
    } catch (const core::Exception&) {
      // A name the sheet refuses leaves the container unnamed.
    }
  }
  // The first anchor point carries the position. The second carries the size for now; if an end
  // cell is found below, its offset is replaced by a distance inside that cell.
  core::Point offset{StringToSize(e.Attr(kSvgNs, "x")), StringToSize(e.Attr(kSvgNs, "y"))};
  const core::Point size{StringToSize(e.Attr(kSvgNs, "width")),
                         StringToSize(e.Attr(kSvgNs, "height"))};
  // A rotated drawing can carry its position in the transform, so the translation is added to x
  // and y instead of replacing them.
  if (const String* transform = e.Find(kDrawNs, "transform")) {
    double angle = 0;
    core::Point translation;
    ODSParseTransform(*transform, angle, translation);
    offset.X += translation.X;
    offset.Y += translation.Y - 18;
    container->Transform().SetRotationAngle(angle);
  }
  using Anchor = SpreadSheetContainerAnchorType;
  container->AnchorPoint1().SetOffset(offset);
  container->AnchorPoint2().SetOffset(size);
  // Starts as anchored to one cell and moves up to two cells only if the end address can be read.
  // Comments take the other branch although they belong to a cell.
  if (anchor && !isComment) {
    container->SetAnchorType(Anchor::catOneCell);
    container->AnchorPoint1().SetCell(anchor);
    const String end = e.Attr(kTableNs, "end-cell-address");
    // The address is qualified by a sheet: "Sheet1.C5" is cut after the dot, and "C5" gives row 4,
    // column 2.
    const size_t dot = end.find(u'.');
    int32_t row = -1, column = -1;
    if (dot != String::npos && ODSParseCellAddress(StringView(end).substr(dot + 1), row, column)) {
      container->AnchorPoint2().SetCell(sheet.CreateCell(row, column));
      container->AnchorPoint2().SetOffset(
          {StringToSize(e.Attr(kTableNs, "end-x")), StringToSize(e.Attr(kTableNs, "end-y"))});
      container->SetAnchorType(Anchor::catTwoCell);
    }
  } else {
    container->SetAnchorType(Anchor::catAbsolute);
  }
  // The clamp keeps the value inside the range from -1 to 65535, so the narrowing cast loses
  // nothing; unreadable text gives -1 again.
  if (e.Has(kDrawNs, "z-index"))
    zIndex = static_cast<int32_t>(
        std::clamp<int64_t>(ODSInteger(e.Attr(kDrawNs, "z-index"), -1), -1, 65535));

  const DrawingStyles& drawing = context.Styles.Drawing();
  const GraphicStyle* graphic = drawing.Graphic(e.Attr(kDrawNs, "style-name"));
  // This cast and the ones below are tested one after another and not as alternatives, so a
  // container whose class fits several of them passes through each matching block.
  if (auto* shapeContainer = dynamic_cast<SpreadSheetShapeContainer*>(container)) {
    // The changes are made on a copy and handed back in one step by SetShape at the end; until
    // then the container still shows its old shape.
    SpreadSheetShape shape;
    shape.Assign(shapeContainer->Shape());
    // Without a name the element's own tag decides: "custom-shape" contains none of the known
    // words and gives a rectangle.
    shape.SetShapeType(
        ODSShapeType(e.Has(kDrawNs, "name") ? e.Attr(kDrawNs, "name") : core::U16(e.Local)));
    if (graphic) {
      GPBrush brush = shape.Brush();
      graphic->ApplyToBrush(brush);
      shape.SetBrush(brush);
      GPPen pen = shape.Pen();
      graphic->ApplyToPen(pen);
      shape.SetPen(pen);
      // The enum values are bit positions, so they are shifted into a mask and added to the
      // restrictions that the container already has.
      SpreadSheetContainerRestrictions restrictions = container->Restrictions();
      if (graphic->ProtectPosition)
        restrictions |= 1u << static_cast<uint8_t>(SpreadSheetContainerRestriction::crNoMove);
      if (graphic->ProtectSize)
        restrictions |= 1u << static_cast<uint8_t>(SpreadSheetContainerRestriction::crNoResize);
      container->SetRestrictions(restrictions);
    }
    shapeContainer->SetShape(shape);
  }
  if (auto* text = dynamic_cast<SpreadSheetCustomTextBoxContainer*>(container)) {
    SpreadSheetCustomTextBox& box = text->CustomTextBox();
    if (const Element* parent = ODSTextParent(e)) {
      if (graphic) {
        box.SetAlignHorz(static_cast<Alignment>(graphic->TextAreaHorzAlign));
        box.SetAlignVert(static_cast<VerticalAlignment>(graphic->TextAreaVertAlign));
        box.SetAutoSize(graphic->AutoSize);
        box.SetContentOffsets(graphic->Padding);
        // A comment keeps its own word wrap setting; the other box settings are applied to it as
        // well.
        if (!isComment) box.SetWordWrap(graphic->WordWrap);
      }
      // The alignment of the first paragraph stands for the whole box. It has to be set after the
      // graphic style, because it overrides the horizontal alignment set above when the paragraph
      // style defines one.
      const Element* first = parent->Child(kTextNs, "p");
      SpreadSheetDataAlignHorz align = SpreadSheetDataAlignHorz::ssahGeneral;
      if (context.Styles.ParagraphAlignment(first->Attr(kTextNs, "style-name"), align))
        box.SetAlignHorz(align == SpreadSheetDataAlignHorz::ssahCenter  ? Alignment::taCenter
                         : align == SpreadSheetDataAlignHorz::ssahRight ? Alignment::taRightJustify
                                                                        : Alignment::taLeftJustify);
      ODSRichText rich = ODSParagraphs(*parent, context.Styles);
      // Formatted text is built only if at least one run has a font; otherwise a plain string is
      // enough.
      const bool fonts = std::any_of(rich.Runs.begin(), rich.Runs.end(),
                                     [](const auto& run) { return run.second != nullptr; });
      if (!fonts) {
        box.SetTextAsString(rich.Text);
      } else {
        CustomSpreadSheet* book = context.Reader.SpreadSheet();
        SpreadSheetFontHandle* base = book->CellStyles().DefaultStyle()->Font();
        auto* formatted = new SpreadSheetFormattedSharedString(rich.Text);
        // The runs are filled in before the string goes into the shared table below. Their
        // positions are passed on unchanged, as both sides count from the same start value.
        for (const auto& [start, font] : rich.Runs) {
          SpreadSheetFormattedSharedStringRun* run = formatted->Runs().Add();
          run->SetStartIndex(start);
          run->SetFontHandle(font ? font : base);
        }
        box.Font().SetHandle(rich.Runs.front().second ? rich.Runs.front().second : base);
        box.SetText(book->StringTable().Add(formatted));
      }
    }
  }
  // Only the exact value "true" shows a comment permanently; a missing attribute hides it.
  if (auto* comment = dynamic_cast<SpreadSheetCommentContainer*>(container)) {
    comment->SetVisible(e.Attr(kOfficeNs, "display") == u"true");
    if (const Element* creator = e.Child(kDcNs, "creator")) comment->SetAuthor(creator->AllText());
  }
  if (auto* picture = dynamic_cast<SpreadSheetPictureContainer*>(container)) {
    // A missing or undecodable image leaves the picture empty.
    if (const Element* image = e.Child(kDrawNs, "image")) {
      try {
        // The stream reads from this buffer, so the bytes have to stay alive until AddImage has
        // returned.
        std::vector<uint8_t> bytes = context.ReadEntry(image->Attr(kXlinkNs, "href"));
        core::MemoryStream stream(bytes.data(), bytes.size());
        if (SpreadSheetSharedImageHandle* handle = context.Reader.AddImage(stream))
          picture->Picture().SetImageHandle(handle);
      } catch (const core::Exception&) {
      }
    }
  }
  return container;
}

// ---- Conditional formats -------------------------------------------------------------------

namespace {

using CellIs = SpreadSheetConditionalFormattingRuleCellIs;
using CellIsOperator = SpreadSheetConditionalFormattingRuleCellIsComparisonOperator;
using StopValueType = SpreadSheetConditionalFormattingRuleCustomScaleStopValueType;

// Rule expressions keep their relative references relative to the rule's base cell.
struct ODSRuleBase {
  int32_t Row = -1, Column = -1;          // the cell the file's references are relative to
  int32_t TextRow = -1, TextColumn = -1;  // the rule's first cell, which the model's are
};

// Rule texts come without the prefix of a cell formula, so it is put in front here. Callers
// therefore remove a leading "=" or comparison sign first. Both base positions are passed on so
// that relative references can be moved from the file's base cell to the rule's first cell.
String ODSRuleExpression(CustomSpreadSheet* book, const ODSRuleBase& base, const String& text) {
  return SpreadSheetODSFormula::Convert(book, u"of:=" + text, base.Row, base.Column, base.TextRow,
                                        base.TextColumn);
}

// "name(a;b)" → the parameters, when the value has that form.
bool ODSFunctionForm(const String& value, StringView name, std::vector<String>& params) {
  // The bracket must follow the name directly. That is why "top-percent(10)" does not match the
  // name "top", whatever order the names are tried in.
  if (value.size() <= name.size() + 1 || value.compare(0, name.size(), name) != 0 ||
      value[name.size()] != u'(')
    return false;
  // Takes what lies between the opening bracket and the last character: "between(1;5)" has 12
  // characters and a name of 7, so 3 characters are taken from position 8, giving "1;5".
  params = SpreadSheetODSFormulaParser::ExtractParams(
      value.substr(name.size() + 1, value.size() - name.size() - 2));
  return true;
}

void ODSReadStop(CustomSpreadSheet* book, const ODSRuleBase& ruleBase, const Element& e,
                 SpreadSheetConditionalFormattingRuleCustomScaleStop& stop) {
  // Sets one threshold of a colour scale, data bar or icon set. Percentages are stored as whole
  // numbers, so "33.5" becomes 33. Types that are not listed use the limit of the data, and their
  // value attribute is ignored.
  const String type = e.Attr(kCalcExtNs, "type");
  const String value = e.Attr(kCalcExtNs, "value");
  if (type == u"number") {
    stop.SetValueType(StopValueType::cssvtValue);
    stop.SetValue(core::Variant(ODSNumber(value, 0)));
  } else if (type == u"percent" || type == u"percentile") {
    stop.SetValueType(type == u"percent" ? StopValueType::cssvtPercent
                                         : StopValueType::cssvtPercentile);
    stop.SetValue(core::Variant(static_cast<int32_t>(ODSInteger(value, 0))));
  } else if (type == u"formula") {
    // Drops the first character, the "=" of the formula, because ODSRuleExpression adds its own.
    // The test for empty text is needed since substr(1) throws on an empty string.
    stop.SetValueType(StopValueType::cssvtFormula);
    stop.SetValue(
        core::Variant(ODSRuleExpression(book, ruleBase, value.empty() ? value : value.substr(1))));
  } else {
    stop.SetValueType(StopValueType::cssvtLimitValue);
  }
}

}  // namespace

void ReadConditionalFormat(SpreadSheetCustomReader& reader, const StyleSet& styles,
                           SpreadSheetTableView& sheet, const Element& format) {
  CustomSpreadSheet* book = reader.SpreadSheet();
  // The area without the sheet's own name.
  String address = format.Attr(kCalcExtNs, "target-range-address");
  // Removes the sheet's own name wherever it occurs: for "Sheet1", the address
  // "Sheet1.A1:Sheet1.B5 Sheet1.D1" shrinks to "A1:B5 D1". Upper and lower case ASCII letters are
  // treated alike.
  const String prefix = sheet.Caption() + u".";
  const auto lower = [](String s) {
    for (char16_t& c : s)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
  };
  const String lowerPrefix = lower(prefix);
  // Lowering replaces characters one for one, so a position in the lowered copy is valid in the
  // address itself. The search goes on at the same position because the erased part has closed up.
  // The prefix holds at least the dot, so each round shortens the text and the loop ends.
  for (size_t at = lower(address).find(lowerPrefix); at != String::npos;
       at = lower(address).find(lowerPrefix, at))
    address.erase(at, prefix.size());
  // Areas are separated by spaces; the rule covers them all.
  std::vector<Area> areas;
  size_t start = 0;
  while (start <= address.size()) {
    const size_t space = address.find(u' ', start);
    const size_t end = space == String::npos ? address.size() : space;
    Area one;
    // Skips the empty pieces left by doubled or trailing spaces, and drops areas that cannot be
    // parsed without giving up the rest.
    if (end > start && ODSParseAreaText(StringView(address).substr(start, end - start), one))
      areas.push_back(one);
    if (space == String::npos) break;
    start = space + 1;
  }
  const Area area = areas.empty() ? Area{-1, -1, -1, -1} : areas.front();
  // Unless the file names a readable base cell, references count from the top left cell of the
  // first area.
  ODSRuleBase ruleBase{area.Top, area.Left, area.Top, area.Left};
  const String base = format.Attr(kCalcExtNs, "base-cell-address");
  // Takes the last dot, since the sheet name may contain dots itself: "Q1.2.B3" gives "B3", row 2
  // and column 1.
  if (const size_t dot = base.rfind(u'.'); dot != String::npos) {
    int32_t row = -1, column = -1;
    if (ODSParseCellAddress(StringView(base).substr(dot + 1), row, column))
      ruleBase = ODSRuleBase{row, column, area.Top, area.Left};
  }

  // Remembers where the new rules begin, so the area list at the end is not given to rules that
  // the sheet already had.
  const size_t rulesBefore = static_cast<size_t>(sheet.ConditionalFormatting().RuleCount());
  for (const Element& child : format.Children) {
    if (child.IsText()) continue;
    SpreadSheetCustomConditionalFormattingRule* rule = nullptr;
    if (child.Is(kCalcExtNs, "condition")) {
      const String value = child.Attr(kCalcExtNs, "value");
      std::vector<String> params;
      using Average = SpreadSheetConditionalFormattingRuleAboveOrBelowAverageComparisonOperator;
      using Top = SpreadSheetConditionalFormattingRuleTopBottomValues;
      // The forms with brackets are tried first, then the fixed words, then the comparison signs.
      // If nothing fits, the rule stays null and the condition is skipped.
      if (ODSFunctionForm(value, u"formula-is", params) && !params.empty()) {
        auto* r = static_cast<SpreadSheetConditionalFormattingRuleExpression*>(
            sheet.ConditionalFormatting().Add(
                area, &SpreadSheetConditionalFormattingRuleExpression::Create));
        r->SetExpression(ODSRuleExpression(book, ruleBase, params[0]));
        rule = r;
      } else if (bool top = false, percent = false;
                 ((top = ODSFunctionForm(value, u"top", params)) ||
                  (top = percent = ODSFunctionForm(value, u"top-percent", params)) ||
                  ODSFunctionForm(value, u"bottom", params) ||
                  (percent = ODSFunctionForm(value, u"bottom-percent", params))) &&
                 !params.empty()) {
        auto* r = static_cast<Top*>(sheet.ConditionalFormatting().Add(
            area, &SpreadSheetConditionalFormattingRuleTopBottomValues::Create));
        // The flags come from the assignments in the condition, where each failed attempt sets its
        // flag back to false. For "bottom-percent(10)" both top forms fail and the last one sets
        // percent, which gives the bottom 10 percent.
        r->SetDirection(top ? Top::Direction::tbvdTop : Top::Direction::tbvdBottom);
        r->SetValueType(percent ? Top::ValueType::tbvvtPercent : Top::ValueType::tbvvtRank);
        // A count that cannot be read as a number becomes 10.
        r->SetValue(static_cast<int32_t>(ODSInteger(params[0], 10)));
        rule = r;
      } else if (value == u"duplicate" || value == u"unique") {
        rule = sheet.ConditionalFormatting().Add(
            area, value == u"duplicate"
                      ? &SpreadSheetConditionalFormattingRuleDuplicateValues::Create
                      : &SpreadSheetConditionalFormattingRuleUniqueValues::Create);
      } else if (value == u"above-average" || value == u"above-equal-average" ||
                 value == u"below-average" || value == u"below-equal-average") {
        auto* r = static_cast<SpreadSheetConditionalFormattingRuleAboveOrBelowAverage*>(
            sheet.ConditionalFormatting().Add(
                area, &SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::Create));
        r->SetComparisonOperator(value == u"above-average" ? Average::abacoAboveAverage
                                 : value == u"above-equal-average"
                                     ? Average::abacoAboveOrEqualAverage
                                 : value == u"below-average" ? Average::abacoBelowAverage
                                                             : Average::abacoBelowOrEqualAverage);
        rule = r;
      } else {
        // Tried in order, so the signs with two characters have to stand before those with one.
        // With ">" ahead of ">=", the value ">=5" would be read as "greater than" with the
        // expression "=5".
        static const std::pair<const char16_t*, CellIsOperator> kOperators[] = {
            {u"!=", CellIsOperator::cicoNotEqual},
            {u">=", CellIsOperator::cicoGreaterThanOrEqual},
            {u"<=", CellIsOperator::cicoLessThanOrEqual},
            {u"=", CellIsOperator::cicoEqual},
            {u">", CellIsOperator::cicoGreaterThan},
            {u"<", CellIsOperator::cicoLessThan}};
        bool matched = false;
        for (const auto& [text, op] : kOperators) {
          const StringView symbol(text);
          if (value.size() > symbol.size() && StringView(value).starts_with(symbol)) {
            auto* r = static_cast<CellIs*>(sheet.ConditionalFormatting().Add(
                area, &SpreadSheetConditionalFormattingRuleCellIs::Create));
            r->SetComparisonOperator(op);
            r->SetExpression(ODSRuleExpression(book, ruleBase, value.substr(symbol.size())));
            rule = r;
            matched = true;
            break;
          }
        }
        // Tried only if no comparison sign matched. Exactly two parameters are required, the lower
        // and upper expression; with another number no rule is created.
        const bool between = !matched && ODSFunctionForm(value, u"between", params);
        if (!matched && (between || ODSFunctionForm(value, u"not-between", params)) &&
            params.size() == 2) {
          auto* r = static_cast<CellIs*>(sheet.ConditionalFormatting().Add(
              area, &SpreadSheetConditionalFormattingRuleCellIs::Create));
          r->SetComparisonOperator(between ? CellIsOperator::cicoBetween
                                           : CellIsOperator::cicoNotBetween);
          r->SetExpression(ODSRuleExpression(book, ruleBase, params[0]));
          r->SetExpression2(ODSRuleExpression(book, ruleBase, params[1]));
          rule = r;
        }
      }
      // The cast gives null both for a missing rule and for one without a cell style. An unknown
      // style name leaves the style that the rule was created with.
      if (auto* styled = dynamic_cast<SpreadSheetConditionalFormattingRuleStyleBased*>(rule))
        if (SpreadSheetCellStyleHandle* style =
                styles.CellStyle(child.Attr(kCalcExtNs, "apply-style-name")))
          styled->Style().SetHandle(style);
    } else if (child.Is(kCalcExtNs, "color-scale")) {
      // Collects the element children only, so white space between the tags does not count as an
      // entry.
      std::vector<const Element*> entries;
      for (const Element& entry : child.Children)
        if (!entry.IsText()) entries.push_back(&entry);
      // Checked before the rule is added, so a scale of another size leaves nothing behind in the
      // sheet.
      if (entries.size() != 2 && entries.size() != 3) continue;
      auto* scale = static_cast<SpreadSheetConditionalFormattingRuleCustomColorScale*>(
          sheet.ConditionalFormatting().Add(
              area, entries.size() == 2
                        ? &SpreadSheetConditionalFormattingRuleTwoColorScale::Create
                        : &SpreadSheetConditionalFormattingRuleThreeColorScale::Create));
      // The position of an entry is its stop number. A scale of two and one of three colours are
      // filled by the same loop because the rule was created with a matching number of stops.
      for (size_t i = 0; i < entries.size(); ++i) {
        SpreadSheetConditionalFormattingRuleColorScaleStop* stop =
            scale->GetColorStop(static_cast<int32_t>(i));
        ODSReadStop(book, ruleBase, *entries[i], *stop);
        stop->SetColor(StringToColor(entries[i]->Attr(kCalcExtNs, "color")));
      }
    } else if (child.Is(kCalcExtNs, "data-bar")) {
      auto* bar = static_cast<SpreadSheetConditionalFormattingRuleDataBar*>(
          sheet.ConditionalFormatting().Add(area,
                                            &SpreadSheetConditionalFormattingRuleDataBar::Create));
      using Axis = SpreadSheetConditionalFormattingRuleDataBarAxisPosition;
      const String axis = child.Attr(kCalcExtNs, "axis-position");
      auto& style = bar->Style();
      style.SetAxisPosition(axis == u"middle" ? Axis::dbapMidpoint
                            : axis == u"none" ? Axis::dbapNone
                                              : Axis::dbapAuto);
      // Without an axis colour the axis gets clNone, whereas a missing positive bar colour below
      // is replaced by a fixed one.
      style.SetAxisColor(child.Has(kCalcExtNs, "axis-color")
                             ? StringToColor(child.Attr(kCalcExtNs, "axis-color"))
                             : clNone);
      style.SetNegativeBarColor(StringToColor(child.Attr(kCalcExtNs, "negative-color")));
      style.SetPositiveBarColor(child.Has(kCalcExtNs, "positive-color")
                                    ? StringToColor(child.Attr(kCalcExtNs, "positive-color"))
                                    : static_cast<Color>(0xEF8B00));
      style.SetFillMode(SpreadSheetConditionalFormattingRuleDataBarFillMode::dbfmGradient);
      int32_t index = 0;
      for (const Element& entry : child.Children) {
        if (entry.IsText()) continue;
        // Only the first two elements are used, one for each end of the bar; a third one ends the
        // loop before a stop with index 2 is asked for.
        if (index > 1) break;
        ODSReadStop(book, ruleBase, entry, *bar->GetStop(index++));
      }
    } else if (child.Is(kCalcExtNs, "icon-set")) {
      std::vector<const Element*> entries;
      for (const Element& entry : child.Children)
        if (!entry.IsText()) entries.push_back(&entry);
      auto* icons = static_cast<SpreadSheetConditionalFormattingRuleIconSet*>(
          sheet.ConditionalFormatting().Add(area,
                                            &SpreadSheetConditionalFormattingRuleIconSet::Create));
      // The preset has to be chosen before the stops are counted, because the check below compares
      // the entries with the stops of that preset.
      icons->SetPresetName(child.Attr(kCalcExtNs, "icon-set-type"));
      // Each of the preset's stops needs its entry.
      if (entries.size() < static_cast<size_t>(icons->StopCount()))
        throw SpreadSheetReaderError(u"The icon set of \"" +
                                     format.Attr(kCalcExtNs, "target-range-address") +
                                     u"\" has fewer entries than its stops");
      // The check above guarantees an entry for each index. Entries beyond the number of stops are
      // ignored.
      for (int32_t i = 0; i < icons->StopCount(); ++i)
        ODSReadStop(book, ruleBase, *entries[static_cast<size_t>(i)], *icons->GetStop(i));
    }
  }
  // The rules were created on the first area alone. If there are more, each rule added by this
  // call gets the complete list; the loop from the remembered count relies on new rules standing
  // at the end.
  if (areas.size() > 1) {
    SpreadSheetAreaList list;
    for (const Area& a : areas) list.Add(a);
    for (int32_t i = static_cast<int32_t>(rulesBefore);
         i < sheet.ConditionalFormatting().RuleCount(); ++i)
      sheet.ConditionalFormatting().GetRule(i)->SetAreas(list);
  }
}

}  // namespace qv::sheet::ods
