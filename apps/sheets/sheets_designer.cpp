// The Sheets application's record and designer.
#include "apps/sheets/sheets_designer.h"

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
  UseStandaloneDataRoot(ApplicationInfo().Folder);
}

}  // namespace qv::apps::sheets
