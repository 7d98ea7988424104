// The Sheets host window. Its spreadsheet engine is not built yet, so the window is
// empty; it follows the host-window pattern so that tabs, Launch and closing work.
#pragma once

#include <memory>

#include "apps/sheets/sheets_designer.h"
#include "platform/ui/widget.h"

namespace qv::apps::sheets {

class FormSheets : public platform::ui::Form {
 public:
  FormSheets();
  ~FormSheets() override;
  SheetsFormDesigner& Designer() const { return *designer_; }

 private:
  std::unique_ptr<SheetsFormDesigner> designer_;
};

}  // namespace qv::apps::sheets
