// The OLAP cube at scale: loading an SQLite table of 1,000,000 records x 10 fields (texts
// with 1,000, 100,000 and 1,000,000 distinct values, three integers, two doubles, a date
// and a date-time) with records per second and resident memory, the unique values'
// AddNewValue and Sort, GetUniqueValueIndex over every record and field, an append of
// 100,000 rows, and beside them the sqlite3 shell writing the same table as CSV (the
// reading floor). With --benchmark_min_time below 0.1 s the table has 100,000 records and
// the append 10,000.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/strings.h"
#include "olap/cube/cube.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "olap/loading/data_source.h"
#include "olap/loading/dataset_adapter.h"
#include "platform/data/sqlite_source.h"

namespace {
namespace olap = qv::olap;
namespace data = qv::platform::data;
using qv::core::String;

int g_records = 1000000;
int g_appended = 100000;  // a tenth of the table

std::string g_dir;
std::string DatabasePath() {
  return g_dir + "/cube.db";
}

// The resident set in MiB, from /proc.
double ResidentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Rows first..first+count-1 of the facts table.
void InsertRows(data::SQLiteDatabase& db, int first, int count) {
  db.ExecSQL(u"BEGIN");
  data::Params params;
  const char16_t* names[] = {u"a", u"b", u"c", u"i", u"j", u"k", u"x", u"y", u"d", u"t"};
  for (const char16_t* n : names) params.Add(n);
  std::mt19937 random(static_cast<unsigned>(first + 1));
  const String insert = u"INSERT INTO facts VALUES (:a, :b, :c, :i, :j, :k, :x, :y, :d, :t)";
  for (int r = first; r < first + count; ++r) {
    params.Items(0)->SetValue(qv::core::Variant(u"Region " + qv::core::IntToStr(random() % 1000)));
    params.Items(1)->SetValue(
        qv::core::Variant(u"Customer " + qv::core::IntToStr(random() % 100000)));
    params.Items(2)->SetValue(qv::core::Variant(u"Order " + qv::core::IntToStr(r)));
    params.Items(3)->SetValue(qv::core::Variant(static_cast<int32_t>(random() % 100)));
    params.Items(4)->SetValue(qv::core::Variant(static_cast<int32_t>(random() % 10000)));
    params.Items(5)->SetValue(qv::core::Variant(static_cast<int32_t>(r)));
    params.Items(6)->SetValue(qv::core::Variant(static_cast<double>(random() % 100000) / 100.0));
    params.Items(7)->SetValue(qv::core::Variant(static_cast<double>(random()) / 7.0));
    params.Items(8)->SetValue(qv::core::Variant(static_cast<double>(40000 + random() % 3650)));
    params.Items(9)->SetValue(
        qv::core::Variant(40000.0 + static_cast<double>(random() % 3650000) / 1000.0));
    db.ExecSQL(insert, &params);
  }
  db.ExecSQL(u"COMMIT");
}

void MakeDatabase() {
  char pattern[] = "/tmp/olap_cube_bench_XXXXXX";
  g_dir = mkdtemp(pattern);
  data::SQLiteDatabase db;
  db.SetDatabaseName(qv::core::U16(DatabasePath()));
  db.ExecSQL(
      u"CREATE TABLE facts (region VARCHAR(20), customer VARCHAR(20), ordername VARCHAR(20), "
      u"quantity INTEGER, store INTEGER, id INTEGER, price REAL, weight REAL, day DATE, "
      u"stamp DATETIME)");
  InsertRows(db, 0, g_records);
}

// A cube over the facts table (or the rows of `where`), loaded.
struct LoadedCube {
  explicit LoadedCube(const String& where = {}) {
    db.SetDatabaseName(qv::core::U16(DatabasePath()));
    query.Database = &db;
    query.SetForwardOnly(true);
    query.SetSQL(u"SELECT * FROM facts" + where);
    adapter.SetDataSet(&query);
    source.SetDataSet(&adapter);
    cube.SetDataSource(&source);
    cube.SetCubeSource(olap::CubeSource::olcs_DataSource);
  }
  data::SQLiteDatabase db;
  data::SQLiteQuery query;
  olap::DBDataSet adapter;
  olap::DataSource source;
  olap::Cube cube;
};

void BM_LoadCubeFromSQLite(benchmark::State& state) {
  for (auto _ : state) {
    const double before = ResidentMiB();
    LoadedCube loaded;
    loaded.cube.SetActive(true);
    if (!loaded.cube.Active() || loaded.cube.SourceHolder().RecordsCount() != g_records)
      state.SkipWithError("the cube did not load");
    state.counters["cube_MiB"] = ResidentMiB() - before;
    state.counters["sort_ms"] = loaded.cube.TimeStat().SortTime;
    state.counters["getdata_ms"] = loaded.cube.TimeStat().DBGetDataTime;
    state.counters["move_ms"] = loaded.cube.TimeStat().DBMoveTime;
  }
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(g_records) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_LoadCubeFromSQLite)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reading floor: the sqlite3 shell writes the whole table as CSV.
void BM_Sqlite3ShellCsv(benchmark::State& state) {
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) {
    state.SkipWithError("sqlite3 is not installed");
    return;
  }
  const std::string command =
      "sqlite3 -csv '" + DatabasePath() + "' 'SELECT * FROM facts' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 failed");
  }
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(g_records) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Sqlite3ShellCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_AddNewValue(benchmark::State& state) {
  const bool texts = state.range(0) == 1;
  const int n = g_records;
  std::mt19937 random(5);
  std::vector<int> keys(static_cast<size_t>(n));
  for (int& k : keys)
    k = static_cast<int>(random() % static_cast<unsigned>(n / 10));  // 10% distinct
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<void*> buffers(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      if (texts) {
        const std::string s = "Value " + std::to_string(keys[static_cast<size_t>(i)]);
        buffers[static_cast<size_t>(i)] =
            std::strcpy(static_cast<char*>(std::malloc(s.size() + 1)), s.c_str());
      } else {
        const double d = keys[static_cast<size_t>(i)] * 0.25;
        buffers[static_cast<size_t>(i)] = std::memcpy(std::malloc(8), &d, 8);
      }
    }
    olap::BaseUniqueValues values(texts ? olap::DataType::oldt_String
                                        : olap::DataType::oldt_Double);
    values.SetLoading(true);
    state.ResumeTiming();
    olap::CommonUV* uv = nullptr;
    for (void* b : buffers) values.AddNewValue(b, uv);
    benchmark::DoNotOptimize(values.Count());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddNewValue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SortFirstStep(benchmark::State& state) {
  const int n = g_records;
  for (auto _ : state) {
    state.PauseTiming();
    olap::BaseUniqueValues values(olap::DataType::oldt_Double);
    values.SetLoading(true);
    std::mt19937_64 random(3);
    olap::CommonUV* uv = nullptr;
    for (int i = 0; i < n; ++i) {
      const double d = static_cast<double>(random()) / 3.0;
      values.AddNewValue(std::memcpy(std::malloc(8), &d, 8), uv);
    }
    state.ResumeTiming();
    values.Sort(true);
    values.SetIndex();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortFirstStep)->Unit(benchmark::kMillisecond)->Iterations(1);

// One cube shared by the read and append benchmarks (freed at the end of main).
std::unique_ptr<LoadedCube> g_shared;
LoadedCube& SharedCube() {
  if (!g_shared) {
    g_shared = std::make_unique<LoadedCube>(u" WHERE id < " + qv::core::IntToStr(g_records));
    g_shared->cube.SetActive(true);
  }
  return *g_shared;
}

void BM_GetUniqueValueIndexEveryRecordAndField(benchmark::State& state) {
  LoadedCube& loaded = SharedCube();
  const olap::SourceHolder& holder = loaded.cube.SourceHolder();
  olap::MasterFields& fields = loaded.cube.GetFields();
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t f = 0; f < fields.Count(); ++f) {
      const olap::CommonField* field = fields.GetItem(f);
      for (int32_t r = 0; r < holder.RecordsCount(); ++r)
        sum += holder.GetUniqueValueIndex(r, field);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * holder.RecordsCount() * fields.Count());
}
BENCHMARK(BM_GetUniqueValueIndexEveryRecordAndField)->Unit(benchmark::kMillisecond);

void BM_AppendRows(benchmark::State& state) {
  LoadedCube& loaded = SharedCube();
  {
    data::SQLiteDatabase db;
    db.SetDatabaseName(qv::core::U16(DatabasePath()));
    InsertRows(db, g_records, g_appended);
  }
  for (auto _ : state) {
    loaded.query.SetSQL(u"SELECT * FROM facts WHERE id >= " + qv::core::IntToStr(g_records));
    loaded.cube.AppendData();
    if (!loaded.cube.Active()) state.SkipWithError("the append failed");
  }
  state.SetItemsProcessed(state.iterations() * g_appended);
  state.counters["records"] = loaded.cube.SourceHolder().RecordsCount();
}
BENCHMARK(BM_AppendRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* key = "--benchmark_min_time=";
    if (std::strncmp(a, key, std::strlen(key)) == 0 && std::atof(a + std::strlen(key)) < 0.1) {
      g_records = 100000;
      g_appended = 10000;
    }
  }
  MakeDatabase();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_shared.reset();
  std::remove(DatabasePath().c_str());
  std::remove(g_dir.c_str());
  return 0;
}
