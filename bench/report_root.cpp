// The report root's collections at scale: 100,000 variables set and read by name,
// 10,000 datasets of the process-wide list found by user name, 1,000,000 alias-to-field
// conversions over 10,000 field definitions, and 10,000 streams through one transport.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/field_defs.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/model/template/variables.h"

namespace {

namespace rp = qv::report;
using qv::core::String;

// Numbers run from 0 without padding, so the stem u"Var" with a count of 3 gives Var0, Var1, Var2.
// Element i always carries the number i, which lets callers pair two lists made with different
// stems by index.
std::vector<String> RootBenchNames(const char16_t* stem, int count) {
  std::vector<String> names;
  names.reserve(count);
  for (int i = 0; i < count; ++i) names.push_back(stem + qv::core::IntToStr(i));
  return names;
}

// The names are built before the loop, so string formatting stays out of the timing. The container
// is made anew in each round, so each set meets a name it has not held before instead of
// overwriting a value from the round before.
void BM_Variables100kSetAndRead(benchmark::State& state) {
  const std::vector<String> names = RootBenchNames(u"Var", 100000);
  for (auto _ : state) {
    rp::Variables variables;
    for (int i = 0; i < 100000; ++i) variables.SetVariable(names[i], qv::core::Variant(i));
    // The values read back add up to 0 + 1 + ... + 99,999 = 4,999,950,000, which does not fit in
    // 32 bits.
    int64_t sum = 0;
    for (int i = 0; i < 100000; ++i) sum += variables.GetVariable(names[i]).AsInteger();
    benchmark::DoNotOptimize(sum);
  }
  // A round counts 100,000 sets plus 100,000 reads.
  state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(BM_Variables100kSetAndRead)->Unit(benchmark::kMillisecond);

// The datasets are created and named once, ahead of the loop, so the timing covers lookups alone.
// Each name is asked for once per round, in creation order, and the non-null results are counted.
void BM_GlobalDataSets10kFindByUserName(benchmark::State& state) {
  rp::Report report;
  auto* page = new rp::DialogPage(&report);
  const std::vector<String> names = RootBenchNames(u"Data", 10000);
  for (const String& name : names) (new rp::UserDataSet(page))->SetUserName(name);
  for (auto _ : state) {
    int found = 0;
    for (const String& name : names) found += report.FindDataSet(nullptr, name) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_GlobalDataSets10kFindByUserName)->Unit(benchmark::kMillisecond);

// Field and alias share an index, so "Alias 7" belongs to "FIELD_7". The definitions are filled
// inside one BeginUpdate/EndUpdate pair, which must be closed before the timed lookups start.
void BM_AliasToField1MOver10k(benchmark::State& state) {
  rp::FieldDefs defs;
  const std::vector<String> fields = RootBenchNames(u"FIELD_", 10000);
  const std::vector<String> aliases = RootBenchNames(u"Alias ", 10000);
  defs.BeginUpdate();
  for (int i = 0; i < 10000; ++i) {
    rp::FieldDef* def = defs.AddFieldDef();
    def->SetFieldName(fields[i]);
    def->SetFieldAlias(aliases[i]);
  }
  defs.EndUpdate();
  for (auto _ : state) {
    size_t length = 0;
    // The index wraps at 10,000, so each alias is converted 100 times per round, always a full
    // pass apart. Summing the lengths makes use of every result.
    for (int i = 0; i < 1000000; ++i) length += defs.AliasToFieldName(aliases[i % 10000]).size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AliasToField1MOver10k)->Unit(benchmark::kMillisecond);

// A transport whose files are memory streams, so the tree and the path handling are
// measured rather than the disk.
class MemoryBenchTransport : public rp::CustomIOTransport {
 public:
  MemoryBenchTransport() = default;

 protected:
  std::unique_ptr<rp::CustomIOTransport> NewInstance() const override {
    return std::make_unique<MemoryBenchTransport>();
  }
  // Both arguments are ignored and each call hands the caller a new, empty stream, so nothing here
  // touches the disk.
  std::unique_ptr<qv::core::Stream> DoCreateStream(String&, const String&) override {
    return std::make_unique<qv::core::MemoryStream>();
  }
};

// The files spread over 100 folders of 100 files each: i = 1234 gives
// /export/part34/file1234.html.
void BM_Transport10kStreams(benchmark::State& state) {
  std::vector<String> names;
  for (int i = 0; i < 10000; ++i)
    names.push_back(u"/export/part" + qv::core::IntToStr(i % 100) + u"/file" +
                    qv::core::IntToStr(i) + u".html");
  for (auto _ : state) {
    MemoryBenchTransport transport;
    transport.SetFilterAccess(rp::FilterAccess::faWrite);
    // The first pass asks for each name for the first time and writes the four characters without
    // the terminating zero. The second pass repeats the same names on the same transport, so the
    // two passes make the 20,000 items counted below.
    for (const String& name : names) transport.GetStream(name)->WriteBuffer("<p/>", 4);
    for (const String& name : names) benchmark::DoNotOptimize(transport.GetStream(name));
    transport.CloseFilter();
  }
  state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_Transport10kStreams)->Unit(benchmark::kMillisecond);

}  // namespace
