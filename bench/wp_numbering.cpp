// Numbering at scale: the counters of a long story walked in document order with one
// calculator per abstract list, list-number texts, and a million conversions per converter.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "wordprocessor/model/numbering/descriptive_number_converters.h"
#include "wordprocessor/model/numbering/number_converters.h"
#include "wordprocessor/model/tests/numbering_fixtures.h"

namespace {

using namespace qv::wp;
using test::NumberingModel;

constexpr int32_t kParagraphs = 100'000;
constexpr int32_t kLists = 50;

// Paragraph i in list i mod 50, on levels 0, 1 and 2 in turn; built once.
NumberingModel& NumberedStory() {
  // The lambda runs on the first call only. Later calls return the same model, so the benchmarks
  // must read it and leave its paragraphs and lists as they are.
  static std::unique_ptr<NumberingModel> model = [] {
    auto m = std::make_unique<NumberingModel>();
    for (int32_t i = 0; i < kLists; ++i) {
      const int32_t abstractIndex = m->AddAbstractList();
      m->AbstractLevel(abstractIndex, 1)
          .GetListLevelProperties()
          .SetDisplayFormatString(u"%0:s.%1:s.");
      m->AddNumberingList(abstractIndex);
    }
    // One paragraph fewer is added because the loop below numbers kParagraphs of them, counting
    // the one the model starts with.
    m->AddParagraphs(kParagraphs - 1);
    // The list changes with every paragraph and the level after each round of 50. Paragraph 49 is
    // in list 49 on level 0, paragraph 50 in list 0 on level 1, and paragraph 123 in list 23 on
    // level 2; paragraph 150 is back in list 0 on level 0.
    for (int32_t i = 0; i < kParagraphs; ++i) m->Number(i, i % kLists, (i / kLists) % 3);
    m->History()->Clear();
    return m;
  }();
  return *model;
}

void BM_CalculateNextCounters(benchmark::State& state) {
  // Fetched before the loop, so that building the story is not timed.
  NumberingModel& model = NumberedStory();
  const bool withTexts = state.range(0) != 0;
  for (auto _ : state) {
    // The calculators carry running counters from paragraph to paragraph, so every pass makes a
    // new set. Reused ones would go on counting from the previous pass.
    std::vector<std::unique_ptr<NumberingListCountersCalculator>> calculators;
    for (int32_t i = 0; i < kLists; ++i) {
      calculators.push_back(
          model.CreateNumberingListCountersCalculator(model.AbstractNumberingLists().GetItem(i)));
      // Must come before the first CalculateNextCounters of the calculator.
      calculators.back()->BeginCalculateCounters();
    }
    int64_t total = 0;
    for (int32_t i = 0; i < kParagraphs; ++i) {
      Paragraph* paragraph = model.Main()->GetParagraph(i);
      // Calculator i was made from abstract list i, so the paragraph's abstract list index picks
      // its calculator. This needs every paragraph to be in a list, as the setup makes sure.
      const std::vector<int32_t> counters =
          calculators[static_cast<size_t>(paragraph->GetAbstractNumberingListIndex())]
              ->CalculateNextCounters(*paragraph);
      total += counters.back();
      if (withTexts)
        total += static_cast<int64_t>(paragraph->GetNumberingListText(counters).size());
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kParagraphs);
}
// Arg 0 measures the counters alone, arg 1 the counters and the text made from them.
BENCHMARK(BM_CalculateNextCounters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A million values through one converter; arg 0 Roman, 1 letters, 2 decimal, 3 cardinal
// words, 4 ordinal words, 5 ordinal suffixes.
void BM_Conversions(benchmark::State& state) {
  std::unique_ptr<OrdinalBasedNumberConverter> converter;
  switch (state.range(0)) {
    case 0:
      converter = std::make_unique<UpperRomanNumberConverterClassic>();
      break;
    case 1:
      converter = std::make_unique<UpperLatinLetterNumberConverter>();
      break;
    case 2:
      converter = std::make_unique<DecimalNumberConverter>();
      break;
    case 3:
      converter = std::make_unique<DescriptiveCardinalEnglishNumberConverter>();
      break;
    case 4:
      converter = std::make_unique<DescriptiveOrdinalEnglishNumberConverter>();
      break;
    default:
      converter = std::make_unique<OrdinalEnglishNumberConverter>();
  }
  constexpr int64_t kConversions = 1'000'000;
  for (auto _ : state) {
    size_t length = 0;
    // The values run through 1 to 4000 and repeat 250 times: v = 1 gives 2, v = 3999 gives 4000
    // and v = 4000 gives 1. Zero and negative numbers do not occur.
    for (int64_t v = 1; v <= kConversions; ++v)
      length += converter->ConvertNumber(v % 4000 + 1).size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kConversions);
}
BENCHMARK(BM_Conversions)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
