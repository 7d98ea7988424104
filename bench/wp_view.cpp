// The editor's view over a 100,000-paragraph document of about 1,000 pages, on Qt's
// offscreen platform: the widget, the control with its print-layout view laying the
// document out in the background, and the page painter. The first page painted after the
// document is handed to the view; a frame scrolling page by page and jumping with the thumb
// over all pages; Ctrl+End to the last page; a repaint of the screen at 200 %; a typed key
// until its tile is painted again, at the end and in the middle; 1,000 undo steps with the
// layout attached.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "bench/support/bench_main.h"
#include "bench/support/short_run.h"
#include "platform/ui/input_events.h"
#include "platform/ui/views/rich_text_editor.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/server/format_registration.h"

namespace {

namespace ui = qv::platform::ui;
namespace wp = qv::wp;
using qv::apps::docs::RichTextControl;
using qv::apps::docs::RichTextEditorViewAdapter;

int32_t BenchParagraphs() {
  return qv::bench::Scaled32(100000);
}

// A paragraph is one line of about sixty characters: about a hundred to a page.
std::unique_ptr<wp::DocumentModel> MakeViewBenchModel(int32_t paragraphs) {
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  auto* story = static_cast<wp::PieceTable*>(model->MainPart());
  story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  // Six-point single-spaced lines with no space between the paragraphs: the paragraphs made
  // by the insert take the first one's formatting.
  story->Runs().GetItem(0)->SetDoubleFontSize(12);
  wp::SimpleParagraph& first = *story->Paragraphs().GetItem(0);
  first.SetSpacingBefore(0);
  first.SetSpacingAfter(0);
  first.SetLineSpacingType(wp::RichTextParagraphLineSpacing::Single);
  static const char16_t* const kWords[] = {u"pages", u"of",   u"the",  u"editor", u"drawn",
                                           u"on",    u"grey", u"desk", u"with",   u"shadows"};
  qv::core::String text;
  text.reserve(static_cast<size_t>(paragraphs) * 64);
  for (int32_t p = 0; p < paragraphs; ++p) {
    if (p) text += u'\r';
    for (int32_t w = 0; w < 10; ++w) {
      if (w) text += u' ';
      text += kWords[(p * 7 + w) % 10];
    }
  }
  story->InsertPlainText(0, text);
  // As after loading a file: the caret at the start.
  model->GetSelection()->SetInterval(0, 0);
  return model;
}

// The widget over the control over the model, its client 1000 by 800 pixels.
struct ShownViewDocument {
  explicit ShownViewDocument(wp::DocumentModel& model) : control(model), adapter(control, widget) {
    widget.SetClientSize(1000, 800);
  }
  // A frame: the queued work of the user-interface thread, then the client as painted.
  int64_t Frame() {
    ui::ProcessEvents();
    const int64_t before = widget.TilesPainted();
    benchmark::DoNotOptimize(widget.Render());
    return widget.TilesPainted() - before;
  }
  // Waits until the layout reached the document's end.
  void WaitForLayout() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!adapter.LayoutComplete() && std::chrono::steady_clock::now() < until) {
      ui::ProcessEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ui::ProcessEvents();
    widget.LayoutChanged();
  }

  RichTextControl control;
  ui::RichTextEditorView widget;
  RichTextEditorViewAdapter adapter;
};

void BM_FirstPagePaintedAfterLoad(benchmark::State& state) {
  std::unique_ptr<wp::DocumentModel> model = MakeViewBenchModel(BenchParagraphs());
  int64_t tiles = 0;
  for (auto _ : state) {
    ShownViewDocument shown(*model);
    tiles = shown.Frame();
    state.PauseTiming();
    shown.WaitForLayout();
    state.ResumeTiming();
  }
  state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_FirstPagePaintedAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// One laid-out document shared by the frame benchmarks. main drops it before the
// application object ends: a view destroyed after the application crashes the exit.
struct SharedViewDocument {
  std::unique_ptr<wp::DocumentModel> model;
  std::unique_ptr<ShownViewDocument> shown;
};
SharedViewDocument sharedViewDocument;

ShownViewDocument& LaidOutDocument() {
  if (!sharedViewDocument.shown) {
    sharedViewDocument.model = MakeViewBenchModel(BenchParagraphs());
    sharedViewDocument.shown = std::make_unique<ShownViewDocument>(*sharedViewDocument.model);
    sharedViewDocument.shown->WaitForLayout();
  }
  ShownViewDocument& shown = *sharedViewDocument.shown;
  shown.widget.SetZoom(100);
  return shown;
}

void BM_ScrollPageByPage(benchmark::State& state) {
  ShownViewDocument& shown = LaidOutDocument();
  const int32_t pages = shown.adapter.PageCount();
  int32_t page = 0;
  int64_t tiles = 0;
  for (auto _ : state) {
    const qv::core::Rect bounds = shown.adapter.PageBounds(page);
    shown.widget.SetScrollPosition({0, bounds.Top});
    tiles += shown.Frame();
    page = (page + 1) % pages;
  }
  state.counters["pages"] = pages;
  state.counters["tiles/frame"] =
      benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollPageByPage)->Unit(benchmark::kMillisecond);

void BM_DragTheThumbOverAllPages(benchmark::State& state) {
  ShownViewDocument& shown = LaidOutDocument();
  // Fifty thumb positions from the top to the bottom, each a frame.
  constexpr int32_t kSteps = 50;
  int32_t step = 0;
  int64_t tiles = 0;
  for (auto _ : state) {
    // Each pass over the document starts with no tile kept, so that every jump paints.
    if (step == 0) shown.widget.InvalidateAllPages();
    const int32_t extent = shown.widget.ScrollExtent().Y;
    shown.widget.SetScrollPosition(
        {0, static_cast<int32_t>(static_cast<int64_t>(extent) * step / (kSteps - 1))});
    tiles += shown.Frame();
    step = (step + 1) % kSteps;
  }
  state.counters["tiles/frame"] =
      benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DragTheThumbOverAllPages)->Unit(benchmark::kMillisecond);

void BM_CtrlEnd(benchmark::State& state) {
  std::unique_ptr<wp::DocumentModel> model = MakeViewBenchModel(BenchParagraphs());
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh view: the layout has not reached the end yet.
    auto shown = std::make_unique<ShownViewDocument>(*model);
    shown->Frame();
    state.ResumeTiming();
    shown->widget.UserKey(0x23, ui::ShiftBits::Ctrl);
    shown->Frame();
    state.PauseTiming();
    shown.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CtrlEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RepaintAt200Percent(benchmark::State& state) {
  ShownViewDocument& shown = LaidOutDocument();
  shown.widget.SetZoom(200);
  shown.widget.SetScrollPosition({0, shown.adapter.PageBounds(shown.adapter.PageCount() / 2).Top});
  shown.Frame();
  int64_t tiles = 0;
  for (auto _ : state) {
    shown.widget.InvalidateAllPages();
    tiles += shown.Frame();
  }
  state.counters["tiles/frame"] =
      benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kAvgIterations);
  shown.widget.SetZoom(100);
}
BENCHMARK(BM_RepaintAt200Percent)->Unit(benchmark::kMillisecond);

// A key typed until its page's tile is painted again: at the document's end (Arg 0) and in
// its middle (Arg 1).
void BM_TypingLatency(benchmark::State& state) {
  ShownViewDocument& shown = LaidOutDocument();
  wp::DocumentModel& model = *shown.control.DocumentModel();
  auto* story = static_cast<wp::PieceTable*>(model.MainPart());
  const int32_t at =
      state.range(0) == 0 ? story->DocumentEndLogPosition() : story->DocumentEndLogPosition() / 2;
  model.GetSelection()->SetInterval(at, at);
  shown.control.KeyDown(0x25, 0);  // the caret placed and shown (one step left)
  shown.control.KeyDown(0x27, 0);
  shown.Frame();
  int64_t tiles = 0;
  for (auto _ : state) {
    shown.widget.UserKey(0x41, 0, u"a");
    tiles += shown.Frame();
  }
  state.counters["tiles/key"] =
      benchmark::Counter(static_cast<double>(tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypingLatency)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(50);

// Undo with the layout attached: 1,000 paragraphs inserted in the middle of a 20,000-paragraph
// document one step each and laid out (outside the timing); one iteration undoes every step,
// a frame after each, then waits until the layout reached the end again ("settle" counts that
// wait alone).
void BM_UndoStepsWithTheLayoutAttached(benchmark::State& state) {
  const int32_t steps = qv::bench::Scaled32(state.range(0));
  double settle = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<wp::DocumentModel> model = MakeViewBenchModel(qv::bench::Scaled32(20000));
    auto* story = static_cast<wp::PieceTable*>(model->MainPart());
    ShownViewDocument shown(*model);
    shown.WaitForLayout();
    const int32_t middle =
        story->Paragraphs().GetItem(story->Paragraphs().Count() / 2)->LogPosition();
    for (int32_t i = 0; i < steps; ++i) story->InsertParagraph(middle);
    shown.Frame();
    shown.WaitForLayout();
    state.ResumeTiming();
    for (int32_t i = 0; i < steps; ++i) {
      model->Undo();
      shown.Frame();
    }
    const auto waitStart = std::chrono::steady_clock::now();
    shown.WaitForLayout();
    settle +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - waitStart)
            .count();
  }
  state.counters["undo_steps"] = steps;
  state.counters["settle_ms"] = benchmark::Counter(settle, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UndoStepsWithTheLayoutAttached)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

namespace {
[[maybe_unused]] const bool kProgramHooks = qv::bench::SetProgramHooks({
    .Command = nullptr,
    .Setup = [] { wp::RegisterWordProcessorFormats(); },
    .Teardown =
        [] {
          sharedViewDocument.shown.reset();
          sharedViewDocument.model.reset();
        },
});
}  // namespace
