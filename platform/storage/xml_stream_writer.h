// Writing a large XML part straight into a stream: the declaration, elements by their
// qualified names with namespace declarations where the caller places them or, for names
// given with their namespace, on the element where a prefix is first used in its scope;
// attributes and text escaped as XML character data (UTF-8), optional indentation, buffered
// writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/strings.h"

namespace qv::core {
class Stream;
}

namespace qv::platform::storage {

class XmlStreamWriter {
 public:
  struct Settings {
    bool Standalone = true;  // standalone="yes" in the declaration
    int IndentSize = 2;      // spaces per level; 0 writes nothing between the tags
    bool CrLf = true;        // lines end with CR LF, else LF
  };

  explicit XmlStreamWriter(core::Stream& target);
  XmlStreamWriter(core::Stream& target, const Settings& settings);
  ~XmlStreamWriter();
  XmlStreamWriter(const XmlStreamWriter&) = delete;
  XmlStreamWriter& operator=(const XmlStreamWriter&) = delete;

  // A qualified name as the caller spells it ("worksheet", "a:srgbClr").
  void StartElement(std::string_view name);
  // A name in a namespace: "prefix:localName" (the local name alone for an empty prefix),
  // with xmlns:prefix declared on this element unless an enclosing element bound the
  // prefix to the same namespace already. The "xml" prefix is never declared.
  void StartElement(std::string_view prefix, std::string_view localName, std::string_view ns);
  // xmlns (empty prefix) or xmlns:prefix on the element just started; the binding holds
  // for the element's content.
  void WriteNamespace(std::string_view prefix, std::string_view uri);
  // A prefixed attribute whose prefix is declared as for elements.
  void WriteAttribute(std::string_view prefix, std::string_view localName, std::string_view ns,
                      core::StringView value);
  void WriteAttributeAscii(std::string_view prefix, std::string_view localName, std::string_view ns,
                           std::string_view value);
  void WriteAttribute(std::string_view name, core::StringView value);
  // For values that are ASCII already (numbers, codes): escaped all the same.
  void WriteAttributeAscii(std::string_view name, std::string_view value);
  void WriteAttributeInt(std::string_view name, int64_t value);
  // Character data inside the current element (its end tag then follows on the same line).
  void WriteText(core::StringView text);
  void WriteTextAscii(std::string_view text);
  void EndElement();
  // Markup the caller made (well-formed, escaped, without indentation) as children of the
  // current element, for parts that build their bulk in a buffer of their own.
  void WriteMarkup(std::string_view markup);
  // An element holding only text.
  void WriteElementText(std::string_view name, core::StringView text) {
    StartElement(name);
    WriteText(text);
    EndElement();
  }
  // Ends what is open and hands every byte to the stream.
  void Flush();
  int Depth() const { return static_cast<int>(open_.size()); }

 private:
  void CloseStartTag(bool forText);
  void Indent();
  void Spill();
  void DeclareIfUnbound(std::string_view prefix, std::string_view ns);
  void AppendQualifiedName(std::string_view prefix, std::string_view localName);

  core::Stream& target_;
  Settings settings_;
  std::string buffer_;
  struct Open {
    std::string Name;
    bool HasChildren = false;
    bool HasText = false;
  };
  std::vector<Open> open_;
  struct Binding {
    std::string Prefix;
    std::string Uri;
    size_t Depth;  // the number of open elements when it was declared
  };
  std::vector<Binding> bindings_;
  bool startTagOpen_ = false;
};

}  // namespace qv::platform::storage
