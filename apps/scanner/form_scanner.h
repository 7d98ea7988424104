// The Scanner host window. Its scanner engine is not built yet, so the window is
// empty; it follows the host-window pattern so that tabs, Launch and closing work.
#pragma once

#include <memory>

#include "apps/scanner/scanner_designer.h"
#include "platform/ui/widget.h"

namespace qv::apps::scanner {

class FormScanner : public platform::ui::Form {
 public:
  FormScanner();
  ~FormScanner() override;
  ScannerFormDesigner& Designer() const { return *designer_; }

 private:
  std::unique_ptr<ScannerFormDesigner> designer_;
};

}  // namespace qv::apps::scanner
