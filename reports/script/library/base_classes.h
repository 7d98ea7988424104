// The base class bindings so far: TObject with Create, Free and ClassName, which new and
// delete expressions rely on.
#pragma once

namespace qv::script::library {

// Adds the base classes' registration module to the module list.
void RegisterBaseClasses();

}  // namespace qv::script::library
