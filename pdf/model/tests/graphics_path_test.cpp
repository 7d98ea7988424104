// Subpaths: the rectangle kept through axis-parallel transforms, flatness, and clipping to
// the page box (cut at the edge, left whole when outside or curved, repeated vertices
// once).
#include "pdf/model/content/graphics_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::pdf {
namespace {

// Needs at least one point. N points give N - 1 segments; the closing edge is only the flag, not a
// segment.
std::unique_ptr<PDFGraphicsPath> PolylinePath(std::vector<core::PointF> points, bool closed) {
  auto path = std::make_unique<PDFGraphicsPath>(points.front());
  for (size_t i = 1; i < points.size(); ++i) path->AppendLineSegment(points[i]);
  path->SetClosed(closed);
  return path;
}

std::vector<core::PointF> Vertices(const PDFGraphicsPath& path) {
  std::vector<core::PointF> out = {path.StartPoint()};
  for (int32_t i = 0; i < path.SegmentCount(); ++i) out.push_back(path.GetSegment(i).EndPoint);
  return out;
}

// The rectangle spans 5 to 10 across and 2 to 20 up. Scale and move gives x from 2 * 5 + 5 = 15 to
// 25, and y from 100 - 3 * 20 = 40 to 94: the negative factor swaps bottom and top, and the box is
// still given lowest first. In the quarter turn the new x is -y and the new y is x, so 2 to 20
// becomes -20 to -2.
TEST(GraphicsPaths, TransformKeepsRectanglesUnderAxisParallelMatrices) {
  struct Case {
    const char* name;
    PDFTransformationMatrix matrix;
    bool rectangle;
    PDFRectangle box;
  };
  const Case cases[] = {
      {"scale and move", PDFTransformationMatrix(2, 0, 0, -3, 5, 100), true, {15, 40, 25, 94}},
      {"quarter turn", PDFTransformationMatrix(0, 1, -1, 0, 0, 0), true, {-20, 5, -2, 10}},
      {"30 degrees", PDFTransformationMatrix::CreateRotate(30), false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PDFGraphicsPaths paths;
    paths.push_back(std::make_unique<PDFRectangularGraphicsPath>(5, 2, 5, 18));
    const PDFGraphicsPaths mapped = PDFGraphicsPath::Transform(paths, c.matrix);
    ASSERT_EQ(mapped.size(), 1u);
    const auto* rectangle = dynamic_cast<const PDFRectangularGraphicsPath*>(mapped[0].get());
    // The type of the result is part of the check: turned by 30 degrees the sides are no longer
    // axis-parallel, so a plain path of four segments comes back.
    ASSERT_EQ(rectangle != nullptr, c.rectangle);
    if (rectangle) {
      EXPECT_TRUE(PDFRectangle::Equal(rectangle->Rectangle(), c.box, 1e-4f));
      EXPECT_TRUE(rectangle->IsClosed());
      EXPECT_EQ(rectangle->SegmentCount(), 4);
    } else {
      EXPECT_EQ(mapped[0]->SegmentCount(), 4);
      EXPECT_TRUE(
          PDFGraphicsPointsEqual(mapped[0]->StartPoint(), c.matrix.Transform(core::PointF{5, 2})));
    }
  }
  // Two paths, a curve among them: copied point by point, kinds and flags kept.
  PDFGraphicsPaths two;
  two.push_back(std::make_unique<PDFRectangularGraphicsPath>(0, 0, 1, 1));
  two.push_back(std::make_unique<PDFGraphicsPath>(core::PointF{1, 1}));
  two[1]->AppendBezierSegment({2, 2}, {3, 2}, {4, 1});
  const PDFGraphicsPaths mapped =
      PDFGraphicsPath::Transform(two, PDFTransformationMatrix(2, 0, 0, 2, 1, 0));
  // This matrix is axis-parallel too, yet with a second path in the list the rectangle comes back
  // as a plain closed path.
  EXPECT_EQ(dynamic_cast<const PDFRectangularGraphicsPath*>(mapped[0].get()), nullptr);
  const PDFGraphicsPathSegment curve = mapped[1]->GetSegment(0);
  EXPECT_FALSE(curve.IsStraight());
  EXPECT_TRUE(curve.Equal(PDFGraphicsPathSegment::Bezier({5, 4}, {7, 4}, {9, 2})));
  EXPECT_TRUE(mapped[0]->IsClosed());
}

// A path is flat when its segments all run parallel to an axis. The argument of IsFlat asks about
// filling, which closes an open path: three corners of a box are flat when stroked, but filling
// adds the slanted edge from (10, 5) to (0, 0).
TEST(GraphicsPaths, Flatness) {
  struct Case {
    const char* name;
    std::vector<core::PointF> points;
    bool closed;
    bool flatStroked;
    bool flatFilled;
  };
  const Case cases[] = {
      {"closed axis-parallel polyline", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true, true, true},
      {"open, ending on its start", {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}, false, true, true},
      {"open", {{0, 0}, {10, 0}, {10, 5}}, false, true, false},
      {"diagonal", {{0, 0}, {10, 3}}, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = PolylinePath(c.points, c.closed);
    EXPECT_EQ(path->IsFlat(false), c.flatStroked);
    EXPECT_EQ(path->IsFlat(true), c.flatFilled);
  }
  // The control points all lie on one vertical line, yet the path is not flat, because its segment
  // is a curve.
  PDFGraphicsPath curve({0, 0});
  curve.AppendBezierSegment({0, 1}, {0, 2}, {0, 3});
  EXPECT_FALSE(curve.IsFlat(false));
  EXPECT_TRUE(PDFRectangularGraphicsPath(0, 0, 3, 4).IsFlat(true));
}

TEST(GraphicsPaths, ClippingToThePageBox) {
  const PDFRectangle page(0, 0, 100, 100);
  struct Case {
    const char* name;
    std::vector<core::PointF> points;
    bool unchanged;
    std::vector<core::PointF> clipped;
  };
  // The triangle's slanted side from (150, 50) to (50, 90) meets x = 100 halfway, at y = 70. For
  // the inside triangle the four page edges each shift the start by one, and four shifts of three
  // vertices amount to one.
  const Case cases[] = {
      {"triangle half outside",
       {{50, 50}, {150, 50}, {50, 90}},
       false,
       {{50, 50}, {100, 50}, {100, 70}, {50, 90}}},
      // Each edge's walk starts after the first point: the vertices come out rotated.
      {"inside", {{10, 10}, {20, 10}, {20, 20}}, false, {{20, 10}, {20, 20}, {10, 10}}},
      {"entirely outside", {{200, 200}, {300, 200}, {300, 300}}, true, {}},
      // A vertex on the edge meets a crossing there: it appears once.
      {"repeated vertex",
       {{100, 50}, {150, 50}, {100, 80}, {50, 80}},
       false,
       {{100, 50}, {100, 80}, {50, 80}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = PolylinePath(c.points, true);
    const std::unique_ptr<PDFGraphicsPath> clipped = PDFPolygonClipper::Clip(page, *path);
    // Null means the clipper left the path alone and made no new one. A polygon wholly inside the
    // page still comes back as a new path.
    ASSERT_EQ(clipped == nullptr, c.unchanged);
    if (!clipped) continue;
    EXPECT_TRUE(clipped->IsClosed());
    const std::vector<core::PointF> vertices = Vertices(*clipped);
    ASSERT_EQ(vertices.size(), c.clipped.size());
    for (size_t i = 0; i < vertices.size(); ++i)
      EXPECT_TRUE(PDFGraphicsPointsEqual(vertices[i], c.clipped[i]))
          << i << ": " << vertices[i].X << " " << vertices[i].Y;
  }
  // Curves are never cut; rectangles are intersected, or left when they miss the box.
  PDFGraphicsPath curve({50, 50});
  curve.AppendBezierSegment({200, 50}, {200, 90}, {50, 90});
  EXPECT_EQ(PDFPolygonClipper::Clip(page, curve), nullptr);
  // The rectangle covers -10 to 40 by 90 to 140, so its overlap with the page is 0 to 40 by 90 to
  // 100.
  const std::unique_ptr<PDFGraphicsPath> cut =
      PDFPolygonClipper::Clip(page, PDFRectangularGraphicsPath(-10, 90, 50, 50));
  auto* rectangle = dynamic_cast<PDFRectangularGraphicsPath*>(cut.get());
  ASSERT_NE(rectangle, nullptr);
  EXPECT_TRUE(PDFRectangle::Equal(rectangle->Rectangle(), PDFRectangle(0, 90, 40, 100), 1e-4f));
  EXPECT_EQ(PDFPolygonClipper::Clip(page, PDFRectangularGraphicsPath(200, 200, 5, 5)), nullptr);
}

}  // namespace
}  // namespace qv::pdf
