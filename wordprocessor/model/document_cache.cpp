// Creation order of the document's formatting caches.
#include "wordprocessor/model/document_cache.h"

#include "wordprocessor/model/character_formatting.h"

namespace qv::wp {

// Builds a document's three formatting caches. The getters dereference the pointers unchecked, so
// Initialize must run before any of them is called; a newly constructed cache holds only nulls.
SimpleDocumentCache::SimpleDocumentCache() = default;
SimpleDocumentCache::~SimpleDocumentCache() = default;

void SimpleDocumentCache::Initialize(CustomDocumentModel* documentModel) {
  const DocumentModelUnitConverter* converter = documentModel->GetUnitConverter();
  // A separate instance from the next one, though built from the same arguments;
  // characterFormattingCache_ is tied to the other.
  mergedCharacterFormattingInfoCache_ =
      std::make_unique<CharacterFormattingInfoCache>(converter, documentModel);
  characterFormattingInfoCache_ =
      std::make_unique<CharacterFormattingInfoCache>(converter, documentModel);
  // Takes the info cache by reference, so that one must already exist.
  characterFormattingCache_ =
      std::make_unique<CharacterFormattingCache>(documentModel, *characterFormattingInfoCache_);
}

DocumentCache::DocumentCache() = default;
DocumentCache::~DocumentCache() = default;

void DocumentCache::Initialize(CustomDocumentModel* documentModel) {
  SimpleDocumentCache::Initialize(documentModel);
}

}  // namespace qv::wp
