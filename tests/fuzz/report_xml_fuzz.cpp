// Report XML files through the report engine's own reader: the first byte chooses whole
// or partial loading (unloadable elements left in the source, then read on demand). What
// loads must save and load again.
#include <memory>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "reports/foundation/xml_document.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace foundation = qv::report::foundation;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const bool partial = input.Byte() & 1;
  const auto file = input.Rest();
  foundation::XMLDocument document;
  try {
    document.LoadFromStream(std::make_unique<qv::core::MemoryStream>(file.data(), file.size()),
                            partial);
    foundation::XMLItem& root = document.Root();
    for (int32_t i = 0; i < root.Count() && i < 64; ++i) {
      foundation::XMLItem& item = *root[i];
      document.LoadItem(item);
      qv::platform::components::StringList names;
      item.GetParamNames(names);
      for (int32_t n = 0; n < names.Count() && n < 16; ++n) item.GetProp(names.Strings(n));
    }
  } catch (const qv::core::Exception&) {
    return 0;  // a refused file: what the reader promises
  }
  qv::core::MemoryStream saved;
  document.SaveToStream(saved);
  saved.SetPosition(0);
  foundation::XMLDocument again;
  again.LoadFromStream(saved);
  return 0;
}
