// Drawing containers onto a canvas.
#include "spreadsheet/view/container_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/fonts/font_description.h"
#include "platform/fonts/font_metrics.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "platform/text/line_break.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/sheet.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/styles/style_handles.h"

namespace qv::sheet {

namespace {

namespace gfx = platform::graphics;

// Turns a brush into a paint whose gradient is anchored to `r`. `visible` is the second result:
// when it comes back false, the returned paint must not be used, because a cleared or undecodable
// brush still returns a default paint.
gfx::Paint PaintOf(const gfx::GPBrush& brush, const core::RectF& r, bool& visible) {
  gfx::Paint paint;
  visible = !brush.IsEmpty();
  switch (brush.Style) {
    case gfx::GPBrushStyle::gpbsSolid:
      paint.Argb = brush.Color;
      break;
    case gfx::GPBrushStyle::gpbsGradient: {
      paint.Kind = gfx::PaintKind::LinearGradient;
      const float midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
      switch (brush.GradientMode) {
        // The gradient line is given in the same coordinates as `r`. For r from (0, 0) to (100,
        // 40), Horizontal runs from (0, 20) to (100, 20) and ForwardDiagonal from (0, 0) to (100,
        // 40).
        case gfx::GPBrushGradientMode::gpbgmHorizontal:
          paint.Start = {r.Left, midY};
          paint.End = {r.Right, midY};
          break;
        case gfx::GPBrushGradientMode::gpbgmVertical:
          paint.Start = {midX, r.Top};
          paint.End = {midX, r.Bottom};
          break;
        case gfx::GPBrushGradientMode::gpbgmForwardDiagonal:
          paint.Start = {r.Left, r.Top};
          paint.End = {r.Right, r.Bottom};
          break;
        case gfx::GPBrushGradientMode::gpbgmBackwardDiagonal:
          paint.Start = {r.Right, r.Top};
          paint.End = {r.Left, r.Bottom};
          break;
      }
      for (const gfx::GPGradientPoint& p : brush.GradientPoints)
        paint.Stops.push_back({p.Offset, p.Color});
      break;
    }
    case gfx::GPBrushStyle::gpbsTexture:
      // The paint borrows the pixels of the brush's image, so the brush has to outlive the paint.
      // A metafile or an absent image leaves the pointer null, and the test after the try block
      // then hides the paint.
      paint.Kind = gfx::PaintKind::Texture;
      try {
        if (brush.Texture && !brush.Texture->IsMetafile()) paint.Texture = &brush.Texture->Pixels();
      } catch (const core::Exception&) {
        visible = false;
      }
      if (!paint.Texture) visible = false;
      break;
    case gfx::GPBrushStyle::gpbsClear:
      visible = false;
      break;
  }
  return paint;
}

// Pen styles without a case here draw as a solid line.
gfx::StrokeDash DashOf(gfx::GPPenStyle style) {
  switch (style) {
    case gfx::GPPenStyle::gppsDash:
      return gfx::StrokeDash::Dash;
    case gfx::GPPenStyle::gppsDot:
      return gfx::StrokeDash::Dot;
    case gfx::GPPenStyle::gppsDashDot:
      return gfx::StrokeDash::DashDot;
    case gfx::GPPenStyle::gppsDashDotDot:
      return gfx::StrokeDash::DashDotDot;
    default:
      return gfx::StrokeDash::Solid;
  }
}

// Shape types without a case here draw as plain rectangles.
gfx::ShapeOutline OutlineOf(SpreadSheetShapeType type) {
  switch (type) {
    case SpreadSheetShapeType::stRoundRect:
      return gfx::ShapeOutline::RoundRectangle;
    case SpreadSheetShapeType::stEllipse:
      return gfx::ShapeOutline::Ellipse;
    default:
      return gfx::ShapeOutline::Rectangle;
  }
}

// The box's text laid out in its unturned box `r`; `angle` (degrees, clockwise) turns it
// about the box's centre.
void DrawText(gfx::Canvas& canvas, const SpreadSheetCustomTextBox& box, const core::Rect& r,
              int32_t zoom, double angle, bool blackAndWhite) {
  const String text = box.TextAsString();
  if (text.empty()) return;
  const SpreadSheetFontHandle& handle = *box.Font().GetHandle();
  platform::fonts::FontDescription font;
  font.Name = handle.Name;
  // The font grows with the zoom: 10 points at 150 % become 15.
  font.SizeInPoints = static_cast<float>(handle.Size) * zoom / 100.0f;
  font.Bold = HasStyle(handle.Style, FontStyle::fsBold);
  font.Italic = HasStyle(handle.Style, FontStyle::fsItalic);
  font.Underline = HasStyle(handle.Style, FontStyle::fsUnderline);
  font.StrikeOut = HasStyle(handle.Style, FontStyle::fsStrikeOut);
  // The test covers both conditions: a default colour and black and white printing each give 0,
  // black.
  const uint32_t color = handle.Color == clDefault || blackAndWhite ? 0 : handle.Color;
  canvas.SetFont(font, color);
  const core::Rect& o = box.ContentOffsets();
  // Offsets scale with integer division, which drops fractions: 5 pixels at 125 % give 6.
  const core::Rect inner{r.Left + o.Left * zoom / 100, r.Top + o.Top * zoom / 100,
                         r.Right - o.Right * zoom / 100, r.Bottom - o.Bottom * zoom / 100};
  const auto measure = [&](core::StringView s) { return canvas.TextExtent(s).Width; };
  // Without word wrap the width is so large that rows are not cut for lack of room. With it, the
  // floor of 1 keeps the width positive when the offsets are wider than the box.
  const std::vector<String> rows = platform::text::BreakTextIntoRows(
      text, box.WordWrap() ? std::max(1, inner.Width()) : INT32_MAX / 2, box.WordWrap(), measure);
  const int32_t lineHeight = std::max(1, canvas.TextExtent(u"Wg").Height);
  const int32_t total = lineHeight * static_cast<int32_t>(rows.size());
  int32_t y = inner.Top;
  // Text taller than the box starts above it here: three rows of 20 in an inner height of 40,
  // centred, begin 10 above inner.Top. The clip then cuts what lies outside an unturned box.
  if (box.AlignVert() == VerticalAlignment::taAlignBottom) y = inner.Bottom - total;
  if (box.AlignVert() == VerticalAlignment::taVerticalCenter)
    y = inner.Top + (inner.Height() - total) / 2;
  // Whole turns count as unturned, so 360 degrees takes the clipped, plain path like 0.
  const bool turned = std::fmod(angle, 360.0) != 0;
  const double radians = angle * std::numbers::pi / 180.0;
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  // The rotation is kept here and put back at the end, apart from the saved clip, so that later
  // texts on this canvas are not turned.
  const int32_t previousRotation = canvas.TextRotation();
  canvas.SaveClip();
  // A turned text is not cut to the unturned box.
  if (!turned) canvas.IntersectClipRect(r);
  // The canvas takes tenths of a degree in the opposite sense to `angle`: 90 clockwise becomes
  // -900.
  if (turned) canvas.SetTextRotation(static_cast<int32_t>(std::lround(-angle * 10)));
  canvas.SetBackgroundMode(gfx::BackgroundMode::Transparent);
  for (const String& row : rows) {
    const int32_t w = measure(row);
    int32_t x = inner.Left;
    if (box.AlignHorz() == Alignment::taRightJustify) x = inner.Right - w;
    if (box.AlignHorz() == Alignment::taCenter) x = inner.Left + (inner.Width() - w) / 2;
    if (turned) {
      // The row's top-left corner turned about the centre; the canvas turns the row there.
      const double dx = x - cx, dy = y - cy;
      // With 90 degrees, a corner 10 left of and 5 above the centre (dx -10, dy -5) lands at cx +
      // 5, cy - 10. Alignment is worked out in the unturned box first, so it turns along with the
      // text.
      canvas.ExtTextOut(
          static_cast<int32_t>(std::lround(cx + dx * std::cos(radians) - dy * std::sin(radians))),
          static_cast<int32_t>(std::lround(cy + dx * std::sin(radians) + dy * std::cos(radians))),
          0, r, row, {});
    } else {
      canvas.TextOut(x, y, row);
    }
    y += lineHeight;
  }
  canvas.SetTextRotation(previousRotation);
  canvas.RestoreClip();
}

}  // namespace

// Paints in layers: fill, picture, outline, then text. The first three are drawn under a matrix
// that turns and flips them, the text after that matrix is gone. Hidden containers and those that
// are not shape containers draw nothing.
void SpreadSheetContainerPainter::Draw(gfx::Canvas& canvas, SpreadSheetContainer& container,
                                       const core::Point& origin, int32_t zoom,
                                       const core::Point& at, bool blackAndWhite) {
  if (!container.Visible()) return;
  auto* shapeContainer = dynamic_cast<SpreadSheetShapeContainer*>(&container);
  if (!shapeContainer) return;
  const core::Rect b = container.Calculator().CalculateBounds();
  const double scale = std::max(zoom, 1) / 100.0;
  // Sheet pixels become canvas points: with origin.X 100, zoom 200 and at.X 10, a left bound of
  // 150 gives 10 + 50 * 2 = 110. The values stay fractional so that small zooms do not snap the
  // shape's edges.
  const core::RectF r{static_cast<float>(at.X + (b.Left - origin.X) * scale),
                      static_cast<float>(at.Y + (b.Top - origin.Y) * scale),
                      static_cast<float>(at.X + (b.Right - origin.X) * scale),
                      static_cast<float>(at.Y + (b.Bottom - origin.Y) * scale)};
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  const SpreadSheetContainerTransform& t = container.Transform();
  // The matrix changes below last until RestoreState, so nothing between the two may return early.
  canvas.SaveState();
  // About the centre: flips first, then the turn.
  canvas.Transform(gfx::AffineMatrix::Translation(cx, cy));
  if (container.IsRotationSupported() && t.RotationAngle() != 0)
    canvas.Transform(gfx::AffineMatrix::Rotation(t.RotationAngle()));
  canvas.Transform(
      gfx::AffineMatrix::Scaling(t.FlipHorizontally() ? -1 : 1, t.FlipVertically() ? -1 : 1));
  // The matrix added last acts first on a point: the centre moves to zero, then come flip and
  // turn, then the way back. Another order would swing the shape about the canvas's corner.
  canvas.Transform(gfx::AffineMatrix::Translation(-cx, -cy));
  const SpreadSheetShape& shape = shapeContainer->Shape();
  const gfx::ShapeOutline outline = OutlineOf(shape.ShapeType());
  // Rounded corners take a sixth of the shorter side: a box of 120 by 60 has a radius of 10.
  const double radius = std::min(r.Width(), r.Height()) / 6.0;
  bool fill = false;
  gfx::Paint fillPaint = PaintOf(shape.Brush(), r, fill);
  // Only the paint is replaced; `fill` keeps the brush's answer, so a shape without a fill stays
  // open instead of turning white.
  if (blackAndWhite) {
    fillPaint = gfx::Paint();
    fillPaint.Argb = 0xFFFFFFFF;
  }
  if (fill) canvas.FillShape(outline, r, radius, fillPaint);
  if (auto* picture = dynamic_cast<SpreadSheetPictureContainer*>(&container)) {
    const gfx::Image* image = picture->Picture().Image();
    if (image && !image->Empty() && !image->IsMetafile()) {
      try {
        const platform::imaging::Bitmap& pixels = image->Pixels();
        const core::Rect& crop = picture->Picture().CropMargins();
        // Crop margins are in the picture's own pixels, and what remains is stretched over the
        // box: 200 pixels wide with 20 cropped at the left and 30 at the right shows columns 20 to
        // 170.
        canvas.DrawImage(r, pixels,
                         core::Rect{crop.Left, crop.Top, pixels.Width() - crop.Right,
                                    pixels.Height() - crop.Bottom});
      } catch (const core::Exception&) {
        // A picture that does not decode draws as its shape alone.
      }
    }
  }
  const gfx::GPPen& pen = shape.Pen();
  bool stroke = false;
  gfx::Paint strokePaint = PaintOf(pen.Brush, r, stroke);
  if (blackAndWhite) strokePaint = gfx::Paint();  // solid black
  // An outline needs both a visible brush and a positive width. The width scales with the zoom: 2
  // at 150 % draws as 3.
  if (stroke && pen.Width > 0)
    canvas.StrokeShape(outline, r, radius, strokePaint,
                       gfx::Stroke{pen.Width * scale, DashOf(pen.Style)});
  // The matrix has to go before the text is drawn: DrawText turns the rows itself, so under the
  // matrix the angle would apply twice and flips would mirror the letters.
  canvas.RestoreState();
  // The text turns with its box; flips leave it readable.
  if (auto* box = dynamic_cast<SpreadSheetCustomTextBoxContainer*>(&container))
    DrawText(canvas, box->CustomTextBox(),
             core::Rect{static_cast<int32_t>(r.Left), static_cast<int32_t>(r.Top),
                        static_cast<int32_t>(r.Right), static_cast<int32_t>(r.Bottom)},
             zoom, container.IsRotationSupported() ? t.RotationAngle() : 0, blackAndWhite);
}

// The list's order is the stacking order, so later containers cover earlier ones. Black and white
// is not passed on, so colours are kept here.
void SpreadSheetContainerPainter::DrawAll(gfx::Canvas& canvas, SpreadSheetCustomView& sheet,
                                          const core::Point& origin, int32_t zoom,
                                          const core::Point& at) {
  SpreadSheetContainers& list = sheet.Containers();
  for (int32_t i = 0; i < list.Count(); ++i) Draw(canvas, *list.Items(i), origin, zoom, at);
}

}  // namespace qv::sheet
