// The application object over QApplication.
#include "platform/ui/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform/display/screen.h"
#include "platform/threading/ui_thread.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/suite_style.h"
#include "platform/ui/toolkit_dialogs.h"

namespace qv::platform::ui {

namespace {
Application* gInstance = nullptr;
}  // namespace

struct Application::Impl {
  std::unique_ptr<QApplication> app;
};

Application::Application(int& argc, char** argv) : impl_(std::make_unique<Impl>()) {
  impl_->app = std::make_unique<QApplication>(argc, argv);
  SetUiWorkQueueInstalled(true);
  gInstance = this;
  InstallToolkitDialogPresenters(true);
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
  RunApplicationExitRoutines();
  threading::SetUiThreadPoster(nullptr);
  InstallToolkitDialogPresenters(false);
  gInstance = nullptr;
  SetUiWorkQueueInstalled(false);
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
