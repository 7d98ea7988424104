// The map file layer: shapes read from an OpenStreetMap, GPX, GeoJSON, TopoJSON or ESRI
// shapefile (the readers by file kind), or embedded in the template; values matched to shapes by a
// key attribute; the shape to zoom to on the first draw; an OpenStreetMap document loaded at
// report time through a data link.
#pragma once

#include <memory>

#include "reports/maps/map_layer.h"
#include "reports/model/views/data_links.h"

namespace qv::report {

class MapFileLayer : public CustomLayer, public IDataLinkObject {
 public:
  explicit MapFileLayer(platform::components::Component* owner);
  ~MapFileLayer() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  const String& MapFileName() const { return mapFileName_; }
  // Reads the file when the name names another file (its canonical path; Linux names are
  // case-sensitive); the trimmed name is kept.
  void SetMapFileName(const String& name);
  // Reads the file again: no name or no such file leaves the layer without shapes; a kind
  // no reader takes raises "Unknown File Format".
  void ReRead();
  void JustAdded() { firstReading_ = true; }
  // Keeps the shapes in the template and forgets the file.
  void Embed();
  platform::components::StringList& LayerTags() const { return *layerTags_; }
  void SetLayerTags(const platform::components::StringList& tags);
  String ZoomPolygon;
  // Created on first use.
  DataLink& GetDataLink();
  bool HasDataLink() const { return dataLink_ != nullptr; }
  void SetDataLink(const DataLink& link) { GetDataLink().Assign(link); }

  // The loaded bytes are an OpenStreetMap document kept in the view's OSM file list under
  // the link (the given text, else the data link's own); false on any failure, the layer
  // then without shapes. Loaded on data, the shapes are embedded.
  bool LoadDataLinkContent(core::Stream& stream, StringView link) override;
  void ClearDataLinkContent() override { ClearShapes(); }
  String GetDataLink(DataLinkLoadMethod method) override;
  bool IsExpressionDataLink() override;

  void PrepareShapeTransform(int32_t index) override;
  String SelectedShapeName() const override;
  String SelectedShapeValue() const override;
  bool IsHighlightSelectedShape() const override { return IsDesigning() || activeHyperlink_; }
  void ResetData() override;
  bool HasAnalyticalData() const override;
  void ExpandExpressions() override;
  void AddRecordValue(const core::Variant& value) override;
  bool IsHasZoomRect(foundation::RectF& zoomRect) override;

 private:
  void ClearShapes();
  String mapFileName_;
  std::unique_ptr<platform::components::StringList> layerTags_;
  bool firstReading_ = false;
  std::unique_ptr<DataLink> dataLink_;
};

}  // namespace qv::report
