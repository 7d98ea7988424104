// The Web Browser over the real engine: from creating the window to its first page
// loaded (a local HTML file), and navigating 100 local pages in turn. Runs on Qt's
// offscreen platform unless a display is chosen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "apps/webbrowser/form_webbrowser.h"
#include "apps/webbrowser/webbrowser_connector.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/temp_files.h"
#include "tests/support/event_loop.h"

namespace {

using qv::apps::webbrowser::WebBrowserConnector;
using qv::core::String;

// A folder of 100 small pages and a data root, removed at the end.
class Site {
 public:
  Site() {
    root_ = qv::core::U8(qv::core::CreatePrivateTempFolder(u"qvwebbench."));
    for (int i = 0; i < 100; ++i) {
      std::string body = "<html><head><title>Page " + std::to_string(i) + "</title></head><body>";
      for (int p = 0; p < 20; ++p)
        body += "<p>Paragraph " + std::to_string(p) + " of a local page with some text.</p>";
      body += "</body></html>";
      qv::core::WriteFileAtomic(Page(i), body);
    }
  }
  ~Site() { std::filesystem::remove_all(root_); }
  String Page(int i) const { return qv::core::U16(root_ + "/page" + std::to_string(i) + ".html"); }
  String DataRoot() const { return qv::core::U16(root_ + "/data"); }

 private:
  std::string root_;
};

Site& TheSite() {
  static Site site;
  return site;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
  return qv::test::RunEventsUntil(done, timeoutMs, 1);
}

std::unique_ptr<WebBrowserConnector> OpenWindow(const String& start) {
  auto connector = std::make_unique<WebBrowserConnector>();
  connector->HomePage = start;
  connector->FileName = start;
  connector->LocalAppDataRootPath = TheSite().DataRoot();
  connector->ShowForm();
  return connector;
}

// Creating the window, its web view and profile, until the start page has loaded. The
// first window of the process also starts the engine: "first_ms" is its time alone.
void BM_WindowToFirstPage(benchmark::State& state) {
  const String page = TheSite().Page(0);
  bool first = true;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bool loaded = false;
    auto connector = OpenWindow(page);
    auto& view = connector->Window()->EdgeBrowser;
    view.OnNavigationCompleted = [&](bool) { loaded = view.DocumentTitle() == u"Page 0"; };
    if (!WaitUntil([&] { return loaded; })) state.SkipWithError("the page did not load");
    if (first)
      state.counters["first_ms"] =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
    first = false;
    state.PauseTiming();
    connector.reset();
    qv::platform::ui::ProcessEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// 100 local pages opened one after the other in one window, each until it has loaded (ten
// in a short run).
void BM_Navigate100LocalPages(benchmark::State& state) {
  auto connector = OpenWindow(TheSite().Page(0));
  auto& form = *connector->Window();
  int loaded = -1;
  form.EdgeBrowser.OnNavigationCompleted = [&](bool) { ++loaded; };
  WaitUntil([&] { return loaded >= 0; });
  const int pages = qv::bench::Scaled32(100);
  for (auto _ : state) {
    for (int i = 0; i < pages; ++i) {
      loaded = 0;
      form.OpenAddress(TheSite().Page(i));
      if (!WaitUntil([&] { return loaded > 0; })) {
        state.SkipWithError("a page did not load");
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * pages);
}
BENCHMARK(BM_Navigate100LocalPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
