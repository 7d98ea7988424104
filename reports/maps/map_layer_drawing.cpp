// Map layer drawing: the layer's picture as an enhanced metafile, the ten shape kinds,
// colours from highlight, data, ranges, palette and style, culling by the clipping
// rectangle, and labels.
#include <algorithm>
#include <cmath>

#include "core/variant.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/graphic.h"
#include "platform/text/format_text.h"
#include "platform/text/locale_format.h"
#include "reports/graphics/graphic_formats.h"
#include "reports/maps/map_converter.h"
#include "reports/maps/map_layer.h"
#include "reports/maps/map_templates.h"
#include "reports/maps/map_view.h"

namespace qv::report {

namespace pg = platform::graphics;
using foundation::PointF;
using foundation::RectF;

namespace {

core::Rect MapRoundedRect(const DoubleRect& r) {
  return DoubleRectToRect(r);
}

// Splits at CR LF pairs only. "A\r\nB" finds a break at 1, pushes "A", restarts at 3 and pushes
// "B". The piece after the last break is pushed even when empty, so the result holds at least one
// line, and an empty text gives one empty line.
std::vector<String> MapLabelLines(const String& text) {
  std::vector<String> lines;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(u"\r\n", start);
    lines.push_back(text.substr(start, at == String::npos ? String::npos : at - start));
    if (at == String::npos) break;
    start = at + 2;
  }
  return lines;
}

}  // namespace

// Empty both for a shape without a value and when formatting raises a core::Exception, so a
// ValueFormat that does not fit drops the value text instead of stopping the drawing. The index
// must be that of an existing shape.
String CustomLayer::ShapeValueText(int32_t index) const {
  const Shape& shape = *shapes_->GetShape(index);
  if (shape.IsValueEmpty()) return String();
  try {
    return platform::text::FormatVariants(ValueFormat,
                                          {core::Variant(static_cast<double>(shape.Value()))},
                                          platform::text::UserFormatSettings());
  } catch (const core::Exception&) {
    return String();
  }
}

String CustomLayer::LabelText(int32_t index) const {
  String name, value;
  switch (LabelKind) {
    case MapLabelKind::mlNone:
      return String();
    case MapLabelKind::mlName:
      return core::Trim(shapes_->GetShape(index)->GetLegend(LabelColumn));
    case MapLabelKind::mlValue:
      return core::Trim(ShapeValueText(index));
    case MapLabelKind::mlNameAndValue:
      name = shapes_->GetShape(index)->GetLegend(LabelColumn);
      value = ShapeValueText(index);
      // The break goes in only when both parts have text, so a shape with a name and no value gets
      // a one-line label, not a second blank line that would add to the label's height.
      return core::Trim(name + (!name.empty() && !value.empty() ? u"\r\n" : u"") + value);
  }
  return String();
}

// The first source that applies wins: highlight, the derived layer's own colour, colour ranges,
// palette, style. A single colour range is therefore enough to switch the palette off. Ranges look
// at the shape's value, the palette at its index.
void CustomLayer::FillColors(int32_t index, uint32_t& fill, uint32_t& pen) const {
  const bool highlighted = IsHighlightSelectedShape() && index == selectedShapeIndex_;
  uint32_t c = 0;
  if (highlighted)
    fill = HighlightColor;
  else if (GetShapeFillColor(index, c))
    fill = c;
  else if (colorRanges_->RangeCount() > 0)
    fill = colorRanges_->GetColor(shapes_->GetShape(index)->Value());
  else if (Palette != MapPalette::mpNone)
    fill = MapPaletteColor(Palette, index);
  else
    fill = style_->FillColor;
  // The border is chosen apart from the fill: ranges and palette never reach it, and a derived
  // layer may supply one colour without the other.
  if (highlighted)
    pen = HighlightColor;
  else if (GetShapeBorderColor(index, c))
    pen = c;
  else
    pen = style_->BorderColor;
}

// The order matters: the clipping rectangle, sample values and hyperlink flag are set before
// DrawShapes, which draws by them, and the hit grid is rebuilt last to match the new picture. The
// old picture is released first, so if drawing raises, the layer has none. Each side is at least
// one pixel, even for an empty canvas size.
void CustomLayer::BuildGraphic(const PointF& canvasSize, bool activeHyperlink) {
  vectorGraphic_.reset();
  const int32_t w = std::max(MapRound(canvasSize.X), 1);
  const int32_t h = std::max(MapRound(canvasSize.Y), 1);
  pg::EmfCanvas canvas(w, h, u"");
  canvas.SetFont(Font());
  const bool clip = mapView_ && mapView_->ClipMap();
  // The view's rectangle is expressed in the layer's own coordinates by taking off the scroll
  // offset: with OffsetX 30 and Width 200 it runs from -30 to 170. Without a view, clipping is
  // off.
  if (mapView_)
    clippingRect_.Init(
        clip, RectF{-mapView_->OffsetX, -mapView_->OffsetY, mapView_->Width() - mapView_->OffsetX,
                    mapView_->Height() - mapView_->OffsetY});
  else
    clippingRect_.Init(false, RectF{});
  if (((mapView_ && mapView_->IsDesigning()) || IsDesigning()) && shapes_) AssignDesignSamples();
  activeHyperlink_ = activeHyperlink;
  if (shapes_) DrawShapes(canvas);
  vectorGraphic_ = std::make_unique<pg::EmfMetafile>(canvas.Finish());
  BuildHitGrid();
}

// Draws straight onto the given canvas and leaves the stored picture and hit grid as they were.
// The clipping rectangle and hyperlink flag are overwritten, though, and keep these values until
// the next drawing call.
void CustomLayer::DrawOn(pg::Canvas& canvas, bool activeHyperlink, const RectF& clipRect) {
  canvas.SetFont(Font());
  clippingRect_.Init(mapView_ && mapView_->ClipMap(), clipRect);
  activeHyperlink_ = activeHyperlink;
  if (shapes_) DrawShapes(canvas);
}

// Two passes: all shapes first, then all labels, so that no later shape can cover an earlier
// shape's label.
void CustomLayer::DrawShapes(pg::Canvas& canvas) {
  const pg::Brush savedBrush = canvas.GetBrush();
  const pg::Pen savedPen = canvas.GetPen();
  // The destructor puts brush and pen back and ends the converter's per-shape state on every way
  // out, including an exception raised for an unknown shape type.
  struct Restore {
    pg::Canvas& c;
    pg::Brush b;
    pg::Pen p;
    MapToCanvasCoordinateConverter* conv;
    ~Restore() {
      c.SetBrush(b);
      c.SetPen(p);
      if (conv) conv->IgnoreShape();
    }
  } restore{canvas, savedBrush, savedPen, converter_};
  style_->TunePen(canvas.GetPen());
  canvas.GetBrush().Style = pg::BrushStyle::Clear;
  for (int32_t i = 0; i < shapes_->Count(); ++i)
    if (!IsHiddenShape(i)) DrawShape(canvas, i);
  // Label text is written without a background box, which would otherwise hide the shape under it.
  canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
  for (int32_t i = 0; i < shapes_->Count(); ++i)
    if (!IsHiddenShape(i)) DrawLabel(canvas, i);
}

void CustomLayer::DrawShape(pg::Canvas& canvas, int32_t i) {
  const ShapeData* d = shapes_->GetShape(i)->GetShapeData();
  const ShapeType type = d ? d->GetShapeType() : ShapeType::stNone;
  // Missing shape data counts as stNone and is rejected here, so d can be used freely below. This
  // test and the stRect to stLegend range further down depend on the declaration order of
  // ShapeType; a new kind must be placed with that in mind.
  if (type == ShapeType::stNone || type > ShapeType::stMultiPolygon) RaiseUnknownShapeType();
  // Data without points draws nothing.
  bool hasPoints = false;
  for (const DoublePointArray& part : d->Data()) hasPoints = hasPoints || !part.empty();
  if (!hasPoints) return;
  const bool rectKind = type >= ShapeType::stRect && type <= ShapeType::stLegend;
  // These kinds are spanned by two corner points in the first part; with fewer there is no
  // rectangle to compute.
  if (rectKind && d->Data()[0].size() < 2) return;
  // Must come before any canvas coordinates are requested, so that whatever a derived layer sets
  // up for this shape applies to them.
  PrepareShapeTransform(i);
  uint32_t fill = 0, pen = 0;
  FillColors(i, fill, pen);
  const bool highlighted = IsHighlightSelectedShape() && i == selectedShapeIndex_;
  // Kept for the end of the function. The cases below leave by break, not return, so that the
  // brush is put back.
  const pg::Brush brush = canvas.GetBrush();
  // kMapColorNone means no fill: the brush becomes clear and only the outline shows.
  auto solid = [&](uint32_t color) {
    canvas.GetBrush().Color = color;
    canvas.GetBrush().Style =
        color == kMapColorNone ? pg::BrushStyle::Clear : pg::BrushStyle::Solid;
  };
  // The pen colour is not put back after each shape, since every drawn shape sets its own;
  // DrawShapes restores the pen at the end.
  canvas.GetPen().Color = pen;
  PointArray points;
  switch (type) {
    case ShapeType::stPoint:
    case ShapeType::stMultiPoint: {
      if (!ShowPoints) break;
      // PointSize and the size ranges give diameters, halved here. A size of 10 at centre 20 gives
      // a circle from 15 to 25. When size ranges exist they replace the style's size.
      long double r = style_->PointSize / 2;
      if (sizeRanges_->RangeCount() > 0)
        r = sizeRanges_->GetSize(shapes_->GetShape(i)->Value()) / 2;
      solid(fill);
      auto circle = [&](const PointF& c) {
        if (!clippingRect_.IsCircleInside(MakeCircle(c.X, c.Y, r))) return;
        canvas.Ellipse(MapRound(c.X - r), MapRound(c.Y - r), MapRound(c.X + r), MapRound(c.Y + r));
      };
      if (type == ShapeType::stPoint) {
        circle(shapes_->CanvasPoint(i));
      } else {
        for (const DoublePointArray& part : shapes_->CanvasMatrix(i))
          for (const DoublePoint& p : part) circle({p.X, p.Y});
      }
      break;
    }
    case ShapeType::stPolyLine:
    case ShapeType::stMultiPolyLine:
      if (!ShowLines) break;
      // Each part is tested and clipped alone. IsCanvasPolyPoints has to run first because it
      // fills the points that the clipping test reads.
      for (int32_t part = 0; part < d->PartCount(); ++part)
        if (shapes_->IsCanvasPolyPoints(i, part, MapAccuracy, PixelAccuracy, points) &&
            clippingRect_.IsPolyLineInside(points))
          canvas.Polyline(points);
      break;
    case ShapeType::stPolygon:
    case ShapeType::stMultiPolygon:
      if (!ShowPolygons) break;
      solid(fill);
      for (int32_t part = 0; part < d->PartCount(); ++part) {
        if (!shapes_->IsCanvasPolyPoints(i, part, MapAccuracy, PixelAccuracy, points) ||
            !clippingRect_.IsPolygonInside(points))
          continue;
        // Without a fill the outline is drawn as a line, which does not close itself: (0,0),
        // (10,0), (10,10) gets (0,0) appended. A ring that already ends where it began is left as
        // it is.
        if (fill == kMapColorNone) {
          if (points.back() != points.front()) points.push_back(points.front());
          canvas.Polyline(points);
        } else {
          canvas.Polygon(points);
        }
      }
      break;
    case ShapeType::stRect:
    case ShapeType::stEllipse: {
      const core::Rect r = MapRoundedRect(shapes_->CanvasRect(i));
      if (!clippingRect_.IsRectInside(r)) break;
      solid(fill);
      if (type == ShapeType::stRect)
        canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
      else
        canvas.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
      break;
    }
    case ShapeType::stDiamond: {
      const core::Rect r = MapRoundedRect(shapes_->CanvasRect(i));
      if (!clippingRect_.IsDiamondInside(r)) break;
      solid(fill);
      // The corners are the middles of the rectangle's sides: 0,0 to 10,20 gives (5,0), (10,10),
      // (5,20), (0,10).
      const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
      const PointArray diamond = {{cx, r.Top}, {r.Right, cy}, {cx, r.Bottom}, {r.Left, cy}};
      canvas.Polygon(diamond);
      break;
    }
    case ShapeType::stPicture: {
      DoubleRect dr = shapes_->CanvasRect(i);
      const pg::Picture* picture = d->GetPicture();
      if (d->ConstrainProportions() && picture && picture->Width() > 0 && picture->Height() > 0)
        dr = ProportionalDoubleRect(dr, picture->Width(), picture->Height());
      const core::Rect r = MapRoundedRect(dr);
      if (!clippingRect_.IsRectInside(r)) break;
      canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
      if (picture && picture->GetGraphic()) {
        pg::Graphic& graphic = *picture->GetGraphic();
        // The graphic belongs to the shape's picture, so its transparency is switched off only for
        // this draw and then set back.
        const bool transparent = graphic.Transparent();
        graphic.SetTransparent(false);
        GraphicFormatList().Draw(canvas, graphic, r, GraphicQuality::gqDefault);
        graphic.SetTransparent(transparent);
      }
      break;
    }
    case ShapeType::stLegend: {
      const core::Rect r = MapRoundedRect(shapes_->CanvasRect(i));
      if (!clippingRect_.IsRectInside(r) || !d->GetFont() || !d->LegendText()) break;
      const platform::fonts::FontDescription savedFont = canvas.Font();
      const uint32_t savedColor = canvas.FontColor();
      canvas.SetFont(*d->GetFont());
      canvas.SaveClip();
      // The corners may come in either order, so clip box and text origin both use the smaller and
      // larger values. Lines running past the rectangle are cut off, not wrapped.
      canvas.IntersectClipRect({std::min(r.Left, r.Right), std::min(r.Top, r.Bottom),
                                std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)});
      canvas.GetBrush().Style = pg::BrushStyle::Clear;
      const int32_t lineHeight = canvas.TextExtent(u"Wy").Height;
      for (int32_t k = 0; k < d->LegendText()->Count(); ++k)
        canvas.TextOut(std::min(r.Left, r.Right), std::min(r.Top, r.Bottom) + k * lineHeight,
                       d->LegendText()->Strings(k));
      canvas.RestoreClip();
      canvas.SetFont(savedFont, savedColor);
      break;
    }
    case ShapeType::stTemplate: {
      // A template name that is not in the list, or no list at all, draws nothing.
      const PolygonTemplateList* list = ProgramTemplateList();
      const PolygonTemplate* t = list ? list->GetItemsByName(d->TemplateName()) : nullptr;
      if (!t) break;
      solid(fill);
      for (const DoublePoint& p : shapes_->CanvasPoly(i)) points.push_back(RoundPoint(p.X, p.Y));
      t->Draw(canvas, points, false);
      break;
    }
    default:
      RaiseUnknownShapeType();
  }
  // Pictures and legends do not show the fill colour, so their highlight is a frame two units
  // wide, set one pixel outside the shape's full rectangle.
  if (highlighted && (type == ShapeType::stPicture || type == ShapeType::stLegend)) {
    const core::Rect r = MapRoundedRect(shapes_->CanvasRect(i));
    const pg::Pen savedPen = canvas.GetPen();
    canvas.SetPen({HighlightColor, 2});
    canvas.GetBrush().Style = pg::BrushStyle::Clear;
    canvas.Rectangle(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    canvas.SetPen(savedPen);
  }
  canvas.SetBrush(brush);
}

// The default branch rejects missing data, so d is valid after the switch. The visibility flags
// are tested as in DrawShape, so a hidden kind loses its labels too.
void CustomLayer::DrawLabel(pg::Canvas& canvas, int32_t i) {
  const ShapeData* d = shapes_->GetShape(i)->GetShapeData();
  const ShapeType type = d ? d->GetShapeType() : ShapeType::stNone;
  bool pointLabel = false;
  switch (type) {
    case ShapeType::stPoint:
    case ShapeType::stMultiPoint:
      // Point labels need a view and a zoom of at least the threshold: with the default of 1 they
      // show at zoom 1 and vanish at 0.5.
      if (!ShowPoints || !mapView_ || PointLabelsVisibleAtZoom > mapView_->Zoom()) return;
      pointLabel = true;
      break;
    case ShapeType::stPolyLine:
    case ShapeType::stMultiPolyLine:
      if (!ShowLines) return;
      break;
    case ShapeType::stPolygon:
    case ShapeType::stMultiPolygon:
      if (!ShowPolygons) return;
      break;
    case ShapeType::stRect:
    case ShapeType::stDiamond:
    case ShapeType::stEllipse:
    case ShapeType::stPicture:
    case ShapeType::stLegend:
    case ShapeType::stTemplate:
      break;
    default:
      RaiseUnknownShapeType();
  }
  bool hasPoints = false;
  for (const DoublePointArray& part : d->Data()) hasPoints = hasPoints || !part.empty();
  if (!hasPoints) return;
  const String text = LabelText(i);
  if (text.empty()) return;
  const std::vector<String> lines = MapLabelLines(text);
  // The block is as wide as its widest line and as high as all lines together: 40x12 and 60x12
  // give w 60 and h 24.
  int32_t w = 0, h = 0;
  std::vector<core::Size> extents;
  for (const String& line : lines) {
    extents.push_back(canvas.TextExtent(line));
    w = std::max(w, extents.back().Width);
    h += extents.back().Height;
  }
  const Shape& shape = *shapes_->GetShape(i);
  // Repeated for the label because the shape pass has already moved on through the other shapes.
  PrepareShapeTransform(i);
  canvas.GetBrush().Style = pg::BrushStyle::Clear;
  core::Rect box;
  if (pointLabel) {
    // The label sits above the point, centred on it, with its bottom half a font size higher.
    // Centre (100,50), font size 8, no offsets, w 30 and h 12 give middle 100, bottom 46 and the
    // box 85,34 to 115,46.
    const PointF c = converter_->Transform(shape.ShapeCenter());
    const long double fontPoints = Font().Size();
    const int32_t middle = MapRound(c.X + shape.CenterOffsetX());
    const int32_t bottom = MapRound(c.Y - fontPoints / 2 + shape.CenterOffsetY());
    box = {middle - w / 2, bottom - h, middle - w / 2 + w, bottom};
  } else {
    const RectF b = shapes_->CanvasWidestPartBounds(i);
    const long double bw = b.Right - b.Left, bh = b.Bottom - b.Top;
    if (bh < h || bw < w) return;  // a label that does not fit is dropped
    // Centres the block vertically in the bounds of the widest part: height 60 with h 20 leaves 20
    // above and below. The box keeps the full width, and each line is centred in it when written.
    const long double dy = (bh - h) / 2;
    box = {MapRound(b.Left + shape.CenterOffsetX()), MapRound(b.Top + dy + shape.CenterOffsetY()),
           MapRound(b.Right + shape.CenterOffsetX()),
           MapRound(b.Bottom - dy + shape.CenterOffsetY())};
  }
  if (!clippingRect_.IsRectInside(box)) return;
  int32_t y = box.Top;
  for (size_t k = 0; k < lines.size(); ++k) {
    canvas.TextOut(box.Left + (box.Width() - extents[k].Width) / 2, y, lines[k]);
    y += extents[k].Height;
  }
}

}  // namespace qv::report
