// The report's chart object for scripts: its series kinds, series data and the values a
// preview click leaves on it.
#pragma once

namespace qv::report::bindings {

// Adds the report chart module to the module list (after the chart layer's module).
void RegisterReportChartClasses();

}  // namespace qv::report::bindings
