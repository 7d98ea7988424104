// The report's data objects for scripts: the dataset adapter over a platform dataset,
// the database, dataset, table and query components and the query parameters.
#pragma once

namespace qv::report::bindings {

// Adds the report data module to the module list (after the platform data module).
void RegisterReportDataClasses();

}  // namespace qv::report::bindings
