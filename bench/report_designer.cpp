// The report designer over a template of 2,000 text objects in 20 bands: opening it,
// selecting all and moving them as one undo step and undoing it, 100 undo and redo steps,
// filling the inspector for a selection of 500, and drawing the page at two zooms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "apps/reports/report_designer_adapter.h"
#include "apps/reports/report_host_registration.h"
#include "bench/support/bench_main.h"
#include "bench/support/short_run.h"
#include "core/strings.h"
#include "platform/ui/views/report_designer_view.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"

namespace {

namespace rp = qv::report;
namespace ui = qv::platform::ui;
using qv::apps::reports::ReportDesignerAdapter;
using qv::core::String;

// 20 bands of 50 pixels, the objects spread over them in rows of ten.
String WriteTemplate(int32_t objects) {
  // Builds the template in a temporary report and returns the path it was saved under. The report
  // is destroyed on return, so the designer works only from the file.
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  page->SetName(u"Page1");
  std::vector<rp::Band*> bands;
  for (int b = 0; b < 20; ++b) {
    auto* band = new rp::MasterData(page);
    band->SetName(u"Band" + qv::core::IntToStr(b));
    // A step of 55 for bands 50 high leaves a gap of 5, so the bands do not overlap: the first
    // starts at 20 and the last at 1065.
    band->SetTop(20 + b * 55);
    band->SetHeight(50);
    bands.push_back(band);
  }
  for (int32_t i = 0; i < objects; ++i) {
    auto* memo = new rp::MemoView(bands[size_t(i % 20)]);
    memo->SetName(u"Text" + qv::core::IntToStr(i));
    // Objects are dealt to the bands in turn, and i / 20 counts the rounds. Object 230 goes to
    // band 10 in round 11, so slot 11 puts it in the second row at x 78, y 25. Slots repeat after
    // 400 objects, so with 2,000 of them five share each place.
    const int slot = (i / 20) % 20;
    memo->SetBounds((slot % 10) * 78, (slot / 10) * 25, 74, 22);
    memo->SetText(u"Text " + qv::core::IntToStr(i));
  }
  const std::string dir = std::filesystem::temp_directory_path() / "qv-bench-report-designer";
  std::filesystem::create_directories(dir);
  const String file = qv::core::U16(dir + "/designer.zrt");
  report.SaveToFile(file);
  return file;
}

// The designer that the benchmarks work on. The constructor registers the host before it asks the
// report for a designer, then loads the saved template through the adapter. It throws if the
// designer is of another type or the file does not load.
struct DesignedReport {
  DesignedReport() {
    qv::apps::reports::RegisterReportHost();
    file = WriteTemplate(qv::bench::Scaled32(2000));
    report = std::make_unique<rp::Report>();
    report->DesignReportInPanel(panel);
    adapter = dynamic_cast<ReportDesignerAdapter*>(report->Designer());
    if (!adapter || !adapter->LoadFile(file)) throw std::runtime_error("the template did not open");
  }
  ~DesignedReport() {
    // The report goes first, while the panel its designer was placed in still exists. The adapter
    // was obtained from the report and must not be used after this.
    report.reset();
    std::filesystem::remove_all(std::filesystem::path(qv::core::U8(file)).parent_path());
  }
  ui::ReportDesignerView& View() { return adapter->View(); }

  ui::Container panel;
  std::unique_ptr<rp::Report> report;
  ReportDesignerAdapter* adapter = nullptr;
  String file;
};

std::unique_ptr<DesignedReport> shared;

// Built on first use, before the caller's timed loop. All the benchmarks here share this one
// designer, so zoom, selection and edits carry over from one to the next.
DesignedReport& Shared() {
  if (!shared) shared = std::make_unique<DesignedReport>();
  return *shared;
}

void BM_OpenTemplate(benchmark::State& state) {
  DesignedReport& r = Shared();
  for (auto _ : state) r.adapter->LoadFile(r.file);
  state.counters["objects"] = static_cast<double>(r.View().Items().size());
}
BENCHMARK(BM_OpenTemplate)->Unit(benchmark::kMillisecond)->Iterations(3);

// Select All, move by a grid step (one undo step), undo; each timed.
void BM_MoveAllAndUndo(benchmark::State& state) {
  DesignedReport& r = Shared();
  double move = 0, undo = 0;
  for (auto _ : state) {
    // Emptying the undo list first makes the check below exact: after the move it must hold one
    // step, whatever earlier passes left there.
    r.View().ClearUndo();
    r.View().SelectAll();
    const auto t0 = std::chrono::steady_clock::now();
    r.View().MoveSelection(8, 0);
    const auto t1 = std::chrono::steady_clock::now();
    if (r.View().UndoCount() != 1) throw std::runtime_error("the move was not one step");
    r.View().Undo();
    const auto t2 = std::chrono::steady_clock::now();
    move += std::chrono::duration<double, std::milli>(t1 - t0).count();
    undo += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["move ms"] = move / n;
  state.counters["undo ms"] = undo / n;
  // Items also lists the 20 bands, so they are taken off to count the text objects.
  state.counters["selected"] = static_cast<double>(r.View().Items().size() - 20);
}
BENCHMARK(BM_MoveAllAndUndo)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100 undo steps and the 100 redo steps after them (ten of each in a short run).
void BM_HundredUndoRedo(benchmark::State& state) {
  DesignedReport& r = Shared();
  const int32_t steps = qv::bench::Scaled32(100);
  for (auto _ : state) {
    // Recording the moves is kept out of the time; only the undo and redo calls are measured.
    state.PauseTiming();
    r.View().ClearUndo();
    const int32_t first = r.adapter->IdOf(r.report->FindObject(u"Text0"));
    for (int i = 0; i < steps; ++i) {
      r.View().SetSelection({first});
      // Moves alternate between 8 right and 8 left, so the object stays near its place however
      // many steps there are. With an even count, such as 100, it ends where it began.
      r.View().MoveSelection(i % 2 ? -8 : 8, 0);
    }
    state.ResumeTiming();
    for (int i = 0; i < steps; ++i) r.View().Undo();
    for (int i = 0; i < steps; ++i) r.View().Redo();
  }
  state.counters["steps"] = 2 * steps;
}
BENCHMARK(BM_HundredUndoRedo)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_InspectorFor500(benchmark::State& state) {
  DesignedReport& r = Shared();
  std::vector<int32_t> ids;
  // Takes the first items that are not bands until the wanted number is reached. The selection is
  // set before the loop, so only the building of the rows is timed.
  for (const ui::DesignerItem& it : r.View().Items())
    if (!it.IsBand && ids.size() < size_t(qv::bench::Scaled32(500))) ids.push_back(it.Id);
  r.View().SetSelection(ids);
  size_t rows = 0;
  for (auto _ : state) rows = r.View().InspectorRows().size();
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["selected"] = static_cast<double>(ids.size());
  // Clears the selection so that the page drawings, which use the same view, do not start with 500
  // objects selected.
  r.View().SetSelection({});
}
BENCHMARK(BM_InspectorFor500)->Unit(benchmark::kMillisecond);

void DrawAt(benchmark::State& state, double zoom) {
  DesignedReport& r = Shared();
  r.View().SetZoom(zoom);
  for (auto _ : state) benchmark::DoNotOptimize(r.View().Render());
  state.counters["objects"] = static_cast<double>(r.View().Items().size());
}
void BM_DrawPageAt100(benchmark::State& state) {
  DrawAt(state, 1);
}
void BM_DrawPageAt200(benchmark::State& state) {
  DrawAt(state, 2);
}
BENCHMARK(BM_DrawPageAt100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPageAt200)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
[[maybe_unused]] const bool kProgramHooks = qv::bench::SetProgramHooks({
    .Command = nullptr,
    .Setup = nullptr,
    .Teardown = [] { shared.reset(); },
});
}  // namespace
