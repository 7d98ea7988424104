// Primary layout in print layout: 25,000, 50,000 and 100,000 paragraphs laid out at once;
// a one-character edit at paragraph 50,000 until the page showing it is final and until
// layout is complete, beside a full layout; a character typed near the end of about 300 pages
// and laid out, with and without undoing it and laying out again; the final pass per page; the
// run token handed from the background worker to this thread and back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "bench/support/short_run.h"
#include "wordprocessor/layout/background/background_formatter.h"
#include "wordprocessor/layout/final/paragraph_final_formatter.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace {

using namespace qv::wp;
using qv::core::String;

struct LayoutBenchDocument {
  explicit LayoutBenchDocument(int32_t paragraphs)
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
    static const char16_t* const kWords[] = {u"layout", u"of",      u"paragraphs", u"in",
                                             u"print",  u"pages",   u"with",       u"columns",
                                             u"rows",   u"measured"};
    String text;
    for (int32_t p = 0; p < paragraphs; ++p) {
      if (p) text += u'\r';
      for (int32_t w = 0; w < 24; ++w) {
        if (w) text += u' ';
        text += kWords[(p * 3 + w) % 10];
      }
    }
    story->InsertPlainText(0, text);
    provider = std::make_shared<ExplicitBoxMeasurerProvider>(
        std::make_unique<GdiBoxMeasurer>(model.get()));
    layout = std::make_unique<DocumentLayout>(model.get(), provider);
    controller = std::make_unique<PrintLayoutViewDocumentFormattingController>(*layout, *story);
  }
  void LayOutAll() {
    controller->Reset(false);
    DocumentFormatter formatter(*controller);
    formatter.FormatAll();
  }
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::shared_ptr<ExplicitBoxMeasurerProvider> provider;
  std::unique_ptr<DocumentLayout> layout;
  std::unique_ptr<PrintLayoutViewDocumentFormattingController> controller;
};

void BM_SynchronousLayout(benchmark::State& state) {
  LayoutBenchDocument doc(qv::bench::Scaled32(static_cast<int32_t>(state.range(0))));
  for (auto _ : state) doc.LayOutAll();
  state.counters["paragraphs"] = doc.story->Paragraphs().Count();
  state.counters["pages"] = doc.layout->Pages.Count();
}
BENCHMARK(BM_SynchronousLayout)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One character typed at paragraph 50,000: the layout restarts from its paragraph (the
// pages before it kept, the other paragraphs' boxes cached).
void BM_EditAtParagraph50000(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(100000);
  LayoutBenchDocument doc(count);
  doc.LayOutAll();
  const bool toTheEnd = state.range(0) != 0;
  const int32_t index = count / 2;
  ParagraphFinalFormatter finisher(*doc.layout);
  for (auto _ : state) {
    doc.story->InsertText(doc.story->Paragraphs().GetItem(index)->LogPosition() + 1, u"x");
    DocumentModelPosition from = DocumentModelPosition::FromParagraphStart(doc.story, index);
    doc.controller->ResetFrom(from, false);
    DocumentFormatter formatter(*doc.controller);
    formatter.Restart(from);
    formatter.ChangeState(DocumentFormatterStateType::BeginParagraphFormatting);
    if (toTheEnd) {
      formatter.FormatAll();
    } else {
      // Until the page showing the edit is complete, then its final pass.
      const int32_t page = doc.layout->Pages.Count() - 1;
      while (doc.layout->Pages.Count() <= page + 1 &&
             formatter.FormatNextRow().Process != FormattingProcess::Finish) {
      }
      finisher.FormatPage(*doc.layout->Pages[page]);
    }
  }
  state.counters["pages"] = doc.layout->Pages.Count();
}
BENCHMARK(BM_EditAtParagraph50000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The layout follows the model's batches as the document server does: a batch that resets
// all primary layout lays the story out from its start, one that resets primary layout from
// a position restarts at the paragraph of its first change.
struct FollowedLayout {
  explicit FollowedLayout(LayoutBenchDocument& document) : doc(document) {
    token = doc.model->OnEndDocumentUpdate.Add([this](void*, EventArgs& args) {
      const DocumentModelDeferredChanges& changes =
          *static_cast<DocumentUpdateCompleteEventArgs&>(args).DeferredChanges();
      const DocumentModelChangeActions actions = changes.ChangeActions();
      if (actions.Contains(DocumentModelChangeAction::ResetAllPrimaryLayout))
        all = true;
      else if (actions.Contains(DocumentModelChangeAction::ResetPrimaryLayout))
        fromParagraph = std::min(fromParagraph, changes.ChangeStart().ParagraphIndex);
    });
  }
  ~FollowedLayout() { doc.model->OnEndDocumentUpdate.Remove(token); }
  void LayOut() {
    if (all) {
      doc.LayOutAll();
    } else if (fromParagraph != INT32_MAX) {
      DocumentModelPosition from =
          DocumentModelPosition::FromParagraphStart(doc.story, fromParagraph);
      doc.controller->ResetFrom(from, false);
      DocumentFormatter formatter(*doc.controller);
      formatter.Restart(from);
      formatter.ChangeState(DocumentFormatterStateType::BeginParagraphFormatting);
      formatter.FormatAll();
    }
    ++layouts;
    if (all) ++fullLayouts;
    all = false;
    fromParagraph = INT32_MAX;
  }
  LayoutBenchDocument& doc;
  uint64_t token = 0;
  bool all = false;
  int32_t fromParagraph = INT32_MAX;
  int32_t layouts = 0;
  int32_t fullLayouts = 0;
};

// A character typed into the tenth paragraph from the end of about 300 pages and laid out;
// with the argument 1 the typing is then undone and the document laid out again (the undo
// step lays out from the paragraph it changed).
void BM_TypeNearTheEndAndUndo(benchmark::State& state) {
  LayoutBenchDocument doc(qv::bench::Scaled32(5200));
  doc.LayOutAll();
  FollowedLayout layout(doc);
  const bool undo = state.range(0) != 0;
  const int32_t index = doc.story->Paragraphs().Count() - 10;
  for (auto _ : state) {
    doc.story->InsertText(doc.story->Paragraphs().GetItem(index)->LogPosition() + 1, u"x");
    layout.LayOut();
    if (undo) {
      doc.model->Undo();
      layout.LayOut();
      continue;
    }
    // The same length each time: the character is deleted again outside the timing.
    state.PauseTiming();
    doc.story->DeleteContent(doc.story->Paragraphs().GetItem(index)->LogPosition() + 1, 1, false);
    layout.LayOut();
    state.ResumeTiming();
  }
  state.counters["pages"] = doc.layout->Pages.Count();
  state.counters["full_layouts"] =
      benchmark::Counter(layout.fullLayouts * 1.0 / std::max(layout.layouts, 1));
}
BENCHMARK(BM_TypeNearTheEndAndUndo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FinalPassPerPage(benchmark::State& state) {
  LayoutBenchDocument doc(qv::bench::Scaled32(5000));
  doc.LayOutAll();
  ParagraphFinalFormatter finisher(*doc.layout);
  int32_t next = 0;
  for (auto _ : state) {
    finisher.FormatPage(*doc.layout->Pages[next]);
    next = (next + 1) % doc.layout->Pages.Count();
  }
  state.counters["pages"] = doc.layout->Pages.Count();
}
BENCHMARK(BM_FinalPassPerPage)->Unit(benchmark::kMicrosecond);

// The token taken from a working background formatter and given back.
void BM_TokenHandoff(benchmark::State& state) {
  LayoutBenchDocument doc(qv::bench::Scaled32(20000));
  BackgroundFormatter formatter(*doc.controller);
  formatter.Start();
  for (auto _ : state) {
    formatter.SuspendWorkThread();
    formatter.ResumeWorkThread();
  }
}
BENCHMARK(BM_TokenHandoff)->Unit(benchmark::kMicrosecond);

}  // namespace
