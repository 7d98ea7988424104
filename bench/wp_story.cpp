// The story core at scale: typing at the end of a story one character per command,
// random insertions into a story, finding paragraphs and runs by position in a story of
// many paragraphs, and inserting at the start of a long story. Each runs at several sizes
// so that growth can be read off the figures; a short run takes a tenth of every size.
#include <benchmark/benchmark.h>

#include <random>

#include "bench/support/short_run.h"
#include "wordprocessor/model/tests/story_fixtures.h"

namespace {

using namespace qv::wp;
using test::StoryModel;
using test::StoryPieceTable;

// A story of `paragraphs` paragraphs of "text " words, built at its end.
std::unique_ptr<StoryModel> BuildStory(int32_t paragraphs) {
  auto model = std::make_unique<StoryModel>();
  StoryPieceTable* story = model->Main();
  InputPosition position(story);
  for (int32_t i = 0; i < paragraphs; ++i) {
    story->InsertText(position, u"Some text of a paragraph.");
    story->InsertParagraph(position, position.LogPosition());
    position.SetParagraphIndex(position.ParagraphIndex() + 1);
    position.SetLogPosition(position.LogPosition() + 1);
  }
  return model;
}

// Characters typed at the end of a story, one command each (the editor's road), with the
// split by character set on.
void BM_TypeAtTheEnd(benchmark::State& state) {
  const auto count = qv::bench::Scaled32(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto model = std::make_unique<StoryModel>(true);
    StoryPieceTable* story = model->Main();
    InputPosition position(story);
    const qv::core::String letters[] = {u"a", u"b", u"c", u" "};
    state.ResumeTiming();
    for (int32_t i = 0; i < count; ++i) story->InsertText(position, letters[i & 3]);
    benchmark::DoNotOptimize(story->Runs().Count());
    state.PauseTiming();
    if (story->Runs().Count() != 2) state.SkipWithError("typing made more than one run");
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TypeAtTheEnd)
    ->Arg(250'000)
    ->Arg(500'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// Words inserted at random positions of a story of 10,000 paragraphs (each splits a run).
void BM_RandomInserts(benchmark::State& state) {
  const auto count = qv::bench::Scaled32(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<StoryModel> model = BuildStory(qv::bench::Scaled32(10'000));
    StoryPieceTable* story = model->Main();
    std::mt19937 random(7);
    state.ResumeTiming();
    for (int32_t i = 0; i < count; ++i) {
      const int32_t end = story->DocumentEndLogPosition();
      story->InsertText(static_cast<int32_t>(random() % static_cast<uint32_t>(end + 1)), u"word");
    }
    benchmark::DoNotOptimize(story->Runs().Count());
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RandomInserts)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond);

// 1,000,000 lookups of the paragraph and the run at random positions of a story of n
// paragraphs.
void BM_PositionLookups(benchmark::State& state) {
  std::unique_ptr<StoryModel> model = BuildStory(qv::bench::Scaled32(state.range(0)));
  StoryPieceTable* story = model->Main();
  const int32_t end = story->DocumentEndLogPosition();
  std::mt19937 random(3);
  std::vector<int32_t> positions(static_cast<size_t>(qv::bench::Scaled(1'000'000)));
  for (int32_t& p : positions) p = static_cast<int32_t>(random() % static_cast<uint32_t>(end + 1));
  for (auto _ : state) {
    int64_t sum = 0;
    for (const int32_t p : positions) {
      const int32_t paragraphIndex = story->FindParagraphIndex(p);
      int32_t runIndex = 0;
      story->FindRunStartLogPosition(*story->Paragraphs().GetItem(paragraphIndex), p, runIndex);
      sum += paragraphIndex + runIndex;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(positions.size()));
}
BENCHMARK(BM_PositionLookups)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// One word inserted at the start of a story of n paragraphs (undone again, so the story
// stays the same size).
void BM_InsertAtTheStart(benchmark::State& state) {
  std::unique_ptr<StoryModel> model = BuildStory(qv::bench::Scaled32(state.range(0)));
  StoryPieceTable* story = model->Main();
  for (auto _ : state) {
    story->InsertText(0, u"word");
    model->ResetMerging();
    state.PauseTiming();
    model->Undo();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertAtTheStart)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
