// The map file layer: the reader choice, embedding, the data link, key values and the zoom
// polygon.
#include "reports/maps/map_file_layer.h"

#include <filesystem>

#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/text/variant_rules.h"
#include "reports/foundation/report_utils.h"
#include "reports/maps/geojson_reader.h"
#include "reports/maps/gpx_reader.h"
#include "reports/maps/map_converter.h"
#include "reports/maps/map_view.h"
#include "reports/maps/osm_reader.h"
#include "reports/maps/shapefile_reader.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace pc = platform::components;
using foundation::RectF;

namespace {
// One chooser serves all layers. As a local static it is built on first use, so it can be
// registered while other static objects are still being initialised.
LayerTagChooser& RegisteredLayerTagChooser() {
  static LayerTagChooser chooser;
  return chooser;
}
}  // namespace

// Returns the former chooser so that a caller can restore it later. An empty one turns the
// question off, as ChooseLayerTags tests for it.
LayerTagChooser SetLayerTagChooser(LayerTagChooser chooser) {
  LayerTagChooser previous = std::move(RegisteredLayerTagChooser());
  RegisteredLayerTagChooser() = std::move(chooser);
  return previous;
}

MapFileLayer::MapFileLayer(pc::Component* owner)
    : CustomLayer(owner), layerTags_(std::make_unique<pc::StringList>()) {
  layerTags_->SetSorted(true);
  // Gives the new layer an empty shape list from the start instead of a null pointer.
  ClearShapes();
}

MapFileLayer::~MapFileLayer() = default;

const ClassInfo& MapFileLayer::StaticClassInfo() {
  using F = MapFileLayer;
  static const ClassInfo info(
      u"TrpMapFileLayer", &CustomLayer::StaticClassInfo(),
      pc::PropertyTable<F>()
          .String(u"MapFileName", &F::MapFileName, &F::SetMapFileName)
          .Object(u"LayerTags", [](F& f) -> pc::Persistent* { return &f.LayerTags(); })
          .String(u"ZoomPolygon", &F::ZoomPolygon, pc::FieldSetter<&F::ZoomPolygon>)
          .Object(u"DataLink", [](F& f) -> pc::Persistent* { return &f.GetDataLink(); })
          .StoredWhen([](const F& f) {
            // Looks at dataLink_ itself, since the accessor used for the property would create a
            // link merely by being asked.
            return f.HasDataLink() && DataLink::IsDataLinkStored(f.dataLink_.get(), false);
          })
          .String(
              u"SpatialValue", [](const F& f) { return f.SpatialValue; },
              [](F& f, const String& v) { f.SpatialValue = v; })
          .String(
              u"SpatialColumn", [](const F& f) { return f.SpatialColumn; },
              [](F& f, const String& v) { f.SpatialColumn = v; })
          .String(
              u"LabelColumn", [](const F& f) { return f.LabelColumn; },
              [](F& f, const String& v) { f.LabelColumn = v; })
          .Boolean(
              u"ShowLines", [](const F& f) { return f.ShowLines; },
              [](F& f, bool v) { f.ShowLines = v; })
          .Default(1)
          .Boolean(
              u"ShowPoints", [](const F& f) { return f.ShowPoints; },
              [](F& f, bool v) { f.ShowPoints = v; })
          .Default(1)
          .Boolean(
              u"ShowPolygons", [](const F& f) { return f.ShowPolygons; },
              [](F& f, bool v) { f.ShowPolygons = v; })
          .Default(1)
          .Float(
              u"MapAccuracy", [](const F& f) { return f.MapAccuracy; },
              [](F& f, long double v) { f.MapAccuracy = v; })
          .StoredWhen([](const F& f) { return f.MapAccuracy != 0; })
          .Float(
              u"PixelAccuracy", [](const F& f) { return f.PixelAccuracy; },
              [](F& f, long double v) { f.PixelAccuracy = v; })
          .StoredWhen([](const F& f) { return f.PixelAccuracy != 0; })
          .Take(),
      pc::ComponentFactory<MapFileLayer>());
  return info;
}

// Puts an empty list in place of the old one. Both selection indexes refer to positions in the
// list, so they must be reset whenever it is replaced.
void MapFileLayer::ClearShapes() {
  auto shapes = std::make_unique<ShapeList>(Converter());
  shapes->SetAdjustableShape(true);
  shapes_ = std::move(shapes);
  selectedShapeIndex_ = previousSelectedShapeIndex_ = -1;
}

void MapFileLayer::SetLayerTags(const pc::StringList& tags) {
  layerTags_->Assign(tags);
}

// The result points into a file held by the view's list and is not owned here. It is null without
// a view or when that list has no file of this name.
const SumStringList* MapFileLayer::FileTags() const {
  const MapView* view = GetMapView();
  const OSMFile* file = view ? view->OSMFiles().FileByName(mapFileName_) : nullptr;
  return file ? &file->SumTags() : nullptr;
}

// Must run after the file has been added to the list, which supplies the tags on offer, and before
// the shapes are created, which depends on the tags chosen.
void MapFileLayer::ChooseLayerTags(const OSMFileList& files, const String& key) {
  const LayerTagChooser& chooser = RegisteredLayerTagChooser();
  if (!firstReading_ || !chooser) return;
  const OSMFile* file = files.FileByName(key);
  if (!file) return;
  // The chooser edits a copy, so a false answer leaves the layer's tags untouched.
  pc::StringList tags;
  tags.Assign(*layerTags_);
  if (chooser(file->SumTags(), tags)) SetLayerTags(tags);
}

// Reads the file again only if the name leads to another file key or changes between empty and not
// empty. A different spelling with the same key is just stored.
void MapFileLayer::SetMapFileName(const String& name) {
  const String trimmed = core::Trim(name);
  if (OSMFileList::FileKey(mapFileName_) != OSMFileList::FileKey(trimmed) ||
      mapFileName_.empty() != trimmed.empty()) {
    // Replacing one file by another counts as a first reading again, so the tag chooser may be
    // asked for the new file. Coming from an empty name keeps the flag as it was.
    firstReading_ = firstReading_ || !mapFileName_.empty();
    mapFileName_ = trimmed;
    ReRead();
  } else {
    mapFileName_ = trimmed;
  }
}

// The new shapes are built in a local variable and swapped in at the end. An exception that leaves
// this method therefore keeps the previous shapes and selection, although the name has already
// changed. An empty name or a missing file empties the layer without an error.
void MapFileLayer::ReRead() {
  std::error_code error;
  // With the error code argument a path that cannot be examined counts as missing instead of
  // throwing.
  if (mapFileName_.empty() || !std::filesystem::is_regular_file(core::U8(mapFileName_), error)) {
    ClearShapes();
    firstReading_ = false;
    return;
  }
  std::unique_ptr<ShapeList> shapes;
  MapView* view = GetMapView();
  switch (MapFileKindOf(mapFileName_)) {
    case MapFileKind::OSM: {
      // OSM files are kept in a list of the view, so this format cannot be read by a layer without
      // one; the other formats need no view.
      if (!view) throw core::Exception(u"Unknown File Format");
      view->OSMFiles().AddFile(mapFileName_);
      ChooseLayerTags(view->OSMFiles(), mapFileName_);
      shapes =
          OSMShapeList::CreateFromFile(mapFileName_, Converter(), view->OSMFiles(), *layerTags_);
      break;
    }
    case MapFileKind::GPX:
      shapes = GPXShapeList::CreateFromFile(mapFileName_, Converter());
      break;
    case MapFileKind::ERSIShapefile:
      // A damaged shapefile or a missing table leaves the layer empty and the run going,
      // with the reason in the report's error list.
      try {
        shapes = ERSIShapeList::CreateFromFile(mapFileName_, Converter());
      } catch (const core::Exception& e) {
        if (Report* report = GetReport()) report->AddError(Name() + u": " + e.Message());
        ClearShapes();
        firstReading_ = false;
        return;
      }
      break;
    case MapFileKind::GeoJSON:
      shapes = GeoJSONShapeList::CreateFromFile(mapFileName_, Converter());
      break;
    default:
      throw core::Exception(u"Unknown File Format");
  }
  // The shapes can be read again by file name, so they are not marked as embedded.
  shapes->SetEmbeddedData(false);
  shapes_ = std::move(shapes);
  selectedShapeIndex_ = previousSelectedShapeIndex_ = -1;
  firstReading_ = false;
}

// Creates the link on first use; code that only wants to know whether there is one should test
// dataLink_ instead.
DataLink& MapFileLayer::GetDataLink() {
  if (!dataLink_) dataLink_ = std::make_unique<DataLink>();
  return *dataLink_;
}

String MapFileLayer::GetDataLink(DataLinkLoadMethod method) {
  return DataLink::GetLink(dataLink_.get(), method);
}

bool MapFileLayer::IsExpressionDataLink() {
  return DataLink::IsExpressionLink(dataLink_.get());
}

// The stream is registered in the view's list under the link text, and the shapes are then built
// from that key just as from a file name. An empty argument falls back on the layer's own link.
// The old shapes go first, so each way of failing returns false with an empty layer.
bool MapFileLayer::LoadDataLinkContent(core::Stream& stream, StringView link) {
  const String key = link.empty() ? (dataLink_ ? dataLink_->Link() : String()) : String(link);
  ClearShapes();
  MapView* view = GetMapView();
  if (key.empty() || !view) return false;
  try {
    view->OSMFiles().AddLink(key, stream);
    ChooseLayerTags(view->OSMFiles(), key);
    std::unique_ptr<ShapeList> shapes =
        OSMShapeList::CreateFromFile(key, Converter(), view->OSMFiles(), *layerTags_);
    // Marked as embedded only if the link's loading type includes OnGetData.
    shapes->SetEmbeddedData(dataLink_ &&
                            dataLink_->LoadingType.Contains(DataLinkLoadType::OnGetData));
    shapes_ = std::move(shapes);
    selectedShapeIndex_ = previousSelectedShapeIndex_ = -1;
    firstReading_ = false;
    return true;
  } catch (...) {
    ClearShapes();
    return false;
  }
}

// The name is cleared directly, because SetMapFileName would read again and an empty name would
// discard the very shapes to be embedded.
void MapFileLayer::Embed() {
  mapFileName_.clear();
  if (shapes_) shapes_->SetEmbeddedData(true);
}

void MapFileLayer::Loaded() {
  CustomLayer::Loaded();
  // The file name is listed before the tags among the properties, so a file read during loading
  // may have been read before its tags arrived. FileTags limits the second reading to files in the
  // view's OSM list.
  if (layerTags_->Count() > 0 && FileTags()) ReRead();
}

// The converter is shared, so the transform stays in force until IgnoreShape or the next
// InitShape. The index must be that of an existing shape.
void MapFileLayer::PrepareShapeTransform(int32_t index) {
  if (!Converter() || !shapes_) return;
  const Shape& s = *shapes_->GetShape(index);
  Converter()->InitShape(s.OffsetX(), s.OffsetY(), s.Zoom(), s.ShapeCenter());
}

// Empty without a selection or without a label column.
String MapFileLayer::SelectedShapeName() const {
  const Shape* s = SelectedShape();
  return s && !LabelColumn.empty() ? s->GetLegend(LabelColumn) : String();
}

String MapFileLayer::SelectedShapeValue() const {
  return SelectedShape() ? ShapeValueText(selectedShapeIndex_) : String();
}

void MapFileLayer::ResetData() {
  CustomLayer::ResetData();
  // Only the values go; the shapes come from the map file and stay for the next run.
  if (shapes_) shapes_->ClearValues();
}

// Without a spatial expression no record could be matched to a shape, and one made of blanks
// counts as missing.
bool MapFileLayer::HasAnalyticalData() const {
  return CustomLayer::HasAnalyticalData() && !core::Trim(SpatialValue).empty();
}

void MapFileLayer::ExpandExpressions() {
  CustomLayer::ExpandExpressions();
  ExpandVar(ZoomPolygon);
}

// Files the value under the text of the spatial expression, calculated for the current record.
// Records whose key is null are left out, and without a report nothing can be calculated.
void MapFileLayer::AddRecordValue(const core::Variant& value) {
  Report* report = GetReport();
  if (!report) return;
  const core::Variant key = report->Calc(SpatialValue);
  if (key.IsNull()) return;
  valuesList_->AddValue(core::VariantToText(key), platform::text::VarToDouble(value));
}

// Finds the shape named by ZoomPolygon and returns its bounds on the canvas. zoomRect is written
// only when the result is true.
bool MapFileLayer::IsHasZoomRect(RectF& zoomRect) {
  if (!shapes_ || shapes_->Count() == 0 || LabelColumn.empty() || ZoomPolygon.empty()) return false;
  int32_t record = 0;
  if (!shapes_->IsHasLegend(SpatialColumn, ZoomPolygon, record)) return false;
  // Only shapes made of several points have an extent to zoom to; any other type, such as a single
  // point, gives false.
  switch (shapes_->GetShape(record)->GetShapeType()) {
    case ShapeType::stPolyLine:
    case ShapeType::stPolygon:
    case ShapeType::stMultiPoint:
    case ShapeType::stMultiPolyLine:
    case ShapeType::stMultiPolygon:
      break;
    default:
      return false;
  }
  // The shape's own zoom and shift are applied so that the bounds match the shape as drawn. They
  // are switched off again below, or they would distort whatever the shared converter transforms
  // next.
  PrepareShapeTransform(record);
  zoomRect = shapes_->CanvasWidestPartBounds(record);
  if (Converter()) Converter()->IgnoreShape();
  return true;
}

}  // namespace qv::report
