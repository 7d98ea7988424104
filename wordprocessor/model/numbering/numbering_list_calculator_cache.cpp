// Running list counters of a story.
#include "wordprocessor/model/numbering/numbering_list_calculator_cache.h"

#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"

namespace qv::wp {

NumberingListCalculatorCache::NumberingListCalculatorCache(DocumentModel* documentModel)
    : documentModel_(documentModel) {}

NumberingListCalculatorCache::~NumberingListCalculatorCache() = default;

void NumberingListCalculatorCache::Clear() {
  cache_.clear();
  lastProcessedParagraphIndex_ = -1;
  lastCounters_.clear();
}

NumberingListCountersCalculator& NumberingListCalculatorCache::GetCacheItem(
    int32_t abstractListIndex) {
  auto it = cache_.find(abstractListIndex);
  if (it == cache_.end()) {
    auto calculator = documentModel_->CreateNumberingListCountersCalculator(
        documentModel_->AbstractNumberingLists().GetItem(abstractListIndex));
    calculator->BeginCalculateCounters();
    it = cache_.emplace(abstractListIndex, std::move(calculator)).first;
  }
  return *it->second;
}

std::vector<int32_t> NumberingListCalculatorCache::GetRangeListCounters(
    const Paragraph& paragraph) {
  const int32_t target = paragraph.Index();
  // The same paragraph again: the counters already advanced over it.
  if (target == lastProcessedParagraphIndex_) return lastCounters_;
  if (target < lastProcessedParagraphIndex_) Clear();
  const SimpleParagraphCollection& paragraphs = paragraph.PieceTable()->Paragraphs();
  std::vector<int32_t> result;
  for (int32_t i = lastProcessedParagraphIndex_ + 1; i <= target; ++i) {
    const auto* current = static_cast<const Paragraph*>(paragraphs.GetItem(i));
    const int32_t abstractIndex = current->GetAbstractNumberingListIndex();
    if (abstractIndex < 0 || abstractIndex >= documentModel_->AbstractNumberingLists().Count())
      continue;
    NumberingListCountersCalculator& calculator = GetCacheItem(abstractIndex);
    // A level the list does not have (a damaged file) counts nothing.
    const int32_t level = current->GetListLevelIndex();
    if (level < 0 || level >= calculator.CounterCount()) continue;
    if (calculator.ShouldAdvanceListLevelCounters(*current, calculator.List()))
      calculator.AdvanceListLevelCounters(*current, level);
    if (i == target) result = calculator.GetActualRangeCounters(level);
  }
  // Progress is recorded also when the paragraph is in no list, so the next query goes on
  // from here instead of counting these paragraphs again.
  lastProcessedParagraphIndex_ = target;
  lastCounters_ = result;
  return result;
}

}  // namespace qv::wp
