// The in-memory form of PDF content: booleans, numbers, strings, names, comments, byte
// strings, null, arrays, streams and indirect references (dictionaries are in
// dictionary.h), all reference-counted and carrying an object number and generation.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "pdf/objects/containers.h"
#include "pdf/objects/referenced_object.h"
#include "pdf/objects/types.h"

namespace qv::pdf {

class PDFWriter;
class PDFDictionary;
class PDFStreamFilters;

using PDFBytesArray = std::vector<uint8_t>;

// The kind of an object. Byte strings, plain values and base streams report Null; code
// that needs their class tests the class.
enum class PDFBaseType : uint8_t {
  Array,
  Boolean,
  Double,
  Command,
  CommandName,
  Dictionary,
  IndirectReference,
  IndirectObject,
  Integer,
  Name,
  Null,
  Stream,
  String,
  Comment,
  StreamElement,
  ObjectStream
};

// What streams, parsers and the token writer ask of the security handler: the data of
// one object decrypted or encrypted with that object's key (made from its number and
// generation), strings and stream data each through their own crypt filter, and whether
// metadata streams are encrypted.
class IPDFEncryptionInfo {
 public:
  virtual ~IPDFEncryptionInfo() = default;
  // Stream data.
  virtual PDFBytesArray Decrypt(std::span<const uint8_t> data, int32_t number,
                                int32_t generation) = 0;
  virtual PDFBytesArray DecryptString(std::span<const uint8_t> data, int32_t number,
                                      int32_t generation) = 0;
  // Strings and stream data alike (the writer uses one cipher for both).
  virtual PDFBytesArray Encrypt(std::span<const uint8_t> data, int32_t number,
                                int32_t generation) = 0;
  virtual bool EncryptMetadata() const = 0;
};
using PDFEncryptionInfoPtr = std::shared_ptr<IPDFEncryptionInfo>;

// The base of every PDF value: its object number and generation (both not set for a
// direct object), its kind and how it writes itself.
class PDFBase : public PDFReferencedObject {
 public:
  PDFBase() = default;
  PDFBase(int32_t number, int32_t generation) : generation_(generation), number_(number) {}

  int32_t Number() const { return number_; }
  void SetNumber(int32_t number) { number_ = number; }
  int32_t Generation() const { return generation_; }
  void SetGeneration(int32_t generation) { generation_ = generation; }

  virtual PDFBaseType ObjectType() const { return PDFBaseType::Null; }
  // Writes the object's token form; nothing here.
  virtual void Write(PDFWriter& writer);
  // Whether the written form begins with a delimiter ("/", "(", "<", "[", "%"), so that a
  // layout may leave out the space before it.
  virtual bool StartsWithDelimiter() const { return false; }

  // True when `other` is of exactly this object's class; values are not compared.
  bool Equals(const PDFBase* other) const;

 private:
  int32_t generation_ = kNotSetValue;
  int32_t number_ = kNotSetValue;
};

using PDFBaseList = PDFObjectList<PDFBase>;
using PDFReferencedObjects = PDFObjectList<PDFReferencedObject>;

// The base of the simple values.
class PDFValue : public PDFBase {};

class PDFBoolean : public PDFValue {
 public:
  explicit PDFBoolean(bool value) : value_(value) {}
  bool Value() const { return value_; }
  PDFBaseType ObjectType() const override { return PDFBaseType::Boolean; }
  void Write(PDFWriter& writer) override;

 private:
  bool value_;
};

class PDFNull : public PDFValue {
 public:
  void Write(PDFWriter& writer) override;
};

// A number; integers and reals both read as a double (an integer exactly).
class PDFNumericObject : public PDFValue {
 public:
  explicit PDFNumericObject(double value) : value_(value) {}
  double AsDouble() const { return value_; }
  PDFBaseType ObjectType() const override { return PDFBaseType::Double; }
  void Write(PDFWriter& writer) override;

 protected:
  double value_;
};

// An integer kept in 64 bits, so offsets and lengths past 2 GB (a signature's "ByteRange")
// read and write back exactly. Value gives it in 32 bits, its low bits when it does not fit
// (what readers of 32-bit values have always seen); Int64Value and AsDouble give it whole.
class PDFInteger : public PDFNumericObject {
 public:
  explicit PDFInteger(int64_t value)
      : PDFNumericObject(static_cast<double>(value)), intValue_(value) {}
  int32_t Value() const { return static_cast<int32_t>(intValue_); }
  int64_t Int64Value() const { return intValue_; }
  void SetValue(int64_t value) {
    intValue_ = value;
    value_ = static_cast<double>(value);
  }
  PDFBaseType ObjectType() const override { return PDFBaseType::Integer; }
  void Write(PDFWriter& writer) override;

 private:
  int64_t intValue_;
};

class PDFDouble : public PDFNumericObject {
 public:
  explicit PDFDouble(double value) : PDFNumericObject(value) {}
  double Value() const { return value_; }
};

// A PDF string. It holds either bytes (read from a file, or made from bytes), one
// character per byte (codes 0 to 255), or a text the program set. Bytes are written
// unchanged; a text is written as its bytes when every character is below 127, else
// as FE FF and its UTF-16BE code units. Bytes and Text of a text use that same form,
// so a string survives a save unchanged either way.
class PDFString : public PDFValue {
 public:
  // A text the program set.
  explicit PDFString(core::String text) : value_(std::move(text)), isText_(true) {}
  explicit PDFString(const char16_t* text) : PDFString(core::String(text)) {}
  // Bytes, one character per byte.
  explicit PDFString(std::span<const uint8_t> bytes);

  // The text, or the bytes one character per byte.
  const core::String& Value() const { return value_; }
  // Replaces the value by a text the program sets.
  void SetValue(core::String text) {
    value_ = std::move(text);
    isText_ = true;
  }
  bool IsText() const { return isText_; }
  // The bytes the string stands for (and is written as, before encryption).
  PDFBytesArray Bytes() const;
  // The value decoded as a PDF text string (UTF-16BE after FE FF, else the PDF
  // document encoding).
  core::String Text() const;

  PDFBaseType ObjectType() const override { return PDFBaseType::String; }
  void Write(PDFWriter& writer) override;
  bool StartsWithDelimiter() const override { return true; }

 protected:
  struct RawTag {};
  PDFString(RawTag, core::String value) : value_(std::move(value)), isText_(false) {}

 private:
  core::String value_;
  bool isText_;
};

// A name, without its "/"; one character per byte of the name.
class PDFName : public PDFString {
 public:
  explicit PDFName(core::String value) : PDFString(RawTag{}, std::move(value)) {}
  explicit PDFName(const char16_t* value) : PDFName(core::String(value)) {}
  PDFBaseType ObjectType() const override { return PDFBaseType::Name; }
  void Write(PDFWriter& writer) override;
};

// A comment, without its "%".
class PDFComment : public PDFString {
 public:
  explicit PDFComment(core::String value) : PDFString(RawTag{}, std::move(value)) {}
  PDFBaseType ObjectType() const override { return PDFBaseType::Comment; }
  void Write(PDFWriter& writer) override;
};

// A byte string, written as a hexadecimal string and never encrypted.
class PDFCustomBytes : public PDFValue {
 public:
  explicit PDFCustomBytes(PDFBytesArray data) : data_(std::move(data)) {}
  const PDFBytesArray& Data() const { return data_; }
  void Write(PDFWriter& writer) override;
  bool StartsWithDelimiter() const override { return true; }

 protected:
  PDFBytesArray data_;
};

// A byte string encrypted when written.
class PDFBytes : public PDFCustomBytes {
 public:
  using PDFCustomBytes::PDFCustomBytes;
  void Write(PDFWriter& writer) override;
};

// A byte string never encrypted (the security handler's "O" and "U", the trailer's
// "ID").
class PDFSpecialBytes : public PDFCustomBytes {
 public:
  using PDFCustomBytes::PDFCustomBytes;
};

// Zero bytes written as they are, whose output position is recorded so that they can
// be overwritten afterwards (a signature's contents).
class PDFPlaceHolder : public PDFCustomBytes {
 public:
  explicit PDFPlaceHolder(int32_t length);
  bool IsValid() const { return offset_ != -1; }
  int64_t Offset() const { return offset_; }
  int64_t Size() const { return static_cast<int64_t>(data_.size()); }
  void Write(PDFWriter& writer) override;

 private:
  int64_t offset_ = -1;
};

// An indirect reference ("n g R"), or a cross-reference entry: a free entry keeps the
// next free object number in Offset, an entry in use (a slot) its byte position.
class PDFReference : public PDFBase {
 public:
  PDFReference(int32_t number, int32_t generation, int64_t offset = 0, bool isFree = false,
               bool isSlot = false)
      : PDFBase(number, generation), isFree_(isFree), isSlot_(isSlot), offset_(offset) {}
  bool IsFree() const { return isFree_; }
  bool IsSlot() const { return isSlot_; }
  int64_t Offset() const { return offset_; }
  void SetOffset(int64_t offset) { offset_ = offset; }
  PDFBaseType ObjectType() const override { return PDFBaseType::IndirectReference; }
  void Write(PDFWriter& writer) override;

 private:
  bool isFree_;
  bool isSlot_;
  int64_t offset_;
};

// An object kept in an object stream: Number is the object stream's number, Index the
// object's position in it.
class PDFStreamElement : public PDFReference {
 public:
  PDFStreamElement(int32_t number, int32_t index) : PDFReference(number, 0), index_(index) {}
  int32_t Index() const { return index_; }
  PDFBaseType ObjectType() const override { return PDFBaseType::StreamElement; }

 private:
  int32_t index_;
};

// The raw bytes of an indirect object not parsed yet.
class PDFIndirectObject : public PDFBase {
 public:
  PDFIndirectObject(int32_t number, int32_t generation, PDFBytesArray data)
      : PDFBase(number, generation), data_(std::move(data)) {}
  const PDFBytesArray& Data() const { return data_; }
  PDFBaseType ObjectType() const override { return PDFBaseType::IndirectObject; }

 private:
  PDFBytesArray data_;
};

// An array; it holds one reference on each element.
class PDFArray : public PDFBase {
 public:
  PDFArray() = default;
  // An array of reals.
  explicit PDFArray(std::span<const float> values);

  int32_t Count() const { return elements_.Count(); }
  // The element at the index; an index outside the elements raises the list's error.
  PDFBase* Elements(int32_t index) const { return elements_.Items(index); }
  void SetElements(int32_t index, PDFBase* value) { elements_.SetItems(index, value); }

  // Appends the object itself.
  void Add(PDFBase* value) { elements_.Add(value); }
  // The same, taking over the caller's reference.
  template <typename T>
  void Add(Ref<T>&& value) {
    elements_.Add(Ref<PDFBase>(std::move(value)));
  }
  // Puts the object itself before the element at the index (at the end for Count()).
  void Insert(int32_t index, PDFBase* value) { elements_.Insert(index, value); }
  void Delete(int32_t index) { elements_.Delete(index); }
  void Add(int32_t value);
  void Add(double value);
  void Add(float value) { Add(static_cast<double>(value)); }
  void Add(bool value);
  // A string holding the text unchanged.
  void Add(core::String value);
  void Add(const char16_t* value) { Add(core::String(value)); }
  void Add(core::PointF value);
  void Add(DoubleRange value);
  void Add(std::span<const double> values);
  void Add(std::span<const float> values);
  void AddName(core::String value);
  void AddBytes(PDFBytesArray value);
  void AddNull();
  // A reference to the object number, generation 0.
  void AddReference(int32_t number);

  // True and the element when it is of that class (references are not resolved).
  bool TryGetArray(int32_t index, PDFArray*& value) const;
  bool TryGetDictionary(int32_t index, PDFDictionary*& value) const;
  bool TryGetString(int32_t index, PDFString*& value) const;
  // True and the number when the element is numeric.
  bool TryGetSingle(int32_t index, float& value) const;
  // The number, or 0 for an element that is not numeric.
  float GetSingle(int32_t index) const;

  // True when element 0 is a string.
  bool IsString() const;
  // The values of the string elements joined, CR LF after each one that is not the
  // array's last element; other elements are skipped.
  core::String AsString() const;

  PDFBaseType ObjectType() const override { return PDFBaseType::Array; }
  void Write(PDFWriter& writer) override;
  bool StartsWithDelimiter() const override { return true; }

  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

 private:
  PDFBaseList elements_;
};

// Raw stream data as it stands in the file between "stream" and "endstream".
class PDFBaseStream : public PDFBase {
 public:
  explicit PDFBaseStream(PDFBytesArray data = {}) : data_(std::move(data)) {}
  const PDFBytesArray& Data() const { return data_; }
  void SetData(PDFBytesArray data) { data_ = std::move(data); }

 private:
  PDFBytesArray data_;
};

// A stream: its dictionary (one reference held), its raw data and the encryption
// interface that decrypts it.
class PDFStream : public PDFBaseStream {
 public:
  PDFStream(PDFBytesArray data, PDFEncryptionInfoPtr encryptionInfo, PDFDictionary* dictionary);

  PDFDictionary* Dictionary() const { return dictionary_.get(); }
  void SetDictionary(PDFDictionary* dictionary);
  const PDFEncryptionInfoPtr& EncryptionInfo() const { return encryptionInfo_; }
  void SetEncryptionInfo(PDFEncryptionInfoPtr info) { encryptionInfo_ = std::move(info); }

  // The data decrypted with this object's number and generation; unchanged without
  // encryption, when empty, for a cross-reference stream (never encrypted) and for a
  // metadata stream of a document that leaves metadata clear.
  PDFBytesArray DecryptedData() const;
  // The data (decrypted when asked) passed through the filters the dictionary names.
  PDFBytesArray UncompressData(bool decryptData) const;
  // The same through a filter chain the caller built.
  PDFBytesArray UncompressData(const PDFStreamFilters& filters, bool decryptData) const;
  PDFBytesArray UncompressedData() const { return UncompressData(true); }

  PDFBaseType ObjectType() const override { return PDFBaseType::Stream; }
  void Write(PDFWriter& writer) override;
  bool StartsWithDelimiter() const override { return true; }

 protected:
  ~PDFStream() override;

 private:
  PDFEncryptionInfoPtr encryptionInfo_;
  Ref<PDFDictionary> dictionary_;
};

}  // namespace qv::pdf
