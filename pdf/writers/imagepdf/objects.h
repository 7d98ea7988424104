// The objects of the image-to-PDF writer: the values of pdf/objects, with the few text forms
// of this writer's own, dictionaries and arrays that resolve references through the
// cross-reference table, streams, the table itself and the trailer, all written by the
// token writer in this writer's layout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/objects.h"
#include "pdf/objects/writer.h"
#include "pdf/writers/imagepdf/output_writer.h"

namespace qv::pdf {

class PdfDocument;
class PdfObjectMgr;

// This writer's white space: "<</Type/Page/Count 1>>" with a space only before a value
// that does not begin with a delimiter, "[1 0 R/N 5]", reals with two decimals at most,
// "n 0 obj" LF ... LF "endobj" LF, and LF around the stream keywords.
class PdfLayout : public PDFWriterLayout {
 public:
  static const PdfLayout& Instance();

  void OpenDictionary(PDFWriter& writer, int depth, size_t count) const override;
  void BeforeKey(PDFWriter& writer, int depth, size_t index) const override;
  void BeforeValue(PDFWriter& writer, const PDFBase& value, int depth) const override;
  void CloseDictionary(PDFWriter& writer, int depth, size_t count) const override;
  void OpenArray(PDFWriter& writer, size_t count) const override;
  void BeforeElement(PDFWriter& writer, const PDFBase& element, size_t index) const override;
  void CloseArray(PDFWriter& writer, size_t count) const override;
  void WriteReal(PDFWriter& writer, double value) const override;
  void BeginObject(PDFWriter& writer, int32_t number) const override;
  void EndObject(PDFWriter& writer) const override;
  void BeginStreamData(PDFWriter& writer) const override;
  void EndStreamData(PDFWriter& writer) const override;
};

using PdfObject = PDFBase;
using PdfObjectPtr = Ref<PDFBase>;
using PdfNull = PDFNull;
using PdfBoolean = PDFBoolean;
using PdfNumber = PDFInteger;
using PdfReal = PDFDouble;
using PdfName = PDFName;

// True for an object the cross-reference table has numbered.
inline bool IsIndirect(const PDFBase& object) {
  return object.Number() >= 1 && object.Number() != kNotSetValue;
}
// A name of these bytes, one character per byte, up to the first zero byte.
Ref<PDFName> MakeName(std::string_view bytes);
// The bytes of a name's characters (their low bytes).
std::string NameBytes(const PDFName& name);

// An 8-bit string, written as a literal string and encrypted with its object. The code
// page is Windows-1252, a single-byte one, so the UTF-16 form never applies.
class PdfText : public PDFValue {
 public:
  explicit PdfText(std::string value) : value_(std::move(value)) {}
  const std::string& Value() const { return value_; }
  void SetValue(std::string v) { value_ = std::move(v); }
  void Write(PDFWriter& writer) override;
  bool StartsWithDelimiter() const override { return true; }

 protected:
  std::string value_;
};

// Text held as UTF-8: a literal string of Windows-1252 bytes when every character exists
// there, else "<FEFF...>" with its UTF-16 code units.
class PdfTextUTF8 : public PDFValue {
 public:
  explicit PdfTextUTF8(std::string utf8) : value_(std::move(utf8)) {}
  const std::string& Value() const { return value_; }
  void Write(PDFWriter& writer) override;
  bool StartsWithDelimiter() const override { return true; }

 protected:
  std::string value_;
};

// PdfTextUTF8 whose value is read and written as UTF-16 text.
class PdfTextString : public PdfTextUTF8 {
 public:
  explicit PdfTextString(core::StringView value);
  core::String Value() const;
  void SetValue(core::StringView value);
};

// Bytes written unchanged (preformatted syntax).
class PdfRawText : public PDFValue {
 public:
  explicit PdfRawText(std::string value) : value_(std::move(value)) {}
  const std::string& Value() const { return value_; }
  void Write(PDFWriter& writer) override;

 private:
  std::string value_;
};

// A literal string that is never encrypted (the security handler's "O" and "U").
class PdfClearText : public PdfText {
 public:
  PdfClearText(const void* buffer, size_t length)
      : PdfText(std::string(static_cast<const char*>(buffer), length)) {}
  void Write(PDFWriter& writer) override;
};

class PdfArray : public PDFArray {
 public:
  explicit PdfArray(PdfObjectMgr* objectMgr = nullptr) : objectMgr_(objectMgr) {}
  PdfArray(PdfObjectMgr* objectMgr, const std::vector<int32_t>& values);
  static Ref<PdfArray> CreateNames(PdfObjectMgr* objectMgr, const std::vector<std::string>& names);
  static Ref<PdfArray> CreateReals(PdfObjectMgr* objectMgr, const std::vector<double>& values);

  // Appends `item` and returns its index; the very same object already present keeps its
  // index. An indirect object is stored as a reference.
  int32_t AddItem(const PdfObjectPtr& item);
  void InsertItem(int32_t index, const PdfObjectPtr& item);
  // The item at `index`, references resolved (null when out of range).
  PDFBase* GetItems(int32_t index) const;
  int32_t ItemCount() const { return Count(); }
  PDFName* FindName(std::string_view name) const;
  bool RemoveName(std::string_view name);

  PdfObjectMgr* ObjectMgr() const { return objectMgr_; }

 private:
  PdfObjectMgr* objectMgr_;
};

class PdfDictionary : public PDFDictionary {
 public:
  explicit PdfDictionary(PdfObjectMgr* objectMgr = nullptr) : objectMgr_(objectMgr) {}

  // Replaces an element of the same key (the new one goes to the end). Indirect values are
  // stored as references. An internal element serves look-ups and is never written.
  void AddItem(std::string_view key, const PdfObjectPtr& value, bool isInternal = false);
  void AddItem(std::string_view key, std::string_view nameValue);
  void AddItem(std::string_view key, int32_t value);
  void AddItemText(std::string_view key, std::string value);
  void AddItemTextUTF8(std::string_view key, std::string utf8);
  void AddItemTextString(std::string_view key, core::StringView value);
  void RemoveItem(std::string_view key);

  // Look-ups answer null (or empty text) when the key is missing or of another type.
  PDFBase* ValueByName(std::string_view key) const;
  PdfNumber* PdfNumberByName(std::string_view key) const;
  PdfText* PdfTextByName(std::string_view key) const;
  std::string PdfTextValueByName(std::string_view key) const;
  core::String PdfTextStringValueByName(std::string_view key) const;
  std::string PdfTextUTF8ValueByName(std::string_view key) const;
  PdfReal* PdfRealByName(std::string_view key) const;
  PDFName* PdfNameByName(std::string_view key) const;
  PdfDictionary* PdfDictionaryByName(std::string_view key) const;
  PdfArray* PdfArrayByName(std::string_view key) const;
  PdfBoolean* PdfBooleanByName(std::string_view key) const;
  std::string TypeOf() const;  // the name of "Type", or ""

  PdfObjectMgr* ObjectMgr() const { return objectMgr_; }
  // An indirect object kept back until the end of a save that writes pages as it goes.
  bool SaveAtTheEnd() const { return saveAtTheEnd_; }
  void SetSaveAtTheEnd(bool value) { saveAtTheEnd_ = value; }
  void ForceSaveNow() { saveAtTheEnd_ = false; }
  // "n 0 obj", the value and the end keyword, in the writer's layout.
  void WriteIndirect(PDFWriter& writer);

 private:
  PdfObjectMgr* objectMgr_;
  PDFCustomReferencedObjectDictionary<PDFBase> internal_;
  bool saveAtTheEnd_ = false;
};

// A dictionary and its data. The data goes into Writer(); at writing, data longer than 99
// bytes with the filter "FlateDecode" is deflated (zlib, level 7), shorter data is written
// plain without a filter, and any other filter leaves the data as it is. A stream is
// written once: its data is released afterwards.
class PdfStream : public PdfDictionary {
 public:
  // A stream of `doc` (null: none), made indirect in its table unless `dontAddToFXref`.
  static Ref<PdfStream> Create(PdfDocument* doc, bool dontAddToFXref = false);
  explicit PdfStream(PdfDocument* doc);

  // The stream's dictionary: the stream itself.
  PdfDictionary& Attributes() { return *this; }
  const PdfDictionary& Attributes() const { return *this; }
  PdfWrite& Writer() { return *writer_; }
  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string filter) { filter_ = std::move(filter); }
  bool DoNotEncrypt() const { return doNotEncrypt_; }
  void SetDoNotEncrypt(bool v) { doNotEncrypt_ = v; }

  // Applies the filter to the data, then writes the dictionary with the final "Length"
  // and "Filter", and the data encrypted with the object.
  void Write(PDFWriter& writer) override;
  // Applies the filter to the data now (writing does it otherwise). Streams of one document
  // may be prepared on several threads at once, each stream by one thread.
  void PrepareData();
  // LF "stream" LF, the data, LF "endstream", after the dictionary.
  void WriteStreamData(PDFWriter& writer) override;

 protected:
  ~PdfStream() override;
  // Registers `self` (this object) in the document's table unless told not to.
  static void Register(PdfDocument* doc, PdfStream* self, bool dontAddToFXref);

 private:
  bool doNotEncrypt_ = false;
  std::string filter_;
  std::unique_ptr<core::MemoryStream> data_;
  std::unique_ptr<PdfWrite> writer_;
  PDFBytesArray written_;  // the data as written, between Write and WriteStreamData
  bool prepared_ = false;
};

// Base of image and form XObjects.
class PdfXObject : public PdfStream {
 public:
  using PdfStream::PdfStream;
  // The form's own "Font" resources that drawing copies to the page; null for images.
  virtual PdfDictionary* FontList() { return nullptr; }
};

// Resolves references to the objects they stand for.
class PdfObjectMgr {
 public:
  virtual ~PdfObjectMgr() = default;
  // Numbers an object that is still direct and takes it over.
  virtual void AddObject(const Ref<PdfDictionary>& object) = 0;
  virtual PdfDictionary* GetObject(int32_t objectNumber) const = 0;
};

struct PdfXrefEntry {
  char EntryType = 'n';     // 'n' in use, 'f' the free-list head
  int64_t ByteOffset = -1;  // -1 until the object is written
  int32_t GenerationNumber = 0;
  Ref<PdfDictionary> Value;
  // One 20-byte row of the table.
  void AppendRow(std::string& out) const;
};

// Numbers and owns every indirect object; entry 0 is the free-list head.
class PdfXref : public PdfObjectMgr {
 public:
  PdfXref();
  // PdfInvalidOperation "AddObject" for null or an object that is no longer direct.
  void AddObject(const Ref<PdfDictionary>& object) override;
  PdfDictionary* GetObject(int32_t objectNumber) const override;
  PdfXrefEntry& GetItem(int32_t index) { return entries_[size_t(index)]; }
  int32_t ItemCount() const { return int32_t(entries_.size()); }
  // "xref", the subsection header and one row per entry.
  void WriteTo(PDFWriter& writer) const;

 private:
  std::vector<PdfXrefEntry> entries_;
};

class PdfTrailer {
 public:
  explicit PdfTrailer(PdfXref* xref);
  PdfDictionary& Attributes() { return *attributes_; }
  int64_t XrefAddress() const { return xrefAddress_; }
  void SetXrefAddress(int64_t address) { xrefAddress_ = address; }
  // "trailer", the dictionary with "Size" set to the table's entry count, then
  // "startxref", the table's address and "%%EOF".
  void WriteTo(PDFWriter& writer);

 private:
  Ref<PdfDictionary> attributes_;
  int64_t xrefAddress_ = 0;
  PdfXref* xref_;
};

// Windows-1252 bytes of UTF-16 text; false when some character is not in that code page.
bool TryEncodeWindows1252(core::StringView text, std::string& out);
// The Unicode character of a Windows-1252 code (0 where the page has none), and back (-1).
char16_t Windows1252ToUnicode(uint8_t code);
int32_t UnicodeToWindows1252(char16_t c);

}  // namespace qv::pdf
