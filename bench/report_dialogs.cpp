// Dialog pages and the list, combo and check box objects at scale: a dialog page of 100
// controls shown and hidden; a lookup combo box over 100,000 SQLite rows filling its web
// control model (beside sqlite3 reading the same rows); a 10,000-item list box drawn and
// scrolled by 1,000 wheel events; 100,000 check box draws; a 1,000-page report of list and
// combo boxes prepared.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/bench_main.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/data/sqlite_source.h"
#include "platform/graphics/canvas_image.h"
#include "reports/dialogs/button_control.h"
#include "reports/dialogs/db_lookup_combo_box.h"
#include "reports/dialogs/dialog_controls.h"
#include "reports/dialogs/dialog_widgets.h"
#include "reports/engine/db_components.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/dialogs/web_control_models.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/check_box_view.h"
#include "reports/objects/list_control_view.h"
#include "reports/prepared/preview_pages.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/temp_dir.h"

namespace {

namespace rp = qv::report;
namespace ui = qv::platform::ui;
namespace pg = qv::platform::graphics;
using qv::core::String;

// A dialog page of `count` controls in rows of edits, labels, combo boxes, check boxes and
// list boxes, shown as a window and hidden again.
void BM_DialogPageOf100ControlsShown(benchmark::State& state) {
  const int count = 100;
  for (auto _ : state) {
    // The report, the page and its controls are made anew and destroyed in each iteration, so the
    // time covers building and freeing them as well as showing and hiding the window.
    rp::Report report;
    auto* page = new rp::DialogPage(&report);
    page->SetName(u"Dialog1");
    page->SetBounds(0, 0, 900, 700);
    for (int i = 0; i < count; ++i) {
      rp::DialogControl* c = nullptr;
      // Cycling through five kinds gives 20 of each among the 100 controls. The default case takes
      // the remainder 4, so c is set on every path before it is used below.
      switch (i % 5) {
        case 0:
          c = new rp::EditControl(page);
          break;
        case 1:
          c = new rp::LabelControl(page);
          break;
        case 2: {
          auto* combo = new rp::ComboBoxControl(page);
          combo->Items().SetText(u"one\ntwo\nthree");
          c = combo;
          break;
        }
        case 3:
          c = new rp::CheckBoxControl(page);
          break;
        default: {
          auto* list = new rp::ListBoxControl(page);
          list->Items().SetText(u"a\nb\nc\nd");
          c = list;
          break;
        }
      }
      c->SetName(u"C" + qv::core::IntToStr(i));
      // Ten controls to a row: control 37 lands in column 7 of row 3, at x 626, y 208. The last
      // column ends at 882, inside the page's width of 900.
      c->SetBounds(10 + (i % 10) * 88, 10 + (i / 10) * 66, 80, 21);
    }
    page->Initialize();
    rp::FormOf(*page)->ShowWindow();
    // Lets the events that showing the window has queued be handled before it is hidden, so that
    // their work falls inside the measured time.
    ui::ProcessEvents();
    rp::FormOf(*page)->Hide();
  }
  state.counters["controls"] = count;
}
BENCHMARK(BM_DialogPageOf100ControlsShown)->Unit(benchmark::kMillisecond)->Iterations(5);

// An SQLite file of `rows` customers, written once.
struct LookupData {
  explicit LookupData(int32_t rows) : rows(rows) {
    file = dir.File(u"customers.db");
    qv::platform::data::SQLiteDatabase db;
    db.SetDatabaseName(file);
    db.ExecSQL(u"CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)");
    // One transaction around all the inserts. Without it SQLite would commit each INSERT on its
    // own, and writing 100,000 rows would take far longer.
    db.ExecSQL(u"BEGIN");
    String insert;
    // Ids start at 1 and have no gaps, so each number from 1 to rows is a key that can be looked
    // up.
    for (int32_t i = 1; i <= rows; ++i) {
      insert = u"INSERT INTO customers VALUES (" + qv::core::IntToStr(i) + u", 'Customer " +
               qv::core::IntToStr(i) + u"')";
      db.ExecSQL(insert);
    }
    db.ExecSQL(u"COMMIT");
    db.Close();
  }
  qv::test::TempDir dir;
  String file;
  int32_t rows;
};

// The file is written on the first call and reused afterwards, so the lookup and the sqlite3
// benchmark read the same rows whichever of them runs first.
LookupData& Customers() {
  static LookupData data(qv::bench::Scaled32(100000));
  return data;
}

void BM_LookupWebModelOver100000Rows(benchmark::State& state) {
  LookupData& data = Customers();
  rp::Report report;
  auto* db = new rp::ReportSQLiteDatabase(&report);
  db->SetName(u"DB");
  db->SetDatabaseName(data.file);
  auto* query = new rp::ReportSQLiteQuery(&report);
  query->SetName(u"CustomersQ");
  query->SetUserName(u"Customers");
  query->SetDatabase(db);
  // The same statement that the sqlite3 benchmark runs, so the two times cover the same columns in
  // the same order. A change to one needs the same change in the other.
  query->SQL()->SetText(u"SELECT id, name FROM customers ORDER BY id");
  report.DataSets().Add(query);
  auto* dialog = new rp::DialogPage(&report);
  auto* lookup = new rp::DBLookupComboBox(dialog);
  lookup->SetDataSet(query);
  lookup->SetKeyField(u"id");
  lookup->SetListField(u"name");
  lookup->SetAutoOpenDataSet(true);
  lookup->Activate();
  // A key from the middle of the table: with 100,000 rows it is 50,000, which exists because the
  // ids run from 1 without gaps.
  lookup->SetKeyValue(qv::core::Variant(data.rows / 2));
  rp::WebSelectValueControlModel model;
  for (auto _ : state) {
    lookup->LoadDataToControlModel(model);
    // The same model is filled in each pass, so the count also shows that loading replaces the
    // earlier items. If they were added instead, the second pass would find 200,000 and throw.
    if (model.ValueItems().Count() != data.rows) throw std::runtime_error("rows missing");
  }
  state.counters["rows"] = data.rows;
}
BENCHMARK(BM_LookupWebModelOver100000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer on the same file: sqlite3 writing the same two columns to nowhere.
void BM_Sqlite3ReadsTheRows(benchmark::State& state) {
  const std::string sqlite3 = qv::bench::PeerProgram(state, "sqlite3", "sqlite3");
  // An empty path means there is no program to time, so the function returns before it writes the
  // customers file or enters the loop.
  if (sqlite3.empty()) return;
  LookupData& data = Customers();
  // The shell runs this line, and the single quotes keep paths with spaces and the statement
  // together as single arguments. The measured time includes starting the shell and sqlite3.
  const std::string command = "'" + sqlite3 + "' '" + qv::core::U8(data.file) +
                              "' 'SELECT id, name FROM customers ORDER BY id' > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) throw std::runtime_error("sqlite3 failed");
  state.counters["rows"] = data.rows;
}
BENCHMARK(BM_Sqlite3ReadsTheRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// A list box of 10,000 items drawn, then 1,000 wheel events, each followed by the redraw it
// asks for.
void BM_ListBoxDrawnAndScrolled(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(10000);
  const int32_t wheels = qv::bench::Scaled32(1000);
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  auto* list = new rp::ListBoxView(page);
  list->SetBounds(0, 0, 300, 400);
  std::vector<String> items;
  for (int32_t i = 0; i < count; ++i) items.push_back(u"Item number " + qv::core::IntToStr(i));
  list->SetItems(std::move(items));
  pg::ImageCanvas canvas(320, 420);
  int64_t draws = 0;
  for (auto _ : state) {
    // Back to the top in each pass, so that the final position depends only on this pass's wheel
    // events and can be checked.
    list->SetTopLineIndex(0);
    list->Draw(canvas, 1, 1, 0, 0);
    ++draws;
    rp::InteractiveEventsParams p;
    p.EventSender = rp::EventSenderKind::Preview;
    for (int32_t i = 0; i < wheels; ++i) {
      // Cleared before each event, because the same parameters are passed every time. A true value
      // afterwards then comes from this event, and the list is redrawn only when it asked for
      // that.
      p.Refresh = false;
      list->MouseWheel({}, -120, {10, 10}, p);
      if (p.Refresh) {
        list->Draw(canvas, 1, 1, 0, 0);
        ++draws;
      }
    }
    if (list->TopLineIndex() != wheels / 3) throw std::runtime_error("the list did not scroll");
  }
  state.counters["draws"] = static_cast<double>(draws);
  // A rate divides the draws by the elapsed time and kInvert turns that over, so the counter shows
  // seconds per draw. It includes the time spent handling the wheel events.
  state.counters["time/draw"] = benchmark::Counter(
      static_cast<double>(draws), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ListBoxDrawnAndScrolled)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CheckBoxDraws(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(100000);
  // Made without a parent, so no report or page takes part and the time is that of the setters and
  // the drawing.
  rp::CheckBoxView box(nullptr);
  box.SetBounds(2, 2, 19, 19);
  pg::ImageCanvas canvas(24, 24);
  for (auto _ : state) {
    for (int32_t i = 0; i < count; ++i) {
      // The state and both styles change with each draw, so no draw repeats the settings of the
      // one before. The remainder keeps the style casts within 0 to 3.
      box.SetChecked(i % 2 == 0);
      box.SetCheckStyle(static_cast<rp::CheckStyle>(i % 4));
      box.SetUncheckStyle(static_cast<rp::UncheckStyle>(i % 4));
      box.Draw(canvas, 1, 1, 0, 0);
    }
  }
  state.counters["draws/s"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckBoxDraws)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1,000 pages of 20 rows, each row a list box whose items hold expressions and a combo box.
void BM_ReportOfListsAndCombosPrepared(benchmark::State& state) {
  const int32_t pages = qv::bench::Scaled32(1000);
  // The report needs its engine and its prepared pages registered before PrepareReport can run.
  // This is done once, outside the loop.
  rp::RegisterPreviewPages();
  rp::RegisterReportEngine();
  int32_t prepared = 0;
  for (auto _ : state) {
    // Building the report is left out of the time, and so is freeing it further down. What remains
    // is PrepareReport and reading the page count.
    state.PauseTiming();
    auto report = std::make_unique<rp::Report>();
    auto* page = new rp::ReportPage(report.get());
    page->SetName(u"Page1");
    // 20 rows of 50 units fill a page of A4 with 10 mm margins.
    for (auto set : {&rp::ReportPage::SetLeftMargin, &rp::ReportPage::SetTopMargin,
                     &rp::ReportPage::SetRightMargin, &rp::ReportPage::SetBottomMargin})
      (page->*set)(10);
    auto* md = new rp::MasterData(page);
    md->SetName(u"MD");
    md->SetHeight(50);
    // One row short of full pages: 1,000 pages give 19,999 rows, so the last page holds 19 and the
    // end of the data does not fall exactly on a page's edge.
    md->SetRowCount(pages * 20 - 1);
    auto* list = new rp::ListBoxView(md);
    list->SetName(u"List");
    list->SetBounds(0, 0, 200, 44);
    // The bracketed parts are expressions on the line number, so the item texts have to be worked
    // out again for each row. The third item is plain text.
    list->SetItems({u"Row [Line#]", u"Twice [<Line#> * 2]", u"Third"});
    auto* combo = new rp::ComboBoxView(md);
    combo->SetName(u"Combo");
    combo->SetBounds(220, 0, 200, 20);
    combo->SetItems({u"[Line#]", u"other"});
    combo->SetItemIndex(0);
    state.ResumeTiming();
    if (!report->PrepareReport()) throw std::runtime_error(qv::core::U8(report->Errors().Text()));
    // Read before the reset below, since the prepared pages are reached through the report.
    prepared = report->PreviewPages()->Count();
    state.PauseTiming();
    report.reset();
    state.ResumeTiming();
  }
  state.counters["pages"] = prepared;
}
BENCHMARK(BM_ReportOfListsAndCombosPrepared)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {
// Setup registers the script library and the dialog objects in one place, so the benchmarks above
// create dialog pages and controls without registering them themselves.
[[maybe_unused]] const bool kProgramHooks = qv::bench::SetProgramHooks({
    .Command = nullptr,
    .Setup =
        [] {
          qv::script::library::RegisterScriptLibrary();
          rp::RegisterReportDialogs();
        },
    .Teardown = nullptr,
});
}  // namespace
