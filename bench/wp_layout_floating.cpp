// Layout positions on a document of about 1,000 pages: 10,000 positions at random log
// positions resolved down to the row (page, area, column and row by binary search) and down
// to the character (the box, then the box's detail row); 10,000 hit tests at random points. Text
// areas around floating objects: a row sliding past a 3-inch picture, a table fitted past ten
// objects, every row of a page of 100 wrapped objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/support/short_run.h"
#include "wordprocessor/layout/floating/floating_objects_layout.h"
#include "wordprocessor/layout/formatter/document_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/positions/box_hit_test_calculator.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/sections/section.h"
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
// Text areas around floating objects: a column 2000 wide and 3000 high (layout units of
// 1/300 inch) with its own rows controller; objects are added to its floating-objects layout.
class FloatingColumn {
 public:
  FloatingColumn()
      : model_(DocumentModel::CreateNew()),
        story_(static_cast<PieceTable*>(model_->MainPart())),
        measurer_(model_.get()),
        columns_(qv::core::Rect{0, 0, 2000, 3000}) {
    story_->InsertPlainText(0, u"text");
    rows_ = std::make_unique<RowsController>(*story_, columns_, measurer_);
    rows_->Reset(static_cast<Section*>(model_->Sections()->Items(0)));
  }
  void Add(const qv::core::Rect& bounds, DrawingObjectTextWrapType wrap) {
    FloatingObjectAnchorRun* run = story_->InsertFloatingObjectAnchor(0);
    run->GetFloatingObjectProperties().SetTextWrapType(wrap);
    auto* box = new FloatingObjectBox();
    box->AnchorRun = run;
    box->SetPieceTable(story_);
    box->Bounds = box->ExtendedBounds = box->ContentBounds = bounds;
    box->CanPutTextAtLeft = box->CanPutTextAtRight =
        wrap != DrawingObjectTextWrapType::TopAndBottom;
    rows_->GetFloatingObjectsLayout().Add(run, box);
  }
  RowsController& Rows() { return *rows_; }

 private:
  std::unique_ptr<DocumentModel> model_;
  PieceTable* story_;
  GdiBoxMeasurer measurer_;
  FixedColumnController columns_;
  std::unique_ptr<RowsController> rows_;
};

// A row meeting a top-and-bottom picture 3 inches (900 units) high slides below it.
void BM_RowSlidesPastATallPicture(benchmark::State& state) {
  FloatingColumn column;
  column.Add({0, 100, 2000, 1000}, DrawingObjectTextWrapType::TopAndBottom);
  int64_t top = 0;
  for (auto _ : state) {
    column.Rows().CurrentRow()->Bounds = {0, 100, 2000, 160};
    FloatingObjectsCurrentHorizontalPositionController controller(column.Rows(), 0);
    controller.CanFitCurrentRowToColumn(60);
    top += column.Rows().CurrentRow()->Bounds.Top;
  }
  benchmark::DoNotOptimize(top);
}
BENCHMARK(BM_RowSlidesPastATallPicture)->Unit(benchmark::kMicrosecond);

// A table wider than the room beside ten objects stacked down the column finds the line
// below the last one.
void BM_TableFitsPastTenObjects(benchmark::State& state) {
  FloatingColumn column;
  for (int32_t i = 0; i < 10; ++i)
    column.Add({(i % 2) * 1200, 100 + i * 250, (i % 2) * 1200 + 800, 300 + i * 250},
               DrawingObjectTextWrapType::Square);
  int64_t found = 0;
  for (auto _ : state) {
    FloatingObjectsCurrentHorizontalPositionController controller(column.Rows(), 0);
    found += controller.MoveCurrentRowDownToFitTable(1500, 0 + 50);
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_TableFitsPastTenObjects)->Unit(benchmark::kMicrosecond);

// The text areas of every row of a page holding 100 square-wrapped objects (ten by ten).
void BM_RowsOfAPageOfWrappedObjects(benchmark::State& state) {
  FloatingColumn column;
  for (int32_t i = 0; i < 100; ++i) {
    const int32_t x = (i % 10) * 200;
    const int32_t y = (i / 10) * 300;
    column.Add({x + 40, y + 40, x + 120, y + 200}, DrawingObjectTextWrapType::Square);
  }
  int64_t areas = 0;
  for (auto _ : state) {
    FloatingObjectsCurrentHorizontalPositionController controller(column.Rows(), 0);
    for (int32_t top = 0; top < 3000; top += 50) {
      column.Rows().CurrentRow()->Bounds = {0, top, 2000, top + 50};
      controller.OnCurrentRowHeightChanged(false);
      areas += static_cast<int64_t>(controller.TextAreas()->size());
    }
  }
  state.counters["areas"] = static_cast<double>(areas) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RowsOfAPageOfWrappedObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
