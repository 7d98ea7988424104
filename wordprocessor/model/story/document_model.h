// The full word-processing document model over the simple one: so far its full cache set
// and its numbering (abstract and concrete numbering lists, numbering styles, the id
// providers, undoable additions of lists and the transfer of lists into another model).
#pragma once

#include <cstdint>
#include <memory>

#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

class NumberingListCountersCalculator;

// Owns its numbering objects. As for the simple model, the most derived model calls
// CreateModel in its constructor and DestroyModel first in its destructor.
class DocumentModel : public SimpleDocumentModel {
 public:
  using SimpleDocumentModel::SimpleDocumentModel;
  ~DocumentModel() override;

  DocumentCache& Cache() const { return GetFullDocumentCache(this); }

  AbstractNumberingListCollection& AbstractNumberingLists() const {
    return *abstractNumberingLists_;
  }
  NumberingListCollection& NumberingLists() const { return *numberingLists_; }
  NumberingListStyleCollection& NumberingListStyles() const { return *numberingListStyles_; }
  AbstractNumberingListIdProvider& GetAbstractNumberingListIdProvider() const {
    return *abstractNumberingListIdProvider_;
  }
  NumberingListIdProvider& GetNumberingListIdProvider() const { return *numberingListIdProvider_; }

  // Appends the list through an undoable item on the active story (one model update).
  void AddAbstractNumberingListUsingHistory(std::unique_ptr<AbstractNumberingList> list);
  void AddNumberingListUsingHistory(std::unique_ptr<NumberingList> list);
  // Frees this model's first numbering list when the given collection is not empty.
  void DeleteDefaultNumberingList(const NumberingListCollection& numberingLists);
  // Numbering list `index` gains or loses a paragraph; nothing for a negative index.
  void NotifyNumberingListParagraphAdded(int32_t index) override;
  void NotifyNumberingListParagraphRemoved(int32_t index) override;
  std::unique_ptr<NumberingListCountersCalculator> CreateNumberingListCountersCalculator(
      AbstractNumberingList* list);

  // The transfer of lists into another full model (content copied there keeps its lists):
  // the target's index of the abstract list with the same id as the one behind source
  // numbering list `sourceListIndex`, a copy added there undoably when none is.
  int32_t GetAbstractNumberingListIndex(DocumentModel* target, int32_t sourceListIndex);
  // The target's index of a numbering list over that abstract list with the same start
  // overrides (searched up to `maxNumberingListIndex`), a copy added there undoably when
  // none is; -1 when the target is no full model.
  int32_t GetNumberingListIndex(CustomDocumentModel* target, int32_t sourceListIndex,
                                int32_t maxNumberingListIndex) override;

 protected:
  std::unique_ptr<CustomDocumentCache> CreateDocumentCache() override;
  void CreateDocumentObjects() override;
  void DestroyDocumentObjects() override;
  // The base, then both id providers reset and the lists cleared.
  void ClearDocumentContent() override;
  // The base's styles, then the numbering styles.
  void CreateStyles() override;

 private:
  void CreateAbstractNumberingList(DocumentModel* target, int32_t numberingListId,
                                   int32_t sourceListIndex);
  static bool CheckIsOverrideEquals(NumberingList& target, NumberingList& source);

  std::unique_ptr<NumberingListStyleCollection> numberingListStyles_;
  std::unique_ptr<AbstractNumberingListIdProvider> abstractNumberingListIdProvider_;
  std::unique_ptr<AbstractNumberingListCollection> abstractNumberingLists_;
  std::unique_ptr<NumberingListIdProvider> numberingListIdProvider_;
  std::unique_ptr<NumberingListCollection> numberingLists_;
};

}  // namespace qv::wp
