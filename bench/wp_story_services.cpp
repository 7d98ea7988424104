// The story services at scale: typing in front of many fields, the caret's step across a
// long stretch of hidden runs, many anchored positions following many insertions, and word
// iteration over a long story.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/support/short_run.h"
#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/piece_table_iterators.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/tests/story_fixtures.h"

namespace {

using namespace qv::wp;
using test::StoryModel;
using test::StoryPieceTable;

// A story of `paragraphs` paragraphs of words, typed at its end.
std::unique_ptr<StoryModel> BuildStory(int32_t paragraphs) {
  auto model = std::make_unique<StoryModel>();
  StoryPieceTable* story = model->Main();
  InputPosition position(story);
  for (int32_t i = 0; i < paragraphs; ++i) {
    story->InsertText(position, u"Some text, of a paragraph.");
    story->InsertParagraph(position, position.LogPosition());
    position.SetParagraphIndex(position.ParagraphIndex() + 1);
    position.SetLogPosition(position.LogPosition() + 1);
  }
  return model;
}

// Characters typed one command each at the start of a story whose `fields` fields all lie
// after the caret.
void BM_TypeBeforeFields(benchmark::State& state) {
  const auto fields = static_cast<int32_t>(state.range(0));
  constexpr int32_t kTyped = 10'000;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<StoryModel> model = BuildStory(fields);
    StoryPieceTable* story = model->Main();
    for (int32_t i = 0; i < fields; ++i)
      story->CreateField(story->Paragraphs().GetItem(i)->LogPosition() + 5, 4);
    model->History()->Clear();
    InputPosition position(story);
    state.ResumeTiming();
    for (int32_t i = 0; i < kTyped; ++i) story->InsertText(position, u"x");
    benchmark::DoNotOptimize(story->Fields().Last()->LastRunIndex());
    state.PauseTiming();
    if (story->Fields().Count() != fields) state.SkipWithError("fields were lost");
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTyped);
}
BENCHMARK(BM_TypeBeforeFields)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

// One step of the caret forward and one back across `runs` hidden runs between two
// visible characters.
void BM_VisibleStepAcrossHiddenRuns(benchmark::State& state) {
  const auto runs = static_cast<int32_t>(state.range(0));
  StoryModel model;
  StoryPieceTable* story = model.Main();
  story->InsertText(0, u"a");
  model.BeginUpdate();
  for (int32_t i = 0; i < runs; ++i) {
    model.ResetMerging();
    story->InsertTextCore(0, i + 1, false, u"h");
    story->Runs().GetItem(i + 1)->SetHidden(true);
  }
  model.EndUpdate();
  model.ResetMerging();
  story->InsertText(runs + 1, u"b");  // takes the hidden formatting of the run before it
  story->Runs().GetItem(runs + 1)->SetHidden(false);
  model.History()->Clear();
  const VisibleTextFilter filter(story);
  for (auto _ : state) {
    const int32_t next = filter.GetNextVisibleLogPosition(1, true);
    const int32_t back = filter.GetPrevVisibleLogPosition(runs + 1, true);
    benchmark::DoNotOptimize(back);
    if (next != runs + 2 || back != 0) state.SkipWithError("wrong step");
  }
  state.SetItemsProcessed(state.iterations() * runs * 2);
}
BENCHMARK(BM_VisibleStepAcrossHiddenRuns)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// `anchors` anchored positions spread over a story while words are inserted at random
// places (each insertion splits a run and inserts one: two notifications per anchor).
void BM_AnchorsFollowInsertions(benchmark::State& state) {
  const auto anchorCount = static_cast<int32_t>(state.range(0));
  const int32_t insertions = qv::bench::Scaled32(state.range(1));  // a tenth in a short run
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<StoryModel> model = BuildStory(1'000);
    StoryPieceTable* story = model->Main();
    const int32_t end = story->DocumentEndLogPosition();
    std::vector<DocumentModelPosition> positions;
    positions.reserve(static_cast<size_t>(anchorCount));
    for (int32_t i = 0; i < anchorCount; ++i)
      positions.push_back(DocumentModelPosition::FromLogPosition(
          story, static_cast<int32_t>(int64_t{end} * i / anchorCount)));
    std::vector<std::unique_ptr<DocumentModelPositionAnchor>> anchors;
    for (DocumentModelPosition& p : positions) {
      anchors.push_back(std::make_unique<DocumentModelPositionAnchor>(p));
      story->AddStructureChangedDependent(anchors.back().get());
    }
    std::mt19937 random(11);
    state.ResumeTiming();
    for (int32_t i = 0; i < insertions; ++i) {
      const int32_t at = static_cast<int32_t>(
          random() % static_cast<uint32_t>(story->DocumentEndLogPosition() + 1));
      story->InsertText(at, u"w");
    }
    benchmark::DoNotOptimize(positions.back().LogPosition);
    state.PauseTiming();
    for (const auto& anchor : anchors) story->RemoveStructureChangedDependent(anchor.get());
    anchors.clear();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * insertions);
}
BENCHMARK(BM_AnchorsFollowInsertions)
    ->Args({1'000, 100'000})
    ->Args({10'000, 10'000})
    ->Args({10'000, 100'000})
    ->Unit(benchmark::kMillisecond);

// A walk by words from the start to the end of a story of about a million characters.
template <typename Iterator>
void WordWalk(benchmark::State& state) {
  std::unique_ptr<StoryModel> model = BuildStory(37'000);  // 27 characters each
  StoryPieceTable* story = model->Main();
  int64_t words = 0;
  for (auto _ : state) {
    Iterator iterator(story);
    DocumentModelPosition position = DocumentModelPosition::FromLogPosition(story, 0);
    words = 0;
    while (!iterator.IsEndOfDocument(position)) {
      const DocumentModelPosition next = iterator.MoveForward(position);
      if (next.LogPosition == position.LogPosition) break;
      position = next;
      ++words;
    }
    benchmark::DoNotOptimize(words);
  }
  state.counters["words"] = static_cast<double>(words);
  state.SetItemsProcessed(state.iterations() * story->DocumentEndLogPosition());
}

void BM_WordIteration(benchmark::State& state) {
  WordWalk<WordsDocumentModelIterator>(state);
}
BENCHMARK(BM_WordIteration)->Unit(benchmark::kMillisecond);

void BM_SpellCheckWordIteration(benchmark::State& state) {
  WordWalk<SpellCheckerWordIterator>(state);
}
BENCHMARK(BM_SpellCheckWordIteration)->Unit(benchmark::kMillisecond);

}  // namespace
