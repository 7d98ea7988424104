// File specs, embedded files and attachments.
#include "pdf/model/navigation/attachments.h"

#include <algorithm>

#include "core/date_time.h"
#include "core/exception.h"
#include "pdf/model/annotations/annotations.h"
#include "pdf/model/catalog.h"
#include "pdf/model/navigation/name_trees.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace {

// Reads, edits and writes file specs with their embedded files, and carries changes of the
// attachment list over to the names and the pages' annotations. Changing a file spec's
// description, name or relationship, or its bytes, ends in Touch on the embedded file, which holds
// the date and reports the change. The stream is decoded when the bytes are first needed, be it by
// a caller, a comparison or the writer. The list collects through Refresh and edits the document
// through Add and TakeOut; the three share lockCount_, and while it is above zero Add and TakeOut
// change the list alone.
constexpr const char16_t* kRelationshipNames[] = {
    u"", u"Data", u"Alternative", u"Supplement", u"EncryptedPayload", u"Unspecified"};

}  // namespace

// --- Embedded file -------------------------------------------------------------------------

PDFFileSpecificationData::~PDFFileSpecificationData() = default;

void PDFFileSpecificationData::ReadDictionary(PDFDictionary& dictionary) {
  // An empty array marks bytes not decoded yet, so clearing it makes Data() decode the newly read
  // stream instead of returning the previous bytes.
  data_.clear();
  stream_ = dictionary.StreamRef();
  mimeType_ = dictionary.GetString(u"Subtype");
  if (PDFDictionary* params = dictionary.GetDictionary(u"Params")) {
    size_ = params->GetInteger(u"Size", 0);
    creationDate_ = params->GetDate(u"CreationDate");
    modificationDate_ = params->GetDate(u"ModDate");
  }
}

const PDFBytesArray& PDFFileSpecificationData::Data() {
  if (data_.empty() && stream_) data_ = stream_->UncompressedData();
  return data_;
}

void PDFFileSpecificationData::SetData(PDFBytesArray data) {
  // Comparing through Data() decodes a stream not read so far, so setting the bytes it already has
  // leaves size and date alone and reports no change.
  if (data == Data()) return;
  data_ = std::move(data);
  size_ = static_cast<int32_t>(data_.size());
  Touch();
}

void PDFFileSpecificationData::SetMimeType(core::StringView mimeType) {
  if (mimeType_ == mimeType) return;
  mimeType_ = core::String(mimeType);
  Touch();
}

void PDFFileSpecificationData::SetCreationDate(double date) {
  if (creationDate_ == date) return;
  creationDate_ = date;
  Touch();
}

bool PDFFileSpecificationData::HasModificationDate() const {
  // The field starts at -700000, so that value counts as no date.
  return modificationDate_ != -700000;
}

void PDFFileSpecificationData::SetModificationDate(double date) {
  if (modificationDate_ == date) return;
  modificationDate_ = date;
  // Touch would replace the given date with the current time, so the change is reported directly.
  Changed(kPDFChangeModified | kPDFChangeAttachments);
}

void PDFFileSpecificationData::Touch() {
  modificationDate_ = core::DateTimeNow();
  Changed(kPDFChangeModified | kPDFChangeAttachments);
}

Ref<PDFBase> PDFFileSpecificationData::CreateValue(PDFWriterHelper& helper) {
  Ref<PDFWriterDictionary> dictionary = helper.CreateDictionary();
  dictionary->AddName(u"Type", u"EmbeddedFile");
  if (!mimeType_.empty()) dictionary->AddName(u"Subtype", mimeType_);
  Ref<PDFWriterDictionary> params = helper.CreateDictionary();
  // Only positive values are written, which keeps the initial -700000 of the dates out; with no
  // size and no dates "Params" is left out altogether.
  if (size_ > 0) params->Add(u"Size", size_);
  if (creationDate_ > 0) params->AddDate(u"CreationDate", creationDate_);
  if (modificationDate_ > 0) params->AddDate(u"ModDate", modificationDate_);
  if (params->Count() > 0) dictionary->Add(u"Params", params.get());
  // Data() decodes the source stream here if the bytes were not needed before, so an attachment
  // that was never opened is still written with its content.
  dictionary->SetStreamData(Data());
  return dictionary;
}

// --- File spec ----------------------------------------------------------------------------

PDFFileSpecification::PDFFileSpecification(PDFObject* parent, core::String fileName)
    : PDFObject(parent),
      fileName_(std::move(fileName)),
      data_(MakeRef<PDFFileSpecificationData>(parent)),
      attachment_(std::make_unique<PDFFileAttachment>(*this)) {}

PDFFileSpecification::~PDFFileSpecification() = default;

void PDFFileSpecification::ReadDictionary(PDFDictionary& dictionary) {
  core::String type;
  if (!dictionary.TryGetString(u"Type", type) || type == u"F") return;
  description_ = dictionary.GetTextString(u"Desc");
  fileSystem_ = dictionary.GetString(u"FS");
  fileName_.clear();
  // The first key present wins: with "UF" as b.txt and "F" as a.txt the name becomes b.txt.
  for (const char16_t* key : {u"UF", u"F", u"DOS", u"Mac", u"Unix"})
    if (dictionary.Contains(key)) {
      fileName_ = dictionary.GetTextString(key);
      break;
    }
  if (PDFDictionary* files = dictionary.GetDictionary(u"EF"))
    for (const char16_t* key : {u"F", u"DOS", u"Unix"})
      if (PDFStream* stream = files->GetStream(key)) {
        data_->Read(stream);
        break;
      }
  if (PDFDictionary* collection = dictionary.GetDictionary(u"CI"))
    index_ = collection->GetInteger(u"Index", 0);
  const core::String relationship = dictionary.GetString(u"AFRelationship");
  // Stays for an absent or unknown name. The table follows the enum's order, so a position is the
  // value: "Supplement" at 3 gives rfSupplement. The loop starts at 1 because entry 0 is the empty
  // name.
  relationship_ = PDFAssociatedFileRelationship::rfSource;
  for (size_t i = 1; i < std::size(kRelationshipNames); ++i)
    if (relationship == kRelationshipNames[i])
      relationship_ = static_cast<PDFAssociatedFileRelationship>(i);
}

void PDFFileSpecification::SetDescription(core::StringView description) {
  if (description_ == description) return;
  description_ = core::String(description);
  // The description is kept here, but the date and the change report belong to the embedded file.
  data_->Touch();
}

void PDFFileSpecification::SetFileName(core::StringView fileName) {
  if (fileName_ == fileName) return;
  fileName_ = core::String(fileName);
  data_->Touch();
}

void PDFFileSpecification::SetRelationship(PDFAssociatedFileRelationship relationship) {
  if (relationship_ == relationship) return;
  relationship_ = relationship;
  data_->Touch();
}

int32_t PDFFileSpecification::Size() const {
  const int32_t size = data_->Size();
  // Only the two lowest int32_t values, -2147483648 and -2147483647, become 0; other sizes pass
  // unchanged.
  return size < -2147483646 ? 0 : size;
}

void PDFFileSpecification::SetParent(PDFObject* parent) {
  parent_ = parent;
  // The embedded file was created under the same parent, not under this file spec, so it must move
  // along or its GetRepository would still follow the old parent.
  data_->SetParent(parent);
}

void PDFFileSpecification::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  dictionary.AddName(u"Type", u"Filespec");
  if (!description_.empty()) dictionary.Add(u"Desc", core::StringView(description_));
  if (!fileSystem_.empty()) dictionary.AddName(u"FS", fileSystem_);
  if (!fileName_.empty()) dictionary.Add(u"F", core::StringView(fileName_));
  // The enum value indexes the table, so a new enumerator needs a name at the same position.
  // rfSource gives the empty name and thus no entry.
  const core::StringView relationship = kRelationshipNames[static_cast<size_t>(relationship_)];
  if (!relationship.empty()) dictionary.AddName(u"AFRelationship", relationship);
  Ref<PDFWriterDictionary> files = helper.CreateDictionary();
  files->AddReference(u"F", static_cast<PDFObject*>(data_.get()));
  dictionary.Add(u"EF", files.get());
  // Reading without a "CI" dictionary leaves the index at its initial 0, so 0 needs no entry.
  if (index_ >= 1) {
    Ref<PDFWriterDictionary> collection = helper.CreateDictionary();
    collection->Add(u"Index", index_);
    dictionary.AddReference(u"CI", static_cast<PDFBase*>(collection.get()));
  }
}

// --- Attachment ----------------------------------------------------------------------------

void PDFFileAttachment::LoadFromStream(core::Stream& stream) {
  const int64_t position = stream.Position();
  // Puts the position back on every way out, also when reading or storing the bytes throws.
  struct PositionGuard {
    core::Stream& stream;
    int64_t position;
    ~PositionGuard() { stream.SetPosition(position); }
  } guard{stream, position};
  // From position 40 of a 100-byte stream 60 bytes are read. A position past the end would give a
  // negative count, which the cast would turn into a huge one, hence the lower limit of 0.
  PDFBytesArray data(static_cast<size_t>(std::max<int64_t>(0, stream.Size() - position)));
  if (!data.empty()) stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
  fileSpec_->FileData().SetData(std::move(data));
}

void PDFFileAttachment::SaveToStream(core::Stream& stream) const {
  stream.WriteBytes(Data());
}

// --- Attachment list -----------------------------------------------------------------------

namespace {

// Calls the procedure with each file attachment annotation of the pages, in page and
// annotation order, until it returns true.
template <typename F>
void EnumFileAttachmentAnnotations(PDFCatalog& catalog, F&& proc) {
  PDFPageList& pages = catalog.Pages();
  for (int32_t i = 0; i < pages.Count(); ++i) {
    PDFPageData* data = nullptr;
    // A page that cannot be loaded leaves data null and is skipped, so the walk still reaches the
    // pages after it.
    try {
      data = pages.GetPage(i)->GetPageData();
    } catch (const core::Exception&) {
    }
    if (!data) continue;
    PDFAnnotationList& list = data->Annotations();
    // The procedure may erase the annotation it was given only if it then returns true: the walk
    // ends at once and uses neither the index nor the list again.
    for (size_t j = 0; j < list.size(); ++j)
      if (auto* annotation = dynamic_cast<PDFFileAttachmentAnnotation*>(list[j].get()))
        if (proc(*data, list, j, *annotation)) return;
  }
}

bool SameFileSpecification(const PDFFileSpecification* a, const PDFFileSpecification* b) {
  // Two objects read under the same number, say 12, count as one file. New objects have number 0
  // and match only by address; null matches nothing.
  return a && b && (a == b || (a->Number() > 0 && a->Number() == b->Number()));
}

}  // namespace

PDFFileAttachmentList::PDFFileAttachmentList(PDFCatalog* catalog) : catalog_(catalog) {}

PDFFileAttachmentList::~PDFFileAttachmentList() = default;

PDFFileAttachment* PDFFileAttachmentList::Items(int32_t index) const {
  // The index must lie from 0 to Count() - 1. The pointer belongs to the file spec and lasts as
  // long as that does.
  return &items_[static_cast<size_t>(index)]->Attachment();
}

int32_t PDFFileAttachmentList::IndexOf(const PDFFileAttachment* attachment) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (&items_[i]->Attachment() == attachment) return static_cast<int32_t>(i);
  return -1;
}

PDFFileAttachment& PDFFileAttachmentList::Add() {
  // Created without a parent, the file spec is held by the list's reference.
  Ref<PDFFileSpecification> file = MakeRef<PDFFileSpecification>(nullptr);
  items_.push_back(file);
  if (catalog_ && lockCount_ == 0) catalog_->Names().AddFileSpecification(file.get());
  return file->Attachment();
}

Ref<PDFFileSpecification> PDFFileAttachmentList::Extract(PDFFileAttachment* attachment) {
  return TakeOut(attachment, true);
}

void PDFFileAttachmentList::Remove(PDFFileAttachment* attachment) {
  TakeOut(attachment, false);
}

Ref<PDFFileSpecification> PDFFileAttachmentList::TakeOut(PDFFileAttachment* attachment,
                                                         bool extract) {
  const int32_t index = IndexOf(attachment);
  if (index < 0) return nullptr;
  // This reference keeps the file spec, and the attachment inside it, alive after the list drops
  // its own.
  Ref<PDFFileSpecification> file = items_[static_cast<size_t>(index)];
  items_.erase(items_.begin() + index);
  // Without a catalog, or during another list operation, only the list changes.
  if (!catalog_ || lockCount_ != 0) return file;
  // Calls that come back to this list while the document is edited must not edit the names again;
  // the guard below lowers the count even after an exception.
  ++lockCount_;
  struct Unlock {
    int32_t& count;
    ~Unlock() { --count; }
  } unlock{lockCount_};
  PDFDocumentNames& names = catalog_->Names();
  PDFEmbeddedFileSpecificationTree& tree = names.EmbeddedFileSpecifications();
  bool inNames = false;
  for (const core::String& key : tree.Keys())
    if (SameFileSpecification(tree.GetValue(key), file.get())) {
      inNames = true;
      break;
    }
  // A file found in the names is finished here, so the pages are not loaded to search their
  // annotations.
  if (inNames) {
    if (extract)
      names.ExtractFileSpecification(file.get());
    else
      names.RemoveFileSpecification(file.get());
    return file;
  }
  // An annotation's attachment goes with its annotation.
  EnumFileAttachmentAnnotations(*catalog_, [&](PDFPageData& data, PDFAnnotationList& list,
                                               size_t at, PDFFileAttachmentAnnotation& annotation) {
    if (!SameFileSpecification(annotation.FileSpecification(), file.get())) return false;
    // Erasing drops the list's reference; this one keeps the annotation alive until the page and
    // the catalog have been told of the change.
    const Ref<PDFCustomAnnotation> hold(&annotation);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    data.SetAnnotationsChanged();
    catalog_->Changed(kPDFChangeModified | kPDFChangeAttachments);
    return true;
  });
  return file;
}

void PDFFileAttachmentList::Refresh() {
  if (!catalog_) return;
  // Keeps an Add or TakeOut reached while the names and pages load from editing the document.
  ++lockCount_;
  struct Unlock {
    int32_t& count;
    ~Unlock() { --count; }
  } unlock{lockCount_};
  // Looks at items_ as it grows, so a file met both in the names and on a page, or in several
  // annotations, is listed once.
  const auto listed = [&](const PDFFileSpecification* file) {
    return std::any_of(items_.begin(), items_.end(), [&](const Ref<PDFFileSpecification>& item) {
      return SameFileSpecification(item.get(), file);
    });
  };
  // If the names cannot be read, the entries gathered so far stay and the annotations are still
  // searched.
  try {
    PDFEmbeddedFileSpecificationTree& tree = catalog_->Names().EmbeddedFileSpecifications();
    for (const core::String& key : tree.Keys())
      if (PDFFileSpecification* file = tree.GetValue(key); file && !listed(file))
        items_.emplace_back(file);
  } catch (const core::Exception&) {
  }
  EnumFileAttachmentAnnotations(*catalog_, [&](PDFPageData&, PDFAnnotationList&, size_t,
                                               PDFFileAttachmentAnnotation& annotation) {
    if (PDFFileSpecification* file = annotation.FileSpecification(); file && !listed(file))
      items_.emplace_back(file);
    // Going on after each match lets the walk cover all pages.
    return false;
  });
}

}  // namespace qv::pdf
