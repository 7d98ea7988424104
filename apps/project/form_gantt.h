// The Project host window. Its project planner engine is not built yet, so the window is
// empty; it follows the host-window pattern so that tabs, Launch and closing work.
#pragma once

#include <memory>

#include "apps/project/gantt_designer.h"
#include "platform/ui/widget.h"

namespace qv::apps::project {

class FormGantt : public platform::ui::Form {
 public:
  FormGantt();
  ~FormGantt() override;
  GanttFormDesigner& Designer() const { return *designer_; }

 private:
  std::unique_ptr<GanttFormDesigner> designer_;
};

}  // namespace qv::apps::project
