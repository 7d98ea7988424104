// The slice's core at scale: every aggregate processor accumulating 1,000,000 values into
// one cell and finishing it (the median and the count of unique over 1,000 and over
// 1,000,000 distinct values of a cube field); 10,000 change batches heard by five
// listeners; 1,000 fields added to an axis and moved between the regions; a pivot over
// 1,000,000 records built, re-sorted, cut by Top-N, collapsed and expanded, and its cells
// read; highlight statistics and every highlight kind over 100,000 cells; a schema of 200
// fields with 100,000 filtered values saved and loaded. A short run
// takes a tenth of every size, and a hundredth of the pivot's records and rows read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/ranges.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/unique_values.h"
#include "olap/report/script_binding.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/axis_traversal.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/chart_template.h"
#include "olap/slice/continuous_highlights.h"
#include "olap/slice/fields_container.h"
#include "olap/slice/highlight_calculators.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measure_processors.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/top_n.h"
#include "platform/storage/xml_items.h"

namespace {
namespace olap = qv::olap;
using qv::core::Variant;

void* Copy(const void* data, size_t size) {
  return std::memcpy(std::malloc(size), data, size);
}

int32_t Values() {
  return qv::bench::Scaled32(1000000);
}

// An active cube of `records` rows over `fields` double fields; field f holds
// `distinct[f]` values (random ones, or the record's number when there are as many).
struct DoubleCube {
  DoubleCube(int32_t records, const std::vector<int32_t>& distinct) {
    std::u16string xml = u"<?xml version=\"1.0\"?><CubeFields><Fields>";
    for (size_t f = 0; f < distinct.size(); ++f)
      xml += u"<Field CubeFieldName=\"F" + qv::core::IntToStr(static_cast<int32_t>(f)) +
             u"\" DataType=\"oldt_Double\"/>";
    xml += u"</Fields></CubeFields>";
    qv::platform::storage::XMLDocument doc;
    doc.SetAsText(xml);
    olap::LoadFieldsFromXML(cube.GetFields(), doc.Root());
    cube.NewSourceHolder();
    const int32_t n = static_cast<int32_t>(distinct.size());
    for (int32_t f = 0; f < n; ++f) Field(f).SetLoading(true);
    std::mt19937 random(7);
    for (int32_t r = 0; r < records; ++r) {
      olap::CommonUV** row = cube.SourceHolder().AddRecord();
      for (int32_t f = 0; f < n; ++f) {
        const double v = distinct[f] >= records
                             ? static_cast<double>(r)
                             : static_cast<double>(random() % static_cast<uint32_t>(distinct[f]));
        Field(f).AddNewValue(Copy(&v, 8), row[f]);
      }
    }
    for (int32_t f = 0; f < n; ++f) {
      Field(f).Sort(true);
      Field(f).SetIndex();
      Field(f).SetLoading(false);
    }
    cube.SetCubeState(olap::CubeState::olst_Active);
  }
  olap::BaseUniqueValues& Field(int32_t f) {
    return *static_cast<olap::CommonUVField*>(cube.GetFields().GetItem(f))->UniqueValues();
  }
  olap::Cube cube;
};

// One cell of `func` fed `Values()` values (both modes for the variance family), then
// finished. Values cycle through `distinct` unique-value indexes of the field, whose
// values are the indexes themselves.
void RunAggregate(benchmark::State& state, olap::AgrFunc func, int32_t distinct,
                  olap::SliceField* valueField) {
  const olap::MeasureProcessor& p = *olap::GetMeasureProcessor(func, false);
  const bool twoModes = func == olap::AgrFunc::af_Variance || func == olap::AgrFunc::af_VarianceS ||
                        func == olap::AgrFunc::af_StdDev || func == olap::AgrFunc::af_StdDevS;
  const int32_t n = Values();
  // Every index of the `distinct` reached, in a random order.
  std::vector<int32_t> rows(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) rows[static_cast<size_t>(i)] = i % distinct;
  std::shuffle(rows.begin(), rows.end(), std::mt19937(11));
  Variant result;
  for (auto _ : state) {
    olap::MeasureCellsState cells;
    cells.ValueField = valueField;
    olap::MeasureValue* cell = p.CreateCell(cells);
    auto feed = [&](olap::PassMode mode) {
      for (int32_t r : rows) p.AddValue(*cell, Variant(static_cast<double>(r)), cells, r, mode);
    };
    if (twoModes) {
      feed(olap::PassMode::pmSums);
      p.EndSums(*cell);
    }
    feed(olap::PassMode::pmNormal);
    cell = olap::FinishMeasureCell(p, cell);
    result = cell->Value;
    olap::GetMeasureProcessor(olap::AgrFunc::af_None, false)->FreeCell(cell);
    cells.Clear();
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * n * (twoModes ? 2 : 1));
  double v = 0;
  if (result.TryAsDouble(v) && std::isfinite(v)) state.counters["result"] = v;
}

void BM_Aggregate(benchmark::State& state) {
  RunAggregate(state, static_cast<olap::AgrFunc>(state.range(0)), 1000, nullptr);
}
BENCHMARK(BM_Aggregate)
    ->ArgName("func")
    ->DenseRange(static_cast<int>(olap::AgrFunc::af_Sum),
                 static_cast<int>(olap::AgrFunc::af_StdDevS))
    ->Arg(static_cast<int>(olap::AgrFunc::af_FirstValue))
    ->Arg(static_cast<int>(olap::AgrFunc::af_LastValue))
    ->Unit(benchmark::kMillisecond);

// The median and the count of unique read a cube field: one with 1,000 values and one with
// as many values as are fed.
struct DistinctFixture {
  DistinctFixture() : cube(Values(), {1000, Values()}), slice() { slice.SetCube(&cube.cube); }
  DoubleCube cube;
  olap::Slice slice;
};

DistinctFixture& Distinct() {
  static const std::unique_ptr<DistinctFixture> f = std::make_unique<DistinctFixture>();
  return *f;
}

void BM_DistinctKinds(benchmark::State& state) {
  const auto func = static_cast<olap::AgrFunc>(state.range(0));
  const bool many = state.range(1) == 1;
  olap::SliceField* field = Distinct().slice.GetSliceField(many ? 1 : 0);
  RunAggregate(state, func, field->UVCount(), field);
  state.counters["distinct"] = field->UVCount();
}
BENCHMARK(BM_DistinctKinds)
    ->ArgNames({"func", "many"})
    ->ArgsProduct({{static_cast<int>(olap::AgrFunc::af_Median),
                    static_cast<int>(olap::AgrFunc::af_CountOfUnique)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A listener that counts the actions it hears.
class CountingListener : public olap::Component {
 public:
  void ExecuteAction(olap::Action&) override { ++heard; }
  int64_t heard = 0;
};

// 10,000 batches, each a display change with its rebuild and one alert to five listeners.
void BM_BatchesWithFiveListeners(benchmark::State& state) {
  DoubleCube cube(100, {10, 20});
  olap::Slice slice;
  slice.SetCube(&cube.cube);
  CountingListener listeners[5];
  for (CountingListener& l : listeners) slice.ListnersManager().AddListner(&l);
  const int32_t batches = qv::bench::Scaled32(10000);
  for (auto _ : state) {
    for (int32_t i = 0; i < batches; ++i) {
      slice.BeginUpdate();
      slice.SetHideColZeros(i % 2 == 0);
      slice.SetDefaultColWidth(80 + i % 7);
      slice.EndUpdate();
    }
  }
  state.SetItemsProcessed(state.iterations() * batches);
  state.counters["heard"] = static_cast<double>(listeners[4].heard);
  for (CountingListener& l : listeners) slice.ListnersManager().RemoveListner(&l);
}
BENCHMARK(BM_BatchesWithFiveListeners)->Unit(benchmark::kMillisecond);

// 1,000 fields added to the rows, moved one by one to the columns, then to the page, then
// back to the rows in reverse order.
void BM_AddAndMoveFields(benchmark::State& state) {
  const int32_t n = qv::bench::Scaled32(1000);
  DoubleCube cube(10, std::vector<int32_t>(static_cast<size_t>(n), 3));
  for (auto _ : state) {
    olap::Slice slice;
    slice.SetCube(&cube.cube);
    olap::AxisContainer& x = slice.XAxisContainer();
    olap::AxisContainer& y = slice.YAxisContainer();
    olap::PageContainer& page = slice.PageContainer();
    slice.BeginUpdate();
    for (int32_t f = 0; f < n; ++f) y.AddDimension(slice.GetSliceField(f), u"", u"");
    for (int32_t f = 0; f < n; ++f) x.AddFieldToRegion(slice.GetSliceField(f), f, u"", u"", true);
    for (int32_t f = 0; f < n; ++f) page.AddFilterField(slice.GetSliceField(f), u"", u"");
    for (int32_t f = n - 1; f >= 0; --f)
      y.AddFieldToRegion(slice.GetSliceField(f), 0, u"", u"", true);
    slice.EndUpdate();
    if (y.Fields().Count() != n) state.SkipWithError("fields lost");
  }
  state.SetItemsProcessed(state.iterations() * n * 4);
}
BENCHMARK(BM_AddAndMoveFields)->Unit(benchmark::kMillisecond);

// ---- the pivot at scale: 1,000,000 records, rows by three fields of 10, 100 and 1,000
// values, columns by two of 12 and 31, the sum of one field and the count of unique
// values of another.

// The peak resident memory of the process so far, in MiB (0 where it cannot be read).
double PeakResidentMiB() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atof(line + 6);
  std::fclose(f);
  return kib / 1024;
}

// The pivot's records: in a short run a hundredth, as building and reading the pivot are the
// slowest steps of the program.
int32_t PivotRecords() {
  return qv::bench::Scaled32(1000000, 100);
}

DoubleCube& PivotCube() {
  static DoubleCube* cube =
      new DoubleCube(PivotRecords(), {10, 100, 1000, 12, 31, 5000, PivotRecords()});
  return *cube;
}

// `wide`: one row field of as many values as records instead of the three.
void BuildPivot(olap::Slice& slice, bool wide) {
  slice.SetCube(&PivotCube().cube);
  slice.BeginUpdate();
  if (wide) {
    slice.YAxisContainer().AddDimension(slice.GetSliceField(6), u"", u"");
  } else {
    for (int32_t f = 0; f < 3; ++f)
      slice.YAxisContainer().AddDimension(slice.GetSliceField(f), u"", u"");
  }
  slice.XAxisContainer().AddDimension(slice.GetSliceField(3), u"", u"");
  slice.XAxisContainer().AddDimension(slice.GetSliceField(4), u"", u"");
  slice.MeasuresContainer().AddMeasure(slice.GetSliceField(5), u"", u"", olap::AgrFunc::af_Sum);
  slice.MeasuresContainer().AddMeasure(slice.GetSliceField(2), u"", u"",
                                       olap::AgrFunc::af_CountOfUnique);
  slice.MeasuresContainer().MoveToContainer(&slice.XAxisContainer());
  slice.EndUpdate();
}

// The pivot built once for the benchmarks that change or read it (`wide` as above).
olap::Slice*& SharedSlot(bool wide) {
  static olap::Slice* slices[2] = {nullptr, nullptr};
  return slices[wide ? 1 : 0];
}

olap::Slice& SharedPivot(bool wide) {
  olap::Slice*& slice = SharedSlot(wide);
  if (!slice) {
    slice = new olap::Slice();
    BuildPivot(*slice, wide);
  }
  return *slice;
}

// The build; the slice built is kept for the benchmarks that follow.
void BM_PivotBuild(benchmark::State& state) {
  PivotCube();
  const bool wide = state.range(0) == 1;
  for (auto _ : state) {
    auto* slice = new olap::Slice();
    BuildPivot(*slice, wide);
    state.counters["rows"] = slice->YAxisContainer().VisibleNodeCount();
    state.counters["cols"] = slice->XAxisContainer().VisibleNodeCount();
    state.PauseTiming();
    olap::Slice*& kept = SharedSlot(wide);
    if (!kept)
      kept = slice;
    else
      delete slice;
    state.ResumeTiming();
  }
  state.counters["peak_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_PivotBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The rows sorted by their totals, or by the column of the first month, and back.
void BM_PivotResort(benchmark::State& state) {
  olap::Slice& slice = SharedPivot(false);
  olap::AxisContainer& y = slice.YAxisContainer();
  const auto sort = state.range(0) == 0 ? olap::TypeSortAxis::md_tsa_ByTotalValue
                                        : olap::TypeSortAxis::md_tsa_BySelected;
  if (state.range(0) == 1)
    slice.InternalSetSelected(0, slice.XAxisContainer().CellOf(0, 0), 0, -1, -1);
  for (auto _ : state) {
    y.SetDefaultTypeSort(sort);
    y.SetDefaultTypeSort(olap::TypeSortAxis::md_tsa_ByAxisValue);
  }
}
BENCHMARK(BM_PivotResort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Top-N 10 on one row level (0, 1 or 2), gathering the rest into Other nodes: the
// ranking and the second pass; the clearing is not timed. Over a tenth of the records,
// as each of these rebuilds computes the cells twice.
void BM_PivotTopN(benchmark::State& state) {
  static DoubleCube* cube =
      new DoubleCube(PivotRecords() / 10, {10, 100, 1000, 12, 31, 5000, PivotRecords() / 10});
  olap::Slice slice;
  slice.SetCube(&cube->cube);
  slice.BeginUpdate();
  for (int32_t f = 0; f < 3; ++f)
    slice.YAxisContainer().AddDimension(slice.GetSliceField(f), u"", u"");
  slice.XAxisContainer().AddDimension(slice.GetSliceField(3), u"", u"");
  slice.XAxisContainer().AddDimension(slice.GetSliceField(4), u"", u"");
  slice.MeasuresContainer().AddMeasure(slice.GetSliceField(5), u"", u"", olap::AgrFunc::af_Sum);
  slice.MeasuresContainer().AddMeasure(slice.GetSliceField(2), u"", u"",
                                       olap::AgrFunc::af_CountOfUnique);
  slice.MeasuresContainer().MoveToContainer(&slice.XAxisContainer());
  slice.EndUpdate();
  olap::AxisContainer& y = slice.YAxisContainer();
  olap::MeasureField* sum = slice.MeasuresContainer().GetMeasure(0);
  const int32_t level = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    slice.TopNs().SetTopN(y.Fields().GetItem(level), sum, olap::TopType::ttMax, 10, true);
    state.counters["rows"] = y.VisibleNodeCount();
    state.PauseTiming();
    slice.TopNs().ClearTopN();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PivotTopN)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every row level collapsed, then expanded again.
void BM_PivotCollapseAndExpand(benchmark::State& state) {
  olap::Slice& slice = SharedPivot(false);
  olap::AxisContainer& y = slice.YAxisContainer();
  for (auto _ : state) {
    for (int32_t l = 1; l >= 0; --l) y.SetLevelExpanded(l, false, false);
    for (int32_t l = 0; l < 2; ++l) y.SetLevelExpanded(l, false, true);
  }
  state.counters["rows"] = y.VisibleNodeCount();
}
BENCHMARK(BM_PivotCollapseAndExpand)->Unit(benchmark::kMillisecond)->Iterations(3);

// The row headers of one screen (40 rows) from the top and from the bottom of the axis.
void BM_PivotTraverseOneScreen(benchmark::State& state) {
  olap::Slice& slice = SharedPivot(false);
  olap::AxisContainer& y = slice.YAxisContainer();
  const int32_t start = state.range(0) == 0 ? 0 : std::max(y.VisibleNodeCount() - 40, 0);
  int64_t cells = 0;
  for (auto _ : state) {
    int32_t rows = 0;
    y.TraverseAxis(0, 0, start, [&](olap::AxisContainer&, olap::SliceDrawHeader& rec) {
      ++cells;
      benchmark::DoNotOptimize(rec.Text.size());
      if (rec.CellProperties.Contains(olap::PropertyOfCellAxis::pca_LastLevel)) ++rows;
      return rows >= 40;
    });
  }
  state.SetItemsProcessed(cells);
}
BENCHMARK(BM_PivotTraverseOneScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The cell record of every visible cell of the first 20,000 rows (200 in a short run), as the
// grid paints them.
void BM_PivotVisibleCells(benchmark::State& state) {
  olap::Slice& slice = SharedPivot(state.range(0) == 1);
  const int32_t cols = slice.XAxisContainer().VisibleNodeCount();
  const int32_t rows =
      std::min(slice.YAxisContainer().VisibleNodeCount(), qv::bench::Scaled32(20000, 100));
  int64_t cells = 0;
  for (auto _ : state) {
    for (int32_t row = 0; row < rows; ++row)
      for (int32_t col = 0; col < cols; ++col) {
        const olap::MeasureCell cell = slice.GetMeasureCell(col, row);
        benchmark::DoNotOptimize(cell.StrValue.size());
        ++cells;
      }
  }
  state.SetItemsProcessed(cells);
}
BENCHMARK(BM_PivotVisibleCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- highlights over 100,000 cells: 1,000 rows by 100 columns of sums over 200,000
// records; the statistics of every group, one more percentile, and each kind asked about
// every cell (the statistics computed on the first request, within the timing).

DoubleCube& HighlightCube() {
  static DoubleCube* cube = new DoubleCube(
      qv::bench::Scaled32(200000), {qv::bench::Scaled32(1000), 100, qv::bench::Scaled32(5000)});
  return *cube;
}

struct HighlightSlice {
  HighlightSlice() {
    slice.SetCube(&HighlightCube().cube);
    slice.BeginUpdate();
    slice.YAxisContainer().AddDimension(slice.GetSliceField(0), u"", u"");
    slice.XAxisContainer().AddDimension(slice.GetSliceField(1), u"", u"");
    slice.MeasuresContainer().AddMeasure(slice.GetSliceField(2), u"", u"", olap::AgrFunc::af_Sum);
    slice.MeasuresContainer().MoveToContainer(&slice.XAxisContainer());
    slice.EndUpdate();
    const int32_t cols = slice.XAxisContainer().VisibleNodeCount();
    const int32_t rows = slice.YAxisContainer().VisibleNodeCount();
    for (int32_t c = 0; c < cols; ++c)
      for (int32_t r = 0; r < rows; ++r) cells.push_back(slice.GetMeasureCell(c, r));
  }
  olap::MeasureField& Measure() { return *slice.MeasuresContainer().GetMeasure(0); }
  olap::Slice slice;
  std::vector<olap::MeasureCell> cells;
};

HighlightSlice& SharedHighlightSlice() {
  static HighlightSlice* s = new HighlightSlice();
  return *s;
}

void BM_HighlightStatistics(benchmark::State& state) {
  HighlightSlice& h = SharedHighlightSlice();
  for (auto _ : state) {
    h.Measure().SetHighlightTables({});
    olap::FieldAggregatesCalculator(h.Measure(), h.slice.MeasuresContainer().Cells()).Calculate();
  }
  state.counters["cells"] = static_cast<double>(h.cells.size());
}
BENCHMARK(BM_HighlightStatistics)->Unit(benchmark::kMillisecond);

void BM_HighlightPercentile(benchmark::State& state) {
  HighlightSlice& h = SharedHighlightSlice();
  for (auto _ : state) {
    state.PauseTiming();
    h.Measure().SetHighlightTables({});
    olap::FieldAggregatesCalculator(h.Measure(), h.slice.MeasuresContainer().Cells()).Calculate();
    state.ResumeTiming();
    olap::PercentileCalculator(h.Measure(), h.slice.MeasuresContainer().Cells()).Calculate(75);
  }
}
BENCHMARK(BM_HighlightPercentile)->Unit(benchmark::kMillisecond)->Iterations(5);

// 0 range, 1 top 10, 2 top 10 %, 3 above average by a standard deviation, 4 unique,
// 5 three-colour scale with a percentile midpoint, 6 icon set.
void BM_HighlightKind(benchmark::State& state) {
  HighlightSlice& h = SharedHighlightSlice();
  olap::CustomHighlights& highlights = h.Measure().Highlights();
  highlights.Clear();
  olap::CustomHighlight* kind = nullptr;
  olap::ContinuousHighlight* continuous = nullptr;
  switch (state.range(0)) {
    case 0: {
      auto* r = highlights.Add<olap::RangeHighlight>();
      r->GetRange().SetLowRange(1000);
      r->GetRange().SetHighRange(5000);
      kind = r;
      break;
    }
    case 1:
    case 2: {
      auto* t = highlights.Add<olap::TopHighlight>();
      t->SetTopPercent(state.range(0) == 2);
      kind = t;
      break;
    }
    case 3: {
      auto* a = highlights.Add<olap::AverageHighlight>();
      a->SetStdDev(1);
      kind = a;
      break;
    }
    case 4:
      kind = highlights.Add<olap::UniqueHighlight>();
      break;
    default:
      continuous = highlights.Add<olap::ContinuousHighlight>();
      continuous->SetKind(state.range(0) == 5 ? olap::ContinuousHighlightKind::chkThreeColorScale
                                              : olap::ContinuousHighlightKind::chkIconSet);
      kind = continuous;
  }
  int64_t accepted = 0;
  for (auto _ : state) {
    h.Measure().SetHighlightTables({});
    for (const olap::MeasureCell& cell : h.cells) {
      if (!kind->AcceptCell(cell)) continue;
      ++accepted;
      if (continuous && state.range(0) == 5)
        benchmark::DoNotOptimize(continuous->GetStyleFor(cell).FillColor());
      else if (continuous)
        benchmark::DoNotOptimize(continuous->IconOf(cell));
    }
  }
  state.counters["accepted"] =
      static_cast<double>(accepted) / static_cast<double>(state.iterations());
  state.counters["cells"] = static_cast<double>(h.cells.size());
}
BENCHMARK(BM_HighlightKind)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- scripts over 100,000 cells: a calculated measure "[Sum] * 2" computed for every
// cell of the pass (the slice script compiled once, outside the timing), and an expression
// highlight asked about every cell.

struct ScriptedHighlightSlice {
  ScriptedHighlightSlice() {
    olap::RegisterSliceScriptBinding();
    slice = std::make_unique<olap::Slice>();
    olap::UnregisterSliceScriptBinding();
    slice->SetCube(&HighlightCube().cube);
    slice->BeginUpdate();
    slice->YAxisContainer().AddDimension(slice->GetSliceField(0), u"", u"");
    slice->XAxisContainer().AddDimension(slice->GetSliceField(1), u"", u"");
    olap::MeasuresContainer& m = slice->MeasuresContainer();
    m.AddMeasure(slice->GetSliceField(2), u"Sum", u"", olap::AgrFunc::af_Sum);
    const int32_t twice = m.AddMeasure(nullptr, u"Twice", u"", olap::AgrFunc::af_Formula);
    m.GetMeasure(twice)->SetExpression(u"[Sum] * 2");
    m.MoveToContainer(&slice->XAxisContainer());
    slice->EndUpdate();
    const int32_t cols = slice->XAxisContainer().VisibleNodeCount();
    const int32_t rows = slice->YAxisContainer().VisibleNodeCount();
    for (int32_t c = 0; c < cols; ++c)
      for (int32_t r = 0; r < rows; ++r) {
        olap::MeasureCell cell = slice->GetMeasureCell(c, r);
        if (cell.MeasureIndex == 0) cells.push_back(cell);
      }
  }
  std::unique_ptr<olap::Slice> slice;
  std::vector<olap::MeasureCell> cells;
};

ScriptedHighlightSlice& SharedScriptedSlice() {
  static ScriptedHighlightSlice* s = new ScriptedHighlightSlice();
  return *s;
}

void BM_CalculatedMeasure(benchmark::State& state) {
  ScriptedHighlightSlice& h = SharedScriptedSlice();
  for (auto _ : state) h.slice->MeasuresContainer().Calculate();
  state.counters["cells"] = static_cast<double>(h.cells.size());
}
BENCHMARK(BM_CalculatedMeasure)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExpressionHighlight(benchmark::State& state) {
  ScriptedHighlightSlice& h = SharedScriptedSlice();
  olap::CustomHighlights& highlights = h.slice->MeasuresContainer().GetMeasure(0)->Highlights();
  highlights.Clear();
  auto* e = highlights.Add<olap::ExpressionHighlight>();
  e->SetExpression(u"Result > 3000");
  h.slice->MeasuresContainer().Calculate();  // compiles the highlight's expression
  int64_t accepted = 0;
  for (auto _ : state)
    for (const olap::MeasureCell& cell : h.cells) accepted += e->AcceptCell(cell) ? 1 : 0;
  state.counters["accepted"] =
      static_cast<double>(accepted) / static_cast<double>(state.iterations());
  state.counters["cells"] = static_cast<double>(h.cells.size());
}
BENCHMARK(BM_ExpressionHighlight)->Unit(benchmark::kMillisecond)->Iterations(3);

// The chart data of the 1,000 rows: one call per row with the measure's value.
void BM_ChartDataOfRows(benchmark::State& state) {
  HighlightSlice& h = SharedHighlightSlice();
  olap::ChartParam param;
  param.TypeChartData = olap::TypeChartData::tcd_ByAxisMeasures;
  param.CategoriesAxis = olap::AxisRegion::ar_RowAxis;
  param.CategoriesFieldCount = 1;
  int64_t calls = 0;
  for (auto _ : state) {
    h.slice.GetChartData(
        param, [&calls](olap::Slice&, olap::TypeChartData, const std::vector<olap::String>&,
                        const std::vector<olap::String>&, const std::vector<Variant>& values,
                        int32_t) { calls += static_cast<int64_t>(values.size()); });
  }
  state.counters["calls"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChartDataOfRows)->Unit(benchmark::kMillisecond);

// ---- the schema file
// 200 fields of 600 values over 2,000 records, 500 values of each filtered out (100,000
// in all), two on the axes and a measure: saved with its filters, then loaded back.

struct SchemaSlice {
  SchemaSlice()
      : cube(qv::bench::Scaled32(2000), std::vector<int32_t>(200, qv::bench::Scaled32(600))) {
    slice.SetCube(&cube.cube);
    slice.BeginUpdate();
    slice.YAxisContainer().AddDimension(slice.GetSliceField(0), u"", u"");
    slice.XAxisContainer().AddDimension(slice.GetSliceField(1), u"", u"");
    slice.MeasuresContainer().AddMeasure(slice.GetSliceField(2), u"", u"", olap::AgrFunc::af_Sum);
    const int32_t perField = qv::bench::Scaled32(500);
    for (int32_t f = 0; f < 200; ++f) {
      olap::SliceField* field = slice.GetSliceField(f);
      field->BeginUpdateFieldFilter();
      const int32_t n = std::min(perField, field->UVCount() - 1);
      for (int32_t v = 0; v < n; ++v) field->SetUVFilterOf(v, false);
      filtered += n;
      field->EndUpdateFieldFilter();
    }
    slice.EndUpdate();
  }
  DoubleCube cube;
  olap::Slice slice;
  int64_t filtered = 0;
};

SchemaSlice& SharedSchemaSlice() {
  static SchemaSlice* s = new SchemaSlice();
  return *s;
}

void BM_SchemaSave(benchmark::State& state) {
  SchemaSlice& s = SharedSchemaSlice();
  int64_t bytes = 0;
  for (auto _ : state) {
    qv::core::MemoryStream out;
    s.slice.SaveToStream(out, {olap::ItemForStoreWithSlice::oliss_Filters});
    bytes = out.Size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["filtered"] = static_cast<double>(s.filtered);
}
BENCHMARK(BM_SchemaSave)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SchemaLoad(benchmark::State& state) {
  SchemaSlice& s = SharedSchemaSlice();
  qv::core::MemoryStream saved;
  s.slice.SaveToStream(saved, {olap::ItemForStoreWithSlice::oliss_Filters});
  for (auto _ : state) {
    saved.SetPosition(0);
    benchmark::DoNotOptimize(s.slice.LoadSchema(saved));
  }
  state.counters["bytes"] = static_cast<double>(saved.Size());
}
BENCHMARK(BM_SchemaLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
