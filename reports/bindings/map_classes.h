// The script module of the map object: the map view with its selected shape's name and the
// layer classes.
#pragma once

namespace qv::report::bindings {

// Adds the map module to the module list.
void RegisterReportMapClasses();

}  // namespace qv::report::bindings
