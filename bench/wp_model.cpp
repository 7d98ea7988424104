// The document model core at scale, over the test value kind and owners and again over
// the real runs of a story and the real character kinds: property changes in one batch,
// cache lookups among many distinct values, and undoing and redoing a long history.
#include <benchmark/benchmark.h>

#include <random>

#include "wordprocessor/model/tests/model_fixtures.h"
#include "wordprocessor/model/tests/story_fixtures.h"

namespace {

using namespace qv::wp;
using test::TestDocumentModel;
using test::TestProperties;
using test::TestRangeOwner;
using test::TestValue;

// 1,000,000 size changes (10 on each of 100,000 property objects) in one model batch,
// which commits them as one undo step.
void BM_MillionPropertyChangesInOneBatch(benchmark::State& state) {
  constexpr int kObjects = 100'000;
  for (auto _ : state) {
    state.PauseTiming();
    auto model = std::make_unique<TestDocumentModel>();
    model->recordChanges = false;
    TestRangeOwner owner(0, 0);
    std::vector<std::unique_ptr<TestProperties>> props;
    props.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i)
      props.push_back(std::make_unique<TestProperties>(model->Main(), &owner));
    state.ResumeTiming();
    model->BeginUpdate();
    for (int round = 0; round < 10; ++round)
      for (auto& p : props) p->SetSize(static_cast<float>(12 + round));
    model->EndUpdate();
    benchmark::DoNotOptimize(model->History()->Count());
    state.PauseTiming();
    model.reset();  // freeing a million history items is not the measured work
    props.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_MillionPropertyChangesInOneBatch)->Unit(benchmark::kMillisecond)->Iterations(3);

// Lookups of existing values in a cache of 10,000 distinct values, with the hash index
// (range 1) and with the original search from the newest item backwards (range 0).
void BM_CacheLookups10000Distinct(benchmark::State& state) {
  TestDocumentModel model;
  test::TestValueCache cache(model.GetUnitConverter(), &model);
  cache.SetUseHashIndex(state.range(0) != 0);
  std::vector<TestValue> values(10'000);
  for (int i = 0; i < 10'000; ++i) {
    values[static_cast<size_t>(i)].FontName = i % 2 ? u"Arial" : u"Calibri";
    values[static_cast<size_t>(i)].Size = static_cast<float>(i / 2);
    cache.GetItemIndex(values[static_cast<size_t>(i)]);
  }
  std::mt19937 rng(11);
  for (auto _ : state) benchmark::DoNotOptimize(cache.GetItemIndex(values[rng() % 10'000]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CacheLookups10000Distinct)->Arg(1)->Arg(0);

// A history of 100,000 items (one property change each) undone to the start and redone
// to the end.
void BM_UndoRedo100000Items(benchmark::State& state) {
  constexpr int kItems = 100'000;
  TestDocumentModel model;
  model.recordChanges = false;
  TestRangeOwner owner(0, 0);
  std::vector<std::unique_ptr<TestProperties>> props;
  for (int i = 0; i < 1000; ++i)
    props.push_back(std::make_unique<TestProperties>(model.Main(), &owner));
  for (int i = 0; i < kItems; ++i)
    props[static_cast<size_t>(i % 1000)]->SetSize(static_cast<float>(20 + i / 1000));
  for (auto _ : state) {
    for (int i = 0; i < kItems; ++i) model.Undo();
    for (int i = 0; i < kItems; ++i) model.Redo();
  }
  if (model.History()->Count() != kItems || model.History()->CanRedo())
    state.SkipWithError("the history changed while undoing and redoing");
  state.SetItemsProcessed(state.iterations() * 2 * kItems);
}
BENCHMARK(BM_UndoRedo100000Items)->Unit(benchmark::kMillisecond);

}  // namespace

// The same three at scale over real runs of a story and the real character kinds.
namespace {

using namespace qv::wp;
using qv::wp::test::StoryModel;

// A story of `paragraphs` paragraphs, each one text run and its mark.
std::unique_ptr<StoryModel> BuildStory(int32_t paragraphs) {
  auto model = std::make_unique<StoryModel>();
  qv::wp::test::StoryPieceTable* story = model->Main();
  InputPosition position(story);
  for (int32_t i = 0; i < paragraphs; ++i) {
    story->InsertText(position, u"Text of a paragraph.");
    story->InsertParagraph(position, position.LogPosition());
    position.SetParagraphIndex(position.ParagraphIndex() + 1);
    position.SetLogPosition(position.LogPosition() + 1);
  }
  return model;
}

// 1,000,000 font size changes (10 on each of 100,000 runs) in one model batch.
void BM_MillionRunSizeChangesInOneBatch(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<StoryModel> model = BuildStory(50'000);
    TextRunCollection& runs = model->Main()->Runs();
    state.ResumeTiming();
    model->BeginUpdate();
    for (int round = 0; round < 10; ++round)
      for (int32_t i = 0; i < runs.Count(); ++i) runs.GetItem(i)->SetDoubleFontSize(24 + 2 * round);
    model->EndUpdate();
    benchmark::DoNotOptimize(model->History()->Count());
    state.PauseTiming();
    if (runs.Count() != 100'001) state.SkipWithError("unexpected run count");
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_MillionRunSizeChangesInOneBatch)->Unit(benchmark::kMillisecond)->Iterations(2);

// Lookups of existing character values in a cache of 10,000 distinct ones, with the hash
// index (range 1) and with the search from the newest item backwards (range 0).
void BM_CharacterCacheLookups10000Distinct(benchmark::State& state) {
  StoryModel model;
  CharacterFormattingInfoCache cache(model.GetUnitConverter(), &model);
  cache.SetUseHashIndex(state.range(0) != 0);
  std::vector<CharacterFormattingInfo> values(10'000);
  for (int i = 0; i < 10'000; ++i) {
    CharacterFormattingInfo& v = values[static_cast<size_t>(i)];
    v.SetFontName(i % 2 ? u"Arial" : u"Calibri");
    v.SetDoubleFontSize(2 + i / 2);
    v.SetFontBold(i % 3 == 0);
    cache.GetItemIndex(v);
  }
  std::mt19937 rng(11);
  for (auto _ : state) benchmark::DoNotOptimize(cache.GetItemIndex(values[rng() % 10'000]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CharacterCacheLookups10000Distinct)->Arg(1)->Arg(0);

// 100,000 bold changes of 1,000 runs, each one undo step, undone and redone.
void BM_UndoRedo100000RunChanges(benchmark::State& state) {
  constexpr int kItems = 100'000;
  std::unique_ptr<StoryModel> model = BuildStory(500);
  TextRunCollection& runs = model->Main()->Runs();
  const int32_t startCount = model->History()->Count();
  for (int i = 0; i < kItems; ++i) runs.GetItem(i % 1000)->SetFontBold((i / 1000) % 2 == 0);
  for (auto _ : state) {
    for (int i = 0; i < kItems; ++i) model->Undo();
    for (int i = 0; i < kItems; ++i) model->Redo();
  }
  if (model->History()->Count() != startCount + kItems || model->History()->CanRedo())
    state.SkipWithError("the history changed while undoing and redoing");
  state.SetItemsProcessed(state.iterations() * 2 * kItems);
}
BENCHMARK(BM_UndoRedo100000RunChanges)->Unit(benchmark::kMillisecond);

}  // namespace
