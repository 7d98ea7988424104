// The Sheets application's record and designer.
#include "apps/sheets/sheets_designer.h"

#include "shell/base_settings.h"
#include "spreadsheet/model/workbook.h"

namespace qv::apps::sheets {

SheetsApplication::SheetsApplication() {
  Code = 2;
  Folder = u"/qvsheets";
  Name = u"Sheets";
  Ext1 = u".xlsx";
  Ext2 = u".xls";
  Ext3 = u".ods";
  FileDialogFilter =
      u"Sheet Files (*.xlsx)|*.xlsx|Sheet Files (*.xls)|*.xls|ODS Files (*.ods)|*.ods";
}

SheetsFormDesigner::SheetsFormDesigner(platform::ui::Form* form,
                                       sheet::CustomSpreadSheet* spreadSheet)
    : BaseFormDesigner(form), spreadSheet_(spreadSheet) {
  // The record has to be in place before the next line, which reads the data folder out of
  // ApplicationInfo().
  SetApplicationInfo(std::make_unique<SheetsApplication>());
  UseStandaloneDataRoot(ApplicationInfo().Folder);
}

void SheetsFormDesigner::SyncModified() {
  // The flag is only raised here: an unchanged workbook leaves a document that is already marked
  // modified as it is, and a null workbook is skipped.
  if (spreadSheet_ && spreadSheet_->Modified()) SetModified(true);
}

}  // namespace qv::apps::sheets
