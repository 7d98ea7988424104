// The chart layer's classes for scripts: the chart, its series of the common kinds and
// the chart enumerations.
#pragma once

namespace qv::script::library {

// Adds the chart classes' registration module to the module list.
void RegisterChartClasses();

}  // namespace qv::script::library
