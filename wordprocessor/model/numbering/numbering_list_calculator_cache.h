// The running list counters of one story: one counters calculator per abstract list and
// the last paragraph counted, so that list paragraphs asked for in document order (as
// layout and writers ask) cost one step each.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace qv::wp {

class DocumentModel;
class NumberingListCountersCalculator;
class Paragraph;

// Refers to the model without owning it; owns its calculators.
class NumberingListCalculatorCache {
 public:
  explicit NumberingListCalculatorCache(DocumentModel* documentModel);
  NumberingListCalculatorCache(const NumberingListCalculatorCache&) = delete;
  NumberingListCalculatorCache& operator=(const NumberingListCalculatorCache&) = delete;
  ~NumberingListCalculatorCache();

  // The counters of the paragraph's list from level 0 to the paragraph's level; empty for a
  // paragraph outside lists. Counting goes forward from the last paragraph counted; asking
  // for the same paragraph again answers from memory, an earlier one restarts at the top.
  std::vector<int32_t> GetRangeListCounters(const Paragraph& paragraph);
  // Forgets every count.
  void Clear();
  // The calculator of the abstract list, created and started on first use.
  NumberingListCountersCalculator& GetCacheItem(int32_t abstractListIndex);
  int32_t LastProcessedParagraphIndex() const { return lastProcessedParagraphIndex_; }

 private:
  DocumentModel* documentModel_;
  std::map<int32_t, std::unique_ptr<NumberingListCountersCalculator>> cache_;
  int32_t lastProcessedParagraphIndex_ = -1;
  // The answer for the last processed paragraph.
  std::vector<int32_t> lastCounters_;
};

}  // namespace qv::wp
