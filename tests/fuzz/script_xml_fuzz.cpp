// The script interpreter's XML documents (grammars, intermediate trees) through the
// platform's item reader in the interpreter's dialect. What loads must copy and save, and
// once saved it keeps its shape: loading the saved bytes and saving again gives elements of
// the same names and texts in the same places.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "reports/script/messages.h"
#include "reports/script/xml_document.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string SaveScriptXML(qv::script::XMLDocument& document, bool indent) {
  qv::core::MemoryStream out;
  document.SetAutoIndent(indent);
  document.SaveToStream(out);
  return std::string(out.Data().begin(), out.Data().end());
}

// Loads the bytes; false when they are refused (the reader's one error).
bool LoadScriptXML(qv::script::XMLDocument& document, const std::string& bytes) {
  try {
    qv::core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
    return true;
  } catch (const qv::script::ScriptException&) {
    return false;
  }
}

bool SameShape(const qv::script::XMLItem& a, const qv::script::XMLItem& b) {
  std::vector<std::pair<const qv::script::XMLItem*, const qv::script::XMLItem*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (x->Name() != y->Name() || x->Count() != y->Count()) return false;
    if (x->Text() != y->Text()) return false;
    for (int32_t i = 0; i < x->Count(); ++i) pending.emplace_back(x->Items(i), y->Items(i));
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  qv::fuzz::FuzzInput input(data, size);
  const bool indent = input.Byte() & 1;
  const auto file = input.Rest();
  qv::script::XMLDocument document;
  if (!LoadScriptXML(document, std::string(file.begin(), file.end()))) return 0;
  qv::script::XMLItem copy;
  copy.Assign(document.Root());
  if (!SameShape(copy, document.Root())) std::abort();
  // A name the writer cannot give back (one holding '<' or '>', or ending in '/' on an
  // element with children) may leave the saved bytes unreadable.
  qv::script::XMLDocument again;
  if (!LoadScriptXML(again, SaveScriptXML(document, indent))) return 0;
  qv::script::XMLDocument third;
  if (!LoadScriptXML(third, SaveScriptXML(again, indent))) return 0;
  if (!SameShape(again.Root(), third.Root())) std::abort();
  return 0;
}
