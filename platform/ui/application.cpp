// The application object over QApplication.
#include "platform/ui/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/display/screen.h"
#include "platform/threading/ui_thread.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/suite_style.h"

namespace qv::platform::ui {

namespace {
Application* gInstance = nullptr;
String& TitleStorage() {
  static String title;
  return title;
}
std::mutex titleMutex;
std::vector<std::function<void()>>& ExitRoutines() {
  static std::vector<std::function<void()>> routines;
  return routines;
}
}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> app;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  impl_->app = std::make_unique<QApplication>(argc, argv);
  gInstance = this;
  ApplySuiteStyle();
  // Work that engines hand to the UI thread now runs in the event loop.
  threading::SetUiThreadPoster([](threading::UiWork work) { PostToUiThread(std::move(work)); });
  // The engines read the resolution of a real screen once, at start-up.
  if (HasDisplay()) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      display::SetScreenDpi(static_cast<float>(screen->logicalDotsPerInchY()));
    // The toolkit's start-drag distance, the same both ways.
    const int distance = QApplication::startDragDistance();
    display::SetDragSize(distance, distance);
  }
}

Application::~Application() {
  auto& routines = ExitRoutines();
  while (!routines.empty()) {
    auto routine = std::move(routines.back());
    routines.pop_back();
    routine();
  }
  threading::SetUiThreadPoster(nullptr);
  gInstance = nullptr;
  impl_->app.reset();
}

Application* Application::Instance() {
  return gInstance;
}

int Application::Run() {
  return QApplication::exec();
}

void AtApplicationExit(std::function<void()> fn) {
  if (fn) ExitRoutines().push_back(std::move(fn));
}

void Application::Quit(int code) {
  QCoreApplication::exit(code);
}

const String& ApplicationTitle() {
  std::lock_guard lock(titleMutex);
  return TitleStorage();
}

void SetApplicationTitle(StringView title) {
  {
    std::lock_guard lock(titleMutex);
    TitleStorage() = String(title);
  }
  if (QCoreApplication::instance()) QCoreApplication::setApplicationName(ToQString(title));
}

bool HasDisplay() {
  if (QGuiApplication::instance()) {
    const QString p = QGuiApplication::platformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && (std::string(platform) == "offscreen" || std::string(platform) == "minimal"))
    return false;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

void PostToUiThread(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void ProcessEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void MinimizeApplication() {
  if (!qApp) return;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) w->showMinimized();
}

void RestoreApplication() {
  if (!qApp) return;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isMinimized()) w->showNormal();
}

}  // namespace qv::platform::ui
