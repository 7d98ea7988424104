// The report foundation at scale: a 1,000,000-element XML document loaded and saved in
// full and partially, attribute access on 20-attribute elements, dictionary inserts and
// lookups, sorting a list and a list cache of 1,000,000 objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "reports/foundation/lists.h"
#include "reports/foundation/maps.h"
#include "reports/foundation/storage.h"
#include "reports/foundation/xml_document.h"

namespace {

using qv::core::String;
namespace rf = qv::report::foundation;

// Every size is a tenth in a short run.
int Pages() {
  return qv::bench::Scaled32(1000);
}
// The per-page count is fixed and only the page count scales, so a full run has 1000 pages of 999
// objects plus the page itself, 1000 * 1000 elements. The root is not counted.
constexpr int kObjectsPerPage = 999;  // with the pages: 1,000,000 elements

// A prepared-report-like document: pages (unloadable) of objects with a few attributes.
void BuildDocument(rf::XMLDocument& doc) {
  doc.Root().SetName(u"preparedreport");
  for (int p = 0; p < Pages(); ++p) {
    rf::XMLItem* page = doc.Root().Add(u"page");
    page->SetUnloadable(true);
    page->SetPropAsInteger(u"n", p);
    for (int o = 0; o < kObjectsPerPage; ++o) {
      rf::XMLItem* obj = page->Add(u"memo");
      // The attributes go in as one ready-made string instead of through SetProp, so quotes and
      // spacing must already be right. For o = 7 it starts with l="7" and ends with x="Item 7".
      obj->SetText(u"l=\"" + qv::core::IntToStr(o) + u"\" t=\"12.5\" w=\"100\" h=\"18\" x=\"Item " +
                   qv::core::IntToStr(o) + u"\"");
    }
  }
}

const std::vector<uint8_t>& SavedDocument() {
  // Built on the first call and kept until the program ends, so the load and partial-save
  // benchmarks share the same bytes. Both call this before their timed loop, which keeps the build
  // out of the measurements.
  static const std::vector<uint8_t> bytes = [] {
    rf::XMLDocument doc;
    BuildDocument(doc);
    qv::core::MemoryStream ms;
    doc.SaveToStream(ms);
    return ms.Data();
  }();
  return bytes;
}

void BM_XmlSaveFull(benchmark::State& state) {
  rf::XMLDocument doc;
  BuildDocument(doc);
  for (auto _ : state) {
    qv::core::MemoryStream ms;
    doc.SaveToStream(ms);
    benchmark::DoNotOptimize(ms.Size());
  }
  state.SetItemsProcessed(state.iterations() * Pages() * (kObjectsPerPage + 1));
}
// Three iterations are fixed here, so the library does not pick a count by running time.
BENCHMARK(BM_XmlSaveFull)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_XmlLoad(benchmark::State& state) {
  const bool partial = state.range(0) != 0;
  const std::vector<uint8_t>& bytes = SavedDocument();
  for (auto _ : state) {
    rf::XMLDocument doc;
    // Each iteration needs a fresh stream, because the document takes ownership of it. Creating
    // the stream and destroying the document are both part of the measured time.
    doc.LoadFromStream(std::make_unique<qv::core::MemoryStream>(bytes), partial);
    benchmark::DoNotOptimize(doc.Root().Count());
  }
  state.SetItemsProcessed(state.iterations() * Pages() * (kObjectsPerPage + 1));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_XmlLoad)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("partial")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Saving a partially loaded document reads every page back from the source and drops it.
void BM_XmlSavePartial(benchmark::State& state) {
  rf::XMLDocument doc;
  // Loaded once, outside the timing, and then saved in every iteration. The source stream is moved
  // into the document, so it remains available when later saves read pages again.
  doc.LoadFromStream(std::make_unique<qv::core::MemoryStream>(SavedDocument()), true);
  for (auto _ : state) {
    qv::core::MemoryStream ms;
    doc.SaveToStream(ms);
    benchmark::DoNotOptimize(ms.Size());
  }
  state.SetItemsProcessed(state.iterations() * Pages() * (kObjectsPerPage + 1));
}
BENCHMARK(BM_XmlSavePartial)->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<String> AttributeNames() {
  std::vector<String> names;
  for (int i = 0; i < 20; ++i) names.push_back(u"Attribute" + qv::core::IntToStr(i));
  return names;
}

void BM_GetProp(benchmark::State& state) {
  const std::vector<String> names = AttributeNames();
  rf::XMLItem item;
  for (const String& n : names) item.SetProp(n, u"value of " + n);
  std::mt19937 rng(1);
  std::vector<size_t> order(1000000);
  // The lookup order is drawn beforehand with a fixed seed, so random generation is not timed and
  // each run asks for the same names. The remainder keeps every index within 0 to 19.
  for (auto& i : order) i = rng() % names.size();
  for (auto _ : state) {
    size_t total = 0;
    for (size_t i : order) total += item.GetProp(names[i]).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(order.size()));
}
BENCHMARK(BM_GetProp)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetProp(benchmark::State& state) {
  const std::vector<String> names = AttributeNames();
  rf::XMLItem item;
  for (const String& n : names) item.SetProp(n, u"value of " + n);
  std::mt19937 rng(2);
  std::vector<size_t> order(1000000);
  for (auto& i : order) i = rng() % names.size();
  // The values differ in length, and one holds markup characters, so successive writes to an
  // attribute can change its size. The k++ % 3 below cycles through them in turn.
  const String values[] = {u"12.5", u"a longer value with <markup>", u"7"};
  for (auto _ : state) {
    size_t k = 0;
    for (size_t i : order) item.SetProp(names[i], values[k++ % 3]);
    benchmark::DoNotOptimize(item.Text().size());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(order.size()));
}
BENCHMARK(BM_SetProp)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DictionaryInsertAndLookup(benchmark::State& state) {
  std::vector<String> keys;
  const int64_t count = qv::bench::Scaled(1000000);
  keys.reserve(static_cast<size_t>(count));
  // Multiplying by 7919 gives distinct, spread-out keys: Name_0, Name_7919, Name_15838. The index
  // must be 64-bit, since 999,999 * 7919 is 7,918,992,081.
  for (int64_t i = 0; i < count; ++i) keys.push_back(u"Name_" + qv::core::IntToStr(i * 7919));
  for (auto _ : state) {
    rf::StringDictionary d(false);
    for (const String& k : keys) d.Add(k, k);
    size_t found = 0;
    String v;
    for (const String& k : keys) found += d.TryGetValue(k, v) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  // Each key counts twice, once for the insert and once for the lookup.
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_DictionaryInsertAndLookup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ListSort(benchmark::State& state) {
  std::mt19937 rng(3);
  std::vector<uintptr_t> values(static_cast<size_t>(qv::bench::Scaled(1000000)));
  for (auto& v : values) v = rng();
  for (auto _ : state) {
    // The list is refilled from the unsorted values with the clock stopped, so every iteration
    // sorts the same input.
    state.PauseTiming();
    rf::List list;
    list.SetCapacity(static_cast<int32_t>(values.size()));
    // The numbers travel as pointer values and are never dereferenced; the comparer casts them
    // back.
    for (uintptr_t v : values) list.Add(reinterpret_cast<void*>(v));
    state.ResumeTiming();
    list.Sort([](void* a, void* b) {
      const auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
      // Comparing avoids narrowing a difference to int: with x = 1 and y = 4294967295, the low 32
      // bits of x - y are 2, which would order them the wrong way.
      return x < y ? -1 : x > y ? 1 : 0;
    });
    benchmark::DoNotOptimize(list.First());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_ListSort)->Unit(benchmark::kMillisecond)->Iterations(3);

class Record : public qv::platform::components::Object {
 public:
  explicit Record(int64_t v) : Value(v) {}
  int64_t Value;
};

void BM_ListCache(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(1000000);
  for (auto _ : state) {
    // Declared before the list cache that holds their addresses, so both streams are destroyed
    // after it.
    qv::core::MemoryStream cache, index;
    rf::ListCache c(rf::ListCacheCreateParams{&cache, &index, 1000});
    // Writes the same 8 bytes that ReadObj reads back, so the two must change together. The cast
    // relies on the cache holding nothing but Record objects.
    c.WriteObj = [](qv::platform::components::Object& o, qv::core::Stream& s) {
      s.WriteBuffer(&static_cast<Record&>(o).Value, 8);
    };
    c.ReadObj = [](qv::core::Stream& s) -> std::unique_ptr<qv::platform::components::Object> {
      int64_t v = 0;
      s.ReadBuffer(&v, 8);
      return std::make_unique<Record>(v);
    };
    for (int32_t i = 0; i < count; ++i) c.Add(std::make_unique<Record>(i));
    // A full run adds up to 499,999,500,000, too large for 32 bits.
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += static_cast<Record*>(c.Objects(i))->Value;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 2 * count);
}
BENCHMARK(BM_ListCache)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
