// The PDF viewer on a 3,500-page text PDF that LibreOffice writes: opening with the first
// page shown (beside pdftoppm of that page), scrolling from the first page to the last a
// screen at a time, zooming from 10 to 500 %, 1,000 thumbnails, and 100 pages exported
// to PNG (beside pdftoppm -png and mutool draw of the same pages, with QV_BENCH_PEERS=1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/viewer/background_service.h"
#include "pdf/viewer/page_export.h"
#include "pdf/viewer/render_cache.h"
#include "pdf/viewer/thumbnail_viewer.h"
#include "pdf/viewer/viewer_control.h"
#include "pdf/viewer/viewer_document_state.h"
#include "platform/threading/ui_thread.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// The count is given as it stands, not through Scaled32 as the other counts in this namespace are.
// The zoom benchmark jumps to page index 1750 and relies on a document of this length.
std::string ViewerBenchFile() {
  return bench::LibreOfficeDocumentPath(3500);
}

// Counts the tasks a renderer's service finished and cancelled.
struct TaskCounter {
  int64_t Completed = 0;
  int64_t Cancelled = 0;
  // The handlers already set on the service are copied and called after counting, so the renderer
  // still receives its bitmaps and cancellations. The new handlers hold the address of this
  // counter and write into this very object. Attaching the same counter twice would count each
  // task twice.
  void Attach(PDFDocumentViewerCustomRenderer* renderer) {
    auto* async = dynamic_cast<PDFDocumentViewerAsyncRenderer*>(renderer);
    // A renderer that does not work asynchronously has no service to listen to, and both counts
    // stay at zero.
    if (!async) return;
    PDFBackgroundService& service = async->Service();
    auto complete = service.OnRenderingCompleteShared;
    auto cancel = service.OnRenderingCanceled;
    service.OnRenderingCompleteShared =
        [this, complete](int32_t page, const PDFSharedBitmap& bitmap, float factor) {
          ++Completed;
          complete(page, bitmap, factor);
        };
    service.OnRenderingCanceled = [this, cancel](int32_t page, float factor) {
      ++Cancelled;
      cancel(page, factor);
    };
  }
};

// Ticks the renderer until it has nothing queued or running.
void SettleViewer(ManualTimerClock& clock, PDFDocumentCustomViewer& viewer) {
  // The number of rounds bounds the wait. A renderer that never comes to rest ends the loop after
  // 100,000 rounds, and the caller gets no sign of it.
  for (int i = 0; i < 100000; ++i) {
    // The viewers take their timers from this manual clock, so their timers do not move unless it
    // is advanced. The clock goes first, then the UI thread handles what has been posted to it,
    // and only then is the state checked.
    clock.Advance(10);
    platform::threading::PumpUiThread(std::chrono::milliseconds(1));
    auto* async = dynamic_cast<PDFDocumentViewerAsyncRenderer*>(viewer.Renderer());
    // An empty queue is not enough for an asynchronous renderer, because tasks taken from the
    // queue may still be running or waiting in the service. For other renderers the queue alone
    // decides.
    if (viewer.Renderer()->Queue().empty() &&
        (!async || (async->ActiveTaskCount() == 0 && async->Service().PendingCount() == 0)))
      return;
  }
}

// Reading from bytes already in memory keeps the disk out of the measured load.
void LoadViewer(PDFCustomViewer& viewer, const std::string& bytes) {
  core::MemoryStream stream(bytes.data(), bytes.size());
  viewer.LoadFromStream(stream);
}

void BM_OpenWithTheFirstPageShown(benchmark::State& state) {
  const std::string path = ViewerBenchFile();
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const std::string bytes = test::ReadFile(core::U16(path));
  double loading = 0;
  // Clock and viewer are held by pointers outside the loop so that they can be destroyed at a
  // chosen moment, with the timer paused. The clock is created before the viewer because the
  // viewer's constructor needs its factory.
  std::unique_ptr<ManualTimerClock> clock;
  std::unique_ptr<PDFCustomViewer> viewer;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    clock = std::make_unique<ManualTimerClock>();
    viewer = std::make_unique<PDFCustomViewer>(clock->Factory());
    viewer->SetClientSize({1280, 1024});
    LoadViewer(*viewer, bytes);
    loading +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // This waits for page 0 alone, where SettleViewer would go on until the renderer has nothing
    // left to do. The clock and the UI thread have to be moved by hand here too, or the page would
    // not get rendered.
    while (!viewer->Renderer()->Storage().HasValidBitmap(0, 1)) {
      clock->Advance(10);
      platform::threading::PumpUiThread(std::chrono::milliseconds(1));
    }
    // Closing the document is not part of opening it.
    state.PauseTiming();
    // The viewer goes before the clock that its timers come from.
    viewer.reset();
    clock.reset();
    state.ResumeTiming();
  }
  // The share of the load and layout, before the first page is rendered.
  state.counters["load_ms"] = loading / double(state.iterations());
}
// Seven runs each, compared by their medians: one cold start or a busy moment of the
// machine does not decide the ratio.
BENCHMARK(BM_OpenWithTheFirstPageShown)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// The document's own load of the same file, for the share of it in opening the viewer.
void BM_DocumentLoadAlone(benchmark::State& state) {
  const std::string path = ViewerBenchFile();
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const std::string bytes = test::ReadFile(core::U16(path));
  std::unique_ptr<PDFDocument> document;
  for (auto _ : state) {
    // Only creating the document and reading it are timed, which makes the result comparable with
    // load_ms of the viewer benchmark; that figure holds the creation of the viewer and its layout
    // in addition.
    document = std::make_unique<PDFDocument>();
    core::MemoryStream stream(bytes.data(), bytes.size());
    document->LoadFromStream(stream);
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DocumentLoadAlone)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_PdftoppmFirstPage(benchmark::State& state) {
  const std::string pdftoppm = bench::PeerProgram(state, "pdftoppm", "pdftoppm");
  if (pdftoppm.empty()) return;
  const std::string path = ViewerBenchFile();
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  for (auto _ : state) {
    std::string log;
    // Without an output name pdftoppm writes the picture to standard output, and the shell is
    // there to send it to /dev/null. So no PNG is encoded and no file is written, but the start of
    // the shell is in the time. The single quotes keep paths with spaces in one piece.
    test::RunProgram({"sh", "-c", "'" + pdftoppm + "' -f 1 -l 1 -r 96 '" + path + "' > /dev/null"},
                     log);
  }
}
BENCHMARK(BM_PdftoppmFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_ScrollFromTheFirstPageToTheLast(benchmark::State& state) {
  const std::string path = ViewerBenchFile();
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const std::string bytes = test::ReadFile(core::U16(path));
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({1280, 1024});
  LoadViewer(viewer, bytes);
  // The first screen is finished before the counter is attached, so its tasks are not among those
  // reported.
  SettleViewer(clock, viewer);
  TaskCounter counter;
  counter.Attach(viewer.Renderer());
  int64_t steps = 0;
  for (auto _ : state) {
    viewer.SetScrollPosition({0, 0});
    SettleViewer(clock, viewer);
    // Each step starts from the position the viewer reports, not from a sum kept here, and moves
    // down by one client height.
    while (viewer.ScrollPosition().Y < viewer.MaxScrollPosition().Y) {
      viewer.SetScrollPosition({0, viewer.ScrollPosition().Y + viewer.ClientSize().Height});
      // A step gets one tick and one pump and does not wait for its pages. Rendering can therefore
      // fall behind the scrolling, as it does for a user who scrolls quickly, and the counts of
      // completed and cancelled tasks show how the renderer copes.
      clock.Advance(10);
      platform::threading::PumpUiThread();
      ++steps;
      // In a short run the pass ends after step 301, the first one above 300.
      if (bench::ShortRun() && steps > 300) break;
    }
    // What is still queued at the end is rendered inside the measured time, so it is also part of
    // the time per step.
    SettleViewer(clock, viewer);
  }
  state.counters["steps"] = double(steps);
  // The rate is steps over time, and inverting it gives seconds per step: 1,000 steps in 5 seconds
  // give 0.005, which is 5 ms.
  state.counters["ms_per_step"] =
      benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["tasks_completed"] = double(counter.Completed);
  state.counters["tasks_cancelled"] = double(counter.Cancelled);
}
BENCHMARK(BM_ScrollFromTheFirstPageToTheLast)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ZoomFrom10To500(benchmark::State& state) {
  const std::string path = ViewerBenchFile();
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const std::string bytes = test::ReadFile(core::U16(path));
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({1280, 1024});
  LoadViewer(viewer, bytes);
  // The middle of the document is the starting point, so there are pages on both sides of the
  // current one while zooming.
  viewer.SetCurrentPageIndex(1750);
  SettleViewer(clock, viewer);
  for (auto _ : state) {
    // This makes 50 zoom changes. Between them only the clock moves; the UI thread is not pumped
    // until the viewer settles after the last change.
    for (int32_t zoom = 10; zoom <= 500; zoom += 10) {
      viewer.SetZoomFactor(zoom);
      clock.Advance(10);
    }
    clock.Advance(200);
    SettleViewer(clock, viewer);
    // The jump back measures the other extreme, where many more pages fit into the window than at
    // 500.
    viewer.SetZoomFactor(10);
    SettleViewer(clock, viewer);
  }
}
BENCHMARK(BM_ZoomFrom10To500)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_1000Thumbnails(benchmark::State& state) {
  const std::string path = ViewerBenchFile();
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const std::string bytes = test::ReadFile(core::U16(path));
  const int32_t count = bench::Scaled32(1000, 10);
  int64_t rendered = 0;
  for (auto _ : state) {
    ManualTimerClock clock;
    PDFCustomViewer viewer(clock.Factory());
    // Viewer and thumbnails are built anew in each iteration, so the load of the document is part
    // of the time.
    LoadViewer(viewer, bytes);
    PDFDocumentPageThumbnailViewer thumbnails(clock.Factory());
    thumbnails.SetClientSize({360, 1000});
    thumbnails.SetDocument(&viewer.ViewerDocument());
    TaskCounter counter;
    counter.Attach(thumbnails.Renderer());
    // Each round finishes the current screen, scrolls down by one client height and finishes that
    // one. The target is checked once per round, so the reported number can be higher than asked
    // for.
    while (counter.Completed < count) {
      SettleViewer(clock, thumbnails);
      const int64_t before = counter.Completed;
      thumbnails.SetScrollPosition(
          {0, thumbnails.ScrollPosition().Y + thumbnails.ClientSize().Height});
      SettleViewer(clock, thumbnails);
      // A scroll that completed no further task means there is nothing more to render, for
      // instance at the end of the document. Without this exit a document with too few pages would
      // loop forever.
      if (counter.Completed == before) break;
    }
    rendered = counter.Completed;
    // The thumbnails were given a pointer to the viewer's document state, so they let go of it
    // while the viewer still exists.
    thumbnails.SetDocument(nullptr);
  }
  state.counters["thumbnails"] = double(rendered);
}
BENCHMARK(BM_1000Thumbnails)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bytes of the files in `folder`.
uintmax_t FolderBytes(const std::string& folder) {
  uintmax_t bytes = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file()) bytes += entry.file_size();
  return bytes;
}

// Written by the export benchmark and read by PeerPngPages. Benchmarks run in the order they are
// registered, so the export has to stay above its peers. The value remains 0 if the export was
// filtered out of the run.
double exportPngSeconds = 0;

void BM_Export100PagesToPng(benchmark::State& state) {
  const std::string path = ViewerBenchFile();
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const std::string bytes = test::ReadFile(core::U16(path));
  const int32_t count = bench::Scaled32(100, 10);
  PDFDocument source;
  core::MemoryStream stream(bytes.data(), bytes.size());
  source.LoadFromStream(stream);
  // The first pages as a document of their own, so that the export writes just them.
  PDFDocument document;
  std::vector<int32_t> indexes;
  // Page indexes count from 0, so 100 pages are the indexes 0 to 99, the same pages that the peers
  // are asked for as 1 to 100.
  for (int32_t i = 0; i < count; ++i) indexes.push_back(i);
  document.ClonePages(source, indexes, 0, false);
  test::TempDir dir;
  for (auto _ : state) {
    // The loop is timed by hand as well, because the peers need the duration as a plain number. It
    // is assigned and not added, so the last iteration counts.
    const auto start = std::chrono::steady_clock::now();
    PDFDocumentExport::ExportToBitmaps(document, dir.File(u"png"), u"p", 1,
                                       PDFRotationAngle::Angle0);
    exportPngSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["pages"] = count;
  // The PNG files have a folder of their own, so nothing else is in the sum. A KB is 1,000 bytes
  // here.
  state.counters["KB"] = static_cast<double>(FolderBytes(core::U8(dir.File(u"png")))) / 1e3;
}
BENCHMARK(BM_Export100PagesToPng)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peers write the same pages as PNG files at the same resolution; "times_ours" is the
// peer's time over the export's above.
void PeerPngPages(benchmark::State& state, const std::string& program,
                  const std::vector<std::string>& arguments, const test::TempDir& dir) {
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::string log;
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    test::RunProgram(argv, log);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // With 6 seconds for the peer and 2 for the export the ratio is 3, so values above 1 mean that
  // the export was faster. Without an export time the counter is left out, which also avoids a
  // division by zero.
  if (exportPngSeconds > 0) state.counters["times_ours"] = seconds / exportPngSeconds;
  // The sum covers files lying directly in the folder, so the arguments must send the peer's
  // output there.
  state.counters["KB"] = static_cast<double>(FolderBytes(core::U8(dir.Path()))) / 1e3;
}

void BM_PdftoppmPngOfTheSamePages(benchmark::State& state) {
  const std::string pdftoppm = bench::PeerProgram(state, "pdftoppm", "pdftoppm -png");
  if (pdftoppm.empty()) return;
  const std::string path = ViewerBenchFile();
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const int32_t count = bench::Scaled32(100, 10);
  test::TempDir dir;
  // The peer opens the full document and picks its pages by number, while the export above works
  // on a document already cut down to them.
  PeerPngPages(
      state, pdftoppm,
      {"-png", "-r", "96", "-f", "1", "-l", std::to_string(count), path, core::U8(dir.File(u"p"))},
      dir);
}
BENCHMARK(BM_PdftoppmPngOfTheSamePages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MutoolDrawPngOfTheSamePages(benchmark::State& state) {
  const std::string mutool = bench::PeerProgram(state, "mutool", "mutool draw");
  if (mutool.empty()) return;
  const std::string path = ViewerBenchFile();
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const int32_t count = bench::Scaled32(100, 10);
  test::TempDir dir;
  // mutool replaces %d by the page number, so each page gets its own file. The page range comes
  // last, after the path of the document.
  PeerPngPages(state, mutool,
               {"draw", "-q", "-r", "96", "-o", core::U8(dir.File(u"page%d.png")), path,
                "1-" + std::to_string(count)},
               dir);
}
BENCHMARK(BM_MutoolDrawPngOfTheSamePages)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qv::pdf
