// The XML pull reader: every node read with its names, value and a few attribute and
// namespace lookups, some subtrees skipped, until the end or the error state.
#include "platform/storage/xml_reader.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace storage = qv::platform::storage;
  if (size > qv::fuzz::kMaxInputSize) return 0;
  storage::XmlReader reader({data, size}, u"fuzz.xml");
  size_t nodes = 0;
  for (bool more = reader.Read(); more; ++nodes) {
    reader.LocalName();
    reader.NamespaceUri();
    reader.Depth();
    reader.Value();
    if (reader.NodeType() == storage::XmlNodeType::Element) {
      reader.GetAttribute(u"val", u"http://schemas.openxmlformats.org/wordprocessingml/2006/main");
      reader.GetAttribute(u"w:val");
      reader.LookupNamespace(u"w");
      reader.IsEmptyElement();
      // Every seventh element is skipped with its subtree.
      if (nodes % 7 == 3) {
        more = reader.Skip();
        continue;
      }
    }
    more = reader.Read();
  }
  if (reader.ReadState() == storage::XmlReadState::Error) reader.ErrorMessage();
  return 0;
}
