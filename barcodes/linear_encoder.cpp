// The encoder's common model: symbology table, module widths and ratio clamp, the
// producer, the symbol width, the bar renderer and the human-readable text layout.
#include "barcodes/linear_encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/color.h"
#include "platform/graphics/metafile_play.h"
#include "platform/text/encoding.h"

namespace qv::barcode {

namespace {

using T = BarcodeType;

// Indexed by the numeric value of BarcodeType, so the rows must stay in the enum's order. A
// missing row would still compile and leave an empty name with Num false at the end.
constexpr std::array<BCData, kBarcodeTypeCount> kBarcodeTypes = {{
    {"2_5_interleaved", true},
    {"2_5_industrial", true},
    {"2_5_matrix", true},
    {"ITF_14", true},
    {"Code11", false},
    {"Code39", false},
    {"Code39 Extended", false},
    {"Code128", false},
    {"Code128A", false},
    {"Code128B", false},
    {"Code128C", true},
    {"Code93", false},
    {"Code93 Extended", false},
    {"MSI", true},
    {"PostNet", true},
    {"Codebar", false},
    {"EAN8", true},
    {"EAN13", true},
    {"UPC_A", true},
    {"UPC_E0", true},
    {"UPC_E1", true},
    {"UPC Supp2", true},
    {"UPC Supp5", true},
    {"EAN128", false},
    {"EAN128A", false},
    {"EAN128B", false},
    {"EAN128C", true},
    {"USPS Intelligent Mail", true},
    {"Plessey", false},
    {"GS1 Code128", false},
    {"Pharmacode", true},
    {"Deutsche Post Identcode", true},
    {"Deutsche Post Leitcode", true},
}};

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
// The value must fit an int32_t, because the cast does not check it.
int32_t RoundEven(double value) {
  return static_cast<int32_t>(std::nearbyint(value));
}

// The add-ons UPC Supp2 and Supp5 are left out, so DrawBarcode gives them the full text band below
// or above the bars instead of digits set into the bars.
bool IsEanUpc(BarcodeType t) {
  return t == T::bcCodeEAN8 || t == T::bcCodeEAN13 || t == T::bcCodeUPC_A || t == T::bcCodeUPC_E0 ||
         t == T::bcCodeUPC_E1;
}

// The two range tests rely on the enum keeping the plain, A, B and C variants next to one another;
// GS1 Code128 lies apart and is tested by itself.
bool IsCode128Family(BarcodeType t) {
  return (t >= T::bcCode128 && t <= T::bcCode128C) ||
         (t >= T::bcCodeEAN128 && t <= T::bcCodeEAN128C) || t == T::bcGS1Code128;
}

// The width index (0-3) of a module character and its kind; -1 outside the alphabet.
enum class ModuleKind : uint8_t { Space, Bar, Short, Tracker, Ascender, Descender };
// `kind` is left unwritten when the result is -1, so callers test the index first. '4' and '9'
// belong to neither digit range and are refused.
int ModuleIndex(char c, ModuleKind& kind) {
  if (c >= '0' && c <= '3') {
    kind = ModuleKind::Space;
    return c - '0';
  }
  if (c >= '5' && c <= '8') {
    kind = ModuleKind::Bar;
    return c - '5';
  }
  if (c >= 'A' && c <= 'D') {
    kind = ModuleKind::Short;
    return c - 'A';
  }
  switch (c) {
    case 'F':
      kind = ModuleKind::Tracker;
      return 0;
    case 'G':
      kind = ModuleKind::Ascender;
      return 0;
    case 'H':
      kind = ModuleKind::Descender;
      return 0;
    default:
      return -1;
  }
}

// Reached when a module string holds a character outside the alphabet, which means a faulty
// encoder rather than faulty user text.
[[noreturn]] void InternalError() {
  throw BarcodeException(std::string_view("TrpBarcode: internal Error"));
}

core::String Ansi(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return platform::text::Encoding::GetEncoding(1252).GetString({bytes, text.size()});
}

// Rounds to whole degrees, wraps into 0-359 and then drops to the quarter turn below: 100 gives
// 90, -90 gives 270, and 359.6 rounds to 360 and gives 0.
int32_t QuarterTurns(double angle) {
  const int32_t a = ((RoundEven(angle) % 360) + 360) % 360;
  return a >= 270 ? 270 : a >= 180 ? 180 : a >= 90 ? 90 : 0;
}

}  // namespace

// Maps the unrotated layout (W along, Htot across) onto the drawing for the angle.
struct DrawingLayout {
  // Map treats a value other than 90, 180 or 270 as 0, so the angle must have passed through
  // QuarterTurns.
  int32_t Angle;  // 0, 90, 180, 270
  int32_t W;
  int32_t Htot;
  // The top-left corner of the rotated symbol box on the drawing, whatever the angle.
  int32_t OriginX;
  int32_t OriginY;
  // Maps corner points, not pixels. At 90 degrees u = 0 lands on the bottom edge (OriginY + W), so
  // the symbol reads upwards. Rotation can swap the two corners of a box, which is why callers
  // take the minimum and maximum of the mapped points.
  core::Point Map(int32_t u, int32_t v) const {
    switch (Angle) {
      case 90:
        return {OriginX + v, OriginY + W - u};
      case 180:
        return {OriginX + W - u, OriginY + Htot - v};
      case 270:
        return {OriginX + Htot - v, OriginY + u};
      default:
        return {OriginX + u, OriginY + v};
    }
  }
};

// The index is not checked here; MakeModules tests the type's range before it asks.
const BCData& BarcodeTypeData(BarcodeType type) {
  return kBarcodeTypes[static_cast<size_t>(type)];
}

// Overwrites a module width set earlier, so SetModul has to come after this call to have an
// effect.
void Barcode::SetTyp(BarcodeType value) {
  typ_ = value;
  modul_ = value == T::bcCodeUSPSIntelligentMail ? 3 : 1;
}

// Copies the fields directly instead of calling SetTyp, so a module width that differs from the
// type's default survives. The module string and widths are not copied, since MakeModules rebuilds
// both.
void Barcode::Assign(const Barcode& source) {
  height_ = source.height_;
  text_ = source.text_;
  textSup_ = source.textSup_;
  top_ = source.top_;
  left_ = source.left_;
  modul_ = source.modul_;
  ratio_ = source.ratio_;
  typ_ = source.typ_;
  checksum_ = source.checksum_;
  angle_ = source.angle_;
  color_ = source.color_;
  colorBar_ = source.colorBar_;
  checkSumMethod_ = source.checkSumMethod_;
  barcodeText_.Assign(source.barcodeText_);
}

// Clamps ratio_ in place, so Ratio() reports the limited value after an encoding and DrawTexts
// compares that same value with 2.0. A NaN passes through std::clamp unchanged and is caught by
// the finite test further down.
void Barcode::ComputeModuleWidths() {
  switch (typ_) {
    case T::bcCode_2_5_matrix:
      ratio_ = std::clamp(ratio_, 2.25, 3.0);
      break;
    case T::bcCode_2_5_interleaved:
    case T::bcCode_2_5_industrial:
    case T::bcCode_ITF_14:
    case T::bcCode39:
    case T::bcCode39Extended:
    case T::bcCodeCodabar:
    case T::bcCodeEAN8:
    case T::bcCodeEAN13:
    case T::bcCodeUPC_A:
    case T::bcCodeUPC_E0:
    case T::bcCodeUPC_E1:
    case T::bcCodeUPC_Supp2:
    case T::bcCodeUPC_Supp5:
    case T::bcDeutsche_Post_Identcode:
    case T::bcDeutsche_Post_Leitcode:
      ratio_ = std::clamp(ratio_, 2.0, 3.0);
      break;
    default:
      break;
  }
  // A ratio that is not a number counts as the default.
  const double ratio = std::isfinite(ratio_) ? std::clamp(ratio_, -1000.0, 1000.0) : 2.0;
  // The limits on both factors keep the products within int32_t: the wide element is at most
  // 1,000,000 and the widest 2,000,000.
  const int32_t modul = std::clamp(modul_, -1000, 1000);
  modules_[0] = modul;
  modules_[1] = RoundEven(modul * ratio);
  // Derived from the rounded wide width by integer division. Module 1 with ratio 2.0 gives 1, 2,
  // 3, 4; ratio 3.0 gives 1, 3, 4, 6.
  modules_[2] = modules_[1] * 3 / 2;
  modules_[3] = modules_[1] * 2;
}

// The returned reference is to moduleString_, which the next call overwrites, and Width() is such
// a call. A caller that needs both must copy the string first.
const std::string& Barcode::MakeModules() {
  ComputeModuleWidths();
  // Has to precede the table lookup, which would otherwise read past the array for a type cast
  // from a stored number.
  if (static_cast<int>(typ_) >= kBarcodeTypeCount)
    throw BarcodeException(std::string_view("TrpBarcode: wrong BarcodeType"));
  // Blanks and control characters at both ends are cut, compared as unsigned so that bytes from
  // 128 up are not taken for control characters. The trimmed text is stored back, so Text()
  // changes as well.
  if (BarcodeTypeData(typ_).Num) {
    size_t first = 0, last = text_.size();
    while (first < last && static_cast<unsigned char>(text_[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text_[last - 1]) <= ' ') --last;
    text_ = text_.substr(first, last - first);
    // The two C variants may carry parentheses, so they are exempt from this test.
    if (typ_ != T::bcCode128C && typ_ != T::bcCodeEAN128C)
      for (char c : text_)
        if (c == '(' || c == ')')
          throw BarcodeException(std::string_view("Barcode must be numeric"));
  }
  // Clearing matters because the encoders append. After an exception the string may hold a partial
  // symbol, which the next call discards.
  moduleString_.clear();
  moduleString_.reserve(text_.size() * 16 + 64);
  // text_ goes in by reference and may come back padded, with a check digit or with separators.
  // DrawTexts prints this rewritten text, so encoding has to come first.
  symbology::Encode(typ_, text_, {checksum_, addChecksumWhenEmpty_, checkSumMethod_},
                    moduleString_);
  return moduleString_;
}

// The sum starts at 2 for the two margin modules; ForEachModuleBar starts at x = 1 to match. An
// EAN-13 symbol at ratio 2.0 has 95 modules and so yields 97. The sum is kept in 64 bits and
// limited at the end, so a long text cannot overflow it.
int32_t Barcode::Width() {
  const std::string& modules = MakeModules();
  int64_t width = 2;
  ModuleKind kind;
  for (char c : modules) {
    const int index = ModuleIndex(c, kind);
    if (index < 0) InternalError();
    width += modules_[static_cast<size_t>(index)];
  }
  return static_cast<int32_t>(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

// Works on text_ as it stands, so after an encoding it includes padding and check digits that the
// encoder wrote back.
std::string Barcode::DisplayText() const {
  if (IsCode128Family(typ_)) return symbology::RemoveCode128Escapes(text_);
  if (typ_ == T::bcCodeCodabar) {
    std::string result = text_;
    // The search restarts from the beginning after each removal, and the escapes go wherever they
    // stand: "&A;123&B;" becomes "123".
    for (std::string_view escape : {"&A;", "&B;", "&C;", "&D;"})
      for (size_t at; (at = result.find(escape)) != std::string::npos;) result.erase(at, 3);
    return result;
  }
  return text_;
}

namespace {

namespace g = platform::graphics;

// The bars of the module string, one module per unit, across from `top` for `height`,
// each element's box given to `fill` with its paint.
template <typename Fill>
void ForEachModuleBar(const DrawingLayout& layout, std::string_view modules,
                      const std::array<int32_t, 4>& widths, int32_t top, int32_t height,
                      uint32_t color, uint32_t colorBar, Fill&& fill) {
  const int32_t h = height;
  // DrawBarcode cuts the height of a USPS symbol to a multiple of 3, which makes these thirds
  // exact.
  const int32_t third = RoundEven(h / 3.0);
  const int32_t twoThirds = RoundEven(2.0 * h / 3.0);
  // Leaves the leading margin module that Width() counts.
  int32_t x = 1;
  ModuleKind kind;
  for (char c : modules) {
    const int index = ModuleIndex(c, kind);
    if (index < 0) InternalError();
    const int32_t width = widths[static_cast<size_t>(index)];
    // Spaces are painted too, in the background colour, unless that colour is kBarcodeColorNone.
    const uint32_t paint = kind == ModuleKind::Space ? color : colorBar;
    if (paint != kBarcodeColorNone && width > 0) {
      int32_t y0 = 0, y1 = h;
      // With h = 30 a short bar covers rows 18 to 30, a tracker 10 to 20, an ascender 0 to 20 and
      // a descender 10 to 30. Spaces and full bars keep the whole height.
      switch (kind) {
        case ModuleKind::Short:
          y0 = h - 2 * h / 5;
          break;
        case ModuleKind::Tracker:
          y0 = h - 2 * third;
          y1 = h - third;
          break;
        case ModuleKind::Ascender:
          y1 = twoThirds;
          break;
        case ModuleKind::Descender:
          y0 = h - twoThirds;
          break;
        default:
          break;
      }
      // The element's box [x, x + width) by [y0, y1), filled without an outline so that
      // a scaled drawing keeps the widths exact.
      const core::Point a = layout.Map(x, top + y0);
      const core::Point b = layout.Map(x + width, top + y1);
      fill(core::Rect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                      std::max(a.Y, b.Y)},
           paint);
    }
    // Advances for unpainted elements as well; otherwise the bars after a transparent space would
    // close up.
    x += width;
  }
}

// The box's corners as a polygon (the order a recording keeps).
std::array<core::Point, 4> BoxCorners(const core::Rect& r) {
  return {core::Point{r.Left, r.Top}, core::Point{r.Right, r.Top}, core::Point{r.Right, r.Bottom},
          core::Point{r.Left, r.Bottom}};
}

// The bars onto the canvas one module a unit.
void DrawModuleBars(g::Canvas& canvas, const DrawingLayout& layout, std::string_view modules,
                    const std::array<int32_t, 4>& widths, int32_t top, int32_t height,
                    uint32_t color, uint32_t colorBar) {
  // A clear pen draws nothing whatever its colour, so one pen serves every element and
  // only the brush follows the paint (a metafile then holds no pen per element).
  canvas.SetPen({colorBar, 1, g::PenStyle::Clear});
  ForEachModuleBar(layout, modules, widths, top, height, color, colorBar,
                   [&](const core::Rect& box, uint32_t paint) {
                     // Must be set before the polygon, because bars and spaces alternate between
                     // two colours.
                     canvas.SetBrush({paint, g::BrushStyle::Solid});
                     canvas.Polygon(BoxCorners(box));
                   });
}

// A colour as a recording keeps it and its playback gives it back.
uint32_t RecordedColor(uint32_t color) {
  // "No colour" becomes 0 before the conversion, and the mask keeps the low 24 bits.
  return g::ColorToRGB(color == g::kColorNone ? 0 : color) & 0xFFFFFF;
}

// The bars as a recording of them, clipped to the symbol's `clip` box, played onto the
// canvas by `placement` would draw them: the same corners and colours in the same order
// with the same clips, without the recording. The canvas's pen and brush are kept.
void PlaceModuleBars(g::Canvas& canvas, const g::EmfPlacement& placement, const core::Rect& dest,
                     const core::Rect& clip, const DrawingLayout& layout, std::string_view modules,
                     const std::array<int32_t, 4>& widths, int32_t top, int32_t height,
                     uint32_t color, uint32_t colorBar) {
  // Returns before the clip is saved, so the canvas is left as it was.
  if (!placement.Plays()) return;
  // Puts clip, pen and brush back when the scope ends, also when ForEachModuleBar throws on an
  // unknown module character.
  struct Restore {
    g::Canvas& Target;
    g::Pen SavedPen;
    g::Brush SavedBrush;
    ~Restore() {
      Target.RestoreClip();
      Target.SetPen(SavedPen);
      Target.SetBrush(SavedBrush);
    }
  };
  auto place = [&](const core::Rect& box) {
    const core::Point a = placement.ToDestInt(box.Left, box.Top);
    const core::Point b = placement.ToDestInt(box.Right, box.Bottom);
    return core::Rect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                      std::max(a.Y, b.Y)};
  };
  // Must come before `restore` is built, whose destructor undoes exactly this one save.
  canvas.SaveClip();
  const Restore restore{canvas, canvas.GetPen(), canvas.GetBrush()};
  // The edges are sorted first, because a mirrored destination has its left beyond its right or
  // its top beyond its bottom.
  canvas.IntersectClipRect({std::min(dest.Left, dest.Right), std::min(dest.Top, dest.Bottom),
                            std::max(dest.Left, dest.Right), std::max(dest.Top, dest.Bottom)});
  const core::Rect clipBox = place(clip);
  // A clip box that shrinks to no width or height is passed on as the zero rectangle.
  canvas.IntersectClipRect(clipBox.Right > clipBox.Left && clipBox.Bottom > clipBox.Top
                               ? clipBox
                               : core::Rect{0, 0, 0, 0});
  canvas.SetPen({RecordedColor(colorBar), 1, g::PenStyle::Clear});
  std::array<core::Point, 4> corners;
  // The original colours are passed, not the recorded ones, so that the kBarcodeColorNone test
  // still recognises a transparent colour. The conversion happens at the brush.
  ForEachModuleBar(layout, modules, widths, top, height, color, colorBar,
                   [&](const core::Rect& box, uint32_t paint) {
                     // Each corner mapped on its own, as the playback maps a polygon's points.
                     for (size_t i = 0; const core::Point& p : BoxCorners(box))
                       corners[i++] = placement.ToDestInt(p.X, p.Y);
                     canvas.SetBrush({RecordedColor(paint), g::BrushStyle::Solid});
                     canvas.Polygon(corners);
                   });
}

// Text placement along the bars: the layout position and the background box.
struct TextItem {
  std::string Text;
  // Left edge of the text along the bars, used when the characters are not spread or leave no gap
  // to spread.
  int32_t X;
  int32_t BoxX1;
  int32_t BoxX2;
  // When false, BoxX1 and BoxX2 are not read, provided Spread is false too.
  bool HasBox;
  bool Spread;  // the characters spread evenly over the box
};

// Moves a position given for the ratio 2.0 by the width changes of the elements up to
// the one that contains it.
int32_t MovedPosition(int32_t p, std::string_view modules, const std::array<int32_t, 4>& widths) {
  // Nominal widths are index + 1, the widths at module 1 and ratio 2.0, and counting starts after
  // the margin. For modules "5052..." with widths 1, 3, 4, 6, position 4 falls at the start of the
  // "2", whose width grows from 3 to 4, so the result is 5.
  int32_t nominal = 1, delta = 0;
  ModuleKind kind;
  for (char c : modules) {
    const int index = ModuleIndex(c, kind);
    if (index < 0) break;
    const int32_t nominalWidth = index + 1;
    delta += widths[static_cast<size_t>(index)] - nominalWidth;
    nominal += nominalWidth;
    if (nominal > p) break;
  }
  return p + delta;
}

// Draws text items on a canvas whose layout may be rotated. SetFont must run before Width or Draw,
// since measuring and writing both use the canvas's current font.
class TextPainter {
 public:
  TextPainter(g::Canvas& canvas, const DrawingLayout& layout, uint32_t boxColor, uint32_t textColor)
      : canvas_(canvas), layout_(layout), boxColor_(boxColor), textColor_(textColor) {}

  void SetFont(const platform::fonts::FontDescription& font) {
    canvas_.SetFont(font, textColor_);
    // The rotation is passed in tenths of a degree, so a quarter turn is 900.
    canvas_.SetTextRotation(layout_.Angle * 10);
    canvas_.SetBackgroundMode(g::BackgroundMode::Transparent);
  }
  int32_t Width(std::string_view text) { return canvas_.TextExtent(Ansi(text)).Width; }

  // One item in the band from `bandTop` to `bandBottom`, text written at `textTop`.
  void Draw(const TextItem& item, int32_t bandTop, int32_t bandBottom, int32_t textTop) {
    // The box is filled before the text, hiding the bars behind the digits. With a transparent box
    // colour the bars stay visible there.
    if (item.HasBox && boxColor_ != kBarcodeColorNone) {
      const core::Point a = layout_.Map(item.BoxX1, bandTop);
      const core::Point b = layout_.Map(item.BoxX2, bandBottom);
      canvas_.SetPen({boxColor_, 1, g::PenStyle::Clear});
      canvas_.SetBrush({boxColor_, g::BrushStyle::Solid});
      canvas_.FillRect(
          {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
    }
    if (!item.Spread) {
      Write(item.X, textTop, item.Text);
      return;
    }
    const int32_t count = static_cast<int32_t>(item.Text.size());
    if (count == 0) return;
    // Half a gap goes before the first character and a whole one after each. Six digits of width 5
    // in a box of 42 leave 12, so the gap is 2 and the digits start at 1, 8, 15, 22, 29 and 36.
    // The empty text has returned before this division.
    const int32_t gap =
        RoundEven(static_cast<double>(item.BoxX2 - item.BoxX1 - Width(item.Text)) / count);
    if (gap < 1) {
      Write(item.X, textTop, item.Text);
      return;
    }
    int32_t offset = RoundEven(gap / 2.0);
    for (char c : item.Text) {
      const std::string_view one(&c, 1);
      Write(item.X + offset, textTop, one);
      offset += gap + Width(one);
    }
  }

 private:
  void Write(int32_t u, int32_t v, std::string_view text) {
    // The text's top-left corner in the layout is the rotated text's origin.
    const core::Point p = layout_.Map(u, v);
    canvas_.ExtTextOut(p.X, p.Y, 0, {}, Ansi(text), {});
  }

  g::Canvas& canvas_;
  DrawingLayout layout_;
  uint32_t boxColor_;
  uint32_t textColor_;
};

// The position setting refers to the finished drawing, while the result refers to the unrotated
// layout. "Bottom" at 180 degrees gives true, because the layout's top edge then lies at the
// bottom of the drawing.
bool LayoutTop(BarTextPos pos, double angle) {
  const int32_t a =
      (((pos == BarTextPos::btpBottom ? 0 : 180) + RoundEven(angle)) % 360 + 360) % 360;
  return a == 180 || a == 270;
}

}  // namespace

void Barcode::DrawBarcode(platform::graphics::Canvas& canvas, const core::Rect& rect, bool direct,
                          double ppiFactorX, double ppiFactorY, bool showText) {
  // A copy, because Width() encodes again and rewrites the string behind the reference. Encoding
  // errors surface here, before anything is drawn.
  std::string modules = MakeModules();
  // Widens the string but not the symbol: w is computed from the bare modules, so on a metafile
  // the bars start one module later.
  if (dynamic_cast<g::EmfCanvas*>(&canvas)) modules = "0" + modules + "0";
  const int32_t w = Width();
  // Both are results of the drawing; top_ from an earlier call would otherwise shift the bars when
  // there is no text on top.
  left_ = 0;
  top_ = 0;
  const TextSettings& mainSettings = barcodeText_.GetTextSettings();
  const TextSettings& supSettings = barcodeText_.SupSettings();
  const int32_t mainPixels = FontPixelHeight(mainSettings.Font());
  const int32_t band = 2 + mainPixels;
  const int32_t supBand = 2 + FontPixelHeight(supSettings.Font());
  const int32_t angle = QuarterTurns(angle_);
  const bool vertical = angle == 90 || angle == 270;
  const int32_t along = vertical ? rect.Height() : rect.Width();
  const int32_t across = vertical ? rect.Width() : rect.Height();
  // Guards the two divisions that follow: by w, and by the module size derived from `along`.
  if (along <= 0 || w <= 0) return;
  // Device units per module. A rectangle of 194 by 80 with w = 97 gives 2, and htot becomes 40
  // modules, so bars and text are scaled alike in both directions.
  const double moduleSize = static_cast<double>(along) / w;
  const int32_t htot = std::max(0, RoundEven(across / moduleSize));
  height_ = htot;
  const bool mainTop = LayoutTop(mainSettings.GetBarTextPos(), angle_);
  // EAN and UPC bars run into half of the text band, so the guard bars show between the digit
  // boxes; other symbols stay clear of the band. With htot 60 and a font of 12 pixels, band is 14
  // and the heights are 53 and 44.
  if (showText) {
    if (IsEanUpc(typ_)) {
      height_ = htot - band / 2;
      if (mainTop) top_ = (4 + mainPixels) / 2;
    } else {
      height_ = htot - band - 2;
      if (mainTop) top_ = band + 2;
    }
  }
  if (typ_ == T::bcCodeUSPSIntelligentMail) height_ -= height_ % 3;
  // A rectangle too low for its text leaves no bars instead of a negative height.
  height_ = std::max(0, height_);

  auto symbolBox = [&](const DrawingLayout& layout) {
    const core::Point a = layout.Map(0, 0);
    const core::Point b = layout.Map(w, htot);
    return core::Rect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                      std::max(a.Y, b.Y)};
  };
  auto paint = [&](g::Canvas& target, int32_t originX, int32_t originY) {
    const DrawingLayout layout{angle, w, htot, originX, originY};
    // The clip covers the bars alone and is released before the texts, because EAN and UPC print
    // digits outside the symbol box.
    target.SaveClip();
    target.IntersectClipRect(symbolBox(layout));
    DrawModuleBars(target, layout, modules, modules_, top_, height_, color_, colorBar_);
    target.RestoreClip();
    if (showText) DrawTexts(target, layout, modules, band, supBand, mainTop);
  };
  // Here a module is one pixel whatever the rectangle's length; the rectangle still determines
  // htot through the module size.
  if (direct) {
    paint(canvas, rect.Left, rect.Top);
    return;
  }
  // The recording reaches `pad` modules beyond both ends of the symbol, so that digits
  // printed outside the bars (EAN, UPC) and texts longer than the bars are kept; the
  // rectangle grows by as much on the device.
  const int32_t pad = w;
  const double fx = std::clamp(ppiFactorX, 0.01, 1.0);
  const double fy = std::clamp(ppiFactorY, 0.01, 1.0);
  // The frame spans the symbol and the pad on both sides along the bars; the lower limit of 1
  // keeps it from becoming empty.
  const int32_t frameW = std::max(1, RoundEven((vertical ? htot : w + 2 * pad) * fx));
  const int32_t frameH = std::max(1, RoundEven((vertical ? w + 2 * pad : htot) * fy));
  // Frame and destination grow in proportion, so the scale stays the same. With w = 97 and a
  // module size of 2, 291 modules fall on 194 + 2 * 194 = 582 pixels.
  const int32_t grow = RoundEven(pad * moduleSize);
  core::Rect dest = rect;
  if (vertical) {
    dest.Top -= grow;
    dest.Bottom += grow;
  } else {
    dest.Left -= grow;
    dest.Right += grow;
  }
  // Shifts the symbol by the pad, which puts it back on the original rectangle after the
  // destination has grown.
  const int32_t originX = vertical ? 0 : pad, originY = vertical ? pad : 0;
  g::EmfCanvas recording(frameW, frameH, u"Barcode");
  if (dynamic_cast<g::ImageCanvas*>(&canvas) || dynamic_cast<g::ArgbImageCanvas*>(&canvas)) {
    // An image canvas gets the bars straight from the module boxes, mapped as the
    // recording's playback would map them; only the texts go through a recording.
    const DrawingLayout layout{angle, w, htot, originX, originY};
    // Built from the same frame header and destination that PlayEmf uses below, so that bars and
    // texts line up.
    const g::EmfPlacement placement(recording.Recording().Header(), dest);
    // The bars go first, because the text boxes played afterwards have to cover them.
    PlaceModuleBars(canvas, placement, dest, symbolBox(layout), layout, modules, modules_, top_,
                    height_, color_, colorBar_);
    if (!showText) return;
    DrawTexts(recording, layout, modules, band, supBand, mainTop);
  } else {
    paint(recording, originX, originY);
  }
  g::PlayEmf(canvas, recording.Finish(), dest);
}

void Barcode::DrawTexts(platform::graphics::Canvas& canvas, const DrawingLayout& layout,
                        std::string_view modules, int32_t band, int32_t supBand, bool mainTop) {
  const int32_t w = layout.W;
  const int32_t htot = layout.Htot;
  // Text takes the bar colour and its box the background colour.
  TextPainter painter(canvas, layout, color_, colorBar_);
  painter.SetFont(barcodeText_.GetTextSettings().Font().Description());
  const bool moved = ratio_ != 2.0;
  std::vector<TextItem> items;
  // Positions are given for ratio 2.0. With `endFixed` the right edge is measured from w, which
  // already includes the real widths, so moving it would count the change twice.
  auto group = [&](std::string text, int32_t x, int32_t x1, int32_t x2, bool insideBars,
                   bool endFixed) {
    if (insideBars && moved) {
      x = MovedPosition(x, modules, modules_);
      x1 = MovedPosition(x1, modules, modules_);
      if (!endFixed) x2 = MovedPosition(x2, modules, modules_);
    }
    items.push_back({std::move(text), x, x1, x2, true, insideBars && moved});
  };
  // The test avoids the exception substr throws when the start lies past the end; a short text
  // gives empty groups.
  auto part = [this](size_t from, size_t count) {
    return from < text_.size() ? text_.substr(from, count) : std::string();
  };
  switch (typ_) {
    // Ean8 leaves text_ as typed, so the padded digits and the check digit are rebuilt here for
    // printing: "1234567" shows as "12345670". The first box starts at 4, after the margin and the
    // three guard modules, and ends at 32, after four digits of 7 modules.
    case T::bcCodeEAN8: {
      std::string data;
      if (checksum_) {
        std::string padded = std::string(text_.size() < 7 ? 7 - text_.size() : 0, '0') + text_;
        padded = padded.substr(padded.size() - 7);
        data = padded + symbology::Modulo10(padded);
      } else {
        data = text_;
      }
      group(data.substr(0, 4), 4, 4, 32, true, false);
      group(data.size() > 4 ? data.substr(4, 4) : std::string(), 36, 36, w - 4, true, true);
      break;
    }
    case T::bcCodeEAN13:
      // The first digit has no bars of its own and is printed left of the symbol, hence the
      // negative positions.
      group(part(0, 1), -7, -7, -2, false, false);
      group(part(1, 6), 4, 4, 46, true, false);
      group(part(7, 6), 50, 50, w - 4, true, true);
      break;
    case T::bcCodeUPC_A:
      group(part(0, 1), -7, -7, -2, false, false);
      // The box starts at 11 instead of 4, so the bars of the first digit keep their full height;
      // 85 on the right leaves those of the last digit uncovered too.
      group(part(1, 5), 11, 11, 46, true, false);
      group(part(6, 5), 50, 50, 85, true, false);
      group(part(11, 1), w + 1, w + 1, w + 8, false, false);
      break;
    case T::bcCodeUPC_E0:
    case T::bcCodeUPC_E1:
      group(part(0, 6), 4, 4, 46, true, false);
      group(part(6, 1), w + 1, w + 1, w + 8, false, false);
      break;
    case T::bcCode_ITF_14: {
      const int32_t full = painter.Width(text_);
      const int32_t gap = RoundEven(0.05 * full);
      // Centres the five groups together with the four gaps between them. Each gap is 5% of the
      // width of the whole text.
      int32_t x = (w - full - 4 * gap) / 2;
      for (auto [from, count] :
           {std::pair<size_t, size_t>{0, 1}, {1, 2}, {3, 5}, {8, 5}, {13, 1}}) {
        std::string piece = part(from, count);
        const int32_t pieceWidth = painter.Width(piece);
        items.push_back({std::move(piece), x, 0, 0, false, false});
        x += pieceWidth + gap;
      }
      break;
    }
    default: {
      std::string text = DisplayText();
      const int32_t x = (w - painter.Width(text)) / 2;
      const bool wide = IsCode128Family(typ_) || typ_ == T::bcCodeCodabar;
      items.push_back({std::move(text), x, 0, wide ? w - 1 : w - 2, true, false});
      break;
    }
  }
  // Band and text position mirror the height DrawBarcode took off: band + 2 modules at the bottom,
  // or top_ at the top.
  const int32_t bandTop = mainTop ? 0 : htot - band - 2;
  const int32_t bandBottom = mainTop ? band : htot;
  const int32_t textTop = mainTop ? 0 : htot - band;
  for (const TextItem& item : items) painter.Draw(item, bandTop, bandBottom, textTop);

  const TextSettings& sup = barcodeText_.SupSettings();
  if (textSup_.empty() || sup.GetBarTextPos() == barcodeText_.GetTextSettings().GetBarTextPos())
    return;
  // The add-on font has to be set before the text is measured for centring.
  painter.SetFont(sup.Font().Description());
  // The second text goes to the side the main text leaves free; with equal position settings it
  // has been skipped above.
  const bool supTop = !mainTop;
  const TextItem item{textSup_, (w - painter.Width(textSup_)) / 2, 0, w, true, false};
  painter.Draw(item, supTop ? 0 : htot - supBand - 2, supTop ? supBand : htot,
               supTop ? 0 : htot - supBand);
}

}  // namespace qv::barcode
