// Report XML files through the report engine's own reader: the first byte chooses whole
// or partial loading (unloadable elements left in the source, then read on demand). What
// loads must save and load again, and once saved it keeps its tree: loading the saved bytes
// and saving again gives the same names, texts, unload markers, values and children.
// With the first byte's second bit the rest builds a tree instead (names, texts and values
// of the bytes the writer must mark among others, values beside children too), which must
// load back as it was saved, and save the same bytes again after a partial load.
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
    if (x->Name() != y->Name() || x->Text() != y->Text() || x->Count() != y->Count() ||
        x->Unloadable() != y->Unloadable())
      return false;
    if (x->Value() != y->Value()) return false;
    for (int32_t i = 0; i < x->Count(); ++i) pending.emplace_back((*x)[i], (*y)[i]);
  }
  return true;
}

// The bytes up to the next 0 as characters of `chars` (one for each byte, chosen by it).
qv::core::String Field(qv::fuzz::FuzzInput& input, std::u16string_view chars) {
  qv::core::String out;
  for (const uint8_t b : input.Until(0)) out.push_back(chars[b % chars.size()]);
  return out;
}

void CheckBuiltTree(qv::fuzz::FuzzInput& input) {
  namespace foundation = qv::report::foundation;
  // Names in the writer's code page; no '/' or '!' first, which make end tags, comments
  // and declarations of any writer's output.
  constexpr std::u16string_view kNameChars = u"abLldD09_.:-\u00e9 <>/?=\"";
  constexpr std::u16string_view kTextChars = u"aLldD0=\" <>/?&;\t\u00e9\u20ac";
  constexpr std::u16string_view kValueChars = u" \t\r\n\x01a<>&;\"'/\u00e9\u20ac";
  foundation::XMLDocument document;
  document.SetAutoIndent(input.Byte() & 1);
  document.Root().SetName(u"r");
  std::vector<XMLItem*> path{&document.Root()};
  for (int count = 0; input.Left() > 0 && count < 256; ++count) {
    const uint8_t op = input.Byte();
    qv::core::String name = Field(input, kNameChars);
    if (name.empty() || name[0] == u'/') name.insert(name.begin(), u'n');
    const qv::core::String text = Field(input, kTextChars);
    const qv::core::String value = Field(input, kValueChars);
    if ((op & 3) == 1 && path.size() > 1) path.pop_back();
    XMLItem* item = path.back()->Add(name);
    item->SetText(text);
    item->SetUnloadable(op & 4);
    if (op & 8) item->SetValue(value);
    if (op & 16) path.back()->SetValue(value);
    if ((op & 3) == 2 && path.size() < 32) path.push_back(item);
  }
  qv::core::MemoryStream saved;
  document.SaveToStream(saved);
  saved.SetPosition(0);
  foundation::XMLDocument back;
  back.LoadFromStream(saved);
  if (!SameTree(document.Root(), back.Root())) std::abort();
  // Loaded partially, the unloadable elements are read back from the bytes while saving.
  saved.SetPosition(0);
  foundation::XMLDocument partial;
  partial.SetAutoIndent(document.AutoIndent());
  partial.LoadFromStream(
      std::make_unique<qv::core::MemoryStream>(saved.Data().data(), saved.Data().size()), true);
  qv::core::MemoryStream resaved;
  partial.SaveToStream(resaved);
  if (resaved.Data() != saved.Data()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace foundation = qv::report::foundation;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const uint8_t mode = input.Byte();
  if (mode & 2) {
    CheckBuiltTree(input);
    return 0;
  }
  const bool partial = mode & 1;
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
