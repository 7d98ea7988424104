// The application object over QApplication.
#include "platform/ui/application.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <exception>

#include "core/exception.h"
#include "platform/display/screen.h"
#include "platform/threading/fault_report.h"
#include "platform/threading/ui_thread.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/gui_toolkit.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/suite_style.h"
#include "platform/ui/toolkit_dialogs.h"

namespace qv::platform::ui {

namespace {
Application* gInstance = nullptr;

// The application object of the toolkit: every event goes through notify, which catches
// what a handler lets escape, so that one window's fault never ends the process.
class SuiteApplication final : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    // The window whose event this is owns its faults, and the work it starts; an event of
    // a window that shows no faults (a dialog) belongs to the event it is handled within.
    // The window is looked up only when work is handed on or a fault is caught.
    const EventFaultOwner eventOwner(receiver);
    const threading::FaultScope scope(EventFaultOwner::Find, &eventOwner);
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      threading::ReportFault(scope.Owner(), std::current_exception());
      return false;
    }
  }
};

// The user's text of a fault: our own exceptions' message, else the library's.
String FaultMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const core::Exception& e) {
    return e.Message();
  } catch (...) {
    return core::U16(threading::FaultText(error));
  }
}

constexpr char16_t kFaultNotice[] =
    u"An error stopped part of the work on this document: %s The document stays open; save "
    u"it to keep your changes.";

// Shows a fault in its owner's window once the event that raised it has ended (a fault of
// painting must not paint within the paint); a fault of no window in a message. A window
// that has closed meanwhile (one its own click deleted) leaves the fault to the window that
// held or opened it, or, without one, to a message. An owner that is no window of ours is
// only written out.
void ShowFault(const void* owner, const std::exception_ptr& error) {
  PostToUiThread([owner, text = FaultMessage(error)] {
    bool closed = false;
    if (Form* form = Form::FaultWindowOf(owner, closed)) {
      String notice;
      if (form->FaultNotice) {
        notice = form->FaultNotice(text);
      } else {
        notice = kFaultNotice;
        notice.replace(notice.find(u"%s"), 2, text);
      }
      form->ShowFault(notice);
      return;
    }
    if (owner && !closed) {
      std::fprintf(stderr, "QV Office: %s\n", core::U8(text).c_str());
      return;
    }
    // One message at a time: a fault that repeats while it is open is not stacked.
    static bool showing = false;
    if (showing) return;
    showing = true;
    try {
      MessageDlg(text, MsgDlgType::Error, {MsgDlgBtn::OK});
    } catch (...) {  // NOLINT(bugprone-empty-catch): nothing is left to tell
    }
    showing = false;
  });
}

// The graphical application's clipboard and screen for the services below the widgets.
QClipboard* GuiClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}

const GuiToolkit kGuiToolkit{
    .HasClipboard = [] { return GuiClipboard() != nullptr; },
    .WatchClipboard =
        [](void (*changed)()) {
          QClipboard* clipboard = GuiClipboard();
          QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, changed);
        },
    .ClipboardData = []() -> const QMimeData* { return GuiClipboard()->mimeData(); },
    .SetClipboardData = [](QMimeData* data) { GuiClipboard()->setMimeData(data); },
    .ClearClipboard = [] { GuiClipboard()->clear(); },
    .ScreenDpi =
        [] {
          const QScreen* s = QGuiApplication::primaryScreen();
          return s ? static_cast<int>(std::lround(s->logicalDotsPerInch())) : 0;
        },
    .PlatformName = [] { return QGuiApplication::platformName(); },
};
}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> app;
  threading::FaultHandler previousFaultHandler;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  impl_->app = std::make_unique<SuiteApplication>(argc, argv);
  InstallGuiToolkit(&kGuiToolkit);
  SetUiWorkQueueInstalled(true);
  gInstance = this;
  InstallToolkitDialogPresenters(true);
  ApplySuiteStyle();
  // Work that engines hand to the UI thread now runs in the event loop.
  threading::SetUiThreadPoster([](threading::UiWork work) { PostToUiThread(std::move(work)); });
  impl_->previousFaultHandler = threading::SetFaultHandler(ShowFault);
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
  RunApplicationExitRoutines();
  threading::SetFaultHandler(std::move(impl_->previousFaultHandler));
  threading::SetUiThreadPoster(nullptr);
  InstallToolkitDialogPresenters(false);
  gInstance = nullptr;
  SetUiWorkQueueInstalled(false);
  InstallGuiToolkit(nullptr);
  impl_->app.reset();
}

Application* Application::Instance() {
  return gInstance;
}

int Application::Run() {
  return QApplication::exec();
}

void Application::Quit(int code) {
  QCoreApplication::exit(code);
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
