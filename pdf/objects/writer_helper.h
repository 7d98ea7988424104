// What model objects write themselves with: the writer helper (numbering through the
// writing context, loose values wrapped as indirect objects) and the writer
// dictionaries and arrays that turn model objects into references.
#pragma once

#include <span>

#include "core/strings.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/objects.h"

namespace qv::pdf {

class IPDFWriterContext;
class PDFWriterArray;
class PDFWriterDictionary;

// The helper of one save or copy. The values it wraps as indirect objects live until
// the helper is destroyed.
class PDFWriterHelper {
 public:
  PDFWriterHelper(IPDFWriterContext* context, PDFEncryptionInfoPtr encryptionInfo);
  ~PDFWriterHelper();
  PDFWriterHelper(const PDFWriterHelper&) = delete;
  PDFWriterHelper& operator=(const PDFWriterHelper&) = delete;

  IPDFWriterContext* Context() const { return context_; }
  const PDFEncryptionInfoPtr& EncryptionInfo() const { return encryptionInfo_; }
  // Whether metadata streams are encrypted; false without encryption.
  bool EncryptMetadata() const;

  Ref<PDFWriterArray> CreateArray();
  Ref<PDFWriterDictionary> CreateDictionary();
  // Wraps the value as a model object of its own, so that it gets a number.
  PDFObject* CreateIndirectObject(PDFBase* data);
  // A new stream object of the data (compressed unless the dictionary names a filter).
  PDFObject* CreateStream(std::span<const uint8_t> data);
  PDFObject* CreateStream(PDFWriterDictionary* dictionary, std::span<const uint8_t> data);
  // The number the context gives the object; -1 for null.
  int32_t RegisterIndirectObject(PDFObject* object);
  // The object's written form when it is a name, else a reference to it.
  Ref<PDFBase> GetNameOrReference(PDFObject* object);
  // The name as the context maps it.
  core::String GetFontName(core::StringView name);
  core::String GetDestinationName(core::StringView name);

 private:
  IPDFWriterContext* context_;
  PDFEncryptionInfoPtr encryptionInfo_;
  PDFObjectList<PDFObject> temporaryObjects_;
};

// A dictionary that the document writer builds: it knows the helper, so it takes model
// objects as references, and it keeps its own stream data.
class PDFWriterDictionary : public PDFDictionary {
 public:
  explicit PDFWriterDictionary(PDFWriterHelper* helper) : helper_(helper) {}
  using PDFDictionary::Add;
  using PDFDictionary::AddReference;

  PDFWriterHelper* Helper() const { return helper_; }
  // A reference to the object registered for writing; nothing for null.
  void AddReference(core::StringView key, PDFObject* object);
  // A reference to the value wrapped as an indirect object; nothing for null.
  void AddReference(core::StringView key, PDFBase* data);
  // A reference to a new stream object of the bytes; nothing when skipping is asked
  // and there are no bytes.
  void AddReference(core::StringView key, std::span<const uint8_t> data, bool skipIfNull) override;
  // The object's written form, inline.
  void AddInline(core::StringView key, PDFObject* object);
  void AddNameOrReference(core::StringView key, PDFObject* object);

  // Stores stream data, compressed (zlib) unless the dictionary names a filter, and
  // sets "Length"; `canEncrypt` lets the writer encrypt it for the object.
  void SetStreamData(std::span<const uint8_t> data) { SetStreamData(data, true, true); }
  void SetStreamData(std::span<const uint8_t> data, bool canCompress, bool canEncrypt);
  // Stream data already compressed by DeflateStreamData (on another thread, say): the
  // dictionary then stands as SetStreamData would have left it.
  void SetDeflatedStreamData(PDFBytesArray deflated);
  // The zlib compression SetStreamData applies.
  static PDFBytesArray DeflateStreamData(std::span<const uint8_t> data);
  const PDFBytesArray& StreamData() const { return streamData_; }

  // Encrypts the stream data for the object being written (once) and sets "Length"
  // to its size, then writes the dictionary and the stream part.
  void Write(PDFWriter& writer) override;
  // The stream part, only for stream data that is not empty.
  void WriteStreamData(PDFWriter& writer) override;
  bool WritesStreamData() const override { return !streamData_.empty(); }

 private:
  PDFWriterHelper* helper_;
  PDFBytesArray streamData_;
  bool streamDataCanEncrypt_ = false;
};

// An array that takes model objects as references.
class PDFWriterArray : public PDFArray {
 public:
  explicit PDFWriterArray(PDFWriterHelper* helper) : helper_(helper) {}
  using PDFArray::AddReference;
  // A reference to the registered object, or the integer 0 for null.
  void AddReference(PDFObject* object);
  // A reference to the value wrapped as an indirect object, or the integer 0 for null.
  void AddReference(PDFBase* data);

 private:
  PDFWriterHelper* helper_;
};

// Wraps a loose value so that it gets a number and is written as an indirect object
// of its own; its written form is the value itself.
class PDFWriterDataObject : public PDFObject {
 public:
  explicit PDFWriterDataObject(PDFBase* data) : data_(data) {}
  Ref<PDFBase> CreateValue(PDFWriterHelper&) override { return data_; }

 private:
  Ref<PDFBase> data_;
};

}  // namespace qv::pdf
