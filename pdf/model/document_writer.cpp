// Writing a document file.
#include "pdf/model/document_writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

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

// Writes a whole document as a new file: header, objects, cross-reference data and the offset that
// leads a reader to it. Writing starts from a few root objects and walks a list by index, and
// creating or writing a value adds the objects it refers to. Objects go out singly with a classic
// table, or are packed into object streams with a cross-reference stream. The document-level
// writer supplies roots, trailer and encryption and prepares pages on worker threads. The saving
// methods check signatures first, then add a signing field for the save, write, flush and patch.
PDFWriteObjectList::PDFWriteObjectList() {
  items_.reserve(1024);
  set_.reserve(1024);
}

// Appends even if the set already holds the item, so a caller that wants one entry per object must
// check first. Returns the zero-based position.
int32_t PDFWriteObjectList::Add(PDFObject* item) {
  items_.emplace_back(item);
  set_.insert(item);
  return static_cast<int32_t>(items_.size() - 1);
}

void PDFWriteObjectList::Clear() {
  items_.clear();
  set_.clear();
}

// When the encryption interface is not a PDFEncryptionInfo, the cast leaves securityHandler_ null
// and Write adds no "Encrypt" dictionary. The helper takes the bare context pointer, so the
// context must be made before it.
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

namespace {

// Objects per object stream, and the data after which one is closed early: enough for
// the stream to compress well, little enough that a reader parses little to reach one.
constexpr int32_t kObjectsPerStream = 100;
constexpr int64_t kObjectStreamBytes = 1 << 20;

// Holds a number in the write list for an object the writer writes itself (an object
// stream, the cross-reference stream); its own turn in the list writes nothing.
class PDFWriterReservedObject : public PDFObject {
 public:
  Ref<PDFBase> CreateValue(PDFWriterHelper&) override { return nullptr; }
};

// Streams stay top-level objects; values that write nothing (or only bytes that are
// patched afterwards) are left to the plain path too.
bool CanGoInObjectStream(const PDFBase& value) {
  switch (value.ObjectType()) {
    case PDFBaseType::Dictionary:
      return !static_cast<const PDFDictionary&>(value).WritesStreamData();
    case PDFBaseType::Array:
    case PDFBaseType::Boolean:
    case PDFBaseType::Integer:
    case PDFBaseType::Double:
    case PDFBaseType::String:
    case PDFBaseType::Name:
    case PDFBaseType::IndirectReference:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Collects the objects of the open object stream and the cross-reference entries of a
// save with object streams, indexed by object number.
class PDFDocumentCustomWriter::ObjectStreamPacker {
 public:
  explicit ObjectStreamPacker(PDFDocumentCustomWriter& owner) : owner_(owner) {}

  // Write asks this for each list item, because the objects reserved here sit in the same list as
  // the document's own.
  bool IsReserved(const PDFObject* object) const { return reserved_.contains(object); }
  int32_t Reserve() {
    auto object = MakeRef<PDFWriterReservedObject>();
    reserved_.insert(object.get());
    return owner_.RegisterObject(object.get());
  }
  // The index is the object number. Setting number 7 with three entries present grows the list to
  // eight, and 3 to 6 keep default values until their own objects are written. A negative number
  // is ignored.
  void SetEntry(int32_t number, cross_reference::StreamEntry entry) {
    if (number < 0) return;
    if (static_cast<size_t>(number) >= entries_.size())
      entries_.resize(static_cast<size_t>(number) + 1);
    entries_[static_cast<size_t>(number)] = entry;
  }
  std::vector<cross_reference::StreamEntry>& Entries() { return entries_; }

  // The value goes after the stream's earlier objects, unencrypted.
  void Add(int32_t number, PDFBase& value) {
    if (!body_) {
      // The stream gets its number when its first object arrives, not when it is written: the
      // entries of the objects inside have to name it already.
      streamNumber_ = Reserve();
      body_ = std::make_unique<PDFWriter>(new PDFMemoryStream(), true);
      body_->SetLayout(owner_.Layout());
      offsets_.clear();
      count_ = 0;
    }
    // The stream's header is pairs of object number and offset within the body. If object 12 takes
    // 30 bytes with its line feed and object 15 follows, the text is "12 0 15 30 ".
    offsets_ += std::to_string(number);
    offsets_ += ' ';
    offsets_ += std::to_string(body_->Stream().Position());
    offsets_ += ' ';
    body_->SetCurrentObjectNumber(number);
    value.Write(*body_);
    body_->WriteLineFeed();
    // A type 2 entry holds the number of the containing stream and the zero-based index in it.
    // count_ is raised only afterwards, so the third object gets index 2.
    SetEntry(number, {2, static_cast<uint64_t>(streamNumber_), static_cast<uint64_t>(count_)});
    // The size is tested after the object is in, so one large object may carry a stream past 1
    // MiB; the stream is then closed at once.
    if (++count_ == kObjectsPerStream || body_->Stream().Position() >= kObjectStreamBytes) Flush();
  }

  // Writes the open stream, if any, as an object of the file.
  void Flush() {
    if (!body_) return;
    std::vector<uint8_t> data(offsets_.begin(), offsets_.end());
    // A reference into the body's own buffer: the bytes must be copied before body_ is released
    // below.
    const std::vector<uint8_t>& objects = static_cast<PDFMemoryStream&>(body_->Stream()).Data();
    data.insert(data.end(), objects.begin(), objects.end());
    Ref<PDFWriterDictionary> dictionary = owner_.Helper().CreateDictionary();
    dictionary->AddName(u"Type", u"ObjStm");
    dictionary->Add(u"N", count_);
    // "First" is where the objects begin, just behind the pairs. For "12 0 15 30 " that is 11, and
    // the pairs' offsets count from there.
    dictionary->Add(u"First", static_cast<int32_t>(offsets_.size()));
    dictionary->SetStreamData(data);
    // Marks the stream as closed. The next Add then reserves a new number and resets the offsets
    // and the count.
    body_ = nullptr;
    owner_.WritePlainObject(streamNumber_, dictionary.get(), this);
  }

 private:
  PDFDocumentCustomWriter& owner_;
  std::unordered_set<const PDFObject*> reserved_;
  std::vector<cross_reference::StreamEntry> entries_;
  std::unique_ptr<PDFWriter> body_;
  std::string offsets_;
  int32_t streamNumber_ = 0;
  int32_t count_ = 0;
};

void PDFDocumentCustomWriter::WritePlainObject(int32_t number, PDFBase* value,
                                               ObjectStreamPacker* packer) {
  // Taken before the object's header is written, since a cross-reference entry has to point at
  // that header.
  const int64_t offset = Stream().Position();
  // With a packer the entry is filed under its number. Without one, offsets are only appended, so
  // the classic table relies on objects being written in number order.
  if (packer)
    packer->SetEntry(number, {1, static_cast<uint64_t>(offset), 0});
  else
    objectsOffsets_.AddNext(offset);
  BeginWriteObject(number);
  // A null value still gets its empty object, so the number keeps an entry and the sequence has no
  // gap.
  if (value) value->Write(*this);
  EndWriteObject();
  WriteLineFeed();
}

void PDFDocumentCustomWriter::Write() {
  WriteHeader();
  objectsOffsets_.Clear();
  writeObjectList_.Clear();
  RegisterRootObjects();
  // Registered once the roots are in the list. encryption_ is kept because the loop must recognise
  // this object and the trailer must refer to it.
  if (securityHandler_) {
    Ref<PDFWriterDictionary> dictionary = helper_->CreateDictionary();
    securityHandler_->SaveToDictionary(*dictionary);
    encryption_ = MakeRef<PDFWriterDataObject>(dictionary.get());
    RegisterObject(encryption_.get());
  }
  std::unique_ptr<ObjectStreamPacker> packer;
  if (usesObjectStreams_) packer = std::make_unique<ObjectStreamPacker>(*this);
  // The list grows while objects are written: writing one registers those it refers to.
  for (int32_t i = 0; i < writeObjectList_.Count(); ++i) {
    PDFObject* object = writeObjectList_.Items(i);
    // The packer writes these objects itself, in Flush or as the cross-reference stream. They only
    // count towards progress here; writing them again would replace their entries.
    if (packer && packer->IsReserved(object)) {
      Progress(i + 1);
      continue;
    }
    BeforeWriteObject(i);
    Ref<PDFBase> value = object->CreateValue(*helper_);
    // The encryption dictionary stays a plain object: a reader needs it to decrypt the object
    // streams, so it cannot be inside one.
    if (packer && value && object != encryption_.get() && CanGoInObjectStream(*value))
      packer->Add(object->Number(), *value);
    else
      WritePlainObject(object->Number(), value.get(), packer.get());
    value = nullptr;
    Progress(i + 1);
  }
  if (packer) {
    // The last stream is usually not full. It must be written before the cross-reference stream,
    // which needs its offset.
    packer->Flush();
    WriteCrossReferenceStream(*packer);
  } else {
    WriteCrossReferenceTable();
  }
  Stream().Flush();
}

void PDFDocumentCustomWriter::WriteCrossReferenceTable() {
  // Taken before the table is written; this is the offset that the end of the file gives.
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
    // The object loop is over, so anything the trailer refers to must be registered by now; an
    // object first listed here would never be written.
    FillTrailer(*trailer);
    if (encryption_) trailer->AddReference(u"Encrypt", encryption_.get());
    trailer->Write(*this);
  }
  WriteLineFeed();
  std::string end;
  cross_reference::AppendStartXRef(end, crossReferenceOffset);
  WriteAscii(end);
}

void PDFDocumentCustomWriter::WriteCrossReferenceStream(ObjectStreamPacker& packer) {
  // Numbered last, so "Size" as the trailer gives it covers the stream itself.
  const int32_t number = packer.Reserve();
  // Nothing may be written between this line and BeginWriteObject, or the stream's own entry and
  // the start offset would point to the wrong place.
  const int64_t offset = Stream().Position();
  // Number 0 is the head of the free list, with the generation 65535 that the format reserves for
  // it.
  packer.SetEntry(0, {0, 0, 65535});
  // The stream lists itself. Its entry must be set before the data is encoded, so it cannot go
  // through WritePlainObject, which sets the entry while writing.
  packer.SetEntry(number, {1, static_cast<uint64_t>(offset), 0});
  std::vector<cross_reference::StreamEntry>& entries = packer.Entries();
  Ref<PDFWriterDictionary> dictionary = helper_->CreateDictionary();
  dictionary->AddName(u"Type", u"XRef");
  FillTrailer(*dictionary);
  if (encryption_) dictionary->AddReference(u"Encrypt", encryption_.get());
  // Numbers run from 0 without a gap: one subsection.
  const auto size = static_cast<int32_t>(entries.size());
  dictionary->Add(u"Size", size);
  auto index = MakeRef<PDFArray>();
  // "Index" is the first number and the count: entries 0 to 9 give a "Size" of 10 and an "Index"
  // of [0 10].
  index->Add(int32_t{0});
  index->Add(size);
  dictionary->Add(u"Index", index.get());
  // The column widths depend on the entries, so they are worked out after the last one is set and
  // used for both "W" and the encoding.
  const std::array<int, 3> widths = cross_reference::StreamEntryWidths(entries);
  auto w = MakeRef<PDFArray>();
  for (const int width : widths) w->Add(int32_t{width});
  dictionary->Add(u"W", w.get());
  // Never encrypted: a reader needs it to find the objects before it has a key.
  dictionary->SetStreamData(cross_reference::EncodeStreamEntries(entries, widths), true, false);
  BeginWriteObject(number);
  dictionary->Write(*this);
  EndWriteObject();
  std::string end;
  cross_reference::AppendStartXRef(end, offset);
  WriteAscii(end);
}

// --- Document writer -----------------------------------------------------------------------

PDFEncryptionInfoPtr PDFDocumentWriter::CreateEncryptionInfo(PDFDocument& document) {
  // Null means the file is written unencrypted. The exception for AES is thrown while the writer
  // is being constructed, before any byte is written.
  const PDFSecurityOptions& options = document.SecurityOptions();
  if (!options.Enabled) return nullptr;
  if (options.Algorithm == PDFEncryptionAlgorithmType::AES)
    throw PDFEncryptionException(u"The AES algorithm is not supported for file encryption");
  const std::shared_ptr<PDFEncryptionInfo> loaded =
      std::dynamic_pointer_cast<PDFEncryptionInfo>(document.Repository().EncryptionInfo());
  // Same algorithm, same permissions and no new passwords mean nothing was changed, so the loaded
  // handler goes on and the existing passwords keep working. Any difference builds a new handler
  // from the options.
  if (loaded && loaded->GetType() == options.Algorithm &&
      loaded->Permissions() == options.Permissions && options.UserPassword.empty() &&
      options.OwnerPassword.empty())
    return loaded;
  return pdf::CreateEncryptionInfo(options, document.ID());
}

// Encryption is settled in the base initialiser, before document_ is set, so CreateEncryptionInfo
// has to work from its argument alone.
PDFDocumentWriter::PDFDocumentWriter(PDFDocument& document, core::Stream* stream,
                                     PDFDocumentSaveProgressEvent onProgress)
    : PDFDocumentCustomWriter(stream, CreateEncryptionInfo(document)),
      document_(document),
      onProgress_(std::move(onProgress)) {}

void PDFDocumentWriter::WriteHeader() {
  PDFVersion version = document_.DocumentInformation().Version();
  // Object streams and cross-reference streams need PDF 1.5: a 1.4 document gets a 1.5 header, a
  // 1.7 one keeps its own. Only the local value is raised, not the document's version.
  if (UsesObjectStreams()) version = std::max(version, PDFVersion::v1_5);
  WriteStandardHeader(PDFUtils::ConvertToStr(version));
}

// Everything else in the file is reached from these two, so an object that neither leads to is
// left out of the save.
void PDFDocumentWriter::RegisterRootObjects() {
  RegisterObject(&document_.DocumentInformation());
  if (document_.Catalog()) RegisterObject(document_.Catalog());
}

void PDFDocumentWriter::FillTrailer(PDFWriterDictionary& trailer) {
  // Numbers start at 1 and the free entry 0 counts too: nine listed objects give a "Size" of 10.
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
  // One past the last position covered.
  int32_t End = 0;
  // Lets the writer wait once per batch, at its first page, and pass the others without waiting.
  bool Done = false;
};

// Takes up to 32 pages from the position on, stepping over other objects. Starting at 40 with the
// 32nd page at 90, the batch covers 40 to 90 and End is 91.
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
    // The page pointer is captured by value, since the list may grow and move its storage while
    // the tasks run.
    batch->Group.Add([page, context] {
      try {
        page->PrepareForWriting(context);
      } catch (const core::Exception&) {
        // The writer does the work itself and reports what fails.
      }
    });
  }
  batch->End = at;
  // Set even when no page was found, so the same stretch of the list is not searched again.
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
  // The list may have grown since the last call, so new pages can turn up behind a point where
  // none were left before.
  if (pageBatches_.size() < 2 && pagesScheduledUntil_ < WriteObjectList().Count())
    SchedulePageBatch(pagesScheduledUntil_);
  if (!pageBatches_.empty() && pageBatches_.front()->Begin <= index &&
      !pageBatches_.front()->Done) {
    // The whole batch must be finished before the writer creates this page's value, or both
    // threads would work on the page at once.
    pageBatches_.front()->Group.Wait();
    pageBatches_.front()->Done = true;
  }
}

void PDFDocumentWriter::Progress(int32_t writtenCount) {
  if (!onProgress_) return;
  // The list is short at first and grows during the save, so the repository's object count serves
  // as an early estimate. The 1 avoids a division by zero.
  const int64_t total =
      std::max<int64_t>({1, WriteObjectList().Count(), document_.Repository().ObjectCount()});
  // Rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67. The 64-bit factor keeps large
  // counts from overflowing.
  const int32_t percent = static_cast<int32_t>((writtenCount * 100LL + total / 2) / total);
  // A growing total can lower the percentage; the maximum keeps the reported value from going
  // back.
  currentProgress_ = std::max(currentProgress_, percent);
  onProgress_(document_, currentProgress_);
}

namespace {

// Collects a save's bytes in blocks of 256 KiB before they reach the file.
class PDFSaveBufferStream : public core::Stream {
 public:
  // Collects writes only: Read gives nothing, and the destructor does not flush, so the owner must
  // call Flush when done. Positions count from 0, which expects a target that stands at its start.
  explicit PDFSaveBufferStream(core::Stream& target) : target_(target) { buffer_.reserve(kBlock); }
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void* data, int64_t count) override {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A write is never split: 300 KiB goes in whole and is then passed on in one piece.
    buffer_.insert(buffer_.end(), bytes, bytes + count);
    if (buffer_.size() >= kBlock) Flush();
    return count;
  }
  int64_t Seek(int64_t offset, core::SeekOrigin origin) override {
    // A mere question for the position is answered without emptying the buffer: 262144 bytes
    // passed on and 100 waiting give 262244.
    if (offset == 0 && origin == core::SeekOrigin::Current)
      return written_ + static_cast<int64_t>(buffer_.size());
    // Waiting bytes belong at the old position, so they go out before the target moves.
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
  // Without an "AcroForm" there are no signature fields to find, so the form is not asked for at
  // all.
  if (!catalog || !catalog->Dictionary() || !catalog->Dictionary()->Contains(u"AcroForm")) return;
  PDFInteractiveForm& form = catalog->Form();
  std::vector<PDFInteractiveFormField*> pending;
  // Pushed in reverse so that the stack gives them back in order: of fields A and B, A comes off
  // first, and its kids are visited before B.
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
    // A signature without a widget on a page is still listed, with the page index and bounds at
    // their defaults.
    if (PDFCustomAnnotation* widget = field->Widget(); widget && widget->Page()) {
      info.PageIndex = widget->Page()->Index();
      if (info.PageIndex >= 0) {
        const PDFRectangle& rect = widget->Rect();
        // Turns the rectangle from a bottom-left to a top-left origin. On a page 800 high, edges
        // at 100 and 150 become 650 and 700; the minimum and maximum allow for either order of the
        // edges.
        const float height = widget->Page()->Size().Y;
        info.Bounds = core::RectF{rect.Left, height - std::max(rect.Top, rect.Bottom), rect.Right,
                                  height - std::min(rect.Top, rect.Bottom)};
      }
    }
    list.push_back(std::move(info));
  }
}

void PDFDocument::CheckSignatures(bool allowSignatureRemoval) {
  // Must come before WriteDocument, which deletes exactly the fields this list names.
  UpdateEmbeddedSignatures();
  if (!allowSignatureRemoval && signatureOptions_.IsDocumentSigned())
    throw PDFException(
        u"The document has a digital signature and cannot be saved. To remove the signature and "
        u"save the document, call the method again and pass True for the "
        u"AAllowSignatureRemoval parameter.");
  // Incomplete signing details are refused here, before the document is changed or any output
  // begun.
  if (!signatureOptions_.Enabled) return;
  const PDFSignatureFieldInfo& signature = signatureOptions_.Signature;
  if (signature.ContactInfo.empty() || signature.Location.empty() || signature.Reason.empty() ||
      !signature.Certificate)
    throw PDFException(u"Cannot sign the document. The signature information is incomplete.");
}

void PDFDocument::SaveToFile(const core::String& fileName, bool allowSignatureRemoval,
                             bool resetModified) {
  // An empty document writes nothing and reports no error; no file is made.
  if (IsEmpty()) return;
  CheckSignatures(allowSignatureRemoval);
  // The old file stays until the new one is complete: a failed save removes the
  // temporary file and keeps it.
  core::AtomicFileStream file(fileName);
  {
    PDFSaveBufferStream buffered(file);
    // The file itself is passed for reading back, because the buffer cannot be read. The callback
    // empties the buffer before the signature is patched.
    WriteDocument(
        buffered, file, [&] { buffered.Flush(); }, resetModified);
  }
  // Reached only if writing did not throw, and after the buffer's scope has ended.
  file.Commit();
}

void PDFDocument::SaveToStream(core::Stream& stream, bool allowSignatureRemoval,
                               bool resetModified) {
  if (IsEmpty()) return;
  CheckSignatures(allowSignatureRemoval);
  // The caller's stream serves for both writing and patching, and with no buffer between them
  // there is nothing to flush.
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
  // The entries point at fields that have just been deleted, so they must not outlive this step.
  signatureOptions_.EmbeddedSignatures.clear();
  // A signature to add lives in the form for this save only.
  Ref<PDFInteractiveFormSignatureField> signing;
  PDFInteractiveForm* form = nullptr;
  PDFSignatureFlags flags = PDFSignatureFlags::None;
  BeginUpdate();
  // Runs on success and on failure, and pairs EndUpdate with the BeginUpdate above. It captures by
  // reference, so it sees what the try block assigned; if adding the field threw, signing is still
  // null and only the update is closed.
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
      // Kept so that the flags can be put back once the temporary field is gone.
      flags = form->SignatureFlags();
      signing =
          form->AddSignatureField(signatureOptions_.Signature, signatureOptions_.ContentsLength);
    }
    {
      // The inner scope ends the writer, and with it the page batches, before the output is
      // patched and the signing field removed.
      PDFDocumentWriter writer(*this, &stream, OnSaveProgress);
      // A signature's placeholders are patched in the file: they stay outside streams.
      writer.SetUsesObjectStreams(usesObjectStreams_ && !signing);
      writer.Write();
    }
    flush();
    // Needs every byte in the file, hence the flush before it, and the field still in the form,
    // hence the removal after it.
    if (signing) signing->Signature()->Patch(readBack);
  } catch (...) {
    removeSigning();
    throw;
  }
  removeSigning();
  // Not reached after a failure, so a document whose save failed still counts as modified.
  if (resetModified) modified_ = false;
}

}  // namespace qv::pdf
