// File specs with their embedded files, and the attachment objects that stand
// for them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "pdf/objects/model_object.h"

namespace qv::pdf {

class PDFCatalog;
class PDFFileAttachment;
class PDFStream;

enum class PDFAssociatedFileRelationship : uint8_t {
  rfSource,
  rfData,
  rfAlternative,
  rfSupplement,
  rfEncryptedPayload,
  rfUnspecified
};

// An embedded file stream: its bytes, MIME type, size and dates.
class PDFFileSpecificationData : public PDFObject {
 public:
  using PDFObject::PDFObject;
  ~PDFFileSpecificationData() override;
  core::String GetTypeName() const override { return u"EmbeddedFile"; }
  // The stream's decoded bytes, read on first use.
  const PDFBytesArray& Data();
  // A different array also sets the size and the modification date.
  void SetData(PDFBytesArray data);
  const core::String& MimeType() const { return mimeType_; }
  void SetMimeType(core::StringView mimeType);
  // From "Params" "Size"; not updated from the data read.
  int32_t Size() const { return size_; }
  double CreationDate() const { return creationDate_; }
  void SetCreationDate(double date);
  double ModificationDate() const { return modificationDate_; }
  bool HasModificationDate() const;
  void SetModificationDate(double date);
  // "Type", "Subtype", the data, "Params" with "Size" and the dates when there are any.
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;
  // The modification date becomes now; attachments are reported changed.
  void Touch();
  void SetParent(PDFObject* parent) { parent_ = parent; }

 protected:
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  PDFBytesArray data_;
  Ref<PDFStream> stream_;
  core::String mimeType_;
  int32_t size_ = 0;
  double creationDate_ = -700000;
  double modificationDate_ = -700000;
};

// A file spec ("Filespec").
class PDFFileSpecification : public PDFObject {
 public:
  // A file spec of the name; its attachment object is made with it.
  PDFFileSpecification(PDFObject* parent, core::String fileName = {});
  ~PDFFileSpecification() override;
  core::String GetTypeName() const override { return u"Filespec"; }

  PDFFileAttachment& Attachment() const { return *attachment_; }
  PDFFileSpecificationData& FileData() const { return *data_; }
  const core::String& Description() const { return description_; }
  void SetDescription(core::StringView description);
  const core::String& FileName() const { return fileName_; }
  void SetFileName(core::StringView fileName);
  const core::String& FileSystem() const { return fileSystem_; }
  int32_t Index() const { return index_; }
  PDFAssociatedFileRelationship Relationship() const { return relationship_; }
  void SetRelationship(PDFAssociatedFileRelationship relationship);
  // The embedded file's size, 0 when not set.
  int32_t Size() const;
  // Its parent and that of its embedded file; without a parent its attachment owns it.
  void SetParent(PDFObject* parent);
  void Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) override;
  using PDFObject::Write;

 protected:
  // Only with a "Type" other than "F".
  void ReadDictionary(PDFDictionary& dictionary) override;

 private:
  friend class PDFFileAttachment;
  core::String description_;
  core::String fileName_;
  Ref<PDFFileSpecificationData> data_;
  core::String fileSystem_;
  int32_t index_ = 0;
  PDFAssociatedFileRelationship relationship_ = PDFAssociatedFileRelationship::rfSource;
  std::unique_ptr<PDFFileAttachment> attachment_;
};

// An attached file as the program's users see it.
class PDFFileAttachment {
 public:
  explicit PDFFileAttachment(PDFFileSpecification& fileSpec) : fileSpec_(&fileSpec) {}
  PDFFileSpecification& FileSpecification() const { return *fileSpec_; }
  const core::String& FileName() const { return fileSpec_->FileName(); }
  const core::String& Description() const { return fileSpec_->Description(); }
  int32_t Size() const { return fileSpec_->Size(); }
  const PDFBytesArray& Data() const { return fileSpec_->FileData().Data(); }
  double CreationDate() const { return fileSpec_->FileData().CreationDate(); }
  double ModificationDate() const { return fileSpec_->FileData().ModificationDate(); }
  // The stream's bytes from its position; the position is restored.
  void LoadFromStream(core::Stream& stream);
  void SaveToStream(core::Stream& stream) const;

 private:
  PDFFileSpecification* fileSpec_;
};

// The document's attached files: those of the names' "EmbeddedFiles" and those of the
// pages' file attachment annotations. Adding puts the new file spec into the names;
// removing or extracting takes an attachment out of the names or its annotation off
// its page. The list keeps each file spec alive while it lists it.
class PDFFileAttachmentList {
 public:
  explicit PDFFileAttachmentList(PDFCatalog* catalog = nullptr);
  ~PDFFileAttachmentList();
  PDFFileAttachmentList(const PDFFileAttachmentList&) = delete;
  PDFFileAttachmentList& operator=(const PDFFileAttachmentList&) = delete;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  PDFFileAttachment* Items(int32_t index) const;
  int32_t IndexOf(const PDFFileAttachment* attachment) const;
  // A new attachment with a file spec of its own, in the names under a unique key until
  // the caller names it.
  PDFFileAttachment& Add();
  // Out of the list and the document; the caller holds the file spec.
  Ref<PDFFileSpecification> Extract(PDFFileAttachment* attachment);
  // Out of the list and the document, released.
  void Remove(PDFFileAttachment* attachment);
  // Appends the attachments of the names, then those of the pages' annotations, that
  // are not listed yet.
  void Refresh();
  void SetCatalog(PDFCatalog* catalog) { catalog_ = catalog; }

 private:
  Ref<PDFFileSpecification> TakeOut(PDFFileAttachment* attachment, bool extract);

  std::vector<Ref<PDFFileSpecification>> items_;
  int32_t lockCount_ = 0;
  PDFCatalog* catalog_ = nullptr;
};

}  // namespace qv::pdf
