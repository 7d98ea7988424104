// Map shapes and shape lists: bounds of multi-part shapes, the map rectangle from data,
// tags, thinning to whole pixels, canvas distances and inside tests by kind, the stream
// round trip of embedded shapes (pictures, legends, templates) and of adjustments over file
// shapes, damaged streams refused without change, and the reader choice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/stream.h"
#include "platform/components/filer.h"
#include "platform/fonts/font.h"
#include "platform/graphics/graphic.h"
#include "platform/imaging/bitmap.h"
#include "reports/maps/map_converter.h"
#include "reports/maps/map_shapes.h"

namespace qv::report {
namespace {

namespace pc = platform::components;
using foundation::PointF;
using foundation::RectF;

// A converter whose canvas is the map: extent (0, 0)-(100, 100) on 100 x 100 pixels, Y
// flipped.
struct MapShapesFixture {
  MapToCanvasCoordinateConverter converter;
  ShapeList list{&converter};
  MapShapesFixture() {
    converter.IncludeRect(RectF{0, 0, 100, 100});
    converter.SetCanvasSize({100, 100});
  }
  int32_t AddPoly(ShapeType type, DoublePointMatrix parts) {
    auto d = ShapeData::CreateEmpty(type, nullptr);
    d->Data() = std::move(parts);
    return list.AddShapeData(std::move(d));
  }
};

TEST(MapShapesTest, BoundsMapRectAndTags) {
  MapShapesFixture f;
  // The 30-unit part is the widest; the centre is that of the union.
  const int32_t i = f.AddPoly(ShapeType::stMultiPolygon,
                              {{{0, 0}, {10, 0}, {10, 5}}, {{40, 20}, {70, 20}, {70, 40}}});
  const ShapeData& d = *f.list.GetShape(i)->GetShapeData();
  EXPECT_EQ(d.WidestPartBounds().Left, 40);
  EXPECT_EQ(d.WidestPartBounds().Right, 70);
  EXPECT_EQ(d.ShapeCenter().X, 35);
  EXPECT_EQ(d.ShapeCenter().Y, 20);
  // Rectangles order their corners.
  auto r = ShapeData::CreateRect(nullptr, ShapeType::stEllipse, MakeDoubleRect(8, 9, 2, 3));
  r->CalcBounds();
  EXPECT_EQ(r->WidestPartBounds().Left, 2);
  EXPECT_EQ(r->WidestPartBounds().Bottom, 9);
  EXPECT_THROW(ShapeData::CreatePoly(ShapeType::stNone, nullptr, 2)->CalcBounds(), core::Exception);
  // Data without points keeps empty bounds and is never hit.
  const int32_t empty = f.AddPoly(ShapeType::stPolygon, {{}});
  EXPECT_EQ(f.list.CanvasDistance(empty, {0, 0}), kFarDistance);
  EXPECT_FALSE(f.list.IsInside(empty, {0, 0}));

  // A single point gives a square of side 0.00002; an empty list no rectangle.
  MapShapesFixture g;
  RectF mr;
  g.list.SetMapRectByData();
  EXPECT_FALSE(g.list.IsValidMapRect(mr));
  g.list.AddShapeData(ShapeData::CreatePoint(nullptr, 3, 4));
  g.list.SetMapRectByData();
  ASSERT_TRUE(g.list.IsValidMapRect(mr));
  EXPECT_NEAR(static_cast<double>(mr.Right - mr.Left), 0.00002, 1e-12);
  EXPECT_NEAR(static_cast<double>(mr.Top), 4 - 0.00001, 1e-12);

  // Layer tags are tag names, compared without regard to case.
  TaggedElement e;
  pc::StringList layerTags;
  EXPECT_TRUE(e.IsHaveAllTags(layerTags));
  EXPECT_TRUE(e.IsHaveAnyTag(layerTags));
  e.AddTag(u"highway", u"primary");
  layerTags.Add(u"HIGHWAY");
  EXPECT_TRUE(e.IsHaveAllTags(layerTags));
  layerTags.Clear();
  layerTags.Add(u"highway=primary");
  EXPECT_FALSE(e.IsHaveAnyTag(layerTags));

  // A fresh shape: zoom 1, no offsets, no value; the legend match is exact.
  pc::StringList tags;
  tags.Add(u"NAME=Gent");
  f.list.AddShapeData(ShapeData::CreatePoint(&tags, 1, 1));
  DoubleArray values = {1, 2};
  EXPECT_FALSE(f.list.IsGetValues(values));
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(f.list.GetShape(2)->Zoom(), 1);
  int32_t record = -1;
  EXPECT_TRUE(f.list.IsHasLegend(u"name", u"Gent", record));
  EXPECT_EQ(record, 2);
  EXPECT_FALSE(f.list.IsHasLegend(u"NAME", u"gent", record));
  EXPECT_EQ(record, f.list.Count());
}

TEST(MapShapesTest, ThinningToWholePixels) {
  MapShapesFixture f;
  // Tolerance 0 drops only exact repeats; halves round to even.
  const int32_t i = f.AddPoly(ShapeType::stPolyLine,
                              {{{0.5, 99.5}, {0.5, 99.5}, {2.5, 97.5}, {2.6, 97.5}, {10, 90}}});
  PointArray pts = {{-1, -1}};
  ASSERT_TRUE(f.list.IsCanvasPolyPoints(i, 0, 0, 0, pts));
  EXPECT_EQ(pts, (PointArray{{0, 0}, {2, 2}, {3, 2}, {10, 10}}));
  // A map tolerance of 0.1 drops (2.6, 97.5); a pixel tolerance of 3 then drops (2, 2).
  ASSERT_TRUE(f.list.IsCanvasPolyPoints(i, 0, 0.1L, 3, pts));
  EXPECT_EQ(pts, (PointArray{{0, 0}, {10, 10}}));
  // Equal distances are dropped too: a part that thins to one point gives false.
  const PointArray before = pts;
  EXPECT_FALSE(f.list.IsCanvasPolyPoints(i, 0, 20, 0, pts));
  EXPECT_EQ(pts, before);
}

TEST(MapShapesTest, CanvasDistanceAndInsideByKind) {
  MapShapesFixture f;
  // Canvas Y = 100 - map Y.
  struct KindCase {
    ShapeType type;
    DoublePointMatrix parts;
    PointF p;
    double distance;
    bool inside;
  };
  const DoublePointArray square = {{10, 90}, {30, 90}, {30, 70}, {10, 70}};
  DoublePointArray closed = square;
  closed.push_back(square.front());
  const KindCase cases[] = {
      {ShapeType::stPoint, {{{50, 50}}}, {53, 54}, 5, false},
      {ShapeType::stPolyLine, {square}, {20, 20}, 10, false},  // open: not inside
      {ShapeType::stPolyLine, {closed}, {20, 20}, 10, true},
      {ShapeType::stPolygon, {square}, {15, 20}, 5, true},
      {ShapeType::stRect, {{{10, 90}, {30, 70}}}, {20, 25}, 5, true},
      {ShapeType::stDiamond, {{{10, 90}, {30, 70}}}, {11, 11}, 5.656854249492381, false},
      {ShapeType::stEllipse, {{{10, 90}, {30, 70}}}, {40, 20}, 10, false},
      {ShapeType::stPicture, {{{10, 90}, {30, 70}}}, {20, 20}, 0, true},
      {ShapeType::stTemplate, {square}, {20, 20}, 14.142135623730951, true},
      {ShapeType::stMultiPoint, {{{0, 0}}, {{50, 50}}}, {50, 47}, 3, false},
      {ShapeType::stMultiPolyLine, {square, closed}, {20, 20}, 10, true},
      {ShapeType::stMultiPolygon, {{{80, 80}, {90, 80}, {90, 90}}, square}, {20, 19}, 9, true},
  };
  for (const KindCase& c : cases) {
    const int32_t i = f.AddPoly(c.type, c.parts);
    EXPECT_NEAR(static_cast<double>(f.list.CanvasDistance(i, c.p)), c.distance, 1e-6)
        << ShapeTypeName(c.type).size() << " " << static_cast<int>(c.type);
    EXPECT_EQ(f.list.IsInside(i, c.p), c.inside) << static_cast<int>(c.type);
  }
}

// With QV_MAP_FUZZ_SEEDS set, the streams the tests write become seeds of the map
// streams' fuzz target: the choice byte, a count byte, the stream.
void WriteMapFuzzSeed(uint8_t choice, const std::vector<uint8_t>& bytes) {
  static int seed = 0;
  if (const char* dir = std::getenv("QV_MAP_FUZZ_SEEDS")) {
    std::ofstream out(std::string(dir) + "/stream_" + std::to_string(seed++), std::ios::binary);
    out.put(static_cast<char>(choice)).put(2);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
}

// Writes a list and reads it into another, answering the bytes.
std::vector<uint8_t> WriteMapShapes(const ShapeList& list) {
  core::MemoryStream s;
  list.WriteDFM(s);
  std::vector<uint8_t> bytes(s.Data().begin(), s.Data().end());
  WriteMapFuzzSeed(0, bytes);
  return bytes;
}

void ReadMapShapes(ShapeList& list, const std::vector<uint8_t>& bytes) {
  core::MemoryStream s;
  s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  s.Seek(0, core::SeekOrigin::Begin);
  list.ReadDFM(s);
}

TEST(MapShapesTest, StreamRoundTripOfEmbeddedShapesAndAdjustments) {
  MapShapesFixture f;
  f.list.SetEmbeddedData(true);
  f.list.SetAdjustableShape(true);
  pc::StringList tags;
  tags.Add(u"NAME=Zürich");
  f.AddPoly(ShapeType::stMultiPolyLine, {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}, {9, 10}}});
  f.list.GetShape(0)->GetShapeData()->Tags().Assign(tags);
  f.list.GetShape(0)->SetValue(42.5L);
  f.list.GetShape(0)->SetZoom(1.5L);
  f.list.GetShape(0)->SetOffsetX(-3);
  auto legend = ShapeData::CreateRect(&tags, ShapeType::stLegend, MakeDoubleRect(0, 0, 20, 10));
  legend->GetFont()->SetName(u"Liberation Serif");
  legend->GetFont()->SetStyle(
      {platform::fonts::FontStyle::Bold, platform::fonts::FontStyle::Italic});
  legend->GetFont()->SetColor(0x123456);
  legend->LegendText()->Add(u"first line");
  legend->LegendText()->Add(u"second");
  f.list.AddShapeData(std::move(legend));
  auto picture = ShapeData::CreateRect(nullptr, ShapeType::stPicture, MakeDoubleRect(1, 1, 5, 5));
  picture->SetConstrainProportions(true);
  {
    platform::graphics::GraphicBitmap bitmap;
    bitmap.SetSize(3, 2);
    picture->GetPicture()->SetGraphic(&bitmap);
  }
  f.list.AddShapeData(std::move(picture));
  auto tmpl = ShapeData::CreatePoly(ShapeType::stTemplate, nullptr, 3);
  tmpl->SetTemplateName(u"Stage");
  f.list.AddShapeData(std::move(tmpl));
  f.list.SetMapRectByData();

  const std::vector<uint8_t> bytes = WriteMapShapes(f.list);
  MapToCanvasCoordinateConverter other;
  ShapeList back(&other);
  back.SetAdjustableShape(true);
  ReadMapShapes(back, bytes);
  ASSERT_EQ(back.Count(), 4);
  EXPECT_TRUE(back.EmbeddedData());
  EXPECT_NE(dynamic_cast<AdjustableShape*>(back.GetShape(0)), nullptr);
  const ShapeData& d0 = *back.GetShape(0)->GetShapeData();
  EXPECT_EQ(d0.GetShapeType(), ShapeType::stMultiPolyLine);
  EXPECT_EQ(d0.MultiLine(1, 2), (DoublePoint{9, 10}));
  EXPECT_EQ(d0.GetLegend(u"NAME"), u"Zürich");
  EXPECT_EQ(back.GetShape(0)->Value(), 42.5L);
  EXPECT_EQ(back.GetShape(0)->Zoom(), 1.5L);
  EXPECT_EQ(back.GetShape(0)->OffsetX(), -3);
  EXPECT_TRUE(back.GetShape(1)->IsValueEmpty());
  const ShapeData& d1 = *back.GetShape(1)->GetShapeData();
  EXPECT_EQ(d1.GetFont()->Name(), u"Liberation Serif");
  EXPECT_TRUE(d1.GetFont()->Style().Has(platform::fonts::FontStyle::Italic));
  EXPECT_TRUE(d1.GetFont()->Style().Has(platform::fonts::FontStyle::Bold));
  EXPECT_EQ(d1.GetFont()->Color(), 0x123456u);
  EXPECT_EQ(d1.LegendText()->Text(), u"first line\r\nsecond\r\n");
  const ShapeData& d2 = *back.GetShape(2)->GetShapeData();
  EXPECT_TRUE(d2.ConstrainProportions());
  EXPECT_EQ(d2.GetPicture()->Width(), 3);
  EXPECT_EQ(back.GetShape(3)->GetShapeData()->TemplateName(), u"Stage");
  RectF a, b;
  ASSERT_TRUE(back.IsValidMapRect(b));
  f.list.IsValidMapRect(a);
  EXPECT_EQ(a.Left, b.Left);
  EXPECT_EQ(a.Bottom, b.Bottom);

  // Not embedded: only the adjustments and tags travel, onto the shapes from the file.
  f.list.SetEmbeddedData(false);
  const std::vector<uint8_t> adjustments = WriteMapShapes(f.list);
  MapShapesFixture file;
  file.AddPoly(ShapeType::stMultiPolyLine, {{{1, 2}, {3, 4}}});
  file.AddPoly(ShapeType::stPolygon, {{{0, 0}, {1, 0}, {1, 1}}});
  ReadMapShapes(file.list, adjustments);
  ASSERT_EQ(file.list.Count(), 2);
  EXPECT_EQ(file.list.GetShape(0)->Zoom(), 1.5L);
  EXPECT_EQ(file.list.GetShape(0)->GetLegend(u"NAME"), u"Zürich");
  EXPECT_EQ(file.list.GetShape(1)->GetShapeType(), ShapeType::stPolygon);
}

TEST(MapShapesTest, DamagedStreamsRaiseAndLeaveTheList) {
  MapShapesFixture f;
  f.list.SetEmbeddedData(true);
  f.AddPoly(ShapeType::stPolygon, {{{0, 0}, {1, 0}, {1, 1}}});
  const std::vector<uint8_t> good = WriteMapShapes(f.list);
  // A count the bytes cannot hold: the shape count at its first byte after the header
  // values, patched to a 32-bit value of two billion.
  struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Damage> damages;
  damages.push_back({"truncated", {good.begin(), good.end() - 5}});
  // Every 8-bit integer value rewritten as a huge 32-bit one: shape, part, point and tag
  // counts each in turn.
  for (size_t at = 0; at + 1 < good.size(); ++at) {
    if (good[at] != static_cast<uint8_t>(pc::ValueType::Int8)) continue;
    std::vector<uint8_t> b(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at));
    b.push_back(static_cast<uint8_t>(pc::ValueType::Int32));
    for (uint8_t x : {0x00, 0x94, 0x35, 0x77}) b.push_back(x);
    b.insert(b.end(), good.begin() + static_cast<std::ptrdiff_t>(at) + 2, good.end());
    damages.push_back({"huge count", std::move(b)});
  }
  ASSERT_GT(damages.size(), 4u);
  for (const Damage& d : damages) {
    MapShapesFixture g;
    g.list.SetEmbeddedData(true);
    g.AddPoly(ShapeType::stPoint, {{{7, 7}}});
    try {
      ReadMapShapes(g.list, d.bytes);
    } catch (const pc::ReadError&) {
      EXPECT_EQ(g.list.Count(), 1) << d.what;
      EXPECT_EQ(g.list.GetShape(0)->GetShapeType(), ShapeType::stPoint) << d.what;
      continue;
    }
    // A rewritten value that is not a count (the kind, a coordinate) may read fine.
    EXPECT_STRNE(d.what, "truncated");
  }
}

TEST(MapShapesTest, ReaderChoiceByFileKind) {
  struct Case {
    const char16_t* name;
    MapFileKind kind;
  };
  for (const Case& c :
       {Case{u"/maps/Europe.OSM", MapFileKind::OSM}, Case{u"track.gpx", MapFileKind::GPX},
        Case{u"/a.b/countries.SHP", MapFileKind::ERSIShapefile},
        Case{u"x.json", MapFileKind::GeoJSON}, Case{u"x.GeoJSON", MapFileKind::GeoJSON},
        Case{u"x.topojson", MapFileKind::GeoJSON}, Case{u"/a.shp/readme", MapFileKind::None},
        Case{u"x.kml", MapFileKind::None}})
    EXPECT_EQ(MapFileKindOf(c.name), c.kind) << core::U8(c.name);
}

}  // namespace
}  // namespace qv::report
