// A forward-only pull reader for large XML parts (libxml2's text reader). Comments,
// processing instructions and whitespace-only text are dropped; white space that
// xml:space="preserve" makes significant is kept. Entities are never substituted, no DTD is
// loaded and nothing is fetched; the parser's depth and size limits stay on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::core {
class Stream;
}

namespace qv::platform::storage {

using core::String;
using core::StringView;

enum class XmlNodeType : uint8_t {
  None,
  Element,
  Text,
  CData,
  SignificantWhitespace,
  EndElement,
  // Entity references, document types and the like.
  Other,
};

enum class XmlReadState : uint8_t { Initial, Interactive, Error, EndOfFile };

class XmlReader {
 public:
  // Reads a copy of the bytes; `sourceName` names the part in messages.
  XmlReader(std::span<const uint8_t> bytes, String sourceName);
  XmlReader(std::vector<uint8_t> bytes, String sourceName);
  // Everything from the stream's position to its end.
  static std::unique_ptr<XmlReader> Open(core::Stream& stream, String sourceName);
  ~XmlReader();
  XmlReader(const XmlReader&) = delete;
  XmlReader& operator=(const XmlReader&) = delete;

  // The next node kept; false at the end of the document or on a fault, which leaves the
  // Error state and its message.
  bool Read();
  XmlReadState ReadState() const { return state_; }
  // How far the parser has read into the bytes (for progress).
  int64_t BytesConsumed() const;
  // The parser's message for the Error state, naming the part and the line.
  const String& ErrorMessage() const { return error_; }

  XmlNodeType NodeType() const { return nodeType_; }
  int32_t Depth() const;
  bool IsEmptyElement() const;
  // Names and value in UTF-8, valid until the next move (empty when absent).
  std::string_view LocalNameUtf8() const;
  std::string_view NamespaceUriUtf8() const;
  String LocalName() const;
  String Name() const;  // qualified, as written
  String Prefix() const;
  String NamespaceUri() const;
  // The text of a text, CDATA or significant-whitespace node.
  String Value() const;
  // The same in UTF-8, valid until the next move.
  std::string_view ValueUtf8() const;

  // An attribute by local name and namespace URI, or by its name as written; empty when
  // absent (HasAttribute tells the difference).
  String GetAttribute(StringView localName, StringView namespaceUri) const;
  String GetAttribute(StringView name) const;
  bool HasAttribute(StringView localName, StringView namespaceUri) const;
  bool HasAttribute(StringView name) const;
  // Every attribute of the element in document order (namespace declarations too): its
  // local name and qualified name in UTF-8 (valid during the call) and its value.
  void ForEachAttribute(
      const std::function<void(std::string_view localName, std::string_view qualifiedName,
                               const String& value)>& action) const;
  // The attribute of that name as written, in UTF-8, into `value` (a buffer the caller
  // reuses, so that reading attributes allocates nothing once it has grown); false when
  // the attribute is absent.
  bool GetAttributeUtf8(std::string_view name, std::string& value) const;
  // An attribute by local name and namespace URI (empty: no namespace), both compared with
  // the element's names as bytes, nothing converted: its UTF-8 value into `value`, valid
  // until the next move or attribute read; false when absent. For values read as numbers or
  // keywords. The UTF-16 local name is compared unit by unit.
  bool GetAttributeUtf8(std::string_view localName, std::string_view namespaceUri,
                        std::string_view& value) const;
  bool GetAttributeUtf8(StringView localName, std::string_view namespaceUri,
                        std::string_view& value) const;
  // The namespace URI bound to the prefix in scope (the default namespace for an empty
  // prefix); empty when unbound.
  String LookupNamespace(StringView prefix) const;

  // Past the current node and its subtree, onto the next node kept; false at the end.
  bool Skip();
  // Forward to the next element of this local name and namespace; false when none follows.
  bool ReadToFollowing(StringView localName, StringView namespaceUri);

 private:
  bool Settle(int status);
  void Fail();
  // The element node the reader stands on, for direct attribute lookups; null elsewhere.
  void* ElementNode() const;

  std::vector<uint8_t> bytes_;
  String sourceName_;
  void* reader_ = nullptr;
  XmlReadState state_ = XmlReadState::Initial;
  XmlNodeType nodeType_ = XmlNodeType::None;
  String error_;
  // The value of an attribute made of more than one node (entity references).
  mutable std::string attributeValue_;
};

}  // namespace qv::platform::storage
