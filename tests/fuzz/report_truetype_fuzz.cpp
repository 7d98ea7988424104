// Font files and collections read by the report export's font reader: every face's table
// directory and names, and the face chosen for a name.
#include "reports/export/pdf/truetype_collection.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::report::TrueTypeCollection collection;
  try {
    collection.Initialize(data, size);
    for (int32_t i = 0; i < collection.Count() && i < 64; ++i) collection.Face(i).Prepare({"DSIG"});
    collection.LoadFont(u"DejaVu Sans", true, false);
  } catch (const qv::report::TrueTypeFontException&) {
  }
  return 0;
}
