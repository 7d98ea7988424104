// The XML tree reader (entities, DTDs and the network off): parse, then visit every
// element's name, text and attributes.
#include <vector>

#include "core/exception.h"
#include "platform/storage/xml_document.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace storage = qv::platform::storage;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  try {
    const auto document = storage::XmlDocument::Parse({data, size}, u"fuzz.xml");
    std::vector<storage::XmlElement> pending = document->TopLevelElements();
    while (!pending.empty()) {
      const storage::XmlElement element = pending.back();
      pending.pop_back();
      element.Name();
      element.Text();
      element.Attribute(u"id");
      for (storage::XmlElement child = element.FirstChild(); child; child = child.NextSibling())
        pending.push_back(child);
    }
  } catch (const qv::core::Exception&) {
    // not well-formed: what the reader promises
  }
  return 0;
}
