// The small report objects for scripts: the gradient object's style enumeration and class.
#pragma once

namespace qv::report::bindings {

// Adds the small objects' module to the module list.
void RegisterReportObjectClasses();

}  // namespace qv::report::bindings
