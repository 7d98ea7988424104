// The application layer: one point shape per distinct location of a dataset's records
// (latitude and longitude expressions), labelled by the first record there and valued by
// the aggregate of the records at it; its points are saved with the template.
#pragma once

#include "reports/maps/map_layer.h"

namespace qv::report {

class ApplicationLayer : public CustomLayer {
 public:
  explicit ApplicationLayer(platform::components::Component* owner);
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  String LatitudeValue, LongitudeValue, LabelValue;

  void ExpandExpressions() override;
  // Every point is removed: GetData makes them anew.
  void ResetData() override;
  bool HasAnalyticalData() const override;
  void AddRecordValue(const core::Variant& value) override;
  // Application points are never selected.
  bool IsInclude(const foundation::PointF& p) override { return (void)p, false; }
};

}  // namespace qv::report
