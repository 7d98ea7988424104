// Formatting at scale: bold applied to 100,000 runs, merged properties of 100,000
// paragraphs, and deleting a style that 100,000 paragraphs use.
#include <benchmark/benchmark.h>

#include "wordprocessor/model/tests/formatting_fixtures.h"

namespace qv::wp {
namespace {

constexpr int kCount = 100000;

void BM_BoldOn100000Runs(benchmark::State& state) {
  for (auto _ : state) {
    // The model and its 100,000 runs are made afresh for each iteration, outside the timing, so
    // that bold is always set on runs that don't have it yet.
    state.PauseTiming();
    test::FormattingModel model;
    model.recordChanges = false;
    std::vector<std::unique_ptr<test::CharacterOwner>> runs;
    runs.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
      runs.push_back(std::make_unique<test::CharacterOwner>(model.Main(), i, i));
    state.ResumeTiming();
    // All the changes share one update batch, and the work done on closing it is timed with them.
    model.BeginUpdate();
    for (auto& run : runs) run->properties.SetFontBold(true);
    model.EndUpdate();
    benchmark::DoNotOptimize(runs.back()->properties.Index());
    state.PauseTiming();
    // The runs are released while the clock is stopped, so freeing 100,000 objects doesn't count
    // as formatting.
    runs.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BoldOn100000Runs)->Unit(benchmark::kMillisecond);

void BM_MergedPropertiesOf100000Paragraphs(benchmark::State& state) {
  test::StylesModel model;
  ParagraphStyle* base =
      new ParagraphStyle(&model, u"Base", model.ParagraphStyles().GetDefaultItem());
  // Body is based on Base, which is based on the default style. The left indent is set on Base
  // only, so a paragraph can get it only by way of the style chain.
  ParagraphStyle* body = new ParagraphStyle(&model, u"Body", base);
  model.ParagraphStyles().Add(body);
  base->GetParagraphProperties().SetLeftIndent(720);
  body->GetParagraphProperties().SetAlignment(RichTextParagraphAlignment::Justify);
  std::vector<std::unique_ptr<test::ParagraphOwner>> paragraphs;
  for (int i = 0; i < kCount; ++i) {
    paragraphs.push_back(std::make_unique<test::ParagraphOwner>(model.Main(), i, i));
    // Every third paragraph gets a spacing of its own, from 0 to 120: paragraph 3 gets 60,
    // paragraph 9 gets 40, and paragraph 21 gets an explicit 0. The others have none.
    if (i % 3 == 0) paragraphs.back()->properties.SetSpacingBefore(i % 7 * 20);
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (auto& p : paragraphs) {
      // Own properties, the style chain, the document defaults.
      MergedParagraphProperties merged(p->properties);
      // The style's merged properties are worked out again for each paragraph, not kept from the
      // one before, so their cost is part of the measurement.
      std::unique_ptr<MergedParagraphProperties> style =
          body->GetMergedWithDefaultParagraphProperties();
      merged.Merge(*style);
      sum += merged.Info().LeftIndent() + merged.Info().SpacingBefore();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MergedPropertiesOf100000Paragraphs)->Unit(benchmark::kMillisecond);

void BM_DeleteAStyleUsedBy100000Paragraphs(benchmark::State& state) {
  for (auto _ : state) {
    // A style can be deleted only once, so each iteration builds a new model and style with the
    // clock stopped.
    state.PauseTiming();
    test::StylesModel model;
    model.recordChanges = false;
    model.Main()->BuildStyled(kCount);
    ParagraphStyle* style =
        new ParagraphStyle(&model, u"Used", model.ParagraphStyles().GetDefaultItem());
    const int32_t index = model.ParagraphStyles().Add(style);
    // The index that Add returned is written straight into each paragraph, so when the timing
    // starts all 100,000 of them refer to the style.
    for (int i = 0; i < kCount; ++i) model.Main()->Paragraph(i).styleIndex = index;
    state.ResumeTiming();
    model.ParagraphStyles().Delete(style);
    // Reading the last paragraph's index after the deletion keeps its result in use.
    benchmark::DoNotOptimize(model.Main()->Paragraph(kCount - 1).styleIndex);
  }
}
BENCHMARK(BM_DeleteAStyleUsedBy100000Paragraphs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::wp
