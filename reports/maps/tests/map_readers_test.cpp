// The map file readers: the streaming XML reader's quote styles, values, self-closing tags
// and refusals; OpenStreetMap ways, nodes, layer tags, bounds, tag sums and the file cache;
// GPX tracks, routes and waypoints; the map file layer's reader choice, embedding and
// first-draw zoom.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "reports/engine/tests/engine_fixture.h"
#include "reports/maps/geojson_reader.h"
#include "reports/maps/gpx_reader.h"
#include "reports/maps/map_file_layer.h"
#include "reports/maps/map_view.h"
#include "reports/maps/map_xml_reader.h"
#include "reports/maps/osm_reader.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

struct MapFiles {
  test::TempDir dir;
  String Write(const char16_t* name, const std::string& text) {
    const String path = dir.File(name);
    std::ofstream(core::U8(path), std::ios::binary) << text;
    return path;
  }
};

// The top-level elements of an XML text.
std::vector<std::unique_ptr<foundation::XMLItem>> ReadMapXML(const std::string& text,
                                                             MapXMLDocument& doc) {
  core::MemoryStream s(text.data(), text.size());
  doc.InitMapXMLStream(s);
  std::vector<std::unique_ptr<foundation::XMLItem>> items;
  while (true) {
    auto item = std::make_unique<foundation::XMLItem>();
    if (!doc.IsReadItem(*item)) break;
    items.push_back(std::move(item));
  }
  doc.DoneMapXMLFile();
  return items;
}

TEST(MapXMLReaderTest, ElementsQuotesValuesAndRefusals) {
  MapXMLDocument doc;
  auto items = ReadMapXML(
      "<?xml version=\"1.0\"?>\n<gpx version='1.1' creator='x'>\n"
      "<!-- a comment with <tags> inside -->\n"
      "<wpt lat='1.5' lon='2'><ele>12.5</ele><name>Tom &amp; Jerry</name></wpt>\n"
      "<trk><trkseg/><trkseg lat='3'/></trk><![CDATA[ <not a tag> ]]>\n"
      "<rte/></gpx>\n",
      doc);
  EXPECT_EQ(doc.MapRoot().Name(), u"gpx");
  EXPECT_EQ(doc.MapRoot().GetProp(u"creator"), u"x");  // apostrophes read as quotes
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->GetProp(u"lat"), u"1.5");
  ASSERT_EQ(items[0]->Count(), 2);
  EXPECT_EQ((*items[0])[0]->Value(), u"12.5");
  EXPECT_EQ((*items[0])[1]->Value(), u"Tom &amp; Jerry");  // kept undecoded
  // Self-closing tags have no children, with attributes or without.
  ASSERT_EQ(items[1]->Count(), 2);
  EXPECT_EQ((*items[1])[0]->Name(), u"trkseg");
  EXPECT_EQ((*items[1])[0]->Count(), 0);
  EXPECT_EQ((*items[1])[1]->GetProp(u"lat"), u"3");
  EXPECT_EQ(items[2]->Name(), u"rte");

  for (const char* bad : {"<gpx><wpt/></gpx>", "<?xml version=\"1.0\"?><gpx><wpt <x></gpx>",
                          "<?xml version=\"1.0\"?><gpx><wpt lat=\"1\""}) {
    MapXMLDocument d;
    EXPECT_THROW(ReadMapXML(bad, d), core::Exception) << bad;
  }
  // Nesting beyond the limit is refused instead of recursing without end.
  std::string deep = "<?xml version=\"1.0\"?><r>";
  for (int i = 0; i < 600; ++i) deep += "<a>";
  MapXMLDocument d;
  EXPECT_THROW(ReadMapXML(deep, d), core::Exception);
}

const char* const kMapOsm =
    "<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n"
    " <bounds minlat=\"50\" minlon=\"4\" maxlat=\"51\" maxlon=\"5\"/>\n"
    " <bounds minlat=\"49.5\" minlon=\"4.5\" maxlat=\"50.5\" maxlon=\"6\"/>\n"
    " <node id=\"3\" lat=\"50.3\" lon=\"4.3\"/>\n"
    " <node id=\"1\" lat=\"50.1\" lon=\"4,1\"><tag k=\"highway\" v=\"stop\"/><tag k=\"name\" "
    "v=\"A\"/></node>\n"
    " <node id=\"2\" lat=\"50.2\" lon=\"4.2\"/>\n"
    " <way id=\"10\"><nd ref=\"1\"/><nd ref=\"2\"/><nd ref=\"3\"/><nd ref=\"1\"/><tag "
    "k=\"building\" v=\"yes\"/></way>\n"
    " <way id=\"11\"><nd ref=\"2\"/><nd ref=\"99\"/><nd ref=\"3\"/><tag k=\"highway\" "
    "v=\"primary\"/></way>\n"
    " <way id=\"12\"><nd ref=\"3\"/><tag k=\"highway\" v=\"track\"/></way>\n"
    " <way id=\"13\"><nd ref=\"1\"/><nd ref=\"2\"/><tag k=\"highway\" v=\"x\"/></way>\n"
    " <way id=\"14\"><tag k=\"building\" v=\"empty\"/></way>\n"
    " <relation id=\"20\"><member ref=\"10\"/></relation>\n"
    "</osm>\n";

TEST(MapOSMReaderTest, WaysNodesTagsBoundsAndTheCache) {
  MapFiles files;
  const String path = files.Write(u"city.osm", kMapOsm);
  OSMFileList list;
  list.AddFile(path);
  OSMFile* file = list.FileByName(path);
  ASSERT_NE(file, nullptr);
  // The same file by another spelling is read once.
  list.AddFile(files.dir.Path() + u"/./city.osm");
  EXPECT_EQ(list.FileByName(files.dir.Path() + u"/./city.osm"), file);
  EXPECT_TRUE(file->IsValidBounds());
  EXPECT_EQ(file->Xmin(), 4);
  EXPECT_EQ(file->Xmax(), 6);
  EXPECT_EQ(file->Ymin(), 49.5);
  EXPECT_EQ(file->Ymax(), 51);
  EXPECT_EQ(file->NodeId(0), u"1");  // sorted by id
  // Tag sums: highway 4 (three ways and a node), name 1; SortSum puts highway first.
  SumStringList sums = file->SumTags();
  sums.SortSum();
  EXPECT_EQ(sums.Strings(0), u"highway");
  EXPECT_EQ(sums.GetSum(0), 4);

  MapToCanvasCoordinateConverter converter;
  platform::components::StringList none;
  auto all = OSMShapeList::CreateFromFile(path, &converter, list, none);
  // Every way with references, tagged or not; only the tagged node.
  ASSERT_EQ(all->Count(), 5);
  EXPECT_EQ(all->GetShape(0)->GetShapeType(), ShapeType::stPolygon);
  EXPECT_EQ(all->GetShape(0)->GetShapeData()->MultiLine(0, 0), (DoublePoint{4.1, 50.1}));
  EXPECT_EQ(all->GetShape(1)->GetShapeData()->MultiLineCount(0), 2);  // node 99 is missing
  EXPECT_EQ(all->GetShape(2)->GetShapeType(), ShapeType::stPoint);
  EXPECT_EQ(all->GetShape(3)->GetShapeType(), ShapeType::stPolyLine);
  EXPECT_EQ(all->GetShape(4)->GetLegend(u"name"), u"A");
  RectF r;
  ASSERT_TRUE(all->IsValidMapRect(r));
  EXPECT_EQ(r.Right, 6);
  platform::components::StringList building;
  building.Add(u"building");
  auto buildings = OSMShapeList::CreateFromFile(path, &converter, list, building);
  ASSERT_EQ(buildings->Count(), 1);
  EXPECT_EQ(buildings->GetShape(0)->GetLegend(u"building"), u"yes");

  const String broken = files.Write(
      u"broken.osm", "<?xml version=\"1.0\"?><osm><node id=\"1\" lat=\"x\" lon=\"1\"/></osm>");
  EXPECT_THROW(list.AddFile(broken), core::Exception);
  EXPECT_EQ(list.FileByName(broken), nullptr);
}

TEST(MapGPXReaderTest, TracksRoutesAndWaypoints) {
  MapFiles files;
  const String path = files.Write(
      u"walk.gpx",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\">\n"
      "<metadata><bounds minlat=\"1\" minlon=\"2\" maxlat=\"3\" maxlon=\"4\"/></metadata>\n"
      "<wpt lat=\"1.5\" lon=\"2.5\"><ele>12</ele><name>Home</name></wpt>\n"
      "<trk><name>Walk</name><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=\"1.1\" "
      "lon=\"2.1\"/></trkseg>"
      "<trkseg><trkpt lat=\"2\" lon=\"3\"/><trkpt lat=\"2.1\" "
      "lon=\"3.1\"/></trkseg><trkseg/></trk>\n"
      "<trk><name>Nothing</name></trk>\n"
      "<rte><name>Route</name><rtept lat=\"1\" lon=\"2\"/><rtept lat=\"3\" lon=\"4\"/></rte>\n"
      "</gpx>\n");
  MapToCanvasCoordinateConverter converter;
  auto list = GPXShapeList::CreateFromFile(path, &converter);
  ASSERT_EQ(list->Count(), 3);  // the empty track is skipped
  EXPECT_EQ(list->GetShape(0)->GetShapeType(), ShapeType::stMultiPolyLine);
  EXPECT_EQ(list->GetShape(0)->PartCount(), 2);
  EXPECT_EQ(list->GetShape(0)->GetLegend(u"name"), u"Walk");
  EXPECT_EQ(list->GetShape(1)->GetShapeType(), ShapeType::stPolyLine);
  EXPECT_EQ(list->GetShape(1)->GetShapeData()->MultiLine(0, 1), (DoublePoint{4, 3}));
  EXPECT_EQ(list->GetShape(2)->GetLegend(u"ele"), u"12");
  EXPECT_EQ(list->GetShape(2)->GetLegend(u"name"), u"Home");
  RectF r;
  ASSERT_TRUE(list->IsValidMapRect(r));
  EXPECT_EQ(r.Left, 2);  // the metadata's bounds
  EXPECT_EQ(r.Bottom, 3);
  // Without bounds: the data's extent with 5% margins.
  const String bare = files.Write(
      u"bare.gpx",
      "<?xml version=\"1.0\"?><gpx><wpt lat=\"0\" lon=\"0\"/><wpt lat=\"10\" lon=\"20\"/></gpx>");
  auto fitted = GPXShapeList::CreateFromFile(bare, &converter);
  ASSERT_TRUE(fitted->IsValidMapRect(r));
  EXPECT_NEAR(static_cast<double>(r.Left), -1, 1e-9);
  EXPECT_NEAR(static_cast<double>(r.Bottom), 10.5, 1e-9);
  const String bad = files.Write(u"bad.gpx", "<?xml version=\"1.0\"?><gpx><wpt lon=\"1\"/></gpx>");
  EXPECT_THROW(GPXShapeList::CreateFromFile(bad, &converter), core::Exception);
}

std::unique_ptr<GeoJSONShapeList> MapGeoJSON(const std::string& text) {
  static MapToCanvasCoordinateConverter converter;
  auto file = GeoJSONFile::FromBytes(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return GeoJSONShapeList::CreateFromFile(*file, &converter);
}

TEST(MapGeoJSONReaderTest, GeometriesFeaturesAndTopologies) {
  auto list = MapGeoJSON(R"({"type": "FeatureCollection", "bbox": [1, 2, 0, 7, 8, 0], "features": [
    {"type": "Feature", "properties": {"name": "X", "pop": 120, "extra": {"a": 1}, "empty": ""},
     "geometry": {"type": "Polygon", "coordinates": [[[0,0],[10,0],[10,10],[0,0]],
                                                      [[2,2],[3,2],[3,3],[2,2]]]}},
    {"type": "Feature", "geometry": {"type": "Polygon", "coordinates": [[[0,0],[1,0],[0,0]]]}},
    {"type": "Feature", "geometry": {"type": "Point", "coordinates": [1, 2, 3, 4]}},
    {"type": "Feature", "geometry": {"type": "LineString"}},
    {"type": "Feature", "geometry": {"type": "GeometryCollection", "geometries": [
      {"type": "Point", "coordinates": [5.5, 6]},
      {"type": "MultiPolygon", "coordinates": [[[[0,0],[1,0],[1,1],[0,0]]],
                                              [[[5,5],[6,5],[6,6],[5,5]],[[5.2,5.2],[5.4,5.2],[5.4,5.4],[5.2,5.2]]]]}]}}]})");
  ASSERT_EQ(list->Count(), 4);
  // A hole makes a multipolygon of two parts; the feature's properties are the tags.
  EXPECT_EQ(list->GetShape(0)->GetShapeType(), ShapeType::stMultiPolygon);
  EXPECT_EQ(list->GetShape(0)->PartCount(), 2);
  EXPECT_EQ(list->GetShape(0)->GetLegend(u"name"), u"X");
  EXPECT_EQ(list->GetShape(0)->GetLegend(u"pop"), u"120");
  EXPECT_EQ(list->GetShape(0)->ShapeTags()->IndexOfName(u"extra"), -1);
  EXPECT_EQ(list->GetShape(0)->ShapeTags()->IndexOfName(u"empty"), -1);
  // The ring of three points, the position of four numbers and the line without
  // coordinates drop their features; the collection's members follow.
  EXPECT_EQ(list->GetShape(1)->GetShapeType(), ShapeType::stPoint);
  EXPECT_EQ(list->GetShape(1)->GetShapeData()->Point(), (DoublePoint{5.5, 6}));
  EXPECT_EQ(list->GetShape(2)->GetShapeType(), ShapeType::stPolygon);
  EXPECT_EQ(list->GetShape(3)->GetShapeType(), ShapeType::stMultiPolygon);
  RectF r;
  ASSERT_TRUE(list->IsValidMapRect(r));  // the 3-D bbox takes elements 0, 1 and 3, 4
  EXPECT_EQ(r.Left, 1);
  EXPECT_EQ(r.Top, 2);
  EXPECT_EQ(r.Right, 7);
  EXPECT_EQ(r.Bottom, 8);

  // TopoJSON: quantized arcs decoded by delta; lines stitched forward and backward.
  auto topo = MapGeoJSON(R"({"type": "Topology",
    "transform": {"scale": [0.5, 0.5], "translate": [10, 20]},
    "arcs": [[[0,0],[2,2],[1,-1]], [[8,0],[-2,0],[-3,1]]],
    "objects": {"a": {"type": "LineString", "arcs": [0], "properties": {"id": "first"}},
                "b": {"type": "LineString", "arcs": [0, -2]},
                "c": {"type": "Point", "coordinates": [2, 4]},
                "d": {"type": "LineString", "arcs": [5]}}})");
  ASSERT_EQ(topo->Count(), 3);
  const ShapeData& a = *topo->GetShape(0)->GetShapeData();
  ASSERT_EQ(a.MultiLineCount(0), 3);
  EXPECT_EQ(a.MultiLine(0, 0), (DoublePoint{10, 20}));
  EXPECT_EQ(a.MultiLine(0, 1), (DoublePoint{11, 21}));
  EXPECT_EQ(a.MultiLine(0, 2), (DoublePoint{11.5, 20.5}));
  EXPECT_EQ(topo->GetShape(0)->GetLegend(u"id"), u"first");
  // Arc 1 decodes to (14, 20), (13, 20), (11.5, 20.5): backward without its first point.
  const ShapeData& b = *topo->GetShape(1)->GetShapeData();
  ASSERT_EQ(b.MultiLineCount(0), 5);
  EXPECT_EQ(b.MultiLine(0, 3), (DoublePoint{13, 20}));
  EXPECT_EQ(b.MultiLine(0, 4), (DoublePoint{14, 20}));
  EXPECT_EQ(topo->GetShape(2)->GetShapeData()->Point(), (DoublePoint{11, 22}));

  // No JSON object, no known type: no shapes; hostile nesting: the reader's error.
  EXPECT_EQ(MapGeoJSON("[1, 2]")->Count(), 0);
  EXPECT_EQ(MapGeoJSON(R"({"type": "Circle"})")->Count(), 0);
  std::string deep;
  for (int i = 0; i < 70; ++i) deep += R"({"type": "GeometryCollection", "geometries": [)";
  for (int i = 0; i < 70; ++i) deep += "]}";
  EXPECT_THROW(MapGeoJSON(deep), core::Exception);
  EXPECT_THROW(MapGeoJSON(R"({"type": "Point", "coordinates": ["a", 1]})"), core::Exception);
}

TEST(MapFileLayerTest, ReaderChoiceEmbeddingAndZoomPolygon) {
  MapFiles files;
  const String path = files.Write(u"city.osm", kMapOsm);
  enginetest::EngineReport r;
  RegisterMapObjects();
  auto* view = new MapView(r.page);
  view->SetName(u"Map1");
  view->SetBounds(0, 0, 100, 100);
  auto* layer =
      static_cast<MapFileLayer*>(view->AddLayer(LayerType::ltMapFile, false, path, r.report.get()));
  ASSERT_EQ(layer->Shapes()->Count(), 5);
  EXPECT_FALSE(layer->Shapes()->EmbeddedData());
  // The same file by another spelling is not read again; surrounding blanks go.
  layer->Shapes()->GetShape(0)->SetZoom(2);
  layer->SetMapFileName(u"  " + files.dir.Path() + u"/./city.osm ");
  EXPECT_EQ(layer->Shapes()->GetShape(0)->Zoom(), 2);
  EXPECT_EQ(layer->MapFileName(), files.dir.Path() + u"/./city.osm");
  // A missing file leaves no shapes; a kind no reader takes raises.
  layer->SetMapFileName(files.dir.File(u"missing.osm"));
  EXPECT_EQ(layer->Shapes()->Count(), 0);
  const String kml = files.Write(u"x.kml", "<kml/>");
  EXPECT_THROW(layer->SetMapFileName(kml), core::Exception);

  // Embedded: the shapes travel in the template.
  auto* embedded =
      static_cast<MapFileLayer*>(view->AddLayer(LayerType::ltMapFile, true, path, r.report.get()));
  EXPECT_TRUE(embedded->MapFileName().empty());
  embedded->LabelColumn = u"building";
  embedded->SpatialColumn = u"building";
  embedded->ZoomPolygon = u"yes";
  core::MemoryStream saved;
  r.report->SaveToStream(saved);
  saved.Seek(0, core::SeekOrigin::Begin);
  Report read;
  read.LoadFromStream(saved);
  auto* back = dynamic_cast<MapFileLayer*>(read.FindObject(embedded->Name()));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Shapes()->Count(), 5);
  EXPECT_EQ(back->Shapes()->GetShape(4)->GetLegend(u"name"), u"A");
  EXPECT_EQ(back->ZoomPolygon, u"yes");

  // The first draw zooms to the polygon named by ZoomPolygon.
  platform::graphics::ImageCanvas canvas(120, 120);
  EXPECT_TRUE(view->IsFirstDraw());
  view->Draw(canvas, 1, 1, 0, 0);
  EXPECT_FALSE(view->IsFirstDraw());
  EXPECT_GT(view->Zoom(), 1);
}

}  // namespace
}  // namespace qv::report
