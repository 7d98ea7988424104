// Writing a document file.
#include "pdf/model/document_writer.h"

#include <cstdio>

#include "pdf/model/document_writing_context.h"
#include "pdf/objects/security_handler.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

PDFWriteObjectList::PDFWriteObjectList() {
  items_.reserve(1024);
  set_.reserve(1024);
}

int32_t PDFWriteObjectList::Add(PDFObject* item) {
  items_.push_back(item);
  set_.insert(item);
  return static_cast<int32_t>(items_.size() - 1);
}

void PDFWriteObjectList::Clear() {
  items_.clear();
  set_.clear();
}

PDFDocumentCustomWriter::PDFDocumentCustomWriter(core::Stream* stream,
                                                 PDFEncryptionInfoPtr encryptionInfo)
    : PDFWriter(stream, false, encryptionInfo),
      securityHandler_(std::dynamic_pointer_cast<PDFEncryptionInfo>(encryptionInfo)),
      context_(std::make_unique<PDFDocumentWritingContext>(*this)),
      helper_(std::make_unique<PDFWriterHelper>(context_.get(), encryptionInfo)) {
  objectsOffsets_.reserve(1024);
}

PDFDocumentCustomWriter::~PDFDocumentCustomWriter() = default;

void PDFDocumentCustomWriter::WriteStandardHeader(core::StringView version) {
  WriteAscii("%PDF-");
  WriteString(version, true);
  static constexpr uint8_t kBinaryMark[] = {'%', 0xE2, 0xE3, 0xCF, 0xD3};
  WriteBytes(kBinaryMark);
  WriteLineFeed();
}

int32_t PDFDocumentCustomWriter::RegisterObject(PDFObject* object) {
  return helper_->RegisterIndirectObject(object);
}

void PDFDocumentCustomWriter::Write() {
  WriteHeader();
  objectsOffsets_.clear();
  writeObjectList_.Clear();
  RegisterRootObjects();
  if (securityHandler_) {
    Ref<PDFWriterDictionary> dictionary = helper_->CreateDictionary();
    securityHandler_->SaveToDictionary(*dictionary);
    encryption_ = MakeRef<PDFWriterDataObject>(dictionary.get());
    RegisterObject(encryption_.get());
  }
  // The list grows while objects are written: writing one registers those it refers to.
  for (int32_t i = 0; i < writeObjectList_.Count(); ++i) {
    PDFObject* object = writeObjectList_.Items(i);
    Ref<PDFBase> value = object->CreateValue(*helper_);
    objectsOffsets_.push_back(Stream().Position());
    BeginWriteObject(object->Number());
    if (value) value->Write(*this);
    EndWriteObject();
    value = nullptr;
    WriteLineFeed();
    Progress(i + 1);
  }
  const int64_t crossReferenceOffset = Stream().Position();
  WriteAscii("xref\r\n0 ");
  WriteInteger(static_cast<int64_t>(objectsOffsets_.size()) + 1);
  WriteAscii("\r\n0000000000 65535 f\r\n");
  for (int64_t offset : objectsOffsets_) {
    char entry[32];
    const int length =
        std::snprintf(entry, sizeof(entry), "%010lld 00000 n\r\n", static_cast<long long>(offset));
    WriteAscii(std::string_view(entry, static_cast<size_t>(length)));
  }
  WriteAscii("trailer\r\n");
  {
    Ref<PDFWriterDictionary> trailer = helper_->CreateDictionary();
    FillTrailer(*trailer);
    if (encryption_) trailer->AddReference(u"Encrypt", encryption_.get());
    trailer->Write(*this);
  }
  WriteLineFeed();
  WriteAscii("startxref\r\n");
  WriteInteger(crossReferenceOffset);
  WriteAscii("\r\n%%EOF");
  Stream().Flush();
}

}  // namespace qv::pdf
