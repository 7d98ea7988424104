// Shapes and lines: outlines, painting with fills and hatches, double frames, arrow
// heads and the line's hit tests.
#include "reports/model/views/shapes.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/graphics/canvas_emf.h"
#include "reports/foundation/report_utils.h"

namespace qv::report {

namespace pc = platform::components;
namespace pg = platform::graphics;
using platform::components::PropertyTable;

namespace {

// Exact halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int32_t ShapeRound(long double v) {
  return static_cast<int32_t>(RoundHalfEven(v));
}

// The names stand in the order of the ShapeKind enumerators, so position 0, skRectangle, is the
// published default. A new kind has to take the same place in both lists.
const pc::EnumInfo& ShapeKindInfo() {
  static const pc::EnumInfo info{u"TrpShapeKind",
                                 {u"skRectangle", u"skRoundRectangle", u"skEllipse", u"skTriangle",
                                  u"skDiamond", u"skDiagonal1", u"skDiagonal2"}};
  return info;
}

// The cast relies on FrameStyle and PenStyle having the same numbers up to DashDotDot. A style
// past that has no pen of its own and draws solid.
pg::PenStyle ShapePenStyle(FrameStyle style) {
  return style <= FrameStyle::DashDotDot ? static_cast<pg::PenStyle>(style) : pg::PenStyle::Solid;
}

String ShapeBool(bool v) {
  return v ? u"1" : u"0";
}

// The fill, frame, colour and text properties the drawn objects publish.
template <typename T>
PropertyTable<T>& ShapePublishAppearance(PropertyTable<T>& table) {
  // The table is returned so that the caller can go on chaining its own properties after these.
  return table.Integer(u"Cursor", &View::Cursor, &View::SetCursor)
      .Default(0)
      .Enumeration(u"FillType", FillTypeInfo(), &View::GetFillType, &View::SetFillType)
      .Default(0)
      .Object(u"Fill", [](T& v) -> pc::Persistent* { return &v.Fill(); })
      .Holds(&CustomFill::StaticClassInfo)
      .Object(u"Frame", [](T& v) -> pc::Persistent* { return &v.GetFrame(); })
      .Holds(&Frame::StaticClassInfo)
      .String(u"TagStr", &View::TagStr, &View::SetTagStr);
}

}  // namespace

// ---- shapes

ShapeView::ShapeView(pc::Component* owner) : View(owner) {
  // With the flag excluded, the shape's own difference is written by hand in Diff.
  SetRfComponentStyle(RfComponentStyle().Exclude(ComponentStyleFlag::DefaultDiff));
}

const ClassInfo& ShapeView::StaticClassInfo() {
  using S = ShapeView;
  // Built once, on the first call, and shared from then on. The table comes from a lambda because
  // the shared appearance properties are put in by a function call in the middle of the chain.
  static const ClassInfo info(
      u"TrpShapeView", &View::StaticClassInfo(),
      [] {
        PropertyTable<S> table;
        table.Integer(u"Rotation", &S::Rotation, &S::SetRotation)
            .Default(0)
            .Integer(u"Color", &View::Color, &View::SetColor)
            .Default(kClNone)
            .Integer(u"Curve", &S::Curve, pc::FieldSetter<&S::Curve>)
            .Default(0);
        // URL reads back as empty and is not stored, yet a value set through the table still
        // reaches View::SetURL.
        ShapePublishAppearance(table)
            .Enumeration(u"Shape", ShapeKindInfo(), &S::Shape, pc::FieldSetter<&S::Shape>)
            .Default(0)
            .String(
                u"URL", [](const S&) { return String(); }, &View::SetURL)
            .NotStored();
        return table.Take();
      }(),
      pc::ComponentFactory<ShapeView>());
  return info;
}

// Needs the scale and pixel box of PrepareDraw. Curve 2 at scale 1 gives a radius of 20; Curve 0
// in a box of 100 by 60 gives 60 / 4 = 15. The horizontal scale alone counts, so the corners stay
// circular.
int32_t ShapeView::CornerRadius() const {
  return Curve != 0 ? ShapeRound(Curve * scaleX_ * 10) : std::min(dx_, dy_) / 4;
}

// Gives out geometry and leaves pen and brush as they are, because DrawShape calls it both to
// record a clip path and to draw the visible figure.
void ShapeView::Outline(pg::Canvas& canvas) {
  const int32_t X = x_, Y = y_, X1 = x1_, Y1 = y1_, DX = dx_, DY = dy_;
  switch (Shape) {
    case ShapeKind::Rectangle:
      // The right and bottom edges are exclusive, as in GDI, so one is added to make the outline
      // pass through X1 and Y1 like the polygon corners below.
      canvas.Rectangle(X, Y, X1 + 1, Y1 + 1);
      break;
    case ShapeKind::RoundRectangle: {
      const int32_t r = CornerRadius();
      canvas.RoundRect(X, Y, X1 + 1, Y1 + 1, r, r);
      break;
    }
    case ShapeKind::Ellipse:
      canvas.Ellipse(X, Y, X1 + 1, Y1 + 1);
      break;
    case ShapeKind::Triangle: {
      core::Point p[4];
      // The rotation turns the apex clockwise: up at 0, right at 90, down at 180 and left at 270.
      // The apex lies at the middle of the side opposite the base.
      switch (rotation_) {
        case 90:
          p[0] = {X, Y}, p[1] = {X, Y1}, p[2] = {X1, Y + DY / 2};
          break;
        case 180:
          p[0] = {X, Y}, p[1] = {X1, Y}, p[2] = {X + DX / 2, Y1};
          break;
        case 270:
          p[0] = {X1, Y1}, p[1] = {X1, Y}, p[2] = {X, Y + DY / 2};
          break;
        default:
          p[0] = {X1, Y1}, p[1] = {X, Y1}, p[2] = {X + DX / 2, Y};
          break;
      }
      p[3] = p[0];
      canvas.Polygon(p);
      break;
    }
    case ShapeKind::Diamond: {
      const core::Point p[5] = {
          {X + DX / 2, Y}, {X1, Y + DY / 2}, {X + DX / 2, Y1}, {X, Y + DY / 2}, {X + DX / 2, Y}};
      canvas.Polygon(p);
      break;
    }
    // Diagonal1 rises from the bottom left to the top right, Diagonal2 falls from the top left to
    // the bottom right. Both are lines without an inside, so no brush applies to them.
    case ShapeKind::Diagonal1:
      DrawThickLine(X, Y1, X1, Y, frameWidth_);
      break;
    case ShapeKind::Diagonal2:
      DrawThickLine(X, Y, X1, Y1, frameWidth_);
      break;
  }
}

// Makes one pass over the shape with the current bounds and frame style; Draw calls it twice for a
// double frame. PrepareDraw has to come first, since the pen width and the outline use the pixel
// values it leaves in the view.
void ShapeView::DrawShape(pg::Canvas& canvas, long double scaleX, long double scaleY,
                          long double offsetX, long double offsetY) {
  PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  const report::Frame& frame = GetFrame();
  pg::Pen& pen = canvas.GetPen();
  // Starting from a fresh pen keeps settings of earlier drawing out of the outline.
  pen = pg::Pen{};
  pen.Color = frame.Color();
  pen.Width = frameWidth_;
  // A frame without colour gets a clear pen, which leaves the fill without an outline.
  pen.Style = frame.Color() == kClNone ? pg::PenStyle::Clear : ShapePenStyle(frame.Style());
  canvas.SetBackgroundMode(pg::BackgroundMode::Opaque);
  const bool diagonal = Shape == ShapeKind::Diagonal1 || Shape == ShapeKind::Diagonal2;
  // A fill other than a plain brush cannot be painted by the figure itself. The outline is
  // recorded as a path, the path becomes the clip, and the background is rendered through it. The
  // clip is saved before and restored after, so later drawing is not cut to the shape.
  auto paint = [&] {
    if (!diagonal && GetFillType() != FillType::Brush) {
      canvas.SaveClip();
      canvas.BeginPath();
      Outline(canvas);
      canvas.EndPath();
      canvas.SelectClipPath();
      RenderBackground();
      // The outline drawn next would cover the rendered fill if a brush were still set.
      canvas.GetBrush().Style = BrushStyle::Clear;
      canvas.RestoreClip();
    }
    Outline(canvas);
  };
  const uint32_t color = Color();
  // A hatch takes two passes: the colour as a solid ground, then the hatch in the frame's colour.
  // Without a colour the first pass is left out and what lies behind the shape shows between the
  // hatch lines.
  if (GetBrushStyle() != BrushStyle::Solid) {
    if (color != kClNone) {
      canvas.SetBrush({color, BrushStyle::Solid});
      paint();
    }
    // The hatch goes over the colour, so its gaps stay transparent.
    canvas.SetBrush({frame.Color(), GetBrushStyle()});
    canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
    paint();
  } else {
    canvas.SetBrush({color, color == kClNone ? BrushStyle::Clear : BrushStyle::Solid});
    paint();
  }
}

// A double frame is made of two solid passes, the second in a smaller box; other styles need a
// single pass. The bounds and the frame style are changed on the view itself for that time.
void ShapeView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                     long double offsetX, long double offsetY) {
  if (GetFrame().Style() != FrameStyle::Double) {
    DrawShape(canvas, scaleX, scaleY, offsetX, offsetY);
    return;
  }
  const long double l = Left(), t = Top(), w = Width(), h = Height();
  const long double W = GetFrame().Width();
  // The destructor puts the double style and the first bounds back on return and also when drawing
  // throws, so the template object does not keep the inner box.
  struct RestoreBounds {
    ShapeView& view;
    long double l, t, w, h;
    ~RestoreBounds() {
      view.GetFrame().SetStyle(FrameStyle::Double);
      view.SetBounds(l, t, w, h);
    }
  } restore{*this, l, t, w, h};
  GetFrame().SetStyle(FrameStyle::Solid);
  DrawShape(canvas, scaleX, scaleY, offsetX, offsetY);
  switch (Shape) {
    // The base side moves in by 2 W and the other sides by 4 W, since the slanted edges need more
    // room for an even gap. With W = 1, rotation 0 and a box of 100 by 100, the inner box starts 4
    // in from the left and top and measures 92 by 94, ending 2 above the old bottom.
    case ShapeKind::Triangle: {
      long double nl = l + 4 * W, nt = t + 4 * W, nw = w - 8 * W, nh = h - 8 * W;
      switch (rotation_) {
        case 90:
          nl -= 2 * W, nw += 2 * W;
          break;
        case 180:
          nt -= 2 * W, nh += 2 * W;
          break;
        case 270:
          nw += 2 * W;
          break;
        default:
          nh += 2 * W;
          break;
      }
      SetBounds(nl, nt, nw, nh);
      break;
    }
    // The slanted sides need a wider inset than a rectangle: 3 W on each side.
    case ShapeKind::Diamond:
      SetBounds(l + 3 * W, t + 3 * W, w - 6 * W, h - 6 * W);
      break;
    case ShapeKind::Diagonal1:
    case ShapeKind::Diagonal2:
      // A line has no inside, so the second one keeps its size and runs parallel, 2 W to the
      // right.
      SetBounds(l + 2 * W, t, w, h);
      break;
    default:
      // Insets each side by 2 W: with W = 1 a width of 100 becomes 96.
      SetBounds(l + 2 * W, t + 2 * W, w - 4 * W, h - 4 * W);
      break;
  }
  DrawShape(canvas, scaleX, scaleY, offsetX, offsetY);
}

// The cast gives null for a null object or one of another class; the result is then just the
// base's differences.
String ShapeView::Diff(Component* dictionaryObject) {
  String out = View::Diff(dictionaryObject);
  auto* d = dynamic_cast<ShapeView*>(dictionaryObject);
  if (d && Shape != d->Shape)
    AppendDiff(out, u"Shape", core::IntToStr(static_cast<int32_t>(Shape)));
  return out;
}

// ---- lines

CustomLineView::CustomLineView(pc::Component* owner) : Stretcheable(owner) {
  SetRfComponentStyle(RfComponentStyle().Exclude(ComponentStyleFlag::DefaultDiff));
}

// No factory is passed here, unlike in LineView, which publishes the arrow and frame properties on
// top of these.
const ClassInfo& CustomLineView::StaticClassInfo() {
  using L = CustomLineView;
  static const ClassInfo info(u"TrpCustomLineView", &Stretcheable::StaticClassInfo(),
                              PropertyTable<L>()
                                  .Integer(u"Color", &L::LineColor, &L::SetLineColor)
                                  .Default(kClNone)
                                  .String(u"TagStr", &View::TagStr, &View::SetTagStr)
                                  .Take());
  return info;
}

// 0 is a straight line, 1 a diagonal without arrows, 2 adds the arrow at the end, 3 the one at the
// start and 4 both. Other values act like 1.
void CustomLineView::DesignCreateFlags(int32_t flags) {
  Diagonal = flags != 0;
  ArrowEnd = flags == 2 || flags == 4;
  ArrowStart = flags == 3 || flags == 4;
}

const ClassInfo& LineView::StaticClassInfo() {
  using L = LineView;
  static const ClassInfo info(
      u"TrpLineView", &CustomLineView::StaticClassInfo(),
      PropertyTable<L>()
          .Boolean(u"ArrowEnd", &L::ArrowEnd, pc::FieldSetter<&L::ArrowEnd>)
          .Default(0)
          .Integer(u"ArrowLength", &L::ArrowLength, pc::FieldSetter<&L::ArrowLength>)
          .Default(20)
          .Boolean(u"ArrowSolid", &L::ArrowSolid, pc::FieldSetter<&L::ArrowSolid>)
          .Default(0)
          .Boolean(u"ArrowStart", &L::ArrowStart, pc::FieldSetter<&L::ArrowStart>)
          .Default(0)
          .Integer(u"ArrowWidth", &L::ArrowWidth, pc::FieldSetter<&L::ArrowWidth>)
          .Default(5)
          .Object(u"Frame", [](L& v) -> pc::Persistent* { return &v.GetFrame(); })
          .Holds(&Frame::StaticClassInfo)
          .Boolean(u"Diagonal", &L::Diagonal, pc::FieldSetter<&L::Diagonal>)
          .Default(0)
          .Take(),
      pc::ComponentFactory<LineView>());
  return info;
}

// Draws the head at the tip (tx, ty) of a line whose other end is (ex, ey). It finds the point on
// the line one arrow length back from the tip, then sets a wing one arrow width to either side of
// it, at right angles to the line.
void CustomLineView::DrawArrow(long double tx, long double ty, long double ex, long double ey) {
  pg::Canvas& canvas = *canvas_;
  const long double L = ArrowLength * scaleX_, W = ArrowWidth * scaleX_;
  long double bx, by, w1x, w1y, w2x, w2y;
  // The slope form divides by the horizontal distance, so a line within 8 pixels of vertical takes
  // the simpler branch below.
  if (std::fabs(tx - ex) > 8) {
    // The line is y = k x + m, and the quadratic gives its crossings with a circle of radius L
    // around the tip. For the tip (100, 50), the end (0, 50) and L = 20, b is -200, c is 9600 and
    // d is 40, so the roots are 120 and 80.
    const long double k = (ty - ey) / (tx - ex), m = (tx * ey - ty * ex) / (tx - ex);
    const long double a = 1 + k * k, b = 2 * (k * (m - ty) - tx);
    const long double c = (m - ty) * (m - ty) + tx * tx - L * L;
    // The clamp keeps a discriminant that rounding has pushed below zero from turning the root
    // into NaN.
    const long double d = std::sqrt(std::max<long double>(b * b - 4 * a * c, 0));
    long double x = (-b + d) / (2 * a);
    // A root beyond both ends would put the head's base outside the line, so the other root is
    // taken: in the example 120 is dropped for 80.
    if ((tx < x && ex < x) || (tx > x && ex > x)) x = (-b - d) / (2 * a);
    bx = x;
    by = m + k * x;
    if (ty == ey) {
      w1x = w2x = bx;
      w1y = by - W;
      w2y = by + W;
    } else {
      // (sin, -cos) of the line's angle is the unit vector across it, so both wings lie exactly W
      // from the base point.
      const long double theta = std::atan(k);
      w1x = bx + W * std::sin(theta);
      w1y = by - W * std::cos(theta);
      w2x = bx - W * std::sin(theta);
      w2y = by + W * std::cos(theta);
    }
  } else {
    bx = tx;
    by = ty - L;
    // The first guess lies above the tip. If it is above the other end too, the line runs
    // downwards and the base goes below: tip at 0, end at 100 and L = 20 turn -20 into 20.
    if ((ty > by && ey > by) || (ty < by && ey < by)) by = ty + L;
    w1x = bx - W;
    w1y = by;
    w2x = bx + W;
    w2y = by;
  }
  const core::Point tip{ShapeRound(tx), ShapeRound(ty)};
  const core::Point wing1{ShapeRound(w1x), ShapeRound(w1y)},
      wing2{ShapeRound(w2x), ShapeRound(w2y)};
  // A solid head is a filled triangle in the frame's colour. An open one runs wing, tip, wing
  // without a base line and takes the frame's scaled width for its pen.
  if (ArrowSolid) {
    canvas.SetBrush({GetFrame().Color(), BrushStyle::Solid});
    const core::Point p[3] = {tip, wing1, wing2};
    canvas.Polygon(p);
  } else {
    canvas.GetPen().Width = ShapeRound(GetFrame().Width() * scaleX_);
    const core::Point p[3] = {wing1, tip, wing2};
    canvas.Polyline(p);
  }
}

void CustomLineView::Draw(pg::Canvas& canvas, long double scaleX, long double scaleY,
                          long double offsetX, long double offsetY) {
  report::Frame& frame = GetFrame();
  // A straight line is drawn as a single frame side, the top one when horizontal and the left one
  // when vertical. The smaller dimension is set to 0 on the object itself, and before PrepareDraw
  // so that the pixel box follows. A line of 200 by 3 becomes 200 by 0; equal sides count as
  // vertical.
  if (!Diagonal) {
    if (Height() < Width()) {
      SetHeight(0);
      frame.SetTyp(FrameTypes{}.Include(FrameType::Top));
    } else {
      SetWidth(0);
      frame.SetTyp(FrameTypes{}.Include(FrameType::Left));
    }
    PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    RenderFrame();
  } else {
    PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
    // Leaves before the arrow code, so a diagonal without colour or width draws no arrow heads
    // either.
    if (frame.Color() == kClNone || frame.Width() == 0) return;
    canvas.SetBrush({lineColor_, lineColor_ == kClNone ? BrushStyle::Clear : BrushStyle::Solid});
    pg::Pen& pen = canvas.GetPen();
    pen = pg::Pen{};
    pen.Color = frame.Color();
    pen.Style = ShapePenStyle(frame.Style());
    DrawThickLine(x_, y_, x1_, y1_, frameWidth_);
  }
  // The new pen keeps the line's dash style and width out of the arrow heads.
  canvas.GetPen() = pg::Pen{frame.Color()};
  // The first point is the tip and the second gives the direction, hence the swapped ends for the
  // other arrow.
  if (ArrowStart) DrawArrow(x_, y_, x1_, y1_);
  if (ArrowEnd) DrawArrow(x1_, y1_, x_, y_);
}

// Adds a property only where it differs from the dictionary object's, Booleans as 1 or 0. Without
// a line to compare with, the base's result stands alone.
String CustomLineView::Diff(Component* dictionaryObject) {
  String out = View::Diff(dictionaryObject);
  auto* d = dynamic_cast<CustomLineView*>(dictionaryObject);
  if (!d) return out;
  if (Diagonal != d->Diagonal) AppendDiff(out, u"Diagonal", ShapeBool(Diagonal));
  if (ArrowEnd != d->ArrowEnd) AppendDiff(out, u"ArrowEnd", ShapeBool(ArrowEnd));
  if (ArrowLength != d->ArrowLength) AppendDiff(out, u"ArrowLength", core::IntToStr(ArrowLength));
  if (ArrowSolid != d->ArrowSolid) AppendDiff(out, u"ArrowSolid", ShapeBool(ArrowSolid));
  if (ArrowStart != d->ArrowStart) AppendDiff(out, u"ArrowStart", ShapeBool(ArrowStart));
  if (ArrowWidth != d->ArrowWidth) AppendDiff(out, u"ArrowWidth", core::IntToStr(ArrowWidth));
  return out;
}

bool CustomLineView::IsContain(long double x, long double y) {
  const float w = static_cast<float>(Width()), h = static_cast<float>(Height());
  const float l = static_cast<float>(AbsLeft()), t = static_cast<float>(AbsTop());
  // The tolerance lies across a vertical or horizontal line only.
  const float tx = w == 0 ? 4.0f : 0.0f, ty = (w != 0 && h == 0) ? 4.0f : 0.0f;
  // Width and height may be negative, so the ends are ordered first: left 100 with width -30 spans
  // 70 to 100.
  const float minX = std::min(l, l + w) - tx, maxX = std::max(l, l + w) + tx;
  const float minY = std::min(t, t + h) - ty, maxY = std::max(t, t + h) + ty;
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  const bool inside = fx >= minX && fx <= maxX && fy >= minY && fy <= maxY;
  // A zero width or height has no usable slope, so the box with its tolerance decides there.
  if (!Diagonal || w == 0 || h == 0) return inside;
  if (fx < minX - 5 || fx > maxX + 5 || fy < minY - 5 || fy > maxY + 5) return false;
  if (inside) return true;
  const long double k = static_cast<long double>(h) / w;
  // The cosine turns the vertical gap to the line into the distance at right angles: with a slope
  // of 0.75 a gap of 5 is a distance of 4, which still hits.
  return std::fabs(std::cos(std::atan(k)) * (k * (x - AbsLeft()) - (y - AbsTop()))) < 5;
}

// A diagonal's box can overlap the rectangle while the line itself passes by. When the four
// corners lie strictly on one side of the line there is no hit; otherwise the base test decides.
bool CustomLineView::IsInRect(const foundation::RectF& rect) {
  if (Diagonal && Width() != 0 && Height() != 0) {
    const long double k = Height() / Width();
    auto side = [&](long double x, long double y) {
      const long double d = k * (x - AbsLeft()) - (y - AbsTop());
      return d > 0 ? 1 : d < 0 ? -1 : 0;
    };
    // For a line from (0, 0) to (100, 100) and a rectangle from (60, 0) to (90, 20), the values
    // are 60, 90, 40 and 70, all positive, so the line misses it. A corner on the line gives 0 and
    // counts as touching.
    const int s1 = side(rect.Left, rect.Top), s2 = side(rect.Right, rect.Top);
    const int s3 = side(rect.Left, rect.Bottom), s4 = side(rect.Right, rect.Bottom);
    if (s1 == s2 && s2 == s3 && s3 == s4 && s1 != 0) return false;
  }
  return Stretcheable::IsInRect(rect);
}

// A line drawn leftwards or upwards has a negative size. For the call it is turned into the same
// box with positive sizes: left 50 with width -20 becomes left 30 with width 20.
pg::EmfMetafile CustomLineView::GetVectorGraphic(bool drawFill, long double scaleX,
                                                 long double scaleY) {
  const long double l = Left(), t = Top(), w = Width(), h = Height();
  if (w < 0) {
    SetLeft(l + w);
    SetWidth(-w);
  }
  if (h < 0) {
    SetTop(t + h);
    SetHeight(-h);
  }
  // Holds the values read before the change and puts them back once the base has made its result,
  // or when it throws.
  struct RestoreLine {
    CustomLineView& view;
    long double l, t, w, h;
    ~RestoreLine() { view.SetBounds(l, t, w, h); }
  } restore{*this, l, t, w, h};
  return View::GetVectorGraphic(drawFill, scaleX, scaleY);
}

}  // namespace qv::report
