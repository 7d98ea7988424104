// The map readers against peers: a shapefile (with its table and code-page file) and a
// GPX file written by ogr2ogr from a GeoJSON made here give the feature counts, extents
// and attribute values ogrinfo reports; WKT and WKB written by shapely give the shapes of
// the WKT text they came from.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "core/stream.h"
#include "core/strings.h"
#include "reports/maps/gpx_reader.h"
#include "reports/maps/map_geodata_layer.h"
#include "reports/maps/shapefile_reader.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// Feeds the readers input that other programs wrote and compares the result with what those
// programs report. The first test writes two GeoJSON constants to a temporary directory, has
// ogr2ogr convert them, and checks the shape lists against ogrinfo's text as parsed by OgrSummary
// and OgrValues. The second runs a generated Python script that rewrites six WKT texts as WKT and
// as WKB in both byte orders, and wants the same shape type and points each time.
const char* const kPeerGeoJSON = R"({"type": "FeatureCollection", "features": [
{"type": "Feature", "properties": {"name": "Zürich", "pop": 415},
 "geometry": {"type": "Polygon", "coordinates": [[[8.4, 47.3], [8.6, 47.3], [8.6, 47.4], [8.4, 47.3]]]}},
{"type": "Feature", "properties": {"name": "Gent", "pop": 263},
 "geometry": {"type": "Polygon", "coordinates": [[[3.6, 51.0], [3.8, 51.0], [3.8, 51.1], [3.6, 51.1], [3.6, 51.0]],
                                                 [[3.65, 51.02], [3.7, 51.02], [3.7, 51.05], [3.65, 51.02]]]}},
{"type": "Feature", "properties": {"name": "Lier", "pop": 36},
 "geometry": {"type": "Polygon", "coordinates": [[[4.5, 51.1], [4.6, 51.1], [4.6, 51.2], [4.5, 51.1]]]}}]})";

const char* const kPeerPoints = R"({"type": "FeatureCollection", "features": [
{"type": "Feature", "properties": {"name": "Home"}, "geometry": {"type": "Point", "coordinates": [4.4, 51.2]}},
{"type": "Feature", "properties": {"name": "Work"}, "geometry": {"type": "Point", "coordinates": [4.5, 51.3]}}]})";

// Count stays -1 when ogrinfo fails or prints no count; a list's count can't equal that, so the
// comparison fails instead of passing on zeros.
struct OgrExtent {
  int Count = -1;
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

// Asks for the summary only (-so). regex_search stops at its first match, so a file listed as
// several layers, as a GPX file is, is judged by the first one.
OgrExtent OgrSummary(const std::string& ogrinfo, const std::string& file) {
  std::string out;
  OgrExtent e;
  if (test::RunProgram({ogrinfo, "-al", "-so", file}, out) != 0) return e;
  std::smatch m;
  if (std::regex_search(out, m, std::regex("Feature Count: (\\d+)"))) e.Count = std::stoi(m[1]);
  // The braces rebuild the whole struct, so Count has to be passed back in. The three polygons
  // give (3.6, 47.3) - (8.6, 51.2).
  if (std::regex_search(
          out, m,
          std::regex("Extent: \\(([-\\d.]+), ([-\\d.]+)\\) - \\(([-\\d.]+), ([-\\d.]+)\\)")))
    e = {e.Count, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
  return e;
}

// The values of one attribute, feature by feature, as ogrinfo lists them.
std::vector<std::string> OgrValues(const std::string& ogrinfo, const std::string& file,
                                   const std::string& field) {
  std::string out;
  std::vector<std::string> values;
  if (test::RunProgram({ogrinfo, "-al", file}, out) != 0) return values;
  // Has to fit a whole line: "  name (String) = Gent" yields Gent, while the layer's list of
  // fields is written differently and is passed over. The field name goes in unescaped, so it must
  // hold no regex characters.
  const std::regex line("  " + field + " \\([A-Za-z]+\\) = (.*)");
  std::istringstream in(out);
  std::string l;
  std::smatch m;
  while (std::getline(in, l))
    if (std::regex_match(l, m, line)) values.push_back(m[1]);
  return values;
}

TEST(MapReaderPeerTest, ShapefileAndGPXFromOgr2ogr) {
  const std::string ogr2ogr = test::FindProgram("ogr2ogr"), ogrinfo = test::FindProgram("ogrinfo");
  if (ogr2ogr.empty() || ogrinfo.empty()) QV_PEER_MISSING() << "gdal-bin is not installed";
  test::TempDir dir;
  const std::string base = core::U8(dir.Path());
  // Each unnamed stream closes at the end of its statement, so the files are complete before
  // ogr2ogr opens them.
  std::ofstream(base + "/in.geojson") << kPeerGeoJSON;
  std::ofstream(base + "/points.geojson") << kPeerPoints;
  std::string out;
  // ENCODING=UTF-8 sets the encoding of the table's text, which ogr2ogr records in the .cpg file.
  // The ü of Zürich takes two bytes there and compares equal only if the reader decodes them as
  // UTF-8.
  ASSERT_EQ(test::RunProgram({ogr2ogr, "-f", "ESRI Shapefile", base + "/out.shp",
                              base + "/in.geojson", "-lco", "ENCODING=UTF-8"},
                             out),
            0)
      << out;
  ASSERT_EQ(
      test::RunProgram({ogr2ogr, "-f", "GPX", base + "/out.gpx", base + "/points.geojson"}, out), 0)
      << out;

  MapToCanvasCoordinateConverter converter;
  auto shp = ERSIShapeList::CreateFromFile(core::U16(base + "/out.shp"), &converter);
  const OgrExtent e = OgrSummary(ogrinfo, base + "/out.shp");
  ASSERT_EQ(shp->Count(), e.Count);
  RectF r;
  ASSERT_TRUE(shp->IsValidMapRect(r));
  // Top holds the smaller latitude and Bottom the larger, unflipped from the data. The tolerance
  // allows for ogrinfo's six printed decimals.
  EXPECT_NEAR(static_cast<double>(r.Left), e.X0, 1e-6);
  EXPECT_NEAR(static_cast<double>(r.Top), e.Y0, 1e-6);
  EXPECT_NEAR(static_cast<double>(r.Right), e.X1, 1e-6);
  EXPECT_NEAR(static_cast<double>(r.Bottom), e.Y1, 1e-6);
  const std::vector<std::string> names = OgrValues(ogrinfo, base + "/out.shp", "name");
  const std::vector<std::string> pops = OgrValues(ogrinfo, base + "/out.shp", "pop");
  ASSERT_EQ(names.size(), static_cast<size_t>(shp->Count()));
  for (int32_t i = 0; i < shp->Count(); ++i) {
    EXPECT_EQ(core::U8(shp->GetShape(i)->GetLegend(u"name")), names[static_cast<size_t>(i)]);
    EXPECT_EQ(core::U8(shp->GetShape(i)->GetLegend(u"pop")), pops[static_cast<size_t>(i)]);
  }
  // The ring with a hole is one shape of two parts.
  EXPECT_EQ(shp->GetShape(1)->GetShapeType(), ShapeType::stMultiPolygon);

  auto gpx = GPXShapeList::CreateFromFile(core::U16(base + "/out.gpx"), &converter);
  const OgrExtent w = OgrSummary(ogrinfo, base + "/out.gpx");
  ASSERT_EQ(gpx->Count(), w.Count);
  // OgrValues gathers from every layer, yet only the waypoints hold features here, so the indexes
  // still match the shapes.
  const std::vector<std::string> wpt = OgrValues(ogrinfo, base + "/out.gpx", "name");
  for (int32_t i = 0; i < gpx->Count(); ++i)
    EXPECT_EQ(core::U8(gpx->GetShape(i)->GetLegend(u"name")), wpt.at(static_cast<size_t>(i)));
}

TEST(MapReaderPeerTest, WKTAndWKBFromShapely) {
  if (!test::HasPythonModule("shapely")) QV_PEER_MISSING() << "python3-shapely is not installed";
  const char* const texts[] = {
      "POLYGON ((30 10, 40 40, 20 40, 10 20, 30 10), (20 30, 35 35, 30 20, 20 30))",
      "MULTIPOLYGON (((30 20, 45 40, 10 40, 30 20)), ((15 5, 40 10, 10 20, 5 10, 15 5)))",
      "LINESTRING (30 10, 10 30, 40 40)",
      "MULTILINESTRING ((10 10, 20 20), (40 40, 30 30, 40 20))",
      "MULTIPOINT (10 40, 40 30, 20 20)",
      "POINT (30.5 -10.25)"};
  test::TempDir dir;
  const std::string script = core::U8(dir.Path()) + "/wk.py";
  {
    std::ofstream py(script);
    py << "from shapely import wkt, wkb\nimport sys\n";
    // Three lines are printed for each text, in the order the loop below reads them: WKT at full
    // precision, big-endian WKB, little-endian WKB.
    for (const char* t : texts)
      py << "g = wkt.loads('" << t << "')\n"
         << "print(wkt.dumps(g, rounding_precision=-1, trim=True))\n"
         << "print(wkb.dumps(g, hex=True, big_endian=True))\n"
         << "print(wkb.dumps(g, hex=True, big_endian=False))\n";
  }
  std::string out;
  ASSERT_EQ(test::RunProgram({"/usr/bin/python3", script}, out), 0) << out;
  std::istringstream lines(out);
  MapToCanvasCoordinateConverter converter;
  // Reads one geometry into a fresh list and returns its type with a separate copy of the points,
  // since the list is gone on return.
  auto shapeOf = [&](const std::string& bytes, bool text) {
    ShapeList list(&converter);
    core::MemoryStream s(bytes.data(), bytes.size());
    if (text)
      LoadWKTShape(s, false, platform::components::StringList(), list);
    else
      LoadWKBShape(s, platform::components::StringList(), list);
    // ASSERT_EQ can't be used in a lambda that returns a value, so an empty list is recorded here
    // and then answered with stNone.
    EXPECT_EQ(list.Count(), 1);
    return list.Count() ? std::make_pair(list.GetShape(0)->GetShapeType(),
                                         list.GetShape(0)->GetShapeData()->Data())
                        : std::make_pair(ShapeType::stNone, DoublePointMatrix{});
  };
  auto unhex = [](const std::string& h) {
    std::string b;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
      b.push_back(static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return b;
  };
  for (const char* t : texts) {
    std::string written, big, little;
    ASSERT_TRUE(std::getline(lines, written) && std::getline(lines, big) &&
                std::getline(lines, little))
        << out;
    // The expected shape is the WKT reader's own result for the source text, so it is the WKB
    // comparisons that tie it to a second reader.
    const auto want = shapeOf(t, true);
    EXPECT_EQ(shapeOf(written, true), want) << written;
    EXPECT_EQ(shapeOf(unhex(big), false), want) << t;
    EXPECT_EQ(shapeOf(unhex(little), false), want) << t;
  }
}

}  // namespace
}  // namespace qv::report
