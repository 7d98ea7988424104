// The report engine at scale: a 10,000-record master-detail report (40,000 detail rows)
// with footer aggregates in one and two passes, and with the file-cache option; 200
// aggregate items fed over 10,000 rows; 5,000 aliases of one letter; reading back every
// page of the prepared master-detail report; 10,000 grouped records with kept groups and
// stretching texts, and 10,000 group changes; the SQLite adapter's Next over 1,000,000 rows;
// kept groups moved on pages of 2,000 objects; building and shifting the tree of a band of
// 500 objects; a text split over 300 pages; 1,000 vertical cells in each of 100 rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "bench/support/short_run.h"
#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/data/sqlite_source.h"
#include "reports/engine/aggregates.h"
#include "reports/engine/db_components.h"
#include "reports/engine/engine.h"
#include "reports/engine/shift_engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/prepared/dictionary.h"
#include "reports/prepared/preview_pages.h"
#include "reports/script/library/sys_functions.h"

namespace {

namespace rp = qv::report;

// A report of `masters` master rows of four detail rows each, a detail footer with COUNT
// and a summary with the running line number.
std::unique_ptr<rp::Report> MasterDetailReport(int32_t masters, bool doublePass, bool fileCache) {
  // The registrations are repeated for each report built, because the benchmarks set the engine,
  // preview pages and outline factories back to null when they end. Without them the next report
  // would be prepared with no factories in place.
  qv::script::library::RegisterScriptLibrary();
  rp::RegisterPreviewPages();
  rp::RegisterReportEngine();
  auto report = std::make_unique<rp::Report>();
  report->GetEngineOptions().DoublePass = doublePass;
  report->GetEngineOptions().UseFileCache = fileCache;
  // Pages, bands and memos are created with new and given their parent in the constructor. Nothing
  // here deletes them, so the tree under the report has to hold them once these local pointers are
  // gone.
  auto* page = new rp::ReportPage(report.get());
  page->SetName(u"Page1");
  // Taking the band as auto lets the lambda return the concrete type, so SetRowCount can be called
  // on the result without a cast.
  auto band = [&](auto* b, const char16_t* name, long double top, long double height) {
    b->SetName(name);
    b->SetTop(top);
    b->SetHeight(height);
    return b;
  };
  auto text = [](rp::Band* b, const char16_t* name, const char16_t* t) {
    auto* memo = new rp::MemoView(b);
    memo->SetName(name);
    // The text copies the band's height, so the height must be set before the text is added. The
    // band helper does that before it returns.
    memo->SetBounds(0, 0, 200, b->Height());
    memo->SetText(t);
  };
  auto* header = band(new rp::PageHeader(page), u"PH", 0, 20);
  text(header, u"PageNo", u"Page [Page#] of [TotalPages#]");
  // The tops leave room between the bands so that none overlap: MD covers 40 to 58, DD 70 to 84,
  // DF 90 to 104 and RS 120 to 140.
  auto* md = band(new rp::MasterData(page), u"MD", 40, 18);
  md->SetRowCount(masters);
  text(md, u"MLine", u"Master [Line#]");
  auto* dd = band(new rp::DetailData(page), u"DD", 70, 14);
  dd->SetRowCount(4);
  text(dd, u"DLine", u"Detail [Line]");
  auto* df = band(new rp::Footer(page), u"DF", 90, 14);
  text(df, u"DCount", u"[COUNT(DD)]");
  auto* summary = band(new rp::ReportSummary(page), u"RS", 120, 20);
  text(summary, u"Total", u"[COUNT(MD)]");
  return report;
}

// Builds the report once, outside the timed loop, and times PrepareReport alone. The second
// argument of Scaled32 is the divisor for a short run: 10,000 / 20 gives the 500 masters.
void RunMasterDetail(benchmark::State& state, bool doublePass, bool fileCache) {
  // A report of 10,000 masters takes seconds: 500 in a short run.
  std::unique_ptr<rp::Report> report =
      MasterDetailReport(qv::bench::Scaled32(10000, 20), doublePass, fileCache);
  int32_t pages = 0;
  for (auto _ : state) {
    // A failed preparation throws with the report's own error text. Nothing here catches it, so
    // the run stops instead of reporting a time for a report that was not built.
    if (!report->PrepareReport()) throw std::runtime_error(qv::core::U8(report->Errors().Text()));
    pages = report->PreviewPages()->Count();
  }
  state.counters["pages"] = pages;
  // The pages of one iteration times the number of iterations is the total work, and kIsRate
  // divides that total by the measured time. Passing one iteration's pages alone would give too
  // low a rate if the iteration count were raised.
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  rp::SetEngineFactory(nullptr);
  rp::SetPreviewPagesFactory(nullptr);
  rp::SetOutlineFactory(nullptr);
}

void BM_MasterDetail10kSinglePass(benchmark::State& state) {
  RunMasterDetail(state, false, false);
}
// The iteration count is fixed because one preparation takes seconds. Left to itself the library
// would choose a count by running the benchmark repeatedly.
BENCHMARK(BM_MasterDetail10kSinglePass)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MasterDetail10kDoublePass(benchmark::State& state) {
  RunMasterDetail(state, true, false);
}
BENCHMARK(BM_MasterDetail10kDoublePass)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MasterDetail10kFileCache(benchmark::State& state) {
  RunMasterDetail(state, false, true);
}
BENCHMARK(BM_MasterDetail10kFileCache)->Unit(benchmark::kMillisecond)->Iterations(1);

// A report of `rows` records in two group levels: an outer group every `outer` records and
// an inner one every `inner` (kept together when asked), a stretching text per row and a
// count in each group footer.
std::unique_ptr<rp::Report> GroupedReport(int32_t rows, int32_t outer, int32_t inner, bool keep) {
  qv::script::library::RegisterScriptLibrary();
  rp::RegisterPreviewPages();
  rp::RegisterReportEngine();
  auto report = std::make_unique<rp::Report>();
  auto* page = new rp::ReportPage(report.get());
  page->SetName(u"Page1");
  auto* data = new rp::UserDataSet(report.get());
  data->SetName(u"G");
  data->SetUserName(u"G");
  // The data set stores no rows. It ends after a set count of records, and the field values are
  // worked out in OnGetValue from the current record number.
  data->SetRangeEnd(rp::RangeEnd::reCount);
  data->SetRangeEndCount(rows);
  data->Fields().Add(u"outer");
  data->Fields().Add(u"inner");
  report->DataSets().Add(data);
  // The captures are by value because the callback runs during preparation, long after this
  // function has returned and its parameters are gone. Only the data set pointer has to stay
  // valid.
  data->OnGetValue = [data, outer, inner](const qv::core::String& name, qv::core::Variant& v) {
    // Dividing the record number gives a key that stays equal for a whole group. With outer 100
    // and inner 5, record 237 gets outer key 2 and inner key 47. A name other than outer gets the
    // inner key.
    v = qv::core::Variant(data->RecNo() / (name == u"outer" ? outer : inner));
  };
  auto band = [&](auto* b, const char16_t* name, long double top, long double height) {
    b->SetName(name);
    b->SetTop(top);
    b->SetHeight(height);
    return b;
  };
  auto text = [](rp::Band* b, const char16_t* name, const char16_t* t) {
    auto* memo = new rp::MemoView(b);
    memo->SetName(name);
    memo->SetBounds(0, 0, 200, b->Height());
    memo->SetText(t);
    return memo;
  };
  // The condition names the data set by its user name and the field as it was added to Fields, so
  // the strings must be changed together.
  band(new rp::GroupHeader(page), u"GO", 0, 20)->Condition = u"G.\"outer\"";
  auto* innerGroup = band(new rp::GroupHeader(page), u"GI", 30, 16);
  innerGroup->Condition = u"G.\"inner\"";
  innerGroup->KeepTogether = keep;
  auto* md = band(new rp::MasterData(page), u"MD", 60, 14);
  md->SetDataSet(data);
  // Both settings are needed for a row to grow: the memo's stretch mode lets the text take its
  // actual height, and Stretched lets the band follow it.
  md->Stretched = true;
  text(md, u"Row", u"Row [Line#] of group [G.\"inner\"]")
      ->SetStretchMode(rp::StretchMode::ActualHeight);
  // The footers mirror the headers: the inner one comes first, then the outer one. Both hold the
  // same expression, but each counts over its own group.
  text(band(new rp::GroupFooter(page), u"FI", 90, 14), u"InnerCount", u"[COUNT(MD)]");
  text(band(new rp::GroupFooter(page), u"FO", 120, 14), u"OuterCount", u"[COUNT(MD)]");
  return report;
}

void RunGrouped(benchmark::State& state, int32_t outer, int32_t inner, bool keep) {
  std::unique_ptr<rp::Report> report = GroupedReport(10000, outer, inner, keep);
  int32_t pages = 0;
  for (auto _ : state) {
    if (!report->PrepareReport()) throw std::runtime_error(qv::core::U8(report->Errors().Text()));
    pages = report->PreviewPages()->Count();
  }
  state.counters["pages"] = pages;
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  // The report is destroyed while the factories are still set, and only then are they cleared for
  // the next benchmark.
  report.reset();
  rp::SetEngineFactory(nullptr);
  rp::SetPreviewPagesFactory(nullptr);
  rp::SetOutlineFactory(nullptr);
}

// 10,000 records in 100 outer groups of 20 inner groups kept together, stretching texts.
void BM_Grouped10kKeepTogetherStretch(benchmark::State& state) {
  RunGrouped(state, 100, 5, true);
}
BENCHMARK(BM_Grouped10kKeepTogetherStretch)->Unit(benchmark::kMillisecond)->Iterations(1);

// 10,000 records whose inner group changes at every record.
void BM_GroupChanges10k(benchmark::State& state) {
  // An outer size equal to the record count gives one outer key for all record numbers below
  // 10,000. An inner size of 1 makes the key the record number itself, so a header and a footer
  // are due at each record.
  RunGrouped(state, 10000, 1, false);
}
BENCHMARK(BM_GroupChanges10k)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every prepared page of the master-detail report rebuilt from its element.
void BM_MasterDetail10kReadPages(benchmark::State& state) {
  std::unique_ptr<rp::Report> report = MasterDetailReport(10000, false, false);
  if (!report->PrepareReport()) throw std::runtime_error(qv::core::U8(report->Errors().Text()));
  // The cast gives access to GetPage and ClearPageCache. It relies on the preview pages having
  // been made by the factory that RegisterPreviewPages installed.
  auto& pages = static_cast<rp::PreviewPages&>(*report->PreviewPages());
  const int32_t count = pages.Count();
  int64_t objects = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < count; ++i) objects += pages.GetPage(i)->ObjectCount();
    // Pages kept from one pass would make the next pass measure cache hits, so the cache is
    // emptied after each pass. The clearing is part of the measured time.
    pages.ClearPageCache();
  }
  benchmark::DoNotOptimize(objects);
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  report.reset();
  rp::SetEngineFactory(nullptr);
  rp::SetPreviewPagesFactory(nullptr);
  rp::SetOutlineFactory(nullptr);
}
BENCHMARK(BM_MasterDetail10kReadPages)->Unit(benchmark::kMillisecond)->Iterations(1);

// 5,000 aliases of one letter added to a dictionary.
void BM_Aliases5000OneLetter(benchmark::State& state) {
  int object = 0;
  auto* source = reinterpret_cast<rp::Component*>(&object);
  for (auto _ : state) {
    // Each iteration starts with an empty dictionary, so the cost of finding a free alias grows
    // from nothing to 5,000 names every time.
    rp::Dictionary dictionary;
    // The prefix is the same in each call, so each call needs an alias that is not yet taken. A
    // search that began at the first number each time would pass over 0 + 1 + ... + 4,999 =
    // 12,497,500 taken names.
    for (int32_t i = 0; i < 5000; ++i) dictionary.AddUnique(u"m", u"Page0.Memo", source);
    benchmark::DoNotOptimize(dictionary.NamesCount());
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_Aliases5000OneLetter)->Unit(benchmark::kMillisecond);

// 200 aggregate items of one data band, each fed 10,000 values and read and reset.
void BM_Aggregates200Items(benchmark::State& state) {
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  auto* band = new rp::MasterData(page);
  auto* footer = new rp::Footer(page);
  rp::AggregateList list(&report);
  std::vector<rp::Component*> none;
  // Supplies the list with a function, an expression and a container without a real memo. COUNT
  // and Band together form the name COUNT(Band) by which the value is read back below.
  struct Call : rp::IAggregateObject {
    rp::Component* Container = nullptr;
    qv::core::String AggregateExpression() const override { return u"Band"; }
    qv::core::String AggregateFunction() const override { return u"COUNT"; }
    rp::Component* AggregateContainer() const override { return Container; }
  } call;
  call.Container = footer;
  // The same call object is registered 200 times, so one value added for the band has 200 items to
  // update.
  for (int i = 0; i < 200; ++i) list.AddAggregatedItem(&call, band, none);
  for (auto _ : state) {
    for (int32_t row = 0; row < 10000; ++row)
      list.AddCalculatedValue(band, qv::core::Variant(row), 0);
    benchmark::DoNotOptimize(list.GetValue(footer, u"COUNT(Band)", 0));
    // Resetting the footer's items lets each iteration start from the same state instead of
    // counting on from the last one.
    list.Reset(footer);
  }
  // Items are single updates, not calls: 10,000 calls for 200 items make 2,000,000 per iteration.
  state.SetItemsProcessed(state.iterations() * 200 * 10000);
}
BENCHMARK(BM_Aggregates200Items)->Unit(benchmark::kMillisecond);

// The SQLite query adapter walking 1,000,000 rows (the file is written untimed).
void BM_SQLiteAdapterNext1M(benchmark::State& state) {
  const std::string file = "/tmp/qv_report_engine_bench.db";
  // A file left by an interrupted run would already hold table t, and CREATE TABLE would fail on
  // it.
  std::remove(file.c_str());
  {
    // The writing connection lives only in this block, so it is closed before the report opens the
    // same file.
    qv::platform::data::SQLiteDatabase db;
    db.SetDatabaseName(qv::core::U16(file));
    db.ExecSQL(u"CREATE TABLE t (n INTEGER, v REAL)");
    // The recursive query counts up from 1 and LIMIT ends it. Row 3 holds 3 and 1.5. One INSERT
    // for all rows also means one transaction, not a million.
    db.ExecSQL(
        u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 1000000) "
        u"INSERT INTO t SELECT x, x * 0.5 FROM c");
  }
  rp::Report report;
  auto* db = new rp::ReportSQLiteDatabase(&report);
  db->SetDatabaseName(qv::core::U16(file));
  auto* query = new rp::ReportSQLiteQuery(&report);
  query->SetDatabase(db);
  query->SQL()->SetText(u"SELECT n, v FROM t");
  int64_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    // Closing first makes each pass open the query anew, so the cost of running it is measured
    // along with the walk. The row count is set to zero for the same reason: it must describe one
    // pass.
    query->Close();
    for (query->First(); !query->Eof(); query->Next()) ++rows;
  }
  state.SetItemsProcessed(state.iterations() * rows);
  std::remove(file.c_str());
}
BENCHMARK(BM_SQLiteAdapterNext1M)->Unit(benchmark::kMillisecond)->Iterations(1);

void ReleaseFactories() {
  rp::SetEngineFactory(nullptr);
  rp::SetPreviewPagesFactory(nullptr);
  rp::SetOutlineFactory(nullptr);
}

// Returns an empty report with the factories in place. Callers add the pages, prepare it, destroy
// it and then call ReleaseFactories, in that order.
std::unique_ptr<rp::Report> LayoutReport() {
  qv::script::library::RegisterScriptLibrary();
  rp::RegisterPreviewPages();
  rp::RegisterReportEngine();
  return std::make_unique<rp::Report>();
}

// Times only the preparation. Pointers to bands and memos that the caller took while building the
// report must not be used after this call, since preparing reloads the template.
void PrepareTimed(benchmark::State& state, rp::Report& report) {
  int32_t pages = 0;
  for (auto _ : state) {
    if (!report.PrepareReport()) throw std::runtime_error(qv::core::U8(report.Errors().Text()));
    pages = report.PreviewPages()->Count();
  }
  state.counters["pages"] = pages;
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// Rows of ten small texts, 200 rows (2,000 objects) to a page, in groups of 50 rows kept
// together: every page break moves a block of 500 objects to the next page.
void BM_KeepMovesOn2000ObjectPages(benchmark::State& state) {
  std::unique_ptr<rp::Report> report = LayoutReport();
  auto* page = new rp::ReportPage(report.get());
  page->SetName(u"Page1");
  const int32_t rows = qv::bench::Scaled32(6000);
  auto* data = new rp::UserDataSet(report.get());
  data->SetName(u"K");
  data->SetUserName(u"K");
  data->SetRangeEnd(rp::RangeEnd::reCount);
  data->SetRangeEndCount(rows);
  data->Fields().Add(u"group");
  report->DataSets().Add(data);
  data->OnGetValue = [data](const qv::core::String&, qv::core::Variant& v) {
    // The offset keeps the key changes off the multiples of 50, which the end of a page of 200
    // rows would meet. Record 32 gives 49 / 50 = 0 and record 33 gives 50 / 50 = 1, so the first
    // change comes 17 records early.
    v = qv::core::Variant((data->RecNo() + 17) / 50);
  };
  auto* group = new rp::GroupHeader(page);
  group->SetName(u"KG");
  group->SetHeight(0.25L);
  group->Condition = u"K.\"group\"";
  group->KeepTogether = true;
  auto* md = new rp::MasterData(page);
  md->SetName(u"MD");
  md->SetTop(20);
  // 200 rows of 5.2 take 1,040. The header and footer are only 0.25 high each, so the groups take
  // almost no room from the rows.
  md->SetHeight(5.2L);
  md->SetDataSet(data);
  for (int i = 0; i < 10; ++i) {
    auto* memo = new rp::MemoView(md);
    memo->SetName(u"C" + qv::core::IntToStr(i));
    memo->SetBounds(i * 70, 0, 68, 5);
    memo->SetText(u"x");
  }
  auto* footer = new rp::GroupFooter(page);
  footer->SetName(u"KF");
  footer->SetTop(40);
  footer->SetHeight(0.25L);
  PrepareTimed(state, *report);
  report.reset();
  ReleaseFactories();
}
BENCHMARK(BM_KeepMovesOn2000ObjectPages)->Unit(benchmark::kMillisecond)->Iterations(1);

// A band of 500 objects in 25 columns of 20: building its tree, and shifting it with the
// top object of every column grown.
void ShiftBand(rp::MasterData& band, std::vector<rp::MemoView*>& objects) {
  band.SetBounds(0, 0, 2500, 2000);
  for (int32_t column = 0; column < 25; ++column)
    for (int32_t row = 0; row < 20; ++row) {
      auto* memo = new rp::MemoView(&band);
      // The memos are added column by column, so the index is column * 20 + row. BM_ShiftTree500
      // depends on this order to find the top objects and to restore the positions.
      memo->SetBounds(column * 100, row * 30, 90, 20);
      objects.push_back(memo);
    }
}

void BM_ShiftTreeBuild500(benchmark::State& state) {
  rp::MasterData band(nullptr);
  std::vector<rp::MemoView*> objects;
  ShiftBand(band, objects);
  rp::ObjectShiftEngine engine;
  for (auto _ : state) {
    engine.PrepareShiftTree(&band);
    state.PauseTiming();
    // The tree has to be emptied before it can be built again, and that work is kept out of the
    // measured time.
    engine.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShiftTreeBuild500)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ShiftTree500(benchmark::State& state) {
  rp::MasterData band(nullptr);
  std::vector<rp::MemoView*> objects;
  ShiftBand(band, objects);
  rp::ObjectShiftEngine engine;
  engine.PrepareShiftTree(&band);
  for (auto _ : state) {
    // The amounts of the last iteration are cleared first. Then every twentieth object, the top
    // one of each of the 25 columns, is given a growth of 15.
    for (rp::MemoView* m : objects) engine.InitShiftAmount(m, 0);
    for (size_t i = 0; i < objects.size(); i += 20) engine.InitShiftAmount(objects[i], 15);
    engine.ShiftObjects(&band);
    state.PauseTiming();
    // The shifted memos go back to where ShiftBand put them, or they would drift further down with
    // each iteration. Object 43 is column 2, row 3, so its top is 90.
    for (size_t i = 0; i < objects.size(); ++i)
      objects[i]->SetTop(static_cast<long double>(i % 20) * 30);
    state.ResumeTiming();
  }
  engine.Clear();
}
BENCHMARK(BM_ShiftTree500)->Unit(benchmark::kMicrosecond);

// One text of about 300 pages printed in parts.
void BM_TextSplit300Pages(benchmark::State& state) {
  std::unique_ptr<rp::Report> report = LayoutReport();
  auto* page = new rp::ReportPage(report.get());
  page->SetName(u"Page1");
  auto* md = new rp::MasterData(page);
  md->SetName(u"MD");
  md->SetHeight(20);
  md->SetRowCount(1);
  // The text is far taller than a page, so the band must be allowed both to stretch with it and to
  // be split across pages.
  md->AllowSplit = true;
  md->Stretched = true;
  auto* memo = new rp::MemoView(md);
  memo->SetName(u"Long");
  memo->SetBounds(0, 0, 600, 20);
  memo->SetStretchMode(rp::StretchMode::ActualHeight);
  qv::core::String text;
  // 300 pages of about 65 lines make 19,500 lines in a full run.
  const int32_t lines = qv::bench::Scaled32(300 * 65);
  for (int32_t i = 0; i < lines; ++i)
    text += u"Line " + qv::core::IntToStr(i) + u" of the text\r\n";
  memo->SetText(text);
  PrepareTimed(state, *report);
  report.reset();
  ReleaseFactories();
}
BENCHMARK(BM_TextSplit300Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100 master rows each crossing a vertical data band of 1,000 records.
void BM_VerticalCells1000x100(benchmark::State& state) {
  std::unique_ptr<rp::Report> report = LayoutReport();
  auto* page = new rp::ReportPage(report.get());
  page->SetName(u"Page1");
  auto* md = new rp::MasterData(page);
  md->SetName(u"MD");
  md->SetTop(100);
  md->SetHeight(20);
  const int32_t rows = qv::bench::Scaled32(100);
  md->SetRowCount(rows);
  auto* cell = new rp::MemoView(md);
  cell->SetName(u"Cell");
  cell->SetBounds(0, 0, 80, 20);
  cell->SetText(u"[Line]");
  auto* vd = new rp::MasterData(page);
  vd->SetName(u"VD");
  vd->Vertical = true;
  // The vertical band spans 0 to 400 and so covers the row of MD, which lies at 100 to 120. The
  // cell belongs to MD and has the vertical band's width of 80, so it is repeated once for each
  // vertical record.
  vd->SetBounds(0, 0, 80, 400);
  vd->SetRowCount(1000);
  PrepareTimed(state, *report);  // (the run reloads the template: md is gone)
  // The count comes from the local row number because md can no longer be asked. It is widened
  // before the product, which is 100,000 cells in a full run.
  const int64_t cells = static_cast<int64_t>(rows) * 1000;
  state.counters["cells/s"] =
      benchmark::Counter(static_cast<double>(cells) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  report.reset();
  ReleaseFactories();
}
BENCHMARK(BM_VerticalCells1000x100)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
