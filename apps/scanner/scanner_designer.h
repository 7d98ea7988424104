// The Scanner application's record and designer.
#pragma once

#include "shell/base_connector.h"

namespace qv::apps::scanner {

// The Scanner application's fixed facts.
class ScannerApplication : public shell::BaseApplicationInfo {
 public:
  ScannerApplication();
};

// The Scanner window's state and file bookkeeping.
class ScannerFormDesigner : public shell::BaseFormDesigner {
 public:
  explicit ScannerFormDesigner(platform::ui::Form* form);
};

}  // namespace qv::apps::scanner
