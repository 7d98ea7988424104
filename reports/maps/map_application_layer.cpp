// The application layer: points made from a dataset's locations.
#include "reports/maps/map_application_layer.h"

#include "core/variant.h"
#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "platform/text/variant_rules.h"
#include "reports/maps/map_view.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace pc = platform::components;
using foundation::PointF;

// ---- the application layer

ApplicationLayer::ApplicationLayer(pc::Component* owner) : CustomLayer(owner) {
  // These two names must match the tags that AddRecordValue writes on every point, as the layer
  // has no map file to bring columns of its own.
  LabelColumn = u"NAME";
  SpatialColumn = u"LOCATION";
  shapes_ = std::make_unique<ShapeList>(Converter());
  shapes_->SetEmbeddedData(true);
}

const ClassInfo& ApplicationLayer::StaticClassInfo() {
  using A = ApplicationLayer;
  // Built once on the first call and shared by all layers; the link to the CustomLayer info
  // carries the inherited properties.
  static const ClassInfo info(
      u"TrpApplicationLayer", &CustomLayer::StaticClassInfo(),
      pc::PropertyTable<A>()
          .String(u"LatitudeValue", &A::LatitudeValue, pc::FieldSetter<&A::LatitudeValue>)
          .String(u"LongitudeValue", &A::LongitudeValue, pc::FieldSetter<&A::LongitudeValue>)
          .String(u"LabelValue", &A::LabelValue, pc::FieldSetter<&A::LabelValue>)
          .Take(),
      pc::ComponentFactory<ApplicationLayer>());
  return info;
}

void ApplicationLayer::ExpandExpressions() {
  CustomLayer::ExpandExpressions();
  ExpandVar(LabelValue);
  ExpandVar(LatitudeValue);
  ExpandVar(LongitudeValue);
}

void ApplicationLayer::ResetData() {
  CustomLayer::ResetData();
  // AddRecordValue makes a point only for a key that valuesList_ lacks, so points and values have
  // to be emptied together. A key that outlived its point would get no new one.
  shapes_->Clear();
}

bool ApplicationLayer::HasAnalyticalData() const {
  // All three expressions are needed to place and name a point; one of nothing but spaces counts
  // as missing.
  return CustomLayer::HasAnalyticalData() && !core::Trim(LabelValue).empty() &&
         !core::Trim(LatitudeValue).empty() && !core::Trim(LongitudeValue).empty();
}

void ApplicationLayer::AddRecordValue(const core::Variant& value) {
  Report* report = GetReport();
  if (!report) return;
  const core::Variant label = report->Calc(LabelValue);
  const core::Variant latitude = report->Calc(LatitudeValue);
  const core::Variant longitude = report->Calc(LongitudeValue);
  // A record lacking any of the three is left out entirely, so its value does not reach the totals
  // either.
  if (label.IsNull() || latitude.IsNull() || longitude.IsNull()) return;
  // Locations are told apart by the text of their coordinates.
  const String key = core::VariantToText(latitude) + u":" + core::VariantToText(longitude);
  int32_t index = 0;
  // The lookup has to come before AddValue below. For latitude 10 and longitude 20 the key is
  // "10:20"; the first record with it makes the point and fixes its label, and later ones only add
  // their value.
  if (!valuesList_->Find(key, index)) {
    pc::StringList tags;
    tags.Add(u"NAME" + String(1, tags.NameValueSeparator()) + core::VariantToText(label));
    tags.Add(u"LOCATION" + String(1, tags.NameValueSeparator()) + key);
    shapes_->AddShapeData(ShapeData::CreatePoint(&tags, platform::text::VarToDouble(longitude),
                                                 platform::text::VarToDouble(latitude)));
  }
  valuesList_->AddValue(key, platform::text::VarToDouble(value));
}

}  // namespace qv::report
