// The gauge model: its settings, the converter, scales with ticks and labels, the five
// pointers and dragging and wheeling the value.
#include "reports/objects/gauge_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/components/type_info.h"
#include "platform/graphics/canvas.h"
#include "platform/text/format_text.h"
#include "platform/text/locale_format.h"

namespace qv::report {

namespace pc = platform::components;
namespace gr = platform::graphics;

namespace {

// Draws a gauge on a canvas and turns mouse positions back into values. BaseGauge::Draw measures
// both scales, gives the larger indent to the converter's Init and then paints ticks, labels and
// pointer at the points ScreenRay returns. The mouse handlers go the other way through Value,
// using the geometry left by the last Init, so a gauge has to be laid out before it can be
// dragged. Scales, ticks, margin and pointers keep a back pointer to their gauge, from which they
// read scale factors and request repaints.
constexpr long double kPi = std::numbers::pi_v<long double>;

// Pixels are rounded to the nearest integer, halves to the even neighbour.
int32_t Px(long double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

long double Clamp01(long double numerator, long double divisor) {
  // An empty span counts as fully covered. In Value a rectangle of zero width therefore gives the
  // maximum on a horizontal gauge, while one of zero height gives the minimum on a vertical one.
  if (divisor == 0) return 1;
  return std::clamp(numerator / divisor, 0.0L, 1.0L);
}

const pc::EnumInfo& GaugeKindInfo() {
  static const pc::EnumInfo info{u"TGaugeKind", {u"gkHorizontal", u"gkVertical", u"gkCircle"}};
  return info;
}
const pc::EnumInfo& PointerKindInfo() {
  static const pc::EnumInfo info{
      u"TGaugePointerKind", {u"pkSegment", u"pkTriangle", u"pkDiamond", u"pkPentagon", u"pkBand"}};
  return info;
}

}  // namespace

// ---- ticks, margin

void GaugeScaleTicks::SetLength(int32_t v) {
  length_ = v;
  // The null test lets a part exist without a gauge. The setters of ticks, margin, scales and
  // pointers do not compare with the old value, so setting the same value again still asks for a
  // repaint.
  if (gauge_) gauge_->Repaint();
}
void GaugeScaleTicks::SetWidth(int32_t v) {
  width_ = v;
  if (gauge_) gauge_->Repaint();
}
void GaugeScaleTicks::SetColor(uint32_t v) {
  color_ = v;
  if (gauge_) gauge_->Repaint();
}

const pc::ClassInfo& GaugeScaleTicks::StaticClassInfo() {
  using T = GaugeScaleTicks;
  // Built once, on the first call, and shared by all instances. Color passes through a signed
  // 32-bit integer, so a colour with its top bit set appears as a negative number and converts
  // back to the same bits.
  static const pc::ClassInfo info(
      u"TGaugeScaleTicks", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<T>()
          .Integer(u"Length", &T::Length, &T::SetLength)
          .Integer(u"Width", &T::Width, &T::SetWidth)
          .Integer(
              u"Color", [](const T& t) { return static_cast<int32_t>(t.Color()); },
              [](T& t, int32_t v) { t.SetColor(static_cast<uint32_t>(v)); })
          .Take(),
      nullptr);
  return info;
}

void GaugeScaleTicks::AssignTo(pc::Persistent& dest) const {
  auto* to = dynamic_cast<GaugeScaleTicks*>(&dest);
  // A destination of another type is left to the base class. Below, the fields are written
  // directly, so no repaint is requested, and gauge_ is not copied: the destination stays attached
  // to its own gauge.
  if (!to) return pc::Persistent::AssignTo(dest);
  to->length_ = length_;
  to->width_ = width_;
  to->color_ = color_;
}

void GaugeMargin::SetLeft(int32_t v) {
  left_ = v;
  if (gauge_) gauge_->Repaint();
}
void GaugeMargin::SetTop(int32_t v) {
  top_ = v;
  if (gauge_) gauge_->Repaint();
}
void GaugeMargin::SetRight(int32_t v) {
  right_ = v;
  if (gauge_) gauge_->Repaint();
}
void GaugeMargin::SetBottom(int32_t v) {
  bottom_ = v;
  if (gauge_) gauge_->Repaint();
}

const pc::ClassInfo& GaugeMargin::StaticClassInfo() {
  using M = GaugeMargin;
  static const pc::ClassInfo info(u"TGaugeMargin", &pc::Persistent::StaticClassInfo(),
                                  pc::PropertyTable<M>()
                                      .Integer(u"Left", &M::Left, &M::SetLeft)
                                      .Integer(u"Top", &M::Top, &M::SetTop)
                                      .Integer(u"Right", &M::Right, &M::SetRight)
                                      .Integer(u"Bottom", &M::Bottom, &M::SetBottom)
                                      .Take(),
                                  nullptr);
  return info;
}

void GaugeMargin::AssignTo(pc::Persistent& dest) const {
  auto* to = dynamic_cast<GaugeMargin*>(&dest);
  if (!to) return pc::Persistent::AssignTo(dest);
  to->left_ = left_;
  to->top_ = top_;
  to->right_ = right_;
  to->bottom_ = bottom_;
}

// ---- scales

GaugeScale::GaugeScale(BaseGauge* gauge)
    : gauge_(gauge),
      font_(std::make_unique<platform::fonts::Font>()),
      ticks_(std::make_unique<GaugeScaleTicks>(gauge)) {
  // Callers change the font through the reference Font() returns, past the setters of the scale,
  // so this hook is what asks for the repaint. It captures this, so a scale must stay at one
  // address for as long as its font lives.
  font_->OnChange = [this](platform::fonts::Font&) {
    if (gauge_) gauge_->Repaint();
  };
}

GaugeScale::~GaugeScale() = default;

void GaugeScale::SetValueFormat(const String& v) {
  valueFormat_ = v;
  if (gauge_) gauge_->Repaint();
}
void GaugeScale::SetVisible(bool v) {
  visible_ = v;
  if (gauge_) gauge_->Repaint();
}
void GaugeScale::SetVisibleDigits(bool v) {
  visibleDigits_ = v;
  if (gauge_) gauge_->Repaint();
}
void GaugeScale::SetBilateral(bool v) {
  bilateral_ = v;
  if (gauge_) gauge_->Repaint();
}

const pc::ClassInfo& GaugeScale::StaticClassInfo() {
  using S = GaugeScale;
  static const pc::ClassInfo info(
      u"TGaugeScale", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<S>()
          .Object(u"Font", [](S& s) -> pc::Persistent* { return &s.Font(); })
          .Holds(&platform::fonts::Font::StaticClassInfo)
          .Object(u"Ticks", [](S& s) -> pc::Persistent* { return &s.Ticks(); })
          .Holds(&GaugeScaleTicks::StaticClassInfo)
          .String(u"ValueFormat", &S::ValueFormat, &S::SetValueFormat)
          .Boolean(u"Visible", &S::Visible, &S::SetVisible)
          .Boolean(u"VisibleDigits", &S::VisibleDigits, &S::SetVisibleDigits)
          .Boolean(u"Bilateral", &S::Bilateral, &S::SetBilateral)
          .Take(),
      nullptr);
  return info;
}

void GaugeScale::AssignTo(pc::Persistent& dest) const {
  auto* to = dynamic_cast<GaugeScale*>(&dest);
  if (!to) return pc::Persistent::AssignTo(dest);
  // Font and ticks are copied into the objects the destination already owns, so references to them
  // stay valid. The label state of a running drag and the measured text size are not copied.
  to->font_->Assign(*font_);
  to->ticks_->Assign(*ticks_);
  to->valueFormat_ = valueFormat_;
  to->visible_ = visible_;
  to->visibleDigits_ = visibleDigits_;
  to->bilateral_ = bilateral_;
}

String GaugeScale::ValueText(long double value) const {
  // The value is narrowed to double for the variant, and separators follow the user's format
  // settings.
  return platform::text::FormatVariants(valueFormat_, {core::Variant(static_cast<double>(value))},
                                        platform::text::UserFormatSettings());
}

void GaugeScale::SetupCanvas(gr::Canvas& canvas) {
  // With digits hidden the size stays zero, so Indent then reserves room for the ticks alone.
  textSize_ = {};
  if (!visibleDigits_) return;
  // The height is set on a copy, because changing font_ itself would alter the stored setting.
  platform::fonts::Font font;
  font.Assign(*font_);
  // In print the point size is converted with the canvas resolution, on screen with 96 dpi and the
  // vertical zoom. A 10 point font gets height -83 on a 600 dpi canvas and -13 on screen at scale
  // 1.
  if (gauge_->IsPrinting()) {
    const int32_t dpi = canvas.PixelsPerInchX() > 0 ? canvas.PixelsPerInchX() : 96;
    font.SetHeight(-Px(static_cast<long double>(dpi) * font_->Size() / 72));
  } else {
    font.SetHeight(-Px(font_->Size() * gauge_->ScaleY() * 96 / 72));
  }
  canvas.SetFont(font);
  const core::Size lo = canvas.TextExtent(ValueText(gauge_->Minimum()));
  const core::Size hi = canvas.TextExtent(ValueText(gauge_->Maximum()));
  // Only the two end labels are measured. DrawDigit places each label as if it had this common
  // width, so the space Indent reserves and the place of the text agree.
  textSize_.Width = std::max(lo.Width, hi.Width);
  textSize_.Height = canvas.TextExtent(u"0").Height;
}

// Distance from the edge of the area to the scale line: half a tick, since ticks are centred on
// the line, plus one label. Ticks of 25 with a 20 by 13 label at scale 1 give 32.5 by 25.5. The 4
// extra units on a circle match the gap in DrawDigit. SetupCanvas must have run before, as it
// measures the label.
FloatPoint GaugeScale::Indent() const {
  const long double e = gauge_->Kind() == GaugeKind::gkCircle ? 4 : 0;
  const long double half = (e + ticks_->Length()) / 2;
  return {half * gauge_->ScaleX() + textSize_.Width, half * gauge_->ScaleY() + textSize_.Height};
}

void GaugeScale::Draw(gr::Canvas& canvas, long double step) {
  const long double lo = gauge_->Minimum(), hi = gauge_->Maximum();
  // Without a positive step the whole range is one step, which leaves a tick at each end.
  if (step <= 0) step = hi - lo;
  const GaugeCoordinateConverter& cc = gauge_->Converter();
  gr::Pen pen;
  pen.Width = Px(ticks_->Width() * gauge_->Scale());
  pen.Color = ticks_->Color();
  // On a nearly closed circle the last label would fall on or beside the first one, so it is left
  // out; its tick is still drawn.
  const bool skipLastLabel = gauge_->Kind() == GaugeKind::gkCircle && gauge_->Angle() > 330;
  // The values accumulate; at most kGaugeMaxTicks ticks, so that a step the values
  // cannot resolve, or an empty range with no step, still ends.
  long double v = lo;
  for (int32_t n = 0; v <= hi && n < kGaugeMaxTicks; ++n) {
    const Ray ray = cc.ScreenRay(v);
    canvas.SetPen(pen);
    // Ray.Angle gives the direction of the tick. It is 0 on a horizontal scale, so dx is 0 and the
    // tick stands upright; it is a right angle on a vertical scale, so the tick lies flat.
    const long double dx = std::sin(ray.Angle) * ticks_->Length() / 2 * gauge_->ScaleX();
    const long double dy = std::cos(ray.Angle) * ticks_->Length() / 2 * gauge_->ScaleY();
    canvas.Line(Px(ray.FP.X + dx), Px(ray.FP.Y + dy), Px(ray.FP.X - dx), Px(ray.FP.Y - dy));
    const bool last = v + step > hi;
    if (visibleDigits_ && !oneDigit_ && !(skipLastLabel && last)) DrawDigit(canvas, ray, v);
    v += step;
  }
  // While a value is being dragged the row of labels is replaced by this single one at the dragged
  // value. The ticks are still drawn in full.
  if (oneDigit_ && visibleDigits_) DrawDigit(canvas, cc.ScreenRay(oneValue_), oneValue_);
}

void GaugeScale::DrawDigit(gr::Canvas& canvas, const Ray& ray, long double value) {
  // Transparent background and a clear brush keep the text from painting a box over the ticks.
  // SetupCanvas of the pointer sets a new brush later.
  canvas.SetBackgroundMode(gr::BackgroundMode::Transparent);
  gr::Brush brush = canvas.GetBrush();
  brush.Style = gr::BrushStyle::Clear;
  canvas.SetBrush(brush);
  const String text = ValueText(value);
  const long double half = textSize_.Width / 2.0L;
  const long double l = ticks_->Length() / 2.0L;
  const long double th = textSize_.Height;
  const long double sx = gauge_->ScaleX(), sy = gauge_->ScaleY();
  const long double x = ray.FP.X, y = ray.FP.Y;
  switch (gauge_->Kind()) {
    case GaugeKind::gkHorizontal:
      // The label sits on top of the upper tick end. When this scale has the larger vertical
      // indent, its top edge falls exactly on the top of the area; a bilateral scale repeats it
      // below the tick.
      canvas.TextOut(Px(x - half), Px(y - l * sy - th), text);
      if (bilateral_) canvas.TextOut(Px(x - half), Px(y + l * sy), text);
      break;
    case GaugeKind::gkVertical:
      canvas.TextOut(Px(x - l * sx - 2 * half), Px(y - th / 2), text);
      if (bilateral_) canvas.TextOut(Px(x + l * sx), Px(y - th / 2), text);
      break;
    case GaugeKind::gkCircle: {
      const long double s = std::sin(ray.Angle) * (4 + ticks_->Length()) / 2 * sx;
      const long double c = std::cos(ray.Angle) * (4 + ticks_->Length()) / 2 * sy;
      FloatPoint a{x - s, y - c}, b{x + s, y + c};
      const FloatPoint& center = gauge_->Converter().Center();
      const auto dist = [&center](const FloatPoint& p) {
        return std::hypot(p.X - center.X, p.Y - center.Y);
      };
      // For a positive radius a already lies outside. The swap matters when Init yields a negative
      // radius, which happens when the area is smaller than the indent.
      if (dist(a) < dist(b)) std::swap(a, b);  // a outside, b inside
      const long double sa = std::sin(ray.Angle), ca = std::cos(ray.Angle);
      // The anchor slides with the angle so that the text touches the tick without crossing it. At
      // the top (sa 0, ca 1) the label is centred above the point; at the far left (sa 1, ca 0) it
      // ends at the point and is centred vertically.
      canvas.TextOut(Px(a.X - (sa + 1) * half), Px(a.Y - (ca + 1) * th / 2), text);
      if (bilateral_) canvas.TextOut(Px(b.X - (1 - sa) * half), Px(b.Y - (1 - ca) * th / 2), text);
      break;
    }
  }
}

// ---- pointers

void GaugePointer::SetColor(uint32_t v) {
  color_ = v;
  if (gauge_) gauge_->Repaint();
}
void GaugePointer::SetBorderWidth(int32_t v) {
  borderWidth_ = v;
  if (gauge_) gauge_->Repaint();
}
void GaugePointer::SetBorderColor(uint32_t v) {
  borderColor_ = v;
  if (gauge_) gauge_->Repaint();
}
void GaugePointer::SetWidth(int32_t v) {
  width_ = v;
  if (gauge_) gauge_->Repaint();
}
void GaugePointer::SetHeight(int32_t v) {
  height_ = v;
  if (gauge_) gauge_->Repaint();
}

const pc::ClassInfo& GaugePointer::StaticClassInfo() {
  using P = GaugePointer;
  // Width, Height and Color are stored only if the pointer's kind says it uses them, so the stored
  // set of properties depends on PointerKind.
  static const pc::ClassInfo info(
      u"TGaugePointer", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<P>()
          .Integer(
              u"Color", [](const P& p) { return static_cast<int32_t>(p.Color()); },
              [](P& p, int32_t v) { p.SetColor(static_cast<uint32_t>(v)); })
          .StoredWhen([](const P& p) { return p.IsPublishedColor(); })
          .Integer(u"BorderWidth", &P::BorderWidth, &P::SetBorderWidth)
          .Integer(
              u"BorderColor", [](const P& p) { return static_cast<int32_t>(p.BorderColor()); },
              [](P& p, int32_t v) { p.SetBorderColor(static_cast<uint32_t>(v)); })
          .Integer(u"Width", &P::Width, &P::SetWidth)
          .StoredWhen([](const P& p) { return p.IsPublishedWidth(); })
          .Integer(u"Height", &P::Height, &P::SetHeight)
          .StoredWhen([](const P& p) { return p.IsPublishedHeight(); })
          .Take(),
      nullptr);
  return info;
}

void GaugePointer::AssignTo(pc::Persistent& dest) const {
  auto* to = dynamic_cast<GaugePointer*>(&dest);
  // The cast is to the common base, so settings also pass between pointers of different kinds;
  // SetPointerKind relies on this. The kind and the outlines stay those of the destination.
  if (!to) return pc::Persistent::AssignTo(dest);
  to->color_ = color_;
  to->borderWidth_ = borderWidth_;
  to->borderColor_ = borderColor_;
  to->width_ = width_;
  to->height_ = height_;
}

void GaugePointer::SetupCanvas(gr::Canvas& canvas) const {
  gr::Pen pen;
  pen.Color = borderColor_;
  // A border has no single axis, so its width uses the mean of the two scale factors.
  pen.Width = Px(borderWidth_ * gauge_->Scale());
  canvas.SetPen(pen);
  gr::Brush brush;
  brush.Color = color_;
  canvas.SetBrush(brush);
}

void GaugePointer::PolygonAt(gr::Canvas& canvas, std::span<const FloatPoint> points,
                             long double value) const {
  const Ray ray = gauge_->Converter().ScreenRay(value);
  const long double sx = gauge_->ScaleX(), sy = gauge_->ScaleY();
  std::vector<core::Point> out;
  for (const FloatPoint& p : points) {
    // Outline points are in units of the pointer's size: u runs along the scale towards higher
    // values, w away from the line, downwards on a horizontal scale and towards the centre on a
    // circle. A triangle of width 10 and height 20 at (100, 50) on a horizontal gauge at scale 1
    // gets its tip there and corners at (95, 70) and (105, 70).
    const long double u = p.X, w = p.Y;
    out.push_back({Px(ray.FP.X + u * width_ * sx * std::sin(ray.Tangent) +
                      w * height_ * sx * std::sin(ray.Angle)),
                   Px(ray.FP.Y + u * width_ * sy * std::cos(ray.Tangent) +
                      w * height_ * sy * std::cos(ray.Angle))});
  }
  canvas.Polygon(out);
}

namespace {

// A pointer drawn as outlines: one at the value, or the halves facing away from the
// interval at its two ends (the start's first).
class OutlinePointer : public GaugePointer {
 public:
  OutlinePointer(BaseGauge* gauge, GaugePointerKind kind, std::vector<FloatPoint> whole,
                 std::vector<FloatPoint> start, std::vector<FloatPoint> end)
      : GaugePointer(gauge),
        kind_(kind),
        whole_(std::move(whole)),
        start_(std::move(start)),
        end_(std::move(end)) {}
  String ClassName() const override {
    switch (kind_) {
      case GaugePointerKind::pkSegment:
        return u"TSegmentPointer";
      case GaugePointerKind::pkTriangle:
        return u"TTrianglePointer";
      case GaugePointerKind::pkDiamond:
        return u"TDiamondPointer";
      // The pentagon is the one remaining kind that MakeGaugePointer builds with this class; a
      // band has a class of its own.
      default:
        return u"TPentagonPointer";
    }
  }
  GaugePointerKind Kind() const override { return kind_; }
  void DrawValue(gr::Canvas& canvas, long double value) override {
    PolygonAt(canvas, whole_, value);
  }
  void DrawInterval(gr::Canvas& canvas, long double start, long double end) override {
    // The start outline reaches only towards lower values and the end outline only towards higher
    // ones, so neither covers the interval between them.
    PolygonAt(canvas, start_, start);
    PolygonAt(canvas, end_, end);
  }
  // The points of a segment all have u = 0, so its width has no effect, and a line has no area for
  // the brush to fill.
  bool IsPublishedWidth() const override { return kind_ != GaugePointerKind::pkSegment; }
  bool IsPublishedHeight() const override { return true; }
  bool IsPublishedColor() const override { return kind_ != GaugePointerKind::pkSegment; }

 private:
  GaugePointerKind kind_;
  std::vector<FloatPoint> whole_, start_, end_;
};

// The band: from the minimum (or the interval's start) to the value, a rectangle on a
// straight scale and an annular sector on a circle.
class BandPointer : public GaugePointer {
 public:
  using GaugePointer::GaugePointer;
  String ClassName() const override { return u"TBandPointer"; }
  GaugePointerKind Kind() const override { return GaugePointerKind::pkBand; }
  bool IsPublishedWidth() const override { return true; }
  bool IsPublishedColor() const override { return true; }
  void DrawValue(gr::Canvas& canvas, long double value) override {
    DrawInterval(canvas, gauge_->Minimum(), value);
  }
  void DrawInterval(gr::Canvas& canvas, long double start, long double end) override {
    const GaugeCoordinateConverter& cc = gauge_->Converter();
    const Ray a = cc.ScreenRay(start), b = cc.ScreenRay(end);
    const long double sx = gauge_->ScaleX(), sy = gauge_->ScaleY();
    if (gauge_->Kind() != GaugeKind::gkCircle) {
      // p and m are opposite corners, one at each end of the interval and half a width to either
      // side of the line. The min and max below put them in order, which a vertical gauge needs
      // because higher values lie further up.
      const long double halfW = Width() / 2.0L;
      const FloatPoint p{a.FP.X + std::sin(a.Angle) * halfW * sx,
                         a.FP.Y + std::cos(a.Angle) * halfW * sy};
      const FloatPoint m{b.FP.X - std::sin(b.Angle) * halfW * sx,
                         b.FP.Y - std::cos(b.Angle) * halfW * sy};
      int32_t left = Px(std::min(p.X, m.X)), right = Px(std::max(p.X, m.X));
      int32_t top = Px(std::min(p.Y, m.Y)), bottom = Px(std::max(p.Y, m.Y));
      // The bar is moved one pixel across its own direction. From x 10 to 60 on a line at y 40
      // with width 8 and scale 1, the edges 36 and 44 become 37 and 45.
      if (gauge_->Kind() == GaugeKind::gkHorizontal) {
        ++top;
        ++bottom;
      } else {
        ++left;
        ++right;
      }
      canvas.Rectangle(left, top, right, bottom);
      return;
    }
    // An annular sector from the start's ray clockwise to the end's.
    const core::Point p0{Px(a.FP.X), Px(a.FP.Y)};
    const core::Point c{Px(cc.Center().X), Px(cc.Center().Y)};
    // The radius is taken from the rounded points, so the sector agrees with the pixel centre its
    // outline is drawn around.
    const long double r =
        Px(std::hypot(static_cast<long double>(p0.X - c.X), static_cast<long double>(p0.Y - c.Y)));
    const long double w = Px(Width() * gauge_->Scale());
    const long double h = Px(Width() * gauge_->Scale() / 2);
    // Angles fall as values rise, so the clockwise sweep is start minus end. On a 270 degree
    // gauge, the minimum is at 135 degrees and the middle at 0, which gives 135.
    long double sweep = (a.Angle - b.Angle) * 180 / kPi;
    sweep = std::fmod(sweep, 360.0L);
    if (sweep < 0) sweep += 360;
    // The outer radius is derived from the inner one, so the thickness is exactly w even if the
    // half width was rounded. With r 100 and width 5 at scale 1, h is 2 and the band runs from 98
    // to 103.
    const long double inner = r - h, outer = r - h + w;
    // Points on a circle by the rays' own angle: the ray's point is at angle -Angle.
    const auto at = [&c](long double radius, long double angle) {
      return core::Point{Px(c.X + radius * std::sin(-angle)), Px(c.Y - radius * std::cos(-angle))};
    };
    // One segment for about every 3 degrees, plus two. A sweep of 100 degrees gives 35 segments,
    // hence 36 points on each arc.
    const int32_t steps = std::max(2, static_cast<int32_t>(sweep / 3) + 2);
    std::vector<core::Point> outline;
    const long double startAngle = a.Angle, sweepRad = sweep * kPi / 180;
    for (int32_t i = 0; i <= steps; ++i)
      outline.push_back(at(outer, startAngle - sweepRad * i / steps));
    // The inner arc runs backwards, from end to start, so that the outline goes round the sector
    // once instead of crossing itself.
    for (int32_t i = steps; i >= 0; --i)
      outline.push_back(at(inner, startAngle - sweepRad * i / steps));
    canvas.Polygon(outline);
  }
};

}  // namespace

std::unique_ptr<GaugePointer> MakeGaugePointer(GaugePointerKind kind, BaseGauge* gauge) {
  using P = std::vector<FloatPoint>;
  // A whole outline spans u from -0.5 to 0.5, while a half spans a full unit on its own side. Each
  // interval half is therefore as wide as a complete pointer of the same Width.
  switch (kind) {
    case GaugePointerKind::pkSegment:
      return std::make_unique<OutlinePointer>(gauge, kind, P{{0, 0}, {0, 1}}, P{{0, 0}, {0, 1}},
                                              P{{0, 0}, {0, 1}});
    case GaugePointerKind::pkTriangle:
      return std::make_unique<OutlinePointer>(gauge, kind, P{{0, 0}, {-0.5, 1}, {0.5, 1}},
                                              P{{0, 0}, {-1, 1}, {0, 1}},
                                              P{{0, 0}, {0, 1}, {1, 1}});
    case GaugePointerKind::pkDiamond:
      return std::make_unique<OutlinePointer>(
          gauge, kind, P{{0, 0}, {-0.5, 0.5}, {0, 1}, {0.5, 0.5}},
          P{{0, 0}, {-1, 0.5}, {0, 1}, {0, 0.5}}, P{{0, 0}, {0, 0.5}, {0, 1}, {1, 0.5}});
    case GaugePointerKind::pkPentagon:
      return std::make_unique<OutlinePointer>(
          gauge, kind, P{{0, 0}, {-0.5, 0.3}, {-0.5, 1}, {0.5, 1}, {0.5, 0.3}},
          P{{0, 0}, {-1, 0.3}, {-1, 1}, {0, 1}, {0, 0.3}},
          P{{0, 0}, {0, 0.3}, {0, 1}, {1, 1}, {1, 0.3}});
    case GaugePointerKind::pkBand:
      // Leaves the switch for the band below, which is also the result for a value outside the
      // enumeration.
      break;
  }
  return std::make_unique<BandPointer>(gauge);
}

// ---- the converter

void GaugeCoordinateConverter::Init(const core::Rect& rect, const FloatPoint& indent) {
  rect_ = rect;
  indent_ = indent;
  width_ = rect.Right - rect.Left;
  height_ = rect.Bottom - rect.Top;
  // Value works with this stored range, so changed limits need another Init before mouse positions
  // are converted again.
  range_ = gauge_.Maximum() - gauge_.Minimum();
  if (gauge_.Kind() != GaugeKind::gkCircle) return;
  angle_ = gauge_.Radians();
  // An arc of half a circle or more is as wide as its diameter; a shorter one is only as wide as
  // its chord, so a larger radius fits. Its height is radius * (1 - cos(angle / 2)). SetAngle
  // keeps the angle within 1 to 360 degrees, so neither divisor is zero. At 180 degrees, an area
  // of 200 by 120 with indents of 20 allows 80 by width and 100 by height, and the radius is 80.
  const long double byWidth =
      angle_ >= kPi ? width_ / 2.0L - indent.X : (width_ / 2.0L) / std::sin(angle_ / 2) - indent.X;
  const long double byHeight = (height_ - indent.Y) / (1 - std::cos(angle_ / 2));
  radius_ = std::min(byWidth, byHeight);
  center_ = {rect.Left + width_ / 2.0L, rect.Top + indent.Y + radius_};
}

long double GaugeCoordinateConverter::Ratio(long double v) const {
  const long double lo = gauge_.Minimum(), hi = gauge_.Maximum();
  // Equal limits would divide by zero; such a gauge shows its value at the maximum end. Otherwise
  // values beyond the limits are held at the ends.
  if (hi == lo) return 1;
  return std::clamp((v - lo) / (hi - lo), 0.0L, 1.0L);
}

Ray GaugeCoordinateConverter::ScreenRay(long double v) const {
  const long double r = Ratio(v);
  Ray ray;
  switch (gauge_.Kind()) {
    case GaugeKind::gkHorizontal:
      ray.FP = {rect_.Left + r * width_, rect_.Top + indent_.Y};
      ray.Angle = 0;
      break;
    case GaugeKind::gkVertical:
      // Screen y grows downwards, so the minimum is at the bottom of the area.
      ray.FP = {rect_.Left + indent_.X, rect_.Bottom - r * height_};
      ray.Angle = kPi / 2;
      break;
    case GaugeKind::gkCircle:
      // Angle 0 points straight up and positive angles lie to the left, so the scale runs
      // clockwise and is symmetric about the vertical. At 270 degrees it goes from +135 at the
      // lower left to -135 at the lower right.
      ray.Angle = (0.5L - r) * angle_;
      ray.FP = {center_.X + radius_ * std::sin(-ray.Angle),
                center_.Y - radius_ * std::cos(-ray.Angle)};
      break;
  }
  ray.Tangent = ray.Angle + kPi / 2;
  return ray;
}

long double GaugeCoordinateConverter::Value(long double x, long double y) const {
  const long double lo = gauge_.Minimum();
  switch (gauge_.Kind()) {
    case GaugeKind::gkHorizontal:
      return lo + range_ * Clamp01(x - rect_.Left, rect_.Right - rect_.Left);
    case GaugeKind::gkVertical:
      // Measured from the top, where the maximum is, which mirrors the vertical case of ScreenRay.
      return gauge_.Maximum() - range_ * Clamp01(y - rect_.Top, rect_.Bottom - rect_.Top);
    case GaugeKind::gkCircle: {
      const long double wx = x - center_.X, wy = y - center_.Y;
      const long double lenU = radius_, lenW = std::hypot(wx, wy);
      // Cosine of the angle between straight up and the mouse position. At the centre itself there
      // is no direction; 1 is used, which leads to the middle of the scale.
      long double cosine = lenU * lenW == 0 ? 1 : (-radius_ * wy) / (lenU * lenW);
      // Rounding can push the quotient just past 1, where acos has no result.
      cosine = std::clamp(cosine, -1.0L, 1.0L);
      const long double sign = wx > 0 ? 1 : (wx < 0 ? -1 : 0);
      // The sign tells right from left, and half the sweep moves zero to the start of the scale.
      // On a 270 degree gauge, a point directly right of the centre gives 90 + 135 = 225, or 5/6
      // of the range.
      const long double a = sign * std::acos(cosine) + angle_ / 2;
      return lo + range_ * Clamp01(a, angle_);
    }
  }
  return lo;
}

// ---- the gauge

BaseGauge::BaseGauge()
    : minorScale_(std::make_unique<GaugeScale>(this)),
      majorScale_(std::make_unique<GaugeScale>(this)),
      pointer_(MakeGaugePointer(GaugePointerKind::pkTriangle, this)),
      margin_(std::make_unique<GaugeMargin>(this)),
      cc_(std::make_unique<GaugeCoordinateConverter>(*this)) {
  // By default the minor scale shows ticks only, and the major one carries the labels with longer,
  // thicker ticks.
  minorScale_->SetVisibleDigits(false);
  majorScale_->Ticks().SetLength(25);
  majorScale_->Ticks().SetWidth(2);
}

BaseGauge::~BaseGauge() = default;

const pc::ClassInfo& BaseGauge::StaticClassInfo() {
  using G = BaseGauge;
  static const pc::ClassInfo info(
      u"TrpBaseGauge", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<G>()
          .Enumeration(u"Kind", GaugeKindInfo(), &G::Kind, &G::SetKind)
          .Integer(u"Angle", &G::Angle, &G::SetAngle)
          .Object(u"MinorScale", [](G& g) -> pc::Persistent* { return &g.MinorScale(); })
          .Holds(&GaugeScale::StaticClassInfo)
          .Object(u"MajorScale", [](G& g) -> pc::Persistent* { return &g.MajorScale(); })
          .Holds(&GaugeScale::StaticClassInfo)
          .Enumeration(u"PointerKind", PointerKindInfo(), &G::PointerKind, &G::SetPointerKind)
          .Object(u"Pointer", [](G& g) -> pc::Persistent* { return &g.Pointer(); })
          .Holds(&GaugePointer::StaticClassInfo)
          .Float(u"MajorStep", &G::MajorStep, &G::SetMajorStep)
          .Float(u"MinorStep", &G::MinorStep, &G::SetMinorStep)
          .Object(u"Margin", [](G& g) -> pc::Persistent* { return &g.Margin(); })
          .Holds(&GaugeMargin::StaticClassInfo)
          .Take(),
      nullptr);
  return info;
}

void BaseGauge::SetKind(GaugeKind kind) {
  kind_ = kind;
  Repaint();
}

void BaseGauge::SetAngle(int32_t value) {
  // Brings the angle into 1 to 360, the range Init depends on: 0 and 720 become 360, -90 becomes
  // 270 and 450 becomes 90.
  int32_t a = value % 360;
  if (a <= 0) a += 360;
  angle_ = a;
  Repaint();
}

long double BaseGauge::Radians() const {
  return angle_ * kPi / 180;
}

void BaseGauge::SetPointerKind(GaugePointerKind kind) {
  if (kind == pointer_->Kind()) return;
  std::unique_ptr<GaugePointer> made = MakeGaugePointer(kind, this);
  // The settings are taken over while the old pointer still exists. The next line destroys it, so
  // references obtained from Pointer() end here, and OnUpdateOI is called only once the new object
  // is in place.
  made->Assign(*pointer_);
  pointer_ = std::move(made);
  if (OnUpdateOI) OnUpdateOI();
  Repaint();
}

void BaseGauge::SetMajorStep(long double v) {
  majorStep_ = v;
  Repaint();
}

void BaseGauge::SetMinorStep(long double v) {
  minorStep_ = v;
  Repaint();
}

void BaseGauge::SetMinimum(long double v) {
  // A minimum above the maximum is ignored, not clamped. To move from 0..100 to 200..300 the
  // maximum must be set first; to move below the old minimum, the minimum goes first.
  if (v > maximum_ || v == minimum_) return;
  minimum_ = v;
  // The derived gauge pulls its values inside the new limit here, before the repaint shows them.
  MinimumChanged();
  Repaint();
}

void BaseGauge::SetMaximum(long double v) {
  if (v < minimum_ || v == maximum_) return;
  maximum_ = v;
  MaximumChanged();
  Repaint();
}

void BaseGauge::SetXYScales(bool isPrinting, long double scaleX, long double scaleY) {
  isPrinting_ = isPrinting;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  scale_ = (scaleX + scaleY) / 2;
}

void BaseGauge::AssignTo(pc::Persistent& dest) const {
  auto* to = dynamic_cast<BaseGauge*>(&dest);
  if (!to) return pc::Persistent::AssignTo(dest);
  // The hooks are copied too, so the copy reports to the same handlers as the source until they
  // are replaced.
  to->OnUpdateOI = OnUpdateOI;
  to->OnRepaint = OnRepaint;
  to->kind_ = kind_;
  to->minorScale_->Assign(*minorScale_);
  to->majorScale_->Assign(*majorScale_);
  // The pointer is built anew because its class depends on the kind, and with the destination as
  // its gauge, so that it reads the right converter and scale.
  to->pointer_ = MakeGaugePointer(pointer_->Kind(), to);
  to->pointer_->Assign(*pointer_);
  to->majorStep_ = majorStep_;
  to->minorStep_ = minorStep_;
  to->minimum_ = minimum_;
  to->maximum_ = maximum_;
  to->margin_->Assign(*margin_);
  // Init reads the kind and the limits from the destination, so it has to come after they are set.
  // The printing flag is not carried over.
  to->cc_->Init(cc_->Rect(), cc_->IndentOf());
  to->SetXYScales(false, scaleX_, scaleY_);
}

void BaseGauge::Draw(gr::Canvas& canvas, const core::Rect& clientRect) {
  core::Rect area = clientRect;
  area.Left += Px(margin_->Left() * scaleX_);
  area.Top += Px(margin_->Top() * scaleY_);
  area.Right -= Px(margin_->Right() * scaleX_);
  area.Bottom -= Px(margin_->Bottom() * scaleY_);
  minorScale_->SetupCanvas(canvas);
  const FloatPoint minorIndent = minorScale_->Indent();
  majorScale_->SetupCanvas(canvas);
  const FloatPoint majorIndent = majorScale_->Indent();
  // Both scales share one line, placed by the larger indent. A hidden scale is measured as well,
  // so switching Visible does not move the line.
  cc_->Init(area, {std::max(minorIndent.X, majorIndent.X), std::max(minorIndent.Y, majorIndent.Y)});
  // The major scale's labels need its own font: set it again after the minor's ticks.
  if (minorScale_->Visible()) {
    minorScale_->SetupCanvas(canvas);
    minorScale_->Draw(canvas, minorStep_);
  }
  if (majorScale_->Visible()) {
    majorScale_->SetupCanvas(canvas);
    majorScale_->Draw(canvas, majorStep_);
  }
  // Painted last, so the pointer lies over ticks and labels.
  pointer_->SetupCanvas(canvas);
  DrawPointer(canvas);
}

bool BaseGauge::DoMouseDown(int32_t x, int32_t y, bool leftButton) {
  // A second press during a drag is not handled, and neither is another button.
  if (leftPressed_ || !leftButton) return false;
  leftPressed_ = true;
  SetValueAt(x, y);
  Repaint();
  return true;
}

bool BaseGauge::DoMouseMove(int32_t x, int32_t y, bool leftHeld) {
  if (!leftPressed_) return false;
  if (leftHeld) {
    SetValueAt(x, y);
  } else {
    // The button was released where no mouse-up arrived, so the drag is finished on this move. The
    // result is then false, as leftPressed_ has just been cleared.
    EndDrag();
    leftPressed_ = false;
  }
  Repaint();
  return leftPressed_ && leftHeld;
}

bool BaseGauge::DoMouseUp(int32_t, int32_t, bool leftButton) {
  if (!leftPressed_ || !leftButton) return false;
  leftPressed_ = false;
  // Comes before the repaint, so that the repaint already shows the state after the drag.
  EndDrag();
  Repaint();
  return true;
}

void BaseGauge::EndDrag() {
  // Pairs with the OneDigitAt calls that SetValueAt makes on both scales during a drag.
  minorScale_->MultiDigits();
  majorScale_->MultiDigits();
}

// ---- one value

const pc::ClassInfo& Gauge::StaticClassInfo() {
  using G = Gauge;
  // SetCurrentValue ignores a value outside the limits, so the limits have to be set before the
  // value, as they are listed here.
  static const pc::ClassInfo info(u"TrpGauge", &BaseGauge::StaticClassInfo(),
                                  pc::PropertyTable<G>()
                                      .Float(u"Minimum", &G::Minimum, &G::SetMinimum)
                                      .Float(u"Maximum", &G::Maximum, &G::SetMaximum)
                                      .Float(u"CurrentValue", &G::CurrentValue, &G::SetCurrentValue)
                                      .Take(),
                                  nullptr);
  return info;
}

void Gauge::SetCurrentValue(long double v) {
  if (v < Minimum() || v > Maximum() || v == currentValue_) return;
  currentValue_ = v;
  Repaint();
}

void Gauge::AssignTo(pc::Persistent& dest) const {
  // If the destination is a gauge of another class, it still receives the shared settings, but no
  // current value.
  BaseGauge::AssignTo(dest);
  if (auto* to = dynamic_cast<Gauge*>(&dest)) to->currentValue_ = currentValue_;
}

void Gauge::SetValueAt(int32_t x, int32_t y) {
  // Written without the setter: Value already returns something within the limits, and the mouse
  // handler repaints afterwards.
  currentValue_ = Converter().Value(x, y);
  MinorScale().OneDigitAt(currentValue_);
  MajorScale().OneDigitAt(currentValue_);
}

void Gauge::MaximumChanged() {
  currentValue_ = std::min(currentValue_, Maximum());
}

void Gauge::MinimumChanged() {
  currentValue_ = std::max(currentValue_, Minimum());
}

void Gauge::DrawPointer(gr::Canvas& canvas) {
  Pointer().DrawValue(canvas, currentValue_);
}

bool Gauge::DoMouseWheel(int32_t wheelDelta) {
  const long double sign = wheelDelta > 0 ? 1 : (wheelDelta < 0 ? -1 : 0);
  // One call moves the value by a hundredth of the range, whatever the size of wheelDelta. A step
  // past a limit is ignored by the setter: at 99.5 on a scale of 0 to 100, a step up leaves 99.5.
  // The event counts as handled either way.
  SetCurrentValue(currentValue_ + sign * Converter().Range() / 100);
  return true;
}

// ---- an interval

const pc::ClassInfo& IntervalGauge::StaticClassInfo() {
  using G = IntervalGauge;
  static const pc::ClassInfo info(u"TrpIntervalGauge", &BaseGauge::StaticClassInfo(),
                                  pc::PropertyTable<G>()
                                      .Float(u"Minimum", &G::Minimum, &G::SetMinimum)
                                      .Float(u"Maximum", &G::Maximum, &G::SetMaximum)
                                      .Float(u"StartValue", &G::StartValue, &G::SetStartValue)
                                      .Float(u"EndValue", &G::EndValue, &G::SetEndValue)
                                      .Take(),
                                  nullptr);
  return info;
}

void IntervalGauge::SetStartValue(long double v) {
  // The start may not pass the end, and an unsuitable value is ignored. To move 10..20 to 30..40,
  // set the end first.
  if (v < Minimum() || v > endValue_ || v == startValue_) return;
  startValue_ = v;
  Repaint();
}

void IntervalGauge::SetEndValue(long double v) {
  if (v < startValue_ || v > Maximum() || v == endValue_) return;
  endValue_ = v;
  Repaint();
}

void IntervalGauge::AssignTo(pc::Persistent& dest) const {
  BaseGauge::AssignTo(dest);
  if (auto* to = dynamic_cast<IntervalGauge*>(&dest)) {
    to->startValue_ = startValue_;
    to->endValue_ = endValue_;
  }
}

void IntervalGauge::SetValueAt(int32_t x, int32_t y) {
  const long double v = Converter().Value(x, y);
  // The end to drag is chosen once, at the press, and kept until EndDrag, so the pointers do not
  // change roles in mid-drag. With 20..60 a press at 35 takes the start and one at 45 the end; the
  // exact middle takes the start.
  if (selected_ == SelectedPointer::spNo)
    selected_ =
        v <= (startValue_ + endValue_) / 2 ? SelectedPointer::spStart : SelectedPointer::spEnd;
  long double shown = v;
  if (selected_ == SelectedPointer::spStart) {
    // The dragged end stops at the other one, and the label shows the value reached, not the mouse
    // position: with the end at 60, dragging the start to 70 gives 60.
    startValue_ = shown = std::min(v, endValue_);
  } else if (selected_ == SelectedPointer::spEnd) {
    endValue_ = shown = std::max(v, startValue_);
  }
  MinorScale().OneDigitAt(shown);
  MajorScale().OneDigitAt(shown);
}

void IntervalGauge::EndDrag() {
  BaseGauge::EndDrag();
  // Lets the next press choose its end afresh.
  selected_ = SelectedPointer::spNo;
}

void IntervalGauge::MaximumChanged() {
  // Both ends are cut at the same limit, so start <= end still holds: for 20..80 a maximum of 50
  // gives 20..50, and a maximum of 10 gives 10..10.
  startValue_ = std::min(startValue_, Maximum());
  endValue_ = std::min(endValue_, Maximum());
}

void IntervalGauge::MinimumChanged() {
  startValue_ = std::max(startValue_, Minimum());
  endValue_ = std::max(endValue_, Minimum());
}

void IntervalGauge::DrawPointer(gr::Canvas& canvas) {
  Pointer().DrawInterval(canvas, startValue_, endValue_);
}

bool IntervalGauge::DoMouseWheel(int32_t wheelDelta) {
  const long double sign = wheelDelta > 0 ? 1 : (wheelDelta < 0 ? -1 : 0);
  const long double d = sign * Converter().Range() / 100;
  // Both shifted ends must fit, or nothing moves and the event is reported as unhandled. On a
  // scale of 0 to 100, the interval 40..99.5 cannot step up by 1.
  if (!(Minimum() <= startValue_ + d && endValue_ + d <= Maximum())) return false;
  SetStartValue(startValue_ + d);
  SetEndValue(endValue_ + d);
  return d != 0;
}

}  // namespace qv::report
