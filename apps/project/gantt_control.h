// The Project window's Gantt control: the owner of the project model and its history,
// showing the engine's message boxes through the platform's dialogs.
#pragma once

#include "project/model/gantt_control_base.h"

namespace qv::apps::project {

class GanttControl : public prj::GanttControlBase {
 public:
  GanttControl();
  ~GanttControl() override;
};

}  // namespace qv::apps::project
