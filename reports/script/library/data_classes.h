// The platform's data-access classes for scripts: fields, field definitions, data
// sources, datasets and query parameters with their enumerations.
#pragma once

namespace qv::script::library {

// Adds the data classes' registration module to the module list.
void RegisterDataClasses();

}  // namespace qv::script::library
