// The Sheets application's record and designer.
#include "apps/sheets/sheets_designer.h"

#include "platform/ui/paths.h"
#include "shell/base_settings.h"

namespace qv::apps::sheets {

SheetsApplication::SheetsApplication() {
  Code = 2;
  Folder = u"/qvsheets";
  Name = u"Sheets";
  Ext1 = u".xlsx";
  Ext2 = u".xls";
  FileDialogFilter = u"Sheet Files (*.xlsx)|*.xlsx|Sheet Files (*.xls)|*.xls";
}

SheetsFormDesigner::SheetsFormDesigner(platform::ui::Form* form) : BaseFormDesigner(form) {
  SetApplicationInfo(std::make_unique<SheetsApplication>());
  // A window made without a connector keeps its data in the user's own folder.
  SetLocalAppDataRootPath(platform::ui::RoamingAppDataFolder() + u"/" + u"Terrow Soft" + u"/" +
                          ApplicationInfo().Folder);
  Settings().FillFilePaths();
}

}  // namespace qv::apps::sheets
