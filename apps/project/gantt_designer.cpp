// The Project application's record and designer.
#include "apps/project/gantt_designer.h"

#include "platform/ui/paths.h"
#include "shell/base_settings.h"

namespace qv::apps::project {

GanttApplication::GanttApplication() {
  Code = 6;
  Folder = u"/qvproject";
  Name = u"Project";
  Ext1 = u".qvmpp";
  FileDialogFilter = u"Project Files (*.qvmpp)|*.qvmpp";
}

GanttFormDesigner::GanttFormDesigner(platform::ui::Form* form) : BaseFormDesigner(form) {
  SetApplicationInfo(std::make_unique<GanttApplication>());
  // A window made without a connector keeps its data in the user's own folder.
  SetLocalAppDataRootPath(platform::ui::RoamingAppDataFolder() + u"/" + u"Terrow Soft" + u"/" +
                          ApplicationInfo().Folder);
  Settings().FillFilePaths();
}

}  // namespace qv::apps::project
