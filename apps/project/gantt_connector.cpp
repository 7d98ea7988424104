// The Project connector.
#include "apps/project/gantt_connector.h"

namespace qv::apps::project {

GanttConnector::GanttConnector() : BaseConnector(std::make_unique<FormGantt>()) {
  SetFormDesigner(&Window()->Designer());
}

}  // namespace qv::apps::project
