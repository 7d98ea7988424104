// The Docs application's record and designer.
#include "apps/docs/docs_designer.h"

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
  UseStandaloneDataRoot(ApplicationInfo().Folder);
}

}  // namespace qv::apps::docs
