// The ZRavaVodavi host window.
#include "apps/reports/form_zravavodavi.h"

#include "shell/empty_host_form.h"

namespace qv::apps::reports {

FormZRavaVodavi::FormZRavaVodavi() : designer_(std::make_unique<ZRavaVodaviFormDesigner>(this)) {
  shell::WireEmptyHostForm(*this, *designer_, u"QV ZRavaVodavi");
}

FormZRavaVodavi::~FormZRavaVodavi() = default;

}  // namespace qv::apps::reports
