// The ZRavaVodavi host window. Its report viewer and designer engine is not built yet, so the
// window is empty; it follows the host-window pattern so that tabs, Launch and closing work.
#pragma once

#include <memory>

#include "apps/reports/zravavodavi_designer.h"
#include "platform/ui/widget.h"

namespace qv::apps::reports {

class FormZRavaVodavi : public platform::ui::Form {
 public:
  FormZRavaVodavi();
  ~FormZRavaVodavi() override;
  ZRavaVodaviFormDesigner& Designer() const { return *designer_; }

 private:
  std::unique_ptr<ZRavaVodaviFormDesigner> designer_;
};

}  // namespace qv::apps::reports
