// The Sheets application's record and designer.
#pragma once

#include "shell/base_connector.h"

namespace qv::apps::sheets {

// The Sheets application's fixed facts.
class SheetsApplication : public shell::BaseApplicationInfo {
 public:
  SheetsApplication();
};

// The Sheets window's state and file bookkeeping.
class SheetsFormDesigner : public shell::BaseFormDesigner {
 public:
  explicit SheetsFormDesigner(platform::ui::Form* form);
};

}  // namespace qv::apps::sheets
