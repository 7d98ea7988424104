// The Calendar connector.
#include "apps/calendar/calendar_connector.h"

namespace qv::apps::calendar {

CalendarConnector::CalendarConnector() : BaseConnector(std::make_unique<FormCalendar>()) {
  SetFormDesigner(&Window()->Designer());
}

}  // namespace qv::apps::calendar
