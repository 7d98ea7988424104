// The find engine over a story of 100,000 paragraphs (about 6.4 million characters, a
// hidden word in every 50th paragraph): a forward and a backward plain search that finds
// nothing, with and without case; 100,000 successive searches of the provider over
// 100,000 hits, plain and as a regular expression; a whole-word search that rejects
// 100,000 occurrences inside longer words before the one it finds.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/search/search_strategies.h"
#include "wordprocessor/model/search/text_search_provider.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/search_context.h"
#include "wordprocessor/model/story/selection.h"

namespace {

using namespace qv::wp;
using qv::core::String;

class CaretSelection : public SimpleSelection {
 public:
  explicit CaretSelection(CustomPieceTable* pieceTable) : SimpleSelection(pieceTable) {}
  int32_t NormalizedStart() const override { return 0; }
  int32_t NormalizedEnd() const override { return 0; }
  int32_t Start() const override { return 0; }
  int32_t End() const override { return 0; }
  int32_t Length() const override { return 0; }
};

// Paragraphs "Lorem ipsum dolor sit amet, a needle in the haystack, number 12345 ok"; in
// every 50th "dolor" is hidden; the last one ends in " eedl".
struct SearchDocument {
  explicit SearchDocument(int32_t paragraphs) : model(DocumentModel::CreateNew()) {
    story = static_cast<PieceTable*>(model->MainPart());
    const String line = u"Lorem ipsum dolor sit amet, a needle in the haystack, number 12345 ok";
    String text;
    text.reserve(static_cast<size_t>(paragraphs) * (line.size() + 1) + 8);
    for (int32_t p = 0; p < paragraphs; ++p) {
      if (p) text += u'\r';
      text += line;
    }
    text += u" eedl";
    story->InsertPlainText(0, text);
    const int32_t stride = static_cast<int32_t>(line.size()) + 1;
    for (int32_t p = 0; p < paragraphs; p += 50) {
      const std::unique_ptr<RunInfo> info = story->ObtainAffectedRunInfo(p * stride + 12, 5);
      for (int32_t i = info->Start.RunIndex; i <= info->End.RunIndex; ++i)
        story->Runs().GetItem(i)->SetHidden(true);
    }
    model->History()->Clear();
    model->SwitchToSelectionCore(std::make_unique<CaretSelection>(story));
  }
  // Successive searches of one forward find run from the story's start.
  int32_t FindAll(const String& pattern, bool regex) {
    SearchParameters& params = model->SearchParameters();
    params.SetSearchString(pattern);
    params.SetUseRegularExpression(regex);
    SearchContext& context = *model->SearchContext();
    context.Clear();
    context.BeginSearch(SearchAction::Find, RichTextSearchDirection::Forward);
    int32_t found = 0;
    while (TextSearchProvider::CreateForwardProvider(story, params, context)->FindNextPosition())
      ++found;
    context.EndSearch();
    return found;
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

SearchDocument& Document() {
  static SearchDocument document(qv::bench::Scaled32(100000));
  return document;
}

SearchOptions Options(bool caseSensitive, bool wholeWord = false) {
  SearchOptions options;
  options.Set(RichTextSearchOption::CaseSensitive, caseSensitive);
  options.Set(RichTextSearchOption::WholeWord, wholeWord);
  return options;
}

template <typename Strategy>
void PlainNoMatch(benchmark::State& state) {
  SearchDocument& d = Document();
  Strategy strategy(d.story);
  const int32_t end = d.story->DocumentEndLogPosition();
  for (auto _ : state) {
    const std::unique_ptr<SearchResult> r =
        strategy.Match(u"haystacks", Options(state.range(0) != 0), 0, end);
    if (r->Success()) state.SkipWithError("found");
  }
  state.SetBytesProcessed(state.iterations() * int64_t{end} * 2);
}

void BM_PlainForwardNoMatch(benchmark::State& state) {
  PlainNoMatch<TextSearchByStringForwardStrategy>(state);
}
BENCHMARK(BM_PlainForwardNoMatch)->ArgName("case")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainBackwardNoMatch(benchmark::State& state) {
  PlainNoMatch<TextSearchByStringBackwardStrategy>(state);
}
BENCHMARK(BM_PlainBackwardNoMatch)->ArgName("case")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

template <typename Strategy>
void RegexNoMatch(benchmark::State& state) {
  SearchDocument& d = Document();
  Strategy strategy(d.story);
  const int32_t end = d.story->DocumentEndLogPosition();
  for (auto _ : state) {
    const std::unique_ptr<SearchResult> r = strategy.Match(u"hay(stacks)", Options(false), 0, end);
    if (r->Success()) state.SkipWithError("found");
  }
  state.SetBytesProcessed(state.iterations() * int64_t{end} * 2);
}

void BM_RegexForwardNoMatch(benchmark::State& state) {
  RegexNoMatch<TextSearchByRegexForwardStrategy>(state);
}
BENCHMARK(BM_RegexForwardNoMatch)->Unit(benchmark::kMillisecond);

void BM_RegexBackwardNoMatch(benchmark::State& state) {
  RegexNoMatch<TextSearchByRegexBackwardStrategy>(state);
}
BENCHMARK(BM_RegexBackwardNoMatch)->Unit(benchmark::kMillisecond);

// Every hit from the story's end back to its start, one backward match each.
void BM_RegexBackwardAllHits(benchmark::State& state) {
  SearchDocument& d = Document();
  TextSearchByRegexBackwardStrategy strategy(d.story);
  int32_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    int32_t end = d.story->DocumentEndLogPosition();
    while (end > 0) {
      const std::unique_ptr<SearchResult> r = strategy.Match(u"need(le)", Options(false), 0, end);
      if (!r->Success()) break;
      ++hits;
      end = r->Value()->Start.LogPosition;
    }
  }
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * hits);
}
BENCHMARK(BM_RegexBackwardAllHits)->Unit(benchmark::kMillisecond)->Iterations(1);

// One provider per search, as the find command makes.
void BM_FindNextPositionAllHits(benchmark::State& state) {
  SearchDocument& d = Document();
  const bool regex = state.range(0) != 0;
  int32_t hits = 0;
  for (auto _ : state) hits = d.FindAll(regex ? u"need(le)" : u"needle", regex);
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * hits);
}
BENCHMARK(BM_FindNextPositionAllHits)
    ->ArgName("regex")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// "eedl" inside every "needle", and once alone at the end.
void BM_WholeWordPastEmbedded(benchmark::State& state) {
  SearchDocument& d = Document();
  TextSearchByStringForwardStrategy strategy(d.story);
  const int32_t end = d.story->DocumentEndLogPosition();
  for (auto _ : state) {
    const std::unique_ptr<SearchResult> r = strategy.Match(u"eedl", Options(false, true), 0, end);
    if (!r->Success() || r->Value()->End.LogPosition != end) state.SkipWithError("not the last");
  }
  state.SetItemsProcessed(state.iterations() * qv::bench::Scaled(100000));
}
BENCHMARK(BM_WholeWordPastEmbedded)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
