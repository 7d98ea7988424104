// The slice's core at scale: every aggregate processor accumulating 1,000,000 values into
// one cell and finishing it (the median and the count of unique over 1,000 and over
// 1,000,000 distinct values of a cube field); 10,000 change batches heard by five
// listeners; 1,000 fields added to an axis and moved between the regions. A short run
// takes a tenth of every size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/short_run.h"
#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/fields.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/unique_values.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/fields_container.h"
#include "olap/slice/measure_processors.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_field.h"
#include "reports/foundation/xml_document.h"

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
    qv::report::foundation::XMLDocument doc;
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

}  // namespace
