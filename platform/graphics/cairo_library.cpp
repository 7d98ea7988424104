// Loading cairo on first use (see cairo_library.h).
#include "platform/graphics/cairo_library.h"

namespace qv::platform::graphics::cairo_library {

Library Open(const char* file) {
  return core::Load<Functions>(file, "Drawing needs the cairo library", "The cairo library",
                               [](core::SharedLibrary& library, Functions& table) {
// The argument is used only with # and ##, which keep the preprocessor from replacing it by the
// header's macro of the same name; the string looked up is then cairo's own, as "cairo_arc".
#define QV_CAIRO_FIND(name) library.Find(table.name##_, #name);
                                 QV_CAIRO_FUNCTIONS(QV_CAIRO_FIND)
#undef QV_CAIRO_FIND
                               });
}

const Functions& Load() {
  static const Library library = Open(QV_CAIRO_FILE);
  return library.Get();
}

}  // namespace qv::platform::graphics::cairo_library
