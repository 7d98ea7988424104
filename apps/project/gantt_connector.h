// The Project connector: creates the Project window and configures it from outside.
#pragma once

#include "apps/project/form_gantt.h"
#include "shell/base_connector.h"

namespace qv::apps::project {

class GanttConnector : public shell::BaseConnector {
 public:
  GanttConnector();
  // The window, while it has not closed itself.
  FormGantt* Window() const { return static_cast<FormGantt*>(Form()); }
};

}  // namespace qv::apps::project
