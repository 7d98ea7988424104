// The ZRavaVodavi connector: creates the ZRavaVodavi window and configures it from outside.
#pragma once

#include "apps/reports/form_zravavodavi.h"
#include "shell/base_connector.h"

namespace qv::apps::reports {

class ZRavaVodaviConnector : public shell::BaseConnector {
 public:
  ZRavaVodaviConnector();
  // The window, while it has not closed itself.
  FormZRavaVodavi* Window() const { return static_cast<FormZRavaVodavi*>(Form()); }
};

}  // namespace qv::apps::reports
