// The application object over QApplication.
#include "platform/ui/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <deque>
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

// Work posted to the UI thread waits in this queue, handed over under its lock; one plain
// event, posted when the queue fills, has the event loop run it. The work itself never
// passes through the toolkit's own queue, whose locking a race checker cannot see.
class UiWorkQueue : public QObject {
 public:
  UiWorkQueue() : type_(static_cast<QEvent::Type>(QEvent::registerEventType())) {}

  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static UiWorkQueue*& Instance() {
    static UiWorkQueue* queue = nullptr;
    return queue;
  }
  // Under the lock.
  void Add(std::function<void()> work) {
    work_.push_back(std::move(work));
    if (woken_) return;
    woken_ = true;
    QCoreApplication::postEvent(this, new QEvent(type_));
  }

  // The event is not looked at (the toolkit made it on the posting thread): the only events
  // this object gets are its own.
  bool event(QEvent* e) override {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard lock(Mutex());
      batch.swap(work_);
      woken_ = false;
    }
    // Work posted while this batch runs waits for the next event.
    for (auto& work : batch) work();
    return QObject::event(e);
  }

 private:
  QEvent::Type type_;
  std::deque<std::function<void()>> work_;
  bool woken_ = false;
};
}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> app;
  std::unique_ptr<UiWorkQueue> work;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  impl_->app = std::make_unique<QApplication>(argc, argv);
  impl_->work = std::make_unique<UiWorkQueue>();
  {
    std::lock_guard lock(UiWorkQueue::Mutex());
    UiWorkQueue::Instance() = impl_->work.get();
  }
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
  {
    std::lock_guard lock(UiWorkQueue::Mutex());
    UiWorkQueue::Instance() = nullptr;
  }
  impl_->work.reset();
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
  if (!fn) return;
  std::lock_guard lock(UiWorkQueue::Mutex());
  if (UiWorkQueue* queue = UiWorkQueue::Instance()) queue->Add(std::move(fn));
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
