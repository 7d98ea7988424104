// The map file layer: shapes read from an OpenStreetMap, GPX, GeoJSON, TopoJSON or ESRI
// shapefile (the readers by file kind), or embedded in the template; values matched to shapes by a
// key attribute; the shape to zoom to on the first draw; an OpenStreetMap document loaded at
// report time through a data link.
#pragma once

#include <functional>
#include <memory>

#include "reports/maps/map_layer.h"
#include "reports/model/views/data_links.h"

namespace qv::report {

class OSMFileList;
class SumStringList;

// Lets the user choose a layer's tags among an OSM file's tag sums when a layer just added
// in the designer first reads the file: true with the chosen tags in `tags` (which holds the
// current ones on entry), false to keep the current tags. The designer registers one; without
// it the saved layer tags serve.
using LayerTagChooser =
    std::function<bool(const SumStringList& fileTags, platform::components::StringList& tags)>;
// Installs a chooser (empty: none); returns the previous one.
LayerTagChooser SetLayerTagChooser(LayerTagChooser chooser);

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
  // The next read of an OSM file offers the choice of the layer tags.
  void JustAdded() { firstReading_ = true; }
  // Keeps the shapes in the template and forgets the file.
  void Embed();
  platform::components::StringList& LayerTags() const { return *layerTags_; }
  void SetLayerTags(const platform::components::StringList& tags);
  // The tag sums of the OSM file of this name in the view's OSM file list, or null.
  const SumStringList* FileTags() const;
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

  // A template names the file before its layer tags: an OSM file read then makes its shapes
  // again from the loaded tags.
  void Loaded() override;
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
  // On the first reading, lets the registered chooser set the layer tags from the file's
  // tag sums.
  void ChooseLayerTags(const OSMFileList& files, const String& key);
  String mapFileName_;
  std::unique_ptr<platform::components::StringList> layerTags_;
  bool firstReading_ = false;
  std::unique_ptr<DataLink> dataLink_;
};

}  // namespace qv::report
