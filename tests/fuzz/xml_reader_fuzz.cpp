// The XML pull reader: every node read with its names, value and a few attribute and
// namespace lookups, some subtrees skipped, until the end or the error state. The same
// bytes read from a source in small steps must give the same nodes and the same end.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/storage/xml_reader.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace storage = qv::platform::storage;

std::string Walk(storage::XmlReader& reader) {
  std::string trace;
  size_t nodes = 0;
  for (bool more = reader.Read(); more; ++nodes) {
    trace += std::to_string(static_cast<int>(reader.NodeType())) + "," +
             std::to_string(reader.Depth()) + "," + qv::core::U8(reader.Name()) + "," +
             std::string(reader.NamespaceUriUtf8()) + "," + std::string(reader.ValueUtf8());
    if (reader.NodeType() == storage::XmlNodeType::Element) {
      trace += qv::core::U8(reader.GetAttribute(
          u"val", u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"));
      trace += qv::core::U8(reader.GetAttribute(u"w:val"));
      trace += qv::core::U8(reader.LookupNamespace(u"w"));
      trace += reader.IsEmptyElement() ? "/" : "";
      reader.SetKeepBlankText(nodes % 5 == 1);
      // Every seventh element is skipped with its subtree.
      if (nodes % 7 == 3) {
        trace += "skip\n";
        more = reader.Skip();
        continue;
      }
    }
    trace += "\n";
    more = reader.Read();
  }
  return trace + std::to_string(static_cast<int>(reader.ReadState())) + "," +
         qv::core::U8(reader.ErrorMessage()) + "," + std::to_string(reader.BytesConsumed());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > qv::fuzz::kMaxInputSize) return 0;
  storage::XmlReader whole({data, size}, u"fuzz.xml");
  const std::string expected = Walk(whole);
  // The first byte picks the step and how much less than asked the source gives.
  const size_t step = size ? data[0] % 13 + 1 : 1;
  size_t at = 0;
  storage::XmlReader streamed(
      [&](uint8_t* buffer, size_t count) {
        const size_t n = std::min({count, size - at, at % 3 == 0 ? count : step});
        if (n) std::memcpy(buffer, data + at, n);
        at += n;
        return n;
      },
      u"fuzz.xml", step);
  if (Walk(streamed) != expected) __builtin_trap();
  return 0;
}
