// The Scanner host window.
#include "apps/scanner/form_scanner.h"

#include "shell/empty_host_form.h"

namespace qv::apps::scanner {

FormScanner::FormScanner() : designer_(std::make_unique<ScannerFormDesigner>(this)) {
  shell::WireEmptyHostForm(*this, *designer_, u"QV SCANNER");
}

FormScanner::~FormScanner() = default;

}  // namespace qv::apps::scanner
