// The Sheets application's record and designer.
#pragma once

#include "shell/base_connector.h"

namespace qv::sheet {
class CustomSpreadSheet;
}

namespace qv::apps::sheets {

// The Sheets application's fixed facts.
class SheetsApplication : public shell::BaseApplicationInfo {
 public:
  SheetsApplication();
};

// The Sheets window's state and file bookkeeping, over the window's workbook (not owned).
class SheetsFormDesigner : public shell::BaseFormDesigner {
 public:
  SheetsFormDesigner(platform::ui::Form* form, sheet::CustomSpreadSheet* spreadSheet);
  sheet::CustomSpreadSheet* SpreadSheet() const { return spreadSheet_; }

 protected:
  // A workbook that reports changes counts as a modified document.
  void SyncModified() override;

 private:
  sheet::CustomSpreadSheet* spreadSheet_;
};

}  // namespace qv::apps::sheets
