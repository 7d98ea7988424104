// The Project application's record and designer.
#include "apps/project/gantt_designer.h"

#include "shell/base_settings.h"

namespace qv::apps::project {

// Sets the fixed facts of the Project application; the designer installs this record before it
// names the data root, because that root is read from the record's Folder.
GanttApplication::GanttApplication() {
  Code = 6;
  Folder = u"/qvproject";
  Name = u"Project";
  Ext1 = u".qvmpp";
  FileDialogFilter = u"Project Files (*.qvmpp)|*.qvmpp|MS Project XML (*.xml)|*.xml";
}

GanttFormDesigner::GanttFormDesigner(platform::ui::Form* form) : BaseFormDesigner(form) {
  SetApplicationInfo(std::make_unique<GanttApplication>());
  UseStandaloneDataRoot(ApplicationInfo().Folder);
}

}  // namespace qv::apps::project
