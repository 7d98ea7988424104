// The ZRavaVodavi connector.
#include "apps/reports/zravavodavi_connector.h"

namespace qv::apps::reports {

// The base takes ownership of the new window first, so Window() can already supply the designer
// here.
ZRavaVodaviConnector::ZRavaVodaviConnector() : BaseConnector(std::make_unique<FormZRavaVodavi>()) {
  SetFormDesigner(&Window()->Designer());
}

}  // namespace qv::apps::reports
