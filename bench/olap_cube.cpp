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

#include "bench/support/bench_main.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/date_time.h"
#include "core/stream.h"
#include "core/strings.h"
#include "core/temp_files.h"
#include "olap/cube/attributes.h"
#include "olap/cube/cube.h"
#include "olap/cube/groups.h"
#include "olap/cube/ranges.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "olap/loading/data_source.h"
#include "olap/loading/dataset_adapter.h"
#include "platform/data/sqlite_source.h"
#include "platform/storage/xml_items.h"

namespace {
namespace olap = qv::olap;
namespace data = qv::platform::data;
using qv::core::String;

// These are the full sizes; the setup hook lowers them before the table is made. The count is also
// the first id of the appended rows, since the table starts with ids 0 to g_records - 1.
int g_records = 1000000;
int g_appended = 100000;  // a tenth of the table
int g_distinct = 100000;  // distinct date-times split into paths, rows of the second table

// Empty until MakeDatabase has created the folder, so DatabasePath is meaningful from then on.
std::string g_dir;
std::string DatabasePath() {
  return g_dir + "/cube.db";
}

// The resident set in MiB, from /proc.
double ResidentMiB() {
  // The second number in statm is the resident page count. A file that can't be opened, or that
  // yields fewer than two numbers, gives 0.
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  // Pages are counted as 4,096 bytes, so 256 resident pages come to 1 MiB.
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Linux gives ru_maxrss in KiB. It is the high-water mark of the whole process and doesn't fall
// when memory is freed, so it includes whatever ran earlier.
double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Rows first..first+count-1 of the facts table.
void InsertRows(data::SQLiteDatabase& db, int first, int count) {
  // One transaction spans the rows; without it SQLite would commit after every INSERT, which is
  // far slower.
  db.ExecSQL(u"BEGIN");
  data::Params params;
  // The parameters are set by position below, so this list, the placeholders in the INSERT and the
  // Items indexes must change together. The placeholders in turn follow the column order of the
  // facts table.
  const char16_t* names[] = {u"a", u"b", u"c", u"i", u"j", u"k", u"x", u"y", u"d", u"t"};
  for (const char16_t* n : names) params.Add(n);
  // The seed depends on the first row: the table uses 1 and an append at 1,000,000 uses 1,000,001.
  // Runs therefore repeat the same data, while the appended rows draw their own sequence.
  std::mt19937 random(static_cast<unsigned>(first + 1));
  const String insert = u"INSERT INTO facts VALUES (:a, :b, :c, :i, :j, :k, :x, :y, :d, :t)";
  for (int r = first; r < first + count; ++r) {
    // The columns share one generator, so adding, removing or reordering a draw changes the values
    // of the columns after it and of later rows.
    params.Items(0)->SetValue(qv::core::Variant(u"Region " + qv::core::IntToStr(random() % 1000)));
    params.Items(1)->SetValue(
        qv::core::Variant(u"Customer " + qv::core::IntToStr(random() % 100000)));
    // The row number makes this text distinct for each record; the same number is stored as id, by
    // which the queries below tell first rows from appended ones.
    params.Items(2)->SetValue(qv::core::Variant(u"Order " + qv::core::IntToStr(r)));
    params.Items(3)->SetValue(qv::core::Variant(static_cast<int32_t>(random() % 100)));
    params.Items(4)->SetValue(qv::core::Variant(static_cast<int32_t>(random() % 10000)));
    params.Items(5)->SetValue(qv::core::Variant(static_cast<int32_t>(r)));
    params.Items(6)->SetValue(qv::core::Variant(static_cast<double>(random() % 100000) / 100.0));
    // A 32-bit draw divided by 7 gives values up to about 613,566,756, nearly all distinct, unlike
    // the price, which has at most 100,000 different values.
    params.Items(7)->SetValue(qv::core::Variant(static_cast<double>(random()) / 7.0));
    // Whole day numbers from 40000 to 43649, so about ten years of dates.
    params.Items(8)->SetValue(qv::core::Variant(static_cast<double>(40000 + random() % 3650)));
    // The same span of days, but in thousandths of a day: a draw of 1,500 gives 40001.5, noon of
    // the second day.
    params.Items(9)->SetValue(
        qv::core::Variant(40000.0 + static_cast<double>(random() % 3650000) / 1000.0));
    db.ExecSQL(insert, &params);
  }
  db.ExecSQL(u"COMMIT");
}

// The folder must be set first, as DatabasePath is built from it. Setup calls this after choosing
// the sizes.
void MakeDatabase() {
  g_dir = qv::core::U8(qv::core::CreatePrivateTempFolder(u"olap_cube_bench_"));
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
  // The constructor connects the chain from database to cube but doesn't activate it. Callers do
  // that themselves, so they can time the load or add source fields first. The condition is
  // appended directly to the table name and so must begin with a space.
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
  // The order of the members matters: each object is given a pointer to an earlier one, and
  // destruction runs in reverse, so the cube goes first and the database last.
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
    // An active cube is not enough; the count must be exactly that of the table. This holds while
    // no rows have been appended, which is why BM_AppendRows is registered last.
    if (!loaded.cube.Active() || loaded.cube.SourceHolder().RecordsCount() != g_records)
      state.SkipWithError("the cube did not load");
    // Read while the cube is still alive, so the difference covers what it holds together with its
    // query and database connection.
    state.counters["cube_MiB"] = ResidentMiB() - before;
    state.counters["sort_ms"] = loaded.cube.TimeStat().SortTime;
    state.counters["getdata_ms"] = loaded.cube.TimeStat().DBGetDataTime;
    state.counters["move_ms"] = loaded.cube.TimeStat().DBMoveTime;
  }
  // kIsRate divides the total by the measured time: 1,000,000 records in 4 seconds show as 250,000
  // per second.
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(g_records) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_LoadCubeFromSQLite)->Unit(benchmark::kMillisecond)->Iterations(1);

// The reading floor: the sqlite3 shell writes the whole table as CSV.
void BM_Sqlite3ShellCsv(benchmark::State& state) {
  const std::string sqlite3 = qv::bench::PeerProgram(state, "sqlite3", "the sqlite3 shell");
  // An empty path means there is no shell to run, so the benchmark ends before its loop.
  if (sqlite3.empty()) return;
  // The single quotes keep spaces in the paths together for the command shell. Sending the output
  // to /dev/null leaves disk writes out of the reading time.
  const std::string command =
      "'" + sqlite3 + "' -csv '" + DatabasePath() + "' 'SELECT * FROM facts' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 failed");
  }
  state.counters["records_per_s"] =
      benchmark::Counter(static_cast<double>(g_records) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
// The work is done in a child process, whose CPU time the default clock doesn't count; real time
// is needed for the rate to mean anything.
BENCHMARK(BM_Sqlite3ShellCsv)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Argument 1 adds texts and argument 0 adds doubles, both from the same keys, so the two runs have
// the same pattern of duplicates.
void BM_AddNewValue(benchmark::State& state) {
  const bool texts = state.range(0) == 1;
  const int n = g_records;
  std::mt19937 random(5);
  // Keys come from a range a tenth the size of n: with 1,000,000 values there are at most 100,000
  // distinct ones, each met about ten times. Most calls therefore find a value that is already
  // there.
  std::vector<int> keys(static_cast<size_t>(n));
  for (int& k : keys)
    k = static_cast<int>(random() % static_cast<unsigned>(n / 10));  // 10% distinct
  for (auto _ : state) {
    state.PauseTiming();
    // Buffers are made anew in each pass, since their pointers are handed to AddNewValue. A text
    // is a zero-terminated block of its own length; a double is a block of 8 bytes.
    std::vector<void*> buffers(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      if (texts) {
        const std::string s = "Value " + std::to_string(keys[static_cast<size_t>(i)]);
        buffers[static_cast<size_t>(i)] =
            std::strcpy(static_cast<char*>(std::malloc(s.size() + 1)), s.c_str());
      } else {
        // Quarters are exact in binary: key 7 gives 1.75.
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
  // Items are the values offered, duplicates included, not the distinct ones kept.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddNewValue)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SortFirstStep(benchmark::State& state) {
  const int n = g_records;
  for (auto _ : state) {
    state.PauseTiming();
    olap::BaseUniqueValues values(olap::DataType::oldt_Double);
    values.SetLoading(true);
    // 64-bit draws make nearly every value distinct, so the sort has about n values to order,
    // where BM_AddNewValue would leave a tenth of that.
    std::mt19937_64 random(3);
    olap::CommonUV* uv = nullptr;
    for (int i = 0; i < n; ++i) {
      const double d = static_cast<double>(random()) / 3.0;
      values.AddNewValue(std::memcpy(std::malloc(8), &d, 8), uv);
    }
    state.ResumeTiming();
    // Sorting and numbering are timed together, in the order LoadBuffers also uses: the index is
    // set from the sorted order.
    values.Sort(true);
    values.SetIndex();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortFirstStep)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- derived values: paths, reference attributes, groups, ranges

// A cube of one field of the given type (no records), for the values benchmarks.
struct OneFieldCube {
  // The field is described in XML and loaded like a stored definition. The type goes into the
  // attribute as it is, so it must be a name the loader knows, such as oldt_Integer, and need no
  // escaping.
  explicit OneFieldCube(const char* type) {
    qv::platform::storage::XMLDocument doc;
    doc.SetAsText(qv::core::U16(std::string("<?xml version=\"1.0\"?><CubeFields><Fields>"
                                            "<Field CubeFieldName=\"F\" DataType=\"") +
                                type + "\"/></Fields></CubeFields>"));
    olap::LoadFieldsFromXML(cube.GetFields(), doc.Root());
    // The pointer refers to a field held by the cube and is good as long as the cube is. The cast
    // is unchecked and relies on the loaded field being of this class.
    field = static_cast<olap::CommonUVField*>(cube.GetFields().GetItem(0));
  }
  olap::BaseUniqueValues& Values() { return *field->UniqueValues(); }
  olap::Cube cube;
  olap::CommonUVField* field = nullptr;
};

// Runs the whole load sequence: loading on, add, sort, index, loading off. The pointers are passed
// on to the values, so callers build a new set of buffers for each call.
void LoadBuffers(olap::BaseUniqueValues& values, const std::vector<void*>& buffers) {
  values.SetLoading(true);
  olap::CommonUV* uv = nullptr;
  for (void* b : buffers) values.AddNewValue(b, uv);
  values.Sort(true);
  values.SetIndex();
  values.SetLoading(false);
}

// Every date path and every time path of a date-time field with g_distinct values.
void BM_CalculateSplitsDateTime(benchmark::State& state) {
  OneFieldCube c("oldt_DateTime");
  std::mt19937 random(11);
  std::vector<void*> buffers;
  for (int i = 0; i < g_distinct; ++i) {
    // A day from 30000 to 69999 plus a millisecond of that day as a fraction: 43,200,000 of
    // 86,400,000 adds 0.5, which is noon.
    const double d = 30000.0 + static_cast<double>(random() % 40000) +
                     static_cast<double>(random() % 86400000) / 86400000.0;
    buffers.push_back(std::memcpy(std::malloc(8), &d, 8));
  }
  LoadBuffers(c.Values(), buffers);
  olap::SplitManager& split = c.Values().SplitManager();
  // Both kinds of split are switched on and given their paths before the loop, so the timed call
  // finds the full selection.
  split.SetUseDateSplit(true);
  split.SetUseTimeSplit(true);
  olap::DateTypes dates;
  // The types are included by their numeric values, 1 to 8 for dates and 1 to 4 for times, so a
  // change to either enumeration must be followed here.
  for (int t = 1; t <= 8; ++t) dates.Include(static_cast<olap::DateType>(t));
  olap::TimeTypes times;
  for (int t = 1; t <= 4; ++t) times.Include(static_cast<olap::TimeType>(t));
  split.DatePathsManager().SetPaths(dates);
  split.TimePathsManager().SetPaths(times);
  for (auto _ : state) c.Values().CalculateSplits();
  // The count of unique values is used instead of g_distinct, because equal draws merge into one
  // value.
  state.SetItemsProcessed(state.iterations() * c.Values().Count());
  state.counters["values"] = c.Values().Count();
  state.counters["paths"] = split.DatePathsCount() + split.TimePathsCount();
}
BENCHMARK(BM_CalculateSplitsDateTime)->Unit(benchmark::kMillisecond);

// The stores table (g_distinct rows) read for a cube over the facts' store numbers.
void BM_ReferenceAttributesFromASecondTable(benchmark::State& state) {
  {
    data::SQLiteDatabase db;
    db.SetDatabaseName(qv::core::U16(DatabasePath()));
    // Dropping the table first lets this setup run again on the same database.
    db.ExecSQL(u"DROP TABLE IF EXISTS stores");
    db.ExecSQL(u"CREATE TABLE stores (sid INTEGER, city VARCHAR(20))");
    db.ExecSQL(u"BEGIN");
    data::Params params;
    params.Add(u"s");
    params.Add(u"c");
    // Store ids run from 0 to g_distinct - 1. The facts use store numbers 0 to 9,999, so in a full
    // run the table has ten times the rows that are referred to, and in a short run exactly those.
    for (int i = 0; i < g_distinct; ++i) {
      params.Items(0)->SetValue(qv::core::Variant(static_cast<int32_t>(i)));
      // Many stores share a city: ids 3, 503 and 1,003 are all "City 3", so the attribute has no
      // more than 500 different values.
      params.Items(1)->SetValue(qv::core::Variant(u"City " + qv::core::IntToStr(i % 500)));
      db.ExecSQL(u"INSERT INTO stores VALUES (:s, :c)", &params);
    }
    db.ExecSQL(u"COMMIT");
  }
  for (auto _ : state) {
    LoadedCube loaded;
    data::SQLiteQuery stores;
    // The second query shares the connection of the facts query; both tables are in the same file.
    stores.Database = &loaded.db;
    stores.SetSQL(u"SELECT * FROM stores");
    olap::DBDataSet storeAdapter;
    storeAdapter.SetDataSet(&stores);
    // Source fields are added before the cube is activated, since loading works from them. This
    // one becomes field 0 of the cube, which the cities counter reads back.
    olap::SourceField* store = loaded.source.Fields().Add();
    store->SetSourceFieldType(olap::AttributeType::olsft_Reference);
    store->ReferenceField()->SetDataFieldName(u"store");
    olap::SourceField* city = store->SplitProperty().Attributes().Add();
    city->SetSourceFieldType(olap::AttributeType::olsft_Reference);
    // The cast is unchecked and counts on the reference type set just above.
    auto& p = static_cast<olap::ReferenceAttributeSFProperties&>(city->GetSourceFieldProperties());
    p.SetDataSet(&storeAdapter);
    // The join is by value: a record's store number is looked up in sid, and the city of that row
    // becomes the attribute.
    p.IdField().SetDataFieldName(u"sid");
    city->ReferenceField()->SetDataFieldName(u"city");
    // The second fetch progress bracket is the reference pass.
    std::vector<uint32_t> marks;
    // Start and stop both append a tick, so the list reads start, stop, start, stop. Ticks of 100,
    // 900, 950 and 1,000 would give 800 ms for the records and 50 ms for the reference pass.
    loaded.cube.OnProgressStart = [&marks](olap::Cube&, olap::ProgressType, int32_t) {
      marks.push_back(olap::TickCount());
    };
    loaded.cube.OnProgressStop = [&marks](olap::Cube&, olap::ProgressType, int32_t) {
      marks.push_back(olap::TickCount());
    };
    loaded.cube.SetActive(true);
    // Fewer than four marks means that the second bracket did not complete; the check also
    // protects the indexes used below.
    if (!loaded.cube.Active() || marks.size() < 4) {
      state.SkipWithError("the cube did not load its attribute");
      break;
    }
    state.counters["records_ms"] = marks[1] - marks[0];
    state.counters["reference_ms"] = marks[3] - marks[2];
    state.counters["cities"] = static_cast<olap::CommonUVField*>(loaded.cube.GetFields().GetItem(0))
                                   ->UniqueValues()
                                   ->SplitManager()
                                   .AttributesManager()
                                   .GetAttribute(0)
                                   ->Count();
  }
  state.counters["records"] = g_records;
  state.counters["table_rows"] = g_distinct;
}
BENCHMARK(BM_ReferenceAttributesFromASecondTable)->Unit(benchmark::kMillisecond)->Iterations(1);

// Produces 0 to n - 1 as 4-byte blocks for an oldt_Integer field. As the values are distinct and
// already ascending, a value's index after sorting equals the value itself, which lets the group
// benchmarks address values by i.
std::vector<void*> IntegerBuffers(int n) {
  std::vector<void*> buffers;
  for (int32_t i = 0; i < n; ++i) buffers.push_back(std::memcpy(std::malloc(4), &i, 4));
  return buffers;
}

// 10,000 values moved one by one into 100 groups.
void BM_MoveValuesIntoGroups(benchmark::State& state) {
  const int n = qv::bench::Scaled32(10000);
  for (auto _ : state) {
    // Grouping changes the cube, so each pass starts from a new one, built outside the timing.
    state.PauseTiming();
    OneFieldCube c("oldt_Integer");
    LoadBuffers(c.Values(), IntegerBuffers(n));
    c.Values().SetWithGroup(true);
    olap::CommonGroupManager& g = c.Values().GroupManager();
    for (int k = 0; k < 100; ++k) g.CreateGroup(u"Group " + qv::core::IntToStr(k));
    state.ResumeTiming();
    // The moves are bracketed as one update, and EndUpdate is inside the timing, so work put off
    // until then is counted too.
    g.BeginUpdate();
    // 7919 leaves 19 when divided by 100 and shares no factor with it, so 100 consecutive values
    // reach 100 different groups: 0, 19, 38 and so on. Neighbouring values thus go to different
    // groups, with 100 in each when n is 10,000.
    for (int i = 0; i < n; ++i) g.AddUVInGroup(i, (i * 7919) % 100);
    g.EndUpdate();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MoveValuesIntoGroups)->Unit(benchmark::kMillisecond);

// The groups document of those 10,000 values: saved, then loaded into another cube.
void BM_GroupsDocumentSaveAndLoad(benchmark::State& state) {
  const int n = qv::bench::Scaled32(10000);
  OneFieldCube source("oldt_Integer");
  LoadBuffers(source.Values(), IntegerBuffers(n));
  source.Values().SetWithGroup(true);
  olap::CommonGroupManager& g = source.Values().GroupManager();
  for (int k = 0; k < 100; ++k) g.CreateGroup(u"Group " + qv::core::IntToStr(k));
  for (int i = 0; i < n; ++i) g.AddUVInGroup(i, i % 100);
  // The target has the same values but starts without groups. It is kept across iterations, so
  // from the second pass on the document is loaded over the groups of the pass before.
  OneFieldCube target("oldt_Integer");
  LoadBuffers(target.Values(), IntegerBuffers(n));
  double saveMs = 0, loadMs = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    const uint32_t t0 = olap::TickCount();
    qv::core::MemoryStream stream;
    source.cube.SaveGroupsToStream(stream);
    const uint32_t t1 = olap::TickCount();
    // Rewound so that loading starts at the first byte and not where saving stopped.
    stream.SetPosition(0);
    if (!target.cube.LoadGroupsFromStream(stream)) state.SkipWithError("not read back");
    const uint32_t t2 = olap::TickCount();
    saveMs += t1 - t0;
    loadMs += t2 - t1;
    bytes = static_cast<size_t>(stream.Size());
  }
  // The sums cover all passes, so dividing by the iterations gives the mean of one save; the
  // document size is that of the last pass.
  state.counters["save_ms"] = saveMs / static_cast<double>(state.iterations());
  state.counters["load_ms"] = loadMs / static_cast<double>(state.iterations());
  state.counters["document_KiB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_GroupsDocumentSaveAndLoad)->Unit(benchmark::kMillisecond);

// 1,000,000 values against three ranges: texts (Arg 1) or numbers (Arg 0).
void BM_RangesMatch(benchmark::State& state) {
  const bool texts = state.range(0) == 1;
  const int n = g_records;
  std::vector<qv::core::Variant> values;
  values.reserve(static_cast<size_t>(n));
  std::mt19937 random(17);
  for (int i = 0; i < n; ++i) {
    // Texts run from "Customer 0" to "Customer 99999"; numbers run from 0 to 9,999.9 in steps of a
    // tenth.
    if (texts)
      values.emplace_back(u"Customer " +
                          qv::core::IntToStr(static_cast<int32_t>(random() % 100000)));
    else
      values.emplace_back(static_cast<double>(random() % 100000) / 10.0);
  }
  olap::Ranges ranges;
  if (texts) {
    olap::Range* a = ranges.Add();
    a->SetCompareObject(olap::RangeCompareObject::rcoText);
    a->SetText(u"CUST");
    a->SetTextCondition(olap::RangeTextCondition::rtcStartsWith);
    olap::Range* b = ranges.Add();
    b->SetCompareObject(olap::RangeCompareObject::rcoText);
    b->SetText(u"12");
    // An operator is set on the range to its left: And stands between the first and second, Or
    // between the second and third, and the last range sets none. The numeric case is built the
    // same way.
    a->SetOperator(olap::RangeBinaryOperator::rboAnd);
    b->SetOperator(olap::RangeBinaryOperator::rboOr);
    olap::Range* c = ranges.Add();
    c->SetCompareObject(olap::RangeCompareObject::rcoText);
    c->SetTextCondition(olap::RangeTextCondition::rtcEndsWith);
    c->SetText(u"99");
  } else {
    // The three ranges sort the values into different cases: 300 lies within 100 to 5,000 and is
    // not 250, 250 itself fails the second range, and 9,950 is caught by the third.
    olap::Range* a = ranges.Add();
    a->SetLowRange(100);
    a->SetHighRange(5000);
    olap::Range* b = ranges.Add();
    b->SetValueCondition(olap::RangeValueCondition::rvcNotEqual);
    b->SetLowRange(250);
    a->SetOperator(olap::RangeBinaryOperator::rboAnd);
    b->SetOperator(olap::RangeBinaryOperator::rboOr);
    olap::Range* c = ranges.Add();
    c->SetValueCondition(olap::RangeValueCondition::rvcGreater);
    c->SetLowRange(9900);
  }
  for (auto _ : state) {
    // Counted afresh in each pass, so the counter shows the matches of one pass however many are
    // run.
    int64_t matched = 0;
    for (const qv::core::Variant& v : values) matched += ranges.Match(v) ? 1 : 0;
    benchmark::DoNotOptimize(matched);
    state.counters["matched"] = static_cast<double>(matched);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RangesMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One cube shared by the read and append benchmarks (freed at the end of main).
std::unique_ptr<LoadedCube> g_shared;
// Built and activated on first use, so whichever benchmark comes first pays for the load in its
// setup. The condition keeps to the first g_records ids even if appended rows are already in the
// table.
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
  // One pass makes a lookup per record and field: 1,000,000 records with 10 fields are 10,000,000
  // items.
  state.SetItemsProcessed(state.iterations() * holder.RecordsCount() * fields.Count());
}
BENCHMARK(BM_GetUniqueValueIndexEveryRecordAndField)->Unit(benchmark::kMillisecond);

void BM_AppendRows(benchmark::State& state) {
  LoadedCube& loaded = SharedCube();
  {
    data::SQLiteDatabase db;
    db.SetDatabaseName(qv::core::U16(DatabasePath()));
    // The new rows are written before the timing, through a connection of their own; a full run
    // adds ids 1,000,000 to 1,099,999.
    InsertRows(db, g_records, g_appended);
  }
  for (auto _ : state) {
    // AppendData reads whatever the cube's query returns, so the query is narrowed to the new ids
    // first. With the old text it would bring in the first rows again.
    loaded.query.SetSQL(u"SELECT * FROM facts WHERE id >= " + qv::core::IntToStr(g_records));
    loaded.cube.AppendData();
    if (!loaded.cube.Active()) state.SkipWithError("the append failed");
  }
  state.SetItemsProcessed(state.iterations() * g_appended);
  state.counters["records"] = loaded.cube.SourceHolder().RecordsCount();
}
// One iteration only: a second would append the same rows once more. After it the facts table is
// longer than g_records, so benchmarks that read the whole table must be registered above.
BENCHMARK(BM_AppendRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {
[[maybe_unused]] const bool kProgramHooks = qv::bench::SetProgramHooks({
    .Command = nullptr,
    .Setup =
        [] {
          // The sizes must be lowered before MakeDatabase, which writes g_records rows.
          if (qv::bench::ShortRun()) {
            g_records = 100000;
            g_appended = 10000;
            g_distinct = 10000;
          }
          MakeDatabase();
        },
    .Teardown =
        [] {
          // The shared cube goes first, since it holds the database open. The file is then removed
          // before the folder, because std::remove deletes a folder only when it is empty.
          g_shared.reset();
          std::remove(DatabasePath().c_str());
          std::remove(g_dir.c_str());
        },
});
}  // namespace
