// The catalog.
#include "pdf/model/catalog.h"

#include "pdf/model/document_repository.h"
#include "pdf/model/file_value_object.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

PDFCatalog::PDFCatalog(PDFObject* parent)
    : PDFObject(parent),
      pages_(MakeRef<PDFPageList>(this)),
      metadata_(MakeRef<PDFMetadata>(this)) {}

PDFCatalog::~PDFCatalog() = default;

void PDFCatalog::ReadDictionary(PDFDictionary& dictionary) {
  dictionary_ = &dictionary;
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

void PDFCatalog::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFObject::Write(helper, dictionary);
  dictionary.AddReference(u"Pages", pages_.get());
  if (!metadata_->IsEmpty()) dictionary.AddReference(u"Metadata", metadata_.get());
  auto* repository = dynamic_cast<PDFDocumentRepository*>(GetRepository());
  if (!dictionary_ || !repository) return;
  // Every other entry as read: outlines, names, the form and the open action until their
  // model classes write them, and what no model class reads (structure tree, language,
  // labels, layers, viewer settings, page mode, the old "Dests").
  PDFFileValueObject::AddOtherValuesAsRead(helper, *repository, *dictionary_, dictionary,
                                           {u"Type", u"Pages", u"Metadata"});
}

}  // namespace qv::pdf
