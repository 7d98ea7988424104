// Loading a shared library with the system's loader (see shared_library.h).
#include "core/shared_library.h"

#include <dlfcn.h>

#include <utility>

namespace qv::core {

// Wraps dlopen and dlsym, with error_ as the one record of failure: once it is set, Symbol returns
// null without a lookup and the destructor unloads.
SharedLibrary::SharedLibrary(const char* file, const std::string& needs, std::string title)
    : title_(std::move(title)) {
  // Clears any earlier loader error, so the reason read below belongs to this dlopen.
  dlerror();
  handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle_) return;
  const char* reason = dlerror();
  error_ = needs + ", which cannot be loaded";
  if (reason && *reason) error_ += std::string(": ") + reason;
}

SharedLibrary::~SharedLibrary() {
  if (handle_ && !error_.empty()) dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* name) {
  if (!error_.empty()) return nullptr;
  void* symbol = dlsym(handle_, name);
  if (!symbol) error_ = title_ + " lacks " + name;
  return symbol;
}

}  // namespace qv::core
