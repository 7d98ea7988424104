// The Calendar application's record and designer.
#include "apps/calendar/calendar_designer.h"

#include "platform/ui/paths.h"
#include "shell/base_settings.h"

namespace qv::apps::calendar {

CalendarApplication::CalendarApplication() {
  Code = 5;
  Folder = u"/qvcalendar";
  Name = u"Calendar";
  Ext1 = u".qvcal";
  FileDialogFilter = u"Calendar Files (*.qvcal)|*.qvcal";
}

CalendarFormDesigner::CalendarFormDesigner(platform::ui::Form* form) : BaseFormDesigner(form) {
  SetApplicationInfo(std::make_unique<CalendarApplication>());
  // A window made without a connector keeps its data in the user's own folder.
  SetLocalAppDataRootPath(platform::ui::RoamingAppDataFolder() + u"/" + u"Terrow Soft" + u"/" +
                          ApplicationInfo().Folder);
  Settings().FillFilePaths();
}

}  // namespace qv::apps::calendar
