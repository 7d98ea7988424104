// The Scanner application's record and designer.
#pragma once

#include <memory>

#include "shell/base_connector.h"

namespace qv::apps::scanner {

class ScannerFormDesignerHelper;
class ScannerFormDesignerSettings;

// The Scanner application's fixed facts.
class ScannerApplication : public shell::BaseApplicationInfo {
 public:
  ScannerApplication();
  core::String ProgramFileName = u"QVScanner.exe";  // stored only
};

// The Scanner window's state and file bookkeeping; owns the scanner logic, and holds the
// scanner settings as its settings.
class ScannerFormDesigner : public shell::BaseFormDesigner {
 public:
  explicit ScannerFormDesigner(platform::ui::Form* form);
  ~ScannerFormDesigner() override;

  ScannerFormDesignerHelper& Helper() const { return *helper_; }
  ScannerFormDesignerSettings& ScannerSettings() const;

 private:
  std::unique_ptr<ScannerFormDesignerHelper> helper_;
};

}  // namespace qv::apps::scanner
