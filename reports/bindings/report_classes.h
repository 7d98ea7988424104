// The report object model for scripts: measuring constants, the enumerations of report
// properties, the report, its pages, bands, views, datasets, styles, watermarks and
// variables, the engine, the outline and the prepared pages, and the date and
// aggregate function declarations.
#pragma once

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class Object;
}

namespace qv::report::bindings {

// Adds the report classes' registration module to the module list (after the script
// library's modules, which name the platform ancestors).
void RegisterReportClasses();

// The stream a script passes as a TStream argument: the object itself when it is a
// stream; null otherwise.
core::Stream* StreamOfObject(platform::components::Object* object);

}  // namespace qv::report::bindings
