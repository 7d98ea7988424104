// The byte-level form of XML item files: the reader (with the partial-loading marker
// and the old 8-bit form), the writer, and the forgiving reader of foreign XML files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/xml_items.h"

namespace qv::core {
class Stream;
}

namespace qv::platform::storage {

// Elements nested deeper than this make a file invalid.
inline constexpr int kMaxXMLDepth = 512;

// Reads elements from a stream through a 4096-byte buffer. The stream is not owned; when
// the reader goes, the stream stands right after the last byte the reader used.
class XMLReader {
 public:
  explicit XMLReader(core::Stream& stream);
  XMLReader(const XMLReader&) = delete;
  XMLReader& operator=(const XMLReader&) = delete;
  virtual ~XMLReader();

  int64_t Position() const { return position_; }
  void SetPosition(int64_t position);
  int64_t Size() const { return size_; }
  // The header was the old one (version 1.0 without "standalone="): attribute texts and
  // values are 8-bit ANSI text instead of UTF-8.
  bool OldFormat() const { return oldFormat_; }
  void SetOldFormat(bool on) { oldFormat_ = on; }
  // The store that offsets of elements left unloaded refer to.
  void SetStore(uint32_t store) { store_ = store; }

  // Reads the first tag, which must be the XML declaration.
  void ReadHeader();
  // Reads one element with its subtree into `item`. Without `readChildren`, elements
  // carrying the unload marker are left unloaded with their offsets.
  void ReadRootItem(XMLItem& item, bool readChildren);
  [[noreturn]] void RaiseException() const;

 protected:
  bool EndOfStream() const { return position_ >= size_; }
  // The next byte; false at the end of the input.
  bool NextByte(uint8_t& b);

 private:
  void RefillBuffer();
  void ReadTag(String& name, String& text, String& value);
  bool ReadItem(XMLItem& item, bool readChildren, int depth);
  String DecodeText(const std::string& bytes) const;
  void SkipDeclaration(bool doctype);

  core::Stream& stream_;
  std::vector<uint8_t> buffer_;
  int32_t bufPos_ = 0;
  int32_t bufEnd_ = 0;
  int64_t position_ = 0;
  int64_t size_ = 0;
  bool oldFormat_ = false;
  bool headerRead_ = false;
  uint32_t store_ = 0;
  String lastTagName_;
  std::string tagBytes_;
  std::string valueBytes_;
};

// Writes elements to a stream through a buffer flushed whenever it passes 4096 bytes and
// at the end of WriteRootItem. Unloaded elements are read back from their store while
// they are written (the TempStream when one is set, else the store lookup).
class XMLWriter {
 public:
  explicit XMLWriter(core::Stream& stream);
  XMLWriter(const XMLWriter&) = delete;
  XMLWriter& operator=(const XMLWriter&) = delete;

  bool AutoIndent() const { return autoIndent_; }
  void SetAutoIndent(bool on) { autoIndent_ = on; }
  core::Stream* TempStream() const { return tempStream_; }
  void SetTempStream(core::Stream* stream) { tempStream_ = stream; }
  void SetStoreLookup(XMLStoreLookup lookup) { lookup_ = std::move(lookup); }

  void WriteHeader();
  void WriteRootItem(XMLItem& item);

 private:
  void EmitLine(std::string_view line);
  // Ends the line built in the buffer (CR LF with AutoIndent) and flushes a full buffer.
  void EndLine();
  void EmptyBuffer();
  void WriteStartTag(const XMLItem& item, int level);
  void WriteItem(XMLItem& item, int level);

  core::Stream& stream_;
  int64_t outPosition_;
  bool autoIndent_ = false;
  core::Stream* tempStream_ = nullptr;
  XMLStoreLookup lookup_;
  std::string buffer_;
};

// Reads foreign XML files (SVG pictures and similar) element by element: text between
// tags becomes values, single-quoted attributes become double-quoted, declarations and
// comments are skipped, end tags are not checked. Subclasses say what a '<' inside a tag
// means and which element class to make.
class ValuedXMLReader : public XMLReader {
 public:
  using XMLReader::XMLReader;

  // Reads the next significant tag into `item`; true when it opened an element.
  bool IsReadValuedXMLRootItem(XMLItem& item);
  // The same, and also reads the element's children and value.
  bool IsReadValuedXMLItem(XMLItem& item);

 protected:
  // The text before the next tag (value) and the tag split into name and attribute text.
  virtual void ReadValuedTag(String& name, String& value, String& text);
  // Called at a '<' inside a tag; reads whatever the subclass takes the nested tag to be.
  virtual void SkipNestedTag() = 0;
  virtual std::unique_ptr<XMLItem> NewElement();

 private:
  bool ReadValuedItem(XMLItem& item, int depth);
};

// A document read through a valued reader: InitValuedXMLFile reads the root tag,
// IsReadItem each element below the root, and DoneValuedXMLFile keeps the file as the
// document's store.
class ValuedXMLDocument : public XMLDocument {
 public:
  ValuedXMLDocument();
  ~ValuedXMLDocument() override;

  void InitValuedXMLFile(const String& fileName);
  bool IsReadItem(XMLItem& item);
  void DoneValuedXMLFile();

 protected:
  virtual void PrepareValuedXMLFile() = 0;
  virtual std::unique_ptr<ValuedXMLReader> CreateValuedXMLReader(core::Stream& stream) = 0;
  ValuedXMLReader* Reader() const { return reader_.get(); }

 private:
  std::unique_ptr<core::Stream> file_;
  std::unique_ptr<ValuedXMLReader> reader_;
};

}  // namespace qv::platform::storage
