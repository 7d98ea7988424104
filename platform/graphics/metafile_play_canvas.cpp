// The canvas back end of the metafile player: mapping, pens and brushes, shapes, paths and
// clipping. Text and bitmaps are in metafile_play_canvas_text.cpp and _bitmaps.cpp.
#include "platform/graphics/metafile_play_canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/graphics/metafile_emf.h"
#include "platform/imaging/dib.h"

namespace qv::platform::graphics {

namespace {

// Draws the records of an EMF onto a canvas. Handlers let the interpreter process a record first,
// which updates the device context, then read the record's fields from the back of EMRList and
// draw. Logical points go through Map, so paths, boxes and clips are held in destination
// coordinates. Plain shapes under an unrotated mapping use the canvas's integer calls, the rest
// are filled and stroked as paths, and while a path bracket is open shapes collect in path_
// instead. The clip is kept in clip_ and meta_ and put on the canvas anew by ApplyClip after a
// change.
constexpr uint32_t kPlayR2XorPen = 7;
constexpr uint32_t kPlayR2Nop = 11;
constexpr double kPlayKappa = 0.55228474983079339840;

// 0x00BBGGRR to 0xAARRGGBB, opaque.
uint32_t PlayArgb(uint32_t colorRef) {
  // The red and blue bytes change places while green stays: 0x00FF8000 becomes 0xFF0080FF.
  return 0xFF000000u | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

// Destination coordinates stay far inside the integer range, whatever a record says.
double PlayClamp(double v) {
  // A NaN differs from itself. It is turned into 0 here because std::clamp would hand it through.
  if (!(v == v)) return 0;
  return std::clamp(v, -1e8, 1e8);
}

// Splits a pen style into line kind (low four bits), end cap (bits 8 to 11) and the geometric
// flag. 0x10201 is a geometric pen of kind 1 with a flat cap. Kinds above 5 become Solid;
// CurrentPen adds the dashes of kind 7 itself.
Pen PlayPenOf(uint32_t style, uint32_t color) {
  Pen p;
  p.Color = color & 0xFFFFFF;
  const uint32_t kind = style & 0xF;
  p.Style = kind <= 5 ? static_cast<PenStyle>(kind) : PenStyle::Solid;
  p.Geometric = (style & 0x10000) != 0;
  const uint32_t cap = (style >> 8) & 0xF;
  p.EndCap = cap == 1 ? PenEndCap::Square : cap == 2 ? PenEndCap::Flat : PenEndCap::Round;
  return p;
}

// The 8 x 8 tile of a hatch: its lines in the colour, the rest in the background (or
// transparent).
imaging::Bitmap PlayHatchTile(BrushStyle style, uint32_t color, bool opaque, uint32_t bk) {
  imaging::Bitmap tile(8, 8, opaque ? PlayArgb(bk) : 0);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      if (HatchPixel(style, x, y)) tile.SetPixel(x, y, PlayArgb(color));
  return tile;
}

}  // namespace

EmfPlacement::EmfPlacement(const EmfHeader& h, const core::Rect& dest) {
  DpiX = h.DpiX();
  DpiY = h.DpiY();
  // The frame is in hundredths of a millimetre, 2540 to the inch, so 2540 units at 96 dpi are 96
  // pixels.
  double fl = h.Frame.Left * DpiX / 2540.0, ft = h.Frame.Top * DpiY / 2540.0;
  double fw = (double(h.Frame.Right) - h.Frame.Left) * DpiX / 2540.0;
  double fh = (double(h.Frame.Bottom) - h.Frame.Top) * DpiY / 2540.0;
  if (fw <= 0 || fh <= 0) {  // no frame: the bounds in device pixels
    fl = h.Bounds.Left;
    ft = h.Bounds.Top;
    // Bounds include their last pixel: 0 to 99 is 100 pixels wide, hence the + 1.
    fw = double(h.Bounds.Right) - h.Bounds.Left + 1.0;
    fh = double(h.Bounds.Bottom) - h.Bounds.Top + 1.0;
  }
  // A frame made from whole pixels comes back within the rounding of its hundredths of a
  // millimetre: it is those pixels again.
  for (double* v : {&fl, &ft, &fw, &fh})
    if (std::fabs(*v - std::round(*v)) < 0.02) *v = std::round(*v);
  OriginX = fl;
  OriginY = ft;
  // A picture without extent gets scale 0 instead of a division by zero, and Plays then reports
  // that there is nothing to draw. A picture 200 pixels wide on a destination of 100 has scale
  // 0.5.
  ScaleX = fw > 0 ? dest.Width() / fw : 0;
  ScaleY = fh > 0 ? dest.Height() / fh : 0;
  DestX = dest.Left;
  DestY = dest.Top;
}

bool EmfPlacement::Plays() const {
  return ScaleX != 0 && ScaleY != 0 && std::isfinite(ScaleX) && std::isfinite(ScaleY);
}

// Takes reference-device pixels. With origin 50, scale 0.5 and the destination at 10, x = 70 lands
// at 20. The clamp lets callers round the result to 32 bits without overflow.
PathPoint EmfPlacement::ToDest(double x, double y) const {
  return {PlayClamp(DestX + (x - OriginX) * ScaleX), PlayClamp(DestY + (y - OriginY) * ScaleY)};
}

core::Point EmfPlacement::ToDestInt(double x, double y) const {
  const PathPoint p = ToDest(x, y);
  return {RoundToInt32(p.X), RoundToInt32(p.Y)};
}

// The picture is written out and the interpreter base is built on those bytes, so the base that
// holds them must be constructed first. C++ takes that order from the class declaration and not
// from this list.
EmfCanvasPlayer::EmfCanvasPlayer(Canvas& canvas, const EmfMetafile& emf, const core::Rect& dest)
    : EmfPlayBytes{emf.Write()},
      EmfInterpreter(EmfPlayBytes::Bytes),
      canvas_(canvas),
      dest_(dest),
      placement_(emf.Header(), dest) {}

EmfCanvasPlayer::~EmfCanvasPlayer() = default;

void EmfCanvasPlayer::Play() {
  // Leaves before anything on the canvas has been touched, so this return has nothing to restore.
  if (!placement_.Plays()) return;
  // The caller's drawing state is read before the first record can change it and put back at the
  // end.
  const Pen pen = canvas_.GetPen();
  const Brush brush = canvas_.GetBrush();
  const BackgroundMode mode = canvas_.GetBackgroundMode();
  const uint32_t bk = canvas_.BackgroundColor();
  const fonts::FontDescription font = canvas_.Font();
  const uint32_t fontColor = canvas_.FontColor();
  const int32_t rotation = canvas_.TextRotation();
  const core::Point penPos = canvas_.PenPos();
  // Two clip levels are pushed. The lower keeps the caller's clip; the upper starts from the
  // destination clip, and ApplyClip pops and pushes it again to begin afresh.
  canvas_.SaveClip();
  if (ClipToDestination()) canvas_.IntersectClipRect(DestBox());
  // The records' clip lives one level up, so that it can be replaced.
  canvas_.SaveClip();
  // The destructor pops both levels on the way out, also when an exception that is not caught
  // below leaves this method. It must match the number of SaveClip calls above.
  struct Restore {
    EmfCanvasPlayer& P;
    ~Restore() {
      P.canvas_.RestoreClip();
      P.canvas_.RestoreClip();
    }
  } restore{*this};
  try {
    PlayMetaFile();
  } catch (const core::Exception&) {
    // A metafile whose framing breaks off keeps what was drawn up to there.
  }
  // Text may still be pending when playing broke off. It has to be drawn before the caller's font
  // and colours come back.
  FlushText();
  canvas_.SetPen(pen);
  canvas_.SetBrush(brush);
  canvas_.SetBackgroundMode(mode);
  canvas_.SetBackgroundColor(bk);
  canvas_.SetFont(font, fontColor);
  canvas_.SetTextRotation(rotation);
  canvas_.MoveTo(penPos.X, penPos.Y);
}

void EmfCanvasPlayer::AfterPlay() {
  FlushText();
}

// Selecting, deleting and font-creating records and the two text records (83, 84) leave pending
// text waiting. Any other type may draw or change state, so the text goes out first to keep the
// drawing order.
void EmfCanvasPlayer::BeforeRecord(uint32_t type) {
  // Pieces of one line come in text records with font changes between them.
  if (pending_ && type != 37 && type != 40 && type != 82 && type != 83 && type != 84) FlushText();
}

// ---- Mapping ----

PathPoint EmfCanvasPlayer::Map(double x, double y) const {
  // Works in three stages: the world transform, then the mapping mode with the window and
  // viewport, which gives reference-device pixels, then the placement on the destination.
  const EmfDeviceContextData& d = DC().Data();
  const EmfXForm& t = d.XForm;
  double px = x, py = y;
  if (!(t.eM11 == 1 && t.eM12 == 0 && t.eM21 == 0 && t.eM22 == 1 && t.eDx == 0 && t.eDy == 0)) {
    px = x * t.eM11 + y * t.eM21 + t.eDx;
    py = x * t.eM12 + y * t.eM22 + t.eDy;
  }
  double dx, dy;
  switch (d.MapMode) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: {
      const double upi = UnitsPerInch(static_cast<MapMode>(d.MapMode));
      // With 100 units per inch at 96 dpi, x = 50 lies 48 pixels from the viewport origin, and y =
      // 100 lies 96 pixels above it.
      dx = (px - d.WindowOrgEx.X) * placement_.DpiX / upi + d.ViewPortOrgEx.X;
      dy = -(py - d.WindowOrgEx.Y) * placement_.DpiY / upi +
           d.ViewPortOrgEx.Y;  // fixed modes grow upwards
      break;
    }
    case 7:
    case 8: {
      // A window extent of 0 uses the factor 1 instead of dividing by zero.
      double sx = d.WindowExtEx.Cx ? double(d.ViewPortExtEx.Cx) / d.WindowExtEx.Cx : 1;
      double sy = d.WindowExtEx.Cy ? double(d.ViewPortExtEx.Cy) / d.WindowExtEx.Cy : 1;
      if (d.MapMode == 7) {
        // Mode 7 keeps the aspect ratio: both axes take the smaller magnitude and keep their own
        // sign. Factors 2 and -0.5 become 0.5 and -0.5.
        const double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
      dx = (px - d.WindowOrgEx.X) * sx + d.ViewPortOrgEx.X;
      dy = (py - d.WindowOrgEx.Y) * sy + d.ViewPortOrgEx.Y;
      break;
    }
    default:
      // The remaining modes only shift, one logical unit being one device pixel.
      dx = px - d.WindowOrgEx.X + d.ViewPortOrgEx.X;
      dy = py - d.WindowOrgEx.Y + d.ViewPortOrgEx.Y;
      break;
  }
  return DeviceToDest(dx, dy);
}

PathPoint EmfCanvasPlayer::DeviceToDest(double x, double y) const {
  return placement_.ToDest(x, y);
}

core::Point EmfCanvasPlayer::MapInt(double x, double y) const {
  const PathPoint p = Map(x, y);
  return {RoundToInt32(p.X), RoundToInt32(p.Y)};
}

// Map is affine, so the images of the origin and the two unit points give its linear part by
// subtraction. The translation is not filled in; the callers here need only lengths and areas.
AffineMatrix EmfCanvasPlayer::MapMatrix() const {
  const PathPoint o = Map(0, 0), ax = Map(1, 0), ay = Map(0, 1);
  AffineMatrix m;
  m.M11 = ax.X - o.X;
  m.M12 = ax.Y - o.Y;
  m.M21 = ay.X - o.X;
  m.M22 = ay.Y - o.Y;
  return m;
}

// Decides between integer calls and paths. Under rotation or shear a box is no longer a box, so
// the rectangle calls would draw the wrong shape. Quarter turns count as rotated as well, since
// their eM12 and eM21 are not 0.
bool EmfCanvasPlayer::AxisParallel() const {
  if (RealCoordinates()) return false;
  const EmfXForm& t = DC().Data().XForm;
  return t.eM12 == 0 && t.eM21 == 0;
}

// The length on the destination of one logical unit along x, which stays right under rotation
// because both components of the mapped unit are used.
double EmfCanvasPlayer::UnitX() const {
  const AffineMatrix m = MapMatrix();
  return std::hypot(m.M11, m.M12);
}

double EmfCanvasPlayer::UnitY() const {
  const AffineMatrix m = MapMatrix();
  return std::hypot(m.M21, m.M22);
}

// The root of the area scale, one measure for both directions: axis scales of 2 and 8 give 4. Path
// pens take their width from it.
double EmfCanvasPlayer::UnitLength() const {
  const AffineMatrix m = MapMatrix();
  return std::sqrt(std::fabs(m.M11 * m.M22 - m.M12 * m.M21));
}

// The mapping may flip an axis, so the corners are sorted again after mapping and the result has
// Left <= Right and Top <= Bottom.
core::Rect EmfCanvasPlayer::MapBox(const RectL& r) const {
  const core::Point a = MapInt(r.Left, r.Top), b = MapInt(r.Right, r.Bottom);
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// ---- Pens and brushes ----

EmfCanvasPlayer::PlayPen EmfCanvasPlayer::CurrentPen() const {
  // Builds two forms of the pen: Integer for the canvas's integer calls and Line for stroking
  // paths. Without a pen record the defaults stay, with a line one unit wide.
  PlayPen out;
  const EnhMetaObj* rec = DC().Data().Pen;
  double width = 0;  // logical units; 0 for a cosmetic pen
  std::vector<uint32_t> entries;
  // Type 95 holds style, width, brush style and colour at 28, 32, 36 and 40, type 38 its style,
  // width and colour at 12, 16 and 24. These offsets count from the record's start, type and size
  // included.
  if (rec && rec->Type() == 95) {
    out.Integer = PlayPenOf(rec->U32At(28), rec->U32At(40));
    if (rec->U32At(36) == 1) out.Integer.Style = PenStyle::Clear;  // a hollow pen brush
    width = out.Integer.Geometric ? rec->U32At(32) : 0;
    if ((rec->U32At(28) & 0xF) == 7) entries = DC().PenStyleEntry();
  } else if (rec && rec->Type() == 38) {
    out.Integer = PlayPenOf(rec->U32At(12), rec->U32At(24));
    const int32_t w = rec->I32At(16);
    // A width of 0 or 1 in a type 38 record means a cosmetic pen, one pixel at any scale. From 2
    // up the width is in logical units and scales, so the pen counts as geometric.
    width = w > 1 || out.Integer.Geometric ? w : 0;
    if (width > 0) out.Integer.Geometric = true;
  }
  // Widths and dashes stay within what a page can show, whatever the record says.
  const double unit = UnitX();
  auto whole = [](double v) { return RoundToInt32(std::clamp(v, 0.0, 1e6)); };
  // At least one pixel keeps thin pens visible when the picture shrinks: width 3 at 0.1 pixels a
  // unit would otherwise round to 0.
  if (width > 0) out.Integer.Width = std::max(1, whole(width * unit));
  for (uint32_t e : entries) out.Integer.UserDash.push_back(whole(e * unit));
  out.Color = out.Integer.Color;
  out.Visible = out.Integer.Style != PenStyle::Clear;
  const uint32_t style = rec ? (rec->Type() == 95 ? rec->U32At(28) : rec->U32At(12)) : 0;
  LineStyle& line = out.Line;
  // Unlike the integer width, the path width may be fractional, but it does not go below 1 either.
  line.Width = width > 0 ? std::clamp(width * UnitLength(), 1.0, 1e6) : 1.0;
  const uint32_t cap = style & 0xF00, join = style & 0xF000;
  const bool geometric = width > 0;
  // Cap and join bits count for geometric pens. Cosmetic ones get round caps and joins here.
  line.Cap = !geometric || cap == 0 ? LineCap::Round
             : cap == 0x100         ? LineCap::Square
                                    : LineCap::Butt;
  line.Join = !geometric || join == 0 ? LineJoin::Round
              : join == 0x1000        ? LineJoin::Bevel
                                      : LineJoin::Miter;
  line.MiterLimit = std::max(1.0f, DC().MiterLimit());
  const double w = line.Width;
  switch (out.Integer.Style) {
    case PenStyle::Dash:
      // Dashes of a geometric pen grow with its width, 12 on and 4 off at width 4, while a
      // cosmetic pen has fixed lengths.
      line.Dashes = geometric ? std::vector<double>{3 * w, w} : std::vector<double>{18, 6};
      break;
    case PenStyle::Dot:
      line.Dashes = geometric ? std::vector<double>{w, w} : std::vector<double>{3, 3};
      break;
    case PenStyle::DashDot:
      line.Dashes =
          geometric ? std::vector<double>{3 * w, w, w, w} : std::vector<double>{9, 6, 3, 6};
      break;
    case PenStyle::DashDotDot:
      line.Dashes = geometric ? std::vector<double>{3 * w, w, w, w, w, w}
                              : std::vector<double>{9, 3, 3, 3, 3, 3};
      break;
    default:
      break;
  }
  // Kind 7 came out of PlayPenOf as Solid, so no built-in dashes are in the list when the pen's
  // own lengths are added.
  for (int32_t e : out.Integer.UserDash) line.Dashes.push_back(e);
  // Round caps would extend each dash of a cosmetic pen into the gaps, so dashed ones get butt
  // caps. Geometric pens keep the cap their record asks for.
  if (!line.Dashes.empty() && line.Cap == LineCap::Round && !geometric) line.Cap = LineCap::Butt;
  return out;
}

EmfCanvasPlayer::PlayBrush EmfCanvasPlayer::BrushOf(const EnhMetaObj* rec) const {
  PlayBrush out;
  const EmfDeviceContextData& d = DC().Data();
  // Solid white is the answer for a missing record or a type not handled below.
  out.Integer = {0xFFFFFF, BrushStyle::Solid};
  if (rec && rec->Type() == 39) {
    const uint32_t style = rec->U32At(12), color = rec->U32At(16) & 0xFFFFFF;
    const uint32_t hatch = rec->U32At(20);
    out.Integer.Color = color;
    // Style 2 is a hatch. Its number is added to 2, which relies on the hatch members of
    // BrushStyle following each other from that value. Hatch numbers above 5 are held at 5, so 9
    // becomes 7.
    out.Integer.Style = style == 1   ? BrushStyle::Clear
                        : style == 2 ? static_cast<BrushStyle>(2 + std::min(hatch, 5u))
                                     : BrushStyle::Solid;
  } else if (rec && (rec->Type() == 93 || rec->Type() == 94)) {
    const auto* brush = dynamic_cast<const EMRCreateBrushObj*>(rec);
    if (brush) {
      try {
        imaging::Bitmap tile = brush->GetBitmap(EMRGetBitmapMethod::egmAsIs);
        // Offset 14 in a bitmap info header is the bits per pixel. One-bit patterns have no
        // colours of their own and take those of the device context at the time of drawing.
        const uint16_t bits = brush->U16At(uint64_t(brush->OffBmiSrc()) + 14);
        if (bits == 1) {
          // Clear bits paint in the text colour, set ones in the background colour.
          const imaging::Argb fg = PlayArgb(d.TextColor), bg = PlayArgb(d.BkColor);
          const imaging::Argb zero = tile.Empty() ? 0 : tile.Pixel(0, 0);
          (void)zero;
          for (int32_t y = 0; y < tile.Height(); ++y)
            for (int32_t x = 0; x < tile.Width(); ++x) {
              const imaging::Argb p = tile.Pixel(x, y);
              // A pixel counts as set when its channels add up to more than 381: white with 765
              // does, black with 0 does not.
              const bool set = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 3 * 127;
              tile.SetPixel(x, y, set ? bg : fg);
            }
        }
        out.Pattern = !tile.Empty();
        out.Tile = std::move(tile);
        // The integer brush carries one colour and no tile, so a pattern brush gets a single
        // colour next to its tile.
        out.Integer.Color = DC().BrushAverageColor(rec->U32At(8), EMRLastCreated()) & 0xFFFFFF;
      } catch (const core::Exception&) {
        // A bitmap that does not read leaves a mid-grey fill, so the shape does not vanish and
        // playing goes on.
        out.Integer.Color = 0x808080;
      }
    }
  }
  out.Color = out.Integer.Color;
  out.Visible = out.Integer.Style != BrushStyle::Clear;
  // Hatch brushes get a tile as well, but Pattern stays false, so unrotated shapes still use the
  // integer calls with their hatch style. In background mode 1 the gaps of the tile are
  // transparent.
  if (out.Integer.Style >= BrushStyle::Horizontal)
    out.Tile = PlayHatchTile(out.Integer.Style, out.Integer.Color, d.BkMode != 1, d.BkColor);
  return out;
}

EmfCanvasPlayer::PlayBrush EmfCanvasPlayer::CurrentBrush() const {
  return BrushOf(DC().Data().Brush);
}

Paint EmfCanvasPlayer::PaintOf(const PlayBrush& brush) const {
  Paint paint;
  paint.Argb = PlayArgb(brush.Color);
  if (!brush.Tile.Empty()) {
    paint.Kind = PaintKind::Texture;
    // The paint points into the brush, so the brush must live until the drawing call is done.
    // FillDestPath meets this by building the paint within the call.
    paint.Texture = &brush.Tile;
    // Tiles repeat from the destination's corner, one tile pixel a reference pixel.
    paint.TextureMatrix =
        AffineMatrix::Translation(placement_.DestX - placement_.OriginX * placement_.ScaleX,
                                  placement_.DestY - placement_.OriginY * placement_.ScaleY)
            .After(
                AffineMatrix::Scaling(std::fabs(placement_.ScaleX), std::fabs(placement_.ScaleY)));
  }
  return paint;
}

// Has to run before an integer call, since the canvas otherwise still has the pen, brush and
// background of an earlier record. Colours are cut to 24 bits.
void EmfCanvasPlayer::ApplyIntegerState(const PlayPen& pen, const PlayBrush& brush) {
  const EmfDeviceContextData& d = DC().Data();
  canvas_.SetPen(pen.Integer);
  canvas_.SetBrush(brush.Integer);
  canvas_.SetBackgroundMode(d.BkMode == 1 ? BackgroundMode::Transparent : BackgroundMode::Opaque);
  canvas_.SetBackgroundColor(d.BkColor & 0xFFFFFF);
}

// Raster operation 11 leaves the destination as it is, so nothing is drawn. The line and shape
// handlers ask after their path bracket test, so points still collect in path_ under it.
bool EmfCanvasPlayer::Drawing() const {
  return DC().Data().SetRop2 != kPlayR2Nop;
}

FillRule EmfCanvasPlayer::PolyFillRule() const {
  return DC().Data().PolyFillMode == 2 ? FillRule::NonZero : FillRule::EvenOdd;
}

// ---- Drawing through paths ----

void EmfCanvasPlayer::FillDestPath(const CanvasPath& path, FillRule rule, const PlayBrush& brush) {
  // A hollow brush or an empty path returns before the canvas state is saved.
  if (!brush.Visible || path.Empty()) return;
  AffineMatrix inverse;
  canvas_.SaveState();
  // The points are in the space of the integer calls: the canvas transform is undone.
  if (canvas_.CurrentTransform().Invert(inverse)) canvas_.Transform(inverse);
  canvas_.FillPath(path, rule, PaintOf(brush));
  canvas_.RestoreState();
}

// Widths and dashes in pen.Line are already in destination units. Undoing the canvas transform
// keeps them, like the points, from being scaled a second time.
void EmfCanvasPlayer::StrokeDestPath(const CanvasPath& path, const PlayPen& pen) {
  if (!pen.Visible || path.Empty()) return;
  AffineMatrix inverse;
  canvas_.SaveState();
  if (canvas_.CurrentTransform().Invert(inverse)) canvas_.Transform(inverse);
  Paint paint;
  paint.Argb = PlayArgb(pen.Color);
  canvas_.StrokePath(path, pen.Line, paint);
  canvas_.RestoreState();
}

// Filling comes first so that the outline lies on top. A caller that has already built the brush
// passes it in, which spares reading a pattern tile again; own is a copy that holds the tile until
// the fill is done.
void EmfCanvasPlayer::FillAndStroke(const CanvasPath& path, bool fill, bool stroke, FillRule rule,
                                    const PlayBrush* brush) {
  if (!Drawing()) return;
  const PlayPen pen = CurrentPen();
  const PlayBrush own = brush ? *brush : CurrentBrush();
  ApplyIntegerState(pen, own);
  if (fill) FillDestPath(path, rule, own);
  if (stroke) StrokeDestPath(path, pen);
}

// While a path bracket is open the shape only joins path_. It is painted later, with the pen and
// brush current at that time, or used as a clip.
void EmfCanvasPlayer::Shape(const CanvasPath& path, bool closedFill) {
  if (DC().Data().IsPathBracketOpened) {
    path_.Append(path);
    return;
  }
  FillAndStroke(path, closedFill, true, PolyFillRule());
}

// Maps the points into a path of one figure. No points give an empty path, which the callers can
// pass on, as the fill and stroke methods ignore it.
CanvasPath EmfCanvasPlayer::Figure(std::span<const PointL> points, bool close) const {
  CanvasPath path;
  for (size_t i = 0; i < points.size(); ++i) {
    const PathPoint p = Map(points[i].X, points[i].Y);
    if (i == 0)
      path.MoveTo(p.X, p.Y);
    else
      path.LineTo(p.X, p.Y);
  }
  if (close && !points.empty()) path.Close();
  return path;
}

CanvasPath EmfCanvasPlayer::EllipsePath(const RectL& box) const {
  // Halves are taken in double, so odd sizes keep their half unit and distant edges cannot
  // overflow.
  const double cx = (double(box.Left) + box.Right) / 2, cy = (double(box.Top) + box.Bottom) / 2;
  const double rx = (double(box.Right) - box.Left) / 2, ry = (double(box.Bottom) - box.Top) / 2;
  const double k = kPlayKappa;
  CanvasPath path;
  auto at = [&](double x, double y) { return Map(x, y); };
  const PathPoint s = at(cx + rx, cy);
  path.MoveTo(s.X, s.Y);
  // Four cubic curves, one a quarter, starting at the right end of the box. For radius 1 the first
  // has the control points (1, 0.552) and (0.552, 1) and ends at (0, 1). Points are mapped one by
  // one, which stays exact under rotation because Bezier curves follow affine maps.
  const double q[4][6] = {{cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry},
                          {cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy},
                          {cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry},
                          {cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy}};
  for (const auto& c : q) {
    const PathPoint a = at(c[0], c[1]), b = at(c[2], c[3]), e = at(c[4], c[5]);
    path.CurveTo(a.X, a.Y, b.X, b.Y, e.X, e.Y);
  }
  path.Close();
  return path;
}

CanvasPath EmfCanvasPlayer::RoundRectPath(const RectL& box, double rx, double ry) const {
  const double l = std::min(box.Left, box.Right), r = std::max(box.Left, box.Right);
  const double t = std::min(box.Top, box.Bottom), b = std::max(box.Top, box.Bottom);
  // Radii are limited to half the box, or opposite corners would overlap: a radius of 30 on a box
  // 40 wide becomes 20.
  rx = std::min(std::fabs(rx), (r - l) / 2);
  ry = std::min(std::fabs(ry), (b - t) / 2);
  // Here k measures from the box's corner back to the control point, about 0.448 of the radius, so
  // a radius of 10 puts it 4.48 units from the corner.
  const double k = 1 - kPlayKappa;
  CanvasPath path;
  auto line = [&](double x, double y, bool move) {
    const PathPoint p = Map(x, y);
    move ? path.MoveTo(p.X, p.Y) : path.LineTo(p.X, p.Y);
  };
  auto curve = [&](double x1, double y1, double x2, double y2, double x3, double y3) {
    const PathPoint a = Map(x1, y1), c = Map(x2, y2), e = Map(x3, y3);
    path.CurveTo(a.X, a.Y, c.X, c.Y, e.X, e.Y);
  };
  line(l + rx, t, true);
  line(r - rx, t, false);
  curve(r - k * rx, t, r, t + k * ry, r, t + ry);
  line(r, b - ry, false);
  curve(r, b - k * ry, r - k * rx, b, r - rx, b);
  line(l + rx, b, false);
  curve(l + k * rx, b, l, b - k * ry, l, b - ry);
  line(l, t + ry, false);
  curve(l, t + k * ry, l + k * rx, t, l + rx, t);
  path.Close();
  return path;
}

// ArcRulePoints gives a start point and then three points a curve, so 7 points make two curves.
// With join a line leads from a path that already has points to the arc's start; otherwise a new
// figure begins. An arc without points leaves the path as it was.
void EmfCanvasPlayer::AppendArc(CanvasPath& path, const RectL& box, PointL start, PointL end,
                                bool join) const {
  const std::vector<EmfPointF> points = ArcRulePoints(box, start, end, DC().Data().iArcDirection);
  if (points.empty()) return;
  const PathPoint first = Map(double(points[0].X), double(points[0].Y));
  if (join && !path.Empty())
    path.LineTo(first.X, first.Y);
  else
    path.MoveTo(first.X, first.Y);
  for (size_t i = 1; i + 2 < points.size(); i += 3) {
    const PathPoint a = Map(double(points[i].X), double(points[i].Y));
    const PathPoint b = Map(double(points[i + 1].X), double(points[i + 1].Y));
    const PathPoint c = Map(double(points[i + 2].X), double(points[i + 2].Y));
    path.CurveTo(a.X, a.Y, b.X, b.Y, c.X, c.Y);
  }
}

// ---- Saved states and transforms ----

void EmfCanvasPlayer::PlaySaveDC() {
  // The clip is pushed only if the interpreter really saved a context. savedClips_ must stay as
  // long as the interpreter's stack, as PlayRestoreDC pops by the difference in its length.
  const size_t before = SavedContextCount();
  EmfInterpreter::PlaySaveDC();
  if (SavedContextCount() > before) savedClips_.emplace_back(clip_, meta_);
}

void EmfCanvasPlayer::PlayRestoreDC() {
  const size_t before = SavedContextCount();
  EmfInterpreter::PlayRestoreDC();
  // One record can restore several levels. From 3 saved contexts down to 1, two are popped: the
  // topmost clip is thrown away and the next one becomes current. With nothing popped the clip
  // stays.
  size_t popped = before - SavedContextCount();
  if (popped == 0) return;
  while (popped-- > 1) savedClips_.pop_back();
  clip_ = std::move(savedClips_.back().first);
  meta_ = std::move(savedClips_.back().second);
  savedClips_.pop_back();
  ApplyClip();
}

// ---- Lines and polygons ----

void EmfCanvasPlayer::PlayMoveToEx() {
  // The interpreter runs first, so PositionNext already holds the record's new position.
  EmfInterpreter::PlayMoveToEx();
  const PointL p = DC().Data().PositionNext;
  if (DC().Data().IsPathBracketOpened) {
    const PathPoint d = Map(p.X, p.Y);
    path_.MoveTo(d.X, d.Y);
    return;
  }
  const core::Point m = MapInt(p.X, p.Y);
  // The canvas's own pen position follows, in destination units.
  canvas_.MoveTo(m.X, m.Y);
}

void EmfCanvasPlayer::PlayLineTo() {
  EmfInterpreter::PlayLineTo();
  // After the interpreter's handler these are the line's start and its end.
  const PointL from = DC().Data().PositionCurrent, to = DC().Data().PositionNext;
  if (DC().Data().IsPathBracketOpened) {
    // A bracket may open with a line and no move before it; the figure then starts at the current
    // position.
    if (path_.Empty()) {
      const PathPoint a = Map(from.X, from.Y);
      path_.MoveTo(a.X, a.Y);
    }
    const PathPoint b = Map(to.X, to.Y);
    path_.LineTo(b.X, b.Y);
    return;
  }
  if (!Drawing()) return;
  if (AxisParallel()) {
    const core::Point a = MapInt(from.X, from.Y), b = MapInt(to.X, to.Y);
    ApplyIntegerState(CurrentPen(), CurrentBrush());
    canvas_.MoveTo(a.X, a.Y);
    canvas_.LineTo(b.X, b.Y);
    return;
  }
  // Under rotation the line becomes an unfilled path of two points with fractional coordinates.
  const PointL line[] = {from, to};
  FillAndStroke(Figure(line, false), false, true, PolyFillRule());
}

std::vector<PointL> EmfCanvasPlayer::RecordPoints(bool small, uint64_t countAt,
                                                  uint64_t pointsAt) const {
  const EnhMetaObj& rec = *EMRList().back();
  const uint32_t count = rec.U32At(countAt);
  // Asks for the whole point array before room for count points is reserved. The bytes themselves
  // are not used; the loop below reads point by point, two 16-bit values for small records and two
  // 32-bit ones otherwise.
  rec.BytesAt(pointsAt, uint64_t(count) * (small ? 4 : 8));
  std::vector<PointL> pts;
  pts.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (small)
      pts.push_back(
          {rec.I16At(pointsAt + 4 * uint64_t(i)), rec.I16At(pointsAt + 4 * uint64_t(i) + 2)});
    else
      pts.push_back(rec.PointAt(pointsAt + 8 * uint64_t(i)));
  }
  return pts;
}

void EmfCanvasPlayer::Poly(bool small, bool polygon) {
  // The count is at 24, behind the 16 bytes of bounds, and the points start at 28.
  const std::vector<PointL> pts = RecordPoints(small, 24, 28);
  if (pts.empty()) return;
  if (DC().Data().IsPathBracketOpened) {
    path_.Append(Figure(pts, polygon));
    return;
  }
  if (!Drawing()) return;
  const PlayBrush brush = CurrentBrush();
  // The integer calls used here take no fill rule and no tile, so winding polygons and pattern
  // brushes go through a path even when the mapping is unrotated.
  const bool winding = DC().Data().PolyFillMode == 2 && polygon;
  if (AxisParallel() && !brush.Pattern && !winding) {
    std::vector<core::Point> mapped;
    mapped.reserve(pts.size());
    for (const PointL& p : pts) mapped.push_back(MapInt(p.X, p.Y));
    ApplyIntegerState(CurrentPen(), brush);
    if (polygon)
      canvas_.Polygon(mapped);
    else
      canvas_.Polyline(mapped);
    return;
  }
  FillAndStroke(Figure(pts, polygon), polygon, true, PolyFillRule(), &brush);
}

void EmfCanvasPlayer::PolyTo(bool small) {
  std::vector<PointL> pts = RecordPoints(small, 24, 28);
  if (pts.empty()) return;
  const PointL from = DC().Data().PositionCurrent;
  if (DC().Data().IsPathBracketOpened) {
    if (path_.Empty()) {
      const PathPoint a = Map(from.X, from.Y);
      path_.MoveTo(a.X, a.Y);
    }
    for (const PointL& p : pts) {
      const PathPoint d = Map(p.X, p.Y);
      path_.LineTo(d.X, d.Y);
    }
    return;
  }
  // The record lists only the points to go to, so the current position is put in front for
  // drawing: 3 points make 3 segments.
  pts.insert(pts.begin(), from);
  if (!Drawing()) return;
  if (AxisParallel()) {
    std::vector<core::Point> mapped;
    for (const PointL& p : pts) mapped.push_back(MapInt(p.X, p.Y));
    ApplyIntegerState(CurrentPen(), CurrentBrush());
    canvas_.Polyline(mapped);
    // Polyline is followed by a move to the last point, so that the canvas position ends where the
    // record does.
    canvas_.MoveTo(mapped.back().X, mapped.back().Y);
    return;
  }
  FillAndStroke(Figure(pts, false), false, true, PolyFillRule());
}

void EmfCanvasPlayer::PolyPoly(bool small, bool polygon) {
  const EnhMetaObj& rec = *EMRList().back();
  const uint32_t polys = rec.U32At(24);
  rec.BytesAt(32, 4 * uint64_t(polys));
  uint64_t total = 0;
  // The total is summed from the single counts in 64 bits and checked against the record before
  // any point is read. The record's own total at 28 is not used.
  for (uint32_t p = 0; p < polys; ++p) total += rec.U32At(32 + 4 * uint64_t(p));
  const uint64_t pointsAt = 32 + 4 * uint64_t(polys);
  rec.BytesAt(pointsAt, total * (small ? 4 : 8));
  CanvasPath path;
  std::vector<std::vector<core::Point>> integer;
  // Runs on across the polygons, since their points follow each other without gaps.
  uint64_t at = pointsAt;
  for (uint32_t p = 0; p < polys; ++p) {
    const uint32_t n = rec.U32At(32 + 4 * uint64_t(p));
    std::vector<PointL> pts;
    pts.reserve(n);
    for (uint32_t i = 0; i < n; ++i, at += small ? 4 : 8)
      pts.push_back(small ? PointL{rec.I16At(at), rec.I16At(at + 2)} : rec.PointAt(at));
    path.Append(Figure(pts, polygon));
    // Rounded points are kept beside the path, as the choice between the two is made only after
    // reading.
    integer.emplace_back();
    for (const PointL& q : pts) integer.back().push_back(MapInt(q.X, q.Y));
  }
  if (DC().Data().IsPathBracketOpened) {
    path_.Append(path);
    return;
  }
  if (!Drawing()) return;
  const PlayBrush brush = CurrentBrush();
  // Polylines can be drawn one at a time, but two or more polygons cannot: drawn singly, a ring
  // would have its hole filled.
  if (AxisParallel() && !brush.Pattern && (!polygon || polys == 1) &&
      !(polygon && DC().Data().PolyFillMode == 2)) {
    ApplyIntegerState(CurrentPen(), brush);
    for (const auto& pts : integer) {
      if (polygon)
        canvas_.Polygon(pts);
      else
        canvas_.Polyline(pts);
    }
    return;
  }
  // Several polygons are one shape: holes stay open by the fill mode.
  FillAndStroke(path, polygon, true, PolyFillRule(), &brush);
}

// Draws sets of three points, two controls and an end. Without continues the first point is the
// start, so 7 points give two curves; with it, 6 do. Points left over after the last full set are
// ignored.
void EmfCanvasPlayer::Bezier(bool small, bool continues) {
  const std::vector<PointL> pts = RecordPoints(small, 24, 28);
  if (pts.empty()) return;
  CanvasPath path;
  size_t i = 0;
  const bool inPath = DC().Data().IsPathBracketOpened;
  if (continues) {
    // A continuing curve starts at the current position. If the open bracket already has a path,
    // no move is added, so the curve goes on from the figure's last point instead of starting a
    // new one.
    if (!inPath || path_.Empty()) {
      const PathPoint a = Map(DC().Data().PositionCurrent.X, DC().Data().PositionCurrent.Y);
      path.MoveTo(a.X, a.Y);
    }
  } else {
    const PathPoint a = Map(pts[0].X, pts[0].Y);
    path.MoveTo(a.X, a.Y);
    i = 1;
  }
  for (; i + 2 < pts.size(); i += 3) {
    const PathPoint a = Map(pts[i].X, pts[i].Y), b = Map(pts[i + 1].X, pts[i + 1].Y);
    const PathPoint c = Map(pts[i + 2].X, pts[i + 2].Y);
    path.CurveTo(a.X, a.Y, b.X, b.Y, c.X, c.Y);
  }
  if (inPath) {
    path_.Append(path);
    return;
  }
  FillAndStroke(path, false, true, PolyFillRule());
}

void EmfCanvasPlayer::PolyDraw(bool small) {
  const std::vector<PointL> pts = RecordPoints(small, 24, 28);
  if (pts.empty()) return;
  const EnhMetaObj& rec = *EMRList().back();
  // One type byte a point follows the point array: 6 moves, 2 draws a line, 4 belongs to a curve,
  // and bit 1 closes the figure.
  const uint64_t typesAt = 28 + uint64_t(pts.size()) * (small ? 4 : 8);
  rec.BytesAt(typesAt, pts.size());
  CanvasPath path;
  const PathPoint start = Map(DC().Data().PositionCurrent.X, DC().Data().PositionCurrent.Y);
  path.MoveTo(start.X, start.Y);
  for (size_t i = 0; i < pts.size(); ++i) {
    const uint8_t t = rec.U8At(typesAt + i);
    const PathPoint p = Map(pts[i].X, pts[i].Y);
    if ((t & 6) == 6) {
      path.MoveTo(p.X, p.Y);
    } else if ((t & 6) == 2) {
      path.LineTo(p.X, p.Y);
    } else if ((t & 6) == 4 && i + 2 < pts.size()) {
      const PathPoint b = Map(pts[i + 1].X, pts[i + 1].Y), c = Map(pts[i + 2].X, pts[i + 2].Y);
      path.CurveTo(p.X, p.Y, b.X, b.Y, c.X, c.Y);
      // A curve uses three points. After the step of 2 here i stands on its last one, whose type
      // byte says whether to close, and the loop's own step then leaves the curve.
      i += 2;
      if (rec.U8At(typesAt + i) & 1) path.Close();
      continue;
    }
    if (t & 1) path.Close();
  }
  if (DC().Data().IsPathBracketOpened) {
    path_.Append(path);
    return;
  }
  FillAndStroke(path, false, true, PolyFillRule());
}

// The records drawn by one shape routine each: the interpreter's state first.
#define QV_EMF_CANVAS_SHAPE(Handler, Draw) \
  void EmfCanvasPlayer::Handler() {        \
    EmfInterpreter::Handler();             \
    Draw;                                  \
  }
// The first flag stands for 16-bit points. The second closes and fills the figure for Poly and
// PolyPoly, and for Bezier continues from the current position. ArcShape takes 0 for an open arc,
// 1 for a chord and 2 for a pie.
QV_EMF_CANVAS_SHAPE(PlayPolyline, Poly(false, false))
QV_EMF_CANVAS_SHAPE(PlayPolyline16, Poly(true, false))
QV_EMF_CANVAS_SHAPE(PlayPolylineTo, PolyTo(false))
QV_EMF_CANVAS_SHAPE(PlayPolylineTo16, PolyTo(true))
QV_EMF_CANVAS_SHAPE(PlayPolygon, Poly(false, true))
QV_EMF_CANVAS_SHAPE(PlayPolygon16, Poly(true, true))
QV_EMF_CANVAS_SHAPE(PlayPolyPolyline, PolyPoly(false, false))
QV_EMF_CANVAS_SHAPE(PlayPolyPolyline16, PolyPoly(true, false))
QV_EMF_CANVAS_SHAPE(PlayPolyPolygon, PolyPoly(false, true))
QV_EMF_CANVAS_SHAPE(PlayPolyPolygon16, PolyPoly(true, true))
QV_EMF_CANVAS_SHAPE(PlayPolyBezier, Bezier(false, false))
QV_EMF_CANVAS_SHAPE(PlayPolyBezier16, Bezier(true, false))
QV_EMF_CANVAS_SHAPE(PlayPolyBezierTo, Bezier(false, true))
QV_EMF_CANVAS_SHAPE(PlayPolyBezierTo16, Bezier(true, true))
QV_EMF_CANVAS_SHAPE(PlayPolyDraw, PolyDraw(false))
QV_EMF_CANVAS_SHAPE(PlayPolyDraw16, PolyDraw(true))
QV_EMF_CANVAS_SHAPE(PlayArc, ArcShape(0))
QV_EMF_CANVAS_SHAPE(PlayChord, ArcShape(1))
QV_EMF_CANVAS_SHAPE(PlayPie, ArcShape(2))
#undef QV_EMF_CANVAS_SHAPE

// ---- Boxes, arcs and pixels ----

void EmfCanvasPlayer::PlayRectangle() {
  EmfInterpreter::PlayRectangle();
  const RectL r = EMRList().back()->RectAt(8);
  // Inside a bracket the corners are mapped singly, so a rotated rectangle enters the path
  // rotated.
  if (DC().Data().IsPathBracketOpened) {
    const PointL corners[] = {
        {r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
    path_.Append(Figure(corners, true));
    return;
  }
  if (!Drawing()) return;
  const PlayPen pen = CurrentPen();
  const PlayBrush brush = CurrentBrush();
  if (AxisParallel() && !brush.Pattern) {
    const core::Rect box = MapBox(r);
    if (DC().Data().SetRop2 == kPlayR2XorPen && !pen.Visible) {
      // A rectangle without an outline under raster operation 7 is combined with what is there
      // instead of painted over. It leaves out the last column and row: a box from 10 to 20 is
      // passed as 10 to 19.
      canvas_.XorRect({box.Left, box.Top, box.Right - 1, box.Bottom - 1}, brush.Color);
      return;
    }
    ApplyIntegerState(pen, brush);
    canvas_.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
    return;
  }
  const PointL corners[] = {
      {r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
  FillAndStroke(Figure(corners, true), true, true, FillRule::NonZero, &brush);
}

void EmfCanvasPlayer::PlayEllipse() {
  EmfInterpreter::PlayEllipse();
  const RectL r = EMRList().back()->RectAt(8);
  if (DC().Data().IsPathBracketOpened) {
    path_.Append(EllipsePath(r));
    return;
  }
  if (!Drawing()) return;
  // The brush is built before the choice, because a pattern tile rules out the integer call.
  const PlayBrush brush = CurrentBrush();
  if (AxisParallel() && !brush.Pattern) {
    const core::Rect box = MapBox(r);
    ApplyIntegerState(CurrentPen(), brush);
    canvas_.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
    return;
  }
  FillAndStroke(EllipsePath(r), true, true, FillRule::NonZero, &brush);
}

void EmfCanvasPlayer::PlayRoundRect() {
  EmfInterpreter::PlayRoundRect();
  const EnhMetaObj& rec = *EMRList().back();
  const RectL r = rec.RectAt(8);
  // The record gives the full width and height of the corner ellipse, so the halves are the radii.
  // A corner of 20 at 1.5 pixels a unit reaches the integer call as 15; the path version takes
  // logical radii, as it maps its points itself.
  const SizeL corner{rec.I32At(24), rec.I32At(28)};
  if (DC().Data().IsPathBracketOpened) {
    path_.Append(RoundRectPath(r, corner.Cx / 2.0, corner.Cy / 2.0));
    return;
  }
  if (!Drawing()) return;
  const PlayBrush brush = CurrentBrush();
  if (AxisParallel() && !brush.Pattern) {
    const core::Rect box = MapBox(r);
    ApplyIntegerState(CurrentPen(), brush);
    canvas_.RoundRect(box.Left, box.Top, box.Right, box.Bottom,
                      RoundToInt32(std::clamp(corner.Cx * UnitX() / 2, -1e8, 1e8)),
                      RoundToInt32(std::clamp(corner.Cy * UnitY() / 2, -1e8, 1e8)));
    return;
  }
  FillAndStroke(RoundRectPath(r, corner.Cx / 2.0, corner.Cy / 2.0), true, true, FillRule::NonZero,
                &brush);
}

void EmfCanvasPlayer::ArcShape(int kind) {
  const EnhMetaObj& rec = *EMRList().back();
  const RectL box = rec.RectAt(8);
  CanvasPath path;
  AppendArc(path, box, rec.PointAt(24), rec.PointAt(32), false);
  // An arc without points draws nothing, not even a pie's lines to the centre.
  if (path.Empty()) return;
  if (kind == 2) {
    // A pie goes from the arc's end to the box's centre and closing leads back to the arc's start.
    // A chord is closed straight across, and an open arc is not filled.
    const PathPoint c = Map((double(box.Left) + box.Right) / 2, (double(box.Top) + box.Bottom) / 2);
    path.LineTo(c.X, c.Y);
  }
  if (kind != 0) path.Close();
  Shape(path, kind != 0);
}

void EmfCanvasPlayer::PlayArcTo() {
  // Read before the interpreter's handler runs, since that may move the position on: this is where
  // the connecting line starts.
  const PointL from = DC().Data().PositionNext;
  EmfInterpreter::PlayArcTo();
  const EnhMetaObj& rec = *EMRList().back();
  CanvasPath path;
  const bool inPath = DC().Data().IsPathBracketOpened;
  if (!inPath || path_.Empty()) {
    const PathPoint a = Map(from.X, from.Y);
    path.MoveTo(a.X, a.Y);
  }
  AppendArc(path, rec.RectAt(8), rec.PointAt(24), rec.PointAt(32), true);
  if (inPath) {
    path_.Append(path);
    return;
  }
  FillAndStroke(path, false, true, PolyFillRule());
}

void EmfCanvasPlayer::PlayAngleArc() {
  const PointL from = DC().Data().PositionNext;
  EmfInterpreter::PlayAngleArc();
  const EnhMetaObj& rec = *EMRList().back();
  const PointL c = rec.PointAt(8);
  // One radius serves for both axes; the start angle and the sweep follow it at 20 and 24.
  const long double r = rec.U32At(16);
  const std::vector<EmfPointF> points =
      ArcBezierPoints(c.X, c.Y, r, r, rec.F32At(20), rec.F32At(24));
  CanvasPath path;
  const bool inPath = DC().Data().IsPathBracketOpened;
  const PathPoint a = Map(from.X, from.Y);
  if (!inPath || path_.Empty()) path.MoveTo(a.X, a.Y);
  auto at = [&](size_t i) { return Map(double(points[i].X), double(points[i].Y)); };
  // The first point is the arc's start, joined by a line to the old position. The rest come three
  // to a curve.
  if (!points.empty()) {
    const PathPoint p = at(0);
    path.LineTo(p.X, p.Y);
  }
  for (size_t i = 1; i + 2 < points.size(); i += 3) {
    const PathPoint p = at(i), q = at(i + 1), e = at(i + 2);
    path.CurveTo(p.X, p.Y, q.X, q.Y, e.X, e.Y);
  }
  // The position is set to the arc's end, rounded to whole logical units, so that the next line
  // record goes on from there.
  if (!points.empty())
    DC().Data().PositionNext = {RoundToInt32(double(points.back().X)),
                                RoundToInt32(double(points.back().Y))};
  if (inPath) {
    path_.Append(path);
    return;
  }
  FillAndStroke(path, false, true, PolyFillRule());
}

void EmfCanvasPlayer::PlaySetPixelV() {
  EmfInterpreter::PlaySetPixelV();
  const EnhMetaObj& rec = *EMRList().back();
  const PointL p = rec.PointAt(8);
  // Single pixels do not become part of a path, and inside a bracket they are not drawn either.
  if (DC().Data().IsPathBracketOpened || !Drawing()) return;
  const core::Rect box = MapBox({p.X, p.Y, p.X + 1, p.Y + 1});
  canvas_.SetBrush({rec.U32At(16) & 0xFFFFFF, BrushStyle::Solid});
  // A pixel covers one logical unit. When the picture shrinks both edges can round to the same
  // value, so the box is widened to at least one destination pixel and the dot does not disappear.
  canvas_.FillRect(
      {box.Left, box.Top, std::max(box.Right, box.Left + 1), std::max(box.Bottom, box.Top + 1)});
}

// ---- Paths ----

void EmfCanvasPlayer::PlayBeginPath() {
  EmfInterpreter::PlayBeginPath();
  // A new bracket starts empty; points left from an earlier path would otherwise be painted with
  // it.
  path_.Clear();
  widened_ = false;
}

void EmfCanvasPlayer::PlayCloseFigure() {
  EmfInterpreter::PlayCloseFigure();
  path_.Close();
}

void EmfCanvasPlayer::PlayAbortPath() {
  EmfInterpreter::PlayAbortPath();
  path_.Clear();
  widened_ = false;
}

// Paints the collected path and uses it up: path_ and widened_ are reset even when nothing was
// drawn, so the same path cannot be painted twice.
void EmfCanvasPlayer::EndPathDrawing(bool fill, bool stroke) {
  if (widened_ && fill && !stroke) {
    // A widened path is its outline drawn with the pen: the brush paints that outline.
    PlayPen pen = CurrentPen();
    pen.Visible = CurrentBrush().Visible;
    pen.Color = CurrentBrush().Color;
    if (Drawing()) StrokeDestPath(path_, pen);
  } else {
    FillAndStroke(path_, fill, stroke, PolyFillRule());
  }
  path_.Clear();
  widened_ = false;
}

void EmfCanvasPlayer::PlayFillPath() {
  EmfInterpreter::PlayFillPath();
  EndPathDrawing(true, false);
}

void EmfCanvasPlayer::PlayStrokePath() {
  EmfInterpreter::PlayStrokePath();
  EndPathDrawing(false, true);
}

void EmfCanvasPlayer::PlayStrokeAndFillPath() {
  EmfInterpreter::PlayStrokeAndFillPath();
  EndPathDrawing(true, true);
}

void EmfCanvasPlayer::PlayWidenPath() {
  EmfInterpreter::PlayWidenPath();
  // The points stay as they are. The flag makes a later fill stroke the path in the brush's
  // colour.
  widened_ = true;
}

void EmfCanvasPlayer::PlaySelectClipPath() {
  EmfInterpreter::PlaySelectClipPath();
  const uint32_t mode = EMRList().back()->U32At(8);
  PlayClip with;
  // The path is copied into the clip, then cleared, because selecting it ends its use. That also
  // happens for a mode outside 1 to 5, which leaves the clip unchanged. The fill mode of this
  // moment is stored with it.
  with.Paths.push_back(path_);
  with.Rules.push_back(PolyFillRule());
  path_.Clear();
  widened_ = false;
  if (mode >= 1 && mode <= 5) CombineClip(std::move(with), static_cast<RegionCombineMode>(mode));
}

// ---- Clipping ----

core::Rect EmfCanvasPlayer::DestBox() const {
  // Sorts the edges, since a mirrored destination has them swapped.
  return {std::min(dest_.Left, dest_.Right), std::min(dest_.Top, dest_.Bottom),
          std::max(dest_.Left, dest_.Right), std::max(dest_.Top, dest_.Bottom)};
}

Region EmfCanvasPlayer::ClipBase() const {
  const core::Rect b = DestBox();
  return Region(RectL{b.Left, b.Top, b.Right, b.Bottom});
}

Region EmfCanvasPlayer::FlattenClip(const PlayClip& clip) const {
  // Without a region the whole destination is the starting area, and the paths are cut out of it
  // in turn. They are already in destination coordinates, hence the identity matrix.
  Region out = clip.Rgn ? *clip.Rgn : ClipBase();
  for (size_t i = 0; i < clip.Paths.size(); ++i)
    out.Combine(RegionFromPath(clip.Paths[i], AffineMatrix{}, clip.Rules[i]),
                RegionCombineMode::And);
  return out;
}

void EmfCanvasPlayer::CombineClip(PlayClip&& with, RegionCombineMode mode) {
  switch (mode) {
    case RegionCombineMode::Copy:
      clip_ = std::move(with);
      break;
    // Intersections keep paths as paths: the canvas applies them one after another, which has the
    // same effect as their common area, and no conversion to pixel rectangles is needed.
    case RegionCombineMode::And:
      if (with.Rgn) {
        if (clip_.Rgn)
          clip_.Rgn->Combine(*with.Rgn, RegionCombineMode::And);
        else
          clip_.Rgn = std::move(with.Rgn);
      }
      for (size_t i = 0; i < with.Paths.size(); ++i) {
        clip_.Paths.push_back(std::move(with.Paths[i]));
        clip_.Rules.push_back(with.Rules[i]);
      }
      break;
    // An inactive clip stands for the whole destination, so excluding a box from it leaves the
    // destination without that box.
    default: {
      // Union, difference and exclusive or need areas: the paths become pixel regions.
      Region mine = clip_.Active() ? FlattenClip(clip_) : ClipBase();
      mine.Combine(FlattenClip(with), mode);
      clip_ = {};
      clip_.Rgn = std::move(mine);
      break;
    }
  }
  ApplyClip();
}

void EmfCanvasPlayer::ApplyClip() {
  FlushText();
  // With no clip wanted and none set there is nothing to do. clipOnCanvas_ remembers that one was
  // set, so that removing the last clip still gets through to the canvas once.
  if (!clip_.Active() && !meta_.Active() && !clipOnCanvas_) return;
  // The calls below can only narrow the clip. Popping and pushing the level that Play made gives
  // back the wide one to start from.
  canvas_.RestoreClip();
  canvas_.SaveClip();
  clipOnCanvas_ = clip_.Active() || meta_.Active();
  // When the destination is not clipped as a rule, it still limits the picture as long as a record
  // clip is active, because ClipBase takes it as the full area.
  if (clipOnCanvas_ && !ClipToDestination()) canvas_.IntersectClipRect(DestBox());
  AffineMatrix inverse;
  const bool undo = canvas_.CurrentTransform().Invert(inverse);
  // Both the meta region and the clip are applied, so what shows lies within the two.
  for (const PlayClip* c : {&meta_, &clip_}) {
    if (c->Rgn) {
      const std::vector<RectL> rects = c->Rgn->Rectangles();
      if (rects.size() <= 1) {
        // An empty region becomes a rectangle without area, which hides everything. Skipping it
        // would mean no clip at all.
        const RectL r = rects.empty() ? RectL{0, 0, 0, 0} : rects[0];
        canvas_.IntersectClipRect({r.Left, r.Top, r.Right, r.Bottom});
      } else {
        // Several rectangles go into one path, as their union is wanted; intersecting with each in
        // turn would leave only what they share.
        CanvasPath path;
        for (const RectL& r : rects)
          path.AddRectangle(r.Left, r.Top, double(r.Right) - r.Left, double(r.Bottom) - r.Top);
        canvas_.SaveState();
        if (undo) canvas_.Transform(inverse);
        canvas_.ClipPath(path, FillRule::NonZero);
        canvas_.RestoreState();
      }
    }
    for (size_t i = 0; i < c->Paths.size(); ++i) {
      canvas_.SaveState();
      if (undo) canvas_.Transform(inverse);
      canvas_.ClipPath(c->Paths[i], c->Rules[i]);
      canvas_.RestoreState();
    }
  }
}

void EmfCanvasPlayer::RectClip(RegionCombineMode mode) {
  const RectL r = EMRList().back()->RectAt(8);
  PlayClip with;
  // A box that stays a box becomes a region of whole pixels. A rotated one is kept as a path of
  // its four corners.
  if (AxisParallel()) {
    const core::Rect box = MapBox(r);
    with.Rgn = Region(RectL{box.Left, box.Top, box.Right, box.Bottom});
  } else {
    const PointL corners[] = {
        {r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
    with.Paths.push_back(Figure(corners, true));
    with.Rules.push_back(FillRule::NonZero);
  }
  CombineClip(std::move(with), mode);
}

void EmfCanvasPlayer::PlayIntersectClipRect() {
  EmfInterpreter::PlayIntersectClipRect();
  RectClip(RegionCombineMode::And);
}

void EmfCanvasPlayer::PlayExcludeClipRect() {
  EmfInterpreter::PlayExcludeClipRect();
  RectClip(RegionCombineMode::Diff);
}

// Region data is a header of 32 bytes, with the count at 8, and then rectangles of 16 bytes. They
// are in device units, so they skip the world transform and mapping mode and go straight to the
// destination. Fewer than 32 bytes give an empty region.
Region EmfCanvasPlayer::RegionFromRecord(const EnhMetaObj& rec, uint64_t sizeAt,
                                         uint64_t dataAt) const {
  const uint32_t cb = rec.U32At(sizeAt);
  std::vector<RectL> rects;
  if (cb >= 32) {
    rec.BytesAt(dataAt, cb);
    // The count is limited to what the size can hold: 64 bytes have room for two rectangles,
    // whatever the header says.
    const uint64_t count = std::min<uint64_t>(rec.U32At(dataAt + 8), (uint64_t(cb) - 32) / 16);
    rects.reserve(size_t(count));
    for (uint64_t i = 0; i < count; ++i) {
      const RectL r = rec.RectAt(dataAt + 32 + 16 * i);
      const PathPoint a = DeviceToDest(r.Left, r.Top), b = DeviceToDest(r.Right, r.Bottom);
      // Sorted because a mirrored destination swaps the mapped corners.
      rects.push_back({RoundToInt32(std::min(a.X, b.X)), RoundToInt32(std::min(a.Y, b.Y)),
                       RoundToInt32(std::max(a.X, b.X)), RoundToInt32(std::max(a.Y, b.Y))});
    }
  }
  return Region::FromRects(rects);
}

void EmfCanvasPlayer::PlayExtSelectClipRgn() {
  EmfInterpreter::PlayExtSelectClipRgn();
  const EnhMetaObj& rec = *EMRList().back();
  const uint32_t mode = rec.U32At(12);
  if (rec.U32At(8) == 0) {
    // No region: only a copy, which removes the clip, means anything.
    if (mode == 5) {
      clip_ = {};
      ApplyClip();
    }
    return;
  }
  // The mode is cast to the enum below, so values outside 1 to 5 have to stop here.
  if (mode < 1 || mode > 5) return;
  PlayClip with;
  with.Rgn = RegionFromRecord(rec, 8, 16);
  CombineClip(std::move(with), static_cast<RegionCombineMode>(mode));
}

void EmfCanvasPlayer::PlayOffsetClipRgn() {
  EmfInterpreter::PlayOffsetClipRgn();
  const EnhMetaObj& rec = *EMRList().back();
  // The offset is a distance and not a point. Subtracting the mapped origin removes the
  // translation and leaves scale and rotation, so 10 units at scale 2 are 20 pixels.
  const PathPoint o = Map(0, 0), d = Map(rec.I32At(8), rec.I32At(12));
  const int32_t dx = RoundToInt32(d.X - o.X), dy = RoundToInt32(d.Y - o.Y);
  if (clip_.Rgn) clip_.Rgn->Offset(dx, dy);
  for (CanvasPath& p : clip_.Paths) {
    CanvasPath moved;
    // Index of the next unused point. Moves and lines take one, curves three and a close none, and
    // k must follow that or later verbs get the wrong points.
    size_t k = 0;
    for (CanvasPath::Verb v : p.Verbs()) {
      const auto pt = [&](size_t i) {
        return PathPoint{p.Points()[i].X + dx, p.Points()[i].Y + dy};
      };
      switch (v) {
        case CanvasPath::Verb::Move:
          moved.MoveTo(pt(k).X, pt(k).Y);
          ++k;
          break;
        case CanvasPath::Verb::Line:
          moved.LineTo(pt(k).X, pt(k).Y);
          ++k;
          break;
        case CanvasPath::Verb::Curve:
          moved.CurveTo(pt(k).X, pt(k).Y, pt(k + 1).X, pt(k + 1).Y, pt(k + 2).X, pt(k + 2).Y);
          k += 3;
          break;
        case CanvasPath::Verb::Close:
          moved.Close();
          break;
      }
    }
    p = std::move(moved);
  }
  ApplyClip();
}

void EmfCanvasPlayer::PlaySetMetaRgn() {
  EmfInterpreter::PlaySetMetaRgn();
  // The clip becomes the meta region, within which later clips act.
  if (clip_.Active()) {
    Region merged = FlattenClip(clip_);
    // The meta region can only shrink: a new clip is intersected with the one already there.
    // Without an active clip it stays as it is.
    if (meta_.Active()) merged.Combine(FlattenClip(meta_), RegionCombineMode::And);
    meta_ = {};
    meta_.Rgn = std::move(merged);
  }
  clip_ = {};
  ApplyClip();
}

// ---- Region fills ----

void EmfCanvasPlayer::FillRegionRects(const Region& region, const PlayBrush& brush) {
  // The rectangles are in destination units already. They form one path, so a pattern runs through
  // them without a break.
  if (!brush.Visible || !Drawing()) return;
  CanvasPath path;
  for (const RectL& r : region.Rectangles())
    path.AddRectangle(r.Left, r.Top, double(r.Right) - r.Left, double(r.Bottom) - r.Top);
  FillDestPath(path, FillRule::NonZero, brush);
}

namespace {

// The region of a region record, its rectangles in logical units mapped.
Region PlayLogicalRegion(const EnhMetaObj& rec, uint64_t sizeAt, uint64_t dataAt,
                         const std::function<core::Rect(const RectL&)>& map) {
  // Laid out like the data in RegionFromRecord, but in logical units, so the caller supplies the
  // full mapping.
  const uint32_t cb = rec.U32At(sizeAt);
  std::vector<RectL> rects;
  if (cb >= 32) {
    rec.BytesAt(dataAt, cb);
    const uint64_t count = std::min<uint64_t>(rec.U32At(dataAt + 8), (uint64_t(cb) - 32) / 16);
    for (uint64_t i = 0; i < count; ++i) {
      const core::Rect r = map(rec.RectAt(dataAt + 32 + 16 * i));
      rects.push_back({r.Left, r.Top, r.Right, r.Bottom});
    }
  }
  return Region::FromRects(rects);
}

}  // namespace

// Finds an object by the index a record gives, among the stock objects or those created so far.
// The result is null for an index beyond the table, and callers have to test for it.
const EnhMetaObj* EmfCanvasPlayer::CreatedObject(uint32_t ih) const {
  if (IsStockObject(ih)) return StockObject(ih);
  return ih < EMRLastCreated().size() ? EMRLastCreated()[ih] : nullptr;
}

void EmfCanvasPlayer::PlayFillRgn() {
  EmfInterpreter::PlayFillRgn();
  const EnhMetaObj& rec = *EMRList().back();
  const Region region =
      PlayLogicalRegion(rec, 24, 32, [this](const RectL& r) { return MapBox(r); });
  // The record names its own brush at 28, so the fill does not use the one selected in the device
  // context.
  const EnhMetaObj* brush = CreatedObject(rec.U32At(28));
  if (!brush) return;
  FillRegionRects(region, BrushOf(brush));
}

void EmfCanvasPlayer::PlayFrameRgn() {
  EmfInterpreter::PlayFrameRgn();
  const EnhMetaObj& rec = *EMRList().back();
  const Region region =
      PlayLogicalRegion(rec, 24, 40, [this](const RectL& r) { return MapBox(r); });
  const EnhMetaObj* brush = CreatedObject(rec.U32At(28));
  if (!brush) return;
  // The frame is at least one pixel thick in each direction, so it stays visible in a small
  // picture.
  const int32_t w = std::max(1, RoundToInt32(std::fabs(rec.I32At(32) * UnitX())));
  const int32_t h = std::max(1, RoundToInt32(std::fabs(rec.I32At(36) * UnitY())));
  // The frame: what is left of the region after the part of it that lies w and h deep.
  Region inner = region;
  for (const auto& [dx, dy] :
       {std::pair{w, 0}, std::pair{-w, 0}, std::pair{0, h}, std::pair{0, -h}}) {
    Region moved = region;
    moved.Offset(dx, dy);
    inner.Combine(moved, RegionCombineMode::And);
  }
  Region frame = region;
  frame.Combine(inner, RegionCombineMode::Diff);
  FillRegionRects(frame, BrushOf(brush));
}

void EmfCanvasPlayer::PlayPaintRgn() {
  EmfInterpreter::PlayPaintRgn();
  const EnhMetaObj& rec = *EMRList().back();
  // This record has no brush field, so its data starts at 28 and the selected brush paints it.
  FillRegionRects(PlayLogicalRegion(rec, 24, 28, [this](const RectL& r) { return MapBox(r); }),
                  CurrentBrush());
}

void EmfCanvasPlayer::PlayInvertRgn() {
  EmfInterpreter::PlayInvertRgn();
  const EnhMetaObj& rec = *EMRList().back();
  if (!Drawing()) return;
  // XOR with 0xFFFFFF turns each colour into its complement, 0x102030 into 0xEFDFCF, and needs
  // neither pen nor brush.
  for (const RectL& r :
       PlayLogicalRegion(rec, 24, 28, [this](const RectL& b) { return MapBox(b); }).Rectangles())
    canvas_.XorRect({r.Left, r.Top, r.Right, r.Bottom}, 0xFFFFFF);
}

}  // namespace qv::platform::graphics
