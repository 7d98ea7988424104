// The Calendar application's record and designer.
#include "apps/calendar/calendar_designer.h"

#include "shell/base_settings.h"

namespace qv::apps::calendar {

// Fills in the Calendar's application record and hands it to the base designer; the data root
// comes from that record's folder, so the record must be set first.
CalendarApplication::CalendarApplication() {
  Code = 5;
  Folder = u"/qvcalendar";
  Name = u"Calendar";
  Ext1 = u".qvcal";
  FileDialogFilter = u"Calendar Files (*.qvcal)|*.qvcal";
}

CalendarFormDesigner::CalendarFormDesigner(platform::ui::Form* form) : BaseFormDesigner(form) {
  SetApplicationInfo(std::make_unique<CalendarApplication>());
  UseStandaloneDataRoot(ApplicationInfo().Folder);
}

}  // namespace qv::apps::calendar
