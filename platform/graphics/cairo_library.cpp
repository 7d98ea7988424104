// Loading cairo on first use (see cairo_library.h).
#include "platform/graphics/cairo_library.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "core/exception.h"

namespace qv::platform::graphics::cairo_library {

Library Open(const char* file) {
  Library library;
  dlerror();
  void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    library.Error = "Drawing needs the cairo library, which cannot be loaded";
    if (reason && *reason) library.Error += std::string(": ") + reason;
    return library;
  }
  const auto find = [&](auto& function, const char* name) {
    if (!library.Error.empty()) return;
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
    if (!function) library.Error = "The cairo library lacks " + std::string(name);
  };
#define QV_CAIRO_FIND(name) find(library.Loaded.name##_, #name);
  QV_CAIRO_FUNCTIONS(QV_CAIRO_FIND)
#undef QV_CAIRO_FIND
  if (!library.Error.empty()) {
    dlclose(handle);
    library.Loaded = Functions();
  }
  return library;
}

const Functions& Load() {
  // Loaded once: a library that is missing is not looked for again at every call, and
  // each call tells why it is missing.
  static const Library library = Open("libcairo.so.2");
  if (!library.Error.empty()) throw core::Exception(library.Error);
  return library.Loaded;
}

}  // namespace qv::platform::graphics::cairo_library
