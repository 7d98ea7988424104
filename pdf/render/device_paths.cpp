// Subpaths to canvas paths in device space, with the retrace detection that finds
// zero-area pieces.
#include "pdf/render/device_paths.h"

#include <cmath>
#include <vector>

namespace qv::pdf {

namespace {

using platform::graphics::CanvasPath;
using platform::graphics::PathPoint;

bool DevicePathsPixelEqual(PathPoint a, PathPoint b) {
  return std::lround(a.X) == std::lround(b.X) && std::lround(a.Y) == std::lround(b.Y);
}

}  // namespace

// Returns nullopt when boxes are off or the path is no PDFRectangularGraphicsPath; AppendPath then
// builds the outline from segments.
std::optional<core::RectF> PDFGraphicsPathBuilder::CreateRectangle(
    const PDFGraphicsPath& path) const {
  const auto* rectangle = dynamic_cast<const PDFRectangularGraphicsPath*>(&path);
  if (!useRectangularPath_ || !rectangle) return std::nullopt;
  const PDFRectangle& r = rectangle->Rectangle();
  const PathPoint a = mapping_.ToDevice({r.Left, r.Bottom}),
                  b = mapping_.ToDevice({r.Right, r.Top});
  // ToDevice flips y, so the rectangle's top gets the smaller device y; min and max sort the
  // corners whatever the sign of the sides.
  const double x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
  // A thin box grows to the right and downward, its left and top edges staying put: x from 10.2 to
  // 10.5 becomes 10.2 to 11.2.
  const double width = std::max(1.0, std::max(a.X, b.X) - x0);
  const double height = std::max(1.0, std::max(a.Y, b.Y) - y0);
  return core::RectF{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x0 + width),
                     static_cast<float>(y0 + height)};
}

// Appends one subpath to `target` and, when `strokePath` is given, copies its pieces without area
// there. A device box adds nothing to `strokePath`, since it is at least a pixel each way.
void PDFGraphicsPathBuilder::AppendPath(const PDFGraphicsPath& path, CanvasPath& target,
                                        CanvasPath* strokePath) const {
  if (const std::optional<core::RectF> box = CreateRectangle(path)) {
    target.AddRectangle(box->Left, box->Top, box->Right - box->Left, box->Bottom - box->Top);
    return;
  }
  const PathPoint start = mapping_.ToDevice(path.StartPoint());
  const int32_t count = path.SegmentCount();
  // A lone segment encloses no area unless it is a curve, yet either kind goes to `strokePath`
  // without a test.
  if (count == 1) {
    const PDFGraphicsPathSegment segment = path.GetSegment(0);
    const PathPoint end = mapping_.ToDevice(segment.EndPoint);
    target.MoveTo(start.X, start.Y);
    if (!segment.IsStraight()) {
      const PathPoint c1 = mapping_.ToDevice(segment.ControlPoint1);
      const PathPoint c2 = mapping_.ToDevice(segment.ControlPoint2);
      target.CurveTo(c1.X, c1.Y, c2.X, c2.Y, end.X, end.Y);
      if (strokePath) {
        strokePath->MoveTo(start.X, start.Y);
        strokePath->CurveTo(c1.X, c1.Y, c2.X, c2.Y, end.X, end.Y);
      }
    } else {
      // The one-pixel step is made in device space, so the zoom does not change it. Angle is
      // compared as it stands, so it must already be within 0 to 359, as the interpreter's
      // Mapping() makes it.
      PathPoint to = end;
      // A line of no length still shows one pixel.
      if (PDFGraphicsPointsEqual(path.StartPoint(), segment.EndPoint))
        to = mapping_.Angle == 90 || mapping_.Angle == 270 ? PathPoint{start.X, start.Y + 1}
                                                           : PathPoint{start.X + 1, start.Y};
      target.LineTo(to.X, to.Y);
      if (strokePath) {
        strokePath->MoveTo(start.X, start.Y);
        strokePath->LineTo(to.X, to.Y);
      }
    }
  } else {
    target.MoveTo(start.X, start.Y);
    struct Retrace {
      PathPoint Start;
      PDFGraphicsPathSegment Segment;
      PathPoint C1, C2, End;
    };
    // Holds the segments not yet retraced, newest last, so nested returns unwind in turn. For A,
    // B, C, B, A the stack takes A-B and B-C; the step back to B pops B-C and strokes C-B, then
    // the step to A pops A-B and strokes B-A. A triangle A, B, C, A never matches the newest
    // start.
    std::vector<Retrace> stack;
    PathPoint previous = start;
    for (int32_t i = 0; i < count; ++i) {
      const PDFGraphicsPathSegment segment = path.GetSegment(i);
      const PathPoint end = mapping_.ToDevice(segment.EndPoint);
      PathPoint c1{}, c2{};
      if (segment.IsStraight()) {
        target.LineTo(end.X, end.Y);
      } else {
        c1 = mapping_.ToDevice(segment.ControlPoint1);
        c2 = mapping_.ToDevice(segment.ControlPoint2);
        target.CurveTo(c1.X, c1.Y, c2.X, c2.Y, end.X, end.Y);
      }
      if (strokePath) {
        if (!stack.empty() && DevicePathsPixelEqual(end, stack.back().Start)) {
          // Going back along the previous segment: a piece without area.
          const Retrace back = stack.back();
          stack.pop_back();
          // A line paired with a curve, or two curves of different shape, can enclose area, so the
          // pair leaves the stack without being stroked. A curve run backwards has its control
          // points swapped, hence c1 against C2.
          if (segment.IsStraight() && back.Segment.IsStraight()) {
            strokePath->MoveTo(previous.X, previous.Y);
            strokePath->LineTo(end.X, end.Y);
          } else if (!segment.IsStraight() && !back.Segment.IsStraight() &&
                     DevicePathsPixelEqual(c1, back.C2) && DevicePathsPixelEqual(c2, back.C1)) {
            strokePath->MoveTo(previous.X, previous.Y);
            strokePath->CurveTo(c1.X, c1.Y, c2.X, c2.Y, end.X, end.Y);
          }
        } else if (!DevicePathsPixelEqual(previous, end)) {
          // Segments shorter than the pixel test can see are not pushed: one lying on top would
          // hide the longer segment below from the return that retraces it.
          stack.push_back({previous, segment, c1, c2, end});
        }
      }
      previous = end;
    }
  }
  // Only `target` is closed; the pieces in `strokePath` stay open lines and curves.
  if (path.IsClosed()) target.Close();
}

PDFFillPathInfo PDFGraphicsPathBuilder::CreateFillPath(const PDFGraphicsPaths& paths) const {
  PDFFillPathInfo info;
  for (const std::unique_ptr<PDFGraphicsPath>& subpath : paths) {
    if (!subpath) continue;
    // The closing line is added as a real segment, on a clone because the input is const, so that
    // AppendPath's retrace test sees it. An open line A-B becomes A-B-A, and its return B-A lands
    // in StrokePath.
    if (!subpath->IsClosed() && subpath->SegmentCount() > 0 &&
        !(subpath->EndPoint() == subpath->StartPoint())) {
      std::unique_ptr<PDFGraphicsPath> closed = subpath->Clone();
      closed->AppendLineSegment(closed->StartPoint());
      AppendPath(*closed, info.GraphicsPath, &info.StrokePath);
    } else {
      AppendPath(*subpath, info.GraphicsPath, &info.StrokePath);
    }
  }
  return info;
}

// A path without segments gives an empty canvas path. The extensions are figures of their own,
// worked out in page units before mapping, so they scale with the page.
CanvasPath PDFGraphicsPathBuilder::CreatePath(const PDFGraphicsPath& path,
                                              double extendSize) const {
  CanvasPath result;
  if (path.SegmentCount() == 0) return result;
  const PDFGraphicsPathSegment first = path.GetSegment(0);
  const bool extend = extendSize > 0 && first.IsStraight();
  if (extend) {
    const core::PointF s = path.StartPoint();
    const double a = std::atan2(first.EndPoint.Y - s.Y, first.EndPoint.X - s.X);
    // For a line from (0, 0) to (10, 0) and an extendSize of 2, the angle is 0 and this piece runs
    // from (-2, 0) to (0, 0); the one at the end runs from (10, 0) to (12, 0).
    const PathPoint from = mapping_.ToDevice({static_cast<float>(s.X - extendSize * std::cos(a)),
                                              static_cast<float>(s.Y - extendSize * std::sin(a))});
    const PathPoint to = mapping_.ToDevice(s);
    result.MoveTo(from.X, from.Y);
    result.LineTo(to.X, to.Y);
  }
  AppendPath(path, result, nullptr);
  if (extend) {
    const int32_t count = path.SegmentCount();
    const core::PointF end = path.EndPoint();
    // With a single segment there is no earlier end point, so the direction is taken from the
    // path's start.
    const core::PointF before = count > 1 ? path.GetSegment(count - 2).EndPoint : path.StartPoint();
    const double b = std::atan2(end.Y - before.Y, end.X - before.X);
    const PathPoint from = mapping_.ToDevice(end);
    const PathPoint to = mapping_.ToDevice({static_cast<float>(end.X + extendSize * std::cos(b)),
                                            static_cast<float>(end.Y + extendSize * std::sin(b))});
    result.MoveTo(from.X, from.Y);
    result.LineTo(to.X, to.Y);
  }
  return result;
}

}  // namespace qv::pdf
