// The interpreter's own small XML model (grammar documents, intermediate trees, item
// descriptions): items with a name, a raw attribute text and children, read and written
// in a simple dialect (no text between tags; names in Windows-1252, attribute values in
// UTF-8).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "platform/components/object.h"

namespace qv::core {
class Stream;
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
// an item removes it from its parent. Items are platform objects, so scripts can hold them.
class XMLItem : public platform::components::Object {
 public:
  XMLItem() = default;
  explicit XMLItem(String name) : name_(std::move(name)) {}
  XMLItem(const XMLItem&) = delete;
  XMLItem& operator=(const XMLItem&) = delete;
  ~XMLItem() override;

  String ClassName() const override { return u"TscXMLItem"; }
  // The root of a document: the document owns it.
  bool OwnedByDocument() const { return ownedByDocument_; }

  const String& Name() const { return name_; }
  void SetName(String name) { name_ = std::move(name); }
  const String& Text() const { return text_; }
  void SetText(String text) { text_ = std::move(text); }
  XMLItem* Parent() const { return parent_; }
  // A pointer for the user: copied by Assign, never freed.
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  XMLItem* Items(int32_t index) const;  // nullptr for a bad index
  XMLItem* Root();

  // A new last child.
  XMLItem* Add();
  XMLItem* Add(String name);
  // Appends `item` (taking ownership), removing it from its previous parent.
  void AddItem(XMLItem* item);
  void InsertItem(int32_t index, XMLItem* item);
  // Frees all children.
  void Clear();
  // Gives up a child without freeing it (its parent becomes none).
  XMLItem* Extract(int32_t index);
  // The first child of that name (without regard to case): its index or -1; FindItem
  // appends an empty child of that name when there is none.
  int32_t Find(StringView name) const;
  XMLItem* FindItem(StringView name);
  int32_t IndexOf(const XMLItem* item) const;

  // The unescaped value of an attribute; empty when it is absent.
  String Prop(StringView name) const;
  // Replaces the attribute in its place or appends it.
  void SetProp(StringView name, StringView value);
  bool PropExists(StringView name) const;

  // Clears, then copies the name, text, data and all descendants of `item`.
  void Assign(const XMLItem& item);

 private:
  // Where the value of `name` starts in text_ (after the opening quote), or npos.
  size_t FindValue(StringView name) const;

  String name_;
  String text_;
  XMLItem* parent_ = nullptr;
  std::vector<XMLItem*> items_;  // owned
  void* data_ = nullptr;
  bool ownedByDocument_ = false;
  friend class XMLDocument;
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

// Reads tags from a stream in blocks of 4096 bytes. Freeing the reader leaves the
// stream just after the last byte it consumed.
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

  int64_t Size() const { return size_; }
  int64_t Position() const;
  void SetPosition(int64_t position);

 private:
  enum class TagKind { Open, SelfClosed, Close, End };
  // Reads the next tag into name and text (comments are skipped).
  TagKind ReadTag(String& name, String& text);
  bool NextByte(uint8_t& byte);
  bool Fill();

  core::Stream& stream_;
  int64_t size_ = 0;
  int64_t position_ = 0;  // stream position of buffer_[bufEnd_]
  std::vector<uint8_t> buffer_;
  size_t bufPos_ = 0;
  size_t bufEnd_ = 0;
  std::string tag_;  // the raw bytes of the tag being read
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
