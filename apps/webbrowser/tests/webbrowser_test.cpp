// The Web Browser window over the real web view, against a local HTTP server only (host
// names below ".localhost" reach it without a name server), with dialogs answered by the
// test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include "apps/webbrowser/form_webbrowser.h"
#include "apps/webbrowser/web_addresses.h"
#include "apps/webbrowser/webbrowser_connector.h"
#include "core/file_utils.h"
#include "core/text_file.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/message_dialog.h"
#include "tests/support/event_loop.h"
#include "tests/support/http_test_server.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::webbrowser {
namespace {

namespace ui = platform::ui;
using core::String;
using core::StringView;
using qv::test::HttpTestServer;

TEST(WebAddresses, GoPrefixesTextWithoutASchemeOnly) {
  struct Case {
    const char16_t* typed;
    const char16_t* opened;
  } cases[] = {
      {u"example.com/a", u"http://example.com/a"},
      {u"localhost:8080", u"http://localhost:8080"},
      {u"  httpbin.org ", u"http://httpbin.org"},
      {u"http://example.com", u"http://example.com"},
      {u"HTTP://Example.com", u"HTTP://Example.com"},
      {u"https://example.com", u"https://example.com"},
      {u"file:///tmp/a.html", u"file:///tmp/a.html"},
      {u"ftp://host/x", u"ftp://host/x"},
      {u"about:blank", u"about:blank"},
      {u"data:text/html,x", u"data:text/html,x"},
      {u"javascript:alert(1)", u"http://javascript:alert(1)"},
      // An absolute path is a local file, its characters escaped as a file address.
      {u"/tmp/pages/one.html", u"file:///tmp/pages/one.html"},
      {u" /tmp/my page#1.html ", u"file:///tmp/my%20page%231.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddressForGo(c.typed), c.opened) << core::U8(c.typed);
}

TEST(WebAddresses, BlockedHostsAreSuffixesOfTheLowerCasedHost) {
  const String domains[] = {u"blocked.example", u""};
  struct Case {
    const char16_t* address;
    bool blocked;
  } cases[] = {
      {u"http://blocked.example/", true},
      {u"https://www.Blocked.Example:8443/page", true},
      {u"http://sub.blocked.example./x", true},  // written with its final dot
      {u"http://user@deep.sub.blocked.example/", true},
      {u"http://blocked.example.other.test/", false},  // the domain in the middle
      {u"http://example/", false},
      {u"about:blank", false},
      {u"data:text/html,blocked.example", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsBlockedHost(c.address, domains), c.blocked) << core::U8(c.address);
}

TEST(WebAddresses, ShortcutsOpenWebFileAndBlankAddressesOnly) {
  for (const char16_t* ok : {u"http://a", u"HTTPS://a", u"file:///tmp/x.html", u"about:blank"})
    EXPECT_TRUE(IsShortcutAddressAllowed(ok)) << core::U8(ok);
  for (const char16_t* refused : {u"javascript:alert(1)", u"JavaScript:x", u"data:text/html,x",
                                  u"vbscript:x", u"/etc/passwd", u"", u"chrome://crash"})
    EXPECT_FALSE(IsShortcutAddressAllowed(refused)) << core::U8(refused);
}

TEST(WebAddresses, ShortcutFilesGiveTheirUrlKey) {
  qv::test::TempDir dir;
  EXPECT_EQ(GetUrlFromShortcutFile(
                dir.Write(u"a.url", "\xEF\xBB\xBF[InternetShortcut]\r\nURL=http://a/b\r\n")),
            u"http://a/b");
  EXPECT_EQ(GetUrlFromShortcutFile(dir.Write(u"b.url", "[Other]\nURL=http://x\n")), u"");
  EXPECT_EQ(GetUrlFromShortcutFile(dir.File(u"missing.url")), u"");
  EXPECT_EQ(GetUrlFromShortcutFile(dir.Write(u"big.url", std::string(200000, 'x'))), u"");
}

// Whether a message dialog with this title and message was shown.
bool Has(const test::MessageDialogRecorder& dialogs, StringView title, StringView message) {
  for (const auto& r : dialogs.Requests)
    if (r.title == title && r.message == message) return true;
  return false;
}

class FileDialogs : public ui::FileDialogPresenter {
 public:
  FileDialogs() { old_ = ui::SetFileDialogPresenter(this); }
  ~FileDialogs() override { ui::SetFileDialogPresenter(old_); }
  String PresentOpen(const ui::OpenDialogRequest&) override { return {}; }
  ui::SaveDialogAnswer PresentSave(const ui::SaveDialogRequest& r) override {
    requests.push_back(r);
    return {saveAs, 1};
  }
  String saveAs;
  std::vector<ui::SaveDialogRequest> requests;

 private:
  ui::FileDialogPresenter* old_;
};

// The engine's own work arrives through the event loop, so it must keep running.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
  return qv::test::RunEventsUntil(done, timeoutMs);
}

constexpr char kPicture[] = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";

class WebBrowserTest : public ::testing::Test {
 protected:
  qv::test::TempDir dir;
  qv::test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  qv::test::ScopedEnv home{"HOME", core::U8(dir.File(u"home")).c_str()};
  test::MessageDialogRecorder dialogs;
  FileDialogs files;
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> served;  // host, target
  HttpTestServer server{
      [this](const HttpTestServer::Request& r, HttpTestServer::Connection& c) { Serve(r, c); }};
  std::unique_ptr<WebBrowserConnector> connector;
  FormWebBrowser* form = nullptr;

  ~WebBrowserTest() override {
    connector.reset();
    ui::ProcessEvents();
  }

  std::string Port() const { return std::to_string(server.Port()); }
  String Url(std::string_view path, std::string_view host = "127.0.0.1") const {
    return core::U16("http://" + std::string(host) + ":" + Port() + std::string(path));
  }
  String DataRoot() const { return dir.File(u"data/apps/qvwebbrowser"); }

  void Serve(const HttpTestServer::Request& r, HttpTestServer::Connection& c) {
    {
      std::lock_guard lock(mutex);
      served.emplace_back(r.Header("Host"), r.Target);
    }
    const std::string& t = r.Target;
    auto page = [&](std::string_view title, std::string_view body = {}) {
      c.Send(HttpTestServer::Response(200, "text/html",
                                      "<html><head><title>" + std::string(title) +
                                          "</title></head><body>" + std::string(body) +
                                          "</body></html>"));
    };
    if (t == "/one") return page("One");
    if (t == "/two") return page("Two");
    if (t == "/images") return page("Images", "<img src='/pic1.gif'><img src='/pic2.gif'>");
    if (t.starts_with("/pic"))
      return (void)c.Send(
          HttpTestServer::Response(200, "image/gif", {kPicture, sizeof kPicture - 1}));
    if (t == "/frames")
      return page("Frames", "<iframe src='http://sub.blocked.localhost:" + Port() +
                                "/inner'></iframe><iframe src='/open-frame'></iframe>");
    if (t == "/open-frame") return page("Frame");
    // A pop-up its script opens as it loads, before the link can be clicked.
    if (t == "/links")
      return page("Links",
                  "<script>window.open('/popup')</script>"
                  "<a id='blank' href='/two' target='_blank' style='display:block;width:300px;"
                  "height:60px'>new window</a>");
    if (t == "/redirect")
      return (void)c.Send(HttpTestServer::Response(
          302, "text/html", "", "Location: http://sub.blocked.localhost:" + Port() + "/after\r\n"));
    c.Send(HttpTestServer::Response(404, "text/plain", "none"));
  }
  bool WasServed(std::string_view hostPart, std::string_view target) {
    std::lock_guard lock(mutex);
    for (const auto& [h, t] : served)
      if (h.find(hostPart) != std::string::npos && t == target) return true;
    return false;
  }
  bool ServedAnyHost(std::string_view hostPart) {
    std::lock_guard lock(mutex);
    for (const auto& [h, t] : served)
      if (h.find(hostPart) != std::string::npos) return true;
    return false;
  }

  void WriteSettings(std::string_view lines) {
    dir.Write(u"data/apps/qvwebbrowser/data/settings.ini", "[app]\r\n" + std::string(lines));
  }

  // Opens the window as the shell does, with `start` as its start address and file; in
  // `tab` (a page of a shown window) as the suite's tabs hold it.
  FormWebBrowser& Start(const String& start = {}, bool readOnly = false,
                        ui::Container* tab = nullptr) {
    connector = std::make_unique<WebBrowserConnector>();
    if (tab) connector->SetFormParent(tab);
    connector->HomePage = start;
    connector->FileName = start;
    connector->RootPath = dir.File(u"program");
    connector->LocalAppDataRootPath = DataRoot();
    connector->ReadOnlyMode = readOnly;
    connector->ShowForm();
    form = connector->Window();
    EXPECT_TRUE(WaitUntil([&] { return form->EdgeBrowser.WebViewCreated(); }));
    return *form;
  }
  bool WaitForTitle(StringView title) {
    return WaitUntil([&] { return form->EdgeBrowser.DocumentTitle() == title; });
  }
  // Types an address into the address box and presses Enter.
  void Type(const String& text) {
    form->EditAddress.SetText(text);
    QTest::keyClick(ui::NativeWidget(form->EditAddress), Qt::Key_Return);
  }
  // Runs script in the page and returns its result as JSON ("<no result>" when none
  // came within the time, as when the page changed meanwhile).
  String Eval(StringView code, int timeoutMs = 20000) {
    auto old = form->EdgeBrowser.OnExecuteScript;
    auto result = std::make_shared<std::optional<String>>();
    form->EdgeBrowser.OnExecuteScript = [result](int32_t, const String& json) { *result = json; };
    form->EdgeBrowser.ExecuteScript(code);
    WaitUntil([&] { return result->has_value(); }, timeoutMs);
    form->EdgeBrowser.OnExecuteScript = old;
    return result->value_or(u"<no result>");
  }
  // Clicks the page at a point of the view with the mouse, as the user does, until `done`
  // (a page just loaded may not take input at once).
  bool ClickPageUntil(int x, int y, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      QWidget* view = nullptr;
      for (QWidget* w : ui::NativeWidget(form->EdgeBrowser)->findChildren<QWidget*>())
        if (w->focusProxy()) view = w->focusProxy();
      if (!view) return false;
      QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(x, y));
      if (WaitUntil(done, 3000)) return true;
    }
    return false;
  }
  // Waits until the page is the inline page `html`; says what it saw when it is not.
  ::testing::AssertionResult WaitForBody(StringView html) {
    const String expected = u"\"" + String(html) + u"\"";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    String address, body;
    while (std::chrono::steady_clock::now() < end) {
      address = form->EdgeBrowser.LocationURL();
      if (address == u"about:blank") {
        body = Eval(u"document.body ? document.body.innerHTML : ''", 1000);
        if (body == expected) return ::testing::AssertionSuccess();
      }
      WaitUntil([] { return false; }, 20);
    }
    return ::testing::AssertionFailure()
           << "address " << core::U8(address) << ", body " << core::U8(body);
  }
};

TEST_F(WebBrowserTest, TypedAddressesOpenAndHistoryEnablesBackAndForward) {
  Start();
  // The default home page.
  EXPECT_TRUE(WaitUntil([&] { return form->EdgeBrowser.LocationURL() == u"about:blank"; }));
  EXPECT_TRUE(form->tbGo.Enabled());
  EXPECT_TRUE(form->EditAddress.Enabled());

  Type(core::U16("127.0.0.1:" + Port() + "/one"));
  ASSERT_TRUE(WaitForTitle(u"One"));
  // the scheme was put in front
  EXPECT_TRUE(WaitUntil([&] { return form->EditAddress.Text() == Url("/one"); }));
  EXPECT_TRUE(WaitUntil([&] { return form->Caption() == u"One"; }));  // the title
  Type(Url("/two"));
  ASSERT_TRUE(WaitForTitle(u"Two"));
  EXPECT_TRUE(WaitUntil([&] { return form->tbBack.Enabled(); }));
  EXPECT_TRUE(WaitUntil([&] { return !form->tbForward.Enabled(); }));

  form->tbBack.Click();
  ASSERT_TRUE(WaitForTitle(u"One"));
  EXPECT_TRUE(WaitUntil([&] { return form->tbForward.Enabled(); }));
  EXPECT_TRUE(WaitUntil([&] { return form->EditAddress.Text() == Url("/one"); }));
  form->tbForward.Click();
  ASSERT_TRUE(WaitForTitle(u"Two"));
  EXPECT_TRUE(WaitUntil([&] { return !form->tbForward.Enabled(); }));
  EXPECT_TRUE(WaitUntil([&] { return !form->tbCancel.Enabled(); }));  // loading has ended

  // The profile keeps its data below the data root.
  EXPECT_TRUE(core::DirectoryExists(DataRoot() + u"/CustomCache"));
}

// A new tab at the home page waits for an address: its address box has the keys, so what is
// typed next goes there (not to the Home button); a file's tab leaves the box alone.
TEST_F(WebBrowserTest, ANewTabHasItsAddressBoxReadyForTyping) {
  connector = std::make_unique<WebBrowserConnector>();
  connector->RootPath = dir.File(u"program");
  connector->LocalAppDataRootPath = DataRoot();
  connector->ShowForm();
  form = connector->Window();
  // The suite gives the shown tab's window the keys (the box is not enabled yet).
  form->FocusActiveControl();
  EXPECT_EQ(form->ActiveControl(), &form->EditAddress);
  ASSERT_TRUE(WaitUntil([&] { return form->EdgeBrowser.WebViewCreated(); }));
  QWidget* edit = ui::NativeWidget(form->EditAddress);
  EXPECT_TRUE(WaitUntil([&] { return edit->window()->focusWidget() == edit; }));
}

// A local page typed into a new tab opens there (its first page is blank), written as a file
// address or as a plain absolute path.
TEST_F(WebBrowserTest, ANewTabOpensATypedLocalAddress) {
  const String first = dir.Write(u"home/pages/page1.html", "<title>Page one</title><p>1</p>");
  const String second = dir.Write(u"home/pages/page2.html", "<title>Page two</title><p>2</p>");
  ui::Form suite;
  suite.SetSize(1000, 700);
  ui::Container tab;
  tab.SetParent(suite, ui::Align::Client);
  suite.ShowWindow();
  // The window goes before the tab that holds it.
  struct CloseFirst {
    std::unique_ptr<WebBrowserConnector>& Connector;
    ~CloseFirst() {
      Connector.reset();
      ui::ProcessEvents();
    }
  } closeFirst{connector};
  Start({}, false, &tab);
  form->FocusActiveControl();  // as the suite does for the tab it shows
  EXPECT_TRUE(WaitUntil([&] { return form->EdgeBrowser.LocationURL() == u"about:blank"; }));
  // Typed key by key into the box that has the keys: the blank page's address shown there
  // is replaced, not added to.
  QWidget* edit = ui::NativeWidget(form->EditAddress);
  ASSERT_TRUE(WaitUntil([&] { return edit->window()->focusWidget() == edit; }));
  EXPECT_TRUE(WaitUntil([&] { return form->EditAddress.Text() == u"about:blank"; }));
  QTest::keyClicks(edit, ui::ToQString(u"file://" + first));
  EXPECT_EQ(form->EditAddress.Text(), u"file://" + first);
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_TRUE(WaitForTitle(u"Page one")) << core::U8(form->EdgeBrowser.LocationURL());
  Type(second);  // without "file://"
  ASSERT_TRUE(WaitForTitle(u"Page two")) << core::U8(form->EdgeBrowser.LocationURL());
  EXPECT_EQ(form->EdgeBrowser.LocationURL(), u"file://" + second);
  EXPECT_FALSE(ServedAnyHost("home"));  // no web address was made of the path
}

// A link that asks for a new window opens a new tab of the suite; the first tab keeps its
// page and its history, and the new tab starts at the link's page. The pop-up the page's
// script opened before the click opened nothing.
TEST_F(WebBrowserTest, ALinkToANewWindowOpensATabAndKeepsTheHistory) {
  std::vector<std::unique_ptr<WebBrowserConnector>> tabs;
  std::vector<String> asked;
  // The new tab's own home page, which it does not open.
  WriteSettings("HomePage=" + core::U8(Url("/start-page")) + "\r\n");
  const auto openTab =
      [&](const String& ext,
          const shell::BaseConnector::PrepareConnectorProc& prepare) -> shell::BaseConnector* {
    asked.push_back(ext);
    auto tab = std::make_unique<WebBrowserConnector>();
    tab->RootPath = dir.File(u"program");
    tab->LocalAppDataRootPath = DataRoot();
    if (prepare) prepare(*tab);
    tab->ShowForm();
    tabs.push_back(std::move(tab));
    return tabs.back().get();
  };
  connector = std::make_unique<WebBrowserConnector>();
  connector->HomePage = Url("/one");
  connector->RootPath = dir.File(u"program");
  connector->LocalAppDataRootPath = DataRoot();
  connector->OpenNewDocumentInTab = openTab;
  connector->ShowForm();
  form = connector->Window();
  ASSERT_TRUE(WaitForTitle(u"One"));
  Type(Url("/links"));
  ASSERT_TRUE(WaitForTitle(u"Links"));
  ASSERT_TRUE(ClickPageUntil(40, 20, [&] { return !tabs.empty(); }));
  EXPECT_EQ(asked, std::vector<String>{u".url"});
  FormWebBrowser& tab = *tabs[0]->Window();
  // It had the link's address before it showed: its address box does not wait for typing.
  EXPECT_NE(tab.ActiveControl(), &tab.EditAddress);
  ASSERT_TRUE(WaitUntil([&] { return tab.EdgeBrowser.DocumentTitle() == u"Two"; }));
  EXPECT_FALSE(tab.EdgeBrowser.CanGoBack());  // no home page before it
  EXPECT_FALSE(WasServed("", "/start-page"));
  EXPECT_EQ(form->EdgeBrowser.DocumentTitle(), u"Links");
  EXPECT_TRUE(WaitUntil([&] { return form->tbBack.Enabled(); }));
  form->tbBack.Click();
  ASSERT_TRUE(WaitForTitle(u"One"));
  EXPECT_TRUE(WaitUntil([&] { return form->tbForward.Enabled(); }));
  for (auto& t : tabs) t.reset();
  ui::ProcessEvents();
}

// Without tabs the link's page opens in a new window of its own; the script's pop-up does not.
TEST_F(WebBrowserTest, ALinkToANewWindowOpensAWindowWithoutTabs) {
  Start(Url("/links"));
  ASSERT_TRUE(WaitForTitle(u"Links"));
  ASSERT_TRUE(ClickPageUntil(40, 20, [&] { return !form->NewWindows().empty(); }));
  EXPECT_EQ(form->NewWindows().size(), 1u);
  FormWebBrowser& other = *form->NewWindows().front();
  ASSERT_TRUE(WaitUntil([&] { return other.EdgeBrowser.DocumentTitle() == u"Two"; }));
  EXPECT_EQ(form->EdgeBrowser.DocumentTitle(), u"Links");
}

// The menu opens under its button at the window's right edge, inside the window.
TEST_F(WebBrowserTest, TheMenuOpensInsideTheWindow) {
  Start();
  form->SetState(ui::WindowState::Normal);
  form->SetSize(900, 600);
  form->ShowWindow();
  ui::ProcessEvents();
  form->tbMenu.Click();
  QWidget* menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (menu = QApplication::activePopupWidget()) != nullptr; }));
  QWidget* window = ui::NativeWidget(form->tbMenu)->window();
  const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
  EXPECT_TRUE(inside.contains(menu->geometry()))
      << menu->geometry().x() << " + " << menu->geometry().width() << " in " << inside.x() << " + "
      << inside.width();
  QWidget* button = ui::NativeWidget(form->tbMenu);
  EXPECT_GE(menu->geometry().top(), button->mapToGlobal(QPoint(0, button->height())).y());
  menu->close();
}

TEST_F(WebBrowserTest, ShortcutsAndHtmlFilesOpenAndTheRecentListHoldsTheFile) {
  const String shortcut =
      dir.Write(u"home/site.url", "[InternetShortcut]\r\nURL=" + core::U8(Url("/one")) + "\r\n");
  Start(shortcut);
  ASSERT_TRUE(WaitForTitle(u"One"));
  EXPECT_EQ(form->Designer().FileName(), shortcut);
  const String recent = DataRoot() + u"/data/recent.ini";
  EXPECT_EQ(core::LoadLinesUtf8(recent).front(), shortcut);

  const String html = dir.Write(u"home/page.html", "<title>Local page</title><p>hello</p>");
  form->OpenAddress(html);
  ASSERT_TRUE(WaitForTitle(u"Local page"));
  EXPECT_EQ(form->EdgeBrowser.LocationURL(), u"file://" + html);
  EXPECT_EQ(core::LoadLinesUtf8(recent).front(), html);

  // Shortcuts to script, data or nothing are refused with a message and open nothing.
  const std::pair<const char16_t*, std::string> refused[] = {
      {u"home/script.url", "javascript:document.title='ran'"},
      {u"home/data.url", "data:text/html,<title>ran</title>"},
      {u"home/empty.url", ""}};
  for (const auto& [name, url] : refused) {
    dialogs.Requests.clear();
    const String file = dir.Write(name, "[InternetShortcut]\r\nURL=" + url + "\r\n");
    form->OpenAddress(file);
    ASSERT_EQ(dialogs.Requests.size(), 1u) << url;
    EXPECT_NE(dialogs.Requests[0].message.find(core::ExtractFileName(file)), String::npos);
    EXPECT_EQ(dialogs.Requests[0].type, ui::MsgDlgType::Error);
    EXPECT_EQ(form->Designer().FileName(), u"");
    EXPECT_NE(core::LoadLinesUtf8(recent).front(), file);
  }
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(form->EdgeBrowser.DocumentTitle(), u"Local page");
}

TEST_F(WebBrowserTest, BlockedDomainsShowTheInlinePageAndBlockedFramesAreNotLoaded) {
  WriteSettings("BlockedDomain1=Blocked.Localhost\r\nBlockedDomain2=\r\n");
  Start();
  // Typed: a sub-domain, also written with its final dot.
  for (const char* host : {"sub.blocked.localhost", "sub.blocked.localhost."}) {
    Type(Url("/one"));
    ASSERT_TRUE(WaitForTitle(u"One"));
    Type(Url("/x", host));
    EXPECT_TRUE(WaitForBody(FormWebBrowser::kBlockedByUserPage)) << host;
    EXPECT_FALSE(form->tbCancel.Enabled());
  }
  // A redirect there was not asked for by the user.
  Type(Url("/redirect"));
  EXPECT_TRUE(WaitForBody(FormWebBrowser::kBlockedPage));
  EXPECT_TRUE(WasServed("127.0.0.1", "/redirect"));

  // A frame on a blocked domain is not loaded; the page and its other frame are.
  Type(Url("/frames"));
  ASSERT_TRUE(WaitForTitle(u"Frames"));
  EXPECT_TRUE(WaitUntil([&] { return WasServed("127.0.0.1", "/open-frame"); }));

  // A host that holds the domain in its middle is not blocked.
  Type(Url("/one", "blocked.localhost.open.localhost"));
  ASSERT_TRUE(WaitForTitle(u"One"));
  EXPECT_TRUE(WasServed("blocked.localhost.open.localhost", "/one"));
  EXPECT_FALSE(ServedAnyHost("sub.blocked.localhost"));
}

TEST_F(WebBrowserTest, ImageBlockingKeepsImageRequestsFromTheServer) {
  Start();
  form->MenuSettings.ClickItem(3);  // Toggle Block Images
  EXPECT_TRUE(Has(dialogs, u"Settings change", u"Image blocking has been enabled."));
  Type(Url("/images"));
  ASSERT_TRUE(WaitForTitle(u"Images"));
  EXPECT_TRUE(WaitUntil([&] { return !form->tbCancel.Enabled(); }));
  EXPECT_EQ(Eval(u"document.images[0].naturalWidth"), u"0");
  EXPECT_FALSE(WasServed("", "/pic1.gif"));
  EXPECT_FALSE(WasServed("", "/pic2.gif"));

  form->MenuSettings.ClickItem(3);
  EXPECT_TRUE(Has(dialogs, u"Settings change", u"Image blocking has been disabled."));
  form->tbReload.Click();
  EXPECT_TRUE(WaitUntil([&] { return WasServed("", "/pic1.gif") && WasServed("", "/pic2.gif"); }));
}

TEST_F(WebBrowserTest, ScriptDialogsAreTheWindowsOwnAndThePageGetsTheAnswers) {
  Start();
  Type(Url("/one"));
  ASSERT_TRUE(WaitForTitle(u"One"));
  const String says = u"The page at '" + Url("/") + u"' says:\n\n";
  dialogs.Answer = [](const ui::MessageDialogRequest& r) {
    return r.message.ends_with(u"Sure?") ? ui::ModalResult::Yes : ui::ModalResult::OK;
  };
  dialogs.InputAnswer = [](const ui::InputDialogRequest& r, String& text) {
    EXPECT_EQ(text, u"Ann");  // the page's proposal
    text = r.prompt.ends_with(u"Name?") ? u"Bob" : text;
    return true;
  };
  EXPECT_EQ(Eval(u"alert('Hello'); var c = confirm('Sure?'); var p = prompt('Name?', 'Ann');"
                 u"JSON.stringify([c, p])"),
            u"\"[true,\\\"Bob\\\"]\"");
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[0].title, u"Script Dialog");
  EXPECT_EQ(dialogs.Requests[0].message, says + u"Hello");
  EXPECT_EQ(dialogs.Requests[0].type, ui::MsgDlgType::Warning);
  EXPECT_EQ(dialogs.Requests[1].message, says + u"Sure?");
  EXPECT_EQ(dialogs.Requests[1].type, ui::MsgDlgType::Confirmation);
  ASSERT_EQ(dialogs.Inputs.size(), 1u);
  EXPECT_EQ(dialogs.Inputs[0].title, u"Script dialog");
  EXPECT_EQ(dialogs.Inputs[0].prompt, says + u"Name?");

  // No to the confirm and Cancel to the prompt reach the page too.
  dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::No; };
  dialogs.InputAnswer = nullptr;
  EXPECT_EQ(Eval(u"JSON.stringify([confirm('Sure?'), prompt('Name?', 'Ann')])"),
            u"\"[false,null]\"");

  // Default hands the dialogs back to the engine: the window no longer sees them.
  form->MenuSettingsJavaScriptDialogs.ClickItem(0);
  EXPECT_TRUE(Has(dialogs, u"Settings change",
                  u"Default script dialogs will be used after the next navigation."));
  EXPECT_TRUE(form->EdgeBrowser.DefaultScriptDialogsEnabled());
  form->MenuSettingsJavaScriptDialogs.ClickItem(1);
  EXPECT_TRUE(
      Has(dialogs, u"Settings change",
          u"Custom script dialogs without deferral will be used after the next navigation."));
  EXPECT_FALSE(form->EdgeBrowser.DefaultScriptDialogsEnabled());
}

TEST_F(WebBrowserTest, PermissionRequestsAskAndTheAnswerReachesThePage) {
  Start();
  Type(Url("/one"));
  ASSERT_TRUE(WaitForTitle(u"One"));
  dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::Yes; };
  Eval(u"Notification.requestPermission().then(r => document.title = 'permission ' + r); 0");
  ASSERT_TRUE(WaitForTitle(u"permission granted"));
  ASSERT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(dialogs.Requests[0].title, u"Permission Request");
  EXPECT_EQ(
      dialogs.Requests[0].message,
      u"Do you want to grant permission for Notifications to the website at " + Url("/") + u"?");
  EXPECT_EQ(dialogs.Requests[0].type, ui::MsgDlgType::Warning);

  // Another origin (a new question) answered No is denied.
  Type(Url("/two", "localhost"));
  ASSERT_TRUE(WaitForTitle(u"Two"));
  dialogs.Answer = [](const ui::MessageDialogRequest&) { return ui::ModalResult::No; };
  Eval(u"Notification.requestPermission().then(r => document.title = 'permission ' + r); 0");
  ASSERT_TRUE(WaitForTitle(u"permission denied"));
  EXPECT_EQ(dialogs.Requests.size(), 2u);
}

TEST_F(WebBrowserTest, ZoomChangesShowThePercentageInTheCaption) {
  Start();
  form->SetWebViewZoom(1.5);
  EXPECT_EQ(form->Caption(), u"EdgeBrowser (Zoom: 150%)");
  const std::pair<int, const char16_t*> items[] = {{1, u"EdgeBrowser (Zoom: 200%)"},
                                                   {2, u"EdgeBrowser (Zoom: 50%)"},
                                                   {0, u"EdgeBrowser (Zoom: 100%)"}};
  for (const auto& [item, caption] : items) {
    form->MenuViewWebViewZoom.ClickItem(item);
    EXPECT_EQ(form->Caption(), caption);
  }
  EXPECT_EQ(form->MenuViewWebViewZoom.ItemCaption(1), u"2.0 x");
  EXPECT_DOUBLE_EQ(form->EdgeBrowser.ZoomFactor(), 1.0);
}

TEST_F(WebBrowserTest, ARendererCrashAsksAndYesShowsThePageAgain) {
  Start();
  Type(Url("/one"));
  ASSERT_TRUE(WaitForTitle(u"One"));
  const uint32_t pid = form->EdgeBrowser.BrowserProcessID();
  EXPECT_GT(pid, 0u);
  int asked = 0;
  dialogs.Answer = [&](const ui::MessageDialogRequest& r) {
    EXPECT_EQ(r.title, u"Browser process exited");
    EXPECT_EQ(r.message, u"Browser process exited unexpectedly. Recreate webview?");
    ++asked;
    return ui::ModalResult::Yes;
  };
  form->MenuProcess.ClickItem(1);  // Crash Browser Process
  ASSERT_TRUE(WaitUntil([&] { return asked == 1; }));
  ASSERT_TRUE(WaitForTitle(u"One"));
  EXPECT_TRUE(form->EdgeBrowser.WebViewCreated());
  EXPECT_TRUE(WaitUntil([&] {
    const uint32_t now = form->EdgeBrowser.BrowserProcessID();
    return now != 0 && now != pid;
  }));
}

TEST_F(WebBrowserTest, DiagnosticCommandsReportWithThePartsTexts) {
  const String shot = dir.File(u"shot.png");
  Start();
  Type(Url("/one"));
  ASSERT_TRUE(WaitForTitle(u"One"));

  form->MenuFile.ClickItem(1);
  EXPECT_TRUE(Has(dialogs, u"Document Title", u"One"));
  form->MenuFile.ClickItem(2);
  ASSERT_FALSE(dialogs.Requests.empty());
  EXPECT_EQ(dialogs.Requests.back().title, u"Browser Version Info After WebView Creation");
  EXPECT_EQ(dialogs.Requests.back().message, platform::web::WebView::BrowserVersionInfo());
  EXPECT_NE(dialogs.Requests.back().message.find(u'.'), String::npos);

  dialogs.InputAnswer = [](const ui::InputDialogRequest& r, String& text) {
    EXPECT_EQ(r.title, u"Inject Script");
    EXPECT_EQ(r.prompt, u"Enter script code:\nEnter the JavaScript code to run in the WebView.");
    EXPECT_EQ(text, u"window.getComputedStyle(document.body).backgroundColor");
    return true;
  };
  form->MenuScript.ClickItem(0);
  EXPECT_TRUE(WaitUntil([&] {
    return Has(dialogs, u"Script execution",
               u"The script has completed:\nResult = $0\nResultObject = \"rgba(0, 0, 0, 0)\"");
  }));

  form->MenuProcess.ClickItem(0);
  EXPECT_EQ(dialogs.Requests.back().title, u"Process Info");
  EXPECT_EQ(dialogs.Requests.back().message,
            u"Process ID: " + core::IntToStr(form->EdgeBrowser.BrowserProcessID()));

  form->SetWebViewSizeRatio(0.5);
  form->MenuView.ClickItem(1);  // Get Bounds
  const ui::Rect area = form->WebViewArea.Bounds();
  EXPECT_EQ(dialogs.Requests.back().title, u"WebView Bounds");
  EXPECT_EQ(dialogs.Requests.back().message,
            u"Left:\t0\nTop:\t0\nRight:\t" + core::IntToStr(std::lround(area.Width * 0.5)) +
                u"\nBottom:\t" + core::IntToStr(std::lround(area.Height * 0.5)));
  form->SetWebViewSizeRatio(1.0);

  // The screenshot is a PNG of the page.
  files.saveAs = shot;
  form->MenuFile.ClickItem(0);
  EXPECT_TRUE(Has(dialogs, u"Preview Capture", u"Preview captured successfully"));
  EXPECT_EQ(files.requests.back().Filter, u"PNG File|*.png");
  EXPECT_EQ(qv::test::ReadFile(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
  const QImage image(ui::ToQString(shot), "PNG");
  EXPECT_EQ(image.width(), form->EdgeBrowser.Width());
  EXPECT_EQ(image.height(), form->EdgeBrowser.Height());

  // The settings toggles say what they did.
  const std::pair<int, const char16_t*> toggles[] = {
      {0, u"Full screen is now disallowed."},
      {0, u"Full screen is now allowed."},
      {1, u"Status bar will be disabled after the next navigation."},
      {2, u"Dev tools will be disabled after the next navigation."},
  };
  for (const auto& [item, text] : toggles) {
    form->MenuSettings.ClickItem(item);
    EXPECT_EQ(dialogs.Requests.back().title, u"Settings change");
    EXPECT_EQ(dialogs.Requests.back().message, text);
    EXPECT_EQ(dialogs.Requests.back().type, ui::MsgDlgType::Information);
  }

  // The web view can be closed and created again.
  form->MenuWindow.ClickItem(1);
  EXPECT_FALSE(form->EdgeBrowser.WebViewCreated());
  form->MenuFile.ClickItem(2);
  EXPECT_EQ(dialogs.Requests.back().title, u"Browser Version Info Before WebView Creation");
  form->MenuWindow.ClickItem(0);
  EXPECT_TRUE(form->EdgeBrowser.WebViewCreated());
}

TEST_F(WebBrowserTest, ANewWindowSharesTheDataRootAndIsFreedWhenItCloses) {
  WriteSettings("HomePage=" + core::U8(Url("/two")) + "\r\n");
  Start();
  ASSERT_TRUE(WaitForTitle(u"Two"));  // the home page of the settings
  form->MenuWindow.ClickItem(2);      // Create New Window
  ASSERT_EQ(form->NewWindows().size(), 1u);
  FormWebBrowser& other = *form->NewWindows().front();
  EXPECT_TRUE(other.Visible());
  EXPECT_EQ(other.Designer().LocalAppDataRootPath(), form->Designer().LocalAppDataRootPath());
  EXPECT_EQ(other.EdgeBrowser.UserDataFolder(), form->EdgeBrowser.UserDataFolder());
  ASSERT_TRUE(WaitUntil([&] { return other.EdgeBrowser.DocumentTitle() == u"Two"; }));
  other.MenuWindow.ClickItem(3);  // Close Window
  EXPECT_TRUE(form->NewWindows().empty());
  ui::ProcessEvents();
  EXPECT_TRUE(WaitForTitle(u"Two"));  // this window goes on
}

TEST_F(WebBrowserTest, ReadOnlyKeepsTheAddressBoxDisabled) {
  Start({}, true);
  EXPECT_TRUE(form->tbGo.Enabled());
  EXPECT_FALSE(form->EditAddress.Enabled());
}

}  // namespace
}  // namespace qv::apps::webbrowser
