#include "reports/objects/check_box_view.h"

#include "platform/components/type_info.h"

namespace qv::report {

namespace pc = platform::components;

CheckBoxView::CheckBoxView(pc::Component* owner) : StyledView(owner) {
  SetWidth(5 * 3.77953L);
  SetHeight(5 * 3.77953L);
}

const ClassInfo& CheckBoxView::StaticClassInfo() {
  static const ClassInfo info(u"TrpCheckBoxView", &StyledView::StaticClassInfo(),
                              pc::PropertyTable<CheckBoxView>().Take(),
                              pc::ComponentFactory<CheckBoxView>());
  return info;
}

}  // namespace qv::report
