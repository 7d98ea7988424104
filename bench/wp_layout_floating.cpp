// Layout positions on a document of about 1,000 pages: 10,000 positions at random log
// positions resolved down to the row (page, area, column and row by binary search) and down
// to the character (the box, then the box's detail row).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/support/short_run.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/positions/box_hit_test_calculator.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"

namespace {

using namespace qv::wp;
using qv::core::String;

void BM_UpdateAtRandomPositions(benchmark::State& state) {
  auto model = DocumentModel::CreateNew();
  auto* story = static_cast<PieceTable*>(model->MainPart());
  story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  static const char16_t* const kWords[] = {u"layout", u"positions", u"find", u"the",
                                           u"page",   u"row",       u"box",  u"character"};
  String text;
  const int32_t paragraphs = qv::bench::Scaled32(24000);
  for (int32_t p = 0; p < paragraphs; ++p) {
    if (p) text += u'\r';
    for (int32_t w = 0; w < 20; ++w) {
      if (w) text += u' ';
      text += kWords[(p * 5 + w) % 8];
    }
  }
  story->InsertPlainText(0, text);
  auto provider =
      std::make_shared<ExplicitBoxMeasurerProvider>(std::make_unique<GdiBoxMeasurer>(model.get()));
  DocumentLayout layout(model.get(), provider);
  PrintLayoutViewDocumentFormattingController controller(layout, *story);
  DocumentFormatter(controller).FormatAll();
  std::mt19937 random(91);
  std::uniform_int_distribution<int32_t> at(0, story->DocumentEndLogPosition() - 1);
  std::vector<int32_t> positions(10000);
  for (int32_t& position : positions) position = at(random);
  const auto level = static_cast<DocumentLayoutDetailsLevel>(state.range(0));
  int64_t resolved = 0;
  for (auto _ : state) {
    for (const int32_t logPosition : positions) {
      DocumentLayoutPosition position(&layout, story, logPosition);
      resolved += position.Update(layout.Pages, level);
    }
  }
  state.counters["pages"] = layout.Pages.Count();
  state.counters["resolved"] = static_cast<double>(resolved);
}
BENCHMARK(BM_UpdateAtRandomPositions)
    ->Arg(static_cast<int>(DocumentLayoutDetailsLevel::Row))
    ->Arg(static_cast<int>(DocumentLayoutDetailsLevel::Character))
    ->Unit(benchmark::kMillisecond);

// 10,000 hit tests at random points of random pages of the same kind of document, to the row
// and to the character (nearest nodes, as the caret asks).
void BM_HitTestAtRandomPoints(benchmark::State& state) {
  auto model = DocumentModel::CreateNew();
  auto* story = static_cast<PieceTable*>(model->MainPart());
  story->Runs().GetItem(0)->SetFontName(u"Liberation Serif");
  static const char16_t* const kWords[] = {u"layout", u"positions", u"find", u"the",
                                           u"page",   u"row",       u"box",  u"character"};
  String text;
  const int32_t paragraphs = qv::bench::Scaled32(24000);
  for (int32_t p = 0; p < paragraphs; ++p) {
    if (p) text += u'\r';
    for (int32_t w = 0; w < 20; ++w) {
      if (w) text += u' ';
      text += kWords[(p * 5 + w) % 8];
    }
  }
  story->InsertPlainText(0, text);
  auto provider =
      std::make_shared<ExplicitBoxMeasurerProvider>(std::make_unique<GdiBoxMeasurer>(model.get()));
  DocumentLayout layout(model.get(), provider);
  PrintLayoutViewDocumentFormattingController controller(layout, *story);
  DocumentFormatter(controller).FormatAll();
  struct Probe {
    Page* page;
    qv::core::Point point;
  };
  std::mt19937 random(91);
  std::uniform_int_distribution<int32_t> pageAt(0, layout.Pages.Count() - 1);
  std::vector<Probe> probes(10000);
  for (Probe& probe : probes) {
    probe.page = layout.Pages[pageAt(random)];
    const qv::core::Rect& bounds = probe.page->Bounds;
    const int32_t x = std::uniform_int_distribution<int32_t>(bounds.Left, bounds.Right - 1)(random);
    const int32_t y = std::uniform_int_distribution<int32_t>(bounds.Top, bounds.Bottom - 1)(random);
    probe.point = {x, y};
  }
  RichTextHitTestRequest request;
  request.PieceTable = story;
  request.DetailsLevel = static_cast<DocumentLayoutDetailsLevel>(state.range(0));
  int64_t reached = 0;
  for (auto _ : state) {
    for (const Probe& probe : probes) {
      request.LogicalPoint = probe.point;
      RichTextHitTestResultCore result(&layout, story, 0);
      BoxHitTestCalculator calculator(request, result);
      calculator.SetHitPage(probe.page);
      calculator.CalcHitTest(*probe.page);
      reached += result.IsValid(request.DetailsLevel);
    }
  }
  state.counters["pages"] = layout.Pages.Count();
  state.counters["reached"] = static_cast<double>(reached);
}
BENCHMARK(BM_HitTestAtRandomPoints)
    ->Arg(static_cast<int>(DocumentLayoutDetailsLevel::Row))
    ->Arg(static_cast<int>(DocumentLayoutDetailsLevel::Character))
    ->Unit(benchmark::kMillisecond);

}  // namespace
