// Find and replace at scale over a 100,000-paragraph document with one hit in each
// paragraph: Replace All of the 100,000 plain hits and of the 100,000 regular-expression
// hits (one undo step each, undone outside the timing), that Undo on its own, Find Next
// over 10,000 hits, 10,000 edits under 10,000 live positions of the document interface, and
// the interface's FindAll and ReplaceAll of the 100,000 hits.
// The view has a caret but no pages: these are the model's costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/short_run.h"
#include "bench/support/wp_command_bench_view.h"
#include "platform/text/regex.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_search_results.h"
#include "wordprocessor/commands/search_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/search_context.h"
#include "wordprocessor/model/story/selection.h"

namespace {

using namespace qv::wp;
using qv::core::String;

// A control over a new document of `paragraphs` paragraphs "find cat 12 here".
class SearchBenchControl : public qv::bench::CommandBenchControl<qv::bench::CommandBenchView> {
 public:
  explicit SearchBenchControl(int32_t paragraphs) {
    String text;
    for (int32_t p = 0; p < paragraphs; ++p) {
      if (p) text += u'\r';
      text += u"find cat 12 here";
    }
    Story()->InsertPlainText(0, text);
    model_->History()->Clear();
    view_ = std::make_unique<qv::bench::CommandBenchView>(*model_);
  }
  void Search(const String& what, const String& with, bool regex) {
    model_->SearchParameters().SetSearchString(what);
    model_->SearchParameters().SetReplaceString(with);
    model_->SearchParameters().SetUseRegularExpression(regex);
    model_->SearchContext()->Clear();
    model_->GetSelection()->SetInterval(0, 0);
  }
};

void ReplaceAll(benchmark::State& state, const String& what, const String& with, bool regex) {
  const int32_t hits = qv::bench::Scaled32(100000);
  SearchBenchControl control(hits);
  for (auto _ : state) {
    control.Search(what, with, regex);
    ReplaceAllForwardCommand(&control).Execute();
    state.PauseTiming();
    if (control.DocumentModel()->History()->Count() != 1) state.SkipWithError("not one undo step");
    control.DocumentModel()->Undo();
    control.DocumentModel()->History()->Clear();
    state.ResumeTiming();
  }
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * hits);
}

void BM_ReplaceAllPlain(benchmark::State& state) {
  ReplaceAll(state, u"cat", u"dog", false);
}
BENCHMARK(BM_ReplaceAllPlain)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReplaceAllRegex(benchmark::State& state) {
  ReplaceAll(state, u"c(a)t (\\d+)", u"$2 d$1g", true);
}
BENCHMARK(BM_ReplaceAllRegex)->Unit(benchmark::kMillisecond)->Iterations(3);

// The Undo of a 100,000-hit Replace All.
void BM_UndoReplaceAll(benchmark::State& state) {
  const int32_t hits = qv::bench::Scaled32(100000);
  SearchBenchControl control(hits);
  for (auto _ : state) {
    state.PauseTiming();
    control.Search(u"cat", u"dog", false);
    ReplaceAllForwardCommand(&control).Execute();
    state.ResumeTiming();
    control.DocumentModel()->Undo();
    state.PauseTiming();
    control.DocumentModel()->History()->Clear();
    state.ResumeTiming();
  }
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * hits);
}
BENCHMARK(BM_UndoReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 Find Next commands, each selecting the next of 10,000 hits.
void BM_FindNext(benchmark::State& state) {
  const int32_t hits = qv::bench::Scaled32(10000);
  SearchBenchControl control(hits);
  for (auto _ : state) {
    control.Search(u"cat", {}, false);
    for (int32_t i = 0; i < hits; ++i) FindAndSelectForwardCommand(&control).Execute();
  }
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * hits);
}
BENCHMARK(BM_FindNext)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 one-character insertions spread over the document while 10,000 interface positions,
// one every tenth paragraph, follow every edit before them.
void BM_EditsUnderLivePositions(benchmark::State& state) {
  const int32_t paragraphs = qv::bench::Scaled32(100000);
  const int32_t count = paragraphs / 10;
  SearchBenchControl control(paragraphs);
  PieceTable* story = control.Story();
  NativeDocument document(story, RichTextDocumentUnit::Document);
  std::vector<std::unique_ptr<NativeDocumentPosition>> positions;
  positions.reserve(static_cast<size_t>(count));
  // Paragraph p starts at 17 * p before the edits.
  for (int32_t i = 0; i < count; ++i)
    positions.push_back(std::make_unique<NativeDocumentPosition>(
        &document, DocumentModelPosition::FromLogPosition(story, 17 * (10 * i + 5))));
  // After k rounds position i has moved by k * i: only the edits of lower i lie before it.
  int32_t rounds = 0;
  for (auto _ : state) {
    ++rounds;
    // Each edit lands just after a position, so it moves every later one.
    for (int32_t i = 0; i < count; ++i)
      story->InsertPlainText(17 * (10 * i + 5) + rounds * i + 1, u"x");
    state.PauseTiming();
    if (positions.back()->LogPosition() != 17 * (10 * (count - 1) + 5) + rounds * (count - 1))
      state.SkipWithError("a position lost its place");
    state.ResumeTiming();
  }
  state.counters["positions"] = count;
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EditsUnderLivePositions)->Unit(benchmark::kMillisecond)->Iterations(3);

// The document interface's FindAll and ReplaceAll (one undo step, undone outside the
// timing) over the same 100,000 hits, plain and regular expression.
void ApiSearch(benchmark::State& state, bool regex, bool replace) {
  const int32_t hits = qv::bench::Scaled32(100000);
  SearchBenchControl control(hits);
  NativeDocument document(control.Story(), RichTextDocumentUnit::Document);
  const auto expression = std::make_shared<qv::platform::text::Regex>(u"c(a)t (\\d+)");
  for (auto _ : state) {
    size_t found = 0;
    if (replace)
      found = static_cast<size_t>(regex ? document.ReplaceAll(expression, u"$2 d$1g")
                                        : document.ReplaceAll(u"cat", u"dog", SearchOptions{}));
    else
      found = regex ? document.FindAll(expression).size()
                    : document.FindAll(u"cat", SearchOptions{}).size();
    state.PauseTiming();
    if (found != static_cast<size_t>(hits)) state.SkipWithError("hits lost");
    if (replace) {
      if (control.DocumentModel()->History()->Count() != 1)
        state.SkipWithError("not one undo step");
      control.DocumentModel()->Undo();
      control.DocumentModel()->History()->Clear();
    }
    state.ResumeTiming();
  }
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * hits);
}

void BM_ApiFindAllPlain(benchmark::State& state) {
  ApiSearch(state, false, false);
}
BENCHMARK(BM_ApiFindAllPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_ApiFindAllRegex(benchmark::State& state) {
  ApiSearch(state, true, false);
}
BENCHMARK(BM_ApiFindAllRegex)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_ApiReplaceAllPlain(benchmark::State& state) {
  ApiSearch(state, false, true);
}
BENCHMARK(BM_ApiReplaceAllPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_ApiReplaceAllRegex(benchmark::State& state) {
  ApiSearch(state, true, true);
}
BENCHMARK(BM_ApiReplaceAllRegex)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
