// The byte-level form of XML item files: the reader (with the partial-loading marker
// and the old 8-bit form), the writer, and the forgiving reader of foreign XML files.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/xml_items.h"

namespace qv::core {
class Stream;
}

namespace qv::platform::storage {

// Elements nested deeper than this make a file invalid.
inline constexpr int kMaxXMLDepth = 512;

// The variant of the item-file form a reader accepts. The defaults are the report and cube
// files' form; other documents in the same form (the script interpreter's trees) differ
// only in these points.
struct XMLReaderDialect {
  // Open elements nest at most this deep (the root counts as the first level).
  int32_t MaxDepth = kMaxXMLDepth;
  // Text between tags becomes the elements' values; otherwise it is passed over unkept.
  bool Values = true;
  // The attribute ld="0" marks an element as unloadable and is taken out of its text.
  bool UnloadMarkers = true;
  // Processing instructions and document type declarations after the header are passed
  // over; otherwise "<?" and "<!DOCTYPE" start ordinary tags (names may begin with '?').
  bool SkipDeclarations = true;
  // A comment ends at the first "-->", after any number of dashes, and the input may not
  // end inside one; otherwise "--->" does not end a comment, and the input ending inside
  // one ends the element list.
  bool StrictComments = false;
  // A '/' ending the attribute text, else the name, closes the element whatever stands
  // around it ("<a/ b>" is an element a with the text b, "<a//>" one named "a/");
  // otherwise such tags are faults.
  bool AnySlashCloses = false;
  // A tag without a name ("< a=\"1\"/>") is an element of no name; otherwise it ends the
  // element list as the end of the input does.
  bool EmptyNames = false;
  // Tab, CR and LF separate a tag's name from its attribute text as a blank does, and
  // every blank at the end of a tag is dropped (otherwise one blank).
  bool AnyBlank = false;
  // '<' inside a tag takes the byte after it as it is: a '<' or '>' of the name or the
  // attribute text, a blank of the name, a final blank or '/' of either, a first '?' of the
  // name, or the 'l' of an ld="0" in the text (with UnloadMarkers), which then neither
  // separates, nor ends the tag's blanks, nor closes the element, nor is the unload marker.
  // Before any other byte the '<' is a byte of the tag, as older writers wrote it. Otherwise
  // '<' inside a tag is a fault. The writer marks such bytes so; files without them read
  // the same either way, since a '<' inside a tag was refused before there was this form.
  bool EscapedBytes = true;
};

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
  const XMLReaderDialect& Dialect() const { return dialect_; }
  void SetDialect(const XMLReaderDialect& dialect) { dialect_ = dialect; }

  // Reads the first tag, which must be the XML declaration.
  void ReadHeader();
  // Reads one element with its subtree into `item` (children made by NewItem), without
  // recursion. Without `readChildren`, elements carrying the unload marker are left
  // unloaded with their offsets. False when the first tag opened no element (the input
  // ended, or it was a closing tag, whose name the item then holds).
  bool ReadRootItem(XMLItem& item, bool readChildren);
  [[noreturn]] void RaiseException() const;

 protected:
  bool EndOfStream() const { return position_ >= size_; }
  // The next byte; false at the end of the input.
  bool NextByte(uint8_t& b);

 private:
  void RefillBuffer();
  // The buffered bytes not yet read, refilled when none are left (empty at the end of
  // the input), and moving past the first `count` of them.
  std::span<const uint8_t> Buffered();
  void Consume(size_t count);
  enum class TagKind { End, Complete, Open };
  // False when the input ends before a tag is complete (name then empty).
  bool ReadTag(String& name, String& text, String& value);
  // Reads a tag: a closing tag or the end of the input (End), a self-closed element
  // (Complete) or a start tag (Open).
  TagKind ReadItemTag(String& name, String& text, String& value);
  // Applies the unload marker, at `marker` in its text (npos for none), to an element read
  // whole from `start`.
  void FinishItem(XMLItem& item, int64_t start, size_t marker, bool readChildren);
  bool IsTagBlank(uint8_t b) const;
  // Decides which '<' of the tag's candidates mark the byte after them (taken out, the byte
  // kept) and which are bytes of the tag, once the whole tag is read.
  void ResolveMarks();
  // Where the text (decoded from `bytes`, which stand at `offset` in the tag bytes) holds
  // the unload marker, one whose 'l' is marked not counting; npos when it holds none.
  size_t FindTextUnloadMarker(StringView text, std::string_view bytes, size_t offset) const;
  String DecodeText(std::string_view bytes) const;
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
  XMLReaderDialect dialect_;
  std::string tagBytes_;
  // Where in the tag bytes bytes were taken as they are, and where the last tag's name and
  // text end there.
  std::vector<size_t> keptBytes_;
  // Where a '<' stands in the tag bytes before a byte it may mark, and where the last tag's
  // text holds the unload marker (npos for none).
  std::vector<size_t> markCandidates_;
  size_t unloadMarker_ = String::npos;
  size_t nameEnd_ = 0;
  size_t textEnd_ = 0;
  bool Kept(size_t index) const;
  // The name or text ending at `end` in the tag bytes ends in a '/' that may close the tag.
  bool EndsInSlash(const String& s, size_t end) const;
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
  // Ends the line built in the buffer (CR LF with AutoIndent, unless `lineEnd` is false:
  // the parent's value and end tag go on the same line) and flushes a full buffer.
  void EndLine(bool lineEnd = true);
  void EmptyBuffer();
  void WriteStartTag(const XMLItem& item, int level, bool lineEnd);
  void WriteItem(XMLItem& item, int level, bool lineEnd);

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
