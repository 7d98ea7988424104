// The Project application's record and designer.
#pragma once

#include "shell/base_connector.h"

namespace qv::apps::project {

// The Project application's fixed facts.
class GanttApplication : public shell::BaseApplicationInfo {
 public:
  GanttApplication();
};

// The Project window's state and file bookkeeping.
class GanttFormDesigner : public shell::BaseFormDesigner {
 public:
  explicit GanttFormDesigner(platform::ui::Form* form);
};

}  // namespace qv::apps::project
