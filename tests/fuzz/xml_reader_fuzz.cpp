// The XML pull reader: every node read with its names, value and a few attribute and
// namespace lookups, some subtrees skipped, until the end or the error state. The same
// bytes read from a source in small steps must give the same nodes and the same end.
// The plain scan's steps that are given the end of the bytes must take what their general
// forms take, alike, at every '<' of the input.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The known-tag scan of `names` at `p` against StartTag (PrefixedStartTag for names with a
// prefix): what it takes, that takes with the same end and values.
template <size_t N>
void CheckKnownTag(const char* p, const char* end,
                   const storage::XmlPlainScan::KnownNames<N>& names,
                   const std::string_view (&list)[N], bool prefixed = false) {
  using Scan = storage::XmlPlainScan;
  std::array<std::optional<std::string_view>, N> values;
  bool empty = false;
  const char* known = p;
  if (!Scan::KnownTag(known, end, names, values, empty)) {
    if (known != p) __builtin_trap();
    return;
  }
  std::vector<Scan::Attribute> attributes;
  std::string_view name;
  bool startEmpty = false;
  const char* q = p;
  const bool started = prefixed ? Scan::PrefixedStartTag(q, end, name, startEmpty, attributes)
                                : Scan::StartTag(q, name, startEmpty, attributes);
  if (!started || q != known || startEmpty != empty) __builtin_trap();
  size_t present = 0;
  for (const auto& value : values) present += value.has_value();
  if (present != attributes.size()) __builtin_trap();
  for (const Scan::Attribute& attribute : attributes) {
    const auto at = std::find(std::begin(list), std::end(list), attribute.Name);
    if (at == std::end(list)) __builtin_trap();
    const auto& value = values[static_cast<size_t>(at - std::begin(list))];
    if (!value || value->data() != attribute.Value.data() || *value != attribute.Value)
      __builtin_trap();
  }
}

constexpr std::string_view kRowList[] = {"r", "s", "customFormat", "ht", "hidden"};
constexpr storage::XmlPlainScan::KnownNames kRow{"row", kRowList};
constexpr std::string_view kCellList[] = {"r", "s", "t"};
constexpr storage::XmlPlainScan::KnownNames kCell{"c", kCellList};
constexpr std::string_view kPrefixedList[] = {"r", "spans", "x14ac:dyDescent"};
constexpr storage::XmlPlainScan::KnownNames kPrefixedRow{"row", kPrefixedList};

void CheckPlainScan(const uint8_t* data, size_t size) {
  // The bytes alone with their NUL, so that a read past them is caught.
  const auto buffer = std::make_unique<char[]>(size + 1);
  if (size) std::memcpy(buffer.get(), data, size);
  buffer[size] = 0;
  const char* const end = buffer.get() + size;
  size_t tags = 0;
  for (const char* p = buffer.get(); p < end && tags < 4096; ++p) {
    if (*p == '<') {
      ++tags;
      CheckKnownTag(p, end, kRow, kRowList);
      CheckKnownTag(p, end, kCell, kCellList);
      CheckKnownTag(p, end, kPrefixedRow, kPrefixedList, true);
    }
    // Text from every byte after a '>' reads as the byte scan reads it.
    if (p > buffer.get() && p[-1] == '>') {
      const char *bounded = p, *plain = p;
      std::string_view a, b;
      bool spacedA = false, spacedB = false;
      const bool taken = storage::XmlPlainScan::Text(bounded, end, a, spacedA);
      if (taken != storage::XmlPlainScan::Text(plain, b, spacedB) || bounded != plain ||
          (taken && (a != b || spacedA != spacedB)))
        __builtin_trap();
    }
  }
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
  CheckPlainScan(data, size);
  return 0;
}
