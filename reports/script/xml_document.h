// The interpreter's own small XML model (grammar documents, intermediate trees, item
// descriptions): items with a name, a raw attribute text and children, read and written
// in a simple dialect (no text between tags; names in Windows-1252, attribute values in
// UTF-8), over the platform's XML item tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "platform/components/object.h"
#include "platform/storage/xml_items.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::storage {
class XMLReader;
}

namespace qv::script {

using core::String;
using core::StringView;

// Elements nest at most this deep in a document that is read; deeper input is refused
// as "Invalid file format", so hostile files cannot exhaust the stack.
inline constexpr int32_t kMaxXMLDepth = 4096;

// Attribute values as the model stores them: line feed, carriage return and the other
// control characters, the double quote, "<", ">" and "&" become "&#" + code + ";".
String XMLEscape(StringView value);
void AppendXMLEscaped(String& out, StringView value);
// Every "&#" + decimal code + ";" becomes that character and "&quot;" a double quote;
// anything else stays as it is.
String XMLUnescape(StringView text);

// One element. `Text` holds the attributes as written (name="value" pairs with escaped
// values), searched by name without regard to case. An item owns its children; freeing
// an item removes it from its parent. Items are platform objects, so scripts can hold them;
// the tree is the platform's XML item tree (its values and unloading unused), read by the
// platform's item reader in this model's dialect.
class XMLItem : public platform::components::Object, private platform::storage::XMLItem {
  using Element = platform::storage::XMLItem;

 public:
  XMLItem() = default;
  explicit XMLItem(String name) { Element::SetName(std::move(name)); }
  XMLItem(const XMLItem&) = delete;
  XMLItem& operator=(const XMLItem&) = delete;
  ~XMLItem() override;

  String ClassName() const override { return u"TscXMLItem"; }
  // The root of a document: the document owns it.
  bool OwnedByDocument() const { return ownedByDocument_; }

  using Element::Name;
  using Element::SetName;
  using Element::SetText;
  using Element::Text;
  XMLItem* Parent() const { return static_cast<XMLItem*>(Element::Parent()); }
  // A pointer for the user: copied by Assign, never freed.
  void* Data() const { return Element::Data(); }
  void SetData(void* data) { Element::SetData(data); }

  using Element::Count;
  XMLItem* Items(int32_t index) const;  // nullptr for a bad index
  XMLItem* Root() { return static_cast<XMLItem*>(Element::Root()); }

  // A new last child.
  XMLItem* Add();
  XMLItem* Add(String name);
  // Appends `item` (taking ownership), removing it from its previous parent.
  void AddItem(XMLItem* item);
  void InsertItem(int32_t index, XMLItem* item);
  // Frees all children.
  void Clear() { Element::Clear(); }
  // Gives up a child without freeing it (its parent becomes none).
  XMLItem* Extract(int32_t index) { return static_cast<XMLItem*>(Element::Extract(index)); }
  // The first child of that name (without regard to case): its index or -1; FindItem
  // appends an empty child of that name when there is none.
  int32_t Find(StringView name) const;
  XMLItem* FindItem(StringView name);
  int32_t IndexOf(const XMLItem* item) const { return Element::IndexOf(item); }

  // The unescaped value of an attribute; empty when it is absent.
  String Prop(StringView name) const;
  // Replaces the attribute in its place or appends it.
  void SetProp(StringView name, StringView value);
  bool PropExists(StringView name) const;

  // Clears, then copies the name, text, data and all descendants of `item`.
  void Assign(const XMLItem& item);

 private:
  // The platform element's own forms stay out of reach: every item of this tree is of
  // this class.
  using Element::AddItem;
  using Element::SetData;
  // Children read into this tree are items of this class.
  std::unique_ptr<Element> NewItem() const override;
  // Where the value of `name` starts in the text (after the opening quote), or npos.
  size_t FindValue(StringView name) const;

  bool ownedByDocument_ = false;
  friend class XMLDocument;
  friend class XMLReader;
};

// A document: one root item (owned) and the writing style.
class XMLDocument : public platform::components::Object {
 public:
  XMLDocument();
  ~XMLDocument() override;
  String ClassName() const override { return u"TscXMLDocument"; }
  XMLDocument(const XMLDocument&) = delete;
  XMLDocument& operator=(const XMLDocument&) = delete;

  XMLItem& Root() { return *root_; }
  const XMLItem& Root() const { return *root_; }
  bool AutoIndent() const { return autoIndent_; }
  void SetAutoIndent(bool on) { autoIndent_ = on; }

  // Frees the root's children.
  void Clear();
  // Hands the root over to the caller; the document gets a new empty root.
  std::unique_ptr<XMLItem> ReleaseRoot();
  // Throws ScriptException "Invalid file format" for malformed input; the document
  // then holds nothing.
  void LoadFromStream(core::Stream& stream);
  void SaveToStream(core::Stream& stream) const;
  void LoadFromFile(const String& fileName);
  // Written through a temporary file, so a failed save keeps the previous file.
  void SaveToFile(const String& fileName) const;

 private:
  std::unique_ptr<XMLItem> root_;
  bool autoIndent_ = false;
};

// Reads tags from a stream in blocks of 4096 bytes, through the platform's item reader.
// Freeing the reader leaves the stream just after the last byte it consumed.
class XMLReader {
 public:
  explicit XMLReader(core::Stream& stream);
  ~XMLReader();
  XMLReader(const XMLReader&) = delete;
  XMLReader& operator=(const XMLReader&) = delete;

  // The first tag must be the "?xml" header.
  void ReadHeader();
  // Reads the next element with all its descendants into `item`.
  void ReadRootItem(XMLItem& item);
  [[noreturn]] void RaiseException();

  int64_t Size() const;
  int64_t Position() const;
  void SetPosition(int64_t position);

 private:
  std::unique_ptr<platform::storage::XMLReader> reader_;
};

// Writes a document; output is passed on whenever more than 4096 bytes are pending and
// at the end of WriteRootItem (Flush passes on a header written alone).
class XMLWriter {
 public:
  explicit XMLWriter(core::Stream& stream) : stream_(stream) {}
  XMLWriter(const XMLWriter&) = delete;
  XMLWriter& operator=(const XMLWriter&) = delete;

  bool AutoIndent() const { return autoIndent_; }
  void SetAutoIndent(bool on) { autoIndent_ = on; }
  void WriteHeader();
  void WriteRootItem(const XMLItem& rootItem);
  void Flush();

 private:
  void WriteLine(const XMLItem& item, int32_t level, bool closing);

  core::Stream& stream_;
  bool autoIndent_ = false;
  std::string buffer_;
};

}  // namespace qv::script
