// The small objects' module: the gradient view class under the view base, whose published
// properties scripts reach through its class information, and its style enumeration.
#include "reports/bindings/object_classes.h"

#include <memory>

#include "reports/objects/gradient_view.h"
#include "reports/script/script.h"

namespace qv::report::bindings {

namespace {

class ReportObjectsModule : public script::RTTIModule {
 public:
  explicit ReportObjectsModule(script::Script& s) : RTTIModule(s) {
    s.AddEnum(u"TrpGradientStyle",
              u"gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter");
    s.AddClass(GradientView::StaticClassInfo(), u"TrpView");
  }
};

}  // namespace

void RegisterReportObjectClasses() {
  static const char key = 0;
  script::AddRTTIModule(&key,
                        [](script::Script& s) { return std::make_unique<ReportObjectsModule>(s); });
}

}  // namespace qv::report::bindings
