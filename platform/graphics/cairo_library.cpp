// Loading cairo on first use (see cairo_library.h).
#include "platform/graphics/cairo_library.h"

#include "core/exception.h"
#include "core/shared_library.h"

namespace qv::platform::graphics::cairo_library {

Library Open(const char* file) {
  core::SharedLibrary shared(file, "Drawing needs the cairo library", "The cairo library");
  Library library;
#define QV_CAIRO_FIND(name) shared.Find(library.Loaded.name##_, #name);
  QV_CAIRO_FUNCTIONS(QV_CAIRO_FIND)
#undef QV_CAIRO_FIND
  library.Error = shared.Error();
  if (!library.Error.empty()) library.Loaded = Functions();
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
