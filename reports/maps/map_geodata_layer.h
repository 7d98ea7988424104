// The geodata layer: one shape per dataset record from a geometry column in Well-Known
// Text or Well-Known Binary, the record's other fields as the shape's attributes, border
// and fill colours from fields; and the WKT and WKB readers of one field value.
#pragma once

#include <cstdint>
#include <memory>

#include "reports/maps/map_layer.h"

namespace qv::core {
class Stream;
}

namespace qv::report {

enum class GeoDataKind : uint8_t { gdWKT, gdWKB };

// Reads one geometry from the stream (from its start) and appends one shape with the tags.
// Errors: core::Exception "Unknown Geometry: " with the keyword or type, the reader's
// error for a value that ends early or counts more than its bytes hold.
void LoadWKTShape(core::Stream& stream, bool wideText, const platform::components::StringList& tags,
                  ShapeList& shapes);
void LoadWKBShape(core::Stream& stream, const platform::components::StringList& tags,
                  ShapeList& shapes);

class MapGeodataLayer : public CustomLayer {
 public:
  explicit MapGeodataLayer(platform::components::Component* owner);
  ~MapGeodataLayer() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  DataSet* GetMapDataSet() const { return mapDataSet_; }
  void SetMapDataSet(DataSet* dataSet);
  String DataColumn;
  report::GeoDataKind GeoDataKind = report::GeoDataKind::gdWKT;
  String BorderColorColumn, FillColorColumn;

  // Removes the shapes, then (outside the designer) loads one per record of MapDataSet.
  void ResetData() override;
  bool HasAnalyticalData() const override;
  void AddRecordValue(const core::Variant& value) override;
  bool GetShapeBorderColor(int32_t index, uint32_t& color) const override;
  bool GetShapeFillColor(int32_t index, uint32_t& color) const override;
  void GetColumnList(platform::components::StringList& list) const override;
  void CopyDatasets(const CustomLayer& from) override;
  String SelectedShapeName() const override;
  String SelectedShapeValue() const override;

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  bool ColorOf(const String& column, int32_t index, uint32_t& color) const;
  DataSet* mapDataSet_ = nullptr;
};

}  // namespace qv::report
