// The map layers and the map view: per-key aggregation, the application layer's points
// from a dataset, hits at 7.9 and 8.1 pixels with and without the hit grid, overlapping
// polygons, palettes, hollow fills, point labels by zoom, clipping, zoom clamps, the
// wheel about the centre, the aspect ratio, legends at their docks, polygon templates
// over named points, and a map through a template and a prepared report.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/stream.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/metafile_emf.h"
#include "platform/graphics/metafile_play.h"
#include "reports/maps/map_application_layer.h"
#include "reports/maps/map_interactive_layer.h"
#include "reports/maps/map_templates.h"
#include "reports/maps/map_view.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report {
namespace {

namespace pg = platform::graphics;
using foundation::PointF;
using foundation::RectF;

const bool kMapObjectsRegistered = [] {
  RegisterMapObjects();
  return true;
}();

TEST(MapLayerTest, AggregationPerKey) {
  struct Case {
    MapOperation op;
    long double ofThree, ofNone;
  };
  for (const Case& c : {Case{MapOperation::opSum, 15, 0}, Case{MapOperation::opAverage, 5, 0},
                        Case{MapOperation::opMin, 3, 0}, Case{MapOperation::opMax, 7, 0},
                        Case{MapOperation::opCount, 3, 0}}) {
    OperationCalculator none(c.op), three(c.op);
    for (long double v : {3.0L, 7.0L, 5.0L}) three.Add(v);
    EXPECT_EQ(three.Get(), c.ofThree) << static_cast<int>(c.op);
    EXPECT_EQ(none.Get(), c.ofNone) << static_cast<int>(c.op);
  }
  // Keys differing only in case are one key.
  ValuesList list(MapOperation::opSum);
  list.AddValue(u"Gent", 1);
  list.AddValue(u"GENT", 2);
  list.AddValue(u"Brugge", 10);
  int32_t at = -1;
  ASSERT_TRUE(list.Find(u"gent", at));
  EXPECT_EQ(list.GetOperationCalculator(at).Get(), 3);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.MinValue(), 3);
  EXPECT_EQ(list.MaxValue(), 10);
  // The designer's samples repeat on every draw and lie in [1, 1000).
  EXPECT_EQ(MapDesignSampleValue(4), MapDesignSampleValue(4));
  EXPECT_NE(MapDesignSampleValue(4), MapDesignSampleValue(5));
  EXPECT_GE(MapDesignSampleValue(0), 1);
  EXPECT_LT(MapDesignSampleValue(0), 1000);
}

// A report page with a 100 x 100 map view.
struct MapOnPage {
  enginetest::EngineReport r;
  MapView* view = new MapView(r.page);
  MapOnPage() {
    (void)kMapObjectsRegistered;
    view->SetName(u"Map1");
    view->SetBounds(0, 0, 100, 100);
    view->SetMercatorProjection(false);
  }
  MapInteractiveLayer* Interactive() {
    return static_cast<MapInteractiveLayer*>(
        view->AddLayer(LayerType::ltInteractive, false, {}, nullptr));
  }
};

TEST(MapLayerTest, ApplicationPointsFromADataset) {
  MapOnPage m;
  UserDataSet* rows = m.r.AddData(u"Rows", 6);
  struct Row {
    core::Variant Lat, Lon, Label, Value, Pass;
  };
  const Row data[] = {
      {core::Variant(45.5), core::Variant(19.1), core::Variant(u"first"), core::Variant(2),
       core::Variant(true)},
      {core::Variant(45.5), core::Variant(19.1), core::Variant(u"second"), core::Variant(3),
       core::Variant(true)},
      // The same place written with a trailing zero is another location.
      {core::Variant(u"45.50"), core::Variant(19.1), core::Variant(u"third"), core::Variant(4),
       core::Variant(true)},
      {core::Variant(10), core::Variant::Null(), core::Variant(u"no longitude"), core::Variant(5),
       core::Variant(true)},
      {core::Variant(1), core::Variant(1), core::Variant(u"filtered"), core::Variant(6),
       core::Variant(false)},
      {core::Variant(1), core::Variant(1), core::Variant(u"no value"), core::Variant::Null(),
       core::Variant(true)},
  };
  m.r.report->OnGetValue = [rows, &data](const core::String& name, core::Variant& value) {
    const Row& row = data[rows->RecNo() % 6];
    if (name == u"Lat") value = row.Lat;
    if (name == u"Lon") value = row.Lon;
    if (name == u"Label") value = row.Label;
    if (name == u"Value") value = row.Value;
    if (name == u"Pass") value = row.Pass;
  };
  auto* layer = static_cast<ApplicationLayer*>(
      m.view->AddLayer(LayerType::ltApplication, false, {}, nullptr));
  EXPECT_EQ(layer->Name(), u"ApplicationLayer1");
  layer->SetDataSet(rows);
  layer->LatitudeValue = u"Lat";
  layer->LongitudeValue = u"Lon";
  layer->LabelValue = u"Label";
  layer->AnalyticalValue = u"Value";
  layer->Filter = u"Pass";
  layer->LabelKind = MapLabelKind::mlName;
  m.view->GetData();
  ShapeList& shapes = *layer->Shapes();
  ASSERT_EQ(shapes.Count(), 2);
  EXPECT_EQ(shapes.GetShape(0)->GetLegend(u"NAME"), u"first");
  EXPECT_EQ(shapes.GetShape(0)->Value(), 5);
  EXPECT_EQ(shapes.GetShape(0)->GetShapeData()->Point(), (DoublePoint{19.1, 45.5}));
  EXPECT_EQ(shapes.GetShape(1)->GetLegend(u"LOCATION"), u"45.50:19.1");
  EXPECT_EQ(shapes.GetShape(1)->Value(), 4);
  EXPECT_EQ(layer->LabelText(0), u"first");
  EXPECT_EQ(rows->RecNo(), 0);  // back on the first record
  // Application points are never selected; a second GetData rebuilds them.
  EXPECT_FALSE(layer->IsInclude({0, 0}));
  m.view->GetData();
  EXPECT_EQ(layer->Shapes()->Count(), 2);
}

TEST(MapLayerTest, HitsAtTheThresholdWithAndWithoutTheGrid) {
  for (const bool grid : {true, false}) {
    MapOnPage m;
    MapInteractiveLayer& layer = *m.Interactive();
    layer.SetUseHitGrid(grid);
    // Two overlapping squares and a point; canvas = map with Y flipped.
    auto square = [](double l, double t, double r, double b) {
      auto d = ShapeData::CreatePoly(ShapeType::stPolygon, nullptr, 4);
      d->Data()[0] = {{l, t}, {r, t}, {r, b}, {l, b}};
      return d;
    };
    layer.AddShape(square(10, 10, 60, 60));
    layer.AddShape(square(40, 40, 90, 90));
    layer.AddShape(ShapeData::CreatePoint(nullptr, 20, 80));
    layer.Shapes()->SetMapRect(0, 100, 0, 100);
    m.view->SetUpConverter(1, 1);
    layer.BuildGraphic(m.view->CanvasSize(1, 1), false);
    const PointF point = m.view->Converter().Transform(20, 80);
    EXPECT_TRUE(layer.IsInclude({point.X + 7.9L, point.Y}));
    EXPECT_EQ(layer.SelectedShapeIndex(), 2);
    EXPECT_FALSE(layer.IsInclude({point.X + 8.1L, point.Y}));
    EXPECT_EQ(layer.SelectedShapeIndex(), -1);
    // Inside both squares the later one wins.
    EXPECT_TRUE(layer.IsInclude(m.view->Converter().Transform(50, 50)));
    EXPECT_EQ(layer.SelectedShapeIndex(), 1) << grid;
    EXPECT_TRUE(layer.IsInclude(m.view->Converter().Transform(15, 15)));
    EXPECT_EQ(layer.SelectedShapeIndex(), 0);
    // The editor picks the nearest shape within its threshold.
    EXPECT_FALSE(layer.IsSelectEditedShape({point.X + 30, point.Y}, 5));
    EXPECT_FALSE(layer.IsEditing());
    EXPECT_TRUE(layer.IsSelectEditedShape({point.X + 3, point.Y}, 5));
    EXPECT_TRUE(layer.IsHiddenShape(2));
    layer.CancelEditedShape(true);
    EXPECT_FALSE(layer.IsHiddenShape(2));
  }
}

// The view drawn at scale 1 at (0, 0) of a white canvas.
std::unique_ptr<pg::ImageCanvas> DrawMap(MapView& view) {
  auto canvas = std::make_unique<pg::ImageCanvas>(120, 120);
  view.Draw(*canvas, 1, 1, 0, 0);
  return canvas;
}

int32_t MapTextRecords(const pg::EmfMetafile& emf) {
  int32_t n = 0;
  for (const pg::EmfRecord& r : emf.Records()) n += r.Type == 84;  // EMR_EXTTEXTOUTW
  return n;
}

TEST(MapLayerTest, PaletteHollowFillLabelsAndClipping) {
  MapOnPage m;
  MapInteractiveLayer& layer = *m.Interactive();
  // Ten squares in a row, 10 units apart.
  for (int i = 0; i < 10; ++i) {
    auto d = ShapeData::CreatePoly(ShapeType::stPolygon, nullptr, 4);
    d->Data()[0] = {{i * 10.0 + 1, 41}, {i * 10.0 + 9, 41}, {i * 10.0 + 9, 59}, {i * 10.0 + 1, 59}};
    layer.AddShape(std::move(d));
  }
  layer.Shapes()->SetMapRect(0, 100, 0, 100);
  layer.Palette = MapPalette::mpEarth;
  layer.DefaultShapeStyle().BorderStyle = static_cast<uint8_t>(pg::PenStyle::Clear);
  auto c = DrawMap(*m.view);
  EXPECT_EQ(c->Pixel(95, 50), 0x0B86B8u);  // shape 9
  EXPECT_EQ(c->Pixel(5, 50), 0x0080FFu);
  // Colour ranges win over the palette.
  layer.ColorRanges().SetRangeCount(2);
  for (int i = 0; i < 10; ++i) layer.Shapes()->GetShape(i)->SetValue(i);
  layer.ColorRanges().Fill({0, 9});
  c = DrawMap(*m.view);
  EXPECT_EQ(c->Pixel(5, 50), layer.ColorRanges().StartColor);
  layer.ColorRanges().SetRangeCount(0);

  // No fill: outlines only.
  layer.Palette = MapPalette::mpNone;
  layer.DefaultShapeStyle().FillColor = kMapColorNone;
  layer.DefaultShapeStyle().BorderStyle = static_cast<uint8_t>(pg::PenStyle::Solid);
  c = DrawMap(*m.view);
  EXPECT_EQ(c->Pixel(5, 50), 0xFFFFFFu);
  EXPECT_EQ(c->Pixel(1, 50), 0u);

  // Point labels appear from the zoom given; a label wider than its polygon is dropped.
  MapOnPage p;
  MapInteractiveLayer& points = *p.Interactive();
  platform::components::StringList tags;
  tags.Add(u"NAME=Spot");
  points.AddShape(ShapeData::CreatePoint(&tags, 50, 50));
  tags.Clear();
  tags.Add(u"NAME=A rather long name for a small square");
  auto small = ShapeData::CreatePoly(ShapeType::stPolygon, &tags, 4);
  small->Data()[0] = {{10, 10}, {12, 10}, {12, 12}, {10, 12}};
  points.AddShape(std::move(small));
  points.Shapes()->SetMapRect(0, 100, 0, 100);
  points.LabelColumn = u"NAME";
  points.LabelKind = MapLabelKind::mlName;
  points.PointLabelsVisibleAtZoom = 2;
  DrawMap(*p.view);
  EXPECT_EQ(MapTextRecords(*points.VectorGraphic()), 0);
  p.view->SetZoom(2);
  DrawMap(*p.view);
  EXPECT_EQ(MapTextRecords(*points.VectorGraphic()), 1);
  // mlNameAndValue without a name: the value alone.
  points.LabelKind = MapLabelKind::mlNameAndValue;
  points.LabelColumn = u"NONE";
  points.Shapes()->GetShape(0)->SetValue(2.5L);
  EXPECT_EQ(points.LabelText(0), u"2.50");

  // Clipped drawing leaves out what lies outside the view.
  p.view->SetZoom(1);
  p.view->OffsetX = -60;  // the point at x 50 lies left of the view
  pg::ImageCanvas clipped(120, 120);
  p.view->DrawClipped(clipped, 1, 1, 0, 0);
  int32_t ellipses = 0;
  for (const pg::EmfRecord& r : points.VectorGraphic()->Records())
    ellipses += r.Type == 42;  // EMR_ELLIPSE
  EXPECT_EQ(ellipses, 0);
  p.view->OffsetX = 0;
  p.view->DrawClipped(clipped, 1, 1, 0, 0);
  ellipses = 0;
  for (const pg::EmfRecord& r : points.VectorGraphic()->Records()) ellipses += r.Type == 42;
  EXPECT_EQ(ellipses, 1);

  // A shape of no kind stops the picture.
  points.Shapes()->AddShapeData(ShapeData::CreatePoint(nullptr, 1, 1));
  points.Shapes()->GetShape(2)->SetShapeData(ShapeData::CreatePoly(ShapeType::stNone, nullptr, 1));
  EXPECT_THROW(points.BuildGraphic({100, 100}, false), core::Exception);
}

TEST(MapViewTest, ZoomClampsWheelAndAspect) {
  MapOnPage m;
  m.view->SetZoom(100);
  EXPECT_EQ(m.view->Zoom(), 50);
  m.view->SetMinZoom(3);
  EXPECT_EQ(m.view->MinZoom(), 1);
  m.view->SetMaxZoom(0.5L);
  EXPECT_EQ(m.view->MaxZoom(), 1);
  m.view->SetMaxZoom(50);

  // The wheel zooms by 1.1 and 1/1.1 and keeps the map point at the view's centre.
  m.view->SetZoom(2);
  m.view->OffsetX = -30;
  m.view->OffsetY = -10;
  auto centre = [&] {
    return PointF{(m.view->Width() / 2 - m.view->OffsetX) / m.view->Zoom(),
                  (m.view->Height() / 2 - m.view->OffsetY) / m.view->Zoom()};
  };
  const PointF before = centre();
  InteractiveEventsParams p;
  p.EventSender = EventSenderKind::Preview;
  m.view->MouseWheel({}, 120, {50, 50}, p);
  EXPECT_NEAR(static_cast<double>(m.view->Zoom()), 2.2, 1e-12);
  EXPECT_NEAR(static_cast<double>(centre().X), static_cast<double>(before.X), 1e-9);
  EXPECT_NEAR(static_cast<double>(centre().Y), static_cast<double>(before.Y), 1e-9);
  m.view->MouseWheel({}, -120, {50, 50}, p);
  EXPECT_NEAR(static_cast<double>(m.view->Zoom()), 2, 1e-12);
  EXPECT_TRUE(p.Refresh);

  // An empty zoom rectangle counts as 1 x 1: the factor is the view's size.
  m.view->SetZoom(1);
  m.view->ZoomByRect(RectF{40, 40, 40, 40});
  EXPECT_EQ(m.view->Zoom(), 50);  // 100 clamped
  EXPECT_EQ(m.view->OffsetX, 50 - 40 * 50);

  // A map twice as wide as high in a square view: full width, half height.
  MapOnPage a;
  MapInteractiveLayer& layer = *a.Interactive();
  layer.AddShape(ShapeData::CreatePoint(nullptr, 0, 0));
  layer.Shapes()->SetMapRect(0, 20, 0, 10);
  a.view->SetUpConverter(1, 1);
  const PointF size = a.view->CanvasSize(1, 1);
  EXPECT_EQ(size.X, 100);
  EXPECT_EQ(size.Y, 50);
  a.view->KeepAspectRatio = false;
  EXPECT_EQ(a.view->CanvasSize(1, 1).Y, 100);
  // Only suitable layers allow Mercator (points never reach out of the band); an empty list
  // is suitable.
  MapOnPage e;
  EXPECT_TRUE(e.view->Layers().IsMercatorSuitable());
  layer.AddShape(ShapeData::CreatePoint(nullptr, 0, 89));
  EXPECT_TRUE(a.view->Layers().IsMercatorSuitable());
  auto polar = ShapeData::CreatePoly(ShapeType::stPolyLine, nullptr, 2);
  polar->Data()[0] = {{0, 86}, {10, 89}};  // wholly beyond the band
  layer.AddShape(std::move(polar));
  EXPECT_FALSE(a.view->Layers().IsMercatorSuitable());
}

TEST(MapViewTest, LegendsAtTheirDocks) {
  MapOnPage m;
  for (int l = 0; l < 2; ++l) {
    MapInteractiveLayer& layer = *m.Interactive();
    layer.AddShape(ShapeData::CreatePoint(nullptr, 10 + l, 10));
    layer.Shapes()->SetMapRect(0, 100, 0, 100);
    layer.Shapes()->GetShape(0)->SetValue(l);
    layer.ColorRanges().SetRangeCount(2);
    layer.ColorRanges().Fill({0, 1});
  }
  m.view->ColorScale().FillColor = 0x123456;
  m.view->ColorScale().Dock = ScaleDock::sdTopLeft;
  auto c = DrawMap(*m.view);
  EXPECT_EQ(c->Pixel(2, 2), 0x123456u);
  EXPECT_NE(c->Pixel(97, 97), 0x123456u);
  m.view->ColorScale().Dock = ScaleDock::sdBottomRight;
  c = DrawMap(*m.view);
  EXPECT_EQ(c->Pixel(97, 97), 0x123456u);
  EXPECT_NE(c->Pixel(2, 2), 0x123456u);
  // Hidden scale, or no ranges: no legend.
  m.view->ColorScale().Visible = false;
  c = DrawMap(*m.view);
  EXPECT_NE(c->Pixel(97, 97), 0x123456u);
}

TEST(MapTemplatesTest, PolygonTemplateOverNamedPoints) {
  auto list = PolygonTemplateList::FromText(R"({"version": "3", "items": [
      {"name": "Stage", "points": ["a", "b", "c", "d"],
       "lines": [{"points": ["a", "b", "x", "c"], "width": "2"}],
       "polygons": [{"points": ["a", "b", "c", "d"], "fill": "true", "width": 1},
                    {"points": ["b", "c", "d"]}]},
      {"points": []}]})");
  ASSERT_EQ(list->Count(), 2);
  EXPECT_EQ(list->Version(), 3);
  EXPECT_EQ(list->GetTemplate(1).Name(), u"Nameless");
  EXPECT_EQ(list->GetItemsByName(u"stage"), nullptr);  // names compare exactly
  const PolygonTemplate& t = *list->GetItemsByName(u"Stage");
  ASSERT_EQ(t.Components().size(), 3u);
  EXPECT_EQ(t.Components()[0].PointIndex(), (std::vector<int32_t>{0, 1, -1, 2}));
  EXPECT_EQ(t.Components()[0].Width(), 2);
  EXPECT_TRUE(t.Components()[1].Fill());
  // An unfilled polygon is closed.
  EXPECT_EQ(t.Components()[2].PointIndex(), (std::vector<int32_t>{1, 2, 3, 1}));
  EXPECT_EQ(PolygonTemplateList::FromText("[1, 2]")->Count(), 0);
  EXPECT_EQ(PolygonTemplateList::FromText(R"({"version": 1})")->Count(), 0);

  // Drawn over a shape's points: the filled square, and with fewer points only what lies
  // within them.
  pg::ImageCanvas canvas(40, 40);
  canvas.SetBrush({0x00FF00, pg::BrushStyle::Solid});
  canvas.SetPen({0, 1});
  t.Draw(canvas, {{5, 5}, {30, 5}, {30, 30}, {5, 30}}, false);
  EXPECT_EQ(canvas.Pixel(15, 15), 0x00FF00u);
  pg::ImageCanvas partial(40, 40);
  partial.SetBrush({0x00FF00, pg::BrushStyle::Solid});
  t.Draw(partial, {{5, 5}, {30, 5}, {30, 30}}, false);
  EXPECT_NE(partial.Pixel(15, 15), 0x00FF00u);  // the fill needs point d
  EXPECT_EQ(partial.Pixel(20, 5), 0u);          // the line a-b is drawn

  // A template shape on a map draws through the program's list.
  SetProgramTemplateList(std::move(list));
  MapOnPage m;
  MapInteractiveLayer& layer = *m.Interactive();
  auto shape = ShapeData::CreatePoly(ShapeType::stTemplate, nullptr, 4);
  shape->Data()[0] = {{20, 80}, {80, 80}, {80, 20}, {20, 20}};
  shape->SetTemplateName(u"Stage");
  layer.AddShape(std::move(shape));
  layer.Shapes()->SetMapRect(0, 100, 0, 100);
  layer.DefaultShapeStyle().FillColor = 0x0000FF;
  auto c = DrawMap(*m.view);
  EXPECT_EQ(c->Pixel(40, 30), 0x0000FFu);  // off the outline's diagonal b-d
  SetProgramTemplateList(nullptr);
  c = DrawMap(*m.view);  // without templates the shape is not drawn
  EXPECT_EQ(c->Pixel(40, 30), 0xFFFFFFu);
}

TEST(MapViewTest, MapThroughATemplateAndAPreparedReport) {
  enginetest::EngineReport r;
  (void)kMapObjectsRegistered;
  Band* title = r.AddBand<ReportTitle>(u"Title", 0, 120);
  auto* view = new MapView(title);
  view->SetName(u"Map1");
  view->SetBounds(0, 0, 100, 100);
  view->SetZoom(2);
  view->ColorScale().Dock = ScaleDock::sdTopCenter;
  auto* layer = static_cast<MapInteractiveLayer*>(
      view->AddLayer(LayerType::ltInteractive, false, {}, r.report.get()));
  platform::components::StringList tags;
  tags.Add(u"NAME=Home");
  layer->AddShape(ShapeData::CreatePoint(&tags, 3, 4));
  auto poly = ShapeData::CreatePoly(ShapeType::stPolygon, nullptr, 3);
  poly->Data()[0] = {{0, 0}, {10, 0}, {5, 8}};
  layer->AddShape(std::move(poly));
  layer->Shapes()->GetShape(1)->SetValue(7);
  layer->ColorRanges().SetRangeCount(2);
  layer->ColorRanges().Fill({1, 7});
  layer->LabelColumn = u"NAME";
  pg::ImageCanvas canvas(200, 200);
  view->Draw(canvas, 1, 1, 0, 0);  // the converter now holds the extent

  auto check = [](MapView* v, const char* where) {
    ASSERT_NE(v, nullptr) << where;
    EXPECT_EQ(v->Zoom(), 2) << where;
    EXPECT_EQ(v->ColorScale().Dock, ScaleDock::sdTopCenter) << where;
    EXPECT_TRUE(v->Converter().IsHasData()) << where;
    ASSERT_EQ(v->Layers().Count(), 1) << where;
    auto* l = dynamic_cast<MapInteractiveLayer*>(v->Layers().GetLayer(0));
    ASSERT_NE(l, nullptr) << where;
    EXPECT_EQ(l->LabelColumn, u"NAME") << where;
    ASSERT_EQ(l->Shapes()->Count(), 2) << where;
    EXPECT_EQ(l->Shapes()->GetShape(0)->GetLegend(u"NAME"), u"Home") << where;
    EXPECT_EQ(l->Shapes()->GetShape(1)->GetShapeData()->MultiLine(0, 2), (DoublePoint{5, 8}))
        << where;
    EXPECT_EQ(l->Shapes()->GetShape(1)->Value(), 7) << where;
    ASSERT_EQ(l->ColorRanges().RangeCount(), 2) << where;
    EXPECT_NEAR(static_cast<double>(l->ColorRanges().Collection().GetItem(1)->EndValue()), 7.001,
                1e-9)
        << where;
  };

  core::MemoryStream saved;
  r.report->SaveToStream(saved);
  saved.Seek(0, core::SeekOrigin::Begin);
  Report read;
  read.LoadFromStream(saved);
  EXPECT_EQ(read.Errors().Count(), 0) << core::U8(read.Errors().Text());
  check(dynamic_cast<MapView*>(read.FindObject(u"Map1")), "template");

  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());
  core::MemoryStream prepared;
  r.Pages().SaveToStream(prepared);
  prepared.Seek(0, core::SeekOrigin::Begin);
  enginetest::EngineReport back;
  back.Pages().LoadFromStream(prepared, false);
  MapView* printed = nullptr;
  for (Component* c : back.Pages().GetPage(0)->AllObjects())
    if (auto* v = dynamic_cast<MapView*>(c)) printed = v;
  check(printed, "prepared report");
}

}  // namespace
}  // namespace qv::report
