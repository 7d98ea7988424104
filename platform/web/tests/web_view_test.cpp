// The browser control on the real engine, against a local HTTP server: script results as
// JSON, the navigation events (typed, redirected, cancelled, frames, failed), the profile
// that each data folder keeps apart, page captures written to a file, and the filter of
// resource requests.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "platform/ui/qt_bridge.h"
#include "platform/web/web_view.h"
#include "tests/support/event_loop.h"
#include "tests/support/http_test_server.h"
#include "tests/support/temp_dir.h"

namespace qv::platform::web {
namespace {

using qv::test::HttpTestServer;

// The engine's work arrives through the event loop.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
  return qv::test::RunEventsUntil(done, timeoutMs);
}

class WebViewTest : public ::testing::Test {
 protected:
  qv::test::TempDir dir;
  std::mutex mutex;
  std::vector<std::string> served;
  HttpTestServer server{
      [this](const HttpTestServer::Request& r, HttpTestServer::Connection& c) { Serve(r, c); }};

  void Serve(const HttpTestServer::Request& r, HttpTestServer::Connection& c) {
    {
      std::lock_guard lock(mutex);
      served.push_back(r.Target);
    }
    const std::string& t = r.Target;
    const auto page = [&](std::string_view title, std::string_view body = {}) {
      c.Send(HttpTestServer::Response(200, "text/html",
                                      "<html><head><title>" + std::string(title) +
                                          "</title></head><body>" + std::string(body) +
                                          "</body></html>"));
    };
    if (t == "/one" || t == "/two" || t == "/three") return page(t.substr(1));
    if (t == "/redirect")
      return (void)c.Send(HttpTestServer::Response(302, "text/html", "",
                                                   "Location: " + server.Url("/two") + "\r\n"));
    if (t == "/frames") return page("frames", "<iframe src='/one'></iframe>");
    if (t == "/mixed") return page("mixed", "<img src='/pic.gif'><script src='/code.js'></script>");
    if (t == "/code.js")
      return (void)c.Send(HttpTestServer::Response(200, "text/javascript", "var loaded = 1;"));
    if (t == "/pic.gif")
      return (void)c.Send(HttpTestServer::Response(
          200, "image/gif", std::string_view("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)));
    c.Send(HttpTestServer::Response(404, "text/plain", "none"));
  }
  bool WasServed(std::string_view target) {
    std::lock_guard lock(mutex);
    for (const std::string& t : served)
      if (t == target) return true;
    return false;
  }
  core::String Url(std::string_view path) const { return core::U16(server.Url(path)); }

  // A shown view with a profile in `folder` (in memory when empty).
  std::unique_ptr<WebView> View(const core::String& folder = {}) {
    auto view = std::make_unique<WebView>();
    view->SetUserDataFolder(folder);
    view->SetSize(320, 240);
    view->Show();
    return view;
  }
  bool Open(WebView& view, const core::String& url, std::string_view title) {
    view.Navigate(url);
    return RunUntil([&] { return view.DocumentTitle() == core::U16(title); });
  }
  // The script's result as JSON; "<none>" when none came.
  static core::String Eval(WebView& view, core::StringView code) {
    auto result = std::make_shared<std::optional<core::String>>();
    view.OnExecuteScript = [result](int32_t code, const core::String& json) {
      *result = code == 0 ? json : u"<failed>";
    };
    view.ExecuteScript(code);
    RunUntil([&] { return result->has_value(); });
    view.OnExecuteScript = nullptr;
    return result->value_or(u"<none>");
  }
};

TEST_F(WebViewTest, ScriptResultsComeBackAsJson) {
  auto view = View();
  view->NavigateToString(u"<html><head><title>T</title></head><body>x</body></html>");
  ASSERT_TRUE(RunUntil([&] { return view->DocumentTitle() == u"T"; }));
  EXPECT_EQ(view->LocationURL(), u"about:blank");
  const struct {
    const char16_t* Code;
    const char16_t* Json;
  } cases[] = {
      {u"1 + 1", u"2"},
      {u"1.5", u"1.5"},
      {u"'a\"b\\\\c'", u"\"a\\\"b\\\\c\""},
      {u"'\u00e9\u20ac\U0001F600'", u"\"\u00e9\u20ac\U0001F600\""},
      {u"[1, 'x', true, null]", u"[1,\"x\",true,null]"},
      {u"({a: 1, b: [2]})", u"{\"a\":1,\"b\":[2]}"},
      {u"undefined", u"null"},
      {u"document.title", u"\"T\""},
  };
  for (const auto& c : cases) EXPECT_EQ(core::U8(Eval(*view, c.Code)), core::U8(c.Json));
}

TEST_F(WebViewTest, NavigationsReportTypedRedirectedCancelledFrameAndFailedLoads) {
  auto view = View();
  std::vector<NavigationStartingArgs> pages, frames;
  std::vector<bool> completed;
  view->OnNavigationStarting = [&](NavigationStartingArgs& a) {
    pages.push_back(a);
    if (a.Uri.find(u"/three") != core::String::npos) a.Cancel = true;
  };
  view->OnFrameNavigationStarting = [&](NavigationStartingArgs& a) { frames.push_back(a); };
  view->OnNavigationCompleted = [&](bool ok) { completed.push_back(ok); };

  ASSERT_TRUE(Open(*view, Url("/one"), "one"));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Uri, Url("/one"));
  EXPECT_TRUE(pages[0].IsUserInitiated);
  EXPECT_FALSE(pages[0].IsRedirected);
  ASSERT_TRUE(RunUntil([&] { return !completed.empty(); }));
  EXPECT_TRUE(completed.back());

  pages.clear();
  ASSERT_TRUE(Open(*view, Url("/redirect"), "two"));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_FALSE(pages[0].IsRedirected);
  EXPECT_EQ(pages[1].Uri, Url("/two"));
  EXPECT_TRUE(pages[1].IsRedirected);
  EXPECT_TRUE(view->CanGoBack());

  // A cancelled navigation fetches nothing and leaves the page as it was.
  view->Navigate(Url("/three"));
  ASSERT_TRUE(RunUntil([&] { return pages.size() == 3; }));
  RunUntil([] { return false; }, 300);
  EXPECT_FALSE(WasServed("/three"));
  EXPECT_EQ(view->LocationURL(), Url("/two"));
  EXPECT_EQ(view->DocumentTitle(), u"two");

  // A frame's navigation goes to the frames' event only.
  pages.clear();
  completed.clear();
  ASSERT_TRUE(Open(*view, Url("/frames"), "frames"));
  ASSERT_TRUE(RunUntil([&] { return !frames.empty() && !completed.empty(); }));
  EXPECT_TRUE(completed.back());
  EXPECT_EQ(frames[0].Uri, Url("/one"));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Uri, Url("/frames"));

  // An address nobody answers completes, unsuccessfully.
  completed.clear();
  int closedPort = 0;
  {
    HttpTestServer gone{[](const HttpTestServer::Request&, HttpTestServer::Connection&) {}};
    closedPort = gone.Port();
  }
  view->Navigate(core::U16("http://127.0.0.1:" + std::to_string(closedPort) + "/"));
  ASSERT_TRUE(RunUntil([&] { return !completed.empty(); }));
  EXPECT_FALSE(completed.back());
}

bool HoldsFiles(const core::String& folder) {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(core::U8(folder), error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->is_regular_file()) return true;
  return false;
}

TEST_F(WebViewTest, ViewsOfOneDataFolderShareSiteStorageAndOthersDoNot) {
  const core::String folder = dir.File(u"profile-a");
  auto first = View(folder);
  auto second = View(folder);
  auto other = View(dir.File(u"profile-b"));
  auto memory = View();
  for (WebView* v : {first.get(), second.get(), other.get(), memory.get()})
    ASSERT_TRUE(Open(*v, Url("/one"), "one"));
  EXPECT_EQ(Eval(*first, u"localStorage.setItem('kept', 'yes'); 'set'"), u"\"set\"");
  EXPECT_EQ(Eval(*second, u"localStorage.getItem('kept')"), u"\"yes\"");
  EXPECT_EQ(Eval(*other, u"localStorage.getItem('kept')"), u"null");
  EXPECT_EQ(Eval(*memory, u"localStorage.getItem('kept')"), u"null");
  first.reset();
  second.reset();
  other.reset();
  memory.reset();
  // The profile's data stay in its folder.
  EXPECT_TRUE(HoldsFiles(folder));
}

TEST_F(WebViewTest, CapturesWriteWhatThePageShowsAsPng) {
  auto view = View();
  std::vector<bool> results;
  view->OnCapturePreviewCompleted = [&](bool ok) { results.push_back(ok); };
  const core::String shot = dir.File(u"shots/page.png");
  EXPECT_FALSE(view->CapturePreview(shot));  // no engine view yet
  view->NavigateToString(
      u"<html><head><title>red</title></head><body style='margin:0;background:#ff0000'>"
      u"</body></html>");
  ASSERT_TRUE(RunUntil([&] { return view->DocumentTitle() == u"red"; }));
  core::ForceDirectories(dir.File(u"shots"));
  // The page paints after it loads: captures are taken until one shows it.
  QImage image;
  ASSERT_TRUE(RunUntil([&] {
    if (!view->CapturePreview(shot)) return false;
    image = QImage(ui::ToQString(shot));
    return !image.isNull() && image.pixel(image.width() / 2, image.height() / 2) == 0xFFFF0000u;
  }));
  EXPECT_EQ(image.width(), 320);
  EXPECT_EQ(image.height(), 240);
  ASSERT_GE(results.size(), 2u);
  EXPECT_FALSE(results.front());
  EXPECT_TRUE(results.back());
  // A file that cannot be written is a failed capture.
  EXPECT_FALSE(view->CapturePreview(dir.File(u"missing/folder/page.png")));
  EXPECT_FALSE(results.back());
}

TEST_F(WebViewTest, OnlyFilteredRequestKindsReachTheHandlerAndBlockedOnesAreNotFetched) {
  auto view = View();
  std::vector<WebResourceRequestedArgs> requests;
  view->AddWebResourceRequestedFilter(WebResourceContext::Image);
  view->OnWebResourceRequested = [&](WebResourceRequestedArgs& a) {
    requests.push_back(a);
    a.Block = true;
  };
  ASSERT_TRUE(Open(*view, Url("/mixed"), "mixed"));
  // The script after the picture runs: other kinds of request pass unfiltered.
  EXPECT_TRUE(
      RunUntil([&] { return Eval(*view, u"typeof loaded === 'undefined' ? 0 : loaded") == u"1"; }));
  ASSERT_TRUE(RunUntil([&] { return !requests.empty(); }));
  for (const WebResourceRequestedArgs& r : requests)
    EXPECT_EQ(r.ResourceContext, WebResourceContext::Image) << core::U8(r.Uri);
  EXPECT_EQ(requests[0].Uri, Url("/pic.gif"));
  EXPECT_TRUE(WasServed("/code.js"));
  EXPECT_FALSE(WasServed("/pic.gif"));
}

}  // namespace
}  // namespace qv::platform::web
