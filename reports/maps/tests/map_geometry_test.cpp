// Map geometry and the coordinate converter: segment distances beyond the ends, the
// half-open crossing rule, parallel segments, the nearest ellipse point, the minimum
// tracker, the clipping rectangle, the converter's linear and Mercator transforms, the
// shape transform, the inverse and the stream form; distances and inside tests against
// shapely and Mercator ordinates against cs2cs on random fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/components/filer.h"
#include "reports/maps/map_converter.h"
#include "reports/maps/map_geometry.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using foundation::PointF;
using foundation::RectF;

TEST(MapGeometryTest, DistancesAndInsideTests) {
  // Beyond an end the distance is to that end, not to the line.
  const Segment s = MakeSegment(0, 0, 10, 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(DistanceToSegment(s, {13, 4})), 5.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(DistanceToSegment(s, {-3, 0})), 3.0);
  EXPECT_NEAR(static_cast<double>(DistanceToSegment(s, {4, -2})), 2.0, 1e-9);
  EXPECT_DOUBLE_EQ(static_cast<double>(DistanceToSegment(MakeSegment(1, 1, 1, 1), {4, 5})), 5.0);
  // A polygon's distance takes its closing edge; a rectangle's is to its outline.
  const DoublePointArray tri = {{0, 0}, {10, 0}, {0, 10}};
  EXPECT_NEAR(static_cast<double>(DistanceToPolyLine(tri, {-1, 5})), 6 / std::sqrt(2.0), 1e-12);
  EXPECT_DOUBLE_EQ(static_cast<double>(DistanceToPolygon(tri, {-1, 5})), 1.0);
  EXPECT_DOUBLE_EQ(static_cast<double>(DistanceToRect(MakeDoubleRect(0, 0, 10, 10), {5, 4})), 4.0);
  EXPECT_EQ(DistanceToRectArea(MakeDoubleRect(0, 0, 10, 10), {5, 4}), 0);
  EXPECT_EQ(DistanceToPolygons({}, {0, 0}), kFarDistance);

  // The half-open rule: a point on the shared vertical edge belongs to one square only.
  const DoublePointArray left = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const DoublePointArray right = {{10, 0}, {20, 0}, {20, 10}, {10, 10}};
  for (const PointF p : {PointF{10, 5}, PointF{10, 0}})
    EXPECT_NE(IsPointInPolygon(left, p), IsPointInPolygon(right, p)) << p.X << "," << p.Y;
  EXPECT_TRUE(IsPointInPolygon(PointArray{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 5, 5));
  // A closed polyline needs its ends to coincide.
  DoublePointArray ring = left;
  EXPECT_FALSE(IsInsideClosedPolyLine(ring, {5, 5}));
  ring.push_back(ring.front());
  EXPECT_TRUE(IsInsideClosedPolyLine(ring, {5, 5}));
  EXPECT_TRUE(IsInsideDiamond(MakeDoubleRect(0, 0, 10, 10), {5, 1}));
  EXPECT_FALSE(IsInsideDiamond(MakeDoubleRect(0, 0, 10, 10), {1, 1}));
  EXPECT_TRUE(IsInsideEllipse(MakeDoubleRect(0, 0, 20, 10), {20, 5}));
  EXPECT_FALSE(IsInsideEllipse(MakeDoubleRect(0, 0, 20, 10), {19, 1}));
  EXPECT_FALSE(IsInsideEllipse(MakeDoubleRect(0, 0, 0, 10), {0, 5}));

  // Collinear overlapping segments count as parallel; crossing ones intersect, ends included.
  EXPECT_FALSE(IsSegmentsIntersect(MakeSegment(0, 0, 10, 0), MakeSegment(5, 0, 15, 0)));
  EXPECT_TRUE(IsSegmentsIntersect(MakeSegment(0, 0, 10, 10), MakeSegment(0, 10, 10, 0)));
  EXPECT_TRUE(IsSegmentsIntersect(MakeSegment(0, 0, 10, 0), MakeSegment(10, 0, 10, 5)));
  EXPECT_FALSE(IsSegmentsIntersect(MakeSegment(0, 0, 10, 0), MakeSegment(11, -1, 11, 5)));
  EXPECT_TRUE(IsSegmentsIntersect(MakeSegment(0, 10, 10, 0), MakeSegment(0, 0, 10, 10)));
}

TEST(MapGeometryTest, EllipseRoundingAndProportions) {
  PointF n = NearestEllipsePoint(PointF{20, 0}, 10, 10);
  EXPECT_NEAR(static_cast<double>(n.X), 10, 1e-9);
  EXPECT_EQ(n.Y, 0);
  n = NearestEllipsePoint(PointF{0, -7}, 10, 5);
  EXPECT_EQ(n.X, 0);
  EXPECT_NEAR(static_cast<double>(n.Y), -5, 1e-6);
  EXPECT_NEAR(static_cast<double>(DistanceToEllipse(MakeDoubleRect(0, 0, 20, 20), {40, 10})), 20,
              1e-9);
  EXPECT_EQ(NearestEllipsePoint(PointF{3, 3}, 0, 5).X, 0);

  EXPECT_EQ(RoundPoint(2.5, 3.5), (core::Point{2, 4}));
  EXPECT_EQ(RoundPoint(-0.5, 1.5000001), (core::Point{0, 2}));
  const core::Rect r = DoubleRectToRect(MakeDoubleRect(0.5, 1.5, 2.5, 3.49));
  EXPECT_EQ(r, (core::Rect{0, 2, 2, 3}));
  // Shrunk to the ratio, the left-top corner kept.
  const DoubleRect p = ProportionalDoubleRect(MakeDoubleRect(0, 0, 100, 100), 2, 1);
  EXPECT_DOUBLE_EQ(p.Right, 100);
  EXPECT_DOUBLE_EQ(p.Bottom, 50);
  const DoubleRect q = ProportionalDoubleRect(MakeDoubleRect(10, 10, 110, 110), 1, 2);
  EXPECT_DOUBLE_EQ(q.Right, 60);
  EXPECT_DOUBLE_EQ(q.Bottom, 110);
  RectF e = MakeReportRect(5, 8, 1, 2);
  EXPECT_EQ(e.Left, 1);
  EXPECT_EQ(e.Bottom, 8);
  ExpandReportRect(e, 0, 9);
  EXPECT_EQ(e.Left, 0);
  EXPECT_EQ(e.Bottom, 9);
}

TEST(MapGeometryTest, MinDistanceAndClippingRect) {
  MinDistance m(8);
  EXPECT_FALSE(m.IsNear());
  m.Add(10, 1);
  m.Add(5, 2);
  m.Add(5, 3);
  EXPECT_EQ(m.Index(), 2);
  EXPECT_TRUE(m.IsNear());
  EXPECT_FALSE(m.IsZero());
  m.Add(0, 4);
  EXPECT_TRUE(m.IsZero());

  ClippingRect clip;
  const PointArray far = {{100, 100}, {200, 100}, {200, 200}};
  // Inactive: everything passes but the cover test, which still computes.
  EXPECT_TRUE(clip.IsPolyLineInside(far));
  EXPECT_TRUE(clip.IsCircleInside(MakeCircle(500, 500, 1)));
  EXPECT_TRUE(clip.IsRectInside({300, 300, 310, 310}));
  EXPECT_FALSE(clip.IsPolygonCover(far));

  clip.Init(true, RectF{0, 0, 50, 50});
  EXPECT_FALSE(clip.IsPolyLineInside(far));
  EXPECT_FALSE(clip.IsPolyLineInside(PointArray{{10, 10}}));
  EXPECT_TRUE(clip.IsPolyLineInside(PointArray{{-10, 25}, {60, 25}}));  // crosses through
  EXPECT_TRUE(clip.IsPolygonInside(PointArray{{-10, -10}, {100, -10}, {-10, 100}}));  // covers
  EXPECT_FALSE(clip.IsRectInside({60, 0, 70, 10}));
  EXPECT_TRUE(clip.IsRectInside({40, 40, 70, 70}));
  EXPECT_TRUE(clip.IsCircleInside(MakeCircle(55, 25, 6)));
  EXPECT_FALSE(clip.IsCircleInside(MakeCircle(55, 25, 5)));  // touching is outside
  // The diamond's midpoints are halved with integer division: (0, 0, 5, 5) gives 2.
  clip.Init(true, RectF{2.2L, -1, 2.4L, 0.5L});
  EXPECT_TRUE(clip.IsDiamondInside({0, 0, 5, 5}));  // the top vertex (2, 0) edge meets it
  clip.Init(true, RectF{2.6L, -1, 2.9L, -0.1L});
  EXPECT_FALSE(clip.IsDiamondInside({0, 0, 5, 5}));
}

TEST(MapConverterTest, LinearMercatorShapeTransformAndStream) {
  MapToCanvasCoordinateConverter c;
  c.IncludeRect(RectF{0, 0, 10, 20});
  c.SetCanvasSize({100, 200});
  PointF p = c.Transform(10, 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(p.X), 100);
  EXPECT_DOUBLE_EQ(static_cast<double>(p.Y), 200);
  p = c.Transform(0, 20);
  EXPECT_EQ(p.X, 0);
  EXPECT_EQ(p.Y, 0);
  // The rectangle's Y flips: the smaller latitude is the bottom.
  const RectF tr = c.TransformRect(RectF{2, 5, 4, 10});
  EXPECT_LT(tr.Top, tr.Bottom);
  EXPECT_DOUBLE_EQ(static_cast<double>(tr.Top), 100);

  // The inverse with the offset applied, Mercator on, is exact to rounding.
  c.Init();
  c.IncludeRect(RectF{-170, -80, 170, 80});
  c.SetMercatorProjection(true);
  c.SetOffset(7, -3);
  c.SetUseOffset(true);
  for (const PointF m : {PointF{12.5L, 45.25L}, PointF{-120, -60}, PointF{0, 0}}) {
    const PointF back = c.CanvasToMap(c.Transform(m));
    EXPECT_NEAR(static_cast<double>(back.X), static_cast<double>(m.X), 1e-9);
    EXPECT_NEAR(static_cast<double>(back.Y), static_cast<double>(m.Y), 1e-9);
  }
  // Beyond the limit, the same row as the limit.
  EXPECT_EQ(c.Transform(0, 89).Y, c.Transform(0, kMercatorLimit).Y);
  EXPECT_EQ(c.Transform(0, -90).Y, c.Transform(0, -kMercatorLimit).Y);
  EXPECT_NEAR(static_cast<double>(MercatorOrdinate(kMercatorLimit)), 180.0, 1e-9);

  // Within 0.001 of no adjustment the shape transform stays off.
  c.SetUseOffset(false);
  c.InitShape(0, 0, 1.0005L, {0, 0});
  EXPECT_FALSE(c.ShapeActive());
  const PointF centre{0, 0};
  c.InitShape(5, 0, 2, centre);
  EXPECT_TRUE(c.ShapeActive());
  MapToCanvasCoordinateConverter plain = c;
  plain.IgnoreShape();
  const PointF base = plain.Transform(10, 30), at = plain.Transform(centre);
  const PointF zoomed = c.Transform(10, 30);
  EXPECT_NEAR(static_cast<double>(zoomed.X), static_cast<double>(at.X + 2 * (base.X - at.X) + 5),
              1e-9);
  EXPECT_NEAR(static_cast<double>(zoomed.Y), static_cast<double>(at.Y + 2 * (base.Y - at.Y)), 1e-9);

  // The stream keeps extent, derived sizes, canvas and shape transform, not the offset.
  core::MemoryStream s;
  c.WriteDFM(s);
  if (const char* dir = std::getenv("QV_MAP_FUZZ_SEEDS")) {
    std::ofstream out(std::string(dir) + "/converter", std::ios::binary);
    out.put(2).put(0).write(reinterpret_cast<const char*>(s.Data().data()),
                            static_cast<std::streamsize>(s.Data().size()));
  }
  s.Seek(0, core::SeekOrigin::Begin);
  MapToCanvasCoordinateConverter d;
  d.ReadDFM(s);
  EXPECT_TRUE(d.MercatorProjection());
  EXPECT_TRUE(d.IsHasData());
  EXPECT_TRUE(d.ShapeActive());
  d.SetOffset(7, -3);
  EXPECT_EQ(d.Transform(33, 22).X, c.Transform(33, 22).X);
  EXPECT_EQ(d.Transform(33, 22).Y, c.Transform(33, 22).Y);
  // A truncated stream raises and leaves the converter as it was.
  const std::vector<uint8_t> all(s.Data().begin(), s.Data().end());
  core::MemoryStream cut;
  cut.WriteBuffer(all.data(), static_cast<int64_t>(all.size() - 3));
  cut.Seek(0, core::SeekOrigin::Begin);
  MapToCanvasCoordinateConverter e;
  EXPECT_THROW(e.ReadDFM(cut), platform::components::ReadError);
  EXPECT_FALSE(e.IsHasData());
}

// ---- peers

struct MapPeerFixture {
  std::mt19937 rng{20261227};
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
};

bool RunMapPython(const std::string& script, std::string& output) {
  test::TempDir dir;
  const std::string path = core::U8(dir.Path()) + "/peer.py";
  std::ofstream(path) << script;
  return test::RunProgram({"/usr/bin/python3", path}, output) == 0;
}

TEST(MapGeometryPeerTest, DistancesAndInsideTestsMatchShapely) {
  if (!test::HasPythonModule("shapely")) QV_PEER_MISSING() << "python3-shapely is not installed";
  MapPeerFixture f;
  std::ostringstream script;
  script.precision(17);
  script << "from shapely.geometry import Point, Polygon, LineString\n";
  struct Case {
    DoublePointArray ring;
    PointF p;
  };
  std::vector<Case> cases;
  for (int i = 0; i < 60; ++i) {
    Case c;
    // A star-shaped ring of 3 to 12 vertices (simple, possibly concave) and a point near it.
    const int n = 3 + i % 10;
    const double cx = f.Uniform(-50, 50), cy = f.Uniform(-50, 50);
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n, r = f.Uniform(5, 30);
      c.ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    c.p = {cx + f.Uniform(-35, 35), cy + f.Uniform(-35, 35)};
    cases.push_back(c);
    script << "ring=[";
    for (const DoublePoint& q : c.ring) script << "(" << q.X << "," << q.Y << "),";
    script << "]\np=Point(" << static_cast<double>(c.p.X) << "," << static_cast<double>(c.p.Y)
           << ")\n"
           << "print(repr(Polygon(ring).exterior.distance(p)), repr(LineString(ring).distance(p)),"
              " int(Polygon(ring).contains(p)))\n";
  }
  std::string out;
  ASSERT_TRUE(RunMapPython(script.str(), out)) << out;
  std::istringstream lines(out);
  for (const Case& c : cases) {
    double outline = 0, line = 0;
    int inside = 0;
    ASSERT_TRUE(lines >> outline >> line >> inside) << out;
    EXPECT_NEAR(static_cast<double>(DistanceToPolygon(c.ring, c.p)), outline, 1e-7);
    EXPECT_NEAR(static_cast<double>(DistanceToPolyLine(c.ring, c.p)), line, 1e-7);
    EXPECT_EQ(IsPointInPolygon(c.ring, c.p), inside != 0);
  }
}

TEST(MapGeometryPeerTest, MercatorOrdinatesMatchCs2cs) {
  const std::string cs2cs = test::FindProgram("cs2cs");
  if (cs2cs.empty()) QV_PEER_MISSING() << "proj-bin (cs2cs) is not installed";
  MapPeerFixture f;
  test::TempDir dir;
  const std::string input = core::U8(dir.Path()) + "/points.txt";
  std::vector<double> lats;
  {
    std::ofstream in(input);
    in.precision(17);
    for (int i = 0; i < 40; ++i) {
      lats.push_back(f.Uniform(-85, 85));
      in << f.Uniform(-180, 180) << " " << lats.back() << "\n";
    }
  }
  // The sphere of radius 180 / pi gives ordinates in degrees.
  const std::string radius = "+R=57.295779513082320876798";
  std::string out;
  ASSERT_EQ(test::RunProgram({"sh", "-c",
                              cs2cs + " -f %.12f +proj=longlat " + radius + " +to +proj=merc " +
                                  radius + " < " + input},
                             out),
            0)
      << out;
  std::istringstream lines(out);
  for (double lat : lats) {
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(lines >> x >> y >> z) << out;
    EXPECT_NEAR(static_cast<double>(MercatorOrdinate(lat)), y, 1e-8) << lat;
  }
}

}  // namespace
}  // namespace qv::report
