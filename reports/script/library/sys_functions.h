// The script library's base module: the basic type names, the constants True, False, nil
// and Null, the array and string helpers, the exception variables, the built-in functions
// and the variant type codes; and the registration of the library's modules.
#pragma once

#include "reports/script/bindings.h"

namespace qv::script::library {

// Registers into its script in its constructor.
class SysFunctions : public RTTIModule {
 public:
  explicit SysFunctions(Script& script);
};

// Puts the library's modules into the process-wide module list: the system functions
// first, then the base, graphics, forms, dialogs and ini-file classes. Hosts and tests call it
// before scripts register their run-time library (a static library's initialisers may never link).
void RegisterScriptLibrary();

}  // namespace qv::script::library
