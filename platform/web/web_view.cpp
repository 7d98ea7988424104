// The browser control over Qt WebEngine: a host widget holding the engine's view, its
// page (navigation filter, script dialogs, windows it opens), a request interceptor, the
// status line of hovered links, the developer-tools window and the shared profiles.
#include "platform/web/web_view.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QAction>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QWidget>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/ui/qt_bridge.h"

namespace qv::platform::web {

namespace web_view_detail {

// The engine shares its graphics contexts with the toolkit's; the attribute must be set
// before the application object exists, so it is set while the program loads.
const bool kSharedContexts = [] {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  return true;
}();

// Chromium refuses to start its sandbox for the root user; only then it runs without.
void PrepareEngineEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  if (geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

// One profile per data folder, shared by every view of that folder and freed with the
// last of them (after their pages, which must go first).
std::shared_ptr<QWebEngineProfile> ProfileFor(const String& folder) {
  static std::map<String, std::weak_ptr<QWebEngineProfile>> profiles;
  static int counter = 0;
  if (auto existing = profiles[folder].lock()) return existing;
  PrepareEngineEnvironment();
  QWebEngineProfile* profile = nullptr;
  if (folder.empty()) {
    profile = new QWebEngineProfile();  // in memory only
  } else {
    profile = new QWebEngineProfile(QStringLiteral("qvweb%1").arg(++counter));
    const QString path = ui::ToQString(folder);
    profile->setPersistentStoragePath(path);
    profile->setCachePath(path + QStringLiteral("/Cache"));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
  }
  std::shared_ptr<QWebEngineProfile> shared(profile, [](QWebEngineProfile* p) { delete p; });
  profiles[folder] = shared;
  return shared;
}

String JsonOf(const QVariant& value) {
  // QJsonDocument holds only arrays and objects: wrap the value and take it out again.
  QJsonArray wrapper;
  wrapper.append(QJsonValue::fromVariant(value));
  QByteArray text = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
  text = text.mid(1, text.size() - 2);
  return ui::FromQString(QString::fromUtf8(text));
}

PermissionKind KindOf(QWebEnginePage::Feature feature) {
  switch (feature) {
    case QWebEnginePage::MediaAudioCapture:
      return PermissionKind::Microphone;
    case QWebEnginePage::MediaVideoCapture:
      return PermissionKind::Camera;
    case QWebEnginePage::Geolocation:
      return PermissionKind::Geolocation;
    case QWebEnginePage::Notifications:
      return PermissionKind::Notifications;
    default:
      return PermissionKind::UnknownPermission;
  }
}

WebResourceContext ContextOf(QWebEngineUrlRequestInfo::ResourceType type) {
  switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
      return WebResourceContext::Document;
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
      return WebResourceContext::Image;
    default:
      return WebResourceContext::Other;
  }
}

class EngineView;
class EnginePage;

}  // namespace web_view_detail

struct WebView::Impl {
  WebView& owner;
  QWidget* host = nullptr;                      // owned by the Widget base
  web_view_detail::EngineView* view = nullptr;  // child of host; owns the page
  web_view_detail::EnginePage* page = nullptr;
  QLabel* status = nullptr;  // child of host
  std::unique_ptr<QWebEngineView> devTools;
  std::shared_ptr<QWebEngineProfile> profile;
  String folder;
  std::set<WebResourceContext> filters;
  int callbackDepth = 0;  // inside an event the engine waits on

  explicit Impl(WebView& o) : owner(o) {}

  // Runs `fn` now, or after the engine's current event when called from inside one (the
  // page must not be changed or deleted under the engine's feet).
  void RunSafely(std::function<void()> fn) {
    if (callbackDepth == 0) {
      fn();
      return;
    }
    QTimer::singleShot(0, host, std::move(fn));
  }
  // Raises an event after the engine's current event has finished.
  void Later(std::function<void()> fn) { QTimer::singleShot(0, host, std::move(fn)); }

  void Create();
  void Close();
  void Layout();
  void EnsureDevTools();
  void ShowStatus(const QString& link);
};

namespace web_view_detail {

struct CallbackScope {
  explicit CallbackScope(WebView::Impl& impl) : impl_(impl) { ++impl_.callbackDepth; }
  ~CallbackScope() { --impl_.callbackDepth; }
  WebView::Impl& impl_;
};

class Interceptor : public QWebEngineUrlRequestInterceptor {
 public:
  Interceptor(WebView::Impl& impl, QObject* parent)
      : QWebEngineUrlRequestInterceptor(parent), impl_(impl) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const WebResourceContext context = ContextOf(info.resourceType());
    if (!impl_.filters.count(context) || !impl_.owner.OnWebResourceRequested) return;
    CallbackScope scope(impl_);
    WebResourceRequestedArgs args;
    args.Uri = ui::FromQString(info.requestUrl().toString());
    args.ResourceContext = context;
    impl_.owner.OnWebResourceRequested(args);
    if (args.Block) info.block(true);
  }

 private:
  WebView::Impl& impl_;
};

class EnginePage : public QWebEnginePage {
 public:
  EnginePage(WebView::Impl& impl, QWebEngineProfile* profile, QObject* parent)
      : QWebEnginePage(profile, parent), impl_(impl) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    WebView& owner = impl_.owner;
    auto& handler = isMainFrame ? owner.OnNavigationStarting : owner.OnFrameNavigationStarting;
    if (!handler) return true;
    CallbackScope scope(impl_);
    NavigationStartingArgs args;
    args.Uri = ui::FromQString(url.toString());
    args.IsUserInitiated = type == NavigationTypeTyped || type == NavigationTypeLinkClicked;
    args.IsRedirected = type == NavigationTypeRedirect;
    handler(args);
    return !args.Cancel;
  }

  void javaScriptAlert(const QUrl& origin, const QString& msg) override {
    if (impl_.owner.DefaultScriptDialogsEnabled()) {
      QWebEnginePage::javaScriptAlert(origin, msg);
      return;
    }
    Raise(ScriptDialogKind::Alert, origin, msg, QString());
  }
  bool javaScriptConfirm(const QUrl& origin, const QString& msg) override {
    if (impl_.owner.DefaultScriptDialogsEnabled())
      return QWebEnginePage::javaScriptConfirm(origin, msg);
    return Raise(ScriptDialogKind::Confirm, origin, msg, QString()).Accepted;
  }
  bool javaScriptPrompt(const QUrl& origin, const QString& msg, const QString& defaultValue,
                        QString* result) override {
    if (impl_.owner.DefaultScriptDialogsEnabled())
      return QWebEnginePage::javaScriptPrompt(origin, msg, defaultValue, result);
    const ScriptDialogOpeningArgs args = Raise(ScriptDialogKind::Prompt, origin, msg, defaultValue);
    if (args.Accepted && result) *result = ui::ToQString(args.ResultText);
    return args.Accepted;
  }

  // No page is made for a window a page asks for: the request comes through
  // newWindowRequested, which knows its address (handing this page over instead would
  // replace the page and lose its history).
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

 private:
  ScriptDialogOpeningArgs Raise(ScriptDialogKind kind, const QUrl& origin, const QString& msg,
                                const QString& defaultValue) {
    ScriptDialogOpeningArgs args;
    args.Kind = kind;
    args.Uri = ui::FromQString(origin.toString());
    args.Message = ui::FromQString(msg);
    args.DefaultText = ui::FromQString(defaultValue);
    if (impl_.owner.OnScriptDialogOpening) {
      CallbackScope scope(impl_);
      impl_.owner.OnScriptDialogOpening(args);
    }
    return args;
  }

  WebView::Impl& impl_;
};

class EngineView : public QWebEngineView {
 public:
  EngineView(WebView::Impl& impl, QWidget* parent) : QWebEngineView(parent), impl_(impl) {}

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu* menu = createStandardContextMenu();
    // Downloads are not saved, so the menu does not offer to save the page.
    menu->removeAction(page()->action(QWebEnginePage::SavePage));
    QAction* inspect = page()->action(QWebEnginePage::InspectElement);
    if (!impl_.owner.DevToolsEnabled()) {
      menu->removeAction(inspect);
    } else {
      impl_.EnsureDevTools();
      if (!menu->actions().contains(inspect)) menu->addAction(inspect);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
  }

 private:
  WebView::Impl& impl_;
};

// The control's own widget: keeps the engine's view filling it and the status line at
// its bottom.
class HostWidget : public QWidget {
 public:
  explicit HostWidget(WebView::Impl* impl) : impl_(impl) {}
  void Detach() { impl_ = nullptr; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (impl_) impl_->Layout();
  }

 private:
  WebView::Impl* impl_;
};

}  // namespace web_view_detail

using web_view_detail::EnginePage;
using web_view_detail::EngineView;

void WebView::Impl::Layout() {
  if (view) view->setGeometry(0, 0, host->width(), host->height());
  if (status && status->isVisible()) {
    status->adjustSize();
    const int w = std::min(status->width(), std::max(0, host->width() - 4));
    status->setGeometry(0, host->height() - status->height(), w, status->height());
    status->raise();
  }
}

void WebView::Impl::ShowStatus(const QString& link) {
  if (!status) {
    status = new QLabel(host);
    status->setAutoFillBackground(true);
    status->setStyleSheet(QStringLiteral(
        "QLabel { background: #f3f3f3; border: 1px solid #c8c8c8; padding: 1px 6px; }"));
  }
  const bool show = owner.StatusBarEnabled() && !link.isEmpty();
  status->setText(link);
  status->setVisible(show);
  Layout();
}

void WebView::Impl::Create() {
  if (view) return;
  profile = web_view_detail::ProfileFor(folder);
  view = new EngineView(*this, host);
  page = new EnginePage(*this, profile.get(), view);
  page->setUrlRequestInterceptor(new web_view_detail::Interceptor(*this, page));
  page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  view->setPage(page);
  Layout();
  view->show();

  WebView* o = &owner;
  QObject::connect(page, &QWebEnginePage::urlChanged, view, [o] {
    if (o->OnSourceChanged) o->OnSourceChanged();
  });
  QObject::connect(page, &QWebEnginePage::titleChanged, view, [o] {
    if (o->OnDocumentTitleChanged) o->OnDocumentTitleChanged();
  });
  // A load that fails shows the engine's error page, which the engine counts as loaded:
  // the navigation is reported as failed all the same.
  QObject::connect(
      page, &QWebEnginePage::loadingChanged, view, [o](const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
        const bool ok =
            info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && !info.isErrorPage();
        if (o->OnNavigationCompleted) o->OnNavigationCompleted(ok);
      });
  // The back and forward actions follow the history, so their changes report it.
  for (auto kind : {QWebEnginePage::Back, QWebEnginePage::Forward})
    QObject::connect(page->action(kind), &QAction::changed, view, [o] {
      if (o->OnHistoryChanged) o->OnHistoryChanged();
    });
  QObject::connect(page, &QWebEnginePage::linkHovered, view,
                   [this](const QString& link) { ShowStatus(link); });
  QObject::connect(page, &QWebEnginePage::fullScreenRequested, view,
                   [o](QWebEngineFullScreenRequest request) {
                     request.accept();
                     if (o->OnContainsFullScreenElementChanged)
                       o->OnContainsFullScreenElementChanged(request.toggleOn());
                   });
  QObject::connect(page, &QWebEnginePage::featurePermissionRequested, view,
                   [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                     PermissionRequestedArgs args;
                     args.Uri = ui::FromQString(origin.toString());
                     args.Kind = web_view_detail::KindOf(feature);
                     QPointer<QWebEnginePage> guard(page);
                     if (owner.OnPermissionRequested) {
                       web_view_detail::CallbackScope scope(*this);
                       owner.OnPermissionRequested(args);
                     }
                     if (!guard) return;
                     guard->setFeaturePermission(origin, feature,
                                                 args.State == PermissionState::Allow
                                                     ? QWebEnginePage::PermissionGrantedByUser
                                                     : QWebEnginePage::PermissionDeniedByUser);
                   });
  QObject::connect(page, &QWebEnginePage::renderProcessTerminated, view,
                   [this, o](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                     if (status == QWebEnginePage::NormalTerminationStatus) return;
                     Later([o] {
                       if (o->OnProcessFailed)
                         o->OnProcessFailed(ProcessFailedKind::RenderProcessExited);
                     });
                   });
  QObject::connect(page, &QWebEnginePage::newWindowRequested, view,
                   [this, o](QWebEngineNewWindowRequest& request) {
                     NewWindowRequestedArgs args;
                     args.Uri = ui::FromQString(request.requestedUrl().toString());
                     args.IsUserInitiated = request.isUserInitiated();
                     Later([o, args] {
                       if (o->OnNewWindowRequested)
                         o->OnNewWindowRequested(args);
                       else
                         o->Navigate(args.Uri);
                     });
                   });
  QObject::connect(page, &QWebEnginePage::windowCloseRequested, view, [this, o] {
    Later([o] {
      if (o->OnWindowCloseRequested) o->OnWindowCloseRequested();
    });
  });
  QObject::connect(page->action(QWebEnginePage::InspectElement), &QAction::triggered, view, [this] {
    if (devTools) devTools->show();
  });
}

void WebView::Impl::EnsureDevTools() {
  if (devTools || !page) return;
  devTools = std::make_unique<QWebEngineView>();
  devTools->setPage(new QWebEnginePage(profile.get(), devTools.get()));
  devTools->setWindowTitle(QStringLiteral("Developer Tools"));
  devTools->resize(900, 600);
  page->setDevToolsPage(devTools->page());
}

void WebView::Impl::Close() {
  devTools.reset();
  if (status) status->hide();
  delete view;  // with its page
  view = nullptr;
  page = nullptr;
  profile.reset();
}

WebView::WebView() : Widget(nullptr), impl_(std::make_unique<Impl>(*this)) {
  auto* host = new web_view_detail::HostWidget(impl_.get());
  host->setFocusPolicy(Qt::NoFocus);
  impl_->host = host;
  SetNative(host);
  auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), host);
  f12->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(f12, &QShortcut::activated, host, [this] {
    if (devTools_) OpenDevToolsWindow();
  });
}

WebView::~WebView() {
  static_cast<web_view_detail::HostWidget*>(impl_->host)->Detach();
  impl_->Close();
}

void WebView::SetUserDataFolder(StringView folder) {
  impl_->folder = String(folder);
}

const String& WebView::UserDataFolder() const {
  return impl_->folder;
}

void WebView::CreateWebView() {
  impl_->RunSafely([this] {
    const bool created = !impl_->view;
    impl_->Create();
    if (created && OnCreateWebViewCompleted) OnCreateWebViewCompleted(true);
  });
}

void WebView::CloseWebView() {
  impl_->RunSafely([this] { impl_->Close(); });
}

void WebView::ReinitializeWebView() {
  impl_->RunSafely([this] {
    String address = LocationURL();
    if (address.empty()) address = u"about:blank";
    impl_->Close();
    CreateWebView();
    Navigate(address);
  });
}

bool WebView::WebViewCreated() const {
  return impl_->view != nullptr;
}

void WebView::Navigate(StringView uri) {
  impl_->RunSafely([this, address = ui::ToQString(uri)] {
    CreateWebView();
    impl_->page->load(QUrl(address));
  });
}

void WebView::NavigateToString(StringView html) {
  impl_->RunSafely([this, text = ui::ToQString(html)] {
    CreateWebView();
    impl_->page->setHtml(text, QUrl(QStringLiteral("about:blank")));
  });
}

void WebView::GoBack() {
  if (impl_->page) impl_->RunSafely([this] { impl_->page->triggerAction(QWebEnginePage::Back); });
}

void WebView::GoForward() {
  if (impl_->page)
    impl_->RunSafely([this] { impl_->page->triggerAction(QWebEnginePage::Forward); });
}

void WebView::Refresh() {
  if (impl_->page) impl_->RunSafely([this] { impl_->page->triggerAction(QWebEnginePage::Reload); });
}

void WebView::Stop() {
  if (impl_->page) impl_->RunSafely([this] { impl_->page->triggerAction(QWebEnginePage::Stop); });
}

bool WebView::CanGoBack() const {
  return impl_->page && impl_->page->history()->canGoBack();
}

bool WebView::CanGoForward() const {
  return impl_->page && impl_->page->history()->canGoForward();
}

String WebView::LocationURL() const {
  return impl_->page ? ui::FromQString(impl_->page->url().toString()) : String();
}

String WebView::DocumentTitle() const {
  return impl_->page ? ui::FromQString(impl_->page->title()) : String();
}

double WebView::ZoomFactor() const {
  return impl_->page ? impl_->page->zoomFactor() : 1.0;
}

void WebView::SetZoomFactor(double factor) {
  if (!impl_->page) return;
  const double before = impl_->page->zoomFactor();
  impl_->page->setZoomFactor(factor);  // the engine keeps it within 0.25 to 5
  if (impl_->page->zoomFactor() != before && OnZoomFactorChanged) OnZoomFactorChanged();
}

void WebView::SetStatusBarEnabled(bool enabled) {
  statusBar_ = enabled;
  if (!enabled && impl_->status) impl_->status->hide();
}

void WebView::SetDevToolsEnabled(bool enabled) {
  devTools_ = enabled;
  if (!enabled && impl_->devTools) impl_->devTools->hide();
}

void WebView::OpenDevToolsWindow() {
  impl_->EnsureDevTools();
  if (impl_->devTools) impl_->devTools->show();
}

void WebView::SetDefaultScriptDialogsEnabled(bool enabled) {
  defaultScriptDialogs_ = enabled;
}

void WebView::AddWebResourceRequestedFilter(WebResourceContext context) {
  impl_->filters.insert(context);
}

bool WebView::CapturePreview(const String& pngFile) {
  bool ok = false;
  if (impl_->view) {
    const QImage image = impl_->view->grab().toImage();
    QByteArray png;
    QBuffer buffer(&png);
    if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG")) {
      try {
        core::WriteFileAtomic(pngFile,
                              std::string_view(png.constData(), static_cast<size_t>(png.size())));
        ok = true;
      } catch (const core::Exception&) {
      }
    }
  }
  if (OnCapturePreviewCompleted) OnCapturePreviewCompleted(ok);
  return ok;
}

void WebView::ExecuteScript(StringView code) {
  if (!impl_->page) return;
  QPointer<QWidget> alive(impl_->host);
  impl_->page->runJavaScript(ui::ToQString(code), [this, alive](const QVariant& result) {
    if (alive && OnExecuteScript) OnExecuteScript(0, web_view_detail::JsonOf(result));
  });
}

uint32_t WebView::BrowserProcessID() const {
  return impl_->page ? static_cast<uint32_t>(impl_->page->renderProcessPid()) : 0;
}

String WebView::BrowserVersionInfo() {
  return core::U16(qWebEngineChromiumVersion());
}

void WebView::MoveFocusOut(bool forward) {
  QWidget* host = impl_->host;
  QWidget* w = host;
  // Walk the focus chain past the view and everything inside it.
  for (int guard = 0; guard < 10000; ++guard) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == host) return;
    if (host->isAncestorOf(w)) continue;
    if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

}  // namespace qv::platform::web
