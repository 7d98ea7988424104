// The Scanner connector: creates the Scanner window and configures it from outside.
#pragma once

#include "apps/scanner/form_scanner.h"
#include "shell/base_connector.h"

namespace qv::apps::scanner {

class ScannerConnector : public shell::BaseConnector {
 public:
  ScannerConnector();
  // The window, while it has not closed itself.
  FormScanner* Window() const { return static_cast<FormScanner*>(Form()); }
};

}  // namespace qv::apps::scanner
