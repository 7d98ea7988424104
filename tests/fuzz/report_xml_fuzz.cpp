// Report XML files through the report engine's own reader: the first byte chooses whole
// or partial loading (unloadable elements left in the source, then read on demand). What
// loads must save and load again, and once saved it keeps its tree: loading the saved bytes
// and saving again gives the same names, texts (but for the unload marker's), values and
// children.
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/components/string_list.h"
#include "reports/foundation/xml_document.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using qv::report::foundation::XMLItem;

bool SameTree(const XMLItem& a, const XMLItem& b) {
  std::vector<std::pair<const XMLItem*, const XMLItem*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (x->Name() != y->Name() || x->Value() != y->Value() || x->Count() != y->Count())
      return false;
    // The unload marker is taken from the first place in the text that looks like one, and
    // written back at its end.
    if (!x->Unloadable() && x->Text() != y->Text()) return false;
    for (int32_t i = 0; i < x->Count(); ++i) pending.emplace_back((*x)[i], (*y)[i]);
  }
  return true;
}

}  // namespace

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
  // A file whose first tag opens no element (a closing or a nameless one) keeps that tag's
  // name as the root's, and that is written back as another such tag.
  const qv::core::String& rootName = again.Root().Name();
  if (rootName.empty() || rootName[0] == u'/') return 0;
  qv::core::MemoryStream resaved;
  again.SaveToStream(resaved);
  resaved.SetPosition(0);
  foundation::XMLDocument third;
  third.LoadFromStream(resaved);
  if (!SameTree(again.Root(), third.Root())) std::abort();
  return 0;
}
