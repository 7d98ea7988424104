// The map module: TrpMapView with the read-only SelectedShapeName, and the layer classes
// scripts know by name.
#include "reports/bindings/map_classes.h"

#include "core/variant.h"
#include "reports/maps/map_application_layer.h"
#include "reports/maps/map_file_layer.h"
#include "reports/maps/map_geodata_layer.h"
#include "reports/maps/map_interactive_layer.h"
#include "reports/maps/map_layer.h"
#include "reports/maps/map_view.h"
#include "reports/script/bindings.h"
#include "reports/script/script.h"

namespace qv::report::bindings {

namespace {

const script::GetValueEvent kMapGet = [](script::HostObject* o, const core::String&,
                                         const core::String& name) -> core::Variant {
  auto* view = dynamic_cast<MapView*>(o);
  if (view && name == u"SELECTEDSHAPENAME") return core::Variant(view->SelectedShapeName());
  return core::Variant(0);
};

class ReportMapModule : public script::RTTIModule {
 public:
  explicit ReportMapModule(script::Script& s) : RTTIModule(s) {
    if (script::ClassVariable* c = s.AddClass(MapView::StaticClassInfo(), u"TrpView"))
      c->AddProperty(u"SelectedShapeName", u"String", kMapGet, nullptr);
    s.AddClass(CustomLayer::StaticClassInfo(), u"TrpComponent");
    s.AddClass(MapFileLayer::StaticClassInfo(), u"TrpCustomLayer");
    // A report's objects are declared to its script by class, so every layer class a
    // template can hold is known, or the script of a report with such a layer would not
    // compile.
    s.AddClass(ApplicationLayer::StaticClassInfo(), u"TrpCustomLayer");
    s.AddClass(MapInteractiveLayer::StaticClassInfo(), u"TrpCustomLayer");
    s.AddClass(MapGeodataLayer::StaticClassInfo(), u"TrpCustomLayer");
  }
};

}  // namespace

void RegisterReportMapClasses() {
  static const char key = 0;
  script::AddRTTIModule(&key,
                        [](script::Script& s) { return std::make_unique<ReportMapModule>(s); });
}

}  // namespace qv::report::bindings
