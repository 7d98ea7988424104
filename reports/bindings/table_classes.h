// The table object for scripts: its columns, rows and cells, the structural operations
// and the table's size.
#pragma once

namespace qv::report::bindings {

// Adds the table module to the module list.
void RegisterReportTableClasses();

}  // namespace qv::report::bindings
