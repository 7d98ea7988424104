// Formatting a large word-processing document through the property modifiers: bold over
// the whole of 100,000 paragraphs (one command; undone outside the timing), the common
// character properties of a selection whose runs alternate, and the common paragraph
// properties of every paragraph. A short run formats a tenth of the paragraphs.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/styles.h"

namespace {

using namespace qv::wp;

PieceTable* FormattedStory(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// `paragraphs` paragraphs "plain bold tail"; with `boldWords` the middle word is bold, so
// each paragraph has three runs and a mark.
std::unique_ptr<DocumentModel> BuildFormattingDocument(int32_t paragraphs, bool boldWords) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = FormattedStory(*model);
  qv::core::String text;
  for (int32_t i = 0; i < paragraphs; ++i) {
    if (i > 0) text += u'\r';
    text += u"plain bold tail";
  }
  story->InsertPlainText(0, text);
  if (boldWords) {
    RunFontBoldModifier bold(true);
    for (int32_t i = 0; i < paragraphs; ++i)
      story->ApplyCharacterFormatting(story->Paragraphs().GetItem(i)->LogPosition() + 6, 4, bold);
  }
  return model;
}

void BM_BoldOverOneHundredThousandParagraphs(benchmark::State& state) {
  auto model = BuildFormattingDocument(qv::bench::Scaled32(100000), state.range(0) != 0);
  PieceTable* story = FormattedStory(*model);
  const int32_t length = story->DocumentEndLogPosition();
  RunFontBoldModifier bold(true);
  for (auto _ : state) {
    story->ApplyCharacterFormatting(0, length, bold);
    state.PauseTiming();
    state.counters["runs_after"] = story->Runs().Count();
    model->Undo();
    state.ResumeTiming();
  }
  state.counters["runs_before"] = story->Runs().Count();
}
BENCHMARK(BM_BoldOverOneHundredThousandParagraphs)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// A character style over about 1.6 million characters (100,000 paragraphs), replacing the
// runs' own properties or keeping them; undone outside the timing.
void BM_CharacterStyleOverOneHundredThousandParagraphs(benchmark::State& state) {
  auto model = BuildFormattingDocument(qv::bench::Scaled32(100000), true);
  PieceTable* story = FormattedStory(*model);
  CharacterStyleCollection& styles = model->CharacterStyles();
  const int32_t strong = styles.Add(std::make_unique<CharacterStyle>(model.get(), u"Strong"));
  styles.GetItem(strong)->GetCharacterProperties().SetFontItalic(true);
  const int32_t length = story->DocumentEndLogPosition();
  for (auto _ : state) {
    story->ApplyCharacterStyle(0, length, strong, state.range(0) != 0);
    state.PauseTiming();
    state.counters["runs_after"] = story->Runs().Count();
    model->Undo();
    state.ResumeTiming();
  }
  state.counters["characters"] = length;
}
BENCHMARK(BM_CharacterStyleOverOneHundredThousandParagraphs)
    ->ArgName("reset")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_MergedCharacterPropertiesOfOneHundredThousandParagraphs(benchmark::State& state) {
  auto model = BuildFormattingDocument(qv::bench::Scaled32(100000), true);
  PieceTable* story = FormattedStory(*model);
  const int32_t length = story->DocumentEndLogPosition();
  FontPropertiesModifier reader{MergedCharacterProperties()};
  RunFontBoldModifier bold(false);
  for (auto _ : state) {
    benchmark::DoNotOptimize(reader.ObtainMergedRunsPropertyValue(*story, 0, length));
    bool value = false;
    benchmark::DoNotOptimize(bold.ObtainRunsPropertyValue(*story, 0, value, length));
  }
  state.counters["runs"] = story->Runs().Count();
}
BENCHMARK(BM_MergedCharacterPropertiesOfOneHundredThousandParagraphs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_MergedParagraphPropertiesOfOneHundredThousandParagraphs(benchmark::State& state) {
  auto model = BuildFormattingDocument(qv::bench::Scaled32(100000), false);
  PieceTable* story = FormattedStory(*model);
  const int32_t length = story->DocumentEndLogPosition();
  for (auto _ : state) {
    benchmark::DoNotOptimize(story->ObtainMergedParagraphsProperties(0, length));
    benchmark::DoNotOptimize(story->ObtainMergedParagraphsTabFormattingInfo(0, length));
  }
  state.counters["paragraphs"] = story->Paragraphs().Count();
}
BENCHMARK(BM_MergedParagraphPropertiesOfOneHundredThousandParagraphs)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
