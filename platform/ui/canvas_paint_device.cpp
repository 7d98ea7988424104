// The painter's calls as canvas calls: shapes as real-coordinate paths under the canvas
// transform (the device's scale and origin after the painter's own transform), clips as
// clip paths, images as canvas images and text items as canvas text in the item's font
// scaled to the canvas.
#include "platform/ui/canvas_paint_device.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/fonts/font_description.h"
#include "platform/graphics/canvas.h"
#include "platform/imaging/bitmap.h"
#include "platform/ui/services/qt_strings.h"

namespace qv::platform::ui {

namespace canvas_paint_detail {

// Replays what a QPainter draws as calls on a canvas. The painter reports state changes through
// updateState, which caches pen, brush, opacity and transform and passes transforms and clips on
// at once; the draw calls then combine that cached state with their geometry. Filled shapes meet
// in DrawPath, outlines in Stroke and both image calls in DrawImage, while text is placed and
// sized by its own arithmetic. The engine's begin and end bracket the painting, and the saved
// canvas state and clip between them must stay balanced.
constexpr double kCanvasPaintDpi = 96;

// Opacity is folded into the alpha byte: a colour of alpha 128 at opacity 0.5 gives 64. The mask
// drops the alpha that rgb() carries in its top byte.
uint32_t ArgbOfQt(const QColor& c, double opacity) {
  const int alpha = std::clamp(static_cast<int>(std::lround(c.alphaF() * opacity * 255)), 0, 255);
  return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(c.rgb()) & 0xFFFFFF);
}

// The canvas's colour value: red in the low byte.
uint32_t CanvasColorOfQt(const QColor& c) {
  // Pure blue becomes 0xFF0000 here; the colour's alpha is not carried over.
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

// Copies the six affine terms; the projective ones have no place in the canvas matrix.
graphics::AffineMatrix AffineOfQt(const QTransform& t) {
  graphics::AffineMatrix m;
  m.M11 = t.m11();
  m.M12 = t.m12();
  m.M21 = t.m21();
  m.M22 = t.m22();
  m.Dx = t.dx();
  m.Dy = t.dy();
  return m;
}

// The shift is added to both coordinates of every point before the canvas transforms them, so it
// is in the painter's units, not in canvas pixels.
graphics::CanvasPath CanvasPathOfQt(const QPainterPath& path, double shift) {
  graphics::CanvasPath out;
  const int count = path.elementCount();
  for (int i = 0; i < count; ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        out.MoveTo(e.x + shift, e.y + shift);
        break;
      case QPainterPath::LineToElement:
        out.LineTo(e.x + shift, e.y + shift);
        break;
      case QPainterPath::CurveToElement:
        // Qt stores a cubic as three elements: the first control point here, then the second
        // control point and the end point as data elements.
        if (i + 2 < count) {
          const QPainterPath::Element c2 = path.elementAt(i + 1);
          const QPainterPath::Element end = path.elementAt(i + 2);
          out.CurveTo(e.x + shift, e.y + shift, c2.x + shift, c2.y + shift, end.x + shift,
                      end.y + shift);
          // Together with the loop's own step this passes the two data elements just used.
          i += 2;
        }
        break;
      case QPainterPath::CurveToDataElement:
        break;
    }
  }
  return out;
}

imaging::Bitmap BitmapOfQImage(const QImage& source) {
  if (source.isNull() || source.width() <= 0 || source.height() <= 0) return {};
  // A single 32-bit format with straight alpha, whatever the source had, lets the rows be copied
  // as bytes. The copy takes the bitmap's stride per row, so that must not exceed the image's own
  // row length.
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  imaging::Bitmap bitmap(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(bitmap.ScanLine(y), image.constScanLine(y), size_t(bitmap.Stride()));
  return bitmap;
}

}  // namespace canvas_paint_detail

// The canvas is borrowed and must outlive the engine. Coordinates pass through matrix_ (the
// painter's) and then device_ (scale and origin); both are also kept here because culling and text
// need them outside the canvas.
class CanvasPaintEngine : public QPaintEngine {
 public:
  CanvasPaintEngine(graphics::Canvas& canvas, double scale, double originX, double originY)
      : QPaintEngine(QPaintEngine::AllFeatures), canvas_(canvas), scale_(scale) {
    // The origin is in canvas units and is not scaled: with scale 2 and origin 10, x = 5 lands at
    // 20.
    device_.M11 = device_.M22 = scale;
    device_.Dx = originX;
    device_.Dy = originY;
  }

  bool begin(QPaintDevice*) override {
    // The state is saved before the device transform, so that updateState can go back to the bare
    // canvas and build a new transform; end undoes both saves in reverse order.
    canvas_.SaveState();
    canvas_.Transform(device_);
    canvas_.SaveClip();
    matrix_ = QTransform();
    return true;
  }
  bool end() override {
    canvas_.RestoreClip();
    canvas_.RestoreState();
    return true;
  }
  Type type() const override { return QPaintEngine::User; }

  // Only the groups flagged dirty are read. The transform comes before the clips, so that a clip
  // arriving in the same update is laid under the new transform.
  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags dirty = state.state();
    if (dirty & DirtyPen) pen_ = state.pen();
    if (dirty & DirtyBrush) brush_ = state.brush();
    if (dirty & DirtyOpacity) opacity_ = state.opacity();
    if (dirty & DirtyHints) antialias_ = state.renderHints() & QPainter::Antialiasing;
    if (dirty & DirtyTransform) {
      matrix_ = state.transform();
      // Transforms accumulate on the canvas, so the old one is dropped first and the state saved
      // again for the next change. With a painter offset of 5, scale 2 and origin 10, x = 1 then
      // lands at (1 + 5) * 2 + 10 = 22.
      canvas_.RestoreState();
      canvas_.SaveState();
      canvas_.Transform(device_);
      canvas_.Transform(canvas_paint_detail::AffineOfQt(matrix_));
    }
    if ((dirty & DirtyClipEnabled) && !state.isClipEnabled()) ResetClip();
    if (dirty & DirtyClipRegion) {
      QPainterPath path;
      path.addRegion(state.clipRegion());
      Clip(state.clipOperation(), path);
    }
    if (dirty & DirtyClipPath) Clip(state.clipOperation(), state.clipPath());
  }

  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) {
      // A path for each rectangle: in one shared path, overlapping rectangles would cancel out
      // under Qt's default odd-even fill.
      QPainterPath path;
      path.addRect(rects[i]);
      DrawPath(path, false);
    }
  }
  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i) {
      QPainterPath path;
      path.moveTo(lines[i].p1());
      path.lineTo(lines[i].p2());
      Stroke(path);
    }
  }
  void drawEllipse(const QRectF& rect) override {
    QPainterPath path;
    path.addEllipse(rect);
    DrawPath(path, false);
  }
  void drawPath(const QPainterPath& path) override { DrawPath(path, false); }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    if (count <= 0) return;
    QPainterPath path;
    path.moveTo(points[0]);
    for (int i = 1; i < count; ++i) path.lineTo(points[i]);
    // A polyline stays open and is never filled, whatever the brush.
    if (mode == PolylineMode) {
      Stroke(path);
      return;
    }
    path.closeSubpath();
    // The rule matters where edges cross: the middle of a five-pointed star stays hollow under
    // odd-even and is filled otherwise.
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    DrawPath(path, false);
  }
  void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override {
    DrawImage(rect, pixmap.toImage(), source);
  }
  void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                 Qt::ImageConversionFlags) override {
    DrawImage(rect, image, source);
  }

  // The rectangle is in the paint device's pixels, before the canvas scale and origin, as that is
  // what Visible compares.
  void SetVisibleRect(const QRectF& rect) { visible_ = rect; }

  void drawTextItem(const QPointF& point, const QTextItem& item) override {
    using namespace canvas_paint_detail;
    const QString text = item.text();
    if (text.isEmpty() || pen_.style() == Qt::NoPen) return;
    // The point lies on the baseline, so the box reaches from the ascent above it to the descent
    // below.
    if (!Visible(matrix_.mapRect(QRectF(point.x(), point.y() - item.ascent(), item.width(),
                                        item.ascent() + item.descent()))))
      return;
    // A font set in points has no positive pixel size and is converted at 96 to the inch: 12
    // points are 16 pixels.
    const QFont font = item.font();
    // The item's size in the device's pixels, then in canvas units.
    const double pixels =
        font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kCanvasPaintDpi / 72;
    // Sine and cosine combine to 1 here, so a pure rotation leaves the text size alone. An
    // unrotated painter scale of 1.5 on a device scale of 2 gives 3, which turns 12 points into
    // 36.
    const double yScale = std::hypot(matrix_.m12(), matrix_.m22()) * scale_;
    fonts::FontDescription description;
    description.Name = FromQString(font.family());
    description.SizeInPoints = static_cast<float>(pixels * yScale * 72 / kCanvasPaintDpi);
    description.Bold = font.weight() >= QFont::DemiBold;
    description.Italic = font.italic();
    description.Underline = font.underline();
    description.StrikeOut = font.strikeOut();
    const QPointF at = matrix_.map(point);
    const double x = at.x() * scale_ + device_.Dx;
    // TextOut is given the top of the text, not its baseline: a baseline at 100 with ascent 12,
    // scale 2 and origin 10 gives 200 + 10 - 24 = 186.
    const double top = at.y() * scale_ + device_.Dy - item.ascent() * yScale;
    canvas_.SetFont(description, CanvasColorOfQt(pen_.color()));
    canvas_.SetBackgroundMode(graphics::BackgroundMode::Transparent);
    canvas_.TextOut(static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(top)),
                    FromQString(text));
  }

 private:
  // Returns to the clip found at begin and saves it again at once, so that the next reset, or end,
  // still has one to restore.
  void ResetClip() {
    canvas_.RestoreClip();
    canvas_.SaveClip();
  }
  void Clip(Qt::ClipOperation operation, const QPainterPath& path) {
    // Other operations skip the reset and are laid on the clip already in force.
    if (operation == Qt::NoClip || operation == Qt::ReplaceClip) ResetClip();
    if (operation == Qt::NoClip) return;
    canvas_.ClipPath(canvas_paint_detail::CanvasPathOfQt(path, 0),
                     path.fillRule() == Qt::OddEvenFill ? graphics::FillRule::EvenOdd
                                                        : graphics::FillRule::NonZero);
  }

  // Aliased strokes of an odd width cover the pixels right of and below their points, as
  // on the screen.
  double StrokeShift() const {
    // Width 0 counts as 1. Widths 1 and 2.6 (rounded to 3) shift by half a unit, width 2 does not.
    const double width = pen_.widthF() <= 0 ? 1 : pen_.widthF();
    return !antialias_ && std::fmod(std::lround(width), 2) == 1 ? 0.5 : 0;
  }

  // Whether a rectangle of the device meets the visible part (everything when unset).
  bool Visible(const QRectF& deviceRect) const {
    // The margin also gives a level or upright line some area: its own rectangle has none, and
    // QRectF never reports an empty rectangle as intersecting.
    return visible_.isNull() || deviceRect.adjusted(-2, -2, 2, 2).intersects(visible_);
  }

  void DrawPath(const QPainterPath& path, bool strokeOnly) {
    using namespace canvas_paint_detail;
    if (!Visible(matrix_.mapRect(path.controlPointRect()))) return;
    if (!strokeOnly && brush_.style() != Qt::NoBrush) {
      graphics::Paint paint;
      paint.Argb = ArgbOfQt(brush_.color(), opacity_);
      // The fill is not shifted as strokes are, and it goes first so that the outline lies over
      // its edge.
      canvas_.FillPath(CanvasPathOfQt(path, 0),
                       path.fillRule() == Qt::OddEvenFill ? graphics::FillRule::EvenOdd
                                                          : graphics::FillRule::NonZero,
                       paint);
    }
    Stroke(path);
  }

  void Stroke(const QPainterPath& path) {
    using namespace canvas_paint_detail;
    if (pen_.style() == Qt::NoPen || pen_.brush().style() == Qt::NoBrush) return;
    // Lines and polylines come here without passing DrawPath, so the check is repeated.
    if (!Visible(matrix_.mapRect(path.controlPointRect()))) return;
    graphics::LineStyle style;
    style.Width = pen_.widthF() <= 0 ? 1 : pen_.widthF();
    // A cosmetic pen of width 0.4 is drawn at 1; an ordinary one keeps 0.4.
    if (pen_.isCosmetic()) style.Width = std::max(1.0, style.Width);
    style.Cap = pen_.capStyle() == Qt::FlatCap    ? graphics::LineCap::Butt
                : pen_.capStyle() == Qt::RoundCap ? graphics::LineCap::Round
                                                  : graphics::LineCap::Square;
    style.Join = pen_.joinStyle() == Qt::RoundJoin   ? graphics::LineJoin::Round
                 : pen_.joinStyle() == Qt::MiterJoin ? graphics::LineJoin::Miter
                                                     : graphics::LineJoin::Bevel;
    if (pen_.style() != Qt::SolidLine)
      for (const qreal length : pen_.dashPattern()) style.Dashes.push_back(length * style.Width);
    graphics::Paint paint;
    paint.Argb = ArgbOfQt(pen_.color(), opacity_);
    canvas_.StrokePath(CanvasPathOfQt(path, StrokeShift()), style, paint);
  }

  void DrawImage(const QRectF& rect, const QImage& image, const QRectF& source) {
    const imaging::Bitmap bitmap = canvas_paint_detail::BitmapOfQImage(image);
    if (bitmap.Empty()) return;
    // Fractional edges are rounded outwards, then cut to the image: a source from 0.5 to 10.5
    // takes pixels 0 up to 11.
    const QRect s = source.toAlignedRect().intersected(image.rect());
    if (s.isEmpty()) return;
    // The right and bottom edges are computed because QRect::right() and bottom() name the last
    // pixel, one less than the edge passed here.
    canvas_.DrawImage(core::RectF{float(rect.left()), float(rect.top()), float(rect.right()),
                                  float(rect.bottom())},
                      bitmap, core::Rect{s.x(), s.y(), s.x() + s.width(), s.y() + s.height()});
  }

  graphics::Canvas& canvas_;
  double scale_;
  graphics::AffineMatrix device_;
  QTransform matrix_;
  QPen pen_;
  QBrush brush_;
  double opacity_ = 1;
  bool antialias_ = false;
  // Null until set, which turns culling off.
  QRectF visible_;
};

// A size below 1 is raised to 1, so the device never reports an empty area. The canvas is held by
// reference and must outlive the device.
CanvasPaintDevice::CanvasPaintDevice(graphics::Canvas& canvas, int width, int height, double scale,
                                     double originX, double originY)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      engine_(std::make_unique<CanvasPaintEngine>(canvas, scale, originX, originY)) {}

CanvasPaintDevice::~CanvasPaintDevice() = default;

void CanvasPaintDevice::SetVisibleRect(double x, double y, double width, double height) {
  engine_->SetVisibleRect(QRectF(x, y, width, height));
}

QPaintEngine* CanvasPaintDevice::paintEngine() const {
  return engine_.get();
}

int CanvasPaintDevice::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth:
      return width_;
    case PdmHeight:
      return height_;
    case PdmWidthMM:
      // At 96 to the inch a width of 960 reports 254 millimetres.
      return static_cast<int>(std::lround(width_ * 25.4 / canvas_paint_detail::kCanvasPaintDpi));
    case PdmHeightMM:
      return static_cast<int>(std::lround(height_ * 25.4 / canvas_paint_detail::kCanvasPaintDpi));
    case PdmNumColors:
      return INT_MAX;
    case PdmDepth:
      return 32;
    // Logical and physical resolution agree, and match the figure drawTextItem uses to turn points
    // into pixels.
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return static_cast<int>(canvas_paint_detail::kCanvasPaintDpi);
    // One device pixel per painter unit; enlargement is left to the engine's own scale.
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return static_cast<int>(devicePixelRatioFScale());
    default:
      return QPaintDevice::metric(metric);
  }
}

}  // namespace qv::platform::ui
