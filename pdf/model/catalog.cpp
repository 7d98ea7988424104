// The catalog.
#include "pdf/model/catalog.h"

#include <unordered_set>
#include <vector>

#include "core/exception.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/file_value_object.h"
#include "pdf/model/navigation/destinations.h"
#include "pdf/model/navigation/outlines.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

PDFCatalog::PDFCatalog(PDFObject* parent)
    : PDFObject(parent),
      pages_(MakeRef<PDFPageList>(this)),
      metadata_(MakeRef<PDFMetadata>(this)) {}

PDFCatalog::~PDFCatalog() {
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
    PDFDictionary* names = dictionary_->GetDictionary(u"Names");
    PDFDictionary* root = names ? names->GetDictionary(u"Dests") : nullptr;
    // A "Kids" link back to a node read already ends that branch.
    std::unordered_set<const PDFDictionary*> seen;
    std::vector<PDFDictionary*> nodes;
    if (root) nodes.push_back(root);
    while (!nodes.empty()) {
      PDFDictionary* node = nodes.back();
      nodes.pop_back();
      if (!seen.insert(node).second) continue;
      if (PDFArray* pairs = node->GetArray(u"Names"))
        for (int32_t i = 0; i + 1 < pairs->Count(); i += 2) {
          PDFBase* key = repository->ResolveReference(pairs->Elements(i));
          if (key &&
              (key->ObjectType() == PDFBaseType::String ||
               key->ObjectType() == PDFBaseType::Name) &&
              static_cast<PDFString*>(key)->Value() == name)
            return repository->CreateDestination(pairs->Elements(i + 1));
        }
      if (PDFArray* kids = node->GetArray(u"Kids"))
        for (int32_t i = kids->Count() - 1; i >= 0; --i) {
          PDFBase* kid = repository->ResolveReference(kids->Elements(i));
          if (kid && kid->ObjectType() == PDFBaseType::Dictionary)
            nodes.push_back(static_cast<PDFDictionary*>(kid));
        }
    }
  } catch (const core::Exception&) {
    // A damaged tree names nothing more.
  }
  return nullptr;
}

PDFOutlines* PDFCatalog::Outlines() {
  if (outlinesRead_) return outlines_.get();
  outlinesRead_ = true;
  PDFDictionary* outlines = dictionary_ ? dictionary_->GetDictionary(u"Outlines") : nullptr;
  if (!outlines) return nullptr;
  Ref<PDFOutlines> tree = MakeRef<PDFOutlines>(this);
  LockAndRun([&] { tree->Read(outlines); });
  outlines_ = std::move(tree);
  return outlines_.get();
}

void PDFCatalog::PageDeleting(PDFPage* page) {
  try {
    PDFOutlines* outlines = Outlines();
    if (!outlines || !outlines->DeletePageReferences(page)) return;
  } catch (const core::Exception&) {
    // An outline that cannot be read keeps what the file has.
    return;
  }
  outlinesChanged_ = true;
  Changed(kPDFChangeModified | kPDFChangeOutlines);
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
  if (outlinesChanged_) {
    if (outlines_ && outlines_->HasChildren())
      dictionary.AddReference(u"Outlines", static_cast<PDFObject*>(outlines_.get()));
    PDFFileValueObject::AddOtherValuesAsRead(helper, *repository, *dictionary_, dictionary,
                                             {u"Type", u"Pages", u"Metadata", u"Outlines"});
    return;
  }
  PDFFileValueObject::AddOtherValuesAsRead(helper, *repository, *dictionary_, dictionary,
                                           {u"Type", u"Pages", u"Metadata"});
}

}  // namespace qv::pdf
