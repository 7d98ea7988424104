// The Sheets connector.
#include "apps/sheets/sheets_connector.h"

namespace qv::apps::sheets {

SheetsConnector::SheetsConnector() : BaseConnector(std::make_unique<FormSheets>()) {
  SetFormDesigner(&Window()->Designer());
}

}  // namespace qv::apps::sheets
