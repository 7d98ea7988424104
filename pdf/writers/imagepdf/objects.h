// The object layer of the image-to-PDF writer: PDF values, arrays, dictionaries, streams,
// the cross-reference table that numbers and owns indirect objects, and the trailer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "pdf/writers/imagepdf/output_writer.h"

namespace qv::pdf {

class PdfDocument;
class PdfObjectMgr;

enum class PdfObjectType { otDirectObject, otIndirectObject, otVirtualObject };

// Base of every value. An object with a number of 1 or more is indirect: it is written once
// as an indirect object ("n 0 obj ...") and referred to as "n 0 R". Objects are shared
// (std::shared_ptr): the cross-reference table owns the indirect ones, containers their direct
// members.
class PdfObject {
 public:
  PdfObject() = default;
  virtual ~PdfObject() = default;
  PdfObject(const PdfObject&) = delete;
  PdfObject& operator=(const PdfObject&) = delete;

  PdfObjectType ObjectType() const { return objectType_; }
  int32_t ObjectNumber() const { return objectNumber_; }
  // Sets the number and with it the kind: indirect for 1 or more, direct otherwise.
  void SetObjectNumber(int32_t number);
  int32_t GenerationNumber() const { return generationNumber_; }
  bool SaveAtTheEnd() const { return saveAtTheEnd_; }
  void SetSaveAtTheEnd(bool value) { saveAtTheEnd_ = value; }
  void ForceSaveNow() { saveAtTheEnd_ = false; }

  // Direct objects write their value; indirect ones and reference holders "n g R".
  void WriteTo(PdfWrite& w);
  // "n g obj", the value and the end keyword, each ending with a line feed; indirect
  // objects only.
  void WriteValueTo(PdfWrite& w);

  // The value form. Overrides call the base first: it records the object being written.
  virtual void WriteBody(PdfWrite& w);
  // True when the written form begins with a delimiter, so no space is needed before it.
  virtual bool StartsWithDelimiter() const { return false; }

 protected:
  PdfObjectType objectType_ = PdfObjectType::otDirectObject;
  int32_t objectNumber_ = -1;
  int32_t generationNumber_ = 0;
  bool saveAtTheEnd_ = false;
};

using PdfObjectPtr = std::shared_ptr<PdfObject>;

// Stands for an indirect object inside an array or dictionary.
class PdfVirtualObject : public PdfObject {
 public:
  explicit PdfVirtualObject(int32_t number);
};

class PdfNull : public PdfObject {
 public:
  void WriteBody(PdfWrite& w) override;
};

class PdfBoolean : public PdfObject {
 public:
  explicit PdfBoolean(bool value) : value_(value) {}
  bool Value() const { return value_; }
  void WriteBody(PdfWrite& w) override;

 private:
  bool value_;
};

class PdfNumber : public PdfObject {
 public:
  explicit PdfNumber(int32_t value) : value_(value) {}
  int32_t Value() const { return value_; }
  void SetValue(int32_t v) { value_ = v; }
  void WriteBody(PdfWrite& w) override;

 private:
  int32_t value_;
};

class PdfReal : public PdfObject {
 public:
  explicit PdfReal(double value) : value_(value) {}
  double Value() const { return value_; }
  void WriteBody(PdfWrite& w) override;

 private:
  double value_;
};

// An 8-bit string, written as a literal string. The code page is Windows-1252, a
// single-byte one, so the UTF-16 form for multi-byte code pages never applies.
class PdfText : public PdfObject {
 public:
  explicit PdfText(std::string value) : value_(std::move(value)) {}
  const std::string& Value() const { return value_; }
  void SetValue(std::string v) { value_ = std::move(v); }
  void WriteBody(PdfWrite& w) override;
  bool StartsWithDelimiter() const override { return true; }

 protected:
  std::string value_;
};

// Text held as UTF-8: a literal string of Windows-1252 bytes when every character exists
// there, else "<FEFF...>" with its UTF-16 code units.
class PdfTextUTF8 : public PdfObject {
 public:
  explicit PdfTextUTF8(std::string utf8) : value_(std::move(utf8)) {}
  const std::string& Value() const { return value_; }
  void WriteBody(PdfWrite& w) override;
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

// Bytes written unchanged.
class PdfRawText : public PdfText {
 public:
  using PdfText::PdfText;
  void WriteBody(PdfWrite& w) override;
  bool StartsWithDelimiter() const override { return false; }
};

// A literal string that is never encrypted.
class PdfClearText : public PdfText {
 public:
  PdfClearText(const void* buffer, size_t length)
      : PdfText(std::string(static_cast<const char*>(buffer), length)) {}
  void WriteBody(PdfWrite& w) override;
};

class PdfName : public PdfText {
 public:
  using PdfText::PdfText;
  void WriteBody(PdfWrite& w) override;
};

class PdfArray : public PdfObject {
 public:
  explicit PdfArray(PdfObjectMgr* objectMgr = nullptr) : objectMgr_(objectMgr) {}
  PdfArray(PdfObjectMgr* objectMgr, const std::vector<int32_t>& values);
  static std::shared_ptr<PdfArray> CreateNames(PdfObjectMgr* objectMgr,
                                               const std::vector<std::string>& names);
  static std::shared_ptr<PdfArray> CreateReals(PdfObjectMgr* objectMgr,
                                               const std::vector<double>& values);

  // Appends `item` and returns its index; the very same object already present keeps its
  // index. An indirect object is stored as a reference holder.
  int32_t AddItem(const PdfObjectPtr& item);
  void InsertItem(int32_t index, const PdfObjectPtr& item);
  // The item at `index`, reference holders resolved (null when out of range).
  PdfObject* GetItems(int32_t index) const;
  int32_t ItemCount() const { return int32_t(items_.size()); }
  PdfName* FindName(std::string_view name) const;
  bool RemoveName(std::string_view name);

  void WriteBody(PdfWrite& w) override;
  bool StartsWithDelimiter() const override { return true; }
  PdfObjectMgr* ObjectMgr() const { return objectMgr_; }

 private:
  PdfObjectPtr Holder(const PdfObjectPtr& item) const;

  std::vector<PdfObjectPtr> items_;
  PdfObjectMgr* objectMgr_;
};

struct PdfDictionaryElement {
  // `value` must not be null (PdfInvalidValue "TPdfDictionaryElement").
  PdfDictionaryElement(std::string key, PdfObjectPtr value, bool isInternal);
  std::string Key;
  PdfObjectPtr Value;
  bool IsInternal;  // kept for look-ups, never written
};

class PdfDictionary : public PdfObject {
 public:
  explicit PdfDictionary(PdfObjectMgr* objectMgr = nullptr) : objectMgr_(objectMgr) {}

  // Replaces an element of the same key (the new one goes to the end). Indirect values are
  // stored as reference holders.
  void AddItem(std::string_view key, const PdfObjectPtr& value, bool isInternal = false);
  void AddItem(std::string_view key, std::string_view nameValue);
  void AddItem(std::string_view key, int32_t value);
  void AddItemText(std::string_view key, std::string value);
  void AddItemTextUTF8(std::string_view key, std::string utf8);
  void AddItemTextString(std::string_view key, core::StringView value);
  void RemoveItem(std::string_view key);

  // Look-ups answer null (or empty text) when the key is missing or of another type.
  PdfObject* ValueByName(std::string_view key) const;
  PdfNumber* PdfNumberByName(std::string_view key) const;
  PdfText* PdfTextByName(std::string_view key) const;
  std::string PdfTextValueByName(std::string_view key) const;
  core::String PdfTextStringValueByName(std::string_view key) const;
  std::string PdfTextUTF8ValueByName(std::string_view key) const;
  PdfReal* PdfRealByName(std::string_view key) const;
  PdfName* PdfNameByName(std::string_view key) const;
  PdfDictionary* PdfDictionaryByName(std::string_view key) const;
  PdfArray* PdfArrayByName(std::string_view key) const;
  PdfBoolean* PdfBooleanByName(std::string_view key) const;
  std::string TypeOf() const;  // the name of "Type", or ""

  const PdfDictionaryElement& GetItems(int32_t index) const { return elements_[size_t(index)]; }
  int32_t ItemCount() const { return int32_t(elements_.size()); }

  void WriteBody(PdfWrite& w) override;
  bool StartsWithDelimiter() const override { return true; }
  PdfObjectMgr* ObjectMgr() const { return objectMgr_; }
  // A second dictionary whose entries are written after this one's (not owned).
  void SetSecondary(const PdfDictionary* secondary) { secondary_ = secondary; }

 private:
  void WriteEntries(PdfWrite& w) const;

  std::vector<PdfDictionaryElement> elements_;
  PdfObjectMgr* objectMgr_;
  const PdfDictionary* secondary_ = nullptr;
};

// A dictionary and its data. The data goes into Writer(); at writing, data longer than 99
// bytes with the filter "FlateDecode" is deflated (zlib, level 7), shorter data is written
// plain without a filter, and any other filter leaves the data as it is. A stream is
// written once: its data is released afterwards.
class PdfStream : public PdfObject {
 public:
  // A stream of `doc` (null: none), made indirect in its table unless `dontAddToFXref`.
  static std::shared_ptr<PdfStream> Create(PdfDocument* doc, bool dontAddToFXref = false);
  explicit PdfStream(PdfDocument* doc);
  ~PdfStream() override;

  PdfDictionary& Attributes() { return *attributes_; }
  const PdfDictionary& Attributes() const { return *attributes_; }
  void SetSecondaryAttributes(const PdfDictionary* secondary) {
    attributes_->SetSecondary(secondary);
  }
  PdfWrite& Writer() { return *writer_; }
  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string filter) { filter_ = std::move(filter); }
  bool DoNotEncrypt() const { return doNotEncrypt_; }
  void SetDoNotEncrypt(bool v) { doNotEncrypt_ = v; }

  void WriteBody(PdfWrite& w) override;
  // Applies the filter to the data now (writing does it otherwise). Streams of one document
  // may be prepared on several threads at once, each stream by one thread.
  void PrepareData();

 protected:
  // Registers `self` (this object) in the document's table unless told not to.
  static void Register(PdfDocument* doc, const std::shared_ptr<PdfStream>& self,
                       bool dontAddToFXref);

 private:
  std::shared_ptr<PdfDictionary> attributes_;
  bool doNotEncrypt_ = false;
  std::string filter_;
  std::unique_ptr<core::MemoryStream> data_;
  std::unique_ptr<PdfWrite> writer_;
  bool prepared_ = false;
};

// Base of image and form XObjects.
class PdfXObject : public PdfStream {
 public:
  using PdfStream::PdfStream;
  // The form's own "Font" resources that drawing copies to the page; null for images.
  virtual PdfDictionary* FontList() { return nullptr; }
};

// Resolves reference holders to the objects they stand for.
class PdfObjectMgr {
 public:
  virtual ~PdfObjectMgr() = default;
  // Numbers an object that is still direct and takes it over.
  virtual void AddObject(const PdfObjectPtr& object) = 0;
  virtual PdfObject* GetObject(int32_t objectNumber) const = 0;
};

struct PdfXrefEntry {
  char EntryType = 'n';     // 'n' in use, 'f' the free-list head
  int64_t ByteOffset = -1;  // -1 until the object is written
  int32_t GenerationNumber = 0;
  int32_t ObjectStreamIndex = -1;
  PdfObjectPtr Value;
  // One 20-byte row of the table.
  void SaveToPdfWrite(PdfWrite& w) const;
};

// Numbers and owns every indirect object; entry 0 is the free-list head.
class PdfXref : public PdfObjectMgr {
 public:
  PdfXref();
  // PdfInvalidOperation "AddObject" for null or an object that is no longer direct.
  void AddObject(const PdfObjectPtr& object) override;
  PdfObject* GetObject(int32_t objectNumber) const override;
  PdfXrefEntry& GetItem(int32_t index) { return entries_[size_t(index)]; }
  int32_t ItemCount() const { return int32_t(entries_.size()); }
  // "xref", the subsection header and one row per entry.
  void SaveToPdfWrite(PdfWrite& w) const;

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
  void SaveToPdfWrite(PdfWrite& w);

 private:
  std::shared_ptr<PdfDictionary> attributes_;
  int64_t xrefAddress_ = 0;
  PdfXref* xref_;
};

// Windows-1252 bytes of UTF-16 text; false when some character is not in that code page.
bool TryEncodeWindows1252(core::StringView text, std::string& out);
// The Unicode character of a Windows-1252 code (0 where the page has none), and back (-1).
char16_t Windows1252ToUnicode(uint8_t code);
int32_t UnicodeToWindows1252(char16_t c);

}  // namespace qv::pdf
