// The application's title, exit routines and UI-thread work queue over QCoreApplication.
#include "platform/ui/services/application_services.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/threading/fault_report.h"
#include "platform/ui/services/gui_toolkit.h"
#include "platform/ui/services/handler_faults.h"
#include "platform/ui/services/qt_strings.h"

namespace qv::platform::ui {

namespace {
core::String& ApplicationTitleStorage() {
  static core::String title;
  return title;
}
std::mutex& ApplicationTitleMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<std::function<void()>>& ApplicationExitRoutines() {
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
  static std::unique_ptr<UiWorkQueue>& Instance() {
    static std::unique_ptr<UiWorkQueue> queue;
    return queue;
  }
  // Under the lock. The work keeps the fault owner of the thread that posts it.
  void Add(std::function<void()> work) {
    work_.push_back({std::move(work), threading::CurrentFaultOwner()});
    if (woken_) return;
    woken_ = true;
    QCoreApplication::postEvent(this, new QEvent(type_));
  }

  // The event is not looked at (the toolkit made it on the posting thread): the only events
  // this object gets are its own.
  bool event(QEvent* e) override {
    std::deque<Posted> batch;
    {
      std::lock_guard lock(Mutex());
      batch.swap(work_);
      woken_ = false;
    }
    // Work posted while this batch runs waits for the next event. A failing item is its
    // owner's fault; the ones after it still run.
    for (auto& posted : batch) {
      const threading::FaultScope scope(posted.FaultOwner);
      try {
        posted.Work();
      } catch (...) {
        threading::ReportFault(posted.FaultOwner, std::current_exception());
      }
    }
    return QObject::event(e);
  }

 private:
  struct Posted {
    std::function<void()> Work;
    const void* FaultOwner;
  };
  QEvent::Type type_;
  std::deque<Posted> work_;
  bool woken_ = false;
};
}  // namespace

const core::String& ApplicationTitle() {
  std::lock_guard lock(ApplicationTitleMutex());
  return ApplicationTitleStorage();
}

void SetApplicationTitle(core::StringView title) {
  {
    std::lock_guard lock(ApplicationTitleMutex());
    ApplicationTitleStorage() = core::String(title);
  }
  if (QCoreApplication::instance()) QCoreApplication::setApplicationName(ToQString(title));
}

namespace {
std::atomic<const GuiToolkit*> gGuiToolkit{nullptr};
}  // namespace

void InstallGuiToolkit(const GuiToolkit* toolkit) {
  gGuiToolkit.store(toolkit, std::memory_order_release);
}

const GuiToolkit* InstalledGuiToolkit() {
  return gGuiToolkit.load(std::memory_order_acquire);
}

int ScreenDpi() {
  const GuiToolkit* gui = InstalledGuiToolkit();
  const int dpi = gui ? gui->ScreenDpi() : 0;
  return dpi > 0 ? dpi : 96;
}

bool HasDisplay() {
  if (const GuiToolkit* gui = InstalledGuiToolkit()) {
    const QString p = gui->PlatformName();
    return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && (std::string(platform) == "offscreen" || std::string(platform) == "minimal"))
    return false;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

void AtApplicationExit(std::function<void()> fn) {
  if (fn) ApplicationExitRoutines().push_back(std::move(fn));
}

void RunApplicationExitRoutines() {
  auto& routines = ApplicationExitRoutines();
  while (!routines.empty()) {
    auto routine = std::move(routines.back());
    routines.pop_back();
    routine();
  }
}

void SetUiWorkQueueInstalled(bool installed) {
  // Made and destroyed outside the lock; only the handover is under it.
  std::unique_ptr<UiWorkQueue> queue = installed ? std::make_unique<UiWorkQueue>() : nullptr;
  {
    std::lock_guard lock(UiWorkQueue::Mutex());
    UiWorkQueue::Instance().swap(queue);
  }
}

void PostToUiThread(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(UiWorkQueue::Mutex());
  if (UiWorkQueue* queue = UiWorkQueue::Instance().get()) queue->Add(std::move(fn));
}

void ReportHandlerFault(const void* owner) noexcept {
  try {
    threading::ReportFault(owner ? owner : threading::CurrentFaultOwner(),
                           std::current_exception());
  } catch (...) {  // NOLINT(bugprone-empty-catch): out of memory while reporting
  }
}

void ProcessEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace qv::platform::ui
