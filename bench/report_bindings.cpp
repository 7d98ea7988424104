// The script library's class bindings at scale: 1,000,000 TStringList.Add calls through a
// script, 1,000,000 reads and writes of a string list's indexed Strings, and 100,000 lines
// stored in and read back from an ini section.
// Through the report bindings: 1,000,000 reads and writes of report object properties and
// 100,000 SQLite rows walked through a report query.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/components/string_list.h"
#include "platform/data/sqlite_source.h"
#include "reports/bindings/chart_classes.h"
#include "reports/bindings/db_classes.h"
#include "reports/bindings/report_classes.h"
#include "reports/engine/db_datasets.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/script/library/chart_classes.h"
#include "reports/script/library/data_classes.h"
#include "reports/script/library/sys_functions.h"
#include "reports/script/script.h"

namespace {

namespace sc = qv::script;

// Compiles the script once, before the caller's timed loop, so that the loop holds only Execute. A
// script that does not compile throws with the script's own message, which keeps a benchmark from
// timing a program that never ran.
void ReportBindingsPrepare(sc::Script& s, const std::string& source) {
  sc::library::RegisterScriptLibrary();
  // Comes before Compile, because names such as TStringList have to be known to the script when
  // its source is compiled.
  s.AddRTTI();
  s.Lines().SetText(qv::core::U16(source));
  if (!s.Compile()) throw std::runtime_error(qv::core::U8(s.ErrorMsg()));
}

// Each iteration runs the whole script, so it fills a newly created list. Creating and freeing
// that list are part of the measured time, beside the million Add calls.
void BM_StringListAdd1M(benchmark::State& state) {
  sc::Script s;
  ReportBindingsPrepare(s,
                        "var sl: TStringList; i: Integer; begin sl := TStringList.Create; for i "
                        ":= 1 to 1000000 do sl.Add('line'); sl.Free end.");
  for (auto _ : state) s.Execute();
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_StringListAdd1M)->Unit(benchmark::kMillisecond);

void BM_StringListIndexed1M(benchmark::State& state) {
  sc::Script s;
  ReportBindingsPrepare(s,
                        "var sl: TStringList; i: Integer; t: String; begin sl := "
                        "TStringList.Create; for i := 0 to 999 do sl.Add(''); for i := 0 to "
                        "499999 do begin t := sl[i mod 1000]; sl[i mod 1000] := 'x' end; sl.Free "
                        "end.");
  for (auto _ : state) s.Execute();
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_StringListIndexed1M)->Unit(benchmark::kMillisecond);

// The script clears the list between WriteTStrings and ReadTStrings, so the lines it holds at the
// end come from the ini section and not from the first fill.
void BM_MemIniStrings100K(benchmark::State& state) {
  sc::Script s;
  ReportBindingsPrepare(s,
                        "var ini: TMemIniFile; sl: TStringList; i: Integer; begin ini := "
                        "TMemIniFile.Create(''); sl := TStringList.Create; for i := 1 to 100000 "
                        "do sl.Add('value'); ini.WriteTStrings('S', sl); sl.Clear; "
                        "ini.ReadTStrings('S', sl); sl.Free; ini.Free end.");
  for (auto _ : state) s.Execute();
}
BENCHMARK(BM_MemIniStrings100K)->Unit(benchmark::kMillisecond);

namespace rp = qv::report;
namespace pd = qv::platform::data;

void RegisterReportBindings() {
  // A function-local static is initialised once, so the registrations run on the first call and
  // later calls pass straight through. Benchmarks can therefore call this each time they are
  // entered.
  static const bool done = [] {
    qv::script::library::RegisterScriptLibrary();
    qv::script::library::RegisterDataClasses();
    qv::script::library::RegisterChartClasses();
    rp::bindings::RegisterReportClasses();
    rp::bindings::RegisterReportDataClasses();
    rp::bindings::RegisterReportChartClasses();
    return true;
  }();
  (void)done;
}

// Compiles the source as the report's own script. The scripts name report objects directly, such
// as Memo1 or Query1, so the callers create and name those objects before they call this.
void Prepare(rp::Report& report, const std::string& source) {
  qv::platform::components::StringList lines;
  lines.SetText(qv::core::U16(source));
  report.SetScriptText(lines);
  report.SetScriptLanguage(u"DiraruRizazu");
  if (!report.PrepareScript())
    throw std::runtime_error(qv::core::U8(report.GetScript().ErrorMsg()));
}

void BM_ReportPropertiesReadWrite1M(benchmark::State& state) {
  RegisterReportBindings();
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  page->SetName(u"Page1");
  auto* memo = new rp::MemoView(page);
  memo->SetName(u"Memo1");
  // 500,000 writes and 500,000 reads.
  Prepare(report,
          "var i: Integer; x: Extended; begin for i := 1 to 500000 do begin "
          "Memo1.TagStr := 'a'; x := Memo1.AbsLeft end end.");
  for (auto _ : state) report.GetScript().Execute();
}
BENCHMARK(BM_ReportPropertiesReadWrite1M)->Unit(benchmark::kMillisecond);

void BM_SQLiteRowsWalked100K(benchmark::State& state) {
  RegisterReportBindings();
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qv_bench_report_rows.db";
  // A file left by a run that stopped early would still hold table t, and CREATE TABLE would then
  // fail.
  std::remove(path.c_str());
  pd::SQLiteDatabase db;
  db.SetDatabaseName(qv::core::U16(path));
  db.ExecSQL(u"CREATE TABLE t (id INTEGER, name TEXT)");
  // One statement makes all the rows: the recursion starts at 1 and adds a row while i is below
  // 100000, so 99999 yields 100000 and 100000 yields nothing more.
  db.ExecSQL(
      u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
      u"INSERT INTO t SELECT i, 'row ' || i FROM n");
  pd::SQLiteQuery source;
  source.Database = &db;
  source.SetSQL(u"SELECT * FROM t");
  // Declared after db and source, so it is destroyed before them. The query keeps pointing at a
  // live data set for as long as the report exists.
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  page->SetName(u"Page1");
  auto* query = new rp::CustomQuery(page);
  query->SetName(u"Query1");
  query->SetDataSet(&source);
  Prepare(report,
          "var n: Integer; s: String; begin Query1.Close; Query1.Open; Query1.First; "
          "while not Query1.Eof do begin s := Query1.FieldByName('name').AsString; "
          "n := n + 1; Query1.Next end end.");
  for (auto _ : state) {
    // Closes the data set that the previous pass walked to its end, so each pass starts from the
    // same state and pays for opening the query again.
    source.Close();
    report.GetScript().Execute();
  }
  std::remove(path.c_str());
}
BENCHMARK(BM_SQLiteRowsWalked100K)->Unit(benchmark::kMillisecond);

}  // namespace
