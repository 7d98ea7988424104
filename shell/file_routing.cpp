// Content routing: the root element of an XML file's first bytes.
#include "shell/file_routing.h"

#include <algorithm>
#include <string>

#include "core/stream.h"

namespace qv::shell {

namespace {

// Decides from the first 4096 bytes of a file whether it belongs to Project.
// ApplicationCodeByContent reads them, NarrowedHead turns them into 8-bit text, and
// ReadXmlRootElement walks that text to the first start tag and looks up the namespace bound to
// its prefix. Text cut off before the name or the namespace is complete leaves that part empty,
// which gives code 0.
constexpr int32_t kProjectCode = 6;
constexpr char16_t kMsProjectNamespace[] = u"http://schemas.microsoft.com/project";
constexpr size_t kSniffedBytes = 4096;

// UTF-16 text of ASCII markup made 8-bit: every other byte, by the byte order mark.
std::string NarrowedHead(std::string_view head) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(head[i]); };
  if (head.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
    // `low` is the place of the low byte in each pair: FF FE 3C 00 and FE FF 00 3C both give "<".
    // Units outside ASCII become "?", and an odd last byte is dropped.
    const size_t low = at(0) == 0xFF ? 0 : 1;
    std::string narrow;
    for (size_t i = 2; i + 1 < head.size(); i += 2) {
      const unsigned char lo = at(i + low), hi = at(i + 1 - low);
      narrow.push_back(hi == 0 && lo < 0x80 ? static_cast<char>(lo) : '?');
    }
    return narrow;
  }
  if (head.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) head.remove_prefix(3);
  return std::string(head);
}

bool IsXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsNameChar(char c) {
  return !IsXmlSpace(c) && c != '>' && c != '/' && c != '=' && c != '"' && c != '\'';
}

}  // namespace

XmlRootElement ReadXmlRootElement(std::string_view bytes) {
  const std::string text = NarrowedHead(bytes);
  size_t i = 0;
  for (;;) {
    while (i < text.size() && IsXmlSpace(text[i])) ++i;
    if (i >= text.size() || text[i] != '<') return {};
    // Comments are tested before "<!", with which they also begin; otherwise a ">" inside a
    // comment would end it.
    if (text.compare(i, 4, "<!--") == 0) {
      const size_t end = text.find("-->", i + 4);
      if (end == std::string::npos) return {};
      i = end + 3;
    } else if (text.compare(i, 2, "<?") == 0) {
      const size_t end = text.find("?>", i + 2);
      if (end == std::string::npos) return {};
      i = end + 2;
    } else if (text.compare(i, 2, "<!") == 0) {
      // A document type, with an internal subset in brackets.
      int depth = 0;
      size_t j = i + 2;
      for (; j < text.size(); ++j) {
        if (text[j] == '[') ++depth;
        if (text[j] == ']') --depth;
        // In "<!DOCTYPE r [<!ENTITY a "b">]>" the first ">" stands at depth 1 and closes the inner
        // declaration, not the document type.
        if (text[j] == '>' && depth <= 0) break;
      }
      if (j >= text.size()) return {};
      i = j + 1;
    } else {
      break;
    }
  }
  ++i;  // past '<'
  const size_t nameStart = i;
  while (i < text.size() && IsNameChar(text[i])) ++i;
  const std::string qualified = text.substr(nameStart, i - nameStart);
  // A name that runs to the end of the bytes may be cut short, so it does not count.
  if (qualified.empty() || i >= text.size()) return {};
  const size_t colon = qualified.find(':');
  const std::string prefix = colon == std::string::npos ? "" : qualified.substr(0, colon);
  // For "<p:Project xmlns:p="x">" the prefix is "p", the name "Project" and the wanted attribute
  // "xmlns:p"; a name without a prefix looks for "xmlns".
  XmlRootElement root;
  root.Name = core::U16(colon == std::string::npos ? qualified : qualified.substr(colon + 1));
  // The attributes of the start tag: the namespace declaration of the name's prefix.
  const std::string wanted = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
  while (i < text.size() && text[i] != '>' && text[i] != '/') {
    while (i < text.size() && IsXmlSpace(text[i])) ++i;
    const size_t attrStart = i;
    while (i < text.size() && IsNameChar(text[i])) ++i;
    const std::string attribute = text.substr(attrStart, i - attrStart);
    while (i < text.size() && IsXmlSpace(text[i])) ++i;
    if (attribute.empty() || i >= text.size() || text[i] != '=') break;
    ++i;
    while (i < text.size() && IsXmlSpace(text[i])) ++i;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) break;
    const char quote = text[i++];
    // A value is skipped whole up to its own kind of quote, so a "/" or ">" inside it does not end
    // the tag.
    const size_t end = text.find(quote, i);
    if (end == std::string::npos) break;
    if (attribute == wanted) root.Namespace = core::U16(text.substr(i, end - i));
    i = end + 1;
  }
  return root;
}

int32_t ApplicationCodeByContent(const core::String& path) {
  std::string head(kSniffedBytes, '\0');
  try {
    core::FileStream stream(path, core::FileMode::OpenRead);
    // The buffer shrinks to the bytes read, so a short file leaves no zero bytes at the end; a
    // negative count becomes 0.
    head.resize(static_cast<size_t>(std::max<int64_t>(0, stream.Read(head.data(), kSniffedBytes))));
  } catch (const std::exception&) {
    return 0;
  }
  const XmlRootElement root = ReadXmlRootElement(head);
  if (root.Name == u"Project" && root.Namespace == kMsProjectNamespace) return kProjectCode;
  return 0;
}

}  // namespace qv::shell
