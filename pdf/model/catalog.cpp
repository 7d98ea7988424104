// The catalog.
#include "pdf/model/catalog.h"

#include <unordered_set>
#include <vector>

#include "core/exception.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/file_value_object.h"
#include "pdf/model/forms/form_base.h"
#include "pdf/model/navigation/attachments.h"
#include "pdf/model/navigation/destinations.h"
#include "pdf/model/navigation/name_trees.h"
#include "pdf/model/navigation/outlines.h"
#include "pdf/model/page.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

PDFCatalog::PDFCatalog(PDFObject* parent)
    : PDFObject(parent),
      pages_(MakeRef<PDFPageList>(this)),
      metadata_(MakeRef<PDFMetadata>(this)) {}

PDFCatalog::~PDFCatalog() {
  if (fileAttachments_) fileAttachments_->SetCatalog(nullptr);
  fileAttachments_.reset();
  form_ = nullptr;
  auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository());
  if (repository && repository->Catalog() == this) repository->SetCatalog(nullptr);
}

void PDFCatalog::ReadDictionary(PDFDictionary& dictionary) {
  dictionary_ = &dictionary;
  if (auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository()))
    repository->SetCatalog(this);
  PDFDictionary* pages = dictionary.GetDictionary(u"Pages");
  if (!pages) PDFUtils::Abort();
  LockAndRun([&] {
    pages_->Clear();
    pages_->Read(pages);
  });
  PDFStream* metadata = nullptr;
  if (dictionary.TryGetStream(u"Metadata", metadata) && metadata) {
    metadata_->SetNumber(metadata->Number());
    metadata_->ReadData(metadata);
  }
}

Ref<PDFCustomDestination> PDFCatalog::FindDestination(core::StringView name) {
  auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository());
  if (!dictionary_ || !repository) return nullptr;
  try {
    if (PDFDictionary* dests = dictionary_->GetDictionary(u"Dests"))
      if (PDFBase* value = dests->GetValue(name)) return repository->CreateDestination(value);
    return Names().FindDestination(name);
  } catch (const core::Exception&) {
    // A damaged tree names nothing.
  }
  return nullptr;
}

PDFDocumentNames& PDFCatalog::Names() {
  EnsureNames();
  ApplyPageDeletions();
  return *names_;
}

void PDFCatalog::EnsureNames() {
  if (!names_) {
    Ref<PDFDocumentNames> names = MakeRef<PDFDocumentNames>(this);
    if (PDFDictionary* dictionary = dictionary_ ? dictionary_->GetDictionary(u"Names") : nullptr)
      LockAndRun([&] { names->Read(dictionary); });
    names_ = std::move(names);
  }
}

void PDFCatalog::Changed(PDFDocumentChanges changes) {
  if (changes & kPDFChangeAttachments) namesChanged_ = true;
  PDFObject::Changed(changes);
}

PDFInteractiveForm& PDFCatalog::Form() {
  if (!form_) {
    Ref<PDFInteractiveForm> form = MakeRef<PDFInteractiveForm>(this);
    PDFDictionary* acroForm = nullptr;
    try {
      acroForm = dictionary_ ? dictionary_->GetDictionary(u"AcroForm") : nullptr;
    } catch (const core::Exception&) {
    }
    if (acroForm) {
      try {
        LockAndRun([&] { form->Read(acroForm); });
      } catch (const core::Exception&) {
        // A form that cannot be read keeps the fields read before the fault.
      }
    }
    form_ = std::move(form);
  }
  return *form_;
}

PDFOutlines* PDFCatalog::Outlines() {
  EnsureOutlines();
  RebuildOutlinesFromBookmarks();
  ApplyPageDeletions();
  return outlines_.get();
}

PDFFileAttachmentList& PDFCatalog::FileAttachments() {
  if (!fileAttachments_) {
    fileAttachments_ = std::make_unique<PDFFileAttachmentList>(this);
    LockAndRun([&] { fileAttachments_->Refresh(); });
  }
  return *fileAttachments_;
}

PDFBookmarkList& PDFCatalog::Bookmarks() {
  if (!bookmarks_) bookmarks_ = std::make_unique<PDFBookmarkList>(this, Outlines());
  return *bookmarks_;
}

void PDFCatalog::Changed() {
  bookmarksChanged_ = true;
  PDFObject::Changed(kPDFChangeModified | kPDFChangeOutlines);
}

void PDFCatalog::RebuildOutlinesFromBookmarks() {
  if (!bookmarksChanged_ || !bookmarks_) return;
  bookmarksChanged_ = false;
  outlines_ = bookmarks_->CreateOutlines();
  outlinesRead_ = true;
  outlinesChanged_ = true;
}

void PDFCatalog::EnsureOutlines() {
  if (outlinesRead_) return;
  outlinesRead_ = true;
  PDFDictionary* outlines = dictionary_ ? dictionary_->GetDictionary(u"Outlines") : nullptr;
  if (!outlines) return;
  Ref<PDFOutlines> tree = MakeRef<PDFOutlines>(this);
  LockAndRun([&] { tree->Read(outlines); });
  outlines_ = std::move(tree);
}

void PDFCatalog::PageDeleting(PDFPage* page) {
  // Held until the outline and the names are next used, which then drop what points at
  // any of the pages in one walk.
  if (page) deletedPages_.push_back(page);
  // The fields shown on the page go at once: their widgets point at it.
  if (page && form_) form_->DeleteFields(page);
}

void PDFCatalog::ApplyPageDeletions() {
  if (deletedPages_.empty()) return;
  const std::vector<Ref<PDFPage>> deleted = std::move(deletedPages_);
  deletedPages_.clear();
  std::unordered_set<const PDFPage*> pages;
  std::unordered_set<int32_t> numbers;
  for (const Ref<PDFPage>& page : deleted) {
    pages.insert(page.get());
    if (page->Number() > 0) numbers.insert(page->Number());
  }
  try {
    EnsureNames();
    PDFDestinationTree& destinations = names_->PageDestinations();
    const int32_t count = destinations.Count();
    destinations.RemoveAll(
        [&](PDFCustomDestination* destination) { return destination->PointsAt(pages, numbers); });
    if (destinations.Count() != count) {
      namesChanged_ = true;
      Changed(kPDFChangeModified);
    }
  } catch (const core::Exception&) {
  }
  try {
    // The bookmarks, when made, drop the same entries, so a later edit does not bring
    // them back.
    if (bookmarks_) bookmarks_->DeletePageReferences(pages, numbers);
    EnsureOutlines();
    RebuildOutlinesFromBookmarks();
    if (!outlines_ || !outlines_->DeletePageReferences(pages, numbers)) return;
  } catch (const core::Exception&) {
    // An outline that cannot be read keeps what the file has.
    return;
  }
  outlinesChanged_ = true;
  Changed(kPDFChangeModified | kPDFChangeOutlines);
}

void PDFCatalog::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  ApplyPageDeletions();
  RebuildOutlinesFromBookmarks();
  PDFObject::Write(helper, dictionary);
  dictionary.AddReference(u"Pages", pages_.get());
  if (!metadata_->IsEmpty()) dictionary.AddReference(u"Metadata", metadata_.get());
  // The form from the model once fields were added or deleted (none once it holds no
  // fields); its fields write themselves either way.
  const bool form = form_ && form_->Modified();
  if (form && form_->Fields().Count() > 0)
    dictionary.AddReference(u"AcroForm", static_cast<PDFObject*>(form_.get()));
  auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository());
  if (!dictionary_ || !repository) return;
  // The outline and the names go from the model once changed. Every other entry as read:
  // the form and the open action until their model classes write them, and what no model
  // class reads (structure tree, language, labels, layers, viewer settings, page mode,
  // the old "Dests").
  if (outlinesChanged_ && outlines_ && outlines_->HasChildren())
    dictionary.AddReference(u"Outlines", static_cast<PDFObject*>(outlines_.get()));
  if (namesChanged_ && names_) dictionary.AddInline(u"Names", names_.get());
  const bool outlines = outlinesChanged_, names = namesChanged_ && names_;

  for (const auto& entry : dictionary_->Entries()) {
    const core::String& key = entry.Key;
    if (key == u"Type" || key == u"Pages" || key == u"Metadata" ||
        (outlines && key == u"Outlines") || (names && key == u"Names") ||
        (form && key == u"AcroForm"))
      continue;
    PDFFileValueObject::AddValuesAsRead(helper, *repository, *dictionary_, dictionary,
                                        {key.c_str()});
  }
}

}  // namespace qv::pdf
