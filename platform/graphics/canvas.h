// The one drawing interface of the engines: pens, brushes, background mode, lines,
// rectangles, ellipses, polygons, clip regions, plain text and two raster operations, in
// device pixels. Canvases over image surfaces and over recorded EMF implement it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/exception.h"
#include "core/geometry.h"
#include "core/strings.h"
#include "platform/fonts/font_description.h"

namespace qv::platform::fonts {
class Font;
class FontFace;
struct PlacedGlyph;
}  // namespace qv::platform::fonts
namespace qv::platform::imaging {
class Bitmap;
}

namespace qv::platform::graphics {

// A canvas that cannot be made (a surface larger than the limit, a failing back end).
class GraphicsException : public core::Exception {
 public:
  using core::Exception::Exception;
};

enum class PenStyle : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Clear };
enum class PenEndCap : uint8_t { Round, Square, Flat };

// A cosmetic pen draws its style's pattern at width 1 and solid lines at any width with
// round ends. A geometric pen draws at its width with its end cap and, when UserDash is
// not empty, the user pattern (dash and gap lengths in pixels, alternating; a dash of 0
// with round ends is a dot of the pen's width).
struct Pen {
  uint32_t Color = 0;
  int32_t Width = 1;
  PenStyle Style = PenStyle::Solid;
  bool Geometric = false;
  PenEndCap EndCap = PenEndCap::Round;
  std::vector<int32_t> UserDash = {};
  bool operator==(const Pen&) const = default;
};

// The six hatches repeat every 8 pixels from the device origin.
enum class BrushStyle : uint8_t {
  Solid,
  Clear,
  Horizontal,
  Vertical,
  FDiagonal,
  BDiagonal,
  Cross,
  DiagCross
};

struct Brush {
  uint32_t Color = 0xFFFFFF;
  BrushStyle Style = BrushStyle::Solid;
  bool operator==(const Brush&) const = default;
};

// Opaque: the gaps of dashed lines, of hatches and the box behind text take the
// background colour.
enum class BackgroundMode : uint8_t { Transparent = 1, Opaque = 2 };

// A one-bit picture: set bits are the marks the pattern operation paints.
struct MaskBitmap {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Bits;  // Width * Height, 0 or 1, rows from the top
  MaskBitmap() = default;
  MaskBitmap(int32_t width, int32_t height)
      : Width(width), Height(height), Bits(static_cast<size_t>(width) * height) {}
  void Set(int32_t x, int32_t y) {
    if (x >= 0 && y >= 0 && x < Width && y < Height) Bits[static_cast<size_t>(y) * Width + x] = 1;
  }
  bool Get(int32_t x, int32_t y) const { return Bits[static_cast<size_t>(y) * Width + x] != 0; }
};

// How bitmap pixels combine with the surface (the GDI raster operations, by their codes).
enum class RasterOp : uint32_t {
  SrcCopy = 0x00CC0020,
  SrcPaint = 0x00EE0086,   // or
  SrcAnd = 0x008800C6,     // and
  SrcInvert = 0x00660046,  // exclusive or
};
// Halftone averages the pixels a stretch merges; BlackOnWhite keeps the black ones (for
// one-bit pictures and masks).
enum class StretchMode : uint8_t { Halftone, BlackOnWhite };

// ---- Drawing-layer paints -----------------------------------------------------------------

struct PathPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const PathPoint&) const = default;
};

// x' = M11 x + M21 y + Dx, y' = M12 x + M22 y + Dy.
struct AffineMatrix {
  double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
  // This transform after `first`.
  AffineMatrix After(const AffineMatrix& first) const;
  core::PointF Map(double x, double y) const;
  static AffineMatrix Translation(double dx, double dy);
  static AffineMatrix Scaling(double sx, double sy);
  // Degrees, clockwise on a screen (y grows downwards).
  static AffineMatrix Rotation(double degrees);
  // False, and `inverse` untouched, when the matrix maps the plane onto a line or a point.
  bool Invert(AffineMatrix& inverse) const;
  bool operator==(const AffineMatrix&) const = default;
};

enum class ShapeOutline : uint8_t { Rectangle, RoundRectangle, Ellipse };
enum class PaintKind : uint8_t { Solid, LinearGradient, Texture, RadialGradient, Mesh };
// What a gradient or texture shows outside its own area: Default is Pad for gradients and
// Repeat for textures; None leaves it transparent.
enum class PaintExtend : uint8_t { Default, None, Pad, Repeat, Reflect };
// How image and texture pixels are sampled when they do not meet device pixels one to one.
enum class ImageFilter : uint8_t { Nearest, Bilinear, Best };
struct PaintStop {
  double Offset = 0;  // 0..1 from Start to End
  uint32_t Argb = 0;  // 0xAARRGGBB
};
// A piece of a mesh in the paint's own coordinates, its colours blended smoothly between
// its corners: a triangle (three corners) or a patch bounded by four cubic sides (twelve
// points from its first corner, the corners at 0, 3, 6 and 9).
struct PaintPatch {
  std::vector<PathPoint> Points;
  uint32_t Argb[4] = {};
};
// What a drawing-layer shape is filled or stroked with: one ARGB colour, a linear gradient
// from Start to End through its stops (in user space), a radial gradient between the
// circle around Start of StartRadius and the circle around End of EndRadius (the circles
// of every offset between them, the later ones over the earlier), a bitmap tiled from
// the origin, its pixels placed by TextureMatrix (texture pixels to user space), or a mesh
// of Patches (nothing outside them). For the gradients and meshes TextureMatrix takes
// their own coordinates to user space.
struct Paint {
  PaintKind Kind = PaintKind::Solid;
  uint32_t Argb = 0xFF000000;
  core::PointF Start;
  core::PointF End;
  double StartRadius = 0;
  double EndRadius = 0;
  std::vector<PaintStop> Stops;
  std::vector<PaintPatch> Patches;
  const imaging::Bitmap* Texture = nullptr;
  AffineMatrix TextureMatrix;
  PaintExtend Extend = PaintExtend::Default;
  ImageFilter Filter = ImageFilter::Nearest;
  // The colour a surface without gradients or textures uses.
  uint32_t RepresentativeArgb() const;
};
enum class StrokeDash : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot };
// A pen of a real width; the dashes scale with it.
struct Stroke {
  double Width = 1;
  StrokeDash Dash = StrokeDash::Solid;
};

// ---- Real-coordinate paths ------------------------------------------------------------------

// Figures of straight lines and cubic Béziers in user space of the canvas transform. A
// figure starts with MoveTo (a line or curve without one starts at the origin); Close
// joins it back to its start.
class CanvasPath {
 public:
  enum class Verb : uint8_t { Move, Line, Curve, Close };
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void Close();
  // A closed axis-parallel rectangle.
  void AddRectangle(double x, double y, double width, double height);
  void Append(const CanvasPath& other);
  void Clear();
  bool Empty() const { return verbs_.empty(); }
  // The verbs in order; a move and a line take one point each, a curve three, a close none.
  const std::vector<Verb>& Verbs() const { return verbs_; }
  const std::vector<PathPoint>& Points() const { return points_; }
  // The box of every point (control points included); an empty box without points.
  core::RectF Bounds() const;
  // The figures as polygons under the matrix, curves cut into straight pieces no farther
  // than `tolerance` from the curve; a closed figure does not repeat its first point.
  struct Polygon {
    std::vector<PathPoint> Points;
    bool Closed = false;
  };
  std::vector<Polygon> Flatten(const AffineMatrix& matrix, double tolerance) const;

 private:
  std::vector<Verb> verbs_;
  std::vector<PathPoint> points_;
};

// Which points a path with crossing or nested figures covers.
enum class FillRule : uint8_t { NonZero, EvenOdd };
enum class LineCap : uint8_t { Butt, Round, Square };
enum class LineJoin : uint8_t { Miter, Round, Bevel };

// A pen of a real width in user space: caps, joins, the miter limit (the longest miter as a
// multiple of the width) and a dash pattern of on and off lengths started Phase into it.
// A dash of length 0 with round or square caps is a dot.
struct LineStyle {
  double Width = 1;
  LineCap Cap = LineCap::Butt;
  LineJoin Join = LineJoin::Miter;
  double MiterLimit = 10;
  std::vector<double> Dashes;
  double DashPhase = 0;
};

// How a group drawn between BeginGroup and EndGroup reaches what lies under it: over it,
// or through one of the separable and non-separable blend modes of PDF (ISO 32000-1,
// 11.3.5).
enum class GroupOperator : uint8_t {
  Over,
  Multiply,
  Darken,
  Screen,
  Overlay,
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
struct GroupComposite {
  double Opacity = 1;
  GroupOperator Operator = GroupOperator::Over;
  // When given, each pixel of the group is scaled by the mask's alpha at that device
  // pixel, the mask's top-left pixel at MaskOrigin; outside the mask the group shows
  // nothing.
  const imaging::Bitmap* AlphaMask = nullptr;
  core::Point MaskOrigin;
};

// An outline font face as the canvas draws glyphs of it (glyph_outlines.h).
class GlyphOutlineFace;

// One glyph to draw: its index in the face and its origin in glyph space (one unit is one
// em, y grows downwards).
struct CanvasGlyph {
  uint32_t Index = 0;
  double X = 0;
  double Y = 0;
};

// A run of text as a metafile places it: the characters with the advance of each along the
// base line (user units of the integer calls; empty: the font's own), the top-left corner of
// the first character's cell before the rotation, the font (its size in points at 96 per
// inch), its colour and rotation (tenths of a degree, counter-clockwise), the box of the
// background colour behind it when Opaque, and ExtTextOut's options (kTextOutClipped clips
// to ClipRect).
struct CanvasTextRun {
  core::String Text;
  // The glyph indices of the font when the record gave them (ETO_GLYPH_INDEX), one per
  // character of Text; empty otherwise. Canvases that embed fonts may set these glyphs.
  core::String GlyphIndices;
  std::vector<double> Advances;
  core::PointF Origin;
  fonts::FontDescription Font;
  uint32_t Color = 0;
  int32_t Rotation = 0;
  bool Opaque = false;
  uint32_t BackgroundColor = 0xFFFFFF;
  uint32_t Options = 0;
  core::Rect ClipRect;
};

// Colours are platform colour values (red in the low byte; system colours resolved
// through the colour table; kColorNone draws as black where a colour is required).
//
// Rules of the pixels, as the engines rely on them:
// - FillRect fills the rectangle without its right column and bottom row.
// - Rectangle, RoundRect and Ellipse outline the box with the pen inside its right and
//   bottom edges and fill the inside with the brush; with a clear pen the filled box is
//   one pixel smaller at the right and the bottom.
// - A cosmetic line leaves out its last point. An axis-parallel geometric line of width w
//   covers w rows (columns) from w div 2 above (left of) its points; flat ends stop at the
//   points (the last one left out), square ends reach w div 2 before the first point and
//   (w - w div 2) beyond the last one, round ends add discs there.
// - Between BeginPath and EndPath the drawing calls only record their outlines;
//   SelectClipPath intersects the clip with the recorded path.
class Canvas {
 public:
  Canvas() = default;
  virtual ~Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Pen& GetPen() { return pen_; }
  void SetPen(const Pen& pen) { pen_ = pen; }
  Brush& GetBrush() { return brush_; }
  void SetBrush(const Brush& brush) { brush_ = brush; }
  BackgroundMode GetBackgroundMode() const { return bkMode_; }
  void SetBackgroundMode(BackgroundMode mode) { bkMode_ = mode; }
  uint32_t BackgroundColor() const { return bkColor_; }
  void SetBackgroundColor(uint32_t color) { bkColor_ = color; }

  // The text font (name, size in points at 96 per inch, style) and colour.
  void SetFont(const fonts::Font& font);
  void SetFont(const fonts::FontDescription& font, uint32_t color);
  const fonts::FontDescription& Font() const { return font_; }
  uint32_t FontColor() const { return fontColor_; }

  core::Point PenPos() const { return penPos_; }
  virtual void MoveTo(int32_t x, int32_t y) { penPos_ = {x, y}; }
  virtual void LineTo(int32_t x, int32_t y) = 0;
  void Line(int32_t x, int32_t y, int32_t x1, int32_t y1) {
    MoveTo(x, y);
    LineTo(x1, y1);
  }
  virtual void FillRect(const core::Rect& rect) = 0;
  virtual void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  virtual void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radiusX,
                         int32_t radiusY) = 0;
  virtual void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  virtual void Polygon(std::span<const core::Point> points) = 0;
  virtual void Polyline(std::span<const core::Point> points) = 0;

  virtual void SaveClip() = 0;
  virtual void RestoreClip() = 0;
  virtual void IntersectClipRect(const core::Rect& rect) = 0;
  // Whether any of rect may show: it meets the clip's bounding box (and the surface). A
  // canvas that cannot tell, such as a metafile, answers true.
  virtual bool RectVisible(const core::Rect& rect) {
    (void)rect;
    return true;
  }
  virtual void BeginPath() = 0;
  virtual void EndPath() = 0;
  virtual void SelectClipPath() = 0;

  // Text with its top-left corner at (x, y), in the font's colour; the extent is the
  // advance width and the font's line height.
  virtual void TextOut(int32_t x, int32_t y, core::StringView text) = 0;
  virtual core::Size TextExtent(core::StringView text) = 0;

  // Positioned text (canvas_text.cpp has the generic forms): the first character's cell
  // has its top-left corner at (x, y) before the rotation; each advance, when given,
  // moves to the next character (otherwise the font's own advances do), in the font's
  // colour, with a box of the background colour when the mode is opaque and there is no
  // rotation. Options: kTextOutClipped clips to `rect`; kTextOutRtlReading and
  // kTextOutDisplayOrder (the characters are in display order already: a right-to-left run
  // with kTextOutRtlReading comes last character first) are kept for recorders (the
  // characters are placed in the order given).
  static constexpr uint32_t kTextOutClipped = 4;
  static constexpr uint32_t kTextOutRtlReading = 128;
  static constexpr uint32_t kTextOutDisplayOrder = 0x1000;
  virtual void ExtTextOut(int32_t x, int32_t y, uint32_t options, const core::Rect& rect,
                          core::StringView text, std::span<const int32_t> advances);
  // The advance of each character of `text` in the current font, in device pixels.
  virtual void GetCharAdvances(core::StringView text, std::span<int32_t> advances);
  // How far below the top of a character cell ExtTextOut puts the base line in the current
  // font, in device pixels.
  virtual int32_t TextCellAscent();
  // Whether ShapedTextOut draws glyphs as well as ExtTextOut draws characters here; a
  // canvas that records text for another writer (a metafile) takes the characters, which
  // that writer shapes itself.
  virtual bool DrawsShapedText() const { return false; }
  // Whether DrawGlyphText keeps the text it is handed (a PDF canvas), so that a caller
  // whose text costs work to find makes it only for such canvases.
  virtual bool KeepsGlyphText() const { return false; }
  // A shaped run of glyphs of `face` (placed by fonts::ShapeText at the em of the current
  // font, in device pixels) where ExtTextOut would put characters: the first cell's
  // top-left corner at (x, y) before the rotation, glyph i at `positions[i]` along the
  // base line plus its own offset, in the font's colour and rotation; kTextOutClipped clips
  // to `rect`. `text` holds the characters the glyphs show (each glyph's Cluster a
  // position in it), for canvases that keep text. Drawn through DrawGlyphText.
  void ShapedTextOut(int32_t x, int32_t y, uint32_t options, const core::Rect& rect,
                     const fonts::FontFace& face, std::span<const fonts::PlacedGlyph> glyphs,
                     std::span<const double> positions, core::StringView text);
  // A run of text with its font and advances (canvas_text.cpp has the generic form: TextOut
  // when the advances are the font's own and nothing turns or clips it, else ExtTextOut).
  // Canvases that keep text, such as PDF, write it as one run. The canvas's font, colour,
  // rotation and background are as they were afterwards.
  virtual void DrawTextRun(const CanvasTextRun& run);
  // The text rotation in tenths of a degree, counter-clockwise (a font's escapement).
  int32_t TextRotation() const { return textRotation_; }
  void SetTextRotation(int32_t tenths) { textRotation_ = tenths; }
  // The device resolution (96 for screens and images) and whether it is a printer's.
  int32_t PixelsPerInchX() const { return ppiX_; }
  int32_t PixelsPerInchY() const { return ppiY_; }
  void SetPixelsPerInch(int32_t x, int32_t y) {
    ppiX_ = x;
    ppiY_ = y;
  }
  bool IsPrinterCanvas() const { return printer_; }
  void SetPrinterCanvas(bool on) { printer_ = on; }

  // Inverts the red, green and blue bits of the rectangle's pixels that are set in
  // `color` (exclusive or).
  virtual void XorRect(const core::Rect& rect, uint32_t color) = 0;
  // Paints the set bits of `mask`, its top-left corner at (x, y), in `color`; the other
  // pixels stay as they are.
  virtual void PaintMask(const MaskBitmap& mask, int32_t x, int32_t y, uint32_t color) = 0;

  // Bitmap drawing (canvas_bitmap.cpp has the generic forms, which work through the
  // operations above). StretchBitmap draws the bitmap's colours (alpha ignored) stretched
  // into `dest` and combined with the surface by `rop`.
  virtual void StretchBitmap(const core::Rect& dest, const imaging::Bitmap& bitmap,
                             RasterOp rop = RasterOp::SrcCopy,
                             StretchMode mode = StretchMode::Halftone);
  // Blends a bitmap of premultiplied colours stretched into `dest`, source over, by each
  // pixel's alpha. Where the surface cannot blend, a mask of the pixels at least half
  // opaque stands in.
  virtual void AlphaBlend(const core::Rect& dest, const imaging::Bitmap& premultiplied);
  // Whether AlphaBlend really blends here.
  virtual bool CanAlphaBlend() const { return false; }

  // ---- Drawing-layer shapes (canvas_shapes.cpp has the generic forms: outlines as polygons
  // through the transform, one colour per paint, pens of a whole width, images stretched
  // over their box) ---------------------------------------------------------------------
  // The transform of the shape calls below, kept and put back in pairs.
  void SaveState() { transforms_.push_back(transform_); }
  void RestoreState();
  // `m` applies before what is set already.
  void Transform(const AffineMatrix& m) { transform_ = transform_.After(m); }
  const AffineMatrix& CurrentTransform() const { return transform_; }
  virtual void FillShape(ShapeOutline shape, const core::RectF& bounds, double cornerRadius,
                         const Paint& paint);
  virtual void StrokeShape(ShapeOutline shape, const core::RectF& bounds, double cornerRadius,
                           const Paint& paint, const Stroke& stroke);
  // The `source` part of the bitmap stretched over `dest`.
  virtual void DrawImage(const core::RectF& dest, const imaging::Bitmap& bitmap,
                         const core::Rect& source);

  // ---- Real-coordinate paths, clips, images by matrix, groups, glyphs and pixels
  // (canvas_paths.cpp has the generic forms: figures flattened to polygons in the brush's
  // one colour, whole-width pens, images stretched over their box, groups drawn straight
  // through, no pixels to read) ---------------------------------------------------------
  virtual void FillPath(const CanvasPath& path, FillRule rule, const Paint& paint);
  virtual void StrokePath(const CanvasPath& path, const LineStyle& style, const Paint& paint);
  // Intersects the clip with the inside of the path; SaveClip and RestoreClip keep it.
  virtual void ClipPath(const CanvasPath& path, FillRule rule);
  // Smooth edges for the path, glyph and image calls (off: only pixels whose centres lie
  // inside are painted).
  bool Antialias() const { return antialias_; }
  virtual void SetAntialias(bool on) { antialias_ = on; }
  // The bitmap (straight alpha) with its pixel square (0, 0)-(1, 1) mapped by `placement`
  // (row 0 at y 0) into user space, sampled by `filter`, its alpha scaled by `opacity`.
  virtual void DrawImage(const imaging::Bitmap& bitmap, const AffineMatrix& placement,
                         ImageFilter filter, double opacity);
  // Drawing between these goes into a transparent layer of its own, which EndGroup
  // composites onto what was there. Groups nest.
  virtual void BeginGroup() {}
  virtual void EndGroup(const GroupComposite& composite) { (void)composite; }
  // Glyphs of the face filled with the paint, placed by `glyphToUser` (glyph space to user
  // space); `bold` also strokes their outlines 1/40 em wide (synthetic bold).
  virtual void DrawGlyphs(const GlyphOutlineFace& face, std::span<const CanvasGlyph> glyphs,
                          const AffineMatrix& glyphToUser, const Paint& paint, bool bold);
  // DrawGlyphs that also hands over the text the glyphs show, for canvases that keep it so
  // a reader can search and copy it (PDF): `text` in UTF-16 and, for each glyph, the index
  // in it of its cluster's first unit (ascending; glyphs of one cluster share it). Units
  // before the first glyph's belong to its cluster. Canvases without text draw the glyphs.
  virtual void DrawGlyphText(const GlyphOutlineFace& face, std::span<const CanvasGlyph> glyphs,
                             const AffineMatrix& glyphToUser, const Paint& paint, bool bold,
                             core::StringView text, std::span<const uint32_t> clusters) {
    (void)text;
    (void)clusters;
    DrawGlyphs(face, glyphs, glyphToUser, paint, bold);
  }
  // The surface's pixels of the rectangle (straight alpha), clipped to the surface; an
  // empty bitmap where there are no pixels to read.
  virtual imaging::Bitmap ReadPixels(const core::Rect& rect);

 protected:
  Pen pen_;
  Brush brush_;
  BackgroundMode bkMode_ = BackgroundMode::Opaque;
  uint32_t bkColor_ = 0xFFFFFF;
  fonts::FontDescription font_{u"Arial", 10};
  uint32_t fontColor_ = 0;
  core::Point penPos_;
  int32_t textRotation_ = 0;
  int32_t ppiX_ = 96;
  int32_t ppiY_ = 96;
  bool printer_ = false;
  AffineMatrix transform_;
  std::vector<AffineMatrix> transforms_;
  bool antialias_ = false;
};

// The eight-by-eight hatch of a brush style: true where the hatch line passes at (x, y)
// of the device.
bool HatchPixel(BrushStyle style, int32_t x, int32_t y);

// The on/off lengths of a cosmetic pen style, starting with a dash (empty for solid).
std::span<const int32_t> CosmeticDashPattern(PenStyle style);

}  // namespace qv::platform::graphics
