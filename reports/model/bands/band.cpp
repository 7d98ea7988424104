// Band, null band and subreport classes.
#include "reports/model/bands/band.h"

#include "platform/components/type_info.h"
#include "reports/foundation/resources.h"
#include "reports/model/pages/page.h"

namespace qv::report {

const ClassInfo& Band::StaticClassInfo() {
  static const ClassInfo info(u"TrpBand", &ReportComponent::StaticClassInfo(), {});
  return info;
}

void Band::Draw(platform::graphics::Canvas&, long double, long double, long double, long double) {}

const ClassInfo& NullBand::StaticClassInfo() {
  static const ClassInfo info(u"TrpNullBand", &Band::StaticClassInfo(), {},
                              platform::components::ComponentFactory<NullBand>());
  return info;
}

const ClassInfo& Subreport::StaticClassInfo() {
  static const ClassInfo info(
      u"TrpSubreport", &View::StaticClassInfo(),
      platform::components::PropertyTable<Subreport>()
          .Reference<ReportPage>(u"Page", &Subreport::PrintedPage, &Subreport::SetPage)
          .Take(),
      platform::components::ComponentFactory<Subreport>());
  return info;
}

Subreport::~Subreport() {
  if (page_) page_->UnregisterSubreport(this);
}

void Subreport::SetPage(ReportPage* page) {
  if (page && page == Component::GetPage())
    throw core::Exception(foundation::ResourceString(u"clRecSubNotAllow"));
  if (page == page_) return;
  if (page_) page_->UnregisterSubreport(this);
  page_ = page;
  if (page_) page_->RegisterSubreport(this);
}

void Subreport::SetParent(Component* parent) {
  if (parent && page_ && parent->GetPage() == page_)
    throw core::Exception(foundation::ResourceString(u"clRecSubNotAllow"));
  View::SetParent(parent);
}

}  // namespace qv::report
