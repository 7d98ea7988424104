// The Sheets connector: creates the Sheets window and configures it from outside.
#pragma once

#include "apps/sheets/form_sheets.h"
#include "shell/base_connector.h"

namespace qv::apps::sheets {

class SheetsConnector : public shell::BaseConnector {
 public:
  SheetsConnector();
  // The window, while it has not closed itself.
  FormSheets* Window() const { return static_cast<FormSheets*>(Form()); }
};

}  // namespace qv::apps::sheets
