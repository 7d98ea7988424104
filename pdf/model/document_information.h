// The document information dictionary (the trailer's "Info") and the catalog's XMP
// metadata stream.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "pdf/objects/model_object.h"
#include "pdf/objects/types.h"

namespace qv::platform::storage {
class XmlDocument;
}

namespace qv::pdf {

class PDFStream;

// The producer a saved document names.
inline constexpr char16_t kDocumentInformationProducer[] = u"QV Office";

class PDFDocumentInformation : public PDFObject {
 public:
  using PDFObject::PDFObject;
  core::String GetTypeName() const override { return u"Info"; }

  const core::String& Application() const { return application_; }
  const core::String& Author() const { return author_; }
  const core::String& Keywords() const { return keywords_; }
  const core::String& Producer() const { return producer_; }
  const core::String& Subject() const { return subject_; }
  const core::String& Title() const { return title_; }
  // Each setter reports a data change when the text differs.
  void SetApplication(core::StringView value) { SetText(application_, value); }
  void SetAuthor(core::StringView value) { SetText(author_, value); }
  void SetKeywords(core::StringView value) { SetText(keywords_, value); }
  void SetProducer(core::StringView value) { SetText(producer_, value); }
  void SetSubject(core::StringView value) { SetText(subject_, value); }
  void SetTitle(core::StringView value) { SetText(title_, value); }
  // Local date-time values; kNotSetDate when absent.
  double CreationDate() const { return creationDate_; }
  double ModificationDate() const { return modificationDate_; }
  const core::String& FileName() const { return fileName_; }
  void SetFileName(core::String value) { fileName_ = std::move(value); }
  int64_t FileSize() const { return fileSize_; }
  void SetFileSize(int64_t value) { fileSize_ = value; }
  PDFVersion Version() const { return version_; }
  void SetVersion(PDFVersion value) { version_ = value; }

  // The modification date becomes the time of this save and the producer this program;
  // the creation date stays as read (a document not read from a file gets the save's
  // time). Texts are written when not empty or when the file held them (empty), and no
  // "Type".
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  void SetText(core::String& field, core::StringView value);

  // The dictionary as read, whose other keys are written back unchanged.
  Ref<PDFDictionary> dictionary_;

  core::String application_;
  core::String author_;
  core::String keywords_;
  core::String producer_;
  core::String subject_;
  core::String title_;
  core::String fileName_;
  double creationDate_ = kNotSetDate;
  double modificationDate_ = kNotSetDate;
  int64_t fileSize_ = 0;
  PDFVersion version_ = PDFVersion::v1_7;
};

// The XMP packet of the catalog's "Metadata" stream. A packet that is not well-formed
// XML leaves the parsed packet empty and is written back as it was read.
class PDFMetadata : public PDFObject {
 public:
  explicit PDFMetadata(PDFObject* parent);
  ~PDFMetadata() override;
  core::String GetTypeName() const override { return u"Metadata"; }

  // Reads the stream's data (decrypted unless the document leaves metadata clear).
  void ReadData(PDFStream* stream);
  void Clear();
  // The packet's bytes as read; empty without a stream.
  const PDFBytesArray& Data() const { return data_; }
  // The parsed packet; null when there is none or it is not well-formed.
  const platform::storage::XmlDocument* Packet() const { return packet_.get(); }
  bool IsEmpty() const { return data_.empty(); }
  // Sets the information's properties (dates, tool, producer, keywords, author,
  // subject, title, format) inside the packet, replacing earlier values of those
  // properties and keeping everything else; a packet that is not well-formed XML is
  // left as read. Dates are written in universal time.
  void Update(const PDFDocumentInformation& information);

  // "Type" /Metadata, "Subtype" /XML and the packet, not compressed, encrypted only when
  // the document encrypts metadata.
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;

 private:
  PDFBytesArray data_;
  std::unique_ptr<platform::storage::XmlDocument> packet_;
};

}  // namespace qv::pdf
