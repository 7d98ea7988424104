// The geodata layer: WKT polygons with holes, multipolygons, multipoints with and without
// inner parentheses, unknown keywords; WKB in both byte orders, type 1001, hostile counts;
// a dataset's geometry column with its fields as attributes and colours.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "reports/maps/map_geodata_layer.h"
#include "reports/maps/map_view.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report {
namespace {

// Loads WKT and WKB samples from memory streams into shape lists and checks types, parts, points
// and error messages, then drives a map layer from a dataset whose events serve such text. MapWKT
// and MapWKB each fill a new list; their converters are static because the returned list was built
// with the converter's address. MapWKBPoint supplies the binary input in either byte order.
std::unique_ptr<ShapeList> MapWKT(const std::string& text, bool wide = false) {
  static MapToCanvasCoordinateConverter converter;
  auto list = std::make_unique<ShapeList>(&converter);
  std::string bytes;
  for (char c : text) {
    bytes.push_back(c);
    // A zero after each character makes little-endian two-byte text, which is right for ASCII
    // samples only.
    if (wide) bytes.push_back('\0');
  }
  core::MemoryStream s(bytes.data(), bytes.size());
  LoadWKTShape(s, wide, platform::components::StringList(), *list);
  return list;
}

// Builds 21 bytes: the order mark (0 big, 1 little), a four-byte type and two doubles. The big
// form copies each value's bytes backwards, which presumes a little-endian host.
std::string MapWKBPoint(bool big, double x, double y, uint32_t type = 1) {
  std::string b(1, big ? '\0' : '\1');
  auto put = [&](const void* p, size_t n) {
    const auto* c = static_cast<const char*>(p);
    for (size_t i = 0; i < n; ++i) b.push_back(c[big ? n - 1 - i : i]);
  };
  put(&type, 4);
  put(&x, 8);
  put(&y, 8);
  return b;
}

std::unique_ptr<ShapeList> MapWKB(const std::string& bytes) {
  static MapToCanvasCoordinateConverter converter;
  auto list = std::make_unique<ShapeList>(&converter);
  core::MemoryStream s(bytes.data(), bytes.size());
  LoadWKBShape(s, platform::components::StringList(), *list);
  return list;
}

TEST(MapGeodataTest, WellKnownTextAndBinary) {
  auto holed =
      MapWKT("POLYGON ((30 10, 40 40, 20 40, 10 20, 30 10), (20 30, 35 35, 30 20, 20 30))");
  ASSERT_EQ(holed->Count(), 1);
  EXPECT_EQ(holed->GetShape(0)->GetShapeType(), ShapeType::stPolygon);
  EXPECT_EQ(holed->GetShape(0)->PartCount(), 2);
  // The arguments are part, then point: the hole is part 1, and its second point is 35 35.
  EXPECT_EQ(holed->GetShape(0)->GetShapeData()->MultiLine(1, 1), (DoublePoint{35, 35}));
  auto multi =
      MapWKT("MULTIPOLYGON (((30 20, 45 40, 10 40, 30 20)), ((15 5, 40 10, 10 20, 5 10, 15 5)))");
  EXPECT_EQ(multi->GetShape(0)->GetShapeType(), ShapeType::stMultiPolygon);
  EXPECT_EQ(multi->GetShape(0)->PartCount(), 2);
  // The repeated closing point is counted, so four corners give 5.
  EXPECT_EQ(multi->GetShape(0)->GetShapeData()->MultiLineCount(1), 5);
  for (const char* text :
       {"MULTIPOINT (10 40, 40 30, 20 20)", "MULTIPOINT ((10 40), (40 30), (20 20))"}) {
    auto points = MapWKT(text);
    EXPECT_EQ(points->GetShape(0)->GetShapeType(), ShapeType::stMultiPoint) << text;
    EXPECT_EQ(points->GetShape(0)->GetShapeData()->MultiPointCount(), 3) << text;
  }
  auto line = MapWKT("LINESTRING (-1.5 2, +3 4.25)", true);  // two-byte characters
  EXPECT_EQ(line->GetShape(0)->GetShapeData()->MultiLine(0, 0), (DoublePoint{-1.5, 2}));
  EXPECT_EQ(line->GetShape(0)->GetShapeData()->MultiLine(0, 1), (DoublePoint{3, 4.25}));
  EXPECT_EQ(MapWKT("MULTILINESTRING ((1 1, 2 2), (3 3, 4 4, 5 5))")->GetShape(0)->PartCount(), 2);
  // Comma decimals, told from point separators by the first number: a comma right after it
  // with a digit next can only be a decimal one; without that mark a comma always separates.
  struct {
    const char* text;
    std::vector<DoublePoint> points;
  } const commaCases[] = {
      {"POINT (1,5 -2,25)", {{1.5, -2.25}}},
      {"LINESTRING (1,5 2,5, 3,5 4)", {{1.5, 2.5}, {3.5, 4}}},
      {"LINESTRING(1 2,3 4)", {{1, 2}, {3, 4}}},
      {"LINESTRING (1.5 2,3.5 4)", {{1.5, 2}, {3.5, 4}}},
  };
  // In the second case 1,5 marks decimal commas, so 2,5 is one number and the comma before the
  // space separates points. In the third a space follows the first 1, so the comma in 2,3
  // separates. Each text runs in both character widths.
  for (const auto& k : commaCases) {
    for (bool wide : {false, true}) {
      auto shapes = MapWKT(k.text, wide);
      // An assertion that stops the test, since the shape at index 0 is read next.
      ASSERT_EQ(shapes->Count(), 1) << k.text;
      const ShapeData& d = *shapes->GetShape(0)->GetShapeData();
      // A point's position is read through Point(), so the line checks below are skipped for it.
      if (shapes->GetShape(0)->GetShapeType() == ShapeType::stPoint) {
        EXPECT_EQ(d.Point(), k.points[0]) << k.text;
        continue;
      }
      ASSERT_EQ(d.MultiLineCount(0), static_cast<int32_t>(k.points.size())) << k.text;
      for (size_t i = 0; i < k.points.size(); ++i)
        EXPECT_EQ(d.MultiLine(0, static_cast<int32_t>(i)), k.points[i]) << k.text;
    }
  }
  EXPECT_EQ(MapWKT("")->Count(), 0);
  // EXPECT_THROW would not show the message, so the exception is caught by hand; ADD_FAILURE is
  // reached only when nothing was thrown.
  try {
    MapWKT("CIRCULARSTRING (1 0, 0 1, -1 0)");
    ADD_FAILURE() << "no error";
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"Unknown Geometry: CIRCULARSTRING");
  }

  // Both byte orders give the same point; type 1001 (a point with Z) is refused.
  auto big = MapWKB(MapWKBPoint(true, 12.5, -3));
  auto little = MapWKB(MapWKBPoint(false, 12.5, -3));
  EXPECT_EQ(big->GetShape(0)->GetShapeData()->Point(),
            little->GetShape(0)->GetShapeData()->Point());
  EXPECT_EQ(big->GetShape(0)->GetShapeData()->Point(), (DoublePoint{12.5, -3}));
  try {
    MapWKB(MapWKBPoint(false, 1, 2, 1001));
    ADD_FAILURE() << "no error";
  } catch (const core::Exception& e) {
    EXPECT_EQ(e.Message(), u"Unknown Geometry: 1001");
  }
  // A line string of a huge count, a cut-off point: the reader's error, no allocation.
  std::string huge = "\x01";
  // The explicit lengths keep the zero bytes inside the literals. The count reads as 0x0FFFFFFF,
  // 268435455 points or about 4.3 GB of coordinates, and the data ends right after it.
  huge += std::string("\x02\0\0\0", 4) + std::string("\xFF\xFF\xFF\x0F", 4);
  EXPECT_THROW(MapWKB(huge), core::Exception);
  // Twelve bytes hold the order mark, the type and seven of the eight bytes of X.
  EXPECT_THROW(MapWKB(MapWKBPoint(false, 1, 2).substr(0, 12)), core::Exception);
}

TEST(MapGeodataTest, LayerFromADatasetColumn) {
  enginetest::EngineReport r;
  RegisterMapObjects();
  auto* view = new MapView(r.page);
  view->SetBounds(0, 0, 100, 100);
  UserDataSet* rows = r.AddData(u"Geo", 3);
  platform::components::StringList fields;
  for (const char16_t* f : {u"ID", u"SHAPE", u"BORDER", u"TEXT"}) fields.Add(f);
  rows->SetFields(fields);
  const char* shapes[] = {"POINT (1 2)", "LINESTRING (0 0, 5 5)", "POLYGON ((0 0, 4 0, 4 4, 0 0))"};
  const char16_t* borders[] = {u"255", u"red", u"$FF00"};
  // The handlers capture locals by reference, so each GetData call must happen while these arrays
  // are in scope. RecNo counts from 0 here, and SHAPE gets no value because it is served as a blob
  // below.
  rows->OnGetValue = [&](const core::String& name, core::Variant& value) {
    if (name == u"ID") value = core::Variant(rows->RecNo() + 1);
    if (name == u"BORDER") value = core::Variant(core::String(borders[rows->RecNo() % 3]));
    if (name == u"TEXT") value = core::Variant(core::U16(shapes[rows->RecNo() % 3]));
  };
  // TEXT returns the same strings as SHAPE; this answer is what sets the two columns apart in the
  // later check.
  rows->OnIsBlobField = [](DataSet&, const core::String& field) { return field == u"SHAPE"; };
  rows->OnGetBlobValue = [&](DataSet&, const core::String&, platform::components::Object* target) {
    const std::string text = shapes[rows->RecNo() % 3];
    // The cast relies on the target being a BlobStream. The text goes in as single bytes without a
    // terminator.
    static_cast<BlobStream*>(target)->Stream.WriteBuffer(text.data(),
                                                         static_cast<int64_t>(text.size()));
  };
  auto* layer = static_cast<MapGeodataLayer*>(
      view->AddLayer(LayerType::ltGeodata, false, {}, r.report.get()));
  // The dataset and column names are set before GetData, which loads the shapes from them.
  layer->SetMapDataSet(rows);
  layer->DataColumn = u"SHAPE";
  layer->BorderColorColumn = u"BORDER";
  layer->GetData();
  ASSERT_EQ(layer->Shapes()->Count(), 3);
  EXPECT_EQ(layer->Shapes()->GetShape(2)->GetShapeType(), ShapeType::stPolygon);
  uint32_t color = 0;
  ASSERT_TRUE(layer->GetShapeBorderColor(0, color));
  EXPECT_EQ(color, 255u);
  EXPECT_FALSE(layer->GetShapeBorderColor(1, color));  // "red" is no number
  // The dollar sign marks hexadecimal, so $FF00 is 65280, while the plain 255 above is decimal.
  ASSERT_TRUE(layer->GetShapeBorderColor(2, color));
  EXPECT_EQ(color, 0xFF00u);
  RectF mr;
  EXPECT_TRUE(layer->Shapes()->IsValidMapRect(mr));
  // A plain text column gives no shapes; in the designer nothing is loaded.
  layer->DataColumn = u"TEXT";
  layer->GetData();
  EXPECT_EQ(layer->Shapes()->Count(), 0);
  // Back to the column that gave three shapes, so the zero count below comes from design mode and
  // not from the column.
  layer->DataColumn = u"SHAPE";
  layer->SetIsDesigning(true);
  layer->GetData();
  EXPECT_EQ(layer->Shapes()->Count(), 0);
}

}  // namespace
}  // namespace qv::report
