// The Calendar connector: creates the Calendar window and configures it from outside.
#pragma once

#include "apps/calendar/form_calendar.h"
#include "shell/base_connector.h"

namespace qv::apps::calendar {

class CalendarConnector : public shell::BaseConnector {
 public:
  CalendarConnector();
  // The window, while it has not closed itself.
  FormCalendar* Window() const { return static_cast<FormCalendar*>(Form()); }
};

}  // namespace qv::apps::calendar
