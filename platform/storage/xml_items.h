// The XML item tree of the report and cube files: elements with a raw attribute text
// searched by name, children or a character value, and documents that load partially and
// unload elements to a temporary file. (XmlDocument in xml_document.h is the libxml2 DOM
// for the office formats.)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::components {
class StringList;
}

namespace qv::platform::storage {

using core::String;
using core::StringView;

class XMLDocument;

// The one error of a malformed item file: "Invalid file format", followed by what a
// parser found and where when there is such a detail.
class InvalidXMLException : public core::Exception {
 public:
  InvalidXMLException() : core::Exception(u"Invalid file format") {}
  explicit InvalidXMLException(StringView detail)
      : core::Exception(u"Invalid file format: " + String(detail)) {}
};

// One element. The attribute text holds the attributes in file order, separated by
// single blanks, each as name="value" with the value encoded by XMLEscape; attribute
// names match without regard to case. An element owns its children and frees them with
// itself; a freed element leaves its parent. An unloadable element can be dropped from
// memory (unloaded) and read back from the store it came from (see XMLDocument).
class XMLItem {
 public:
  XMLItem() = default;
  XMLItem(const XMLItem&) = delete;
  XMLItem& operator=(const XMLItem&) = delete;
  virtual ~XMLItem();

  // Frees the children (without recursion, so deep trees cost no stack); an unloadable
  // element then counts as unloaded. Name, attribute text and value stay.
  void Clear();
  // Appends `item` (taking ownership), removing it from its previous parent first, so
  // re-adding a child moves it to the end.
  virtual void AddItem(XMLItem* item);
  void InsertItem(int32_t index, XMLItem* item);
  // A new child (always of this exact class) appended at the end.
  XMLItem* Add();
  XMLItem* Add(StringView name);
  // The element a reader makes for a child it reads below this one: an XMLItem here; a
  // tree of another class makes its own.
  virtual std::unique_ptr<XMLItem> NewItem() const;
  // Gives up the child without freeing it (it then has no parent); null for a bad index.
  XMLItem* Extract(int32_t index);
  // Frees the child; a bad index does nothing.
  void DeleteItem(int32_t index);
  void DeleteItem(StringView name);
  // The index of the first child of that name (without regard to case), or -1.
  int32_t Find(StringView name) const;
  // That child, or a new child of that name appended at the end.
  XMLItem* FindItem(StringView name);
  int32_t IndexOf(const XMLItem* item) const;
  // Raises platform::components::ListError "List index out of bounds (%d)".
  XMLItem* GetItems(int32_t index) const;
  XMLItem* operator[](int32_t index) const { return GetItems(index); }
  XMLItem* Root();
  // Name, attribute text and value in one step.
  virtual void SetData(String name, String text, String value);

  // Appends the attribute names in order (the list is not cleared).
  void GetParamNames(platform::components::StringList& list) const;
  // The decoded value of an attribute; empty when it is absent or has no closing quote.
  String GetProp(StringView name) const;
  // Replaces the attribute in its place (its name now spelled as given) or appends it.
  void SetProp(StringView name, StringView value);
  bool PropExists(StringView name) const;
  void DeleteProp(StringView name);

  // Typed attributes; a missing or unreadable attribute gives false, 0 or 0.0. Only a
  // malformed character reference raises (core::ConvertException).
  bool GetPropAsBoolean(StringView name) const;
  int32_t GetPropAsInteger(StringView name) const;
  int64_t GetPropAsInt64(StringView name) const;
  double GetPropAsFloat(StringView name) const;
  double GetPropAsDateTime(StringView name) const;
  void SetPropAsBoolean(StringView name, bool value);
  void SetPropAsInteger(StringView name, int32_t value);
  void SetPropAsInt64(StringView name, int64_t value);
  void SetPropAsFloat(StringView name, double value);
  void SetPropAsDateTime(StringView name, double value);

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // The children in order, Count() of them (for readers that fetch them ahead).
  XMLItem* const* Items() const { return items_.data(); }
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }
  bool Loaded() const { return loaded_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }
  bool Modified() const { return modified_; }
  void SetModified(bool modified) { modified_ = modified; }
  const String& Name() const { return name_; }
  void SetName(String name) { name_ = std::move(name); }
  // The byte position in the element's store where its text begins (while unloaded).
  int64_t Offset() const { return offset_; }
  void SetOffset(int64_t offset) { offset_ = offset; }
  XMLItem* Parent() const { return parent_; }
  const String& Text() const { return text_; }
  void SetText(String text) { text_ = std::move(text); }
  bool Unloadable() const { return unloadable_; }
  void SetUnloadable(bool unloadable) { unloadable_ = unloadable; }
  const String& Value() const { return value_; }
  void SetValue(String value) { value_ = std::move(value); }

 protected:
  // The attribute text, for trees of another class that edit it in place.
  String& MutableText() { return text_; }

 private:
  friend class XMLReader;
  friend class XMLWriter;
  friend class XMLDocument;

  void DetachChild(XMLItem* item);

  void* data_ = nullptr;
  int64_t offset_ = 0;
  bool loaded_ = true;
  bool modified_ = false;
  bool unloadable_ = false;
  // The document store this element was read from or unloaded to (0: none).
  uint32_t store_ = 0;
  String name_;
  XMLItem* parent_ = nullptr;
  String text_;
  String value_;
  std::vector<XMLItem*> items_;
};

// Where an unloaded element's text can be read back: a stream and whether it holds the
// old 8-bit form.
struct XMLStoreRef {
  core::Stream* Stream = nullptr;
  bool OldFormat = false;
};
using XMLStoreLookup = std::function<XMLStoreRef(uint32_t store)>;

// An XML document with an owned root element. With partial loading, unloadable elements
// stay in the source (which the document then keeps open) until LoadItem reads them;
// UnloadItem writes an element to the document's temporary file and drops its children.
// Each unloaded element remembers which of the two stores holds it. Saving reads
// unloaded elements back one at a time and drops them again.
class XMLDocument {
 public:
  XMLDocument();
  XMLDocument(const XMLDocument&) = delete;
  XMLDocument& operator=(const XMLDocument&) = delete;
  virtual ~XMLDocument();

  // Clears the root's children, resets OldVersion and closes the stores.
  void Clear();
  // Reads the whole document; the caller keeps the stream.
  void LoadFromStream(core::Stream& stream);
  // Reads the document, leaving unloadable elements unloaded when partial loading is
  // allowed; the document then keeps the stream as a store (until the next load, Clear,
  // SaveToFile or destruction). Raises InvalidXMLException for malformed input; the root
  // then holds what was read before the error and the stream is released.
  void LoadFromStream(std::unique_ptr<core::Stream> stream, bool allowPartialLoading);
  void SaveToStream(core::Stream& stream);
  // LoadFromStream of the file with partial loading.
  void LoadFromFile(const String& fileName);
  // Writes a temporary file in the target's folder, flushes it and renames it over the
  // target (raising core::IOException, with the old file kept, on failure), then loads
  // the new file with partial loading.
  void SaveToFile(const String& fileName);
  // Reads an unloaded unloadable element back from its store; otherwise nothing.
  void LoadItem(XMLItem& item);
  // Writes a loaded unloadable element (unloaded descendants read back from their
  // stores) to the end of the temporary file, then unloads it. An element read back from
  // the temporary file and not marked modified since keeps its text there.
  void UnloadItem(XMLItem& item);

  // The document saved and read back as 8-bit text in the system ANSI code page; setting
  // it loads the text (without partial loading).
  virtual String AsText();
  virtual void SetAsText(StringView text);

  bool AutoIndent() const { return autoIndent_; }
  void SetAutoIndent(bool on) { autoIndent_ = on; }
  XMLItem& Root() { return *root_; }
  const XMLItem& Root() const { return *root_; }
  // The folder of the temporary file; empty (or not an existing folder) means the
  // system's temporary folder.
  const String& TempDir() const { return tempDir_; }
  void SetTempDir(String dir) { tempDir_ = std::move(dir); }
  // The temporary file's full name once it exists.
  const String& TempFile() const { return tempFile_; }
  // The last loaded file had the old 8-bit header.
  bool OldVersion() const { return oldVersion_; }

 protected:
  // Creates the temporary file once per document.
  void CreateTempFile();
  // Closes and deletes the temporary file and closes the partial-load source.
  void DeleteTempFile();
  // Keeps `stream` as the partial-load source store; answers its store id.
  uint32_t AdoptSourceStream(std::unique_ptr<core::Stream> stream, bool oldFormat);
  XMLStoreRef Store(uint32_t store) const;
  XMLStoreLookup StoreLookup() const;

 private:
  bool autoIndent_ = false;
  bool tempFileCreated_ = false;
  bool oldVersion_ = false;
  bool sourceOldFormat_ = false;
  String tempDir_;
  String tempFile_;
  std::unique_ptr<XMLItem> root_;
  std::unique_ptr<core::Stream> tempStream_;
  std::unique_ptr<core::Stream> sourceStream_;
  uint32_t tempStore_ = 0;
  uint32_t sourceStore_ = 0;
  uint32_t nextStore_ = 1;
};

}  // namespace qv::platform::storage
