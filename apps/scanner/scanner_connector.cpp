// The Scanner connector.
#include "apps/scanner/scanner_connector.h"

namespace qv::apps::scanner {

ScannerConnector::ScannerConnector() : BaseConnector(std::make_unique<FormScanner>()) {
  SetFormDesigner(&Window()->Designer());
}

}  // namespace qv::apps::scanner
