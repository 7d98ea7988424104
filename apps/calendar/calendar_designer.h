// The Calendar application's record and designer.
#pragma once

#include "shell/base_connector.h"

namespace qv::apps::calendar {

// The Calendar application's fixed facts.
class CalendarApplication : public shell::BaseApplicationInfo {
 public:
  CalendarApplication();
};

// The Calendar window's state and file bookkeeping.
class CalendarFormDesigner : public shell::BaseFormDesigner {
 public:
  explicit CalendarFormDesigner(platform::ui::Form* form);
};

}  // namespace qv::apps::calendar
