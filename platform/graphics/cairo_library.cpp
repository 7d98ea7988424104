// Loading cairo on first use (see cairo_library.h).
#include "platform/graphics/cairo_library.h"

#include <dlfcn.h>

#include <string>
#include <type_traits>

#include "core/exception.h"

namespace qv::platform::graphics::cairo_library {

const Functions& Load() {
  void* handle = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    throw core::Exception(
        std::string_view("Drawing needs the cairo library, which cannot be loaded"));
  static Functions functions;
  const auto find = [handle](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
    if (function) return;
    dlclose(handle);
    throw core::Exception("The cairo library lacks " + std::string(name));
  };
#define QV_CAIRO_FIND(name) find(functions.name##_, #name);
  QV_CAIRO_FUNCTIONS(QV_CAIRO_FIND)
#undef QV_CAIRO_FIND
  return functions;
}

}  // namespace qv::platform::graphics::cairo_library
