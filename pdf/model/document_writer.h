// The writer of a whole document file: header, the objects numbered in the order they
// are first registered, the cross-reference table, the trailer.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/stream.h"
#include "pdf/objects/cross_reference.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/writer.h"

namespace qv::pdf {

class PDFDocument;
class PDFDocumentWritingContext;
class PDFEncryptionInfo;
class PDFWriterDictionary;
class PDFWriterHelper;

// The objects of one save in registration order; membership is tested through a hash
// set, so registering is constant time on average.
class PDFWriteObjectList {
 public:
  PDFWriteObjectList();
  // Appends the object; returns its 0-based position.
  int32_t Add(PDFObject* item);
  bool Contains(const PDFObject* item) const { return set_.contains(item); }
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  PDFObject* Items(int32_t index) const { return items_[static_cast<size_t>(index)].get(); }

 private:
  // Each listed object is kept until the list is cleared: writing an earlier object may
  // drop the model's last reference to one it had registered (a deleted page that a
  // destination still names), which must not be freed before it is written.
  std::vector<Ref<PDFObject>> items_;
  std::unordered_set<const PDFObject*> set_;
};

// One save of a document. A subclass writes the header, registers the root objects
// and fills the trailer; Write does the rest. Only one object's written form exists at
// a time. A standard security handler given as the encryption also writes its "Encrypt"
// dictionary, as the last root object, and the trailer's reference to it.
//
// With object streams, every object but streams, the encryption dictionary and objects
// without a written form goes into compressed object streams of up to 100 objects, each
// numbered when its first object is put in and written when full; a cross-reference
// stream, with the trailer's entries in its dictionary, replaces the table and the
// trailer. Strings inside an object stream are not encrypted on their own: the stream's
// data is, as a whole, with the stream's number; the cross-reference stream is not.
class PDFDocumentCustomWriter : public PDFWriter {
 public:
  // Writes to the stream (not owned); the encryption interface, when given, encrypts
  // strings and stream data per object.
  PDFDocumentCustomWriter(core::Stream* stream, PDFEncryptionInfoPtr encryptionInfo);
  ~PDFDocumentCustomWriter() override;

  PDFWriteObjectList& WriteObjectList() { return writeObjectList_; }
  PDFWriterHelper& Helper() { return *helper_; }
  PDFDocumentWritingContext& Context() { return *context_; }
  // The offset of each object written, in writing order (a save without object streams).
  const PDFCrossReferenceTable& ObjectsOffsets() const { return objectsOffsets_; }

  // The whole file: header, objects, cross-reference table and trailer (or the
  // cross-reference stream), "%%EOF".
  virtual void Write();
  // Whether Write packs objects into object streams (off unless set; the file then needs
  // PDF 1.5).
  bool UsesObjectStreams() const { return usesObjectStreams_; }
  void SetUsesObjectStreams(bool value) { usesObjectStreams_ = value; }

 protected:
  virtual void WriteHeader() = 0;
  // Registers the root objects (information, catalog, encryption) in that order.
  virtual void RegisterRootObjects() {}
  virtual void FillTrailer(PDFWriterDictionary& trailer) = 0;
  // After each object, with the number of objects written so far.
  virtual void Progress(int32_t writtenCount) { (void)writtenCount; }
  // Before the object at the index of the write list is written.
  virtual void BeforeWriteObject(int32_t index) { (void)index; }

  // "%PDF-" and the version, then the comment line of four bytes above 127.
  void WriteStandardHeader(core::StringView version);
  // Gives the object its number in this save (registering it on first sight).
  int32_t RegisterObject(PDFObject* object);

 private:
  class ObjectStreamPacker;
  // "n 0 obj", the value, "endobj"; its offset goes to the cross-reference data.
  void WritePlainObject(int32_t number, PDFBase* value, ObjectStreamPacker* packer);
  void WriteCrossReferenceTable();
  void WriteCrossReferenceStream(ObjectStreamPacker& packer);

  std::shared_ptr<PDFEncryptionInfo> securityHandler_;
  Ref<PDFObject> encryption_;
  std::unique_ptr<PDFDocumentWritingContext> context_;
  std::unique_ptr<PDFWriterHelper> helper_;
  PDFCrossReferenceTable objectsOffsets_;
  PDFWriteObjectList writeObjectList_;
  bool usesObjectStreams_ = false;
};

// Told of a save's progress in percent; never less than the report before.
using PDFDocumentSaveProgressEvent = std::function<void(PDFDocument& document, int32_t percent)>;

// The full rewrite of a document: the header with its version, the information, the
// catalog and the encryption as root objects, and a trailer with the document's
// identifier. Objects nothing refers to are not written.
class PDFDocumentWriter : public PDFDocumentCustomWriter {
 public:
  // Raises PDFEncryptionException for AES before anything is written.
  PDFDocumentWriter(PDFDocument& document, core::Stream* stream,
                    PDFDocumentSaveProgressEvent onProgress = nullptr);
  using PDFDocumentCustomWriter::Write;

  // The encryption of a save of the document: none unless its security options are
  // enabled. While the options keep the loaded file's algorithm and permissions and set
  // no passwords, the loaded handler, so the copy keeps the file's encryption dictionary,
  // passwords and key; otherwise a new handler for the options.
  static PDFEncryptionInfoPtr CreateEncryptionInfo(PDFDocument& document);

 protected:
  void WriteHeader() override;
  void RegisterRootObjects() override;
  void FillTrailer(PDFWriterDictionary& trailer) override;
  void Progress(int32_t writtenCount) override;
  // Pages are parsed, serialised and compressed on worker threads in batches ahead of
  // the write position; a page is written once its batch is done.
  void BeforeWriteObject(int32_t index) override;

 private:
  struct PageBatch;
  void SchedulePageBatch(int32_t from);

  // Destroyed first: their tasks use the writing context of the base.
  std::deque<std::unique_ptr<PageBatch>> pageBatches_;
  int32_t pagesScheduledUntil_ = 0;
  PDFDocument& document_;
  PDFDocumentSaveProgressEvent onProgress_;
  int32_t currentProgress_ = 0;
};

}  // namespace qv::pdf
