// The per-document set of formatting caches. The concrete document models create a
// DocumentCache; every property object finds its kind's cache here.
#pragma once

#include <memory>

#include "wordprocessor/model/document_model.h"

namespace qv::wp {

class CharacterFormattingCache;
class CharacterFormattingInfoCache;

// Creates its caches in Initialize, each after the caches whose default item it takes.
// Freed and made anew when the document is cleared.
class SimpleDocumentCache : public CustomDocumentCache {
 public:
  SimpleDocumentCache();
  ~SimpleDocumentCache() override;

  void Initialize(CustomDocumentModel* documentModel) override;

  CharacterFormattingInfoCache& GetCharacterFormattingInfoCache() const {
    return *characterFormattingInfoCache_;
  }
  CharacterFormattingInfoCache& GetMergedCharacterFormattingInfoCache() const {
    return *mergedCharacterFormattingInfoCache_;
  }
  CharacterFormattingCache& GetCharacterFormattingCache() const {
    return *characterFormattingCache_;
  }

 private:
  std::unique_ptr<CharacterFormattingInfoCache> mergedCharacterFormattingInfoCache_;
  std::unique_ptr<CharacterFormattingInfoCache> characterFormattingInfoCache_;
  std::unique_ptr<CharacterFormattingCache> characterFormattingCache_;
};

// The full model's cache.
class DocumentCache : public SimpleDocumentCache {
 public:
  DocumentCache();
  ~DocumentCache() override;

  void Initialize(CustomDocumentModel* documentModel) override;
};

// The model's formatting caches; every concrete model's cache is a SimpleDocumentCache.
inline SimpleDocumentCache& GetDocumentCache(const CustomDocumentModel* documentModel) {
  return *static_cast<SimpleDocumentCache*>(documentModel->Cache());
}

}  // namespace qv::wp
