// The highlights collection's element.
#include "olap/slice/highlights.h"

#include "reports/foundation/xml_document.h"

namespace qv::olap {

void CustomHighlights::SaveToXML(report::foundation::XMLItem& item) const {
  item.SetName(u"HIGHLIGHTS");
}

void CustomHighlights::LoadFromXML(const report::foundation::XMLItem&) {
  Clear();
}

}  // namespace qv::olap
