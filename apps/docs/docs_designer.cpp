// The Docs application's record and designer.
#include "apps/docs/docs_designer.h"

#include "platform/ui/paths.h"
#include "shell/base_settings.h"

namespace qv::apps::docs {

DocsApplication::DocsApplication() {
  Code = 1;
  Folder = u"/qvdocs";
  Name = u"Docs";
  Ext1 = u".docx";
  Ext2 = u".doc";
  Ext3 = u".rtf";
  FileDialogFilter = u"Doc Files (*.docx)|*.docx|Doc Files (*.doc)|*.doc|RTF Files (*.rtf)|*.rtf";
}

DocsFormDesigner::DocsFormDesigner(platform::ui::Form* form) : BaseFormDesigner(form) {
  SetApplicationInfo(std::make_unique<DocsApplication>());
  // A window made without a connector keeps its data in the user's own folder.
  SetLocalAppDataRootPath(platform::ui::RoamingAppDataFolder() + u"/" + u"Terrow Soft" + u"/" +
                          ApplicationInfo().Folder);
  Settings().FillFilePaths();
}

}  // namespace qv::apps::docs
