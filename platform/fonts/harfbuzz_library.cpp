// Loading HarfBuzz on first use (see harfbuzz_library.h).
#include "platform/fonts/harfbuzz_library.h"

#include <string>

#include "core/exception.h"
#include "core/shared_library.h"

namespace qv::platform::fonts::harfbuzz_library {

namespace {

template <typename Table>
struct Loaded {
  Table Functions;
  std::string Error;
};

}  // namespace

const Functions& LoadHarfBuzz() {
  static const Loaded<Functions> loaded = [] {
    Loaded<Functions> result;
    core::SharedLibrary library("libharfbuzz.so.0", "Text layout needs HarfBuzz", "HarfBuzz");
#define QV_HARFBUZZ_FIND(name) library.Find(result.Functions.name, #name);
    QV_HARFBUZZ_FUNCTIONS(QV_HARFBUZZ_FIND)
    result.Error = library.Error();
    return result;
  }();
  if (!loaded.Error.empty()) throw core::Exception(loaded.Error);
  return loaded.Functions;
}

const SubsetFunctions& LoadHarfBuzzSubset() {
  static const Loaded<SubsetFunctions> loaded = [] {
    Loaded<SubsetFunctions> result;
    core::SharedLibrary library("libharfbuzz-subset.so.0",
                                "Embedding fonts needs HarfBuzz's subsetting library",
                                "HarfBuzz's subsetting library");
    QV_HARFBUZZ_SUBSET_FUNCTIONS(QV_HARFBUZZ_FIND)
#undef QV_HARFBUZZ_FIND
    result.Error = library.Error();
    return result;
  }();
  if (!loaded.Error.empty()) throw core::Exception(loaded.Error);
  return loaded.Functions;
}

}  // namespace qv::platform::fonts::harfbuzz_library
