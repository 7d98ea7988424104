// The filter manager at scale: a cube of 1,000,000 records (a text of 1,000 values, a
// number of 100, an id of 1,000,000 and a double) built in memory; CalcFilter with three
// filtered fields with and without availability, one pass-state change with its
// recomputation, SetRangeFilter and InverseFilter on the id field, BuildUVTree of 100,000
// values, CreateIndex on two columns, and the filters XML of a field with 100,000 listed
// values saved and loaded. A short run takes a tenth of every size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/field_filters.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/ranges.h"
#include "olap/cube/record_views.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/tree.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"

namespace {
namespace olap = qv::olap;
using qv::core::Variant;

void* Copy(const void* data, size_t size) {
  return std::memcpy(std::malloc(size), data, size);
}

// A cube of `records` rows over five fields (the last of records / 10 values), built
// through the loading protocol.
struct MemoryCube {
  explicit MemoryCube(int32_t records) {
    qv::platform::storage::XMLDocument doc;
    doc.SetAsText(
        qv::core::U16("<?xml version=\"1.0\"?><CubeFields><Fields>"
                      "<Field CubeFieldName=\"City\" DataType=\"oldt_WideString\"/>"
                      "<Field CubeFieldName=\"Qty\" DataType=\"oldt_Integer\"/>"
                      "<Field CubeFieldName=\"Id\" DataType=\"oldt_Integer\"/>"
                      "<Field CubeFieldName=\"Price\" DataType=\"oldt_Double\"/>"
                      "<Field CubeFieldName=\"Customer\" DataType=\"oldt_Integer\"/>"
                      "</Fields></CubeFields>"));
    olap::LoadFieldsFromXML(cube.GetFields(), doc.Root());
    cube.NewSourceHolder();
    for (int32_t f = 0; f < 5; ++f) Values(f).SetLoading(true);
    const int32_t customers = std::max(records / 10, 1);
    std::mt19937 random(23);
    for (int32_t r = 0; r < records; ++r) {
      olap::CommonUV** row = cube.SourceHolder().AddRecord();
      const qv::core::String city =
          u"City " + qv::core::IntToStr(static_cast<int32_t>(random() % 1000));
      Values(0).AddNewValue(Copy(city.c_str(), (city.size() + 1) * 2), row[0]);
      const int32_t qty = static_cast<int32_t>(random() % 100);
      Values(1).AddNewValue(Copy(&qty, 4), row[1]);
      Values(2).AddNewValue(Copy(&r, 4), row[2]);
      const double price = static_cast<double>(random() % 100000) / 100.0;
      Values(3).AddNewValue(Copy(&price, 8), row[3]);
      const int32_t customer = r % customers;
      Values(4).AddNewValue(Copy(&customer, 4), row[4]);
    }
    for (int32_t f = 0; f < 5; ++f) {
      Values(f).Sort(true);
      Values(f).SetIndex();
      Values(f).SetLoading(false);
    }
    cube.SetCubeState(olap::CubeState::olst_Active);
  }
  olap::BaseUniqueValues& Values(int32_t f) {
    return *static_cast<olap::CommonUVField*>(cube.GetFields().GetItem(f))->UniqueValues();
  }
  olap::Cube cube;
};

int32_t Records() {
  return qv::bench::Scaled32(1000000);
}

// Freed at exit (its records hold their texts where a leak checker does not look).
MemoryCube& SharedCube() {
  static const std::unique_ptr<MemoryCube> cube = std::make_unique<MemoryCube>(Records());
  return *cube;
}

// A manager with every tenth city, every third quantity and ids above 90% filtered.
struct FilteredManager {
  explicit FilteredManager(bool available) {
    manager.SetOnlyAvailableSupport(available);
    manager.SetCube(&SharedCube().cube);
    manager.BeginUpdate();
    olap::CubeFieldFilters& f = manager.UVFilter()->GetCubeFieldFilters();
    for (int32_t i = 0; i < f.GetItem(0)->UVCount(); i += 10) f.GetItem(0)->SetFilter(i, false);
    for (int32_t i = 0; i < f.GetItem(1)->UVCount(); i += 3) f.GetItem(1)->SetFilter(i, false);
    olap::Ranges ranges;
    ranges.Add()->SetHighRange(Records() * 0.9);
    f.GetItem(2)->SetRangeFilter(ranges);
    manager.EndUpdate();
  }
  olap::FilterManager manager;
};

void BM_CalcFilterThreeFields(benchmark::State& state) {
  const bool available = state.range(0) == 1;
  FilteredManager m(available);
  for (auto _ : state) m.manager.CalcFilter();
  state.SetItemsProcessed(state.iterations() * Records());
  state.counters["good"] = m.manager.GoodRecCount();
  state.counters["available_cities"] =
      m.manager.UVFilter()->GetCubeFieldFilters().GetItem(0)->UVAvailableCount();
}
BENCHMARK(BM_CalcFilterThreeFields)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One city switched off and on again: each switch recomputes every record.
void BM_OnePassStateChange(benchmark::State& state) {
  FilteredManager m(false);
  olap::CubeFieldFilter& city = *m.manager.UVFilter()->GetCubeFieldFilters().GetItem(0);
  bool pass = false;
  for (auto _ : state) {
    city.SetFilter(5, pass);
    pass = !pass;
  }
  state.SetItemsProcessed(state.iterations() * Records());
}
BENCHMARK(BM_OnePassStateChange)->Unit(benchmark::kMillisecond);

// The id field's 1,000,000 values: a range of two conditions, then an inversion.
void BM_RangeAndInverseOnAMillionValues(benchmark::State& state) {
  olap::FilterManager manager;
  manager.SetOnlyAvailableSupport(false);
  manager.SetCube(&SharedCube().cube);
  olap::CubeFieldFilter& id = *manager.UVFilter()->GetCubeFieldFilters().GetItem(2);
  olap::Ranges ranges;
  olap::Range* r = ranges.Add();
  r->SetLowRange(1000);
  r->SetHighRange(Records() / 2);
  r->SetOperator(olap::RangeBinaryOperator::rboOr);
  olap::Range* s = ranges.Add();
  s->SetValueCondition(olap::RangeValueCondition::rvcGreater);
  s->SetLowRange(Records() * 0.99);
  double rangeMs = 0, inverseMs = 0;
  for (auto _ : state) {
    const uint32_t t0 = olap::TickCount();
    id.SetRangeFilter(ranges);
    const uint32_t t1 = olap::TickCount();
    id.InverseFilter();
    const uint32_t t2 = olap::TickCount();
    rangeMs += t1 - t0;
    inverseMs += t2 - t1;
  }
  state.counters["range_ms"] = rangeMs / static_cast<double>(state.iterations());
  state.counters["inverse_ms"] = inverseMs / static_cast<double>(state.iterations());
  state.counters["values"] = id.UVCount();
}
BENCHMARK(BM_RangeAndInverseOnAMillionValues)->Unit(benchmark::kMillisecond);

// The value tree of the customer field's 100,000 values.
void BM_BuildUVTree(benchmark::State& state) {
  olap::FilterManager manager;
  manager.SetCube(&SharedCube().cube);
  olap::CubeFieldFilter& customer = *manager.UVFilter()->GetCubeFieldFilters().GetItem(4);
  int32_t nodes = 0;
  for (auto _ : state) {
    std::unique_ptr<olap::Tree> tree = customer.BuildUVTree(true);
    nodes = 0;
    for (olap::TreeNode* n = tree->First(); n; n = n->NextSibling) ++nodes;
  }
  state.counters["nodes"] = nodes;
}
BENCHMARK(BM_BuildUVTree)->Unit(benchmark::kMillisecond);

// Every record sorted by city, then by descending quantity.
void BM_CreateIndexOnTwoColumns(benchmark::State& state) {
  olap::CubeOrderedRecordSetProvider view(&SharedCube().cube);
  view.Columns().GetAbsItem(0)->SortIndex = 0;
  view.Columns().GetAbsItem(1)->SortIndex = 1;
  view.Columns().GetAbsItem(1)->Direction = olap::SortDirection::olsd_Desc;
  for (auto _ : state) view.Update();
  state.SetItemsProcessed(state.iterations() * view.RecordCount());
}
BENCHMARK(BM_CreateIndexOnTwoColumns)->Unit(benchmark::kMillisecond);

// The id field with 100,000 values filtered out, listed in the "filters" document.
void BM_FiltersXmlOfAHundredThousandValues(benchmark::State& state) {
  olap::FilterManager source;
  source.SetOnlyAvailableSupport(false);
  source.SetCube(&SharedCube().cube);
  olap::CubeFieldFilter& id = *source.UVFilter()->GetCubeFieldFilters().GetItem(2);
  olap::Ranges ranges;
  ranges.Add()->SetLowRange(qv::bench::Scaled32(100000));
  id.SetRangeFilter(ranges);
  olap::FilterManager target;
  target.SetOnlyAvailableSupport(false);
  target.SetCube(&SharedCube().cube);
  double saveMs = 0, loadMs = 0, kib = 0;
  for (auto _ : state) {
    qv::core::MemoryStream stream;
    const uint32_t t0 = olap::TickCount();
    source.SaveToStream(stream);
    const uint32_t t1 = olap::TickCount();
    stream.SetPosition(0);
    if (!target.LoadFromStream(stream)) state.SkipWithError("not read back");
    const uint32_t t2 = olap::TickCount();
    saveMs += t1 - t0;
    loadMs += t2 - t1;
    kib = static_cast<double>(stream.Size()) / 1024.0;
  }
  state.counters["save_ms"] = saveMs / static_cast<double>(state.iterations());
  state.counters["load_ms"] = loadMs / static_cast<double>(state.iterations());
  state.counters["document_KiB"] = kib;
  state.counters["listed"] = id.FilteredValuesCount();
}
BENCHMARK(BM_FiltersXmlOfAHundredThousandValues)->Unit(benchmark::kMillisecond);

}  // namespace
