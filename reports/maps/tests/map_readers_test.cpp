// The map file readers: the streaming XML reader's quote styles, values, self-closing tags
// and refusals; OpenStreetMap ways, nodes, layer tags, bounds, tag sums and the file cache;
// GPX tracks, routes and waypoints; the map file layer's reader choice, embedding and
// first-draw zoom.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "reports/maps/geojson_reader.h"
#include "reports/maps/gpx_reader.h"
#include "reports/maps/map_file_layer.h"
#include "reports/maps/map_view.h"
#include "reports/maps/map_xml_reader.h"
#include "reports/maps/osm_reader.h"
#include "reports/maps/shapefile_reader.h"
#include "tests/support/report_engine_fixture.h"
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

// A refusal tells the user what the parser found and where; nesting reaches the depth of
// the item files before it is refused.
TEST(MapXMLReaderTest, RefusalsNameTheFaultAndTheLineAndDeepFilesRead) {
  MapXMLDocument d;
  try {
    ReadMapXML("<?xml version=\"1.0\"?>\n<gpx>\n<wpt></trk>\n</gpx>", d);
    ADD_FAILURE() << "a mismatched end tag was read";
  } catch (const foundation::InvalidXMLException& e) {
    const std::string message = core::U8(e.Message());
    EXPECT_EQ(message.rfind("Invalid file format: ", 0), 0u) << message;
    EXPECT_NE(message.find("\"map\""), std::string::npos) << message;
    EXPECT_NE(message.find("(line 3)"), std::string::npos) << message;
  }
  std::string deep = "<?xml version=\"1.0\"?><r><top>";
  for (int i = 0; i < 500; ++i) deep += "<a>";
  deep += "<leaf v=\"1\"/>";
  for (int i = 0; i < 500; ++i) deep += "</a>";
  deep += "</top></r>";
  MapXMLDocument doc;
  auto items = ReadMapXML(deep, doc);
  ASSERT_EQ(items.size(), 1u);
  const foundation::XMLItem* item = items[0].get();
  for (int i = 0; i < 500 && item; ++i) item = item->Count() == 1 ? (*item)[0] : nullptr;
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->Count(), 1);
  EXPECT_EQ((*item)[0]->GetProp(u"v"), u"1");

  // Below the root, elements nest 512 levels deep (the top-level element is the first),
  // an empty one written open or closed; the 513th level is refused.
  for (const int levels : {512, 513}) {
    for (const char* innermost : {"<a></a>", "<a/>"}) {
      std::string text = "<?xml version=\"1.0\"?><r>";
      for (int i = 1; i < levels; ++i) text += "<a>";
      text += innermost;
      for (int i = 1; i < levels; ++i) text += "</a>";
      text += "</r>";
      MapXMLDocument nested;
      if (levels == 512) {
        EXPECT_EQ(ReadMapXML(text, nested).size(), 1u) << innermost;
      } else {
        EXPECT_THROW(ReadMapXML(text, nested), foundation::InvalidXMLException) << innermost;
      }
    }
  }
}

// Attribute values keep a quote of the other kind and their references decoded, and a
// declared 8-bit encoding is read as such.
TEST(MapXMLReaderTest, QuotesInValuesAndDeclaredEncodings) {
  MapXMLDocument doc;
  auto items = ReadMapXML(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<gpx creator='say \"hi\"'>"
      "<wpt cmt=\"a &amp; b&#10;c\" name='it&apos;s'><name>caf\xE9</name></wpt></gpx>",
      doc);
  EXPECT_EQ(doc.MapRoot().GetProp(u"creator"), u"say \"hi\"");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->GetProp(u"cmt"), u"a & b\nc");
  EXPECT_EQ(items[0]->GetProp(u"name"), u"it's");
  ASSERT_EQ(items[0]->Count(), 1);
  EXPECT_EQ((*items[0])[0]->Value(), u"caf\u00E9");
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

// A file may leave out the XML declaration; one that opens no element is still refused.
TEST(MapOSMReaderTest, FilesWithoutTheXmlDeclaration) {
  MapFiles files;
  const std::string body = std::string(kMapOsm).substr(std::string(kMapOsm).find("<osm"));
  OSMFileList list;
  for (const std::string& text : {body, "\xEF\xBB\xBF\n  " + body}) {
    const String path = files.Write(u"plain.osm", text);
    OSMFile file(path, nullptr);
    EXPECT_EQ(file.Xmax(), 6);
    EXPECT_EQ(file.NodeId(0), u"1");
  }
  EXPECT_THROW(OSMFile(files.Write(u"text.osm", "no element here"), nullptr), core::Exception);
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
  // A line naming one arc of 2,000 points 10,000 times would make 20,000,000 points, past
  // what a map file may make: refused before any is copied; ten times make a line.
  const auto repeated = [](int times) {
    std::string text = R"({"type": "Topology", "arcs": [[)";
    for (int i = 0; i < 2000; ++i) text += i ? ",[1,1]" : "[1,1]";
    text += R"(]], "objects": {"a": {"type": "LineString", "arcs": [)";
    for (int i = 0; i < times; ++i) text += i ? ",0" : "0";
    return text + "]}}}";
  };
  auto ten = MapGeoJSON(repeated(10));
  ASSERT_EQ(ten->Count(), 1);
  EXPECT_EQ(ten->GetShape(0)->GetShapeData()->MultiLineCount(0), 2000 + 9 * 1999);
  EXPECT_THROW(MapGeoJSON(repeated(10000)), core::Exception);
}

// Shapefile and dBASE bytes built field by field.
struct ShpWriter {
  std::string bytes = std::string(100, '\0');
  void Big(int32_t v) {
    for (int s = 24; s >= 0; s -= 8)
      bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> s) & 0xFF));
  }
  void Little(int32_t v) {
    for (int s = 0; s < 32; s += 8)
      bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> s) & 0xFF));
  }
  void Double(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    for (int s = 0; s < 64; s += 8) bytes.push_back(static_cast<char>((u >> s) & 0xFF));
  }
  void Bounds(double x0, double y0, double x1, double y1) {
    std::string tail;
    std::swap(tail, bytes);
    bytes = tail.substr(0, 36);
    Double(x0), Double(y0), Double(x1), Double(y1);
    bytes += tail.substr(68);
  }
  // A record: number, content length in words, then the content (type first).
  static constexpr int32_t kWordsOfContent = INT32_MIN;
  void Record(int32_t number, const std::function<void(ShpWriter&)>& content,
              int32_t words = kWordsOfContent) {
    ShpWriter c;
    c.bytes.clear();
    content(c);
    Big(number);
    Big(words != kWordsOfContent ? words : static_cast<int32_t>(c.bytes.size() / 2));
    bytes += c.bytes;
  }
  void Point(double x, double y) { Little(1), Double(x), Double(y); }
  void Poly(int32_t type, std::vector<std::vector<std::pair<double, double>>> parts) {
    Little(type);
    for (int i = 0; i < 4; ++i) Double(0);
    int32_t n = 0;
    for (const auto& p : parts) n += static_cast<int32_t>(p.size());
    Little(static_cast<int32_t>(parts.size())), Little(n);
    int32_t start = 0;
    for (const auto& p : parts) Little(start), start += static_cast<int32_t>(p.size());
    for (const auto& p : parts)
      for (const auto& [x, y] : p) Double(x), Double(y);
  }
  std::span<const uint8_t> Span() const {
    return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  }
};

// A table of the fields (name, type, length) and rows (flag first, then the fields' bytes).
std::string MapDbf(const std::vector<std::tuple<std::string, char, uint8_t>>& fields,
                   const std::vector<std::string>& rows, int recordLength = -1) {
  std::string t(32, '\0');
  int length = 1;
  for (const auto& f : fields) length += std::get<2>(f);
  if (recordLength < 0) recordLength = length;
  t[10] = static_cast<char>(recordLength & 0xFF);
  t[11] = static_cast<char>(recordLength >> 8);
  t[29] = 3;  // the language driver of Windows-1252
  for (const auto& [name, type, len] : fields) {
    std::string d(32, '\0');
    d.replace(0, name.size(), name);
    d[11] = type;
    d[16] = static_cast<char>(len);
    t += d;
  }
  t += '\x0D';
  for (const std::string& r : rows) t += r;
  t += '\x1A';
  return t;
}

// A live row of the five test fields (8, 6, 8, 1, 4 bytes), each padded with blanks.
std::string MapDbfRow(const std::vector<std::string>& values) {
  const size_t lengths[] = {8, 6, 8, 1, 4};
  std::string row = " ";
  for (size_t i = 0; i < values.size(); ++i) {
    std::string v = values[i];
    v.resize(lengths[i], ' ');
    row += v;
  }
  return row;
}

std::span<const uint8_t> MapSpan(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(MapShapefileReaderTest, RecordsRowsAndValues) {
  ShpWriter shp;
  shp.Bounds(-1, -2, 30, 40);
  shp.Record(1, [](ShpWriter& w) { w.Point(1, 2); });
  shp.Record(2, [](ShpWriter& w) { w.Little(0); });  // a null record
  shp.Record(3, [](ShpWriter& w) { w.Point(3, 4); });
  shp.Record(4, [](ShpWriter& w) { w.Poly(3, {{{0, 0}, {1, 1}, {2, 0}}, {{5, 5}, {6, 6}}}); });
  shp.Record(5, [](ShpWriter& w) { w.Poly(5, {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}}); });
  const std::string dbf = MapDbf(
      {{"NAME", 'C', 8}, {"POP", 'N', 6}, {"SINCE", 'D', 8}, {"CITY", 'L', 1}, {"AREA", 'F', 4}},
      {MapDbfRow({"Gent", "   120", "20230415", "y", "1.5"}), "*" + std::string(27, '.'),
       MapDbfRow({"Brugge", "     7", "19991231", "n", "2.00"}),
       MapDbfRow({" Lier", "     1", "        ", "?", ""}),
       MapDbfRow({"Mol", "2", "19000101", "T", ""}), MapDbfRow({"extra", "", "", "", ""})});
  const ERSIShapeFile file(shp.Span(), MapSpan(dbf), u"");
  if (const char* dir = std::getenv("QV_MAP_FUZZ_SEEDS")) {
    // Seeds of the shapefile and dBASE fuzz targets.
    std::ofstream main(std::string(dir) + "/shapefile", std::ios::binary);
    main.put(static_cast<char>(shp.bytes.size() & 0xFF))
        .put(static_cast<char>(shp.bytes.size() >> 8));
    main << shp.bytes << dbf;
    std::ofstream(std::string(dir) + "/table.dbf", std::ios::binary) << '\x06' << '\0' << dbf;
  }
  ASSERT_EQ(file.RecordCount(), 5);
  const ERSIDBFFile& t = file.Table();
  EXPECT_EQ(t.GetLegend(u"name", 0), "Gent");
  EXPECT_EQ(t.GetLegend(u"POP", 0), "120");
  EXPECT_EQ(t.GetLegend(u"SINCE", 0), "15.04.2023");
  EXPECT_EQ(t.GetLegend(u"CITY", 0), "True");
  EXPECT_EQ(t.GetLegend(u"AREA", 0), "");  // floating fields are not converted
  EXPECT_EQ(t.GetLegend(u"NAME", 1), "");  // the deleted record keeps its row, empty
  EXPECT_EQ(t.GetLegend(u"NAME", 2), "Brugge");
  EXPECT_EQ(t.GetLegend(u"CITY", 2), "False");
  EXPECT_EQ(t.GetLegend(u"NAME", 3), " Lier");  // leading blanks stay
  EXPECT_EQ(t.GetLegend(u"CITY", 3), "");
  EXPECT_EQ(t.CodePage(), 1252u);

  MapToCanvasCoordinateConverter converter;
  auto list = ERSIShapeList::CreateFromFile(file, &converter);
  ASSERT_EQ(list->Count(), 4);  // the null record makes no shape
  EXPECT_EQ(list->GetShape(0)->GetLegend(u"NAME"), u"Gent");
  // The second point keeps the row of its own record.
  EXPECT_EQ(list->GetShape(1)->GetShapeData()->Point(), (DoublePoint{3, 4}));
  EXPECT_EQ(list->GetShape(1)->GetLegend(u"NAME"), u"Brugge");
  EXPECT_EQ(list->GetShape(2)->GetShapeType(), ShapeType::stMultiPolyLine);
  EXPECT_EQ(list->GetShape(2)->GetShapeData()->MultiLineCount(0), 3);
  EXPECT_EQ(list->GetShape(2)->GetShapeData()->MultiLineCount(1), 2);
  EXPECT_EQ(list->GetShape(3)->GetShapeType(), ShapeType::stPolygon);
  EXPECT_TRUE(list->GetShape(3)->GetShapeData()->IsClosed());
  RectF r;
  ASSERT_TRUE(list->IsValidMapRect(r));
  EXPECT_EQ(r.Left, -1);
  EXPECT_EQ(r.Bottom, 40);

  // A PointZ file: no shapes, the header's rectangle.
  ShpWriter z;
  z.Bounds(0, 0, 9, 9);
  z.Record(1,
           [](ShpWriter& w) { w.Little(11), w.Double(1), w.Double(2), w.Double(3), w.Double(4); });
  // A PolyLineZ with its measures, one without (the record ends after the Z values), a
  // MultiPointM: their Z and M values are kept.
  auto measures = [](ShpWriter& w, double lo, double hi, std::vector<double> values) {
    w.Double(lo), w.Double(hi);
    for (double v : values) w.Double(v);
  };
  z.Record(2, [&](ShpWriter& w) {
    w.Poly(13, {{{0, 0}, {1, 1}}, {{2, 2}}});
    measures(w, 5, 7, {5, 6, 7});
    measures(w, 0, 1, {1, 0, 1});
  });
  z.Record(3, [&](ShpWriter& w) {
    w.Poly(15, {{{0, 0}, {1, 0}, {0, 0}}});
    measures(w, 1, 1, {1, 1, 1});
  });
  z.Record(4, [&](ShpWriter& w) {
    w.Little(28);
    for (int i = 0; i < 4; ++i) w.Double(0);
    w.Little(2), w.Double(3), w.Double(4), w.Double(5), w.Double(6);
    measures(w, 8, 9, {9, 8});
  });
  const ERSIShapeFile zfile(z.Span(),
                            MapSpan(MapDbf({{"ID", 'N', 2}}, {"  1", "  2", "  3", "  4"})), u"");
  auto zlist = ERSIShapeList::CreateFromFile(zfile, &converter);
  EXPECT_EQ(zlist->Count(), 0);
  EXPECT_TRUE(zlist->IsValidMapRect(r));
  EXPECT_EQ(zfile.Record(0).PointsZ, std::vector<double>{3});
  EXPECT_EQ(zfile.Record(0).PointsM, std::vector<double>{4});
  EXPECT_EQ(zfile.Record(1).PointsZ, (std::vector<double>{5, 6, 7}));
  EXPECT_EQ(zfile.Record(1).ZMax, 7);
  EXPECT_EQ(zfile.Record(1).PointsM, (std::vector<double>{1, 0, 1}));
  EXPECT_EQ(zfile.Record(2).PointsZ.size(), 3u);
  EXPECT_TRUE(zfile.Record(2).PointsM.empty());
  EXPECT_TRUE(zfile.Record(3).PointsZ.empty());
  EXPECT_EQ(zfile.Record(3).PointsM, (std::vector<double>{9, 8}));
  // The accessors by kind; another kind is an invalid cast.
  EXPECT_EQ(zfile.GetPolyPartsCount(1), 2);
  EXPECT_EQ(zfile.GetPolyPointsCount(1, 0), 2);
  EXPECT_EQ(zfile.GetPolyPoint(1, 1, 0), (DoublePoint{2, 2}));
  EXPECT_EQ(zfile.GetMultiPointCount(3), 2);
  EXPECT_EQ(zfile.GetMultiPoint(3, 1), (DoublePoint{5, 6}));
  EXPECT_EQ(file.GetPoint(2), (DoublePoint{3, 4}));
  EXPECT_THROW(zfile.GetPoint(0), core::InvalidCastException);
  EXPECT_THROW(file.GetPolyPartsCount(0), core::InvalidCastException);

  // Encodings: ".cpg" names in any spelling ICU knows; IsUTF8 only for "UTF-8".
  const std::string cyr = MapDbf({{"N", 'C', 2}}, {std::string(" \xC4\xE0")});
  EXPECT_EQ(ERSIDBFFile(MapSpan(cyr), u"windows-1251\r\n", 1).GetLegendToString(0, 0), u"Да");
  EXPECT_EQ(ERSIDBFFile(MapSpan(cyr), u"", 1).GetLegendToString(0, 0), u"Äà");
  const std::string utf = MapDbf({{"N", 'C', 2}}, {std::string(" \xC3\xA9")});
  EXPECT_TRUE(ERSIDBFFile(MapSpan(utf), u"utf-8", 1).IsUTF8());
  EXPECT_EQ(ERSIDBFFile(MapSpan(utf), u"utf-8", 1).GetLegendToString(0, 0), u"é");
  EXPECT_FALSE(ERSIDBFFile(MapSpan(utf), u"UTF8", 1).IsUTF8());
  EXPECT_EQ(ERSIDBFFile(MapSpan(utf), u"UTF8", 1).GetLegendToString(0, 0), u"é");
  EXPECT_FALSE(ERSIDBFFile(MapSpan(utf), u"1252", 1).IsUTF8());
}

TEST(MapShapefileReaderTest, HostileFilesAreRefused) {
  const std::string dbf = MapDbf({{"ID", 'N', 2}}, {"  1", "  2"});
  struct Case {
    const char* what;
    std::function<void(ShpWriter&)> build;
  };
  const Case cases[] = {
      {"negative content length",
       [](ShpWriter& w) {
         w.Record(
             1, [](ShpWriter& c) { c.Point(1, 1); }, -4);
       }},
      {"content past the file",
       [](ShpWriter& w) {
         w.Record(
             1, [](ShpWriter& c) { c.Point(1, 1); }, 5000);
       }},
      {"content shorter than a point",
       [](ShpWriter& w) { w.Record(1, [](ShpWriter& c) { c.Little(1), c.Double(1); }); }},
      {"huge part count",
       [](ShpWriter& w) {
         w.Record(1, [](ShpWriter& c) {
           c.Little(3);
           for (int i = 0; i < 4; ++i) c.Double(0);
           c.Little(1 << 30), c.Little(2), c.Little(0), c.Double(0), c.Double(0), c.Double(1),
               c.Double(1);
         });
       }},
      {"descending part starts",
       [](ShpWriter& w) {
         w.Record(1, [](ShpWriter& c) {
           c.Little(3);
           for (int i = 0; i < 4; ++i) c.Double(0);
           c.Little(2), c.Little(2), c.Little(1), c.Little(0);
           for (int i = 0; i < 4; ++i) c.Double(i);
         });
       }},
      {"a record header cut off", [](ShpWriter& w) { w.bytes += std::string(2, '\0'); }},
  };
  for (const Case& c : cases) {
    ShpWriter shp;
    c.build(shp);
    EXPECT_THROW(ERSIShapeFile(shp.Span(), MapSpan(dbf), u""), core::Exception) << c.what;
  }
  // Tables: a record length of 0, a row cut off, a descriptor cut off.
  ShpWriter one;
  one.Record(1, [](ShpWriter& c) { c.Point(1, 1); });
  for (const std::string& bad :
       {MapDbf({{"ID", 'N', 2}}, {"  1"}, 0), MapDbf({{"ID", 'N', 2}}, {}).substr(0, 64) + " 1",
        std::string(40, '\0')})
    EXPECT_THROW(ERSIShapeFile(one.Span(), MapSpan(bad), u""), core::Exception);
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
  // A shapefile without its table: no shapes, the run goes on, the report says why.
  ShpWriter shp;
  shp.Record(1, [](ShpWriter& w) { w.Point(1, 2); });
  const String lone = files.Write(u"lone.shp", shp.bytes);
  const int32_t errors = r.report->Errors().Count();
  layer->SetMapFileName(lone);
  EXPECT_EQ(layer->Shapes()->Count(), 0);
  EXPECT_EQ(r.report->Errors().Count(), errors + 1);
  files.Write(u"lone.dbf", MapDbf({{"ID", 'N', 2}}, {"  7"}));
  layer->ReRead();
  ASSERT_EQ(layer->Shapes()->Count(), 1);
  EXPECT_EQ(layer->Shapes()->GetShape(0)->GetLegend(u"ID"), u"7");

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

TEST(MapFileLayerTest, NewLayerOffersTheFilesTagsOnce) {
  MapFiles files;
  const String path = files.Write(u"city.osm", kMapOsm);
  enginetest::EngineReport r;
  RegisterMapObjects();
  auto* view = new MapView(r.page);
  view->SetName(u"Map1");
  const auto addLayer = [&](const String& name) {
    return static_cast<MapFileLayer*>(
        view->AddLayer(LayerType::ltMapFile, false, name, r.report.get()));
  };
  // No chooser: the saved tags serve (none: every tagged element).
  LayerTagChooser previous = SetLayerTagChooser({});
  EXPECT_EQ(addLayer(path)->Shapes()->Count(), 5);

  int asked = 0;
  bool confirm = true;
  String offered;
  SetLayerTagChooser([&](const SumStringList& sums, platform::components::StringList& tags) {
    ++asked;
    offered.clear();
    for (int32_t i = 0; i < sums.Count(); ++i)
      offered += sums.Strings(i) + u"=" + core::IntToStr(sums.GetSum(i)) + u";";
    tags.Clear();
    tags.Add(u"building");
    return confirm;
  });
  // A layer added in the designer is asked with the file's sums; the chosen tags make the
  // shapes and are kept.
  MapFileLayer* chosen = addLayer(path);
  EXPECT_EQ(asked, 1);
  EXPECT_NE(offered.find(u"highway=4;"), String::npos) << core::U8(offered);
  ASSERT_EQ(chosen->Shapes()->Count(), 1);
  EXPECT_EQ(chosen->Shapes()->GetShape(0)->GetLegend(u"building"), u"yes");
  ASSERT_EQ(chosen->LayerTags().Count(), 1);
  ASSERT_NE(chosen->FileTags(), nullptr);
  // Reading again asks nothing.
  chosen->ReRead();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(chosen->Shapes()->Count(), 1);
  // Cancelled: the current tags stay.
  confirm = false;
  EXPECT_EQ(addLayer(path)->Shapes()->Count(), 5);
  EXPECT_EQ(asked, 2);
  // A layer read from a template asks nothing and keeps its saved tags.
  core::MemoryStream saved;
  r.report->SaveToStream(saved);
  saved.Seek(0, core::SeekOrigin::Begin);
  Report read;
  read.LoadFromStream(saved);
  auto* back = dynamic_cast<MapFileLayer*>(read.FindObject(chosen->Name()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(back->Shapes()->Count(), 1);
  SetLayerTagChooser(std::move(previous));
}

// Serves the OSM fixture for any link, and fails for links that ask for it.
class MapOsmProtocol : public CustomDataLinkProtocol {
 public:
  bool LoadBy(String& link, core::Stream& stream, void*) const override {
    if (link.find(u"fail") != String::npos) return false;
    const std::string text =
        link.find(u"bad") != String::npos ? "<osm><node id=\"1\" lat=\"x\"/>" : kMapOsm;
    stream.Write(text.data(), static_cast<int64_t>(text.size()));
    return true;
  }
};

TEST(MapFileLayerTest, DataLinkLoadsAnOSMDocumentOnData) {
  static const MapOsmProtocol protocol;
  DataLinkProtocols::Instance().Register(&protocol, u"maposm");
  enginetest::EngineReport r;
  RegisterMapObjects();
  auto* view = new MapView(r.page);
  view->SetName(u"Map1");
  auto* layer =
      static_cast<MapFileLayer*>(view->AddLayer(LayerType::ltMapFile, false, u"", r.report.get()));
  layer->GetDataLink().SetLink(u"maposm://city");
  layer->GetData();
  ASSERT_EQ(layer->Shapes()->Count(), 5);
  EXPECT_TRUE(layer->Shapes()->EmbeddedData());
  EXPECT_NE(view->OSMFiles().FileByName(u"maposm://city"), nullptr);
  // The link travels with the template.
  core::MemoryStream saved;
  r.report->SaveToStream(saved);
  saved.Seek(0, core::SeekOrigin::Begin);
  Report read;
  read.LoadFromStream(saved);
  auto* back = dynamic_cast<MapFileLayer*>(read.FindObject(layer->Name()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetDataLink().Link(), u"maposm://city");
  // A link that fails to load, or loads no OSM document, leaves the layer empty and
  // raises nothing.
  for (const char16_t* link : {u"maposm://fail", u"maposm://bad"}) {
    layer->GetDataLink().SetLink(link);
    EXPECT_NO_THROW(layer->GetData());
    EXPECT_EQ(layer->Shapes()->Count(), 0) << core::U8(link);
  }
  DataLinkProtocols::Instance().Unregister(u"maposm");
}

}  // namespace
}  // namespace qv::report
