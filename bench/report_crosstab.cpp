// The cross-tab matrix's unsorted and grouped axes: 100,000 records of 10,000 distinct
// two-key tuples found and inserted through the buckets (the ordered scan on a tenth of
// them, its cost growing with the square); a cross-tab of 1,000 row keys and 50 column
// keys from 100,000 records filled, totalled and laid out, and printed by the engine, on
// sorted, unsorted and grouped rows; a 1,000 by 1,000 matrix through its totals and cut
// into page pieces; and 100,000 gradient objects (of the six patterns in turn, 100 by 20
// units) drawn on an image canvas.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/bench_main.h"
#include "bench/support/short_run.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/objects/cross_matrix.h"
#include "reports/objects/cross_view.h"
#include "reports/objects/gradient_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"

namespace {

namespace rp = qv::report;

// Records of `distinct` tuples (a number and a text), each tuple seen ten times.
void RowsOf(benchmark::State& state, rp::CrossSortOrder order, bool buckets, int32_t distinct) {
  // The fixed seed gives the same sequence of records on every run and for every order, so the
  // timings can be compared with each other.
  std::mt19937 random(7);
  std::vector<std::vector<qv::core::Variant>> records;
  for (int32_t i = 0; i < distinct * 10; ++i) {
    // k lies between 0 and distinct - 1, and ten draws are made per possible tuple, so ten is the
    // average and not an exact count. The number key repeats while the text does not: 7 and 107
    // both have the number 7 but differ as "key 7" and "key 107". The second key is thus what
    // tells tuples with the same number apart.
    const int32_t k = static_cast<int32_t>(random() % static_cast<uint32_t>(distinct));
    records.push_back(
        {qv::core::Variant(k % 100), qv::core::Variant(qv::core::U16("key " + std::to_string(k)))});
  }
  for (auto _ : state) {
    // A new axis for each iteration, so each one pays for inserting the tuples as well as for
    // finding them again. The key count, the order and the bucket switch are set before the first
    // record goes in.
    rp::CrossRows rows;
    rows.IndexesCount = 2;
    rows.SortOrder.fill(order);
    rows.SetBucketsEnabled(buckets);
    // Most of these calls find a tuple that is already there. With 10,000 tuples, at most 10,000
    // of the 100,000 calls can insert one.
    for (const auto& r : records) rows.Row(r);
    benchmark::DoNotOptimize(rows.Count());
  }
  state.counters["records"] = static_cast<double>(records.size());
}
void BM_GroupedRowsThroughBuckets(benchmark::State& state) {
  RowsOf(state, rp::CrossSortOrder::soGrouping, true, qv::bench::Scaled32(10'000));
}
void BM_UnsortedRowsThroughBuckets(benchmark::State& state) {
  RowsOf(state, rp::CrossSortOrder::soNone, true, qv::bench::Scaled32(10'000));
}
// 1,000 tuples make 10,000 records here, against 100,000 in the bucket runs. With a cost that
// grows with the square, ten times the size would take about a hundred times as long, so this time
// can't be multiplied by ten to compare it.
void BM_GroupedRowsByScanTenth(benchmark::State& state) {
  RowsOf(state, rp::CrossSortOrder::soGrouping, false, qv::bench::Scaled32(1'000));
}
BENCHMARK(BM_GroupedRowsThroughBuckets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnsortedRowsThroughBuckets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupedRowsByScanTenth)->Unit(benchmark::kMillisecond);

// 100,000 records over 1,000 row keys and 50 column keys, in random order (a tenth of
// the records and rows in a short run).
struct CrossRecords {
  // Parallel lists: index i in each of the three belongs to the same record, so they must keep the
  // same length.
  std::vector<qv::core::Variant> Rows, Columns, Cells;
  explicit CrossRecords(int32_t count) {
    std::mt19937 random(11);
    const auto rows = static_cast<uint32_t>(qv::bench::Scaled32(1'000));
    for (int32_t i = 0; i < count; ++i) {
      // The row, column and cell draws are separate statements, so they take numbers from the
      // generator in a fixed order and the same seed gives the same records. Variants are built
      // here, ahead of the timed loops.
      Rows.emplace_back(qv::core::U16("row " + std::to_string(random() % rows)));
      Columns.emplace_back(static_cast<int32_t>(random() % 50));
      Cells.emplace_back(static_cast<int32_t>(random() % 100));
    }
  }
  // Each span covers a single element, because a record has one row key, one column key and one
  // cell value. The spans point into this object's lists and copy nothing.
  void AddTo(rp::CustomCrossView& view) const {
    for (size_t i = 0; i < Rows.size(); ++i)
      view.AddValue(std::span(&Rows[i], 1), std::span(&Columns[i], 1), std::span(&Cells[i], 1));
  }
};

// The benchmark argument is the numeric value of the enumerator, so a change to the numbering of
// CrossSortOrder changes what the runs with 0, 2 and 3 measure.
rp::CrossSortOrder CrossOrderOf(int64_t arg) {
  return static_cast<rp::CrossSortOrder>(arg);
}

// The records and the view are made before the loop, so the time covers filling, EndMatrix and the
// layout. The values have to go in between BeginMatrix and EndMatrix.
void BM_CrossTabFilledTotalledLaidOut(benchmark::State& state) {
  const CrossRecords records(qv::bench::Scaled32(100'000));
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  auto* view = new rp::CrossView(page);
  view->SetRowSort(0, CrossOrderOf(state.range(0)));
  for (auto _ : state) {
    view->BeginMatrix();
    records.AddTo(*view);
    view->EndMatrix();
    benchmark::DoNotOptimize(view->RowHeaderWidth());
  }
  state.counters["rows"] = view->Matrix().RowCount();
}
BENCHMARK(BM_CrossTabFilledTotalledLaidOut)
    ->Arg(0)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The report is built inside the loop, so the time includes setting it up and adding the records
// as well as printing. Only the records themselves are made beforehand.
void BM_CrossTabPrinted(benchmark::State& state) {
  const CrossRecords records(qv::bench::Scaled32(100'000));
  int32_t pages = 0;
  for (auto _ : state) {
    qv::report::enginetest::EngineReport r;
    auto* band = r.AddBand<rp::ReportTitle>(u"Title", 0, 20);
    auto* view = new rp::CrossView(band);
    view->SetName(u"Cross1");
    view->SetRowSort(0, CrossOrderOf(state.range(0)));
    // The handler receives other components too, so the address is compared and the records are
    // added only when the cross-tab itself is about to print. It captures by reference, which
    // holds because Prepare runs while view and records are still in scope.
    r.report->OnBeforePrint = [&](rp::Component& c) {
      if (&c == view) records.AddTo(*view);
    };
    r.Prepare();
    pages = r.Pages().Count();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_CrossTabPrinted)->Arg(0)->Arg(2)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

// One record per cell of a square matrix, headers sized by their memos.
void SquareMatrix(rp::CrossView& view, int32_t n) {
  view.AutoSize = false;
  for (int32_t i = 0; i < 2; ++i) {
    view.GetRowMemos(0)->SetBounds(0, 0, 60, 18);
    view.GetColumnMemos(0)->SetBounds(0, 0, 60, 18);
    view.GetRowTotalMemos(0)->SetBounds(0, 0, 60, 18);
    view.GetColumnTotalMemos(0)->SetBounds(0, 0, 60, 18);
  }
  view.BeginMatrix();
  // For n = 1,000 this adds 1,000,000 records, no two for the same cell. The cell value is the sum
  // of its indexes, so it runs from 0 to 1998.
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < n; ++c) {
      const qv::core::Variant row(r), column(c), cell(r + c);
      view.AddValue(std::span(&row, 1), std::span(&column, 1), std::span(&cell, 1));
    }
  // Builds the headers but leaves the totals out, so that one caller can time CalcTotals alone and
  // the other can run it before its own timing starts.
  view.Matrix().BuildHeaders();
}

void BM_Matrix1000x1000Totals(benchmark::State& state) {
  const int32_t n = qv::bench::Scaled32(1'000);
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  auto* view = new rp::CrossView(page);
  SquareMatrix(*view, n);
  for (auto _ : state) view->Matrix().CalcTotals();
  state.counters["cells"] = static_cast<double>(n) * n;
}
BENCHMARK(BM_Matrix1000x1000Totals)->Iterations(1)->Unit(benchmark::kMillisecond);

// An engine that only answers the page size and free space the cutting asks for.
class CutOnlyEngine : public rp::CustomEngine {
 public:
  // These two sizes settle where the cutting breaks: the width goes out through PageWidth and
  // CurColumnWidth, the height through FreeSpace.
  explicit CutOnlyEngine(rp::Report* report) : CustomEngine(report) {
    PageWidth = 718;
    pageHeight_ = 1047;
  }
  rp::CustomAggregateList* Aggregates() override { return nullptr; }
  long double CurColumnWidth() override { return PageWidth; }
  long double CurColumnPos() override { return 0; }
  void EndPage() override {}
  bool IsMultiColumnPage() override { return false; }
  void NewColumn() override {}
  void NewPage() override {}
  void PrepareShiftTree(rp::Component*) override {}
  rp::Band* ShowBand(rp::Band* band) override { return band; }
  void ShowBand(const qv::platform::components::ClassInfo&) override {}
  void Stretch(rp::Band*, bool) override {}
  void UnStretch(rp::Band*) override {}
  void InitializeSplit(rp::Component*, std::vector<rp::Component*>&,
                       std::vector<rp::Component*>&) override {}
  bool SplitObjects(rp::Component*, std::vector<rp::Component*>&, std::vector<rp::Component*>&,
                    long double) override {
    return false;
  }
  void FinalizeSplit(rp::Component*, std::vector<rp::Component*>&, std::vector<rp::Component*>&,
                     long double) override {}
  long double HeaderHeight(bool) override { return 0; }
  long double FooterHeight() override { return 0; }
  // Space left below the current position: with CurY at 0 it is the full 1047, and at 1000 it is
  // 47.
  long double FreeSpace() override { return pageHeight_ - CurY; }
  qv::core::Variant GetAggregateValue(const qv::core::String&, const qv::core::String&,
                                      rp::Component*, int32_t) override {
    return {};
  }
  rp::Page* GetCurrentPage() override { return nullptr; }
  void ProcessObject(rp::View*) override {}
  bool Run(bool, bool, rp::Page*) override { return false; }
};

void BM_Matrix1000x1000Cut(benchmark::State& state) {
  const int32_t n = qv::bench::Scaled32(1'000);
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  auto* view = new rp::CrossView(page);
  SquareMatrix(*view, n);
  // Totals and layout are finished before the loop, so that only the two cuts are timed.
  view->Matrix().CalcTotals();
  view->CalcLayout();
  CutOnlyEngine engine(&report);
  int32_t pieces = 0;
  for (auto _ : state) {
    view->CutColumns(engine);
    view->CutRows(engine);
    // Each column band meets each row band in one piece, so 5 column bands and 4 row bands would
    // give 20 pieces.
    pieces = view->ColumnBands().Count() * view->RowBands().Count();
  }
  state.counters["pieces"] = pieces;
}
BENCHMARK(BM_Matrix1000x1000Cut)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Draw100000Gradients(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(100'000);
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  page->SetName(u"Page1");
  auto* view = new rp::GradientView(page);
  view->SetBounds(0, 0, 100, 20);
  view->BeginColor = 0x203040;
  view->EndColor = 0xF0E0D0;
  qv::platform::graphics::ImageCanvas canvas(120, 40);
  for (auto _ : state) {
    for (int32_t i = 0; i < count; ++i) {
      // The remainder keeps the cast within 0 to 5 and changes the pattern with each draw. Of
      // 100,000 draws, the first four patterns get 16,667 each and the last two 16,666.
      view->Style = static_cast<rp::GradientStyle>(i % 6);
      view->Draw(canvas, 1, 1, 10, 10);
    }
    // The object is drawn at offset 10, 10 and is 100 by 20, so it covers 10 to 110 across and 10
    // to 30 down. The pixel read lies inside it, which ties the result to the drawing.
    benchmark::DoNotOptimize(canvas.Pixel(50, 20));
  }
  state.counters["objects"] = count;
}
BENCHMARK(BM_Draw100000Gradients)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// The initialiser runs during static initialisation, which is how the hooks get registered without
// a call from main. The constant is not read afterwards, hence maybe_unused.
[[maybe_unused]] const bool kProgramHooks = qv::bench::SetProgramHooks({
    .Command = nullptr,
    .Setup =
        [] {
          qv::script::library::RegisterScriptLibrary();
          rp::RegisterCrossObjects();
        },
    .Teardown = nullptr,
});
}  // namespace
