// Writing a document file.
#include "pdf/model/document_writer.h"

#include <algorithm>
#include <cstdio>

#include "core/exception.h"

#include "core/atomic_file_stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/document_information.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/document_writing_context.h"
#include "pdf/model/forms/form.h"
#include "pdf/model/forms/form_base.h"
#include "pdf/model/forms/form_fields.h"
#include "pdf/model/page.h"
#include "pdf/model/security_options.h"
#include "pdf/objects/cross_reference.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/security_handler.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"
#include "platform/threading/parallel_visit.h"
#include "platform/threading/task_group.h"

namespace qv::pdf {

PDFWriteObjectList::PDFWriteObjectList() {
  items_.reserve(1024);
  set_.reserve(1024);
}

int32_t PDFWriteObjectList::Add(PDFObject* item) {
  items_.emplace_back(item);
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
      helper_(std::make_unique<PDFWriterHelper>(context_.get(), encryptionInfo)) {}

PDFDocumentCustomWriter::~PDFDocumentCustomWriter() = default;

void PDFDocumentCustomWriter::WriteStandardHeader(core::StringView version) {
  std::string header;
  cross_reference::AppendHeader(header, core::U8(version));
  WriteAscii(header);
}

int32_t PDFDocumentCustomWriter::RegisterObject(PDFObject* object) {
  return helper_->RegisterIndirectObject(object);
}

void PDFDocumentCustomWriter::Write() {
  WriteHeader();
  objectsOffsets_.Clear();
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
    BeforeWriteObject(i);
    Ref<PDFBase> value = object->CreateValue(*helper_);
    objectsOffsets_.AddNext(Stream().Position());
    BeginWriteObject(object->Number());
    if (value) value->Write(*this);
    EndWriteObject();
    value = nullptr;
    WriteLineFeed();
    Progress(i + 1);
  }
  const int64_t crossReferenceOffset = Stream().Position();
  {
    // Objects are numbered in writing order, so the numbers are unique.
    objectsOffsets_.AddFreeHead();
    objectsOffsets_.Prepare();
    std::string table;
    objectsOffsets_.AppendTable(table);
    WriteAscii(table);
  }
  WriteAscii("trailer\r\n");
  {
    Ref<PDFWriterDictionary> trailer = helper_->CreateDictionary();
    FillTrailer(*trailer);
    if (encryption_) trailer->AddReference(u"Encrypt", encryption_.get());
    trailer->Write(*this);
  }
  WriteLineFeed();
  std::string end;
  cross_reference::AppendStartXRef(end, crossReferenceOffset);
  WriteAscii(end);
  Stream().Flush();
}

// --- Document writer -----------------------------------------------------------------------

PDFEncryptionInfoPtr PDFDocumentWriter::CreateEncryptionInfo(PDFDocument& document) {
  const PDFSecurityOptions& options = document.SecurityOptions();
  if (!options.Enabled) return nullptr;
  if (options.Algorithm == PDFEncryptionAlgorithmType::AES)
    throw PDFEncryptionException(u"The AES algorithm is not supported for file encryption");
  const std::shared_ptr<PDFEncryptionInfo> loaded =
      std::dynamic_pointer_cast<PDFEncryptionInfo>(document.Repository().EncryptionInfo());
  if (loaded && loaded->GetType() == options.Algorithm &&
      loaded->Permissions() == options.Permissions && options.UserPassword.empty() &&
      options.OwnerPassword.empty())
    return loaded;
  return pdf::CreateEncryptionInfo(options, document.ID());
}

PDFDocumentWriter::PDFDocumentWriter(PDFDocument& document, core::Stream* stream,
                                     PDFDocumentSaveProgressEvent onProgress)
    : PDFDocumentCustomWriter(stream, CreateEncryptionInfo(document)),
      document_(document),
      onProgress_(std::move(onProgress)) {}

void PDFDocumentWriter::WriteHeader() {
  WriteStandardHeader(PDFUtils::ConvertToStr(document_.DocumentInformation().Version()));
}

void PDFDocumentWriter::RegisterRootObjects() {
  RegisterObject(&document_.DocumentInformation());
  if (document_.Catalog()) RegisterObject(document_.Catalog());
}

void PDFDocumentWriter::FillTrailer(PDFWriterDictionary& trailer) {
  trailer.Add(u"Size", WriteObjectList().Count() + 1);
  trailer.AddReference(u"Info", &document_.DocumentInformation());
  if (document_.Catalog()) trailer.AddReference(u"Root", document_.Catalog());
  // The identifier goes as read, never encrypted: the file key depends on it.
  auto id = MakeRef<PDFArray>();
  for (const PDFBytesArray& part : document_.ID()) id->Add(MakeRef<PDFSpecialBytes>(part).get());
  trailer.Add(u"ID", id.get());
}

namespace {

// Pages per batch; two batches are in flight at most.
constexpr int32_t kPageBatchSize = 32;

}  // namespace

struct PDFDocumentWriter::PageBatch {
  platform::threading::TaskGroup Group;
  // The write-list positions the batch covers, and whether it was waited for.
  int32_t Begin = 0;
  int32_t End = 0;
  bool Done = false;
};

void PDFDocumentWriter::SchedulePageBatch(int32_t from) {
  auto batch = std::make_unique<PageBatch>();
  batch->Begin = from;
  int32_t pages = 0, at = from;
  PDFWriteObjectList& list = WriteObjectList();
  IPDFWriterContext* context = &Context();
  for (; at < list.Count() && pages < kPageBatchSize; ++at) {
    auto* page = dynamic_cast<PDFPage*>(list.Items(at));
    if (!page) continue;
    ++pages;
    batch->Group.Add([page, context] {
      try {
        page->PrepareForWriting(context);
      } catch (const core::Exception&) {
        // The writer does the work itself and reports what fails.
      }
    });
  }
  batch->End = at;
  pagesScheduledUntil_ = at;
  if (pages == 0) return;
  batch->Group.Run();
  pageBatches_.push_back(std::move(batch));
}

void PDFDocumentWriter::BeforeWriteObject(int32_t index) {
  if (!platform::threading::MultithreadingAllowed()) return;
  if (!dynamic_cast<PDFPage*>(WriteObjectList().Items(index))) return;
  while (!pageBatches_.empty() && pageBatches_.front()->End <= index) pageBatches_.pop_front();
  // The batch of this page, then the next one, so workers stay ahead of the writer.
  if (pageBatches_.empty() && pagesScheduledUntil_ <= index) SchedulePageBatch(index);
  if (pageBatches_.size() < 2 && pagesScheduledUntil_ < WriteObjectList().Count())
    SchedulePageBatch(pagesScheduledUntil_);
  if (!pageBatches_.empty() && pageBatches_.front()->Begin <= index &&
      !pageBatches_.front()->Done) {
    pageBatches_.front()->Group.Wait();
    pageBatches_.front()->Done = true;
  }
}

void PDFDocumentWriter::Progress(int32_t writtenCount) {
  if (!onProgress_) return;
  const int64_t total =
      std::max<int64_t>({1, WriteObjectList().Count(), document_.Repository().ObjectCount()});
  const int32_t percent = static_cast<int32_t>((writtenCount * 100LL + total / 2) / total);
  currentProgress_ = std::max(currentProgress_, percent);
  onProgress_(document_, currentProgress_);
}

namespace {

// Collects a save's bytes in blocks of 256 KiB before they reach the file.
class PDFSaveBufferStream : public core::Stream {
 public:
  explicit PDFSaveBufferStream(core::Stream& target) : target_(target) { buffer_.reserve(kBlock); }
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* data, int64_t count) override {
    const auto* bytes = static_cast<const uint8_t*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    if (buffer_.size() >= kBlock) Flush();
    return count;
  }
  int64_t Seek(int64_t offset, core::SeekOrigin origin) override {
    if (offset == 0 && origin == core::SeekOrigin::Current)
      return written_ + static_cast<int64_t>(buffer_.size());
    Flush();
    written_ = target_.Seek(offset, origin);
    return written_;
  }
  void Flush() {
    if (buffer_.empty()) return;
    target_.WriteBuffer(buffer_.data(), static_cast<int64_t>(buffer_.size()));
    written_ += static_cast<int64_t>(buffer_.size());
    buffer_.clear();
  }

 private:
  static constexpr size_t kBlock = 256 * 1024;
  core::Stream& target_;
  std::vector<uint8_t> buffer_;
  int64_t written_ = 0;
};

}  // namespace

// --- Saving a document ---------------------------------------------------------------------

void PDFDocument::UpdateEmbeddedSignatures() {
  std::vector<PDFSignatureFieldInfo>& list = signatureOptions_.EmbeddedSignatures;
  list.clear();
  PDFCatalog* catalog = Catalog();
  if (!catalog || !catalog->Dictionary() || !catalog->Dictionary()->Contains(u"AcroForm")) return;
  PDFInteractiveForm& form = catalog->Form();
  std::vector<PDFInteractiveFormField*> pending;
  for (int32_t i = form.Fields().Count() - 1; i >= 0; --i)
    pending.push_back(form.Fields().Items(i));
  while (!pending.empty()) {
    PDFInteractiveFormField* field = pending.back();
    pending.pop_back();
    if (PDFInteractiveFormFieldCollection* kids = field->Kids())
      for (int32_t i = kids->Count() - 1; i >= 0; --i) pending.push_back(kids->Items(i));
    // An empty signature field signs nothing; only one with a value is a signature.
    if (field->FieldType() != PDFInteractiveFormFieldType::ftSignature || !field->Dictionary() ||
        !field->Dictionary()->Contains(u"V"))
      continue;
    PDFSignatureFieldInfo info;
    info.Field = field;
    if (PDFCustomAnnotation* widget = field->Widget(); widget && widget->Page()) {
      info.PageIndex = widget->Page()->Index();
      if (info.PageIndex >= 0) {
        const PDFRectangle& rect = widget->Rect();
        const float height = widget->Page()->Size().Y;
        info.Bounds = core::RectF{rect.Left, height - std::max(rect.Top, rect.Bottom), rect.Right,
                                  height - std::min(rect.Top, rect.Bottom)};
      }
    }
    list.push_back(std::move(info));
  }
}

void PDFDocument::CheckSignatures(bool allowSignatureRemoval) {
  UpdateEmbeddedSignatures();
  if (!allowSignatureRemoval && signatureOptions_.IsDocumentSigned())
    throw PDFException(
        u"The document has a digital signature and cannot be saved. To remove the signature and "
        u"save the document, call the method again and pass True for the "
        u"AAllowSignatureRemoval parameter.");
  if (!signatureOptions_.Enabled) return;
  const PDFSignatureFieldInfo& signature = signatureOptions_.Signature;
  if (signature.ContactInfo.empty() || signature.Location.empty() || signature.Reason.empty() ||
      !signature.Certificate)
    throw PDFException(u"Cannot sign the document. The signature information is incomplete.");
}

void PDFDocument::SaveToFile(const core::String& fileName, bool allowSignatureRemoval,
                             bool resetModified) {
  if (IsEmpty()) return;
  CheckSignatures(allowSignatureRemoval);
  // The old file stays until the new one is complete: a failed save removes the
  // temporary file and keeps it.
  core::AtomicFileStream file(fileName);
  {
    PDFSaveBufferStream buffered(file);
    WriteDocument(
        buffered, file, [&] { buffered.Flush(); }, resetModified);
  }
  file.Commit();
}

void PDFDocument::SaveToStream(core::Stream& stream, bool allowSignatureRemoval,
                               bool resetModified) {
  if (IsEmpty()) return;
  CheckSignatures(allowSignatureRemoval);
  WriteDocument(
      stream, stream, [] {}, resetModified);
}

void PDFDocument::WriteDocument(core::Stream& stream, core::Stream& readBack,
                                const std::function<void()>& flush, bool resetModified) {
  // The signatures go (a rewrite would break them); their appearances stay on the pages.
  const bool removesFields = !signatureOptions_.EmbeddedSignatures.empty();
  if (form_ && removesFields) form_->SetNeedRefresh();
  for (const PDFSignatureFieldInfo& signature : signatureOptions_.EmbeddedSignatures)
    if (signature.Field && Catalog()) Catalog()->Form().Delete(signature.Field, true);
  signatureOptions_.EmbeddedSignatures.clear();
  // A signature to add lives in the form for this save only.
  Ref<PDFInteractiveFormSignatureField> signing;
  PDFInteractiveForm* form = nullptr;
  PDFSignatureFlags flags = PDFSignatureFlags::None;
  BeginUpdate();
  const auto removeSigning = [&] {
    if (signing) {
      form->Delete(signing.get(), false);
      form->SetSignatureFlags(flags);
    }
    // The fields changed: the form model is built anew.
    if (form_ && signing) form_->SetNeedRefresh();
    EndUpdate();
  };
  try {
    if (signatureOptions_.Enabled && Catalog()) {
      form = &Catalog()->Form();
      flags = form->SignatureFlags();
      signing =
          form->AddSignatureField(signatureOptions_.Signature, signatureOptions_.ContentsLength);
    }
    {
      PDFDocumentWriter writer(*this, &stream, OnSaveProgress);
      writer.Write();
    }
    flush();
    if (signing) signing->Signature()->Patch(readBack);
  } catch (...) {
    removeSigning();
    throw;
  }
  removeSigning();
  if (resetModified) modified_ = false;
}

}  // namespace qv::pdf
