// XML documents read into a tree (libxml2), with entity expansion, DTD loading and
// network access switched off.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::platform::storage {

using core::String;
using core::StringView;

// A document that is not well-formed, or cannot be read; the message names the
// source and the line of the fault.
class XmlException : public core::Exception {
 public:
  using core::Exception::Exception;
};

// A non-owning handle to an element of an XmlDocument; valid while the document lives.
// A null handle answers empty values and null children.
class XmlElement {
 public:
  XmlElement() = default;
  explicit XmlElement(void* node) : node_(node) {}

  bool IsNull() const { return node_ == nullptr; }
  explicit operator bool() const { return node_ != nullptr; }

  String Name() const;  // qualified name as written ("w:p")
  // The same in UTF-8, as the document holds it.
  std::string NameUtf8() const;
  // The concatenated character data below the element. Entity references are not
  // expanded and contribute nothing; character references are already resolved.
  String Text() const;

  XmlElement FirstChild() const;   // first child element
  XmlElement NextSibling() const;  // next sibling element
  std::vector<XmlElement> Children() const;
  // First child element with exactly this qualified name.
  XmlElement Child(StringView name) const;

  bool HasAttribute(StringView name) const;
  String Attribute(StringView name) const;

  // Editing. Names are qualified names as written ("dc:title"); an element added here
  // takes the namespace its prefix has in scope, when one is declared.
  XmlElement AddChild(StringView qualifiedName) const;
  // Sets (or replaces) the attribute.
  void SetAttribute(StringView qualifiedName, StringView value) const;
  void RemoveAttribute(StringView qualifiedName) const;
  // Replaces the element's content by the text.
  void SetText(StringView text) const;
  // Takes the element out of its document and frees it; the handle becomes invalid.
  void Remove() const;

 private:
  void* node_ = nullptr;
};

class XmlDocument {
 public:
  // Throws XmlException naming `sourceName` and the line when the text is not well-formed.
  static std::unique_ptr<XmlDocument> Parse(std::span<const uint8_t> bytes,
                                            const String& sourceName);
  // Throws XmlException (or core::IOException when the file cannot be read).
  static std::unique_ptr<XmlDocument> LoadFromFile(const String& path);

  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // An empty document, to be given a root.
  static std::unique_ptr<XmlDocument> Create();
  XmlElement DocumentElement() const;
  // Replaces the root element by a new one of the name.
  XmlElement CreateRoot(StringView qualifiedName);
  // The root element and its tree in UTF-8, indented, without an XML declaration.
  std::vector<uint8_t> SaveRoot() const;
  // The elements among the document's top-level nodes (normally just one).
  std::vector<XmlElement> TopLevelElements() const;

 private:
  explicit XmlDocument(void* doc) : doc_(doc) {}
  void* doc_;
};

}  // namespace qv::platform::storage
