// Loading HarfBuzz on first use (see harfbuzz_library.h).
#include "platform/fonts/harfbuzz_library.h"

#include "core/shared_library.h"

namespace qv::platform::fonts::harfbuzz_library {

// Stores the symbol in the table member of the same name. The semicolon is part of the macro
// because the function lists put nothing between their entries.
#define QV_HARFBUZZ_FIND(name) library.Find(table.name, #name);

// The function-local static is initialised once even when threads race here, and it keeps the
// returned table alive until exit.
const Functions& LoadHarfBuzz() {
  static const auto loaded =
      core::Load<Functions>(QV_HARFBUZZ_FILE, "Text layout needs HarfBuzz", "HarfBuzz",
                            [](core::SharedLibrary& library, Functions& table) {
                              QV_HARFBUZZ_FUNCTIONS(QV_HARFBUZZ_FIND)
                            });
  return loaded.Get();
}

// Loaded apart from the main library, so laying out text does not need the subsetting one.
const SubsetFunctions& LoadHarfBuzzSubset() {
  static const auto loaded = core::Load<SubsetFunctions>(
      QV_HARFBUZZ_SUBSET_FILE, "Embedding fonts needs HarfBuzz's subsetting library",
      "HarfBuzz's subsetting library", [](core::SharedLibrary& library, SubsetFunctions& table) {
        QV_HARFBUZZ_SUBSET_FUNCTIONS(QV_HARFBUZZ_FIND)
      });
  return loaded.Get();
}

#undef QV_HARFBUZZ_FIND

}  // namespace qv::platform::fonts::harfbuzz_library
