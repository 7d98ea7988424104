// A forward-only pull reader for very large XML parts, several times faster than XmlReader:
// libxml2's SAX2 push parser turns the bytes, a slice at a time, into a small queue of
// events (names, attributes and text in one UTF-8 buffer) that the caller walks like
// XmlReader's nodes. What it keeps and drops is XmlReader's: comments, processing
// instructions and whitespace-only text are dropped (unless the reader is made to keep it),
// white space that xml:space="preserve" makes significant is kept; entities are never substituted,
// no DTD is loaded, nothing is fetched, and the parser's depth and size limits stay on.
// Differences: an element that holds nothing (<a/> and <a></a> alike) is an empty element without
// an end node, and the text between two tags is one node.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/strings.h"
#include "platform/storage/xml_reader.h"

namespace qv::platform::storage {

class XmlEventReader {
 public:
  // Reads the bytes (kept by the reader); `sourceName` names the part in messages.
  // `blankText` says what becomes of whitespace-only text outside preserved space.
  XmlEventReader(std::vector<uint8_t> bytes, String sourceName,
                 XmlBlankText blankText = XmlBlankText::Drop);
  // Reads what `source` gives, a slice at a time, for parts too large to hold whole: it
  // fills up to the count asked of the buffer and returns how much, 0 at the end. What it
  // throws passes out of Read.
  using Source = std::function<size_t(uint8_t* buffer, size_t count)>;
  XmlEventReader(Source source, String sourceName, XmlBlankText blankText = XmlBlankText::Drop);
  ~XmlEventReader();
  XmlEventReader(const XmlEventReader&) = delete;
  XmlEventReader& operator=(const XmlEventReader&) = delete;

  // The next node; false at the end of the document or on a fault, which leaves the Error
  // state and its message (naming the part and the line).
  bool Read();
  XmlReadState ReadState() const { return state_; }
  int64_t BytesConsumed() const { return static_cast<int64_t>(fed_); }
  const String& ErrorMessage() const { return error_; }

  XmlNodeType NodeType() const;
  // 0 for the root element, its children 1 and so on; text one deeper than its element.
  int32_t Depth() const;
  bool IsEmptyElement() const;
  // Valid until the next Read.
  std::string_view LocalNameUtf8() const;
  std::string_view PrefixUtf8() const;
  std::string_view NamespaceUriUtf8() const;
  String LocalName() const { return core::U16(LocalNameUtf8()); }
  String Prefix() const { return core::U16(PrefixUtf8()); }
  String NamespaceUri() const { return core::U16(NamespaceUriUtf8()); }
  std::string_view ValueUtf8() const;
  String Value() const { return core::U16(ValueUtf8()); }

  // An attribute by its name as written ("r:id") or by local name and namespace URI;
  // empty (false) when absent.
  bool GetAttributeUtf8(std::string_view name, std::string& value) const;
  String GetAttribute(StringView name) const;
  String GetAttribute(StringView localName, StringView namespaceUri) const;
  bool HasAttribute(StringView name) const;

  // The parser's callbacks (libxml2's SAX2 interface) add to the queue through these.
  struct Sink;

 private:
  struct Event {
    XmlNodeType Type;
    bool Empty;
    int32_t Depth;
    uint32_t Local, LocalSize;                // in pool_
    uint32_t Prefix, PrefixSize;              // in pool_
    uint32_t Uri, UriSize;                    // in pool_
    uint32_t FirstAttribute, AttributeCount;  // in attributes_
    uint32_t Text, TextSize;                  // in pool_
  };
  struct Attribute {
    uint32_t Qualified, QualifiedSize;  // "prefix:local" or "local"
    uint32_t LocalSize;                 // the local name ends the qualified one
    uint32_t Uri, UriSize;
    uint32_t Value, ValueSize;
  };
  // Parses slices until the queue holds an event after the current one (or the input
  // ends); false when none can follow.
  bool Fill();
  std::string_view Pool(uint32_t offset, uint32_t size) const {
    return std::string_view(pool_).substr(offset, size);
  }
  const Event* Current() const;
  void StartParser();

  std::vector<uint8_t> bytes_;  // the document, or the slice the source last gave
  Source source_;
  String sourceName_;
  void* parser_ = nullptr;
  size_t fed_ = 0;
  bool finished_ = false;
  bool failed_ = false;
  XmlReadState state_ = XmlReadState::Initial;
  String error_;
  std::vector<Event> events_;
  std::vector<Attribute> attributes_;
  std::string pool_;
  size_t position_ = 0;  // the current event in events_
  bool started_ = false;
  // While the parser runs.
  std::string pendingText_;
  bool pendingCData_ = false;
  int32_t depth_ = 0;
  std::vector<bool> preserve_;  // xml:space="preserve" in force, per open element
  bool keepBlankText_ = false;
  friend struct Sink;
};

}  // namespace qv::platform::storage
