// The Calendar host window.
#include "apps/calendar/form_calendar.h"

#include "shell/empty_host_form.h"

namespace qv::apps::calendar {

FormCalendar::FormCalendar() : designer_(std::make_unique<CalendarFormDesigner>(this)) {
  shell::WireEmptyHostForm(*this, *designer_, u"QV CALENDAR");
}

FormCalendar::~FormCalendar() = default;

}  // namespace qv::apps::calendar
