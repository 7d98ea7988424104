// The Sheets host window.
#include "apps/sheets/form_sheets.h"

#include "shell/empty_host_form.h"

namespace qv::apps::sheets {

FormSheets::FormSheets() : designer_(std::make_unique<SheetsFormDesigner>(this)) {
  shell::WireEmptyHostForm(*this, *designer_, u"QV SHEETS");
}

FormSheets::~FormSheets() = default;

}  // namespace qv::apps::sheets
