// cairo loaded on first use: a library that cannot be loaded or lacks a function is refused
// with the reason; the real one gives every function.
#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/cairo_library.h"

namespace qv::platform::graphics::cairo_library {
namespace {

TEST(CairoLibrary, RefusesALibraryItCannotUseAndTellsWhy) {
  const struct {
    const char* File;
    const char* Starts;
    const char* Reason;
  } cases[] = {
      {"libqv-no-such-library.so.0", "Drawing needs the cairo library, which cannot be loaded: ",
       "libqv-no-such-library.so.0: cannot open shared object file"},
      {"libz.so.1", "The cairo library lacks cairo_append_path", ""},
  };
  for (const auto& c : cases) {
    const Library library = Open(c.File);
    EXPECT_EQ(library.Error.rfind(c.Starts, 0), 0u) << library.Error;
    EXPECT_NE(library.Error.find(c.Reason), std::string::npos) << library.Error;
    EXPECT_EQ(library.Functions.cairo_create_, nullptr) << c.File;
  }
}

TEST(CairoLibrary, LoadsEveryFunctionOnce) {
  const Library library = Open("libcairo.so.2");
  EXPECT_EQ(library.Error, "");
  EXPECT_NE(library.Functions.cairo_user_font_face_set_render_glyph_func_, nullptr);
  EXPECT_EQ(&Load(), &Load());
  EXPECT_EQ(Load().cairo_create_, library.Functions.cairo_create_);
}

}  // namespace
}  // namespace qv::platform::graphics::cairo_library
